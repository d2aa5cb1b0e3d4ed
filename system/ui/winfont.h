#pragma once
// Font descriptions, the default window font, the native font cache and the installed families.

#include <cstdint>
#include <string>
#include <vector>

#include "system/core/export.h"
#include "system/core/ini.h"
#include "system/core/list.h"
#include "system/core/types.h"
#include "system/ui/wintypes.h"

namespace gdi {
struct Font;
}

// A font description, copied whole.
class LQ_API WinFont {
 public:
  // A size of 0 or less gives 10.
  WinFont(const char* face, SHORT size, USHORT style);
  WinFont() : WinFont(nullptr, -1, 0) {}
  // Copies the face, cut to 63 characters; null gives the empty face (the default window font's).
  void SetFace(const char* face);

  char face[64] = {};
  SHORT size = 10;     // points
  SHORT rotation = 0;  // degrees counter-clockwise
  USHORT style = 0;    // bit 0 bold, bit 1 italic
  std::uint8_t opaque = 0;
  LONG textColor = kWinColorForeground;
  LONG backColor = kWinColorBackground;
};

inline constexpr USHORT kWinFontBold = 1;
inline constexpr USHORT kWinFontItalic = 2;

// Empty face, size 10, no rotation or style, transparent, foreground and background colours.
LQ_API WinFont* WinFontSystemGet(WinFont* font);
// A copy of the default window font.
LQ_API WinFont* WinFontDefaultGet(WinFont* font);

// The installed families with their styles, sorted by name.
class LQ_API WinFontProperties {
 public:
  // Enumerates the installed families.
  WinFontProperties();
  // From a given list: name, then for each style whether it exists (tests, and callers that know).
  struct Family {
    std::string name;
    bool regular = false, bold = false, italic = false, boldItalic = false;
  };
  explicit WinFontProperties(std::vector<Family> families);
  virtual ~WinFontProperties();
  WinFontProperties(const WinFontProperties&) = delete;
  WinFontProperties& operator=(const WinFontProperties&) = delete;

  virtual void NameReset();
  // The next family's name, null after the last.
  virtual const char* NameNext();
  // Puts the cursor on the family (letter case ignored); false when there is none.
  virtual bool NameFind(const char* name);
  virtual bool StyleRegularGet();
  virtual void StyleRegularSet(bool on);
  virtual bool StyleBoldGet();
  virtual void StyleBoldSet(bool on);
  virtual bool StyleItalicGet();
  virtual void StyleItalicSet(bool on);
  virtual bool StyleBoldItalicGet();
  virtual void StyleBoldItalicSet(bool on);

 private:
  class __attribute__((visibility("hidden"))) Entry;  // inside the library only
  Entry* Current();
  void Fill(std::vector<Family> families);
  DoubleList list_;
};

// A font in the library's ini files: the face in double quotes, " Bold", " Italic", the size.
// Reading starts from the default and takes what the value holds; true when the key was found.
LQ_API bool IniGetFont(eIniFile file, const char* section, const char* key,
                       const WinFont& defaultFont, WinFont& font);
LQ_API bool IniSetFont(eIniFile file, const char* section, const char* key, const WinFont& font);

// The window module: on start the default window font (the default face at 10 points, or "Font"
// of section "System" in the settings file) and the printing options of that section
// ("PrinterColors", "ScalePrinterLines" or "PrinterScaleLines"); the pen, brush and font caches
// freed at the end.
LQ_API bool WinModuleInit();
LQ_API void WinModuleExit();

// Inside the library.
//
// The default face: the first installed family (letter case ignored) of "Lumicad", "Arial",
// "MS Sans Serif", "Courier", "Courier New", else "NoCourier".
std::string WinFontDefaultFace(const std::vector<std::string>& installed);
std::vector<std::string> WinFontInstalledFamilies();
// Replaces the default window font.
void WinFontDefaultSet(const WinFont& font);

// The size in tenths of a point at which "Verdana" runs the sample text as wide as "Geneva" of
// `size` points should: a binary search over heights; widthInPoints measures the sample text at a
// height in tenths of a point, answering a negative value when no font can be made (the size then
// stays size x 10).
using WinWidthInPoints = double (*)(void* context, LONG tenths);
LONG WinFontGenevaTenths(SHORT size, WinWidthInPoints widthInPoints, void* context);

// The native font cache: a device font (height in device pixels) for a description, a mapping
// and a device's vertical resolution. The entry lives until the cache is freed.
const gdi::Font& WinNativeFont(const WinFont& font, const WinEnv& env, int deviceDpiY);
std::size_t WinNativeFontCount();
void WinNativeFontFree();
// Changes whenever the cache is freed, so a remembered entry is known to be gone.
std::uint64_t WinNativeFontGeneration();
