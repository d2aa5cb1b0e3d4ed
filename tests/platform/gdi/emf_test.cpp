/*
 * Each test draws on a recording canvas, reads the finished metafile back as records and compares
 * them with the words expected in the format. Record runs a drawing callback and returns the file
 * with its parsed records; Body and Of pick records out, and Fields turns one into a list of words
 * that compares in one step. State is written only when a figure needs it and it has changed, so
 * several expectations concern which records appear and in what order. Whatever is wanted from the
 * canvas itself has to be fetched inside the callback, because the canvas is gone when Record
 * returns.
 */
#include "platform/gdi/emf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/dib.h"
#include "platform/gdi/fonts.h"

namespace gdi {
namespace {

using Words = std::vector<std::int32_t>;

// The record's fields after type and size, as 32-bit words.
Words Fields(const EmfRecordView& r) {
  // Offset 8 skips the type and size words. A tail shorter than four bytes is dropped, so the
  // result has (size - 8) / 4 entries: 25 for the 108-byte header.
  Words w;
  for (std::size_t o = 8; o + 4 <= r.bytes.size(); o += 4) w.push_back(r.I32(o));
  return w;
}

// The whole file stays beside its records, so byte totals and record counts can be compared with
// the header's own figures. Body relies on at least three records being present.
struct Recorded {
  std::vector<std::uint8_t> file;
  std::vector<EmfRecordView> records;
  // The records between the header and the stretch mode set at the start, and EOF.
  std::vector<EmfRecordView> Body() const { return {records.begin() + 2, records.end() - 1}; }
  // Keeps the order of the file, so index 0 is the first record of that type written. Without a
  // match the result is empty and must not be indexed.
  std::vector<EmfRecordView> Of(std::uint32_t type) const {
    std::vector<EmfRecordView> out;
    for (const auto& r : records)
      if (r.type == type) out.push_back(r);
    return out;
  }
};

Recorded Record(Size frame, const std::function<void(Canvas&)>& draw) {
  Metafile m(frame.cx, frame.cy);
  {
    // The inner block ends the canvas's life before Bytes is called, so the file is read when no
    // more drawing can arrive.
    MetafileCanvas c(m);
    draw(c);
  }
  Recorded r;
  r.file = m.Bytes();
  r.records = EmfRecords(r.file);
  return r;
}

TEST(Emf, HeaderOfAnEmptyPicture) {
  const Recorded r = Record({12345, 6789}, [](Canvas&) {});
  ASSERT_EQ(r.records.size(), 3u);
  const EmfRecordView& h = r.records[0];
  EXPECT_EQ(h.type, EMR_HEADER);
  EXPECT_EQ(h.bytes.size(), 108u);
  // Bounds are inclusive, so a right and bottom of -1 mean an empty box. The 3 counts the records
  // and the 7 the handle slots: index 0 is reserved and objects use 1 to 6. The reference device
  // is the frame rounded up to whole millimetres at 100 pixels each: 123.45 mm becomes 124 mm,
  // 12400 pixels and 124000 micrometres.
  EXPECT_EQ(Fields(h), (Words{0,
                              0,
                              -1,
                              -1,  // bounds: nothing drawn
                              0,
                              0,
                              12345,
                              6789,  // frame, 0.01 mm
                              0x464D4520,
                              0x10000,  // signature, version
                              int(r.file.size()),
                              3,
                              7,
                              0,
                              0,
                              0,
                              12400,
                              6800,
                              124,
                              68,  // reference device: whole millimetres
                              0,
                              0,
                              0,
                              124000,
                              68000}));
  EXPECT_EQ(r.records[1].type, EMR_SETSTRETCHBLTMODE);
  EXPECT_EQ(Fields(r.records[1]), (Words{3}));  // COLORONCOLOR
  EXPECT_EQ(r.records[2].type, EMR_EOF);
  // No palette entries, the offset where they would start, and the record's own size repeated as
  // its last word: 8 + 12 = 20 bytes.
  EXPECT_EQ(Fields(r.records[2]), (Words{0, 16, 20}));
}

TEST(Emf, MappedFiguresWithPenAndBrushObjects) {
  const Recorded r = Record({10000, 10000}, [](Canvas& c) {
    // The export's mapping: 1000 units of 0.1 mm onto 10000 pixels of 0.01 mm.
    ASSERT_EQ(c.GetDeviceCaps(HORZRES) / c.GetDeviceCaps(HORZSIZE), 100);
    c.SetMapMode(MM_ISOTROPIC);
    c.SetWindowExt(1000, 1000);
    c.SetViewportExt(10000, 10000);
    // With 10 pixels to a unit and this origin, x maps to 10x - 50 and y to 10y - 20. The first
    // rectangle's corners (10, 20) and (110, 220) become (50, 180) and (1050, 2180), and the pen
    // width 3 becomes 30.
    c.SetViewportOrg(-50, -20);
    c.pen = {RGB(255, 0, 0), 3, psSolid, pmCopy};
    c.brush = {RGB(0, 0, 255), bsSolid};
    c.Rectangle(10, 20, 110, 220);
    c.Rectangle(0, 0, 5, 5);  // same objects: no new records
    c.pen.color = RGB(0, 255, 0);
    c.brush.style = bsCross;
    c.Ellipse(0, 0, 10, 10);
  });
  const std::vector<EmfRecordView> b = r.Body();
  std::vector<std::uint32_t> types;
  for (const auto& x : b) types.push_back(x.type);
  // Every state a figure needs is written before the first one; later only what changes.
  EXPECT_EQ(types,
            (std::vector<std::uint32_t>{
                EMR_SETBKMODE, EMR_SETBKCOLOR, EMR_CREATEPEN, EMR_SELECTOBJECT,
                EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SETROP2, EMR_RECTANGLE,
                EMR_RECTANGLE, EMR_SETBKMODE, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_DELETEOBJECT,
                EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_ELLIPSE}));
  EXPECT_EQ(Fields(b[0]), (Words{OPAQUE}));
  // Red sits in the low byte of a colour, so pure blue reads 0xFF0000 and the red pen below reads
  // 0x0000FF.
  EXPECT_EQ(Fields(b[1]), (Words{0xFF0000}));                     // a solid brush's colour
  EXPECT_EQ(Fields(b[2]), (Words{1, psSolid, 30, 0, 0x0000FF}));  // handle, style, width, colour
  EXPECT_EQ(Fields(b[3]), (Words{1}));
  EXPECT_EQ(Fields(b[4]), (Words{3, 0, 0xFF0000, 0}));  // BS_SOLID
  EXPECT_EQ(Fields(b[6]), (Words{13}));
  EXPECT_EQ(Fields(b[7]), (Words{50, 180, 1050, 2180}));
  EXPECT_EQ(Fields(b[9]), (Words{TRANSPARENT}));  // a hatch brush is drawn transparent
  EXPECT_EQ(Fields(b[10]), (Words{2, psSolid, 30, 0, 0x00FF00}));
  // Pens alternate between handles 1 and 2, brushes between 3 and 4. The new object is created and
  // selected before the old one is deleted, because a selected object must not be deleted.
  EXPECT_EQ(Fields(b[12]), (Words{1}));
  EXPECT_EQ(Fields(b[13]), (Words{4, 2, 0xFF0000, 4}));  // BS_HATCHED, HS_CROSS
  // Bounds: the figures with half the pen around them.
  EXPECT_EQ(Fields(r.records[0])[0], -66);
  // The lowest edge is the first rectangle's 2180, and half of the 30-pixel pen adds 15. On the
  // left, x = 0 maps to -50, and the expected -66 lies one pixel beyond the pen's 15.
  EXPECT_EQ(Fields(r.records[0])[3], 2195);
}

TEST(Emf, LinesCurvesPolygonsAndModes) {
  const Recorded r = Record({1000, 1000}, [](Canvas& c) {
    c.pen.mode = pmNotXor;
    c.MoveTo(1, 2);
    c.LineTo(30, 40);
    c.LineTo(50, 40);  // continues from the player's position
    c.pen.mode = pmCopy;
    c.pen.style = psDot;
    c.pen.width = 1;
    const Point tri[3] = {{0, 0}, {10, 0}, {5, 8}};
    c.SetPolyFillMode(WINDING);
    c.Polygon(tri);
    c.Polyline(tri);
    c.Arc(0, 0, 20, 20, 20, 10, 0, 10);
    c.Chord(0, 0, 20, 20, 20, 10, 0, 10);
    c.Pie(0, 0, 20, 20, 20, 10, 0, 10);
    c.RoundRect(0, 0, 40, 30, 8, 6);
    c.brush.color = RGB(1, 2, 3);
    c.FillRect({5, 6, 15, 16});
  });
  // The pen mode travels in a record of its own and is not part of the pen object.
  EXPECT_EQ(Fields(r.Of(EMR_SETROP2)[0]), (Words{10}));  // R2_NOTXORPEN
  EXPECT_EQ(Fields(r.Of(EMR_SETROP2)[1]), (Words{13}));  // R2_COPYPEN
  // Drawing a line moves the player's current position to its end, so the second LineTo needs no
  // move record before it.
  ASSERT_EQ(r.Of(EMR_MOVETOEX).size(), 1u);
  EXPECT_EQ(Fields(r.Of(EMR_MOVETOEX)[0]), (Words{1, 2}));
  ASSERT_EQ(r.Of(EMR_LINETO).size(), 2u);
  EXPECT_EQ(Fields(r.Of(EMR_LINETO)[1]), (Words{50, 40}));
  EXPECT_EQ(Fields(r.Of(EMR_SETPOLYFILLMODE)[0]), (Words{WINDING}));
  // Bounds come first, then the point count, then the points. The triangle spans 0 to 10 and 0 to
  // 8, and the box is one pixel larger on each side for the thin pen.
  EXPECT_EQ(Fields(r.Of(EMR_POLYGON)[0]), (Words{-1, -1, 11, 9, 3, 0, 0, 10, 0, 5, 8}));
  // Four bounds, one count and three points of two coordinates.
  EXPECT_EQ(Fields(r.Of(EMR_POLYLINE)[0]).size(), 4 + 1 + 6u);
  EXPECT_EQ(Fields(r.Of(EMR_ARC)[0]), (Words{0, 0, 20, 20, 20, 10, 0, 10}));
  EXPECT_EQ(r.Of(EMR_CHORD).size(), 1u);
  EXPECT_EQ(r.Of(EMR_PIE).size(), 1u);
  EXPECT_EQ(Fields(r.Of(EMR_ROUNDRECT)[0]), (Words{0, 0, 40, 30, 8, 6}));
  // A one-pixel pen is the player's thinnest line; its dots stay.
  EXPECT_EQ(Fields(r.Of(EMR_CREATEPEN)[1]), (Words{2, psDot, 0, 0, 0}));
  // FillRect: the stock null pen, and a rectangle one larger (a pen-less rectangle fills one
  // pixel less), in copy mode.
  const auto rects = r.Of(EMR_RECTANGLE);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(Fields(rects[0]), (Words{5, 6, 16, 17}));
  const auto selects = r.Of(EMR_SELECTOBJECT);
  // Offset 8 holds the handle. Its top bit marks a stock object, which needs no create record, and
  // stock number 8 is the null pen.
  EXPECT_TRUE(std::any_of(selects.begin(), selects.end(),
                          [](const auto& s) { return s.U32(8) == 0x80000008u; }));
}

TEST(Emf, TextWithFontColourAlignmentAndClip) {
  Size extent;
  const Recorded r = Record({20000, 20000}, [&](Canvas& c) {
    c.font.name = "Arial";
    c.font.height = 200;
    c.font.bold = true;
    c.font.color = RGB(0, 128, 0);
    c.font.escapement = 900;
    c.brush.style = bsClear;
    c.SetTextAlign(TA_BASELINE | TA_CENTER);
    // The bytes are Windows-1252 characters: 0xC4 becomes U+00C4 and 0x80 the euro sign, U+20AC.
    // Read as UTF-8 the last two would be one character, and the record would hold two units, not
    // three.
    c.TextRect({100, 200, 900, 700}, 300, 400, "A\xC4\x80");
    extent = c.TextExtent("A\xC4\x80");
  });
  const auto fonts = r.Of(EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_EQ(fonts.size(), 1u);
  // Type and size take 8 bytes, the handle 4 and the font description 92. Five 32-bit numbers and
  // eight single bytes come before the face name, which puts it at 12 + 28 = 40.
  ASSERT_EQ(fonts[0].bytes.size(), 104u);
  EXPECT_EQ(Fields(fonts[0]).at(0), 5);    // handle
  EXPECT_EQ(Fields(fonts[0]).at(1), 200);  // cell height
  EXPECT_EQ(Fields(fonts[0]).at(3), 900);  // escapement
  EXPECT_EQ(Fields(fonts[0]).at(5), 700);  // weight
  EXPECT_EQ(fonts[0].bytes[40], 'A');      // face, UTF-16
  EXPECT_EQ(fonts[0].bytes[42], 'r');
  EXPECT_EQ(Fields(r.Of(EMR_SETTEXTCOLOR)[0]), (Words{0x008000}));
  EXPECT_EQ(Fields(r.Of(EMR_SETTEXTALIGN)[0]), (Words{TA_BASELINE | TA_CENTER}));
  EXPECT_EQ(Fields(r.Of(EMR_SETBKMODE)[0]), (Words{TRANSPARENT}));

  const auto texts = r.Of(EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 1u);
  const EmfRecordView& t = texts[0];
  EXPECT_EQ(t.U32(24), 1u);           // GM_COMPATIBLE
  EXPECT_EQ(t.U32(28), 0x3F800000u);  // 1.0f: a pixel is 0.01 mm
  EXPECT_EQ(t.I32(36), 300);
  EXPECT_EQ(t.I32(40), 400);
  EXPECT_EQ(t.U32(44), 3u);
  EXPECT_EQ(t.U32(48), 76u);
  EXPECT_EQ(t.U32(52), 4u);  // ETO_CLIPPED
  EXPECT_EQ((Words{t.I32(56), t.I32(60), t.I32(64), t.I32(68)}), (Words{100, 200, 900, 700}));
  // The three UTF-16 units fill bytes 76 to 82 and are padded to 84, a multiple of four. Three
  // advances of four bytes each then end the record at 96.
  EXPECT_EQ(t.U32(72), 84u);
  const char16_t want[3] = {u'A', 0x00C4, 0x20AC};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.bytes[76 + 2 * i] | (t.bytes[77 + 2 * i] << 8), want[i]);
  std::int32_t sum = 0;
  for (int i = 0; i < 3; ++i) sum += t.I32(84 + 4 * i);
  // The advances must add up to the width the canvas measured with the same font, or played text
  // would not be as wide as the layout assumed.
  EXPECT_EQ(sum, extent.cx);
  EXPECT_EQ(t.bytes.size(), 96u);
}

TEST(Emf, ClipRegionsAndTheirRemoval) {
  const Recorded r = Record({1000, 1000}, [](Canvas& c) {
    c.SetClipRect({10, 20, 30, 40});
    c.Rectangle(0, 0, 50, 50);
    c.Rectangle(0, 0, 60, 60);  // same clip
    c.SelectClipRegion(nullptr);
    c.Rectangle(0, 0, 70, 70);
  });
  const auto clips = r.Of(EMR_EXTSELECTCLIPRGN);
  // Three figures give two records: the second rectangle finds its clip already written.
  ASSERT_EQ(clips.size(), 2u);
  // The region data is 48 bytes: a 32-byte header, which holds the rectangle count and the
  // bounding box, and one 16-byte rectangle. With a single rectangle, box and rectangle are equal.
  EXPECT_EQ(Fields(clips[0]), (Words{48, RGN_COPY, 32, 1, 1, 16, 10, 20, 30, 40, 10, 20, 30, 40}));
  // A region size of zero with RGN_COPY takes the clip away.
  EXPECT_EQ(Fields(clips[1]), (Words{0, RGN_COPY}));
}

TEST(Emf, StretchedBitmapCarriesTheDib) {
  Dib dib(3, 2, 24);
  dib.SetPixel(0, 0, 0xFF0000);
  dib.SetPixel(2, 1, 0x00FF00);
  const Recorded r = Record({1000, 1000}, [&](Canvas& c) {
    c.StretchDraw({40, 10, 10, 30}, dib);  // mirrored left to right
  });
  const auto s = r.Of(EMR_STRETCHDIBITS);
  ASSERT_EQ(s.size(), 1u);
  // Mirroring shows in the target: it starts at x = 40 with width 10 - 40 = -30, while the
  // inclusive bounds stay ordered, 10 to 39. The bitmap header lies at 80 and the pixels at 80 +
  // 40 = 120.
  const Words f = Fields(s[0]);
  EXPECT_EQ(Words(f.begin(), f.begin() + 18),
            (Words{10, 10, 39, 29, 40, 10, 0, 0, 3, 2, 80, 40, 120, 24, 0, 0x00CC0020, -30, 20}));
  const std::vector<std::uint8_t> bmp = dib.WriteBmp();
  // The record holds the same bytes as a BMP file without its 14-byte file header.
  EXPECT_TRUE(std::equal(bmp.begin() + 14, bmp.end(), s[0].bytes.begin() + 80));
  EXPECT_EQ(s[0].bytes.size(), 80 + 40 + 24u);  // rows of 12 bytes
}

TEST(Emf, SizesAddUpAndCorruptFilesAreRefused) {
  const Recorded r = Record({500, 500}, [](Canvas& c) {
    for (int i = 0; i < 20; ++i) {
      // A new colour each round forces a new pen, so twenty pens have to share the few handles.
      c.pen.color = RGB(i, 0, 0);
      c.MoveTo(0, i);
      c.LineTo(i, 0);
      c.TextOut(i, i, "xyz");
    }
  });
  std::size_t total = 0;
  for (const auto& x : r.records) total += x.bytes.size();
  // Records lie end to end, so their sizes add up to exactly the file's length.
  EXPECT_EQ(total, r.file.size());
  EXPECT_EQ(r.records[0].U32(48), r.file.size());
  EXPECT_EQ(r.records[0].U32(52), r.records.size());
  // Only handles 1 to 6 are ever used.
  for (const auto& x : r.Of(EMR_SELECTOBJECT))
    EXPECT_TRUE(x.U32(8) <= 6 || x.U32(8) >= 0x80000000u);

  std::vector<std::uint8_t> bad = r.file;
  // Byte 4 is the low byte of the header's size, which was 108.
  bad[4] = 107;  // header size not a multiple of 4
  EXPECT_THROW(EmfRecords(bad), std::runtime_error);
  bad = r.file;
  bad.resize(bad.size() - 4);  // EOF cut short
  EXPECT_THROW(EmfRecords(bad), std::runtime_error);
}

TEST(Emf, NothingIsRecordedAfterFinishing) {
  EmfDevice d({100, 100});
  Canvas c(d);
  const std::vector<std::uint8_t> first = d.Finish();
  // The first Finish closes the recording, so this figure goes nowhere and the second Finish has
  // nothing to return.
  c.Rectangle(0, 0, 5, 5);
  EXPECT_TRUE(d.Finish().empty());
  EXPECT_EQ(EmfRecords(first).size(), 3u);
}

}  // namespace
}  // namespace gdi
