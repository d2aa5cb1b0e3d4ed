// Pictures through the clipboard: the private block in the swapped byte order, metafiles, and the
// bitmap added for other programs when the application is switched away.
#include "picture_fixture.h"
#include "platform/gdi/emf.h"
#include "system/core/memory.h"
#include "system/ui/clipboard.h"

namespace {

class PictureClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ClpModuleInit();
    ClpClear();
    ClpPictureToBitmapOnAppSwap(true);
    PicClipboardRenderersInstall();
    ClearDeferredError();
  }
  void TearDown() override {
    ClpRenderersSet({});
    ClpClear();
    ClearDeferredError();
  }
  static std::unique_ptr<PicPicture> Red() {
    return Record(
        [](WinWindow& w) {
          WinTool t;
          WinToolSystemGet(&t);
          t.pattern = 2;
          t.fillColor = kWinColorRed;
          w.WinToolSet(&t);
          LRCT r{0, 0, 140, 140};
          w.WinDrawRect(&r);
        },
        {0, 0, 140, 140});
  }
};

TEST_F(PictureClipboard, APutPictureComesBackInTheSwappedOrderAndPlays) {
  auto p = Red();
  ASSERT_TRUE(p);
  const auto native = Bytes(*p);
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpPicturePut(p.get()));
  ClpClose();
  EXPECT_EQ(p->PicFormatGet(), ePicFormatSwapped);  // the caller's picture was converted
  const auto swapped = Bytes(*p);
  EXPECT_TRUE(ClpPictureAvailable());
  std::unique_ptr<PicPicture> back(ClpPictureGet());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PicFormatGet(), ePicFormatSwapped);
  EXPECT_EQ(Bytes(*back), swapped);
  LogWindow w;
  EXPECT_EQ(back->PicDraw(0, 0, &w), ePicErrorNone);
  EXPECT_EQ(w.log, std::vector<std::string>{"rect 0,0,140,140"});
  EXPECT_EQ(Bytes(*back), native);

  // Nothing is put without an open write, nor a picture without data.
  EXPECT_FALSE(ClpPicturePut(back.get()));
  ASSERT_TRUE(ClpOpen(true));
  PicPicture empty(ePicFormatNative);
  EXPECT_FALSE(ClpPicturePut(&empty));
  EXPECT_FALSE(ClpPicturePut(nullptr));
  ClpClose();
}

TEST_F(PictureClipboard, SwitchingAwayAddsABitmapAndAMetafileWhichIsThenPreferred) {
  auto p = Red();
  ASSERT_TRUE(p);
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpPicturePut(p.get()));
  ClpClose();
  ClpAppSwitchConvert();
  const QImage bitmap = ClpBitmapGet();
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_FALSE(ClpEnhMetaFileGet().isEmpty());
  std::unique_ptr<PicPicture> back(ClpPictureGet());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PicFormatGet(), ePicFormatMetafile);
  unsigned size = 0;
  void* block = ClpPictureBlockGet(&size);  // the private picture is still there
  ASSERT_TRUE(block);
  EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(block),
                                      static_cast<std::uint8_t*>(block) + size),
            Bytes(*p));
  SysMemFree(block);
}

TEST_F(PictureClipboard, MetafilesComeFirstAndABitmapAloneIsNoPicture) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpBitmapPut(image));
  ClpClose();
  EXPECT_EQ(ClpPictureGet(), nullptr);
  std::uint32_t code, extra;
  ASSERT_TRUE(TraceDeferredGet(code, extra));
  EXPECT_EQ(code & 0xFFF, 262u);
  ClearDeferredError();

  gdi::Metafile m(3300, 6600);
  { gdi::MetafileCanvas canvas(m); }
  const auto& bytes = m.Bytes();
  auto p = Red();
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpEnhMetaFilePut(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))));
  ASSERT_TRUE(ClpPicturePut(p.get()));
  ClpClose();
  std::unique_ptr<PicPicture> back(ClpPictureGet());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->PicFormatGet(), ePicFormatMetafile);
  LRCT r;
  ASSERT_EQ(back->PicRectGet(&r), ePicErrorNone);
  EXPECT_EQ(LogWindow::R(&r), "0,0,2000,1000");
}

}  // namespace
