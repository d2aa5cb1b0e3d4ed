/*
 * Turns drawing calls into the byte stream of an enhanced metafile, and splits such a stream back
 * into its records. A primitive first brings the player's device context up to date through the
 * Sync methods, which compare the wanted state with the state last written; then it writes its own
 * record between Begin and End and widens the picture's bounds with Grow. The bytes gather in out_
 * behind a gap for the header, which Finish fills last because size, record count and bounds are
 * known only then. MetafileCanvas owns the device and hands the result to its Metafile on
 * destruction.
 */
#include "platform/gdi/emf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"

namespace gdi {
namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kHeaderSize = 108;        // with both header extensions
constexpr std::uint32_t kHandles = 7;             // 0 is the metafile itself
constexpr std::uint32_t kNullBrush = 0x80000005;
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr int kR2CopyPen = 13;
constexpr std::uint32_t kColorOnColor = 3;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kEtoClipped = 0x0004;

// The binary raster operation of each pen mode, in the order of PenMode.
constexpr int kRop2[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

// A mode outside the table falls back to plain copying instead of reading past its 16 entries.
int Rop2Of(PenMode m) {
  return m >= 0 && m < 16 ? kRop2[m] : kR2CopyPen;
}

// The pen object: the mode is a state of the context, not of the pen.
Pen PenObject(Pen p) {
  // With the mode levelled, two pens that differ only in mode compare equal in SyncPen, so a
  // change of mode costs a SETROP2 record and no new pen.
  p.mode = pmCopy;
  if (p.width < 0) p.width = 0;
  return p;
}

// How far a stroke may reach to either side of its geometry, with a pixel to spare: width 0 or 1
// gives 1, width 5 gives 2 + 1 = 3.
std::int32_t Half(std::int32_t width) {
  return std::max(width, 1) / 2 + 1;
}

Rect Normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// The sum is formed in double because a 32-bit addition near the ends of the range, such as
// 2147483647 + 1, would overflow.
std::int32_t Add(std::int32_t a, std::int64_t b) {
  return SaturateToInt(double(a) + double(b));
}

}  // namespace

// Rounds the frame up to whole millimetres so that the reference device covers it: a width of
// 21050 becomes (21050 + 99) / 100 = 211 mm, and so 21100 pixels.
EmfDevice::EmfDevice(Size frame) : frame_{std::max(frame.cx, 1), std::max(frame.cy, 1)} {
  deviceMillimetres_ = {(frame_.cx + kUnitsPerMillimetre - 1) / kUnitsPerMillimetre,
                        (frame_.cy + kUnitsPerMillimetre - 1) / kUnitsPerMillimetre};
  // Derived from the rounded millimetres and not from the frame, which keeps the ratio in the
  // header at exactly 100 pixels per millimetre.
  devicePixels_ = {deviceMillimetres_.cx * kUnitsPerMillimetre,
                   deviceMillimetres_.cy * kUnitsPerMillimetre};
  // The gap must be there before the first record is written, since Finish copies the header over
  // the first 108 bytes. The count starts at 1 for the header, which does not pass through End.
  out_.resize(kHeaderSize);  // filled in by Finish
  records_ = 1;
  // Bitmaps take the nearest picture pixel, as on the other devices.
  const std::int32_t mode = std::int32_t(kColorOnColor);
  Simple(EMR_SETSTRETCHBLTMODE, std::span(&mode, 1));
}

// ---- Writing records ----

void EmfDevice::Put32(std::uint32_t v) {
  // Shifting the bytes out one by one gives the little-endian order of the format whatever the
  // byte order of the host.
  for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
}

void EmfDevice::PutRect(const Rect& r) {
  PutI32(r.left);
  PutI32(r.top);
  PutI32(r.right);
  PutI32(r.bottom);
}

// Writes the same bytes as PutRect; the separate name marks fields whose right and bottom are the
// last pixels covered, not one beyond them.
void EmfDevice::PutBounds(const Rect& inclusive) {
  PutRect(inclusive);
}

// Leaves the size at 0 for End to patch. The result is an offset and not a pointer, because out_
// may move as it grows. Records do not nest, so one must be ended before the next begins.
std::size_t EmfDevice::Begin(std::uint32_t type) {
  const std::size_t start = out_.size();
  Put32(type);
  Put32(0);
  return start;
}

void EmfDevice::End(std::size_t start) {
  while (out_.size() % 4) out_.push_back(0);
  // Taken after the padding, so the size covers the type, the size field itself, the data and the
  // fill bytes: a record with one value gives 12.
  const std::uint32_t size = std::uint32_t(out_.size() - start);
  for (int i = 0; i < 4; ++i) out_[start + 4 + i] = std::uint8_t(size >> (8 * i));
  ++records_;
}

// For records that consist of 32-bit values alone.
void EmfDevice::Simple(std::uint32_t type, std::span<const std::int32_t> values) {
  const std::size_t r = Begin(type);
  for (std::int32_t v : values) PutI32(v);
  End(r);
}

void EmfDevice::Grow(const Rect& b) {
  // An inverted rectangle covers no pixel, as when text is clipped away completely; merging it
  // would stretch the picture's bounds to a place where nothing was drawn.
  if (b.left > b.right || b.top > b.bottom) return;
  if (!bounds_) {
    bounds_ = b;
    return;
  }
  bounds_->left = std::min(bounds_->left, b.left);
  bounds_->top = std::min(bounds_->top, b.top);
  bounds_->right = std::max(bounds_->right, b.right);
  bounds_->bottom = std::max(bounds_->bottom, b.bottom);
}

// Inclusive bounds of a figure whose right and bottom are exclusive, hence the h - 1 on those
// sides. A box from 10 to 20 gives 10 to 19 without an outline, 9 to 20 with a pen of width 1 (h =
// 1) and 7 to 22 with width 5 (h = 3).
Rect EmfDevice::FigureBounds(const Rect& r, const DeviceState& s, bool outlined) const {
  const Rect n = Normalized(r);
  const std::int32_t h = outlined && s.pen.style != psClear ? Half(s.pen.width) : 0;
  return {Add(n.left, -h), Add(n.top, -h), Add(n.right, h - 1), Add(n.bottom, h - 1)};
}

// Needs at least one point, as it starts from pts[0]; Points turns empty spans away beforehand.
// The points are pixels that are themselves drawn, so the pen's reach is added alike on all four
// sides.
Rect EmfDevice::PointBounds(std::span<const Point> pts, const DeviceState& s) const {
  Rect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const Point& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x);
    b.bottom = std::max(b.bottom, p.y);
  }
  const std::int32_t h = Half(s.pen.width);
  return {Add(b.left, -h), Add(b.top, -h), Add(b.right, h), Add(b.bottom, h)};
}

// Stock handles have the top bit set and become negative here; PutI32 converts them back to the
// same bits.
void EmfDevice::Select(std::uint32_t handle) {
  const std::int32_t v = std::int32_t(handle);
  Simple(EMR_SELECTOBJECT, std::span(&v, 1));
}

// A current of 0 means that no object of this kind exists yet, so there is nothing to delete. The
// caller must have ended the record that creates the new object, because the selection is a record
// of its own.
void EmfDevice::SelectReplacing(std::uint32_t handle, std::uint32_t& current) {
  Select(handle);
  if (current) {
    const std::int32_t old = std::int32_t(current);
    Simple(EMR_DELETEOBJECT, std::span(&old, 1));
  }
  current = handle;
}

// rop2_ starts at -1, which is no raster operation, so the first call always writes a record.
void EmfDevice::SyncRop2(int rop2) {
  if (rop2 == rop2_) return;
  rop2_ = rop2;
  Simple(EMR_SETROP2, std::span(&rop2, 1));
}

// A null clip stands for the whole surface, and so does an empty clip_. Equal regions write
// nothing, even if they are different objects.
void EmfDevice::SyncClip(const Region* clip) {
  if (!clip && !clip_) return;
  if (clip && clip_ && clip->qregion() == clip_->qregion()) return;
  const std::size_t r = Begin(EMR_EXTSELECTCLIPRGN);
  if (!clip) {
    Put32(0);  // no region data: back to the whole surface
    Put32(RGN_COPY);
    clip_.reset();
  } else {
    const QRegion& q = clip->qregion();
    const std::uint32_t n = std::uint32_t(q.rectCount());
    // Size of the region data: a header of 32 bytes and 16 for each rectangle, so three rectangles
    // give 80.
    Put32(32 + 16 * n);
    Put32(RGN_COPY);
    // Region data: header, then the rectangles (right and bottom exclusive).
    Put32(32);
    Put32(1);  // RDH_RECTANGLES
    Put32(n);
    Put32(16 * n);
    const Rect b = clip->Bounds();
    PutRect(b);
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to reach the
    // exclusive edges of the record.
    for (const QRect& qr : q) PutRect({qr.left(), qr.top(), qr.right() + 1, qr.bottom() + 1});
    // A copy is kept, so the next comparison does not depend on the caller's region still being
    // there.
    clip_ = *clip;
  }
  End(r);
}

void EmfDevice::SyncBackground(const DeviceState& s) {
  SyncClip(s.clip);
  if (s.bkMode != bkMode_) {
    bkMode_ = s.bkMode;
    const std::int32_t v = s.bkMode;
    Simple(EMR_SETBKMODE, std::span(&v, 1));
  }
  // The colour has no effect while the background is transparent, so a change made then is left
  // unwritten. It is not lost: once the mode is opaque again, the comparison with the last colour
  // written finds the difference.
  if (s.bkMode == OPAQUE && bkColor_ != s.bkColor) {
    bkColor_ = s.bkColor;
    const std::int32_t v = std::int32_t(s.bkColor);
    Simple(EMR_SETBKCOLOR, std::span(&v, 1));
  }
}

void EmfDevice::SyncPen(std::optional<Pen> pen) {
  // A clear pen counts as no pen, whatever its colour and width, so all of them share the stock
  // null pen.
  if (pen && pen->style == psClear) pen.reset();
  if (pen) *pen = PenObject(*pen);
  // penChosen_ is needed because pen_ is nullopt at the start as well. Without it, a first request
  // for no pen would look already met and the player would draw with the default pen of its
  // context.
  if (!penChosen_ || pen_ != pen) {
    if (pen) {
      // Takes whichever of the two pen handles is not in use, as the old pen still occupies its
      // own until SelectReplacing has selected the new one.
      const std::uint32_t h = penHandle_ == 1 ? 2 : 1;
      const std::size_t r = Begin(EMR_CREATEPEN);
      Put32(h);
      Put32(std::uint32_t(pen->style));
      PutI32(pen->width <= 1 ? 0 : pen->width);  // one pixel: the player's thinnest line
      PutI32(0);
      Put32(pen->color & 0xFFFFFF);
      End(r);
      SelectReplacing(h, penHandle_);
    } else {
      // The last real pen keeps its handle and is deleted when the next one is created. As pen_
      // becomes nullopt, asking for that same pen again creates it anew in the other handle.
      Select(kNullPen);
    }
    pen_ = pen;
    penChosen_ = true;
  }
}

// Follows the same steps as SyncPen, with handles 3 and 4.
void EmfDevice::SyncBrush(std::optional<Brush> brush) {
  if (brush && brush->style == bsClear) brush.reset();
  if (!brushChosen_ || brush_ != brush) {
    if (brush) {
      const std::uint32_t h = brushHandle_ == 3 ? 4 : 3;
      const std::size_t r = Begin(EMR_CREATEBRUSHINDIRECT);
      Put32(h);
      const bool hatched = brush->style >= bsHorizontal && brush->style <= bsDiagCross;
      Put32(hatched ? 2 : 0);  // BS_HATCHED, BS_SOLID
      Put32(brush->color & 0xFFFFFF);
      // The hatch is counted from bsHorizontal, which becomes 0; the styles up to bsDiagCross
      // follow in order. The player adds bsHorizontal again when it reads the record.
      Put32(hatched ? std::uint32_t(brush->style - bsHorizontal) : 0);
      End(r);
      SelectReplacing(h, brushHandle_);
    } else {
      Select(kNullBrush);
    }
    brush_ = brush;
    brushChosen_ = true;
  }
}

void EmfDevice::SyncText(const DeviceState& s) {
  Font key = s.font;
  // Without this, text that differs only in colour would create a new font each time.
  key.color = 0;  // the text colour is a state of its own
  if (font_ != key) {
    const std::uint32_t h = fontHandle_ == 5 ? 6 : 5;
    const std::size_t r = Begin(EMR_EXTCREATEFONTINDIRECTW);
    Put32(h);
    PutI32(key.height);
    // A width of 0 leaves the character width to the font's own proportions.
    PutI32(0);
    // Written twice, as escapement of the line and as orientation of the characters, so that the
    // letters turn together with the line.
    PutI32(key.escapement);
    PutI32(key.escapement);
    PutI32(key.bold ? 700 : 400);
    out_.push_back(key.italic);
    out_.push_back(key.underline);
    out_.push_back(key.strikeOut);
    out_.push_back(0);  // ANSI_CHARSET
    out_.push_back(0);  // default output precision
    out_.push_back(0);  // default clip precision
    out_.push_back(3);  // NONANTIALIASED_QUALITY: the pixels match the raster export
    out_.push_back(0);  // default pitch and family
    // Cut to 31 units so that the field of 32 always ends in a zero; the loop below fills the rest
    // with zeros.
    const QString face = Cp1252ToQString(key.name).left(31);
    for (int i = 0; i < 32; ++i) {
      const char16_t c = i < face.size() ? face[i].unicode() : 0;
      out_.push_back(std::uint8_t(c));
      out_.push_back(std::uint8_t(c >> 8));
    }
    End(r);
    SelectReplacing(h, fontHandle_);
    font_ = key;
  }
  if (textColor_ != (s.font.color & 0xFFFFFF)) {
    textColor_ = s.font.color & 0xFFFFFF;
    const std::int32_t v = std::int32_t(*textColor_);
    Simple(EMR_SETTEXTCOLOR, std::span(&v, 1));
  }
  if (textAlign_ != s.textAlign) {
    textAlign_ = s.textAlign;
    const std::int32_t v = std::int32_t(s.textAlign);
    Simple(EMR_SETTEXTALIGN, std::span(&v, 1));
  }
}

// ---- Primitives ----

void EmfDevice::MoveTo(Point, const DeviceState&) {
  // A move draws nothing; a line that starts elsewhere than the player's position moves first.
}

// Joined lines share their position: (0,0) to (5,0) to (5,5) takes one move and two LINETO
// records. position_ is empty at first, so the first line always moves.
void EmfDevice::Line(Point from, Point to, const DeviceState& s) {
  if (finished_) return;
  SyncBackground(s);
  SyncPen(s.pen);
  SyncRop2(Rop2Of(s.pen.mode));
  if (position_ != from) {
    const std::int32_t v[2] = {from.x, from.y};
    Simple(EMR_MOVETOEX, v);
  }
  const std::int32_t v[2] = {to.x, to.y};
  Simple(EMR_LINETO, v);
  position_ = to;
  const Point pts[2] = {from, to};
  Grow(PointBounds(pts, s));
}

void EmfDevice::Points(std::uint32_t type, std::span<const Point> pts, const DeviceState& s,
                       bool withBrush) {
  if (finished_ || pts.empty()) return;
  // State has to be brought up to date before Begin, since these calls write records of their own,
  // which would otherwise land inside this one and spoil its size.
  SyncBackground(s);
  SyncPen(s.pen);
  if (withBrush) SyncBrush(s.brush);
  SyncRop2(Rop2Of(s.pen.mode));
  // The fill mode matters to filled polygons alone, so a polyline leaves it as the player has it.
  if (withBrush && s.polyFillMode != polyFillMode_) {
    polyFillMode_ = s.polyFillMode;
    const std::int32_t v = s.polyFillMode;
    Simple(EMR_SETPOLYFILLMODE, std::span(&v, 1));
  }
  const Rect b = PointBounds(pts, s);
  const std::size_t r = Begin(type);
  PutBounds(b);
  Put32(std::uint32_t(pts.size()));
  for (const Point& p : pts) {
    PutI32(p.x);
    PutI32(p.y);
  }
  End(r);
  Grow(b);
}

void EmfDevice::Polyline(std::span<const Point> pts, const DeviceState& s) {
  Points(EMR_POLYLINE, pts, s, false);
}

void EmfDevice::Polygon(std::span<const Point> pts, const DeviceState& s) {
  Points(EMR_POLYGON, pts, s, true);
}

// Shared by the figures whose record holds nothing but the box. The box is written as given;
// FigureBounds puts its corners in order and leaves out the margin when the pen is clear.
void EmfDevice::Figure(std::uint32_t type, const Rect& r, const DeviceState& s, bool withBrush) {
  if (finished_) return;
  SyncBackground(s);
  SyncPen(s.pen);
  if (withBrush) SyncBrush(s.brush);
  SyncRop2(Rop2Of(s.pen.mode));
  const std::size_t rec = Begin(type);
  PutRect(r);
  End(rec);
  Grow(FigureBounds(r, s, true));
}

void EmfDevice::Rectangle(const Rect& r, const DeviceState& s) {
  Figure(EMR_RECTANGLE, r, s, true);
}

void EmfDevice::Ellipse(const Rect& r, const DeviceState& s) {
  Figure(EMR_ELLIPSE, r, s, true);
}

void EmfDevice::FillRect(const Rect& r, const DeviceState& s) {
  if (finished_ || r.IsEmpty()) return;
  // A rectangle without a pen fills one pixel less to the right and below.
  SyncBackground(s);
  SyncPen(std::nullopt);
  SyncBrush(s.brush);
  // A fill ignores the pen's mode. If the mode is another, the next figure sets it again.
  SyncRop2(kR2CopyPen);
  const std::size_t rec = Begin(EMR_RECTANGLE);
  // A box from 10 to 20 is written as 10 to 21, which without a pen covers pixels 10 to 19, the
  // same range that Grow receives.
  PutRect({r.left, r.top, Add(r.right, 1), Add(r.bottom, 1)});
  End(rec);
  Grow({r.left, r.top, r.right - 1, r.bottom - 1});
}

void EmfDevice::Radial(std::uint32_t type, const Rect& r, Point start, Point end,
                       const DeviceState& s, bool withBrush) {
  if (finished_) return;
  SyncBackground(s);
  SyncPen(s.pen);
  if (withBrush) SyncBrush(s.brush);
  SyncRop2(Rop2Of(s.pen.mode));
  const std::size_t rec = Begin(type);
  PutRect(r);
  PutI32(start.x);
  PutI32(start.y);
  PutI32(end.x);
  PutI32(end.y);
  End(rec);
  // The bounds take the whole ellipse's box, even where the arc or slice covers just part of it.
  Grow(FigureBounds(r, s, true));
}

void EmfDevice::Arc(const Rect& r, Point start, Point end, const DeviceState& s) {
  Radial(EMR_ARC, r, start, end, s, false);
}

void EmfDevice::Chord(const Rect& r, Point start, Point end, const DeviceState& s) {
  Radial(EMR_CHORD, r, start, end, s, true);
}

void EmfDevice::Pie(const Rect& r, Point start, Point end, const DeviceState& s) {
  Radial(EMR_PIE, r, start, end, s, true);
}

void EmfDevice::RoundRect(const Rect& r, Size corner, const DeviceState& s) {
  if (finished_) return;
  SyncBackground(s);
  SyncPen(s.pen);
  SyncBrush(s.brush);
  SyncRop2(Rop2Of(s.pen.mode));
  const std::size_t rec = Begin(EMR_ROUNDRECT);
  PutRect(r);
  PutI32(corner.cx);
  PutI32(corner.cy);
  End(rec);
  Grow(FigureBounds(r, s, true));
}

Size EmfDevice::TextExtent(std::string_view text, const DeviceState& s) {
  return MeasureText(text, s.font);
}

void EmfDevice::TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) {
  if (finished_ || text.empty()) return;
  SyncBackground(s);
  SyncText(s);
  // The advance of each character, so that players with other faces keep the layout.
  std::vector<std::int32_t> dx;
  dx.reserve(text.size());
  std::int32_t before = 0;
  // Each advance is the difference of two prefix widths, so the advances add up to the width of
  // the whole text: prefixes of 7, 13 and 20 give 7, 6 and 7. Measuring single characters could
  // miss effects between neighbours.
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const std::int32_t w = MeasureText(text.substr(0, i), s.font).cx;
    dx.push_back(w - before);
    before = w;
  }
  const Size ext = MeasureText(text, s.font);
  Rect b;
  // Escapement counts tenths of a degree, so a multiple of 3600 is level text.
  if (s.font.escapement % 3600 == 0) {
    // The masked value is compared as a whole, because TA_CENTER contains the bit of TA_RIGHT, as
    // TA_BASELINE contains that of TA_BOTTOM; a test of single bits would confuse them.
    const std::uint32_t h = s.textAlign & (TA_CENTER | TA_RIGHT);
    const std::int32_t x0 = h == TA_CENTER ? p.x - ext.cx / 2 : h == TA_RIGHT ? p.x - ext.cx : p.x;
    // Top: the cell below the point; bottom: above it; baseline: either side, to be safe.
    const std::uint32_t v = s.textAlign & TA_BASELINE;
    // With a height of 20 at y = 100, top alignment gives 100 to 119, bottom 80 to 99 and baseline
    // 80 to 119.
    const std::int32_t y0 = v == TA_TOP ? p.y : Add(p.y, -std::int64_t(ext.cy));
    const std::int32_t y1 = Add(p.y, v == TA_BOTTOM ? -1 : std::int64_t(ext.cy) - 1);
    b = {x0, y0, Add(x0, std::int64_t(ext.cx) - 1), y1};
  } else {
    // For turned text, a square around the point with the text's diagonal as reach stands in for
    // the exact outline: 30 by 40 gives 50 to each side.
    const std::int32_t radius = SaturateToInt(std::hypot(double(ext.cx), double(ext.cy)));
    b = {Add(p.x, -std::int64_t(radius)), Add(p.y, -std::int64_t(radius)), Add(p.x, radius),
         Add(p.y, radius)};
  }
  // The clip's right and bottom are exclusive, the bounds inclusive. With no overlap the result is
  // inverted, and Grow skips it.
  if (clip) {
    b.left = std::max(b.left, clip->left);
    b.top = std::max(b.top, clip->top);
    b.right = std::min(b.right, clip->right - 1);
    b.bottom = std::min(b.bottom, clip->bottom - 1);
  }
  const QString unicode = Cp1252ToQString(text);
  const std::uint32_t n = std::uint32_t(unicode.size());
  // Rounded up to a multiple of 4 so that the advances start aligned: 3 characters take 6 bytes,
  // padded to 8, which puts the advances at 76 + 8 = 84.
  const std::uint32_t stringBytes = (n * 2 + 3) / 4 * 4;
  const std::size_t rec = Begin(EMR_EXTTEXTOUTW);
  PutBounds(b);
  Put32(1);                                          // GM_COMPATIBLE
  const float scale = 100.0f / kUnitsPerMillimetre;  // reference pixels to 0.01 mm
  std::uint32_t bits;
  std::memcpy(&bits, &scale, 4);
  Put32(bits);
  Put32(bits);
  PutI32(p.x);
  PutI32(p.y);
  Put32(n);
  Put32(76);  // the string follows the fixed part
  Put32(clip ? kEtoClipped : 0);
  PutRect(clip ? *clip : Rect{});
  Put32(76 + stringBytes);
  for (std::uint32_t i = 0; i < n; ++i) {
    const char16_t c = unicode[i].unicode();
    out_.push_back(std::uint8_t(c));
    out_.push_back(std::uint8_t(c >> 8));
  }
  while ((out_.size() - rec) % 4) out_.push_back(0);
  for (std::int32_t d : dx) PutI32(d);
  End(rec);
  Grow(b);
}

void EmfDevice::StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) {
  if (finished_ || dib.Empty()) return;
  SyncClip(s.clip);
  const std::vector<std::uint8_t> bmp = dib.WriteBmp();
  // Reads the pixel offset from the BMP file header. What lies between the 14 bytes of that header
  // and this offset is the bitmap header with its colours: an offset of 54 leaves 40 bytes.
  const std::uint32_t offBits =
      bmp[10] | (bmp[11] << 8) | (std::uint32_t(bmp[12]) << 16) | (std::uint32_t(bmp[13]) << 24);
  const std::uint32_t cbBmi = offBits - 14;
  const std::uint32_t cbBits = std::uint32_t(bmp.size()) - offBits;
  const Rect n = Normalized(dst);
  const Rect b{n.left, n.top, n.right - 1, n.bottom - 1};
  const std::size_t rec = Begin(EMR_STRETCHDIBITS);
  PutBounds(b);
  PutI32(dst.left);
  PutI32(dst.top);
  PutI32(0);
  PutI32(0);
  PutI32(dib.Width());
  PutI32(dib.Height());
  Put32(80);
  Put32(cbBmi);
  Put32(80 + cbBmi);
  Put32(cbBits);
  Put32(0);  // DIB_RGB_COLORS
  Put32(kSrcCopy);
  PutI32(dst.right - dst.left);  // negative mirrors
  PutI32(dst.bottom - dst.top);
  // Header and pixels already follow each other in the BMP image, so one copy places both at the
  // offsets written above.
  out_.insert(out_.end(), bmp.begin() + 14, bmp.end());
  End(rec);
  Grow(b);
}

std::vector<std::uint8_t> EmfDevice::Finish() {
  if (finished_) return {};
  // Set first, so that primitives arriving later return before they touch out_, which is emptied
  // below.
  finished_ = true;
  {
    const std::size_t rec = Begin(EMR_EOF);
    Put32(0);   // no palette
    Put32(16);  // where it would start
    Put32(20);  // this record's size, last in the file
    End(rec);
  }
  std::vector<std::uint8_t> file = std::move(out_);
  out_.clear();  // the header is put together here, then copied over its place
  Put32(EMR_HEADER);
  Put32(kHeaderSize);
  // With nothing drawn, the right and bottom lie before the left and top, which in inclusive
  // coordinates is an empty rectangle.
  PutBounds(bounds_.value_or(Rect{0, 0, -1, -1}));
  PutRect({0, 0, frame_.cx, frame_.cy});
  Put32(kSignature);
  Put32(0x00010000);
  // Size and count are complete here, as the EOF record has already been added to both.
  Put32(std::uint32_t(file.size()));
  Put32(records_);
  out_.push_back(std::uint8_t(kHandles));
  out_.push_back(0);
  out_.push_back(0);
  out_.push_back(0);
  Put32(0);  // no description
  Put32(0);
  Put32(0);  // no palette
  PutI32(devicePixels_.cx);
  PutI32(devicePixels_.cy);
  PutI32(deviceMillimetres_.cx);
  PutI32(deviceMillimetres_.cy);
  Put32(0);  // no pixel format
  Put32(0);
  Put32(0);  // no OpenGL records
  // The same size in micrometres, for the second header extension.
  PutI32(deviceMillimetres_.cx * 1000);
  PutI32(deviceMillimetres_.cy * 1000);
  // The fields above add up to exactly kHeaderSize bytes, the gap left by the constructor. A field
  // added or dropped here must change that constant too, or the first record is overwritten.
  std::copy(out_.begin(), out_.end(), file.begin());
  out_.clear();
  return file;
}

// ---- Metafile and its canvas ----

Metafile::Metafile(std::int32_t widthHundredthsMm, std::int32_t heightHundredthsMm)
    : width_(std::max(widthHundredthsMm, 1)), height_(std::max(heightHundredthsMm, 1)) {}

// The holder comes first among the bases, so emf exists before Canvas receives it and outlives it
// on destruction. The metafile is kept by pointer and must outlive the canvas.
MetafileCanvas::MetafileCanvas(Metafile& metafile)
    : detail::EmfDeviceHolder(Size{metafile.Width(), metafile.Height()}),
      Canvas(emf),
      metafile_(&metafile) {}

// The exception is caught here because a destructor that lets one out ends the program.
MetafileCanvas::~MetafileCanvas() {
  try {
    metafile_->SetBytes(emf.Finish());
  } catch (const std::bad_alloc&) {
    // The metafile stays empty; its user says so.
  }
}

// ---- Reading ----

std::uint32_t EmfRecordView::U32(std::size_t offset) const {
  // Offsets count from the start of the record, so type is at 0, size at 4 and the first field at
  // 8.
  if (offset + 4 > bytes.size()) throw std::runtime_error("EMF record too short");
  return bytes[offset] | (bytes[offset + 1] << 8) | (std::uint32_t(bytes[offset + 2]) << 16) |
         (std::uint32_t(bytes[offset + 3]) << 24);
}

// The views point into the given bytes, which must outlive them. An empty input yields no records;
// neither a header nor an EOF record is asked for.
std::vector<EmfRecordView> EmfRecords(std::span<const std::uint8_t> file) {
  std::vector<EmfRecordView> out;
  std::size_t pos = 0;
  while (pos < file.size()) {
    if (file.size() - pos < 8) throw std::runtime_error("EMF record header cut short");
    EmfRecordView head{0, file.subspan(pos, 8)};
    const std::uint32_t type = head.U32(0);
    const std::uint32_t size = head.U32(4);
    // The lower limit of 8 also keeps the loop moving: a size of 0 would leave pos where it is for
    // ever.
    if (size < 8 || size % 4 || size > file.size() - pos)
      throw std::runtime_error("EMF record of a wrong size");
    out.push_back({type, file.subspan(pos, size)});
    pos += size;
  }
  return out;
}

}  // namespace gdi
