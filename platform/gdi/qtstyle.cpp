#include "platform/gdi/qtstyle.h"

#include <algorithm>

namespace gdi {

QColor ToQColor(Color c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPen ToQPen(const Pen& p, int thinWidth) {
  if (p.style == psClear) return QPen(Qt::NoPen);
  QPen q(ToQColor(p.color));
  if (p.width <= 1) {
    q.setWidth(thinWidth);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    switch (p.style) {
      case psDash:
        q.setDashPattern({18, 6});
        break;
      case psDot:
        q.setDashPattern({3, 3});
        break;
      case psDashDot:
        q.setDashPattern({9, 6, 3, 6});
        break;
      case psDashDotDot:
        q.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
      default:
        break;
    }
  } else {
    // QPen refuses widths from 2^15 on (and would stay one pixel wide); the widest it takes
    // stands in for them.
    q.setWidth(std::min(p.width, (1 << 15) - 1));
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  return q;
}

QBrush ToQBrush(const Brush& b) {
  switch (b.style) {
    case bsClear:
      return QBrush(Qt::NoBrush);
    case bsHorizontal:
      return QBrush(ToQColor(b.color), Qt::HorPattern);
    case bsVertical:
      return QBrush(ToQColor(b.color), Qt::VerPattern);
    case bsFDiagonal:  // top left to bottom right
      return QBrush(ToQColor(b.color), Qt::FDiagPattern);
    case bsBDiagonal:  // bottom left to top right
      return QBrush(ToQColor(b.color), Qt::BDiagPattern);
    case bsCross:
      return QBrush(ToQColor(b.color), Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(ToQColor(b.color), Qt::DiagCrossPattern);
    default:
      return QBrush(ToQColor(b.color), Qt::SolidPattern);
  }
}

}  // namespace gdi
