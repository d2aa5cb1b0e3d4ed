#pragma once
#include <optional>

#include "drawing/model/block.h"
#include "drawing/model/element.h"

namespace tarvo {

// The bounds of an element, or none for one that covers nothing (a group without members, or
// with only such members; a chain without points). "None" is neutral in a union, so an empty
// member never stretches its owner's bounds to the origin.
std::optional<TFloatRect> BoundsOf(TElement& e, gdi::Canvas& canvas);
// The smallest rectangle holding both; none is neutral.
std::optional<TFloatRect> UnionBounds(const std::optional<TFloatRect>& a,
                                      const std::optional<TFloatRect>& b);
// The smallest rectangle holding both; an empty rectangle is neutral.
gdi::Rect UnionDeviceRect(const gdi::Rect& a, const gdi::Rect& b);

// Groups nested deeper than this in stored data are a format error.
constexpr int MaxGroupNesting = 256;

// Elements that act as one: the members draw, hit-test, move and transform together. The record
// is an element-list block of the members; a group has no common record of its own.
class TGruppe : public TElement {
 public:
  TGruppe();

  TElementList Members;  // drawing order

  // The innermost element under the device point: members in list order, groups searched
  // recursively, any other member (a component as a whole) when it is hit. Null when none is.
  TElement* FindElementAt(gdi::Canvas& canvas, std::int32_t x, std::int32_t y);
  // The first component member's connection point relative to the group's reference point;
  // (0, 0) when no member is a component.
  TFloatPoint GroupConnectionOffset();
  // The union of the members' bounds; none for a group that covers nothing.
  std::optional<TFloatRect> FindBounds(gdi::Canvas& canvas);

  bool HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) override;
  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  // A group that covers nothing has the zero rectangle here; owners that unite bounds use
  // BoundsOf.
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  void SaveToStream(vcl::TStream& s) override;
  // Each member gets the group's events before its record is read; after each member the
  // group's background flag (and so every member's) becomes that member's.
  void LoadFromStream(vcl::TStream& s) override;
  void SetSelected(bool value) override;
  // The first member's reference point, replaced by each later one that lies higher and not
  // further right; (0, 0) for an empty group.
  TFloatPoint GetRefPoint() override;
  void SetBackground(bool value) override;
  void SetColor(gdi::Color c) override;
  bool HasPoint(TFloatPoint p) override;
};

}  // namespace tarvo
