#pragma once
#include <cstdint>
#include <string>

namespace tarvo {

// The language number of the language file "SRRACHE.INI" in `programFolder` (section "Sprache",
// key "Sprache"): 0 German, 1 English. A missing file or key, a value that is no number, and a
// number that does not fit the byte `Language` read as 0. Other numbers are kept; their texts are
// the German ones.
std::uint8_t ReadLanguage(const std::string& programFolder);

// Whether the English texts apply.
bool English();

}  // namespace tarvo
