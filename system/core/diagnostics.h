#pragma once
// Support tools: the system information file that technical support asks for, and the start-up
// check for diagnostic mode.

#include <cstdint>
#include <string>
#include <vector>

#include "system/core/export.h"

inline constexpr const char kSysInfoFileName[] = "lq_system_info.txt";

// What the "$SYS" and "$REG" directives report, behind one interface so the file can be produced
// from known facts.
class SysInfoSource {
 public:
  struct Facts {
    int processors = 0, processorType = 0, processorLevel = 0, processorRevision = 0,
        processorArchitecture = 0;
    // Bytes: load in percent, then total and available physical, page file and virtual memory.
    std::uint64_t memory[7] = {};
    int osMajor = 0, osMinor = 0, osBuild = 0, osPlatform = 0;
    std::string servicePack;
    std::string defaultPrinter;  // empty: no "Device" line
    struct Printer {
      std::string name, port;
      std::uint32_t attributes = 0;
    };
    std::vector<Printer> printers;
  };
  struct Value {
    std::string name;  // empty: the key's default value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
  };

  virtual ~SysInfoSource() = default;
  virtual Facts SystemFacts() = 0;
  // Root is one of the six "HKEY_..." names. False when the key cannot be opened.
  virtual bool Subkeys(const std::string& root, const std::string& path,
                       std::vector<std::string>& names) = 0;
  virtual bool Values(const std::string& root, const std::string& path,
                      std::vector<Value>& values) = 0;
};

// Expands the template into the file at path (written to a temporary file and renamed into place).
// "$SYS", "$DIR folder" and "$REG root\path" lines expand; any other "$NAME" is copied as it
// stands. False when the file cannot be written.
LQ_API bool SysInfoWrite(const std::string& text, const std::string& path, SysInfoSource& source);

// The log-code field of the diagnostics dialog: the whole trimmed text as hexadecimal digits, an
// optional "0x", at most 8 digits. False (code unchanged) otherwise.
LQ_API bool DiagnosticsParseLogCode(const std::string& text, std::uint32_t& code);

// Whether the diagnostics dialog is due at start: the option "DiagnosticMode" is true or a file
// "magic.txt" in the program folder opens for reading.
LQ_API bool DiagnosticsWanted(const std::string& programFolder);

// The template of the system information file for the given program folder: the notice, the
// version tag, the system facts, the folder listing and the registry keys support looks at.
LQ_API std::string SysInfoTemplate(const std::string& programFolder);
