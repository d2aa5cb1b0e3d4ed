#include "system/core/str.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "system/core/seams.h"
#include "system/core/str_flag.h"

std::atomic<bool> gStrStringError{false};

namespace {

inline int Cap(SHORT capacity) {
  return capacity > 0 ? capacity : 0;
}

// The length of a bounded text: up to its first zero or its capacity. A null text is empty.
inline int Len(const char* text, SHORT capacity) {
  if (!text) return 0;
  int cap = Cap(capacity);
  const void* zero = std::memchr(text, 0, static_cast<std::size_t>(cap));
  return zero ? static_cast<int>(static_cast<const char*>(zero) - text) : cap;
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Stores n characters (the source may overlap the destination) and a terminator when there is
// room; returns whether characters were lost.
bool Store(const char* source, int n, char* destination, int capacity) {
  if (!destination) capacity = 0;
  int m = std::min(n, capacity);
  if (m > 0) std::memmove(destination, source, static_cast<std::size_t>(m));
  if (m < capacity) destination[m] = '\0';
  return n > capacity;
}

int Compare(const char* a, int la, const char* b, int lb) {
  int n = std::min(la, lb);
  for (int i = 0; i < n; ++i) {
    int ca = static_cast<signed char>(a[i]);
    int cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca - cb;
  }
  return la - lb;
}

}  // namespace

bool StrInit() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return false;
  StrFlagSet(false);
  return true;
}

bool StrStringError() {
  return gStrStringError.exchange(false, std::memory_order_relaxed);
}

char* StrNew(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

char* StrRes(TskKovaModule* module, SHORT id) {
  return SeamsGet().TskResStr(module, id);
}

SHORT StrLength(const char* text, SHORT capacity) {
  if (!text) return 0;
  StrFlagSet(false);
  return static_cast<SHORT>(Len(text, capacity));
}

void StrAssign(const char* source, SHORT sourceCapacity, char* destination,
               SHORT destinationCapacity) {
  StrFlagSet(Store(source, Len(source, sourceCapacity), destination, Cap(destinationCapacity)));
}

void StrAssign(const CString& source, char* destination, SHORT capacity) {
  // Up to the string's first zero, as for a buffer.
  std::size_t zero = source.find('\0');
  std::size_t n = std::min(zero == CString::npos ? source.size() : zero, std::size_t{0x7FFF});
  bool lost = n < source.size() && zero == CString::npos;
  StrFlagSet(Store(source.data(), static_cast<int>(n), destination, Cap(capacity)) || lost);
}

void StrAssign(const char* source, SHORT capacity, CString& destination) {
  destination.assign(source ? source : "", static_cast<std::size_t>(Len(source, capacity)));
}

CString StrToCString(const char* text, SHORT capacity) {
  return CString(text ? text : "", static_cast<std::size_t>(Len(text, capacity)));
}

void StrAppend(const char* source, SHORT sourceCapacity, char* destination,
               SHORT destinationCapacity) {
  int cap = destination ? Cap(destinationCapacity) : 0;
  int have = Len(destination, destinationCapacity);
  int n = Len(source, sourceCapacity);
  StrFlagSet(Store(source, n, destination + have, cap - have));
}

void StrAppend(const char* source, SHORT capacity, CString& destination) {
  destination.append(source ? source : "", static_cast<std::size_t>(Len(source, capacity)));
}

void StrConcat(const char* first, SHORT firstCapacity, const char* second, SHORT secondCapacity,
               char* destination, SHORT destinationCapacity) {
  // Joined apart first: the destination may be either source.
  std::string joined(first ? first : "", static_cast<std::size_t>(Len(first, firstCapacity)));
  joined.append(second ? second : "", static_cast<std::size_t>(Len(second, secondCapacity)));
  StrFlagSet(
      Store(joined.data(), static_cast<int>(joined.size()), destination, Cap(destinationCapacity)));
}

void StrInsert(const char* source, SHORT sourceCapacity, char* buffer, SHORT capacity,
               SHORT position) {
  int cap = buffer ? Cap(capacity) : 0;
  int have = Len(buffer, capacity);
  int n = Len(source, sourceCapacity);
  if (position < 0 || position > have || have + n > cap) {
    StrFlagSet(true);
    return;
  }
  std::string insert(source ? source : "", static_cast<std::size_t>(n));  // may alias buffer
  if (have > position) {
    std::memmove(buffer + position + n, buffer + position,
                 static_cast<std::size_t>(have - position));
  }
  if (n) std::memcpy(buffer + position, insert.data(), static_cast<std::size_t>(n));
  if (have + n < cap) buffer[have + n] = '\0';
  StrFlagSet(false);
}

void StrDelete(char* buffer, SHORT capacity, SHORT position, SHORT count) {
  int have = Len(buffer, capacity);
  if (position < 0 || count < 0 || position >= have) {
    StrFlagSet(true);
    return;
  }
  StrFlagSet(false);
  if (count == 0) return;
  if (position + count >= have) {
    buffer[position] = '\0';
    return;
  }
  std::memmove(buffer + position, buffer + position + count,
               static_cast<std::size_t>(have - position - count));
  buffer[have - count] = '\0';
}

void StrCopy(const char* source, SHORT start, SHORT count, char* destination, SHORT capacity) {
  if (start < 0 || count < 0 || !source) {
    StrFlagSet(true);
    return;
  }
  StrFlagSet(Store(source + start, count, destination, Cap(capacity)));
}

SHORT StrPos(const char* pattern, SHORT patternCapacity, const char* text, SHORT textCapacity) {
  StrFlagSet(false);
  int lp = Len(pattern, patternCapacity);
  int lt = Len(text, textCapacity);
  if (lp == 0) return 0;
  if (lp > lt) return -1;
  std::string_view hay(text, static_cast<std::size_t>(lt));
  std::size_t at = hay.find(std::string_view(pattern, static_cast<std::size_t>(lp)));
  return at == std::string_view::npos ? SHORT{-1} : static_cast<SHORT>(at);
}

int StrCompare(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity) {
  StrFlagSet(false);
  return Compare(a, Len(a, aCapacity), b, Len(b, bCapacity));
}

bool StrEqualStr(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity,
                 bool caseSensitive) {
  StrFlagSet(false);
  int la = Len(a, aCapacity);
  if (la != Len(b, bCapacity)) return false;
  for (int i = 0; i < la; ++i) {
    if (caseSensitive ? a[i] != b[i] : Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

SHORT StrVerify(const char* text, SHORT textCapacity, const char* set, SHORT setCapacity) {
  int lt = Len(text, textCapacity);
  int ls = Len(set, setCapacity);
  for (int i = 0; i < lt; ++i) {
    if (!ls || !std::memchr(set, text[i], static_cast<std::size_t>(ls))) {
      return static_cast<SHORT>(i);
    }
  }
  return static_cast<SHORT>(lt);
}

SHORT StrDec2Bin(const char* text, SHORT capacity) {
  int n = Len(text, capacity);
  int i = StrVerify(text, capacity, " ", 1);
  bool negative = false;
  bool stray = false;
  std::uint16_t value = 0;  // wraps as a 16-bit number does
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  for (; i < n; ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
    } else {
      stray = c != ' ';
      break;
    }
  }
  StrFlagSet(stray);
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<SHORT>(value);
}

void StrBin2Dec(int value, bool zeroPadded, char* destination, SHORT capacity) {
  char text[16];
  std::snprintf(text, sizeof text, zeroPadded ? "%05i" : "%i", value);
  StrAssign(text, static_cast<SHORT>(sizeof text), destination, capacity);
}

void StrMod2Pas(const char* source, SHORT sourceCapacity, unsigned char* destination,
                SHORT destinationCapacity) {
  if (!destination || destinationCapacity <= 0) return;
  // The length byte holds at most 255; a larger buffer does not make the string longer.
  int n = std::min({Len(source, sourceCapacity), destinationCapacity - 1, 255});
  if (n > 0) std::memmove(destination + 1, source, static_cast<std::size_t>(n));
  destination[0] = static_cast<unsigned char>(n);
}

void StrPas2Mod(const unsigned char* source, char* destination, SHORT capacity) {
  if (!source) {
    StrFlagSet(Store("", 0, destination, Cap(capacity)));
    return;
  }
  StrFlagSet(
      Store(reinterpret_cast<const char*>(source + 1), source[0], destination, Cap(capacity)));
}

void StrSplitName(const char* name, SHORT capacity, char* prefix, SHORT prefixCapacity,
                  char* suffix, SHORT suffixCapacity, SHORT* number, SHORT* digitCount) {
  int n = Len(name, capacity);
  int last = n - 1;
  while (last >= 0 && !IsDigit(name[last])) --last;
  int value = 0;
  int taken = 0;
  int start = last + 1;  // first digit taken into the number
  if (last >= 0) {
    int weight = 1;
    for (int i = last; i >= 0 && IsDigit(name[i]) && taken < 5; --i) {
      int digit = name[i] - '0';
      // The number stays a positive 16-bit value: a digit that would pass 32767 ends it.
      if (taken == 4 && (digit > 3 || (digit == 3 && value >= 2768))) break;
      value += digit * weight;
      weight *= 10;
      ++taken;
      start = i;
    }
  } else {
    start = 0;
  }
  // The flag is left alone: splitting is not an edit of the caller's texts.
  if (prefix) Store(name, start, prefix, Cap(prefixCapacity));
  if (suffix) Store(name ? name + last + 1 : "", n - last - 1, suffix, Cap(suffixCapacity));
  if (number) *number = static_cast<SHORT>(value);
  if (digitCount) *digitCount = static_cast<SHORT>(taken);
}

void StrIncName(char* buffer, SHORT capacity, SHORT step, bool keepLeadingZero) {
  int cap = buffer ? Cap(capacity) : 0;
  int n = Len(buffer, capacity);
  if (n == 0) {
    StrAssign("1", 1, buffer, capacity);
    return;
  }
  int last = n - 1;
  while (last >= 0 && !IsDigit(buffer[last])) --last;
  if (last < 0) {
    StrAppend("1", 1, buffer, capacity);
    return;
  }
  int first = last;
  while (first > 0 && IsDigit(buffer[first - 1])) --first;

  // Work on a copy: a carry that needs a new digit may not fit, and then nothing changes.
  std::string name(buffer, static_cast<std::size_t>(n));
  int carry = step;
  for (int i = last; i >= first && carry != 0; --i) {
    int d = name[i] - '0' + carry;
    carry = d >= 0 ? d / 10 : -((9 - d) / 10);  // floor division
    name[i] = static_cast<char>('0' + (d - carry * 10));
  }
  bool resized = true;
  if (carry > 0) {
    // A carry out of the run adds a digit in front of it.
    name.insert(static_cast<std::size_t>(first), std::to_string(carry));
  } else if (carry == 0 && !keepLeadingZero && last > first && name[first] == '0') {
    name.erase(static_cast<std::size_t>(first), 1);
  } else {
    resized = false;
  }
  // A borrow out of the run (R0 - 1) wraps inside it, like a counter wheel: R9.
  if (!resized) {
    // Digits changed in place: no insert or delete, so the flag says what it said.
    std::memcpy(buffer, name.data(), name.size());
    return;
  }
  if (static_cast<int>(name.size()) > cap) {
    StrFlagSet(true);
    return;
  }
  StrFlagSet(Store(name.data(), static_cast<int>(name.size()), buffer, cap));
}

void StrIncName(CString& name, SHORT step, bool keepLeadingZero) {
  // The working buffer has a 16-bit capacity; a longer name is left whole rather than cut.
  if (name.size() > std::size_t{0x7FFF - 6}) {
    StrFlagSet(true);
    return;
  }
  std::size_t n = name.size();
  std::vector<char> buffer(n + 6, '\0');
  std::memcpy(buffer.data(), name.data(), n);
  StrIncName(buffer.data(), static_cast<SHORT>(buffer.size()), step, keepLeadingZero);
  name = StrToCString(buffer.data(), static_cast<SHORT>(buffer.size()));
}

bool StrComparePattern(const char* pattern, SHORT patternCapacity, const char* text,
                       SHORT textCapacity, bool caseSensitive) {
  int lp = Len(pattern, patternCapacity);
  int lt = Len(text, textCapacity);
  // The set of text positions the pattern read so far can end at, advanced one pattern character
  // at a time: the same answer as trying every way to match, in time pattern x text.
  std::vector<char> at(static_cast<std::size_t>(lt) + 1, 0), next(at.size(), 0);
  at[0] = 1;
  for (int p = 0; p < lp; ++p) {
    char c = pattern[p];
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    if (c == '#') {
      // One or more digits.
      for (int k = 1; k <= lt; ++k) {
        next[k] = IsDigit(text[k - 1]) && (at[k - 1] || next[k - 1]);
        any |= next[k] != 0;
      }
    } else if (c == '*') {
      // Any run, but only from a place where text is left.
      bool open = false;
      for (int k = 0; k <= lt; ++k) {
        open = open || (at[k] && k < lt);
        next[k] = open;
        any |= open;
      }
    } else {
      char cu = caseSensitive ? c : Upper(c);
      for (int k = 0; k < lt; ++k) {
        if (!at[k]) continue;
        char t = text[k];
        if (c == '?' || (caseSensitive ? t == c : Upper(t) == cu)) {
          next[k + 1] = 1;
          any = true;
        }
      }
    }
    if (!any) return false;
    at.swap(next);
  }
  return at[lt] != 0;
}

int StrCompareName(const char* a, SHORT aCapacity, const char* b, SHORT bCapacity,
                   bool ignoreCase) {
  int la = Len(a, aCapacity);
  int lb = Len(b, bCapacity);
  if (la == 0 || lb == 0) return la == lb ? 0 : la == 0 ? 1 : -1;  // empty names sort last
  int i = 0, j = 0;
  while (i < la && j < lb) {
    char ca = ignoreCase ? Upper(a[i]) : a[i];
    char cb = ignoreCase ? Upper(b[j]) : b[j];
    if (IsDigit(ca) && IsDigit(cb)) {
      // Numbers of any length compare by value: without leading zeros, the longer is larger,
      // then the digits decide.
      int ea = i, eb = j;
      while (ea < la && IsDigit(a[ea])) ++ea;
      while (eb < lb && IsDigit(b[eb])) ++eb;
      int sa = i, sb = j;
      while (sa < ea - 1 && a[sa] == '0') ++sa;
      while (sb < eb - 1 && b[sb] == '0') ++sb;
      if (ea - sa != eb - sb) return ea - sa > eb - sb ? 1 : -1;
      int c = std::memcmp(a + sa, b + sb, static_cast<std::size_t>(ea - sa));
      if (c) return c > 0 ? 1 : -1;
      i = ea;
      j = eb;
      continue;
    }
    if (ca != cb) return static_cast<signed char>(ca) > static_cast<signed char>(cb) ? 1 : -1;
    ++i;
    ++j;
  }
  if (i < la) return 1;
  if (j < lb) return -1;
  int c = Compare(a, la, b, lb);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

struct StrTokState {
  std::unique_ptr<char[]> copy;
  char* next;  // start of the next token; null after the last one
  char* end;   // the copy's terminator
};

char* StrTok(const char* text, char separator, StrTokState** cursor) {
  if (!cursor) return nullptr;
  StrTokState* state;
  if (text) {
    std::size_t n = std::strlen(text);
    state = new (std::nothrow) StrTokState;
    if (!state) return nullptr;
    state->copy.reset(new (std::nothrow) char[n + 1]);
    if (!state->copy) {
      delete state;
      return nullptr;
    }
    std::memcpy(state->copy.get(), text, n + 1);
    state->next = state->copy.get();
    state->end = state->copy.get() + n;
    *cursor = state;
  } else {
    state = *cursor;
    if (!state) return nullptr;
    if (!state->next) {
      delete state;
      *cursor = nullptr;
      return nullptr;
    }
  }
  char* token = state->next;
  // Searched up to the copy's end, so a zero separator cannot run past it.
  auto* sep = static_cast<char*>(
      std::memchr(token, separator, static_cast<std::size_t>(state->end - token)));
  if (sep) {
    *sep = '\0';
    state->next = sep + 1;
  } else {
    state->next = nullptr;
  }
  return token;
}
