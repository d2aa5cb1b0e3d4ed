/*
 * Plays an enhanced metafile onto a Canvas, scaled so that its frame fills a target rectangle.
 * Play checks the framing of the records before anything is drawn, Header works out the scale, and
 * Do then takes the records in order. Some change the State or the table of objects; others map
 * their coordinates through X and Y, pass the State to the canvas with Prepare and draw.
 * Malformed, thrown from any depth, ends the play, and the canvas is restored either way.
 */
#include "platform/gdi/emf_play.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/emf.h"

namespace gdi {
namespace {

// Records the writer does not emit but other programs do.
enum : std::uint32_t {
  kPolylineTo = 6,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kSaveDC = 33,
  kRestoreDC = 34,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolylineTo16 = 89,
  kExtCreatePen = 95,
};

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// The header without its extensions, which is as far as Header reads: its last field starts at 84.
constexpr std::uint32_t kHeaderMin = 88;
// This bit marks a stock object; the remaining bits are its number.
constexpr std::uint32_t kStock = 0x80000000;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kEtoOpaque = 0x0002;
constexpr std::uint32_t kEtoClipped = 0x0004;
// Limits the memory that a long run of save records can take; one more than this stops the play.
constexpr std::size_t kMaxSavedStates = 1024;

// The pen mode of each binary raster operation (1 to 16).
constexpr PenMode kModeOfRop2[17] = {
    pmCopy,        pmBlack, pmNotMerge,    pmMaskNotPen, pmNotCopy, pmMaskPenNot,
    pmNot,         pmXor,   pmNotMask,     pmMask,       pmNotXor,  pmNop,
    pmMergeNotPen, pmCopy,  pmMergePenNot, pmMerge,      pmWhite};

// A fault in the file: the play stops at the record that holds it.
struct Malformed {};

// One record with checked access. Offsets count from the start of the record, so the first field
// after type and size is at 8. A read beyond the end throws Malformed instead of touching the next
// record.
struct Record {
  std::uint32_t type;
  std::span<const std::uint8_t> bytes;

  // Takes 64 bits so that sums of offsets and sizes from the file cannot wrap round and pass the
  // test.
  void Need(std::uint64_t size) const {
    if (bytes.size() < size) throw Malformed{};
  }
  std::uint32_t U32(std::size_t off) const {
    Need(std::uint64_t(off) + 4);
    return bytes[off] | (bytes[off + 1] << 8) | (std::uint32_t(bytes[off + 2]) << 16) |
           (std::uint32_t(bytes[off + 3]) << 24);
  }
  std::int32_t I32(std::size_t off) const { return std::int32_t(U32(off)); }
  // The sign is kept, so the bytes FF FF read as -1.
  std::int16_t I16(std::size_t off) const {
    Need(std::uint64_t(off) + 2);
    return std::int16_t(bytes[off] | (bytes[off + 1] << 8));
  }
  Point Pt(std::size_t off) const { return {I32(off), I32(off + 4)}; }
  Rect Rc(std::size_t off) const { return {I32(off), I32(off + 4), I32(off + 8), I32(off + 12)}; }
};

// A pen as the file describes it, with its width in logical units; Prepare scales it when a
// primitive is drawn. The defaults are those of a fresh device context.
struct LogPen {
  Color color = 0;
  std::int32_t width = 0;
  PenStyle style = psSolid;
  // Kept apart from the style because a pen may draw nothing for other reasons, such as a null
  // brush in an extended pen. Prepare tests this flag before the style.
  bool null = false;
};

struct LogBrush {
  Color color = 0xFFFFFF;
  BrushStyle style = bsSolid;
};

enum class Kind { Pen, Brush, Font };
// Just the member that matches kind has a meaning. Select copies it into the State, so deleting or
// replacing the object later does not disturb a selection already made.
struct Object {
  Kind kind;
  LogPen pen;
  LogBrush brush;
  Font font;
};

// The metafile's own device context.
struct State {
  // The whole struct is copied by a save record, so what a restore has to bring back belongs in
  // here.
  LogPen pen;
  LogBrush brush;
  Font font;
  Color textColor = 0;
  Color bkColor = 0xFFFFFF;
  BkMode bkMode = OPAQUE;
  std::uint32_t textAlign = TA_LEFT | TA_TOP;
  PolyFillMode fillMode = ALTERNATE;
  PenMode mode = pmCopy;
  int mapMode = MM_TEXT;
  Point windowOrg, viewportOrg;
  Size windowExt{1, 1}, viewportExt{1, 1};
  Point pos;                   // logical
  std::optional<Region> clip;  // target device pixels; none: the canvas's own clip alone
};

// Maps one coordinate as a * v + b. The arithmetic stays in double and is rounded once at the end,
// so equal logical coordinates meet on the same pixel.
struct Axis {
  double a = 1, b = 0;
  std::int32_t operator()(double v) const { return RoundAway(a * v + b); }
};

// Takes the number without the kStock bit: the recorder's null brush 0x80000005 arrives as 5 and
// its null pen 0x80000008 as 8.
std::optional<Object> StockObject(std::uint32_t n) {
  Object o{};
  switch (n) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: {  // white, light grey, grey, dark grey, black
      static constexpr Color kGreys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
      o.kind = Kind::Brush;
      o.brush = {kGreys[n], bsSolid};
      return o;
    }
    case 5:
      o.kind = Kind::Brush;
      o.brush = {0, bsClear};
      return o;
    case 6:
    case 7:
    case 8:
      o.kind = Kind::Pen;
      // Number 6 is the white pen, 7 the black one and 8 the null pen.
      o.pen = {n == 6 ? Color(0xFFFFFF) : Color(0), 0, psSolid, n == 8};
      return o;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      // These numbers all give the default Font.
      o.kind = Kind::Font;
      return o;
    default:
      return std::nullopt;  // palettes and unknown numbers select nothing
  }
}

// Serves a single play: the scale, objects, saved states and end mark are set up once and not
// reset.
class Player {
 public:
  Player(Canvas& canvas, Rect target) : canvas_(canvas), target_(target) {}

  bool Play(std::span<const std::uint8_t> file);

 private:
  void Header(const Record& r);
  void Do(const Record& r);
  Axis X() const;
  Axis Y() const;
  double PageScale(bool horizontal) const;
  Point Map(Point p) const { return {X()(p.x), Y()(p.y)}; }
  Rect MapRect(const Rect& r, bool normalise) const;
  Region ReferenceRegion(const Record& r);
  void ApplyClip();
  void CombineClip(const Region& region, RegionOp op);
  void Select(std::uint32_t handle);
  void Prepare(bool fill);
  void Points(const Record& r, bool sixteen, int what);
  void Text(const Record& r);
  void Bitmap(const Record& r);
  std::size_t Index(std::uint32_t handle) const;

  Canvas& canvas_;
  Rect target_;
  // The clip the canvas had before the play; ApplyClip keeps the drawing inside it.
  std::optional<Region> baseClip_;
  // Reference device to target: device = ref * scale + offset.
  double refX_ = 1, refY_ = 1, offX_ = 0, offY_ = 0;
  double mmPerRefX_ = 0.01, mmPerRefY_ = 0.01;
  // With a count of 1 no handle is valid, as 0 is the metafile itself; Header puts in the file's
  // own count.
  std::uint32_t handles_ = 1;
  // A map takes memory for created objects alone, whatever count the header claims.
  std::map<std::uint32_t, Object> objects_;
  State st_;
  std::vector<State> saved_;
  bool ended_ = false;
};

// Returns false for a file that is refused or breaks off. A framing fault is found before the
// canvas is touched; a fault inside a record leaves on the canvas what earlier records drew.
bool Player::Play(std::span<const std::uint8_t> file) {
  // The framing first: nothing is drawn from a file whose records do not fit it.
  std::vector<Record> records;
  {
    std::size_t pos = 0;
    std::size_t end = file.size();
    bool eof = false;
    while (pos < end && !eof) {
      if (end - pos < 8) return false;
      Record head{0, file.subspan(pos, 8)};
      const std::uint32_t type = head.U32(0), size = head.U32(4);
      // Written as size > end - pos and not pos + size > end, so that the sum cannot overflow.
      if (size < 8 || size % 4 || size > end - pos) return false;
      if (records.empty()) {
        if (type != EMR_HEADER || size < kHeaderMin) return false;
        const Record h{type, file.subspan(pos, size)};
        if (h.U32(40) != kSignature) return false;
        const std::uint32_t total = h.U32(48);
        if (total < size || total > file.size()) return false;  // cut short
        // From here on the header's own size is the limit, so bytes that follow the metafile are
        // ignored. The test above ensures that it is no smaller than the header record.
        end = total;
      }
      records.push_back({type, file.subspan(pos, size)});
      eof = type == EMR_EOF;
      pos += size;
    }
    // Reached without EOF when the bytes run out first, and for an empty file too.
    if (!eof) return false;  // cut short at a record boundary
  }

  // Read before the play changes the clip.
  if (const Region* c = canvas_.ClipRegion()) baseClip_ = *c;
  const int depth = canvas_.SaveDC();
  // Player maps to device pixels itself, so the canvas must add no mapping of its own; otherwise
  // coordinates would be scaled or shifted twice.
  canvas_.SetMapMode(MM_TEXT);
  canvas_.SetWindowOrg(0, 0);
  canvas_.SetViewportOrg(0, 0);
  canvas_.SetTextAlign(TA_LEFT | TA_TOP);
  bool ok = true;
  try {
    Header(records.front());
    for (std::size_t i = 1; i < records.size() && !ended_; ++i) Do(records[i]);
  } catch (const Malformed&) {
    ok = false;
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  canvas_.RestoreDC(depth);
  return ok;
}

// Works out the scale from reference pixels to the target. With 0.01 mm per pixel, a frame from 0
// to 21000 is 21000 pixels wide; on a target 1050 wide that makes refX_ 0.05. The offset then
// places the frame's left edge on the target's left edge.
void Player::Header(const Record& r) {
  const Rect frame = r.Rc(24);  // 0.01 mm
  // The count takes the lower 16 bits; the upper half of the field is reserved.
  handles_ = r.U32(56) & 0xFFFF;
  const Size devPx{r.I32(72), r.I32(76)};
  const Size devMm{r.I32(80), r.I32(84)};
  // Both pairs are used as divisors, directly or through mmPerRefX_ and mmPerRefY_, so zero has to
  // be refused first.
  if (devPx.cx <= 0 || devPx.cy <= 0 || devMm.cx <= 0 || devMm.cy <= 0) throw Malformed{};
  mmPerRefX_ = double(devMm.cx) / devPx.cx;
  mmPerRefY_ = double(devMm.cy) / devPx.cy;
  // The frame in reference pixels.
  const double fl = frame.left / 100.0 / mmPerRefX_, fr = frame.right / 100.0 / mmPerRefX_;
  const double ft = frame.top / 100.0 / mmPerRefY_, fb = frame.bottom / 100.0 / mmPerRefY_;
  // An empty or reversed frame would divide by zero or mirror the picture.
  if (!(fr > fl) || !(fb > ft)) throw Malformed{};
  refX_ = target_.Width() / (fr - fl);
  refY_ = target_.Height() / (fb - ft);
  offX_ = target_.left - fl * refX_;
  offY_ = target_.top - ft * refY_;
  // One test covers all four: an infinity or NaN in any of them makes the sum non-finite.
  if (!std::isfinite(refX_ + refY_ + offX_ + offY_)) throw Malformed{};
}

// Logical units to reference pixels, per axis, under the mapping mode.
double Player::PageScale(bool horizontal) const {
  const double mmPerRef = horizontal ? mmPerRefX_ : mmPerRefY_;
  // In the modes with fixed physical units y grows upwards while pixels count downwards, hence the
  // minus on that axis.
  const double flip = horizontal ? 1.0 : -1.0;
  switch (st_.mapMode) {
    case 2:
      // A tenth of a millimetre per unit: at 0.01 mm per pixel this gives 10 pixels.
      return flip * 0.1 / mmPerRef;  // MM_LOMETRIC
    case 3:
      return flip * 0.01 / mmPerRef;  // MM_HIMETRIC
    case 4:
      return flip * 0.254 / mmPerRef;  // MM_LOENGLISH
    case 5:
      return flip * 0.0254 / mmPerRef;  // MM_HIENGLISH
    case 6:
      return flip * 25.4 / 1440 / mmPerRef;  // MM_TWIPS
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      // The divisors cannot be 0, because Do refuses extents with a zero in them. A window of 1000
      // on a viewport of 500 gives 0.5.
      double sx = double(st_.viewportExt.cx) / st_.windowExt.cx;
      double sy = double(st_.viewportExt.cy) / st_.windowExt.cy;
      if (st_.mapMode == MM_ISOTROPIC) {
        // A logical unit keeps one physical size on both axes: the larger shrinks.
        const double mx = std::abs(sx) * mmPerRefX_, my = std::abs(sy) * mmPerRefY_;
        // Compares the physical size of a unit on each axis: with 0.02 mm across and 0.01 mm down,
        // the horizontal scale is halved. copysign keeps a mirrored axis mirrored.
        if (mx > my) sx = std::copysign(my / mmPerRefX_, sx);
        if (my > mx) sy = std::copysign(mx / mmPerRefY_, sy);
      }
      return horizontal ? sx : sy;
    }
    default:
      return 1.0;  // MM_TEXT
  }
}

// Joins two steps into one factor and one offset: reference = viewportOrg + s * (v - windowOrg),
// then target = reference * refX_ + offX_. With s = 2, window origin 10, viewport origin 5, refX_
// 0.5 and offX_ 100, the value 20 gives 25 and then 112.5, before rounding. It is worked out from
// st_ on each call, so a change of mapping counts from the next record on.
Axis Player::X() const {
  const double s = PageScale(true);
  return {s * refX_, (st_.viewportOrg.x - s * st_.windowOrg.x) * refX_ + offX_};
}

Axis Player::Y() const {
  const double s = PageScale(false);
  return {s * refY_, (st_.viewportOrg.y - s * st_.windowOrg.y) * refY_ + offY_};
}

Rect Player::MapRect(const Rect& r, bool normalise) const {
  const Point a = Map({r.left, r.top}), c = Map({r.right, r.bottom});
  if (!normalise) return {a.x, a.y, c.x, c.y};
  // A mirrored axis maps left to the right of right, so the corners are put in order again.
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Intersects the file's clip with the one the canvas came with, so a metafile can narrow the
// drawing area but not widen it. Without a clip of its own, the file gets the canvas's clip back.
void Player::ApplyClip() {
  if (!st_.clip) {
    canvas_.SelectClipRegion(baseClip_ ? &*baseClip_ : nullptr);
    return;
  }
  Region r = *st_.clip;
  if (baseClip_) r.Intersect(*baseClip_);
  canvas_.SelectClipRegion(&r);
}

void Player::CombineClip(const Region& region, RegionOp op) {
  if (op == RGN_COPY) {
    st_.clip = region;
  } else {
    // With no clip set there is still an area to intersect with or subtract from: the canvas's
    // full reach. st_.clip is stored without baseClip_, which ApplyClip adds each time.
    Region current = st_.clip ? *st_.clip : Region::FromRect(canvas_.RegionReach());
    current.Combine(region, op);
    st_.clip = std::move(current);
  }
  ApplyClip();
}

// Region data of a clip record, in reference pixels, mapped to the target.
Region Player::ReferenceRegion(const Record& r) {
  // The size of the region data is at 8 and the data starts at 16: a header of 32 bytes with the
  // count at 24, then the rectangles from 48 on.
  const std::uint32_t cb = r.U32(8);
  r.Need(16 + std::uint64_t(cb));
  // Comes before the subtraction below, which would wrap round for smaller values.
  if (cb < 32) throw Malformed{};
  const std::uint32_t count = r.U32(24);
  // Multiplied in 64 bits, as a large count would wrap in 32. It also keeps the reserve below in
  // proportion to the record's real size.
  if (std::uint64_t(count) * 16 > cb - 32) throw Malformed{};
  std::vector<Region> parts;
  parts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Clip regions are in reference pixels, so the window and viewport mapping of X and Y is left
    // out here. The clip rectangle records, in logical units, do go through it.
    const Rect q = r.Rc(48 + 16 * std::size_t(i));
    parts.push_back(
        Region::FromRect(RoundAway(q.left * refX_ + offX_), RoundAway(q.top * refY_ + offY_),
                         RoundAway(q.right * refX_ + offX_), RoundAway(q.bottom * refY_ + offY_)));
  }
  return Region::UnionOf(std::move(parts));
}

// Accepts 1 up to the header's count less 1. Anything else is a fault in the file and stops the
// play, unlike a valid handle with no object in it.
std::size_t Player::Index(std::uint32_t handle) const {
  if (handle == 0 || handle >= handles_) throw Malformed{};
  return handle;
}

// An unknown stock number leaves the selection as it was.
void Player::Select(std::uint32_t handle) {
  std::optional<Object> o;
  if (handle & kStock) {
    o = StockObject(handle & ~kStock);
    if (!o) return;
  } else {
    const auto it = objects_.find(std::uint32_t(Index(handle)));
    if (it == objects_.end()) return;  // nothing there: the selection fails, the play goes on
    o = it->second;
  }
  switch (o->kind) {
    case Kind::Pen:
      st_.pen = o->pen;
      break;
    case Kind::Brush:
      st_.brush = o->brush;
      break;
    case Kind::Font:
      st_.font = o->font;
      break;
  }
}

// The canvas gets the state for the next primitive, in device pixels. The canvas takes the
// background colour from a solid brush, so figures without fill and text get one of the
// background colour while the background is opaque.
void Player::Prepare(bool fill) {
  // Pen widths follow the horizontal scale and font heights the vertical one; mirroring must not
  // make either negative.
  const double sx = std::abs(X().a), sy = std::abs(Y().a);
  Pen pen;
  pen.color = st_.pen.color;
  pen.style = st_.pen.null ? psClear : st_.pen.style;
  // A width of 0 stays 0, the thinnest line. Other widths keep at least one pixel: 3 at a scale of
  // 0.1 is 0.3, rounds to 0 and becomes 1.
  pen.width = st_.pen.width <= 0 ? 0 : std::max(1, RoundAway(st_.pen.width * sx));
  pen.mode = st_.mode;
  canvas_.pen = pen;
  if (fill)
    canvas_.brush = {st_.brush.color, st_.brush.style};
  else
    canvas_.brush = {st_.bkColor, st_.bkMode == OPAQUE ? bsSolid : bsClear};
  canvas_.SetBkMode(st_.bkMode);
  Font f = st_.font;
  f.color = st_.textColor;
  f.escapement %= 3600;  // the same angle, and one that every device can negate
  if (f.height != 0) {
    std::int32_t h = RoundAway(f.height * sy);
    // A height must not round to 0, which is treated above as no height given. The sign is kept,
    // as it carries meaning in a font height: -12 at a scale of 0.02 becomes -1.
    if (h == 0) h = f.height < 0 ? -1 : 1;
    f.height = h;
  }
  canvas_.font = f;
  canvas_.SetPolyFillMode(st_.fillMode);
}

// what: 0 polyline, 1 polygon, 2 polyline from the current position.
void Player::Points(const Record& r, bool sixteen, int what) {
  const std::uint32_t count = r.U32(24);
  const std::size_t each = sixteen ? 4 : 8;
  // Reading the count has already shown that the record has 28 bytes, so the subtraction cannot
  // wrap. The test also limits the reserve below.
  if (std::uint64_t(count) * each > r.bytes.size() - 28) throw Malformed{};
  std::vector<Point> pts;
  // One more for the current position that starts a continued polyline.
  pts.reserve(count + 1);
  if (what == 2) pts.push_back(Map(st_.pos));
  Point last = st_.pos;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t off = 28 + each * i;
    last = sixteen ? Point{r.I16(off), r.I16(off + 2)} : r.Pt(off);
    pts.push_back(Map(last));
  }
  // The last point is remembered in logical units. Plain polylines and polygons neither use nor
  // move the position.
  if (what == 2 && count) st_.pos = last;
  if (pts.empty()) return;
  Prepare(what == 1);
  if (what == 1)
    canvas_.Polygon(pts);
  else
    canvas_.Polyline(pts);
}

void Player::Text(const Record& r) {
  const Point ref = r.Pt(36);
  const std::uint32_t n = r.U32(44), off = r.U32(48), options = r.U32(52);
  // The offset counts from the start of the record; each character takes 2 bytes. Checked before
  // the string is reserved, so a false count cannot ask for a huge one.
  if (std::uint64_t(off) + 2 * std::uint64_t(n) > r.bytes.size()) throw Malformed{};
  QString unicode;
  unicode.reserve(int(n));
  for (std::uint32_t i = 0; i < n; ++i)
    unicode.append(QChar(char16_t(std::uint16_t(r.I16(off + 2 * std::size_t(i))))));
  const std::string text = QStringToCp1252(unicode);
  Prepare(false);
  // Keeps just the bits for horizontal and vertical alignment and drops others, such as the one
  // that updates the current position.
  canvas_.SetTextAlign(st_.textAlign & (TA_CENTER | TA_BASELINE));
  const Point p = Map(ref);
  const Rect box = MapRect(r.Rc(56), true);
  if ((options & kEtoOpaque) && !box.IsEmpty()) {
    // FillRect paints with the canvas's brush, so it is exchanged for the fill and put back: the
    // text still needs the one Prepare chose for its background.
    const Brush keep = canvas_.brush;
    canvas_.brush = {st_.bkColor, bsSolid};
    canvas_.FillRect(box);
    canvas_.brush = keep;
  }
  // Tested after the fill, because an opaque record without characters still paints its rectangle.
  if (text.empty()) return;
  if (options & kEtoClipped)
    canvas_.TextRect(box, p.x, p.y, text);
  else
    canvas_.TextOut(p.x, p.y, text);
}

void Player::Bitmap(const Record& r) {
  r.Need(80);
  const std::uint32_t offBmi = r.U32(48), cbBmi = r.U32(52);
  const std::uint32_t offBits = r.U32(56), cbBits = r.U32(60);
  const std::uint32_t usage = r.U32(64), rop = r.U32(68);
  // Header and rows each have an offset and a size of their own and may lie apart in the record,
  // so both ranges are checked before they are copied.
  r.Need(std::uint64_t(offBmi) + cbBmi);
  r.Need(std::uint64_t(offBits) + cbBits);
  if (cbBmi < 12) throw Malformed{};
  if (usage != 0 || rop != kSrcCopy) return;  // palette indices and other operations: skipped
  // A BMP file image of the header and the rows, for the decoder that checks them.
  std::vector<std::uint8_t> bmp;
  // The file size has to fit the 32-bit field of a BMP header.
  if (14 + std::uint64_t(cbBmi) + cbBits > 0xFFFFFFFFu) throw Malformed{};
  const std::uint32_t total = 14 + cbBmi + cbBits;
  bmp.reserve(total);
  // The rows follow the 14 bytes of the file header and the bitmap header: with 40 bytes of the
  // latter they start at 54.
  const std::uint32_t start = 14 + cbBmi;
  const std::uint8_t head[14] = {'B',
                                 'M',
                                 std::uint8_t(total),
                                 std::uint8_t(total >> 8),
                                 std::uint8_t(total >> 16),
                                 std::uint8_t(total >> 24),
                                 0,
                                 0,
                                 0,
                                 0,
                                 std::uint8_t(start),
                                 std::uint8_t(start >> 8),
                                 std::uint8_t(start >> 16),
                                 std::uint8_t(start >> 24)};
  bmp.insert(bmp.end(), head, head + 14);
  bmp.insert(bmp.end(), r.bytes.begin() + offBmi, r.bytes.begin() + offBmi + cbBmi);
  bmp.insert(bmp.end(), r.bytes.begin() + offBits, r.bytes.begin() + offBits + cbBits);
  Dib dib;
  // The decoder's own exception is turned into Malformed, the kind that Play catches.
  try {
    dib = Dib::ReadBmpFile(bmp);
  } catch (const EBitmapError&) {
    throw Malformed{};
  }
  if (dib.Empty()) throw Malformed{};
  const Point dest = r.Pt(24);
  const std::int64_t cx = r.I32(72), cy = r.I32(76);
  const Point a = Map(dest);
  const Axis x = X(), y = Y();
  // Position and extent are added as double, since two 32-bit values may overflow. A negative
  // extent puts this corner left of or above the first; the order is kept, because it mirrors the
  // bitmap.
  const Point c{x(double(dest.x) + double(cx)), y(double(dest.y) + double(cy))};
  Prepare(false);
  canvas_.StretchDraw({a.x, a.y, c.x, c.y}, dib);
}

// Carries out one record. State records change st_ and mostly reach the canvas with the next
// Prepare; clip changes go there at once.
void Player::Do(const Record& r) {
  switch (r.type) {
    case EMR_EOF:
      ended_ = true;
      break;
    case EMR_SETMAPMODE: {
      const std::uint32_t m = r.U32(8);
      if (m >= 1 && m <= 8) st_.mapMode = int(m);
      break;
    }
    case kSetWindowExtEx:
    case kSetViewportExtEx: {
      const Size s{r.I32(8), r.I32(12)};
      if (s.cx == 0 || s.cy == 0) break;  // refused, as by the platform
      // Extents count just in the two modes that scale freely; in the others the record is
      // ignored.
      if (st_.mapMode != MM_ISOTROPIC && st_.mapMode != MM_ANISOTROPIC) break;
      (r.type == kSetWindowExtEx ? st_.windowExt : st_.viewportExt) = s;
      break;
    }
    case kSetWindowOrgEx:
      st_.windowOrg = r.Pt(8);
      break;
    case kSetViewportOrgEx:
      st_.viewportOrg = r.Pt(8);
      break;
    case kSaveDC:
      if (saved_.size() >= kMaxSavedStates) throw Malformed{};
      saved_.push_back(st_);
      break;
    case kRestoreDC: {
      const std::int32_t rel = r.I32(8);
      const std::int64_t n = std::int64_t(saved_.size());
      // A negative number counts back from the latest state, a positive one from the first. With
      // three saved, -1 gives index 2 and 1 gives index 0.
      const std::int64_t to = rel < 0 ? n + rel : std::int64_t(rel) - 1;  // the state kept
      if (to < 0 || to >= n) break;  // not saved: the call fails, the play goes on
      st_ = saved_[std::size_t(to)];
      // Drops the restored state together with those saved after it.
      saved_.resize(std::size_t(to));
      // Prepare does not set the clip, so it has to be applied again here.
      ApplyClip();
      break;
    }
    case EMR_SETBKMODE: {
      const std::uint32_t m = r.U32(8);
      if (m == TRANSPARENT || m == OPAQUE) st_.bkMode = BkMode(m);
      break;
    }
    case EMR_SETPOLYFILLMODE: {
      const std::uint32_t m = r.U32(8);
      if (m == ALTERNATE || m == WINDING) st_.fillMode = PolyFillMode(m);
      break;
    }
    case EMR_SETROP2: {
      const std::uint32_t m = r.U32(8);
      // The range test guards the table, whose entry 0 belongs to no operation.
      if (m >= 1 && m <= 16) st_.mode = kModeOfRop2[m];
      break;
    }
    case EMR_SETSTRETCHBLTMODE:
      break;  // every device takes the nearest pixel
    case EMR_SETTEXTALIGN:
      st_.textAlign = r.U32(8);
      break;
    case EMR_SETTEXTCOLOR:
      st_.textColor = r.U32(8) & 0xFFFFFF;
      break;
    case EMR_SETBKCOLOR:
      st_.bkColor = r.U32(8) & 0xFFFFFF;
      break;
    case EMR_MOVETOEX:
      st_.pos = r.Pt(8);
      break;
    case EMR_LINETO: {
      const Point to = r.Pt(8);
      Prepare(false);
      // The position is stored in logical units and mapped here, so a change of mapping since the
      // last move is taken into account.
      const Point a = Map(st_.pos), b = Map(to);
      canvas_.MoveTo(a.x, a.y);
      canvas_.LineTo(b.x, b.y);
      st_.pos = to;
      break;
    }
    case EMR_POLYLINE:
      Points(r, false, 0);
      break;
    case EMR_POLYGON:
      Points(r, false, 1);
      break;
    case kPolylineTo:
      Points(r, false, 2);
      break;
    case kPolyline16:
      Points(r, true, 0);
      break;
    case kPolygon16:
      Points(r, true, 1);
      break;
    case kPolylineTo16:
      Points(r, true, 2);
      break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
      const Rect d = MapRect(r.Rc(8), true);
      Prepare(true);
      if (r.type == EMR_RECTANGLE)
        canvas_.Rectangle(d.left, d.top, d.right, d.bottom);
      else
        canvas_.Ellipse(d.left, d.top, d.right, d.bottom);
      break;
    }
    case EMR_ROUNDRECT: {
      const Rect d = MapRect(r.Rc(8), true);
      // The corner is a size and not a point, so the scale applies without the offset, and
      // mirroring is removed.
      const Size c = {RoundAway(std::abs(r.I32(24) * X().a)),
                      RoundAway(std::abs(r.I32(28) * Y().a))};
      Prepare(true);
      canvas_.RoundRect(d.left, d.top, d.right, d.bottom, c.cx, c.cy);
      break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: {
      const Rect d = MapRect(r.Rc(8), true);
      Point s = Map(r.Pt(24)), e = Map(r.Pt(32));
      // One mirrored axis turns the direction of travel round.
      if ((X().a < 0) != (Y().a < 0)) std::swap(s, e);
      Prepare(r.type != EMR_ARC);
      if (r.type == EMR_ARC)
        canvas_.Arc(d.left, d.top, d.right, d.bottom, s.x, s.y, e.x, e.y);
      else if (r.type == EMR_CHORD)
        canvas_.Chord(d.left, d.top, d.right, d.bottom, s.x, s.y, e.x, e.y);
      else
        canvas_.Pie(d.left, d.top, d.right, d.bottom, s.x, s.y, e.x, e.y);
      break;
    }
    case EMR_CREATEPEN: {
      const std::size_t h = Index(r.U32(8));
      Object o{};
      o.kind = Kind::Pen;
      const std::uint32_t style = r.U32(12) & 0xF;
      // Styles beyond those the canvas knows are drawn solid.
      o.pen.style = style <= psInsideFrame ? PenStyle(style) : psSolid;
      o.pen.null = style == psClear;
      // The width is a point in the record; x at 16 holds it, and the colour follows at 24.
      o.pen.width = r.I32(16);
      o.pen.color = r.U32(24) & 0xFFFFFF;
      // Replaces whatever the handle held before.
      objects_[std::uint32_t(h)] = o;
      break;
    }
    case kExtCreatePen: {
      const std::size_t h = Index(r.U32(8));
      Object o{};
      o.kind = Kind::Pen;
      // The low four bits hold the line style; those above describe caps, joins and the kind of
      // pen.
      const std::uint32_t style = r.U32(28) & 0xF;
      o.pen.style = style <= psInsideFrame ? PenStyle(style) : psSolid;
      o.pen.width = r.I32(32);
      o.pen.null = style == psClear || r.U32(36) == 1;  // BS_NULL strokes nothing
      o.pen.color = r.U32(40) & 0xFFFFFF;
      objects_[std::uint32_t(h)] = o;
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const std::size_t h = Index(r.U32(8));
      Object o{};
      o.kind = Kind::Brush;
      const std::uint32_t style = r.U32(12), hatch = r.U32(20);
      o.brush.color = r.U32(16) & 0xFFFFFF;
      // Hatches 0 to 5 follow on from bsHorizontal, the reverse of what SyncBrush writes. Other
      // brush styles, such as patterns, become solid.
      o.brush.style = style == 1                 ? bsClear
                      : style == 2 && hatch <= 5 ? BrushStyle(bsHorizontal + int(hatch))
                                                 : bsSolid;
      objects_[std::uint32_t(h)] = o;
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      const std::size_t h = Index(r.U32(8));
      // Needed because the style bytes below are read directly and not through a checked accessor.
      // 104 bytes are also what SyncText writes.
      r.Need(104);
      Object o{};
      o.kind = Kind::Font;
      o.font.height = r.I32(12);
      o.font.escapement = r.I32(20);
      // Canvas fonts know just bold or not, so weights are split at 600; the recorder writes 700
      // and 400.
      o.font.bold = r.I32(28) >= 600;
      o.font.italic = r.bytes[32] != 0;
      o.font.underline = r.bytes[33] != 0;
      o.font.strikeOut = r.bytes[34] != 0;
      QString face;
      for (std::size_t i = 0; i < 32; ++i) {
        const char16_t c = char16_t(std::uint16_t(r.I16(40 + 2 * i)));
        // The name ends at the first zero or fills all 32 units. An empty one leaves the default
        // name.
        if (!c) break;
        face.append(QChar(c));
      }
      if (!face.isEmpty()) o.font.name = QStringToCp1252(face);
      objects_[std::uint32_t(h)] = o;
      break;
    }
    case EMR_SELECTOBJECT:
      Select(r.U32(8));
      break;
    case EMR_DELETEOBJECT: {
      const std::uint32_t h = r.U32(8);
      if (h & kStock) break;  // stock objects are never deleted
      // An empty handle is no fault, and a selected object stays in force, as st_ has its own
      // copy.
      objects_.erase(std::uint32_t(Index(h)));
      break;
    }
    case EMR_EXTSELECTCLIPRGN: {
      const std::uint32_t cb = r.U32(8), mode = r.U32(12);
      // Checked before the number is cast to RegionOp.
      if (mode < RGN_AND || mode > RGN_COPY) throw Malformed{};
      if (cb == 0) {
        // No region data means the whole surface, which makes sense for a copy alone.
        if (mode != RGN_COPY) throw Malformed{};
        st_.clip.reset();  // the whole surface again
        ApplyClip();
        break;
      }
      CombineClip(ReferenceRegion(r), RegionOp(mode));
      break;
    }
    case kIntersectClipRect:
    case kExcludeClipRect: {
      const Rect d = MapRect(r.Rc(8), true);
      // Intersecting or subtracting also works when no clip has been set, as CombineClip then
      // starts from the canvas's full reach.
      CombineClip(Region::FromRect(d), r.type == kIntersectClipRect ? RGN_AND : RGN_DIFF);
      break;
    }
    case EMR_EXTTEXTOUTW:
      Text(r);
      break;
    case EMR_STRETCHDIBITS:
      Bitmap(r);
      break;
    default:
      break;  // a record this player does not know draws nothing
  }
}

}  // namespace

// The target is in the canvas's device pixels. The result is false if the file was refused or the
// play broke off, in which case part of the picture may already be drawn.
bool PlayEnhMetaFile(Canvas& canvas, std::span<const std::uint8_t> file, Rect target) {
  Player player(canvas, target);
  return player.Play(file);
}

}  // namespace gdi
