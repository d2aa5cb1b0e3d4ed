// Reading a rich-text file back into the paragraphs of the components list. The file is the
// user's choice and may come from any word processor, so the reader is tolerant of what it does
// not know and bounded in what it keeps: unknown control words are passed over, groups that name
// destinations without text (pictures, style sheets, document information) are skipped, and the
// nesting depth and file size are capped.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "drawing/editor/components_list.h"
#include "platform/gdi/cp1252.h"

namespace tarvo {
namespace {

constexpr int MaxGroupDepth = 256;
// Far more lines than any list holds; a file beyond it is not a list.
constexpr std::size_t MaxParagraphs = 100000;
// Far more fonts and colours than any document uses; entries past these are passed over, so a
// table of a million fonts neither fills memory nor slows every paragraph's look-up.
constexpr std::size_t MaxFonts = 1024;
constexpr std::size_t MaxColors = 1024;

struct TCharState {
  int Font = 0;
  int HalfPoints = 24;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Color = 0;  // index into the colour table; 0 is the automatic colour
};

struct TParaState {
  int LeftTwips = 0;
  std::vector<int> TabTwips;
};

enum class TDest { Text, FontTable, ColorTable, Skip };

struct TState {
  TCharState Chars;
  TParaState Para;
  TDest Dest = TDest::Text;
  int UnicodeSkip = 1;  // \ucN: bytes that stand in for each \u character
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The Windows-1252 byte a symbol's control word stands for; 0 for any other word.
unsigned char SymbolByte(std::string_view word) {
  static const struct {
    std::string_view word;
    unsigned char byte;
  } symbols[] = {{"emdash", 0x97}, {"endash", 0x96},    {"bullet", 0x95},   {"lquote", 0x91},
                 {"rquote", 0x92}, {"ldblquote", 0x93}, {"rdblquote", 0x94}};
  for (const auto& sym : symbols)
    if (sym.word == word) return sym.byte;
  return 0;
}

// Destinations whose text is not part of the document.
bool SkippedDestination(std::string_view word) {
  static const std::string_view names[] = {"stylesheet",   "info",       "pict",
                                           "header",       "headerl",    "headerr",
                                           "headerf",      "footer",     "footerl",
                                           "footerr",      "footerf",    "object",
                                           "listtable",    "themedata",  "listoverridetable",
                                           "rsidtbl",      "generator",  "xmlnstbl",
                                           "datastore",    "fldinst",    "colorschememapping",
                                           "latentstyles", "filetbl",    "revtbl",
                                           "footnote",     "annotation", "private",
                                           "bkmkstart",    "bkmkend",    "nonshppict",
                                           "shp",          "comment",    "author",
                                           "operator",     "title",      "subject",
                                           "keywords",     "doccomm",    "company"};
  return std::find(std::begin(names), std::end(names), word) != std::end(names);
}

class TRtfReader {
 public:
  explicit TRtfReader(std::string_view in) : in_(in) {}

  std::optional<std::vector<TListParagraph>> Read(std::string* error) {
    std::size_t start = 0;
    while (start < in_.size() &&
           (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' || in_[start] == '\t'))
      ++start;
    if (in_.substr(start, 5) != "{\\rtf") return Fail(error, "not a rich-text file");
    pos_ = start;
    std::vector<TState> stack;
    TState state;
    while (pos_ < in_.size()) {
      if (paragraphs_.size() > MaxParagraphs) return Fail(error, "too many lines");
      const char c = in_[pos_++];
      if (c == '{') {
        if (stack.size() >= std::size_t(MaxGroupDepth)) return Fail(error, "nested too deeply");
        stack.push_back(state);
        groupStart_ = true;
        continue;
      }
      if (c == '}') {
        if (stack.empty()) break;  // the end of the document; anything after it is ignored
        if (state.Dest == TDest::FontTable) EndFontEntry();
        state = stack.back();
        stack.pop_back();
        groupStart_ = false;
        if (stack.empty()) break;
        continue;
      }
      const bool first = groupStart_;
      groupStart_ = false;
      if (c == '\\') {
        ControlWord(state, first);
        continue;
      }
      if (c == '\r' || c == '\n') continue;
      Text(state, static_cast<unsigned char>(c));
    }
    if (!stack.empty() && paragraphs_.empty() && line_.empty())
      return Fail(error, "the file ends early");
    if (!line_.empty()) EndParagraph(state);
    return std::move(paragraphs_);
  }

 private:
  static std::optional<std::vector<TListParagraph>> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
  }

  // A number after a control word: an optional minus and digits, saturated to 32 bits.
  bool Parameter(std::int32_t& value) {
    const std::size_t begin = pos_;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    std::int64_t v = 0;
    bool any = false;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      any = true;
      v = std::min<std::int64_t>(v * 10 + (in_[pos_] - '0'),
                                 std::numeric_limits<std::int32_t>::max());
      ++pos_;
    }
    if (!any) {
      pos_ = begin;
      return false;
    }
    value = std::int32_t(negative ? -v : v);
    return true;
  }

  void ControlWord(TState& s, bool firstInGroup) {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      switch (c) {
        case '\\':
        case '{':
        case '}':
          Text(s, static_cast<unsigned char>(c));
          break;
        case '\'':
          if (pos_ + 2 <= in_.size()) {
            const QString hex = QString::fromLatin1(in_.substr(pos_, 2).data(), 2);
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (ok) {
              pos_ += 2;
              if (skipBytes_ > 0) {
                --skipBytes_;
              } else {
                Text(s, static_cast<unsigned char>(byte));
              }
            }
          }
          break;
        case '*':
          if (firstInGroup) s.Dest = TDest::Skip;  // an optional destination this reader skips
          break;
        case '~':
          Text(s, 0xA0);
          break;
        case '_':
          Text(s, '-');
          break;
        default:
          break;  // \- optional hyphen, \| and others: nothing to show
      }
      return;
    }
    const std::size_t begin = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - begin < 32) ++pos_;
    const std::string_view word = in_.substr(begin, pos_ - begin);
    std::int32_t n = 0;
    const bool has = Parameter(n);
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    if (word == "bin") {
      // Binary data: its bytes are passed over, never more than the file holds.
      pos_ += std::min<std::size_t>(std::size_t(std::max(n, 0)), in_.size() - pos_);
      return;
    }
    if (s.Dest == TDest::Skip) return;
    if (firstInGroup && (word == "fonttbl")) {
      s.Dest = TDest::FontTable;
      return;
    }
    if (firstInGroup && word == "colortbl") {
      s.Dest = TDest::ColorTable;
      colors_.clear();
      color_ = 0;
      return;
    }
    if (firstInGroup && SkippedDestination(word)) {
      s.Dest = TDest::Skip;
      return;
    }
    if (s.Dest == TDest::ColorTable) {
      const int v = std::clamp<std::int32_t>(n, 0, 255);
      if (word == "red") color_ = (color_ & ~gdi::Color(0xFF)) | gdi::Color(v);
      if (word == "green") color_ = (color_ & ~gdi::Color(0xFF00)) | (gdi::Color(v) << 8);
      if (word == "blue") color_ = (color_ & ~gdi::Color(0xFF0000)) | (gdi::Color(v) << 16);
      return;
    }
    if (s.Dest == TDest::FontTable) {
      if (word == "f") {
        EndFontEntry();
        fontNumber_ = n;
      }
      return;
    }
    const auto flag = [&] { return !has || n != 0; };
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
      EndParagraph(s);
    } else if (word == "pard") {
      s.Para = TParaState{};
    } else if (word == "plain") {
      s.Chars = TCharState{};
    } else if (word == "f") {
      s.Chars.Font = n;
    } else if (word == "fs") {
      if (has) s.Chars.HalfPoints = std::clamp<std::int32_t>(n, 2, 3276);
    } else if (word == "b") {
      s.Chars.Bold = flag();
    } else if (word == "i") {
      s.Chars.Italic = flag();
    } else if (word == "ul") {
      s.Chars.Underline = flag();
    } else if (word == "ulnone") {
      s.Chars.Underline = false;
    } else if (word == "cf") {
      s.Chars.Color = n;
    } else if (word == "li") {
      s.Para.LeftTwips = std::clamp<std::int32_t>(n, -31680, 31680);
    } else if (word == "tx") {
      if (s.Para.TabTwips.size() < 64)
        s.Para.TabTwips.push_back(std::clamp<std::int32_t>(n, 0, 31680));
    } else if (word == "tab") {
      Text(s, '\t');
    } else if (word == "uc") {
      s.UnicodeSkip = std::clamp<std::int32_t>(n, 0, 8);
    } else if (word == "u") {
      // A character by its number, negative above 32767; the stand-in bytes that follow go.
      const char16_t ch = char16_t(n < 0 ? n + 65536 : n);
      const std::string bytes = gdi::QStringToCp1252(QString(QChar(ch)));
      for (char b : bytes) Text(s, static_cast<unsigned char>(b));
      skipBytes_ = s.UnicodeSkip;
      SkipStandIns();
    } else if (const unsigned char symbol = SymbolByte(word)) {
      Text(s, symbol);
    }
  }

  // Plain characters that stand in for a \u character.
  void SkipStandIns() {
    while (skipBytes_ > 0 && pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '\\' || c == '{' || c == '}') return;  // \'hh counts in ControlWord
      ++pos_;
      if (c != '\r' && c != '\n') --skipBytes_;
    }
  }

  void Text(const TState& s, unsigned char byte) {
    skipBytes_ = 0;
    if (s.Dest == TDest::Skip) return;
    if (s.Dest == TDest::FontTable) {
      // Control characters are no part of a face's name (the writer could not give them back).
      if (byte == ';') {
        EndFontEntry();
      } else if (byte >= 0x20 && fontName_.size() < 64) {
        fontName_ += char(byte);
      }
      return;
    }
    if (s.Dest == TDest::ColorTable) {
      if (byte == ';') {
        if (colors_.size() < MaxColors) colors_.push_back(color_);
        color_ = 0;
      }
      return;
    }
    if (line_.empty() && !lineStarted_) {
      lineChars_ = s.Chars;
      lineStarted_ = true;
    }
    line_ += char(byte);
  }

  void EndFontEntry() {
    std::string name = fontName_;
    fontName_.clear();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty() || fontNumber_ < 0) return;
    // A number given again takes the later name.
    if (fonts_.size() < MaxFonts || fonts_.count(fontNumber_)) fonts_[fontNumber_] = name;
    fontNumber_ = -1;
  }

  void EndParagraph(const TState& s) {
    const TCharState& c = lineStarted_ ? lineChars_ : s.Chars;
    TListParagraph p;
    p.Text = std::move(line_);
    const auto font = fonts_.find(c.Font);
    p.Font.Face = font != fonts_.end() ? font->second : "Arial";
    p.Font.Size = std::max(c.HalfPoints / 2, 1);
    p.Font.Bold = c.Bold;
    p.Font.Italic = c.Italic;
    p.Font.Underline = c.Underline;
    // Colour 0 is the automatic one; the table's entry 0 is the empty one before the first ';'.
    p.Font.Color =
        c.Color > 0 && std::size_t(c.Color) < colors_.size() ? colors_[std::size_t(c.Color)] : 0;
    p.Indent = s.Para.LeftTwips / 20;
    for (int t : s.Para.TabTwips) p.Tabs.push_back(t / 20);
    paragraphs_.push_back(std::move(p));
    line_.clear();
    lineStarted_ = false;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool groupStart_ = false;
  int skipBytes_ = 0;
  std::map<int, std::string> fonts_;
  std::string fontName_;
  int fontNumber_ = -1;
  std::vector<gdi::Color> colors_;
  gdi::Color color_ = 0;
  std::string line_;
  bool lineStarted_ = false;
  TCharState lineChars_;
  std::vector<TListParagraph> paragraphs_;
};

}  // namespace

std::optional<std::vector<TListParagraph>> ReadRtf(std::string_view bytes, std::string* error) {
  return TRtfReader(bytes).Read(error);
}

}  // namespace tarvo
