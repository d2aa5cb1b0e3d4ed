#include "drawing/app/rulers.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/vcl/application.h"
#include "platform/vcl/scrollbox.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

TEST(Rulers, StepsByZoom) {
  struct Case {
    float zoom;
    int step;
  } cases[] = {{0.05f, 20}, {0.1f, 20}, {0.11f, 10}, {0.3f, 10}, {0.4f, 10},
               {0.5f, 2},   {0.7f, 2},  {0.71f, 1},  {4.0f, 1},  {5.0f, 1}};
  for (const Case& c : cases) EXPECT_EQ(RulerStep(c.zoom), c.step) << c.zoom;
}

TEST(Rulers, TicksAndLabels) {
  // 3 px per mm: a tick every 10 mm, a label every 50 mm; at scroll 0 the first is not mm 0.
  auto t = RulerTicks(0.3f, 0, 300);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.front().Millimetre, 10);
  EXPECT_EQ(t.front().Position, 32);
  EXPECT_FALSE(t.front().Labelled);
  EXPECT_EQ(t[4].Millimetre, 50);
  EXPECT_TRUE(t[4].Labelled);
  EXPECT_EQ(t.back().Millimetre, 100);

  // 50 px per mm: every millimetre has a tick and a label; scrolled by 1000 px from mm 20.
  t = RulerTicks(5.0f, 1000, 200);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t.front().Millimetre, 20);
  EXPECT_EQ(t.front().Position, 2);
  EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](const TRulerTick& k) { return k.Labelled; }));

  // Exactly 40 px per mm: ticks without labels.
  t = RulerTicks(4.0f, 0, 200);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t.front().Millimetre, 1);
  EXPECT_EQ(t.front().Position, 42);
  EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](const TRulerTick& k) { return k.Labelled; }));

  // 0.5 px per mm: every 20 mm, labels every 100 mm.
  t = RulerTicks(0.05f, 0, 100);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.front().Millimetre, 20);
  EXPECT_FALSE(t.front().Labelled);
  EXPECT_TRUE(t[4].Labelled);

  EXPECT_TRUE(RulerTicks(0.0f, 0, 100).empty());  // no zoom, no division by it
}

TEST(Rulers, PaintsTicksAtTheDrawingSide) {
  QImage img(200, 22, QImage::Format_RGB32);
  QPainter p(&img);
  PaintRuler(p, 200, 22, true, 0.3f, 0, QFont(), true, 100);
  p.end();
  EXPECT_EQ(img.pixelColor(10, 0), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(10, 1), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(32, 21), QColor(Qt::black));  // the tick of mm 10
  EXPECT_NE(img.pixelColor(33, 21), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(100, 10), QColor(0, 0, 255));  // the cursor mark
}

using RulerMarks = ShellTest;

TEST_F(RulerMarks, FollowTheCursorAndGoWhenItLeaves) {
  TEditor& page = Page();
  ASSERT_TRUE(page.OnCursorStatus);
  struct Step {
    int x, y;
    bool shown;
    int markX, markY;
  } steps[] = {{10, 10, true, 12, 12},
               {20, 5, true, 22, 7},
               {-100, -100, false, -98, -98},
               {0, 30, true, 2, 32}};
  for (const Step& s : steps) {
    page.OnCursorStatus(&page, "x", "y", "dx", "dy", 1.0f, {s.x, s.y});
    EXPECT_EQ(form_->RulerMarksShown, s.shown) << s.x;
    EXPECT_EQ(form_->RulerMarkX, s.markX);
    EXPECT_EQ(form_->RulerMarkY, s.markY);
  }

  // The idle handler is the window's; with the mouse away from the drawing it takes the marks
  // and the cross-hair away.
  ASSERT_TRUE(vcl::Application().OnIdle);
  QCursor::setPos(-5000, -5000);
  QWidget* area = form_->ScrollBox_Editor->ClientArea();
  ASSERT_FALSE(area->rect().contains(area->mapFromGlobal(QCursor::pos())));
  page.CrossHair.Shown = true;
  vcl::Application().OnIdle();
  EXPECT_FALSE(form_->RulerMarksShown);
  EXPECT_FALSE(page.CrossHair.Shown);
  vcl::Application().OnIdle();  // nothing shown: nothing is toggled back on
  EXPECT_FALSE(form_->RulerMarksShown);

  form_.reset();
  EXPECT_FALSE(vcl::Application().OnIdle);  // no handler outlives the window
}

}  // namespace
}  // namespace tarvo
