/*
 * These tests print real PDF files into a temporary folder and read the page sizes back from them.
 * Output name, paper and resolution are set before BeginDoc, the canvas is used between BeginDoc
 * and EndDoc, and the file is read only after EndDoc.
 */
#include "platform/gdi/printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "tests/platform/gdi/pdf_test.h"

namespace gdi {
namespace {

using test::MediaBoxes;

TEST(Printer, PrintsPagesIntoAPdfOfThePaperSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  Printer p;
  p.SetOutputFileName(path.toStdString());
  EXPECT_TRUE(p.PrintsToFile());
  p.SetResolution(300);
  ASSERT_TRUE(p.BeginDoc());
  EXPECT_EQ(p.PixelsPerInch(), (Size{300, 300}));
  const Size page = p.PageSizePixels();
  EXPECT_GT(page.cx, page.cy);  // landscape
  Canvas& c = p.Canvas();
  c.Rectangle(100, 100, 1000, 800);
  c.TextOut(200, 200, "Tarvo");
  p.NewPage();
  p.Canvas().MoveTo(0, 0);
  p.Canvas().LineTo(500, 500);
  p.EndDoc();
  const auto boxes = MediaBoxes(path);
  // BeginDoc opens the first page and NewPage adds the second.
  ASSERT_EQ(boxes.size(), 2u);
  // A4 landscape: 297 by 210 mm in points.
  EXPECT_NEAR(boxes[0].first, 297 / 25.4 * 72, 1.0);
  // A point is 1/72 inch, so 210 mm gives about 595.3 points. The tolerance of one point allows
  // for rounding.
  EXPECT_NEAR(boxes[0].second, 210 / 25.4 * 72, 1.0);

  Printer q;
  const QString other = dir.filePath("portrait.pdf");
  q.SetOutputFileName(other.toStdString());
  q.SetPortrait(true);
  q.SetPaperMillimetres(100, 150);
  ASSERT_TRUE(q.BeginDoc());
  q.EndDoc();
  const auto small = MediaBoxes(other);
  // A document in which nothing is drawn still has its one page.
  ASSERT_EQ(small.size(), 1u);
  EXPECT_NEAR(small[0].first, 100 / 25.4 * 72, 1.0);
  EXPECT_NEAR(small[0].second, 150 / 25.4 * 72, 1.0);
}

TEST(Printer, RefusesAFileItCannotWriteAndACanvasOutsideADocument) {
  Printer p;
  p.SetOutputFileName("/nonexistent-folder/x/out.pdf");
  EXPECT_FALSE(p.BeginDoc());
  // A failed BeginDoc leaves no document open, so asking for the canvas throws.
  EXPECT_THROW(p.Canvas(), std::logic_error);
}

}  // namespace
}  // namespace gdi
