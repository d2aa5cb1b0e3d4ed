#pragma once
#include <QString>
#include <string>
#include <string_view>

namespace gdi {

// Stored texts are Windows-1252 bytes; they become Unicode only where they meet Qt. The five bytes
// that code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same number, so every byte survives a round trip.
char16_t Cp1252ToUnicode(unsigned char byte);
// The byte for a character, or -1 when the code page has none.
int UnicodeToCp1252(char16_t ch);

QString Cp1252ToQString(std::string_view bytes);
// Characters without a byte become '?'.
std::string QStringToCp1252(const QString& text);
// True when every character of text has a byte.
bool FitsCp1252(const QString& text);

}  // namespace gdi
