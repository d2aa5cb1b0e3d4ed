#include "platform/gdi/raster.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/qtstyle.h"

namespace gdi {
namespace {

// The raster operation of a pen mode; none for the mode that draws nothing.
std::optional<QPainter::CompositionMode> Operation(PenMode m) {
  using C = QPainter::CompositionMode;
  switch (m) {
    case pmBlack:
      return C::RasterOp_ClearDestination;
    case pmWhite:
      return C::RasterOp_SetDestination;
    case pmNop:
      return std::nullopt;
    case pmNot:
      return C::RasterOp_NotDestination;
    case pmCopy:
      return C::CompositionMode_SourceOver;
    case pmNotCopy:
      return C::RasterOp_NotSource;
    case pmMergePenNot:
      return C::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
      return C::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
      return C::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
      return C::RasterOp_NotSourceAndDestination;
    case pmMerge:
      return C::RasterOp_SourceOrDestination;
    case pmNotMerge:
      return C::RasterOp_NotSourceAndNotDestination;
    case pmMask:
      return C::RasterOp_SourceAndDestination;
    case pmNotMask:
      return C::RasterOp_NotSourceOrNotDestination;
    case pmXor:
      return C::RasterOp_SourceXorDestination;
    case pmNotXor:
      return C::RasterOp_NotSourceXorDestination;
  }
  return C::CompositionMode_SourceOver;
}

bool Cosmetic(const Pen& p) {
  return p.width <= 1;
}

// A painter set up with the state's clip and background. withMode: the pen mode applies; false
// when it says not to draw at all.
bool Begin(QPainter& p, QImage& image, const DeviceState& s, bool withMode) {
  QPainter::CompositionMode op = QPainter::CompositionMode_SourceOver;
  if (withMode) {
    const auto m = Operation(s.pen.mode);
    if (!m) return false;
    op = *m;
  }
  if (!p.begin(&image)) return false;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setCompositionMode(op);
  if (s.clip) p.setClipRegion(s.clip->qregion());
  p.setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  p.setBackground(QBrush(ToQColor(s.bkColor)));
  return true;
}

// The platform's sixteen binary raster operations on one pixel.
QRgb Mix(PenMode m, QRgb src, QRgb dst) {
  const std::uint32_t S = src & 0xFFFFFFu, D = dst & 0xFFFFFFu;
  std::uint32_t r = D;
  switch (m) {
    case pmBlack:
      r = 0;
      break;
    case pmWhite:
      r = ~0u;
      break;
    case pmNop:
      r = D;
      break;
    case pmNot:
      r = ~D;
      break;
    case pmCopy:
      r = S;
      break;
    case pmNotCopy:
      r = ~S;
      break;
    case pmMergePenNot:
      r = S | ~D;
      break;
    case pmMaskPenNot:
      r = S & ~D;
      break;
    case pmMergeNotPen:
      r = ~S | D;
      break;
    case pmMaskNotPen:
      r = ~S & D;
      break;
    case pmMerge:
      r = S | D;
      break;
    case pmNotMerge:
      r = ~(S | D);
      break;
    case pmMask:
      r = S & D;
      break;
    case pmNotMask:
      r = ~(S & D);
      break;
    case pmXor:
      r = S ^ D;
      break;
    case pmNotXor:
      r = ~(S ^ D);
      break;
  }
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// Draws the lines of one-pixel pens pixel by pixel, as the platform does: from the start point,
// leaving the end point out, each pixel touched once, the style pattern running on across the
// segments of a figure.
class CosmeticPen {
 public:
  CosmeticPen(QImage& image, const DeviceState& s)
      : bits_(image.bits()),
        stride_(image.bytesPerLine()),
        mode_(s.pen.mode),
        colour_(ToQColor(s.pen.color).rgb()),
        background_(ToQColor(s.bkColor).rgb()),
        opaque_(s.bkMode == OPAQUE) {
    const QRect all(0, 0, image.width(), image.height());
    if (s.clip) {
      for (const QRect& r : s.clip->qregion())
        if (const QRect c = r.intersected(all); !c.isEmpty()) clip_.push_back(c);
    } else if (!all.isEmpty()) {
      clip_.push_back(all);
    }
    for (const QRect& r : clip_) bounds_ = bounds_.united(r);
    switch (s.pen.style) {
      case psDash:
        pattern_ = {18, 6};
        break;
      case psDot:
        pattern_ = {3, 3};
        break;
      case psDashDot:
        pattern_ = {9, 6, 3, 6};
        break;
      case psDashDotDot:
        pattern_ = {9, 3, 3, 3, 3, 3};
        break;
      default:
        break;
    }
    for (int n : pattern_) period_ += n;
  }

  void Segment(Point a, Point b) {
    const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = std::max(adx, ady);
    if (n == 0) return;
    const bool xMajor = adx >= ady;
    const std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minorRun = xMajor ? ady : adx;
    // Only the steps whose major coordinate lies within the clip are walked.
    if (bounds_.isEmpty()) {
      phase_ += n;
      return;
    }
    const std::int64_t lo = xMajor ? bounds_.left() : bounds_.top();
    const std::int64_t hi = xMajor ? bounds_.right() : bounds_.bottom();
    std::int64_t first = 0, last = n - 1;
    if (majorStep > 0) {
      first = std::max(first, lo - major0);
      last = std::min(last, hi - major0);
    } else {
      first = std::max(first, major0 - hi);
      last = std::min(last, major0 - lo);
    }
    // Runs shorter than 2^30 pixels need no 128-bit division.
    const bool small = n < (std::int64_t(1) << 30);
    for (std::int64_t i = first; i <= last; ++i) {
      const std::int64_t q =
          small ? (2 * i * minorRun + n) / (2 * n)
                : std::int64_t((__int128(2) * i * minorRun + n) / (__int128(2) * n));
      const std::int64_t m = minor0 + minorStep * q;
      const std::int64_t j = major0 + majorStep * i;
      Plot(xMajor ? j : m, xMajor ? m : j, On(phase_ + i));
    }
    phase_ += n;
  }

 private:
  bool On(std::int64_t step) const {
    if (period_ == 0) return true;
    std::int64_t p = step % period_;
    for (std::size_t k = 0; k < pattern_.size(); ++k) {
      if (p < pattern_[k]) return k % 2 == 0;
      p -= pattern_[k];
    }
    return true;
  }

  void Plot(std::int64_t x, std::int64_t y, bool on) {
    if (!on && !opaque_) return;
    if (x < bounds_.left() || x > bounds_.right() || y < bounds_.top() || y > bounds_.bottom())
      return;
    const QPoint p{int(x), int(y)};
    if (!clip_[hint_].contains(p)) {
      std::size_t k = 0;
      while (k < clip_.size() && !clip_[k].contains(p)) ++k;
      if (k == clip_.size()) return;
      hint_ = k;
    }
    QRgb* px = reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_) + x;
    *px = Mix(mode_, on ? colour_ : background_, *px);
  }

  uchar* bits_;
  qsizetype stride_;
  PenMode mode_;
  QRgb colour_, background_;
  bool opaque_;
  std::vector<QRect> clip_;
  QRect bounds_;
  std::size_t hint_ = 0;
  std::vector<int> pattern_;
  std::int64_t period_ = 0;
  std::int64_t phase_ = 0;
};

// The cosmetic outline through the points, closed when asked.
void CosmeticOutline(QImage& image, const DeviceState& s, std::span<const Point> pts, bool closed) {
  if (s.pen.style == psClear || s.pen.mode == pmNop || pts.size() < 2) return;
  CosmeticPen pen(image, s);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) pen.Segment(pts[i], pts[i + 1]);
  if (closed) pen.Segment(pts.back(), pts.front());
}

QPolygon ToQPolygon(std::span<const Point> pts) {
  QPolygon poly;
  poly.reserve(qsizetype(pts.size()));
  for (const Point& p : pts)
    if (poly.isEmpty() || poly.back() != QPoint(p.x, p.y)) poly.append(QPoint(p.x, p.y));
  return poly;
}

// The geometry of figures in a bounding rectangle: the outline runs through the centres of the
// pixels from left to right - 1, and a figure without a pen is filled one pixel smaller.
QRectF OutlineRect(const Rect& r) {
  return QRectF(r.left + 0.5, r.top + 0.5, double(r.right) - r.left - 1,
                double(r.bottom) - r.top - 1);
}
QRectF PenlessRect(const Rect& r) {
  return QRectF(r.left, r.top, double(r.right) - r.left - 1, double(r.bottom) - r.top - 1);
}

// The part of r within the image, as a QRect (whose width cannot hold every device rectangle).
QRect Within(const Rect& r, const QImage& image) {
  const int l = std::max(r.left, 0), t = std::max(r.top, 0);
  const int rr = std::min(r.right, image.width()), b = std::min(r.bottom, image.height());
  return rr > l && b > t ? QRect(l, t, rr - l, b - t) : QRect();
}

// Qt's angle (degrees, counter-clockwise, on the ellipse's parameter) of the point where the ray
// from the centre through p meets the ellipse in box.
double ArcAngle(const QRectF& box, Point p) {
  const QPointF c = box.center();
  const double dx = (p.x + 0.5) - c.x(), dy = c.y() - (p.y + 0.5);
  const double a = box.width() / 2, b = box.height() / 2;
  return std::atan2(a * dy, b * dx) * 180.0 / std::numbers::pi;
}

}  // namespace

RasterDevice::RasterDevice(QImage& image) : image_(&image) {
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
}

RasterDevice::~RasterDevice() {
  EndPainting();
}

QImage& RasterDevice::image() {
  EndPainting();
  return *image_;
}

void RasterDevice::Flush() {
  EndPainting();
}

void RasterDevice::EndPainting() {
  if (painter_) painter_->end();
  painter_.reset();
}

// Beginning a painter costs about as much as drawing a short line, so consecutive figures with the
// same raster operation, clip and background share one; on the quick paths a new background is
// set on it.
QPainter* RasterDevice::Painter(const DeviceState& s) {
  const auto op = Operation(s.pen.mode);
  if (!op) return nullptr;
  return Painter(s, *op);
}

QPainter* RasterDevice::Painter(const DeviceState& s, QPainter::CompositionMode op) {
  const bool clipped = s.clip != nullptr;
  if (painter_ && painterOp_ == int(op) && painterClipped_ == clipped &&
      (!clipped || painterClip_ == s.clip->qregion())) {
    if (painterBkMode_ == s.bkMode && painterBkColor_ == s.bkColor) return painter_.get();
    if (quick_) {
      // The background follows the brush colour, so it changes with almost every figure; setting
      // it costs much less than a new painter.
      painter_->setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
      painter_->setBackground(QBrush(ToQColor(s.bkColor)));
      painterBkMode_ = s.bkMode;
      painterBkColor_ = s.bkColor;
      return painter_.get();
    }
  }
  EndPainting();
  auto p = std::make_unique<QPainter>();
  if (!Begin(*p, *image_, s, false)) return nullptr;
  p->setCompositionMode(op);
  painter_ = std::move(p);
  painterOp_ = int(op);
  painterBkMode_ = s.bkMode;
  painterBkColor_ = s.bkColor;
  painterClipped_ = clipped;
  painterClip_ = clipped ? s.clip->qregion() : QRegion();
  return painter_.get();
}

Size RasterDevice::PixelsPerInch() const {
  const auto ppi = [](int dpm) { return dpm > 0 ? RoundAway(dpm * 0.0254) : 96; };
  return {ppi(image_->dotsPerMeterX()), ppi(image_->dotsPerMeterY())};
}

void RasterDevice::Line(Point from, Point to, const DeviceState& s) {
  if (from == to || s.pen.style == psClear) return;
  if (Cosmetic(s.pen)) {
    const Point pts[] = {from, to};
    EndPainting();
    CosmeticOutline(*image_, s, pts, false);
    return;
  }
  QPainter* pp = Painter(s);
  if (!pp) return;
  QPainter& p = *pp;
  p.setPen(ToQPen(s.pen, 0));
  p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void RasterDevice::Polyline(std::span<const Point> pts, const DeviceState& s) {
  if (s.pen.style == psClear) return;
  if (Cosmetic(s.pen)) {
    EndPainting();
    CosmeticOutline(*image_, s, pts, false);
    return;
  }
  const QPolygon poly = ToQPolygon(pts);
  if (poly.size() < 2) return;
  QPainter* pp = Painter(s);
  if (!pp) return;
  QPainter& p = *pp;
  p.setPen(ToQPen(s.pen, 0));
  p.drawPolyline(poly);
}

// A closed figure: QPainter fills it (and strokes a wide pen's outline); a one-pixel outline is
// drawn pixel by pixel afterwards.
void RasterDevice::ClosedFigure(const QPolygon& fill, Qt::FillRule rule,
                                std::span<const Point> outline, const DeviceState& s) {
  const bool cosmetic = Cosmetic(s.pen);
  {
    QPainter* p = Painter(s);
    if (!p) return;
    p->setPen(cosmetic ? QPen(Qt::NoPen) : ToQPen(s.pen, 0));
    p->setBrush(ToQBrush(s.brush));
    p->drawPolygon(fill, rule);
  }
  if (cosmetic) {
    EndPainting();
    CosmeticOutline(*image_, s, outline, true);
  }
}

void RasterDevice::Polygon(std::span<const Point> pts, const DeviceState& s) {
  QPolygon poly = ToQPolygon(pts);
  if (poly.size() > 1 && poly.front() == poly.back()) poly.removeLast();
  if (poly.size() < 2) return;
  ClosedFigure(poly, s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill, pts, s);
}

void RasterDevice::Rectangle(const Rect& r, const DeviceState& s) {
  if (r.IsEmpty()) return;
  const bool thinX = std::int64_t(r.right) - r.left == 1;
  const bool thinY = std::int64_t(r.bottom) - r.top == 1;
  if (Cosmetic(s.pen) && (thinX || thinY)) {
    // The outline is the rectangle itself: each of its pixels once, so that the inverting modes
    // invert it rather than cancel out where its sides meet.
    const Point run[] = {{r.left, r.top}, thinX ? Point{r.left, r.bottom} : Point{r.right, r.top}};
    EndPainting();
    CosmeticOutline(*image_, s, run, false);
    return;
  }
  const int x1 = r.right - 1, y1 = r.bottom - 1;
  const Point corners[] = {{r.left, r.top}, {x1, r.top}, {x1, y1}, {r.left, y1}};
  ClosedFigure(
      QPolygon({QPoint(r.left, r.top), QPoint(x1, r.top), QPoint(x1, y1), QPoint(r.left, y1)}),
      Qt::OddEvenFill, corners, s);
}

void RasterDevice::FillRect(const Rect& r, const DeviceState& s) {
  if (r.IsEmpty() || s.brush.style == bsClear) return;
  if (quick_) {
    // The brush is given with the fill; only the painter's clip and origin matter, and they are
    // those of a fresh one.
    const QRect visible = Within(r, *image_);
    if (visible.isEmpty()) return;
    if (QPainter* p = Painter(s, QPainter::CompositionMode_SourceOver))
      p->fillRect(visible, ToQBrush(s.brush));
    return;
  }
  EndPainting();
  QPainter p;
  if (!Begin(p, *image_, s, false)) return;
  // Hatches stay aligned to the device's origin however the rectangle is cut.
  const QRect visible = Within(r, *image_);
  if (!visible.isEmpty()) p.fillRect(visible, ToQBrush(s.brush));
}

void RasterDevice::Curve(Figure f, const Rect& r, Point start, Point end, const DeviceState& s) {
  if (r.IsEmpty()) return;
  const bool pen = s.pen.style != psClear;
  const bool fill = f != Figure::Arc && s.brush.style != bsClear;
  if (!pen && !fill) return;
  QPainter* pp = Painter(s);
  if (!pp) return;
  QPainter& p = *pp;
  const QRectF outline = OutlineRect(r);
  const QRectF box = pen ? outline : PenlessRect(r);
  QPainterPath path;
  if (f == Figure::Ellipse) {
    path.addEllipse(box);
  } else {
    const double from = ArcAngle(outline, start);
    double sweep = ArcAngle(outline, end) - from;
    while (sweep <= 0) sweep += 360;  // the same ray on both ends: the whole ellipse
    while (sweep > 360) sweep -= 360;
    if (f == Figure::Pie) {
      path.moveTo(box.center());
      path.arcTo(box, from, sweep);
      path.closeSubpath();
    } else {
      path.arcMoveTo(box, from);
      path.arcTo(box, from, sweep);
      if (f == Figure::Chord) path.closeSubpath();
    }
  }
  p.setPen(pen ? ToQPen(s.pen, 0) : QPen(Qt::NoPen));
  p.setBrush(fill ? ToQBrush(s.brush) : QBrush(Qt::NoBrush));
  p.drawPath(path);
}

void RasterDevice::Ellipse(const Rect& r, const DeviceState& s) {
  Curve(Figure::Ellipse, r, {}, {}, s);
}

void RasterDevice::Arc(const Rect& r, Point start, Point end, const DeviceState& s) {
  Curve(Figure::Arc, r, start, end, s);
}

void RasterDevice::Chord(const Rect& r, Point start, Point end, const DeviceState& s) {
  Curve(Figure::Chord, r, start, end, s);
}

void RasterDevice::Pie(const Rect& r, Point start, Point end, const DeviceState& s) {
  Curve(Figure::Pie, r, start, end, s);
}

void RasterDevice::RoundRect(const Rect& r, Size corner, const DeviceState& s) {
  if (r.IsEmpty()) return;
  const bool pen = s.pen.style != psClear;
  if (!pen && s.brush.style == bsClear) return;
  QPainter* pp = Painter(s);
  if (!pp) return;
  QPainter& p = *pp;
  const QRectF box = pen ? OutlineRect(r) : PenlessRect(r);
  // The corner ellipse's width and height, at most the rectangle's.
  const double rx = std::min(std::abs(double(corner.cx)), box.width()) / 2;
  const double ry = std::min(std::abs(double(corner.cy)), box.height()) / 2;
  p.setPen(ToQPen(s.pen, 0));
  p.setBrush(ToQBrush(s.brush));
  if (quick_ && (rx <= 0 || ry <= 0) && (!pen || !Cosmetic(s.pen))) {
    // Square corners: the path would be this very rectangle, built and taken apart again. (Qt's
    // one-pixel pens outline a rectangle otherwise than its path.)
    p.drawRect(box);
    return;
  }
  QPainterPath path;
  path.addRoundedRect(box, rx, ry);
  p.drawPath(path);
}

void RasterDevice::TextOut(Point pt, std::string_view text, const Rect* clip,
                           const DeviceState& s) {
  if (!quick_ || clip) return TextOutGeneral(pt, text, clip, s);
  if (text.empty()) return;
  KeepFont(s.font);
  const QString str = Cp1252ToQString(text);
  const bool centre = (s.textAlign & TA_CENTER) == TA_CENTER;
  const bool right = !centre && (s.textAlign & TA_RIGHT);
  // The width only places the text or its cell; left-aligned transparent text needs none.
  const int w =
      centre || right || s.bkMode == OPAQUE ? QFontMetrics(qfont_).horizontalAdvance(str) : 0;
  const int h = ascent_ + descent_;
  int x = 0, y = 0;
  if (centre)
    x = -(w / 2);
  else if (right)
    x = -w;
  if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
    y = -ascent_;
  else if (s.textAlign & TA_BOTTOM)
    y = -h;
  QPainter* pp = Painter(s, QPainter::CompositionMode_SourceOver);
  if (!pp) return;
  QPainter& p = *pp;
  p.translate(pt.x, pt.y);
  if (s.font.escapement % 3600 != 0) p.rotate(-(s.font.escapement % 3600) / 10.0);
  if (s.bkMode == OPAQUE) p.fillRect(QRect(x, y, w, h), ToQColor(s.bkColor));
  p.setBackgroundMode(Qt::TransparentMode);
  p.setFont(qfont_);
  p.setPen(ToQColor(s.font.color));
  p.drawText(QPoint(x, y + ascent_), str);
  // Back to the state of the shared painter.
  p.resetTransform();
  p.setBackgroundMode(s.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
}

void RasterDevice::TextOutGeneral(Point pt, std::string_view text, const Rect* clip,
                                  const DeviceState& s) {
  if (text.empty()) return;
  if (clip && clip->IsEmpty()) return;
  EndPainting();
  QPainter p;
  if (!Begin(p, *image_, s, false)) return;
  if (clip) {
    const QRect c = Within(*clip, *image_);
    if (c.isEmpty()) return;
    if (s.clip)
      p.setClipRegion(s.clip->qregion().intersected(c));
    else
      p.setClipRect(c);
  }
  const QFont font = QtFont(s.font);
  const QFontMetrics m(font);
  const QString str = Cp1252ToQString(text);
  const int w = m.horizontalAdvance(str), ascent = m.ascent(), h = m.ascent() + m.descent();
  int x = 0, y = 0;
  if ((s.textAlign & TA_CENTER) == TA_CENTER)
    x = -(w / 2);
  else if (s.textAlign & TA_RIGHT)
    x = -w;
  if ((s.textAlign & TA_BASELINE) == TA_BASELINE)
    y = -ascent;
  else if (s.textAlign & TA_BOTTOM)
    y = -h;
  p.translate(pt.x, pt.y);
  if (s.font.escapement % 3600 != 0) p.rotate(-(s.font.escapement % 3600) / 10.0);
  if (s.bkMode == OPAQUE) p.fillRect(QRect(x, y, w, h), ToQColor(s.bkColor));
  p.setBackgroundMode(Qt::TransparentMode);
  p.setFont(font);
  p.setPen(ToQColor(s.font.color));
  p.drawText(QPoint(x, y + ascent), str);
}

void RasterDevice::KeepFont(const Font& font) {
  Font key = font;
  key.color = 0;
  if (haveFont_ && key == font_) return;
  font_ = key;
  qfont_ = QtFont(font);
  const QFontMetrics m(qfont_);
  ascent_ = m.ascent();
  descent_ = m.descent();
  haveFont_ = true;
}

Size RasterDevice::TextExtent(std::string_view text, const DeviceState& s) {
  if (!quick_) return MeasureText(text, s.font);
  // What MeasureText gives, from the kept font.
  KeepFont(s.font);
  const int cell = s.font.height > 0 ? s.font.height : ascent_ + descent_;
  return {QFontMetrics(qfont_).horizontalAdvance(Cp1252ToQString(text)), cell};
}

void RasterDevice::StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) {
  const bool mirrorX = dst.right < dst.left, mirrorY = dst.bottom < dst.top;
  const Rect r{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
               std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
  if (r.IsEmpty() || dib.Empty()) return;
  QImage picture = dib.ToQImage();
  if (picture.isNull()) return;
  if (mirrorX || mirrorY) picture = picture.mirrored(mirrorX, mirrorY);
  EndPainting();
  QPainter p;
  if (!Begin(p, *image_, s, false)) return;
  // Each device pixel takes the nearest picture pixel; the pen mode does not apply.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top), picture,
              QRectF(picture.rect()));
}

}  // namespace gdi
