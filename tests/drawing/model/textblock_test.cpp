/*
 * Exercises TTextRect from four sides: the device calls its Draw leaves behind, the pixels it
 * leaves on a raster image, its geometry, and its stream record. Most drawing tests build a block
 * with MakeBlock, draw it on the fixture's canvas and pick the recorded operations out with Of,
 * clearing the device between passes because records pile up. The stream tests start from the
 * bytes of SampleRecord, patch single offsets, load them into a fresh block and compare what is
 * written back. Offsets there are absolute within one record, so a change of layout touches nearly
 * all of them.
 */
#include "drawing/model/textblock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "drawing/model/errors.h"
#include "platform/gdi/raster.h"
#include "tests/drawing/model/text_fixture.h"

namespace tarvo {
namespace {

using Op = gdi::RecordingDevice::Op;
using testing::Fill;
using testing::PutInt32;

class TextBlockTest : public testing::TextCanvasTest {
 protected:
  // A block 101 wide and 61 high with two lines of 40-unit text.
  static void MakeBlock(TTextRect& t) {
    // Both sides are odd so that centring has to round: half of 101 is taken as 50 and half of 61
    // as 30, measured from the edge where the text starts.
    t.Rect = {100, 200, 201, 261};
    t.Lines = {"a", "b"};
  }
};

TEST_F(TextBlockTest, NewBlockHasOnePlaceholderLine) {
  TTextRect t;
  EXPECT_EQ(t.Kind, ekTextRect);
  EXPECT_EQ(t.Lines, std::vector<std::string>{"Text"});
  EXPECT_EQ(t.Font.name, "ARIAL");
  EXPECT_EQ(t.Font.height, 40);
  EXPECT_EQ(t.Alignment, 0);
  EXPECT_EQ(t.Orientation, 0);
  EXPECT_TRUE(t.NoFill);
}

// Each orientation starts at another corner and steps its lines by the font height of 40 in
// another direction: down, right, up, left for 0 to 3. Centred text shows the rounding:
// orientation 0 gives 100 + 50 = 150, orientation 2 starts at the right and gives 201 - 50 = 151,
// orientation 1 gives 261 - 30 = 231 and orientation 3 gives 200 + 30 = 230. Alignment 3 is drawn
// like 0.
TEST_F(TextBlockTest, LinesStartWhereOrientationAndAlignmentPutThem) {
  constexpr std::uint32_t L = gdi::TA_LEFT | gdi::TA_TOP;
  constexpr std::uint32_t R = gdi::TA_RIGHT | gdi::TA_TOP;
  constexpr std::uint32_t C = gdi::TA_CENTER | gdi::TA_TOP;
  const struct {
    std::int32_t orientation;
    std::uint8_t alignment;
    std::uint32_t align;
    gdi::Point first, second;
  } cases[] = {
      {0, 0, L, {100, 200}, {100, 240}}, {0, 1, R, {201, 200}, {201, 240}},
      {0, 2, C, {150, 200}, {150, 240}}, {0, 3, L, {100, 200}, {100, 240}},
      {1, 0, L, {100, 261}, {140, 261}}, {1, 1, R, {100, 200}, {140, 200}},
      {1, 2, C, {100, 231}, {140, 231}}, {2, 0, L, {201, 261}, {201, 221}},
      {2, 1, R, {100, 261}, {100, 221}}, {2, 2, C, {151, 261}, {151, 221}},
      {3, 0, L, {201, 200}, {161, 200}}, {3, 1, R, {201, 261}, {161, 261}},
      {3, 2, C, {201, 230}, {161, 230}},
  };
  for (const auto& c : cases) {
    // Without this the text of earlier cases would still be counted and the check for two records
    // would fail from the second case on.
    device.Clear();
    TTextRect t;
    MakeBlock(t);
    t.Orientation = c.orientation;
    t.Alignment = c.alignment;
    t.Draw(canvas);
    const auto texts = Of(Op::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    const std::string where =
        std::to_string(c.orientation) + "/" + std::to_string(int(c.alignment));
    EXPECT_EQ(texts[0]->text, "a");
    EXPECT_EQ(texts[0]->points[0], c.first) << where;
    EXPECT_EQ(texts[1]->points[0], c.second) << where;
    for (const auto* r : texts) {
      EXPECT_EQ(r->state.textAlign, c.align) << where;
      // Escapement counts tenths of a degree counter-clockwise, so orientation 3 is 2700.
      EXPECT_EQ(r->state.font.escapement, 900 * c.orientation) << where;
      EXPECT_EQ(r->textClip, (gdi::Rect{100, 200, 201, 261})) << where;
      EXPECT_EQ(r->state.bkMode, gdi::TRANSPARENT);
    }
  }
  // The canvas gets its alignment and unturned font back.
  EXPECT_EQ(canvas.GetTextAlign(), gdi::TA_LEFT | gdi::TA_TOP);
  EXPECT_EQ(canvas.font.escapement, 0);
}

// Draws real glyphs, since a recorded clip rectangle alone does not prove that pixels are cut.
// Three lines of twelve wide letters overflow the 80 x 50 box in both directions, and centring
// pushes them out on two opposite sides at once.
TEST(TextBlockRasterTest, LinesThatDoNotFitAreCutAtTheRectangle) {
  QImage image(400, 400, QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);
  for (const std::int32_t orientation : {0, 1, 2, 3}) {
    image.fill(Qt::white);
    TTextRect t;
    t.Rect = {150, 150, 230, 200};
    t.Lines = {"WWWWWWWWWWWW", "MMMMMMMMMMMM", "HHHHHHHHHHHH"};
    t.Orientation = orientation;
    t.Alignment = 2;
    t.Draw(canvas);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
        // Right and bottom are exclusive: a pixel at x = 230 or y = 200 already counts as outside.
        ++(x >= 150 && x < 230 && y >= 150 && y < 200 ? inside : outside);
      }
    EXPECT_EQ(outside, 0) << orientation;
    // A solid one-pixel outline of 80 x 50 has only 256 pixels, so 500 cannot be reached without
    // letters.
    EXPECT_GT(inside, 500) << orientation;  // more than the dotted frame
  }
}

TEST_F(TextBlockTest, FrameIsDottedOnScreenAbsentInPrintAndAloneInFeedback) {
  TTextRect t;
  MakeBlock(t);
  t.Font.color = gdi::RGB(0, 128, 0);
  t.Draw(canvas);
  ASSERT_EQ(Of(Op::Rectangle).size(), 1u);
  const auto* frame = Of(Op::Rectangle)[0];
  EXPECT_EQ(frame->rect, (gdi::Rect{100, 200, 201, 261}));
  EXPECT_EQ(frame->state.pen.style, gdi::psDot);
  EXPECT_EQ(frame->state.pen.color, gdi::RGB(0, 128, 0));
  EXPECT_EQ(frame->state.brush.style, gdi::bsClear);
  EXPECT_EQ(Of(Op::TextOut).size(), 2u);
  // Draw switches to a dotted pen for the frame and has to put the caller's solid one back.
  EXPECT_EQ(canvas.pen.style, gdi::psSolid);

  device.Clear();
  // Only EXPECT checks stand between here and the reset, because a failing ASSERT would leave the
  // test with Printing still on.
  Printing = true;
  t.Draw(canvas);
  EXPECT_TRUE(Of(Op::Rectangle).empty());
  EXPECT_EQ(Of(Op::TextOut).size(), 2u);
  Printing = false;

  device.Clear();
  // A NotXor pen marks the feedback pass. Drawing the same outline twice in that mode restores the
  // picture, so Draw must keep the caller's mode while it changes the style to dotted, and must
  // leave the text out.
  canvas.pen.mode = gdi::pmNotXor;
  t.Draw(canvas);
  EXPECT_TRUE(Of(Op::TextOut).empty());
  ASSERT_EQ(Of(Op::Rectangle).size(), 1u);
  EXPECT_EQ(Of(Op::Rectangle)[0]->state.pen.mode, gdi::pmNotXor);
  EXPECT_EQ(Of(Op::Rectangle)[0]->state.pen.style, gdi::psDot);
}

TEST_F(TextBlockTest, SelectedBlockDrawsMagentaAndHiddenBlockNothing) {
  TTextRect t;
  MakeBlock(t);
  t.Selected = true;
  t.Draw(canvas);
  ASSERT_EQ(Of(Op::Rectangle).size(), 1u);
  EXPECT_EQ(Of(Op::Rectangle)[0]->state.pen.color, SelectedColor);
  for (const auto* r : Of(Op::TextOut)) EXPECT_EQ(r->state.font.color, SelectedColor);
  // The selection colour is applied while drawing only; the block's own font colour stays, so
  // selecting a block does not change what would be saved.
  EXPECT_EQ(t.Font.color, 0u);

  device.Clear();
  t.Visible = false;
  t.Draw(canvas);
  EXPECT_TRUE(device.records.empty());
}

TEST_F(TextBlockTest, RegionIsTheGrownRectangleAndTheAnchorSquare) {
  // Pixel mapping: tolerance 3, plus round(2 / 2) for the pen.
  TTextRect t;
  // A growth of 3 + 1 = 4 turns the rectangle into {96, 196, 205, 265} with right and bottom
  // exclusive: x = 204 still hits, x = 205 and x = 95 do not.
  MakeBlock(t);
  EXPECT_TRUE(t.HitTest(canvas, 97, 197));
  EXPECT_TRUE(t.HitTest(canvas, 204, 264));
  EXPECT_FALSE(t.HitTest(canvas, 95, 230));
  EXPECT_FALSE(t.HitTest(canvas, 205, 230));
  // The device rectangle reaches further than the hit region, 23 pixels on each side: 100 - 23 =
  // 77 and 201 + 23 = 224.
  EXPECT_EQ(t.GetDeviceRect(canvas), (gdi::Rect{77, 177, 224, 284}));
  EXPECT_EQ(t.GetBounds(canvas), (TFloatRect{100, 200, 201, 261}));
  EXPECT_EQ(t.GetRefPoint(), (TFloatPoint{100, 200}));
  EXPECT_TRUE(t.GetAnchorRegion(canvas).Contains(101, 201));
  EXPECT_FALSE(t.GetAnchorRegion(canvas).Contains(110, 200));
}

TEST_F(TextBlockTest, TransformsMoveTheRectangleAndRotationTurnsTheText) {
  SetShiftStateSource([] { return true; });  // no say here
  TTextRect t;
  t.Rect = {0, 0, 100, 50};
  t.Rotate90({0, 0});
  // A quarter turn maps (x, y) to (-y, x), so the corner (100, 50) goes to (-50, 100) and the
  // edges are sorted again. The orientation drops by one modulo 4, from 0 to 3, and three more
  // turns bring it back to 0.
  EXPECT_EQ(t.Rect, (TFloatRect{-50, 0, 0, 100}));
  EXPECT_EQ(t.Orientation, 3);
  for (int i = 0; i < 3; ++i) t.Rotate90({0, 0});
  EXPECT_EQ(t.Rect, (TFloatRect{0, 0, 100, 50}));
  EXPECT_EQ(t.Orientation, 0);

  t.Alignment = 1;
  t.MirrorH({0, 0});
  EXPECT_EQ(t.Rect, (TFloatRect{-100, 0, 0, 50}));
  t.MirrorV({0, 10});
  // Mirroring at y = 10 maps y to 20 - y: 0 becomes 20 and 50 becomes -30. The text stays
  // readable, so orientation and alignment are left alone.
  EXPECT_EQ(t.Rect, (TFloatRect{-100, -30, 0, 20}));
  EXPECT_EQ(t.Orientation, 0);
  EXPECT_EQ(t.Alignment, 1);

  t.MoveBy({100, 30});
  EXPECT_EQ(t.Rect, (TFloatRect{0, 0, 100, 50}));
  t.Scale({0, 0}, 2, 0);  // a flattened block keeps one unit of height
  EXPECT_EQ(t.Rect, (TFloatRect{0, 0, 200, 1}));
  EXPECT_EQ(t.Font.height, 40);
}

TEST_F(TextBlockTest, SetColorColoursTheFont) {
  TTextRect t;
  t.SetColor(0x00FF00);
  EXPECT_EQ(t.Font.color, 0x00FF00u);
  EXPECT_EQ(t.PenColor, 0x00FF00u);
  // The colour goes to font and pen together, but the fill keeps its default.
  EXPECT_EQ(t.FillColor, White);
}

// The values differ from the defaults so that a field that is not stored shows up, and the empty
// middle line checks that a line without characters still takes its place in the record.
std::vector<std::uint8_t> SampleRecord() {
  TTextRect t;
  t.Rect = {1, 2, 3, 4};
  t.Orientation = 2;
  t.Alignment = 2;
  t.Font.name = "Courier New";
  t.Font.italic = true;
  t.Font.height = 35;
  t.Lines = {"one", "", "three"};
  vcl::TMemoryStream s;
  t.SaveToStream(s);
  return s.Bytes();
}

TEST_F(TextBlockTest, RecordHasItsLayout) {
  const std::vector<std::uint8_t> b = SampleRecord();
  // The fixed part takes 78 bytes, and each line adds 5 bytes of lengths plus its characters: 5 +
  // 3, 5 + 0 and 5 + 5.
  ASSERT_EQ(b.size(), 78u + 8 + 5 + 10);
  // Four floats (1, 2, 3, 4) from offset 23, the orientation as a 32-bit integer at 39 and the
  // alignment as one byte at 43.
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 23, b.begin() + 44)),
            (std::vector<std::uint8_t>{0,    0, 0x80, 0x3F, 0,    0, 0, 0x40, 0, 0, 0x40,
                                       0x40, 0, 0,    0x80, 0x40, 2, 0, 0,    0, 2}));
  EXPECT_EQ(b[44], 11);
  EXPECT_EQ(std::string(b.begin() + 45, b.begin() + 56), "Courier New");
  EXPECT_EQ(b[65], 2);  // italic
  EXPECT_EQ(b[70], 35);
  // The line count at 74, then for each line its length twice, first as 32 bits and then as one
  // byte, followed by the characters.
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 74, b.end())),
            (std::vector<std::uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 3,   'o', 'n', 'e', 0,  0,
                                       0, 0, 0, 5, 0, 0, 0, 5, 't', 'h', 'r', 'e', 'e'}));
}

TEST_F(TextBlockTest, RecordReadAndWrittenAgainKeepsItsBytes) {
  std::vector<std::uint8_t> b = SampleRecord();
  b[20] = 0x11;   // common filler
  b[43] = 7;      // an alignment no dialog writes: drawn left, kept
  b[60] = 'Z';    // face bytes past the name
  b[65] |= 0x40;  // style bits above strike-out
  vcl::TMemoryStream in;
  Fill(in, b);
  TTextRect t;
  t.LoadFromStream(in);
  // The loader must stop exactly at the record's end, or whatever follows it in a stream would be
  // read out of step.
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(t.Lines, (std::vector<std::string>{"one", "", "three"}));  // the placeholder is gone
  EXPECT_EQ(t.Rect, (TFloatRect{1, 2, 3, 4}));
  EXPECT_EQ(t.Orientation, 2);
  EXPECT_EQ(t.Alignment, 7);
  EXPECT_EQ(t.Font.name, "Courier New");
  EXPECT_TRUE(t.Font.italic);
  EXPECT_EQ(t.Font.height, 35);
  vcl::TMemoryStream out;
  t.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), b);

  t.Draw(canvas);
  for (const auto* r : Of(Op::TextOut)) EXPECT_EQ(r->state.textAlign, gdi::TA_LEFT | gdi::TA_TOP);
}

// An orientation and a height out of range stay as stored and are used in range.
TEST_F(TextBlockTest, StoredValuesOutOfRangeAreKeptAndUsedInRange) {
  std::vector<std::uint8_t> b = SampleRecord();
  b[39] = 5;  // orientation 5: drawn as 1
  // The sample height of 35 fits in the low byte, so clearing that byte makes the whole height 0.
  b[70] = 0;  // height 0: lines one unit apart
  vcl::TMemoryStream in;
  Fill(in, b);
  TTextRect t;
  t.LoadFromStream(in);
  vcl::TMemoryStream out;
  t.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), b);
  t.Draw(canvas);
  const auto texts = Of(Op::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->state.font.escapement, 900);
  EXPECT_EQ(texts[0]->state.font.height, 1);
  // With a line step of 0 all lines would fall on one point.
  EXPECT_NE(texts[0]->points[0], texts[2]->points[0]);
}

TEST_F(TextBlockTest, LongLinesAreStoredWithTheirFirst250Characters) {
  TTextRect t;
  t.Lines = {std::string(250, 'a') + std::string(50, 'b')};
  vcl::TMemoryStream s;
  t.SaveToStream(s);
  EXPECT_EQ(s.Size(), 78 + 5 + 250);
  // Writing leaves the position at the end, so it is set back before reading.
  s.SetPosition(0);
  TTextRect r;
  r.LoadFromStream(s);
  EXPECT_EQ(r.Lines, std::vector<std::string>{std::string(250, 'a')});
}

// Reading takes more than writing produces: the one-byte length allows 255 characters, while
// SaveToStream cuts at 250.
TEST_F(TextBlockTest, LinesUpTo255CharactersAreRead) {
  std::vector<std::uint8_t> b = SampleRecord();
  b.resize(78);
  PutInt32(b, 74, 1);
  b.insert(b.end(), {255, 0, 0, 0, 255});
  b.insert(b.end(), 255, 'x');
  vcl::TMemoryStream in;
  Fill(in, b);
  TTextRect t;
  t.LoadFromStream(in);
  EXPECT_EQ(t.Lines, std::vector<std::string>{std::string(255, 'x')});
}

TEST_F(TextBlockTest, MalformedRecordsAreFormatErrors) {
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
  } cases[] = {
      {"line length 256", 78, 256},
      {"negative line length", 78, -1},
      {"negative line count", 74, -1},
      {"more lines than bytes", 74, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = SampleRecord();
    // The extra bytes make the record 401 long, enough for a line of 256 characters (78 + 5 + 256
    // = 339), so that case fails on the length limit and not on the end of the data.
    b.resize(b.size() + 300);
    PutInt32(b, c.at, c.value);
    vcl::TMemoryStream in;
    Fill(in, b);
    TTextRect t;
    EXPECT_THROW(t.LoadFromStream(in), EFormatError) << c.what;
    // A failed load must leave the lines as they were, not half filled.
    EXPECT_EQ(t.Lines, std::vector<std::string>{"Text"}) << c.what;
  }
  // No lines at all is a sound block.
  std::vector<std::uint8_t> b = SampleRecord();
  b.resize(78);
  PutInt32(b, 74, 0);
  vcl::TMemoryStream in;
  Fill(in, b);
  TTextRect t;
  t.LoadFromStream(in);
  EXPECT_TRUE(t.Lines.empty());
}

}  // namespace
}  // namespace tarvo
