/*
 * Draws and hit-tests the marks laid over a page while it is edited. Handles and the reference
 * disc take points in drawing units, round them, map them to device pixels through the canvas's
 * current mapping and give them a fixed pixel size. They are then drawn under pixel mapping,
 * relative to the logical origin's device position. Inverted marks save no background: drawing the
 * same geometry in the same colour a second time erases them.
 */
#include "drawing/model/overlays.h"

#include <algorithm>
#include <array>

#include "drawing/model/element.h"

namespace tarvo {

namespace {

constexpr gdi::Color Navy = 0x800000;
constexpr gdi::Color Red = 0x0000FF;
constexpr gdi::Color Blue = 0xFF0000;
constexpr gdi::Color Black = 0;

// Guide lines run from 0 to this many drawing units.
constexpr std::int32_t GuideLength = 10000;

// The square of half side s around (x, y), right and bottom exclusive.
gdi::Rect Square(std::int64_t x, std::int64_t y, std::int64_t s) {
  // The sums are made in 64 bits, so they cannot wrap before being narrowed: Square(10, 20, 4)
  // gives left 6, top 16, right 14, bottom 24.
  return {AddSat(0, x - s), AddSat(0, y - s), AddSat(0, x + s), AddSat(0, y + s)};
}

bool InRect(const gdi::Rect& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

gdi::Rect Offset(const gdi::Rect& r, gdi::Point by) {
  return {AddSat(r.left, -std::int64_t(by.x)), AddSat(r.top, -std::int64_t(by.y)),
          AddSat(r.right, -std::int64_t(by.x)), AddSat(r.bottom, -std::int64_t(by.y))};
}

// Inverted feedback: not-xor, or plain inversion where the device has a palette, on which xor of
// colour indexes may leave the feedback invisible.
void SetFeedbackMode(gdi::Canvas& canvas) {
  canvas.pen.mode = gdi::pmNotXor;
  ApplyFeedbackMode(canvas);
}

// Rounds to whole drawing units before mapping, as chains do when drawn, so a handle sits on the
// drawn vertex even where one unit spans several pixels.
gdi::Point DevicePoint(const gdi::Canvas& canvas, TFloatPoint p) {
  return canvas.LPtoDP(FloatPointToPoint(p));
}

}  // namespace

// ---- TSizer ----

gdi::Rect TSizer::HandleRect(const gdi::Canvas& canvas, int i) const {
  const gdi::Point a = DevicePoint(canvas, {Frame.x1, Frame.y1});
  const gdi::Point b = DevicePoint(canvas, {Frame.x2, Frame.y2});
  // Integer halves, toward zero.
  const std::int64_t cx = (std::int64_t(b.x) - a.x) / 2;
  const std::int64_t cy = (std::int64_t(b.y) - a.y) / 2;
  const std::int64_t s = HandleSize;
  // With HandleSize 4 and frame corners at device (100, 50) and (200, 120), handle 0 is centred on
  // (92, 42) and covers x 88 to 95, four pixels short of the frame; handle 1 is centred on (150,
  // 42). The shift points outward only if the first corner maps left of and above the second.
  const std::int64_t out = 2 * s;
  const std::int64_t left = std::int64_t(a.x) - out, right = std::int64_t(b.x) + out;
  const std::int64_t top = std::int64_t(a.y) - out, bottom = std::int64_t(b.y) + out;
  switch (i) {
    case 0:
      return Square(left, top, s);
    case 1:
      return Square(a.x + cx, top, s);
    case 2:
      return Square(right, top, s);
    case 3:
      return Square(right, a.y + cy, s);
    case 4:
      return Square(right, bottom, s);
    case 5:
      return Square(a.x + cx, bottom, s);
    case 6:
      return Square(left, bottom, s);
    case 7:
      return Square(left, a.y + cy, s);
    default:
      return {};
  }
}

void TSizer::Draw(gdi::Canvas& canvas) const {
  // Pixel mapping keeps the device position of the logical origin, so squares taken relative to
  // it land on their device pixels.
  const gdi::Point o = canvas.LogicalOriginDevice();
  std::array<gdi::Rect, 8> squares;
  // Measured before the switch to MM_TEXT, because HandleRect maps through the canvas and would
  // otherwise take drawing units for pixels.
  for (int i = 0; i < 8; ++i) squares[i] = Offset(HandleRect(canvas, i), o);
  canvas.brush.color = Black;
  canvas.brush.style = gdi::bsSolid;
  canvas.pen.style = gdi::psSolid;
  canvas.pen.color = White;
  canvas.pen.width = 0;
  canvas.SetMapMode(gdi::MM_TEXT);
  for (const gdi::Rect& r : squares) canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  canvas.SetMapMode(gdi::MM_ISOTROPIC);
}

gdi::Region TSizer::GetRegion(const gdi::Canvas& canvas) const {
  gdi::Region region;
  for (int i = 0; i < 8; ++i) {
    const gdi::Rect r = HandleRect(canvas, i);
    region.Union(gdi::Region::FromRect(AddSat(r.left, -1), AddSat(r.top, -1), AddSat(r.right, 1),
                                       AddSat(r.bottom, 1)));
  }
  return region;
}

int TSizer::HandleAt(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const {
  // While the frame's corners map in order, neighbouring centres are at least 2 * HandleSize
  // apart, so even a zero-size frame's squares only touch. If reversed corners make squares
  // overlap, the one drawn last wins.
  for (int i = 7; i >= 0; --i)
    if (InRect(HandleRect(canvas, i), x, y)) return i;
  return -1;
}

TFloatPoint TSizer::AnchorPoint(int i) const {
  // Half sizes in whole drawing units, rounded half to even.
  const float hw = static_cast<float>(gdi::RoundEven((Frame.x2 - Frame.x1) / 2.0f));
  const float hh = static_cast<float>(gdi::RoundEven((Frame.y2 - Frame.y1) / 2.0f));
  const std::array<TFloatPoint, 8> points = {{
      {Frame.x1, Frame.y1},
      {Frame.x1 + hw, Frame.y1},
      {Frame.x2, Frame.y1},
      {Frame.x2, Frame.y1 + hh},
      {Frame.x2, Frame.y2},
      {Frame.x1 + hw, Frame.y2},
      {Frame.x1, Frame.y2},
      {Frame.x1, Frame.y1 + hh},
  }};
  // Four steps round the clockwise list is the opposite point; 12 is 4 plus a full turn of 8,
  // which keeps the sum positive when i is negative. Handle 1 gives point 5, the bottom middle,
  // and -1 gives point 3.
  return points[static_cast<std::size_t>((i % 8 + 12) % 8)];
}

// ---- TChanger ----

void TChanger::SetElement(TElement* element) {
  // AddPoints appends, so the old handles must go first or two elements' points would be mixed.
  Clear();
  if (!element) return;
  element->AddPoints(points_);
  element_ = element;
}

void TChanger::Clear() {
  points_.clear();
  element_ = nullptr;
}

bool TChanger::IsFor(const TElement* element) const {
  // The address alone proves nothing, since a new element may be allocated where a dead one stood;
  // the stale test tells them apart.
  return element && element == element_ && !points_.empty() && !Stale();
}

bool TChanger::Stale() const {
  // An element's handles go stale together.
  return !points_.empty() && !points_.front().Live();
}

gdi::Rect TChanger::HandleRect(const gdi::Canvas& canvas, std::size_t i) const {
  const TFloatPoint* point = Point(i);
  if (!point) return {};
  const gdi::Point p = DevicePoint(canvas, *point);
  return Square(p.x, p.y, HandleSize);
}

void TChanger::Draw(gdi::Canvas& canvas) const {
  canvas.brush.color = White;
  canvas.brush.style = gdi::bsSolid;
  canvas.pen.style = gdi::psSolid;
  canvas.pen.color = Black;
  canvas.pen.width = 0;
  canvas.pen.mode = gdi::pmCopy;
  const gdi::Point o = canvas.LogicalOriginDevice();
  std::vector<gdi::Rect> squares;
  squares.reserve(points_.size());
  // Stale handles are left out here, as HandleRect's empty rectangle, shifted by the origin, would
  // otherwise still reach Rectangle.
  for (std::size_t i = 0; i < points_.size(); ++i)
    if (Point(i)) squares.push_back(Offset(HandleRect(canvas, i), o));
  canvas.SetMapMode(gdi::MM_TEXT);
  for (const gdi::Rect& r : squares) canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  canvas.SetMapMode(gdi::MM_ISOTROPIC);
}

gdi::Region TChanger::GetRegion(const gdi::Canvas& canvas) const {
  gdi::Region region;
  for (std::size_t i = 0; i < points_.size(); ++i)
    if (Point(i)) region.Union(gdi::Region::FromRect(HandleRect(canvas, i)));
  return region;
}

int TChanger::VertexAt(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const {
  // The test uses the value before the decrement, so the body runs down to index 0 and never sees
  // a wrapped value. If vertices 0 and 3 coincide, 3 is found, the square drawn on top.
  for (std::size_t i = points_.size(); i-- > 0;)
    if (Point(i) && InRect(HandleRect(canvas, i), x, y)) return static_cast<int>(i);
  return -1;
}

// ---- TSelector ----

void TSelector::Draw(gdi::Canvas& canvas) const {
  // A drag up or to the left leaves the corners swapped, so they are sorted here. Frame and
  // WithEllipse must not change between drawing and erasing.
  const gdi::Rect r = NormalizeRect(FloatRectToRect(Frame));
  canvas.brush.style = gdi::bsClear;
  canvas.pen.color = Navy;
  SetFeedbackMode(canvas);
  canvas.pen.width = 0;
  canvas.pen.style = gdi::psDot;
  canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  if (WithEllipse) canvas.Ellipse(r.left, r.top, r.right, r.bottom);
  canvas.pen.style = gdi::psSolid;
  canvas.pen.mode = gdi::pmCopy;
  canvas.brush.style = gdi::bsSolid;
}

// ---- Guide lines ----

void TGuideLine::DrawAt(gdi::Canvas& canvas, float position) const {
  canvas.pen.color = Marked ? Red : Blue;
  canvas.pen.width = 0;
  canvas.pen.style = gdi::psDot;
  canvas.brush.style = gdi::bsClear;
  const std::int32_t p = gdi::RoundEven(position);
  if (vertical_) {
    canvas.MoveTo(p, 0);
    canvas.LineTo(p, GuideLength);
  } else {
    canvas.MoveTo(0, p);
    canvas.LineTo(GuideLength, p);
  }
  canvas.pen.style = gdi::psSolid;
}

// Marked sets the colour, so it must stay the same, like PreviousPosition, until the second call
// has erased the line.
void TGuideLine::DrawOutline(gdi::Canvas& canvas) const {
  canvas.pen.mode = gdi::pmNotXor;
  DrawAt(canvas, PreviousPosition);
  canvas.pen.mode = gdi::pmCopy;
}

gdi::Rect TGuideLine::DeviceRect(const gdi::Canvas& canvas) const {
  const std::int32_t p = gdi::RoundEven(Position);
  const gdi::Point a = canvas.LPtoDP(vertical_ ? gdi::Point{p, 0} : gdi::Point{0, p});
  const gdi::Point b =
      canvas.LPtoDP(vertical_ ? gdi::Point{p, GuideLength} : gdi::Point{GuideLength, p});
  // The line is one pixel thick; 2 more on either side of it.
  if (vertical_) return {AddSat(a.x, -2), std::min(a.y, b.y), AddSat(a.x, 3), std::max(a.y, b.y)};
  // The mapping may reverse an axis, hence the sorted ends. A line on device row 100 gives top 98
  // and bottom 103, five rows in all.
  return {std::min(a.x, b.x), AddSat(a.y, -2), std::max(a.x, b.x), AddSat(a.y, 3)};
}

bool TGuideLine::HitTest(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const {
  return InRect(DeviceRect(canvas), x, y);
}

// ---- TRPos ----

void TRPos::DrawAt(gdi::Canvas& canvas, TFloatPoint position) const {
  // Both points must be read before MM_TEXT is set below. As that mapping stays behind, a second
  // draw needs the drawing mapping back first, or position would be taken for pixels.
  const gdi::Point d = DevicePoint(canvas, position);
  const gdi::Point o = canvas.LogicalOriginDevice();
  const gdi::Rect r = Square(std::int64_t(d.x) - o.x, std::int64_t(d.y) - o.y, Radius);
  canvas.brush.color = Red;
  canvas.brush.style = gdi::bsSolid;
  canvas.pen.style = gdi::psSolid;
  canvas.pen.color = Black;
  canvas.pen.width = 0;
  canvas.SetMapMode(gdi::MM_TEXT);
  canvas.Ellipse(r.left, r.top, r.right, r.bottom);
}

void TRPos::DrawOutline(gdi::Canvas& canvas) const {
  canvas.pen.mode = gdi::pmNotXor;
  DrawAt(canvas, PreviousPosition);
  canvas.pen.mode = gdi::pmCopy;
}

gdi::Rect TRPos::DeviceRect(const gdi::Canvas& canvas) const {
  const gdi::Point d = DevicePoint(canvas, Position);
  return Square(d.x, d.y, Radius);
}

bool TRPos::HitTest(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const {
  return InRect(DeviceRect(canvas), x, y);
}

// ---- TFadenkreuz ----

void TFadenkreuz::Draw(gdi::Canvas& canvas) const {
  const gdi::Point p = FloatPointToPoint(Point);
  canvas.pen.width = 0;
  SetFeedbackMode(canvas);
  canvas.pen.style = gdi::psSolid;
  canvas.pen.color = OnElementPoint ? Red : Blue;
  // Erasing needs the same clip box as well as the same Point and OnElementPoint; under another
  // clip, pieces of the lines stay behind or appear.
  const gdi::Rect clip = canvas.ClipBox();
  canvas.MoveTo(clip.left, p.y);
  canvas.LineTo(clip.right, p.y);
  canvas.MoveTo(p.x, clip.top);
  canvas.LineTo(p.x, clip.bottom);
  canvas.pen.mode = gdi::pmCopy;
}

}  // namespace tarvo
