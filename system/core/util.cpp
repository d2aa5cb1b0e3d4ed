/*
 * Supplies general helpers to the rest of the library: date and time text, rectangle and point
 * geometry, version numbers, progress display, the station name and free memory. Geometry widens
 * coordinates to 64 bits where sums or products could overflow and narrows the result at the end;
 * an empty rectangle is a special case in most of it. State is small and lives for the whole
 * process: the date settings, the cached station name and the replaceable memory query. Strings
 * from resources and the progress display are reached through SeamsGet(), so those calls need the
 * seams in place.
 */
#include "system/core/util.h"

#include <dirent.h>
#include <strings.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "system/core/dirpath.h"
#include "system/core/filepath.h"
#include "system/core/seams.h"
#include "system/core/str_bounded.h"

namespace {

// Constructed on first use, so it is ready even for a caller that runs during static
// initialisation. UtlDate and UtlTime read this same object at each call, so a change shows at
// once.
UtlDateTimeSettings& Settings() {
  static UtlDateTimeSettings settings;
  return settings;
}

// The text into the caller's buffer under the capacity rule of the date and time functions.
void Deliver(const std::string& text, char* buffer, SHORT capacity) {
  // A negative capacity means unbounded: the whole text is copied and the caller vouches for the
  // room. Zero writes nothing, not even the terminator.
  if (buffer == nullptr || capacity == 0) return;
  std::size_t n = text.size();
  // One byte is kept for the terminator: capacity 5 turns "12:30:00" into "12:3".
  if (capacity > 0) n = std::min<std::size_t>(n, static_cast<std::size_t>(capacity) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::tm Local(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm parts{};
  // A time that cannot be converted becomes all zeros, so the formatters still get defined fields.
  if (localtime_r(&t, &parts) == nullptr) std::memset(&parts, 0, sizeof parts);
  return parts;
}

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

// How many of the pattern's characters from `at` are `letter` (case-insensitive), up to 4.
int Run(const std::string& pattern, std::size_t at, char letter) {
  // Only the pattern is lowered, so `letter` must be passed in lower case. Stopping at 4 leaves a
  // longer run to be read as a further field.
  int n = 0;
  while (n < 4 && at + n < pattern.size() &&
         std::tolower(static_cast<unsigned char>(pattern[at + n])) == letter)
    ++n;
  return n;
}

std::string Two(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Walks the pattern once, turning runs of y, m and d into date parts and copying everything else.
// With a date in 2024, "yyy" gives "24y": two letters make the year and the single y left over is
// plain text.
std::string FormatDate(const std::string& pattern, const std::tm& t) {
  std::string out;
  const int year = t.tm_year + 1900;
  // Clamped because the values index the name tables below.
  const int month = std::clamp(t.tm_mon, 0, 11);
  const int weekday = std::clamp(t.tm_wday, 0, 6);
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    // Text between apostrophes is copied as it is, so letters in it are not read as fields.
    // Without a closing apostrophe it runs to the end of the pattern; two in a row produce
    // nothing.
    if (pattern[i] == '\'') {
      const std::size_t end = pattern.find('\'', i + 1);
      const std::size_t stop = end == std::string::npos ? pattern.size() : end;
      out.append(pattern, i + 1, stop - i - 1);
      i = end == std::string::npos ? stop : end + 1;
      continue;
    }
    const int n = (c == 'y' || c == 'm' || c == 'd') ? Run(pattern, i, c) : 0;
    if (c == 'y' && n >= 4) {
      out += std::to_string(year);
      i += 4;
    } else if (c == 'y' && n >= 2) {
      // The second modulo keeps the result in 0 to 99 for a negative year, where % alone gives a
      // negative remainder: -1 becomes 99.
      out += Two(((year % 100) + 100) % 100);
      i += 2;
    } else if (c == 'm' && n >= 1) {
      if (n == 4) out += kMonths[month];
      if (n == 3) out.append(kMonths[month], 3);
      if (n == 2) out += Two(month + 1);
      if (n == 1) out += std::to_string(month + 1);
      i += n;
    } else if (c == 'd' && n >= 1) {
      if (n == 4) out += kDays[weekday];
      if (n == 3) out.append(kDays[weekday], 3);
      if (n == 2) out += Two(t.tm_mday);
      if (n == 1) out += std::to_string(t.tm_mday);
      i += n;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

bool IsEmpty(const LRCT& r) {
  return r.top >= r.bottom || r.left >= r.right;
}

// There is no range check or saturation: a value outside 32 bits does not survive the conversion.
LONG Narrow(std::int64_t value) {
  return static_cast<LONG>(value);
}

std::uint64_t SystemMemoryFree() {
  // MemAvailable (what can be had without swapping) plus the free swap, as the system reports it.
  std::ifstream info("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::uint64_t available = 0;
  std::uint64_t swap = 0;
  bool found = false;
  std::string unit;
  while (info >> key >> kib) {
    // Drops the rest of the line, normally the unit, so that the next read starts at a key. The
    // loop stops at the first line whose second word is not a number.
    std::getline(info, unit);
    if (key == "MemAvailable:") {
      available = kib;
      found = true;
    } else if (key == "SwapFree:") {
      swap = kib;
    }
  }
  // The file's figures are in KiB, the result in bytes. Swap alone is not enough: without
  // MemAvailable the sysinfo figures are used instead.
  if (found) return (available + swap) * 1024;
  struct sysinfo s {};
  if (sysinfo(&s) != 0) return 0;
  return (std::uint64_t{s.freeram} + s.freeswap) * s.mem_unit;
}

// Replaces the system query in UtlMemoryFree while it is not null.
std::uint64_t (*g_memoryFree)() = nullptr;

// The seam hands over an array that this function must release, so the text is copied before the
// delete[]. A missing string becomes an empty one.
CString Resource(SHORT id) {
  char* text = SeamsGet().TskResStr(nullptr, id);
  if (text == nullptr) return CString();
  CString result(text);
  delete[] text;
  return result;
}

}  // namespace

const UtlDateTimeSettings& UtlDateTimeSettingsGet() {
  return Settings();
}

void UtlDateTimeSettingsSet(const UtlDateTimeSettings& settings) {
  Settings() = settings;
}

std::int64_t UtlTimeGet() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

void UtlDate(bool shortForm, std::int64_t time, char* buffer, SHORT capacity) {
  const UtlDateTimeSettings& s = Settings();
  Deliver(FormatDate(shortForm ? s.shortDate : s.longDate, Local(time)), buffer, capacity);
}

void UtlTime(std::int64_t time, char* buffer, SHORT capacity) {
  const UtlDateTimeSettings& s = Settings();
  const std::tm t = Local(time);
  int hour = t.tm_hour;
  // With the 24-hour clock this choice stands, so the pm text follows the time at every hour.
  const std::string* suffix = &s.pm;
  if (!s.clock24) {
    if (hour < 12) suffix = &s.am;
    // Hours 0 and 12 both become 0 here and are then shown as 12; 13 becomes 1.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  std::string text =
      std::to_string(hour) + s.separator + Two(t.tm_min) + s.separator + Two(t.tm_sec) + *suffix;
  Deliver(text, buffer, capacity);
}

// Counts up until the next square would exceed n: 10 gives 3. The squares are computed as int, so
// even 32767 (result 181) cannot overflow. Zero and negative input give 0.
SHORT UtlSqrtFloor(SHORT n) {
  if (n < 1) return 0;
  SHORT r = 1;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// Two empty rectangles are equal whatever their coordinates.
bool UtlRectIsEqual(const LRCT* a, const LRCT* b) {
  if (IsEmpty(*a) && IsEmpty(*b)) return true;
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

void UtlRectUnionEmpties(LRCT* out, const LRCT* a, const LRCT* b) {
  // Built in a local so that out may be the same object as a or b.
  LRCT r;
  r.top = std::min(a->top, b->top);
  r.left = std::min(a->left, b->left);
  r.bottom = std::max(a->bottom, b->bottom);
  r.right = std::max(a->right, b->right);
  *out = r;
}

// An empty rectangle adds nothing, so its coordinates cannot stretch the result; two empty ones
// give all zeros. UtlRectUnionEmpties makes no such distinction.
void UtlRectUnion(LRCT* out, const LRCT* a, const LRCT* b) {
  const bool ea = IsEmpty(*a);
  const bool eb = IsEmpty(*b);
  if (ea && eb) {
    *out = LRCT{};
  } else if (ea) {
    *out = *b;
  } else if (eb) {
    *out = *a;
  } else {
    UtlRectUnionEmpties(out, a, b);
  }
}

bool UtlRectIntersect(LRCT* out, const LRCT* a, const LRCT* b) {
  LRCT r;
  r.top = std::max(a->top, b->top);
  r.left = std::max(a->left, b->left);
  r.bottom = std::min(a->bottom, b->bottom);
  r.right = std::min(a->right, b->right);
  *out = r;
  // On false, out has still been written and holds an empty rectangle. Rectangles that merely
  // share an edge do not intersect, since right and bottom are exclusive.
  return !IsEmpty(r);
}

namespace {

// The strips of a outside b, appended at out[n].
short Outside(LRCT* out, short n, const LRCT& a, const LRCT& b) {
  // Each edge of b strictly inside a's span cuts off one strip, so there are at most four. Strips
  // run the full height or width of a and can share corners: with a = {0,0,10,10} and b =
  // {5,5,15,15} the results {0,0,10,5} and {0,0,5,10} both cover the top left quarter.
  if (b.left > a.left && b.left < a.right) out[n++] = LRCT{a.top, a.left, a.bottom, b.left};
  if (b.right > a.left && b.right < a.right) out[n++] = LRCT{a.top, b.right, a.bottom, a.right};
  if (b.top > a.top && b.top < a.bottom) out[n++] = LRCT{a.top, a.left, b.top, a.right};
  if (b.bottom > a.top && b.bottom < a.bottom) out[n++] = LRCT{b.bottom, a.left, a.bottom, a.right};
  return n;
}

}  // namespace

short UtlRectIntersectInvert(LRCT out[8], const LRCT* a, const LRCT* b) {
  // Copied first because out may overlap the inputs.
  const LRCT ra = *a;
  const LRCT rb = *b;
  LRCT overlap;
  if (!UtlRectIntersect(&overlap, &ra, &rb)) {
    out[0] = ra;
    out[1] = rb;
    return 2;
  }
  // Up to four strips from each rectangle, hence the eight places in out. Equal rectangles leave
  // no strips and return 0.
  short n = Outside(out, 0, ra, rb);
  return Outside(out, n, rb, ra);
}

// Replaces the two points with the places where the infinite line through them meets the
// rectangle's border; the points need not lie inside or on opposite sides. With {0,0,11,11} and
// the points (2,3) and (4,6), v first, the result is (0,0) and (6,10). On false the points are
// unchanged.
bool UtlRectIntersectLine(const LRCT* rect, LPNT* p1, LPNT* p2) {
  // 1/14 units, in 64 bits; products of differences in 128 bits.
  const std::int64_t top = std::int64_t{rect->top} * 14;
  const std::int64_t left = std::int64_t{rect->left} * 14;
  // Right and bottom are exclusive, so the border runs through the last row and column inside.
  const std::int64_t bottom = (std::int64_t{rect->bottom} - 1) * 14;
  const std::int64_t right = (std::int64_t{rect->right} - 1) * 14;
  const std::int64_t v1 = std::int64_t{p1->v} * 14;
  const std::int64_t h1 = std::int64_t{p1->h} * 14;
  const std::int64_t v2 = std::int64_t{p2->v} * 14;
  const std::int64_t h2 = std::int64_t{p2->h} * 14;
  if (top > bottom || left > right) return false;
  std::int64_t ends[2][2];  // v, h
  int found = 0;
  if (h1 == h2 && v1 == v2) return false;  // no line
  if (h1 == h2) {
    if (h1 < left || h1 > right) return false;
    ends[0][0] = top;
    ends[0][1] = h1;
    ends[1][0] = bottom;
    ends[1][1] = h1;
    found = 2;
  } else if (v1 == v2) {
    if (v1 < top || v1 > bottom) return false;
    ends[0][0] = v1;
    ends[0][1] = left;
    ends[1][0] = v1;
    ends[1][1] = right;
    found = 2;
  } else {
    // Keeps the first two distinct crossings in the order left, right, top, bottom; p1 may
    // therefore end up at the far side from where it started.
    auto add = [&](std::int64_t v, std::int64_t h) {
      // A line through a corner meets two edges there; that is one crossing.
      if (found == 1 && ends[0][0] == v && ends[0][1] == h) return;
      if (found < 2) {
        ends[found][0] = v;
        ends[found][1] = h;
        ++found;
      }
    };
    auto vAt = [&](std::int64_t h) {
      // Multiplying before dividing keeps the precision. The divisors cannot be zero here, as
      // vertical and horizontal lines were handled above.
      return static_cast<std::int64_t>(v1 + static_cast<__int128>(v2 - v1) * (h - h1) / (h2 - h1));
    };
    auto hAt = [&](std::int64_t v) {
      return static_cast<std::int64_t>(h1 + static_cast<__int128>(h2 - h1) * (v - v1) / (v2 - v1));
    };
    for (std::int64_t h : {left, right}) {
      const std::int64_t v = vAt(h);
      if (v >= top && v <= bottom) add(v, h);
    }
    for (std::int64_t v : {top, bottom}) {
      const std::int64_t h = hAt(v);
      if (h >= left && h <= right) add(v, h);
    }
    if (found == 0) return false;
    // The line only touches a corner, so both ends become that point.
    if (found == 1) {
      ends[1][0] = ends[0][0];
      ends[1][1] = ends[0][1];
    }
  }
  // Division drops the fraction: 93/14 gives 6.
  p1->v = Narrow(ends[0][0] / 14);
  p1->h = Narrow(ends[0][1] / 14);
  p2->v = Narrow(ends[1][0] / 14);
  p2->h = Narrow(ends[1][1] / 14);
  return true;
}

// Turns anticlockwise as seen with v growing downwards: around (10,10), the point (10,15) goes to
// (5,10) at 90. Angles other than 90, 180 and 270, including negative ones, return the point
// unchanged.
void UtlPntRotate(LPNT* out, LPNT p, LPNT centre, short angle) {
  const std::int64_t dv = std::int64_t{p.v} - centre.v;
  const std::int64_t dh = std::int64_t{p.h} - centre.h;
  switch (angle) {
    case 90:
      *out = LPNT{Narrow(centre.v - dh), Narrow(centre.h + dv)};
      break;
    case 180:
      *out = LPNT{Narrow(centre.v - dv), Narrow(centre.h - dh)};
      break;
    case 270:
      *out = LPNT{Narrow(centre.v + dh), Narrow(centre.h - dv)};
      break;
    default:
      *out = p;
      break;
  }
}

// Two opposite corners are enough for right angles, but they may swap roles, so min and max
// restore the order. {0,0,2,4} turned by 90 around (0,0) becomes {-4,0,0,2}.
void UtlRectRotate(LRCT* out, const LRCT* in, LPNT centre, short angle) {
  LPNT a;
  LPNT b;
  UtlPntRotate(&a, LPNT{in->top, in->left}, centre, angle);
  UtlPntRotate(&b, LPNT{in->bottom, in->right}, centre, angle);
  *out = LRCT{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void UtlRectAnchorToPnt(LPNT* out, const LRCT* r, eUtlAnchor anchor) {
  // The sum is taken in 64 bits, since two large coordinates would overflow a LONG.
  const LONG midV = Narrow((std::int64_t{r->top} + r->bottom) / 2);
  const LONG midH = Narrow((std::int64_t{r->left} + r->right) / 2);
  switch (anchor) {
    case eUtlAnchorLeft:
      *out = LPNT{midV, r->left};
      break;
    case eUtlAnchorTop:
      *out = LPNT{r->top, midH};
      break;
    case eUtlAnchorRight:
      *out = LPNT{midV, r->right};
      break;
    case eUtlAnchorBottom:
      *out = LPNT{r->bottom, midH};
      break;
    case eUtlAnchorTopLeft:
      *out = LPNT{r->top, r->left};
      break;
    case eUtlAnchorTopRight:
      *out = LPNT{r->top, r->right};
      break;
    case eUtlAnchorBottomRight:
      *out = LPNT{r->bottom, r->right};
      break;
    case eUtlAnchorBottomLeft:
      *out = LPNT{r->bottom, r->left};
      break;
    default:
      *out = LPNT{midV, midH};
      break;
  }
}

// Moves the rectangle, size unchanged, so that its `to` anchor lands where its `from` anchor was.
// {0,0,10,20} from top left to bottom right becomes {-10,-20,0,0}.
void UtlRectAnchorChange(LRCT* out, const LRCT* in, eUtlAnchor from, eUtlAnchor to) {
  LPNT a;
  LPNT b;
  UtlRectAnchorToPnt(&a, in, from);
  UtlRectAnchorToPnt(&b, in, to);
  const std::int64_t dv = std::int64_t{a.v} - b.v;
  const std::int64_t dh = std::int64_t{a.h} - b.h;
  *out = LRCT{Narrow(in->top + dv), Narrow(in->left + dh), Narrow(in->bottom + dv),
              Narrow(in->right + dh)};
}

void UtlAnchorRotate(eUtlAnchor* out, eUtlAnchor anchor, short angle) {
  // Rows: anchors 0 to 8; columns: after 90, 180, 270.
  static const int kTable[9][3] = {{0, 0, 0}, {4, 3, 2}, {1, 4, 3}, {2, 1, 4}, {3, 2, 1},
                                   {8, 7, 6}, {5, 8, 7}, {6, 5, 8}, {7, 6, 5}};
  // Any other angle gives -1, which leaves the anchor as it is. The range test on the anchor also
  // guards the table index.
  const int column = angle == 90 ? 0 : angle == 180 ? 1 : angle == 270 ? 2 : -1;
  if (column < 0 || anchor < 0 || anchor > 8) {
    *out = anchor;
    return;
  }
  *out = static_cast<eUtlAnchor>(kTable[anchor][column]);
}

void UtlRectSubRectCount(const LRCT* area, const LRCT* cell, SHORT* across, SHORT* down) {
  if (IsEmpty(*area) || IsEmpty(*cell)) {
    *across = 0;
    *down = 0;
    return;
  }
  auto cells = [](std::int64_t length, std::int64_t size) {
    // Rounds up, so a partly covered cell counts: 100 over cells of 30 gives 99/30 + 1 = 4. The
    // cap keeps the count within a SHORT.
    return static_cast<SHORT>(std::min<std::int64_t>((length - 1) / size + 1, 0x7FFF));
  };
  *across = cells(std::int64_t{area->right} - area->left, std::int64_t{cell->right} - cell->left);
  *down = cells(std::int64_t{area->bottom} - area->top, std::int64_t{cell->bottom} - cell->top);
}

// `cell` supplies the cell size and receives the position. Numbering goes down each column first:
// with 3 across and 2 down, index 3 is the second row of the second column.
bool UtlRectSubRectGet(const LRCT* area, LRCT* cell, SHORT index) {
  SHORT across = 0;
  SHORT down = 0;
  UtlRectSubRectCount(area, cell, &across, &down);
  if (across == 0 || down == 0) return false;  // no grid: no cell to give
  const bool inside = index >= 0 && index < std::int64_t{across} * down;
  // An index outside the grid still yields the first cell, together with false.
  const int i = inside ? index : 0;
  const std::int64_t height = std::int64_t{cell->bottom} - cell->top;
  const std::int64_t width = std::int64_t{cell->right} - cell->left;
  const std::int64_t top = area->top + (i % down) * height;
  const std::int64_t left = area->left + (i / down) * width;
  *cell = LRCT{Narrow(top), Narrow(left), Narrow(top + height), Narrow(left + width)};
  return inside;
}

// Reads the string as hexadecimal up to the first other character: "12.3" gives 0x12, which is 18.
// A missing string gives 0, and beyond eight digits only the last eight count.
ULONG UtlGetProductVersionInt() {
  const CString text = Resource(114);
  ULONG value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                                     : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<ULONG>(digit);
  }
  return value;
}

CString UtlGetProductVersionShort() {
  return Resource(113);
}

CString UtlGetProductVersionLong() {
  return Resource(112);
}

bool UtlProgressOpen(const char* format, ...) {
  char text[1000];
  va_list arguments;
  va_start(arguments, format);
  // The text is bounded by the buffer, and a null format counts as an empty one.
  StrFormatBounded(text, sizeof text, nullptr, format ? format : "", arguments);
  va_end(arguments);
  return SeamsGet().ProgressText(text);
}

void UtlProgressPercent(LONG done, LONG total) {
  SeamsGet().ProgressPercent(done, total);
}

void UtlProgressClose() {
  SeamsGet().ProgressText("");
}

// Shows nothing and ignores its arguments. UtlSplashPercent and UtlSplashClose nevertheless act on
// the same display as the progress functions, so they affect a progress that is open.
bool UtlSplashOpen(const char*, ...) {
  return false;
}

void UtlSplashPercent(LONG done, LONG total) {
  UtlProgressPercent(done, total);
}

void UtlSplashClose() {
  UtlProgressClose();
}

eUtlOS UtlOS() {
  return eUtlOSServer;
}

namespace {

bool SameLetters(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

// The carriage return is included so that files with CR LF line ends parse alike.
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "ComputerName" of section "network" of "system.ini" in the OS base folder (the name found
// without regard to case); only the file's first 64 KiB are looked at.
std::string SystemIniStation() {
  const std::string folder = DirOSBaseFind();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::string();
  std::string name;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, "system.ini") == 0) {
      name = entry->d_name;
      break;
    }
  }
  closedir(dir);
  if (name.empty()) return std::string();
  std::ifstream in(folder + "/" + name, std::ios::binary);
  std::string text(64 * 1024, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts the buffer to what was read; a file that failed to open leaves it empty and the loop
  // below does not run.
  text.resize(static_cast<std::size_t>(in.gcount()));
  bool inNetwork = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      // Every header line resets the flag, so keys count only until the next section. A header
      // without its closing bracket ends the section too.
      inNetwork =
          close != std::string::npos && SameLetters(Trim(line.substr(1, close - 1)), "network");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (inNetwork && equals != std::string::npos &&
        SameLetters(Trim(line.substr(0, equals)), "ComputerName"))
      return Trim(line.substr(equals + 1));
  }
  return std::string();
}

std::string FindStation() {
  std::string text = SystemIniStation();
  // A name under two characters counts as absent; then the environment decides, and "unknown" is
  // the last resort. The result is thus never empty, which UtlNetworkStationName relies on to
  // search only once.
  if (text.size() < 2) {
    const char* station = std::getenv("LQSTATION");
    text = station != nullptr && *station != '\0' ? station : "unknown";
  }
  if (text.size() > 31) text.resize(31);
  return text;
}

std::string& Station() {
  static std::string station;
  return station;
}

}  // namespace

// The pointer refers to the cached string, so it must not be kept across
// UtlNetworkStationNameForget, after which the next call searches again.
const char* UtlNetworkStationName() {
  if (Station().empty()) Station() = FindStation();
  return Station().c_str();
}

void UtlNetworkStationNameForget() {
  Station().clear();
}

std::uint64_t UtlMemoryFree() {
  return g_memoryFree ? g_memoryFree() : SystemMemoryFree();
}

// Null brings back the system query.
void UtlMemoryFreeOverride(std::uint64_t (*query)()) {
  g_memoryFree = query;
}

// The result tells whether the path built from the program folder and the name exists; an empty or
// rejected name gives false.
bool UtlSoundPlay(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  CString folder;
  FileGetProgramDir(folder);
  FilePath path(folder.c_str(), nullptr, nullptr, nullptr);
  if (!path.FileFullNameSet(name)) return false;
  return path.FileExists();
}

LONG UtlAttrGet(eUtlAttr) {
  return 0;
}
