// What the framework keeps in the library's ini files: fonts, the default window font, printing
// options and window placement.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/win/view.h"
#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/ui/gdicache.h"
#include "ui_fixture.h"

namespace {

// A fresh program folder for the ini files while the test runs.
class IniFolder : public ::testing::Test {
 protected:
  // The variables are changed before the modules start again, so that they come up with the
  // temporary folder. The ini module is stopped before the directory module and started after it.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldHome = qgetenv("LQ_HOME");
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("LQ_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    IniModuleExit();
    DirModuleExit();
    DirModuleInit();
    IniModuleInit();
  }
  // An unset variable and an empty one both read back as an empty array, so either ends up unset.
  // The modules stay stopped; the next SetUp stops them once more before starting them, so a
  // repeated exit has to be harmless.
  void TearDown() override {
    auto restore = [](const char* name, const QByteArray& value) {
      if (value.isEmpty())
        qunsetenv(name);
      else
        qputenv(name, value);
    };
    restore("LQ_HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
    IniModuleExit();
    DirModuleExit();
  }
  // Opening with WriteOnly truncates, so each call replaces the whole ini file. The file closes
  // when f goes out of scope, which puts the text on disk before the caller goes on.
  void Write(const char* text) {
    QFile f(dir.filePath("lq.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QTemporaryDir dir;
  QByteArray oldHome, oldConfig;
};

}  // namespace

using WinIni = IniFolder;

TEST_F(WinIni, FontsTravelThroughTheSettings) {
  WinFont bold("Liberation Serif", 9, kWinFontBold);
  ASSERT_TRUE(IniSetFont(eIniSettings, "Sheet", "Cell Font", bold));
  WinFont def("Other", 12, 0), got;
  ASSERT_TRUE(IniGetFont(eIniSettings, "Sheet", "Cell Font", def, got));
  EXPECT_STREQ(got.face, "Liberation Serif");
  EXPECT_EQ(got.size, 9);
  EXPECT_EQ(got.style, kWinFontBold);
  // A missing key returns false but still fills got with the default, replacing the font read just
  // before.
  EXPECT_FALSE(IniGetFont(eIniSettings, "Sheet", "Missing", def, got));
  EXPECT_STREQ(got.face, "Other");
  EXPECT_EQ(got.size, 12);
}

TEST_F(WinIni, TheModuleTakesTheDefaultFontAndPrintingOptions) {
  Write(
      "[System]\nFont = \"Liberation Mono\" Italic 14\nPrinterColors = toblack\n"
      "PrinterScaleLines = overonepixel\n");
  ASSERT_TRUE(WinModuleInit());
  WinFont f;
  WinFontDefaultGet(&f);
  EXPECT_STREQ(f.face, "Liberation Mono");
  EXPECT_EQ(f.size, 14);
  EXPECT_EQ(f.style, kWinFontItalic);
  EXPECT_TRUE(WinDrawOptionsGet().printerToBlack);
  EXPECT_EQ(WinDrawOptionsGet().printerLines, WinPrinterLines::OverOnePixel);
  // The first key wins over the old spelling; without either nothing is scaled.
  Write("[System]\nScalePrinterLines = All\nPrinterScaleLines = OverOnePixel\n");
  // The module is started again without an exit in between, and it must take the options from the
  // rewritten file.
  WinModuleInit();
  EXPECT_EQ(WinDrawOptionsGet().printerLines, WinPrinterLines::All);
  EXPECT_FALSE(WinDrawOptionsGet().printerToBlack);
  Write("");
  WinModuleInit();
  EXPECT_EQ(WinDrawOptionsGet().printerLines, WinPrinterLines::None);
  // With no font in the settings the size goes back to 10; the 14 from the first file must not
  // survive.
  WinFontDefaultGet(&f);
  EXPECT_EQ(f.size, 10);
  WinModuleExit();
}

TEST_F(WinIni, PlacementIsKeptAndComesBackOntoTheScreen) {
  auto* view = new WinView;
  auto* w = new PaintWindow(view);
  QWidget* top = view->TopLevel();
  top->setGeometry(40, 50, 300, 200);
  ASSERT_TRUE(w->WinPositionIniSet(eIniState, "Windows", "Sheet"));
  LRCT stored;
  // The rectangle is stored under the given key with "_Rect" added.
  ASSERT_TRUE(IniGetRect(eIniState, "Windows", "Sheet_Rect", LRCT{}, stored));
  EXPECT_EQ(stored.left, 40);
  EXPECT_EQ(stored.top, 50);
  // Edges are stored, not sizes: 40 + 300 = 340 for the right one and 50 + 200 = 250 for the
  // bottom one.
  EXPECT_EQ(stored.right, 340);
  EXPECT_EQ(stored.bottom, 250);
  // A key never written: false, and the window stays.
  top->setGeometry(70, 80, 100, 100);
  // Starting from maximized shows that the state is written as normal even when the call returns
  // false.
  eWinShow state = eWinShowMaximized;
  EXPECT_FALSE(w->WinPositionIniGet(&state, false, eIniState, "Windows", "Other"));
  EXPECT_EQ(state, eWinShowNormal);
  EXPECT_EQ(top->geometry(), QRect(70, 80, 100, 100));
  ASSERT_TRUE(w->WinPositionIniGet(&state, false, eIniState, "Windows", "Sheet"));
  EXPECT_EQ(top->geometry(), QRect(40, 50, 300, 200));
  // Keeping the size moves only.
  top->setGeometry(0, 0, 120, 90);
  // The position comes from the stored rectangle and the size stays at 120 by 90. A null state
  // pointer is allowed.
  ASSERT_TRUE(w->WinPositionIniGet(nullptr, true, eIniState, "Windows", "Sheet"));
  EXPECT_EQ(top->geometry(), QRect(40, 50, 120, 90));
  // A position off every screen comes back onto one.
  ASSERT_TRUE(IniSetRect(eIniState, "Windows", "Far_Rect", LRCT{-9000, 20000, -8800, 20300}));
  // LRCT lists top, left, bottom, right. The stored window is therefore 20300 - 20000 = 300 wide
  // and -8800 + 9000 = 200 high, and this size must survive the move back onto a screen.
  ASSERT_TRUE(w->WinPositionIniGet(nullptr, false, eIniState, "Windows", "Far"));
  const QRect screen = win::ScreenAvailableFor(top->geometry());
  // Touching the screen's available area is enough here; the window need not lie wholly inside it.
  EXPECT_TRUE(screen.intersects(top->geometry()))
      << top->geometry().x() << " " << top->geometry().y();
  EXPECT_EQ(top->geometry().size(), QSize(300, 200));
  delete w;
}
