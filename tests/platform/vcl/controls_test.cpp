/*
 * Tests the paint box: what it clips a paint to, what its back buffer keeps, and which parts of
 * the window are refreshed after drawing outside a paint. Two subclasses observe it at different
 * levels, one in the Paint override that draws to the canvas, the other in the Qt paint event that
 * shows the result. The last test covers cursors and key state, which need no window on screen.
 */
#include "platform/vcl/controls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>

#include "platform/vcl/keyboard.h"

namespace vcl {
namespace {

class Filled : public TPaintBox {
 public:
  using TPaintBox::TPaintBox;
  std::vector<QRect> clips;

 protected:
  void Paint() override {
    gdi::Canvas& c = Canvas();
    // Without a clip region an empty rectangle is recorded, so each paint adds exactly one entry
    // and the vector's size counts the paints.
    clips.push_back(c.ClipRegion() ? c.ClipRegion()->qregion().boundingRect() : QRect());
    c.SetMapMode(gdi::MM_TEXT);
    c.brush = {0xFF0000, gdi::bsSolid};
    // Fills the full box on purpose: only the clip can keep pixels outside the invalid part from
    // changing.
    c.FillRect({0, 0, Width(), Height()});
  }
};

TEST(PaintBox, PaintsOnlyWhatWasInvalidatedAndKeepsTheRest) {
  Filled p;
  p.resize(200, 100);
  p.Repaint();
  ASSERT_EQ(p.clips.size(), 1u);
  EXPECT_EQ(p.clips[0], QRect(0, 0, 200, 100));
  // A drawing outside the paint stays until that part is painted again.
  gdi::Canvas& c = p.Canvas();
  c.SetMapMode(gdi::MM_TEXT);
  c.brush = {0x00FF00, gdi::bsSolid};
  c.FillRect({0, 0, 200, 100});
  // The right and bottom edges are excluded, so 10 to 20 becomes a QRect of width and height 10.
  p.InvalidateRect({10, 10, 20, 20});
  p.Update();
  EXPECT_EQ(p.clips.back(), QRect(10, 10, 10, 10));
  // Red is the low byte of a colour, so the brush 0xFF0000 of Paint comes out blue here.
  EXPECT_EQ(QColor(p.BackBuffer().pixel(15, 15)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(p.BackBuffer().pixel(50, 50)), QColor(0, 255, 0));
  // The canvas is unclipped again after the paint.
  EXPECT_EQ(p.Canvas().ClipRegion(), nullptr);
  p.Update();  // nothing invalid: no paint
  EXPECT_EQ(p.clips.size(), 2u);
}

// Lets the window system deliver what it has queued.
void Settle() {
  // Runs for a fixed 100 ms, since processEvents returns as soon as the queue is empty and events
  // may still arrive from the window system.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Watched : public TPaintBox {
 public:
  using TPaintBox::TPaintBox;
  int paints = 0;
  QRegion shown;

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    shown += e->region();
    TPaintBox::paintEvent(e);
  }
};

// What is drawn outside a paint is shown where it was drawn, and only there; measuring shows
// nothing.
TEST(PaintBox, ShowsWhatWasDrawnOutsideAPaint) {
  Watched p;
  p.resize(400, 300);
  p.show();
  Settle();
  // Showing the window paints it too, so the counts start afresh once that has settled.
  p.paints = 0;
  p.shown = QRegion();
  gdi::Canvas& c = p.Canvas();
  c.SetMapMode(gdi::MM_TEXT);
  (void)c.ClipBox();
  (void)c.TextExtent("measured");
  Settle();
  EXPECT_EQ(p.paints, 0);
  c.pen = {0, 0, gdi::psSolid, gdi::pmNotXor};
  c.MoveTo(100, 100);
  c.LineTo(150, 100);
  Settle();
  EXPECT_GE(p.paints, 1);
  EXPECT_TRUE(p.shown.contains(QPoint(120, 100)));
  // The line covers about 50 by 1 pixels. The limits of 60 by 10 leave a margin, yet a refresh of
  // the whole 400 by 300 window would fail.
  EXPECT_LE(p.shown.boundingRect().width(), 60);
  EXPECT_LE(p.shown.boundingRect().height(), 10);
}

TEST(PaintBox, CursorsAndKeyState) {
  TPaintBox p;
  p.SetCursor(crNone);
  EXPECT_EQ(p.cursor().shape(), Qt::BlankCursor);
  EXPECT_FALSE(HasScreenCursor(99));
  EXPECT_EQ(ScreenCursor(99).shape(), Qt::ArrowCursor);
  SetAsyncKeyStateSource([](int vk) { return vk == VK_CONTROL; });
  EXPECT_TRUE(AsyncKeyDown(VK_CONTROL));
  EXPECT_FALSE(AsyncKeyDown(VK_SHIFT));
  // The key source is shared beyond this test, so it is taken out again; with none set, a key
  // reads as up.
  SetAsyncKeyStateSource({});
  EXPECT_FALSE(AsyncKeyDown(VK_CONTROL));
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
            ssShift | ssCtrl | ssLeft);
}

}  // namespace
}  // namespace vcl
