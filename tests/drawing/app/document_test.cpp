/*
 * Checks the byte layout of drawing, single-page, library and form files, and the table of paper
 * sizes. Small helpers build files by hand or push containers through a memory stream, so the
 * writer is held against fixed bytes and the reader against good, old, cut and altered files. The
 * offsets used throughout follow from the layout: a 19-byte header, then for each page 57 bytes of
 * fields, the elements and the guides. Reading may switch the global FileVersion, and the tests
 * demand that it is back at the current version after success and failure alike.
 */
#include "drawing/app/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "drawing/model/globals.h"
#include "drawing/model/line.h"
#include "drawing/model/text.h"
#include "fuzz/samples.h"

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutInt32(Bytes& b, std::int32_t v) {
  // Lowest byte first. The shift works on the unsigned value, so negative numbers come out in
  // two's complement: -1 gives four bytes of 0xFF.
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}
void PutFloat(Bytes& b, float v) {
  std::uint32_t u;
  // Copies the bit pattern; a cast to an integer would convert the value instead.
  std::memcpy(&u, &v, 4);
  PutInt32(b, std::int32_t(u));
}
// Writes a length byte and then a field of fixed size padded with zeros: "Page 1" with capacity 30
// gives 6, six letters and 24 zeros, 31 bytes in all. The text must not be longer than the
// capacity, or the length byte would promise more than the field holds.
void PutShortString(Bytes& b, const std::string& s, std::size_t capacity) {
  b.push_back(std::uint8_t(s.size()));
  for (std::size_t i = 0; i < capacity; ++i) b.push_back(i < s.size() ? std::uint8_t(s[i]) : 0);
}

Bytes Written(const TDrawingContainer& c, TContainerKind kind = TContainerKind::Drawing) {
  vcl::TMemoryStream s;
  WriteContainer(s, c, kind);
  return s.Bytes();
}

// Read errors pass through to the caller, which the tests for damaged files rely on.
TDrawingContainer Read(const Bytes& bytes, TContainerKind kind = TContainerKind::Drawing) {
  vcl::TMemoryStream s;
  samples::Fill(s, bytes);
  return ReadContainer(s, kind);
}

TPageRecord Page(const std::string& name) {
  TPageRecord p;
  p.Fields.PageName = name;
  return p;
}

// Two pages, guides of both kinds on the first, the second tab current, options (1, 0).
TDrawingContainer TwoPages() {
  TDrawingContainer c;
  c.ActivePage = 1;
  // The two options differ, as do the numbers of horizontal and vertical guides, so a writer or
  // reader that swapped either pair would be caught.
  c.ComponentPageNumbers = true;
  c.PageNumbers = false;
  c.Pages.push_back(Page("Page 1"));
  c.Pages.push_back(Page("Schaltplan"));
  TPageRecord& p = c.Pages[0];
  p.Fields.ScrollX = 120;
  p.Fields.ScrollY = 7;
  p.HGuides = {100.0f};
  p.VGuides = {50.0f, 75.5f};
  TPageFields& q = c.Pages[1].Fields;
  q.PageWidth = 210;
  q.PageHeight = 297;
  q.Portrait = 1;
  q.Grid = 25;
  q.Zoom = 0.5f;
  return c;
}

// The same drawing spelled out byte by byte, without using the writer. Counts are stored as the
// last index: two pages give 1, one guide gives 0, and an empty list gives -1.
Bytes TwoPagesGolden() {
  Bytes b = {7, 'T', 'A', 'R', 'V', 'O', '5', '0', 0, 0, 0};
  PutInt32(b, 1);  // active
  PutInt32(b, 1);  // last index
  PutShortString(b, "Page 1", 30);
  PutInt32(b, 210);  // height first
  PutInt32(b, 297);
  b.push_back(2);  // A4
  b.push_back(0);  // landscape
  PutInt32(b, 10);
  PutInt32(b, 120);
  PutInt32(b, 7);
  PutFloat(b, 0.2f);
  PutInt32(b, -1);  // no elements
  PutInt32(b, 0);   // one horizontal guide, before the vertical ones
  PutFloat(b, 100.0f);
  PutInt32(b, 1);
  PutFloat(b, 50.0f);
  PutFloat(b, 75.5f);
  PutShortString(b, "Schaltplan", 30);
  PutInt32(b, 297);
  PutInt32(b, 210);
  b.push_back(2);
  b.push_back(1);
  PutInt32(b, 25);
  PutInt32(b, 0);
  PutInt32(b, 0);
  PutFloat(b, 0.5f);
  PutInt32(b, -1);
  PutInt32(b, -1);  // no guides: -1 twice
  PutInt32(b, -1);
  b.push_back(1);  // component page numbers
  b.push_back(0);  // page numbers
  return b;
}

TEST(DrawingContainer, GoldenBytesOfATwoPageDrawing) {
  EXPECT_EQ(Written(TwoPages()), TwoPagesGolden());
  // Unused bytes of the name are zero even when a longer name stood there before.
  TDrawingContainer c = TwoPages();
  c.Pages[0].Fields.PageName = "A";
  const Bytes b = Written(c);
  // The first page's name begins right after the 19-byte header: length at 19, the letter at 20,
  // padding from 21 to 49.
  EXPECT_EQ(b[19], 1);
  EXPECT_EQ(b[20], 'A');
  for (int i = 21; i < 50; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(DrawingContainer, RoundTripKeepsEveryFieldAndElement) {
  TDrawingContainer c = TwoPages();
  c.Pages[0].Elements = samples::AllKinds();
  c.Pages[1].Elements.push_back(samples::Rectangle(5, 5));
  c.Pages[1].Elements.back()->Background = true;
  const Bytes first = Written(c);
  TDrawingContainer r = Read(first);
  EXPECT_EQ(r.Version, 50);
  EXPECT_EQ(r.ActivePage, 1);
  ASSERT_EQ(r.Pages.size(), 2u);
  EXPECT_TRUE(r.HasOptions);
  EXPECT_TRUE(r.ComponentPageNumbers);
  EXPECT_FALSE(r.PageNumbers);
  EXPECT_EQ(r.Pages[0].Elements.size(), c.Pages[0].Elements.size());
  EXPECT_EQ(r.Pages[0].VGuides, (std::vector<float>{50.0f, 75.5f}));
  EXPECT_EQ(r.Pages[1].Fields.PageName, "Schaltplan");
  EXPECT_EQ(r.Pages[1].Fields.Zoom, 0.5f);
  EXPECT_TRUE(r.Pages[1].Elements[0]->Background);
  // Written again, the bytes are the same.
  EXPECT_EQ(Written(r), first);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

TEST(DrawingContainer, SinglePageAndLibraryFilesHoldOneRecordAndNoOptions) {
  TDrawingContainer c = TwoPages();
  c.Pages[1].Elements.push_back(samples::Line(1, 2));
  for (TContainerKind kind : {TContainerKind::SinglePage, TContainerKind::Library}) {
    // The caller puts the page to write first.
    TDrawingContainer one;
    // The page is moved, not copied, and handed back at the end of the loop so that the second
    // kind finds it again.
    one.Pages.push_back(std::move(c.Pages[1]));
    one.ComponentPageNumbers = true;
    // Set to values that must not reach the file: the expected header has zero for both the active
    // and the last index.
    one.ActivePage = 1;
    const Bytes b = Written(one, kind);
    Bytes header = {7, 'T', 'A', 'R', 'V', 'O', '5', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), b.begin()));
    TDrawingContainer r = Read(b, kind);
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_FALSE(r.HasOptions);
    EXPECT_EQ(r.Pages[0].Fields.PageName, "Schaltplan");
    EXPECT_EQ(r.Pages[0].Elements.size(), 1u);
    // Read as a drawing it lacks the option bytes: a short file.
    EXPECT_THROW(Read(b), vcl::EReadError);
    c.Pages[1] = std::move(one.Pages[0]);
  }
}

// Version 40: text records lack their alignment byte, and there are no option bytes.
TEST(DrawingContainer, Version40DrawingsReadWithTheirOwnRecords) {
  auto text = samples::Text(10, 20);
  text->RightAligned = true;
  vcl::TMemoryStream rec;
  WriteElement(rec, *text);
  Bytes v40Text = rec.Bytes();
  // The alignment is the last byte of a text record, so dropping it gives the version 40 form.
  v40Text.pop_back();

  Bytes b = {7, 'T', 'A', 'R', 'V', 'O', '4', '0', 0, 0, 0};
  PutInt32(b, 0);
  PutInt32(b, 0);
  PutShortString(b, "Alt", 30);
  for (int v : {210, 297}) PutInt32(b, v);
  b.push_back(2);
  b.push_back(0);
  for (int v : {10, 0, 0}) PutInt32(b, v);
  PutFloat(b, 0.2f);
  PutInt32(b, 1);
  b.insert(b.end(), v40Text.begin(), v40Text.end());
  const Bytes line = [] {
    vcl::TMemoryStream s;
    WriteElement(s, *samples::Line(3, 4));
    return s.Bytes();
  }();
  // A line follows the shortened text. If the reader took one byte too many for the text, this
  // record would start at the wrong place and fail the check on its kind.
  b.insert(b.end(), line.begin(), line.end());
  PutInt32(b, -1);
  PutInt32(b, -1);

  TDrawingContainer r = Read(b);
  EXPECT_EQ(r.Version, 40);
  EXPECT_FALSE(r.HasOptions);
  ASSERT_EQ(r.Pages[0].Elements.size(), 2u);
  const auto& t = static_cast<const TText&>(*r.Pages[0].Elements[0]);
  EXPECT_EQ(t.Text, text->Text);
  // The text was right-aligned when written, but the file cannot say so, and the reader falls back
  // to left.
  EXPECT_FALSE(t.RightAligned);
  EXPECT_EQ(r.Pages[0].Elements[1]->Kind, ekLinie);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

// Every cut of a drawing and every impossible value is refused with a read error, FileVersion
// back to the current version, and nothing allocated from a count the file cannot hold.
TEST(DrawingContainer, CorruptFilesAreRefused) {
  TDrawingContainer c = TwoPages();
  c.Pages[0].Elements = samples::AllKinds();
  const Bytes good = Written(c);
  // Tries each length from an empty file to one that lacks just the last option byte.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    const Bytes b(good.begin(), good.begin() + std::ptrdiff_t(cut));
    EXPECT_THROW(Read(b), vcl::EReadError) << "cut at " << cut;
    EXPECT_EQ(FileVersion, CurrentFileVersion);
  }

  // Offset of the first page's horizontal guide count: header, page fields, then the element list
  // as it is written with its own count. The first guide's position follows four bytes later.
  const std::size_t hGuides = 19 + 57 + [&] {
    vcl::TMemoryStream s;
    SaveElementList(s, c.Pages[0].Elements, false);
    return std::size_t(s.Size());
  }();
  struct Case {
    const char* what;
    std::size_t offset;
    Bytes bytes;
    bool notADrawing;
  };
  const auto i32 = [](std::int32_t v) {
    Bytes b;
    PutInt32(b, v);
    return b;
  };
  const auto f32 = [](float v) {
    Bytes b;
    PutFloat(b, v);
    return b;
  };
  // Each row overwrites bytes of a good file without changing its length. The largest counts
  // matter because they are last indices: 0x7FFFFFFF plus one no longer fits a signed 32-bit
  // number. With two pages the active index may be 0 or 1, so 2 is the first bad value.
  const Case cases[] = {
      {"magic", 1, {'X'}, true},
      {"magic length", 0, {3}, true},
      {"version letters", 6, {'5', 'X'}, true},
      {"last index below 0", 15, i32(-1), false},
      {"last index -2", 15, i32(-2), false},
      {"more pages than bytes", 15, i32(0x7FFFFFFF), false},
      {"active index out of range", 11, i32(2), false},
      {"active index below 0", 11, i32(-1), false},
      {"name length above 30", 19, {31}, false},
      {"name length 200", 19, {200}, false},
      {"element count", 19 + 57, i32(0x7FFFFFF0), false},
      {"guide count", hGuides, i32(0x7FFFFFFF), false},
      {"guide count below -1", hGuides, i32(-2), false},
      {"guide position", hGuides + 4, f32(std::numeric_limits<float>::quiet_NaN()), false},
      {"guide position", hGuides + 4, f32(INFINITY), false},
  };
  for (const Case& k : cases) {
    Bytes b = good;
    std::copy(k.bytes.begin(), k.bytes.end(), b.begin() + std::ptrdiff_t(k.offset));
    try {
      Read(b);
      ADD_FAILURE() << k.what << " was accepted";
    } catch (const ENotADrawing&) {
      EXPECT_TRUE(k.notADrawing) << k.what;
    } catch (const vcl::EReadError&) {
      EXPECT_FALSE(k.notADrawing) << k.what;
    }
    EXPECT_EQ(FileVersion, CurrentFileVersion) << k.what;
  }
}

TEST(DrawingContainer, NewerVersionsAndTrailingBytesAreRead) {
  Bytes b = TwoPagesGolden();
  // Changes the first version digit, so "50" becomes "60"; the rest is still laid out as version
  // 50.
  b[6] = '6';
  b.push_back(0xEE);
  EXPECT_EQ(Read(b).Version, 60);
}

// What the fuzz target checks, on random changes of a drawing of every kind: a changed file is
// refused with a read error, or what was read writes and reads back to the same bytes.
TEST(DrawingContainer, ChangedFilesAreRefusedOrReadBackWhole) {
  TDrawingContainer c = TwoPages();
  c.Pages[0].Elements = samples::AllKinds();
  const Bytes good = Written(c);
  // The fixed seed makes the same 400 rounds come up on each run, so a reported round can be
  // repeated.
  std::mt19937 rng(12);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes b = good;
    for (int n = 1 + int(rng() % 4); n > 0; --n) b[rng() % b.size()] = std::uint8_t(rng());
    TDrawingContainer r;
    try {
      r = Read(b);
    } catch (const vcl::EReadError&) {
      continue;
    }
    ++accepted;
    const Bytes first = Written(r);
    // Compared with the first rewriting, not with the altered input: the writer may tidy bytes,
    // for instance by zeroing the unused part of a name.
    EXPECT_EQ(Written(Read(first)), first) << "round " << round;
  }
  // Without this the test would also pass if the reader refused everything.
  EXPECT_GT(accepted, 0);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

TEST(FormFile, MarkedAndUnmarkedFormsAndAFailedReadLeaveTheListAlone) {
  TElementList form;
  form.push_back(samples::Line(1, 1));
  form.push_back(samples::Rectangle(2, 2));
  for (auto& e : form) e->Background = true;
  vcl::TMemoryStream s;
  SaveBackgroundBlock(s, form);
  Bytes marked = s.Bytes();
  // Read lowest byte first, the marker is -50. An element list starts with a last index of -1 or
  // more, so the two cannot be confused.
  EXPECT_EQ((Bytes{marked.begin(), marked.begin() + 4}), (Bytes{0xCE, 0xFF, 0xFF, 0xFF}));

  TElementList page;
  page.push_back(samples::Ellipse(0, 0));
  samples::Fill(s, marked);
  ReadFormFile(s, page, {});
  ASSERT_EQ(page.size(), 3u);
  EXPECT_TRUE(page[1]->Background);
  EXPECT_FALSE(page[0]->Background);

  // Without the marker: the block alone, read as version 40.
  Bytes unmarked(marked.begin() + 4, marked.end());
  samples::Fill(s, unmarked);
  ReadFormFile(s, page, {});
  EXPECT_EQ(page.size(), 5u);

  Bytes cut(marked.begin(), marked.end() - 3);
  samples::Fill(s, cut);
  EXPECT_THROW(ReadFormFile(s, page, {}), vcl::EReadError);
  // The count stays at five because nothing from the cut form is added, not even the elements
  // before the cut.
  EXPECT_EQ(page.size(), 5u);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

// The long side is the short side times the square root of two, rounded: 148 gives 209.3 and so
// 209. Index 0 and the index past the table, 9, both give zero sides.
TEST(PaperFormats, SidesAreTheShortSideAndItsRoundedDiagonalMultiple) {
  const std::pair<int, TPaperSides> table[] = {
      {0, {0, 0}},     {1, {297, 420}}, {2, {210, 297}}, {3, {148, 209}}, {4, {250, 354}},
      {5, {176, 249}}, {6, {324, 458}}, {7, {229, 324}}, {8, {162, 229}}, {9, {0, 0}},
  };
  for (const auto& [index, sides] : table) {
    EXPECT_EQ(PaperFormatSides(index).Short, sides.Short) << index;
    EXPECT_EQ(PaperFormatSides(index).Long, sides.Long) << index;
  }
}

}  // namespace
}  // namespace tarvo
