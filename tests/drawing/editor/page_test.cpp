#include <gtest/gtest.h>

#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"

namespace tarvo {
namespace {

TEST(EditorPage, StartsAsAnA4LandscapePageAtZoomOneFifth) {
  Printing = true;
  TEditor e;
  EXPECT_FALSE(Printing);
  EXPECT_EQ(e.PageWidth, 297);
  EXPECT_EQ(e.PageHeight, 210);
  EXPECT_EQ(e.PaperFormat, 2);
  EXPECT_FALSE(e.Portrait);
  EXPECT_FLOAT_EQ(e.Zoom, 0.2f);
  EXPECT_EQ(e.Width(), 594);
  EXPECT_EQ(e.Height(), 420);
  EXPECT_EQ(e.GrabbedNode, -1);
  EXPECT_EQ(e.GrabbedHandle, -1);
  EXPECT_EQ(e.Grid, 10);
  EXPECT_TRUE(e.GridVisible);
  EXPECT_EQ(e.UndoLimit, 30);
  EXPECT_TRUE(e.ResetTextDialog);
  EXPECT_EQ(e.NumberGrid, 100);
  EXPECT_EQ(e.PreviewPercent, 100);
  EXPECT_TRUE(e.PreviewFreeScale);
  EXPECT_EQ(e.GridColorIndex, 1);
  EXPECT_EQ(e.BackColorIndex, 0);
  EXPECT_EQ(e.PendingUndo->Size(), 0);
}

}  // namespace
}  // namespace tarvo
