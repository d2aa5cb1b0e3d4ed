// The framework's view: back buffer, invalidation and repainting, key codes, blits and scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "platform/win/view.h"

namespace {

// Records what the view reports and paints red. The view pointer must be set before the first
// paint, because ViewPaint draws through it; a test that only sends keys can leave it null.
class Client : public win::ViewClient {
 public:
  std::vector<gdi::Rect> paints;
  std::vector<int> keys;
  win::View* view = nullptr;
  void ViewPaint(const gdi::Rect& clip) override {
    paints.push_back(clip);
    gdi::Canvas& c = view->Context().canvas();
    c.brush = gdi::Brush{gdi::RGB(255, 0, 0), gdi::bsSolid};
    c.FillRect({0, 0, 1000, 1000});  // the clip keeps it to what was invalid
  }
  void ViewMouse(Mouse, gdi::Point, bool, bool, bool) override {}
  // A release is stored as the negated code, so one list shows both the key and the order of press
  // and release.
  void ViewKey(int key, bool up) override { keys.push_back(up ? -key : key); }
  void ViewSize(int, int) override {}
  void ViewShown() override {}
  void ViewFocus(bool) override {}
  bool ViewClose() override { return true; }
};

QRgb At(win::View& v, int x, int y) {
  // Drawing may still be held back in the context, so it is flushed before the image is read. The
  // mask drops the top byte, leaving 0xRRGGBB.
  v.Context().Flush();
  return v.BackBuffer().pixel(x, y) & 0xFFFFFF;
}

}  // namespace

TEST(WinView, RepaintsOnlyWhatWasInvalidated) {
  win::View v;
  v.resize(100, 80);
  Client c;
  c.view = &v;
  v.SetClient(&c);
  v.UpdateNow();  // the first paint covers everything
  ASSERT_EQ(c.paints.size(), 1u);
  EXPECT_EQ(At(v, 50, 50), 0xFF0000u);
  // Blue is drawn straight onto the back buffer, outside a paint, so that a later red pixel can
  // only come from the client's repaint.
  v.Context().canvas().brush = gdi::Brush{gdi::RGB(0, 0, 255), gdi::bsSolid};
  v.Context().canvas().FillRect({0, 0, 100, 80});
  v.Drawn();
  EXPECT_FALSE(v.UpdatePending());  // drawing is no invalidation
  const gdi::Rect r{10, 10, 20, 20};
  v.Invalidate(&r, true);
  EXPECT_TRUE(v.UpdatePending());
  v.UpdateNow();
  EXPECT_EQ(c.paints.back(), r);
  EXPECT_EQ(At(v, 15, 15), 0xFF0000u);
  // The client fills 1000 by 1000 in red, so blue surviving at (25, 25) shows that the clip was
  // applied.
  EXPECT_EQ(At(v, 25, 25), 0x0000FFu);  // outside the invalid area the drawing stays
  EXPECT_FALSE(v.UpdatePending());
}

TEST(WinView, GrowingKeepsThePixelsAndInvalidatesTheNewArea) {
  win::View v;
  v.resize(50, 50);
  Client c;
  c.view = &v;
  v.SetClient(&c);
  v.UpdateNow();
  v.Context().canvas().brush = gdi::Brush{gdi::RGB(0, 255, 0), gdi::bsSolid};
  v.Context().canvas().FillRect({0, 0, 50, 50});
  // Taken from the buffer and not from the view, because the buffer may be wider than 50; only a
  // width beyond it forces the buffer to grow.
  const int wide = v.BackBuffer().width() + 100;
  v.resize(wide, 50);
  // The view is not shown, and Qt holds back resize events for hidden widgets, so the event is
  // sent by hand.
  QResizeEvent e(QSize(wide, 50), QSize(50, 50));
  QApplication::sendEvent(&v, &e);
  // Green shows that the old pixels were carried into the larger buffer and that the resize itself
  // did not paint.
  EXPECT_EQ(At(v, 10, 10), 0x00FF00u);
  EXPECT_TRUE(v.UpdatePending());
  v.UpdateNow();
  EXPECT_EQ(At(v, wide - 10, 10), 0xFF0000u);
}

TEST(WinView, KeysArriveAsVirtualKeyCodes) {
  struct Case {
    int qt, vk;
  } cases[] = {{Qt::Key_A, 'A'},
               {Qt::Key_7, '7'},
               {Qt::Key_Return, win::VK_RETURN},
               {Qt::Key_Enter, win::VK_RETURN},
               {Qt::Key_Escape, win::VK_ESCAPE},
               {Qt::Key_F1, win::VK_F1},
               {Qt::Key_F12, 0x7B},
               {Qt::Key_Delete, win::VK_DELETE},
               {Qt::Key_Left, win::VK_LEFT},
               {Qt::Key_PageDown, win::VK_NEXT},
               {Qt::Key_Dead_Grave, 0}};
  for (const Case& k : cases) {
    QKeyEvent e(QEvent::KeyPress, k.qt, Qt::NoModifier);
    // Return and the keypad's Enter share one code, and a dead key, which has no counterpart here,
    // gives 0.
    EXPECT_EQ(win::VirtualKey(e), k.vk) << k.qt;
  }
  win::View v;
  Client c;
  v.SetClient(&c);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(&v, &down);
  QApplication::sendEvent(&v, &up);
  EXPECT_EQ(c.keys, (std::vector<int>{win::VK_TAB, -win::VK_TAB}));
}

TEST(WinDC, BlitsWithARasterOperationAndScrolls) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  win::DC dc(image);
  QImage black(10, 10, QImage::Format_RGB32);
  black.fill(Qt::black);
  // Not (source xor destination): black over white stays black, over black turns white.
  dc.Blit({0, 0, 10, 10}, black, int(QPainter::RasterOp_NotSourceXorDestination));
  EXPECT_EQ(dc.image().pixel(5, 5) & 0xFFFFFF, 0x000000u);
  dc.Blit({0, 0, 10, 10}, black, int(QPainter::RasterOp_NotSourceXorDestination));
  EXPECT_EQ(dc.image().pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  dc.Blit({0, 0, 10, 10}, black, int(QPainter::CompositionMode_Source));
  dc.Scroll({0, 0, 40, 40}, 20, 0);
  // The black block at columns 0 to 9 moves right by 20, so column 25 shows what was at 5. Columns
  // 0 to 19 are not cleared, which is why 5 is still black and 15 still white.
  EXPECT_EQ(dc.image().pixel(25, 5) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(dc.image().pixel(5, 5) & 0xFFFFFF, 0x000000u);  // uncovered: the old pixels
  EXPECT_EQ(dc.image().pixel(15, 5) & 0xFFFFFF, 0xFFFFFFu);
}

// The quick paths of the back buffer give the pixels of the general raster device.
TEST(WinDC, QuickPathsDrawWhatTheGeneralPathsDraw) {
  // Two images start out equal and receive the same calls, one through the DC's device and one
  // through the plain raster device.
  QImage quick(300, 200, QImage::Format_RGB32), general(300, 200, QImage::Format_RGB32);
  quick.fill(Qt::white);
  general.fill(Qt::white);
  win::DC dc(quick);
  gdi::RasterDevice raster(general);
  gdi::Canvas a(dc.device()), b(raster);
  // A small generator with a fixed seed repeats the same 400 shapes on every run.
  std::uint32_t seed = 7;
  auto next = [&](int range) {
    seed = seed * 1664525u + 1013904223u;
    // A quarter of the range lies below zero: next(400) gives -100 to 299. Shapes therefore start
    // left of or above the image, and negative widths and heights turn lines and rectangles round.
    // The shift drops the low bits, which repeat quickly in such a generator.
    return int((seed >> 8) % std::uint32_t(range)) - range / 4;
  };
  for (gdi::Canvas* c : {&a, &b}) {
    c->font.name = "Liberation Sans";
    c->font.height = -13;
    c->SetTextAlign(gdi::TA_LEFT | gdi::TA_BASELINE);
  }
  for (int i = 0; i < 400; ++i) {
    const int x = next(400), y = next(260), w = next(120), h = next(80);
    const gdi::Color colour = gdi::RGB(std::uint8_t(i * 37), std::uint8_t(i * 11), 200);
    for (gdi::Canvas* c : {&a, &b}) {
      // The remainders mix the cases: i = 7 is a rectangle without an outline, i = 10 one with a
      // pen two wide. Colour parts wrap at 256, so i = 7 has a red of 259 - 256 = 3.
      c->pen = gdi::Pen{colour, i % 5 == 0 ? 2 : 1, i % 7 == 0 ? gdi::psClear : gdi::psSolid};
      c->brush =
          gdi::Brush{gdi::RGB(250, 200, std::uint8_t(i)), i % 3 == 0 ? gdi::bsClear : gdi::bsSolid};
      switch (i % 3) {
        case 0:
          c->MoveTo(x, y);
          c->LineTo(x + w, y + h);
          break;
        case 1:
          c->Rectangle(x, y, x + w, y + h);
          break;
        default:
          c->SetBkMode(gdi::TRANSPARENT);
          c->font.color = colour;
          // The literal is split because "F" would otherwise be read as a further hex digit of the
          // escape.
          c->TextOut(x, y, "R12 \xB5" "F");
          c->SetBkMode(gdi::OPAQUE);
          break;
      }
    }
  }
  // Both devices have to finish their drawing before the images are compared.
  dc.Flush();
  raster.Flush();
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) differing += quick.pixel(x, y) != general.pixel(x, y);
  // The match must be exact: one differing pixel among the 60000 fails the test.
  EXPECT_EQ(differing, 0);
}
