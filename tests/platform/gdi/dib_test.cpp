/*
 * Checks Dib, a bitmap held in memory at 1 to 32 bits per pixel, through its pixel operations, its
 * BMP reader and writer, and its conversion to and from QImage. Two builders supply the input:
 * PatternDib fills a bitmap by way of SetPixel, and BmpSpec assembles file bytes by hand, so the
 * reader is also tested against data that the writer did not make. ReadBmp takes an image out of a
 * longer stream and moves a position past it, keeping the original bytes until the bitmap changes;
 * ReadBmpFile reads a whole file and keeps none. Bad input has to end in EBitmapError.
 */
#include "platform/gdi/dib.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gdi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// BMP numbers are stored low byte first. Bits above the sixteenth are dropped.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A hand-built BMP file image; offset and size fields are computed unless given.
struct BmpSpec {
  // The defaults describe an uncompressed 4 x 2 image at 8 bits, whose rows of 4 bytes need no
  // padding. A test overrides only what it is about.
  std::uint32_t headerSize = 40;
  std::int32_t width = 4;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bpp = 8;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xppm = 3780, yppm = 3780;
  std::uint32_t clrUsed = 0;
  std::vector<std::uint32_t> headerMasks;  // for headers longer than 40 bytes
  Bytes table;                             // masks after a 40-byte header, colour table
  Bytes pixels;
  // Left empty, both are worked out in Build from the real sizes. A test sets them to make the
  // headers contradict the data.
  std::optional<std::uint32_t> offset, fileSize;
  char magic[2] = {'B', 'M'};

  Bytes Build() const {
    Bytes b;
    // Pixels follow the file header, the info header and the table: with a full 256-colour table
    // that is 14 + 40 + 1024 = 1078.
    const std::uint32_t off = offset.value_or(std::uint32_t(14 + headerSize + table.size()));
    b.push_back(std::uint8_t(magic[0]));
    b.push_back(std::uint8_t(magic[1]));
    Put32(b, fileSize.value_or(std::uint32_t(14 + headerSize + table.size() + pixels.size())));
    Put32(b, 0);
    Put32(b, off);
    Put32(b, headerSize);
    // The 12-byte header has 16-bit sizes and ends after the depth, so compression, resolution and
    // colour count are not written for it.
    if (headerSize == 12) {
      Put16(b, std::uint32_t(width));
      Put16(b, std::uint32_t(height));
      Put16(b, planes);
      Put16(b, bpp);
    } else {
      Put32(b, std::uint32_t(width));
      Put32(b, std::uint32_t(height));
      Put16(b, planes);
      Put16(b, bpp);
      Put32(b, compression);
      Put32(b, sizeImage);
      Put32(b, std::uint32_t(xppm));
      Put32(b, std::uint32_t(yppm));
      Put32(b, clrUsed);
      Put32(b, 0);
      // Masks go in only while the header has room: a size of 52 takes three (offsets 40, 44, 48)
      // and 56 takes the fourth. The rest of a longer header is filled with zeros, so that the
      // table starts where the offset says.
      for (std::size_t i = 0; i < headerMasks.size() && 40 + 4 * i < headerSize; ++i)
        Put32(b, headerMasks[i]);
      while (b.size() < 14 + headerSize) b.push_back(0);
    }
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

Bytes GreyTable(int n) {
  Bytes t;
  for (int i = 0; i < n; ++i) {
    // Spreads n greys from black to white: two entries give 0 and 255. The inner test avoids a
    // division by zero for a single entry.
    const auto g = std::uint8_t(i * 255 / (n > 1 ? n - 1 : 1));
    t.insert(t.end(), {g, g, g, 0});
  }
  return t;
}

// A value for every pixel that no turn or flip maps onto itself.
std::uint32_t Pattern(int bpp, std::int32_t x, std::int32_t y, std::int32_t w) {
  // Pixels are numbered row by row, so the value depends on the width as well as on the position.
  const std::uint32_t i = std::uint32_t(y * w + x);
  switch (bpp) {
    case 1:
      // Reads a 20-bit constant from its lowest bit upwards and starts over after 20 pixels.
      return (0b1101'0010'0010'1110'1001u >> (i % 20)) & 1u;
    case 4:
      return (i * 7 + 3) % 16;
    case 8:
      return (i * 37 + 11) % 256;
    case 16:
      // The mask leaves the top bit of the 16 clear.
      return (i * 2741 + 5) & 0x7FFF;
    case 24:
      return (i * 0x0A1B2Cu + 0x123456u) & 0xFFFFFF;
    default:
      return i * 0x01030507u + 0x89ABCDEFu;
  }
}

// Goes through SetPixel, so packing several pixels into a byte is exercised at 1 and 4 bits. The
// values are raw indices or packed colours, not RGB.
Dib PatternDib(std::int32_t w, std::int32_t h, int bpp) {
  Dib d(w, h, bpp);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) d.SetPixel(x, y, Pattern(bpp, x, y, w));
  return d;
}

struct Shape {
  std::int32_t w, h;
};

// ---- turning and mirroring ----

TEST(DibTurn, OneTurnIsClockwiseFourAreIdentityFlipsMirror) {
  // Compares each pixel with its computed target at every depth. The shapes are chosen for packed
  // rows: 9 pixels at 1 bit spill into a second byte, 5 pixels at 4 bits end in the middle of one,
  // and 1 x 7 becomes a single row when turned.
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (Shape s : {Shape{5, 3}, Shape{9, 4}, Shape{1, 7}}) {
      SCOPED_TRACE("bpp " + std::to_string(bpp) + ", " + std::to_string(s.w) + " x " +
                   std::to_string(s.h));
      const Dib original = PatternDib(s.w, s.h, bpp);

      Dib turned = original;
      turned.Rotate90();
      ASSERT_EQ(turned.Width(), s.h);
      ASSERT_EQ(turned.Height(), s.w);
      // Clockwise: source (x, y) lands on (h - 1 - y, x); the top-left goes to the top-right.
      for (std::int32_t y = 0; y < s.h; ++y)
        for (std::int32_t x = 0; x < s.w; ++x)
          ASSERT_EQ(turned.GetPixel(s.h - 1 - y, x), original.GetPixel(x, y)) << x << "," << y;
      EXPECT_EQ(turned.GetPixel(s.h - 1, 0), original.GetPixel(0, 0));

      Dib four = original;
      for (int i = 0; i < 4; ++i) four.Rotate90();
      // Equality after four turns also checks that width and height are swapped back.
      EXPECT_EQ(four, original);  // padding stays zero, so the bytes agree too

      Dib h = original;
      h.FlipHorizontal();
      Dib v = original;
      v.FlipVertical();
      for (std::int32_t y = 0; y < s.h; ++y)
        for (std::int32_t x = 0; x < s.w; ++x) {
          ASSERT_EQ(h.GetPixel(s.w - 1 - x, y), original.GetPixel(x, y));
          ASSERT_EQ(v.GetPixel(x, s.h - 1 - y), original.GetPixel(x, y));
        }
      h.FlipHorizontal();
      v.FlipVertical();
      EXPECT_EQ(h, original);
      EXPECT_EQ(v, original);
    }
  }
}

TEST(DibTurn, ResolutionTurnsWithTheAxes) {
  Dib d(3, 2, 24);
  d.SetPelsPerMeter(3780, 2835);
  d.Rotate90();
  // A quarter turn swaps the axes, so their resolutions change places too. Otherwise a picture
  // with unequal values would be sized wrongly after turning.
  EXPECT_EQ(d.XPelsPerMeter(), 2835);
  EXPECT_EQ(d.YPelsPerMeter(), 3780);
}

// ---- write and read ----

TEST(DibBmp, WriteThenReadKeepsEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE("bpp " + std::to_string(bpp));
    Dib d = PatternDib(5, 3, bpp);
    d.SetPelsPerMeter(3780, 1000);
    // Only depths up to 8 bits have a palette. One entry less than the maximum, such as 15 at 4
    // bits, forces the writer to state a count, since a count of 0 stands for the full table.
    if (bpp <= 8) {
      std::vector<RgbQuad> pal;
      for (int i = 0; i < (1 << bpp) - 1; ++i)
        pal.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), 0});
      d.SetPalette(pal);  // shorter than 2^bpp: the colour count is written
    }
    const Bytes bmp = d.WriteBmp();
    const std::size_t paletteBytes = d.Palette().size() * 4;
    // At 4 bits a row of 5 pixels needs 3 bytes and is padded to 4, so the file has 54 + 15 * 4 +
    // 4 * 3 = 126 bytes.
    ASSERT_EQ(bmp.size(), 14 + 40 + paletteBytes + d.Stride() * 3);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Puts a number together from single bytes, so the check does not depend on the byte order of
    // the machine.
    auto u32 = [&](std::size_t at) {
      return std::uint32_t(bmp[at]) | std::uint32_t(bmp[at + 1]) << 8 |
             std::uint32_t(bmp[at + 2]) << 16 | std::uint32_t(bmp[at + 3]) << 24;
    };
    EXPECT_EQ(u32(2), bmp.size());               // file size
    EXPECT_EQ(u32(10), 14 + 40 + paletteBytes);  // pixel offset
    EXPECT_EQ(u32(14), 40u);                     // info header
    EXPECT_EQ(u32(22), 3u);                      // positive height: bottom-up
    EXPECT_EQ(u32(30), 0u);                      // uncompressed
    EXPECT_EQ(u32(34), d.Stride() * 3);          // image size
    EXPECT_EQ(u32(46), d.Palette().size());      // colour count
    EXPECT_EQ(Dib::ReadBmpFile(bmp), d);
  }
}

TEST(DibBmp, NonDefaultMasksAreWrittenAsBitFields) {
  Dib d = PatternDib(3, 2, 16);
  d.SetMasks({0xF800, 0x07E0, 0x001F, 0});
  const Bytes bmp = d.WriteBmp();
  // Three masks of 4 bytes follow the header, and a row of 3 pixels takes 6 bytes padded to 8: 54
  // + 12 + 16 = 82.
  ASSERT_EQ(bmp.size(), 14 + 40 + 12 + 8 * 2u);
  EXPECT_EQ(bmp[30], 3);  // bit fields
  const Dib back = Dib::ReadBmpFile(bmp);
  EXPECT_EQ(back, d);
  d.SetPixel(0, 0, 0xF800);
  // The five red bits are all set, and the largest value of a channel has to widen to 255, not to
  // 31 * 8 = 248.
  EXPECT_EQ(d.PixelColor(0, 0), RGB(255, 0, 0));
}

TEST(DibBmp, AMonochromeExportIsOneBitWithItsTwoColours) {
  QImage page(10, 3, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setPixel(0, 0, qRgb(0, 0, 0));
  // A dark grey that is not quite black has to land on the black entry.
  page.setPixel(9, 2, qRgb(20, 20, 20));
  const Dib mono = Dib::FromQImage(page, 1);
  ASSERT_EQ(mono.BitsPerPixel(), 1);
  ASSERT_EQ(mono.Palette().size(), 2u);
  EXPECT_EQ(mono.Palette()[0], (RgbQuad{0, 0, 0, 0}));
  EXPECT_EQ(mono.Palette()[1], (RgbQuad{255, 255, 255, 0}));
  EXPECT_EQ(mono.GetPixel(0, 0), 0u);
  EXPECT_EQ(mono.GetPixel(9, 2), 0u);
  EXPECT_EQ(mono.GetPixel(1, 0), 1u);
  const Bytes bmp = mono.WriteBmp();
  // Ten pixels fill 2 bytes, padded to 4, so the file has 54 + 8 + 4 * 3 = 74 bytes.
  EXPECT_EQ(bmp.size(), 14 + 40 + 8 + 4 * 3u);
  EXPECT_EQ(Dib::ReadBmpFile(bmp), mono);
}

TEST(DibBmp, AnImageInsideAStreamIsReadUpToItsEnd) {
  const Dib a = PatternDib(5, 3, 4);
  const Dib b = PatternDib(3, 3, 24);
  Bytes stream = {1, 2, 3};
  a.WriteBmp(stream);
  const std::size_t endOfA = stream.size();
  b.WriteBmp(stream);
  const std::size_t endOfB = stream.size();
  stream.insert(stream.end(), {'L', 'I', 'N', 'E'});

  // Starts behind three bytes that belong to something else. Each read moves pos to the first byte
  // after its image, so consecutive images can be read without knowing their lengths.
  std::size_t pos = 3;
  EXPECT_EQ(Dib::ReadBmp(stream, pos), a);
  EXPECT_EQ(pos, endOfA);
  EXPECT_EQ(Dib::ReadBmp(stream, pos), b);
  EXPECT_EQ(pos, endOfB);

  // Whatever an image holds beyond its pixels (here a colour table of a 24-bit image and bytes
  // after the rows) belongs to it as far as its size field says.
  BmpSpec s;
  s.bpp = 24;
  s.width = 1;
  s.height = 1;
  s.clrUsed = 2;
  s.table = GreyTable(2);
  // One 24-bit pixel with its padding byte, then two surplus bytes. The size field covers them: 14
  // + 40 + 8 + 6 = 68, so pos must stop at 68, right before the 'X'.
  s.pixels = {1, 2, 3, 0, 0xEE, 0xEE};
  Bytes odd = s.Build();
  odd.push_back('X');
  pos = 0;
  const Dib one = Dib::ReadBmp(odd, pos);
  EXPECT_EQ(pos, odd.size() - 1);
  EXPECT_EQ(one.PixelColor(0, 0), RGB(3, 2, 1));
}

TEST(DibBmp, TopDownRowsAreReadFromTheTop) {
  BmpSpec s;
  s.bpp = 24;
  s.width = 2;
  // A negative height means that the first stored row is the top one. Height() still reports 2.
  s.height = -2;
  s.pixels = {0,   0, 255, 0,   255, 0,   0, 0,  // top row: red, green, padding
              255, 0, 0,   255, 255, 255, 0, 0};
  const Dib d = Dib::ReadBmpFile(s.Build());
  ASSERT_EQ(d.Height(), 2);
  EXPECT_EQ(d.PixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(d.PixelColor(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(d.PixelColor(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(d.PixelColor(1, 1), RGB(255, 255, 255));
  // ReadBmpFile keeps no source bytes, so this really runs the writer and does not hand back the
  // top-down original.
  const Bytes out = d.WriteBmp();  // written bottom-up
  EXPECT_EQ(out[22], 2);
  EXPECT_EQ(out[54], 255);  // the first stored row is the bottom one, blue first
  EXPECT_EQ(out[54 + 2], 0);
  EXPECT_EQ(Dib::ReadBmpFile(out), d);
}

TEST(DibBmp, CoreAndLongerInfoHeaders) {
  // 12-byte header: three-byte colour entries, no resolution.
  BmpSpec core;
  // Entries are three bytes here, blue first and without a filler byte. Reading them as four-byte
  // entries would shift every colour after the first.
  core.headerSize = 12;
  core.bpp = 1;
  core.width = 3;
  core.height = 1;
  core.table = {0, 0, 0xFF, 0xFF, 0, 0};  // red, blue
  // The highest bit is the leftmost pixel, so the indices are 0, 1, 0.
  core.pixels = {0b0100'0000, 0, 0, 0};
  const Dib c = Dib::ReadBmpFile(core.Build());
  EXPECT_EQ(c.PixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.PixelColor(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.XPelsPerMeter(), Dib::kDefaultPixelsPerMetre);
  EXPECT_EQ(c.PixelsPerInch(), (Size{72, 72}));

  // 52-, 56-, 108- and 124-byte headers carry their masks inside.
  for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
    SCOPED_TRACE(size);
    BmpSpec v;
    v.headerSize = size;
    v.bpp = 16;
    v.width = 1;
    v.height = 1;
    v.compression = 3;
    // The 52-byte header has room for the three colour masks only; the fourth value is 0, so the
    // expected masks are the same for all four sizes.
    v.headerMasks = {0xF800, 0x07E0, 0x001F, 0};
    v.pixels = {0xE0, 0x07, 0, 0};  // pure green in 5-6-5
    const Dib d = Dib::ReadBmpFile(v.Build());
    EXPECT_EQ(d.Masks(), (BitFields{0xF800, 0x07E0, 0x001F, 0}));
    EXPECT_EQ(d.PixelColor(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(d.PixelsPerInch(), (Size{96, 96}));
  }

  // 40-byte header with bit fields: the masks follow it.
  BmpSpec f;
  f.bpp = 32;
  f.width = 1;
  f.height = 1;
  f.compression = 3;
  // Red sits in the lowest byte here, the reverse of the usual order. Bytes 10, 20, 30 must
  // therefore come out as red 10, green 20, blue 30, which fails if the masks are ignored.
  for (std::uint32_t m : {0x000000FFu, 0x0000FF00u, 0x00FF0000u}) Put32(f.table, m);
  f.pixels = {10, 20, 30, 0};
  EXPECT_EQ(Dib::ReadBmpFile(f.Build()).PixelColor(0, 0), RGB(10, 20, 30));
}

TEST(DibBmp, ResolutionForSizing) {
  struct Case {
    std::int32_t ppm, ppi;
  };
  // Values per metre are multiplied by 0.0254 and rounded: 3780 gives 96.01, so 96, and 11811
  // gives 299.9994, so 300. Zero and negative values fall back to 72, and so does 39, which is
  // only 0.99 per inch, while 79 (2.007) is taken as 2.
  for (Case c : {Case{3780, 96}, Case{2835, 72}, Case{0, 72}, Case{-3780, 72}, Case{39, 72},
                 Case{79, 2}, Case{11811, 300}}) {
    EXPECT_EQ(Dib::PixelsPerInchFromMetre(c.ppm), c.ppi) << c.ppm;
  }
  BmpSpec s;  // resolution fields of 0 in a file
  s.xppm = 0;
  s.yppm = 0;
  s.table = GreyTable(256);
  s.pixels.assign(8, 0);
  EXPECT_EQ(Dib::ReadBmpFile(s.Build()).PixelsPerInch(), (Size{72, 72}));
}

// ---- compressed images ----

std::vector<std::vector<std::uint32_t>> Pixels(const Dib& d) {
  // Returns raw pixel values with the top row first, so expected tables read the way the picture
  // looks, although RLE data starts at the bottom row.
  std::vector<std::vector<std::uint32_t>> rows(std::size_t(d.Height()));
  for (std::int32_t y = 0; y < d.Height(); ++y)
    for (std::int32_t x = 0; x < d.Width(); ++x) rows[std::size_t(y)].push_back(d.GetPixel(x, y));
  return rows;
}

TEST(DibRle, Rle8RunsLiteralsDeltaAndEnd) {
  BmpSpec s;
  s.compression = 1;
  s.width = 6;
  s.height = 3;
  s.table = GreyTable(256);
  // Decoding starts at the bottom left. After "5 5" the position is column 2 of the middle row;
  // the delta moves it to column 3 of the top row, where the two nines go. Pixels that are skipped
  // stay 0.
  s.pixels = {3, 7,              // bottom row: 7 7 7
              0, 3, 1, 2, 4, 0,  // literal 1 2 4, padded to 16 bits
              0, 0,              // end of line
              2, 5,              // 5 5
              0, 2, 1, 1,        // delta: one right, one up
              2, 9,              // 9 9 in the top row at columns 3 and 4
              0, 1};             // end of bitmap
  s.sizeImage = std::uint32_t(s.pixels.size());
  const Dib d = Dib::ReadBmpFile(s.Build());
  using Rows = std::vector<std::vector<std::uint32_t>>;
  EXPECT_EQ(Pixels(d), (Rows{{0, 0, 0, 9, 9, 0}, {5, 5, 0, 0, 0, 0}, {7, 7, 7, 1, 2, 4}}));
}

// Runs and literals past a row's end lose the pixels beyond it (some writers pad every row so);
// what follows on the next row is read in step. Past the last row stays an error.
TEST(DibRle, RunsPastTheEndOfARowAreCut) {
  BmpSpec s;
  s.compression = 1;
  s.width = 3;
  s.height = 2;
  s.table = GreyTable(256);
  // Dropped pixels still use up their input: all five literal bytes and the padding byte are
  // consumed, or the following end marker would be misread.
  s.pixels = {5, 7, 1, 8, 0, 0,        // bottom row: 7 7 7, then 7 7 and 8 dropped
              0, 5, 1, 2, 3, 4, 5, 0,  // literal 1 2 3, then 4 5 dropped
              0, 0, 0, 1};
  const Dib d = Dib::ReadBmpFile(s.Build());
  using Rows = std::vector<std::vector<std::uint32_t>>;
  EXPECT_EQ(Pixels(d), (Rows{{1, 2, 3}, {7, 7, 7}}));
  // The height is 2, so after two ends of line the run "1, 9" has no row left to go to.
  s.pixels = {3, 7, 0, 0, 3, 7, 0, 0, 1, 9, 0, 1};  // one run below the last row
  EXPECT_THROW(Dib::ReadBmpFile(s.Build()), EBitmapError);
}

// Pictures that other programs wrote (RLE8 rows padded with runs past their end at widths 5 and
// 7, a core header, 124-byte headers with 4 bits and RGB565 bit fields, 1 bit), each read beside
// the same picture written by them as plain 24-bit rows.
TEST(DibForeign, PicturesOfOtherWritersReadAsTheirPlainCopies) {
  const std::string dir = std::string(PROJECT_SOURCE_DIR_FOR_TESTS) + "/tests/platform/gdi/bmp/";
  for (const char* name : {"rle8-w5", "rle8-w7", "core8", "rgb565", "pal-v5", "mono"}) {
    SCOPED_TRACE(name);
    Dib d, reference;
    ASSERT_NO_THROW(d = Dib::LoadFromFile(dir + name + ".bmp"));
    reference = Dib::LoadFromFile(dir + name + ".ref24.bmp");
    ASSERT_EQ(d.Width(), reference.Width());
    ASSERT_EQ(d.Height(), reference.Height());
    // Colours are compared and not pixel values, because the depths differ: an index on one side
    // stands against a 24-bit colour on the other.
    for (std::int32_t y = 0; y < d.Height(); ++y)
      for (std::int32_t x = 0; x < d.Width(); ++x)
        ASSERT_EQ(d.PixelColor(x, y), reference.PixelColor(x, y)) << x << "," << y;
  }
}

// An image read from a stream and not changed writes back its own bytes, whatever its writer put
// in the fields this writer fills otherwise (image size 0, colour counts, padding bytes); a
// change writes it anew.
TEST(DibBmp, AnUnchangedImageWritesBackItsOwnBytes) {
  BmpSpec s;
  s.width = 3;  // rows of 3 bytes padded to 4
  s.height = 2;
  s.table = GreyTable(256);
  s.clrUsed = 0;
  s.sizeImage = 0;
  // The fourth byte of each row is padding. Odd values there show whether the writer repeats the
  // source or fills in zeros.
  s.pixels = {1, 2, 3, 0xAA, 4, 5, 6, 0x55};
  Bytes image = s.Build();
  image[14 + 36] = 0;  // important colours: 256 in the next byte
  image[14 + 37] = 1;
  std::size_t pos = 0;
  Dib d = Dib::ReadBmp(image, pos);
  EXPECT_EQ(d.WriteBmp(), image);
  // Copying takes the kept bytes along, so a copy can be written back unchanged as well.
  const Dib copy = d;
  EXPECT_EQ(copy.WriteBmp(), image);
  // Four turns give back the same pixels, but each change discards the kept bytes. Equality looks
  // at the picture only, so the two bitmaps compare equal and are still written differently.
  d.Rotate90();
  d.Rotate90();
  d.Rotate90();
  d.Rotate90();
  EXPECT_EQ(d, copy);              // the same pixels ...
  EXPECT_NE(d.WriteBmp(), image);  // ... written as this writer writes them
  Dib touched = copy;
  touched.SetPixel(0, 0, 9);
  EXPECT_NE(touched.WriteBmp(), image);
  // Changing one copy must not reach the bytes held by another.
  EXPECT_EQ(copy.WriteBmp(), image);  // the copy keeps its own
  Dib flipped = copy;
  flipped.FlipHorizontal();
  flipped.FlipHorizontal();
  EXPECT_NE(flipped.WriteBmp(), image);
  EXPECT_TRUE(flipped.Source().empty());
  // A file's bytes are not kept: its size field is not trusted, a record's is.
  EXPECT_TRUE(Dib::ReadBmpFile(image).Source().empty());
}

// An alpha mask (from a longer header) is written too, in the 56-byte header, so a changed
// bitmap reads back with all its masks.
TEST(DibBmp, AnAlphaMaskIsWrittenBack) {
  for (const BitFields masks :
       {BitFields{0x7C00, 0x03E0, 0x001F, 0x8000}, BitFields{0, 0, 0xF800, 0x07E0}}) {
    // The second mask set has no red and no green at all, so masks of 0 must survive the round
    // trip as well.
    Dib d = PatternDib(3, 2, 16);
    d.SetMasks(masks);
    const Bytes written = d.WriteBmp();
    std::size_t pos = 0;
    const Dib back = Dib::ReadBmp(written, pos);
    EXPECT_EQ(back.Masks(), masks);
    EXPECT_EQ(back, d);
  }
}

// A run of 4-bit pixels alternates between the two halves of its byte, high half first, so 5 times
// 0x12 gives 1 2 1 2 1. The literal of three pixels takes two bytes and its last half byte is
// unused. The run of 15 ends at column 3, so column 4 stays 0.
TEST(DibRle, Rle4AlternatesNibbles) {
  BmpSpec s;
  s.compression = 2;
  s.bpp = 4;
  s.width = 5;
  s.height = 2;
  s.table = GreyTable(16);
  // clang-format off
  s.pixels = {5, 0x12,           // 1 2 1 2 1
              0, 0,              // end of line
              0, 3, 0x34, 0x50,  // literal 3 4 5 (two bytes, already even)
              1, 0xF0,           // 15
              0, 1};
  // clang-format on
  const Dib d = Dib::ReadBmpFile(s.Build());  // size of the data 0: up to the end
  using Rows = std::vector<std::vector<std::uint32_t>>;
  EXPECT_EQ(Pixels(d), (Rows{{3, 4, 5, 15, 0}, {1, 2, 1, 2, 1}}));
  EXPECT_EQ(d.WriteBmp()[30], 0);  // written back uncompressed
}

// ---- malformed input ----

// A valid 8-bit 4 x 2 image, for the cases to spoil.
BmpSpec Valid() {
  // The whole image has 14 + 40 + 8 + 8 = 70 bytes, and its table has just two entries. Each
  // malformed case departs from it, so a failure points to the change made.
  BmpSpec s;
  s.clrUsed = 2;
  s.table = GreyTable(2);
  s.pixels = {0, 1, 0, 1, 1, 0, 1, 0};
  return s;
}

// Leaves the image size field at 0, which makes the decoder read up to the end of the data.
BmpSpec Rle8(Bytes data) {
  BmpSpec s = Valid();
  s.compression = 1;
  s.pixels = std::move(data);
  return s;
}

// Pairs each spoiled image with a piece of the message it must produce. Checking the text and not
// just the type shows that the intended check fired, since several faults could stop the same
// input.
TEST(DibMalformed, EveryBadHeaderIsAClearError) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // Applies a change to a fresh valid spec before building, so offset and file size are worked out
  // again unless the change sets them itself.
  auto with = [](auto change) {
    BmpSpec s = Valid();
    change(s);
    return s.Build();
  };
  Bytes valid = Valid().Build();
  const Case cases[] = {
      {"empty", {}, "file header truncated"},
      {"truncated file header", Bytes(valid.begin(), valid.begin() + 13), "file header truncated"},
      {"bad magic", with([](BmpSpec& s) { s.magic[1] = 'X'; }), "bad magic"},
      {"info header truncated", Bytes(valid.begin(), valid.begin() + 40), "info header truncated"},
      {"info header size 20", with([](BmpSpec& s) { s.headerSize = 20; }), "info header size 20"},
      {"zero width", with([](BmpSpec& s) { s.width = 0; }), "size 0 x 2"},
      {"negative width", with([](BmpSpec& s) { s.width = -4; }), "size -4 x 2"},
      {"zero height", with([](BmpSpec& s) { s.height = 0; }), "size 4 x 0"},
      {"lowest height", with([](BmpSpec& s) { s.height = INT32_MIN; }), "beyond 65535"},
      {"huge", with([](BmpSpec& s) { s.width = s.height = 100000; }), "beyond 65535"},
      {"too many bytes", with([](BmpSpec& s) { s.width = s.height = 65535, s.bpp = 32; }),
       "too large"},
      {"huge but no data", with([](BmpSpec& s) { s.width = s.height = 20000; }),
       "pixel data truncated"},
      {"bpp 3", with([](BmpSpec& s) { s.bpp = 3; }), "depth of 3 bits"},
      {"bpp 0", with([](BmpSpec& s) { s.bpp = 0; }), "depth of 0 bits"},
      {"planes 2", with([](BmpSpec& s) { s.planes = 2; }), "plane count 2"},
      {"RLE8 on 24 bits", with([](BmpSpec& s) { s.bpp = 24, s.compression = 1; }),
       "RLE8 compression on 24 bits"},
      {"RLE4 on 8 bits", with([](BmpSpec& s) { s.compression = 2; }), "RLE4 compression on 8"},
      {"bit fields on 8 bits", with([](BmpSpec& s) { s.compression = 3; }), "bit-field compr"},
      {"embedded JPEG", with([](BmpSpec& s) { s.compression = 4; }), "unsupported compression 4"},
      {"offset beyond the data", with([](BmpSpec& s) { s.offset = 5000; }),
       "offset outside the image"},
      {"offset inside the headers", with([](BmpSpec& s) { s.offset = 40; }),
       "offset outside the image"},
      {"colour count too large", with([](BmpSpec& s) { s.clrUsed = 257; }), "colour count 257"},
      {"palette beyond the data", with([](BmpSpec& s) { s.clrUsed = 200; }),
       "colour table runs into the pixel data"},
      {"pixels truncated", Bytes(valid.begin(), valid.end() - 1), "size field beyond the data"},
      {"size field too small for the pixels",
       with([](BmpSpec& s) { s.fileSize = 14 + 40 + 8 + 4; }), "pixel data truncated"},
      {"size field below the headers", with([](BmpSpec& s) { s.fileSize = 20; }),
       "smaller than the headers"},
      {"masks truncated", with([](BmpSpec& s) {
         // The data ends right after the 54 header bytes, where three masks should follow.
         s.bpp = 32, s.compression = 3, s.table.clear(), s.clrUsed = 0, s.pixels.clear(),
         s.width = 1, s.height = 1;
       }),
       "masks truncated"},
      {"masks overlap", with([](BmpSpec& s) {
         // 0xFF00 and 0xFF0 share bits 8 to 11. A 4 x 2 image at 32 bits would need 32 pixel bytes
         // and only 16 follow, so the masks have to be checked before the pixel size.
         s.bpp = 32, s.compression = 3, s.clrUsed = 0, s.table.clear();
         for (std::uint32_t m : {0xFF00u, 0xFF0u, 0xFu}) Put32(s.table, m);
         s.pixels.assign(16, 0);
       }),
       "masks overlap"},
      {"masks not contiguous", with([](BmpSpec& s) {
         // 0xF00F consists of two separate groups of bits. It overlaps neither of the other masks,
         // so only the check for gaps can reject it.
         s.bpp = 16, s.compression = 3, s.clrUsed = 0, s.table.clear(), s.width = 2;
         for (std::uint32_t m : {0xF00Fu, 0xF0u, 0xF00u}) Put32(s.table, m);
         s.pixels.assign(8, 0);
       }),
       "not contiguous"},
      {"compressed top-down", with([](BmpSpec& s) { s.compression = 1, s.height = -2; }),
       "top-down"},
      {"RLE run past the last row", Rle8({0, 0, 0, 0, 1, 1}).Build(), "beyond the last row"},
      {"RLE delta outside", Rle8({0, 2, 5, 0}).Build(), "delta moves outside"},
      {"RLE delta above", Rle8({0, 2, 0, 3}).Build(), "delta moves outside"},
      {"RLE literal truncated", Rle8({0, 4, 1, 2}).Build(), "RLE data truncated"},
      {"RLE odd byte", Rle8({2, 1, 0}).Build(), "RLE data truncated"},
      {"RLE size beyond data", with([](BmpSpec& s) { s.compression = 1, s.sizeImage = 99; }),
       "compressed pixel data truncated"},
      {"RLE too short for its size", with([](BmpSpec& s) {
         // Two bytes of data stand for 900 million pixels here. The size has to be refused from
         // the header and the data length.
         s.compression = 1, s.width = s.height = 30000, s.pixels = {0, 1};
       }),
       "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    try {
      Dib::ReadBmp(c.bytes, pos);
      ADD_FAILURE() << "no error";
    } catch (const EBitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A failed read must leave the position alone, so the caller still knows where the image
    // began.
    EXPECT_EQ(pos, 0u);
  }
}

// A shortened image must be rejected at every length, because its size field then reaches past the
// data. A single changed byte may still give a readable image, so there either a result or an
// EBitmapError is accepted, and any other exception fails the test.
TEST(DibMalformed, NoTruncationOrSingleByteCorruptionCrashes) {
  BmpSpec rle = Rle8({3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 4, 2, 0, 1});
  rle.sizeImage = 14;
  const Bytes images[] = {Valid().Build(), rle.Build(), PatternDib(5, 3, 4).WriteBmp(),
                          PatternDib(3, 2, 16).WriteBmp()};
  for (const Bytes& image : images) {
    for (std::size_t n = 0; n < image.size(); ++n) {
      std::size_t pos = 0;
      EXPECT_THROW(Dib::ReadBmp(std::span(image.data(), n), pos), EBitmapError) << n;
    }
    for (std::size_t at = 0; at < image.size(); ++at) {
      // Values at the edges of the signed and unsigned byte ranges, tried at every position, so
      // each header field is hit in each of its bytes.
      for (std::uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes bad = image;
        bad[at] = v;
        try {
          std::size_t pos = 0;
          const Dib d = Dib::ReadBmp(bad, pos);
          // Even when a damaged image is accepted, the position may not pass the end of the data.
          EXPECT_LE(pos, bad.size());
          (void)d.ToQImage();
        } catch (const EBitmapError&) {
        }
      }
    }
  }
}

TEST(DibMalformed, AFileOnDiskThatIsMissing) {
  EXPECT_THROW(Dib::LoadFromFile("/nonexistent/picture.bmp"), EBitmapError);
}

// ---- pictures for drawing ----

TEST(DibQImage, ColoursMatchEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bpp);
    Dib d = PatternDib(5, 3, bpp);
    // The pattern goes past this table early: the fourth pixel is 3 * 37 + 11 = 122 with only 100
    // entries. ToQImage and PixelColor have to agree on such an index too.
    if (bpp == 8) d.SetPalette(std::vector<RgbQuad>(100, RgbQuad{1, 2, 3, 0}));  // short table
    const QImage img = d.ToQImage();
    ASSERT_EQ(img.width(), 5);
    ASSERT_EQ(img.height(), 3);
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 5; ++x) {
        const Color c = d.PixelColor(x, y);
        ASSERT_EQ(img.pixel(x, y), qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) << x << "," << y;
      }
  }
  Dib rgb565 = PatternDib(5, 3, 16);
  rgb565.SetMasks({0xF800, 0x07E0, 0x001F, 0});
  for (std::int32_t x = 0; x < 5; ++x) {
    const Color c = rgb565.PixelColor(x, 1);
    EXPECT_EQ(rgb565.ToQImage().pixel(x, 1), qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  Dib odd = PatternDib(2, 2, 32);
  // Ten-bit channels have to be scaled down: red 1023 becomes 255.
  odd.SetMasks({0x3FF00000, 0x000FFC00, 0x000003FF, 0});  // 10-10-10
  odd.SetPixel(0, 0, 0x3FF00000);
  EXPECT_EQ(odd.ToQImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(DibQImage, FromAPictureAtEachDepth) {
  QImage img(7, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) img.setPixel(x, y, qRgb(x * 30, y * 100, 255 - x * 30));
  for (int bpp : {24, 32}) {
    const Dib d = Dib::FromQImage(img, bpp);
    // Pixel (3, 1) was set to 3 * 30, 1 * 100 and 255 - 90, which gives 90, 100, 165.
    EXPECT_EQ(d.PixelColor(3, 1), RGB(90, 100, 165));
    EXPECT_EQ(d.ToQImage().convertToFormat(QImage::Format_RGB32), img);
  }
  EXPECT_EQ(Dib::FromQImage(img, 8).BitsPerPixel(), 8);
  // Depth 4 is refused for conversion although a Dib can have it.
  EXPECT_THROW(Dib::FromQImage(img, 4), EBitmapError);
  EXPECT_THROW(Dib::FromQImage(QImage(), 24), EBitmapError);
}

TEST(DibConstruct, SizesAndDepthsAreChecked) {
  EXPECT_THROW(Dib(0, 1, 24), EBitmapError);
  EXPECT_THROW(Dib(1, 70000, 24), EBitmapError);
  EXPECT_THROW(Dib(1, 1, 2), EBitmapError);
  // Each side is within 65535, but the pixels would take 60000 * 60000 * 4 = 14.4 billion bytes,
  // so the product must be checked as well.
  EXPECT_THROW(Dib(60000, 60000, 32), EBitmapError);
  Dib d(3, 3, 8);
  // Columns run from 0 to 2, so x = 3 is the first one outside.
  EXPECT_THROW(d.SetPixel(3, 0, 1), EBitmapError);
  EXPECT_THROW(d.SetPalette(std::vector<RgbQuad>(257)), EBitmapError);
  // Masks describe packed colours and are refused at 8 bits, where a pixel is a palette index.
  EXPECT_THROW(d.SetMasks({0xFF, 0xFF00, 0xFF0000, 0}), EBitmapError);
  // A default Dib has no picture, so there is nothing to write and it throws.
  EXPECT_THROW(Dib().WriteBmp(), EBitmapError);
}

}  // namespace
}  // namespace gdi
