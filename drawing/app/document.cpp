/*
 * Turns drawings into the container's byte layout and back, and reads form files. Writing and
 * reading mirror each other field by field: header, active page, last page index, page records,
 * then the option bytes of a drawing. The small helpers for short strings and counts keep both
 * sides to one encoding. Each reading step starts where the step before it stopped, so a change of
 * order or width on one side needs the same change on the other.
 */
#include "drawing/app/document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "drawing/model/globals.h"

namespace tarvo {

namespace {

constexpr std::size_t MagicCapacity = 10;
// The fewest bytes a page record takes: its fixed fields, an empty block and two empty guide
// lists. A page count the remaining bytes cannot hold is refused before anything is read.
constexpr std::int64_t PageFixedBytes = 31 + 4 + 4 + 1 + 1 + 4 + 4 + 4 + 4;
// The fixed fields come to 57 bytes and the three counts to 12, so 69 in all. A field added to the
// page record has to be added here too, or the page count check no longer fits the layout.
constexpr std::int64_t MinPageBytes = PageFixedBytes + 4 + 4 + 4;

// The field takes capacity + 1 bytes whatever the text: "abc" at capacity 10 becomes the length
// byte 3, three letters and seven zero bytes. Longer text is cut without an error. The buffer
// limits capacity to 255.
void WriteShortString(vcl::TStream& s, std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min(text.size(), capacity);
  std::uint8_t buf[256] = {};
  buf[0] = std::uint8_t(n);
  std::memcpy(buf + 1, text.data(), n);
  s.WriteBuffer(buf, std::int64_t(capacity) + 1);
}

// Consumes the whole field, padding included, so the stream stands at the next field even after a
// short text.
std::string ReadShortString(vcl::TStream& s, std::size_t capacity, const char* what) {
  std::uint8_t buf[256];
  s.ReadBuffer(buf, std::int64_t(capacity) + 1);
  // The length byte can say up to 255 while only `capacity` characters were read; beyond them the
  // buffer is uninitialised.
  if (buf[0] > capacity)
    throw EFormatError(std::string("Invalid drawing data: ") + what + " longer than its field");
  return std::string(reinterpret_cast<const char*>(buf + 1), buf[0]);
}

// An empty list is stored as -1 and three entries as 2. The check comes first because the count
// must fit a signed 32-bit value.
void WriteCountMinusOne(vcl::TStream& s, std::size_t count) {
  if (count > std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw vcl::EWriteError("Too many entries for one list");
  s.WriteInt32(std::int32_t(count) - 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// --- Writing -------------------------------------------------------------------------------------

void WriteContainerMagic(vcl::TStream& s, std::string_view fileMagic) {
  WriteShortString(s, fileMagic, MagicCapacity);
}

void WritePageFields(vcl::TStream& s, const TPageFields& f) {
  WriteShortString(s, f.PageName, PageNameCapacity);
  s.WriteInt32(f.PageHeight);
  s.WriteInt32(f.PageWidth);
  s.WriteByte(f.PaperFormat);
  s.WriteByte(f.Portrait);
  s.WriteInt32(f.Grid);
  s.WriteInt32(f.ScrollX);
  s.WriteInt32(f.ScrollY);
  s.WriteFloat(f.Zoom);
}

void WriteGuides(vcl::TStream& s, const std::vector<float>& positions) {
  WriteCountMinusOne(s, positions.size());
  for (float p : positions) s.WriteFloat(p);
}

void WritePage(vcl::TStream& s, const TPageFields& f, const TElementList& elements,
               const std::vector<float>& hGuides, const std::vector<float>& vGuides) {
  WritePageFields(s, f);
  SaveElementList(s, elements, false);
  WriteGuides(s, hGuides);
  WriteGuides(s, vGuides);
}

void WriteContainer(vcl::TStream& s, const TDrawingContainer& c, TContainerKind kind,
                    std::string_view fileMagic) {
  // Checked before the first byte goes out, so a refused container leaves the stream as it was.
  if (c.Pages.empty()) throw vcl::EWriteError("A drawing has at least one page");
  const bool drawing = kind == TContainerKind::Drawing;
  WriteContainerMagic(s, fileMagic);
  // The index is written unchecked; ReadContainer refuses a drawing whose active page lies outside
  // 0 to the last page index.
  s.WriteInt32(drawing ? c.ActivePage : 0);
  s.WriteInt32(drawing ? std::int32_t(c.Pages.size()) - 1 : 0);
  const std::size_t n = drawing ? c.Pages.size() : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const TPageRecord& p = c.Pages[i];
    WritePage(s, p.Fields, p.Elements, p.HGuides, p.VGuides);
  }
  if (drawing) {
    s.WriteByte(c.ComponentPageNumbers ? 1 : 0);
    s.WriteByte(c.PageNumbers ? 1 : 0);
  }
}

// --- Reading -------------------------------------------------------------------------------------

std::int32_t ReadContainerMagic(vcl::TStream& s, std::string_view fileMagic) {
  std::uint8_t buf[MagicCapacity + 1];
  // Read reports a short count, which lets a tiny file be told apart as no drawing instead of
  // raising a stream error.
  if (s.Read(buf, sizeof buf) != std::int64_t(sizeof buf))
    throw ENotADrawing("The file is too short for a drawing");
  // Only the first five letters name the format; the next two give its version.
  const std::size_t len = std::min<std::size_t>(buf[0], MagicCapacity);
  // The length is capped above so that this view stays inside the buffer.
  const std::string_view stored(reinterpret_cast<const char*>(buf + 1), len);
  // The length test has to come first: positions 5 and 6 are indexed below.
  if (stored.size() < 7 || fileMagic.size() < 5 || stored.substr(0, 5) != fileMagic.substr(0, 5))
    throw ENotADrawing("The file is not a drawing");
  if (!IsDigit(stored[5]) || !IsDigit(stored[6]))
    throw ENotADrawing("The file's version is not a number");
  // For "TARVO50" this is 5 * 10 + 0 = 50.
  return (stored[5] - '0') * 10 + (stored[6] - '0');
}

TPageFields ReadPageFields(vcl::TStream& s) {
  TPageFields f;
  f.PageName = ReadShortString(s, PageNameCapacity, "a page name");
  f.PageHeight = s.ReadInt32();
  f.PageWidth = s.ReadInt32();
  f.PaperFormat = s.ReadByte();
  f.Portrait = s.ReadByte();
  f.Grid = s.ReadInt32();
  f.ScrollX = s.ReadInt32();
  f.ScrollY = s.ReadInt32();
  f.Zoom = s.ReadFloat();
  return f;
}

std::vector<float> ReadGuides(vcl::TStream& s) {
  const std::int32_t stored = s.ReadInt32();
  if (stored < -1) throw EFormatError("Invalid drawing data: a guide line count below zero");
  // Widened before adding, since the largest 32-bit count plus one would overflow.
  const std::int64_t count = std::int64_t(stored) + 1;
  // Four bytes per position: with 10 bytes left, at most two guide lines are accepted.
  if (count > s.Remaining() / 4)
    throw EFormatError("Invalid drawing data: guide line count exceeds the data that follows");
  std::vector<float> positions;
  positions.reserve(std::size_t(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const float p = s.ReadFloat();
    if (!std::isfinite(p)) throw EFormatError("Invalid drawing data: a guide line off the page");
    positions.push_back(p);
  }
  return positions;
}

TPageRecord ReadPage(vcl::TStream& s, const TElementEvents& events) {
  TPageRecord p;
  p.Fields = ReadPageFields(s);
  LoadElementList(s, p.Elements, events);
  p.HGuides = ReadGuides(s);
  p.VGuides = ReadGuides(s);
  return p;
}

TDrawingContainer ReadContainer(vcl::TStream& s, TContainerKind kind, const TElementEvents& events,
                                std::string_view fileMagic) {
  return ReadContainer(
      s, kind, [&](std::size_t, const TPageFields&) { return events; }, fileMagic);
}

TDrawingContainer ReadContainer(vcl::TStream& s, TContainerKind kind,
                                const TPageEventsFor& eventsFor, std::string_view fileMagic) {
  TDrawingContainer c;
  c.Version = ReadContainerMagic(s, fileMagic);
  // Stays in force until the function returns or throws, so it has to stand before the first page
  // record is read.
  FileVersionScope version(c.Version);
  c.ActivePage = s.ReadInt32();
  const std::int32_t last = s.ReadInt32();
  if (last < 0) throw EFormatError("Invalid drawing data: a drawing without pages");
  // With 138 bytes left, 138 / 69 allows two pages, so a last index of 2 is refused.
  if (std::int64_t(last) + 1 > s.Remaining() / MinPageBytes)
    throw EFormatError("Invalid drawing data: page count exceeds the data that follows");
  const bool drawing = kind == TContainerKind::Drawing;
  if (drawing && (c.ActivePage < 0 || c.ActivePage > last))
    throw EFormatError("Invalid drawing data: the active page is not one of its pages");
  // A single page or library page file holds one record; a drawing read as one gives its first.
  const std::int64_t count = drawing ? std::int64_t(last) + 1 : 1;
  for (std::int64_t i = 0; i < count; ++i) {
    TPageRecord p;
    // ReadPage is not used here because eventsFor needs the fields before the elements are loaded;
    // a caller may create the page in that call.
    p.Fields = ReadPageFields(s);
    LoadElementList(s, p.Elements, eventsFor(std::size_t(i), p.Fields));
    p.HGuides = ReadGuides(s);
    p.VGuides = ReadGuides(s);
    c.Pages.push_back(std::move(p));
  }
  // For an older drawing the options keep their defaults and HasOptions stays false, which tells
  // the caller to leave its own settings alone.
  if (drawing && c.Version >= CurrentFileVersion) {
    c.ComponentPageNumbers = s.ReadByte() != 0;
    c.PageNumbers = s.ReadByte() != 0;
    c.HasOptions = true;
  }
  if (!drawing) c.ActivePage = 0;
  return c;
}

// --- Form files ----------------------------------------------------------------------------------

void ReadFormFile(vcl::TStream& s, TElementList& list, const TElementEvents& events) {
  // Collected apart first: if loading throws, `list` keeps what it held. On success the elements
  // are appended after those already there.
  TElementList read;
  LoadBackgroundBlock(s, read, events);
  for (auto& e : read) list.push_back(std::move(e));
}

// --- Values a page may use ----------------------------------------------------------------------

TPaperSides PaperFormatSides(int index) {
  static constexpr std::int32_t shortSides[PaperFormatCount] = {0,   297, 210, 148, 250,
                                                                176, 324, 229, 162};
  // Index 0 is the free size and has no sides of its own, so it gets the same zeros as an unknown
  // index.
  if (index <= 0 || index >= PaperFormatCount) return {};
  const std::int32_t s = shortSides[index];
  // The long side is the short one times the square root of two, rounded: 210 gives 296.98, hence
  // 297.
  return {s, std::int32_t(std::nearbyint(std::sqrt(2.0) * s))};
}

}  // namespace tarvo
