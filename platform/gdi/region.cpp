#include "platform/gdi/region.h"

#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gdi {
namespace {

QRect NormalRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // QRect holds width and height; keep them in range for corners far apart.
  const std::int64_t w = std::int64_t(r) - l, h = std::int64_t(b) - t;
  return QRect(l, t, int(std::min<std::int64_t>(w, std::numeric_limits<std::int32_t>::max())),
               int(std::min<std::int64_t>(h, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

Region Region::FromRect(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
  return Region(QRegion(NormalRect(left, top, right, bottom)));
}

Region Region::FromPolygon(std::span<const Point> pts, PolyFillMode mode) {
  if (pts.size() < 3) return Region();
  QPolygon poly;
  poly.reserve(qsizetype(pts.size()));
  for (const Point& p : pts) poly.append(QPoint(p.x, p.y));
  return Region(QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

Region Region::FromEllipse(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) {
  const QRect r = NormalRect(left, top, right, bottom);
  if (r.isEmpty()) return Region();
  return Region(QRegion(r, QRegion::Ellipse));
}

Region Region::FromRoundRect(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, std::int32_t ellipseWidth,
                             std::int32_t ellipseHeight) {
  const QRect r = NormalRect(left, top, right, bottom);
  if (r.isEmpty()) return Region();
  // The corner ellipse is given by its width and height, at most the rectangle's.
  const double rx = std::min<double>(std::abs(double(ellipseWidth)), r.width()) / 2;
  const double ry = std::min<double>(std::abs(double(ellipseHeight)), r.height()) / 2;
  if (rx < 1 || ry < 1) return Region(QRegion(r));
  QPainterPath path;
  path.addRoundedRect(QRectF(r), rx, ry);
  return Region(QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill));
}

Region& Region::Combine(const Region& other, RegionOp op) {
  switch (op) {
    case RGN_AND:
      r_ = r_.intersected(other.r_);
      break;
    case RGN_OR:
      r_ = r_.united(other.r_);
      break;
    case RGN_XOR:
      r_ = r_.xored(other.r_);
      break;
    case RGN_DIFF:
      r_ = r_.subtracted(other.r_);
      break;
    case RGN_COPY:
      r_ = other.r_;
      break;
  }
  return *this;
}

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  return r_.contains(QPoint(x, y));
}

bool Region::IsEmpty() const {
  return r_.isEmpty();
}

Rect Region::Bounds() const {
  if (r_.isEmpty()) return {};
  const QRect b = r_.boundingRect();
  return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

void Region::Offset(std::int32_t dx, std::int32_t dy) {
  r_.translate(dx, dy);
}

}  // namespace gdi
