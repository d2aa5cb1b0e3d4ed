// Fonts, text output and the Windows-1252 conversion.
#include <gtest/gtest.h>

#include <limits>

#include <QFontInfo>
#include <QFontMetrics>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/recording.h"
#include "tests/platform/gdi/pixel_test.h"

namespace gdi {
namespace {

using test::InkBounds;
using test::InkCount;
using test::IsWhite;
using test::PixelAt;
using test::WhiteImage;

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  const QString text = Cp1252ToQString(all);
  EXPECT_EQ(text.size(), 256);
  EXPECT_EQ(QStringToCp1252(text), all);
  EXPECT_TRUE(FitsCp1252(text));
}

TEST(Cp1252, CharactersMapAsTheCodePageSays) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  const Case cases[] = {{'A', u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
                        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB5, 0x00B5},
                        {0xE4, 0x00E4}, {0xFF, 0x00FF}, {0x00, 0x0000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(UnicodeToCp1252(c.unicode), c.byte) << int(c.byte);
  }
  // Characters without a byte: C1 controls the code page gives letters to, and all beyond it.
  EXPECT_EQ(UnicodeToCp1252(0x0080), -1);
  EXPECT_EQ(UnicodeToCp1252(0x0100), -1);
  const QString foreign = QString::fromUtf8("a\u4e00b\U0001F600c");
  EXPECT_FALSE(FitsCp1252(foreign));
  EXPECT_EQ(QStringToCp1252(foreign), "a?b?c");
}

TEST(Fonts, FacesResolveThroughFontconfigAndHeightsAreCellHeights) {
  Font f;
  f.name = "ARIAL";
  f.height = 40;
  const QFont q = QtFont(f);
  EXPECT_EQ(QFontInfo(q).family(), "Liberation Sans");
  EXPECT_EQ(MeasureText("Hg", f).cy, 40);
  // The face's own ascent and descent come within a pixel of the cell height.
  for (int h : {8, 13, 17, 40, 100}) {
    f.height = h;
    const QFontMetrics m(QtFont(f));
    EXPECT_NEAR(m.ascent() + m.descent(), h, 1) << h;
  }
  f.name = "Times New Roman";
  EXPECT_EQ(QFontInfo(QtFont(f)).family(), "Liberation Serif");
}

TEST(Fonts, OfferedFacesFitTwentyCharacters) {
  const auto faces = OfferedFontFaces();
  ASSERT_FALSE(faces.empty());
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Liberation Sans"), faces.end());
  for (const std::string& f : faces) {
    EXPECT_LE(f.size(), 20u) << f;
    EXPECT_EQ(f.find('['), std::string::npos) << f;  // no foundry
  }
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
}

struct Paper {
  Paper() : image(WhiteImage(200, 200)), device(image), canvas(device) {
    canvas.font.name = "Arial";
    canvas.font.height = 30;
    canvas.brush.style = bsClear;
  }
  QImage image;
  RasterDevice device;
  Canvas canvas;
};

TEST(Text, ExtentIsInLogicalUnits) {
  Paper p;
  const Size px = p.canvas.TextExtent("Hello");
  EXPECT_EQ(px.cy, 30);
  EXPECT_GT(px.cx, 40);
  EXPECT_EQ(p.canvas.TextWidth("HelloHello"), 2 * px.cx);
  EXPECT_EQ(p.canvas.TextExtent("").cx, 0);
  // Under a zoom of 0.2 the same pixels are five times as many units.
  p.canvas.SetMapMode(MM_ISOTROPIC);
  p.canvas.SetWindowExt(1000, 1000);
  p.canvas.SetViewportExt(200, 200);
  p.canvas.font.height = 150;
  const Size lu = p.canvas.TextExtent("Hello");
  EXPECT_EQ(lu.cy, 150);
  EXPECT_EQ(lu.cx, 5 * px.cx);
}

TEST(Text, PlacementByAlignmentAndEscapement) {
  const int w0 = Paper().canvas.TextWidth("Hello");
  struct Case {
    std::uint32_t align;
    int escapement;
    Rect cell;  // where the text's cell lies, for a reference point at (100, 100)
  };
  const int h = 30;
  const Case cases[] = {
      {TA_LEFT | TA_TOP, 0, {100, 100, 100 + w0, 100 + h}},
      {TA_RIGHT | TA_TOP, 0, {100 - w0, 100, 100, 100 + h}},
      {TA_CENTER | TA_TOP, 0, {100 - w0 / 2, 100, 100 + w0 - w0 / 2, 100 + h}},
      {TA_LEFT | TA_BOTTOM, 0, {100, 100 - h, 100 + w0, 100}},
      // Upwards: the text runs up from the point, its top to the left.
      {TA_LEFT | TA_TOP, 900, {100, 100 - w0, 100 + h, 100}},
      {TA_RIGHT | TA_TOP, 900, {100, 100, 100 + h, 100 + w0}},
      {TA_LEFT | TA_TOP, 1800, {100 - w0, 100 - h, 100, 100}},
      {TA_LEFT | TA_TOP, 2700, {100 - h, 100, 100, 100 + w0}},
  };
  for (const Case& c : cases) {
    Paper p;
    p.canvas.SetTextAlign(c.align);
    p.canvas.font.escapement = c.escapement;
    p.canvas.TextOut(100, 100, "Hello");
    const Rect ink = InkBounds(p.image);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, c.cell.left) << c.align << " " << c.escapement;
    EXPECT_GE(ink.top, c.cell.top) << c.align << " " << c.escapement;
    EXPECT_LE(ink.right, c.cell.right) << c.align << " " << c.escapement;
    EXPECT_LE(ink.bottom, c.cell.bottom) << c.align << " " << c.escapement;
    // The glyphs fill most of the cell along the text.
    const bool upright = c.escapement % 1800 == 0;
    EXPECT_GT(upright ? ink.Width() : ink.Height(), w0 * 3 / 4);
  }
}

// The turn is taken modulo a full circle: the most negative escapement is a turn like any other.
TEST(Text, AnEscapementAtTheEndOfItsRangeDraws) {
  Paper p, q;
  p.canvas.font.escapement = std::numeric_limits<std::int32_t>::min();
  p.canvas.TextOut(100, 100, "Hello");
  q.canvas.font.escapement = std::numeric_limits<std::int32_t>::min() % 3600;
  q.canvas.TextOut(100, 100, "Hello");
  EXPECT_GT(InkCount(p.image), 0);
  EXPECT_EQ(InkBounds(p.image), InkBounds(q.image));
}

TEST(Text, TextRectClipsTheOutput) {
  Paper whole, cut;
  whole.canvas.TextOut(20, 20, "Wide text");
  cut.canvas.TextRect({0, 0, 50, 200}, 20, 20, "Wide text");
  const Rect a = InkBounds(whole.image), b = InkBounds(cut.image);
  EXPECT_GT(a.right, 50);
  EXPECT_LE(b.right, 50);
  EXPECT_EQ(b.left, a.left);
  EXPECT_GT(InkCount(cut.image), 0);
}

TEST(Text, ColourBackgroundAndStyle) {
  Paper p;
  p.canvas.font.color = RGB(255, 0, 0);
  p.canvas.TextOut(10, 10, "T");
  // Transparent: only glyph pixels, all in the font's colour.
  bool red = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color c = PixelAt(p.image, x, y);
      EXPECT_TRUE(c == 0xFFFFFF || c == RGB(255, 0, 0));
      red |= c == RGB(255, 0, 0);
    }
  EXPECT_TRUE(red);
  // A solid brush fills the cell in its colour.
  Paper o;
  o.canvas.brush = {RGB(0, 0, 255), bsSolid};
  o.canvas.TextOut(10, 10, "T");
  EXPECT_EQ(PixelAt(o.image, 11, 11), RGB(0, 0, 255));
  EXPECT_EQ(InkBounds(o.image), (Rect{10, 10, 10 + o.canvas.TextWidth("T"), 40}));
  // Underline adds ink below the letters; bold adds ink.
  Paper plain, under, bold;
  plain.canvas.TextOut(10, 10, "ace");
  under.canvas.font.underline = true;
  under.canvas.TextOut(10, 10, "ace");
  bold.canvas.font.bold = true;
  bold.canvas.TextOut(10, 10, "ace");
  EXPECT_GT(InkBounds(under.image).bottom, InkBounds(plain.image).bottom);
  EXPECT_GT(InkCount(bold.image), InkCount(plain.image));
  // Strike-out adds a line through the letters, inside their bounds; italic slants them.
  Paper struck, italic;
  struck.canvas.font.strikeOut = true;
  struck.canvas.TextOut(10, 10, "ace");
  italic.canvas.font.italic = true;
  italic.canvas.TextOut(10, 10, "ace");
  EXPECT_GT(InkCount(struck.image), InkCount(plain.image));
  EXPECT_EQ(InkBounds(struck.image).bottom, InkBounds(plain.image).bottom);
  EXPECT_FALSE(test::SameBytes(italic.image, plain.image));
  // The pen mode does not apply to text.
  Paper x;
  x.canvas.pen.mode = pmNotXor;
  x.canvas.TextOut(10, 10, "ace");
  EXPECT_EQ(InkCount(x.image), InkCount(plain.image));
}

TEST(Text, StoredBytesAreDrawnAsWindows1252) {
  // 0x80 is the euro sign: it draws, where a stray byte through Latin-1 would draw a control.
  Paper p;
  p.canvas.TextOut(10, 10, "\x80");
  EXPECT_GT(InkCount(p.image), 20);
  RecordingDevice d;
  Canvas c(d);
  c.TextOut(1, 2, "\x80\xe4");
  ASSERT_EQ(d.records.size(), 1u);
  EXPECT_EQ(d.records[0].text, "\x80\xe4");
}

TEST(Text, RecordingLogsTextWithItsStateAndMeasuresAsAsked) {
  RecordingDevice d;
  d.measure = [](std::string_view text, const DeviceState&) {
    return Size{int(text.size()) * 10, 40};
  };
  Canvas c(d);
  c.SetMapMode(MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(500, 500);
  c.font.height = 80;
  c.font.escapement = 900;
  c.SetTextAlign(TA_RIGHT);
  c.TextRect({0, 0, 100, 50}, 20, 30, "abc");
  EXPECT_EQ(c.TextExtent("abcd"), (Size{80, 80}));
  ASSERT_EQ(d.records.size(), 1u);
  const auto& r = d.records[0];
  EXPECT_EQ(r.points[0], (Point{10, 15}));
  EXPECT_EQ(r.state.font.height, 40);
  EXPECT_EQ(r.state.font.escapement, 900);
  EXPECT_EQ(r.state.textAlign, std::uint32_t(TA_RIGHT));
  ASSERT_TRUE(r.textClip);
  EXPECT_EQ(*r.textClip, (Rect{0, 0, 50, 25}));
}

}  // namespace
}  // namespace gdi
