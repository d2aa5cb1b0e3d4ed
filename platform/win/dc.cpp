/*
 * Paints common rectangles and texts through one QPainter that stays open between calls, and plain
 * thin lines straight into the pixels; the rest goes to the general raster device. An image takes
 * only one active painter at a time, so the quick painter is ended before the general device
 * draws, and the general device is flushed before the quick painter opens. The context's blit and
 * scroll reach the pixels through image(), which flushes both, and then use a short-lived painter
 * of their own.
 */
#include "platform/win/dc.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"

namespace win {

// QImage stores whole dots per metre, so the value is rounded: 96 / 0.0254 = 3779.5 becomes 3780.
void SetPixelsPerInch(QImage& image, int ppiX, int ppiY) {
  image.setDotsPerMeterX(int(std::lround(ppiX / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(ppiY / 0.0254)));
}

namespace {

QColor ToQColor(gdi::Color c) {
  return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
}

}  // namespace

BufferDevice::~BufferDevice() {
  EndQuick();
}

void BufferDevice::Flush() {
  EndQuick();
  gdi::RasterDevice::Flush();
}

// Does nothing when no painter is open, so callers need not check. The cached font in qfont_
// survives; only the painter that used it goes away.
void BufferDevice::EndQuick() {
  if (quick_) quick_->end();
  quick_.reset();
}

// Returns the open painter, opening it if needed, with its clip equal to that of the state; null
// when the painter cannot begin on the image. A changed clip is applied to the painter already
// open, which keeps its font and pen.
QPainter* BufferDevice::Quick(const gdi::DeviceState& s) {
  const bool clipped = s.clip != nullptr;
  if (quick_ && quickClipped_ == clipped && (!clipped || quickClip_ == s.clip->qregion()))
    return quick_.get();
  if (!quick_) {
    gdi::RasterDevice::Flush();
    auto p = std::make_unique<QPainter>();
    if (!p->begin(image_)) return nullptr;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setBackgroundMode(Qt::TransparentMode);
    quick_ = std::move(p);
    // A new painter starts with default font and pen, so both must be set again before the next
    // text.
    fontSet_ = penSet_ = false;
  }
  quickClipped_ = clipped;
  quickClip_ = clipped ? s.clip->qregion() : QRegion();
  if (clipped)
    quick_->setClipRegion(quickClip_);
  else
    quick_->setClipping(false);
  return quick_.get();
}

void BufferDevice::Rectangle(const gdi::Rect& r, const gdi::DeviceState& s) {
  const bool thinPen =
      s.pen.style == gdi::psClear || (s.pen.style == gdi::psSolid && s.pen.width <= 1);
  const bool plainBrush = s.brush.style == gdi::bsSolid || s.brush.style == gdi::bsClear;
  // Sides of 2 pixels or less leave no interior inside a one-pixel frame and take the general
  // path. At 3 the interior is 3 - 2 = 1 pixel, the least the inner fill below can work with.
  if (s.pen.mode != gdi::pmCopy || !thinPen || !plainBrush || r.Width() <= 2 || r.Height() <= 2) {
    EndQuick();
    gdi::RasterDevice::Rectangle(r, s);
    return;
  }
  QPainter* p = Quick(s);
  if (!p) return;
  const bool fill = s.brush.style == gdi::bsSolid;
  if (s.pen.style == gdi::psClear) {
    // Without a pen the fill stops one pixel short of the right and bottom edges.
    if (fill)
      p->fillRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1), ToQColor(s.brush.color));
    return;
  }
  const QColor pen = ToQColor(s.pen.color);
  if (fill) {
    // The whole area is filled in the pen colour and the inside is painted over it, which leaves a
    // one-pixel frame: a 10 by 6 rectangle gets an 8 by 4 interior.
    p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), pen);
    p->fillRect(QRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2),
                ToQColor(s.brush.color));
  } else {
    // With a clear brush the inside must stay untouched, so the frame is four strips. The side
    // strips leave out the top and bottom rows, which already cover the corners.
    p->fillRect(QRect(r.left, r.top, r.Width(), 1), pen);
    p->fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), pen);
    p->fillRect(QRect(r.left, r.top + 1, 1, r.Height() - 2), pen);
    p->fillRect(QRect(r.right - 1, r.top + 1, 1, r.Height() - 2), pen);
  }
}

void BufferDevice::TextOut(gdi::Point pt, std::string_view text, const gdi::Rect* clip,
                           const gdi::DeviceState& s) {
  // The quick path covers text without a clip rectangle of its own, background fill or rotation;
  // an escapement of 3600 is a full turn and counts as none.
  if (clip || s.bkMode != gdi::TRANSPARENT || s.font.escapement % 3600 != 0 ||
      s.textAlign != (gdi::TA_LEFT | gdi::TA_BASELINE)) {
    EndQuick();
    gdi::RasterDevice::TextOut(pt, text, clip, s);
    return;
  }
  if (text.empty()) return;
  QPainter* p = Quick(s);
  if (!p) return;
  // The converted font is kept across painters. haveFont_ guards the first call, when a default
  // font_ could equal the wanted one although qfont_ was never made from it.
  if (!haveFont_ || !(font_ == s.font)) {
    font_ = s.font;
    qfont_ = gdi::QtFont(s.font);
    haveFont_ = true;
    fontSet_ = false;
  }
  // Setting a painter's font resolves it again: only when it changed.
  if (!fontSet_) {
    p->setFont(qfont_);
    fontSet_ = true;
  }
  if (!penSet_ || penColor_ != s.font.color) {
    p->setPen(ToQColor(s.font.color));
    penColor_ = s.font.color;
    penSet_ = true;
  }
  // Plain ASCII, the usual text, is the same in both code pages.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  p->drawText(QPoint(pt.x, pt.y), ascii ? QString::fromLatin1(text.data(), qsizetype(text.size()))
                                        : gdi::Cp1252ToQString(text));
}

// Expands to two statements without braces of its own, so it must stand inside a block and not
// directly after an if. The semicolon is part of the macro.
#define WIN_GENERAL(call) \
  EndQuick();             \
  gdi::RasterDevice::call;

void BufferDevice::Line(gdi::Point a, gdi::Point b, const gdi::DeviceState& s) {
  if (s.pen.mode != gdi::pmCopy || s.pen.style != gdi::psSolid || s.pen.width > 1 || s.clip) {
    WIN_GENERAL(Line(a, b, s))
    return;
  }
  // A solid one-pixel line in copy mode without clipping: the general path's steps (from the
  // start point, leaving the end point out, the minor coordinate rounded the same way), written
  // straight into the pixels.
  const std::int64_t dx = std::int64_t(b.x) - a.x, dy = std::int64_t(b.y) - a.y;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const std::int64_t n = std::max(adx, ady);
  if (n == 0 || image_->isNull()) return;
  // Both painters have to finish before the raw pixels are written, so that earlier primitives end
  // up beneath the line.
  EndQuick();
  gdi::RasterDevice::Flush();
  const bool xMajor = adx >= ady;
  // The line is walked along its longer axis (major), one pixel per step; the shorter axis (minor)
  // follows by rounding. Either axis may run backwards, which the two step signs carry.
  const std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t minorRun = xMajor ? ady : adx;
  const std::int64_t w = image_->width(), h = image_->height();
  const std::int64_t hi = (xMajor ? w : h) - 1, minorHi = (xMajor ? h : w) - 1;
  std::int64_t first = 0, last = n - 1;
  // Limits the steps to those whose major coordinate lies in the image, so a far-off end costs no
  // iterations. Starting at x = -3 going right, first is 3; starting at x = 12 going left in an
  // image 10 wide, hi is 9 and first is 12 - 9 = 3. The steps keep their original numbering, so
  // the slope does not shift.
  if (majorStep > 0) {
    first = std::max<std::int64_t>(first, -major0);
    last = std::min(last, hi - major0);
  } else {
    first = std::max(first, major0 - hi);
    last = std::min(last, major0);
  }
  if (first > last) return;
  // The alpha byte is forced to 0xFF because the value is stored as it is, without a painter to
  // blend it.
  const QRgb colour = 0xFF000000u | (ToQColor(s.pen.color).rgb() & 0xFFFFFFu);
  uchar* bits = image_->bits();
  const qsizetype stride = image_->bytesPerLine();
  // Since i and minorRun do not exceed n, the numerator stays below about 2 * n * n, or 2^61 here,
  // and fits 64 bits. Longer lines need the 128-bit form.
  const bool small = n < (std::int64_t(1) << 30);
  for (std::int64_t i = first; i <= last; ++i) {
    // Rounds i * minorRun / n to the nearest whole number, halves away from the start. From (0,0)
    // to (4,2), n is 4 and minorRun 2, so q runs 0, 1, 1, 2 and the pixels are (0,0), (1,1),
    // (2,1), (3,2).
    const std::int64_t q = small
                               ? (2 * i * minorRun + n) / (2 * n)
                               : std::int64_t((__int128(2) * i * minorRun + n) / (__int128(2) * n));
    const std::int64_t m = minor0 + minorStep * q;
    // Only the major axis was limited beforehand; this check keeps the write inside the image on
    // the other one.
    if (m < 0 || m > minorHi) continue;
    const std::int64_t j = major0 + majorStep * i;
    const std::int64_t x = xMajor ? j : m, y = xMajor ? m : j;
    reinterpret_cast<QRgb*>(bits + std::ptrdiff_t(y) * stride)[x] = colour;
  }
}
void BufferDevice::Polyline(std::span<const gdi::Point> pts, const gdi::DeviceState& s) {
  WIN_GENERAL(Polyline(pts, s))
}
void BufferDevice::Polygon(std::span<const gdi::Point> pts, const gdi::DeviceState& s) {
  WIN_GENERAL(Polygon(pts, s))
}
void BufferDevice::FillRect(const gdi::Rect& r, const gdi::DeviceState& s) {
  WIN_GENERAL(FillRect(r, s))
}
void BufferDevice::Ellipse(const gdi::Rect& r, const gdi::DeviceState& s) {
  WIN_GENERAL(Ellipse(r, s))
}
void BufferDevice::Arc(const gdi::Rect& r, gdi::Point a, gdi::Point b, const gdi::DeviceState& s) {
  WIN_GENERAL(Arc(r, a, b, s))
}
void BufferDevice::Chord(const gdi::Rect& r, gdi::Point a, gdi::Point b,
                         const gdi::DeviceState& s) {
  WIN_GENERAL(Chord(r, a, b, s))
}
void BufferDevice::Pie(const gdi::Rect& r, gdi::Point a, gdi::Point b, const gdi::DeviceState& s) {
  WIN_GENERAL(Pie(r, a, b, s))
}
void BufferDevice::RoundRect(const gdi::Rect& r, gdi::Size c, const gdi::DeviceState& s) {
  WIN_GENERAL(RoundRect(r, c, s))
}
void BufferDevice::StretchDib(const gdi::Rect& d, const gdi::Dib& dib, const gdi::DeviceState& s) {
  WIN_GENERAL(StretchDib(d, dib, s))
}
#undef WIN_GENERAL

void DC::Blit(const gdi::Rect& dst, const QImage& source, int compositionMode) {
  if (!raster_ || dst.IsEmpty() || source.isNull()) return;
  // image() ends any open painter on the pixels, which has to happen before p begins on them.
  QImage& target = image();
  QPainter p(&target);
  if (const gdi::Region* clip = canvas_->ClipRegion()) p.setClipRegion(clip->qregion());
  p.setCompositionMode(QPainter::CompositionMode(compositionMode));
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(dst.left, dst.top, dst.Width(), dst.Height()), source, source.rect());
}

void DC::Scroll(const gdi::Rect& area, int dx, int dy) {
  if (!raster_) return;
  QImage& target = image();
  const QRect r =
      QRect(area.left, area.top, area.Width(), area.Height()).intersected(target.rect());
  if (r.isEmpty() || (dx == 0 && dy == 0)) return;
  // Source and target overlap, so the pixels are drawn from a copy. With an area 100 wide and dx =
  // 10, columns 0 to 89 land on 10 to 99, the clip cuts off the rest, and columns 0 to 9 stay as
  // they were.
  const QImage copy = target.copy(r);
  QPainter p(&target);
  p.setClipRect(r);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(r.topLeft() + QPoint(dx, dy), copy);
}

}  // namespace win
