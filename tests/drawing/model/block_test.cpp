#include "drawing/model/block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "drawing/model/factory.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/record.h"

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

namespace samples {

std::unique_ptr<TLinie> Line(float x, float y) {
  auto e = std::make_unique<TLinie>();
  e->PenWidth = 5;
  e->PenColor = 0x123456;
  e->CommonFiller = {1, 2, 3, 4, 5, 6};
  e->P1 = {x, y};
  e->P2 = {x + 300.5f, y - 40.25f};
  return e;
}

std::unique_ptr<TPolyline> Polyline(float x, float y) {
  auto e = std::make_unique<TPolyline>();
  e->DashPattern = 2;
  e->TwoColour = true;
  e->SecondColor = 0x00FF00;
  e->AddPoint({x, y});
  e->AddPoint({x + 50, y + 10});
  return e;
}

std::unique_ptr<TPolygon> Polygon(float x, float y) {
  auto e = std::make_unique<TPolygon>();
  e->NoFill = false;
  e->AddPoint({x, y});
  e->AddPoint({x + 40, y});
  e->AddPoint({x + 40, y + 30});
  return e;
}

std::unique_ptr<TGruppe> Group(float x, float y) {
  auto inner = std::make_unique<TGruppe>();
  inner->Members.push_back(Polygon(x + 20, y + 5));
  auto e = std::make_unique<TGruppe>();
  e->Members.push_back(Line(x, y));
  e->Members.push_back(std::move(inner));
  return e;
}

Bytes BlockBytes(const TElementList& list, bool selectedOnly = false) {
  vcl::TMemoryStream s;
  SaveElementList(s, list, selectedOnly);
  return s.Bytes();
}

void Fill(vcl::TMemoryStream& s, const Bytes& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
}

}  // namespace samples
using samples::BlockBytes;
using samples::Fill;

void PutInt32(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The kind byte and record of one element.
Bytes ElementBytes(TElement& e) {
  vcl::TMemoryStream s;
  WriteElement(s, e);
  return s.Bytes();
}

// A block of count - 1 and the given element bytes.
Bytes Block(std::int32_t countMinusOne, const Bytes& elements) {
  Bytes b;
  PutInt32(b, countMinusOne);
  return Concat(b, elements);
}

TEST(ElementFactory, MakesEveryKindWithItsCodeAndNothingAboveTheLast) {
  for (int kind : {ekLinie, ekPolyline, ekPolygon, ekGruppe}) {
    const auto e = CreateElement(std::uint8_t(kind));
    ASSERT_TRUE(e) << kind;
    EXPECT_EQ(e->Kind, kind);
    EXPECT_FALSE(e->Selected);
  }
  EXPECT_FALSE(CreateElement(12));
  EXPECT_FALSE(CreateElement(255));
}

TEST(ElementListBlock, EmptyBlockIsFourBytesAndCountsBelowMinusOneAreEmpty) {
  const Bytes empty = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(BlockBytes({}), empty);

  TElementList unselected;
  unselected.push_back(samples::Line(0, 0));
  unselected.push_back(samples::Polygon(0, 0));
  EXPECT_EQ(BlockBytes(unselected, true), empty);

  for (std::int32_t stored : {-1, -2, std::numeric_limits<std::int32_t>::min()}) {
    vcl::TMemoryStream s;
    Fill(s, Block(stored, {}));
    TElementList list;
    list.push_back(samples::Line(1, 2));
    LoadElementList(s, list, {});
    EXPECT_EQ(list.size(), 1u) << stored;
    EXPECT_EQ(s.Position(), 4);
  }
}

TEST(ElementListBlock, SelectedOnlyWritesTheSelectedElementsInListOrder) {
  TElementList list;
  for (int i = 0; i < 3; ++i) list.push_back(samples::Line(float(i), 0));
  list[0]->SetSelected(true);
  list[2]->SetSelected(true);
  vcl::TMemoryStream s;
  Fill(s, BlockBytes(list, true));
  TElementList read;
  LoadElementList(s, read, {});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(static_cast<TLinie&>(*read[0]).P1.x, 0);
  EXPECT_EQ(static_cast<TLinie&>(*read[1]).P1.x, 2);
  EXPECT_FALSE(read[0]->Selected || read[1]->Selected);
}

// Written, read into a fresh list and written again, the bytes are the same, and reading stops
// exactly where the block ends.
TEST(ElementListBlock, RoundTripIsByteExact) {
  TElementList list;
  list.push_back(samples::Line(1, 2));
  list.push_back(samples::Polyline(3, 4));
  list.push_back(samples::Polygon(5, 6));
  list.push_back(samples::Group(7, 8));
  const Bytes first = BlockBytes(list);

  vcl::TMemoryStream s;
  Fill(s, Concat(first, {0xAB, 0xCD}));  // whatever follows the block is not read
  TElementList read;
  LoadElementList(s, read, {});
  EXPECT_EQ(s.Position(), std::int64_t(first.size()));
  ASSERT_EQ(read.size(), list.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i]->Kind, list[i]->Kind) << i;
    EXPECT_FALSE(read[i]->Selected);
  }
  EXPECT_EQ(BlockBytes(read), first);
  auto& group = static_cast<TGruppe&>(*read[3]);
  ASSERT_EQ(group.Members.size(), 2u);
  EXPECT_EQ(group.Members[1]->Kind, ekGruppe);
}

TEST(ElementListBlock, EventsAreInPlaceBeforeEachRecordIsRead) {
  TElementList list;
  list.push_back(samples::Line(0, 0));
  list.push_back(samples::Group(0, 0));
  vcl::TMemoryStream s;
  Fill(s, BlockBytes(list));
  int setups = 0;
  TElementEvents events;
  events.OnTextChanged = [](TElement*) {};
  events.OnSetupCanvas = [&](TElement*) { ++setups; };
  TElementList read;
  LoadElementList(s, read, events);
  ASSERT_EQ(read.size(), 2u);
  auto& g = static_cast<TGruppe&>(*read[1]);
  auto& inner = static_cast<TGruppe&>(*g.Members[1]);
  for (TElement* e : {read[0].get(), read[1].get(), g.Members[0].get(), inner.Members[0].get()}) {
    ASSERT_TRUE(e->OnTextChanged && e->OnSetupCanvas);
    e->OnSetupCanvas(nullptr);
  }
  EXPECT_EQ(setups, 4);
}

// A stream that fails inside a block: the error propagates, the elements read before the failing
// one stay (after those the list already held), the failing one is freed (the leak checker sees
// it otherwise), and FileVersion is the current one.
TEST(ElementListBlock, CorruptInputFailsWithAStreamErrorAndKeepsWhatWasRead) {
  auto line = samples::Line(5, 5);
  const Bytes lineBytes = ElementBytes(*line);
  auto group = samples::Group(0, 0);
  const Bytes groupBytes = ElementBytes(*group);
  Bytes cut = Concat(lineBytes, lineBytes);
  cut.resize(cut.size() - 10);
  Bytes deep;  // 257 groups, each the only member of the one around it
  for (int i = 0; i < MaxGroupNesting + 1; ++i) {
    deep.push_back(ekGruppe);
    PutInt32(deep, i < MaxGroupNesting ? 0 : -1);
  }
  struct Case {
    const char* name;
    Bytes block;
    std::size_t kept;
    bool formatError;
  };
  const Case cases[] = {
      {"kind 12 after a line", Block(1, Concat(lineBytes, {12, 0, 0, 0, 0, 0, 0, 0})), 1, true},
      {"kind 12 first", Block(0, {12, 1, 2, 3, 4}), 0, true},
      {"cut in the second element", Block(1, cut), 1, false},
      {"count beyond the bytes", Block(std::numeric_limits<std::int32_t>::max(), lineBytes), 0,
       true},
      {"groups nested too deep", Block(1, Concat(lineBytes, deep)), 1, true},
      {"cut inside a group", Block(0, Bytes(groupBytes.begin(), groupBytes.end() - 3)), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::TMemoryStream s;
    Fill(s, c.block);
    TElementList list;
    list.push_back(samples::Polygon(0, 0));
    if (c.formatError) {
      EXPECT_THROW(LoadElementList(s, list, {}), EFormatError);
    } else {
      EXPECT_THROW(LoadElementList(s, list, {}), vcl::EReadError);
    }
    ASSERT_EQ(list.size(), 1 + c.kept);
    EXPECT_EQ(list[0]->Kind, ekPolygon);
    if (c.kept) {
      EXPECT_EQ(static_cast<TLinie&>(*list[1]).P1.x, 5);
    }
    EXPECT_EQ(FileVersion, CurrentFileVersion);
  }
}

TEST(ElementListBlock, GroupsNestedToTheLimitAreRead) {
  Bytes deep;
  for (int i = 0; i < MaxGroupNesting; ++i) {
    deep.push_back(ekGruppe);
    PutInt32(deep, i + 1 < MaxGroupNesting ? 0 : -1);
  }
  vcl::TMemoryStream s;
  Fill(s, Block(0, deep));
  TElementList list;
  LoadElementList(s, list, {});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(BlockBytes(list), Block(0, deep));
}

TEST(BackgroundBlock, PageWithoutBackgroundWritesTheMarkerAndAnEmptyBlock) {
  TElementList list;
  list.push_back(samples::Line(0, 0));
  vcl::TMemoryStream s;
  SaveBackgroundBlock(s, list);
  EXPECT_EQ(s.Bytes(), (Bytes{0xCE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BackgroundMarker("TARVO50"), -50);
  EXPECT_EQ(BackgroundMarker("TARVO41"), -41);
}

TEST(BackgroundBlock, BackgroundElementsAreWrittenAndAppendedAsBackground) {
  TElementList page;
  page.push_back(samples::Line(1, 0));
  page.push_back(samples::Polygon(2, 0));
  page.push_back(samples::Group(3, 0));
  page[0]->SetBackground(true);
  page[2]->SetBackground(true);
  vcl::TMemoryStream s;
  SaveBackgroundBlock(s, page);

  TElementList twoOnly;
  twoOnly.push_back(samples::Line(1, 0));
  twoOnly.push_back(samples::Group(3, 0));
  twoOnly[0]->SetBackground(true);
  twoOnly[1]->SetBackground(true);
  EXPECT_EQ(s.Bytes(), Concat({0xCE, 0xFF, 0xFF, 0xFF}, BlockBytes(twoOnly)));

  // Read back with the background flag cleared in the records: appending sets it.
  for (auto& e : twoOnly) e->SetBackground(false);
  Fill(s, Concat({0xCE, 0xFF, 0xFF, 0xFF}, BlockBytes(twoOnly)));
  TElementList other;
  other.push_back(samples::Polygon(0, 0));
  EXPECT_EQ(LoadBackgroundBlock(s, other, {}), 2u);
  ASSERT_EQ(other.size(), 3u);
  EXPECT_FALSE(other[0]->Background);
  EXPECT_TRUE(other[1]->Background);
  EXPECT_TRUE(other[2]->Background);
  EXPECT_TRUE(static_cast<TGruppe&>(*other[2]).Members[0]->Background);
  EXPECT_EQ(s.Position(), s.Size());
}

// A version-40 polyline record: no second colour, no two-colour flag.
Bytes Version40PolylineBlock() {
  auto p = samples::Polyline(0, 0);
  Bytes e = ElementBytes(*p);
  e.resize(e.size() - 5);
  return Block(0, e);
}

TEST(BackgroundBlock, FileWithoutMarkerIsReadAsVersion40FromItsStart) {
  vcl::TMemoryStream s;
  Fill(s, {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(ReadBackgroundMarker(s), 40);
  EXPECT_EQ(s.Position(), 0);
  TElementList list;
  EXPECT_EQ(LoadBackgroundBlock(s, list, {}), 0u);
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(FileVersion, CurrentFileVersion);

  // The version takes effect: a version-40 polyline reads without its last two fields, with or
  // without a marker naming 40.
  for (const Bytes& file :
       {Version40PolylineBlock(), Concat({0xD8, 0xFF, 0xFF, 0xFF}, Version40PolylineBlock())}) {
    Fill(s, file);
    TElementList read;
    ASSERT_EQ(LoadBackgroundBlock(s, read, {}), 1u);
    EXPECT_EQ(s.Position(), s.Size());
    auto& p = static_cast<TPolyline&>(*read[0]);
    EXPECT_EQ(p.SecondColor, 0x0000FFu);
    EXPECT_FALSE(p.TwoColour);
    EXPECT_TRUE(p.Background);
    EXPECT_EQ(FileVersion, CurrentFileVersion);
  }
}

TEST(BackgroundBlock, VersionIsRestoredOnEveryWayOut) {
  auto line = samples::Line(5, 5);
  Bytes cut = Block(1, Concat(ElementBytes(*line), ElementBytes(*line)));
  cut.resize(cut.size() - 3);
  struct Case {
    const char* name;
    Bytes file;
    std::size_t kept;
  };
  const Case cases[] = {
      {"marker INT32_MIN", {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"marker 40, block cut", Concat({0xD8, 0xFF, 0xFF, 0xFF}, cut), 1},
      {"no marker, block cut", cut, 1},
      {"marker only", {0xCE, 0xFF, 0xFF, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::TMemoryStream s;
    Fill(s, c.file);
    TElementList list;
    EXPECT_THROW(LoadBackgroundBlock(s, list, {}), vcl::EStreamError);
    EXPECT_EQ(FileVersion, CurrentFileVersion);
    ASSERT_EQ(list.size(), c.kept);
    for (auto& e : list) {
      EXPECT_TRUE(e->Background);  // what came from the background stays there
    }
  }
}

}  // namespace
}  // namespace tarvo
