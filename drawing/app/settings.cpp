/*
 * Moves the program's settings between an INI file and a TSettings value. ReadSettings gives
 * missing keys a default and corrects most out-of-range numbers on the way in, while WriteSettings
 * stores the values as they are, so range checks belong on the reading side. The recent files and
 * library folders are numbered keys, which is why their sections are erased before they are
 * written again. FitWindowRect stands apart from the file and brings a window rectangle onto a
 * given screen area.
 */
#include "drawing/app/settings.h"

#include <algorithm>

#include "platform/vcl/inifile.h"

namespace tarvo {
namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kMRU = "MRU";
constexpr const char* kBibo = "BIBO";
constexpr const char* kDefault = "Default";
constexpr std::int32_t kMinLibraryPanelWidth = 40;
// Only the keys MRU0 to MRU3 are looked at, however many the section holds.
constexpr std::size_t kRecentKeysRead = 4;

}  // namespace

// The window rectangle comes back as read, because its limits depend on the screen; FitWindowRect
// applies those.
TSettings ReadSettings(const vcl::TIniFile& ini, const std::string& programFolder) {
  TSettings s;
  s.WindowMax = ini.ReadBool(kGeneral, "WindowMax", true);
  s.WindowX = ini.ReadInteger(kGeneral, "WindowX", 10);
  s.WindowY = ini.ReadInteger(kGeneral, "WindowY", 10);
  s.WindowW = ini.ReadInteger(kGeneral, "WindowW", 600);
  s.WindowH = ini.ReadInteger(kGeneral, "WindowH", 400);
  s.Lineale = ini.ReadBool(kGeneral, "Lineale", true);
  s.Kontrast = ini.ReadBool(kGeneral, "Kontrast", false);
  s.Autospeichern = ini.ReadBool(kGeneral, "Autospeichern", false);
  s.AutospeichernMin = ini.ReadInteger(kGeneral, "AutospeichernMin", kDefaultAutoSaveMs);
  // A timer of 0 ms would fire without pause; shorter than a minute reads as 0 minutes.
  if (s.AutospeichernMin <= 0) s.AutospeichernMin = kDefaultAutoSaveMs;
  // Runs after the default is put in for 0 and below, so -1 becomes 300000 here, while 5 becomes
  // 60000.
  s.AutospeichernMin = std::clamp(s.AutospeichernMin, kMinAutoSaveMs, kMaxAutoSaveMs);
  s.LoadDir = ini.ReadString(kGeneral, "LoadDir", programFolder);
  s.SaveDir = ini.ReadString(kGeneral, "SaveDir", programFolder);
  s.LoadBMPDir = ini.ReadString(kGeneral, "LoadBMPDir", programFolder);
  s.SaveBMPDir = ini.ReadString(kGeneral, "SaveBMPDir", programFolder);
  s.WinkelFang = ini.ReadInteger(kGeneral, "WinkelFang", 45);
  if (s.WinkelFang < 1) s.WinkelFang = 0;  // shown as off, so it must not snap either
  s.RasterFang = ini.ReadBool(kGeneral, "RasterFang", true);

  // Read from the highest index down, each to the top: index 0 ends first.
  for (std::size_t n = kRecentKeysRead; n-- > 0;) {
    const std::string key = "MRU" + std::to_string(n);
    if (!ini.ValueExists(kMRU, key)) continue;
    const std::string path = ini.ReadString(kMRU, key, "");
    if (path.empty()) continue;
    // Removing an equal path first keeps each file once, at its lowest index. With MRU0=a, MRU1=b,
    // MRU2=a the list grows as [a], [b, a] and ends as [a, b].
    std::erase(s.MRU, path);
    s.MRU.insert(s.MRU.begin(), path);
  }

  s.BiboW = std::max(ini.ReadInteger(kBibo, "BiboW", 190), kMinLibraryPanelWidth);
  for (std::size_t n = 0;; ++n) {
    const std::string name = "BIBONAME" + std::to_string(n);
    const std::string path = "BIBOPATH" + std::to_string(n);
    // The first incomplete pair ends the list: with pairs 0, 1 and 3 in the file, two folders are
    // read and pair 3 is ignored. A key that exists with an empty value still counts.
    if (!ini.ValueExists(kBibo, name) || !ini.ValueExists(kBibo, path)) break;
    std::string shown = ini.ReadString(kBibo, name, "");
    if (shown.size() > kLibraryFolderNameLength) shown.resize(kLibraryFolderNameLength);
    s.LibraryFolders.push_back({shown, ini.ReadString(kBibo, path, "")});
  }
  // The subfolder is appended without a separator, so programFolder must end in one: "C:/T/" gives
  // "C:/T/BIBO/" and "C:/T/BIBO/USER/". After this block the list has at least one entry, which
  // makes 0 a valid index for the check that follows.
  if (s.LibraryFolders.empty()) {
    const std::string bibo = programFolder + "BIBO/";
    s.LibraryFolders.push_back({"Standard", bibo});
    s.LibraryFolders.push_back({"User", bibo + "USER/"});
  }
  s.BiboEintragAktiv = ini.ReadInteger(kBibo, "BIBOEINTRAGAKTIV", 0);
  if (s.BiboEintragAktiv < 0 || s.BiboEintragAktiv >= std::int32_t(s.LibraryFolders.size())) {
    s.BiboEintragAktiv = 0;
  }
  s.BiboAktiv = ini.ReadInteger(kBibo, "BIBOAKTIV", 0);
  s.BiboSpalten = std::clamp(ini.ReadInteger(kBibo, "BiboSpalten", 2), kMinColumns, kMaxColumns);
  s.BiboHint = ini.ReadBool(kBibo, "BiboHint", false);

  TLineDefault& ld = s.LineDefault;
  ld.Color1 = gdi::Color(ini.ReadInteger(kDefault, "LD_C1", 0));
  ld.Color2 = gdi::Color(ini.ReadInteger(kDefault, "LD_C2", 255));
  ld.Width = ini.ReadInteger(kDefault, "LD_Breite", 2);
  // A width below 1 goes back to the default 2, not up to the nearest allowed value 1.
  if (ld.Width < 1) ld.Width = 2;
  ld.DashStyle = ini.ReadInteger(kDefault, "LD_Stil", 0);
  if (ld.DashStyle < 0 || ld.DashStyle > 4) ld.DashStyle = 0;
  ld.TwoColoured = ini.ReadBool(kDefault, "LD_Zweifarbig", false);
  TFillDefault& fd = s.FillDefault;
  fd.LineColor = gdi::Color(ini.ReadInteger(kDefault, "FD_LC", 0));
  fd.FillColor = gdi::Color(ini.ReadInteger(kDefault, "FD_FC", 16777215));
  fd.Width = ini.ReadInteger(kDefault, "FD_Breite", 2);
  if (fd.Width < 1) fd.Width = 2;
  // Checked as a 32-bit number before it is narrowed to a byte. Narrowed first, 258 would turn
  // into 2 and pass for a valid style; this way it becomes 0.
  const std::int32_t brush = ini.ReadInteger(kDefault, "FD_Stil", 0);
  fd.BrushStyle = std::uint8_t((brush < 0 || brush > 7) ? 0 : brush);
  fd.NoLine = ini.ReadBool(kDefault, "FD_NoLine", false);
  fd.NoFill = ini.ReadBool(kDefault, "FD_NoFill", true);
  return s;
}

bool WriteSettings(vcl::TIniFile& ini, const TSettings& s) {
  // Clears an earlier error so that Failed() at the end answers for the writes of this call.
  ini.ClearError();
  ini.WriteInteger(kGeneral, "WindowX", s.WindowX);
  ini.WriteInteger(kGeneral, "WindowY", s.WindowY);
  ini.WriteInteger(kGeneral, "WindowW", s.WindowW);
  ini.WriteInteger(kGeneral, "WindowH", s.WindowH);
  // The panel width is also written to "BIBO" further down, and that copy is the one ReadSettings
  // uses.
  ini.WriteInteger(kGeneral, "BiboW", s.BiboW);
  ini.WriteBool(kGeneral, "WindowMax", s.WindowMax);
  ini.WriteBool(kGeneral, "Lineale", s.Lineale);
  ini.WriteBool(kGeneral, "Kontrast", s.Kontrast);
  ini.WriteBool(kGeneral, "Autospeichern", s.Autospeichern);
  ini.WriteInteger(kGeneral, "AutospeichernMin", s.AutospeichernMin);
  ini.WriteInteger(kGeneral, "WinkelFang", s.WinkelFang);
  ini.WriteBool(kGeneral, "RasterFang", s.RasterFang);
  ini.WriteString(kGeneral, "LoadDir", s.LoadDir);
  ini.WriteString(kGeneral, "SaveDir", s.SaveDir);
  ini.WriteString(kGeneral, "LoadBMPDir", s.LoadBMPDir);
  ini.WriteString(kGeneral, "SaveBMPDir", s.SaveBMPDir);

  ini.EraseSection(kMRU);
  for (std::size_t n = 0; n < s.MRU.size(); ++n) {
    ini.WriteString(kMRU, "MRU" + std::to_string(n), s.MRU[n]);
  }

  // Without the erase, folders removed from a longer list would keep their higher-numbered keys
  // and come back at the next read, since reading goes on until a pair is missing.
  ini.EraseSection(kBibo);
  for (std::size_t n = 0; n < s.LibraryFolders.size(); ++n) {
    ini.WriteString(kBibo, "BIBONAME" + std::to_string(n), s.LibraryFolders[n].Name);
    ini.WriteString(kBibo, "BIBOPATH" + std::to_string(n), s.LibraryFolders[n].Path);
  }
  ini.WriteInteger(kBibo, "BIBOEINTRAGAKTIV", s.BiboEintragAktiv);
  ini.WriteInteger(kBibo, "BIBOAKTIV", s.BiboAktiv);
  ini.WriteInteger(kBibo, "BiboSpalten", s.BiboSpalten);
  ini.WriteBool(kBibo, "BiboHint", s.BiboHint);
  ini.WriteInteger(kBibo, "BiboW", s.BiboW);

  const TLineDefault& ld = s.LineDefault;
  ini.WriteInteger(kDefault, "LD_C1", std::int32_t(ld.Color1));
  ini.WriteInteger(kDefault, "LD_C2", std::int32_t(ld.Color2));
  ini.WriteInteger(kDefault, "LD_Breite", ld.Width);
  ini.WriteInteger(kDefault, "LD_Stil", ld.DashStyle);
  ini.WriteBool(kDefault, "LD_Zweifarbig", ld.TwoColoured);
  const TFillDefault& fd = s.FillDefault;
  ini.WriteInteger(kDefault, "FD_LC", std::int32_t(fd.LineColor));
  ini.WriteInteger(kDefault, "FD_FC", std::int32_t(fd.FillColor));
  ini.WriteInteger(kDefault, "FD_Breite", fd.Width);
  ini.WriteInteger(kDefault, "FD_Stil", fd.BrushStyle);
  ini.WriteBool(kDefault, "FD_NoLine", fd.NoLine);
  ini.WriteBool(kDefault, "FD_NoFill", fd.NoFill);
  return !ini.Failed();
}

TWindowRect FitWindowRect(TWindowRect r, const TWindowRect& screen) {
  // On an area smaller than the minimum size the area wins: 300 wide gives minW 300, not 320. This
  // also keeps the lower limit of the clamp from exceeding the upper one, which std::clamp does
  // not allow.
  const std::int32_t minW = std::min(kMinWindowWidth, screen.Width);
  const std::int32_t minH = std::min(kMinWindowHeight, screen.Height);
  r.Width = std::clamp(r.Width, minW, std::max(minW, screen.Width));
  r.Height = std::clamp(r.Height, minH, std::max(minH, screen.Height));
  // The position must follow the size, because the upper limit is only at or beyond screen.Left
  // once the width fits the area. With an area from 0 to 1920 and a width of 600, a Left of 1800
  // moves to 1320.
  r.Left = std::clamp(r.Left, screen.Left, screen.Left + screen.Width - r.Width);
  r.Top = std::clamp(r.Top, screen.Top, screen.Top + screen.Height - r.Height);
  return r;
}

}  // namespace tarvo
