#pragma once
#include <cstdint>

#include "platform/gdi/types.h"

// Program-wide values that the elements read. The application shell sets them at start and from
// the settings file; tests set them directly.
namespace tarvo {

// Preset for new polylines.
struct TLineDefault {
  gdi::Color Color1 = 0;       // pen colour
  gdi::Color Color2 = 255;     // colour of the gaps of a two-coloured dashed line
  std::int32_t Width = 2;      // drawing units
  std::int32_t DashStyle = 0;  // 0 solid .. 4 dash-dot-dot
  bool TwoColoured = false;
};

// Preset for new closed shapes.
struct TFillDefault {
  gdi::Color LineColor = 0;
  gdi::Color FillColor = 0xFFFFFF;
  std::int32_t Width = 2;
  std::uint8_t BrushStyle = 0;
  bool NoLine = false;
  bool NoFill = true;
};

// The current record format; readers of older files set FileVersion while they read.
constexpr std::int32_t CurrentFileVersion = 50;

inline std::uint8_t Language = 0;  // 0 German, 1 English
inline std::int32_t FileVersion = CurrentFileVersion;
inline bool Printing = false;  // set while a page is printed or exported
inline TLineDefault LineDefault;
inline TFillDefault FillDefault;

// Sets FileVersion for the life of a read and puts the current version back on every way out,
// including an exception from the stream.
class FileVersionScope {
 public:
  explicit FileVersionScope(std::int32_t version) { FileVersion = version; }
  ~FileVersionScope() { FileVersion = CurrentFileVersion; }
  FileVersionScope(const FileVersionScope&) = delete;
  FileVersionScope& operator=(const FileVersionScope&) = delete;
};

}  // namespace tarvo
