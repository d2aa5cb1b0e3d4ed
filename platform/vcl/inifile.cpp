/*
 * Loads an ini file into an ordered list of sections, each an ordered list of lines, and answers
 * reads from that list. Parse keeps comments, blanks and other text as lines with an empty key, so
 * Text can rebuild the file around the entries. The typed reads and writes go through ReadString
 * and WriteString. A change edits the list first and then calls UpdateFile. The file is read only
 * in the constructor, so a later write replaces whatever the disk holds by then.
 */
#include "platform/vcl/inifile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vcl {
namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Parses the integer forms the class library's conversion accepts; false for anything else.
bool ParseInt32(const std::string& text, std::int32_t& out) {
  const std::string s = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  // The sign comes before the prefix, so "-$10" gives -16 and "$-10" fails at the '-'.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i >= s.size()) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = Lower(s[i]);
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return false;
    }
    // The range test after each digit keeps v far inside 64 bits, however long the text is.
    v = v * base + d;
    // Hexadecimal values may use all 32 bits ($FFFFFFFF is -1); decimal ones must fit.
    if (v > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  if (base == 16) {
    // The wrap comes before the sign is applied, so "-$FFFFFFFF" gives 1.
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  } else if (!negative && v > 0x7FFFFFFF) {
    // 2147483648 passes the loop because it is valid with a minus; without one it does not fit.
    return false;
  }
  out = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
}

void TIniFile::Parse(const std::string& text) {
  sections_.clear();
  // One CR LF anywhere makes every line end in CR LF when the text is written.
  if (text.find("\r\n") != std::string::npos) eol_ = "\r\n";
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = Trim(raw);
    if (line.size() >= 2 && line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string::npos) {
        sections_.push_back({Trim(line.substr(1, close - 1)), true, {}});
        // push_back may move the sections in memory, so current is taken again after each one.
        current = &sections_.back();
        continue;
      }
    }
    if (!current) {
      // Lines above the first header get a section with header false, which FindSection passes
      // over and Text writes without a header line.
      sections_.push_back({"", false, {}});
      current = &sections_.back();
    }
    const std::size_t eq = line.find('=');
    // The first '=' splits, so "a=b=c" is key a with value "b=c"; a line starting with '=' has no
    // key and is kept as text.
    if (!line.empty() && line[0] != ';' && eq != std::string::npos && eq > 0) {
      current->lines.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))});
    } else {
      // Storing raw rather than line keeps the indentation of a comment when the file is
      // rewritten.
      current->lines.push_back({"", raw});
    }
  }
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
  for (const Section& s : sections_) {
    // With duplicate headers the first one answers every lookup.
    if (s.header && SameText(s.name, name)) return &s;
  }
  return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
  return const_cast<Section*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  if (const Section* s = FindSection(section)) {
    for (const Line& l : s->lines) {
      if (!l.key.empty() && SameText(l.key, key)) {
        const std::string& v = l.value;
        // The size test keeps a lone quote, which is both first and last character, as it is.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
        return v;
      }
    }
  }
  return def;
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t def) const {
  std::int32_t v;
  // The empty default parses as no number, so a missing key, an empty value and a malformed one
  // all end in def.
  return ParseInt32(ReadString(section, key, ""), v) ? v : def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  if (const Section* s = FindSection(section)) {
    for (const Line& l : s->lines) {
      if (!l.key.empty() && SameText(l.key, key)) return true;
    }
  }
  return false;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section)) {
    for (const Line& l : s->lines) {
      if (!l.key.empty()) keys.push_back(l.key);
    }
  }
  return keys;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  // A name or value with a line break would make lines of its own when read again.
  auto oneLine = [](std::string s) {
    for (char& c : s) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
  };
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back({oneLine(section), true, {}});
    s = &sections_.back();
  }
  bool found = false;
  for (Line& l : s->lines) {
    if (!l.key.empty() && SameText(l.key, key)) {
      l.value = oneLine(value);
      found = true;
      break;
    }
  }
  if (!found) {
    // New keys go after the section's last entry, before trailing blank lines.
    std::size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.empty() && Trim(s->lines[at - 1].value).empty()) --at;
    // With the lines "A=1", blank, blank, the position falls from 3 to 1, so the new key lands
    // right below A=1 and the blanks still separate the next section.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at),
                    {oneLine(key), oneLine(value)});
  }
  return UpdateFile();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

// Removes every section of that name, not just the first, along with its comments. With none found
// nothing is written, and the result then tells whether an earlier write is still marked as
// failed.
bool TIniFile::EraseSection(const std::string& section) {
  bool erased = false;
  for (auto it = sections_.begin(); it != sections_.end();) {
    if (it->header && SameText(it->name, section)) {
      it = sections_.erase(it);
      erased = true;
    } else {
      ++it;
    }
  }
  return erased ? UpdateFile() : !failed_;
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return !failed_;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (!it->key.empty() && SameText(it->key, key)) {
      // The erase invalidates the iterator, so the method returns at once; just the first matching
      // entry goes, the one ReadString reads.
      s->lines.erase(it);
      return UpdateFile();
    }
  }
  return !failed_;
}

std::string TIniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    if (s.header) out += "[" + s.name + "]" + eol_;
    for (const Line& l : s.lines) {
      out += l.key.empty() ? l.value : l.key + "=" + l.value;
      out += eol_;
    }
  }
  return out;
}

bool TIniFile::UpdateFile() {
  auto fail = [this](const std::string& why) {
    // A later success does not clear this: failed_ and lastError_ stay until ClearError.
    failed_ = true;
    lastError_ = why;
    return false;
  };
  const std::string text = Text();
  const std::size_t slash = fileName_.rfind('/');
  // A rename cannot cross file systems, so the temporary file must share the folder; for "/a.ini"
  // the folder is empty and the path becomes "/.ini-XXXXXX".
  const std::string folder = slash == std::string::npos ? "." : fileName_.substr(0, slash);
  std::string tmp = folder + "/.ini-XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return fail(fileName_ + ": " + std::strerror(errno));
  // mkstemp gives the owner alone access, and the rename carries the mode over to the ini file.
  fchmod(fd, 0644);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close and unlink may change errno, so the message is taken first.
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(fileName_ + ": " + why);
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a late write error; the || then skips the rename and the old file stays.
  if (::close(fd) != 0 || std::rename(tmp.c_str(), fileName_.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(fileName_ + ": " + why);
  }
  return true;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  struct stat st;
  // An exact match spares the folder scan and wins over names that differ in case.
  if (::stat((base + name).c_str(), &st) == 0) return base + name;
  if (DIR* d = ::opendir(folder.empty() ? "." : folder.c_str())) {
    std::string found;
    while (dirent* e = ::readdir(d)) {
      if (SameText(e->d_name, name)) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(d);
    if (!found.empty()) return base + found;
  }
  return base + name;
}

}  // namespace vcl
