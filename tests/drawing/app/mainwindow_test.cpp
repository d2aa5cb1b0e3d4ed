/*
 * Starts the real main window over a temporary program folder and checks what it reads, shows and
 * writes back. Most tests put settings or language files first, construct the form, which reads
 * them, and close it where they need the settings written. Much of the state lies in globals such
 * as Language, AngleCapture and GridCapture, which outlive a window; the fixture therefore resets
 * them before each test. Message boxes are recorded instead of shown, so an unexpected one can be
 * found in messages_. The last tests need no window and look at the pixels of the painted glyphs.
 */
#include "drawing/app/mainwindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

#include "app_fixture.h"
#include "drawing/app/globals.h"
#include "drawing/app/glyphs.h"
#include "drawing/app/infodlg.h"
#include "drawing/app/pages.h"
#include "drawing/app/programfolder.h"
#include "drawing/editor/editor.h"
#include "platform/gdi/dib.h"
#include "platform/vcl/application.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/scrollbox.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Gives each test its own program folder, the program's start values and a recorder for message
// boxes. The handler is declared after the vector it fills, so it is gone before the vector is
// destroyed.
class MainWindowTest : public ProgramFolderTest {
 protected:
  // A test may leave the globals changed, and they last for the whole process; resetting them here
  // keeps the tests independent of their order.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Language = 0;
    SetProgramStartValues();
    ComponentPageNumbers = false;
    NPolygonCorners = 5;
  }
  // Every message box shown is recorded and answered with OK.
  std::vector<std::string> messages_;
  win::ScopedModalHandler modal_{[this](QDialog& d) {
    messages_.push_back(win::MessageBoxText(d));
    return int(QMessageBox::Ok);
  }};
};

TEST_F(MainWindowTest, FreshStartShowsTheSplashAndTheSelectToolAndClosesWithoutAQuestion) {
  {
    // The inner block ends the window before the settings file is looked at.
    TForm1 form;
    EXPECT_TRUE(form.IsMainWindow());
    EXPECT_TRUE(form.SplashShown());  // no TITEL.BMP: the drawn title picture
    EXPECT_EQ(form.windowTitle(), "Tarvo 5.0");
    EXPECT_TRUE(form.TB_Standard->isChecked());
    EXPECT_TRUE(form.SettingsLoaded());
    EXPECT_EQ(FileMagic, "TARVO50");
    EXPECT_EQ(form.SB_Winkelfang->text(), QString::fromUtf8("45°"));
    EXPECT_TRUE(form.Lineale1->isChecked());
    EXPECT_EQ(form.MRUList.Count(), 0u);
    // No folders are stored, so the two default ones are entered; the second is the "User" read
    // back below.
    EXPECT_EQ(form.LibraryFolders.size(), 2u);
    form.SplashTimerTimer();
    EXPECT_FALSE(form.SplashShown());
    EXPECT_FALSE(form.SplashTimer.Enabled());
    // close() returns true only if the window accepted it, so nothing held it back.
    EXPECT_TRUE(form.close());
  }
  EXPECT_TRUE(messages_.empty());
  const vcl::TIniFile ini(dir_ + "TARVO50.INI");
  EXPECT_TRUE(ini.ValueExists("General", "WindowMax"));
  EXPECT_TRUE(ini.ValueExists("Default", "FD_NoFill"));
  EXPECT_EQ(ini.ReadString("BIBO", "BIBONAME1", ""), "User");
}

// A window opened as component editor runs beside the main window in the same process. The globals
// get values that differ from the start values and from the file, so a read or reset by the editor
// would be noticed.
TEST_F(MainWindowTest, ComponentEditorRoleLeavesProgramValuesAndTheSettingsAlone) {
  Put("TARVO50.INI", "[General]\r\nWinkelFang=30\r\n");
  GridCapture = false;
  LineDefault.Width = 9;
  ComponentPageNumbers = true;
  NPolygonCorners = 8;
  NPolygonStartAngle = 15;
  // The file says 30. If the editor loaded the settings, this 10 would be replaced.
  AngleCapture = 10;
  {
    TForm1 editor(TForm1::TRole::ComponentEditor);
    EXPECT_FALSE(editor.IsMainWindow());
    EXPECT_FALSE(editor.SplashShown());
    EXPECT_FALSE(editor.SettingsLoaded());
    EXPECT_FALSE(editor.Blatt_Tabs->isVisibleTo(&editor));
    editor.close();
  }
  EXPECT_FALSE(GridCapture);
  EXPECT_EQ(LineDefault.Width, 9);
  EXPECT_TRUE(ComponentPageNumbers);
  EXPECT_EQ(NPolygonCorners, 8);
  EXPECT_EQ(NPolygonStartAngle, 15);
  EXPECT_EQ(AngleCapture, 10);
  // The exact text is compared, line ends included, so even a rewrite with equal values would fail
  // if it changed the layout.
  EXPECT_EQ(Get("TARVO50.INI"), "[General]\r\nWinkelFang=30\r\n");
}

// Feeds the start with values out of range, a title picture that is no bitmap and a broken library
// file. Each bad value falls back on its own, while usable ones beside it, such as the width of
// 700, are kept.
TEST_F(MainWindowTest, StartWithBadValuesAndBrokenFilesCompletes) {
  Put("TARVO50.INI",
      "[General]\nWindowMax=0\nWindowX=-99999\nWindowY=77777\nWindowW=700\nWindowH=-4\n"
      "AutospeichernMin=0\nAutospeichern=1\nWinkelFang=-3\nLineale=0\n"
      "[BIBO]\nBiboSpalten=0\nBIBOEINTRAGAKTIV=99\n[Default]\nLD_Stil=9\n");
  Put("TITEL.BMP", "BM this is no bitmap");
  mkdir((dir_ + "BIBO").c_str(), 0755);
  Put("BIBO/BROKEN.LIB", "TARVO50 but nothing after it");
  TForm1 form;
  // The unreadable picture does not cost the splash, since the title is drawn instead.
  EXPECT_TRUE(form.SplashShown());
  EXPECT_TRUE(form.TB_Standard->isChecked());
  EXPECT_EQ(NPolygonCorners, 5);
  // The stored -3 becomes 0, which means no angle capture.
  EXPECT_EQ(AngleCapture, 0);
  EXPECT_EQ(form.SB_Winkelfang->text(), QString::fromUtf8("0°"));
  // An interval of 0 is replaced by 300000 ms, five minutes, so the timer that Autospeichern=1
  // turns on does not fire without pause.
  EXPECT_EQ(form.AutoSaveTimer.Interval(), 300000u);
  EXPECT_TRUE(form.AutoSaveTimer.Enabled());
  EXPECT_EQ(LineDefault.DashStyle, 0);
  // Entry 99 does not exist in the folder list, so the first one is active.
  EXPECT_EQ(form.ActiveLibraryFolder, 0);
  EXPECT_FALSE(form.Lineale1->isChecked());
  EXPECT_FALSE(form.PB_Vert->isVisibleTo(&form));
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.width(), 700);
  // The stored height of -4 is raised to the minimum.
  EXPECT_GE(form.height(), kMinWindowHeight);
  EXPECT_GE(form.geometry().x(), 0);
}

// Sends one set of settings through a whole start and close, then reads the file with the same
// reader the program uses. The values differ from the defaults, so a setting that is read but not
// written would come back changed.
TEST_F(MainWindowTest, AStartAndCloseKeepsTheSettingsItRead) {
  Put("TARVO50.INI",
      "[General]\nWinkelFang=15\nRasterFang=0\nKontrast=1\nAutospeichern=1\n"
      "AutospeichernMin=120000\nLoadDir=/home/Anna/Pl\xE4ne/\n"
      "[BIBO]\nBIBONAME0=Mine\nBIBOPATH0=/lib/mine/\nBIBONAME1=More\nBIBOPATH1=/lib/more/\n"
      "BIBOEINTRAGAKTIV=1\nBIBOAKTIV=3\nBiboSpalten=4\nBiboHint=1\n"
      "[Default]\nLD_C1=255\nLD_Stil=2\nFD_Stil=5\nFD_NoFill=0\n");
  {
    TForm1 form;
    EXPECT_EQ(AngleCapture, 15);
    EXPECT_FALSE(GridCapture);
    EXPECT_TRUE(form.GridContrast);
    // The setting has to reach the page as well as the window.
    EXPECT_TRUE(form.CurrentPage->GridContrast);
    EXPECT_EQ(LoadDir, "/home/Anna/Pl\xE4ne/");
    EXPECT_EQ(LineDefault.Color1, 255u);
    EXPECT_EQ(FillDefault.BrushStyle, 5);
    form.close();
  }
  const TSettings s = ReadSettings(vcl::TIniFile(dir_ + "TARVO50.INI"), dir_);
  EXPECT_EQ(s.WinkelFang, 15);
  EXPECT_FALSE(s.RasterFang);
  EXPECT_TRUE(s.Kontrast);
  EXPECT_TRUE(s.Autospeichern);
  // Stored in milliseconds: 120000 is two minutes and valid, so it comes back unchanged.
  EXPECT_EQ(s.AutospeichernMin, 120000);
  EXPECT_EQ(s.LoadDir, "/home/Anna/Pl\xE4ne/");
  EXPECT_EQ(s.LibraryFolders,
            (std::vector<TBiboEintrag>{{"Mine", "/lib/mine/"}, {"More", "/lib/more/"}}));
  EXPECT_EQ(s.BiboEintragAktiv, 1);
  // The page number survives although the test creates neither library folder and no page could be
  // selected from them.
  EXPECT_EQ(s.BiboAktiv, 3);
  EXPECT_EQ(s.BiboSpalten, 4);
  EXPECT_TRUE(s.BiboHint);
  EXPECT_EQ(s.LineDefault.DashStyle, 2);
  EXPECT_FALSE(s.FillDefault.NoFill);
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReportedOnceAndTheCloseGoesOn) {
  // A folder cannot be opened as a file for writing, not even by the superuser, so the failure
  // does not depend on who runs the test.
  mkdir((dir_ + "TARVO50.INI").c_str(), 0755);  // a folder where the file should be
  TForm1 form;
  form.SplashTimerTimer();
  EXPECT_TRUE(form.close());
  // One message for the whole save, not one for each value.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("TARVO50.INI"), std::string::npos);
}

TEST_F(MainWindowTest, TheSplashNeverHidesAStartUpMessage) {
  TForm1 form;
  ASSERT_TRUE(form.SplashShown());
  QMessageBox box;
  box.setModal(true);
  // show() returns at once and no event loop runs before the check, so the splash must hide while
  // the box is being shown.
  box.show();
  EXPECT_FALSE(form.SplashShown());
}

// Checks menus, menu items and tool tips after a start with the English language file. Similar
// commands in different menus have texts of their own, down to "leftward" and "leftwards", so they
// cannot be filled from one shared string.
TEST_F(MainWindowTest, LanguageOneSetsTheEnglishTextsAndKeepsTheHelpMenuCaption) {
  Put("SRRACHE.INI", "[Sprache]\nSprache=1\n");
  TForm1 form;
  EXPECT_EQ(Language, 1);
  EXPECT_EQ(form.Datei1->title(), "&File");
  EXPECT_EQ(form.NeueHilfslinie1->text(), "New magnetic line v&ertical ");
  EXPECT_EQ(form.Blattspeichernunter1->text(), "&Save page to file..");
  EXPECT_EQ(form.Blatteinsnachlinks2->text(), "Move page leftward");
  EXPECT_EQ(form.Blatteinsnachlinks1->text(), "Move page leftwards");
  EXPECT_EQ(form.Optionen2->title(), "Options");
  EXPECT_EQ(form.Aus1->text(), "Off");
  EXPECT_EQ(form.N451->text(), QString::fromUtf8("45°"));
  EXPECT_EQ(form.Winkelfang1->text(), "Angle capture");
  EXPECT_EQ(form.Hilfe1->title(), "&?");
  EXPECT_EQ(form.TB_Redo->toolTip(), "Redo");
  EXPECT_EQ(form.TB_Standard->toolTip(), "Edit");
  EXPECT_EQ(form.SB_Rasterfang->toolTip(), "Grid capture on/off");
  // Zero appears as a word in English, whereas the start with bad values above shows "0°" for
  // Language 0.
  AngleCapture = 0;
  form.SetAngleCapture();
  EXPECT_EQ(form.SB_Winkelfang->text(), "Off");
}

TEST_F(MainWindowTest, TheFirstPageIsNamedByTheLanguageAndSharesTheWindowsStreams) {
  struct Case {
    const char* number;
    const char* tab;
  } cases[] = {{"0", "1: Neues Blatt"}, {"1", "1: New page"}, {"7", "1: Neues Blatt"}};
  // The number 7 is unknown and gives the German name, as 0 does. Each pass builds a new window,
  // which reads the language file again.
  for (const Case& c : cases) {
    Put("SRRACHE.INI", std::string("[Sprache]\nSprache=") + c.number + "\n");
    TForm1 form;
    ASSERT_EQ(form.Pages.size(), 1u);
    TEditor* page = form.Pages[0];
    EXPECT_EQ(form.CurrentPage, page);
    EXPECT_EQ(form.Blatt_Tabs->count(), 1);
    EXPECT_EQ(form.Blatt_Tabs->tabText(0).toStdString(), c.tab);
    // The page holds plain pointers to objects of the window, here and below, so the window has to
    // outlive its pages.
    EXPECT_EQ(page->ClipboardStream, form.ClipboardStream.get());
    EXPECT_EQ(page->TransferStream, form.TransferStream.get());
    // A pointer, not a copy: the page sees the new name when the window's file name changes.
    EXPECT_EQ(page->FileNameRef, &form.FileName);
    EXPECT_EQ(page->Palette, &form.ScreenPalette);
    EXPECT_EQ(page->PopupMenu, form.Plan_Popup);
    EXPECT_EQ(page->NodePopup, form.Knoten_Popup);
    EXPECT_EQ(page->ToolMode, tmSelect);
    EXPECT_EQ(page->parentWidget(), form.ScrollBox_Editor->ClientArea());
    form.close();
    // Closing removes the pages while the window object still exists.
    EXPECT_TRUE(form.Pages.empty());
  }
}

// Unknown language numbers must leave the texts the form was built with, exactly like 0.
TEST_F(MainWindowTest, LanguageZeroAndUnknownNumbersKeepTheFormTexts) {
  for (const char* number : {"0", "7"}) {
    Put("SRRACHE.INI", std::string("[Sprache]\nSprache=") + number + "\n");
    TForm1 form;
    EXPECT_EQ(form.Datei1->title(), "&Datei");
    EXPECT_EQ(form.Aus1->text(), "Aus");
    EXPECT_EQ(form.TB_Redo->toolTip(), "Wiederholen");
    EXPECT_EQ(form.Winkelfang1->text(), "Winkelfang");
    EXPECT_EQ(form.Hilfe1->title(), "&?");
  }
}

// Covers the commands for angle and grid capture, along with the buttons and check marks that
// display their state.
TEST_F(MainWindowTest, AngleAndGridCaptureCommands) {
  TForm1 form;
  form.Popup_WinkelfangClick(30);
  EXPECT_EQ(AngleCapture, 30);
  EXPECT_EQ(form.SB_Winkelfang->text(), QString::fromUtf8("30°"));
  // The check marks are set when the menu opens, so the handler has to run after each change
  // before they are looked at.
  form.Popup_WinkelPopup();
  EXPECT_TRUE(form.N301->isChecked());
  EXPECT_FALSE(form.N451->isChecked());
  form.Popup_WinkelfangClick(0);
  form.Popup_WinkelPopup();
  EXPECT_TRUE(form.Aus1->isChecked());
  // The options menu ends with the angle menu.
  EXPECT_EQ(form.Optionen2->actions().last(), form.Winkelfang1);
  EXPECT_EQ(form.Winkelfang1->menu(), form.Popup_Winkel);

  // The zoom button shows the last zoom command, also where there was nothing to zoom to.
  form.ZoomElemente1Click();
  // The page is empty, so there are no elements to zoom to, yet the picture changes from entry 23
  // to entry 22 with the second command.
  EXPECT_EQ(form.TB_ZoomFunction->icon().pixmap(20, 20).toImage(), form.IL_Tools[23].toImage());
  form.ZoomBlatt1Click();
  EXPECT_EQ(form.TB_ZoomFunction->icon().pixmap(20, 20).toImage(), form.IL_Tools[22].toImage());

  ASSERT_TRUE(GridCapture);
  // Kept before the click, because the click replaces the button's picture.
  const QImage on = form.SB_Rasterfang->icon().pixmap(20, 20).toImage();
  form.SB_RasterfangClick();
  EXPECT_FALSE(GridCapture);
  form.Optionen2Click();
  EXPECT_FALSE(form.Rasterfang1->isChecked());
  EXPECT_EQ(form.SB_Rasterfang->icon().pixmap(20, 20).toImage(), form.IL_Tools[28].toImage());
  // Without this the test would also pass if the on and off pictures were the same.
  EXPECT_NE(on, form.IL_Tools[28].toImage());
  EXPECT_EQ(form.Nachvornestellen1->shortcut(), QKeySequence("Ctrl+PgUp"));
  EXPECT_EQ(form.Nachhintenstellen1->shortcut(), QKeySequence("Ctrl+PgDown"));
}

// Checks that the recent files keep their order and spelling from the file through the menu and
// back into the file.
TEST_F(MainWindowTest, RecentFilesComeBackInTheirOrderBeforeExit) {
  Put("TARVO50.INI",
      "[MRU]\nMRU0=/a/Erste.tvx\nMRU1=/b/zweite.tvx\nMRU2=/c/3.tvx\nMRU3=/d/4.tvx\n");
  {
    TForm1 form;
    EXPECT_EQ(form.MRUList.Items(),
              (std::vector<std::string>{"/a/Erste.tvx", "/b/zweite.tvx", "/c/3.tvx", "/d/4.tvx"}));
    const QList<QAction*> items = form.Datei1->actions();
    const int exit = int(items.indexOf(form.Beenden1));
    // Ensures that exit - 5, the lowest index used below, is a valid position.
    ASSERT_GE(exit, 6);
    // The four names stand at exit - 5 to exit - 2, with one more item between them and the exit
    // command.
    EXPECT_TRUE(items[exit - 2]->text().endsWith("/d/4.tvx"));
    // The menu shows the names in lower case; the list keeps them as they are.
    EXPECT_TRUE(items[exit - 5]->text().endsWith("/a/erste.tvx"));
    // The tool tip has the name as stored, which the lower-case menu text cannot give.
    EXPECT_EQ(items[exit - 5]->toolTip(), "/a/Erste.tvx");
    form.close();
  }
  EXPECT_EQ(vcl::TIniFile(dir_ + "TARVO50.INI").ReadString("MRU", "MRU0", ""), "/a/Erste.tvx");
}

TEST_F(MainWindowTest, ADrawingNamedOnTheCommandLineIsReadByItsAbsolutePath) {
  TForm1 form;
  form.SplashTimerTimer();
  // Writes a real drawing for the test to open, so no prepared file is needed.
  ASSERT_TRUE(form.WriteDrawingFile(dir_ + "Plan.TVX"));
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The relative name can be found only from this folder. The working folder belongs to the whole
  // process, so the old one is restored right after the call.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  form.OpenCommandLineFile("Plan.TVX");
  ASSERT_EQ(chdir(old), 0);
  // Neither a message nor a change of the open drawing may follow, as the checks below show.
  form.OpenCommandLineFile("missing.tvx");  // no such file: ignored
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(form.FileName, dir_ + "Plan.TVX");  // the real path, absolute, its case kept
  ASSERT_EQ(form.Pages.size(), 1u);
  EXPECT_EQ(form.CurrentPage, form.Pages[0]);
  EXPECT_EQ(form.Blatt_Tabs->count(), 1);
}

// File names on disk are UTF-8 here, while texts in the program are Windows-1252. The arrow in the
// first name has no Windows-1252 byte, so a path converted on the way would no longer find its
// file.
TEST_F(MainWindowTest, ACommandLinePathKeepsTheFileSystemsBytes) {
  // A name with a character outside Windows-1252 and one inside it, as the file system spells them.
  for (const std::string name : {"Plan-\xE2\x82\xAC\xE2\x86\x92.TVX", "Gr\xC3\xBC\xC3\x9F.TVX"}) {
    TForm1 form;
    form.SplashTimerTimer();
    ASSERT_TRUE(form.WriteDrawingFile(dir_ + name));
    // Emptied so that the name checked below comes from opening the file, not from writing it.
    form.FileName.clear();
    form.OpenCommandLineFile(dir_ + name);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(form.FileName, dir_ + name);
  }
}

// Replaces the function that starts programs by one that records the call, then follows a help
// request from the F1 key, from a help button and from the contents command. The first request
// comes while no help file exists.
TEST_F(MainWindowTest, ADialogsHelpIdentifierReachesTheHelpService) {
  std::vector<std::vector<std::string>> launched;
  // The application object is shared by the whole process and the new function refers to a local
  // vector, so the old one has to be put back before the test ends.
  auto launch = vcl::Application().Launch;
  vcl::Application().Launch = [&](const std::string& program,
                                  const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    launched.push_back(call);
    return true;
  };
  TForm1 form;
  QDialog dialog;
  vcl::SetDialogHelp(dialog, 1400);
  QShortcut* f1 = dialog.findChild<QShortcut*>();
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->key(), QKeySequence(Qt::Key_F1));
  Q_EMIT f1->activated();
  // The command and topic are noted even though no help file could be opened.
  EXPECT_EQ(vcl::Application().LastHelpCommand(), 15);
  EXPECT_EQ(vcl::Application().LastHelpTopic(), 1400);
  ASSERT_EQ(messages_.size(), 1u);  // no help file: said plainly, nothing started
  EXPECT_NE(messages_[0].find(dir_ + "TARVO50.CHM"), std::string::npos);
  EXPECT_TRUE(launched.empty());

  Put("TARVO50.CHM", "help");
  vcl::Application().HelpFile = dir_ + "TARVO50.CHM";
  QPushButton* help = vcl::MakeHelpButton(&dialog, 2100, "Hilfe");
  help->click();
  EXPECT_EQ(vcl::Application().LastHelpTopic(), 2100);
  form.Inhalt1Click();
  EXPECT_EQ(vcl::Application().LastHelpCommand(), 1);
  // The button and the contents command make the two calls; F1 started nothing.
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", dir_ + "TARVO50.CHM"}));
  // Still the one message from F1, so the later requests succeeded quietly.
  EXPECT_EQ(messages_.size(), 1u);
  vcl::Application().Launch = launch;
}

// Checks the path from a dialog's own button to the launched help file, where the test above makes
// its button itself.
TEST_F(MainWindowTest, ThePagePropertiesHelpButtonOpensTheHelpFileAtItsTopic) {
  Put("TARVO50.CHM", "help");
  std::vector<std::string> opened;
  auto launch = vcl::Application().Launch;
  vcl::Application().Launch = [&](const std::string&, const std::vector<std::string>& args) {
    opened = args;
    return true;
  };
  TForm1 form;
  TBlattEinrichten_Dlg dialog(&form);
  QPushButton* help = nullptr;
  // The button is found by its German caption, so the test relies on Language being 0.
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    if (b->text() == "&Hilfe") help = b;
  }
  ASSERT_NE(help, nullptr);
  help->click();
  EXPECT_EQ(vcl::Application().LastHelpCommand(), 15);
  EXPECT_EQ(vcl::Application().LastHelpTopic(), 1400);
  EXPECT_EQ(opened, (std::vector<std::string>{dir_ + "TARVO50.CHM"}));
  EXPECT_TRUE(messages_.empty());
  vcl::Application().Launch = launch;
}

TEST_F(MainWindowTest, TheTitlePictureIsReadFromItsBitmapOrDrawnWhenItCannotBe) {
  gdi::Dib dib(120, 60, 24);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 120; ++x) dib.SetPixel(x, y, 0x00FF00);
  }
  // The picture goes through the bitmap writer first, so the reader gets a complete file with
  // known size and colour.
  const std::vector<std::uint8_t> bytes = dib.WriteBmp();
  Put("titel.bmp", std::string(bytes.begin(), bytes.end()));  // found without regard to case
  TInfoDlg box;
  EXPECT_TRUE(box.LoadTitle(FindProgramFile("TITEL.BMP")));
  EXPECT_EQ(box.Titel->pixmap().size(), QSize(120, 60));
  // The mask removes the alpha byte and compares the colour alone.
  EXPECT_EQ(box.Titel->pixmap().toImage().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
  // At 24 bits, 120 by 60 pixels need 21600 bytes, so 70 bytes cannot hold the picture.
  Put("titel.bmp", std::string(bytes.begin(), bytes.begin() + 70));  // cut short
  EXPECT_FALSE(box.LoadTitle(FindProgramFile("TITEL.BMP")));
  // The size of the drawn title, which has replaced the 120 by 60 picture loaded before.
  EXPECT_EQ(box.Titel->pixmap().size(), QSize(260, 140));
}

TEST_F(MainWindowTest, AboutBoxOpensWithoutTheTitlePicture) {
  TForm1 form;
  int shown = 0;
  // Takes over from the fixture's handler while it lives, so the about box is counted here.
  win::ScopedModalHandler h([&](QDialog& d) {
    ++shown;
    EXPECT_NE(d.findChild<QPushButton*>("OKBtn"), nullptr);
    return int(QDialog::Accepted);
  });
  form.Info1Click();
  EXPECT_EQ(shown, 1);
}

// Draws each named glyph and compares it pixel by pixel with the loaded pixmap. Grey 0xC0C0C0
// stands for the ground, so a glyph cannot use that grey as visible ink.
TEST(Glyphs, EveryGlyphIsDrawnOnItsTransparentGround) {
  ASSERT_EQ(ToolGlyphNames().size(), 36u);
  ASSERT_EQ(ModeGlyphNames().size(), 13u);
  // The buttons pick their pictures by index, so a name inserted further up would shift all those
  // after it.
  EXPECT_EQ(ToolGlyphNames()[26], "ANTIRUECK");
  EXPECT_EQ(ToolGlyphNames()[27], "RASTERFANG");
  EXPECT_EQ(ModeGlyphNames()[12], "KONTAKT");
  std::vector<std::string> all = ToolGlyphNames();
  all.insert(all.end(), ModeGlyphNames().begin(), ModeGlyphNames().end());
  for (const std::string& name : all) {
    SCOPED_TRACE(name);
    const QImage drawn = DrawGlyph(name);
    ASSERT_EQ(drawn.size(), QSize(20, 20));
    const QImage glyph = LoadGlyph(name).toImage().convertToFormat(QImage::Format_ARGB32);
    int ground = 0, ink = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool grey = (drawn.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
        // Checked in both directions: ground pixels must be fully transparent, and drawn ones must
        // not be.
        EXPECT_EQ(qAlpha(glyph.pixel(x, y)) == 0, grey);
        (grey ? ground : ink)++;
      }
    }
    EXPECT_GT(ink, 10);  // something is drawn
    EXPECT_GT(ground, 100);
  }
  // An unknown name gives a null image, which callers can test for.
  EXPECT_TRUE(DrawGlyph("NO_SUCH").isNull());
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

// Samples single pixels of the painted presets. The colours passed in have red in the lowest byte,
// while QImage has it in the third, so 0x0000FF goes in and 0xFF0000 comes out.
TEST(PresetGlyphs, ShowTheDashesColoursAndFill) {
  const gdi::Color face = 0xC0C0C0;
  TLineDefault two{0x0000FF, 0x00FF00, 2, 2, true};  // red dashes over green
  QImage line = PaintLinePresetGlyph(two, face);
  ASSERT_EQ(line.size(), QSize(38, 2));
  int red = 0, green = 0;
  // Columns 1 to 36 carry the line. Both colours are merely counted against a lower limit, so the
  // exact dash lengths may change.
  for (int x = 1; x < 37; ++x) {
    const QRgb p = line.pixel(x, 0) & 0xFFFFFF;
    red += p == 0xFF0000;
    green += p == 0x00FF00;
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(green, 3);
  EXPECT_EQ(line.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);  // column 0 keeps the button face
  TLineDefault solid{0x0000FF, 0x00FF00, 2, 0, false};
  line = PaintLinePresetGlyph(solid, face);
  // The second row is tested here: a width of 2 has to fill both rows, and style 0 leaves no gaps.
  for (int x = 1; x < 37; ++x) EXPECT_EQ(line.pixel(x, 1) & 0xFFFFFF, 0xFF0000u);

  TFillDefault none{0x000000, 0x0000FF, 2, 0, false, true};  // outline only
  QImage fill = PaintFillPresetGlyph(none, face);
  ASSERT_EQ(fill.size(), QSize(21, 16));
  EXPECT_EQ(fill.pixel(1, 8) & 0xFFFFFF, 0u);                  // the outline
  EXPECT_EQ(fill.pixel(10, 8) & 0xFFFFFF, 0xC0C0C0u);          // the button face inside
  TFillDefault filled{0x000000, 0x0000FF, 2, 0, true, false};  // fill only, red
  fill = PaintFillPresetGlyph(filled, face);
  EXPECT_EQ(fill.pixel(10, 8) & 0xFFFFFF, 0xFF0000u);
  // Column 0 lies outside the shape and keeps the button face, even with the fill on.
  EXPECT_EQ(fill.pixel(0, 8) & 0xFFFFFF, 0xC0C0C0u);
}

}  // namespace
}  // namespace tarvo
