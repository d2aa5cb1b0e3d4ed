// The opcode stream a recording writes, and the picture object's queries.
#include <algorithm>
#include <string>

#include "platform/gdi/emf.h"

#include "picture_fixture.h"

namespace {

// Checks pictures byte by byte: drawing calls are recorded through a window and the resulting
// opcode stream is compared with hand-written hex. Stream tests build on one another's rules:
// coordinates are divided by 14, words are stored low byte first, vertical comes before
// horizontal, and state opcodes precede the shape that needs them. Expected streams are put
// together as the common head, a test-specific body and the end opcode FF. The later tests take
// picture objects built from raw bytes, resources or metafiles and check size, rectangle, format,
// conversion and duplication. The capture limit and the resource loader are set globally, so tests
// that change them set them again before finishing.
WinTool SystemTool() {
  WinTool t;
  WinToolSystemGet(&t);
  return t;
}

std::unique_ptr<PicPicture> RecordPlain(const std::function<void(WinWindow&)>& draw) {
  return Record(draw);
}

// Starts from the system tool each time, so settings from an earlier SetTool on the same window
// are not carried over; a case must name everything it wants different.
void SetTool(WinWindow& w, const std::function<void(WinTool&)>& change) {
  WinTool t = SystemTool();
  change(t);
  w.WinToolSet(&t);
}

TEST(PictureStream, EmptyRecordingIsHeaderClipAndEnd) {
  auto p = RecordPlain([](WinWindow&) {});
  ASSERT_TRUE(p);
  EXPECT_EQ(HexOf(Bytes(*p)), HexOf(Hex(Head() + "FF")));
  // The end opcode takes 1 byte and a clip opcode 11 (opcode, size word, four words), which leaves
  // 12 for the header: size word, rectangle and two version bytes.
  EXPECT_EQ(p->PicSize(), 24u);
  // The buffer is larger than the used bytes, but by less than 1000, so spare room after recording
  // stays bounded.
  EXPECT_GT(p->PicBufferSize(), p->PicSize());
  EXPECT_LT(p->PicBufferSize() - p->PicSize(), 1000u);
  EXPECT_EQ(p->PicVersionGet(), 1);
  EXPECT_EQ(p->PicFormatGet(), ePicFormatNative);
}

// One recording and the bytes it must add. The name goes into the failure trace, since the cases
// share a single loop.
struct StreamCase {
  const char* name;
  std::function<void(WinWindow&)> draw;
  const char* body;  // between the clip and the end opcode
};

TEST(PictureStream, OpcodesAndStateAsRecorded) {
  LRCT r{14, 28, 140, 280};  // picture units 1, 2, 10, 20
  const StreamCase cases[] = {
      {"filled and framed rectangle twice: full fill, then same-shape opcodes",
       [&](WinWindow& w) {
         // The first draw writes 34 with the coordinates, then 38 for the frame, which needs none
         // because the rectangle was just given. The second draw repeats it entirely, so both fill
         // and frame shrink to one byte: 3C 38.
         w.WinDrawRect(&r);
         w.WinDrawRect(&r);
       },
       "34 0100 0200 0A00 1400 38 3C 38"},
      {"different empty rectangles after a full one: full, then same",
       [&](WinWindow& w) {
         SetTool(w, [](WinTool& t) { t.fillKind = 2; });
         w.WinDrawRect(&r);
         // Rectangle a has no height and b has its bottom above its top. Empty rectangles count as
         // equal to each other, so b becomes 38 although its coordinates differ from a's.
         LRCT a{28, 28, 28, 56}, b{42, 56, 14, 70};
         w.WinDrawRect(&a);
         w.WinDrawRect(&b);
       },
       "30 0100 0200 0A00 1400 30 0200 0200 0200 0400 38"},
      {"no pen: the fill alone",
       [&](WinWindow& w) {
         SetTool(w, [](WinTool& t) { t.penWidth = 0; });
         w.WinDrawRect(&r);
       },
       "34 0100 0200 0A00 1400"},
      {"pen state in order: colours, size, pattern, mode",
       [&](WinWindow& w) {
         // Each attribute that differs from the stream's starting state is written before the
         // shape. The colour appears twice, as opcode 0E and as a private comment 9D0F whose
         // length 8 covers a four-byte tag and four bytes of value. The pen size 2 is written
         // unscaled, unlike coordinates.
         SetTool(w, [](WinTool& t) {
           t.penColor = kWinColorRed;
           t.penWidth = 2;
           t.pattern = 3;
           t.rasterMode = 2;
           t.fillKind = 2;
         });
         w.WinDrawRect(&r);
       },
       "0E CD000000 A1 9D0F 0800 4B52545A 01000000 07 0200 0200 09 5555555555555555 08 0A00 "
       "30 0100 0200 0A00 1400"},
      {"fill state: colours and pattern; a hatch",
       [&](WinWindow& w) {
         // Pattern 2 suppresses the frame, so only 34 follows, yet the pen colour is still written
         // ahead of the fill colour and the hatch pattern.
         SetTool(w, [](WinTool& t) {
           t.pattern = 2;
           t.fillKind = 9;
           t.penColor = kWinColorBlue;
           t.fillColor = kWinColorWhite;
         });
         w.WinDrawRect(&r);
       },
       "0E 99010000 A1 9D0F 0800 4B52545A 03000000 0F 1E000000 A1 9C0F 0800 4B52545A 0B000000 "
       "0A FF888888FF888888 34 0100 0200 0A00 1400"},
      {"round rectangle without pen or fill still sets the corner size",
       [&](WinWindow& w) {
         SetTool(w, [](WinTool& t) {
           t.pattern = 2;
           t.fillKind = 2;
         });
         // The corner arguments are horizontal then vertical, while the stream has them the other
         // way round: 42 and 28 become 3 and 2, stored as 0200 0300.
         w.WinDrawRoundrect(&r, 42, 28);
       },
       "0B 0200 0300"},
      {"oval: fill, then the frame as the same oval", [&](WinWindow& w) { w.WinDrawOval(&r); },
       "54 0100 0200 0A00 1400 58"},
      {"line from the pen location; an invisible pen writes nothing",
       [&](WinWindow& w) {
         // Move and line calls take horizontal first, so (28, 14) is written as 0100 0200. The
         // line opcode carries both ends.
         w.WinMoveTo(28, 14);
         w.WinDrawLine(280, 140);
         SetTool(w, [](WinTool& t) { t.pattern = 2; });
         w.WinDrawLine(0, 0);
       },
       "20 0100 0200 0A00 1400"},
      {"polygon: fill and frame, size, bounds, points",
       [&](WinWindow& w) {
         // The size word 1600 is 22: 2 for itself, 8 for the bounds and 12 for three points. The
         // first point is not repeated at the end, and the frame writes the whole polygon again
         // instead of a short form.
         LPNT pts[3] = {{14, 14}, {140, 28}, {70, 280}};
         w.WinDrawPolygon(pts, 3);
       },
       "74 1600 0100 0100 0A00 1400 0100 0100 0A00 0200 0500 1400 "
       "70 1600 0100 0100 0A00 1400 0100 0100 0A00 0200 0500 1400"},
      {"comments: short without data, long with it",
       [&](WinWindow& w) {
         const std::uint8_t data[3] = {1, 2, 3};
         w.WinPictureComment(100, 0, nullptr);
         w.WinPictureComment(101, 3, data);
       },
       "A0 6400 A1 6500 0300 010203"},
      {"clip set and removed",
       [&](WinWindow& w) {
         w.WinClipSet(&r);
         // Removing the clip writes an ordinary clip opcode with a rectangle from 0 to 7FFF, the
         // largest signed word, so playback needs no separate way to unclip.
         w.WinClipSet(nullptr);
       },
       "01 0A00 0100 0200 0A00 1400 01 0A00 0000 0000 FF7F FF7F"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = RecordPlain(c.draw);
    ASSERT_TRUE(p);
    EXPECT_EQ(HexOf(Bytes(*p)), HexOf(Hex(Head() + c.body + " FF")));
  }
}

TEST(PictureStream, FirstTextWritesEveryFontAttributeAndLaterOnlyChanges) {
  auto p = RecordPlain([](WinWindow& w) {
    WinFont f("Arial", 12, 0);
    w.WinFontSet(&f);
    // The font name is written twice, in opcode 2C with a length of 8 (id word, count byte, five
    // letters) and in a private comment with a closing zero. Size, style, rotation and both
    // colours follow before the text itself.
    w.WinDrawText(LPNT{140, 280}, "AB", 2);
    w.WinDrawText(LPNT{140, 280}, "C", 1);  // nothing changed: the text alone
    f.rotation = 90;
    // Only the bold bit reaches the stream, as 04 01. Name, size and colours are unchanged and are
    // not written again.
    f.style = kWinFontBold | 4;  // other style bits are dropped
    w.WinFontSet(&f);
    w.WinDrawText(LPNT{14, 14}, "D\0E", 3);  // stops at the zero byte
  });
  ASSERT_TRUE(p);
  const std::string body =
      "2C 0800 0000 05 417269616C A1 9F0F 0A00 4B52545A 417269616C00 04 00 0D 0C00 "
      "A1 9E0F 0600 4B52545A 0000 0E 21000000 A1 9D0F 0800 4B52545A 000000AA "
      "0F 1E000000 A1 9C0F 0800 4B52545A 010000AA 28 0A00 1400 02 4142 "
      "28 0A00 1400 01 43 "
      "04 01 A1 9E0F 0600 4B52545A 5A00 28 0100 0100 01 44";
  EXPECT_EQ(HexOf(Bytes(*p)), HexOf(Hex(Head() + body + " FF")));
}

TEST(PictureStream, LongTextsAreCutAndArcsWithOneEndSweepTheWholeEllipse) {
  const std::string text(300, 'x');
  auto p = RecordPlain([&](WinWindow& w) { w.WinDrawText(LPNT{14, 14}, text.c_str(), 300); });
  ASSERT_TRUE(p);
  auto b = Bytes(*p);
  ASSERT_GT(b.size(), 258u);
  // The text ends just before the final FF and its count is one byte, so 300 characters are cut to
  // 255. The size check above keeps this index in range.
  EXPECT_EQ(b[b.size() - 2 - 255], 255);  // the count byte
  EXPECT_EQ(b[b.size() - 2], 'x');

  // Both ends at the middle of the right side: start angle 90, arc angle 360.
  LRCT square{0, 0, 154, 154};  // picture units 0..11, centre 5
  p = RecordPlain([&](WinWindow& w) {
    SetTool(w, [](WinTool& t) { t.fillKind = 2; });
    w.WinDrawArc(&square, 140, 70, 140, 70);
  });
  ASSERT_TRUE(p);
  b = Bytes(*p);
  // Compares only the last 14 bytes: opcode, four rectangle words, start angle, arc angle and end.
  // State written earlier is not part of this check. 5A00 is 90 and 6801 is 360.
  EXPECT_EQ(HexOf({b.end() - 14, b.end()}), HexOf(Hex("60 0000 0000 0B00 0B00 5A00 6801 FF")));
}

TEST(PictureStream, TextInARectangleIsOnePrivateComment) {
  // Searches anywhere in the stream, so these checks do not depend on what is written before the
  // comments.
  auto find = [](const std::vector<std::uint8_t>& b, const std::string& hex) {
    const auto needle = Hex(hex);
    return std::search(b.begin(), b.end(), needle.begin(), needle.end()) != b.end();
  };
  auto p = Record([](WinWindow& w) {
    // The length 1000 is 16: tag 4, five words 10, characters 2. The closing A1 in the needle
    // shows that the next text's comment follows directly, with no state between.
    w.WinDrawTextInRect(LPNT{140, 280}, eUtlAnchorTopLeft, 0x20, 5, "AB\0CD");
    w.WinDrawTextInRect(LPNT{14, 28}, eUtlAnchorCentre, 1, -1, "XY");
  });
  ASSERT_TRUE(p);
  const auto b = Bytes(*p);
  // v, h, anchor, flags, the count of characters before the zero byte, the characters.
  EXPECT_TRUE(find(b, "A1 9B0F 1000 4B52545A 0A00 1400 0500 2000 0200 4142 A1")) << HexOf(b);
  // A negative count: the whole text with its zero byte, counted negative.
  EXPECT_TRUE(find(b, "A1 9B0F 1100 4B52545A 0100 0200 0000 0100 FDFF 585900 FF")) << HexOf(b);
}

// Angles run clockwise from the middle of the top edge. Point {2, 10} lies 3 above and 5 right of
// the centre, and the arctangent of 5/3 gives 59. The centre itself has no direction and yields 0.
TEST(PictureStream, StreamAnglesOfThePointsOnARectangle) {
  const LRCT r{0, 0, 11, 11};  // picture units: edges 0 and 10, centre 5
  struct {
    LPNT point;
    LONG angle;
  } cases[] = {{{0, 5}, 0},    {{0, 10}, 45}, {{5, 10}, 90}, {{10, 10}, 135}, {{10, 5}, 180},
               {{10, 0}, 225}, {{5, 0}, 270}, {{0, 0}, 315}, {{5, 5}, 0},     {{2, 10}, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.v) + "," + std::to_string(c.point.h));
    EXPECT_EQ(pic::PointAngle(r, c.point), c.angle);
  }
  // A rectangle one unit wide has no length to divide by.
  EXPECT_EQ(pic::PointAngle({0, 0, 10, 1}, {0, 0}), 0);
}

TEST(PictureStream, WriteFailureDropsTheRecording) {
  pic::CaptureLimitSet(1000);
  auto p = RecordPlain([](WinWindow& w) {
    // Every rectangle differs from the one before, so none can use the short form: about 10 bytes
    // each, 2000 in total, well past the limit of 1000.
    for (int i = 0; i < 200; ++i) {
      LRCT r{i * 14, 0, i * 14 + 140, 140};
      w.WinDrawRect(&r);
    }
  });
  // Reset before the check, because the limit would otherwise outlive this recording and affect
  // later ones.
  pic::CaptureLimitSet(0);
  EXPECT_FALSE(p);
}

TEST(PictureStream, SecondCaptureIsRefusedAndTheFirstKept) {
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  LRCT frame{0, 0, 140, 140};
  ASSERT_TRUE(w->WinPictureCaptureStart(&frame));
  LRCT other{0, 0, 280, 280};
  EXPECT_FALSE(w->WinPictureCaptureStart(&other));
  std::unique_ptr<PicPicture> p(w->WinPictureCaptureStop());
  ASSERT_TRUE(p);
  LRCT got;
  EXPECT_EQ(p->PicRectGet(&got), ePicErrorNone);
  EXPECT_EQ(got.bottom, 140);
  // The first stop ended the capture and handed over the picture, so a second stop has nothing to
  // return.
  EXPECT_EQ(w->WinPictureCaptureStop(), nullptr);
}

TEST(PictureObject, QueriesWithoutDataAndWithABadHeader) {
  PicPicture empty(ePicFormatNative);
  LRCT r;
  EXPECT_EQ(empty.PicRectGet(&r), ePicErrorNoData);
  EXPECT_EQ(empty.PicVersionGet(), 0);
  EXPECT_EQ(empty.PicSize(), 0u);
  EXPECT_EQ(empty.PicTransmogrify(ePicFormatSwapped), ePicErrorNoData);
  EXPECT_EQ(empty.PicDuplicate(), nullptr);

  // The version bytes are 11 02. The version query still reports 2, while the rectangle query
  // rejects the header.
  auto bad = Load(Hex("00 00 00 00 00 00 0A 00 0A 00 11 02 FF"));
  EXPECT_EQ(bad->PicRectGet(&r), ePicErrorHeader);
  EXPECT_EQ(bad->PicVersionGet(), 2);
  auto shortOne = Load(Hex("00 00 00"));
  EXPECT_EQ(shortOne->PicRectGet(&r), ePicErrorHeader);

  auto p = Load(Hex(Head() + "FF"));
  const auto before = Bytes(*p);
  // Asking for a metafile reports success but leaves format and bytes as they were, so callers
  // must check the format and not just the result.
  EXPECT_EQ(p->PicTransmogrify(ePicFormatMetafile), ePicErrorNone);  // never a metafile
  EXPECT_EQ(p->PicFormatGet(), ePicFormatNative);
  EXPECT_EQ(Bytes(*p), before);
}

// Setting divides by 14 and rounds, and getting multiplies back: 20 becomes 1 and returns as 14,
// while 21 is exactly 1.5, becomes 2 and returns as 28. Negative values mirror this.
TEST(PictureObject, RectangleSetRoundsToWholePointsHalfAwayFromZero) {
  auto p = Load(Hex(Head() + "FF"));
  struct {
    LONG in, out;
  } cases[] = {{20, 14}, {21, 28}, {-21, -28}, {-20, -14}, {7, 14}, {6, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    LRCT in{c.in, c.in, c.in, c.in}, out;
    ASSERT_EQ(p->PicRectSet(&in), ePicErrorNone);
    ASSERT_EQ(p->PicRectGet(&out), ePicErrorNone);
    EXPECT_EQ(out.top, c.out);
    EXPECT_EQ(out.right, c.out);
  }
  EXPECT_EQ(PicScaleRound(7, 1, 2), 4);
  EXPECT_EQ(PicScaleRound(-7, 1, 2), -4);
  // A zero divisor gives 0 instead of a division fault.
  EXPECT_EQ(PicScaleRound(5, 3, 0), 0);
}

TEST(PictureObject, DuplicateCopiesTheUsedBytesIntoAZeroedBufferOfTheSameCapacity) {
  auto p = RecordPlain([](WinWindow& w) {
    LRCT r{0, 0, 70, 70};
    w.WinDrawOval(&r);
  });
  ASSERT_TRUE(p);
  std::unique_ptr<PicPicture> copy(p->PicDuplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->PicFormatGet(), p->PicFormatGet());
  EXPECT_EQ(copy->PicBufferSize(), p->PicBufferSize());
  EXPECT_EQ(Bytes(*copy), Bytes(*p));
  // The last byte lies beyond the used part, so it shows that the copy's spare room is zeroed.
  EXPECT_EQ(copy->PicBufferGet()[copy->PicBufferSize() - 1], 0);
  std::unique_ptr<PicPicture> same(p->PicDuplicate(ePicUnchanged));
  ASSERT_TRUE(same);
  EXPECT_EQ(Bytes(*same), Bytes(*p));
}

}  // namespace

namespace {

std::vector<std::uint8_t> gResource;
// Knows only id 7, so any other id exercises the failure path. It hands out a copy, which leaves
// gResource unchanged when the picture converts its own bytes.
bool FakeLoader(TskKovaModule*, int id, std::vector<std::uint8_t>& out) {
  if (id != 7) return false;
  out = gResource;
  return true;
}

TEST(PictureObject, ResourcesAreTakenInTheSwappedOrder) {
  gResource = Hex("00 00 0000 0000 000A 0014 11 01 30 0001 0002 000A 0014 FF");
  PicResourceLoader old = PicResourceLoaderSet(FakeLoader);
  PicPicture p(ePicFormatNative);
  EXPECT_FALSE(p.PicCreateRes(8, nullptr));
  ASSERT_TRUE(p.PicCreateRes(7, nullptr));
  EXPECT_EQ(p.PicFormatGet(), ePicFormatSwapped);
  // Still swapped at this point: loading alone does not convert. Reading the rectangle below does,
  // and changes the reported format.
  EXPECT_EQ(p.PicBufferSize(), gResource.size());
  LRCT r;
  ASSERT_EQ(p.PicRectGet(&r), ePicErrorNone);  // converted on first use
  EXPECT_EQ(p.PicFormatGet(), ePicFormatNative);
  EXPECT_EQ(LogWindow::R(&r), "0,0,140,280");
  PicResourceLoaderSet(nullptr);
  // Without a loader creation fails, and the data loaded earlier is gone as well, as the zero
  // buffer size shows.
  EXPECT_FALSE(p.PicCreateRes(7, nullptr));
  EXPECT_EQ(p.PicBufferSize(), 0u);
  PicResourceLoaderSet(old);
}

TEST(PictureObject, MetafilePicturesKeepACopyAndTheirRectangle) {
  gdi::Metafile m(3300, 3300);
  { gdi::MetafileCanvas canvas(m); }
  // The canvas above is closed by its own scope first, so the metafile is complete when the
  // picture copies it.
  PicPicture p(&m);
  EXPECT_EQ(p.PicFormatGet(), ePicFormatMetafile);
  ASSERT_NE(p.PicMetafileGet(), nullptr);
  EXPECT_NE(p.PicMetafileGet(), &m);
  LRCT r;
  ASSERT_EQ(p.PicRectGet(&r), ePicErrorNone);
  EXPECT_EQ(LogWindow::R(&r), "0,0,1000,1000");
  // A metafile's rectangle can be read but not set, and converting it succeeds without changing
  // its format.
  EXPECT_EQ(p.PicRectSet(&r), ePicErrorHeader);
  EXPECT_EQ(p.PicTransmogrify(ePicFormatNative), ePicErrorNone);
  EXPECT_EQ(p.PicFormatGet(), ePicFormatMetafile);
  std::unique_ptr<PicPicture> copy(p.PicDuplicate());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->PicMetafileGet(), p.PicMetafileGet());
  EXPECT_EQ(copy->PicMetafileGet()->Bytes(), m.Bytes());

  gdi::Metafile empty(10, 10);  // never recorded: no header to read
  PicPicture bad(&empty);
  EXPECT_EQ(bad.PicMetafileGet(), nullptr);
  // A metafile that could not be copied still answers the rectangle query without an error, with
  // an empty rectangle.
  ASSERT_EQ(bad.PicRectGet(&r), ePicErrorNone);
  EXPECT_EQ(LogWindow::R(&r), "0,0,0,0");
  ClearDeferredError();

  // A rectangle passed in replaces the one derived from the metafile and is kept exactly, without
  // rounding to multiples of 14.
  PicPicture given(&m, LRCT{1, 2, 3, 4});
  ASSERT_EQ(given.PicRectGet(&r), ePicErrorNone);
  EXPECT_EQ(LogWindow::R(&r), "1,2,3,4");
}

}  // namespace
