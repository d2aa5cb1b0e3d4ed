/*
 * Does the arithmetic of the print preview and the printout, without touching a printer or a
 * window. Printer metrics become margin divisors, which LayOutPaper applies to a sheet of any
 * preview size. The scale functions give pixels or dots per tenth of a millimetre, and the offset
 * functions use such a scale to place, centre or drag the drawing. An offset is the drawing
 * coordinate that falls on the box's top-left corner.
 */
#include "drawing/app/print_layout.h"

#include <algorithm>
#include <cmath>

namespace tarvo {
namespace {

constexpr int kPaperMargin = 30;  // pixels around the paper in the preview
constexpr double kMillimetresPerInch = 25.4;

// The sheet's size divided by a margin; a margin of no width (or one reported as negative)
// gives the sheet's size.
double Divisor(int physical, double margin) {
  return margin > 0 ? physical / margin : double(physical);
}

}  // namespace

bool TPrinterMetrics::Usable() const {
  return DpiX > 0 && DpiY > 0 && PrintableWidth > 0 && PrintableHeight > 0 && PhysicalWidth > 0 &&
         PhysicalHeight > 0;
}

double TPrinterMetrics::WidthToHeight() const {
  return PrintableHeight > 0 ? double(PrintableWidth) / PrintableHeight : 1.0;
}

// Margins are kept as fractions of the sheet so that they fit any preview size. With a sheet 2400
// dots wide, 2300 printable and an offset of 50, the right margin is also 50 and both divisors are
// 48. An offset of 0 counts as 1 dot.
TMarginDivisors MarginDivisors(const TPrinterMetrics& m) {
  const int left = m.PhysicalOffsetX > 0 ? m.PhysicalOffsetX : 1;
  const int top = m.PhysicalOffsetY > 0 ? m.PhysicalOffsetY : 1;
  TMarginDivisors d;
  d.Left = Divisor(m.PhysicalWidth, left);
  d.Top = Divisor(m.PhysicalHeight, top);
  d.Right = Divisor(m.PhysicalWidth, double(m.PhysicalWidth) - m.PrintableWidth - left);
  d.Bottom = Divisor(m.PhysicalHeight, double(m.PhysicalHeight) - m.PrintableHeight - top);
  return d;
}

// Fits the longer side first and falls back to the other when the sheet is too wide or too high.
// With ratio 0.5 in an area of 130 x 430, the limits are 100 x 400: height 400 would need width
// 200, so the sheet becomes 100 x 200 at (15, 115).
TPaperLayout LayOutPaper(double ratio, const TMarginDivisors& d, int areaWidth, int areaHeight) {
  // Written as a negation so that NaN, which fails every comparison, also becomes a square sheet.
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1.0;
  const int maxW = std::max(areaWidth - kPaperMargin, 1);
  const int maxH = std::max(areaHeight - kPaperMargin, 1);
  int w, h;
  if (ratio < 1.0) {  // taller than wide
    h = maxH;
    w = gdi::RoundEven(h * ratio);
    if (w > maxW) {
      w = maxW;
      h = gdi::RoundEven(w / ratio);
    }
  } else {
    w = maxW;
    h = gdi::RoundEven(w / ratio);
    if (h > maxH) {
      h = maxH;
      w = gdi::RoundEven(h * ratio);
    }
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  TPaperLayout l;
  l.Paper = {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
  l.Shadow = {l.Paper.Left + 4, l.Paper.Top + 4, w, h};
  const auto part = [](int size, double divisor) {
    return divisor > 0 ? gdi::RoundEven(size / divisor) : 0;
  };
  const int left = part(w, d.Left), right = part(w, d.Right);
  const int top = part(h, d.Top), bottom = part(h, d.Bottom);
  l.Printable = {left + l.Paper.Left, top + l.Paper.Top, std::max(w - left - right, 1),
                 std::max(h - top - bottom, 1)};
  l.Frame = {l.Printable.Left - 1, l.Printable.Top - 1, l.Printable.Width + 2,
             l.Printable.Height + 2};
  return l;
}

// Divides the box by the printable size in millimetres, then by 10. At 254 dpi, 2540 dots are 254
// mm, so a box of 508 pixels gives 0.2 pixels per tenth of a millimetre, or 0.1 at 50 percent.
TPrintScale PreviewScale(const TPrinterMetrics& m, int boxWidth, int boxHeight, bool freeScale,
                         int percent) {
  if (!m.Usable()) return {};
  TPrintScale s;
  s.X = boxWidth / (m.PrintableWidth / (m.DpiX / kMillimetresPerInch)) / 10;
  s.Y = boxHeight / (m.PrintableHeight / (m.DpiY / kMillimetresPerInch)) / 10;
  if (freeScale) {
    s.X = s.X / 100 * percent;
    s.Y = s.Y / 100 * percent;
  }
  return s;
}

TPrintScale PrinterScale(const TPrinterMetrics& m, bool freeScale, int percent) {
  TPrintScale s{m.DpiX / kMillimetresPerInch / 10, m.DpiY / kMillimetresPerInch / 10};
  if (freeScale) {
    s.X = s.X * percent / 100;
    s.Y = s.Y * percent / 100;
  }
  return s;
}

gdi::Point OffsetPixels(TPrintOffset offset, TPrintScale scale) {
  return {gdi::RoundEven(offset.x * scale.X), gdi::RoundEven(offset.y * scale.Y)};
}

// Half the spare pixels, turned back into drawing units, are taken off the extent's corner. An
// extent from 100 to 300 at scale 0.5 is 100 pixels wide; in a box of 200 it leaves 50 on each
// side, so the offset is 100 - 50 / 0.5 = 0. A drawing larger than the box sticks out equally on
// both sides.
TPrintOffset CentredOffset(const TFloatRect& extent, TPrintScale scale, int boxWidth,
                           int boxHeight) {
  if (!(scale.X > 0) || !(scale.Y > 0)) return {extent.x1, extent.y1};
  const int w = gdi::RoundEven((double(extent.x2) - extent.x1) * scale.X);
  const int h = gdi::RoundEven((double(extent.y2) - extent.y1) * scale.Y);
  return {extent.x1 - ((boxWidth - w) / 2.0) / scale.X,
          extent.y1 - ((boxHeight - h) / 2.0) / scale.Y};
}

// The offset moves against the pointer so that the drawing follows it: 10 pixels to the right at
// scale 0.5 lower x by 20. An axis without a positive scale keeps its offset, which avoids
// dividing by zero.
TPrintOffset DraggedOffset(TPrintOffset offset, gdi::Point last, gdi::Point now,
                           TPrintScale scale) {
  if (scale.X > 0) offset.x += (double(last.x) - now.x) / scale.X;
  if (scale.Y > 0) offset.y += (double(last.y) - now.y) / scale.Y;
  return offset;
}

}  // namespace tarvo
