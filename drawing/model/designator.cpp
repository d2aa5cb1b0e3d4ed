/*
 * Splits designators into number, letters, number and orders them numerically, so that R2 sorts
 * before R10. CompareDesignators parses both texts through ParseDesignator and lets the first
 * differing part decide. No state is kept between calls.
 */
#include "drawing/model/designator.h"

#include <limits>

namespace tarvo {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Converts the digit run starting at i, saturating at the largest 32-bit value.
std::int32_t DigitRun(std::string_view s, std::size_t& i) {
  constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
  std::int64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    v = v * 10 + (s[i] - '0');
    // Clamping after each digit keeps the next v * 10 + 9 far inside 64 bits. The loop still
    // consumes the remaining digits, so i ends behind the whole run.
    if (v > max) v = max;
  }
  return static_cast<std::int32_t>(v);
}

int Compare(std::int32_t a, std::int32_t b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Case-insensitive in ASCII only; the difference of the first unequal characters.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Through unsigned char, bytes above 127 sort after ASCII instead of turning negative.
    const int ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const int cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

void ParseDesignator(std::string_view text, std::string& letters, std::int32_t& leading,
                     std::int32_t& trailing) {
  std::size_t i = 0;
  // Digits alone all land here: "12" gives leading 12, no letters and trailing 0.
  leading = DigitRun(text, i);
  const std::size_t start = i;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  letters.assign(text.substr(start, i - start));
  trailing = DigitRun(text, i);
}

int CompareDesignators(std::string_view a, std::string_view b) {
  std::string la, lb;
  std::int32_t na, ta, nb, tb;
  ParseDesignator(a, la, na, ta);
  ParseDesignator(b, lb, nb, tb);
  if (const int c = CompareText(la, lb); c != 0) return c;
  if (const int c = Compare(ta, tb); c != 0) return c;
  return Compare(na, nb);
}

}  // namespace tarvo
