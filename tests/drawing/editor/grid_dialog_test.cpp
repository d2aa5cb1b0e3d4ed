/*
 * Runs the grid dialog with a modal handler answering in the user's place: the handler gets the
 * open dialog, compares its controls with the editor's fields, edits them and returns the result
 * code that the editor then acts on. Each handler lives in its own block, so the accepting one is
 * gone before the rejecting one is installed.
 */
#include "drawing/editor/grid_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSpinBox>

#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

TEST(GridDialog, OkWritesTheThreeValuesBackAndCancelNothing) {
  TEditor e;
  e.Grid = 25;
  int shown = 0;
  {
    win::ScopedModalHandler answer([&](QDialog& d) {
      auto& dlg = dynamic_cast<TRasterDlg&>(d);
      EXPECT_EQ(dlg.SE_Raster->value(), 25);
      EXPECT_TRUE(dlg.CB_RasterSichtbar->isChecked());
      EXPECT_FALSE(dlg.CB_Kontrast->isChecked());
      dlg.SE_Raster->setValue(0);  // cannot go below 1
      dlg.CB_RasterSichtbar->setChecked(false);
      dlg.CB_Kontrast->setChecked(true);
      ++shown;
      return int(QDialog::Accepted);
    });
    e.GridDialog();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(e.Grid, 1);
  EXPECT_FALSE(e.GridVisible);
  EXPECT_TRUE(e.GridContrast);
  EXPECT_TRUE(e.UndoList.empty());
  {
    win::ScopedModalHandler answer([&](QDialog& d) {
      dynamic_cast<TRasterDlg&>(d).SE_Raster->setValue(50);
      return int(QDialog::Rejected);
    });
    e.GridDialog();
  }
  EXPECT_EQ(e.Grid, 1);
}

TEST(GridDialog, EnglishCaptions) {
  Language = 1;
  TRasterDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Properties grid");
  EXPECT_EQ(dlg.CB_Kontrast->text(), "&more contrast");
  // Language is a global, so it goes back to 0 for tests that run later in the same process.
  Language = 0;
}

}  // namespace
}  // namespace tarvo
