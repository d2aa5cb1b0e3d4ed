/*
 * Prints a page with a rectangle and a corner-to-corner line through the editor into a PDF in a
 * temporary folder, then reads the file back to check its header and paper size.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "drawing/editor/editor.h"
#include "editor_fixture.h"
#include "platform/gdi/printer.h"

namespace tarvo {
namespace {

TEST(EditorPrint, APagePrintsIntoAPdfOfItsPaper) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.pdf");
  TEditor e;
  e.Elements.push_back(test::MakeRect(100, 100, 2000, 1500));
  e.Elements.push_back(test::MakeLine(0, 0, 2970, 2100));
  gdi::Printer printer;
  printer.SetOutputFileName(path.toStdString());
  printer.SetPortrait(e.Portrait);
  printer.SetResolution(300);
  ASSERT_TRUE(printer.BeginDoc());
  // One drawing unit is a tenth of a millimetre: dots per inch / 254 dots.
  const float scale = float(printer.PixelsPerInch().cx) / 254.0f;
  e.PaintToPrinter(printer.Canvas(), {0, 0}, scale, scale, {0, 0}, false);
  EXPECT_FALSE(Printing);
  printer.EndDoc();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // 297 mm at 72 points per inch is 841.89 points; standing first, it makes the long side the
  // width, so the page is landscape.
  EXPECT_TRUE(pdf.contains("/MediaBox [0 0 841.") || pdf.contains("/MediaBox [0 0 842"));
}

}  // namespace
}  // namespace tarvo
