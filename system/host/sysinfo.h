#pragma once
// What this machine can truthfully say about itself for the system information file: processors,
// memory, the operating system, the printers, and the registry store's keys.

#include <string>

#include "system/core/diagnostics.h"

class HostSysInfoSource : public SysInfoSource {
 public:
  Facts SystemFacts() override;
  bool Subkeys(const std::string& root, const std::string& path,
               std::vector<std::string>& names) override;
  bool Values(const std::string& root, const std::string& path,
              std::vector<Value>& values) override;
};

// The pieces of SystemFacts that come from texts of the system, taken apart here so the reading
// can be checked with known texts. Memory from "/proc/meminfo"'s text (kB lines) into the load
// and the physical and page-file fields; the version numbers from a kernel release
// ("6.1.0-13-amd64": 6, 1, 0).
void SysInfoParseMemInfo(const std::string& text, SysInfoSource::Facts& facts);
void SysInfoParseRelease(const std::string& release, SysInfoSource::Facts& facts);
