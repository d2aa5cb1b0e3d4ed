#include "platform/gdi/region.h"

#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace gdi {
namespace {

// Only the pixels within kReach of the device origin are kept. No surface or control comes near
// that size, and the bound keeps the work finite for points far out (from a file), and every
// width and height in range.
constexpr std::int64_t kReach = std::int64_t(1) << 18;

QRect NormalRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  const auto reach = [](std::int32_t v) {
    return int(std::clamp<std::int64_t>(v, -kReach, kReach));
  };
  int x1 = reach(l), y1 = reach(t), x2 = reach(r), y2 = reach(b);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

// A corner of an outline, widened so that differences cannot overflow.
struct Corner {
  std::int64_t x, y;
};

struct Edge {
  std::int64_t xa, ya, xb, yb;  // ya < yb
  int dir;                      // +1 running down, -1 running up
};

// The first column at or right of where the edge crosses row y.
std::int64_t CrossingColumn(const Edge& e, std::int64_t y) {
  const __int128 num = __int128(y - e.ya) * (e.xb - e.xa);
  const __int128 den = e.yb - e.ya;
  __int128 q = num / den;
  if (num % den > 0) ++q;
  return e.xa + std::int64_t(q);
}

// Outlines become pixels here rather than in QRegion's polygon constructor: that one takes time
// growing with the square of the rows a slanted outline crosses (seconds for a long line at a
// high zoom) and returns an empty region beyond about 100,000 rows.
//
// A pixel (x, y) belongs to the figure when the point (x, y) lies inside it, a point on a left or
// top edge counting as inside: the rule QRegion follows, pixel for pixel.
Region ScanOutline(std::span<const Corner> pts, bool winding, const Rect& within) {
  const std::int64_t minX = std::max<std::int64_t>(within.left, -kReach);
  const std::int64_t maxX = std::min<std::int64_t>(within.right, kReach);
  const std::int64_t minY = std::max<std::int64_t>(within.top, -kReach);
  const std::int64_t maxY = std::min<std::int64_t>(within.bottom, kReach);
  if (minX >= maxX || minY >= maxY) return Region();
  std::vector<Edge> edges;
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Corner& a = pts[i];
    const Corner& b = pts[i + 1 == pts.size() ? 0 : i + 1];
    if (a.y == b.y) continue;
    const Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
    top = std::min(top, e.ya);
    bottom = std::max(bottom, e.yb);
    edges.push_back(e);
  }
  if (edges.empty()) return Region();
  top = std::max(top, minY);
  bottom = std::min(bottom, maxY);
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ya < b.ya; });

  // Rows with the same spans make one band of rectangles, as QRegion keeps them.
  std::vector<QRect> rects;
  std::size_t bandStart = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> band, spans;
  std::vector<std::pair<std::int64_t, int>> crossings;
  std::vector<const Edge*> active;
  std::size_t next = 0;
  const auto closeBand = [&](std::int64_t end) {
    for (std::size_t k = bandStart; k < rects.size(); ++k) rects[k].setBottom(int(end - 1));
  };
  for (std::int64_t y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].ya <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->yb <= y; });
    crossings.clear();
    for (const Edge* e : active) crossings.emplace_back(CrossingColumn(*e, y), e->dir);
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    if (winding) {
      int w = 0;
      std::int64_t start = 0;
      for (const auto& [x, dir] : crossings) {
        const int before = w;
        w += dir;
        if (before == 0)
          start = x;
        else if (w == 0 && x > start)
          spans.emplace_back(start, x);
      }
    } else {
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
        if (crossings[k + 1].first > crossings[k].first)
          spans.emplace_back(crossings[k].first, crossings[k + 1].first);
    }
    // Spans that touch become one; what lies beyond the reach is cut off.
    std::size_t n = 0;
    for (auto [from, to] : spans) {
      from = std::max(from, minX);
      to = std::min(to, maxX);
      if (to <= from) continue;
      if (n > 0 && spans[n - 1].second >= from)
        spans[n - 1].second = std::max(spans[n - 1].second, to);
      else
        spans[n++] = {from, to};
    }
    spans.resize(n);
    if (!spans.empty() && spans == band) continue;
    closeBand(y);
    band = spans;
    bandStart = rects.size();
    for (const auto& [from, to] : spans) rects.emplace_back(int(from), int(y), int(to - from), 1);
  }
  closeBand(bottom);
  QRegion r;
  if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
  return Region(std::move(r));
}

// The box of a curved figure with its corners in any order, in full: its outline is cut to the
// reach only when it becomes pixels, so that the part near the device keeps its true shape.
QRectF CurveBox(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRectF(l, t, double(r) - l, double(b) - t);
}

Region ScanPath(const QPainterPath& path, bool winding, const Rect& within) {
  const QPolygon poly = path.toFillPolygon().toPolygon();
  std::vector<Corner> pts;
  pts.reserve(std::size_t(poly.size()));
  for (const QPoint& p : poly) pts.push_back({p.x(), p.y()});
  return ScanOutline(pts, winding, within);
}

}  // namespace

Region Region::FromRect(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
  return Region(QRegion(NormalRect(left, top, right, bottom)));
}

Rect Region::FullReach() {
  return {std::int32_t(-kReach), std::int32_t(-kReach), std::int32_t(kReach), std::int32_t(kReach)};
}

Region Region::FromPolygon(std::span<const Point> pts, PolyFillMode mode, const Rect& within) {
  if (pts.size() < 3) return Region();
  std::vector<Corner> corners;
  corners.reserve(pts.size());
  for (const Point& p : pts) corners.push_back({p.x, p.y});
  return ScanOutline(corners, mode == WINDING, within);
}

Region Region::FromEllipse(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, const Rect& within) {
  const QRectF r = CurveBox(left, top, right, bottom);
  if (r.isEmpty()) return Region();
  QPainterPath path;
  path.addEllipse(r);
  return ScanPath(path, false, within);
}

Region Region::FromRoundRect(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, std::int32_t ellipseWidth,
                             std::int32_t ellipseHeight, const Rect& within) {
  const QRectF r = CurveBox(left, top, right, bottom);
  if (r.isEmpty()) return Region();
  // The corner ellipse is given by its width and height, at most the rectangle's.
  const double rx = std::min(std::abs(double(ellipseWidth)), r.width()) / 2;
  const double ry = std::min(std::abs(double(ellipseHeight)), r.height()) / 2;
  if (rx < 1 || ry < 1) return FromRect(left, top, right, bottom).Intersect(FromRect(within));
  QPainterPath path;
  path.addRoundedRect(r, rx, ry);
  return ScanPath(path, true, within);
}

Region Region::UnionOf(std::vector<Region> parts) {
  if (parts.empty()) return Region();
  for (std::size_t step = 1; step < parts.size(); step *= 2)
    for (std::size_t i = 0; i + step < parts.size(); i += 2 * step) parts[i].Union(parts[i + step]);
  return std::move(parts[0]);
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
