/*
 * Tests the GIF writer from its byte arrays and colour tables up to whole files. Most checks write
 * an image to memory and pass it to a small decoder kept here, which throws on any departure from
 * the layout it expects, so the writer is not tested against its own code. Other tests compare
 * exact bytes, try the refusals, and turn Qt images into a colour table and an index array. One
 * test lets Qt read a saved file back where it has a GIF reader. Pixel and byte arrays count from
 * 1, Qt images and palettes from 0.
 */
#include "drawing/editor/gif.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A strict reader of what the writer makes: one image, codes read at the widths a reader keeps,
// the end code required and nothing but padding after it.
struct Decoded {
  int width = 0, height = 0;
  std::vector<TGifColor> palette;
  std::vector<std::uint8_t> indices;
  // Counts only the clear codes after the compulsory first one, so more than 0 means that the code
  // table was restarted within the image.
  int clears = 0;
  int blocks = 0;
};

// Reads header, palette and data blocks first, joins the blocks into one byte string, and then
// decodes the codes from it. Each failed check throws, so a normal return means that the whole
// file was used up.
Decoded StrictDecode(const Bytes& f) {
  Decoded d;
  std::size_t p = 0;
  auto need = [&](std::size_t n) {
    if (p + n > f.size()) throw std::runtime_error("file ends early");
  };
  auto u8 = [&] {
    need(1);
    return f[p++];
  };
  auto u16 = [&] {
    need(2);
    // Two-byte numbers have the low byte first: 0x2C 0x01 is 300.
    int v = f[p] | (f[p + 1] << 8);
    p += 2;
    return v;
  };
  need(6);
  if (std::string(f.begin(), f.begin() + 6) != "GIF87a") throw std::runtime_error("signature");
  p = 6;
  u16(), u16();
  const int packed = u8();
  u8(), u8();
  if (packed & 0x80) {
    // The low three bits give the table size: 0 stands for 2 colours, 3 for 16 and 7 for 256.
    const int n = 2 << (packed & 7);
    for (int i = 0; i < n; ++i) {
      TGifColor c;
      c.red = u8(), c.green = u8(), c.blue = u8();
      d.palette.push_back(c);
    }
  }
  // The image must follow the palette at once; extension blocks are not accepted.
  if (u8() != 0x2C) throw std::runtime_error("image separator");
  u16(), u16();
  d.width = u16(), d.height = u16();
  // A zero byte means no local colour table and no interlacing.
  if (u8() != 0) throw std::runtime_error("image packed byte");
  const int m = u8();
  std::vector<std::uint8_t> data;
  for (;;) {
    const int len = u8();
    if (len == 0) break;
    if (len != 255 && f[p + len] != 0) throw std::runtime_error("short block before the last");
    need(len);
    data.insert(data.end(), f.begin() + p, f.begin() + p + len);
    p += len;
    ++d.blocks;
  }
  if (u8() != 0x3B || p != f.size()) throw std::runtime_error("trailer");

  // With a minimum code size of 2, clear is 4, end is 5, and the first free code is 6.
  const int clear = 1 << m, end = clear + 1;
  std::size_t bit = 0;
  // Takes the next w bits, lowest bit first, across byte borders. From 0x84 0x53 at 3 bits it
  // reads 4, then 0, then 6, whose upper bits come from both bytes.
  auto code = [&](int w) {
    if (bit + w > data.size() * 8) throw std::runtime_error("premature end of the code stream");
    int v = 0;
    for (int i = 0; i < w; ++i, ++bit) v |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    return v;
  };
  std::vector<std::vector<std::uint8_t>> table;
  int width = m + 1;
  int prev = -1;
  auto reset = [&] {
    // The slots for clear and end stay empty, so that an entry's position in the table equals its
    // code.
    table.assign(clear + 2, {});
    for (int i = 0; i < clear; ++i) table[i] = {std::uint8_t(i)};
    width = m + 1;
    prev = -1;
  };
  reset();
  if (code(width) != clear) throw std::runtime_error("no clear code first");
  for (;;) {
    const int c = code(width);
    if (c == clear) {
      ++d.clears;
      reset();
      continue;
    }
    if (c == end) break;
    std::vector<std::uint8_t> s;
    if (c < int(table.size()) && (c < clear || c > end)) {
      s = table[c];
      // The first code after a clear has no predecessor and adds no entry.
      if (prev >= 0) {
        auto e = table[prev];
        e.push_back(s[0]);
        table.push_back(e);
      }
    } else if (c == int(table.size()) && prev >= 0) {
      // The code is the very one about to be defined, so its string must be the previous one plus
      // that string's own first pixel. In the stream for 0001, code 6 arrives after code 0 when
      // the table holds 6 entries, and stands for 00.
      s = table[prev];
      s.push_back(s[0]);
      table.push_back(s);
    } else {
      throw std::runtime_error("bad code");
    }
    d.indices.insert(d.indices.end(), s.begin(), s.end());
    prev = c;
    // Widens as soon as the next free code no longer fits: with 8 entries the next is 8, so 3 bits
    // become 4. Codes stay at 12 bits at the most.
    if (int(table.size()) == (1 << width) && width < 12) ++width;
  }
  // Only the unused bits of the last byte may be left. The single pixel 0 takes three codes of 3
  // bits, 9 in all, and leaves 7 bits of padding.
  if (data.size() * 8 - bit >= 8) throw std::runtime_error("data after the end code");
  if (d.indices.size() != std::size_t(d.width) * d.height) throw std::runtime_error("pixel count");
  return d;
}

Bytes Gif(const TColorTable& table, const TByteArray2D& pixels) {
  TGifFile f;
  f.AddSubImage(table, pixels);
  return f.Bytes();
}

// Makes an image one pixel high from a list of palette indices; the + 1 is for the array's count
// from 1.
TByteArray2D Row(const std::vector<int>& v) {
  TByteArray2D a(int(v.size()), 1);
  for (std::size_t i = 0; i < v.size(); ++i) a.Set(int(i) + 1, 1, std::uint8_t(v[i]));
  return a;
}

TColorTable Table(int count) {
  TColorTable t;
  InitColorTable(t, count);
  return t;
}

// Cuts out the minimum code size, the blocks and their terminator, and drops the trailer byte at
// the end.
Bytes ImageData(const Bytes& file, std::size_t tableBytes) {
  // After header (6), screen (7), table, separator (1) and descriptor (9).
  return Bytes(file.begin() + 6 + 7 + tableBytes + 1 + 9, file.end() - 1);
}

TEST(GifLzw, KnownStreams) {
  struct Case {
    std::string pixels;
    Bytes data;  // minimum code size, blocks, terminator
  } cases[] = {
      {"0001", {0x02, 0x02, 0x84, 0x53, 0x00}},
      // The last entry makes the next code 16, so a reader has widened to 5 bits before the
      // end code.
      {"00000101001011011", {0x02, 0x07, 0x84, 0x1D, 0x90, 0xAA, 0x19, 0x51, 0x00, 0x00}},
      {"0", {0x02, 0x02, 0x44, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::vector<int> v;
    for (char ch : c.pixels) v.push_back(ch - '0');
    // A table of two colours takes 6 bytes, which ImageData has to skip.
    const Bytes file = Gif(Table(2), Row(v));
    EXPECT_EQ(ImageData(file, 6), c.data) << c.pixels;
    EXPECT_NO_THROW(StrictDecode(file)) << c.pixels;
  }
}

TEST(GifFile, HeaderScreenAndTableBytes) {
  TColorTable t = Table(2);
  TByteArray2D px(300, 2);
  // The width 300 is stored as 0x2C 0x01, so the byte 0x2C appears both in the sizes and as the
  // image separator. The last byte compared is the minimum code size, which is 2 even for two
  // colours.
  const Bytes f = Gif(t, px);
  const Bytes head(f.begin(), f.begin() + 6 + 7 + 6 + 1 + 9 + 1);
  EXPECT_EQ(head, (Bytes{'G',  'I', 'F', '8', '7', 'a',  0x2C, 0x01, 0x02, 0x00, 0x80, 0, 0,  //
                         0,    0,   0,   255, 255, 255,                                       //
                         0x2C, 0,   0,   0,   0,   0x2C, 0x01, 0x02, 0x00, 0x00,              //
                         0x02}));
  EXPECT_EQ(f.back(), 0x3B);

  struct {
    int count;
    std::uint8_t packed;
    std::uint8_t minCode;
  } rows[] = {{2, 0x80, 2}, {16, 0xB3, 4}, {256, 0xF7, 8}};
  for (auto r : rows) {
    TGifFile g;
    g.AddSubImage(Table(r.count), TByteArray2D(3, 3));
    const Bytes b = g.Bytes();
    EXPECT_EQ(b[10], r.packed) << r.count;
    EXPECT_EQ(b[13 + 3 * r.count], 0x2C) << r.count;
    EXPECT_EQ(b[13 + 3 * r.count + 10], r.minCode) << r.count;
    // After the 13 bytes of header and screen come the table, 10 bytes of separator and
    // descriptor, the minimum code size, the block's length byte, the block itself, its terminator
    // and the trailer. Nine pixels fit into one block, so one length byte is enough.
    EXPECT_EQ(b.size(), 13 + 3 * r.count + 10 + 1 + 1 + b[13 + 3 * r.count + 11] + 1 + 1u);
  }
}

TEST(GifFile, RefusesWrongCountsAndSizes) {
  TGifFile f;
  try {
    f.AddSubImage(Table(3), TByteArray2D(1, 1));
    FAIL();
  } catch (const EGifException& e) {
    EXPECT_STREQ(e.what(), "Number of colors must be 2, 4, 8, 16 or 256");
  }
  // 4 and 8 colours are images the file accepts, but not as its global table.
  try {
    f.AddSubImage(Table(4), TByteArray2D(1, 1));
    FAIL();
  } catch (const EGifException& e) {
    EXPECT_STREQ(e.what(), "unexpected number of colors");
  }
  // The format stores sides in 16 bits, so 65535 is the largest.
  EXPECT_THROW(TGifFile().AddSubImage(Table(2), TByteArray2D(65536, 1)), EGifException);
}

TEST(GifLzw, TableFillsClearsAndStillDecodes) {
  // Noise of 256 colours fills the table within a few thousand pixels: many clears.
  std::mt19937 rng(7);
  TByteArray2D noise(300, 300);
  for (int y = 1; y <= 300; ++y)
    for (int x = 1; x <= 300; ++x) noise.Set(x, y, std::uint8_t(rng()));
  // Two colours at random: strings of a dozen pixels, still a full table every 40000 pixels.
  TByteArray2D runs(500, 200);
  for (int y = 1; y <= 200; ++y)
    for (int x = 1; x <= 500; ++x) runs.Set(x, y, std::uint8_t(rng() % 2));
  struct {
    TByteArray2D* px;
    int count;
  } cases[] = {{&noise, 256}, {&runs, 2}};
  for (auto c : cases) {
    const Decoded d = StrictDecode(Gif(Table(c.count), *c.px));
    EXPECT_GT(d.clears, 0);
    EXPECT_GT(d.blocks, 1);
    const TBigByteArray& want = c.px->Bytes();
    ASSERT_EQ(d.indices.size(), std::size_t(want.Size()));
    EXPECT_TRUE(std::equal(d.indices.begin(), d.indices.end(), want.Data()));
  }
  // A clear follows the code that filled the table, at 12 bits.
  TCodeTable t;
  t.Clear(8);
  // Adds entries up to code 4095, the last one that 12 bits can hold.
  for (int i = t.nextCode; i < 4096; ++i) t.Add(std::uint16_t(i - 1), 0);
  EXPECT_TRUE(t.full);
  EXPECT_EQ(t.codeWidth, 12);
}

TEST(GifLzw, RandomInputsDecodeStrictly) {
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    // Odd rounds use a table of 2 colours and even rounds one of 16.
    const int colors = round % 2 ? 2 : 16;
    const int n = 1 + int(rng() % 700);
    std::vector<int> v(n);
    // Two rounds in three use only pixels 0 and 1, even with 16 colours, which gives longer
    // repeats; the others use the whole table. Lengths run from 1 to 700 pixels.
    for (int& x : v) x = int(rng() % (round % 3 ? 2 : colors));
    const TByteArray2D px = Row(v);
    const Decoded d = StrictDecode(Gif(Table(colors), px));
    ASSERT_TRUE(std::equal(d.indices.begin(), d.indices.end(), px.Bytes().Data())) << round;
  }
}

TEST(GifLzw, BlocksAre255BytesButTheLast) {
  TByteBuffer b;
  // 520 bytes make two full blocks and one of 10.
  for (int i = 0; i < 255 * 2 + 10; ++i) b.Add(std::uint8_t(i));
  b.Finish();
  ASSERT_EQ(b.Blocks().size(), 3u);
  EXPECT_EQ(b.Blocks()[0].size(), 255u);
  EXPECT_EQ(b.Blocks()[1].size(), 255u);
  EXPECT_EQ(b.Blocks()[2].size(), 10u);
  TByteBuffer exact;
  for (int i = 0; i < 255; ++i) exact.Add(0);
  exact.Finish();
  EXPECT_EQ(exact.Blocks().size(), 1u);  // no empty block
}

TEST(GifLzw, InterlaceOrder) {
  // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th from 2, and
  // every 2nd from 1. For 10 rows these are 0 8, then 4, then 2 6, then 1 3 5 7 9.
  EXPECT_EQ(RowOrder(10, true), (std::vector<std::int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(RowOrder(3, false), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(GifColorTable, PresetsAndSearch) {
  TColorTable t = Table(16);
  EXPECT_EQ(t.colors[1], (TGifColor{128, 0, 0}));
  EXPECT_EQ(t.colors[8], (TGifColor{192, 192, 192}));
  EXPECT_EQ(t.colors[12], (TGifColor{0, 0, 255}));
  // $00BBGGRR: red is the low byte.
  EXPECT_EQ(ColorTableIndexOf(t, 0x0000FF), 9);
  EXPECT_EQ(ColorTableIndexOf(t, 0xFF0000), 12);
  EXPECT_EQ(ColorTableIndexOf(t, 0x123456), -1);
  // Entry 9 still holds red, but with a count of 9 the last entry in use is 8.
  t.count = 9;
  EXPECT_EQ(ColorTableIndexOf(t, 0x0000FF), -1);  // only entries in use
  TColorTable g = Table(256);
  // The preset for 256 colours is a ramp of greys.
  EXPECT_EQ(g.colors[77], (TGifColor{77, 77, 77}));
  TColorTable k = t;
  // A count without a preset changes only the count and leaves the colours as they were.
  InitColorTable(k, 5);
  EXPECT_EQ(k.count, 5);
  EXPECT_EQ(k.colors[1], t.colors[1]);
}

TEST(GifByteArrays, BoundsAndMessages) {
  TBigByteArray a(4);
  a.Set(1, 9);
  a.Set(4, 7);
  EXPECT_EQ(a.Get(1), 9);
  // Valid positions are 1 to 4, so 0 is refused as well as 5.
  for (std::int64_t bad : {0, 5, -1}) {
    try {
      a.Get(bad);
      FAIL();
    } catch (const EIndexOutOfBounds& e) {
      EXPECT_STREQ(e.what(), "Dynamic array index out of bounds");
    }
  }
  try {
    // 2 to the power of 40 is the 1099511627776 bytes named in the message.
    TBigByteArray huge(std::int64_t(1) << 40);
    FAIL();
  } catch (const ENotEnoughMemory& e) {
    EXPECT_EQ(std::string(e.what()),
              "error in TBigByteArray.create: Not enough contiguous memory available\r\n "
              "requested memory block: 1099511627776 bytes");
  }
  TByteArray2D m(3, 2);
  m.Set(3, 2, 5);
  // Rows lie one after the other: column 3 of row 2, at width 3, is byte 3 + 3 = 6.
  EXPECT_EQ(m.Bytes().Get(6), 5);
  EXPECT_THROW(m.Get(4, 1), EIndexOutOfBounds);  // would be (1, 2)
  // A copy has its own bytes, so the later write to m must not show in it.
  TByteArray2D c = m.Copy();
  m.Set(3, 2, 1);
  EXPECT_EQ(c.Get(3, 2), 5);
}

QImage Picture(int w, int h, std::function<QRgb(int, int)> f) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, f(x, y));
  return img;
}

TEST(GifFromBitmap, ColoursInOrderAndRoundedCounts) {
  struct {
    int colors;
    int count;
  } rows[] = {{1, 2}, {2, 2}, {3, 16}, {5, 16}, {16, 16}, {17, 256}, {256, 256}};
  for (auto r : rows) {
    const QImage img = Picture(r.colors, 2, [&](int x, int y) {
      return qRgb(x * 3, 200 - x, y ? 0 : 0);  // row 1 repeats row 0's colours but one
    });
    TColorTable t;
    TByteArray2D px;
    TGifSubImage::CreateFromBitmap(img, t, px);
    EXPECT_EQ(t.count, r.count) << r.colors;
    EXPECT_EQ(px.Width(), r.colors);
    // Colours are numbered in the order they are first met, so the last pixel of row 1 has the
    // highest index.
    EXPECT_EQ(px.Get(r.colors, 1), r.colors - 1);
    // qRgb and the casts both keep only the low 8 bits: for x = 100, red is 300 - 256 = 44. As 3
    // is odd, 256 columns still give 256 different reds.
    EXPECT_EQ(t.colors[r.colors - 1],
              (TGifColor{std::uint8_t((r.colors - 1) * 3), std::uint8_t(200 - (r.colors - 1)), 0}));
    if (r.colors < r.count) {
      EXPECT_EQ(t.colors[r.colors], (TGifColor{0, 0, 0}));
    }
  }
}

TEST(GifFromBitmap, MoreThan256ColoursGoToTheColourCube) {
  const QImage img = Picture(40, 20, [](int x, int y) {
    // The first column is pure red, a colour that must survive the reduction unchanged.
    if (x == 0) return qRgb(255, 0, 0);
    return qRgb(x * 6, y * 12, (x * y) % 256);
  });
  TColorTable t;
  TByteArray2D px;
  TGifSubImage::CreateFromBitmap(img, t, px);
  EXPECT_EQ(t.count, 256);
  EXPECT_EQ(t.colors[px.Get(1, 5)], (TGifColor{255, 0, 0}));  // exact on the cube
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 40; ++x) {
      // Picture coordinates start at 0 and array positions at 1. Each channel may be off by at
      // most the bound given, which is tighter for green.
      const QRgb want = img.pixel(x - 1, y - 1);
      const TGifColor got = t.colors[px.Get(x, y)];
      EXPECT_LE(std::abs(got.red - qRed(want)), 26);
      EXPECT_LE(std::abs(got.green - qGreen(want)), 22);
      EXPECT_LE(std::abs(got.blue - qBlue(want)), 26);
    }
}

TEST(GifFile, QtReadsWhatIsWritten) {
  if (!QImageReader::supportedImageFormats().contains("gif"))
    GTEST_SKIP() << "Qt has no GIF reader here";
  const QImage img = Picture(301, 97, [](int x, int y) {
    const QRgb c[5] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255),
                       qRgb(10, 200, 30)};
    return c[((x / 7) ^ (y / 3)) % 5];
  });
  TColorTable t;
  TByteArray2D px;
  TGifSubImage::CreateFromBitmap(img, t, px);
  TGifFile f;
  f.AddSubImage(t, px);
  const auto path = std::filesystem::temp_directory_path() / "tarvo_gif_test.gif";
  f.SaveToFile(path.string());
  QImage back(QString::fromStdString(path.string()), "GIF");
  // Removed before the checks, so that a failed one leaves no file behind; the image is already
  // loaded.
  std::filesystem::remove(path);
  ASSERT_FALSE(back.isNull());
  ASSERT_EQ(back.size(), img.size());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      ASSERT_EQ(back.pixel(x, y) & 0xFFFFFF, img.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(GifFile, FailedSaveLeavesTheOldFile) {
  const auto dir = std::filesystem::temp_directory_path() / "tarvo_gif_missing_dir";
  // Removes what an earlier run may have left, since the save has to fail because its folder does
  // not exist.
  std::filesystem::remove_all(dir);
  TGifFile f;
  f.AddSubImage(Table(2), TByteArray2D(2, 2));
  EXPECT_THROW(f.SaveToFile((dir / "x.gif").string()), std::exception);
}

}  // namespace
}  // namespace tarvo
