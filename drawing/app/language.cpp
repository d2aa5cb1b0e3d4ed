/*
 * Reads the language number from an INI file without storing it, and tests the global Language for
 * 1, English.
 */
#include "drawing/app/language.h"

#include "drawing/model/globals.h"
#include "platform/vcl/inifile.h"

namespace tarvo {

std::uint8_t ReadLanguage(const std::string& programFolder) {
  const vcl::TIniFile ini(vcl::FindFileNoCase(programFolder, "SRRACHE.INI"));
  const std::int32_t n = ini.ReadInteger("Sprache", "Sprache", 0);
  // The test comes before the cast, which would turn 257 into 1.
  return (n >= 0 && n <= 255) ? std::uint8_t(n) : 0;
}

bool English() {
  return Language == 1;
}

}  // namespace tarvo
