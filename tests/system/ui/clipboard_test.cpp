// The clipboard module over the system clipboard: text, private data and picture blocks, the
// pending data source, untrusted content and the renderings added when the application is
// switched away.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <cstring>
#include <string>

#include "platform/win/clipboard.h"
#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/core/memory.h"
#include "system/core/trace.h"
#include "system/ui/clipboard.h"

namespace {

// The location of the last internal error of the clipboard's file, or -1; clears it.
int ErrLocation() {
  // The low 12 bits of the code are the location and the six bits above them a file number. Only
  // file 5 counts here, so an error from elsewhere reads as -1 just like no error. The pending
  // error is cleared in either case, which makes each check cover just the calls since the
  // previous one.
  std::uint32_t code = 0, extra = 0;
  const bool pending = TraceDeferredGet(code, extra);
  TraceDeferredClear();
  if (!pending || ((code >> 12) & 0x3F) != 5) return -1;
  return int(code & 0xFFF);
}

std::string Text() {
  unsigned length = 0;
  char* t = ClpTextGet(&length);
  // A null result gets its own marker so that a test can tell it from an empty block, which comes
  // back as "". The length builds the string, so bytes after a zero would show up. The caller owns
  // the returned memory.
  if (!t) return "<none>";
  std::string s(t, length);
  SysMemFree(t);
  return s;
}

std::string App(eClpType type) {
  unsigned size = 0;
  void* d = ClpApplicationGet(type, &size);
  if (!d) return "<none>";
  std::string s(static_cast<char*>(d), size);
  SysMemFree(d);
  return s;
}

// ASSERT_TRUE returns from this helper alone: after a failed open the calling test is marked as
// failed but runs on.
void PutText(const std::string& s) {
  ASSERT_TRUE(ClpOpen(true));
  ClpTextPut(s.data(), unsigned(s.size()));
  ClpClose();
}

// The clipboard, the renderers and the deferred error outlive a single test, so both ends of each
// test reset them. SetUp also turns the conversion on, because one test switches it off.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ClpModuleInit();
    ClpClear();
    ClpPictureToBitmapOnAppSwap(true);
    ClpRenderersSet({});
    ErrLocation();
  }
  void TearDown() override {
    ClpRenderersSet({});
    ClpClear();
    ErrLocation();
  }
};

}  // namespace

TEST_F(Clipboard, WritesReachTheClipboardAtCloseAndASecondOpenIsRefused) {
  PutText("old");
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpTextPut("first", 5));
  // The put has only filled the pending source. Reading during an open still goes to the
  // clipboard's present content.
  EXPECT_EQ(Text(), "old");  // still pending
  EXPECT_FALSE(ClpOpen(true));
  EXPECT_EQ(ErrLocation(), 1028);
  // The refusal does not depend on the mode: an open for reading is turned down too while the
  // write is pending.
  EXPECT_FALSE(ClpOpen(false));
  ClpClose();
  EXPECT_EQ(Text(), "first");  // the first open's source survived the refused ones
  // Closed again: a new open works.
  ASSERT_TRUE(ClpOpen(false));
  ClpClose();
}

TEST_F(Clipboard, ClearEmptiesItAndResetsTheScale) {
  PutText("abc");
  ClpPictureScaleSet(3, 4);
  EXPECT_TRUE(ClpClear());
  EXPECT_FALSE(ClpTextAvailable());
  // The length pointer may be null, and an empty clipboard gives null rather than an empty string.
  EXPECT_EQ(ClpTextGet(nullptr), nullptr);
  SHORT a = 0, b = 0;
  ClpPictureScaleGet(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(Clipboard, TextRoundTrips) {
  struct Case {
    std::string put, got;
  } cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"\xE4\x80\x81 x\r\n", "\xE4\x80\x81 x\r\n"},  // code-page bytes, an undefined one, CR LF
      {std::string("ab\0cd", 5), "ab"},              // a text block ends at its first zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.got);
    PutText(c.put);
    EXPECT_TRUE(ClpTextAvailable());
    // A value that matches no case shows that the length is written even for the empty text, where
    // 0 is expected.
    unsigned length = 99;
    char* t = ClpTextGet(&length);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(length, c.got.size());
    EXPECT_EQ(std::string(t, length), c.got);
    // The terminating zero lies outside the reported length: "abc" gives 3 and t[3] is the zero.
    EXPECT_EQ(t[length], '\0');
    SysMemFree(t);
  }
}

TEST_F(Clipboard, WritesWithoutAnOpenWriteFail) {
  const char data[] = "xy";
  EXPECT_FALSE(ClpTextPut("a", 1));
  EXPECT_EQ(ErrLocation(), -1);  // text fails silently
  EXPECT_FALSE(ClpApplicationPut(eClpTypeDrawing, data, 2));
  EXPECT_EQ(ErrLocation(), 1151);
  EXPECT_FALSE(ClpPictureBlockPut(data, 2));
  EXPECT_EQ(ErrLocation(), 1151);
  EXPECT_FALSE(ClpPicturePutPending());
  ASSERT_TRUE(ClpOpen(false));  // open for reading is no write
  EXPECT_FALSE(ClpApplicationPut(eClpTypeDevEditor, data, 2));
  EXPECT_EQ(ErrLocation(), 1151);
  ClpClose();
}

TEST_F(Clipboard, PrivateBlocksKeepTheirTypeAndBytes) {
  // The explicit length 9 is needed because of the zero at index 1; built from the bare literal,
  // the string would end after "d".
  const std::string drawing(
      "d\0\xFF"
      "rawing",
      9),
      editor("e", 1);
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpApplicationPut(eClpTypeDrawing, drawing.data(), unsigned(drawing.size())));
  ASSERT_TRUE(ClpApplicationPut(eClpTypeDevEditor, editor.data(), unsigned(editor.size())));
  // Type 7 lands in the drawing slot and replaces the block put two lines before, so the drawing
  // reads back as "seven" while the editor block keeps its "e".
  ASSERT_TRUE(ClpApplicationPut(eClpType(7), "seven", 5));  // any other type is drawing data
  ClpClose();
  EXPECT_EQ(App(eClpTypeDrawing), "seven");
  EXPECT_EQ(App(eClpTypeDevEditor), "e");
  EXPECT_FALSE(ClpTextAvailable());
  EXPECT_FALSE(ClpPictureAvailable());

  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpApplicationPut(eClpTypeDrawing, drawing.data(), unsigned(drawing.size())));
  ASSERT_TRUE(ClpApplicationPut(eClpTypeDevEditor, nullptr, 0));  // an empty block is a block
  ClpClose();
  EXPECT_EQ(App(eClpTypeDrawing), drawing);
  EXPECT_TRUE(ClpApplicationAvailable(eClpTypeDevEditor));
  EXPECT_EQ(App(eClpTypeDevEditor), "");
}

TEST_F(Clipboard, ForeignAndOversizedContentIsRefusedPlainly) {
  QClipboard* system = QGuiApplication::clipboard();
  // Another program's data under this program's private names: the bytes come as they are.
  auto* foreign = new QMimeData;
  // HTML alone does not count as text, although the clipboard is not empty.
  foreign->setHtml("<b>only html</b>");
  foreign->setData(win::ClipboardFormatMime(win::RegisterClipboardFormat("lumicad picture")),
                   QByteArray("\x01\x02", 2));
  // QClipboard takes ownership of the mime data, so none of the three objects in this test is
  // deleted here.
  system->setMimeData(foreign);
  EXPECT_FALSE(ClpTextAvailable());
  EXPECT_FALSE(ClpApplicationAvailable(eClpTypeDrawing));
  EXPECT_TRUE(ClpPictureAvailable());
  unsigned size = 0;
  void* block = ClpPictureBlockGet(&size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 2u);
  SysMemFree(block);

  // A bitmap or a metafile alone is a picture too.
  auto* image = new QMimeData;
  // The pixels stay uninitialised; only the 4 by 3 size is compared.
  image->setImageData(QImage(4, 3, QImage::Format_RGB32));
  system->setMimeData(image);
  EXPECT_TRUE(ClpPictureAvailable());
  EXPECT_EQ(ClpBitmapGet().size(), QSize(4, 3));
  // A picture can be available without a private block. Callers have to check the block for null
  // even after ClpPictureAvailable said yes.
  EXPECT_EQ(ClpPictureBlockGet(&size), nullptr);
  EXPECT_TRUE(ClpEnhMetaFileGet().isEmpty());

  // Blocks larger than the limit: an error and nothing, never a huge copy.
  auto* huge = new QMimeData;
  // One byte over the limit, the smallest size that has to be refused.
  const QByteArray big(qsizetype(kClpMaxBlock) + 1, 'x');
  huge->setData(win::ClipboardFormatMime(win::RegisterClipboardFormat("Lumicad Drawing")), big);
  huge->setData(win::ClipboardFormatMime(win::CF_ENHMETAFILE), big);
  system->setMimeData(huge);
  // Availability looks at the presence of the format and not at its size; the limit is applied by
  // the getters, which return nothing and leave error 260.
  EXPECT_TRUE(ClpApplicationAvailable(eClpTypeDrawing));
  EXPECT_EQ(ClpApplicationGet(eClpTypeDrawing, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(ErrLocation(), 260);
  EXPECT_TRUE(ClpEnhMetaFileGet().isEmpty());
  EXPECT_EQ(ErrLocation(), 260);
}

namespace {

int bitmapRenders = 0;
bool lastToBlack = false;
// The result's size encodes the arguments: the width is the block size times the first scale
// value, the height the second. Four bytes at scale 2, 5 give 8 by 5, which proves that block and
// scale both arrived.
bool RenderBitmap(const void*, unsigned size, SHORT a, SHORT b, bool toBlack, QImage& out) {
  ++bitmapRenders;
  lastToBlack = toBlack;
  out = QImage(int(size) * a, b, QImage::Format_RGB32);
  out.fill(Qt::white);
  return true;
}
// The prefix marks the bytes as rendered while keeping the block readable behind it.
bool RenderEmf(const void* block, unsigned size, SHORT, SHORT, bool, QByteArray& out) {
  out = "EMF:" + QByteArray(static_cast<const char*>(block), size);
  return true;
}

void PutPicture(const char* bytes) {
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpPictureBlockPut(bytes, unsigned(std::strlen(bytes))));
  ClpClose();
}

}  // namespace

TEST_F(Clipboard, ASwitchAddsRenderingsOfAPrivatePictureOnce) {
  ClpRenderersSet({RenderBitmap, RenderEmf});
  bitmapRenders = 0;
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpTextPut("caption", 7));
  ASSERT_TRUE(ClpPictureBlockPut("PICT", 4));
  ASSERT_TRUE(ClpApplicationPut(eClpTypeDevEditor, "dev", 3));
  ClpClose();
  // The flag outlives ClpClose and stays set until a conversion has run; that is what a later
  // switch acts on.
  EXPECT_TRUE(ClpPicturePutPending());
  EXPECT_TRUE(ClpEnhMetaFileGet().isEmpty());
  // Set after the picture was put, yet used for its bitmap: the scale is read at the conversion,
  // not at the put.
  ClpPictureScaleSet(2, 5);

  ClpAppSwitchConvert();
  EXPECT_EQ(bitmapRenders, 1);
  EXPECT_FALSE(ClpPicturePutPending());
  EXPECT_EQ(ClpEnhMetaFileGet(), QByteArray("EMF:PICT"));
  EXPECT_EQ(ClpBitmapGet().size(), QSize(8, 5));
  EXPECT_FALSE(lastToBlack);
  // Everything else is still there.
  EXPECT_EQ(Text(), "caption");
  EXPECT_EQ(App(eClpTypeDevEditor), "dev");
  EXPECT_FALSE(ClpApplicationAvailable(eClpTypeDrawing));
  unsigned size = 0;
  void* block = ClpPictureBlockGet(&size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(block), size), "PICT");
  SysMemFree(block);

  ClpAppSwitchConvert();  // nothing new put
  EXPECT_EQ(bitmapRenders, 1);

  // Switched off, or the clipboard open: nothing happens and nothing is lost.
  PutPicture("P2");
  ClpPictureToBitmapOnAppSwap(false);
  ClpAppSwitchConvert();
  EXPECT_EQ(bitmapRenders, 1);
  ClpPictureToBitmapOnAppSwap(true);
  // Even an open for reading holds the conversion back, since it would have to write to the
  // clipboard itself.
  ASSERT_TRUE(ClpOpen(false));
  ClpAppSwitchConvert();
  ClpClose();
  EXPECT_EQ(bitmapRenders, 1);
  EXPECT_TRUE(ClpEnhMetaFileGet().isEmpty());

  // A picture put and then replaced by text: no picture, no conversion.
  PutPicture("P3");
  // The new content replaces the picture and with it the request for a conversion, so the render
  // count stays at 1.
  PutText("text");
  ClpAppSwitchConvert();
  EXPECT_EQ(bitmapRenders, 1);
  EXPECT_EQ(Text(), "text");
}

TEST_F(Clipboard, TheExitConvertsAndDropsAPendingSource) {
  ClpRenderersSet({RenderBitmap, RenderEmf});
  PutPicture("PIC");
  // The exit does the work of a switch first, so the renderings remain on the clipboard for other
  // programs.
  ClpModuleExit();
  EXPECT_EQ(ClpEnhMetaFileGet(), QByteArray("EMF:PIC"));

  ASSERT_TRUE(ClpOpen(true));
  ClpTextPut("never", 5);
  ClpModuleExit();
  // The source was put but not yet closed, so the exit discards it and the text does not reach the
  // clipboard.
  EXPECT_FALSE(ClpTextAvailable());
  EXPECT_TRUE(ClpOpen(true));  // closed by the exit
  ClpClose();
}

TEST(ClipboardColors, ToBlackIsReadFromTheSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray oldHome = qgetenv("LQ_HOME");
  qputenv("LQ_HOME", dir.path().toLocal8Bit());
  // The settings module goes down before the directory module and comes up after it, so that the
  // new LQ_HOME is in force when the settings are located.
  IniModuleExit();
  DirModuleExit();
  DirModuleInit();
  IniModuleInit();
  struct Case {
    const char* ini;
    bool toBlack;
  } cases[] = {{"", false},
               {"[System]\nClipboardColors = toblack\n", true},
               {"[System]\nClipboardColors = Yes\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    QFile f(dir.filePath("lq.ini"));
    // Truncating matters because the same file is written for each case, and the rest of a longer
    // one would otherwise remain.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.ini);
    f.close();
    // This call alone has to pick up the new file, as the settings module is not restarted between
    // cases. Only "toblack" turns the option on; "Yes" and an absent entry leave it off.
    ClpModuleInit();
    EXPECT_EQ(ClpColorsToBlackGet(), c.toBlack);
  }
  IniModuleExit();
  DirModuleExit();
  // An unset and an empty variable look alike here, and both end up unset.
  if (oldHome.isEmpty())
    qunsetenv("LQ_HOME");
  else
    qputenv("LQ_HOME", oldHome);
  ClpModuleInit();
}
