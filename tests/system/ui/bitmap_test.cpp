// Bitmaps from the host's resources.
#include <gtest/gtest.h>

#include <QImage>

#include "system/core/err.h"
#include "system/ui/bitmap.h"

namespace {

// Exercises a bitmap's load through the replaceable host loader. This stub fills in a 30 by 20
// image for id 7 and refuses other ids, so one test can drive a success, a refusal and an absent
// loader in turn.
bool Loader(TskKovaModule*, SHORT id, QImage& out) {
  if (id != 7) return false;
  out = QImage(30, 20, QImage::Format_RGB32);
  out.fill(Qt::red);
  return true;
}

}  // namespace

TEST(BitBitmapTest, KeepsWhatItLoadedAndFailsWithoutIt) {
  ErrReport();  // nothing pending from earlier tests
  BitResourceLoader old = BitResourceLoaderSet(Loader);
  BitBitmap b(nullptr);
  LRCT r;
  EXPECT_FALSE(b.BitRectGet(&r));  // empty
  ASSERT_TRUE(b.BitCreateRes(7));
  ASSERT_TRUE(b.BitRectGet(&r));
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_NE(b.BitHandleGet(), 0u);
  EXPECT_FALSE(b.Image().isNull());
  BitBitmap missing(nullptr);
  EXPECT_FALSE(missing.BitCreateRes(8));
  EXPECT_FALSE(missing.BitRectGet(&r));
  LONG number = 0;
  // The refused load of id 8 leaves an error pending, and this sees it.
  EXPECT_TRUE(ErrGet(nullptr, &number, nullptr, nullptr));
  BitResourceLoaderSet(nullptr);
  EXPECT_FALSE(missing.BitCreateRes(7));  // no host: no bitmap
  // The loader setting outlives this test, so the previous one goes back.
  BitResourceLoaderSet(old);
  EXPECT_NE(BitBitmap(nullptr).BitSerialGet(), b.BitSerialGet());
}
