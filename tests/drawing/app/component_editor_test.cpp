/*
 * Checks the round trip between a component and the editor window that works on copies of its
 * graphics. Loading fills a grid page with the copies, a marker for the connection point and two
 * placeholder texts for the name and value labels; storing turns the page back into the component,
 * while reverting leaves the component as it was. The checks compare single fields or the
 * component's whole byte stream before and after. The language has to be chosen before a window is
 * made, which the fixture does for each test.
 */
#include "drawing/app/component_editor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <cmath>

#include "app_fixture.h"
#include "drawing/app/globals.h"
#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/line.h"
#include "drawing/model/overlays.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/rectangle.h"
#include "platform/vcl/application.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Serialises the element so that two states can be compared whole: a change in any field that
// SaveToStream writes shows up without the test having to name it.
std::string Bytes(TElement& e) {
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  return {s.Bytes().begin(), s.Bytes().end()};
}

// A resistor drawn on the 2.5 mm grid: a body, a lead, one pin label and its two labels.
std::unique_ptr<TBauteil> MakeResistor() {
  auto c = std::make_unique<TBauteil>();
  auto body = std::make_unique<TRechteck>();
  body->Rect = {512.5f, 300, 562.5f, 400};
  // The order of the members matters: tests cast member 0 to a rectangle and erase the first
  // element to take away the body.
  c->Graphics->Members.push_back(std::move(body));
  auto lead = std::make_unique<TLinie>();
  lead->P1 = {537.5f, 250};
  lead->P2 = {537.5f, 300};
  c->Graphics->Members.push_back(std::move(lead));
  auto pin = std::make_unique<TKontakt>();
  // Name and text differ, so a test can tell which of the two the label shows at the moment.
  pin->PinName = "1";
  pin->SetText("A");
  pin->Position = {537.5f, 250};
  c->Graphics->Members.push_back(std::move(pin));
  c->NameLabel->SetText("R1");
  c->NameLabel->Position = {580, 320};
  c->ValueLabel->SetText("10k");
  c->ValueLabel->Position = {580, 360};
  // Alignment and orientation are set so that the placeholder standing for this label has a look
  // to carry over.
  c->ValueLabel->RightAligned = true;
  c->ValueLabel->Orientation = 1;
  // In x the offset counts from the left edge of the graphics: 512.5 + 3.5 = 516. That is no
  // multiple of 25, so loading has to shift the copies to bring the point onto the grid.
  c->ConnectionOffset = {3.5f, -2};
  c->GridSpacing = 25;
  c->Prefix = "R";
  return c;
}

// Searches depth first in list order and enters groups, so a pin label is still found after
// grouping. The pointer is borrowed from the list; null means there is no pin label at any depth.
TKontakt* FirstPin(TElementList& list) {
  for (auto& e : list) {
    if (e->Kind == ekKontakt) return static_cast<TKontakt*>(e.get());
    if (e->Kind == ekGruppe) {
      // A group without a pin label does not end the search; the elements after it are still
      // looked at.
      if (TKontakt* k = FirstPin(static_cast<TGruppe&>(*e).Members)) return k;
    }
  }
  return nullptr;
}

// Looks at the top level alone, so placeholders inside a group are not returned. The result keeps
// the element order, which the tests read as name first, value second. The pointers belong to the
// page; after undo and redo the tests ask again instead of keeping them.
std::vector<TText*> Placeholders(TEditor& page) {
  std::vector<TText*> found;
  for (auto& e : page.Elements) {
    if (e->Kind == ekText && e->Undeletable) found.push_back(static_cast<TText*>(e.get()));
  }
  return found;
}

class ComponentEditorTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    UseLanguage(1);
  }
  // The window reads the language file of the program folder as it is made.
  void UseLanguage(int n) {
    // File and global are set together so that they agree. A test that wants another language
    // calls this before it constructs the editor.
    Put("SRRACHE.INI", "[Sprache]\r\nSprache=" + std::to_string(n) + "\r\n");
    Language = std::uint8_t(n);
  }
  void TearDown() override {
    // Language is global to the process, so it is reset here to keep one test's choice out of the
    // next.
    Language = 0;
    ProgramFolderTest::TearDown();
  }
};

TEST_F(ComponentEditorTest,
       LoadingPutsCopiesOnTheGridPageAndStoringUnchangedGivesTheComponentBack) {
  auto c = MakeResistor();
  const std::string before = Bytes(*c);
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  TEditor& page = *editor.EditPage;
  EXPECT_EQ(editor.CurrentPage, &page);
  EXPECT_TRUE(page.ComponentMode);
  EXPECT_EQ(page.Grid, 25);
  EXPECT_EQ(page.PageWidth, 300);
  EXPECT_EQ(page.BackColorIndex, 1);
  EXPECT_EQ(page.GridColorIndex, 0);
  // The marker lies on the 2.5 mm grid, at the component's connection point on the page.
  ASSERT_NE(page.RefMarker, nullptr);
  const TFloatPoint m = page.RefMarker->Position;
  EXPECT_EQ(std::fmod(m.x, 25.0f), 0.0f);
  EXPECT_EQ(std::fmod(m.y, 25.0f), 0.0f);
  // Worked through: 512.5 + 3.5 = 516, and an x offset of -416 puts the marker at 100, a multiple
  // of 25. The body's left edge then lands at 512.5 - 416 = 96.5.
  EXPECT_FLOAT_EQ(m.x, 512.5f + 3.5f + editor.PlaceOffset.x);
  // Copies stand near the page's top-left corner; the component did not move.
  ASSERT_EQ(page.Elements.size(), 5u);
  // The tolerance is half a grid step, the most that snapping to the nearest grid line can move
  // the copies from 100.
  EXPECT_NEAR(static_cast<TRechteck&>(*page.Elements[0]).Rect.x1, 100.0f, 12.5f);
  EXPECT_EQ(Bytes(*c), before);
  // The pin label shows its name; the placeholders carry the labels' look.
  TKontakt* pin = FirstPin(page.Elements);
  ASSERT_NE(pin, nullptr);
  // While editing, Text holds the name and PinText keeps the real text. Storing has to swap them
  // back, which the check for "A" after StoreComponent covers.
  EXPECT_EQ(pin->Text, "1");
  EXPECT_EQ(pin->PinText, "A");
  EXPECT_TRUE(pin->Framed);
  const auto holders = Placeholders(page);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0]->Text, TBauteilEditor::NamePlaceholder());
  EXPECT_EQ(holders[1]->Text, TBauteilEditor::ValuePlaceholder());
  EXPECT_TRUE(holders[1]->RightAligned);
  EXPECT_EQ(holders[1]->Orientation, 1);

  editor.StoreComponent(*c);
  EXPECT_EQ(c->Graphics->Members.size(), 3u);
  EXPECT_EQ(FirstPin(c->Graphics->Members)->Text, "A");
  // Positions are shifted to the page and back in floating point, so they are compared with a
  // small tolerance instead of bit for bit.
  EXPECT_NEAR(c->ConnectionOffset.x, 3.5f, 1e-3);
  EXPECT_NEAR(c->ConnectionOffset.y, -2.0f, 1e-3);
  EXPECT_NEAR(c->NameLabel->Position.x, 580.0f, 1e-3);
  EXPECT_NEAR(c->ValueLabel->Position.y, 360.0f, 1e-3);
  EXPECT_NEAR(static_cast<TRechteck&>(*c->Graphics->Members[0]).Rect.x1, 512.5f, 1e-3);
  EXPECT_EQ(c->GridSpacing, 25);
  EXPECT_EQ(c->NameLabel->Text, "R1");
}

// Rotating changes the geometry and erasing changes the element count, so both kinds of edit would
// show in the byte comparison if the page shared elements with the component.
TEST_F(ComponentEditorTest, RevertLeavesEveryByteOfTheComponentAfterAnyEdit) {
  auto c = MakeResistor();
  const std::string before = Bytes(*c);
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  TEditor& page = *editor.EditPage;
  page.SelectAll();
  page.Rotate();
  page.Elements.erase(page.Elements.begin());
  editor.RevertComponent(*c);
  EXPECT_EQ(Bytes(*c), before);
}

TEST_F(ComponentEditorTest, MovedPlaceholdersAndMarkerMoveTheLabelsAndTheConnectionPoint) {
  auto c = MakeResistor();
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  TEditor& page = *editor.EditPage;
  const auto holders = Placeholders(page);
  holders[0]->MoveBy({50, -25});
  page.RefMarker->Position.x += 25;
  editor.StoreComponent(*c);
  // The placeholder's shift carries over unchanged: 580 + 50 = 630 and 320 - 25 = 295. The value
  // label stays at 580 because its own placeholder was not moved.
  EXPECT_NEAR(c->NameLabel->Position.x, 630.0f, 1e-3);
  EXPECT_NEAR(c->NameLabel->Position.y, 295.0f, 1e-3);
  EXPECT_NEAR(c->ValueLabel->Position.x, 580.0f, 1e-3);
  // The marker went one grid step to the right while the graphics stayed: 3.5 + 25 = 28.5.
  EXPECT_NEAR(c->ConnectionOffset.x, 28.5f, 1e-3);
  // No placeholder text reaches the graphics.
  for (auto& e : c->Graphics->Members) EXPECT_NE(e->Kind, ekText);
}

TEST_F(ComponentEditorTest, PlaceholdersAndPinTextsSurviveUndoRedoAndGrouping) {
  auto c = MakeResistor();
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  TEditor& page = *editor.EditPage;
  page.SelectAll();
  page.Rotate();  // one undo step
  editor.UndoClick();
  EXPECT_EQ(Placeholders(page).size(), 2u);
  ASSERT_NE(FirstPin(page.Elements), nullptr);
  EXPECT_EQ(FirstPin(page.Elements)->Text, "1");
  editor.TB_RedoClick();
  EXPECT_EQ(Placeholders(page).size(), 2u);
  // Everything in one group, placeholders included: they are still found and removed.
  page.SelectAll();
  page.BuildGroup();
  ASSERT_EQ(page.Elements.size(), 1u);
  editor.StoreComponent(*c);
  ASSERT_EQ(c->Graphics->Members.size(), 1u);
  auto& group = static_cast<TGruppe&>(*c->Graphics->Members[0]);
  EXPECT_EQ(group.Members.size(), 3u);
  EXPECT_EQ(FirstPin(c->Graphics->Members)->Text, "A");
}

// Pin numbers come from the count, so two labels may share a name; each keeps its own text
// through undo and redo.
TEST_F(ComponentEditorTest, PinLabelsOfOneNameKeepTheirOwnTextsThroughUndo) {
  auto c = MakeResistor();
  auto second = std::make_unique<TKontakt>();
  // Same name as the resistor's own pin label but another text. If texts were put back by looking
  // up the name, both labels would end up with the same one.
  second->PinName = "1";
  second->SetText("B");
  second->Position = {537.5f, 400};
  c->Graphics->Members.push_back(std::move(second));
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  TEditor& page = *editor.EditPage;
  page.SelectAll();
  page.Rotate();
  editor.UndoClick();
  editor.TB_RedoClick();
  // The sequence undo, redo, undo ends on the unrotated state after restoring the elements three
  // times. The expected order A, B is the order in which the labels were added.
  editor.UndoClick();
  editor.StoreComponent(*c);
  std::vector<std::string> texts;
  for (auto& e : c->Graphics->Members)
    if (e->Kind == ekKontakt) texts.push_back(static_cast<TKontakt&>(*e).Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B"}));
}

// A duplicated or pasted pin label comes from the clipboard's record, which holds only the name
// shown while editing; it takes the text of the label it was copied from.
TEST_F(ComponentEditorTest, DuplicatedAndPastedPinLabelsKeepTheirTexts) {
  for (bool duplicate : {true, false}) {
    SCOPED_TRACE(duplicate ? "duplicate" : "copy and paste");
    auto c = MakeResistor();
    TBauteilEditor editor;
    editor.LoadComponent(*c);
    TEditor& page = *editor.EditPage;
    TKontakt* pin = FirstPin(page.Elements);
    ASSERT_NE(pin, nullptr);
    page.SetElementSelected(*pin, true);
    if (duplicate) {
      editor.Duplizieren1Click();
    } else {
      page.CopySelection();
      editor.Einfuegen1Click();
    }
    // The copy is appended, so it is the last element. Had nothing been added, the checks on its
    // kind and address would catch it before the texts are compared.
    auto& copy = static_cast<TKontakt&>(*page.Elements.back());
    ASSERT_EQ(copy.Kind, ekKontakt);
    ASSERT_NE(&copy, pin);
    EXPECT_EQ(copy.Text, "1");  // shows its name while editing
    EXPECT_EQ(copy.PinText, "A");
    editor.StoreComponent(*c);
    int pins = 0;
    for (auto& e : c->Graphics->Members) {
      if (e->Kind != ekKontakt) continue;
      ++pins;
      EXPECT_EQ(static_cast<TKontakt&>(*e).Text, "A");
    }
    EXPECT_EQ(pins, 2);
  }
}

// The shown name is a letter chosen by the language plus a number, and the label's text is the
// number alone. The resistor brings one pin label of its own, yet the first new one is 1 and the
// second is 2.
TEST_F(ComponentEditorTest, NewPinLabelsAreNumberedFromTheCount) {
  struct Case {
    int language;
    const char* first;
    const char* second;
  };
  for (const Case& k : {Case{1, "C1", "C2"}, Case{0, "K1", "K2"}}) {
    UseLanguage(k.language);
    auto c = MakeResistor();
    TBauteilEditor editor;
    editor.LoadComponent(*c);
    editor.TB_KontaktClick();
    editor.TB_KontaktClick();
    auto& page = editor.EditPage->Elements;
    auto& a = static_cast<TKontakt&>(*page[page.size() - 2]);
    auto& b = static_cast<TKontakt&>(*page.back());
    EXPECT_EQ(a.Text, k.first);
    EXPECT_EQ(a.PinText, "1");
    EXPECT_EQ(b.Text, k.second);
    editor.StoreComponent(*c);
    // The placeholders are gone after storing and new labels stand at the end, so the last member
    // is the second new label, with its text "2" back in Text.
    EXPECT_EQ(static_cast<TKontakt&>(*c->Graphics->Members.back()).Text, "2");
  }
}

// A spacing of 0 is replaced by 10 on the page, so the editor does not work with a grid of no
// width.
TEST_F(ComponentEditorTest, AZeroGridOpensWithTheDefaultGrid) {
  auto c = MakeResistor();
  c->GridSpacing = 0;
  TBauteilEditor editor;
  editor.LoadComponent(*c);
  EXPECT_EQ(editor.EditPage->Grid, 10);
}

TEST_F(ComponentEditorTest, TheFormHidesTheDrawingsCommandsAndAddsItsOwn) {
  TBauteilEditor editor;
  EXPECT_EQ(editor.windowTitle(), "Component editor");
  EXPECT_FALSE(editor.Datei1->menuAction()->isVisible());
  EXPECT_TRUE(editor.Speichern->shortcut().isEmpty());  // no saving the drawing from here
  EXPECT_FALSE(editor.TB_Suche->isVisible());
  EXPECT_EQ(editor.menuBar()->actions().value(0), editor.BauteilEditor1->menuAction());
  EXPECT_EQ(editor.Beenden2->text(), "&Save and Close");
  const QList<QAction*> modes = editor.TB_Modus->actions();
  // The pin label button has to follow the zoom button directly in the mode bar.
  EXPECT_EQ(modes.indexOf(editor.TB_Kontakt), modes.indexOf(editor.TB_Zoom) + 1);
}

// The whole run as the component dialog's button makes it, answered through the seam.
TEST_F(ComponentEditorTest, OkStoresWithoutAQuestionAndCancelAsks) {
  struct Case {
    const char* name;
    bool ok;        // OK pressed, else Cancel
    int answer;     // the question's answer when asked
    bool stored;    // what the run answers
    int questions;  // questions asked
  };
  const Case cases[] = {
      {"ok", true, 0, true, 0},
      {"cancel-no", false, win::IDNO, false, 1},
      {"cancel-yes", false, win::IDYES, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = MakeResistor();
    const std::string before = Bytes(*c);
    int asked = 0;
    // Stands in for the user at the question box and counts how often it is asked, so a question
    // after OK would be noticed even if its answer did no harm.
    win::ScopedModalHandler questions([&](QDialog&) {
      ++asked;
      return k.answer == win::IDYES ? int(QMessageBox::Yes) : int(QMessageBox::No);
    });
    bool idleWasTheEditors = false;
    // Cleared first, so that a handler seen inside the window must come from the editor and an
    // empty one afterwards shows that it was taken away again.
    vcl::Application().OnIdle = {};
    // Runs in place of the window's modal loop: it makes one edit, presses one button and returns
    // the ModalResult which that button left.
    win::ScopedModalWindowHandler windows([&](QWidget& w) {
      auto& editor = dynamic_cast<TBauteilEditor&>(w);
      idleWasTheEditors = bool(vcl::Application().OnIdle);
      editor.EditPage->Elements.erase(editor.EditPage->Elements.begin());  // the body
      if (k.ok) {
        editor.TB_OKClick();
      } else {
        editor.TB_CancelClick();
      }
      return editor.ModalResult;
    });
    EXPECT_EQ(OpenComponentEditor(*c), k.stored);
    EXPECT_EQ(asked, k.questions);
    EXPECT_TRUE(idleWasTheEditors);
    EXPECT_FALSE(vcl::Application().OnIdle);  // handed back
    if (k.stored) {
      // Three members less the erased body leave the lead and the pin label. A Yes to the question
      // after Cancel stores just as OK does.
      EXPECT_EQ(c->Graphics->Members.size(), 2u);
    } else {
      EXPECT_EQ(Bytes(*c), before);
    }
  }
}

}  // namespace
}  // namespace tarvo
