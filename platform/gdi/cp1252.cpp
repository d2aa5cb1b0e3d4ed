/*
 * Converts between Windows-1252 bytes and Unicode, one character at a time or for whole Qt
 * strings. The string functions and the fit test all rest on the two single-character functions,
 * which share one table for 0x80 to 0x9F.
 */
#include "platform/gdi/cp1252.h"

#include <array>

namespace gdi {
namespace {

// 0x80 to 0x9F; the other bytes are their own code points.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

int UnicodeToCp1252(char16_t ch) {
  // The range 0x80 to 0x9F is left to the table: U+0081 is found there, U+0080 is not and gives
  // -1.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  // The index gives the byte, so U+20AC at index 0 becomes 0x80.
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == ch) return int(0x80 + i);
  return -1;
}

QString Cp1252ToQString(std::string_view bytes) {
  QString s;
  s.reserve(qsizetype(bytes.size()));
  for (char c : bytes) s.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return s;
}

std::string QStringToCp1252(const QString& text) {
  std::string out;
  out.reserve(std::size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A character outside the basic plane is one '?', not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    // For a pair, c is still the high surrogate, which has no byte.
    const int b = UnicodeToCp1252(c.unicode());
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool FitsCp1252(const QString& text) {
  for (QChar c : text)
    if (UnicodeToCp1252(c.unicode()) < 0) return false;
  return true;
}

}  // namespace gdi
