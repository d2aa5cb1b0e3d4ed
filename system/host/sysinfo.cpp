/*
 * Collects facts about the machine and lists registry keys and values for a system report.
 * SystemFacts fills one Facts object from sysconf, uname, the /proc texts, the address-space limit
 * and Qt's printer list. The /proc texts go through Field, which picks out one named line, and the
 * memory and release parsers work on plain text, so they can be run without the system behind
 * them. Subkeys and Values first turn a root's name into a store root and fail for names that have
 * none.
 */
#include "system/host/sysinfo.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QPrinterInfo>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gdi/cp1252.h"
#include "system/core/registry.h"

namespace {

// Reads to the end of the stream instead of asking for the size, because /proc files report a size
// of 0. A file that cannot be opened gives an empty string.
std::string ReadText(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of a "Name: value" line of a /proc text, or "".
std::string Field(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // The whole name must match, so "model" does not pick up "model name". The first match wins;
    // in /proc/cpuinfo that is the first processor listed.
    if (key != name) continue;
    std::size_t b = line.find_first_not_of(" \t", colon + 1);
    return b == std::string::npos ? std::string() : line.substr(b);
  }
  return {};
}

std::uint64_t KiloBytes(const std::string& text, const char* name) {
  // The conversion stops at the unit: "16384 kB" gives 16384, times 1024 is 16777216 bytes. A
  // missing line gives 0.
  return std::strtoull(Field(text, name).c_str(), nullptr, 10) * 1024;
}

// The platform's processor architecture and type numbers for the machine names Linux reports;
// other machines give 0 and 0.
void Architecture(const std::string& machine, SysInfoSource::Facts& f) {
  if (machine == "x86_64") {
    f.processorArchitecture = 9;
    f.processorType = 8664;
  } else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
    f.processorArchitecture = 0;
    // Any digit other than 3 or 4 counts as 586, so "i686" gives 586 too.
    f.processorType = machine[1] == '3' ? 386 : machine[1] == '4' ? 486 : 586;
  } else if (machine == "aarch64" || machine == "arm64") {
    // Tested before the prefix below, because "arm64" also starts with "arm". The processor type
    // is left as it was.
    f.processorArchitecture = 12;
  } else if (machine.rfind("arm", 0) == 0) {
    f.processorArchitecture = 5;
  }
}

// Names must match exactly, including case; `root` is written only when the result is true.
bool RootOf(const std::string& name, RegRoot& root) {
  if (name == "HKEY_CURRENT_USER") {
    root = RegRoot::CurrentUser;
  } else if (name == "HKEY_CLASSES_ROOT") {
    root = RegRoot::ClassesRoot;
  } else if (name == "HKEY_LOCAL_MACHINE") {
    root = RegRoot::LocalMachine;
  } else {
    return false;  // the other roots have no store here
  }
  return true;
}

}  // namespace

void SysInfoParseMemInfo(const std::string& text, SysInfoSource::Facts& f) {
  const std::uint64_t total = KiloBytes(text, "MemTotal");
  std::uint64_t avail = KiloBytes(text, "MemAvailable");
  // Older kernels have no MemAvailable line. The text is tested rather than the number, so a
  // reported 0 is kept.
  if (Field(text, "MemAvailable").empty()) avail = KiloBytes(text, "MemFree");
  const std::uint64_t swapTotal = KiloBytes(text, "SwapTotal");
  const std::uint64_t swapFree = KiloBytes(text, "SwapFree");
  // Percentage of memory in use: with 16000 in total and 4000 available, 12000 * 100 / 16000 = 75.
  // The condition prevents a division by zero and an unsigned wrap-around.
  f.memory[0] = total && avail <= total ? (total - avail) * 100 / total : 0;
  f.memory[1] = total;
  f.memory[2] = avail;
  // The page file's figures are the commit space: memory and swap together.
  f.memory[3] = total + swapTotal;
  f.memory[4] = avail + swapFree;
}

void SysInfoParseRelease(const std::string& release, SysInfoSource::Facts& f) {
  int parts[3] = {0, 0, 0};
  std::size_t at = 0;
  // Reads up to three numbers joined by dots: "6.8.0-45-generic" gives 6, 8, 0, and "5.15" gives
  // 5, 15, 0.
  for (int& p : parts) {
    // The digit test is needed because strtol by itself would accept leading blanks or a sign.
    if (at >= release.size() || release[at] < '0' || release[at] > '9') break;
    char* end = nullptr;
    const long v = std::strtol(release.c_str() + at, &end, 10);
    // A number too large for int becomes 0. The comparison is strict, so the limit value that
    // strtol returns on overflow is caught where long has 32 bits as well.
    p = v > 0 && v < 0x7FFFFFFF ? static_cast<int>(v) : 0;
    at = static_cast<std::size_t>(end - release.c_str());
    if (at >= release.size() || release[at] != '.') break;
    ++at;
  }
  f.osMajor = parts[0];
  f.osMinor = parts[1];
  f.osBuild = parts[2];
}

SysInfoSource::Facts HostSysInfoSource::SystemFacts() {
  Facts f;
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 on failure, which is reported as 0 processors.
  f.processors = cpus > 0 ? static_cast<int>(cpus) : 0;
  const std::string cpuinfo = ReadText("/proc/cpuinfo");
  f.processorLevel = std::atoi(Field(cpuinfo, "cpu family").c_str());
  // Model in the upper part, stepping in the low byte: model 158 and stepping 10 give 158 * 256 +
  // 10 = 40458.
  f.processorRevision = std::atoi(Field(cpuinfo, "model").c_str()) << 8 |
                        (std::atoi(Field(cpuinfo, "stepping").c_str()) & 0xFF);

  utsname u{};
  if (::uname(&u) == 0) {
    Architecture(u.machine, f);
    SysInfoParseRelease(u.release, f);
    // No platform number of the other system applies: 0. The text names the system and kernel.
    f.servicePack = std::string(u.sysname) + " " + u.release + " " + u.version;
  }

  SysInfoParseMemInfo(ReadText("/proc/meminfo"), f);
  // The process's address space: its limit when one is set, else what the pointer size spans.
  rlimit limit{};
  std::uint64_t space = sizeof(void*) >= 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{1} << 32);
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    space = static_cast<std::uint64_t>(limit.rlim_cur);
  const std::uint64_t used = KiloBytes(ReadText("/proc/self/status"), "VmSize");
  f.memory[5] = space;
  // The numbers are unsigned, so without the comparison a process larger than its limit would show
  // an enormous free space.
  f.memory[6] = used < space ? space - used : 0;

  const QPrinterInfo def = QPrinterInfo::defaultPrinter();
  if (!def.isNull())
    f.defaultPrinter =
        gdi::QStringToCp1252(def.printerName() + "," + def.makeAndModel() + "," + def.location());
  // The attribute bits combine: a default network printer gets 0x14, a local one that is not the
  // default 0x40.
  for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
    Facts::Printer pr;
    pr.name = gdi::QStringToCp1252(p.printerName());
    pr.port = gdi::QStringToCp1252(p.location());
    // The attribute bits of the platform that have a meaning here: default, local or network.
    pr.attributes = (p.isDefault() ? 0x4u : 0u) | (p.isRemote() ? 0x10u : 0x40u);
    f.printers.push_back(std::move(pr));
  }
  return f;
}

bool HostSysInfoSource::Subkeys(const std::string& root, const std::string& path,
                                std::vector<std::string>& names) {
  RegRoot r{};
  return RootOf(root, r) && RegKey(r, path).Subkeys(names);
}

bool HostSysInfoSource::Values(const std::string& root, const std::string& path,
                               std::vector<Value>& values) {
  RegRoot r{};
  std::vector<std::pair<std::string, RegValue>> stored;
  // Returns before `values` is cleared, so a failure leaves the caller's list unchanged.
  if (!RootOf(root, r) || !RegKey(r, path).Values(stored)) return false;
  values.clear();
  for (auto& [name, v] : stored) values.push_back(Value{name, v.type, std::move(v.data)});
  return true;
}
