/*
 * Checks which of the main form's actions are enabled as the selection, marked guides, the
 * clipboard, the pages or a drawing in progress change. Most tests alter the model through Page(),
 * call SelectionChanged so that the form works the states out again, and compare them with a
 * table. The commands that copy, add a page or switch tabs are expected to refresh the states
 * themselves, so no such call follows them.
 */
#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include "drawing/model/component.h"
#include "platform/vcl/stream.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

using MenuStateTest = ShellTest;

// Holds a pointer to member, so a row names an action without a form; Check binds it to the
// fixture's form.
struct Expect {
  QAction* TForm1::*control;
  bool enabled;
};

// Uses EXPECT, so one wrong row does not hide those after it. The object name goes into the
// message because every row fails at the same source line.
void Check(TForm1& form, std::initializer_list<Expect> rows) {
  for (const Expect& e : rows) {
    QAction* a = form.*e.control;
    EXPECT_EQ(a->isEnabled(), e.enabled) << a->objectName().toStdString();
  }
}

TEST_F(MenuStateTest, ControlsFollowTheSelection) {
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::TB_Cut, false},
                 {&TForm1::Kopieren2, false},
                 {&TForm1::Loeschen1, false},
                 {&TForm1::Allesmarkieren1, false},
                 {&TForm1::BitmapExport1, false},
                 {&TForm1::ZoomElemente1, false},
                 {&TForm1::TB_Undo, false},
                 {&TForm1::TB_Paste, false},
                 {&TForm1::Blattnachlinks1, false},
                 {&TForm1::Blatteinsnachrechts2, false}});

  // One selected rectangle is enough to cut or rotate, but grouping and aligning need the second
  // one added below.
  TRechteck& a = AddRect(100, 100, 200, 150, true);
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::TB_Cut, true},
                 {&TForm1::Rotieren2, true},
                 {&TForm1::Eigenschaften1, true},
                 {&TForm1::Allesmarkieren1, true},
                 {&TForm1::TB_GruppEin, false},
                 {&TForm1::TB_Ausrichten, false},
                 {&TForm1::TB_GruppAus, false},
                 {&TForm1::Bauteilauflsen1, false},
                 {&TForm1::ZoommarkierteElemente1, true}});

  AddRect(300, 100, 400, 150, true);
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::Gruppebilden2, true}, {&TForm1::TB_Ausrichten, true}});

  Page().SetElementSelected(a, false);
  // The rectangles stay on the page, so zooming to all elements remains possible while zooming to
  // the selected ones does not.
  for (const auto& e : Page().Elements) Page().SetElementSelected(*e, false);
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::TB_Delete, false},
                 {&TForm1::ZoommarkierteElemente1, false},
                 {&TForm1::ZoomElemente1, true}});
}

TEST_F(MenuStateTest, MarkedGuidesEnableDeleteOnly) {
  Page().AddVerticalGuide();
  // Must stop the test here, since back() on an empty container is undefined.
  ASSERT_FALSE(Page().VGuides.empty());
  Page().VGuides.back().Marked = true;
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::TB_Delete, true},
                 {&TForm1::Lschen1, true},
                 {&TForm1::TB_Cut, false},
                 {&TForm1::Kopieren1, false}});
}

TEST_F(MenuStateTest, ComponentSplitNeedsExactlyOneSelectedComponent) {
  auto c = std::make_unique<TBauteil>();
  // Taken before the move: the pointer is null afterwards, but the object stays where it is, owned
  // by the page.
  TBauteil& comp = *c;
  Page().Elements.push_back(std::move(c));
  Page().SetElementSelected(comp, true);
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::Bauteilauflsen1, true}, {&TForm1::TB_GruppAus, false}});
  AddRect(100, 100, 200, 150, true);
  form_->SelectionChanged(&Page());
  Check(*form_, {{&TForm1::Bauteilauflsen1, false}});
}

TEST_F(MenuStateTest, PasteStaysEnabledOnEveryPageAndPageMovesNeedTwoPages) {
  AddRect(100, 100, 200, 150, true);
  form_->Kopieren1->trigger();
  Check(*form_, {{&TForm1::TB_Paste, true}, {&TForm1::Blattnachrechts1, false}});
  // The new page becomes the current one, second of two, so it can move left; nothing is selected
  // on it, so Cut goes off.
  form_->CreatePage("Two");
  Check(*form_, {{&TForm1::TB_Paste, true},
                 {&TForm1::Einfgen1, true},
                 {&TForm1::TB_Cut, false},
                 {&TForm1::Blattnachlinks1, true},
                 {&TForm1::Blatteinsnachlinks2, true}});
  form_->Blatt_TabsChange(0);
  Check(*form_, {{&TForm1::Einfuegen1, true}});
}

TEST_F(MenuStateTest, WhileAnElementIsDrawnNothingReactsAndUnbuiltCommandsStayOff) {
  // Kept for the comparison at the end, which holds whichever state the action starts in.
  const bool searchBefore = form_->TB_Suche->isEnabled();
  Page().Creating = true;
  form_->SetMenuStateForEditing(&Page());
  for (QAction* a : form_->menuBar()->actions()) EXPECT_FALSE(a->isEnabled());
  for (QAction* a : form_->TB_Modus->actions()) EXPECT_FALSE(a->isEnabled());
  // A tool bar's separators are actions too, and their enabled state does not matter here.
  for (QAction* a : form_->ToolBar1->actions()) EXPECT_TRUE(a->isSeparator() || !a->isEnabled());
  EXPECT_FALSE(form_->Blatt_Tabs->isEnabled());
  // Clearing the flag changes no action by itself; the second call brings the states back.
  Page().Creating = false;
  form_->SetMenuStateForEditing(&Page());
  EXPECT_TRUE(form_->Blatt_Tabs->isEnabled());
  EXPECT_TRUE(form_->TB_Polygon->isEnabled());
  EXPECT_TRUE(form_->menuBar()->actions().front()->isEnabled());
  EXPECT_EQ(form_->TB_Suche->isEnabled(), searchBefore);
  EXPECT_FALSE(form_->TB_Cut->isEnabled());  // the selection rules hold again
}

}  // namespace
}  // namespace tarvo
