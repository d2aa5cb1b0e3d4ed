// Fonts: the default face, the Geneva calibration, the native font cache and text bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/canvas.h"
#include "system/ui/winfont.h"
#include "system/ui/winwindow.h"
#include "ui_fixture.h"

// Follows a font from its plain description to the native font it becomes and the text sizes it
// gives. WinNativeFont turns a WinFont, a mapping and a resolution into a gdi::Font and keeps it
// for the next call with the same key. That store lives outside the font objects, so the cache
// test empties it before counting and again when done. The window tests go the same way through a
// WinWindow, whose zoom takes part in the result. Searches that need a measured width get a
// callback, which lets the arithmetic be checked without a real face.
TEST(WinFont, ConstructionAndFaces) {
  WinFont f(nullptr, 0, 3);
  EXPECT_EQ(f.size, 10);
  EXPECT_STREQ(f.face, "");
  EXPECT_EQ(f.textColor, kWinColorForeground);
  EXPECT_EQ(f.backColor, kWinColorBackground);
  std::string longFace(100, 'x');
  f.SetFace(longFace.c_str());
  // A name of 100 characters is cut to 63, not refused.
  EXPECT_EQ(std::string(f.face).size(), 63u);
  WinFont s;
  WinFontSystemGet(&s);
  EXPECT_EQ(s.size, 10);
  EXPECT_EQ(s.opaque, 0);
}

TEST(WinFont, DefaultFaceIsTheFirstInstalledOfTheList) {
  // The order of the built-in list decides, not that of the argument: Arial wins although "courier
  // new" is passed first. Names match in any letter case, and the result has the list's spelling,
  // so "ARIAL" gives "Arial". With no match the answer is "NoCourier".
  EXPECT_EQ(WinFontDefaultFace({"courier new", "ARIAL"}), "Arial");
  EXPECT_EQ(WinFontDefaultFace({"Courier New", "DejaVu Sans"}), "Courier New");
  EXPECT_EQ(WinFontDefaultFace({"lumicad"}), "Lumicad");
  EXPECT_EQ(WinFontDefaultFace({"DejaVu Sans"}), "NoCourier");
}

TEST(WinFont, GenevaSearchKeepsTheClosestTrial) {
  // A face exactly 2.5 points wide per tenth of a point... of height: width = tenths * 2.5.
  std::vector<LONG> trials;
  const LONG got = WinFontGenevaTenths(
      12,
      [](void* c, LONG tenths) {
        // The lambda captures nothing, so the vector that records the trials reaches it through
        // the context pointer.
        static_cast<std::vector<LONG>*>(c)->push_back(tenths);
        return tenths * 2.5;
      },
      &trials);
  // The target for 12 points is 120 * 280 / 90 = 373 (integer): 149.2 tenths is the answer.
  EXPECT_NEAR(got, 149, 2);
  EXPECT_EQ(trials.front(), 60);  // half the size in tenths
  // Size 10 aims at 296.
  EXPECT_NEAR(WinFontGenevaTenths(
                  10, [](void*, LONG t) { return t * 2.0; }, nullptr),
              148, 2);
  // A face that cannot be made leaves the size as it is.
  EXPECT_EQ(WinFontGenevaTenths(
                12, [](void*, LONG) { return -1.0; }, nullptr),
            120);
  // A deferred trace is pending after the search whose face could not be made. It is cleared here
  // so that it does not stay for a later test.
  std::uint32_t code, extra;
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  TraceDeferredClear();
}

TEST(WinFont, NativeCacheKeysOnFaceBytesMappingAndResolution) {
  WinNativeFontFree();
  WinEnv env;
  WinFont a("Liberation Sans", 12, 0), b("liberation sans", 12, 0);
  // fa is read again after three more fonts have been added, so the cache must not move its
  // entries as it grows.
  const gdi::Font& fa = WinNativeFont(a, env, 96);
  EXPECT_EQ(WinNativeFontCount(), 1u);
  WinNativeFont(a, env, 96);
  EXPECT_EQ(WinNativeFontCount(), 1u);  // reused
  WinNativeFont(b, env, 96);
  EXPECT_EQ(WinNativeFontCount(), 2u);  // another letter case
  WinNativeFont(a, env, 300);
  EXPECT_EQ(WinNativeFontCount(), 3u);  // another resolution
  // The same WinEnv object is changed in place, so the key has to hold its values and not its
  // address.
  env.fontNum = 2;
  const gdi::Font& big = WinNativeFont(a, env, 96);
  EXPECT_EQ(WinNativeFontCount(), 4u);  // another mapping
  // 12 * 96 / 72 = 16. A negative height is the Windows way to ask for a character height instead
  // of a cell height.
  EXPECT_EQ(fa.height, -16);            // 12 points at 96 pixels per inch
  EXPECT_EQ(big.height, -32);
  WinFont bold("Liberation Sans", 12, kWinFontBold | kWinFontItalic);
  bold.rotation = 90;
  const gdi::Font& fb = WinNativeFont(bold, env, 96);
  EXPECT_TRUE(fb.bold);
  EXPECT_TRUE(fb.italic);
  // The escapement counts tenths of a degree, so a rotation of 90 becomes 900.
  EXPECT_EQ(fb.escapement, 900);
  // The references fa, big and fb must not be used after this call.
  WinNativeFontFree();
  EXPECT_EQ(WinNativeFontCount(), 0u);
}

TEST(WinFont, TextBoundsCountLinesAndBreaks) {
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  LONG width, height, line;
  ASSERT_TRUE(w->WinTextBounds("abc", 3, &width, &line, false, false));
  EXPECT_GT(width, 0);
  EXPECT_GT(line, 0);
  LONG h2;
  w->WinFontMetrics(&h2, nullptr, nullptr, nullptr);
  EXPECT_EQ(h2, line);
  // A final break alone opens no new line; trailing counts the empty line after it, and add puts
  // in one more. "a\r\n" with both gives 1 + 1 + 1 = 3. The pair \r\n is one break, and so is a
  // lone \r.
  struct Case {
    const char* text;
    bool trailing, add;
    int lines;
  } cases[] = {
      {"a\nb", false, false, 2}, {"a\r\nb", false, false, 2}, {"a\rb\nc", false, false, 3},
      {"a\n", false, false, 1},  {"a\n", true, false, 2},     {"a\n", false, true, 2},
      {"a\r\n", true, true, 3},  {"\n\n", false, false, 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        w->WinTextBounds(c.text, SHORT(strlen(c.text)), &width, &height, c.trailing, c.add));
    EXPECT_EQ(height, line * c.lines) << c.text;
  }
  // Null text succeeds with zero sizes whatever length is passed, and neither flag adds a line to
  // it.
  EXPECT_TRUE(w->WinTextBounds(nullptr, 5, &width, &height, true, true));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  // The widest line decides the width.
  LONG wide, both;
  w->WinTextBounds("mmmmmm", 6, &wide, nullptr, false, false);
  w->WinTextBounds("i\nmmmmmm", 8, &both, nullptr, false, false);
  EXPECT_EQ(wide, both);
  EXPECT_EQ(w->WinTextWidth(CString("mmmmmm")), wide);
}

TEST(WinFont, AWindowsNativeFontFollowsItsZoom) {
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  WinFont f("Liberation Sans", 12, 0);
  const gdi::Font* normal = w->WinFontGetNativeFont(&f);
  ASSERT_NE(normal, nullptr);
  w->WinScaleSet(2, 1);
  const gdi::Font* big = w->WinFontGetNativeFont(&f);
  ASSERT_NE(big, nullptr);
  // normal is read after the zoomed font was fetched, so changing the scale must leave the earlier
  // font in place.
  EXPECT_EQ(big->height, 2 * normal->height);
  EXPECT_EQ(w->WinFontGetNativeFont(nullptr), nullptr);
}

TEST(WinFont, PropertiesSortAndFindIgnoringCase) {
  WinFontProperties p({{"Zeta", true}, {"alpha", false, true}, {"Beta", true, true, true, true}});
  p.NameReset();
  EXPECT_STREQ(p.NameNext(), "Beta");  // bytes: upper case first
  EXPECT_STREQ(p.NameNext(), "Zeta");
  EXPECT_STREQ(p.NameNext(), "alpha");
  EXPECT_EQ(p.NameNext(), nullptr);
  // The sort order depends on letter case but the search does not. A hit also selects the entry
  // that the style calls below read and change.
  ASSERT_TRUE(p.NameFind("ALPHA"));
  EXPECT_TRUE(p.StyleBoldGet());
  EXPECT_FALSE(p.StyleRegularGet());
  p.StyleItalicSet(true);
  EXPECT_TRUE(p.StyleItalicGet());
  EXPECT_FALSE(p.NameFind("Gamma"));
  WinFontProperties installed;
  installed.NameReset();
  EXPECT_NE(installed.NameNext(), nullptr);  // the test machine has fonts
}
