/*
 * Turns a byte array into filtered characters, statements and tokens. ParOpen supplies the array,
 * and Move, the single filtering step, advances next_ to the following character worth delivering
 * or sets stmtEnd_ or fileEnd_. The token and number readers are built on Move and ParCharCurrent.
 * Once a statement has ended, nothing advances until ParStmtNext or ParSeek clears the flag.
 * saved_ holds one earlier position, which ParBackspace returns to by seeking.
 */
#include "system/core/parser.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "system/core/filepath.h"
#include "system/core/ramarray.h"
#include "system/core/str.h"

namespace {

constexpr SHORT kNumberMaximum = 64;
constexpr std::size_t kPiece = 4096;

// The unsigned cast keeps codes above 127 from becoming negative indexes. 'A' is 65, so it is
// looked up in byte 8, bit 1.
bool Member(const ParCharSet& set, char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 128 && (set.bits[code / 8] & (1u << (code % 8))) != 0;
}

}  // namespace

ParSource::ParSource(TskKovaModule* module) : module_(module) {
  ParCharSetInit(&numbers_, "-0123456789ABCDEFH", 32);
  ParCharSetInit(&names_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/_", 100);
  ParCharSetInit(&all_, "", 1);
}

ParSource::~ParSource() {
  ParClose();
}

// The end flags matter as much as the null array: they make Move and ParCharNextEscape return
// before touching array_.
void ParSource::ParClose() {
  if (owned_) delete array_;
  array_ = nullptr;
  owned_ = false;
  length_ = 0;
  next_ = current_ = saved_ = 0;
  char_ = 0;
  fileEnd_ = true;
  stmtEnd_ = true;
}

SHORT ParSource::ParOpen(FilePath* path, bool ask, RamArray* array, ParMode mode,
                         bool trackFurthest, bool keepControls) {
  ParClose();
  RamArray* source = array;
  if (source != nullptr) {
    void* data = nullptr;
    USHORT n = 0;
    // Asking for the first block tests that the caller's array is allocated; an empty array has no
    // block to ask for and is accepted.
    if (source->RamGetTotalDataLength() > 0 && !source->RamGetBuffer(0, data, n)) return -1;
  } else {
    if (path == nullptr) return -1;
    if (ask || path->FileBaseNameGet()[0] == '\0') {
      path->FileTypeSet("txt");
      if (!path->FileDialogOpen(nullptr, "Text Files;txt;txt")) return -1;
    }
    std::FILE* file = FileOpen(path, eFileRead, eFileBinary);
    if (file == nullptr) return -1;
    // The file is read through once just to count its bytes, since the array needs its size before
    // allocation. Binary mode keeps that count equal to what the second pass reads.
    std::uint64_t counted = 0;
    char piece[kPiece];
    for (std::size_t got; (got = std::fread(piece, 1, kPiece, file)) > 0;) counted += got;
    const bool readable = !std::ferror(file) && std::fseek(file, 0, SEEK_SET) == 0;
    auto* owned = readable && counted <= 0xFFFFFFFFu ? new (std::nothrow) RamArray : nullptr;
    bool ok = owned != nullptr && owned->RamInit(module_, static_cast<ULONG>(counted)) &&
              owned->RamAllocate();
    std::uint64_t total = 0;
    for (USHORT i = 0; ok && i < owned->RamGetNumBlocks(); ++i) {
      void* data = nullptr;
      USHORT n = 0;
      ok = owned->RamGetBuffer(i, data, n);
      if (ok) total += std::fread(data, 1, n, file);
    }
    // A file that changed under us is not read half.
    if (ok && (total != counted || std::fgetc(file) != EOF)) ok = false;
    FileClose(file);
    // Nothing has been stored in the members yet, so deleting the array here leaves the source
    // closed, as ParClose left it.
    if (!ok) {
      delete owned;
      return -1;
    }
    source = owned;
    owned_ = true;
  }
  array_ = source;
  length_ = source->RamGetTotalDataLength();
  lineMode_ = mode == eParModeLineEnd;
  terminator_ = lineMode_ ? '\n' : ';';
  keepControls_ = keepControls;
  trackFurthest_ = trackFurthest;
  furthest_ = 0;
  // Must follow the settings above: the seek already reads the first character, using the length,
  // terminator and control handling.
  ParSeek(0);
  saved_ = 0;
  return 0;
}

void ParSource::ParCharSetInit(ParCharSet* set, const char* text, SHORT capacity) {
  if (set == nullptr) return;
  *set = ParCharSet{};
  bool any = false;
  for (SHORT i = 0; text != nullptr && i < capacity && text[i] != '\0'; ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code < 128) set->bits[code / 8] |= static_cast<std::uint8_t>(1u << (code % 8));
    any = true;
  }
  // A text holding only codes above 127 sets no bit but still counts as text, so it gives a set
  // that matches nothing instead of one that takes everything.
  set->all = !any;
}

unsigned char ParSource::At(ULONG index) {
  if (trackFurthest_ && static_cast<LONG>(index) > furthest_) furthest_ = static_cast<LONG>(index);
  return (*array_)[index];
}

// Loops until it has a character to deliver, a statement end or the file end. Terminators inside a
// comment are swallowed with it, and a comment that is not closed runs to the file end.
void ParSource::Move() {
  if (fileEnd_ || stmtEnd_) return;
  for (;;) {
    if (next_ >= length_) {
      fileEnd_ = true;
      char_ = 0;
      current_ = length_;
      return;
    }
    const ULONG index = next_++;
    char c = static_cast<char>(At(index));
    // Tested before the depth so that comments nest: in "{a{b}c}d" the depth goes 1, 2, 1, 0 and
    // only d is delivered. A "}" outside a comment is an ordinary character.
    if (c == '{') {
      ++depth_;
      commentBegan_ = true;
      continue;
    }
    if (depth_ > 0) {
      if (c == '}') --depth_;
      continue;
    }
    // A line end written as carriage return and line feed is one line end.
    if (lineMode_ && c == '\r' && next_ < length_ && At(next_) == '\n') continue;
    if (c == terminator_) {
      // A terminator after nothing but a comment does not end a statement, so "{note}" on a line
      // of its own yields no empty statement. A line that is empty without a comment does yield
      // one.
      const bool ends = delivered_ || !commentBegan_;
      delivered_ = false;
      commentBegan_ = false;
      if (ends) {
        stmtEnd_ = true;
        char_ = 0;
        current_ = index;
        return;
      }
      continue;
    }
    // ParCharCurrent uses 0 to mean the end, so a zero byte in the data would look like one.
    if (c == '\0') continue;
    // With ";" as the terminator, this is what turns line ends into blanks between tokens.
    if (static_cast<unsigned char>(c) < ' ' && !keepControls_) c = ' ';
    char_ = c;
    current_ = index;
    delivered_ = true;
    return;
  }
}

void ParSource::ParCharNext() {
  saved_ = current_;
  Move();
}

// Can deliver a zero byte, which ParCharCurrent returns just as it does an end; ParStmtEnd tells
// the two apart.
void ParSource::ParCharNextEscape() {
  saved_ = current_;
  if (fileEnd_ || stmtEnd_) return;
  if (next_ >= length_) {
    fileEnd_ = true;
    char_ = 0;
    current_ = length_;
    return;
  }
  current_ = next_++;
  char_ = static_cast<char>(At(current_));
  delivered_ = true;
}

char ParSource::ParCharCurrent() {
  return (fileEnd_ || stmtEnd_) ? 0 : char_;
}

bool ParSource::ParStmtEnd() {
  return stmtEnd_ || fileEnd_;
}

bool ParSource::ParFileEnd() {
  return fileEnd_;
}

// The flag has to be cleared before the last Move, which otherwise returns at once. If the next
// statement is empty, that Move sets it again.
void ParSource::ParStmtNext() {
  while (!stmtEnd_ && !fileEnd_) Move();
  if (fileEnd_) return;
  stmtEnd_ = false;
  Move();
}

LONG ParSource::ParTell() {
  return static_cast<LONG>(current_);
}

// Leaves saved_ alone, so calling ParBackspace twice lands on the same place.
void ParSource::ParSeek(LONG position) {
  if (array_ == nullptr) return;
  ULONG at = position < 0 ? 0 : static_cast<ULONG>(position);
  if (at > length_) at = length_;
  next_ = at;
  current_ = at;
  fileEnd_ = false;
  stmtEnd_ = false;
  delivered_ = false;
  commentBegan_ = false;
  // Where the seek lands is read as outside any comment.
  depth_ = 0;
  Move();
}

void ParSource::ParBackspace() {
  ParSeek(static_cast<LONG>(saved_));
}

void ParSource::ParBlanksSkip() {
  saved_ = current_;
  while (ParCharCurrent() == ' ') Move();
}

// Advances with Move rather than ParCharNext, so saved_ stays at the start and ParBackspace can
// undo the whole token, leading blanks included. The length is tested before the character, which
// leaves room for the terminating zero.
bool ParSource::ParToken(char* buffer, ParCharSet set, SHORT maximum) {
  const ULONG start = current_;
  ParBlanksSkip();
  saved_ = start;
  if (buffer == nullptr) return false;
  SHORT n = 0;
  for (char c; n < maximum && (c = ParCharCurrent()) != 0; Move()) {
    if (set.all ? c == ' ' : !Member(set, c)) break;
    buffer[n++] = c;
  }
  buffer[n] = '\0';
  return n > 0;
}

bool ParSource::ParShort(SHORT* value) {
  char token[kNumberMaximum + 1];
  if (!ParToken(token, numbers_, kNumberMaximum)) return false;
  if (value != nullptr) *value = StrDec2Bin(token, kNumberMaximum + 1);
  return true;
}

bool ParSource::ParLong(LONG* value) {
  char token[kNumberMaximum + 1];
  if (!ParToken(token, numbers_, kNumberMaximum)) return false;
  if (value != nullptr) *value = ParNumberConvert(token);
  return true;
}

// The suffix is looked at first and cut off, then digits accumulate from the left. "-1FH" becomes
// base 16 with 1 * 16 + 15 = 31, giving -31, and "101B" gives 5. A final B always means binary, so
// "1AB" stops at the A and gives 1. Letters count in upper case only.
LONG ParNumberConvert(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  std::size_t end = 0;
  while (text[end] != '\0' && text[end] != ' ') ++end;
  ULONG base = 10;
  if (end > 0 && text[end - 1] == 'H') {
    base = 16;
    --end;
  } else if (end > 0 && text[end - 1] == 'B') {
    base = 2;
    --end;
  }
  std::size_t i = 0;
  const bool negative = i < end && text[i] == '-';
  if (negative) ++i;
  ULONG result = 0;  // wraps at 32 bits
  for (; i < end; ++i) {
    const char c = text[i];
    const ULONG digit = c >= '0' && c <= '9'   ? static_cast<ULONG>(c - '0')
                        : c >= 'A' && c <= 'F' ? static_cast<ULONG>(c - 'A' + 10)
                                               : 99;
    if (digit >= base) break;
    result = result * base + digit;
  }
  // Negating the unsigned value wraps without overflow, so the most negative number converts too.
  if (negative) result = 0u - result;
  return static_cast<LONG>(result);
}

ParCharSet ParSource::ParCharsNumGet() {
  return numbers_;
}

ParCharSet ParSource::ParCharsSrcNameGet() {
  return names_;
}

ParCharSet ParSource::ParCharsAllGet() {
  return all_;
}
