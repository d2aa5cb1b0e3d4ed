// The enhanced-metafile capture of a window: what it records, where, and how it ends.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/gdi/emf.h"
#include "system/ui/bitmap.h"
#include "ui_fixture.h"

namespace {

// Drives a window's metafile capture from start to stop, then checks the records, the frame size
// and the state left behind. While a capture runs, the window's drawing goes into the recording
// instead of the view. The stop hands back a metafile the caller must free, which Owned does. The
// capture slot belongs to the view, so a capture has to end before another can start there.
struct MetafileDeleter {
  void operator()(gdi::Metafile* m) const { WinEnhMetaFileDelete(m); }
};
using Owned = std::unique_ptr<gdi::Metafile, MetafileDeleter>;

// A null result gives an empty Owned, whose deleter does not run, so tests can check it directly
// for failure.
Owned Stop(WinWindow& w) {
  return Owned(static_cast<gdi::Metafile*>(w.WinEMFCaptureStop()));
}

std::vector<gdi::EmfRecordView> Of(const gdi::Metafile& m, std::uint32_t type) {
  std::vector<gdi::EmfRecordView> out;
  for (const gdi::EmfRecordView& r : gdi::EmfRecords(m.Bytes()))
    if (r.type == type) out.push_back(r);
  return out;
}

class EmfCaptureTest : public ViewFixture {
 protected:
  // Hundredths divides by this, an inch being 2540 hundredths of a millimetre: at 96 pixels per
  // inch, 60 pixels give 1587 after truncation.
  LONG Ppi() { return view->Widget()->Context().PixelsPerInchX(); }
  // 0.01 mm of a distance in the view's pixels.
  LONG Hundredths(LONG pixels) { return LONG(std::int64_t(pixels) * 2540 / Ppi()); }
};

}  // namespace

TEST_F(EmfCaptureTest, RecordsTheDrawingInsideTheRectangleInHundredthsOfAMillimetre) {
  // The order is top, left, bottom, right: 80 - 20 = 60 across, 50 - 10 = 40 down.
  LRCT rect{10 * U, 20 * U, 50 * U, 80 * U};  // 60 by 40 pixels from (20, 10)
  ASSERT_TRUE(window->WinEMFCaptureStart(&rect, nullptr, false));
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorRed;
  window->WinToolSet(&t);
  window->WinDrawRect(30 * U, 20 * U, 50 * U, 40 * U);
  // The view's own pixels stay as they were.
  EXPECT_EQ(Pixel(35, 25), Rgb(kWinColorWhite));
  Owned m = Stop(*window);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Width(), Hundredths(60));
  EXPECT_EQ(m->Height(), Hundredths(40));
  const auto rects = Of(*m, gdi::EMR_RECTANGLE);
  ASSERT_EQ(rects.size(), 1u);
  // The rectangle's corner lies 10 pixels right of and 10 below the frame's.
  EXPECT_NEAR(rects[0].I32(8), Hundredths(10), 1);
  EXPECT_NEAR(rects[0].I32(12), Hundredths(10), 1);
  // The far corner relative to the frame: 50 - 20 = 30 across, 40 - 10 = 30 down. The tolerance of
  // 1 absorbs rounding.
  EXPECT_NEAR(rects[0].I32(16), Hundredths(30), 1);
  EXPECT_NEAR(rects[0].I32(20), Hundredths(30), 1);
  // Afterwards drawing reaches the view again, through the screen mapping.
  EXPECT_EQ(window->WinEnvCurrentKind(), eWinEnvScreen);
  window->WinDrawRect(30 * U, 20 * U, 50 * U, 40 * U);
  EXPECT_EQ(Pixel(30, 20), Rgb(kWinColorRed));
}

TEST_F(EmfCaptureTest, OneCaptureAtATimeAndMonochromeComesBack) {
  EXPECT_EQ(window->WinEMFCaptureStop(), nullptr);
  LRCT rect{0, 0, 20 * U, 20 * U};
  LRCT empty{0, 0, 0, 0};
  // The refused start must leave the slot free, or the real start below would fail.
  EXPECT_FALSE(window->WinEMFCaptureStart(&empty, nullptr, false));
  // Set beforehand so the test can see the capture switch it off and the stop restore it.
  window->WinSetMonochrome(true);
  ASSERT_TRUE(window->WinEMFCaptureStart(&rect, nullptr, false));
  EXPECT_FALSE(window->WinMonochromeGet());
  EXPECT_FALSE(window->WinEMFCaptureStart(&rect, nullptr, false));
  EXPECT_FALSE(window->WinBitmapCaptureStart(&rect, false));  // the view's one capture slot
  Owned m = Stop(*window);
  ASSERT_TRUE(m);
  EXPECT_TRUE(window->WinMonochromeGet());
  window->WinSetMonochrome(false);
  // Without a view there is nothing to capture.
  PaintWindow alone(nullptr);
  EXPECT_FALSE(alone.WinEMFCaptureStart(&rect, nullptr, false));
}

TEST_F(EmfCaptureTest, WritesItsFileWhenItStopsAndSaysWhenItCannot) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/picture.emf").toStdString();
  LRCT rect{0, 0, 20 * U, 20 * U};
  ASSERT_TRUE(window->WinEMFCaptureStart(&rect, path.c_str(), false));
  window->WinDrawOval(&rect);
  Owned m = Stop(*window);
  ASSERT_TRUE(m);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The file holds exactly the bytes of the returned metafile.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), m->Bytes());
  EXPECT_EQ(Of(*m, gdi::EMR_ELLIPSE).size(), 1u);
  const std::string missing = (dir.path() + "/no/such/folder/picture.emf").toStdString();
  // A path that cannot be opened does not fail the start; the failure shows as a null result from
  // the stop.
  ASSERT_TRUE(window->WinEMFCaptureStart(&rect, missing.c_str(), false));
  EXPECT_FALSE(Stop(*window));
}

TEST_F(EmfCaptureTest, AWindowThatGoesEndsItsCapture) {
  // The child draws in its parent's view, so its capture occupies the slot that the parent's
  // drawing depends on.
  auto* child = new PaintWindow(nullptr, window);
  LRCT rect{0, 0, 20 * U, 20 * U};
  ASSERT_TRUE(child->WinEMFCaptureStart(&rect, nullptr, false));
  // Deleted with the capture still running and no stop called; the destructor has to clear the
  // view's captureDC.
  delete child;
  EXPECT_EQ(view->captureDC, nullptr);
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorBlue;
  window->WinToolSet(&t);
  window->WinDrawRect(2 * U, 2 * U, 10 * U, 10 * U);
  EXPECT_EQ(Pixel(2, 2), Rgb(kWinColorBlue));
}
