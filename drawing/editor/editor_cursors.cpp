// The tool cursors: a cross-hair whose centre is the hot spot, with a small picture of the tool.
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "drawing/editor/editor.h"

namespace tarvo {
namespace {

constexpr int Side = 32;
constexpr int Hot = 7;

QCursor ToolCursor(int slot) {
  QImage img(Side, Side, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // A white border under the black lines keeps the cursor visible on dark pages.
  for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black)}) {
    const int w = colour == Qt::white ? 3 : 1;
    p.setPen(QPen(colour, w));
    p.setBrush(Qt::NoBrush);
    p.drawLine(Hot, 0, Hot, 2 * Hot);
    p.drawLine(0, Hot, 2 * Hot, Hot);
    const QRect g(17, 17, 12, 12);  // where the tool's picture goes
    switch (slot) {
      case crLupe:
        p.drawEllipse(17, 17, 8, 8);
        p.drawLine(24, 24, 29, 29);
        break;
      case crLinie:
        p.drawLine(g.bottomLeft(), g.topRight());
        break;
      case crRechteck:
        p.drawRect(g.adjusted(0, 2, 0, -2));
        break;
      case crKreis:
        p.drawEllipse(g);
        break;
      case crPolyline:
        p.drawPolyline(QPolygon({QPoint(17, 29), QPoint(21, 18), QPoint(25, 27), QPoint(29, 17)}));
        break;
      case crPolygon:
        p.drawPolygon(QPolygon({QPoint(17, 29), QPoint(23, 17), QPoint(29, 29)}));
        break;
      case crText:
        p.drawLine(18, 18, 28, 18);
        p.drawLine(23, 18, 23, 29);
        break;
      case crChanger:
        p.drawRect(20, 20, 6, 6);
        break;
      case crLoetpunkt:
        p.setBrush(colour);
        p.drawEllipse(19, 19, 8, 8);
        p.setBrush(Qt::NoBrush);
        break;
      case crPixelBitmap:
        p.drawRect(g);
        p.drawLine(g.left(), g.center().y(), g.right(), g.center().y());
        p.drawLine(g.center().x(), g.top(), g.center().x(), g.bottom());
        break;
      case crTextRect:
        p.drawRect(g);
        p.drawLine(19, 21, 27, 21);
        p.drawLine(19, 25, 25, 25);
        break;
      case crVieleck:
        p.drawPolygon(QPolygon(
            {QPoint(23, 17), QPoint(29, 21), QPoint(27, 29), QPoint(19, 29), QPoint(17, 21)}));
        break;
      default:
        break;
    }
  }
  p.end();
  return QCursor(QPixmap::fromImage(img), Hot, Hot);
}

}  // namespace

void TEditor::LoadToolCursors() {
  // Pictures need the window system; without it the slots stay empty and show the arrow.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  static const std::array<QCursor, 12> cursors = [] {
    std::array<QCursor, 12> c;
    for (int i = 0; i < 12; ++i) c[i] = ToolCursor(i + 1);
    return c;
  }();
  for (int i = 0; i < 12; ++i) vcl::SetScreenCursor(i + 1, cursors[i]);
}

}  // namespace tarvo
