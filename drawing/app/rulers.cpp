/*
 * Computes and paints the millimetre rulers beside the drawing area, with the marks that follow
 * the cursor. An event filter answers the paint events of the three ruler widgets and draws them
 * from the window's state at that moment: zoom, scroll position, ruler font and marks. Scrolling
 * and cursor movement therefore only change that state and ask for an update. The tick arithmetic
 * is kept apart from the painting. The ruler widgets and the scroll box must exist before the
 * filter is installed, because null ones are skipped.
 */
#include "drawing/app/rulers.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QObject>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <cmath>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/bibo.h"
#include "drawing/editor/editor.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {

// The tests run from small zooms to large, and a later one overrides an earlier: 0.5 passes the
// first two and ends at 2. Their order must stay ascending.
int RulerStep(float zoom) {
  int s = 20;
  if (zoom > 0.1f) s = 10;
  if (zoom > 0.4f) s = 2;
  if (zoom > 0.7f) s = 1;
  return s;
}

std::vector<TRulerTick> RulerTicks(float zoom, int scroll, int length) {
  std::vector<TRulerTick> ticks;
  // Written as a negated comparison so that a zoom that is not a number is turned away too.
  if (!(zoom > 0.0f) || length <= 0) return ticks;
  const double z = double(zoom);
  const double p = z * 10.0;  // pixels per millimetre
  const int s = RulerStep(zoom);
  // At zoom 0.5 a millimetre is 5 pixels: scrolled by 100 with a length of 300, the ticks run from
  // 20 to 80. The step is 2, so every tenth millimetre is labelled, and millimetre 20 lands at
  // pixel 2.
  int first = int(std::lround(double(scroll) / p));
  const long last = std::lround(double(length) / p) + first;
  if (first == 0) first = 1;
  for (long m = first; m <= last; ++m) {
    if (m % s != 0) continue;
    TRulerTick t;
    t.Millimetre = int(m);
    // The 2 pixels are the same shift ShowRulerMarks adds to the cursor, so marks and ticks line
    // up.
    t.Position = int(std::lround(double(m) * z * 10.0)) - scroll + 2;
    t.Labelled = (p < 40.0 && m % (5 * s) == 0) || p > 40.0;
    ticks.push_back(t);
  }
  return ticks;
}

void PaintRuler(QPainter& p, int width, int height, bool horizontal, float zoom, int scroll,
                const QFont& verticalFont, bool markShown, int markPos) {
  const QColor face = QWidget().palette().color(QPalette::Button);
  p.fillRect(0, 0, width, height, face);
  p.setPen(QColor(128, 128, 128));
  if (horizontal) {
    p.drawLine(0, 0, width, 0);
    p.setPen(Qt::white);
    p.drawLine(0, 1, width, 1);
  } else {
    p.drawLine(0, 0, 0, height);
    p.setPen(Qt::white);
    p.drawLine(1, 0, 1, height);
  }
  // Without a page the zoom comes in as 0 and only the frame is painted, without even the cursor
  // mark.
  if (!(zoom > 0.0f)) return;
  QFont font = verticalFont;
  if (horizontal) {
    font = QFont("Arial");
    font.setPixelSize(12);  // a 14-pixel cell
  }
  p.setFont(font);
  const QFontMetrics fm(font);
  p.setPen(Qt::black);
  for (const TRulerTick& t : RulerTicks(zoom, scroll, horizontal ? width : height)) {
    const int len = t.Labelled ? 5 : 3;
    if (horizontal)
      p.drawLine(t.Position, height, t.Position, height - len);
    else
      p.drawLine(width, t.Position, width - len, t.Position);
    if (!t.Labelled) continue;
    const QString label = QString::number(t.Millimetre);
    const int w = fm.horizontalAdvance(label);
    if (horizontal) {
      p.drawText(t.Position - w / 2, 2 + fm.ascent(), label);
    } else {
      // Runs upwards, its base line towards the drawing area's side.
      p.save();
      // After the turn the text runs upwards from this point, so starting half its width below the
      // tick centres it there.
      p.translate(2 + fm.ascent(), t.Position + w / 2);
      p.rotate(-90);
      p.drawText(0, 0, label);
      p.restore();
    }
  }
  if (markShown) {
    p.setPen(QColor(0, 0, 255));
    if (horizontal)
      p.drawLine(markPos, 2, markPos, 22);
    else
      p.drawLine(2, markPos, 22, markPos);
  }
}

void PaintRulerCorner(QPainter& p, int width, int height) {
  p.fillRect(0, 0, width, height, QWidget().palette().color(QPalette::Button));
  p.setPen(QColor(128, 128, 128));
  p.drawLine(width, 0, 0, 0);
  p.drawLine(0, 0, 0, height);
  p.setPen(Qt::white);
  p.drawLine(width, 1, 1, 1);
  p.drawLine(1, 1, 1, height);
}

namespace {

// Paints the window's rulers in place of their plain panels.
class RulerPainter : public QObject {
 public:
  // The form is the parent, so Qt deletes the filter with it and the reference stays valid for the
  // filter's life.
  RulerPainter(TForm1& form) : QObject(&form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Other events go on to the widget. Returning true for a paint event keeps the widget from
    // painting itself over the ruler.
    if (event->type() != QEvent::Paint) return false;
    auto* w = static_cast<QWidget*>(watched);
    QPainter p(w);
    if (w == form_.PB_Center) {
      PaintRulerCorner(p, w->width(), w->height());
      return true;
    }
    const bool horizontal = w == form_.PB_Horz;
    const TEditor* page = form_.CurrentPage;
    const int scroll = !page        ? 0
                       : horizontal ? form_.ScrollBox_Editor->HorzPosition()
                                    : form_.ScrollBox_Editor->VertPosition();
    const QFont vertical = form_.RulerFont ? *form_.RulerFont : QFont();
    PaintRuler(p, w->width(), w->height(), horizontal, page ? page->Zoom : 0.0f, scroll, vertical,
               page && form_.RulerMarksShown, horizontal ? form_.RulerMarkX : form_.RulerMarkY);
    return true;
  }

 private:
  TForm1& form_;
};

}  // namespace

void InstallRulerPainting(TForm1& form) {
  auto* painter = new RulerPainter(form);
  for (QWidget* w : {form.PB_Center, form.PB_Horz, form.PB_Vert})
    if (w) w->installEventFilter(painter);
  // A ruler follows its own scroll bar only.
  if (auto* box = form.ScrollBox_Editor) {
    QObject::connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, painter, [&form] {
      if (form.PB_Horz) form.PB_Horz->update();
    });
    QObject::connect(box->verticalScrollBar(), &QScrollBar::valueChanged, painter, [&form] {
      if (form.PB_Vert) form.PB_Vert->update();
    });
  }
}

// The marks are state the ruler painting draws, so switching them is a repaint of the ruler
// alone rather than an inverted line; the flag is inverted as drawing them twice would.
void TForm1::DrawRulerMarks(bool horizontal, bool vertical) {
  // update() only queues the painting, so the ruler is drawn with the flag as it stands after the
  // switch below.
  if (horizontal && PB_Horz) PB_Horz->update();
  if (vertical && PB_Vert) PB_Vert->update();
  RulerMarksShown = !RulerMarksShown;
}

void TForm1::ShowRulerMarks(int x, int y) {
  // Switches shown marks off first, so the flag is false before the position changes and the last
  // call can only switch it on. A cursor at 100 puts the mark at 102; -100 gives -98 and the flag
  // stays off.
  if (RulerMarksShown) DrawRulerMarks(true, true);
  RulerMarkX = x + 2;
  RulerMarkY = y + 2;
  // (-100, -100), no cursor, leaves them erased.
  if (RulerMarkX > 0) DrawRulerMarks(true, true);
}

namespace {

bool MouseInside(const QWidget* w) {
  return w && w->rect().contains(w->mapFromGlobal(QCursor::pos()));
}

}  // namespace

void TForm1::CursorLeftDrawing() {
  if (ScrollBox_Editor && !Pages.empty() && !MouseInside(ScrollBox_Editor->ClientArea())) {
    if (CurrentPage && CurrentPage->CrossHair.Shown) {
      CurrentPage->SetupCanvas();
      // The cross hair is an inverted drawing, so drawing it once more erases it. Shown is
      // therefore tested before and cleared after.
      CurrentPage->CrossHair.Draw(CurrentPage->Canvas());
      CurrentPage->CrossHair.Shown = false;
    }
    if (RulerMarksShown) DrawRulerMarks(true, true);
  }
  if (LibraryView && ScrollBox_Bibo && !MouseInside(ScrollBox_Bibo->viewport()))
    LibraryView->HideEntryHint();
}

}  // namespace tarvo
