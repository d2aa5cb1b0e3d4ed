/*
 * Checks how a component is stored, drawn, hit and transformed. The record tests write a component
 * to a memory stream and read it into a second, new one, then compare fields or bytes. Old records
 * and overlong strings come from a hand-made record with the same field order. The other tests
 * check that graphics and labels react together, some of them on a recording canvas with a fixed
 * text size. The file version is global and is changed only inside a scope that restores it.
 */
#include "drawing/model/component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawing/model/errors.h"
#include "drawing/model/globals.h"
#include "drawing/model/line.h"
#include "fuzz/samples.h"
#include "platform/gdi/recording.h"

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using samples::Fill;

// A canvas whose logical units are device pixels; text is 10 pixels a character, 20 high.
struct Page {
  // Members are constructed in declaration order, so the device must stay ahead of the canvas that
  // is built on it.
  gdi::RecordingDevice device;
  gdi::Canvas canvas{device};
  Page() {
    device.measure = [](std::string_view text, const gdi::DeviceState&) {
      return gdi::Size{std::int32_t(10 * text.size()), 20};
    };
  }
};

// Texts show what they hold, as the editor's handler makes them.
void ShowText(TElement* sender) {
  // The cast is unchecked, so this handler may only be attached to a TText.
  auto* t = static_cast<TText*>(sender);
  t->DisplayText = t->Text;
}

std::unique_ptr<TLinie> Line(TFloatPoint p1, TFloatPoint p2) {
  auto l = std::make_unique<TLinie>();
  l->P1 = p1;
  l->P2 = p2;
  return l;
}

Bytes RecordOf(TElement& e) {
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  return s.Bytes();
}

// The component record field by field, short strings written with whatever length they have. A
// version-40 record has no list text, and its labels have no alignment byte (their last).
Bytes HandMadeRecord(TBauteil& c, const std::string& description, const std::string& prefix,
                     const std::string& listText, bool version40 = false) {
  vcl::TMemoryStream s;
  c.Graphics->SaveToStream(s);
  for (TText* label : {c.NameLabel.get(), c.ValueLabel.get()}) {
    label->SaveToStream(s);
    if (version40) {
      // Drops the label's last byte and moves to the new end, so that the next field follows
      // directly and no gap is left.
      s.SetSize(s.Size() - 1);
      s.SetPosition(s.Size());
    }
  }
  s.WriteBool(c.AutoNumber);
  s.WriteBool(c.RequestValue);
  s.WriteBool(c.ShowValue);
  s.WriteBool(c.ShowName);
  WriteShortString(s, description);
  WriteShortString(s, prefix);
  s.WriteInt32(c.Number);
  s.WriteFloat(c.ConnectionOffset.x);
  s.WriteFloat(c.ConnectionOffset.y);
  s.WriteInt32(c.GridSpacing);
  s.WriteBool(c.InPartsList);
  if (!version40) WriteShortString(s, listText);
  return s.Bytes();
}

TEST(Component, NewComponentDefaults) {
  TBauteil c;
  EXPECT_EQ(c.Kind, ekBauteil);
  EXPECT_EQ(c.Number, 0);
  EXPECT_TRUE(c.Graphics->Members.empty());
  EXPECT_TRUE(c.NameLabel->IsNameLabel);
  EXPECT_FALSE(c.ValueLabel->IsNameLabel);
  EXPECT_EQ(c.NameLabel->Text, "");
  EXPECT_EQ(c.ValueLabel->Text, "");
  EXPECT_FALSE(c.AutoNumber || c.RequestValue);
  EXPECT_TRUE(c.ShowValue && c.ShowName && c.InPartsList);
  EXPECT_EQ(c.GridSpacing, 10);
  EXPECT_EQ(c.ConnectionOffset, (TFloatPoint{0, 0}));
  EXPECT_TRUE(c.Prefix.empty() && c.Description.empty() && c.ListText.empty());
}

TEST(Component, RecordHoldsTheFieldsInOrderAndReadsBackByVersion) {
  auto c = samples::Component(10, 20);
  const Bytes record = RecordOf(*c);
  // A round trip alone would miss a field order changed in writer and reader alike; the hand-made
  // bytes catch that.
  EXPECT_EQ(record, HandMadeRecord(*c, c->Description, c->Prefix, c->ListText));

  vcl::TMemoryStream s;
  Fill(s, record);
  TBauteil read;
  read.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(RecordOf(read), record);
  EXPECT_EQ(read.ListText, "metal film");
  EXPECT_EQ(read.Description, "Resistor, 0.25 W");
  EXPECT_EQ(read.Prefix, "R");
  EXPECT_EQ(read.Number, 12);
  EXPECT_EQ(read.GridSpacing, 25);
  EXPECT_EQ(read.ConnectionOffset, (TFloatPoint{40, -50.5f}));
  EXPECT_TRUE(read.AutoNumber && read.RequestValue && read.ShowName);
  // Both flags start out true in a new component, so false here can only come from the record.
  EXPECT_FALSE(read.ShowValue || read.InPartsList);

  // A version-40 record ends after InPartsList (graphics without texts, whose records would
  // differ too).
  TBauteil c40;
  c40.Graphics->Members.push_back(Line({1, 2}, {3, 4}));
  c40.NameLabel->SetText("R1");
  // Set although its byte is cut from the record: the label must come back unaligned, not with a
  // value taken from the bytes that follow.
  c40.NameLabel->RightAligned = true;
  c40.InPartsList = false;
  c40.GridSpacing = 25;
  Fill(s, HandMadeRecord(c40, "d", "R", "", true));
  TBauteil older;
  {
    // The version decides whether the alignment byte and the list text are expected. The scope
    // ends before the checks, the last of which confirms the restored version.
    FileVersionScope version(40);
    older.LoadFromStream(s);
  }
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(older.ListText, "");
  EXPECT_FALSE(older.InPartsList);
  EXPECT_EQ(older.GridSpacing, 25);
  EXPECT_EQ(older.NameLabel->Text, "R1");
  EXPECT_FALSE(older.NameLabel->RightAligned);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

TEST(Component, ReadingAppliesTheAutomaticName) {
  for (const bool automatic : {true, false}) {
    TBauteil c;
    c.AutoNumber = automatic;
    c.Prefix = "R";
    c.Number = 12;
    c.NameLabel->SetText("stored");
    vcl::TMemoryStream s;
    c.SaveToStream(s);
    s.SetPosition(0);
    TBauteil read;
    int fired = 0;
    // Attached before the load, so it counts the stored text being set as well as the later change
    // to prefix plus number, R and 12 giving R12.
    read.NameLabel->OnTextChanged = [&](TElement*) { ++fired; };
    read.LoadFromStream(s);
    EXPECT_EQ(read.NameLabel->Text, automatic ? "R12" : "stored");
    EXPECT_EQ(fired, automatic ? 2 : 1);  // read, then renamed
  }
}

TEST(Component, ShortStringsBeyondTheirFieldAreFormatErrors) {
  struct Case {
    std::size_t description, prefix, listText;
    bool ok;
  };
  // The limits are 250, 10 and 250 characters. The accepted rows sit on them or at zero; the
  // rejected ones exceed a single field while the others are empty, so each error has one cause.
  const Case cases[] = {
      {250, 10, 250, true}, {0, 0, 0, true},    {251, 0, 0, false},
      {0, 11, 0, false},    {0, 0, 251, false}, {0, 255, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.description) + " " + std::to_string(k.prefix) + " " +
                 std::to_string(k.listText));
    TBauteil c;
    vcl::TMemoryStream s;
    // SaveToStream would cut the strings, so overlong ones need the hand-made record.
    Fill(s, HandMadeRecord(c, std::string(k.description, 'd'), std::string(k.prefix, 'p'),
                           std::string(k.listText, 'l')));
    TBauteil read;
    if (k.ok) {
      read.LoadFromStream(s);
      EXPECT_EQ(read.Description.size(), k.description);
      EXPECT_EQ(read.Prefix.size(), k.prefix);
      EXPECT_EQ(read.ListText.size(), k.listText);
    } else {
      EXPECT_THROW(read.LoadFromStream(s), EFormatError);
    }
  }
  // Writing cuts to the fields.
  TBauteil c;
  // Both exceed the limits above, 20 against 10 and 300 against 250, yet the record stays readable
  // because they are shortened on writing, not refused.
  c.Prefix = std::string(20, 'p');
  c.Description = std::string(300, 'd');
  vcl::TMemoryStream s;
  c.SaveToStream(s);
  s.SetPosition(0);
  TBauteil read;
  read.LoadFromStream(s);
  EXPECT_EQ(read.Prefix.size(), PrefixCapacity);
  EXPECT_EQ(read.Description.size(), DescriptionCapacity);
}

TEST(Component, BackgroundComesFromTheNameLabelsRecord) {
  TBauteil c;
  c.Graphics->Members.push_back(Line({0, 0}, {10, 0}));
  // Only this flag is set, so whatever is true after reading, in the component, its graphics or
  // the value label, was spread from the name label's record.
  c.NameLabel->Background = true;
  vcl::TMemoryStream s;
  c.SaveToStream(s);
  s.SetPosition(0);
  TBauteil read;
  read.LoadFromStream(s);
  EXPECT_TRUE(read.Background);
  EXPECT_TRUE(read.Graphics->Background);
  EXPECT_TRUE(read.Graphics->Members[0]->Background);
  EXPECT_TRUE(read.ValueLabel->Background);
}

TEST(Component, HiddenLabelsAreHitButLeftOutOfRegionAndBounds) {
  Page page;
  TBauteil c;
  c.NameLabel->OnTextChanged = ShowText;
  c.ValueLabel->OnTextChanged = ShowText;
  c.Graphics->Members.push_back(Line({0, 0}, {50, 0}));
  c.NameLabel->Position = {200, 200};
  c.NameLabel->SetText("R1");  // 20 by 20
  c.ValueLabel->Position = {0, 100};
  c.ShowValue = false;
  c.ValueLabel->SetText("");

  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    c.ShowName = shown;
    EXPECT_TRUE(c.HitTest(page.canvas, 210, 210));
    EXPECT_EQ(c.GetRegion(page.canvas).Contains(210, 210), shown);
    const TFloatRect b = c.GetBounds(page.canvas);
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.y1, 0);
    // With the name shown the right edge is 200 + 20 = 220; when it is hidden, the line's end at
    // 50 remains.
    EXPECT_EQ(b.x2, shown ? 220 : 50);
    EXPECT_EQ(c.GetDeviceRect(page.canvas).right > 220, shown);
  }
  // Drawing leaves hidden labels out.
  c.ShowName = false;
  c.Draw(page.canvas);
  EXPECT_TRUE(page.device.Of(gdi::RecordingDevice::Op::TextOut).empty());
  c.ShowName = true;
  c.Draw(page.canvas);
  // The recording is not cleared between the two draws, so a count of one means that the first
  // draw added nothing.
  EXPECT_EQ(page.device.Of(gdi::RecordingDevice::Op::TextOut).size(), 1u);
}

TEST(Component, ConnectionPointStaysWithTheGraphics) {
  const TFloatPoint centre{33, -7};
  auto make = [] {
    auto c = std::make_unique<TBauteil>();
    c->Graphics->Members.push_back(Line({100, 100}, {140, 120}));
    c->ConnectionOffset = {5, -3};
    return c;
  };
  auto connection = [](TBauteil& c) {
    // ConnectionOffset is relative to the reference point, so only the sum is a place on the page
    // that can be compared across a transformation.
    const TFloatPoint r = c.GetRefPoint();
    return TFloatPoint{r.x + c.ConnectionOffset.x, r.y + c.ConnectionOffset.y};
  };
  struct Case {
    const char* name;
    std::function<void(TBauteil&)> op;
    std::function<TFloatPoint(TFloatPoint)> point;
  };
  const Case cases[] = {
      {"rotate", [&](TBauteil& c) { c.Rotate90(centre); },
       [&](TFloatPoint p) { return RotatePoint90(p, centre); }},
      {"mirror h", [&](TBauteil& c) { c.MirrorH(centre); },
       [&](TFloatPoint p) { return MirrorPointX(p, centre); }},
      {"mirror v", [&](TBauteil& c) { c.MirrorV(centre); },
       [&](TFloatPoint p) { return MirrorPointY(p, centre); }},
      {"scale", [&](TBauteil& c) { c.Scale(centre, 2, 0.5f); },
       [&](TFloatPoint p) { return ScalePoint(p, centre, 2, 0.5f); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make();
    // Taken before the operation, which may change both parts of the sum. If the reference point
    // scales along, factors 2 and 0.5 must turn the offset (5, -3) into (10, -1.5).
    const TFloatPoint expected = k.point(connection(*c));
    k.op(*c);
    EXPECT_EQ(connection(*c), expected);
  }

  auto c = make();
  // Four quarter turns make a full circle; the results are compared with a tolerance because
  // rounding may add up over the turns.
  for (int i = 0; i < 4; ++i) c->Rotate90(centre);
  EXPECT_NEAR(c->ConnectionOffset.x, 5, 1e-3);
  EXPECT_NEAR(c->ConnectionOffset.y, -3, 1e-3);
  const TFloatPoint p1 = static_cast<TLinie&>(*c->Graphics->Members[0]).P1;
  EXPECT_NEAR(p1.x, 100, 1e-3);
  EXPECT_NEAR(p1.y, 100, 1e-3);
}

TEST(Component, PartsShareSelectionColourMovesAndNumbers) {
  TBauteil c;
  c.Graphics->Members.push_back(Line({0, 0}, {10, 0}));
  c.SetSelected(true);
  EXPECT_TRUE(c.Selected && c.Graphics->Members[0]->Selected && c.NameLabel->Selected &&
              c.ValueLabel->Selected);
  c.SetBackground(true);
  EXPECT_TRUE(c.Graphics->Background && c.NameLabel->Background && c.ValueLabel->Background);
  c.SetColor(0x00FF00);
  EXPECT_EQ(c.Graphics->Members[0]->PenColor, 0x00FF00u);
  EXPECT_EQ(c.NameLabel->Font.color, 0x00FF00u);
  EXPECT_EQ(c.ValueLabel->Font.color, 0x00FF00u);
  EXPECT_EQ(c.PenColor, 0u);

  c.MoveBy({3, 4});
  EXPECT_EQ(c.GetRefPoint(), (TFloatPoint{3, 4}));
  EXPECT_EQ(c.NameLabel->Position, (TFloatPoint{3, 4}));
  EXPECT_EQ(c.ValueLabel->Position, (TFloatPoint{3, 4}));
  EXPECT_TRUE(c.HasPoint({13, 4}));

  // Without AutoNumber a new number leaves the name alone; with it the name becomes prefix plus
  // number, sign included.
  c.SetNumber(7);
  EXPECT_EQ(c.NameLabel->Text, "");
  c.AutoNumber = true;
  c.Prefix = "C";
  c.SetNumber(-3);
  EXPECT_EQ(c.NameLabel->Text, "C-3");
}

}  // namespace
}  // namespace tarvo
