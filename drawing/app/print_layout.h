#pragma once
// The arithmetic of the print preview: where the paper and its printable area lie in the preview,
// and how many device pixels a tenth of a millimetre takes on the preview and on the printer.

#include "drawing/model/geometry.h"
#include "platform/gdi/types.h"

namespace tarvo {

// What the printer reports about its page, in printer dots.
struct TPrinterMetrics {
  int DpiX = 0, DpiY = 0;                        // dots per inch
  int PrintableWidth = 0, PrintableHeight = 0;   // the area the printer can print on
  int PhysicalWidth = 0, PhysicalHeight = 0;     // the whole sheet
  int PhysicalOffsetX = 0, PhysicalOffsetY = 0;  // where the printable area starts on the sheet
  // Whether the numbers allow a preview at all: a resolution and sizes above zero.
  bool Usable() const;
  // Printable width / printable height.
  double WidthToHeight() const;
};

// The sheet's size divided by each margin: a margin of a tenth of the sheet gives 10. A margin of
// no width gives the sheet's size itself (a margin of one dot); a side offset of 0 counts as one
// dot, and a margin that the printer reports as negative counts as none.
struct TMarginDivisors {
  double Left = 1, Right = 1, Top = 1, Bottom = 1;
};
TMarginDivisors MarginDivisors(const TPrinterMetrics& m);

struct TBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TBox&, const TBox&) = default;
};

// The paper with its shadow, the printable area on it and its frame, laid out in an area of the
// given size with a margin of 30 pixels around the paper. No box is smaller than one pixel.
struct TPaperLayout {
  TBox Paper, Shadow, Printable, Frame;
};
TPaperLayout LayOutPaper(double ratio, const TMarginDivisors& d, int areaWidth, int areaHeight);

// Device pixels per drawing unit (0.1 mm) on each axis.
struct TPrintScale {
  double X = 0, Y = 0;
};
// The preview: the printable area shown at the size of the box; with a free scale, percent of it.
TPrintScale PreviewScale(const TPrinterMetrics& m, int boxWidth, int boxHeight, bool freeScale,
                         int percent);
// The printer: true size; with a free scale, percent of it.
TPrintScale PrinterScale(const TPrinterMetrics& m, bool freeScale, int percent);

// The drawing point shown at the top-left corner of the printable area, in drawing units.
struct TPrintOffset {
  double x = 0, y = 0;
  friend bool operator==(const TPrintOffset&, const TPrintOffset&) = default;
};

// The print offset in device pixels of a scale.
gdi::Point OffsetPixels(TPrintOffset offset, TPrintScale scale);
// The print offset that puts the drawing's extent in the middle of a box of the given size.
TPrintOffset CentredOffset(const TFloatRect& extent, TPrintScale scale, int boxWidth,
                           int boxHeight);
// The print offset after the mouse moved from last to now: the drawing follows the mouse.
TPrintOffset DraggedOffset(TPrintOffset offset, gdi::Point last, gdi::Point now, TPrintScale scale);

}  // namespace tarvo
