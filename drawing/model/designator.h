#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// Component designators such as R12 or 2IC3: leading digits, then letters (any non-digits), then
// trailing digits; the rest of the text is ignored. An empty digit run is 0; a run too long for a
// signed 32-bit value saturates, so that sorting typed text never fails.
void ParseDesignator(std::string_view text, std::string& letters, std::int32_t& leading,
                     std::int32_t& trailing);

// Letters case-insensitively (ASCII), then the trailing number, then the leading number: negative,
// zero or positive.
int CompareDesignators(std::string_view a, std::string_view b);

// The string-list sort comparison form: the two entries of the list at the two indexes.
template <class List>
int CompareDesignators(const List& list, int index1, int index2) {
  return CompareDesignators(std::string_view(list[index1]), std::string_view(list[index2]));
}

}  // namespace tarvo
