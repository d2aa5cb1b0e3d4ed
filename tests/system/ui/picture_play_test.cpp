// Playing pictures into windows, converting their byte order, and what a corrupt stream does.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "picture_fixture.h"
#include "platform/gdi/emf.h"
#include "system/ui/bitmap.h"
#include "ui_fixture.h"

namespace {

void PlainState(WinWindow& w) {
  WinTool t;
  WinToolSystemGet(&t);
  WinFont f;
  WinFontSystemGet(&f);
  w.WinToolSet(&t);
  w.WinFontSet(&f);
}

WinTool Tool(LONG pattern, SHORT width, LONG fill, LONG pen, LONG fillColor, LONG mode = 1) {
  WinTool t;
  WinToolSystemGet(&t);
  t.pattern = pattern;
  t.penWidth = width;
  t.fillKind = fill;
  t.penColor = pen;
  t.fillColor = fillColor;
  t.rasterMode = mode;
  return t;
}

struct PixelCase {
  const char* name;
  std::function<void(WinWindow&)> draw;
  int tolerance = 0;  // pixels that may differ
};

using PicturePixels = ViewFixture;

// Recording a drawing and playing it back gives the very pixels of drawing it directly.
TEST_F(PicturePixels, PlaybackDrawsWhatWasRecorded) {
  auto set = [](WinWindow& w, WinTool t) { w.WinToolSet(&t); };
  const PixelCase cases[] = {
      {"filled and framed rectangles, then the same again",
       [&](WinWindow& w) {
         set(w, Tool(0, 1, 1, kWinColorBlue, kWinColorRed));
         LRCT r{10 * U, 10 * U, 60 * U, 90 * U};
         w.WinDrawRect(&r);
         w.WinDrawRect(&r);
         set(w, Tool(0, 3, 2, kWinColorGreen, kWinColorRed));
         LRCT s{70 * U, 20 * U, 120 * U, 150 * U};
         w.WinDrawRect(&s);
       }},
      {"hatches in the pen colour, without a pen",
       [&](WinWindow& w) {
         for (LONG kind = 5; kind <= 10; ++kind) {
           set(w, Tool(2, 1, kind, kWinColorMagenta, kWinColorWhite));
           LRCT r{10 * U, (kind - 5) * 30 * U, 60 * U, ((kind - 5) * 30 + 25) * U};
           w.WinDrawRect(&r);
         }
       }},
      {"lines: solid, dotted, dashed, wide, in the fill colour",
       [&](WinWindow& w) {
         const WinTool tools[] = {Tool(0, 1, 2, kWinColorRed, kWinColorBlue),
                                  Tool(3, 1, 2, kWinColorRed, kWinColorBlue),
                                  Tool(4, 1, 2, kWinColorBlack, kWinColorBlue),
                                  Tool(0, 4, 2, kWinColorGreen, kWinColorBlue),
                                  Tool(1, 1, 2, kWinColorRed, kWinColorBlue)};
         LONG y = 10;
         for (const WinTool& t : tools) {
           set(w, t);
           w.WinMoveTo(5 * U, y * U);
           w.WinDrawLine(190 * U, (y + 7) * U);
           w.WinDrawLine(LPNT{(y + 20) * U, 20 * U});
           y += 25;
         }
       }},
      {"an inverting pen over a fill",
       [&](WinWindow& w) {
         set(w, Tool(2, 1, 1, kWinColorBlack, kWinColorYellow));
         LRCT back{0, 0, 100 * U, 100 * U};
         w.WinDrawRect(&back);
         set(w, Tool(0, 3, 2, kWinColorBlack, kWinColorBlack, 2));
         LRCT r{20 * U, 20 * U, 80 * U, 140 * U};
         w.WinDrawRect(&r);
       }},
      {"round rectangles and ovals, outlined or filled; polygons",
       [&](WinWindow& w) {
         set(w, Tool(0, 1, 2, kWinColorBlue, kWinColorCyan));
         LRCT r{5 * U, 5 * U, 60 * U, 90 * U};
         w.WinDrawRoundrect(&r, 20 * U, 12 * U);
         LRCT o{70 * U, 5 * U, 140 * U, 90 * U};
         w.WinDrawOval(&o);
         set(w, Tool(0, 0, 1, kWinColorBlue, kWinColorCyan));
         LRCT r2{5 * U, 100 * U, 60 * U, 190 * U};
         w.WinDrawRoundrect(&r2, 12 * U, 20 * U);
         LRCT o2{70 * U, 100 * U, 100 * U, 190 * U};
         w.WinDrawOval(&o2);
         set(w, Tool(0, 2, 7, kWinColorRed, kWinColorWhite));
         LPNT pts[5] = {{105 * U, 110 * U},
                        {110 * U, 190 * U},
                        {145 * U, 150 * U},
                        {140 * U, 100 * U},
                        {120 * U, 170 * U}};
         w.WinDrawPolygon(pts, 5);
       }},
      {"arcs between the axis points and the corners",
       [&](WinWindow& w) {
         set(w, Tool(0, 1, 2, kWinColorRed, kWinColorWhite));
         LRCT r{10 * U, 10 * U, 91 * U, 91 * U};            // centre 50, 50
         w.WinDrawArc(&r, 90 * U, 50 * U, 50 * U, 10 * U);  // right to top
         LRCT s{10 * U, 100 * U, 121 * U, 191 * U};
         w.WinDrawArc(&s, 145 * U, 120 * U, 100 * U, 65 * U);  // bottom to left
         LRCT t{100 * U, 10 * U, 141 * U, 51 * U};
         w.WinDrawArc(&t, 10 * U, 100 * U, 10 * U, 100 * U);  // one end: the whole ellipse
       },
       // Arc ends go through whole degrees: a ray may land half a pixel away.
       12},
      // The text colours share the stream's colour state with the tool's: the box is filled in
      // the text's back colour.
      {"texts in rectangles: filled and framed, ruled, turned",
       [&](WinWindow& w) {
         set(w, Tool(2, 1, 1, kWinColorBlack, kWinColorYellow));
         LRCT back{0, 0, 150 * U, 200 * U};
         w.WinDrawRect(&back);
         WinTool t;
         WinToolSystemGet(&t);
         w.WinToolSet(&t);
         WinFont f("Liberation Sans", 12, 0);
         w.WinFontSet(&f);
         w.WinDrawTextInRect(LPNT{10 * U, 10 * U}, eUtlAnchorTopLeft, 1 | 0x10, 11,
                             "one\ntwo\nend");
         WinFont g("Liberation Sans", 10, kWinFontBold);
         g.rotation = 90;
         g.textColor = kWinColorBlue;
         w.WinFontSet(&g);
         w.WinDrawTextInRect(LPNT{140 * U, 150 * U}, eUtlAnchorBottomRight, 0x20, 2, "up");
       }},
      {"texts in two faces, sizes and rotations",
       [&](WinWindow& w) {
         WinFont f("Liberation Sans", 14, kWinFontBold);
         f.textColor = kWinColorBlue;
         w.WinFontSet(&f);
         w.WinDrawText(LPNT{40 * U, 10 * U}, "Picture 1", 9);
         WinFont g("Liberation Serif", 10, kWinFontItalic);
         g.rotation = 90;
         g.textColor = kWinColorRed;
         w.WinFontSet(&g);
         w.WinDrawText(LPNT{140 * U, 150 * U}, "Turned", 6);
       }},
  };
  LRCT frame{0, 0, 150 * U, 200 * U};
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlainState(*window);
    Clear();
    c.draw(*window);
    view->Widget()->Context().Flush();
    const QImage direct = view->Widget()->BackBuffer().copy();
    auto p = Record(c.draw, frame);
    ASSERT_TRUE(p);
    PlainState(*window);
    Clear();
    window->WinDrawPicture(LPNT{0, 0}, p.get(), nullptr);
    view->Widget()->Context().Flush();
    const QImage played = view->Widget()->BackBuffer().copy();
    int differ = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x) differ += direct.pixel(x, y) != played.pixel(x, y);
    EXPECT_LE(differ, c.tolerance);

    // Drawn somewhere else, it moves along.
    Clear();
    PlainState(*window);
    window->WinDrawPicture(20 * U, 10 * U, p.get(), nullptr);
    EXPECT_EQ(Pixel(0, 0), Rgb(kWinColorWhite));
  }
}

// A recording played into a recording window is recorded again as it was.
TEST(PicturePlay, PlayingIntoARecordingRecordsTheSameStream) {
  auto first = Record([](WinWindow& w) {
    WinTool t = Tool(3, 2, 9, kWinColorGreen, kWinColorWhite, 2);
    w.WinToolSet(&t);
    LRCT r{14, 28, 280, 420};
    w.WinDrawRect(&r);
    w.WinDrawRoundrect(&r, 28, 42);
    w.WinDrawOval(&r);
    LPNT pts[3] = {{0, 0}, {140, 140}, {0, 280}};
    w.WinDrawPolygon(pts, 3);
    w.WinMoveTo(0, 0);
    w.WinDrawLine(140, 140);
    WinFont f("Liberation Sans", 9, kWinFontItalic);
    f.rotation = 180;
    w.WinFontSet(&f);
    w.WinDrawText(LPNT{140, 140}, "text", 4);
    w.WinPictureComment(7, 0, nullptr);
    const char data[4] = {'a', 'b', 'c', 'd'};
    w.WinPictureComment(8, 4, data);
  });
  ASSERT_TRUE(first);
  auto second = Record([&](WinWindow& w) { w.WinDrawPicture(LPNT{0, 0}, first.get(), nullptr); });
  ASSERT_TRUE(second);
  EXPECT_EQ(HexOf(Bytes(*second)), HexOf(Bytes(*first)));
}

TEST(PicturePlay, ByteOrderConversionBothWays) {
  const std::string native = Head() +
                             "0E CD000000 A1 9D0F 0800 4B52545A 01000000 "
                             "A1 0700 0600 4B52545A 0102 "  // not private: its data unchanged
                             "28 0A00 1400 03 41420D "
                             "30 0100 0200 0A00 1400 FF";
  const std::string swapped =
      std::string("00 00 0000 0000 000A 0014 11 01 01 000A 0000 0000 7FFF 7FFF ") +
      "0E 000000CD A1 0F9D 0008 5A54524B 00000001 "
      "A1 0007 0006 4B52545A 0102 "
      "28 000A 0014 03 41420D "
      "30 0001 0002 000A 0014 FF";
  auto p = Load(Hex(native));
  ASSERT_EQ(p->PicTransmogrify(ePicFormatSwapped), ePicErrorNone);
  EXPECT_EQ(p->PicFormatGet(), ePicFormatSwapped);
  EXPECT_EQ(HexOf(Bytes(*p)), HexOf(Hex(swapped)));
  EXPECT_EQ(p->PicSize(), Hex(native).size());
  EXPECT_EQ(p->PicFormatGet(), ePicFormatSwapped);  // measuring changes nothing
  ASSERT_EQ(p->PicTransmogrify(ePicFormatNative), ePicErrorNone);
  EXPECT_EQ(HexOf(Bytes(*p)), HexOf(Hex(native)));

  // A comment of a private kind with its signature in the other order would read as private
  // once converted: the conversion is refused and the stream kept.
  auto odd = Load(Hex(Head() + "A1 9B0F 0400 5A54524B FF"));
  const auto oddBytes = Bytes(*odd);
  ASSERT_EQ(oddBytes.size(), 33u);
  EXPECT_EQ(odd->PicTransmogrify(ePicFormatSwapped), ePicErrorFailed);
  EXPECT_EQ(odd->PicFormatGet(), ePicFormatNative);
  EXPECT_EQ(Bytes(*odd), oddBytes);
  ClearDeferredError();

  // A swapped picture is converted by its first playback and stays converted.
  auto q = Load(Hex(swapped), ePicFormatSwapped);
  LogWindow w;
  PlainState(w);
  EXPECT_EQ(q->PicDraw(0, 0, &w), ePicErrorNone);
  EXPECT_EQ(q->PicFormatGet(), ePicFormatNative);
  ASSERT_EQ(w.log.size(), 3u);
  EXPECT_EQ(w.log[0], "comment 7 4B 52 54 5A 01 02");
  EXPECT_EQ(w.log[1], "text 140,280 AB");  // the trailing return is not drawn
  EXPECT_EQ(w.log[2], "rect 14,28,140,280");
  ASSERT_EQ(w.tools.size(), 1u);
  EXPECT_EQ(w.tools[0].penColor, kWinColorRed);
}

// Loading a picture and storing it again, in either order, keeps its bytes, whatever it was used
// for in between.
TEST(PicturePlay, LoadedAndStoredUnchangedKeepsItsBytes) {
  auto source = Record([](WinWindow& w) {
    LRCT r{14, 14, 140, 140};
    w.WinDrawRect(&r);
    WinFont f("Liberation Sans", 11, 0);
    w.WinFontSet(&f);
    w.WinDrawText(LPNT{70, 70},
                  "\xB5"
                  "F \x01 \xD6hm\r",
                  9);
  });
  ASSERT_TRUE(source);
  const auto native = Bytes(*source);
  ASSERT_EQ(source->PicTransmogrify(ePicFormatSwapped), ePicErrorNone);
  const auto swapped = Bytes(*source);
  for (ePicFormat format : {ePicFormatNative, ePicFormatSwapped}) {
    SCOPED_TRACE(format);
    const auto& stored = format == ePicFormatNative ? native : swapped;
    auto p = Load(stored, format);
    LogWindow w;
    EXPECT_EQ(p->PicDraw(0, 0, &w), ePicErrorNone);
    LRCT r;
    EXPECT_EQ(p->PicRectGet(&r), ePicErrorNone);
    EXPECT_EQ(p->PicSize(), stored.size());
    ASSERT_EQ(p->PicTransmogrify(format), ePicErrorNone);
    EXPECT_EQ(Bytes(*p), stored);
    EXPECT_EQ(w.log.back(),
              "text 70,70 \xB5"
              "F   \xD6hm");
  }
}

struct CorruptCase {
  const char* name;
  std::string body;  // after the header
  ePicError result;
  std::vector<std::string> drawn;
};

TEST(PicturePlay, CorruptStreamsStopWithoutDrawingWhatFollows) {
  const std::string rect = "30 0100 0200 0A00 1400 ";
  const std::string drawnRect = "rect 14,28,140,280";
  const CorruptCase cases[] = {
      {"no end opcode: the end of the data ends it", rect, ePicErrorNone, {drawnRect}},
      {"operands cut short", "30 0100 0200", ePicErrorFailed, {}},
      {"a clip shorter than its rectangle",
       "01 0500 0000 0000 0000 0000 " + rect + "FF",
       ePicErrorFailed,
       {}},
      {"a length past the data", "A1 0700 FF7F 01 " + rect + "FF", ePicErrorFailed, {}},
      {"an unknown opcode with a length is skipped",
       "D0 03000000 010203 " + rect + "FF",
       ePicErrorNone,
       {drawnRect}},
      {"an unknown opcode with a huge length", "D5 FFFFFF7F " + rect + "FF", ePicErrorFailed, {}},
      {"a region smaller than its size word", "80 0100 " + rect + "FF", ePicErrorFailed, {}},
      {"a polygon smaller than its header",
       "70 0900 0000 0000 0000 0000 " + rect + "FF",
       ePicErrorFailed,
       {}},
      {"a polygon with a stray byte pair",
       "70 1000 0000 0000 0500 0500 0100 0200 0303 FF",
       ePicErrorNone,
       {"poly 14,28"}},
      {"a font name longer than its data",
       "2C 0400 0000 09 41 " + rect + "FF",
       ePicErrorFailed,
       {}},
      {"a text longer than the data", "28 0100 0100 40 4142", ePicErrorFailed, {}},
      {"packed bits stop after what came before",
       rect + "98 0200 0000",
       ePicErrorFailed,
       {drawnRect}},
      {"a bitmap announcing more data than follows",
       "A1 9A0F 1000 4B52545A 0100 0200 0300 0400 FFFFFFFF " + rect + "FF",
       ePicErrorNone,
       {"bitmap 28,14,56,42", drawnRect}},
      {"a private text longer than its comment",
       "A1 9B0F 0E00 4B52545A 0000 0000 0000 0000 F0FF " + rect + "FF",
       ePicErrorFailed,
       {}},
      {"comments reach the window: foreign, private kind 4000, short",
       "A1 A00F 0600 4B52545A 0909 A0 0500 " + rect + "FF",
       ePicErrorNone,
       {"comment 4000 4B 52 54 5A 09 09", "comment 5 null", drawnRect}},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = Load(Hex(Head() + c.body));
    for (int pass = 0; pass < 2; ++pass) {  // the same answer again
      LogWindow w;
      EXPECT_EQ(p->PicDraw(0, 0, &w), c.result);
      EXPECT_EQ(w.log, c.drawn);
    }
    ClearDeferredError();
  }
}

TEST(PicturePlay, EveryTruncationOfARecordingEndsQuietly) {
  auto p = Record([](WinWindow& w) {
    LRCT r{14, 14, 280, 280};
    w.WinDrawRect(&r);
    w.WinDrawArc(&r, 0, 0, 280, 280);
    LPNT pts[4] = {{0, 0}, {14, 28}, {28, 14}, {140, 140}};
    w.WinDrawPolygon(pts, 4);
    WinFont f("Liberation Sans", 9, 0);
    w.WinFontSet(&f);
    w.WinDrawText(LPNT{70, 70}, "truncated", 9);
  });
  ASSERT_TRUE(p);
  const auto all = Bytes(*p);
  for (std::size_t n = 0; n <= all.size(); ++n) {
    for (ePicFormat format : {ePicFormatNative, ePicFormatSwapped}) {
      auto q = Load({all.begin(), all.begin() + std::ptrdiff_t(n)}, format);
      LogWindow w;
      const ePicError e = q->PicDraw(0, 0, &w);
      EXPECT_TRUE(e == ePicErrorNone || e == ePicErrorNoData || e == ePicErrorHeader ||
                  e == ePicErrorFailed);
      EXPECT_LE(q->PicSize(), n);
    }
  }
  ClearDeferredError();
}

TEST(PicturePlay, ColoursPatternsAndModesMapBack) {
  // Exact colours replace the constants; the symbolic ones stand for the playing window's tool.
  auto p =
      Load(Hex(Head() + "0E CD000000 A1 9D0F 0800 4B52545A 0000FF00 30 0100 0200 0A00 1400 "
                        "0E 21000000 A1 9D0F 0800 4B52545A 000000AA 0F 1E000000 "
                        "A1 9C0F 0800 4B52545A 010000AA 38 "
                        "0E 89000000 0F 45000000 09 1122448811224488 08 0E00 07 0300 0200 38 FF"));
  LogWindow w;
  WinTool t = Tool(0, 1, 1, kWinColorGreen, kWinColorBlue);
  w.WinToolSet(&t);
  EXPECT_EQ(p->PicDraw(0, 0, &w), ePicErrorNone);
  ASSERT_EQ(w.tools.size(), 3u);
  EXPECT_EQ(w.tools[0].penColor, 0x00FF0000);
  EXPECT_EQ(w.tools[0].fillKind, 2);  // a frame
  EXPECT_EQ(w.tools[1].penColor, kWinColorGreen);
  EXPECT_EQ(w.tools[1].fillColor, kWinColorBlue);
  EXPECT_EQ(w.tools[2].penColor, kWinColorMagenta);
  EXPECT_EQ(w.tools[2].fillColor, kWinColorYellow);
  EXPECT_EQ(w.tools[2].pattern, 7);
  EXPECT_EQ(w.tools[2].rasterMode, 7);
  EXPECT_EQ(w.tools[2].penWidth, 2);  // the smaller of the two
  WinTool after;
  w.WinToolGet(&after);
  EXPECT_EQ(after.penColor, kWinColorGreen);  // the window's tool is back

  struct {
    const char* pattern;
    LONG kind;
  } patterns[] = {{"FFFFFFFFFFFFFFFF", 0}, {"0000000000000000", 1},  {"FF000000FF000000", 5},
                  {"8888888888888888", 6}, {"0102040810204080", 7},  {"1188442211884422", 8},
                  {"FF80808080808080", 9}, {"8822882288228822", 10}, {"1234567812345678", 0},
                  {"5555555555555555", 3}};
  for (const auto& c : patterns) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(pic::PatternKind(Hex(c.pattern).data()), c.kind);
  }
  // Every pen and fill kind a tool can have plays as it was drawn.
  for (LONG kind : {0, 1, 3, 5, 6, 7, 8, 9, 10}) {
    std::uint8_t b[8];
    pic::PenPattern(kind, b);
    EXPECT_EQ(pic::PatternKind(b), kind);
    pic::FillPattern(kind, b);
    EXPECT_EQ(pic::PatternKind(b), kind == 3 ? 0 : kind);
  }
  for (LONG c = 1; c <= 13; ++c)
    EXPECT_EQ(pic::QdToColor(pic::ColorToQd(c)), c <= 6 || c == 11 ? c : 7);
  for (LONG m = 1; m <= 8; ++m) EXPECT_EQ(pic::QdToMode(pic::ModeToQd(m)), m);
}

TEST(PicturePlay, ArcEndsFollowTheSweep) {
  // 90 degrees from 0 on a square: from the point of 90 to the point of 0.
  auto p = Load(Hex(Head() + "60 0000 0000 0A00 0A00 0000 5A00 6C 5A00 A6FF 68 1E00 6801 FF"));
  LogWindow w;
  EXPECT_EQ(p->PicDraw(0, 0, &w), ePicErrorNone);
  ASSERT_EQ(w.log.size(), 3u);
  EXPECT_EQ(w.log[0], "arc 0,0,140,140 70,126 0,70");
  EXPECT_EQ(w.log[1], "arc 0,0,140,140 70,126 0,70");  // -90 from 90
  EXPECT_EQ(w.log[2], "arc 0,0,140,140 0,111 0,111");  // a whole ellipse
}

TEST(PicturePlay, DuplicateTurnsAndMirrors) {
  auto p = Record(
      [](WinWindow& w) {
        w.WinMoveTo(98, 70);
        w.WinDrawLine(280, 140);
        LRCT r{0, 0, 28, 56};
        w.WinDrawRoundrect(&r, 14, 28);
      },
      {0, 0, 140, 280});
  ASSERT_TRUE(p);
  struct {
    ePicMirrorRotate mode;
    LRCT frame;
    std::vector<std::string> drawn;
  } cases[] = {
      {ePicMirrorLeftRight,
       {0, -280, 140, 0},
       {"move 70,-98", "line 140,-280", "rrect 0,-42,28,14 14,28", "rrect 0,-42,28,14 14,28"}},
      {ePicTurnHalf,
       {-140, -280, 0, 0},
       {"move -70,-98", "line -140,-280", "rrect -14,-42,14,14 14,28",
        "rrect -14,-42,14,14 14,28"}},
      {ePicTurnLeft,
       {-280, 0, 0, 140},
       {"move -98,70", "line -280,140", "rrect -42,0,14,28 28,14", "rrect -42,0,14,28 28,14"}},
      {ePicMirrorTopBottom,
       {-140, 0, 0, 280},
       {"move -70,98", "line -140,280", "rrect -14,0,14,56 14,28", "rrect -14,0,14,56 14,28"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::unique_ptr<PicPicture> d(p->PicDuplicate(c.mode));
    ASSERT_TRUE(d);
    LRCT f;
    ASSERT_EQ(d->PicRectGet(&f), ePicErrorNone);
    EXPECT_EQ(LogWindow::R(&f), LogWindow::R(&c.frame));
    LogWindow w;
    EXPECT_EQ(d->PicDraw(f.top, f.left, &w), ePicErrorNone);
    EXPECT_EQ(w.log, c.drawn);
  }
}

// A quarter turn turns the text's rotation and moves its anchor by the text's height and width,
// so that the turned text covers the turned place.
TEST(PicturePlay, DuplicateTurnsTexts) {
  WinFont font("Liberation Sans", 12, 0);
  auto p = Record(
      [&](WinWindow& w) {
        w.WinFontSet(&font);
        w.WinDrawText(LPNT{280, 140}, "Hi", 2);
      },
      {0, 0, 560, 560});
  ASSERT_TRUE(p);
  // The text's measures, as the turning window takes them.
  WinWindow measure(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  measure.WinCreateRes(100);
  measure.WinFontSet(&font);
  LONG height = 0;
  measure.WinFontMetrics(&height, nullptr, nullptr, nullptr);
  const LONG width = measure.WinTextWidth("Hi", 2);
  ASSERT_GT(height, 0);
  auto points = [](LONG x) { return PicScaleRound(x, 1, 14) * 14; };

  struct FontLog : LogWindow {
    using LogWindow::WinDrawText;
    std::vector<SHORT> rotations;
    void WinDrawText(LPNT point, const char* text, SHORT length) override {
      WinFont f;
      WinFontGet(&f);
      rotations.push_back(f.rotation);
      LogWindow::WinDrawText(point, text, length);
    }
  };
  struct {
    ePicMirrorRotate mode;
    LONG v, h;
    SHORT rotation;
  } cases[] = {
      {ePicTurnRight, points(140 + width), points(height - 280), 90},
      {ePicTurnLeft, -140, 280, 90},
      {ePicTurnHalf, points(height - 280), points(-140 - width), 0},
      {ePicMirrorLeftRight, 280, points(-140 - width), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::unique_ptr<PicPicture> d(p->PicDuplicate(c.mode));
    ASSERT_TRUE(d);
    LRCT f;
    ASSERT_EQ(d->PicRectGet(&f), ePicErrorNone);
    FontLog w;
    EXPECT_EQ(d->PicDraw(f.top, f.left, &w), ePicErrorNone);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "text " + std::to_string(c.v) + "," + std::to_string(c.h) + " Hi");
    EXPECT_EQ(w.rotations, std::vector<SHORT>{c.rotation});
  }
}

TEST(PicturePlay, DxfWritesAPictureAsABlockAndInsertsIt) {
  auto p = Record(
      [](WinWindow& w) {
        w.WinMoveTo(0, 0);
        w.WinDrawLine(1008, 1008);
      },
      {0, 0, 1008, 1008});
  ASSERT_TRUE(p);
  const std::string file = ::testing::TempDir() + "picture_" + std::to_string(getpid()) + ".dxf";
  {
    WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
    LRCT extents{0, 0, 2016, 2016};
    ASSERT_TRUE(w.WinDXFCaptureStart(&extents, file.c_str(), false));
    ASSERT_TRUE(w.WinDXFStartBlocks());
    w.WinDrawPicture(1008, 0, p.get(), nullptr);
    w.WinDrawPicture(0, 0, p.get(), nullptr);  // has its block: nothing more
    ASSERT_TRUE(w.WinDXFEndBlocks());
    w.WinDrawPicture(1008, 0, p.get(), nullptr);
    w.WinDrawPicture(0, 1008, p.get(), nullptr);
    ASSERT_TRUE(w.WinDXFCaptureStop());
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::remove(file.c_str());
  const std::string t = all.str();
  const std::string block =
      "0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nBLOCK\r\n2\r\n00000001\r\n70\r\n64\r\n10\r\n0\r\n20\r\n0"
      "\r\n"
      "30\r\n0\r\n0\r\nLINE\r\n8\r\n00000001\r\n10\r\n0\r\n20\r\n1\r\n30\r\n0\r\n11\r\n1\r\n21\r\n0"
      "\r\n"
      "31\r\n0\r\n62\r\n7\r\n0\r\nENDBLK\r\n0\r\nENDSEC\r\n";
  EXPECT_NE(t.find(block), std::string::npos) << t;
  const std::string inserts =
      "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
      "0\r\nINSERT\r\n2\r\n00000001\r\n8\r\nLAYER1\r\n10\r\n1\r\n20\r\n1\r\n30\r\n0\r\n50\r\n0\r\n"
      "41\r\n1\r\n42\r\n1\r\n"
      "0\r\nINSERT\r\n2\r\n00000001\r\n8\r\nLAYER1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n50\r\n0\r\n"
      "41\r\n1\r\n42\r\n1\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
  EXPECT_NE(t.find(inserts), std::string::npos) << t;
}

TEST(PicturePlay, DxfWritesAPictureWithoutABlockInline) {
  auto p = Record(
      [](WinWindow& w) {
        w.WinMoveTo(0, 0);
        w.WinDrawLine(1008, 1008);
      },
      {0, 0, 1008, 1008});
  ASSERT_TRUE(p);
  const std::string file =
      ::testing::TempDir() + "picture_inline_" + std::to_string(getpid()) + ".dxf";
  {
    WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
    LRCT extents{0, 0, 2016, 2016};
    ASSERT_TRUE(w.WinDXFCaptureStart(&extents, file.c_str(), false));
    w.WinDrawPicture(1008, 0, p.get(), nullptr);
    ASSERT_TRUE(w.WinDXFCaptureStop());
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::remove(file.c_str());
  EXPECT_NE(all.str().find("0\r\nLINE\r\n8\r\nLAYER1\r\n10\r\n1\r\n20\r\n2\r\n"), std::string::npos)
      << all.str();
}

using PictureUtl = ViewFixture;

TEST_F(PictureUtl, PicturesBecomeBitmapsAndBitmapsPictures) {
  auto p = Record(
      [](WinWindow& w) {
        WinTool t = Tool(2, 1, 1, kWinColorBlack, kWinColorRed);
        w.WinToolSet(&t);
        LRCT r{0, 0, 10 * U, 20 * U};
        w.WinDrawRect(&r);
      },
      {0, 0, 10 * U, 40 * U});
  ASSERT_TRUE(p);
  std::unique_ptr<BitBitmap> b(
      UtlPictureToBitmap(p.get(), 72, SHORT(window->WinResolutionHeightGet()), false));
  ASSERT_TRUE(b);
  const QImage& image = b->Image();
  ASSERT_EQ(image.width(), 40);
  ASSERT_EQ(image.height(), 10);
  EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, Rgb(kWinColorRed));
  EXPECT_EQ(image.pixel(30, 5) & 0xFFFFFF, Rgb(kWinColorWhite));

  void* emf = UtlPictureToEnhMetaFile(p.get(), 72, SHORT(window->WinResolutionHeightGet()), false);
  ASSERT_TRUE(emf);
  int rectangles = 0;
  for (const gdi::EmfRecordView& r : gdi::EmfRecords(static_cast<gdi::Metafile*>(emf)->Bytes()))
    rectangles += r.type == gdi::EMR_RECTANGLE;
  EXPECT_EQ(rectangles, 1);
  WinEnhMetaFileDelete(emf);

  std::unique_ptr<PicPicture> q(UtlBitmapToPicture(b.get()));
  ASSERT_TRUE(q);
  LogWindow w;
  EXPECT_EQ(q->PicDraw(0, 0, &w), ePicErrorNone);
  EXPECT_EQ(w.log, std::vector<std::string>{"bitmap 0,0,14,42"});
}

using PictureMetafile = ViewFixture;

// A metafile picture is played into its rectangle moved to (v, h), through the screen record.
TEST_F(PictureMetafile, PlaysIntoItsRectangleAtThePoint) {
  // A frame of 3234 by 1848 hundredths of a millimetre is 980 by 560 units: 70 by 40 pixels.
  gdi::Metafile m(3234, 1848);
  {
    gdi::MetafileCanvas c(m);
    c.brush = {gdi::RGB(255, 0, 0), gdi::bsSolid};
    c.FillRect({0, 0, 1617, 1848});
    c.brush = {gdi::RGB(0, 0, 255), gdi::bsSolid};
    c.FillRect({1617, 0, 3234, 1848});
  }
  PicPicture p(&m);
  ASSERT_EQ(p.PicFormatGet(), ePicFormatMetafile);
  EXPECT_EQ(p.PicDraw(10 * U, 20 * U, window), ePicErrorNone);
  const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF, blue = qRgb(0, 0, 255) & 0xFFFFFF;
  const QRgb white = 0xFFFFFF;
  struct {
    int x, y;
    QRgb colour;
  } const probes[] = {
      // The target is (20, 10) to (90, 50); fills without a pen stop a pixel short of the right
      // and bottom edges of their rectangles.
      {20, 10, red},   {53, 48, red},   {55, 10, blue}, {88, 48, blue},
      {19, 30, white}, {89, 30, white}, {40, 9, white}, {40, 49, white},
  };
  for (const auto& q : probes) EXPECT_EQ(Pixel(q.x, q.y), q.colour) << q.x << "," << q.y;
}

TEST_F(PictureMetafile, AMetafileThatCannotBePlayedFails) {
  gdi::Metafile m(3300, 3300);
  {
    gdi::MetafileCanvas c(m);
    c.Rectangle(0, 0, 100, 100);
  }
  std::vector<std::uint8_t> cut = m.Bytes();
  cut.resize(cut.size() - 20);  // the end record is gone
  m.SetBytes(cut);
  PicPicture p(&m);
  ASSERT_EQ(p.PicFormatGet(), ePicFormatMetafile);
  EXPECT_EQ(p.PicDraw(0, 0, window), ePicErrorFailed);
}

}  // namespace
