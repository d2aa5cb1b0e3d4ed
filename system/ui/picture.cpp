// The picture object, its tables and the recording of a window's drawing into the opcode stream.
#include "system/ui/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/emf.h"
#include "system/ui/picture_internal.h"
#include "system/ui/winwindow.h"

namespace {

// Null until PicResourceLoaderSet installs one; PicCreateRes returns false as long as it is null.
PicResourceLoader gLoader = nullptr;
ULONG gCaptureLimit = 0;  // tests: growth beyond this fails (0: no limit)

// Growth past this is refused: no picture of ours comes near it.
constexpr ULONG kMaxCapacity = 0x7FFF0000u;

// Saturates instead of wrapping: a coordinate of 40000 is stored as 32767, not as a negative
// number on the far side of the picture.
std::int16_t Clamp16(std::int64_t v) {
  return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767));
}

bool Empty(const LRCT& r) {
  return r.top >= r.bottom || r.left >= r.right;
}
// Two empty rectangles count as equal whatever their coordinates, so Shape writes an empty shape
// that follows an empty one in the short form.
bool Same(const LRCT& a, const LRCT& b) {
  return (Empty(a) && Empty(b)) ||
         (a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right);
}
LRCT Clamped(const LRCT& r) {
  return {Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
}

}  // namespace

void pic::CaptureLimitSet(ULONG bytes) {
  gCaptureLimit = bytes;
}

void pic::ReportRead() {
  UiErr(eErrorLevelLow, kPicFile, 272);
}

// Hands back the loader that was set before, so a caller can put it back afterwards.
PicResourceLoader PicResourceLoaderSet(PicResourceLoader loader) {
  PicResourceLoader old = gLoader;
  gLoader = loader;
  return old;
}

// Computes a * b / c in 64 bits, so the product cannot overflow, and rounds halves away from zero.
// The rounding term takes its sign from a alone, which gives this result for positive b and c: 7 *
// 1 / 2 is (7 + 1) / 2 = 4, and -7 gives -4. A zero c yields 0, and a result outside 32 bits is
// clamped.
LONG PicScaleRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  std::int64_t h = std::int64_t(c) >> 1;
  if (a < 0) h = -h;
  const std::int64_t r = (std::int64_t(a) * b + h) / c;
  return LONG(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

// Tables.

LONG pic::ColorToQd(LONG color) {
  // The mapping loses information: 11 and kWinColorBackground share 30, and every colour without a
  // case becomes 33. ColorFore and ColorBack therefore write the exact colour next to this value.
  switch (color) {
    case 1:
      return 205;
    case 2:
      return 341;
    case 3:
      return 409;
    case 4:
      return 273;
    case 5:
      return 137;
    case 6:
      return 69;
    case 11:
    case kWinColorBackground:
      return 30;
    default:
      return 33;
  }
}

LONG pic::QdToColor(LONG qd) {
  // Reverse of ColorToQd as far as that can be undone: 30 comes back as 11, never as
  // kWinColorBackground, and 33 or an unknown value comes back as 7.
  switch (qd) {
    case 30:
      return 11;
    case 69:
      return 6;
    case 137:
      return 5;
    case 205:
      return 1;
    case 273:
      return 4;
    case 341:
      return 2;
    case 409:
      return 3;
    default:
      return 7;
  }
}

LONG pic::ModeToQd(LONG mode) {
  // Modes 2 and 3 trade places (2 gives 10, 3 gives 9), 4 to 8 shift up to 11 to 15, and all
  // others fall to 8. QdToMode must stay the exact inverse for modes 1 to 8.
  return mode >= 2 && mode <= 8 ? (mode == 2 ? 10 : mode == 3 ? 9 : mode + 7) : 8;
}

LONG pic::QdToMode(LONG qd) {
  switch (qd) {
    case 9:
      return 3;
    case 10:
      return 2;
    case 11:
      return 4;
    case 12:
      return 5;
    case 13:
      return 6;
    case 14:
      return 7;
    case 15:
      return 8;
    default:
      return 1;
  }
}

namespace {

struct Pattern {
  LONG kind;
  std::uint8_t bytes[8];
};
// As written, per kind.
constexpr Pattern kWritten[] = {
    {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {5, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
    {6, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    {7, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {8, {0x11, 0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22}},
    {9, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
    {10, {0x03, 0x84, 0x48, 0x30, 0x30, 0x48, 0x84, 0x03}},
};
constexpr std::uint8_t kEmpty[8] = {};
// The dotted pen: a pattern of its own, read back as kind 3.
constexpr std::uint8_t kDotted[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

// As read, first match.
constexpr Pattern kRead[] = {
    {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {3, {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
    {5, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
    {5, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {6, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    {6, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
    {7, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}},
    {7, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {7, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {8, {0x11, 0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22}},
    {9, {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF}},
    {9, {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
    {9, {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {9, {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}},
    {9, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {10, {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF}},
    {10, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
    {10, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {10, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
    {10, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {10, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {10, {0x03, 0x84, 0x48, 0x30, 0x30, 0x48, 0x84, 0x03}},
};

// Leaves the output untouched and returns false for a kind without an entry (1 to 4 and anything
// above 10), so the callers must supply a pattern of their own.
bool Written(LONG kind, std::uint8_t out[8]) {
  for (const Pattern& p : kWritten)
    if (p.kind == kind) {
      std::memcpy(out, p.bytes, 8);
      return true;
    }
  return false;
}

}  // namespace

// Pens: 1 (the fill colour) is the empty pattern; dotted and dashed pens, which the plain table
// would turn into the empty pattern (a solid pen in the fill colour), keep their look: dotted as a
// pattern of its own, dashed (4 and up, past the hatches) as a pattern that reads back dashed.
void pic::PenPattern(LONG kind, std::uint8_t out[8]) {
  // The table settles 0 and 5 to 10. Of the rest, 4 and kinds above 10 get the pattern of kind 6,
  // while 2 and negative kinds get the full pattern.
  if (Written(kind, out)) return;
  if (kind == 1)
    std::memcpy(out, kEmpty, 8);
  else if (kind == 3)
    std::memcpy(out, kDotted, 8);
  else if (kind >= 4)
    Written(6, out);
  else
    Written(0, out);
}

// Fills: 1 (solid in the fill colour) is the empty pattern; every kind that draws solid in the pen
// colour is the full one.
void pic::FillPattern(LONG kind, std::uint8_t out[8]) {
  // Unlike PenPattern, kinds 3 and 4 have no look of their own here and become the full pattern.
  if (Written(kind, out)) return;
  if (kind == 1)
    std::memcpy(out, kEmpty, 8);
  else
    Written(0, out);
}

LONG pic::PatternKind(const std::uint8_t pattern[8]) {
  // Several patterns lead to the same kind, so reading and writing again may change the bytes. A
  // pattern that matches no entry counts as kind 0, the full one.
  for (const Pattern& p : kRead)
    if (std::memcmp(p.bytes, pattern, 8) == 0) return p.kind;
  return 0;
}

namespace {

// Turns a position along a side, in 106ths of its length, into degrees from 45 at one corner to
// 135 at the other; entry 53, the middle, is 90.
constexpr std::uint8_t kAngleTable[107] = {
    45,  46,  46,  47,  48,  48,  49,  49,  50,  51,  51,  52,  53,  53,  54,  55,  55,  56,
    57,  58,  58,  59,  60,  61,  62,  63,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,
    73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
    91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108,
    109, 110, 111, 112, 113, 114, 115, 116, 117, 117, 118, 119, 120, 121, 122, 122, 123, 124,
    125, 125, 126, 127, 127, 128, 129, 129, 130, 131, 131, 132, 132, 133, 134, 134, 135};

// round(x * 106 / n) half away from zero into the table; a side without length takes the middle.
LONG TableAngle(std::int64_t x, std::int64_t n) {
  if (n <= 0) return kAngleTable[53];
  // Multiplying before dividing keeps the fraction for the rounding: x = 50 on a side of 100 gives
  // (5300 + 50) / 100 = 53, hence 90 degrees. The clamp below keeps a point past either end inside
  // the table.
  std::int64_t num = x * 106, half = n / 2;
  std::int64_t i = (num + (num < 0 ? -half : half)) / n;
  return kAngleTable[std::clamp<std::int64_t>(i, 0, 106)];
}

}  // namespace

// Angle of a point as seen from the rectangle's centre, in whole degrees from 0 to 359: 0 is the
// middle of the top side, and angles grow clockwise (right 90, bottom 180, left 270). The angle
// depends on the place along the side that the line from the centre meets, so corners lie at 45,
// 135, 225 and 315 even when the rectangle is not square. A point on the centre, or a line that
// does not intersect, gives 0.
LONG pic::PointAngle(const LRCT& r, LPNT p) {
  const LPNT centre{LONG((std::int64_t(r.top) + r.bottom - 1) / 2),
                    LONG((std::int64_t(r.left) + r.right - 1) / 2)};
  // Working copies, since the intersection call receives both ends by address; p itself is still
  // needed below to tell which end lies on its side.
  LPNT a = centre, b = p;
  if (a.v == b.v && a.h == b.h) return 0;
  if (!UtlRectIntersectLine(&r, &a, &b)) return 0;
  // Takes the end nearer to p, compared along h for a horizontal line and along v otherwise,
  // because a horizontal line has no difference in v to compare.
  LPNT e;
  if (a.v == b.v)
    e = std::llabs(std::int64_t(a.h) - p.h) <= std::llabs(std::int64_t(b.h) - p.h) ? a : b;
  else
    e = std::llabs(std::int64_t(a.v) - p.v) <= std::llabs(std::int64_t(b.v) - p.v) ? a : b;
  // The last row and column inside the rectangle are bottom - 1 and right - 1, so the lengths are
  // one less than the plain differences and the far corner lands on table entry 106.
  const std::int64_t w = std::int64_t(r.right) - r.left - 1,
                     ht = std::int64_t(r.bottom) - r.top - 1;
  LONG angle = 0;
  // With a rectangle from 0 to 101 both ways, the top's right corner has h = 100: entry 106 is
  // 135, less 90 is 45. The left corner gives 45 - 90 = -45, which the wrap at the end turns into
  // 315. Neighbouring sides agree at their shared corner, so the order of the tests does not
  // change the result there.
  if (e.v == r.top)
    angle = TableAngle(std::int64_t(e.h) - r.left, w) - 90;
  else if (e.v == r.bottom - 1)
    angle = 270 - TableAngle(std::int64_t(e.h) - r.left, w);
  else if (e.h == r.left)
    angle = 360 - TableAngle(std::int64_t(e.v) - r.top, ht);
  else if (e.h == r.right - 1)
    angle = TableAngle(std::int64_t(e.v) - r.top, ht);
  if (angle < 0) angle += 360;
  return angle;
}

namespace {
// How far along a side each degree from one corner lies, in ten-thousandths of the side's length;
// 45 degrees is 5001, about the middle.
constexpr SHORT kSideTable[90] = {
    0,    124,  290,  451,  607,  759,  905,  1048, 1187, 1322, 1454, 1583, 1708, 1831, 1952,
    2069, 2184, 2297, 2408, 2517, 2625, 2730, 2834, 2936, 3037, 3137, 3235, 3332, 3428, 3523,
    3617, 3710, 3802, 3894, 3985, 4075, 4165, 4255, 4343, 4432, 4520, 4607, 4695, 4783, 4870,
    5001, 5132, 5219, 5306, 5394, 5482, 5570, 5658, 5747, 5836, 5926, 6016, 6107, 6199, 6291,
    6384, 6478, 6573, 6669, 6766, 6865, 6964, 7065, 7168, 7271, 7377, 7484, 7593, 7704, 7817,
    7932, 8050, 8170, 8293, 8419, 8547, 8679, 8815, 8954, 9096, 9243, 9394, 9550, 9711, 9878};

LONG Sat(std::int64_t v) {
  return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

// Goes the other way from PointAngle: from an angle, in the same clockwise sense, to a point on
// the side. Adding 45 makes each side one block of 90 degrees starting at its corner. For x = 0, f
// is 45, so the point is on the top at L + 5001 * (R - L) / 10000; with a width of 1000 that is
// 500 from the left.
LPNT pic::AnglePoint(const LRCT& r, LONG x) {
  LONG f = LONG((std::int64_t(x) + 45) % 360);
  // The remainder keeps the sign of a negative angle: x = -90 gives -45, which becomes 315 and so
  // falls on the left side.
  if (f < 0) f += 360;
  const std::int64_t T = r.top, L = r.left, B = r.bottom, R = r.right;
  if (f < 90) return {Sat(T), Sat(L + kSideTable[f] * (R - L) / 10000)};
  // Right and bottom are drawn in by 14, the factor PicRectGet uses for one stored unit. The max
  // keeps a rectangle narrower than that from putting its right side left of L.
  if (f < 180) return {Sat(T + kSideTable[f - 90] * (B - T) / 10000), Sat(std::max(L, R - 14))};
  if (f < 270)
    return {Sat(std::max(T, B - 14)), Sat(R - kSideTable[f - 180] * (R - L) / 10000 - 14)};
  return {Sat(B - kSideTable[f - 270] * (B - T) / 10000 - 14), Sat(L)};
}

// The object.

PicPicture::PicPicture(ePicFormat format) : format_(format) {}

namespace {
// The frame of a metafile's header record (0.01 mm), read from at most its first 100 bytes.
bool MetafileFrame(const gdi::Metafile* m, LONG frame[4]) {
  if (!m) return false;
  const std::vector<std::uint8_t>& b = m->Bytes();
  if (b.size() < 40) return false;
  // Puts the value together from bytes, low byte first, so neither the host's byte order nor the
  // alignment of the data matters. The size test above covers the highest offset read, 39.
  auto u32 = [&](std::size_t o) {
    return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
           std::uint32_t(b[o + 3]) << 24;
  };
  // The record must also claim at least 40 bytes itself; otherwise the frame at offsets 24 to 39
  // would not belong to it.
  if (u32(0) != gdi::EMR_HEADER || u32(4) < 40) return false;
  for (int i = 0; i < 4; ++i) frame[i] = LONG(u32(24 + 4 * std::size_t(i)));  // l, t, r, b
  return true;
}
}  // namespace

// Keeps a copy of its own, so the caller's metafile may go away afterwards. Without a readable
// frame or enough memory the error is reported and no copy is held.
PicPicture::PicPicture(const gdi::Metafile* metafile) : format_(ePicFormatMetafile) {
  LONG f[4];
  if (!MetafileFrame(metafile, f)) {
    UiErr(eErrorLevelLow, kPicFile, 256);
    return;
  }
  metafile_ = new (std::nothrow) gdi::Metafile(*metafile);
  if (!metafile_) {
    UiErr(eErrorLevelLow, kPicFile, 256);
    return;
  }
  // The frame arrives as left, top, right, bottom and is stored as top, left, bottom, right.
  // Multiplying first keeps precision: 3300 becomes 1000.
  metaRect_ = {f[1] * 10 / 33, f[0] * 10 / 33, f[3] * 10 / 33, f[2] * 10 / 33};
}

// Takes the rectangle as given instead of reading the frame, and stores it even when there is no
// metafile or the copy fails.
PicPicture::PicPicture(const gdi::Metafile* metafile, const LRCT& rect)
    : format_(ePicFormatMetafile) {
  metafile_ = metafile ? new (std::nothrow) gdi::Metafile(*metafile) : nullptr;
  if (!metafile_) UiErr(eErrorLevelLow, kPicFile, 258);
  metaRect_ = rect;
}

PicPicture::~PicPicture() {
  PicBufferFree();
}

// Drops the old contents, a metafile included, and clears the error state so that writing can
// start again. The new bytes are not initialised and stay owned by the picture. A size of 0 still
// gives a non-null pointer, but with a capacity of 0, which HeaderCheck treats as no data. When
// memory runs out the result is null.
std::uint8_t* PicPicture::PicBufferAlloc(ULONG size) {
  PicBufferFree();
  writeError_ = false;
  readReported_ = false;
  cursor_ = 0;
  buffer_ = new (std::nothrow) std::uint8_t[size ? size : 1];
  if (buffer_) capacity_ = size;
  return buffer_;
}

// Releases both kinds of contents but leaves format_ alone, so a caller that changes the kind of
// picture must set the format itself. The nulls make a second call harmless.
void PicPicture::PicBufferFree() {
  delete[] buffer_;
  buffer_ = nullptr;
  capacity_ = 0;
  cursor_ = 0;
  delete metafile_;
  metafile_ = nullptr;
}

// The pointer remains the picture's and becomes stale as soon as the buffer is freed, allocated
// anew or grown by Room.
std::uint8_t* PicPicture::PicBufferGet() {
  return buffer_;
}
ULONG PicPicture::PicBufferSize() {
  return capacity_;
}
// Only relabels the data; no byte is converted. PicTransmogrify is the call that changes the
// bytes.
ePicFormat PicPicture::PicFormatSet(ePicFormat format) {
  format_ = format;
  return format_;
}
ePicFormat PicPicture::PicFormatGet() {
  return format_;
}

// The smallest header is 12 bytes: a size word, four rectangle words and the two version bytes
// 0x11 0x01 at offsets 10 and 11. Those two are single bytes, so the test does not depend on the
// byte order of the words.
ePicError PicPicture::HeaderCheck() const {
  if (!buffer_ || capacity_ == 0) return ePicErrorNoData;
  if (capacity_ < 12 || buffer_[10] != 0x11 || buffer_[11] != 0x01) return ePicErrorHeader;
  return ePicErrorNone;
}

ePicError PicPicture::PicTransmogrify(ePicFormat target) {
  // This test comes before the header check because a metafile has no opcode buffer, and the check
  // would report it as having no data.
  if (target == format_ || format_ == ePicFormatMetafile) return ePicErrorNone;
  if (const ePicError e = HeaderCheck()) return e;
  if (target != ePicFormatNative && target != ePicFormatSwapped) return ePicErrorNone;
  return pic::Convert(*this, target) ? ePicErrorNone : ePicErrorFailed;
}

ePicError PicPicture::PicRectGet(LRCT* rect) {
  if (!rect) return ePicErrorFailed;
  if (format_ == ePicFormatMetafile) {
    *rect = metaRect_;
    return ePicErrorNone;
  }
  // The stored words are read low byte first, so a swapped picture is converted in place here:
  // asking for the rectangle can change the buffer and the format.
  if (const ePicError e = HeaderCheck()) return e;
  if (const ePicError e = PicTransmogrify(ePicFormatNative)) return e;
  // The cast to 16 bits signed must come before the multiplication, or a negative coordinate would
  // read as a large positive one. A stored 100 yields 1400.
  auto at = [&](int o) { return LONG(std::int16_t(buffer_[o] | buffer_[o + 1] << 8)) * 14; };
  *rect = {at(2), at(4), at(6), at(8)};
  return ePicErrorNone;
}

// Writes only the four rectangle words of the header; the drawing itself is not scaled. A metafile
// is refused, as its rectangle is not kept in the buffer.
ePicError PicPicture::PicRectSet(LRCT* rect) {
  if (!rect) return ePicErrorFailed;
  if (format_ == ePicFormatMetafile) return ePicErrorHeader;
  if (const ePicError e = HeaderCheck()) return e;
  if (const ePicError e = PicTransmogrify(ePicFormatNative)) return e;
  auto put = [&](int o, LONG v) {
    // Rounds to the nearest multiple of 14, halves away from zero: 20 gives 27 / 14 = 1 and reads
    // back as 14, 21 gives 2, and -21 gives -2.
    const std::int64_t r = (std::int64_t(v) + (v < 0 ? -7 : 7)) / 14;
    const std::uint16_t u = std::uint16_t(Clamp16(r));
    buffer_[o] = std::uint8_t(u);
    buffer_[o + 1] = std::uint8_t(u >> 8);
  };
  put(2, rect->top);
  put(4, rect->left);
  put(6, rect->bottom);
  put(8, rect->right);
  return ePicErrorNone;
}

// The measured length of the opcode stream, in contrast to PicBufferSize, which also counts the
// spare room left by growth. 0 means there is no stream to measure.
ULONG PicPicture::PicSize() {
  if (!buffer_ || capacity_ == 0 || format_ == ePicFormatMetafile) return 0;
  return pic::Measure(*this);
}

// 0 stands for no data, 1 for the header bytes that HeaderCheck accepts, and 2 for any other data,
// even a buffer too short for a header.
SHORT PicPicture::PicVersionGet() {
  if (!buffer_ || capacity_ == 0) return 0;
  return capacity_ >= 12 && buffer_[10] == 0x11 && buffer_[11] == 0x01 ? 1 : 2;
}

// The old contents are gone and the format is already swapped even when loading fails.
bool PicPicture::PicCreateRes(int id, TskKovaModule* module) {
  PicBufferFree();
  format_ = ePicFormatSwapped;
  std::vector<std::uint8_t> bytes;
  // The size limit also ensures that the conversion to ULONG below cannot cut the length.
  if (!gLoader || !gLoader(module, id, bytes) || bytes.empty() || bytes.size() > kMaxCapacity)
    return false;
  if (!PicBufferAlloc(ULONG(bytes.size()))) return false;
  std::memcpy(buffer_, bytes.data(), bytes.size());
  return true;
}

// The caller owns the result. Contents, format and a metafile's rectangle are copied; the
// recording state (window, cached tools, cursor) is not. Null means out of memory or a stream that
// measures 0.
PicPicture* PicPicture::PicDuplicate() {
  auto* copy = new (std::nothrow) PicPicture(format_);
  if (!copy) return nullptr;
  if (format_ == ePicFormatMetafile) {
    if (metafile_) {
      copy->metafile_ = new (std::nothrow) gdi::Metafile(*metafile_);
      if (!copy->metafile_) {
        delete copy;
        return nullptr;
      }
    }
    copy->metaRect_ = metaRect_;
    return copy;
  }
  const ULONG used = PicSize();
  if (used == 0 || !copy->PicBufferAlloc(capacity_)) {
    delete copy;
    return nullptr;
  }
  // The copy gets the full capacity but just the measured part of the data; the tail is zeroed
  // because the fresh block is not initialised.
  std::memcpy(copy->buffer_, buffer_, used);
  std::memset(copy->buffer_ + used, 0, capacity_ - used);
  return copy;
}

// Recording.

void PicPicture::StateFrom(const WinTool& tool, const WinFont& font) {
  // The cache holds the settings the recording takes as current. PenState, FillState and TextState
  // compare against it and write an opcode when something differs, so it must be updated together
  // with each such opcode.
  cache_ = State{};
  cache_.fore = tool.penColor;
  cache_.back = tool.fillColor;
  cache_.penPattern = tool.pattern;
  cache_.fillPattern = tool.fillKind;
  cache_.backPattern = tool.fillKind;
  cache_.penSize = tool.penWidth;
  cache_.penMode = tool.rasterMode;
  std::memcpy(cache_.face, font.face, sizeof cache_.face);
  cache_.face[63] = 0;
  cache_.style = SHORT(font.style & 3);
  cache_.size = font.size;
  cache_.rotation = font.rotation;
  cache_.textFlag = font.opaque;
}

// Begins a recording and discards earlier contents. The window is kept by pointer and asked for
// its tool and font at each drawing call, so it must stay alive until PicCaptureStop. Without a
// window the system tool and font are taken once and used throughout.
void PicPicture::PicCaptureStart(const LRCT& frame, WinWindow* window) {
  window_ = window;
  firstText_ = true;
  savedClip_ = {};
  if (window) {
    // A window without a view has no clip of its own (only the shared context's).
    if (window->WinGetView()) window->WinClipGet(&savedClip_);
    window->WinToolGet(&savedTool_);
    window->WinFontGet(&savedFont_);
  } else {
    WinToolSystemGet(&savedTool_);
    WinFontSystemGet(&savedFont_);
  }
  StateFrom(savedTool_, savedFont_);
  cornerWidth_ = cornerHeight_ = 0;
  penLocation_ = {};
  // Forgetting the last shapes matters: a short opcode must refer to a rectangle in this stream,
  // not to one from an earlier recording.
  lastRect_ = lastRoundRect_ = lastOval_ = lastArc_ = {};
  PicBufferFree();
  format_ = ePicFormatNative;
  cursor_ = 0;
  writeError_ = false;
  readReported_ = false;
  // Size word, frame and version bytes make up 2 + 8 + 2 = 12 bytes, the layout HeaderCheck
  // expects, so nothing may be written before or between them.
  Put16(0);
  PutRect(frame);
  Put8(0x11);
  Put8(0x01);
  // The clip the window had, in picture units; a window without one records none.
  if (window && !Empty(savedClip_)) {
    const WinEnv& e = window->WinEnvGet(eWinEnvPicture);
    const LRCT c{e.ToDeviceV(savedClip_.top), e.ToDeviceH(savedClip_.left),
                 e.ToDeviceBottom(savedClip_.bottom), e.ToDeviceRight(savedClip_.right)};
    PicCaptureClipSet(&c);
  } else {
    PicCaptureClipSet(nullptr);
  }
}

// Ends the stream and gives the window back the tool and font saved at the start, also when
// recording failed. False means that a write failed and no data is left.
bool PicPicture::PicCaptureStop() {
  // Written before writeError_ is looked at, because this last byte can itself need a growth that
  // fails.
  Put8(0xFF);
  WinWindow* w = window_;
  window_ = nullptr;
  // The clip is left alone: the recording never changed the window's own clipping.
  if (w) {
    w->WinToolSet(&savedTool_);
    w->WinFontSet(&savedFont_);
  }
  if (writeError_) {
    PicBufferFree();
    return false;
  }
  return true;
}

// Makes sure that many bytes fit after the cursor. A failed growth throws the whole buffer away
// and is remembered: later writes do nothing, so the Put functions need no error results and
// PicCaptureStop reports the failure once.
bool PicPicture::Room(ULONG bytes) {
  if (writeError_) return false;
  const std::uint64_t need = std::uint64_t(cursor_) + bytes;
  if (buffer_ && need <= capacity_) return true;
  // Grows by whole steps of 1000. With a capacity of 1000, a cursor of 999 and 4 bytes to write, 3
  // are lacking, so the new capacity is 2000. The subtraction cannot wrap: need exceeds capacity_
  // here, as a missing buffer goes with a capacity of 0.
  const std::uint64_t grown = std::uint64_t(capacity_) + (need - capacity_ + 999) / 1000 * 1000;
  std::uint8_t* block = nullptr;
  if (grown <= kMaxCapacity && (gCaptureLimit == 0 || grown <= gCaptureLimit))
    block = new (std::nothrow) std::uint8_t[grown];
  if (!block) {
    delete[] buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
    writeError_ = true;
    return false;
  }
  if (buffer_) std::memcpy(block, buffer_, cursor_);
  delete[] buffer_;
  buffer_ = block;
  capacity_ = ULONG(grown);
  return true;
}

void PicPicture::Put8(std::uint8_t v) {
  if (!Room(1)) return;
  buffer_[cursor_++] = v;
}
// Low byte first, as the native format has it. Values beyond 16 bits saturate, so lengths must be
// checked by the caller before they come here. Room is asked once for both bytes, so a word is
// never half written.
void PicPicture::Put16(LONG v) {
  if (!Room(2)) return;
  const std::uint16_t u = std::uint16_t(Clamp16(v));
  buffer_[cursor_++] = std::uint8_t(u);
  buffer_[cursor_++] = std::uint8_t(u >> 8);
}
void PicPicture::Put32(std::uint32_t v) {
  if (!Room(4)) return;
  for (int i = 0; i < 4; ++i) buffer_[cursor_++] = std::uint8_t(v >> (8 * i));
}
void PicPicture::PutRect(const LRCT& r) {
  Put16(r.top);
  Put16(r.left);
  Put16(r.bottom);
  Put16(r.right);
}
void PicPicture::PutBytes(const void* data, ULONG n) {
  // With n = 0 the pointer is not touched, which lets the text functions pass a null text.
  if (n == 0 || !Room(n)) return;
  std::memcpy(buffer_ + cursor_, data, n);
  cursor_ += n;
}

// Starts a private comment. The length word also counts the 4 signature bytes, so a colour with 4
// bytes of data records 8. The caller must then write exactly dataLength bytes, or a reader would
// take the rest for opcodes.
void PicPicture::PrivateHead(SHORT kind, ULONG dataLength) {
  Put8(0xA1);
  Put16(kind);
  Put16(LONG(dataLength + 4));
  Put32(kPicSignature);
}

// Writes the colour twice: the table value as an ordinary opcode, and the exact number as a
// private comment, since ColorToQd maps several colours to one value.
void PicPicture::ColorFore(LONG color) {
  Put8(0x0E);
  Put32(std::uint32_t(pic::ColorToQd(color)));
  PrivateHead(kPicCommentForeColor, 4);
  Put32(std::uint32_t(color));
  cache_.fore = color;
}
void PicPicture::ColorBack(LONG color) {
  Put8(0x0F);
  Put32(std::uint32_t(pic::ColorToQd(color)));
  PrivateHead(kPicCommentBackColor, 4);
  Put32(std::uint32_t(color));
  cache_.back = color;
}

// Brings the stream up to date with the pen and tells whether it draws at all. With width 0 or
// pattern 2 it writes nothing and returns false, and the caller then leaves out its outline
// opcode. The tool is read afresh at each call, so a change made on the window is recorded when
// something is next drawn.
bool PicPicture::PenState() {
  WinTool t;
  if (window_)
    window_->WinToolGet(&t);
  else
    t = savedTool_;
  if (t.penWidth == 0 || t.pattern == 2) return false;
  if (t.penColor != cache_.fore) ColorFore(t.penColor);
  if (t.fillColor != cache_.back) ColorBack(t.fillColor);
  if (t.penWidth != cache_.penSize) {
    Put8(0x07);
    // The size has two parts, height and width; the pen here is square, so the same number goes
    // out twice.
    Put16(t.penWidth);
    Put16(t.penWidth);
    cache_.penSize = t.penWidth;
  }
  if (t.pattern != cache_.penPattern) {
    std::uint8_t p[8];
    pic::PenPattern(t.pattern, p);
    Put8(0x09);
    PutBytes(p, 8);
    cache_.penPattern = t.pattern;
  }
  if (t.rasterMode != cache_.penMode) {
    Put8(0x08);
    Put16(pic::ModeToQd(t.rasterMode));
    cache_.penMode = t.rasterMode;
  }
  return true;
}

// The same for the interior; kind 2 means no fill. Both colours are needed since a pattern shows
// pen and fill colour. They share the cache with PenState, so an outline that follows does not
// repeat them.
bool PicPicture::FillState() {
  WinTool t;
  if (window_)
    window_->WinToolGet(&t);
  else
    t = savedTool_;
  if (t.fillKind == 2) return false;
  if (t.penColor != cache_.fore) ColorFore(t.penColor);
  if (t.fillColor != cache_.back) ColorBack(t.fillColor);
  if (t.fillKind != cache_.fillPattern) {
    std::uint8_t p[8];
    pic::FillPattern(t.fillKind, p);
    Put8(0x0A);
    PutBytes(p, 8);
    cache_.fillPattern = t.fillKind;
  }
  return true;
}

void PicPicture::TextState() {
  WinFont f;
  if (window_)
    window_->WinFontGet(&f);
  else
    f = savedFont_;
  // Guarantees an end within the array, so the name has at most 63 characters and its length fits
  // the single byte written below.
  f.face[63] = 0;
  const bool first = firstText_;
  if (first || std::strcmp(f.face, cache_.face) != 0) {
    const ULONG n = ULONG(std::strlen(f.face));
    Put8(0x2C);
    // Counts what follows: a 2-byte number, a length byte and the name. For a name of 5 characters
    // that is 8; the private comment after it holds 6 bytes, as it includes the terminating zero,
    // and its length word is 10.
    Put16(LONG(n + 3));
    Put16(0);
    Put8(std::uint8_t(n));
    PutBytes(f.face, n);
    PrivateHead(kPicCommentFace, n + 1);
    PutBytes(f.face, n + 1);
    std::memcpy(cache_.face, f.face, sizeof cache_.face);
  }
  const SHORT style = SHORT(f.style & 3);
  if (first || style != cache_.style) {
    Put8(0x04);
    Put8(std::uint8_t(style));
    cache_.style = style;
  }
  if (first || f.size != cache_.size) {
    Put8(0x0D);
    Put16(f.size);
    cache_.size = f.size;
  }
  if (f.opaque != cache_.textFlag) {
    Put8(0x05);
    Put16(0);
    cache_.textFlag = f.opaque;
  }
  if (first || f.rotation != cache_.rotation) {
    PrivateHead(kPicCommentRotation, 2);
    Put16(f.rotation);
    cache_.rotation = f.rotation;
  }
  // Text colours go through the same cache as pen and fill colours, so a shape drawn after text
  // writes its own colours again if they differ.
  if (first || f.textColor != cache_.fore) ColorFore(f.textColor);
  if (first || f.backColor != cache_.back) ColorBack(f.backColor);
  firstText_ = false;
}

// The 10 is the size of the region record: its own 2 bytes and 8 for the rectangle. Null records a
// rectangle from 0 to 32767 both ways instead of leaving the opcode out.
void PicPicture::PicCaptureClipSet(const LRCT* rect) {
  Put8(0x01);
  Put16(10);
  PutRect(rect ? Clamped(*rect) : LRCT{0, 0, 32767, 32767});
}

// Writes nothing: PicCaptureLine records the start point with each line.
void PicPicture::PicCaptureMoveTo(LONG v, LONG h) {
  penLocation_ = {v, h};
}

void PicPicture::PicCaptureLine(LONG v, LONG h) {
  if (!PenState()) return;
  Put8(0x20);
  Put16(penLocation_.v);
  Put16(penLocation_.h);
  Put16(v);
  Put16(h);
  penLocation_ = {v, h};
}

// Writes the interior first and the outline second, so the outline ends up on top. A rectangle
// equal to the last one of the same family is left out, which the opcode plus 8 signals. A new
// filled and framed rectangle thus becomes 0x34 with coordinates, then 0x38 without. The angles,
// where given, follow in both forms.
void PicPicture::Shape(std::uint8_t fillOp, std::uint8_t frameOp, const LRCT& rect, LRCT& last,
                       const SHORT* angles) {
  // Compared and remembered as clamped, because those are the values the stream holds.
  const LRCT r = Clamped(rect);
  auto write = [&](std::uint8_t op) {
    if (Same(r, last)) {
      Put8(std::uint8_t(op + 8));
    } else {
      Put8(op);
      PutRect(r);
      last = r;
    }
    if (angles) {
      Put16(angles[0]);
      Put16(angles[1]);
    }
  };
  if (FillState()) write(fillOp);
  if (PenState()) write(frameOp);
}

void PicPicture::PicCaptureRect(const LRCT& rect) {
  Shape(0x34, 0x30, rect, lastRect_, nullptr);
}

void PicPicture::PicCaptureRoundRect(const LRCT& rect, LONG cornerWidth, LONG cornerHeight) {
  // The corner size is a state of its own in the stream, written when it changes and before the
  // shape that uses it; height goes before width.
  if (cornerWidth != cornerWidth_ || cornerHeight != cornerHeight_) {
    Put8(0x0B);
    Put16(cornerHeight);
    Put16(cornerWidth);
    cornerWidth_ = cornerWidth;
    cornerHeight_ = cornerHeight;
  }
  Shape(0x44, 0x40, rect, lastRoundRect_, nullptr);
}

void PicPicture::PicCaptureOval(const LRCT& rect) {
  Shape(0x54, 0x50, rect, lastOval_, nullptr);
}

// The arc runs clockwise from the second point to the first. With the first point at 0 degrees and
// the second at 270, the difference is -270, so the start is 270 and the sweep 90. Points at the
// same angle give a full turn of 360, not an empty arc.
void PicPicture::PicCaptureArc(const LRCT& rect, LONG h1, LONG v1, LONG h2, LONG v2) {
  const LRCT r = Clamped(rect);
  const LONG first = pic::PointAngle(r, {v1, h1});
  const LONG start = pic::PointAngle(r, {v2, h2});
  LONG arc = first - start;
  if (arc == 0) arc = 360;
  if (arc < 0) arc += 360;
  const SHORT angles[2] = {SHORT(start), SHORT(arc)};
  Shape(0x64, 0x60, r, lastArc_, angles);
}

// The size word counts itself, the bounding box and 4 bytes per point, so 8189 points (32766
// bytes) are the most that can be recorded.
void PicPicture::PicCapturePolygon(const LPNT* points, SHORT count) {
  if (!points || count <= 0) return;
  // The size word is 16 bits: a polygon that does not fit is left out.
  if (10 + 4 * LONG(count) > 32767) {
    UiErr(eErrorLevelLow, kPicFile, 280);
    return;
  }
  // The box is built from clamped points because Put16 clamps them the same way; otherwise box and
  // points could disagree.
  LRCT box{Clamp16(points[0].v), Clamp16(points[0].h), Clamp16(points[0].v), Clamp16(points[0].h)};
  for (SHORT i = 1; i < count; ++i) {
    box.top = std::min<LONG>(box.top, Clamp16(points[i].v));
    box.bottom = std::max<LONG>(box.bottom, Clamp16(points[i].v));
    box.left = std::min<LONG>(box.left, Clamp16(points[i].h));
    box.right = std::max<LONG>(box.right, Clamp16(points[i].h));
  }
  auto write = [&](std::uint8_t op) {
    Put8(op);
    Put16(10 + 4 * LONG(count));
    PutRect(box);
    for (SHORT i = 0; i < count; ++i) {
      Put16(points[i].v);
      Put16(points[i].h);
    }
  };
  if (FillState()) write(0x74);
  if (PenState()) write(0x70);
}

// The text ends at the given length, at 255 bytes or at the first zero byte, whichever comes
// first; the length is stored in one byte. With a null text or a length of 0 or less, an empty
// text is still recorded.
void PicPicture::PicCaptureText(LONG v, LONG h, const char* text, SHORT length) {
  TextState();
  std::size_t n = 0;
  const std::size_t limit =
      text && length > 0 ? std::min<std::size_t>(std::size_t(length), 255) : 0;
  while (n < limit && text[n]) ++n;
  Put8(0x28);
  Put16(v);
  Put16(h);
  Put8(std::uint8_t(n));
  PutBytes(text, ULONG(n));
}

void PicPicture::PicCaptureTextInRect(LONG v, LONG h, eUtlAnchor anchor, SHORT flags, SHORT length,
                                      const char* text) {
  // The results are ignored: the text is recorded whether or not pen and fill draw, and the calls
  // just bring the stream's state up to date.
  FillState();
  PenState();
  TextState();
  // The comment's length is 16 bits: the text is cut to what fits.
  constexpr std::size_t kRoom = 32767 - 4 - 10;
  std::size_t bytes = 0;
  LONG n = 0;
  if (text && length < 0) {
    // A negative length means the whole text up to its end. The stored count is then negative and
    // includes the terminating zero: "abc" gives 4 bytes and n = -4.
    bytes = std::min(std::strlen(text) + 1, kRoom);
    n = -LONG(bytes);
  } else if (text) {
    while (bytes < std::size_t(length) && bytes < kRoom && text[bytes]) ++bytes;
    n = LONG(bytes);
  }
  PrivateHead(kPicCommentTextInRect, ULONG(10 + bytes));
  Put16(v);
  Put16(h);
  Put16(anchor);
  Put16(flags);
  Put16(n);
  // The terminator is written separately because a text cut to kRoom has an ordinary character in
  // its last place; this way the recorded text still ends with a zero.
  if (n < 0 && bytes > 0) {
    PutBytes(text, ULONG(bytes - 1));
    Put8(0);
  } else {
    PutBytes(text, ULONG(bytes));
  }
}

// Records the place and a zero, 12 bytes in all, but no pixels. The order here is left, top,
// right, bottom, unlike PutRect, so the two must not be exchanged.
void PicPicture::PicCaptureBitmap(const LRCT& rect) {
  TextState();
  PrivateHead(kPicCommentBitmap, 12);
  Put16(rect.left);
  Put16(rect.top);
  Put16(rect.right);
  Put16(rect.bottom);
  Put32(0);
}

// The caller's kind and data go out as they are, without the signature PrivateHead adds. A length
// of 0 uses the short opcode 0xA0, which has no length word, and ignores data. A length that is
// negative or above 32767, or a null data pointer, is reported and nothing is written, so the
// stream stays readable.
void PicPicture::PicCaptureComment(SHORT kind, LONG length, const void* data) {
  if (length == 0) {
    Put8(0xA0);
    Put16(kind);
    return;
  }
  if (length < 0 || length > 32767 || !data) {
    UiErr(eErrorLevelLow, kPicFile, 281);
    return;
  }
  Put8(0xA1);
  Put16(kind);
  Put16(length);
  PutBytes(data, ULONG(length));
}
