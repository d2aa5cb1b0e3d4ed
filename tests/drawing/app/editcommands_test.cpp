/*
 * Drives the editor form's edit commands through its actions and click handlers, then checks what
 * reached the page shown, the other page and the global defaults. The tests run on the ShellTest
 * fixture, where form_ holds the pages and Page() is the current one. Where a command opens a
 * dialog, a ScopedModalHandler in its own block plays the user: it must exist before the click,
 * sets the controls and returns the dialog's result. The checks after the block look at page
 * state, undo and defaults.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>

#include "drawing/editor/grid_dialog.h"
#include "drawing/editor/style_dialogs.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

using EditCommandsTest = ShellTest;

// Each command reaches the page shown, not the first page.
TEST_F(EditCommandsTest, CommandsReachTheCurrentPage) {
  // CreatePage also makes the new page current: Page() is Pages[1] from here on, and Pages[0] is
  // the one that must stay untouched.
  form_->CreatePage("Two");
  ASSERT_EQ(form_->Pages.size(), 2u);
  TEditor& first = *form_->Pages[0];
  ASSERT_EQ(&Page(), form_->Pages[1]);
  auto rectOnFirst = std::make_unique<TRechteck>();
  rectOnFirst->Rect = {10, 10, 50, 50};
  first.Elements.push_back(std::move(rectOnFirst));

  AddRect(100, 100, 200, 150, false);
  form_->Allesmarkieren1->trigger();
  EXPECT_TRUE(Page().Elements[0]->Selected);
  EXPECT_FALSE(first.Elements[0]->Selected);

  form_->TB_Duplizieren->trigger();  // the copies follow the mouse until placed
  EXPECT_EQ(Page().ToolMode, tmPlace);
  // Placing is left by hand: resize(1) keeps the original alone, and it is selected again so that
  // the rotation below has exactly one rectangle to turn.
  form_->SetSelectMode();
  Page().Elements.resize(1);
  Page().Changer.Clear();
  Page().SetElementSelected(*Page().Elements[0], true);
  form_->SelectionChanged(&Page());

  form_->Rotieren2->trigger();  // the page pop-up's item
  // The rectangle is 100 wide and 50 high, so a quarter turn leaves a width of 50.
  auto& r = static_cast<TRechteck&>(*Page().Elements[0]);
  EXPECT_FLOAT_EQ(r.Rect.x2 - r.Rect.x1, 50);
  form_->UndoClick();
  // Elements[0] is looked up again instead of read through r, so the check holds even if undo puts
  // another object in its place.
  EXPECT_FLOAT_EQ(static_cast<TRechteck&>(*Page().Elements[0]).Rect.x2 -
                      static_cast<TRechteck&>(*Page().Elements[0]).Rect.x1,
                  100);
  form_->TB_Redo->trigger();
  EXPECT_FLOAT_EQ(static_cast<TRechteck&>(*Page().Elements[0]).Rect.y2 -
                      static_cast<TRechteck&>(*Page().Elements[0]).Rect.y1,
                  100);

  Page().SetElementSelected(*Page().Elements[0], true);
  form_->SelectionChanged(&Page());
  Page().UpdateSelectionFrame();
  Page().ShowSelectionFrame();  // delete works on the framed selection
  form_->Lschen1->trigger();
  EXPECT_TRUE(Page().Elements.empty());
  EXPECT_EQ(first.Elements.size(), 1u);

  // Counted first, so the check does not depend on how many guides a new page starts with.
  const std::size_t guides = Page().VGuides.size();
  form_->NeueHilfslinie1->trigger();
  EXPECT_EQ(Page().VGuides.size(), guides + 1);
  EXPECT_TRUE(first.VGuides.empty());
}

TEST_F(EditCommandsTest, TheGridContrastIsSharedAndTheSpacingStaysPerPage) {
  form_->CreatePage("Two");
  TEditor& first = *form_->Pages[0];
  first.Grid = 20;
  {
    win::ScopedModalHandler answer([](QDialog& d) {
      auto* dlg = dynamic_cast<TRasterDlg*>(&d);
      // ASSERT_NE cannot be used in a lambda that returns int, hence the expectation plus the null
      // check.
      EXPECT_NE(dlg, nullptr);
      if (dlg) dlg->CB_Kontrast->setChecked(true);
      return int(QDialog::Accepted);
    });
    form_->TB_RasterClick();
  }
  EXPECT_TRUE(form_->GridContrast);
  EXPECT_TRUE(first.GridContrast);
  EXPECT_TRUE(Page().GridContrast);
  EXPECT_EQ(first.Grid, 20);

  Page().Grid = 25;  // no item has this spacing
  form_->Popup_RasterPopup();
  for (QAction* a : form_->Popup_Raster->actions()) EXPECT_FALSE(a->isChecked());
  form_->PopupRasterClick(50);
  EXPECT_EQ(Page().Grid, 50);
  form_->Popup_RasterPopup();
  // Each item carries its spacing in data(), so the check mark is compared with that number and
  // not with the item's text.
  for (QAction* a : form_->Popup_Raster->actions()) {
    EXPECT_EQ(a->isChecked(), a->data().toInt() == 50);
  }
}

TEST_F(EditCommandsTest, FillPresetReachesTheSelectedShapesAsOneUndoStep) {
  // The last argument selects the rectangle: two take the preset, the third shows that unselected
  // shapes keep their fill.
  AddRect(100, 100, 200, 150, true);
  AddRect(300, 100, 400, 150, true);
  AddRect(500, 100, 600, 150, false);
  {
    win::ScopedModalHandler answer([](QDialog& d) {
      auto& dlg = dynamic_cast<TLuFDlg&>(d);
      dlg.CB_NoFill->setChecked(true);
      return int(QDialog::Accepted);
    });
    form_->SB_FillDefaultClick();
  }
  EXPECT_TRUE(FillDefault.NoFill);
  EXPECT_TRUE(Page().Elements[0]->NoFill);
  EXPECT_TRUE(Page().Elements[1]->NoFill);
  EXPECT_FALSE(Page().Elements[2]->NoFill);
  // One undo has to restore both shapes; a step per shape would leave one of them without fill.
  form_->UndoClick();
  EXPECT_FALSE(Page().Elements[0]->NoFill);
  EXPECT_FALSE(Page().Elements[1]->NoFill);
}

TEST_F(EditCommandsTest, LinePresetTakesTheDialogsValuesAndCancelKeepsThem) {
  const TLineDefault before = LineDefault;
  {
    win::ScopedModalHandler answer([](QDialog& d) {
      auto& dlg = dynamic_cast<TLineDlg&>(d);
      // The style is changed before the cancel, so the check shows that a rejected dialog's values
      // are dropped.
      dlg.CB_Stil->setCurrentIndex(2);
      return int(QDialog::Rejected);
    });
    form_->SB_LineDefaultClick();
  }
  EXPECT_EQ(LineDefault.DashStyle, before.DashStyle);
  {
    win::ScopedModalHandler answer([](QDialog& d) {
      auto& dlg = dynamic_cast<TLineDlg&>(d);
      dlg.CB_Stil->setCurrentIndex(2);
      dlg.CB_Zweifarbig->setChecked(true);
      return int(QDialog::Accepted);
    });
    form_->SB_LineDefaultClick();
  }
  EXPECT_EQ(LineDefault.DashStyle, 2);
  EXPECT_TRUE(LineDefault.TwoColoured);
}

TEST_F(EditCommandsTest, BackgroundEditingFollowsThePagesMode) {
  form_->Optionen1Click();
  EXPECT_FALSE(form_->Hintergrundbearbeiten->isChecked());
  form_->Hintergrundbearbeiten->trigger();
  EXPECT_TRUE(Page().BackgroundMode);
  // Optionen1Click copies the page's mode into the check mark, so it runs before each look at the
  // mark.
  form_->Optionen1Click();
  EXPECT_TRUE(form_->Hintergrundbearbeiten->isChecked());
  form_->Hintergrundbearbeiten->trigger();
  EXPECT_FALSE(Page().BackgroundMode);
}

}  // namespace
}  // namespace tarvo
