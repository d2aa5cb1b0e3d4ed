#pragma once
#include <array>
#include <string_view>

namespace tarvo {

// The keywords a single-line text may hold for values filled in when it is shown. The label
// dialog's variable menu offers them in this order, each item captioned with its keyword, and the
// main window's expansion replaces the same texts. Page number and page name are looked for in an
// upper-cased copy of the text, so they hold no lower-case letters.
struct TTextVariable {
  std::string_view Item;     // the menu item's name
  std::string_view Keyword;  // its caption, the text replaced
};

inline constexpr std::string_view kwTime = "<TIME>";
inline constexpr std::string_view kwDate = "<DATE>";
inline constexpr std::string_view kwPageNo = "<PAGENO>";
inline constexpr std::string_view kwPageCount = "<PAGECOUNT>";
inline constexpr std::string_view kwPageName = "<PAGENAME>";
inline constexpr std::string_view kwFileName = "<FILENAME>";
inline constexpr std::string_view kwFilePath = "<FILEPATH>";
inline constexpr std::string_view kwVersion = "<VERSION>";

inline constexpr std::array<TTextVariable, 8> TextVariables{{
    {"aaa1", kwTime},
    {"sss1", kwDate},
    {"PAGENO1", kwPageNo},
    {"PAGECOUNT1", kwPageCount},
    {"PAGENAME1", kwPageName},
    {"FILENAME1", kwFileName},
    {"FILEPATH1", kwFilePath},
    {"VERSION1", kwVersion},
}};

}  // namespace tarvo
