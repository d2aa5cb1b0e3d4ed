/*
 * Checks the text element from construction to its stored record. Text holds what was entered and
 * DisplayText what is shown; filling the second is left to the owner's OnTextChanged handler, so
 * tests that need visible text install one or set DisplayText themselves. A normal Draw fires the
 * handler, outputs the result and keeps the measured size, whose height mirroring uses later. The
 * record tests patch bytes of a 73-byte sample to show which odd values survive a load and save
 * and which are refused. The fixture's device measures 100 by 40, so those numbers depend on no
 * font.
 */
#include "drawing/model/text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "drawing/model/errors.h"
#include "platform/gdi/raster.h"
#include "tests/drawing/model/text_fixture.h"

namespace tarvo {
namespace {

using gdi::RecordingDevice;
using Op = gdi::RecordingDevice::Op;
using testing::Fill;
using testing::PutInt32;

// The base fixture resets the language, the file version and the shift source after each test, so
// a test here may change these globals freely.
class TextTest : public testing::TextCanvasTest {
 protected:
  // A text whose owner copies Text into DisplayText, as the editor's variable expansion does.
  static void Expanding(TText& t) {
    t.OnTextChanged = [](TElement* e) {
      auto* text = static_cast<TText*>(e);
      text->DisplayText = text->Text;
    };
    // Setting the same text again is enough to fire the new handler, which fills DisplayText
    // before anything is drawn.
    t.SetText(t.Text);
  }
};

TEST_F(TextTest, NewTextTakesTheTextOfTheLanguage) {
  const struct {
    std::uint8_t language;
    const char* text;
  } cases[] = {{0, "Text"}, {1, "Label"}, {2, ""}};
  for (const auto& c : cases) {
    // The constructor reads this global, so it has to be set before t exists.
    Language = c.language;
    TText t;
    EXPECT_EQ(t.Text, c.text) << int(c.language);
    EXPECT_EQ(t.Kind, ekText);
    EXPECT_EQ(t.Font.name, "ARIAL");
    EXPECT_EQ(t.Font.height, 40);
    EXPECT_EQ(t.Font.color, 0u);
    EXPECT_FALSE(t.Font.bold || t.Font.italic || t.Font.underline || t.Font.strikeOut);
    EXPECT_EQ(t.Orientation, 0);
    EXPECT_FALSE(t.RightAligned);
    EXPECT_FALSE(t.IsNameLabel);
    EXPECT_TRUE(t.DisplayText.empty());
    // No preset: the element defaults stand.
    EXPECT_TRUE(t.NoFill);
    EXPECT_EQ(t.PenWidth, 2);
  }
}

TEST_F(TextTest, ExtentCoversTheTextInEveryOrientationAndAlignment) {
  // w = 100, h = 40 at (10, 20).
  const struct {
    std::int32_t orientation;
    bool right;
    gdi::Rect rect;
  } cases[] = {
      {0, false, {10, 20, 110, 60}},  {0, true, {-90, 20, 10, 60}},   {1, false, {10, -80, 50, 20}},
      {1, true, {10, 20, 50, 120}},   {2, false, {-90, -20, 10, 20}}, {2, true, {10, -20, 110, 20}},
      {3, false, {-30, 20, 10, 120}}, {3, true, {-30, -80, 10, 20}},
  };
  // The position rounds to (10, 20). For orientations 0 to 3 the text runs right, up, left and
  // down: orientation 1 spans 100 upward, from 20 to -80, and 40 to the right. Right alignment
  // reverses the run only, giving 20 to 120 with the same 40 across.
  for (const auto& c : cases) {
    TText t;
    t.Position = {10.4f, 19.6f};
    t.DisplayText = "x";
    t.Orientation = c.orientation;
    t.RightAligned = c.right;
    EXPECT_EQ(t.TextExtentRect(canvas), c.rect) << c.orientation << " " << c.right;
    const TFloatRect b = t.GetBounds(canvas);
    EXPECT_EQ(b, (TFloatRect{float(c.rect.left), float(c.rect.top), float(c.rect.right),
                             float(c.rect.bottom)}));
  }
  // Measuring leaves the canvas font as it was.
  EXPECT_EQ(canvas.font, gdi::Font{});
}

TEST_F(TextTest, ExtentIsMeasuredWithTheTurnedFont) {
  std::vector<gdi::DeviceState> seen;
  device.measure = [&](std::string_view, const gdi::DeviceState& s) {
    seen.push_back(s);
    return gdi::Size{W, H};
  };
  TText t;
  t.DisplayText = "x";
  t.Orientation = 3;
  t.Font.height = 25;
  t.TextExtentRect(canvas);
  ASSERT_EQ(seen.size(), 1u);
  // Escapement is in tenths of a degree, counterclockwise: 900 for each quarter turn, so 3 gives
  // 2700.
  EXPECT_EQ(seen[0].font.escapement, 2700);
  EXPECT_EQ(seen[0].font.name, "ARIAL");
  EXPECT_EQ(seen[0].font.height, 25);
}

// The extent must agree with where a real device puts the turned, aligned text.
TEST(TextRasterTest, InkStaysInsideTheExtent) {
  QImage image(600, 600, QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);
  for (const std::int32_t orientation : {0, 1, 2, 3}) {
    for (const bool right : {false, true}) {
      image.fill(Qt::white);
      TText t;
      // The handler runs inside Draw, so DisplayText holds these letters by the time the extent is
      // measured. Asking for the extent before Draw would measure an empty text.
      t.OnTextChanged = [](TElement* e) { static_cast<TText*>(e)->DisplayText = "Hgj"; };
      t.Position = {300, 300};
      t.Orientation = orientation;
      t.RightAligned = right;
      t.Draw(canvas);
      const gdi::Rect extent = t.TextExtentRect(canvas);
      int outside = 0;
      // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
      // are exclusive, hence the x + 1 and y + 1 below.
      gdi::Rect ink{600, 600, 0, 0};
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
          ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                 std::max(ink.bottom, y + 1)};
          // One pixel of slack for glyph edges on the cell boundary.
          if (x < extent.left - 1 || x > extent.right || y < extent.top - 1 || y > extent.bottom)
            ++outside;
        }
      EXPECT_EQ(outside, 0) << orientation << " " << right;
      // Along the text the ink fills most of the extent, so the extent is not misplaced either.
      const bool upright = orientation % 2 == 0;
      EXPECT_GT(upright ? ink.Width() : ink.Height(),
                0.8 * (upright ? extent.Width() : extent.Height()))
          << orientation << " " << right;
    }
  }
}

TEST_F(TextTest, WithoutAHandlerNothingShowsAndTheExtentIsEmpty) {
  TText t;
  t.Position = {10, 20};
  // The fixture measures an empty string as 0 by 40, and the zero width is what makes the extent
  // empty.
  EXPECT_TRUE(t.TextExtentRect(canvas).IsEmpty());
  t.Draw(canvas);
  for (const RecordingDevice::Record* r : Of(Op::TextOut)) EXPECT_TRUE(r->text.empty());
}

TEST_F(TextTest, DrawsTheDisplayTextTransparentlyAtItsAlignment) {
  TText t;
  int fired = 0;
  t.OnTextChanged = [&](TElement* e) {
    ++fired;
    static_cast<TText*>(e)->DisplayText = "shown";
  };
  t.Position = {10.5f, 21.5f};  // rounds half to even: (10, 22)
  t.Orientation = 1;
  t.RightAligned = true;
  t.Font.color = gdi::RGB(0, 128, 0);
  t.Font.italic = true;
  canvas.SetTextAlign(gdi::TA_BASELINE);
  t.Draw(canvas);

  EXPECT_EQ(fired, 1);
  const auto texts = Of(Op::TextOut);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "shown");
  EXPECT_EQ(texts[0]->points[0], (gdi::Point{10, 22}));
  EXPECT_EQ(texts[0]->state.textAlign, gdi::TA_RIGHT | gdi::TA_TOP);
  EXPECT_EQ(texts[0]->state.bkMode, gdi::TRANSPARENT);
  EXPECT_EQ(texts[0]->state.font.escapement, 900);
  EXPECT_EQ(texts[0]->state.font.color, gdi::RGB(0, 128, 0));
  EXPECT_TRUE(texts[0]->state.font.italic);
  // The size is kept unturned: this text runs upward, yet its width is still 100. MirrorH and
  // MirrorV rely on the stored height.
  EXPECT_EQ(t.MeasuredWidth, W);
  EXPECT_EQ(t.MeasuredHeight, H);
  // Alignment and brush are put back; the canvas keeps the element's unturned font.
  EXPECT_EQ(canvas.GetTextAlign(), gdi::TA_BASELINE);
  EXPECT_EQ(canvas.brush.style, gdi::bsSolid);
  EXPECT_EQ(canvas.font.escapement, 0);
  EXPECT_EQ(canvas.font.name, "ARIAL");
}

TEST_F(TextTest, SelectedTextDrawsMagentaAndHiddenTextNothing) {
  TText t;
  Expanding(t);
  t.Selected = true;
  t.Draw(canvas);
  ASSERT_EQ(Of(Op::TextOut).size(), 1u);
  EXPECT_EQ(Of(Op::TextOut)[0]->state.font.color, SelectedColor);
  EXPECT_EQ(t.Font.color, 0u);  // the element's own colour stays

  device.Clear();
  t.Visible = false;
  t.Draw(canvas);
  EXPECT_TRUE(device.records.empty());
}

TEST_F(TextTest, FeedbackDrawsOnlyADottedFrameOfTheExtent) {
  for (const int bits : {32, 8}) {
    device.Clear();
    device.SetBitsPerPixel(bits);
    canvas.pen.mode = gdi::pmNotXor;
    TText t;
    // Feedback does not fire the handler, so the frame is measured from the DisplayText already
    // there. It is filled here, before the counting handler replaces this one; otherwise the frame
    // would have no width.
    Expanding(t);
    int fired = 0;
    t.OnTextChanged = [&](TElement*) { ++fired; };
    t.Position = {10, 20};
    t.Font.color = gdi::RGB(0, 0, 200);
    t.Draw(canvas);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(Of(Op::TextOut).empty());
    const auto frames = Of(Op::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->rect, (gdi::Rect{10, 20, 110, 60}));
    EXPECT_EQ(frames[0]->state.pen.style, gdi::psDot);
    EXPECT_EQ(frames[0]->state.pen.color, gdi::RGB(0, 0, 200));
    EXPECT_EQ(frames[0]->state.brush.style, gdi::bsClear);
    // Below 9 bits per pixel the feedback inverts.
    EXPECT_EQ(frames[0]->state.pen.mode, bits < 9 ? gdi::pmNot : gdi::pmNotXor);
    EXPECT_EQ(canvas.pen.style, gdi::psSolid);
    EXPECT_EQ(canvas.brush.style, gdi::bsSolid);
  }
}

TEST_F(TextTest, RegionIsTheGrownExtentAndTheAnchorSquare) {
  // Pixel mapping: the narrow tolerance is 3, the wide one 21.
  TText t;
  t.Position = {200, 300};
  t.DisplayText = "x";
  t.RightAligned = true;  // extent (100, 300) - (200, 340)
  // Grown by 3, the extent reaches from 97 to 203 across and from 297 to 343 down, so 98 and 202
  // hit while 96 and 344 miss. The device rectangle uses the wide tolerance instead: 100 - 21 = 79
  // and 340 + 21 = 361.
  EXPECT_TRUE(t.HitTest(canvas, 98, 299));
  EXPECT_TRUE(t.HitTest(canvas, 202, 342));
  EXPECT_FALSE(t.HitTest(canvas, 96, 320));
  EXPECT_FALSE(t.HitTest(canvas, 150, 344));
  EXPECT_EQ(t.GetDeviceRect(canvas), (gdi::Rect{79, 279, 221, 361}));

  // With nothing to show, the anchor square alone remains a target.
  t.DisplayText.clear();
  t.RightAligned = false;
  t.Position = {500, 500};
  t.Font.height = 1;
  // Unlike the fixture's measure, this one gives no height either, so a hit can come only from the
  // square round (500, 500).
  device.measure = [](std::string_view, const gdi::DeviceState&) { return gdi::Size{}; };
  EXPECT_TRUE(t.HitTest(canvas, 498, 498));
  EXPECT_FALSE(t.HitTest(canvas, 505, 505));
  EXPECT_TRUE(t.GetAnchorRegion(canvas).Contains(501, 501));
  EXPECT_FALSE(t.GetAnchorRegion(canvas).Contains(510, 500));
}

TEST_F(TextTest, RotatingTurnsThePositionAndUnlessShiftTheText) {
  bool shift = false;
  // The source reads the local by reference, so changing shift below changes the answer without
  // installing a new source.
  SetShiftStateSource([&] { return shift; });
  TText t;
  t.Position = {30, 10};
  const TFloatPoint c{10, 10};
  t.Rotate90(c);
  // Relative to the centre, (20, 0) becomes (0, 20). This turn is clockwise while the orientation
  // counts counterclockwise, so 0 goes to 3, and four turns restore both position and orientation.
  EXPECT_EQ(t.Position, (TFloatPoint{10, 30}));  // right of the centre moves below it
  EXPECT_EQ(t.Orientation, 3);
  for (int i = 0; i < 3; ++i) t.Rotate90(c);
  EXPECT_EQ(t.Orientation, 0);
  EXPECT_EQ(t.Position, (TFloatPoint{30, 10}));

  shift = true;
  t.Rotate90(c);
  EXPECT_EQ(t.Orientation, 0);
  EXPECT_EQ(t.Position, (TFloatPoint{10, 30}));

  // The default source asks the window system, where no key is down in a headless run.
  SetShiftStateSource({});
  EXPECT_FALSE(ShiftDown());
}

TEST_F(TextTest, MirroringShiftsByTheMeasuredHeightOrTogglesTheAlignment) {
  const struct {
    std::int32_t orientation;
    bool horizontal;
    TFloatPoint position;
    bool right;
  } cases[] = {
      // Mirrored about x = 0 (horizontal) or y = 0 (vertical), from (100, 50); height 40.
      {0, true, {-100, 50}, true},   {1, true, {-140, 50}, false},  {2, true, {-100, 50}, true},
      {3, true, {-60, 50}, false},   {0, false, {100, -90}, false}, {1, false, {100, -50}, true},
      {2, false, {100, -10}, false}, {3, false, {100, -50}, true},
  };
  // A mirror along the run reflects the anchor and flips the alignment. A mirror across the run
  // keeps the alignment and must also shift by the height, since the text lies on a fixed side of
  // its anchor: at orientation 1 it covers x from 100 to 140, mirrored -140 to -100, so the anchor
  // goes to -140.
  for (const auto& c : cases) {
    TText t;
    t.Position = {100, 50};
    t.Orientation = c.orientation;
    // Set by hand because nothing has been drawn: the mirror methods get no canvas and cannot
    // measure for themselves.
    t.MeasuredHeight = 40;
    if (c.horizontal)
      t.MirrorH({0, 0});
    else
      t.MirrorV({0, 0});
    EXPECT_EQ(t.Position, c.position) << c.orientation << " " << c.horizontal;
    EXPECT_EQ(t.RightAligned, c.right) << c.orientation << " " << c.horizontal;
  }
  TText t;
  t.Position = {100, 50};
  t.MirrorH({0, 0});
  t.MirrorH({0, 0});
  EXPECT_EQ(t.Position, (TFloatPoint{100, 50}));
  EXPECT_FALSE(t.RightAligned);
}

TEST_F(TextTest, ScalingScalesTheFontHeightByOneFactor) {
  const struct {
    float fx, fy;
    std::int32_t height;
  } cases[] = {
      {2, 1, 80},  {1, 0.5f, 20},          {0.001f, 0.001f, 1},
      {1, 1, 40},  {0.5f, 3, 20},          {1.0625f, 1, 42},  // 42.5 rounds to even
      {-1, -1, 1}, {1e30f, 1, 2147483647},
  };
  // In these cases fx decides the height unless it is 1, and then fy does: (0.5, 3) and (1, 0.5)
  // both give 20. The rounded product is held between 1 and the largest 32-bit value, so 0.04 and
  // -40 both end as 1.
  for (const auto& c : cases) {
    TText t;
    t.Position = {30, 50};
    t.Scale({10, 10}, c.fx, c.fy);
    EXPECT_EQ(t.Font.height, c.height) << c.fx << " " << c.fy;
  }
  TText t;
  t.Position = {30, 50};
  // The position, unlike the font, uses both factors: 10 + 20 * 2 = 50 and 10 + 40 * 0.5 = 30.
  t.Scale({10, 10}, 2, 0.5f);
  EXPECT_EQ(t.Position, (TFloatPoint{50, 30}));
}

TEST_F(TextTest, SetColorColoursTheFontAlways) {
  TText t;
  t.PenColor = White;
  t.FillColor = 0x123456;
  t.Font.color = White;
  // A white pen keeps its colour here, while a white font still takes the new one.
  t.SetColor(0x0000FF);
  EXPECT_EQ(t.PenColor, White);
  EXPECT_EQ(t.FillColor, 0x0000FFu);
  EXPECT_EQ(t.Font.color, 0x0000FFu);
}

TEST_F(TextTest, MovingMovesThePosition) {
  TText t;
  t.Position = {1, 2};
  t.MoveBy({10, -20});
  EXPECT_EQ(t.GetRefPoint(), (TFloatPoint{11, -18}));
  std::vector<TPointRef> points;
  t.AddPoints(points);
  EXPECT_TRUE(points.empty());
}

// The record of a text "Ab" at (1.5, -2), orientation 1, ARIAL bold and underlined, red, 40
// high, right-aligned.
std::vector<std::uint8_t> SampleRecord() {
  // With two letters the fields start at these offsets: position 23, text count 31, length byte
  // 35, letters 36, orientation 38, face length 42, face 43, style 63, colour 64, height 68,
  // alignment 72. The tests below patch by these numbers; from the orientation on, they move with
  // the length of the text.
  TText t;
  t.SetText("Ab");
  t.Position = {1.5f, -2};
  t.Orientation = 1;
  t.Font.bold = true;
  t.Font.underline = true;
  t.Font.color = 0x0000FF;
  t.RightAligned = true;
  vcl::TMemoryStream s;
  t.SaveToStream(s);
  return s.Bytes();
}

TEST_F(TextTest, RecordHasItsLayout) {
  const std::vector<std::uint8_t> b = SampleRecord();
  ASSERT_EQ(b.size(), 71u + 2);
  const std::vector<std::uint8_t> expected =
      {
          // common record of a new element
          0,    1,   2,   0,   0,   0,   0,   0, 0, 0,    0,    0, 0, 0, 0xFF, 0xFF,
          0xFF, 0,   0,   0,   0,   0,   0,   0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0,  // position 1.5, -2
          2,    0,   0,   0,   2,   'A', 'b',                                   // text
          1,    0,   0,   0,                                                    // orientation
          5,    'A', 'R', 'I', 'A', 'L', 0,   0, 0, 0,    0,    0, 0, 0, 0,    0,
          0,    0,   0,   0,   0,  // face
          5,                       // bold | underline
          0xFF, 0,   0,   0,       // colour
          40,   0,   0,   0,       // height
          1,                       // right-aligned
      };
  EXPECT_EQ(b, expected);
}

TEST_F(TextTest, RecordReadAndWrittenAgainKeepsItsBytes) {
  std::vector<std::uint8_t> b = SampleRecord();
  // Loading has to keep the raw bytes it does not interpret, or the comparison at the end fails.
  // The style byte 5 becomes 0xA5 and must still read as bold and underlined.
  b[11] = 0xAA;      // common filler
  b[44 + 12] = 'X';  // face bytes past the name
  b[62] = 0x7E;
  b[63] |= 0xA0;  // style bits above strike-out
  b[3] = 0x80;    // a pen width no dialog makes
  vcl::TMemoryStream in;
  Fill(in, b);
  TText t;
  int fired = 0;
  t.OnTextChanged = [&](TElement* e) {
    ++fired;
    EXPECT_EQ(static_cast<TText*>(e)->Text, "Ab");
  };
  t.LoadFromStream(in);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(fired, 1);  // the owner hears of the text while it is read
  EXPECT_EQ(t.Position, (TFloatPoint{1.5f, -2}));
  EXPECT_EQ(t.Orientation, 1);
  EXPECT_EQ(t.Font.name, "ARIAL");
  EXPECT_TRUE(t.Font.bold && t.Font.underline && !t.Font.italic && !t.Font.strikeOut);
  EXPECT_EQ(t.Font.color, 0x0000FFu);
  EXPECT_TRUE(t.RightAligned);
  vcl::TMemoryStream out;
  t.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), b);
}

TEST_F(TextTest, StyleBitsAreBoldItalicUnderlineStrikeOut) {
  for (int bit = 0; bit < 4; ++bit) {
    std::vector<std::uint8_t> b = SampleRecord();
    // The bits stand for 1, 2, 4 and 8, so the sample's 5 is bold plus underline.
    b[63] = std::uint8_t(1 << bit);
    vcl::TMemoryStream in;
    Fill(in, b);
    TText t;
    t.LoadFromStream(in);
    EXPECT_EQ((std::vector<bool>{t.Font.bold, t.Font.italic, t.Font.underline, t.Font.strikeOut}),
              (std::vector<bool>{bit == 0, bit == 1, bit == 2, bit == 3}));
  }
}

TEST_F(TextTest, OlderRecordsHaveNoAlignmentByte) {
  std::vector<std::uint8_t> b = SampleRecord();
  b.pop_back();
  // The buffer is 73 bytes again, but a reader of the older layout must stop after 72. Taking the
  // extra byte would leave nothing remaining and turn 0x33 into the alignment.
  b.push_back(0x33);  // the start of whatever follows the record
  vcl::TMemoryStream in;
  Fill(in, b);
  TText t;
  t.RightAligned = true;  // an element read into again: the older record makes it left-aligned
  {
    // The block limits version 40 to the load, so the save below writes the current layout,
    // alignment byte included.
    FileVersionScope version(40);
    t.LoadFromStream(in);
  }
  EXPECT_EQ(FileVersion, CurrentFileVersion);
  EXPECT_EQ(in.Remaining(), 1);
  EXPECT_FALSE(t.RightAligned);
  vcl::TMemoryStream out;
  t.SaveToStream(out);
  ASSERT_EQ(out.Bytes().size(), 73u);
  EXPECT_EQ(out.Bytes().back(), 0);
}

TEST_F(TextTest, LongFaceNamesAreCutToTwentyCharacters) {
  TText t;
  t.Font.name = "A font name longer than twenty";
  vcl::TMemoryStream s;
  t.SaveToStream(s);
  const std::vector<std::uint8_t>& b = s.Bytes();
  EXPECT_EQ(b.size(), 71u + 4);
  // This element holds the default four-letter text, two letters more than the sample, so the face
  // length sits at 44 instead of 42.
  EXPECT_EQ(b[44], 20);
  EXPECT_EQ(std::string(b.begin() + 45, b.begin() + 65), "A font name longer t");
  s.SetPosition(0);
  TText u;
  u.LoadFromStream(s);
  EXPECT_EQ(u.Font.name, "A font name longer t");
}

TEST_F(TextTest, LongTextsAreCutTo255Bytes) {
  TText t;
  // SetText itself makes the cut, since the record's single length byte can state no more than
  // 255.
  t.SetText(std::string(300, 'x'));
  EXPECT_EQ(t.Text.size(), 255u);
  vcl::TMemoryStream s;
  t.SaveToStream(s);
  EXPECT_EQ(s.Size(), 71 + 255);
  s.SetPosition(0);
  TText u;
  u.LoadFromStream(s);
  EXPECT_EQ(u.Text, std::string(255, 'x'));
}

// A stored value out of range is kept, so the record writes back as it was read, and is brought
// into range where it is used: the orientation modulo 4, the height at least 1.
TEST_F(TextTest, StoredValuesOutOfRangeAreKeptAndUsedInRange) {
  const struct {
    std::size_t at;
    std::int32_t value;
    std::int32_t orientation;  // as used
    std::int32_t height;       // as used
  } cases[] = {
      {38, 5, 1, 40}, {38, -1, 3, 40}, {38, -2147483647 - 1, 0, 40}, {68, 0, 1, 1}, {68, -12, 1, 1},
  };
  // The C++ remainder keeps the sign, so -1 has to be brought up to 3. 5 gives 1, and the smallest
  // 32-bit value divides evenly by 4 and gives 0.
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = SampleRecord();
    PutInt32(b, c.at, c.value);
    vcl::TMemoryStream in;
    Fill(in, b);
    TText t;
    t.LoadFromStream(in);
    vcl::TMemoryStream out;
    t.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), b) << c.at << " " << c.value;
    // The values are brought into range in the returned font, while the element's own fields keep
    // what was read, as the save above shows.
    const gdi::Font used = t.MakeTextFont();
    EXPECT_EQ(used.escapement, 900 * c.orientation) << c.at << " " << c.value;
    EXPECT_EQ(used.height, c.height) << c.at << " " << c.value;
    t.Draw(canvas);  // draws and measures with the values in range
    EXPECT_EQ(Of(Op::TextOut).back()->state.font.escapement, 900 * c.orientation);
  }
}

TEST_F(TextTest, MalformedRecordsAreFormatErrors) {
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
    bool byte;
  } cases[] = {
      {"text length 256", 31, 256, false},
      {"negative text length", 31, -1, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = SampleRecord();
    b.resize(b.size() + 300);  // enough bytes behind, so only the check can fail
    if (c.byte)
      b[c.at] = std::uint8_t(c.value);
    else
      PutInt32(b, c.at, c.value);
    vcl::TMemoryStream in;
    Fill(in, b);
    TText t;
    EXPECT_THROW(t.LoadFromStream(in), EFormatError) << c.what;
  }
  // A record cut short is the stream's own read error.
  std::vector<std::uint8_t> b = SampleRecord();
  // The cut falls inside the face field, bytes 43 to 62, so the stream runs out before the record
  // is complete.
  b.resize(50);
  vcl::TMemoryStream in;
  Fill(in, b);
  TText t;
  EXPECT_THROW(t.LoadFromStream(in), vcl::EReadError);
}

TEST_F(TextTest, AFaceLengthByteBeyondItsFieldIsCutToTheField) {
  std::vector<std::uint8_t> b = SampleRecord();
  // The length claims more than the 20-byte field holds. The reader has to take 20 characters and
  // step over exactly that field, or the style, colour and height would be read from the wrong
  // place.
  b[42] = 255;
  for (std::size_t i = 43; i < 43 + 20; ++i) b[i] = 'F';
  vcl::TMemoryStream in;
  Fill(in, b);
  TText t;
  t.LoadFromStream(in);
  EXPECT_EQ(t.Font.name, std::string(20, 'F'));
  EXPECT_EQ(in.Remaining(), 0);  // the rest of the record is read in step
  vcl::TMemoryStream out;
  t.SaveToStream(out);
  EXPECT_EQ(out.Bytes(), b);  // the length byte too, while the name is unchanged
  // A changed name makes the kept length byte stale, so the save writes the real length, 5.
  t.Font.name = "Arial";
  vcl::TMemoryStream renamed;
  t.SaveToStream(renamed);
  EXPECT_EQ(renamed.Bytes()[42], 5);
}

TEST_F(TextTest, AShorterLengthByteShortensTheText) {
  std::vector<std::uint8_t> b = SampleRecord();
  // The count tells how many bytes to step over, the length byte how many of them belong to the
  // text. Both letters are consumed, so the orientation is still read from its own place.
  b[35] = 1;  // n says 2, the length byte 1
  vcl::TMemoryStream in;
  Fill(in, b);
  TText t;
  t.LoadFromStream(in);
  EXPECT_EQ(t.Text, "A");
  EXPECT_EQ(in.Remaining(), 0);
}

}  // namespace
}  // namespace tarvo
