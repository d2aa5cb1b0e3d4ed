#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/globals.h"

namespace vcl {
class TIniFile;
}

namespace tarvo {

// One library folder entry: its name (at most 30 characters) and its path.
struct TBiboEintrag {
  std::string Name;
  std::string Path;
  friend bool operator==(const TBiboEintrag&, const TBiboEintrag&) = default;
};

// Everything the settings file "TARVO50.INI" keeps, with the defaults of a missing file. Values
// read are brought into their ranges (ReadSettings); the main window applies them to itself in
// its own order and gathers them again before they are written.
struct TSettings {
  // Section "General".
  bool WindowMax = true;
  std::int32_t WindowX = 10, WindowY = 10, WindowW = 600, WindowH = 400;
  bool Lineale = true;
  bool Kontrast = false;
  bool Autospeichern = false;
  std::int32_t AutospeichernMin = 300000;  // milliseconds, whatever the name says
  std::int32_t WinkelFang = 45;
  bool RasterFang = true;
  std::string LoadDir, SaveDir, LoadBMPDir, SaveBMPDir;
  // Section "MRU": the recent files in list order.
  std::vector<std::string> MRU;
  // Section "BIBO".
  std::vector<TBiboEintrag> LibraryFolders;
  std::int32_t BiboEintragAktiv = 0;
  std::int32_t BiboAktiv = 0;  // the library page; checked against the pages listed when applied
  std::int32_t BiboSpalten = 2;
  bool BiboHint = false;
  std::int32_t BiboW = 190;
  // Section "Default".
  TLineDefault LineDefault;
  TFillDefault FillDefault;
};

// Limits of the values read.
inline constexpr std::int32_t kMinColumns = 1, kMaxColumns = 10;
inline constexpr std::int32_t kMinAutoSaveMs = 60000, kMaxAutoSaveMs = 3600000;
inline constexpr std::int32_t kDefaultAutoSaveMs = 300000;
inline constexpr std::size_t kLibraryFolderNameLength = 30;

// Reads every value, with the defaults for missing keys and values brought into range:
// columns 1 to 10; the auto-save interval 60000 to 3600000 ms (0 or less: the default); dash
// style 0 to 4 and brush style 0 to 7 (else 0); widths at least 1 (else the default 2); an angle
// step below 1 is 0; the library panel at least 40 wide; the active library
// folder an index of the folders read (else 0). Without a complete first name and path pair the
// two default folders "Standard" (programFolder + "BIBO/") and "User" (that + "USER/") are
// given. Folder defaults are `programFolder`.
TSettings ReadSettings(const vcl::TIniFile& ini, const std::string& programFolder);

// Writes every value in the file's order: section "General", then "MRU" and "BIBO" erased and
// written again, then "Default". Returns whether every write reached the file.
bool WriteSettings(vcl::TIniFile& ini, const TSettings& s);

// A window rectangle kept on the available screen area: at least the minimum size, at most the
// area's size, and moved inside it.
struct TWindowRect {
  std::int32_t Left, Top, Width, Height;
  friend bool operator==(const TWindowRect&, const TWindowRect&) = default;
};
inline constexpr std::int32_t kMinWindowWidth = 320, kMinWindowHeight = 240;
TWindowRect FitWindowRect(TWindowRect r, const TWindowRect& screen);

}  // namespace tarvo
