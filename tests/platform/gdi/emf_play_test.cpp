/*
 * Plays enhanced metafiles onto white raster images and judges PlayEnhMetaFile by its result and
 * by the pixels left behind. The files come from three sources: the project's own recorder,
 * records assembled word by word, and seed files read from disk. Figures drawn through a recorder
 * and played back must equal the same figures drawn straight onto a canvas. The hand-built files
 * cover mappings, saved states and packed points that the figures don't use, and faults placed at
 * a known spot. Raster devices are flushed before their image is read.
 */
#include "platform/gdi/emf_play.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "pixel_test.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/raster.h"

namespace gdi {
namespace {

using test::InkBounds;
using test::PixelAt;
using test::WhiteImage;
using Words = std::vector<std::uint32_t>;
using Draw = std::function<void(Canvas&)>;

// Serves both as image size in pixels and as frame size in hundredths of a millimetre, so playing
// a recorded figure onto a target of kW by kH maps one logical unit to one pixel. The figures'
// coordinates are chosen to fit within it.
constexpr int kW = 120, kH = 90;

// Recorded by the writer with a frame of w by h hundredths of a millimetre: one logical unit of
// the metafile canvas is one hundredth of a millimetre.
std::vector<std::uint8_t> Recorded(const Draw& draw, int w = kW, int h = kH) {
  Metafile m(w, h);
  {
    // The inner scope destroys the recording canvas before Bytes is called, so the file is read
    // only once recording has ended.
    MetafileCanvas c(m);
    draw(c);
  }
  return m.Bytes();
}

// Gives the reference picture: the same draw function that Recorded sends through a metafile runs
// here on a raster canvas with no metafile between.
QImage Direct(const Draw& draw) {
  QImage im = WhiteImage(kW, kH);
  RasterDevice dev(im);
  Canvas c(dev);
  draw(c);
  dev.Flush();
  return im;
}

// Carries the image along with the result, so a test can also look at what a refused file had
// drawn before playing stopped.
struct Played {
  bool ok;
  QImage image;
};

Played Play(std::span<const std::uint8_t> file, Rect target, int w = kW, int h = kH) {
  QImage im = WhiteImage(w, h);
  RasterDevice dev(im);
  Canvas c(dev);
  const bool ok = PlayEnhMetaFile(c, file, target);
  dev.Flush();
  return {ok, im};
}

// Counts pixels, each comparison adding 0 or 1. The loops follow the size of a, so b must be at
// least as large.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += PixelAt(a, x, y) != PixelAt(b, x, y);
  return n;
}

// Neighbouring pixels differ across and down, and the two rows are opposites of each other, so a
// picture played upside down doesn't match.
Dib Checker() {
  Dib d(3, 2, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) d.SetPixel(x, y, (x + y) % 2 ? 0x0000FF : 0x00FF00);
  return d;
}

struct Figure {
  const char* name;
  Draw draw;
};

// Other tests pick entries by position: index 8 must stay the text figure and index 10 the clip
// region figure. Add new figures at the end.
const Figure kFigures[] = {
    {"thin line",
     [](Canvas& c) {
       c.pen = {RGB(200, 0, 0), 1};
       c.MoveTo(5, 7);
       c.LineTo(100, 60);
       c.LineTo(20, 80);
     }},
    {"dashed line on a solid brush",
     [](Canvas& c) {
       c.pen = {RGB(0, 0, 200), 1, psDash};
       c.brush = {RGB(250, 250, 0), bsSolid};
       c.MoveTo(3, 40);
       c.LineTo(117, 42);
     }},
    {"wide polyline",
     [](Canvas& c) {
       c.pen = {RGB(0, 120, 0), 5};
       const Point p[] = {{10, 10}, {60, 80}, {110, 15}};
       c.Polyline(p);
     }},
    {"polygon, winding, hatched",
     [](Canvas& c) {
       c.pen = {0, 1};
       c.brush = {RGB(0, 0, 255), bsDiagCross};
       // The five points are joined as a star that crosses itself. Its middle is wound twice, so
       // WINDING fills it where the alternate mode would leave a hole; losing the fill mode
       // changes the picture.
       c.SetPolyFillMode(WINDING);
       const Point p[] = {{10, 80}, {60, 5}, {110, 80}, {5, 30}, {115, 30}};
       c.Polygon(p);
     }},
    {"rectangle and ellipse",
     [](Canvas& c) {
       c.pen = {RGB(90, 0, 90), 3};
       c.brush = {RGB(0, 200, 200), bsSolid};
       c.Rectangle(5, 5, 60, 50);
       c.brush = {0, bsClear};
       c.Ellipse(40, 20, 115, 85);
     }},
    {"round rectangle and fill",
     [](Canvas& c) {
       c.brush = {RGB(255, 128, 0), bsSolid};
       c.FillRect({2, 2, 30, 88});
       c.pen = {0, 1};
       c.brush = {RGB(128, 128, 255), bsHorizontal};
       c.RoundRect(35, 10, 110, 70, 30, 20);
     }},
    {"arc, chord, pie",
     [](Canvas& c) {
       c.pen = {RGB(0, 0, 0), 2};
       // The box 5..55 has its centre at (30, 30), and the two radial points lie to its right and
       // straight above. In GDI's default counterclockwise direction that is the upper right
       // quarter; the chord below is an upper half and the pie three quarters.
       c.Arc(5, 5, 55, 55, 55, 30, 30, 5);
       c.brush = {RGB(255, 0, 0), bsSolid};
       c.Chord(60, 5, 115, 45, 115, 25, 60, 25);
       c.brush = {RGB(0, 150, 0), bsVertical};
       c.Pie(30, 40, 100, 88, 100, 64, 65, 88);
     }},
    {"xor pen over a fill",
     [](Canvas& c) {
       c.brush = {RGB(0, 0, 255), bsSolid};
       c.FillRect({10, 10, 100, 80});
       // Xor makes the result depend on what lies beneath: yellow over the blue fill gives white,
       // while over the white paper it gives blue. The fill ends at x = 100 and the outline
       // reaches 110, so both cases occur.
       c.pen = {RGB(255, 255, 0), 4, psSolid, pmXor};
       c.brush = {0, bsClear};
       c.Rectangle(20, 20, 110, 70);
     }},
    {"text, aligned and clipped",
     [](Canvas& c) {
       c.font.height = 16;
       c.font.color = RGB(0, 0, 160);
       c.brush = {RGB(255, 255, 180), bsSolid};
       c.SetTextAlign(TA_CENTER | TA_BASELINE);
       // The last two bytes lie outside ASCII and are not valid UTF-8 by themselves, so the text
       // has to survive recording and playing as single-byte characters.
       c.TextOut(60, 30, "Abc \xe9\x80");
       c.SetTextAlign(TA_LEFT | TA_TOP);
       c.font.bold = true;
       c.brush = {0, bsClear};
       // The text starts at (8, 45), left of and above the rectangle's corner at (10, 50), so the
       // rectangle cuts into it.
       c.TextRect({10, 50, 70, 62}, 8, 45, "Clipped text");
     }},
    {"bitmap, upright and mirrored",
     [](Canvas& c) {
       const Dib d = Checker();
       c.StretchDraw({5, 5, 50, 40}, d);
       // Left is greater than right and top greater than bottom, which asks for the bitmap
       // mirrored on both axes.
       c.StretchDraw({110, 85, 60, 45}, d);
     }},
    {"clip region",
     [](Canvas& c) {
       Region r = Region::FromRect(10, 10, 60, 60);
       // The two rectangles leave a gap from x = 60 to 70, so a player that kept only the region's
       // bounds would fill it with the ellipse.
       r.Union(Region::FromRect(70, 20, 110, 80));
       c.SelectClipRegion(&r);
       c.pen = {0, 3};
       c.brush = {RGB(200, 50, 50), bsSolid};
       c.Ellipse(0, 0, 120, 90);
       c.SelectClipRegion(nullptr);
       // This line at y = 85 lies below both clip rectangles. It shows only if dropping the clip
       // is recorded and played too.
       c.MoveTo(0, 85);
       c.LineTo(120, 85);
     }},
};

TEST(EmfPlay, PlayedFiguresMatchTheFiguresDrawnDirectly) {
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.name);
    const QImage want = Direct(f.draw);
    // Two blank images would compare equal, so the reference must hold some ink before the
    // comparison means anything.
    ASSERT_GT(test::InkCount(want), 0);
    const Played got = Play(Recorded(f.draw), {0, 0, kW, kH});
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(Differing(got.image, want), 0);
  }
}

TEST(EmfPlay, FrameIsScaledOntoTheTarget) {
  const auto file = Recorded(
      [](Canvas& c) {
        c.pen = {0, 0, psClear};
        c.brush = {RGB(255, 0, 0), bsSolid};
        c.Rectangle(10, 20, 50, 60);
      },
      100, 100);
  struct Case {
    Rect target;
    Rect ink;
  };
  // Without a pen the fill stops one unit short of the right and bottom edges.
  const Case cases[] = {
      {{0, 0, 100, 100}, {10, 20, 49, 59}},
      {{0, 0, 200, 300}, {20, 60, 99, 179}},
      {{40, 10, 90, 60}, {45, 20, 64, 39}},
  };
  for (const Case& k : cases) {
    const Played p = Play(file, k.target, 200, 300);
    ASSERT_TRUE(p.ok);
    const Rect ink = InkBounds(p.image);
    EXPECT_NEAR(ink.left, k.ink.left, 1);
    EXPECT_NEAR(ink.top, k.ink.top, 1);
    EXPECT_NEAR(ink.right, k.ink.right, 1);
    EXPECT_NEAR(ink.bottom, k.ink.bottom, 1);
    EXPECT_EQ(PixelAt(p.image, (ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2),
              RGB(255, 0, 0));
  }
}

// Files put together by hand, as other writers make them: a header of 88 bytes with a frame of
// 1 mm on a reference device of 100 pixels per millimetre, then the records given.
class Hand {
 public:
  // Appends one record: type, size in bytes, then the fields. The size includes the two leading
  // words, so one field gives 12. Faults put in the fields therefore sit in a record whose own
  // size is right.
  Hand& Rec(std::uint32_t type, Words fields) {
    Put(type);
    Put(std::uint32_t(8 + 4 * fields.size()));
    for (std::uint32_t w : fields) Put(w);
    ++records_;
    return *this;
  }
  // Appends bytes as they are and doesn't count a record. It is for records whose size field must
  // be wrong, which Rec can't produce.
  Hand& Raw(std::vector<std::uint8_t> bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Finishes the file. The end record goes in first because the header states the total size and
  // the record count, with one added for the header itself. Call it once per object, since each
  // call appends another end record. Slot 0 of the handle table is reserved in the format, so 8
  // handles leave 1 to 7 for objects.
  std::vector<std::uint8_t> File(std::uint32_t handles = 8) {
    Rec(EMR_EOF, {0, 16, 20});
    const Words head = {EMR_HEADER,
                        88,
                        0,
                        0,
                        99,
                        99,
                        0,
                        0,
                        100,
                        100,
                        0x464D4520,
                        0x10000,
                        std::uint32_t(88 + body_.size()),
                        records_ + 1,
                        handles,
                        0,
                        0,
                        0,
                        100,
                        100,
                        1,
                        1};
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : head)
      for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }

 private:
  void Put(std::uint32_t w) {
    // Lowest byte first, as the format demands, whatever the byte order of the host: 0x12345678
    // becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i) body_.push_back(std::uint8_t(w >> (8 * i)));
  }
  std::vector<std::uint8_t> body_;
  std::uint32_t records_ = 0;
};

// A solid red brush in handle 1.
Words RedBrush() {
  // The fields are handle, style, colour and hatch. Colours keep red in the lowest byte, so
  // 0x0000FF is red.
  return {1, 0, 0x0000FF, 0};
}
// The top bit marks a stock object rather than an entry in the file's handle table; the low part,
// 8, is the number of NULL_PEN.
constexpr std::uint32_t kNullPen = 0x80000008;

TEST(EmfPlay, MappingSavedStatesAndClipRectsOfOtherWriters) {
  // Window 0..10 onto viewport 0..50: a logical unit is five pixels; the window origin moves the
  // picture. The rectangle is drawn inside a saved state whose clip is then dropped again.
  const auto file = Hand()
                        .Rec(EMR_CREATEBRUSHINDIRECT, RedBrush())
                        .Rec(EMR_SELECTOBJECT, {1})
                        .Rec(EMR_SELECTOBJECT, {kNullPen})
                        .Rec(EMR_SETMAPMODE, {MM_ANISOTROPIC})
                        .Rec(9, {10, 10})                                 // window extent
                        .Rec(11, {50, 50})                                // viewport extent
                        .Rec(10, {std::uint32_t(-2), std::uint32_t(-4)})  // window origin
                        .Rec(33, {})                                      // save
                        .Rec(30, {0, 0, 4, 20})                           // intersect clip, logical
                        .Rec(EMR_RECTANGLE, {0, 0, 8, 8})
                        .Rec(34, {0xFFFFFFFF})                // restore the latest
                        .Rec(EMR_SELECTOBJECT, {0x80000004})  // stock black brush
                        .Rec(EMR_RECTANGLE, {8, 8, 10, 10})
                        .File();
  const Played p = Play(file, {0, 0, 100, 100}, 100, 100);
  ASSERT_TRUE(p.ok);
  // Logical (0, 0) is at pixel (10, 20); the clip keeps logical x below 4 (pixel 30).
  EXPECT_EQ(PixelAt(p.image, 10, 20), RGB(255, 0, 0));
  // Without the clip the red rectangle would reach pixel (8 + 2) * 5 = 50, so the white at 30
  // comes from the clip and not from the shape's own edge.
  EXPECT_EQ(PixelAt(p.image, 29, 40), RGB(255, 0, 0));
  EXPECT_TRUE(test::IsWhite(p.image, 30, 40));
  EXPECT_TRUE(test::IsWhite(p.image, 9, 20));
  // After the restore nothing clips: the black square at logical 8..10 is drawn.
  EXPECT_EQ(PixelAt(p.image, 52, 62), RGB(0, 0, 0));
}

// Record 86 holds four words of bounds, the point count, then one word per point with x in the low
// half and y in the high half.
TEST(EmfPlay, SixteenBitPolygon) {
  // Two points per word pair: (10, 10) (60, 10) (60, 50) (10, 50).
  const auto file = Hand()
                        .Rec(EMR_CREATEBRUSHINDIRECT, RedBrush())
                        .Rec(EMR_SELECTOBJECT, {1})
                        .Rec(EMR_SELECTOBJECT, {kNullPen})
                        .Rec(86, {0, 0, 0, 0, 4, 10 | (10 << 16), 60 | (10 << 16), 60 | (50 << 16),
                                  10 | (50 << 16)})
                        .File();
  const Played p = Play(file, {0, 0, 100, 100}, 100, 100);
  ASSERT_TRUE(p.ok);
  const Rect ink = InkBounds(p.image);
  EXPECT_NEAR(ink.left, 10, 1);
  EXPECT_NEAR(ink.top, 10, 1);
  EXPECT_NEAR(ink.right, 60, 1);
  EXPECT_NEAR(ink.bottom, 50, 1);
}

// The fuzzer's seeds are put together as other writers write: a y-up mapping, extended pens,
// 16-bit points, a clip region, text and a bitmap. They play, and every record draws.
TEST(EmfPlay, SeedsOfOtherWritersPlay) {
  for (const char* name : {"shapes.emf", "mapped-text-bitmap-clip.emf"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(PROJECT_SOURCE_DIR_FOR_TESTS) + "/fuzz/corpus-emf/" + name,
                     std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    // A seed that can't be opened reads as an empty vector and stops here, instead of showing up
    // as a file the player refused. 88 is the size of a basic header.
    ASSERT_GT(file.size(), 88u);
    const Played p = Play(file, {0, 0, 64, 48}, 64, 48);
    EXPECT_TRUE(p.ok);
    EXPECT_GT(test::InkCount(p.image), 200);
  }
}

// Values far out of range are brought into range where they are drawn, not refused.
TEST(EmfPlay, TextOfAFontTurnedFarOutPlays) {
  // The fourth word is the escapement. Read as signed it is the lowest 32-bit value, which can't
  // even be negated without overflow.
  Words font = {1, std::uint32_t(-20), 0, 0x80000000u, 0, 400, 0};
  // One word for the handle and 23 for the 92 bytes of a LOGFONTW.
  font.resize(24, 0);
  // In the text record 17 fields after the 8 leading bytes put the characters at offset 76. Both
  // fit in one word, so the advances start at 80.
  const auto file = Hand()
                        .Rec(EMR_EXTCREATEFONTINDIRECTW, font)
                        .Rec(EMR_SELECTOBJECT, {1})
                        .Rec(EMR_EXTTEXTOUTW, {0,  0,  0, 0, 1, 0,   0,   50, 50,
                                               2,  76, 4, 0, 0, 100, 100, 80, 'A' | ('B' << 16),
                                               10, 10})
                        .File();
  EXPECT_TRUE(Play(file, {0, 0, 100, 100}, 100, 100).ok);
}

TEST(EmfPlay, EveryCutOfAFileIsRefused) {
  const auto file = Recorded(kFigures[8].draw);  // text: several kinds of record
  // Steps of four bytes, starting with an empty file, also hit the boundaries between records,
  // where what remains is a run of whole records without its end.
  for (std::size_t n = 0; n < file.size(); n += 4) {
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(Play(cut, {0, 0, kW, kH}).ok) << n;
  }
  // The uncut file must play, which shows that the refusals above come from the cutting.
  EXPECT_TRUE(Play(file, {0, 0, kW, kH}).ok);
}

TEST(EmfPlay, MalformedFilesAreRefusedAndDrawNothingAfterTheFault) {
  struct Case {
    const char* name;
    std::function<void(Hand&)> bad;
  };
  const Case cases[] = {
      {"point count beyond the record",
       [](Hand& h) {
         // At 8 bytes a point this count needs 2^33 bytes, which wraps to 0 in 32 bits. A length
         // check has to avoid that multiplication or do it in a wider type.
         h.Rec(EMR_POLYLINE, {0, 0, 0, 0, 0x40000000, 1, 1, 5, 5});
       }},
      {"16-bit point count beyond the record",
       [](Hand& h) {
         h.Rec(86, {0, 0, 0, 0, 3, 1, 2});
       }},
      {"object index beyond the table", [](Hand& h) { h.Rec(EMR_SELECTOBJECT, {9}); }},
      {"object created beyond the table",
       [](Hand& h) {
         h.Rec(EMR_CREATEPEN, {70000, 0, 1, 0, 0});
       }},
      {"object index 0", [](Hand& h) { h.Rec(EMR_DELETEOBJECT, {0}); }},
      {"pen record cut short",
       [](Hand& h) {
         // A pen needs five words: handle, style, two for the width, and colour.
         h.Rec(EMR_CREATEPEN, {2, 0});
       }},
      {"text beyond its record",
       [](Hand& h) {
         // The record is 8 + 17 * 4 = 76 bytes long, so the text offset of 76 is exactly its end
         // and none of the 1000 characters lie inside.
         h.Rec(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 5, 5, 1000, 76, 0, 0, 0, 0, 0, 0});
       }},
      {"bitmap header beyond its record",
       [](Hand& h) {
         // With 18 fields the record ends at byte 80, just where the bitmap header is said to
         // begin.
         h.Rec(EMR_STRETCHDIBITS,
               {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020, 10, 10});
       }},
      {"bitmap the decoder refuses (7 bits a pixel)",
       [](Hand& h) {
         // Here the 40 bytes of header at 80 and the 4 bytes of pixels at 120 are present, so the
         // offsets hold and only the bit depth is at fault.
         h.Rec(EMR_STRETCHDIBITS, {0,  0,   0, 0, 0,          0,  0,  0,  1, 1, 80,
                                   40, 120, 4, 0, 0x00CC0020, 10, 10, 40, 1, 1, 1 | (7 << 16),
                                   0,  4,   0, 0, 0,          0,  0});
       }},
      {"clip rectangles beyond the region data",
       [](Hand& h) {
         // The region header promises 100 rectangles in 1600 bytes, but the 48 bytes of data hold
         // the 32-byte header and a single rectangle.
         h.Rec(EMR_EXTSELECTCLIPRGN, {48, RGN_COPY, 32, 1, 100, 1600, 0, 0, 9, 9, 0, 0, 9, 9});
       }},
      {"record size not a multiple of four",
       [](Hand& h) {
         h.Raw({EMR_MOVETOEX, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
       }},
      {"record size beyond the file",
       [](Hand& h) {
         // The size bytes 0, 1, 0, 0 read as 256, more than is left in the file even with the
         // records added after it.
         h.Raw({EMR_MOVETOEX, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Hand h;
    h.Rec(EMR_CREATEBRUSHINDIRECT, RedBrush()).Rec(EMR_SELECTOBJECT, {1});
    h.Rec(EMR_SELECTOBJECT, {kNullPen}).Rec(EMR_RECTANGLE, {0, 0, 20, 20});
    k.bad(h);
    // A sound record after the fault: if playing went on, it would paint (70, 70) red.
    h.Rec(EMR_RECTANGLE, {50, 50, 90, 90});
    const Played p = Play(h.File(), {0, 0, 100, 100}, 100, 100);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(test::IsWhite(p.image, 70, 70));  // nothing after the fault
  }
}

TEST(EmfPlay, HeadersThatCannotBePlayedAreRefused) {
  const auto good = Hand().Rec(EMR_RECTANGLE, {0, 0, 20, 20}).File();
  ASSERT_TRUE(Play(good, {0, 0, 100, 100}, 100, 100).ok);
  struct Case {
    const char* name;
    std::size_t word;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"not a header", 0, EMR_EOF},
      {"no signature", 10, 0},
      {"no reference pixels", 18, 0},
      {"no reference millimetres", 21, 0},
      {"empty frame", 8, 0},
      {"file size beyond the bytes", 12, 4096},
      {"header size below its fields", 1, 80},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto bad = good;
    // Overwrites one header word in place, lowest byte first. The word numbers in the table count
    // from the start of the header that Hand::File writes, so they must follow its layout.
    for (int i = 0; i < 4; ++i) bad[4 * k.word + i] = std::uint8_t(k.value >> (8 * i));
    const Played p = Play(bad, {0, 0, 100, 100}, 100, 100);
    EXPECT_FALSE(p.ok);
    // Header faults must be found before the first drawing record, so not even the valid rectangle
    // may appear.
    EXPECT_EQ(test::InkCount(p.image), 0);
  }
}

TEST(EmfPlay, CanvasStateIsKept) {
  QImage im = WhiteImage(50, 50);
  RasterDevice dev(im);
  Canvas c(dev);
  // The values set here are unusual and the pairs unequal, so a state left reset or with its
  // members swapped would show.
  c.pen = {RGB(1, 2, 3), 3, psDot, pmXor};
  c.brush = {RGB(4, 5, 6), bsCross};
  c.font.height = 21;
  c.SetMapMode(MM_ANISOTROPIC);
  c.SetWindowExt(7, 9);
  c.SetViewportExt(11, 13);
  c.SetWindowOrg(2, 3);
  c.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  const Region clip = Region::FromRect(0, 0, 30, 30);
  c.SelectClipRegion(&clip);
  const auto file = Recorded(kFigures[10].draw);
  const auto broken = Hand().Rec(EMR_SELECTOBJECT, {99}).File();
  // Both ways out of the player are covered: a file that plays to its end and one that fails on
  // handle 99 in a table of 8. The second run starts from the state the first one left.
  for (const auto* f : {&file, &broken}) {
    PlayEnhMetaFile(c, *f, {0, 0, 50, 50});
    EXPECT_EQ(c.pen, (Pen{RGB(1, 2, 3), 3, psDot, pmXor}));
    EXPECT_EQ(c.brush, (Brush{RGB(4, 5, 6), bsCross}));
    EXPECT_EQ(c.font.height, 21);
    EXPECT_EQ(c.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(c.GetWindowExt(), (Size{7, 9}));
    EXPECT_EQ(c.GetWindowOrg(), (Point{2, 3}));
    EXPECT_EQ(c.GetTextAlign(), std::uint32_t(TA_RIGHT | TA_BOTTOM));
    ASSERT_NE(c.ClipRegion(), nullptr);
    EXPECT_EQ(c.ClipRegion()->Bounds(), (Rect{0, 0, 30, 30}));
  }
  // The canvas's clip held while playing: the ellipse's fill stops at it.
  dev.Flush();
  EXPECT_TRUE(test::IsWhite(im, 40, 40));
}

}  // namespace
}  // namespace gdi
