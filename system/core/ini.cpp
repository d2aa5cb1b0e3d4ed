/*
 * Reads and writes settings in text files of sections and keys, with typed getters and setters
 * layered over three routines that work on a path: IniReadString, IniReadLine and IniWriteString.
 * LineReader cuts a file into lines and Classify sorts them into headers, keys and others, for
 * reading and writing alike. No values are cached, as a read opens the file afresh; what is kept
 * are the two file paths, found by IniModuleInit at the latest on first use. A write streams the
 * old file into a new copy beside it and renames that over the old one. The typed getters return
 * whether the key was found, not whether its text made sense.
 */
#include "system/core/ini.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// What a read looks at of one line; the rest of a longer line is neither read nor split off.
constexpr std::size_t kLineMax = 1023;
constexpr SHORT kStringCapacity = 32000;
// A new copy this old is left over from a write that never finished.
constexpr std::time_t kStaleSeconds = 30;

const char kNewName[] = "lqnew96.ert";
const char kOldName[] = "lqold96.ert";

// Reads a file line by line: the head of each line for parsing, the whole line for copying.
class LineReader {
 public:
  explicit LineReader(std::FILE* in) : in_(in) {}

  // The next line's head: at most kLineMax characters, without the line end and a carriage
  // return before it. False at the end of the file.
  bool Next() {
    raw_.clear();
    // Stays false for a line longer than the limit. Finish must then run before the following
    // Next, or the rest of the line would be read as a line of its own.
    complete_ = false;
    int c = 0;
    // Two more than the head: a carriage return right after it still belongs to the line end.
    while (raw_.size() < kLineMax + 2 && (c = std::getc(in_)) != EOF) {
      raw_ += static_cast<char>(c);
      if (c == '\n') break;
    }
    if (raw_.empty()) return false;
    terminated_ = raw_.back() == '\n';
    complete_ = terminated_ || c == EOF;
    // 1023 characters, a carriage return and a line feed fill raw_ with 1025 bytes: length starts
    // at 1024, drops to 1023 for the carriage return, and the head holds the whole text.
    std::size_t length = raw_.size() - (terminated_ ? 1 : 0);
    if (complete_ && length > 0 && raw_[length - 1] == '\r') --length;
    head_.assign(raw_, 0, std::min(length, kLineMax));
    if (first_) {
      crlf_ = terminated_ && raw_.size() >= 2 && raw_[raw_.size() - 2] == '\r';
      first_ = false;
    }
    return true;
  }

  const std::string& Head() const { return head_; }
  // Whether the line ends with a line feed (the last line of a file may not).
  bool Terminated() const { return terminated_; }
  // Whether the file's first line ends with a carriage return and a line feed.
  bool CrLf() const { return crlf_; }

  // Copies the whole line, byte for byte, to out; skips it when out is null. False when writing
  // fails.
  bool Finish(std::FILE* out) {
    if (out && std::fwrite(raw_.data(), 1, raw_.size(), out) != raw_.size()) return false;
    while (!complete_) {
      const int c = std::getc(in_);
      if (c == EOF) break;
      if (out && std::putc(c, out) == EOF) return false;
      if (c == '\n') {
        terminated_ = true;
        break;
      }
    }
    complete_ = true;
    return true;
  }

 private:
  std::FILE* in_;
  std::string raw_;
  std::string head_;
  bool complete_ = false;
  bool terminated_ = false;
  bool first_ = true;
  bool crlf_ = false;
};

enum class Kind { Header, Key, Other };

bool Printable(unsigned char c) {
  return c >= 0x20 && c != 0x7F;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Folds ASCII letters only and ignores the locale, so other bytes in names have to match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Sorts one line. name is meaningful for Header and Key, value for Key; otherwise they may still
// hold texts from an earlier line.
Kind Classify(const std::string& line, std::string& name, std::string& value) {
  const std::size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos) return Kind::Other;
  if (line[i] == '[') {
    const std::size_t close = line.find(']', i + 1);
    // Text after the "]" rules out a header, and the line gets a second chance as a key: "[a] = b"
    // is the key "[a]" with the value "b".
    if (close != std::string::npos && line.find_first_not_of(' ', close + 1) == std::string::npos) {
      name = Trim(line.substr(i + 1, close - i - 1));
      if (!name.empty()) return Kind::Header;
    }
  }
  if (line[i] == ';' || line[i] == '/') return Kind::Other;
  // The first "=" splits, so "a = b = c" is the key "a" with the value "b = c".
  const std::size_t equals = line.find('=', i);
  if (equals == std::string::npos) return Kind::Other;
  for (std::size_t k = i; k < equals; ++k) {
    if (!Printable(static_cast<unsigned char>(line[k]))) return Kind::Other;
  }
  name = Trim(line.substr(i, equals - i));
  if (name.empty()) return Kind::Other;
  value = Trim(line.substr(equals + 1));
  return Kind::Key;
}

bool HasLineBreak(const char* text) {
  return std::strpbrk(text, "\r\n") != nullptr;
}

// The texts a write can put into a file so that a read finds them again.
bool SectionWritable(const char* section) {
  return section && !HasLineBreak(section) && !std::strchr(section, ']') && !Trim(section).empty();
}

bool KeyWritable(const char* key) {
  if (!key) return false;
  for (const char* p = key; *p; ++p) {
    if (!Printable(static_cast<unsigned char>(*p)) || *p == '=') return false;
  }
  const std::string name = Trim(key);
  return !name.empty() && name[0] != ';' && name[0] != '/';
}

void CopyCut(const std::string& text, char* buffer, SHORT capacity) {
  if (!buffer || capacity <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

struct Files {
  std::string settings;
  std::string state;
  bool made = false;
};

Files& Module() {
  static Files files;
  return files;
}

// The file of that name in the folder, its letters in any case; the exact name when there is none.
std::string FindInFolder(const std::string& folder, const char* name) {
  // An exact match wins and ends the search; otherwise the last entry that differs in case is
  // taken, so "LQ.INI" serves for "lq.ini".
  std::string found = name;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, name) == 0) {
        found = name;
        break;
      }
      if (strcasecmp(entry->d_name, name) == 0) found = entry->d_name;
    }
    closedir(dir);
  }
  return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + found;
}

std::string Standard(void (DirPath::*init)()) {
  DirPath d;
  (d.*init)();
  const char* text = d.DirStringGet();
  return text ? text : "";
}

// Leaves value alone for a word it does not know, so callers set their default first.
bool ParseBool(const std::string& text, bool& value) {
  for (const char* yes : {"yes", "on", "true"}) {
    if (SameName(text, yes)) {
      value = true;
      return true;
    }
  }
  for (const char* no : {"no", "off", "false"}) {
    if (SameName(text, no)) {
      value = false;
      return true;
    }
  }
  return false;
}

// A decimal number after optional blanks, as "%d" reads it, within the range of int.
bool ParseInt(const char*& p, long long& value) {
  char* end = nullptr;
  errno = 0;
  // Read in a wider type so that the range test sees the true number before it is narrowed. p
  // moves past the number on success, which lets IniGetRect call this four times in a row.
  const long long n = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
  p = end;
  value = n;
  return true;
}

const Files& Made() {
  if (!Module().made) IniModuleInit();
  return Module();
}

bool Read(eIniFile file, const char* section, const char* key, std::string& value) {
  if (!section || !key) return false;
  return IniReadString(IniPathGet(file), section, key, value);
}

}  // namespace

bool IniModuleInit() {
  Files& files = Module();
  const std::string program = Standard(&DirPath::DirInitExecutable);
  files.settings = FindInFolder(program, "lq.ini");
  std::string local;
  bool localState = false;
  // Read by path, not through IniPathGet: made is still false here, and Made would call this
  // function again without end.
  if (IniReadString(files.settings, "System", "LocalStateFile", local))
    ParseBool(local, localState);
  std::string folder = program;
  if (localState) {
    folder = Standard(&DirPath::DirInitOSBase);
    if (!folder.empty()) mkdir(folder.c_str(), 0777);
  }
  files.state = FindInFolder(folder, "lqstate.ini");
  files.made = true;
  return true;
}

void IniModuleExit() {
  Module() = Files();
}

std::string IniPathGet(eIniFile file) {
  return file == eIniState ? Made().state : Made().settings;
}

bool IniReadString(const std::string& path, const char* section, const char* key,
                   std::string& value) {
  if (!section || !key) return false;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  const std::string wantedSection = Trim(section);
  const std::string wantedKey = Trim(key);
  LineReader reader(in);
  bool inSection = false;
  bool found = false;
  std::string name;
  std::string text;
  while (!found && reader.Next()) {
    switch (Classify(reader.Head(), name, text)) {
      case Kind::Header:
        // A section may appear in several places; a matching header switches the search on again,
        // and the first matching key in file order wins.
        inSection = SameName(name, wantedSection);
        break;
      case Kind::Key:
        if (inSection && SameName(name, wantedKey)) {
          // This is the one place that writes value, so a caller's text survives a missing file,
          // section or key.
          value = text;
          found = true;
        }
        break;
      case Kind::Other:
        break;
    }
    reader.Finish(nullptr);
  }
  std::fclose(in);
  return found;
}

bool IniReadLine(const std::string& path, const char* section, int index, std::string& key,
                 std::string& value) {
  key.clear();
  value.clear();
  if (!section || index < 0) return false;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  const std::string wantedSection = Trim(section);
  LineReader reader(in);
  bool inSection = false;
  bool found = false;
  // Numbers the lines of the section that are not headers, blank lines and comments included. With
  // an empty line and then "a = 1" below the header, index 0 gives true with empty texts and index
  // 1 gives "a" and "1", so a caller can step through the section until false.
  int count = 0;
  std::string name;
  std::string text;
  while (!found && reader.Next()) {
    const Kind kind = Classify(reader.Head(), name, text);
    if (kind == Kind::Header) {
      inSection = SameName(name, wantedSection);
    } else if (inSection && count++ == index) {
      found = true;
      if (kind == Kind::Key) {
        key = name;
        value = text;
      }
    }
    reader.Finish(nullptr);
  }
  std::fclose(in);
  return found;
}

bool IniWriteString(const std::string& path, const char* section, const char* key,
                    const char* value) {
  if (!SectionWritable(section) || !KeyWritable(key) || !value || HasLineBreak(value)) return false;
  const std::string wantedSection = Trim(section);
  const std::string wantedKey = Trim(key);
  const std::string keyLine = wantedKey + " = " + value;

  // Through a link, the file it names is rewritten, in that file's folder.
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : target.substr(0, slash);
  const std::string newPath = folder + (folder == "/" ? "" : "/") + kNewName;
  const std::string oldPath = folder + (folder == "/" ? "" : "/") + kOldName;

  std::FILE* in = std::fopen(target.c_str(), "rb");
  // A missing file is started afresh. With other errors, such as a denied read, going on would
  // replace the unread content with the one new key.
  if (!in && errno != ENOENT) return false;
  struct stat st {};
  const bool existed = in && fstat(fileno(in), &st) == 0;
  const mode_t mode = existed ? (st.st_mode & 0777) : 0666;

  // Exclusively: a writer that finds the new copy there leaves it to its owner, unless it is a
  // leftover of a write that never finished.
  int fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0 && errno == EEXIST) {
    struct stat nst {};
    // lstat looks at the entry itself, and anything but a regular file is left alone. A copy 31
    // seconds old is removed, one of 30 seconds is not.
    if (lstat(newPath.c_str(), &nst) == 0 && S_ISREG(nst.st_mode) &&
        std::time(nullptr) - nst.st_mtime > kStaleSeconds) {
      unlink(newPath.c_str());
      fd = open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    }
  }
  if (fd < 0) {
    if (in) std::fclose(in);
    return false;
  }
  // The mode given to open passes through the process's mask; this gives the copy the old file's
  // read, write and execute permissions exactly.
  if (existed) fchmod(fd, mode);
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    unlink(newPath.c_str());
    if (in) std::fclose(in);
    return false;
  }

  bool ok = true;
  std::string eol = "\n";
  bool inserted = false;
  bool lastTerminated = true;
  auto put = [&](const std::string& text) {
    if (ok && std::fwrite(text.data(), 1, text.size(), out) != text.size()) ok = false;
  };
  if (in) {
    LineReader reader(in);
    bool inSection = false;
    std::string name;
    std::string text;
    bool first = true;
    while (ok && reader.Next()) {
      if (first) {
        if (reader.CrLf()) eol = "\r\n";
        first = false;
      }
      const Kind kind = Classify(reader.Head(), name, text);
      if (kind == Kind::Header) inSection = SameName(name, wantedSection);
      // Drops the key's old lines in the section, because the new line goes directly below the
      // section's first header. Setting y to 3 in "[A]", "x = 1", "y = 2" gives "[A]", "y = 3", "x
      // = 1".
      if (kind == Kind::Key && inSection && SameName(name, wantedKey)) {
        ok = reader.Finish(nullptr);
        // Skips the update of lastTerminated, which describes the last line written, not the last
        // one read.
        continue;
      }
      ok = ok && reader.Finish(out);
      lastTerminated = reader.Terminated();
      if (kind == Kind::Header && inSection && !inserted) {
        // The header may be the file's last line and lack a line end; without one the key would be
        // glued to it.
        if (!lastTerminated) put(eol);
        put(keyLine + eol);
        inserted = true;
        lastTerminated = true;
      }
    }
    // getc reports a read error as the end of the file too. Without this test a file read halfway
    // would be replaced by its first half.
    if (std::ferror(in)) ok = false;
    std::fclose(in);
  }
  // The section is missing or the file is new: a blank line, the header, a blank line, the key and
  // a last blank line are appended. The blank line below the header then counts as index 0 in
  // IniReadLine.
  if (!inserted) {
    if (!lastTerminated) put(eol);
    put(eol + "[" + wantedSection + "]" + eol + eol + keyLine + eol + eol);
  }
  // In this order: fflush hands the buffered bytes to the system, and fsync then brings them to
  // disk before the rename below.
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) ok = false;
  if (std::fclose(out) != 0) ok = false;

  if (ok) {
    // The previous file stays reachable under the old name until the new one has replaced it.
    unlink(oldPath.c_str());
    const bool linked = existed && link(target.c_str(), oldPath.c_str()) == 0;
    ok = rename(newPath.c_str(), target.c_str()) == 0;
    if (linked) unlink(oldPath.c_str());
  }
  // Also frees the fixed name for the next writer; after a successful rename it is gone already.
  if (!ok) unlink(newPath.c_str());
  return ok;
}

// Picks face, size and style out of a text in whatever order they come. Parts missing from the
// text keep the caller's values, and style bits are added, not replaced, so the caller sets all
// three beforehand. face has no capacity argument and must hold 64 bytes: up to 63 characters and
// the ending zero.
void IniFontParse(const char* text, char* face, SHORT& size, USHORT& style) {
  if (!text) return;
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  const char* p = text;
  while (*p) {
    if (*p == '"') {
      const char* end = std::strchr(p + 1, '"');
      if (!end) break;
      const std::size_t length = static_cast<std::size_t>(end - p - 1);
      if (face && length <= 62) {
        std::memcpy(face, p + 1, length);
        face[length] = '\0';
      }
      p = end + 1;
    } else if (*p >= '0' && *p <= '9') {
      long n = 0;
      while (*p >= '0' && *p <= '9') {
        // Capped at each digit, so a long number cannot overflow: 40000 goes from 4000 to 32767.
        n = std::min<long>(n * 10 + (*p - '0'), SHRT_MAX);
        ++p;
      }
      size = static_cast<SHORT>(n);
    } else if (alnum(*p)) {
      // The run starts with a letter, since digits are taken above. An unknown word replaces the
      // face found so far, so Courier New without quotes ends up as "New".
      const char* start = p;
      while (alnum(*p)) ++p;
      const std::string run(start, p);
      if (SameName(run, "Bold")) {
        style |= 1;
      } else if (SameName(run, "Italic")) {
        style |= 2;
      } else if (face && run.size() <= 63) {
        std::memcpy(face, run.c_str(), run.size() + 1);
      }
    } else {
      ++p;
    }
  }
}

bool IniGetString(eIniFile file, const char* section, const char* key, const char* defaultText,
                  char* buffer, SHORT capacity) {
  std::string value;
  const bool found = Read(file, section, key, value);
  CopyCut(found ? value : Trim(defaultText ? defaultText : ""), buffer, capacity);
  return found;
}

bool IniGetString(eIniFile file, const char* section, const char* key, const char* defaultText,
                  CString& text) {
  std::string value;
  const bool found = Read(file, section, key, value);
  text = found ? value : Trim(defaultText ? defaultText : "");
  if (text.size() > static_cast<std::size_t>(kStringCapacity - 1)) text.resize(kStringCapacity - 1);
  return found;
}

bool IniGetLine(eIniFile file, const char* section, int index, char* key, SHORT keyCapacity,
                char* value, SHORT valueCapacity) {
  std::string k;
  std::string v;
  const bool found = IniReadLine(IniPathGet(file), section, index, k, v);
  // CopyCut skips a null buffer, so a caller may ask for the key or the value alone; without a
  // line at that index both come back empty.
  CopyCut(k, key, keyCapacity);
  CopyCut(v, value, valueCapacity);
  return found;
}

bool IniGetLine(eIniFile file, const char* section, int index, CString& key, CString& value) {
  const bool found = IniReadLine(IniPathGet(file), section, index, key, value);
  if (key.size() > static_cast<std::size_t>(kStringCapacity - 1)) key.resize(kStringCapacity - 1);
  if (value.size() > static_cast<std::size_t>(kStringCapacity - 1)) {
    value.resize(kStringCapacity - 1);
  }
  return found;
}

bool IniSetString(eIniFile file, const char* section, const char* key, const char* value) {
  return IniWriteString(IniPathGet(file), section, key, value);
}

bool IniGetBool(eIniFile file, const char* section, const char* key, bool defaultValue,
                bool& value) {
  std::string text;
  value = defaultValue;
  if (!Read(file, section, key, text)) return false;
  ParseBool(text, value);
  return true;
}

bool IniGetBool(eIniFile file, const char* section, const char* key, bool defaultValue,
                int& value) {
  bool b = defaultValue;
  const bool found = IniGetBool(file, section, key, defaultValue, b);
  value = b ? 1 : 0;
  return found;
}

bool IniSetBool(eIniFile file, const char* section, const char* key, bool value) {
  return IniSetString(file, section, key, value ? "True" : "False");
}

bool IniSetBool(eIniFile file, const char* section, const char* key, int value) {
  // The comparison yields a bool and so picks the other overload; passing value as it is would
  // call this one again.
  return IniSetBool(file, section, key, value != 0);
}

bool IniGetInt(eIniFile file, const char* section, const char* key, int defaultValue, int& value) {
  std::string text;
  value = defaultValue;
  if (!Read(file, section, key, text)) return false;
  const char* p = text.c_str();
  long long n = 0;
  // Text after the number is ignored, so "12 px" gives 12; a text without a number or one beyond
  // int leaves the default.
  if (ParseInt(p, n)) value = static_cast<int>(n);
  return true;
}

bool IniGetInt(eIniFile file, const char* section, const char* key, int& value) {
  return IniGetInt(file, section, key, 0, value);
}

bool IniSetInt(eIniFile file, const char* section, const char* key, int value) {
  return IniSetString(file, section, key, std::to_string(value).c_str());
}

bool IniGetColor(eIniFile file, const char* section, const char* key, LONG defaultValue,
                 LONG& value) {
  static const struct {
    const char* name;
    ULONG value;
  } kColors[] = {
      {"Red", 1},
      {"Green", 2},
      {"Blue", 3},
      {"Cyan", 4},
      {"Magenta", 5},
      {"Yellow", 6},
      {"Black", 7},
      {"Dark Gray", 8},
      {"Gray", 9},
      {"Light Gray", 10},
      {"White", 11},
      {"Foreground", 0xAA000000u},
      {"Background", 0xAA000001u},
  };
  std::string text;
  value = defaultValue;
  if (!Read(file, section, key, text)) return false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const char* digits = text.c_str() + 2;
    // strtoull would accept blanks and a sign here, so the first character has to be a hexadecimal
    // digit; "0x-1" keeps the default.
    if (std::isxdigit(static_cast<unsigned char>(*digits))) {
      char* end = nullptr;
      errno = 0;
      const unsigned long long n = std::strtoull(digits, &end, 16);
      if (errno != ERANGE && n <= 0xFFFFFFFFull) value = static_cast<LONG>(static_cast<ULONG>(n));
    }
    return true;
  }
  for (const auto& color : kColors) {
    if (SameName(text, color.name)) {
      value = static_cast<LONG>(color.value);
      break;
    }
  }
  return true;
}

bool IniGetRect(eIniFile file, const char* section, const char* key, const LRCT& defaultValue,
                LRCT& value) {
  std::string text;
  if (!Read(file, section, key, text)) {
    value = defaultValue;
    return false;
  }
  // The first number that cannot be read and those after it become 0, not the default's: "10 20"
  // gives left 10, top 20, right 0 and bottom 0.
  LONG numbers[4] = {0, 0, 0, 0};
  const char* p = text.c_str();
  for (LONG& number : numbers) {
    long long n = 0;
    if (!ParseInt(p, n)) break;
    number = static_cast<LONG>(n);
  }
  value.left = numbers[0];
  value.top = numbers[1];
  value.right = numbers[2];
  value.bottom = numbers[3];
  return true;
}

bool IniSetRect(eIniFile file, const char* section, const char* key, const LRCT& value) {
  const std::string text = std::to_string(value.left) + " " + std::to_string(value.top) + " " +
                           std::to_string(value.right) + " " + std::to_string(value.bottom);
  return IniSetString(file, section, key, text.c_str());
}

bool IniGetFilePath(eIniFile file, const char* section, const char* key,
                    const FilePath& defaultValue, FilePath& value) {
  // Assigned first because the stored text builds on it: a name without "/" keeps the default's
  // folder, and a refused text keeps the whole default.
  value = defaultValue;
  std::string text;
  if (!Read(file, section, key, text)) return false;
  value.FileStringSet(text.c_str());
  return true;
}

bool IniGetFilePath(eIniFile file, const char* section, const char* key, const char* defaultText,
                    FilePath& value) {
  std::string text;
  const bool found = Read(file, section, key, text);
  if (!found) {
    value.FileStringSet(defaultText);
    return false;
  }
  value.FileStringSet(text.c_str());
  return true;
}

bool IniGetFilePath(eIniFile file, const char* section, const char* key, FilePath& value) {
  std::string text;
  if (!Read(file, section, key, text)) return false;
  value.FileStringSet(text.c_str());
  return true;
}

bool IniSetFilePath(eIniFile file, const char* section, const char* key, FilePath& value) {
  return IniSetString(file, section, key, value.FileStringGet());
}

bool IniGetFontParts(eIniFile file, const char* section, const char* key, char* face, SHORT& size,
                     USHORT& style) {
  std::string text;
  if (!Read(file, section, key, text)) return false;
  IniFontParse(text.c_str(), face, size, style);
  return true;
}

bool IniSetFontParts(eIniFile file, const char* section, const char* key, const char* face,
                     SHORT size, USHORT style) {
  if (!face || std::strchr(face, '"') || HasLineBreak(face)) return false;
  // The quotes keep a face with blanks, digits or the word Bold in one piece for IniFontParse.
  // Face Courier New, style 3 and size 12 give "Courier New" Bold Italic 12.
  std::string text = std::string("\"") + face + "\"";
  if (style & 1) text += " Bold";
  if (style & 2) text += " Italic";
  text += " " + std::to_string(size);
  return IniSetString(file, section, key, text.c_str());
}
