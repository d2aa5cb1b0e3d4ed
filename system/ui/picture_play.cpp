// Walking a picture's opcode stream: playback into a window, the conversion between the two byte
// orders and the read-only measure of its length. One table of 256 rows drives all three.
//
// Every read is checked against the data; a read past it, a length that runs past the data or a
// count that does not fit ends the walk as corrupt: playback draws nothing of that opcode and
// nothing after it, the conversion leaves the stream as it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/gdi/emf.h"
#include "platform/gdi/emf_play.h"
#include "platform/win/dc.h"
#include "system/ui/bitmap.h"
#include "system/ui/picture.h"
#include "system/ui/picture_internal.h"
#include "system/ui/winwindow.h"

// Each opcode is looked up in one static table, and Run calls the row's player or converter or,
// when it has none, skips the row's fixed size. The routines share a PicWalk: its readers advance
// pos and latch bad, and a routine answers true to stop the walk. Players collect drawing state in
// st and hand it to the window only when something is drawn, through Verb or TextVerb. Converters
// reverse bytes as a side effect of reading, so measuring runs the same routines without writing.
// PicDraw, pic::Convert and pic::Measure set up the walk, and PicDraw puts the window's tool and
// font back afterwards.
struct PicWalk {
  enum Mode { Play, Convert, Measure };

  PicPicture& picture;
  std::uint8_t* data;
  ULONG size;
  ULONG pos = 0;
  Mode mode;
  bool swapped;  // the values are stored most significant byte first
  bool bad = false;
  bool failed = false;  // playback stopped by an opcode it cannot play

  // Playback.
  WinWindow* window = nullptr;
  // Offsets added after the scaling by 14. PicDraw chooses them so that the top left corner of the
  // picture's frame lands on the requested point.
  LONG dv = 0, dh = 0;
  PicPicture::State st{};
  WinTool tool{};
  WinFont font{};
  LONG savedPen = 0, savedFill = 0;
  // The verb whose settings the window holds now. 6 stands for the font set by TextVerb, and 0
  // matches no verb, so the next drawing sets the tool or font again.
  int applied = 0;
  LONG cornerWidth = 0, cornerHeight = 0;
  // Both are kept in window coordinates, already scaled: the line opcodes without a start point
  // continue from the first, the delta texts add to the second.
  LPNT penLocation{}, textLocation{};
  // The last box of each shape family, already scaled, for the opcodes that repeat a shape without
  // carrying a rectangle.
  LRCT lastRect{}, lastRoundRect{}, lastOval{}, lastArc{};

  PicWalk(PicPicture& p, std::uint8_t* d, ULONG n, Mode m, bool sw)
      : picture(p), data(d), size(n), mode(m), swapped(sw) {}

  // The subtraction is unsigned, so pos must not pass size. Code that narrows size to a comment's
  // end has to keep pos at or before that end.
  ULONG Left() const { return size - pos; }
  // The report goes out once per picture, not once per walk, because the flag lives in the
  // picture. Calling this again on a walk that is already bad changes nothing.
  void Corrupt() {
    if (!bad && !picture.readReported_) {
      picture.readReported_ = true;
      pic::ReportRead();
    }
    bad = true;
  }
  // Once bad is set every later read is refused, so a routine may read several values in a row and
  // test bad once before using them. The count is 64 bits wide so that a large length is compared
  // before any narrowing.
  bool Need(std::uint64_t n) {
    if (bad) return false;
    if (n > Left()) {
      Corrupt();
      return false;
    }
    return true;
  }
  // A refused read answers all ones and leaves pos alone. That value can also occur in real data,
  // so only bad tells the two apart.
  std::uint8_t U8() {
    if (!Need(1)) return 0xFF;
    return data[pos++];
  }
  // A 16-bit value as the source order meant it; the conversion reverses it in place.
  std::uint16_t U16() {
    if (!Need(2)) return 0xFFFF;
    std::uint8_t* b = data + pos;
    // The value is taken before the bytes are swapped, so a length is usable while it is being
    // converted. Bytes 01 02 read as 0x0102 when swapped is set and as 0x0201 otherwise.
    const std::uint16_t v =
        swapped ? std::uint16_t(b[0] << 8 | b[1]) : std::uint16_t(b[1] << 8 | b[0]);
    if (mode == Convert) std::swap(b[0], b[1]);
    pos += 2;
    return v;
  }
  LONG S16() { return std::int16_t(U16()); }
  std::uint32_t U32() {
    if (!Need(4)) return 0xFFFFFFFFu;
    std::uint8_t* b = data + pos;
    std::uint32_t v = 0;
    // i counts from the most significant byte down. Bytes 01 02 03 04 give 0x01020304 when swapped
    // is set, and 0x04030201 otherwise, where i = 0 picks b[3].
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[swapped ? i : 3 - i]) << (8 * (3 - i));
    if (mode == Convert) {
      std::swap(b[0], b[3]);
      std::swap(b[1], b[2]);
    }
    pos += 4;
    return v;
  }
  // Takes a signed 64-bit count so that a length smaller than the header it should include shows
  // up as negative and ends the walk, rather than wrapping to a huge one. True means success here,
  // the opposite of a routine's answer, hence the many negated calls.
  bool Skip(std::int64_t n) {
    if (n < 0) {
      Corrupt();
      return false;
    }
    if (!Need(std::uint64_t(n))) return false;
    pos += ULONG(n);
    return true;
  }
  // Reversal happens only in Convert mode, inside U16. In the other modes this just moves past the
  // values.
  void Reverse(int values) {
    for (int i = 0; i < values; ++i) U16();
  }
  // The stream order is top, left, bottom, right; the separate statements keep the reads in that
  // order.
  LRCT ReadRect() {
    LRCT r;
    r.top = S16();
    r.left = S16();
    r.bottom = S16();
    r.right = S16();
    return r;
  }
  // Picture units are multiplied by 14 and shifted, computed in 64 bits and clamped to the LONG
  // range. With v = 0 and a frame top of 10, dv is -140, so a picture value of 10 maps to 0 and 20
  // maps to 140.
  LONG V(LONG pv) const {
    return LONG(std::clamp<std::int64_t>(std::int64_t(pv) * 14 + dv, INT32_MIN, INT32_MAX));
  }
  LONG H(LONG ph) const {
    return LONG(std::clamp<std::int64_t>(std::int64_t(ph) * 14 + dh, INT32_MIN, INT32_MAX));
  }
  LRCT Scaled(const LRCT& r) const { return {V(r.top), H(r.left), V(r.bottom), H(r.right)}; }

  // The tool of a verb (1 frame, 2 paint, 3 erase, 4 invert, 5 fill, 7 a line: paint without a
  // fill, since the fill colour would show in the gaps of dotted and dashed lines, 8 the tool as
  // recorded, for text in a rectangle), handed to the window when another verb was applied last.
  void Verb(int verb) {
    if (applied == verb) return;
    // Starts from the tool applied last, so fields a case does not set carry over from the verb
    // before it, or at first from the window's own tool.
    WinTool t = tool;
    switch (verb) {
      case 1:
      case 2:
      case 3:
      case 7:
        t.pattern = verb == 3 ? st.backPattern : st.penPattern;
        t.fillKind = verb == 1 || verb == 7 ? 2 : verb == 2 ? st.penPattern : st.backPattern;
        t.penColor = st.fore;
        t.fillColor = st.back;
        t.rasterMode = verb == 3 ? 1 : st.penMode;
        t.penWidth = st.penSize;
        t.secondWidth = 1;
        break;
      case 8:
        t.pattern = st.penPattern;
        t.fillKind = st.fillPattern;
        t.penColor = st.fore;
        t.fillColor = st.back;
        t.rasterMode = st.penMode;
        t.penWidth = st.penSize;
        break;
      case 4:
        t.pattern = 2;
        t.fillKind = 0;
        t.penColor = kWinColorBlack;
        t.rasterMode = 2;
        break;
      default:
        t.pattern = 2;
        t.fillKind = st.fillPattern;
        t.penColor = st.fore;
        t.fillColor = st.back;
        t.rasterMode = 1;
        break;
    }
    tool = t;
    window->WinToolSet(&t);
    applied = verb;
  }
  // Shares the applied marker with Verb: after a text the next shape sets its tool again, and
  // after a shape the next text sets its font again.
  void TextVerb() {
    if (applied == 6) return;
    font.SetFace(st.face);
    font.size = st.size;
    font.rotation = st.rotation;
    font.style = USHORT(st.style);
    font.textColor = st.fore;
    font.backColor = st.back;
    font.opaque = st.textFlag;
    window->WinFontSet(&font);
    applied = 6;
  }
  // Must follow every change to st. Without it, a drawing with the same verb as the last one would
  // return early from Verb and use the old colours, patterns or font.
  void State() { applied = 0; }
  // The two symbolic colours stand for the pen and fill colours the window had when playback
  // began, not for whatever st holds now. Other values pass through unchanged.
  LONG Exact(std::uint32_t color) const {
    if (color == std::uint32_t(kWinColorForeground)) return savedPen;
    if (color == std::uint32_t(kWinColorBackground)) return savedFill;
    return LONG(color);
  }
};

namespace {

using Routine = PicOpcodeRoutine;
// The size is used only when the routine for the current mode is null. A size of -1 marks rows
// whose routines work out the length themselves; without a routine, Skip would reject it.
struct Row {
  const char* name = "Reserved";
  SHORT size = 0;
  Routine player = nullptr;
  Routine converter = nullptr;
};

// The low three bits choose the verb, so 0x31 and 0x39 both give 2, paint. Low bits 5 to 7 have no
// shape player in the table, so the verbs 6 to 8 cannot come from here.
int VerbOf(std::uint8_t op) {
  return (op & 7) + 1;  // 0 frame, 1 paint, 2 erase, 3 invert, 4 fill
}

// Readers shared by the players and the converters.

bool SkipWord(PicWalk& w, std::uint8_t) {  // a 16-bit length, then that many bytes
  const std::uint16_t n = w.U16();
  return !w.Skip(n);
}
bool SkipLong(PicWalk& w, std::uint8_t) {  // a 32-bit length, then that many bytes
  const std::uint32_t n = w.U32();
  return !w.Skip(n);
}
bool SkipSized(PicWalk& w, std::uint8_t) {  // a size word that counts itself
  const std::uint16_t n = w.U16();
  // The size word has been read already, so its two bytes come off: a size of 12 skips 10 more. A
  // size of 0 or 1 goes negative and is rejected by Skip.
  return !w.Skip(std::int64_t(n) - 2);
}
bool Skip6(PicWalk& w, std::uint8_t) {
  return !w.Skip(6);
}
template <int N>
bool ReverseN(PicWalk& w, std::uint8_t) {
  w.Reverse(N);
  return w.bad;
}
bool Reverse32(PicWalk& w, std::uint8_t) {
  w.U32();
  return w.bad;
}

// Clip: the region's size and rectangle; the rest of the region is skipped.
bool Clip(PicWalk& w, std::uint8_t) {
  const std::uint16_t n = w.U16();
  w.Reverse(4);
  // 10 is the size word plus the four rectangle values. A plain rectangular region has size 10 and
  // leaves nothing to skip; anything smaller is corrupt.
  return !w.Skip(std::int64_t(n) - 10);
}
bool ShortLineConvert(PicWalk& w, std::uint8_t) {
  w.Reverse(2);
  return !w.Skip(2);
}
// The count byte and the characters of a text.
bool TextBytes(PicWalk& w, std::uint8_t) {
  const std::uint8_t n = w.U8();
  return !w.Skip(n);
}
bool LongTextConvert(PicWalk& w, std::uint8_t op) {
  w.Reverse(2);
  return w.bad || TextBytes(w, op);
}
bool DeltaTextConvert(PicWalk& w, std::uint8_t op) {
  // 0x2B carries two offset bytes, the other two opcodes one. Single bytes need no reversal, nor
  // do the count and characters behind them.
  return !w.Skip(op == 0x2B ? 2 : 1) || TextBytes(w, op);
}
bool FontNameConvert(PicWalk& w, std::uint8_t) {
  const std::uint16_t n = w.U16();
  if (n < 2) {
    w.Corrupt();
    return true;
  }
  w.U16();
  // Unlike a region's size, this length does not count its own word. The 2 taken off is the 16-bit
  // value just reversed, and the name that remains is bytes.
  return !w.Skip(std::int64_t(n) - 2);
}
bool PolyConvert(PicWalk& w, std::uint8_t) {
  const std::uint16_t n = w.U16();
  if (n < 10) {
    w.Corrupt();
    return true;
  }
  // The size counts itself and the bounding rectangle, ten bytes together. For three points n is
  // 22, so 4 + 6 = 10 values are reversed; an odd byte at the end is passed over as it is.
  w.Reverse(4 + (n - 10) / 2);
  return !w.Skip((n - 10) % 2);
}
// The header of a bitmap opcode: row bytes, bounds, source and destination rectangles, mode and,
// with a region, the region. Answers the bitmap's height.
LONG BitsHeader(PicWalk& w, std::uint8_t op, std::uint16_t& rowBytes) {
  rowBytes = w.U16() & 0x7FFF;
  const LRCT bounds = w.ReadRect();
  w.Reverse(8 + 1);  // source, destination, mode
  if (op & 1) {
    const std::uint16_t n = w.U16();
    w.Skip(std::int64_t(n) - 2);
  }
  const LONG height = bounds.bottom - bounds.top;
  if (height < 0) w.Corrupt();
  return height;
}
bool Bits(PicWalk& w, std::uint8_t op) {
  std::uint16_t rowBytes = 0;
  const LONG height = BitsHeader(w, op, rowBytes);
  // Unpacked rows all have the same length, so row bytes times height is the data size: 4 bytes by
  // 16 rows skips 64. The pixel bytes are not reversed.
  return w.bad || !w.Skip(std::int64_t(rowBytes) * height);
}
bool PackBitsConvert(PicWalk& w, std::uint8_t op) {
  std::uint16_t rowBytes = 0;
  const LONG height = BitsHeader(w, op, rowBytes);
  // Each packed row is a count byte and that many bytes, the same layout as a text, so the text
  // reader walks it. The loop ends at the first row that runs past the data.
  for (LONG row = 0; row < height && !w.bad; ++row) TextBytes(w, op);
  return w.bad;
}
bool PackBitsPlay(PicWalk& w, std::uint8_t) {
  // Stops the walk without marking the data corrupt, so no read error is reported, yet Run answers
  // false and PicDraw returns ePicErrorFailed.
  w.failed = true;
  return true;
}

// The private-aware reversal of a long comment.
bool LongCommentConvert(PicWalk& w, std::uint8_t) {
  const SHORT kind = SHORT(w.U16());
  const std::uint16_t length = w.U16();
  if (w.bad || !w.Need(length)) return true;
  const ULONG end = w.pos + length;
  if (length >= 4) {
    const ULONG at = w.pos;
    const std::uint32_t sig = w.U32();
    if (sig == kPicSignature && kind >= kPicCommentBitmapChunk && kind <= kPicCommentFace) {
      switch (kind) {
        case kPicCommentBitmap:
          w.Reverse(4);
          w.U32();
          break;
        case kPicCommentBackColor:
        case kPicCommentForeColor:
          w.U32();
          break;
        case kPicCommentRotation:
          w.U16();
          break;
        case kPicCommentTextInRect:
          w.Reverse(5);
          break;
        default:
          break;
      }
    } else if (w.mode == PicWalk::Convert && kind >= kPicCommentBitmapChunk &&
               kind <= kPicCommentFace && __builtin_bswap32(sig) == kPicSignature) {
      // One of our kinds whose signature stands in the other byte order: converted, it would
      // read as ours, so the conversion could not be undone. Refused.
      w.Corrupt();
      return true;
    } else if (w.mode == PicWalk::Convert) {
      // Not ours: its data goes through as it stands.
      std::swap(w.data[at], w.data[at + 3]);
      std::swap(w.data[at + 1], w.data[at + 2]);
    }
  }
  // The fields of a private kind may be longer than the comment declares. Bytes beyond its end may
  // then have been reversed already, which does no harm because pic::Convert works on a copy and
  // drops it.
  if (w.bad || w.pos > end) {
    w.Corrupt();
    return true;
  }
  w.pos = end;
  return false;
}

// Players.

bool PlayClip(PicWalk& w, std::uint8_t op) {
  return Clip(w, op);  // read, not applied
}
// The eight pattern bytes are reduced to a pattern kind by pic::PatternKind. They are bytes, not
// 16-bit values, so the table gives this opcode no converter.
bool PlayBkPat(PicWalk& w, std::uint8_t) {
  if (!w.Need(8)) return true;
  w.st.backPattern = pic::PatternKind(w.data + w.pos);
  w.pos += 8;
  w.State();
  return false;
}
bool PlayPnPat(PicWalk& w, std::uint8_t) {
  if (!w.Need(8)) return true;
  w.st.penPattern = pic::PatternKind(w.data + w.pos);
  w.pos += 8;
  w.State();
  return false;
}
bool PlayFillPat(PicWalk& w, std::uint8_t) {
  if (!w.Need(8)) return true;
  w.st.fillPattern = pic::PatternKind(w.data + w.pos);
  w.pos += 8;
  w.State();
  return false;
}
bool PlayTxFace(PicWalk& w, std::uint8_t) {
  w.st.style = SHORT(w.U8() & 3);
  w.State();
  return w.bad;
}
// The mode is read only to move past it; the flag becomes 0 whatever its value.
bool PlayTxMode(PicWalk& w, std::uint8_t) {
  w.U16();
  w.st.textFlag = 0;
  w.State();
  return w.bad;
}
bool PlayPnSize(PicWalk& w, std::uint8_t) {
  const LONG a = w.S16(), b = w.S16();
  if (w.bad) return true;
  // The window's pen has one width where the picture gives two, so the smaller is taken: 1 by 3
  // becomes 1.
  w.st.penSize = SHORT(std::min(a, b));
  w.State();
  return false;
}
bool PlayPnMode(PicWalk& w, std::uint8_t) {
  const LONG m = w.S16();
  if (w.bad) return true;
  w.st.penMode = pic::QdToMode(m);
  w.State();
  return false;
}
bool PlayOvSize(PicWalk& w, std::uint8_t) {
  // Height comes before width, like the v, h order of points. Both are scaled by 14 but not
  // shifted, being lengths rather than positions.
  const LONG height = w.S16(), width = w.S16();
  if (w.bad) return true;
  w.cornerHeight = height * 14;
  w.cornerWidth = width * 14;
  w.State();
  return false;
}
bool PlayTxSize(PicWalk& w, std::uint8_t) {
  const LONG s = w.S16();
  if (w.bad) return true;
  w.st.size = SHORT(s);
  w.State();
  return false;
}
bool PlayColor(PicWalk& w, std::uint8_t op) {
  const LONG c = pic::QdToColor(LONG(w.U32()));
  if (w.bad) return true;
  (op == 0x0E ? w.st.fore : w.st.back) = c;
  w.State();
  return false;
}
bool PlayPixPat(PicWalk& w, std::uint8_t) {
  return !w.Skip(8);
}

// Keeps the end point as the new pen location, which is what lets a run of LineFrom opcodes draw a
// connected path.
void Line(PicWalk& w, LPNT from, LPNT to) {
  w.Verb(7);
  w.window->WinMoveTo(from);
  w.window->WinDrawLine(to);
  w.penLocation = to;
}
bool PlayLine(PicWalk& w, std::uint8_t) {
  const LONG v1 = w.S16(), h1 = w.S16(), v2 = w.S16(), h2 = w.S16();
  if (w.bad) return true;
  Line(w, {w.V(v1), w.H(h1)}, {w.V(v2), w.H(h2)});
  return false;
}
bool PlayLineFrom(PicWalk& w, std::uint8_t) {
  const LONG v = w.S16(), h = w.S16();
  if (w.bad) return true;
  Line(w, w.penLocation, {w.V(v), w.H(h)});
  return false;
}
bool PlayShortLine(PicWalk& w, std::uint8_t) {
  const LONG v = w.S16(), h = w.S16();
  // The two offset bytes are signed, from -128 to 127, and come horizontal first, while the point
  // before them is vertical first.
  const LONG ddh = std::int8_t(w.U8()), ddv = std::int8_t(w.U8());
  if (w.bad) return true;
  const LPNT from{w.V(v), w.H(h)};
  Line(w, from, {from.v + ddv * 14, from.h + ddh * 14});
  return false;
}
bool PlayShortLineFrom(PicWalk& w, std::uint8_t) {
  const LONG ddh = std::int8_t(w.U8()), ddv = std::int8_t(w.U8());
  if (w.bad) return true;
  const LPNT from = w.penLocation;
  Line(w, from, {from.v + ddv * 14, from.h + ddh * 14});
  return false;
}

// The characters of a text as drawn: control characters at the end are left out, those inside
// become spaces.
bool Text(PicWalk& w) {
  // A single count byte limits the text to 255 characters, so the later narrowing to SHORT loses
  // nothing. A text of control characters alone is still handed over, with length 0.
  const std::uint8_t n = w.U8();
  if (!w.Need(n)) return true;
  std::string text(reinterpret_cast<const char*>(w.data + w.pos), n);
  w.pos += n;
  auto control = [](unsigned char c) { return c < 32 || c == 127; };
  while (!text.empty() && control(static_cast<unsigned char>(text.back()))) text.pop_back();
  for (char& c : text)
    if (control(static_cast<unsigned char>(c))) c = ' ';
  w.TextVerb();
  w.window->WinDrawText(w.textLocation, text.data(), SHORT(text.size()));
  return false;
}
bool PlayLongText(PicWalk& w, std::uint8_t) {
  const LONG v = w.S16(), h = w.S16();
  if (w.bad) return true;
  w.textLocation = {w.V(v), w.H(h)};
  return Text(w);
}
// The offsets are unsigned and move the start of the previous text, not its end. After a text at h
// = 1400, an offset of 10 starts the next one at 1540.
bool PlayDeltaText(PicWalk& w, std::uint8_t op) {
  LONG ddh = 0, ddv = 0;
  if (op == 0x29 || op == 0x2B) ddh = w.U8();
  if (op == 0x2A || op == 0x2B) ddv = w.U8();
  if (w.bad) return true;
  w.textLocation.h += ddh * 14;
  w.textLocation.v += ddv * 14;
  return Text(w);
}
bool PlayFontName(PicWalk& w, std::uint8_t) {
  const std::uint16_t n = w.U16();
  if (w.bad || n < 3 || !w.Need(n)) {
    w.Corrupt();
    return true;
  }
  const ULONG end = w.pos + n;
  w.U16();
  const std::uint8_t count = w.U8();
  // n covers the 16-bit value, the count byte and the name, so the name can take at most n - 3
  // bytes: n = 8 allows five.
  if (count > n - 3) {
    w.Corrupt();
    return true;
  }
  // The name is cut to 63 characters to leave room for the terminator. Moving to end afterwards
  // passes over the cut part and any bytes behind the name.
  const std::size_t keep = std::min<std::size_t>(count, 63);
  std::memcpy(w.st.face, w.data + w.pos, keep);
  w.st.face[keep] = 0;
  w.pos = end;
  w.State();
  return false;
}

void Shape(PicWalk& w, std::uint8_t op, const LRCT& r) {
  w.Verb(VerbOf(op));
  // The window takes a non-const pointer, so it gets a copy and the remembered box stays as it was
  // for the repeating opcodes.
  LRCT copy = r;
  switch (op & 0xF0) {
    case 0x30:
      w.window->WinDrawRect(&copy);
      break;
    case 0x40:
      w.window->WinDrawRoundrect(&copy, w.cornerWidth, w.cornerHeight);
      break;
    default:
      w.window->WinDrawOval(&copy);
      break;
  }
}
// The mask drops bit 3 and the verb, so 0x31 and 0x39 share one box. A repeat may therefore use
// another verb than the shape that set the box.
LRCT& Last(PicWalk& w, std::uint8_t op) {
  switch (op & 0xF0) {
    case 0x30:
      return w.lastRect;
    case 0x40:
      return w.lastRoundRect;
    case 0x50:
      return w.lastOval;
    default:
      return w.lastArc;
  }
}
bool PlayShape(PicWalk& w, std::uint8_t op) {
  const LRCT r = w.ReadRect();
  if (w.bad) return true;
  Last(w, op) = w.Scaled(r);
  Shape(w, op, Last(w, op));
  return false;
}
bool PlaySameShape(PicWalk& w, std::uint8_t op) {
  Shape(w, op, Last(w, op));
  return false;
}
// The sweep b is relative to the start angle a. A positive sweep hands over its end point first: a
// = 0, b = 90 gives the points at 90 and then 0, while b = -90 gives those at 0 and then -90. A
// full turn either way uses one point for both ends.
void Arc(PicWalk& w, std::uint8_t op, LONG a, LONG b) {
  LRCT r = w.lastArc;
  LPNT first, second;
  if (b >= 360 || b < -359) {
    first = second = pic::AnglePoint(r, a);
  } else {
    const LPNT pa = pic::AnglePoint(r, a), pc = pic::AnglePoint(r, a + b);
    first = b > 0 ? pc : pa;
    second = b > 0 ? pa : pc;
  }
  w.Verb(VerbOf(op));
  w.window->WinDrawArc(&r, first.h, first.v, second.h, second.v);
}
bool PlayArc(PicWalk& w, std::uint8_t op) {
  const LRCT r = w.ReadRect();
  const LONG a = w.S16(), b = w.S16();
  if (w.bad) return true;
  w.lastArc = w.Scaled(r);
  Arc(w, op, a, b);
  return false;
}
bool PlaySameArc(PicWalk& w, std::uint8_t op) {
  const LONG a = w.S16(), b = w.S16();
  if (w.bad) return true;
  Arc(w, op, a, b);
  return false;
}
bool PlayPoly(PicWalk& w, std::uint8_t op) {
  const std::uint16_t n = w.U16();
  if (w.bad || n < 10 || !w.Need(std::uint64_t(n) - 2)) {
    w.Corrupt();
    return true;
  }
  // The size word has been read already, so the data ends n - 2 bytes from here. Jumping there at
  // the end also passes over bytes that do not make up a whole point.
  const ULONG end = w.pos + n - 2;
  w.pos += 8;  // the bounding rectangle
  // Each point takes four bytes, so n = 22 gives three. The largest 16-bit size gives 16381
  // points, which still fits the SHORT handed to the window.
  const int count = (n - 10) / 4;
  std::unique_ptr<LPNT[]> points(new (std::nothrow) LPNT[std::size_t(count ? count : 1)]);
  if (points) {
    for (int i = 0; i < count; ++i) {
      const LONG v = w.S16(), h = w.S16();
      points[std::size_t(i)] = {w.V(v), w.H(h)};
    }
    if (w.bad) return true;
    if (count > 0) {
      w.Verb(VerbOf(op));
      w.window->WinDrawPolygon(points.get(), SHORT(count));
    }
  }
  w.pos = end;
  return false;
}
bool PlayShortComment(PicWalk& w, std::uint8_t) {
  const SHORT kind = SHORT(w.U16());
  if (w.bad) return true;
  w.window->WinPictureComment(kind, 0, nullptr);
  return false;
}

// A bitmap: its rectangle (read inside the comment), then the data chunks that follow the
// comment (passed over; their data is not used).
void PlayBitmap(PicWalk& w, ULONG end, ULONG limit) {
  // The order here is left, top, right, bottom, unlike the rectangles ReadRect handles.
  const LONG left = w.S16(), top = w.S16(), right = w.S16(), bottom = w.S16();
  std::uint32_t total = w.U32();
  // Undoes the narrowing done by PlayLongComment, because the chunks lie behind this comment's
  // end. It comes before the test of bad so that size is restored on failure too.
  w.size = limit;
  if (w.bad) return;
  w.pos = end;
  // The chunks: comments of kind 3993 right behind it, until the total is taken.
  while (total > 0 && w.Left() >= 9 && w.data[w.pos] == 0xA1) {
    const std::uint8_t* b = w.data + w.pos;
    const SHORT kind = SHORT(b[1] | b[2] << 8);
    const std::uint16_t length = std::uint16_t(b[3] | b[4] << 8);
    const std::uint32_t sig = std::uint32_t(b[5]) | std::uint32_t(b[6]) << 8 |
                              std::uint32_t(b[7]) << 16 | std::uint32_t(b[8]) << 24;
    if (kind != kPicCommentBitmapChunk || sig != kPicSignature || length < 4 ||
        ULONG(length) + 5 > w.Left())
      break;
    // The length counts the four signature bytes, the step counts the five bytes of opcode, kind
    // and length as well: a length of 1004 takes 1000 from the total and moves 1009. The minimum
    // keeps the unsigned total from wrapping below zero.
    total -= std::min<std::uint32_t>(length - 4u, total);
    w.pos += ULONG(length) + 5;
  }
  LRCT r{w.V(top), w.H(left), w.V(bottom), w.H(right)};
  BitBitmap empty(nullptr);
  w.Verb(1);
  w.window->WinDrawBitmap(&r, &empty);
}

bool PlayLongComment(PicWalk& w, std::uint8_t) {
  const SHORT kind = SHORT(w.U16());
  const std::uint16_t length = w.U16();
  if (w.bad || !w.Need(length)) return true;
  const ULONG start = w.pos, end = w.pos + length;
  bool ours = false;
  if (length >= 4 && kind >= kPicCommentBitmapChunk && kind <= kPicCommentFace) {
    ours = w.U32() == kPicSignature;
    // The four bytes belong to a foreign comment, which is handed to the window whole from start.
    if (!ours) w.pos = start;
  }
  if (!ours) {
    w.window->WinPictureComment(kind, length, w.data + start);
    w.pos = end;
    return false;
  }
  // Each private comment is read inside its own length.
  const ULONG limit = w.size;
  // Lowering size makes Need and Left stop at the comment's end, so a wrong count inside cannot
  // read into the next opcode. The old limit must be back before the walk goes on.
  w.size = end;
  switch (kind) {
    case kPicCommentBitmap:
      PlayBitmap(w, end, limit);
      // Returns at once because PlayBitmap has restored size and moved pos past the chunks;
      // falling through would set pos back to end and walk them again.
      return w.bad;
    case kPicCommentTextInRect: {
      const LONG v = w.S16(), h = w.S16(), anchor = w.S16(), flags = w.S16(), n = w.S16();
      // The count may be negative and its magnitude is used. Widening first keeps -32768
      // representable as 32768.
      const std::int64_t bytes = n < 0 ? -std::int64_t(n) : n;
      if (w.bad || !w.Need(std::uint64_t(bytes))) break;
      // The text is handed over as a copy that ends inside the comment.
      std::string text(reinterpret_cast<const char*>(w.data + w.pos), std::size_t(bytes));
      w.pos += ULONG(bytes);
      // The box is filled and framed with the tool the recording had.
      w.Verb(8);
      w.TextVerb();
      const eUtlAnchor a = anchor >= 0 && anchor <= 8 ? eUtlAnchor(anchor) : eUtlAnchorCentre;
      w.window->WinDrawTextInRect(LPNT{w.V(v), w.H(h)}, a, USHORT(flags),
                                  int(strnlen(text.c_str(), text.size())), text.c_str());
      break;
    }
    case kPicCommentBackColor:
    case kPicCommentForeColor: {
      const std::uint32_t c = w.U32();
      if (!w.bad) (kind == kPicCommentForeColor ? w.st.fore : w.st.back) = w.Exact(c);
      w.State();
      break;
    }
    case kPicCommentRotation: {
      const LONG r = w.S16();
      if (!w.bad) w.st.rotation = SHORT(r);
      w.State();
      break;
    }
    case kPicCommentFace: {
      // Left is the rest of this comment here, since size is narrowed. The name ends at a zero
      // byte, at the comment's end or after 63 characters, whichever comes first.
      const std::size_t n = std::min<std::size_t>(w.Left(), 63);
      std::size_t k = 0;
      while (k < n && w.data[w.pos + k]) ++k;
      std::memcpy(w.st.face, w.data + w.pos, k);
      w.st.face[k] = 0;
      w.State();
      break;
    }
    default:
      break;
  }
  w.size = limit;
  if (w.bad) return true;
  w.pos = end;
  return false;
}

struct Table {
  Row rows[256];
  // A later call overwrites the rows of an earlier one, and rows never set keep the defaults of
  // Row.
  void Set(int from, int to, const char* name, SHORT size, Routine player, Routine converter) {
    for (int i = from; i <= to; ++i) rows[i] = {name, size, player, converter};
  }
  Table() {
    Set(0x00, 0x00, "NOP", 0, nullptr, nullptr);
    Set(0x01, 0x01, "Clip", -1, PlayClip, Clip);
    Set(0x02, 0x02, "BkPat", 8, PlayBkPat, nullptr);
    Set(0x03, 0x03, "TxFont", 2, nullptr, ReverseN<1>);
    Set(0x04, 0x04, "TxFace", 1, PlayTxFace, nullptr);
    Set(0x05, 0x05, "TxMode", 2, PlayTxMode, ReverseN<1>);
    Set(0x06, 0x06, "SpExtra", 4, nullptr, nullptr);
    Set(0x07, 0x07, "PnSize", 4, PlayPnSize, ReverseN<2>);
    Set(0x08, 0x08, "PnMode", 2, PlayPnMode, ReverseN<1>);
    Set(0x09, 0x09, "PnPat", 8, PlayPnPat, nullptr);
    Set(0x0A, 0x0A, "FillPat", 8, PlayFillPat, nullptr);
    Set(0x0B, 0x0B, "OvSize", 4, PlayOvSize, ReverseN<2>);
    Set(0x0C, 0x0C, "Origin", 4, ReverseN<2>, ReverseN<2>);
    Set(0x0D, 0x0D, "TxSize", 2, PlayTxSize, ReverseN<1>);
    Set(0x0E, 0x0E, "FgColor", 4, PlayColor, Reverse32);
    Set(0x0F, 0x0F, "BkColor", 4, PlayColor, Reverse32);
    Set(0x10, 0x10, "TxRatio", 8, nullptr, nullptr);
    Set(0x11, 0x11, "Version", 1, nullptr, nullptr);
    Set(0x12, 0x12, "BkPixPat", -1, PlayPixPat, PlayPixPat);
    Set(0x13, 0x13, "PnPixPat", -1, PlayPixPat, PlayPixPat);
    Set(0x14, 0x14, "FillPixPat", -1, PlayPixPat, PlayPixPat);
    Set(0x15, 0x15, "PnLocHFrac", 2, nullptr, nullptr);
    Set(0x16, 0x16, "ChExtra", 2, nullptr, nullptr);
    Set(0x17, 0x19, "Reserved", 0, nullptr, nullptr);
    Set(0x1A, 0x1A, "RGBFgCol", -1, Skip6, Skip6);
    Set(0x1B, 0x1B, "RGBBkCol", -1, Skip6, Skip6);
    Set(0x1C, 0x1C, "HiliteMode", 0, nullptr, nullptr);
    Set(0x1D, 0x1D, "HiliteColor", -1, Skip6, Skip6);
    Set(0x1E, 0x1E, "DefHilite", 0, nullptr, nullptr);
    Set(0x1F, 0x1F, "OpColor", -1, Skip6, Skip6);
    Set(0x20, 0x20, "Line", 8, PlayLine, ReverseN<4>);
    Set(0x21, 0x21, "LineFrom", 4, PlayLineFrom, ReverseN<2>);
    Set(0x22, 0x22, "ShortLine", 6, PlayShortLine, ShortLineConvert);
    Set(0x23, 0x23, "ShortLineFrom", 2, PlayShortLineFrom, nullptr);
    Set(0x24, 0x27, "Reserved", -1, SkipWord, SkipWord);
    Set(0x28, 0x28, "LongText", -1, PlayLongText, LongTextConvert);
    Set(0x29, 0x29, "DHText", -1, PlayDeltaText, DeltaTextConvert);
    Set(0x2A, 0x2A, "DVText", -1, PlayDeltaText, DeltaTextConvert);
    Set(0x2B, 0x2B, "DHDVText", -1, PlayDeltaText, DeltaTextConvert);
    Set(0x2C, 0x2C, "FontName", -1, PlayFontName, FontNameConvert);
    Set(0x2D, 0x2F, "Reserved", -1, SkipWord, SkipWord);
    const char* verbs[5] = {"frame", "paint", "erase", "invert", "fill"};
    // Rows store plain pointers into these strings, so they must outlive the table and not change
    // afterwards. Each entry is assigned once, while the table is built.
    static std::string names[256];
    auto named = [&](int op, const char* verb, const char* shape) {
      names[op] = std::string(verb) + shape;
      return names[op].c_str();
    };
    // Bit 3 selects the form that repeats the last box: with i = 1, 0x31 is paintRect with eight
    // data bytes and 0x39 is paintSameRect with none.
    for (int i = 0; i < 5; ++i) {
      Set(0x30 + i, 0x30 + i, named(0x30 + i, verbs[i], "Rect"), 8, PlayShape, ReverseN<4>);
      Set(0x38 + i, 0x38 + i, named(0x38 + i, verbs[i], "SameRect"), 0, PlaySameShape, nullptr);
      Set(0x40 + i, 0x40 + i, named(0x40 + i, verbs[i], "RRect"), 8, PlayShape, ReverseN<4>);
      Set(0x48 + i, 0x48 + i, named(0x48 + i, verbs[i], "SameRRect"), 0, PlaySameShape, nullptr);
      Set(0x50 + i, 0x50 + i, named(0x50 + i, verbs[i], "Oval"), 8, PlayShape, ReverseN<4>);
      Set(0x58 + i, 0x58 + i, named(0x58 + i, verbs[i], "SameOval"), 0, PlaySameShape, nullptr);
      Set(0x60 + i, 0x60 + i, named(0x60 + i, verbs[i], "Arc"), 12, PlayArc, ReverseN<6>);
      Set(0x68 + i, 0x68 + i, named(0x68 + i, verbs[i], "SameArc"), 4, PlaySameArc, ReverseN<2>);
      Set(0x70 + i, 0x70 + i, named(0x70 + i, verbs[i], "Poly"), -1, PlayPoly, PolyConvert);
    }
    for (int base : {0x35, 0x45, 0x55}) Set(base, base + 2, "Reserved", 8, nullptr, nullptr);
    for (int base : {0x3D, 0x4D, 0x5D}) Set(base, base + 2, "Reserved", 0, nullptr, nullptr);
    Set(0x65, 0x67, "Reserved", 12, nullptr, nullptr);
    Set(0x6D, 0x6F, "Reserved", 4, nullptr, nullptr);
    // Playback only needs the size to pass these, but the converter treats them as polygons and
    // reverses the 16-bit values too.
    Set(0x75, 0x77, "Reserved", -1, SkipSized, PolyConvert);
    Set(0x78, 0x7F, "Reserved", 0, nullptr, nullptr);
    Set(0x80, 0x87, "Region", -1, SkipSized, SkipSized);
    Set(0x88, 0x8F, "Reserved", 0, nullptr, nullptr);
    Set(0x90, 0x90, "BitsRect", -1, Bits, Bits);
    Set(0x91, 0x91, "BitsRgn", -1, Bits, Bits);
    Set(0x92, 0x97, "Reserved", -1, SkipWord, SkipWord);
    Set(0x98, 0x98, "PackBitsRect", -1, PackBitsPlay, PackBitsConvert);
    Set(0x99, 0x99, "PackBitsRgn", -1, PackBitsPlay, PackBitsConvert);
    Set(0x9A, 0x9F, "Reserved", -1, SkipWord, SkipWord);
    Set(0xA0, 0xA0, "ShortComment", 2, PlayShortComment, ReverseN<1>);
    Set(0xA1, 0xA1, "LongComment", -1, PlayLongComment, LongCommentConvert);
    Set(0xA2, 0xAF, "Reserved", -1, SkipWord, SkipWord);
    Set(0xB0, 0xCF, "Reserved", 0, nullptr, nullptr);
    Set(0xD0, 0xFE, "Reserved", -1, SkipLong, SkipLong);
    Set(0xFF, 0xFF, "EndPic", 2, nullptr, nullptr);
  }
};

const Table& Rows() {
  static const Table table;
  return table;
}

// Runs the walk from offset 10 to the end opcode or the end of the data; false when it was found
// corrupt or an opcode stopped it.
bool Run(PicWalk& w) {
  const Table& t = Rows();
  // The first opcode follows the 16-bit size word and the four frame values, 2 + 8 = 10 bytes.
  w.pos = 10;
  while (w.pos < w.size) {
    const std::uint8_t op = w.data[w.pos++];
    if (op == 0xFF) return true;
    const Row& row = t.rows[op];
    const Routine r = w.mode == PicWalk::Play ? row.player : row.converter;
    if (r) {
      if (r(w, op) || w.bad) return false;
    } else if (!w.Skip(row.size)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Any output pointer may be null. Both directions report the same converter, because reversing
// bytes is its own inverse. The answer is true only for the end opcode.
bool PicOpcodeInfoGet(std::uint8_t opcode, const char** name, SHORT* dataSize,
                      PicOpcodeRoutine* player, PicOpcodeRoutine* toSwapped,
                      PicOpcodeRoutine* toNative) {
  const Row& row = Rows().rows[opcode];
  if (name) *name = row.name;
  if (dataSize) *dataSize = row.size;
  if (player) *player = row.player;
  if (toSwapped) *toSwapped = row.converter;
  if (toNative) *toNative = row.converter;
  return opcode == 0xFF;
}

bool pic::Convert(PicPicture& p, ePicFormat target) {
  const ULONG n = p.PicBufferSize();
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[n]);
  if (!copy) return false;
  std::memcpy(copy.get(), p.PicBufferGet(), n);
  // The walk reads in the order the picture has now; target is only recorded afterwards, so the
  // caller has to pass the opposite order.
  PicWalk w(p, copy.get(), n, PicWalk::Convert, p.PicFormatGet() == ePicFormatSwapped);
  w.pos = 2;
  w.Reverse(4);  // the frame; the size word stays as it is
  if (w.bad || !Run(w)) return false;
  // The picture's buffer and format change only here, after the whole walk succeeded, so they
  // cannot disagree after a failure.
  std::memcpy(p.PicBufferGet(), copy.get(), n);
  p.PicFormatSet(target);
  return true;
}

// Answers the offset just behind the end opcode, or the data size when there is none, and 0 for
// another version or a failed walk. It walks the picture's own buffer, which is fine because
// Measure mode writes nothing to it.
ULONG pic::Measure(PicPicture& p) {
  if (p.PicVersionGet() != 1) return 0;
  PicWalk w(p, p.PicBufferGet(), p.PicBufferSize(), PicWalk::Measure,
            p.PicFormatGet() == ePicFormatSwapped);
  if (!Run(w)) return 0;
  return w.pos;
}

// The metafile is played into the picture rectangle moved to (v, h), mapped by the window's
// screen record with the exclusive edges of the window's own rectangles.
namespace {
ePicError PlayMetafile(const gdi::Metafile* metafile, const LRCT& rect, LONG v, LONG h,
                       WinWindow* window) {
  if (!metafile) return ePicErrorFailed;
  win::DC* dc = window->WinGetDC(false);
  // A window without a device context draws nothing, and that is not counted as an error.
  if (!dc) return ePicErrorNone;
  const WinEnv& e = window->WinEnvGet(eWinEnvScreen);
  auto logical = [](LONG at, LONG from, LONG to) {
    // Keeps the extent and moves the origin: with h = 100, left 20 and right 120 the new right
    // edge is 200. The sum is 64 bits wide so it can be clamped instead of overflowing.
    return LONG(std::clamp<std::int64_t>(std::int64_t(at) + to - from, INT32_MIN, INT32_MAX));
  };
  auto device = [](LONG d) { return std::clamp<LONG>(d, -kWinDeviceLimit - 1, kWinDeviceLimit); };
  const LONG right = logical(h, rect.left, rect.right);
  const LONG bottom = logical(v, rect.top, rect.bottom);
  const gdi::Rect target{device(e.ToDeviceH(h)), device(e.ToDeviceV(v)),
                         device(e.ToDeviceRight(right)), device(e.ToDeviceBottom(bottom))};
  return gdi::PlayEnhMetaFile(dc->canvas(), metafile->Bytes(), target) ? ePicErrorNone
                                                                       : ePicErrorFailed;
}
}  // namespace

ePicError PicPicture::PicDraw(LONG v, LONG h, WinWindow* window) {
  if (!window) return ePicErrorNone;
  // A metafile has no opcode stream, so it branches off before the header check and the change of
  // byte order.
  if (format_ == ePicFormatMetafile) return PlayMetafile(metafile_, metaRect_, v, h, window);
  if (const ePicError e = HeaderCheck()) return e;
  // The walker below is built with swapped = false and the frame is read low byte first, so the
  // stream must be native by this point.
  if (const ePicError e = PicTransmogrify(ePicFormatNative)) return e;
  PicWalk w(*this, buffer_, capacity_, PicWalk::Play, false);
  w.window = window;
  WinTool keepTool;
  WinFont keepFont;
  window->WinToolGet(&keepTool);
  window->WinFontGet(&keepFont);
  w.tool = keepTool;
  w.font = keepFont;
  // The state starts as the playing window's, as a recording does.
  {
    PicPicture::State& s = w.st;
    s.fore = keepTool.penColor;
    s.back = keepTool.fillColor;
    s.penPattern = keepTool.pattern;
    s.fillPattern = s.backPattern = keepTool.fillKind;
    s.penSize = keepTool.penWidth;
    s.penMode = keepTool.rasterMode;
    std::memcpy(s.face, keepFont.face, sizeof s.face);
    s.face[63] = 0;
    s.style = SHORT(keepFont.style & 3);
    s.size = keepFont.size;
    s.rotation = keepFont.rotation;
    s.textFlag = keepFont.opaque;
  }
  // Kept apart from st, whose colours change during playback, so that Exact can still answer the
  // window's original ones.
  w.savedPen = keepTool.penColor;
  w.savedFill = keepTool.fillColor;
  const LONG top = std::int16_t(buffer_[2] | buffer_[3] << 8);
  const LONG left = std::int16_t(buffer_[4] | buffer_[5] << 8);
  // The frame's corner is subtracted after scaling: with v = 1000 and a frame top of 20, dv is
  // 720, and picture row 20 maps back to 1000.
  w.dv = LONG(std::clamp<std::int64_t>(std::int64_t(v) - top * 14, INT32_MIN, INT32_MAX));
  w.dh = LONG(std::clamp<std::int64_t>(std::int64_t(h) - left * 14, INT32_MIN, INT32_MAX));
  // Picture point (0, 0) is the start for relative lines and texts that come before any absolute
  // one.
  w.penLocation = w.textLocation = {w.dv, w.dh};
  w.lastRect = w.lastRoundRect = w.lastOval = w.lastArc = {w.dv, w.dh, w.dv, w.dh};
  const bool ok = Run(w);
  // Also reached after a failed walk, so a corrupt picture does not leave its tool and font in the
  // window. What was drawn before the failure stays.
  window->WinToolSet(&keepTool);
  window->WinFontSet(&keepFont);
  return ok ? ePicErrorNone : ePicErrorFailed;
}
