/*
 * Supplies the default behaviour that drawing elements inherit, the fixed-size common record at
 * the head of their stored form, and the helpers that build hit regions. Attributes are held in
 * drawing units and as raw stored numbers; ApplyPenBrush turns them into a usable pen and brush
 * just before drawing. The region helpers add their tolerance in logical units and then convert to
 * device pixels, where hits are tested.
 */
#include "drawing/model/element.h"

#include "drawing/model/globals.h"

namespace tarvo {

TElement::~TElement() = default;

std::uint64_t TElement::NextSerial() {
  static std::uint64_t last = 0;  // elements live on the user-interface thread only
  // Incremented before use, so the first serial is 1 and 0 is never handed out by a normal run.
  return ++last;
}

bool TElement::HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  // The position must be in device pixels, as the region is. The region is built anew for each
  // test.
  return GetRegion(canvas).Contains(x, y);
}

void TElement::AddPoints(std::vector<TPointRef>&) {}

void TElement::PointsChanged() {}

gdi::Region TElement::GetAnchorRegion(gdi::Canvas&) {
  return {};
}

void TElement::SetSelected(bool value) {
  Selected = value;
}

void TElement::SetBackground(bool value) {
  Background = value;
}

void TElement::SetColor(gdi::Color c) {
  // White is left alone, so recolouring an element with a black outline and white fill changes
  // just the outline. Setting White is therefore one-way here: a later call no longer recolours
  // that attribute.
  if (PenColor != White) PenColor = c;
  if (FillColor != White) FillColor = c;
}

void TElement::ApplyDefaults() {
  PenColor = FillDefault.LineColor;
  FillColor = FillDefault.FillColor;
  PenWidth = FillDefault.Width;
  BrushStyle = FillDefault.BrushStyle;
  NoOutline = FillDefault.NoLine;
  NoFill = FillDefault.NoFill;
}

bool TElement::HasPoint(TFloatPoint) {
  return false;
}

void TElement::ApplyPenBrush(gdi::Pen& pen, gdi::Brush& brush) const {
  pen.width = UsedPenWidth();
  pen.color = PenColor;
  pen.style = gdi::psSolid;
  brush.color = FillColor;
  // A style number no dialog produces (from a file) fills solid, as the default does.
  brush.style =
      BrushStyle <= gdi::bsDiagCross ? static_cast<gdi::BrushStyle>(BrushStyle) : gdi::bsSolid;
  // These two come last because they override the styles chosen above; the colours and width stay
  // set.
  if (NoOutline) pen.style = gdi::psClear;
  if (NoFill) brush.style = gdi::bsClear;
}

namespace {

// Least significant byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02
// 01.
void PutUInt32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

std::uint32_t GetUInt32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

}  // namespace

void TElement::WriteCommon(vcl::TStream& s) const {
  std::uint8_t r[CommonRecordSize];
  r[0] = NoOutline ? 1 : 0;
  r[1] = NoFill ? 1 : 0;
  // The cast keeps the bits, so a negative width survives saving and loading unchanged; it is
  // clamped on use, not here.
  PutUInt32(r + 2, static_cast<std::uint32_t>(PenWidth));
  PutUInt32(r + 6, PenColor);
  r[10] = DashPattern;
  r[11] = CommonFiller[0];
  r[12] = CommonFiller[1];
  r[13] = CommonFiller[2];
  PutUInt32(r + 14, FillColor);
  r[18] = BrushStyle;
  r[19] = CommonFiller[3];
  r[20] = CommonFiller[4];
  r[21] = CommonFiller[5];
  r[22] = Background ? 1 : 0;
  s.WriteBuffer(r, CommonRecordSize);
}

void TElement::ReadCommon(vcl::TStream& s) {
  // The whole record first: a short stream changes nothing.
  std::uint8_t r[CommonRecordSize];
  s.ReadBuffer(r, CommonRecordSize);
  NoOutline = r[0] != 0;
  NoFill = r[1] != 0;
  PenWidth = static_cast<std::int32_t>(GetUInt32(r + 2));
  PenColor = GetUInt32(r + 6);
  DashPattern = r[10];
  CommonFiller = {r[11], r[12], r[13], r[19], r[20], r[21]};
  FillColor = GetUInt32(r + 14);
  BrushStyle = r[18];
  // A virtual call, so an overriding kind can pass the flag on to what it contains.
  SetBackground(r[22] != 0);
}

std::int32_t TElement::HalfPenWidth() const {
  return gdi::RoundEven(UsedPenWidth() / 2.0);
}

void ApplyFeedbackMode(gdi::Canvas& canvas) {
  if (canvas.pen.mode == gdi::pmNotXor && canvas.GetDeviceCaps(gdi::BITSPIXEL) < 9)
    canvas.pen.mode = gdi::pmNot;
}

gdi::Rect TElement::GrownDeviceRect(gdi::Canvas& canvas, const TFloatRect& bounds,
                                    std::int64_t margin) {
  const gdi::Rect r = FloatRectToRect(bounds);
  // The margin is added before the conversion, so its size in pixels follows the zoom.
  const gdi::Point a = canvas.LPtoDP(OffsetPoint({r.left, r.top}, -margin, -margin));
  const gdi::Point b = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, margin, margin));
  return {a.x, a.y, b.x, b.y};
}

std::int32_t HitTolerance(const gdi::Canvas& canvas, bool wide) {
  // Taking the difference of two converted points cancels the mapping's origin. At 5 units per
  // pixel with the device origin at x = 100, the points are 100 and 110, giving 11, or 29 when
  // wide.
  const gdi::Point p0 = canvas.DPtoLP({0, 0});
  const gdi::Point p2 = canvas.DPtoLP({2, 2});
  std::int64_t x2 = p2.x;
  if (wide) x2 += 18;
  return AddSat(0, x2 - p0.x + 1);
}

gdi::Region SegmentBand(const gdi::Canvas& canvas, TFloatPoint a, TFloatPoint b,
                        std::int32_t halfPenWidth) {
  const gdi::Point p1 = FloatPointToPoint(a);
  const gdi::Point p2 = FloatPointToPoint(b);
  const std::int64_t t = std::int64_t(HitTolerance(canvas, false)) + halfPenWidth;
  // The band's corners depend on the direction, so that it never collapses to a line.
  gdi::Point c[4];
  // From (0,0) to (100,100) with t = 5 the else branch gives (-5,5), (5,-5), (105,95), (95,105), a
  // band across the line. The offsets of the first branch would put all four corners on the line
  // itself.
  if ((p1.y > p2.y) != (p1.x > p2.x)) {
    c[0] = OffsetPoint(p1, -t, -t);
    c[1] = OffsetPoint(p1, t, t);
    c[2] = OffsetPoint(p2, t, t);
    c[3] = OffsetPoint(p2, -t, -t);
  } else {
    c[0] = OffsetPoint(p1, -t, t);
    c[1] = OffsetPoint(p1, t, -t);
    c[2] = OffsetPoint(p2, t, -t);
    c[3] = OffsetPoint(p2, -t, t);
  }
  for (gdi::Point& p : c) p = canvas.LPtoDP(p);
  gdi::Region band = gdi::Region::FromPolygon(c, gdi::WINDING, canvas.RegionReach());
  // The squares cover the slanted ends of the band. When both points coincide the band has no
  // area, and the squares alone make the element hittable.
  for (const gdi::Point& p : {p1, p2}) {
    const gdi::Point lo = canvas.LPtoDP(OffsetPoint(p, -t, -t));
    const gdi::Point hi = canvas.LPtoDP(OffsetPoint(p, t, t));
    band.Union(gdi::Region::FromRect(lo.x, lo.y, hi.x, hi.y));
  }
  return band;
}

gdi::Region AnchorSquare(const gdi::Canvas& canvas, TFloatPoint p) {
  const gdi::Point d = canvas.LPtoDP(FloatPointToPoint(p));
  return gdi::Region::FromRect(AddSat(d.x, -2), AddSat(d.y, -2), AddSat(d.x, 2), AddSat(d.y, 2));
}

}  // namespace tarvo
