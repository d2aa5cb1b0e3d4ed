/*
 * Checks the pin label, a text element with an added pin name, in three respects: its starting
 * values, what it draws and its stored record. Drawing goes to a recording device, so the tests
 * inspect the operations and the pen and brush state of each. Record tests save to a memory
 * stream, then compare or alter the bytes before loading them into a fresh label.
 */
#include "drawing/model/pinlabel.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/errors.h"
#include "tests/drawing/model/text_fixture.h"

namespace tarvo {
namespace {

using Op = gdi::RecordingDevice::Op;
using testing::Fill;
using testing::PutInt32;

using PinLabelTest = testing::TextCanvasTest;

TEST_F(PinLabelTest, NewPinLabelIsASmallText) {
  // Set before the label is built, because its starting text is checked in this language.
  Language = 1;
  TKontakt k;
  EXPECT_EQ(k.Kind, ekKontakt);
  EXPECT_EQ(k.Text, "Label");
  EXPECT_EQ(k.Font.height, 18);
  EXPECT_EQ(k.Font.name, "ARIAL");
  EXPECT_FALSE(k.Framed);
  EXPECT_TRUE(k.PinName.empty());
  EXPECT_TRUE(k.PinText.empty());
}

TEST_F(PinLabelTest, DrawsItsOwnTextAndAFrameOfTheDisplayedExtent) {
  TKontakt k;
  k.SetText("A1");
  // Installed after SetText. The frame follows DisplayText, while the text drawn stays "A1".
  k.OnTextChanged = [](TElement* e) { static_cast<TKontakt*>(e)->DisplayText = "expanded"; };
  k.Position = {10, 20};
  k.Framed = true;
  k.Font.color = gdi::RGB(0, 0, 255);
  k.Draw(canvas);
  const auto frames = Of(Op::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->rect, (gdi::Rect{10, 20, 110, 60}));
  EXPECT_EQ(frames[0]->state.pen.style, gdi::psSolid);
  EXPECT_EQ(frames[0]->state.pen.color, gdi::RGB(0, 0, 255));
  EXPECT_EQ(frames[0]->state.brush.style, gdi::bsClear);
  const auto texts = Of(Op::TextOut);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "A1");
  EXPECT_EQ(texts[0]->state.bkMode, gdi::TRANSPARENT);
  EXPECT_EQ(canvas.brush.style, gdi::bsSolid);

  // Unframed: the text alone.
  device.Clear();
  k.Framed = false;
  k.Draw(canvas);
  EXPECT_TRUE(Of(Op::Rectangle).empty());
  ASSERT_EQ(Of(Op::TextOut).size(), 1u);

  // Feedback is the dotted frame of a text.
  device.Clear();
  k.Framed = true;
  // Not-xor mode selects feedback: one dotted rectangle and no text, even though Framed is set.
  canvas.pen.mode = gdi::pmNotXor;
  k.Draw(canvas);
  EXPECT_TRUE(Of(Op::TextOut).empty());
  ASSERT_EQ(Of(Op::Rectangle).size(), 1u);
  EXPECT_EQ(Of(Op::Rectangle)[0]->state.pen.style, gdi::psDot);
}

TEST_F(PinLabelTest, RecordIsTheTextRecordAndThePinName) {
  TKontakt k;
  k.SetText("T");
  k.PinName = "GND";
  k.PinText = "held";
  k.Framed = true;
  k.Position = {5, 6};
  vcl::TMemoryStream s;
  k.SaveToStream(s);
  const std::vector<std::uint8_t>& b = s.Bytes();
  // The 71 bytes and the one character of "T" end at offset 72. The name adds a four-byte length,
  // a length byte and three characters.
  ASSERT_EQ(b.size(), 71u + 1 + 4 + 1 + 3);
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 72, b.end())),
            (std::vector<std::uint8_t>{3, 0, 0, 0, 3, 'G', 'N', 'D'}));
  EXPECT_EQ(b[67], 18);  // font height

  s.SetPosition(0);
  TKontakt r;
  r.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(r.Text, "T");
  EXPECT_EQ(r.PinName, "GND");
  // PinText and Framed were set before saving but are not in the record, so they keep their
  // starting values.
  EXPECT_TRUE(r.PinText.empty());
  EXPECT_FALSE(r.Framed);
  EXPECT_EQ(r.Position, (TFloatPoint{5, 6}));
  vcl::TMemoryStream again;
  r.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), b);
}

TEST_F(PinLabelTest, MalformedPinNameLengthIsAFormatError) {
  TKontakt k;
  k.SetText("T");
  vcl::TMemoryStream s;
  k.SaveToStream(s);
  std::vector<std::uint8_t> b = s.Bytes();
  // The extra 300 bytes leave room for 256 characters, so the length itself must be refused, not a
  // stream that ends early.
  b.resize(b.size() + 300);
  for (const std::int32_t n : {256, -5}) {
    PutInt32(b, 72, n);
    Fill(s, b);
    TKontakt r;
    EXPECT_THROW(r.LoadFromStream(s), EFormatError) << n;
  }
}

}  // namespace
}  // namespace tarvo
