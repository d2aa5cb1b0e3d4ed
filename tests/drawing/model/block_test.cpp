/*
 * Checks the stored form of element lists and of the background block. A block is a 32-bit count
 * minus one, followed by a kind byte and a record for each element; the background block puts a
 * negative version marker in front. Small helpers assemble expected and deliberately broken bytes
 * by hand, BlockBytes runs the real writer, and Fill loads a stream for the reader, which appends
 * to the list it is given. The global FileVersion is in force while reading, so tests of failing
 * input check that it is back at CurrentFileVersion.
 */
#include "drawing/model/block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "drawing/model/factory.h"
#include "drawing/model/globals.h"
#include "drawing/model/record.h"
#include "fuzz/samples.h"

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using samples::BlockBytes;
using samples::Fill;

// Stores the lowest byte first. The cast to unsigned comes before the shift, so -1 gives FF FF FF
// FF without shifting a negative value.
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
  // The count is not checked against the elements, which lets the failing cases claim more than
  // they hold. Two elements are stored as 1, an empty list as -1.
  Bytes b;
  PutInt32(b, countMinusOne);
  return Concat(b, elements);
}

TEST(ElementFactory, MakesEveryKindWithItsCodeAndNothingAboveTheLast) {
  for (int kind = 0; kind <= ekKontakt; ++kind) {
    const auto e = CreateElement(std::uint8_t(kind));
    ASSERT_TRUE(e) << kind;
    EXPECT_EQ(e->Kind, kind);
    EXPECT_FALSE(e->Selected);
  }
  // An unknown kind gives a null pointer and not an exception, so the caller has to test for it.
  EXPECT_FALSE(CreateElement(12));
  EXPECT_FALSE(CreateElement(255));
}

TEST(ElementListBlock, EmptyBlockIsFourBytesAndCountsBelowMinusOneAreEmpty) {
  const Bytes empty = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(BlockBytes({}), empty);

  TElementList unselected;
  unselected.push_back(samples::Line(0, 0));
  unselected.push_back(samples::Text(0, 0));
  EXPECT_EQ(BlockBytes(unselected, true), empty);

  // The line already in the list must survive, and exactly the four count bytes are consumed.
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
  // The selection decides what is written but is not restored on loading.
  EXPECT_FALSE(read[0]->Selected || read[1]->Selected);
}

// One element of every kind with fields away from their defaults, a nested group, a component
// with labels and a bitmap followed by another element: written, read into a fresh list and
// written again, the bytes are the same, and reading stops exactly where the block ends.
TEST(ElementListBlock, AllKindsRoundTripIsByteExact) {
  const TElementList list = samples::AllKinds();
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

  // Indexing by kind relies on AllKinds listing its elements in the order of their codes.
  auto& group = static_cast<TGruppe&>(*read[ekGruppe]);
  ASSERT_EQ(group.Members.size(), 2u);
  EXPECT_EQ(group.Members[1]->Kind, ekGruppe);
  EXPECT_EQ(static_cast<TGruppe&>(*group.Members[1]).Members.size(), 2u);
  auto& component = static_cast<TBauteil&>(*read[ekBauteil]);
  EXPECT_EQ(component.NameLabel->Text, "R12");
  EXPECT_EQ(component.ValueLabel->Text, "4k7");
  EXPECT_EQ(component.Graphics->Members.size(), 4u);
  EXPECT_EQ(static_cast<TPixelBitmap&>(*read[ekPixelBitmap]).Bitmap,
            static_cast<TPixelBitmap&>(*list[ekPixelBitmap]).Bitmap);
}

TEST(ElementListBlock, EventsAreInPlaceBeforeEachRecordIsRead) {
  TElementList list;
  list.push_back(samples::Line(0, 0));
  list.push_back(samples::Component(0, 0));
  list.push_back(samples::Text(0, 0));
  vcl::TMemoryStream s;
  Fill(s, BlockBytes(list));

  std::vector<std::string> changed;  // texts as they were when the event fired
  int setups = 0;
  TElementEvents events;
  // Handlers attached after the records were read would miss these events and leave the list
  // empty.
  events.OnTextChanged = [&](TElement* sender) {
    changed.push_back(static_cast<TText*>(sender)->Text);
  };
  events.OnSetupCanvas = [&](TElement*) { ++setups; };
  TElementList read;
  LoadElementList(s, read, events);

  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0]->Kind, ekLinie);
  EXPECT_EQ(read[1]->Kind, ekBauteil);
  EXPECT_EQ(read[2]->Kind, ekText);
  // The text fired while its record was read, as did the component's pin label and labels.
  EXPECT_NE(std::find(changed.begin(), changed.end(), "U\xE4%PAGE%"), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), "GND"), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), "4k7"), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), "R12"), changed.end());

  auto& c = static_cast<TBauteil&>(*read[1]);
  // The handlers have to reach the parts of a component too: its graphics, both labels and a
  // member of the graphics. Each of the five calls adds one, so a total of 5 also shows that
  // loading did not fire OnSetupCanvas itself.
  for (TElement* e :
       {static_cast<TElement*>(&c), static_cast<TElement*>(c.Graphics.get()),
        static_cast<TElement*>(c.NameLabel.get()), static_cast<TElement*>(c.ValueLabel.get()),
        c.Graphics->Members.back().get()}) {
    ASSERT_TRUE(e->OnTextChanged && e->OnSetupCanvas);
    e->OnSetupCanvas(nullptr);
  }
  EXPECT_EQ(setups, 5);
}

// A stream that fails inside a block: the error propagates, the elements read before the failing
// one stay (after those the list already held), the failing one is freed (the leak checker sees
// it otherwise), and FileVersion is the current one.
TEST(ElementListBlock, CorruptInputFailsWithAStreamErrorAndKeepsWhatWasRead) {
  auto line = samples::Line(5, 5);
  const Bytes lineBytes = ElementBytes(*line);
  auto component = samples::Component(0, 0);
  const Bytes componentBytes = ElementBytes(*component);
  Bytes cut = Concat(lineBytes, lineBytes);
  // Losing 10 bytes leaves the first line whole and ends the second in the middle of its record.
  cut.resize(cut.size() - 10);
  Bytes deep;  // 257 groups, each the only member of the one around it
  for (int i = 0; i < MaxGroupNesting + 1; ++i) {
    // A stored 0 means one member, the next group; the innermost one stores -1 and is empty.
    deep.push_back(ekGruppe);
    PutInt32(deep, i < MaxGroupNesting ? 0 : -1);
  }
  Bytes longPrefix = componentBytes;  // the prefix "R" stored with a length of 11
  {
    const Bytes r = {1, 0, 0, 0, 1, 'R', 12, 0, 0, 0};
    // The length is found by its surrounding bytes and not by a fixed offset. The match starts at
    // the low byte of the length, and the ASSERT stops the test if the sample no longer holds the
    // pattern.
    auto at = std::search(longPrefix.begin(), longPrefix.end(), r.begin(), r.end());
    ASSERT_NE(at, longPrefix.end());
    *at = 11;
  }

  struct Case {
    const char* name;
    Bytes block;
    std::size_t kept;
    bool formatError;
  };
  // The field kept counts the elements added before the failure. The largest count keeps none
  // although a whole line follows, so it is refused before the first element is read; adding one
  // to it would also overflow 32 bits.
  const Case cases[] = {
      {"kind 12 after a line", Block(1, Concat(lineBytes, {12, 0, 0, 0, 0, 0, 0, 0})), 1, true},
      {"kind 12 first", Block(0, {12, 1, 2, 3, 4}), 0, true},
      {"cut in the second element", Block(1, cut), 1, false},
      {"count beyond the bytes", Block(std::numeric_limits<std::int32_t>::max(), lineBytes), 0,
       true},
      {"groups nested too deep", Block(1, Concat(lineBytes, deep)), 1, true},
      {"prefix longer than its field", Block(1, Concat(lineBytes, longPrefix)), 1, true},
      {"cut inside a component", Block(0, Bytes(componentBytes.begin(), componentBytes.end() - 3)),
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::TMemoryStream s;
    Fill(s, c.block);
    TElementList list;
    list.push_back(samples::Text(0, 0));
    // Malformed content is an EFormatError, while a stream that simply ends is an EReadError.
    if (c.formatError) {
      EXPECT_THROW(LoadElementList(s, list, {}), EFormatError);
    } else {
      EXPECT_THROW(LoadElementList(s, list, {}), vcl::EReadError);
    }
    ASSERT_EQ(list.size(), 1 + c.kept);
    EXPECT_EQ(list[0]->Kind, ekText);
    if (c.kept) {
      EXPECT_EQ(static_cast<TLinie&>(*list[1]).P1.x, 5);
    }
    EXPECT_EQ(FileVersion, CurrentFileVersion);
  }
}

TEST(ElementListBlock, GroupsNestedToTheLimitAreRead) {
  Bytes deep;
  // One level fewer than in the failing case: the groups run from 0 to MaxGroupNesting - 1 and the
  // last one is empty. The limit itself is still allowed, for reading and for writing back.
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
  // CE FF FF FF is -50 with the lowest byte first, the version marker. The line is not background,
  // so an empty block of -1 follows.
  EXPECT_EQ(s.Bytes(), (Bytes{0xCE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BackgroundMarker("TARVO50"), -50);
  EXPECT_EQ(BackgroundMarker("TARVO41"), -41);
}

TEST(BackgroundBlock, BackgroundElementsAreWrittenAndAppendedAsBackground) {
  TElementList page;
  page.push_back(samples::Line(1, 0));
  page.push_back(samples::Text(2, 0));
  page.push_back(samples::Component(3, 0));
  page[0]->SetBackground(true);
  page[2]->SetBackground(true);
  vcl::TMemoryStream s;
  SaveBackgroundBlock(s, page);

  // The expected list leaves out the text and uses the same sample arguments, so its bytes match
  // only if the writer keeps the page order.
  TElementList twoOnly;
  twoOnly.push_back(samples::Line(1, 0));
  twoOnly.push_back(samples::Component(3, 0));
  twoOnly[0]->SetBackground(true);
  twoOnly[1]->SetBackground(true);
  EXPECT_EQ(s.Bytes(), Concat({0xCE, 0xFF, 0xFF, 0xFF}, BlockBytes(twoOnly)));

  // Read back with the background flag cleared in the records: appending sets it.
  for (auto& e : twoOnly) e->SetBackground(false);
  Fill(s, Concat({0xCE, 0xFF, 0xFF, 0xFF}, BlockBytes(twoOnly)));
  TElementList other;
  other.push_back(samples::Text(0, 0));
  // The result is the number of elements appended, not the length of the list, which is 3.
  EXPECT_EQ(LoadBackgroundBlock(s, other, {}), 2u);
  ASSERT_EQ(other.size(), 3u);
  EXPECT_FALSE(other[0]->Background);
  EXPECT_TRUE(other[1]->Background);
  EXPECT_TRUE(other[2]->Background);
  EXPECT_TRUE(static_cast<TBauteil&>(*other[2]).NameLabel->Background);
  EXPECT_EQ(s.Position(), s.Size());
}

// A version-40 polyline record: no second colour, no two-colour flag.
Bytes Version40PolylineBlock() {
  auto p = samples::Polyline(0, 0);
  Bytes e = ElementBytes(*p);
  // The two fields are the last 5 bytes of the record, so cutting the tail gives the older form.
  e.resize(e.size() - 5);
  return Block(0, e);
}

TEST(BackgroundBlock, FileWithoutMarkerIsReadAsVersion40FromItsStart) {
  vcl::TMemoryStream s;
  Fill(s, {0xFF, 0xFF, 0xFF, 0xFF});
  // Here -1 is no marker but the count of an empty block. The reader looks at these four bytes,
  // falls back to version 40 and returns to the start so that the block can read them again.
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
    // D8 FF FF FF is -40. Read as the current version, the record would be 5 bytes short and the
    // load would fail.
    Fill(s, file);
    TElementList read;
    ASSERT_EQ(LoadBackgroundBlock(s, read, {}), 1u);
    EXPECT_EQ(s.Position(), s.Size());
    auto& p = static_cast<TPolyline&>(*read[0]);
    // These fields are not in the record and stay at their initial values.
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
  // INT32_MIN has no positive counterpart in 32 bits, so it cannot be turned into a version by
  // negating it and has to be refused. The file without a marker starts with a count of 1 and is
  // read as version 40, which must be undone as well when the block breaks off.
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
    // A failed load still marks what it has appended; otherwise background elements would end up
    // among the normal ones.
    for (auto& e : list) {
      EXPECT_TRUE(e->Background);  // what came from the background stays there
    }
  }
}

}  // namespace
}  // namespace tarvo
