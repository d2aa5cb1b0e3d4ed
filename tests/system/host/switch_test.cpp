// What the library does for its own subsystems when the application is switched away and back.
#include <gtest/gtest.h>

#include <QImage>

#include "system/host/host.h"
#include "platform/win/printdev.h"
#include "system/ui/clipboard.h"
#include "system/ui/printer.h"

namespace {

bool Bitmap(const void*, unsigned, SHORT, SHORT, bool, QImage& out) {
  out = QImage(2, 2, QImage::Format_RGB32);
  out.fill(Qt::black);
  return true;
}

}  // namespace

TEST(ApplicationSwitch, SuspendAddsTheClipboardRenderings) {
  ClpModuleInit();
  ClpRenderersSet({Bitmap, nullptr});
  ASSERT_TRUE(ClpOpen(true));
  ASSERT_TRUE(ClpPictureBlockPut("PICT", 4));
  ClpClose();
  EXPECT_TRUE(ClpBitmapGet().isNull());
  // The clipboard holds only the picture up to here. Suspending calls the renderer installed
  // above, which leaves its 2 by 2 bitmap on the clipboard and nothing pending.
  HostSuspend();
  EXPECT_TRUE(HostSuspended());
  EXPECT_FALSE(ClpPicturePutPending());
  EXPECT_EQ(ClpBitmapGet().size(), QSize(2, 2));
  HostResume();
  EXPECT_FALSE(HostSuspended());
  ClpRenderersSet({});
  ClpClear();
}

namespace {

struct CountingPrinters : win::PrinterSystem {
  int fetched = 0;
  bool Defaults(QByteArray&, QByteArray&) override {
    // Counts the real queries. The answer is a failure, and it is remembered like a success: two
    // requests below cause one fetch.
    ++fetched;
    return false;
  }
};

}  // namespace

TEST(ApplicationSwitch, ResumeFetchesThePrinterDefaultsAgain) {
  CountingPrinters printers;
  win::ScopedPrinterSystem scoped(printers);
  PrtModuleInit();
  PrtAppDefaultsGet(nullptr, nullptr);
  PrtAppDefaultsGet(nullptr, nullptr);
  EXPECT_EQ(printers.fetched, 1);
  HostResume();  // not suspended: nothing
  PrtAppDefaultsGet(nullptr, nullptr);
  EXPECT_EQ(printers.fetched, 1);
  // Only a resume that follows a suspend drops the remembered answer, so the count reaches 2 here,
  // while the lone resume above left it at 1.
  HostSuspend();
  HostResume();
  PrtAppDefaultsGet(nullptr, nullptr);
  EXPECT_EQ(printers.fetched, 2);
  PrtModuleExit();
}
