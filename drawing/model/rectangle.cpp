/*
 * Draws, hit-tests, edits and stores a rectangle with rounded corners. Rect and Rounding hold the
 * shape; RoundingHandle is derived from them, so moving, turning, mirroring and loading rebuild it
 * last. PointsChanged and Scale go the other way: they take Rounding from the handle, clamp it,
 * then put the handle back on the left edge.
 */
#include "drawing/model/rectangle.h"

#include "drawing/model/float_rect.h"
#include "drawing/model/record.h"
#include "drawing/model/shape_style.h"

namespace tarvo {

TFloatPoint RoundingHandlePoint(const TRechteck& rectangle) {
  return {rectangle.Rect.x1, rectangle.Rect.y1 + rectangle.Rounding};
}

// In a 100 by 60 rectangle 80 becomes 60 and -5 becomes 0. Needs x1 <= x2 and y1 <= y2, or the
// limit itself is negative.
float ClampRounding(const TRechteck& rectangle, float v) {
  if (v < 0) return 0;
  const float w = rectangle.Rect.x2 - rectangle.Rect.x1;
  const float h = rectangle.Rect.y2 - rectangle.Rect.y1;
  const float smaller = w <= h ? w : h;
  if (v > smaller) return smaller;
  return v;
}

TRechteck::TRechteck() : TElement(ekRechteck) {
  RoundingHandle = RoundingHandlePoint(*this);
  ApplyDefaults();
}

gdi::Region TRechteck::GetRegion(gdi::Canvas& canvas) {
  const gdi::Rect r = FloatRectToRect(Rect);
  const std::int64_t t = std::int64_t(HitTolerance(canvas, false)) + HalfPenWidth();
  const std::int32_t rd = LogicalToDeviceSize(canvas, gdi::RoundEven(Rounding));
  const gdi::Point o1 = canvas.LPtoDP(OffsetPoint({r.left, r.top}, -t, -t));
  const gdi::Point o2 = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, t, t));
  const gdi::Rect reach = canvas.RegionReach();
  gdi::Region region = gdi::Region::FromRoundRect(o1.x, o1.y, o2.x, o2.y, rd, rd, reach);
  // The inner shape lies within the outer one, so Xor cuts it out and leaves a band reaching t to
  // either side of the edge.
  if (NoFill) {
    // The outline only, unless the pen covers the inside anyway.
    const gdi::Point i1 = canvas.LPtoDP(OffsetPoint({r.left, r.top}, t, t));
    const gdi::Point i2 = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, -t, -t));
    const std::int64_t pen = UsedPenWidth();
    if (pen < std::int64_t(i2.x) - i1.x && pen < std::int64_t(i2.y) - i1.y)
      region.Xor(gdi::Region::FromRoundRect(i1.x, i1.y, i2.x, i2.y, rd, rd, reach));
  }
  // Added after the Xor, which would otherwise cut away the part of the square inside the
  // rectangle.
  region.Union(GetAnchorRegion(canvas));
  return region;
}

void TRechteck::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  const gdi::Rect r = FloatRectToRect(Rect);
  // Taken from the handle, not from Rounding, so a handle being dragged shows its effect before
  // PointsChanged stores it.
  const std::int32_t rounding = gdi::RoundEven(ClampRounding(*this, RoundingHandle.y - Rect.y1));
  ApplyOutlineFillStyle(*this, canvas);
  // The corner ellipse is drawn in device pixels, so that it keeps its shape at every zoom.
  const gdi::Point o = canvas.LogicalOriginDevice();
  const gdi::Point p1 = canvas.LPtoDP({r.left, r.top});
  const gdi::Point p2 = canvas.LPtoDP({r.right, r.bottom});
  // Like the corner points and the rounding, the pen width must be converted before SetMapMode
  // replaces the mapping that the conversion uses.
  canvas.pen.width = LogicalToDeviceSize(canvas, canvas.pen.width);
  const std::int32_t rd = LogicalToDeviceSize(canvas, rounding);
  canvas.SetMapMode(gdi::MM_TEXT);
  const gdi::Point d1 = OffsetPoint(p1, -std::int64_t(o.x), -std::int64_t(o.y));
  // RoundRect leaves out the right and bottom edges, hence the extra pixel. With the origin at
  // device x 10, corners at 30 and 50 become 20 and 41.
  const gdi::Point d2 = OffsetPoint(p2, 1 - std::int64_t(o.x), 1 - std::int64_t(o.y));
  canvas.RoundRect(d1.x, d1.y, d2.x, d2.y, rd, rd);
  if (OnSetupCanvas) OnSetupCanvas(nullptr);
}

void TRechteck::MoveBy(TFloatPoint d) {
  Rect = OffsetFloatRect(Rect, d);
  RoundingHandle = RoundingHandlePoint(*this);
}

TFloatRect TRechteck::GetBounds(gdi::Canvas&) {
  return Rect;
}

gdi::Rect TRechteck::GetDeviceRect(gdi::Canvas& canvas) {
  return GrownDeviceRect(canvas, Rect, std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth());
}

void TRechteck::AddPoints(std::vector<TPointRef>& list) {
  RoundingHandle = RoundingHandlePoint(*this);
  list.push_back(anchor_.Ref(RoundingHandle, 0));
}

void TRechteck::Scale(TFloatPoint origin, float fx, float fy) {
  Rect = KeepOneUnit(ScaleFloatRect(Rect, origin, fx, fy));
  // Scaled with the rectangle, the handle carries the vertical factor into Rounding: about origin
  // 0 with fy = 2, y1 = 10 and Rounding 8 give 20 and 36, so 16. fx only affects the limit.
  RoundingHandle = ScalePoint(RoundingHandle, origin, fx, fy);
  Rounding = ClampRounding(*this, RoundingHandle.y - Rect.y1);
  RoundingHandle = RoundingHandlePoint(*this);
}

// Only the handle's y counts: with y1 = 10, a handle dropped at y = 25 gives 15, and one above the
// top edge gives 0.
void TRechteck::PointsChanged() {
  // The handle snaps back onto the left edge.
  Rounding = ClampRounding(*this, RoundingHandle.y - Rect.y1);
  RoundingHandle = RoundingHandlePoint(*this);
}

void TRechteck::Rotate90(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, RotatePoint90);
  // Rebuilt rather than turned, since a turned handle would leave the left edge. Rounding stays,
  // as a quarter turn keeps the smaller side.
  RoundingHandle = RoundingHandlePoint(*this);
}

void TRechteck::MirrorH(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointX);
  RoundingHandle = RoundingHandlePoint(*this);
}

void TRechteck::MirrorV(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointY);
  RoundingHandle = RoundingHandlePoint(*this);
}

gdi::Region TRechteck::GetAnchorRegion(gdi::Canvas& canvas) {
  return AnchorSquare(canvas, RoundingHandle);
}

void TRechteck::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatRect(s, Rect);
  s.WriteFloat(Rounding);
}

void TRechteck::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  const TFloatRect r = ReadFloatRect(s);
  // Read before Rect is assigned, so a bad coordinate leaves the old shape in place. The value is
  // stored unclamped; Draw limits it.
  const float rounding = ReadCoordinate(s);
  Rect = r;
  Rounding = rounding;
  RoundingHandle = RoundingHandlePoint(*this);
}

TFloatPoint TRechteck::GetRefPoint() {
  return {Rect.x1, Rect.y1};
}

}  // namespace tarvo
