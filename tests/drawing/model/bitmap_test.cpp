/*
 * Pins down how TPixelBitmap loads, sizes, turns, draws and stores a picture. Pattern builds
 * repeatable pictures, which reach the element directly, as BMP files in a TempFolder, or inside a
 * record in a memory stream. Drawing is checked against recorded device calls and, in one test,
 * against real pixels. The record tests share one layout, 23 + 16 bytes of element data and then a
 * complete BMP, so a change ahead of the picture shifts the offsets in several of them.
 */
#include "drawing/model/bitmap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "drawing/model/errors.h"
#include "drawing/model/junction.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/stream.h"
#include "tests/drawing/model/test_canvas.h"

namespace tarvo {
namespace {

using gdi::RecordingDevice;
using Op = RecordingDevice::Op;

// A page canvas at a zoom: one logical unit is one drawing unit.
using Page = test::Recorder;

// A picture whose every pixel differs from the others.
gdi::Dib Pattern(std::int32_t w, std::int32_t h, int bits) {
  gdi::Dib dib(w, h, bits);
  // The mask keeps a value within the depth: 1 at 1 bit, 15 at 4 bits, 255 at 8 bits. Deep
  // pictures take a constant, because shifting a 32-bit value by 32 is undefined.
  const std::uint32_t values = bits >= 24 ? 0xFFFFFFu : (1u << bits) - 1;
  // The pixel number plus one is multiplied modulo 2^32 and shifted down to mix the values. Equal
  // arguments give an equal picture, which lets a test build its expected picture again.
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      dib.SetPixel(x, y, ((std::uint32_t(y * w + x) + 1) * 2654435761u >> 7) & values);
  return dib;
}

// Owns a fresh folder and deletes it with its contents at the end of the scope, also after a
// failed ASSERT.
class TempFolder {
 public:
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "bitmap_test_XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("no temporary folder");
    path_ = t;
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string file = (path_ / name).string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // caller opens the file by the returned name.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> Bmp(std::int32_t w, std::int32_t h, std::int32_t ppmX,
                              std::int32_t ppmY) {
  gdi::Dib dib = Pattern(w, h, 24);
  dib.SetPelsPerMeter(ppmX, ppmY);
  return dib.WriteBmp();
}

// A BMP with the old 12-byte header, which has no resolution: 2 by 1 pixels of 24 bits.
std::vector<std::uint8_t> CoreHeaderBmp() {
  // The file size is 14 + 12 + 8 = 34 and the pixels start at 14 + 12 = 26. Two pixels of 3 bytes
  // make 6, padded to 8 because BMP rows end on a multiple of 4.
  return {'B', 'M', 34,  0,   0,   0,   0, 0, 0, 0, 26, 0, 0, 0,  // file header
          12,  0,   0,   0,   2,   0,   1, 0, 1, 0, 24, 0,        // core header
          0,   0,   255, 255, 255, 255, 0, 0};                    // one row
}

// One inch is 254 logical units. 3780 pixels per metre is 96 per inch, so 96 by 48 pixels become
// 254 by 127 units, and from (100, 100) the far corner is (354, 227). A resolution that is zero,
// negative or rounds to zero per inch counts as 72, for each axis on its own: 96 / 72 * 254 =
// 338.67.
TEST(BitmapPicture, SizeFollowsTheResolution) {
  TempFolder folder;
  const struct {
    std::int32_t ppmX, ppmY;
    TFloatRect rect;
  } table[] = {
      {3780, 3780, {100, 100, 354, 227}},  // 96 pixels per inch
      {0, 0, {100, 100, 100 + 96 / 72.0f * 254, 100 + 48 / 72.0f * 254}},
      {-3780, 1, {100, 100, 100 + 96 / 72.0f * 254, 100 + 48 / 72.0f * 254}},
      {3780, 0, {100, 100, 354, 100 + 48 / 72.0f * 254}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.ppmX);
    const std::string file = folder.Write("p.bmp", Bmp(96, 48, row.ppmX, row.ppmY));
    TPixelBitmap e;
    e.LoadPicture(file, {100, 100});
    EXPECT_EQ(e.Bitmap.Width(), 96);
    EXPECT_EQ(e.Bitmap.Height(), 48);
    EXPECT_NEAR(e.Rect.x1, row.rect.x1, 1e-3);
    EXPECT_NEAR(e.Rect.y1, row.rect.y1, 1e-3);
    EXPECT_NEAR(e.Rect.x2, row.rect.x2, 1e-3);
    EXPECT_NEAR(e.Rect.y2, row.rect.y2, 1e-3);
  }
}

TEST(BitmapPicture, ResolutionComesOnlyFromAFullInfoHeader) {
  TempFolder folder;
  // The value is rounded and not cut off: 11811 * 0.0254 = 299.9994 has to give 300.
  EXPECT_EQ(ReadBitmapResolution(folder.Write("a.bmp", Bmp(4, 4, 3780, 11811))),
            (gdi::Size{96, 300}));
  EXPECT_EQ(ReadBitmapResolution(folder.Write("b.bmp", CoreHeaderBmp())), (gdi::Size{72, 72}));
  TPixelBitmap e;
  e.LoadPicture(folder.Write("c.bmp", CoreHeaderBmp()), {0, 0});
  EXPECT_NEAR(e.Rect.x2, 2 / 72.0 * 254, 1e-3);
  EXPECT_THROW(ReadBitmapResolution(folder.Write("d.bmp", {'B', 'M', 0, 0})), vcl::EReadError);
}

// Loading has to finish reading the file before it touches Bitmap or Rect. The first name holds a
// broken picture and the second does not exist, so decoding and opening each fail once.
TEST(BitmapPicture, AFileThatIsNoPictureLeavesTheElementAsItWas) {
  TempFolder folder;
  TPixelBitmap e;
  e.Bitmap = Pattern(3, 2, 24);
  e.Rect = {1, 2, 3, 4};
  const std::string junk = folder.Write("junk.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_ANY_THROW(e.LoadPicture(junk, {100, 100}));
  EXPECT_ANY_THROW(e.LoadPicture(junk + ".missing", {100, 100}));
  EXPECT_EQ(e.Bitmap, Pattern(3, 2, 24));
  EXPECT_EQ(e.Rect, (TFloatRect{1, 2, 3, 4}));
}

TEST(BitmapPicture, TurnsClockwiseWithItsRectangle) {
  TPixelBitmap e;
  const gdi::Dib old = Pattern(3, 2, 24);
  e.Bitmap = old;
  e.Rect = {0, 0, 30, 20};
  e.Rotate90({0, 0});
  // With y pointing down, a clockwise turn about the origin takes (x, y) to (-y, x): the corner
  // (30, 20) goes to (-20, 30), and the edges are put back in ascending order.
  EXPECT_EQ(e.Rect, (TFloatRect{-20, 0, 0, 30}));
  ASSERT_EQ(e.Bitmap.Width(), 2);
  ASSERT_EQ(e.Bitmap.Height(), 3);
  // The top-left pixel moves to the top right, as the corner of the rectangle does.
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(e.Bitmap.GetPixel(1 - y, x), old.GetPixel(x, y)) << x << "," << y;
}

TEST(BitmapPicture, MirrorsFlipThePixels) {
  const gdi::Dib old = Pattern(3, 2, 24);
  TPixelBitmap h;
  h.Bitmap = old;
  h.Rect = {0, 0, 30, 20};
  h.MirrorH({0, 0});
  EXPECT_EQ(h.Rect, (TFloatRect{-30, 0, 0, 20}));
  TPixelBitmap v;
  v.Bitmap = old;
  v.Rect = {0, 0, 30, 20};
  v.MirrorV({0, 0});
  EXPECT_EQ(v.Rect, (TFloatRect{0, -20, 30, 0}));
  // A mirrored column x lands at 2 - x and a mirrored row y at 1 - y, the last index minus the old
  // one; the other coordinate stays.
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(h.Bitmap.GetPixel(2 - x, y), old.GetPixel(x, y));
      EXPECT_EQ(v.Bitmap.GetPixel(x, 1 - y), old.GetPixel(x, y));
    }
  }
}

// Widths of 5 and 3 do not fill whole bytes at 1 and 4 bits, so the turns have to handle pixels
// that share a byte and rows that end in padding.
TEST(BitmapPicture, FourTurnsGiveTheSamePixelsAtEveryDepth) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    TPixelBitmap e;
    const gdi::Dib old = Pattern(5, 3, bits);
    e.Bitmap = old;
    e.Rect = {0, 0, 50, 30};
    for (int i = 0; i < 4; ++i) e.Rotate90({7, 9});
    EXPECT_EQ(e.Bitmap, old);
    EXPECT_EQ(e.Rect, (TFloatRect{0, 0, 50, 30}));
  }
}

TEST(BitmapPicture, ScaleKeepsAtLeastOneMillimetre) {
  TPixelBitmap e;
  e.Rect = {0, 0, 100, 50};
  // 100 * 0.03 = 3 units is below the least width and is raised to 10, while 50 * 2 = 100 stands.
  e.Scale({0, 0}, 0.03f, 2);
  EXPECT_EQ(e.Rect, (TFloatRect{0, 0, 10, 100}));
  // This starts from the 10 by 100 left by the first call: x2 becomes 10 * -0.5 = -5 and y2
  // becomes 100 * 0.01 = 1, before both are corrected.
  e.Scale({0, 0}, -0.5f, 0.01f);  // turned over and too small: 10 units to the right of x1
  EXPECT_EQ(e.Rect, (TFloatRect{0, 0, 10, 10}));
}

TEST(BitmapPicture, RegionIsThePlainRectangle) {
  Page page;
  TPixelBitmap e;
  e.Rect = {10, 20, 50, 40};
  EXPECT_TRUE(e.HitTest(page.canvas, 10, 20));
  EXPECT_TRUE(e.HitTest(page.canvas, 49, 39));
  EXPECT_FALSE(e.HitTest(page.canvas, 50, 30));
  EXPECT_FALSE(e.HitTest(page.canvas, 9, 30));
  // Every side moves out by 23: 10 - 23 = -13 and 50 + 23 = 73. The margin is there although the
  // element is not selected.
  EXPECT_EQ(e.GetDeviceRect(page.canvas), (gdi::Rect{-13, -3, 73, 63}));  // 21 + 2
  EXPECT_EQ(e.GetRefPoint(), (TFloatPoint{10, 20}));
}

TEST(BitmapPicture, DrawsStretchedAndFramedWhenSelected) {
  TPixelBitmap e;
  e.Bitmap = Pattern(3, 2, 24);
  e.Rect = {10, 20, 50.4f, 40};
  Page page;
  e.Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  EXPECT_EQ(page.device.records[0].op, Op::StretchDib);
  EXPECT_EQ(page.device.records[0].rect, (gdi::Rect{10, 20, 50, 40}));
  EXPECT_EQ(page.device.records[0].dib, &e.Bitmap);

  Page selected;
  e.Selected = true;
  e.Draw(selected.canvas);
  ASSERT_EQ(selected.device.records.size(), 2u);
  const auto& frame = selected.device.records[1];
  EXPECT_EQ(frame.op, Op::Rectangle);
  EXPECT_EQ(frame.state.pen, (gdi::Pen{SelectedColor, 8, gdi::psSolid, gdi::pmCopy}));
  EXPECT_EQ(frame.state.brush.style, gdi::bsClear);
  // Draw has to hand the canvas back with the brush and pen it found, or whatever is drawn next
  // would get the frame's settings.
  EXPECT_EQ(selected.canvas.brush.style, gdi::bsSolid);
  EXPECT_EQ(selected.canvas.pen.width, 0);
}

TEST(BitmapPicture, DrawsUprightIntoItsRectangle) {
  // 2 by 2 pixels, red at the top left, stretched to 40 by 20.
  gdi::Dib dib(2, 2, 24);
  dib.SetPixel(0, 0, 0xFF0000);
  dib.SetPixel(1, 0, 0x00FF00);
  dib.SetPixel(0, 1, 0x0000FF);
  dib.SetPixel(1, 1, 0x808080);
  TPixelBitmap e;
  e.Bitmap = dib;
  e.Rect = {10, 10, 50, 30};
  test::Raster raster(60, 40, 1.0);
  e.Draw(raster.canvas);
  // Each source pixel covers 20 by 10, so the four samples lie well inside their own quarter. A
  // picture drawn upside down would show blue and grey at the top.
  EXPECT_EQ(raster.Pixel(15, 14), 0xFF0000u);
  EXPECT_EQ(raster.Pixel(45, 14), 0x00FF00u);
  EXPECT_EQ(raster.Pixel(15, 25), 0x0000FFu);
  EXPECT_EQ(raster.Pixel(45, 25), 0x808080u);
  EXPECT_EQ(raster.Pixel(50, 30), 0xFFFFFFu);  // outside, the white page
}

TEST(BitmapPicture, FeedbackIsADottedFrameOnly) {
  for (int bits : {32, 8}) {
    TPixelBitmap e;
    e.Bitmap = Pattern(3, 2, 24);
    e.Rect = {10, 20, 50, 40};
    Page page;
    page.device.SetBitsPerPixel(bits);
    // The pen mode tells Draw that this is feedback. Both expected modes undo themselves when the
    // same frame is drawn twice; below 9 bits per pixel pmNot takes the place of pmNotXor.
    page.canvas.pen.mode = gdi::pmNotXor;
    e.Draw(page.canvas);
    ASSERT_EQ(page.device.records.size(), 1u);
    const auto& frame = page.device.records[0];
    EXPECT_EQ(frame.op, Op::Rectangle);
    EXPECT_EQ(frame.state.pen,
              (gdi::Pen{SelectedColor, 0, gdi::psDot, bits < 9 ? gdi::pmNot : gdi::pmNotXor}));
    EXPECT_EQ(frame.state.brush.style, gdi::bsClear);
    EXPECT_EQ(page.canvas.brush.style, gdi::bsSolid);
    EXPECT_EQ(page.canvas.pen.style, gdi::psSolid);
  }
}

std::vector<std::uint8_t> RecordOf(TElement& e) {
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  return s.Bytes();
}

TEST(BitmapRecord, IsReadInStepWithTheElementThatFollows) {
  TPixelBitmap e;
  e.Bitmap = Pattern(5, 3, 4);
  e.Rect = {1, 2, 51, 32};
  e.CommonFiller = {9, 8, 7, 6, 5, 4};
  TLPunkt dot;
  dot.Centre = {77, 88};
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  const std::int64_t bitmapEnd = s.Position();
  dot.SaveToStream(s);
  EXPECT_EQ(bitmapEnd, 23 + 16 + std::int64_t(e.Bitmap.WriteBmp().size()));

  s.SetPosition(0);
  TPixelBitmap back;
  back.LoadFromStream(s);
  // A reader that stops early or late would make the next element start at the wrong byte.
  EXPECT_EQ(s.Position(), bitmapEnd);
  TLPunkt backDot;
  backDot.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(backDot.Centre, dot.Centre);
  EXPECT_EQ(back.Rect, e.Rect);
  EXPECT_EQ(back.Bitmap, e.Bitmap);
  EXPECT_EQ(RecordOf(back), RecordOf(e));
}

// A drawing opened and saved unchanged keeps its bytes, also for pictures another program wrote
// (RLE8 rows padded past their ends, a 124-byte header with bit fields, a core header): the
// record comes back byte for byte, and a turned or mirrored picture is written anew.
TEST(BitmapRecord, AForeignPictureComesBackByteForByteUntilItIsChanged) {
  const std::string dir = std::string(PROJECT_SOURCE_DIR_FOR_TESTS) + "/tests/platform/gdi/bmp/";
  for (const char* name : {"rle8-w7.bmp", "rgb565.bmp", "core8.bmp", "mono.bmp"}) {
    SCOPED_TRACE(name);
    std::ifstream f(dir + name, std::ios::binary);
    const std::vector<std::uint8_t> picture{std::istreambuf_iterator<char>(f),
                                            std::istreambuf_iterator<char>()};
    ASSERT_FALSE(picture.empty());
    TPixelBitmap e;
    e.Rect = {10, 20, 60, 50};
    std::vector<std::uint8_t> record = RecordOf(e);
    // An element without a picture still writes one, so the record is cut back to the 39 bytes
    // ahead of it and the foreign file is put in its place.
    record.resize(23 + 16);
    record.insert(record.end(), picture.begin(), picture.end());
    vcl::TMemoryStream s;
    s.WriteBuffer(record.data(), std::int64_t(record.size()));
    s.SetPosition(0);
    TPixelBitmap back;
    back.LoadFromStream(s);
    EXPECT_EQ(RecordOf(back), record);
    back.MoveBy({5, 5});  // moving keeps the picture's bytes
    back.Scale({0, 0}, 2, 2);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), RecordOf(back).begin() + 23 + 16));

    const gdi::Dib before = back.Bitmap;
    // Two mirrors put every pixel back, yet the change drops Source, so the bytes now come from
    // WriteBmp.
    back.MirrorH({0, 0});
    back.MirrorH({0, 0});
    // Written as this writer writes, with the same pixels (and no longer as compressed).
    EXPECT_TRUE(back.Bitmap.Source().empty());
    const std::vector<std::uint8_t> changed = RecordOf(back);
    EXPECT_EQ(std::vector<std::uint8_t>(changed.begin() + 23 + 16, changed.end()),
              back.Bitmap.WriteBmp());
    if (std::string(name) == "rle8-w7.bmp") {
      EXPECT_NE(changed, record);
    }
    EXPECT_EQ(back.Bitmap, before);
  }
}

// Saving without a picture is allowed, but after loading the element has a 1 by 1 bitmap and is no
// longer empty.
TEST(BitmapRecord, AnElementWithoutPictureStoresOneWhitePixel) {
  TPixelBitmap e;
  const auto bytes = RecordOf(e);
  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  TPixelBitmap back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(back.Bitmap.Width(), 1);
  EXPECT_EQ(back.Bitmap.PixelColor(0, 0), 0xFFFFFFu);
}

TEST(BitmapRecord, ABadPictureIsAFormatError) {
  TPixelBitmap e;
  e.Bitmap = Pattern(5, 3, 8);
  const std::vector<std::uint8_t> good = RecordOf(e);
  constexpr std::size_t bmp = 23 + 16;  // where the BMP starts in the record
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  // Offsets count from the start of the BMP: the file size at 2, the pixel offset at 10, then the
  // info header at 14 with width, bits per pixel and compression at 4, 14 and 16 within it.
  const Case cases[] = {
      {"magic", [&](auto& b) { b[bmp] = 'X'; }},
      {"size beyond the data", [&](auto& b) { put32(b, bmp + 2, 0x7FFFFFF0); }},
      {"size too small", [&](auto& b) { put32(b, bmp + 2, 20); }},
      {"size short of the pixels", [&](auto& b) { put32(b, bmp + 2, 14 + 40 + 8); }},
      {"bits per pixel", [&](auto& b) { b[bmp + 14 + 14] = 7; }},
      {"pixel offset", [&](auto& b) { put32(b, bmp + 10, 0x10000); }},
      {"compression", [&](auto& b) { b[bmp + 14 + 16] = 9; }},
      {"width", [&](auto& b) { put32(b, bmp + 14 + 4, 100000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    c.spoil(bytes);
    vcl::TMemoryStream s;
    s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    s.SetPosition(0);
    TPixelBitmap back;
    try {
      // Only EFormatError is caught: another exception type leaves the test body and fails it, and
      // a load that succeeds reaches ADD_FAILURE.
      back.LoadFromStream(s);
      ADD_FAILURE() << "read a bad picture";
    } catch (const EFormatError& err) {
      EXPECT_NE(std::string(err.what()), "");
    }
  }
  // A stream that ends inside the picture is a short read.
  vcl::TMemoryStream cut;
  cut.WriteBuffer(good.data(), std::int64_t(good.size()) - 1);
  cut.SetPosition(0);
  TPixelBitmap back;
  EXPECT_THROW(back.LoadFromStream(cut), vcl::EReadError);
}

}  // namespace
}  // namespace tarvo
