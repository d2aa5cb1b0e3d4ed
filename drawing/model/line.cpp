/*
 * Implements a straight line held as two end points, with drawing, hit-testing, transformation and
 * storage all working directly on them. The order of the ends matters: P1 carries the anchor
 * square, and the record stores P1 before P2.
 */
#include "drawing/model/line.h"

#include "drawing/model/record.h"

namespace tarvo {

TLinie::TLinie() : TElement(ekLinie) {}

gdi::Region TLinie::GetRegion(gdi::Canvas& canvas) {
  // A hit counts on the square at P1 or on a band along the segment that is widened by half the
  // pen.
  gdi::Region r = AnchorSquare(canvas, P1);
  r.Union(SegmentBand(canvas, P1, P2, HalfPenWidth()));
  return r;
}

void TLinie::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  ApplyPenBrush(canvas.pen, canvas.brush);
  // Has to come after ApplyPenBrush, which would otherwise replace the selection colour.
  if (Selected) canvas.pen.color = SelectedColor;
  ApplyFeedbackMode(canvas);
  const gdi::Point a = FloatPointToPoint(P1);
  const gdi::Point b = FloatPointToPoint(P2);
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(b.x, b.y);
}

void TLinie::MoveBy(TFloatPoint d) {
  P1 = {P1.x + d.x, P1.y + d.y};
  P2 = {P2.x + d.x, P2.y + d.y};
}

TFloatRect TLinie::GetBounds(gdi::Canvas&) {
  // Orders a copy only, so the line keeps its direction: P1 (8, 2) and P2 (3, 5) give (3, 2, 8,
  // 5).
  return NormalizeFloatRect({P1.x, P1.y, P2.x, P2.y});
}

gdi::Rect TLinie::GetDeviceRect(gdi::Canvas& canvas) {
  const std::int64_t margin = std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth() + 1;
  return GrownDeviceRect(canvas, GetBounds(canvas), margin);
}

void TLinie::AddPoints(std::vector<TPointRef>& list) {
  // The indexes 0 and 1 tell the two ends apart.
  list.push_back(anchor_.Ref(P1, 0));
  list.push_back(anchor_.Ref(P2, 1));
}

void TLinie::Scale(TFloatPoint origin, float fx, float fy) {
  // With both factors 0 and origin (10, 10) both ends land on the origin, and P2 then moves to
  // (11, 11). The comparison is exact, so a very short line is left as it is.
  P1 = ScalePoint(P1, origin, fx, fy);
  P2 = ScalePoint(P2, origin, fx, fy);
  // A line never collapses to a point.
  if (P1 == P2) P2 = {P2.x + 1, P2.y + 1};
}

void TLinie::Rotate90(TFloatPoint c) {
  P1 = RotatePoint90(P1, c);
  P2 = RotatePoint90(P2, c);
}

void TLinie::MirrorH(TFloatPoint c) {
  P1 = MirrorPointX(P1, c);
  P2 = MirrorPointX(P2, c);
}

void TLinie::MirrorV(TFloatPoint c) {
  P1 = MirrorPointY(P1, c);
  P2 = MirrorPointY(P2, c);
}

gdi::Region TLinie::GetAnchorRegion(gdi::Canvas& canvas) {
  return AnchorSquare(canvas, P1);
}

void TLinie::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatPoint(s, P1);
  WriteFloatPoint(s, P2);
}

void TLinie::LoadFromStream(vcl::TStream& s) {
  // The reads must keep the order of SaveToStream, since the record carries no field names.
  ReadCommon(s);
  P1 = ReadFloatPoint(s);
  P2 = ReadFloatPoint(s);
}

bool TLinie::HasPoint(TFloatPoint p) {
  return SamePoint(P1, p) || SamePoint(P2, p);
}

}  // namespace tarvo
