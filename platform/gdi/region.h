#pragma once
#include <QRegion>
#include <span>
#include <vector>

#include "platform/gdi/types.h"

namespace gdi {

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };
enum RegionOp : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// A set of device pixels. A region is a value: who makes one owns it. The figures keep only the
// pixels within 2^18 of the device origin, far beyond any surface, so that figures with points far
// out (from a file) cost no more than near ones and their sizes stay in range.
class Region {
 public:
  Region() = default;  // empty
  static Region FromRect(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom);  // right, bottom exclusive; corners in any order
  static Region FromRect(const Rect& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
  // Outlined figures cost time in the rows they cover. Those built for one device pass its
  // RegionReach as `within`: only the pixels inside it are kept, so a figure far larger than the
  // device (from a corrupt file, or at a high zoom) costs what the device can show.
  static Rect FullReach();
  static Region FromPolygon(std::span<const Point> pts, PolyFillMode mode,
                            const Rect& within = FullReach());
  static Region FromEllipse(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom, const Rect& within = FullReach());
  static Region FromRoundRect(std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, std::int32_t ellipseWidth,
                              std::int32_t ellipseHeight, const Rect& within = FullReach());

  // The union of all the parts, taken in pairs: n parts cost n log n rather than n squared.
  static Region UnionOf(std::vector<Region> parts);

  Region& Combine(const Region& other, RegionOp op);
  Region& Union(const Region& other) { return Combine(other, RGN_OR); }
  Region& Xor(const Region& other) { return Combine(other, RGN_XOR); }
  Region& Subtract(const Region& other) { return Combine(other, RGN_DIFF); }
  Region& Intersect(const Region& other) { return Combine(other, RGN_AND); }

  bool Contains(std::int32_t x, std::int32_t y) const;
  bool IsEmpty() const;
  Rect Bounds() const;  // (0,0,0,0) when empty
  void Offset(std::int32_t dx, std::int32_t dy);

  const QRegion& qregion() const { return r_; }
  explicit Region(QRegion r) : r_(std::move(r)) {}

 private:
  QRegion r_;
};

}  // namespace gdi
