/*
 * Tests how the program's settings, language file, window placement and recent-file list are read,
 * corrected and saved. The settings cases put INI text into dir_, read it through vcl::TIniFile
 * and ReadSettings, and compare single fields; the round trip also fixes the exact text that
 * WriteSettings leaves on disk. FitWindowRect and TMRUList work on plain values, so their tests
 * need no folder and use TEST without the fixture.
 */
#include "drawing/app/settings.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "drawing/app/language.h"
#include "drawing/app/mru.h"
#include "platform/vcl/inifile.h"

namespace tarvo {
namespace {

using SettingsTest = ProgramFolderTest;

// Maps a file's text to the language byte. Section and key match without regard to case, and both
// line endings are accepted. A value that is no number or does not fit a byte gives 0: 300 must
// not wrap to 300 - 256 = 44. ReadLanguage does not limit the value to known languages, so 7 comes
// back as 7.
TEST_F(SettingsTest, LanguageFileTable) {
  struct Case {
    const char* file;  // nullptr: no file
    std::uint8_t language;
  } cases[] = {{nullptr, 0},
               {"[Sprache]\nSprache=0\n", 0},
               {"[Sprache]\nSprache=1\n", 1},
               {"[sprache]\r\nSPRACHE=1\r\n", 1},
               {"[Sprache]\nSprache=7\n", 7},
               {"[Sprache]\nSprache=abc\n", 0},
               {"[Sprache]\nSprache=300\n", 0},
               {"[Sprache]\n", 0}};
  for (const Case& c : cases) {
    // The row without a file needs the folder empty of it; the result is ignored because the file
    // may well not be there.
    std::remove((dir_ + "SRRACHE.INI").c_str());
    if (c.file) Put("SRRACHE.INI", c.file);
    EXPECT_EQ(ReadLanguage(dir_), c.language) << (c.file ? c.file : "no file");
  }
  // The last row's upper-case file must go first. On a case-sensitive file system both would exist
  // side by side, and the lookup could be answered by the old one, which gives 0.
  std::remove((dir_ + "SRRACHE.INI").c_str());
  Put("srrache.ini", "[Sprache]\nSprache=1\n");  // found without regard to case
  EXPECT_EQ(ReadLanguage(dir_), 1);
}

// No file is written first, so each value below comes from ReadSettings itself. The folder paths
// are built by plain joining, which works because dir_ ends in a separator.
TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  const vcl::TIniFile ini(dir_ + "TARVO50.INI");
  const TSettings s = ReadSettings(ini, dir_);
  EXPECT_TRUE(s.WindowMax);
  EXPECT_EQ(s.WindowX, 10);
  EXPECT_EQ(s.WindowY, 10);
  EXPECT_EQ(s.WindowW, 600);
  EXPECT_EQ(s.WindowH, 400);
  EXPECT_TRUE(s.Lineale);
  EXPECT_FALSE(s.Kontrast);
  EXPECT_FALSE(s.Autospeichern);
  EXPECT_EQ(s.AutospeichernMin, 300000);
  EXPECT_EQ(s.WinkelFang, 45);
  EXPECT_TRUE(s.RasterFang);
  for (const std::string* d : {&s.LoadDir, &s.SaveDir, &s.LoadBMPDir, &s.SaveBMPDir}) {
    EXPECT_EQ(*d, dir_);
  }
  EXPECT_TRUE(s.MRU.empty());
  EXPECT_EQ(s.LibraryFolders, (std::vector<TBiboEintrag>{{"Standard", dir_ + "BIBO/"},
                                                         {"User", dir_ + "BIBO/USER/"}}));
  EXPECT_EQ(s.BiboEintragAktiv, 0);
  EXPECT_EQ(s.BiboSpalten, 2);
  EXPECT_FALSE(s.BiboHint);
  EXPECT_EQ(s.BiboW, 190);
  EXPECT_EQ(s.LineDefault.Color1, 0u);
  EXPECT_EQ(s.LineDefault.Color2, 255u);
  EXPECT_EQ(s.LineDefault.Width, 2);
  EXPECT_EQ(s.LineDefault.DashStyle, 0);
  EXPECT_FALSE(s.LineDefault.TwoColoured);
  EXPECT_EQ(s.FillDefault.LineColor, 0u);
  EXPECT_EQ(s.FillDefault.FillColor, 16777215u);
  EXPECT_EQ(s.FillDefault.Width, 2);
  EXPECT_EQ(s.FillDefault.BrushStyle, 0);
  EXPECT_FALSE(s.FillDefault.NoLine);
  EXPECT_TRUE(s.FillDefault.NoFill);
}

// Differs from the defaults in every field that MissingFileGivesTheDefaults checks, so a field
// lost while writing or reading shows up as its default and not as a chance match.
TSettings SampleSettings() {
  TSettings s;
  s.WindowMax = false;
  s.WindowX = 11, s.WindowY = 12, s.WindowW = 813, s.WindowH = 614;
  s.Lineale = false;
  s.Kontrast = true;
  s.Autospeichern = true;
  s.AutospeichernMin = 120000;
  s.WinkelFang = 0;
  s.RasterFang = false;
  // The umlaut shows that path bytes pass through the file unchanged.
  s.LoadDir = "/home/Anna/Pläne/";
  s.SaveDir = "/s/", s.LoadBMPDir = "/lb/", s.SaveBMPDir = "/sb/";
  s.MRU = {"/a/One.tvx", "/b/two.TVX", "/c/3.tvx", "/d/4.tvx"};
  s.LibraryFolders = {{"Eigene", "/lib/own/"}, {"Mehr", "/lib/more/"}, {"Drei", "/lib/3/"}};
  // Must stay below the number of folders above, since ReadSettings sets an index past the last
  // folder back to 0. Index 2 is the last of three.
  s.BiboEintragAktiv = 2;
  s.BiboAktiv = 3;
  s.BiboSpalten = 4;
  s.BiboHint = true;
  s.BiboW = 222;
  // In the order Color1, Color2, Width, DashStyle, TwoColoured. The file holds colours in decimal:
  // 0x123456 is written as 1193046 and 0x00FF00 as 65280.
  s.LineDefault = {0x123456, 0x00FF00, 5, 3, true};
  // In the order LineColor, FillColor, Width, BrushStyle, NoLine, NoFill.
  s.FillDefault = {0x0000FF, 0x808080, 7, 6, true, false};
  return s;
}

TEST_F(SettingsTest, SaveAndLoadRoundTripWithTheFileText) {
  const TSettings s = SampleSettings();
  {
    // The block ends the life of the writing object before the text is compared and read again.
    vcl::TIniFile ini(dir_ + "TARVO50.INI");
    EXPECT_TRUE(WriteSettings(ini, s));
  }
  // Pins the order of sections and keys, booleans as 0 and 1, and numbers in decimal. BiboW is
  // written twice, under [General] and under [BIBO], and both places carry the same value.
  EXPECT_EQ(Get("TARVO50.INI"),
            "[General]\nWindowX=11\nWindowY=12\nWindowW=813\nWindowH=614\nBiboW=222\n"
            "WindowMax=0\nLineale=0\nKontrast=1\nAutospeichern=1\nAutospeichernMin=120000\n"
            "WinkelFang=0\nRasterFang=0\nLoadDir=/home/Anna/Pläne/\nSaveDir=/s/\n"
            "LoadBMPDir=/lb/\nSaveBMPDir=/sb/\n"
            "[MRU]\nMRU0=/a/One.tvx\nMRU1=/b/two.TVX\nMRU2=/c/3.tvx\nMRU3=/d/4.tvx\n"
            "[BIBO]\nBIBONAME0=Eigene\nBIBOPATH0=/lib/own/\nBIBONAME1=Mehr\nBIBOPATH1=/lib/more/\n"
            "BIBONAME2=Drei\nBIBOPATH2=/lib/3/\nBIBOEINTRAGAKTIV=2\nBIBOAKTIV=3\nBiboSpalten=4\n"
            "BiboHint=1\nBiboW=222\n"
            "[Default]\nLD_C1=1193046\nLD_C2=65280\nLD_Breite=5\nLD_Stil=3\nLD_Zweifarbig=1\n"
            "FD_LC=255\nFD_FC=8421504\nFD_Breite=7\nFD_Stil=6\nFD_NoLine=1\nFD_NoFill=0\n");
  // A new TIniFile reads the file from disk, so nothing can come from the memory of the object
  // that wrote it.
  const TSettings r = ReadSettings(vcl::TIniFile(dir_ + "TARVO50.INI"), dir_);
  EXPECT_EQ(r.WindowMax, s.WindowMax);
  EXPECT_EQ(r.WindowW, 813);
  EXPECT_EQ(r.WindowH, 614);
  EXPECT_EQ(r.Kontrast, true);
  EXPECT_EQ(r.AutospeichernMin, 120000);
  EXPECT_EQ(r.WinkelFang, 0);
  EXPECT_EQ(r.LoadDir, s.LoadDir);
  EXPECT_EQ(r.MRU, s.MRU);  // four entries in the same order
  EXPECT_EQ(r.LibraryFolders, s.LibraryFolders);
  EXPECT_EQ(r.BiboEintragAktiv, 2);
  EXPECT_EQ(r.BiboAktiv, 3);
  EXPECT_EQ(r.BiboSpalten, 4);
  EXPECT_EQ(r.BiboW, 222);
  EXPECT_EQ(r.LineDefault.Color1, s.LineDefault.Color1);
  EXPECT_EQ(r.LineDefault.DashStyle, 3);
  EXPECT_TRUE(r.LineDefault.TwoColoured);
  EXPECT_EQ(r.FillDefault.FillColor, s.FillDefault.FillColor);
  EXPECT_EQ(r.FillDefault.BrushStyle, 6);
  EXPECT_TRUE(r.FillDefault.NoLine);
  EXPECT_FALSE(r.FillDefault.NoFill);
}

// Saving must clear the numbered keys of [MRU] and [BIBO] before writing. Merely overwriting would
// replace MRU0 but leave MRU7 and BIBONAME5 behind. A section the program does not know stays as
// it was, and the file keeps its CRLF line ends, also for the new lines.
TEST_F(SettingsTest, SavingReplacesOldRecentFilesAndFoldersAndKeepsOtherSections) {
  Put("TARVO50.INI",
      "[Mine]\r\nx=1\r\n[MRU]\r\nMRU0=/old\r\nMRU7=/older\r\n[BIBO]\r\nBIBONAME5=x\r\n");
  vcl::TIniFile ini(dir_ + "TARVO50.INI");
  TSettings s;
  s.MRU = {"/new"};
  WriteSettings(ini, s);
  // The text is read while ini is still alive, so WriteSettings must have stored the file by the
  // time it returns and cannot leave that to the destructor.
  const std::string text = Get("TARVO50.INI");
  EXPECT_EQ(text.find("older"), std::string::npos);
  EXPECT_EQ(text.find("BIBONAME5"), std::string::npos);
  EXPECT_NE(text.find("[Mine]\r\nx=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("[MRU]\r\nMRU0=/new\r\n"), std::string::npos);
}

// Each row is a whole settings file and a check of what ReadSettings makes of it. Some values are
// clamped, such as BiboSpalten to 1..10. Others fall back to the default: an AutospeichernMin of 0
// or -5 gives 300000, while a positive one is clamped to 60000..3600000.
TEST_F(SettingsTest, BadValuesAreBroughtIntoRange) {
  struct Case {
    const char* text;
    void (*check)(const TSettings&);
  } cases[] = {
      {"[BIBO]\nBiboSpalten=0\n", [](const TSettings& s) { EXPECT_EQ(s.BiboSpalten, 1); }},
      {"[BIBO]\nBiboSpalten=11\n", [](const TSettings& s) { EXPECT_EQ(s.BiboSpalten, 10); }},
      {"[General]\nAutospeichernMin=0\n",
       [](const TSettings& s) { EXPECT_EQ(s.AutospeichernMin, 300000); }},
      {"[General]\nAutospeichernMin=-5\n",
       [](const TSettings& s) { EXPECT_EQ(s.AutospeichernMin, 300000); }},
      {"[General]\nAutospeichernMin=1000\n",
       [](const TSettings& s) { EXPECT_EQ(s.AutospeichernMin, 60000); }},
      {"[General]\nAutospeichernMin=99999999\n",
       [](const TSettings& s) { EXPECT_EQ(s.AutospeichernMin, 3600000); }},
      {"[Default]\nLD_Stil=9\nFD_Stil=300\n",
       [](const TSettings& s) {
         // Unknown styles become 0 and are not clamped to the highest style.
         EXPECT_EQ(s.LineDefault.DashStyle, 0);
         EXPECT_EQ(s.FillDefault.BrushStyle, 0);
       }},
      {"[Default]\nLD_Stil=-1\nFD_Stil=7\n",
       [](const TSettings& s) {
         // 7 is still a valid brush style, so only the negative dash style is replaced.
         EXPECT_EQ(s.LineDefault.DashStyle, 0);
         EXPECT_EQ(s.FillDefault.BrushStyle, 7);
       }},
      {"[Default]\nLD_Breite=0\nFD_Breite=-4\n",
       [](const TSettings& s) {
         // Zero and negative widths return to the default 2, not to the nearest positive width.
         EXPECT_EQ(s.LineDefault.Width, 2);
         EXPECT_EQ(s.FillDefault.Width, 2);
       }},
      {"[General]\nWinkelFang=-3\n", [](const TSettings& s) { EXPECT_EQ(s.WinkelFang, 0); }},
      {"[General]\nKontrast=5\n", [](const TSettings& s) { EXPECT_TRUE(s.Kontrast); }},
      {"[General]\nWindowMax=junk\n", [](const TSettings& s) { EXPECT_TRUE(s.WindowMax); }},
      {"[BIBO]\nBIBOEINTRAGAKTIV=-1\n",
       [](const TSettings& s) { EXPECT_EQ(s.BiboEintragAktiv, 0); }},
      {"[BIBO]\nBIBOEINTRAGAKTIV=2\n",  // two default folders: index 2 is past the last
       [](const TSettings& s) { EXPECT_EQ(s.BiboEintragAktiv, 0); }},
      {"[BIBO]\nBiboW=3\n", [](const TSettings& s) { EXPECT_EQ(s.BiboW, 40); }},
      {"[BIBO]\nBIBONAME0=A\nBIBOPATH0=/a/\nBIBONAME2=C\nBIBOPATH2=/c/\n",
       [](const TSettings& s) {
         // Folders are read from index 0 up to the first gap. BIBONAME1 is missing, so the
         // complete pair at index 2 is not reached.
         EXPECT_EQ(s.LibraryFolders, (std::vector<TBiboEintrag>{{"A", "/a/"}}));
       }},
      {"[BIBO]\nBIBONAME0=A\n",  // no complete pair: the default folders
       [](const TSettings& s) { EXPECT_EQ(s.LibraryFolders.size(), 2u); }},
      {"[BIBO]\nBIBONAME0=0123456789012345678901234567890123\nBIBOPATH0=/x/\n",
       [](const TSettings& s) {
         // The name has 34 characters and is cut to 30.
         EXPECT_EQ(s.LibraryFolders.at(0).Name, "012345678901234567890123456789");
       }},
      {"[MRU]\nMRU0=/a\nMRU1=/b\nMRU2=/a\nMRU3=\nMRU4=/e\n",
       [](const TSettings& s) {
         // The second /a is dropped as a duplicate. /e does not get in either: it stands behind
         // the empty MRU3 and past the four entries the list holds.
         EXPECT_EQ(s.MRU, (std::vector<std::string>{"/a", "/b"}));
       }},
  };
  for (const Case& c : cases) {
    Put("TARVO50.INI", c.text);
    // The checks sit in lambdas shared by one loop, so a failure needs the file text to tell which
    // row it belongs to.
    SCOPED_TRACE(c.text);
    c.check(ReadSettings(vcl::TIniFile(dir_ + "TARVO50.INI"), dir_));
  }
}

// Rectangles are left, top, width, height. The size is limited first, then the position is moved
// so that the whole window fits: left 5000 with width 800 becomes 1280 - 800 = 480, and top 3000
// with height 400 becomes 600. The row of INT32 limits fails if position and size are added in 32
// bits, where the sum overflows.
TEST(WindowRect, KeptOnTheScreenWithAMinimumSize) {
  const TWindowRect screen{0, 0, 1280, 1000};
  struct Case {
    TWindowRect in, out;
  } cases[] = {
      {{10, 10, 800, 400}, {10, 10, 800, 400}},
      {{-500, -20, 800, 400}, {0, 0, 800, 400}},
      {{5000, 3000, 800, 400}, {480, 600, 800, 400}},
      {{10, 10, 0, -7}, {10, 10, kMinWindowWidth, kMinWindowHeight}},
      {{10, 10, 99999, 99999}, {0, 0, 1280, 1000}},
      {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
       {0, 1000 - kMinWindowHeight, 1280, kMinWindowHeight}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitWindowRect(c.in, screen), c.out);
  // The screen area need not start at 0,0. The size fits and stays, while 50 and 60 lie before the
  // area's origin and move to 100 and 200.
  EXPECT_EQ(FitWindowRect({50, 60, 700, 500}, {100, 200, 1000, 800}),
            (TWindowRect{100, 200, 700, 500}));
}

// Add puts a path in front and drops the oldest beyond four, so /1 is gone after the fifth call.
TEST(RecentFiles, FourEntriesNewestFirstWithoutDuplicates) {
  TMRUList mru;
  for (const char* p : {"/1", "/2", "/3", "/4", "/5"}) mru.Add(p);
  EXPECT_EQ(mru.Items(), (std::vector<std::string>{"/5", "/4", "/3", "/2"}));
  // A path already listed moves to the front; the others keep their order and none is dropped.
  mru.Add("/3");
  EXPECT_EQ(mru.Items(), (std::vector<std::string>{"/3", "/5", "/4", "/2"}));
  mru.Add("/Three");  // paths differ by case on this system
  EXPECT_EQ(mru.Count(), 4u);
  EXPECT_EQ(mru.Items().front(), "/Three");
  // Before this the list is /Three, /3, /5, /4, since /2 fell off the end. Removing from the
  // middle closes the gap.
  mru.Remove("/5");
  EXPECT_EQ(mru.Items(), (std::vector<std::string>{"/Three", "/3", "/4"}));
  EXPECT_EQ(TMRUList::DisplayText("/short.tvx"), "/short.tvx");
  // The limit of 30 includes the three dots, so the last 27 characters of the path remain.
  const std::string shown = TMRUList::DisplayText("/home/someone/a/very/long/folder/plan.tvx");
  EXPECT_EQ(shown.size(), 30u);
  EXPECT_EQ(shown, "...a/very/long/folder/plan.tvx");
}

}  // namespace
}  // namespace tarvo
