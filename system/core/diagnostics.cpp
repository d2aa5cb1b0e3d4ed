/*
 * Builds a report by walking a template once and appending everything to one string in memory,
 * which goes to disk only when it is complete. SysInfoTemplate supplies a ready template;
 * SysInfoWrite copies plain text and hands each directive to System, DirList or RegDump. Machine
 * facts and registry data come through the SysInfoSource argument, while folders are read directly
 * from the file system. The log-code parser and the diagnostic-mode check share no state with the
 * report.
 */
#include "system/core/diagnostics.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "system/core/registry.h"

namespace {

constexpr int kDirDepthMax = 32;
// Limits only the hexadecimal bytes; the size printed before them stays the full one. A binary
// value of 300 bytes shows "12c" and then 256 digits.
constexpr std::size_t kRegDataShown = 128;
constexpr int kRegDepthMax = 64;

void Put(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One call adds at most 1023 characters. vsnprintf returns the length it wanted to write, not what
// fitted, so the minimum keeps append inside the buffer; a negative result adds nothing.
void Put(std::string& out, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) out.append(line, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1));
}

void System(std::string& out, SysInfoSource& source) {
  SysInfoSource::Facts f = source.SystemFacts();
  Put(out, "Processor %d %d %d %d %d\n", f.processors, f.processorType, f.processorLevel,
      f.processorRevision, f.processorArchitecture);
  // Byte counts above 2 GiB need the full 64 bits.
  out += "Memory";
  for (std::uint64_t m : f.memory) Put(out, " %" PRIu64, m);
  out += '\n';
  // The build number is printed in halves after a cast to unsigned, so a negative value shifts
  // without sign bits: 0x04000950 gives bldH=400 and bldL=950.
  Put(out, "OS maj=%d min=%d bld=%d bldH=%x bldL=%x plt=%d ID=%s\n", f.osMajor, f.osMinor,
      f.osBuild, static_cast<unsigned>(f.osBuild) >> 16, static_cast<unsigned>(f.osBuild) & 0xFFFF,
      f.osPlatform, f.servicePack.c_str());
  out += '\n';
  if (!f.defaultPrinter.empty()) Put(out, "Device %s\n", f.defaultPrinter.c_str());
  for (const auto& p : f.printers)
    Put(out, "Printer %s\t%s\t%x\n", p.name.c_str(), p.port.c_str(), p.attributes);
  out += '\n';
}

// Symbolic links are not followed, so a link loop cannot recurse without end.
void DirList(std::string& out, const std::string& folder, int depth) {
  // The folder of the directive is depth 0; anything deeper than the limit is left out without a
  // note in the report.
  if (depth > kDirDepthMax) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  // readdir gives no fixed order, so sorting by bytes keeps reports of the same folder comparable.
  // The handle is already closed here, so the recursion holds no directory open per level.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    if (name == "." || name == "..") continue;
    std::string full = folder + "/" + name;
    struct stat st {};
    // An entry that vanished since the listing is skipped. A link to a folder gets a line like a
    // file, with the size of the link itself.
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      DirList(out, full, depth + 1);
    } else {
      char when[64] = "";
      std::tm tm{};
      if (::localtime_r(&st.st_mtime, &tm))
        std::strftime(when, sizeof when, "%b %d, %Y - %H:%M:%S", &tm);
      Put(out, "%s\t%" PRIx64 "\t%s\n", full.c_str(), static_cast<std::uint64_t>(st.st_size), when);
    }
  }
}

// Writes the values of the keys below `path`, not those of `path` itself. Subkeys are taken from
// last to first, and each key's values come before its own subkeys.
void RegKeyDump(std::string& out, SysInfoSource& source, const std::string& root,
                const std::string& path, int depth) {
  std::vector<std::string> subkeys;
  if (depth > kRegDepthMax || !source.Subkeys(root, path, subkeys)) return;
  for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
    std::string name = it->substr(0, 999);
    // An empty path is the root itself, and a child of it must not start with a backslash.
    std::string sub = path.empty() ? name : path + "\\" + name;
    std::vector<SysInfoSource::Value> values;
    // A key whose values cannot be read is passed over together with everything below it.
    if (!source.Values(root, sub, values)) continue;
    for (const auto& v : values) {
      if (v.name.empty())
        Put(out, "%s %zx ", name.c_str(), v.data.size());
      else
        Put(out, "%s\\%s %zx ", name.c_str(), v.name.c_str(), v.data.size());
      if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
        // The string adds a terminating zero of its own, so c_str() ends properly even when the
        // registry data has none.
        std::string text(v.data.begin(), v.data.end());
        out.append(text.c_str());  // up to the terminating zero
      } else {
        for (std::size_t i = 0; i < v.data.size() && i < kRegDataShown; ++i)
          Put(out, "%02x", v.data[i]);
      }
      out += '\n';
    }
    RegKeyDump(out, source, root, sub, depth + 1);
  }
}

void RegDump(std::string& out, SysInfoSource& source, const std::string& arg) {
  out += arg;
  out += '\n';
  std::size_t slash = arg.find('\\');
  // The directive's argument is already in the report at this point, so one without a backslash or
  // with an unknown root still leaves its line. The root must match exactly, in upper case.
  if (slash == std::string::npos) return;
  std::string root = arg.substr(0, slash);
  static const char* const kRoots[] = {"HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER",
                                       "HKEY_LOCAL_MACHINE",  "HKEY_USERS",
                                       "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
  if (std::none_of(std::begin(kRoots), std::end(kRoots), [&](const char* r) { return root == r; }))
    return;
  RegKeyDump(out, source, root, arg.substr(slash + 1), 0);
}

}  // namespace

bool SysInfoWrite(const std::string& text, const std::string& path, SysInfoSource& source) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '$') {
      out += c;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && text[j] >= 'A' && text[j] <= 'Z') ++j;
    // The name is the whole run of capitals, so "$SYSTEM" is not taken for "$SYS".
    std::string name = text.substr(i + 1, j - i - 1);
    if (name != "SYS" && name != "DIR" && name != "REG") {
      // Only the "$" is copied and passed; the letters after it return through the loop as plain
      // text.
      out += '$';
      ++i;
      continue;
    }
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    std::size_t end = text.find('\n', j);
    std::string arg = text.substr(j, end == std::string::npos ? std::string::npos : end - j);
    // A directive uses up its line including the line break, so what it writes must bring its own.
    i = end == std::string::npos ? text.size() : end + 1;
    if (name == "SYS")
      System(out, source);
    else if (name == "DIR")
      DirList(out, arg, 0);
    else
      RegDump(out, source, arg);
  }
  out += '\n';

  std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose stands first so that the file is closed even after a failed write; buffered data may
  // also fail only here.
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool DiagnosticsParseLogCode(const std::string& text, std::uint32_t& code) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  std::size_t e = text.find_last_not_of(" \t");
  std::string digits = text.substr(b, e - b + 1);
  // Needs more than two characters, so a bare "0x" keeps its "x" and is refused by the digit test
  // below.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits.erase(0, 2);
  // Eight hexadecimal digits are exactly 32 bits, so the sum below cannot overflow. "1F" gives 1 *
  // 16 + 15 = 31.
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                        ? c - '0'
                                                        : std::tolower(c) - 'a' + 10);
  }
  code = value;
  return true;
}

bool DiagnosticsWanted(const std::string& programFolder) {
  bool mode = false;
  // An option that is missing or false does not settle the answer; the file can still turn the
  // mode on.
  if (GetRegOption(nullptr, "DiagnosticMode", mode) && mode) return true;
  // The file only has to open for reading; its content means nothing.
  std::FILE* magic = std::fopen((programFolder + "/magic.txt").c_str(), "r");
  if (!magic) return false;
  std::fclose(magic);
  return true;
}

std::string SysInfoTemplate(const std::string& programFolder) {
  static const char* const kKeys[] = {
      "HKEY_CLASSES_ROOT\\CLSID\\{f414c260-6ac0-11cf-b6d1-00aa00bbbb58}",
      "HKEY_CLASSES_ROOT\\CLSID\\{FE082634-8509-11d2-9C58-000000000000}",
      "HKEY_CLASSES_ROOT\\CLSID\\{8BD21D20-EC42-11CE-9E0D-00AA006002F3}",
      "HKEY_CLASSES_ROOT\\CLSID\\{EAB22AC3-30C1-11CF-A7EB-0000C05BAE0B}",
      "HKEY_CLASSES_ROOT\\CLSID\\{0002DF01-0000-0000-C000-000000000046}",
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{60403D81-872B-11CF-ACC8-0080C82BE3B6}",
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer",
      "HKEY_CLASSES_ROOT\\htmlfile",
      "HKEY_CLASSES_ROOT\\cctfile",
      "HKEY_CURRENT_USER\\Software\\Brantock\\LumicadLite4",
  };
  // The folder runs to the end of its line, so blanks inside it need no quotes.
  std::string text =
      "This file is for temporary technical support information only and can be discarded "
      "without affecting program operation.\n\nLQL4.04\n\n$SYS\n\n$DIR " +
      programFolder + "\n\n";
  for (const char* key : kKeys) {
    text += "$REG ";
    text += key;
    text += '\n';
  }
  return text;
}
