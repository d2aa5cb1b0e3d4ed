/*
 * Turns font descriptions into device fonts and keeps the default font that fills their gaps.
 * WinModuleInit picks that default from the installed families, then lets the settings file
 * override it; WinNativeFont falls back on it for an empty face or a size of 0 or less. Device
 * fonts collect in one shared list until WinNativeFontFree empties it and raises the generation
 * number. WinFontProperties is separate from all this: it takes a sorted snapshot of the families
 * and walks it with a single cursor, which the name and style methods share.
 */
#include "system/ui/winfont.h"

#include <strings.h>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <list>

#include "platform/gdi/canvas.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"
#include "system/core/trace.h"
#include "system/ui/gdicache.h"
#include "system/ui/uierr.h"

namespace {

WinFont& DefaultFont() {
  static WinFont font("NoCourier", 10, 0);
  return font;
}

struct NativeEntry {
  gdi::Font native;
  LONG tenths = 0;
  LONG num = 1, den = 1;
  int dpiY = 0;
  std::string face;
  SHORT rotation = 0;
  USHORT style = 0;
};

std::uint64_t gNativeGeneration = 1;

// A list, because WinNativeFont hands out references to its entries and adding at the front must
// not move the others.
std::list<NativeEntry>& NativeCache() {
  static std::list<NativeEntry> cache;
  return cache;
}

constexpr char kSample[] = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";

double VerdanaWidthInPoints(void*, LONG tenths) {
  // Measured at 720 pixels per inch, where a pixel is a tenth of a point.
  gdi::Font f;
  f.name = "Verdana";
  f.height = -std::max<LONG>(1, tenths);
  return gdi::MeasureText(kSample, f).cx / 10.0;
}

}  // namespace

WinFont::WinFont(const char* faceName, SHORT sz, USHORT st) {
  SetFace(faceName);
  size = sz <= 0 ? 10 : sz;
  style = st;
}

void WinFont::SetFace(const char* faceName) {
  // The zero fill ends the string even when strncpy cuts it at 63 characters. It also means
  // faceName must not point into this object's own face.
  std::memset(face, 0, sizeof face);
  if (faceName) std::strncpy(face, faceName, sizeof face - 1);
}

WinFont* WinFontSystemGet(WinFont* font) {
  if (font) *font = WinFont(nullptr, 10, 0);
  return font;
}

WinFont* WinFontDefaultGet(WinFont* font) {
  if (font) *font = DefaultFont();
  return font;
}

void WinFontDefaultSet(const WinFont& font) {
  DefaultFont() = font;
}

// The order of the wanted names decides, not that of the installed ones, and the spelling returned
// is the one written here: "courier" and "ARIAL" installed give "Arial".
std::string WinFontDefaultFace(const std::vector<std::string>& installed) {
  for (const char* want : {"Lumicad", "Arial", "MS Sans Serif", "Courier", "Courier New"}) {
    for (const std::string& f : installed)
      if (strcasecmp(f.c_str(), want) == 0) return want;
  }
  return "NoCourier";
}

std::vector<std::string> WinFontInstalledFamilies() {
  std::vector<std::string> out;
  // Qt's font database needs a running QGuiApplication; without one the list is empty and the
  // default face becomes "NoCourier".
  if (!qGuiApp) return out;
  for (const QString& f : QFontDatabase::families()) out.push_back(gdi::QStringToCp1252(f));
  return out;
}

LONG WinFontGenevaTenths(SHORT size, WinWidthInPoints widthInPoints, void* context) {
  const LONG tenths = LONG(size) * 10;
  // Width in points the sample should reach: 100 * 296 / 100 = 296 for size 10, 120 * 280 / 90 =
  // 373 for size 12.
  const LONG target = size == 10 ? tenths * 296 / 100 : tenths * 280 / 90;
  // Size 10 starts at height 50 and moves by 50, 25, 12, 6, 3 and 1. The height can reach 0 or
  // less on the way, so widthInPoints has to cope with that. A size of 0 or less skips the loop
  // and returns size x 10.
  LONG height = tenths / 2, step = tenths / 2, best = tenths;
  double bestDiff = -1;
  while (step > 0) {
    const double w = widthInPoints(context, height);
    if (w < 0) {
      UiErr(eErrorLevelLow, kUiFileFont, 1);
      return tenths;
    }
    const double diff = w > target ? w - target : target - w;
    // The last height tried need not be the nearest, so the best one is remembered; on a tie the
    // earlier one stays.
    if (bestDiff < 0 || diff < bestDiff) best = height, bestDiff = diff;
    if (w == target) break;
    height += w < target ? step : -step;
    step /= 2;
  }
  return best;
}

const gdi::Font& WinNativeFont(const WinFont& font, const WinEnv& env, int dpiY) {
  LONG tenths = LONG(font.size) * 10;
  const WinFont& def = DefaultFont();
  std::string face = font.face[0] ? font.face : def.face;
  // Only the size is adapted here; the face passed on keeps its name. The search runs before the
  // cache lookup because its result is part of the key.
  if (strcasecmp(face.c_str(), "Geneva") == 0 && font.size > 0)
    tenths = WinFontGenevaTenths(font.size, VerdanaWidthInPoints, nullptr);
  if (tenths <= 0) tenths = LONG(def.size) * 10;
  auto& cache = NativeCache();
  for (const NativeEntry& e : cache) {
    // The key holds the resolved face and size, so a changed default font leads to a new entry
    // instead of a stale one. Faces are compared with letter case, and fractions as they stand:
    // 2/2 and 1/1 make two entries.
    if (e.face == face && e.rotation == font.rotation && e.style == font.style &&
        e.tenths == tenths && e.num == env.fontNum && e.den == env.fontDen && e.dpiY == dpiY)
      return e.native;
  }
  NativeEntry e;
  e.tenths = tenths;
  e.num = env.fontNum;
  e.den = env.fontDen;
  e.dpiY = dpiY;
  e.face = face;
  e.rotation = font.rotation;
  e.style = font.style;
  // Zoomed sizes stop at 13 tenths of a point. At zoom 1/1 and 96 pixels per inch, 10 points give
  // 100 tenths, then 100 * 96 / 720 = 13 pixels, stored as -13.
  const LONG height = std::max<LONG>(13, WinScaleRound(tenths, env.fontNum, env.fontDen));
  e.native.name = face.substr(0, 31);
  // A point font: the character height (without internal leading) at the device's resolution.
  e.native.height = -std::max<LONG>(1, WinScaleRound(height, dpiY > 0 ? dpiY : 72, 720));
  e.native.bold = (font.style & kWinFontBold) != 0;
  e.native.italic = (font.style & kWinFontItalic) != 0;
  // Degrees become tenths of a degree.
  e.native.escapement = LONG(font.rotation) * 10;
  cache.push_front(std::move(e));
  return cache.front().native;
}

std::size_t WinNativeFontCount() {
  return NativeCache().size();
}

// References handed out by WinNativeFont dangle after this; whoever keeps one must compare the
// generation before using it.
void WinNativeFontFree() {
  NativeCache().clear();
  ++gNativeGeneration;
}

std::uint64_t WinNativeFontGeneration() {
  return gNativeGeneration;
}

bool IniGetFont(eIniFile file, const char* section, const char* key, const WinFont& defaultFont,
                WinFont& font) {
  // Working on a copy lets defaultFont and font be the same object, as in WinModuleInit. Rotation
  // and colours come through from the default, since the ini value carries only face, size and
  // style.
  WinFont read = defaultFont;
  char face[kIniFaceCapacity];
  // This copy needs kIniFaceCapacity to be no larger than the 64 characters of WinFont's face.
  std::memcpy(face, read.face, sizeof face);
  face[sizeof face - 1] = '\0';
  SHORT size = read.size;
  USHORT style = read.style;
  const bool found = IniGetFontParts(file, section, key, face, size, style);
  read.SetFace(face);
  read.size = size > 0 ? size : defaultFont.size;
  read.style = style;
  font = read;
  return found;
}

bool IniSetFont(eIniFile file, const char* section, const char* key, const WinFont& font) {
  return IniSetFontParts(file, section, key, font.face, font.size, font.style);
}

bool WinModuleInit() {
  WinFont f(WinFontDefaultFace(WinFontInstalledFamilies()).c_str(), 10, 0);
  IniGetFont(eIniSettings, "System", "Font", f, f);
  WinFontDefaultSet(f);
  WinDrawOptions& o = WinDrawOptionsGet();
  char text[64];
  IniGetString(eIniSettings, "System", "PrinterColors", "Yes", text, sizeof text);
  o.printerToBlack = strcasecmp(text, "ToBlack") == 0;
  // The second key is read only when the first call returns false. Text other than "All" or
  // "OverOnePixel" means None.
  if (!IniGetString(eIniSettings, "System", "ScalePrinterLines", "None", text, sizeof text))
    IniGetString(eIniSettings, "System", "PrinterScaleLines", "None", text, sizeof text);
  o.printerLines = strcasecmp(text, "All") == 0            ? WinPrinterLines::All
                   : strcasecmp(text, "OverOnePixel") == 0 ? WinPrinterLines::OverOnePixel
                                                           : WinPrinterLines::None;
  return true;
}

void WinModuleExit() {
  WinGdiCache::Instance().Flush();
  WinNativeFontFree();
}

// The family list.

class WinFontProperties::Entry : public DoubleListElement {
 public:
  Family family;
};

WinFontProperties::WinFontProperties() {
  std::vector<Family> families;
  if (qGuiApp) {
    for (const QString& name : QFontDatabase::families()) {
      Family f;
      f.name = gdi::QStringToCp1252(name);
      for (const QString& s : QFontDatabase::styles(name)) {
        // Weight 600 still counts as not bold, 700 as bold. Several styles of a family may set the
        // same flag.
        const int weight = QFontDatabase::weight(name, s);
        const bool italic = QFontDatabase::italic(name, s);
        // Qt's weights run from 100 to 900 as the platform's do.
        if (weight > 600 && italic)
          f.boldItalic = true;
        else if (weight > 600)
          f.bold = true;
        else if (italic)
          f.italic = true;
        else
          f.regular = true;
      }
      families.push_back(std::move(f));
    }
  }
  Fill(std::move(families));
}

WinFontProperties::WinFontProperties(std::vector<Family> families) {
  Fill(std::move(families));
}

WinFontProperties::~WinFontProperties() = default;

void WinFontProperties::Fill(std::vector<Family> families) {
  // The order is by bytes, so capitals come before small letters: "Zapf" stands ahead of "arial".
  std::stable_sort(families.begin(), families.end(),
                   [](const Family& a, const Family& b) { return a.name < b.name; });
  for (Family& f : families) {
    auto* e = new Entry;
    e->family = std::move(f);
    list_.AttachAtTail(e);
  }
  list_.Reset();
}

WinFontProperties::Entry* WinFontProperties::Current() {
  return static_cast<Entry*>(list_.Current());
}

void WinFontProperties::NameReset() {
  list_.Reset();
}

// The pointer belongs to the entry and must not outlive this object.
const char* WinFontProperties::NameNext() {
  auto* e = static_cast<Entry*>(list_.Next());
  return e ? e->family.name.c_str() : nullptr;
}

// A null name leaves the cursor alone, but a miss has moved it, so a walk must begin again with
// NameReset.
bool WinFontProperties::NameFind(const char* name) {
  if (!name) return false;
  list_.Reset();
  while (auto* e = static_cast<Entry*>(list_.Next()))
    if (strcasecmp(e->family.name.c_str(), name) == 0) return true;
  return false;
}

// Each pair works on the entry under the cursor. Without one the getter answers false and the
// setter does nothing; setting changes this object's record, not the installed fonts.
#define WIN_FONT_STYLE(Get, Set, field)             \
  bool WinFontProperties::Get() {                   \
    Entry* e = Current();                           \
    return e && e->family.field;                    \
  }                                                 \
  void WinFontProperties::Set(bool on) {            \
    if (Entry* e = Current()) e->family.field = on; \
  }
WIN_FONT_STYLE(StyleRegularGet, StyleRegularSet, regular)
WIN_FONT_STYLE(StyleBoldGet, StyleBoldSet, bold)
WIN_FONT_STYLE(StyleItalicGet, StyleItalicSet, italic)
WIN_FONT_STYLE(StyleBoldItalicGet, StyleBoldItalicSet, boldItalic)
#undef WIN_FONT_STYLE
