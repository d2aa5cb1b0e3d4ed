#pragma once
// Module and source-file numbers of the library's own trace codes and ERR reports, kept in one
// place so that two source files never share a number. Add a file here when it starts tracing.

#include <cstdint>

// The system library itself; loadable modules use their own module numbers.
inline constexpr std::uint32_t kTraceModuleSystem = 1;

inline constexpr std::uint32_t kTraceFileClipboard = 5;
inline constexpr std::uint32_t kTraceFilePicture = 20;
inline constexpr std::uint32_t kTraceFilePrinter = 25;
inline constexpr std::uint32_t kTraceFileList = 40;
inline constexpr std::uint32_t kTraceFileTree = 41;
inline constexpr std::uint32_t kTraceFileSortTree = 42;
inline constexpr std::uint32_t kTraceFileErr = 43;
inline constexpr std::uint32_t kTraceFileTrace = 44;
