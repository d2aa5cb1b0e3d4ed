#pragma once
// Internal faults of the framework: ERR with module 1 and a file number per source module.

#include <cstdint>

#include "system/core/trace.h"

inline constexpr std::uint32_t kUiModule = 1;
inline constexpr std::uint32_t kUiFileWindow = 30;
inline constexpr std::uint32_t kUiFileDraw = 31;
inline constexpr std::uint32_t kUiFileFont = 32;
inline constexpr std::uint32_t kUiFileView = 33;
inline constexpr std::uint32_t kUiFileMsg = 34;
inline constexpr std::uint32_t kUiFileBitmap = 35;

inline void UiErr(eErrorLevel level, std::uint32_t file, std::uint32_t location) {
  ERR(level, kUiModule, file, location, nullptr, 0);
}
