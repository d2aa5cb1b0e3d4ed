#pragma once
#include <QFont>
#include <vector>

class QPainter;
class QWidget;

namespace tarvo {

class TForm1;

// One tick of a ruler: its pixel position along the ruler and the millimetre it marks; labelled
// ticks are longer and carry the millimetre's number.
struct TRulerTick {
  int Position = 0;
  int Millimetre = 0;
  bool Labelled = false;
};

// Millimetres between ticks at a page zoom (device pixels per 0.1 mm).
int RulerStep(float zoom);
// The ticks of a ruler of length pixels whose drawing is scrolled by scroll pixels. Labels come
// every five steps below 40 pixels per millimetre and at every millimetre above; at exactly 40
// only ticks are drawn. A zoom of 0 or less (never set) gives none.
std::vector<TRulerTick> RulerTicks(float zoom, int scroll, int length);

// Paints a ruler of the given size: the frame, and with a page (zoom above 0) its ticks, labels
// and, when markShown, the cursor mark at markPos.
void PaintRuler(QPainter& p, int width, int height, bool horizontal, float zoom, int scroll,
                const QFont& verticalFont, bool markShown, int markPos);
// The corner box between the rulers.
void PaintRulerCorner(QPainter& p, int width, int height);

// The main window's rulers paint through this; installed once by the window.
void InstallRulerPainting(TForm1& form);

}  // namespace tarvo
