// Window trees, destruction order, updates, cursors, placement, idle and modal waits.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>

#include "system/core/seams.h"
#include "system/ui/bitmap.h"
#include "ui_fixture.h"

namespace {

// A window without a view that keeps a live count in the test's own variable, so a test can see a
// deletion done by the tree after its pointer is gone.
class Counted : public WinWindow {
 public:
  Counted(WinWindow* parent, int* alive, eWinLayer layer = eWinLayer1)
      : WinWindow(nullptr, parent, layer, eWinStyleHint0, eWinNavigate0, nullptr), alive_(alive) {
    // The counter belongs to the test and must outlive the window, because the destructor writes
    // to it.
    ++*alive_;
  }
  ~Counted() override { --*alive_; }
  int idle = 0;
  void WinIdleExpiry() override { ++idle; }

 private:
  int* alive_;
};

// Time for FakeClock, moved by hand so that the cursor test needs no real waiting.
std::uint64_t gNow = 0;
std::uint64_t FakeClock() {
  return gNow;
}

}  // namespace

// Deleting a window takes its whole subtree with it, and deleting a child first unlinks it, so the
// parent does not delete it a second time.
TEST(WinTree, ChildrenGoWithTheirParentAndAChildDeletedFirstLeaves) {
  int alive = 0;
  auto* parent = new Counted(nullptr, &alive);
  auto* a = new Counted(parent, &alive);
  new Counted(a, &alive);
  auto* b = new Counted(parent, &alive);
  EXPECT_EQ(alive, 4);
  // Only direct children count: the parent has a and b, while the fourth window is a child of a.
  EXPECT_EQ(parent->ChildCount(), 2);
  delete b;  // its owner deletes it first: it leaves the tree
  EXPECT_EQ(alive, 3);
  EXPECT_EQ(parent->ChildCount(), 1);
  delete parent;  // the rest go with it, grandchild included
  EXPECT_EQ(alive, 0);
}

// WinLayerInit adds four windows of its own to the count, and WinLayerExit removes them along with
// any window still in the layers. The test therefore never deletes top or its child itself.
TEST(WinTree, LayerExitDeletesWhatIsLeftAndSentinelsAreKeptApart) {
  int alive = 0;
  // Compared as a difference, since other windows may already exist when the test starts.
  const int before = WinWindowCount();
  ASSERT_TRUE(WinLayerInit());
  EXPECT_EQ(WinWindowCount(), before + 4);
  auto* top = new Counted(nullptr, &alive, eWinLayer0);
  new Counted(top, &alive, eWinLayer0);
  // The walk hands out both, children before their parent.
  WinWindow* w = nullptr;
  std::vector<WinWindow*> seen;
  while (WinLayerTopToBottom(&w)) seen.push_back(w);
  EXPECT_NE(std::find(seen.begin(), seen.end(), top), seen.end());
  WinLayerExit();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(WinWindowCount(), before);
}

// WinDestroy detaches the window from its view but leaves the object alive, so it can be called
// again and the window must still be deleted. The child loses its view too, as it only borrowed
// its parent's.
TEST(WinTree, DestroyRunsTwiceAndClearsTheView) {
  auto* view = new WinView;
  auto* w = new PaintWindow(view);
  auto* child = new PaintWindow(nullptr, w);
  EXPECT_EQ(child->WinGetView(), view);  // the parent's view
  w->WinDestroy();
  EXPECT_EQ(w->WinGetView(), nullptr);
  EXPECT_EQ(child->WinGetView(), nullptr);
  w->WinDestroy();
  child->WinDrawRect(0, 0, 10, 10);  // no view: nothing
  delete w;
}

TEST_F(ViewFixture, AChildWithoutAViewDrawsThroughItsParentsView) {
  auto* child = new PaintWindow(nullptr, window);
  OneToOne(*child);
  WinTool t;
  WinToolSystemGet(&t);
  // Width 0 means no pen, so the red fill has no outline around it that a pixel check could hit.
  t.penWidth = 0;
  t.fillColor = kWinColorRed;
  child->WinToolSet(&t);
  child->WinDrawRect(0, 0, 10 * U, 10 * U);
  EXPECT_EQ(Pixel(5, 5), Rgb(kWinColorRed));
  LRCT r{0, 0, 10 * U, 10 * U};
  child->WinRectInvalidate(&r);
  EXPECT_TRUE(view->Widget()->UpdatePending());
}

// The outer update fills 100 by 100 pixels red, then asks for an update of the top left 20 by 20.
// That inner call clears its area without running the paint callable, so pixel 10,10 ends white
// and 50,50 stays red.
TEST_F(ViewFixture, AnUpdateInsideAnUpdatePaintsTheBackgroundOnly) {
  int inner = 0;
  window->paint = [&](LRCT* r) {
    WinTool t;
    WinToolSystemGet(&t);
    t.penWidth = 0;
    t.fillColor = kWinColorRed;
    window->WinToolSet(&t);
    window->WinDrawRect(0, 0, 100 * U, 100 * U);
    ++inner;
    LRCT small{0, 0, 20 * U, 20 * U};
    // Without the test on inner, an update that did paint when nested would recurse without end
    // instead of failing the count below.
    if (inner == 1) window->WinUpdate(&small, false);  // nested: background
    (void)r;
  };
  LRCT all{0, 0, 100 * U, 100 * U};
  window->WinUpdate(&all, false);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(Pixel(10, 10), Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(50, 50), Rgb(kWinColorRed));
  EXPECT_FALSE(WinUpdateRunning());
  // An exception inside an update leaves the flag clear.
  window->paint = [](LRCT*) { throw std::runtime_error("paint"); };
  // The exception passes through to the caller, yet the running flag must be cleared on the way;
  // otherwise every later update would count as nested and paint only background.
  EXPECT_THROW(window->WinUpdate(&all, false), std::runtime_error);
  EXPECT_FALSE(WinUpdateRunning());
}

TEST_F(ViewFixture, PaintEventsRepaintWhatWasInvalidated) {
  // The fixture has already painted once, so the count starts again from zero.
  window->updates = 0;
  window->paint = [&](LRCT* r) { window->WinRectClear(r, kWinColorCyan); };
  // A null rectangle invalidates the whole window, and WinUpdateDoNow paints it at once rather
  // than waiting for the event loop.
  window->WinRectInvalidate(nullptr);
  window->WinUpdateDoNow();
  EXPECT_EQ(window->updates, 1);
  EXPECT_EQ(Pixel(100, 100), Rgb(kWinColorCyan));
}

// The clock is replaced for the whole program and must be restored at the end.
TEST_F(ViewFixture, CursorSpinAdvancesAtMostEveryHundredMilliseconds) {
  const TmrClock old = TmrClockSet(FakeClock);
  gNow = 100000;
  window->WinCursorSpinSet(1, 2, 3, 4);
  window->WinCursorSpin();
  EXPECT_EQ(window->WinCursorGet(), 1);  // the arrow is no frame: frame 1
  gNow += 50;
  window->WinCursorSpin();
  EXPECT_EQ(window->WinCursorGet(), 1);  // too soon
  // Each step of 100 moves on one frame, and after frame 4 the sequence wraps to 1.
  for (SHORT want : {2, 3, 4, 1}) {
    gNow += 100;
    window->WinCursorSpin();
    EXPECT_EQ(window->WinCursorGet(), want);
  }
  TmrClockSet(old);
}

// Each pass over the idle timers calls WinIdleExpiry once, but only between WinIdleStart and
// WinIdleStop: two passes in between give 2, and the passes before and after add nothing.
TEST(WinIdle, TheIdleTimerCallsWinIdleExpiry) {
  int alive = 0;
  Counted w(nullptr, &alive);
  TmrDoIdleTimers();
  EXPECT_EQ(w.idle, 0);
  w.WinIdleStart();
  TmrDoIdleTimers();
  TmrDoIdleTimers();
  EXPECT_EQ(w.idle, 2);
  w.WinIdleStop();
  TmrDoIdleTimers();
  EXPECT_EQ(w.idle, 2);
}

TEST(WinTitle, FormatsKeepsAndCopiesWithinTheBuffer) {
  auto* view = new WinView;
  auto* w = new PaintWindow(view);
  w->WinTitleSet("Sheet %d of %s", 2, "Plan");
  char buffer[8];
  w->WinTitleGet(buffer, sizeof buffer);
  // The copy is cut to fit: seven characters and the terminating zero fill the eight bytes, while
  // the window keeps the full title.
  EXPECT_STREQ(buffer, "Sheet 2");
  EXPECT_EQ(view->TopLevel()->windowTitle(), QString("Sheet 2 of Plan"));
  w->WinTitleGet(buffer, 0);  // nothing written
  // A null format clears the title instead of being read as a string.
  w->WinTitleSet(nullptr);
  w->WinTitleGet(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  delete w;
}

TEST(WinPlacement, TopLevelWindowsArePlacedAgainstTheScreen) {
  auto* view = new WinView;
  auto* w = new PaintWindow(view);
  OneToOne(*w);
  QWidget* top = view->TopLevel();
  top->setGeometry(-5000, -5000, 300, 200);  // off every screen
  // This call pulls in one direction and the next call the other, with the remaining settings left
  // at keep. The corner is on the screen only after both, and the width must still be 300.
  w->WinPosition(nullptr, nullptr, eWinPosPullInside, 0, eWinPosKeepSize, 0, eWinPosKeepSize, 0,
                 eWinPosKeepSize, 0);
  w->WinPosition(nullptr, nullptr, eWinPosKeepSize, 0, eWinPosPullInside, 0, eWinPosKeepSize, 0,
                 eWinPosKeepSize, 0);
  const QRect screen = win::ScreenAvailableFor(top->geometry());
  EXPECT_TRUE(screen.contains(top->geometry().topLeft())) << top->geometry().x();
  EXPECT_EQ(top->geometry().width(), 300);
  w->WinPosition(nullptr, nullptr, eWinPosCentre, 0, eWinPosCentre, 0, eWinPosCentre, 0,
                 eWinPosCentre, 0);
  EXPECT_NEAR(top->geometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(top->geometry().center().y(), screen.center().y(), 2);
  delete w;
}

TEST(WinModal, AWaitEndsWhenTheWindowLeavesIt) {
  SeamsRecorder seams;
  auto* view = new WinView;
  auto* w = new PaintWindow(view);
  w->WinShow();
  // WinModalWait blocks, so the exit has to be queued first; the timer fires inside the wait's own
  // event loop.
  QTimer::singleShot(10, [&] {
    EXPECT_TRUE(w->WinModalWaiting());
    w->WinModalExit();
  });
  w->WinModalWait();
  EXPECT_FALSE(w->WinModalWaiting());
  EXPECT_EQ(seams.idleDisables, 1);
  EXPECT_TRUE(seams.idleEnabled);  // no modal window is left
  // A child window does not wait.
  auto* child = new PaintWindow(nullptr, w);
  // This returns at once and leaves the disable count at 1. If it did wait, nothing here would end
  // it.
  child->WinModalWait();
  EXPECT_EQ(seams.idleDisables, 1);
  // Idle work can also be held off without a waiting window: it stops at WinModalBegin and resumes
  // at the matching WinModalEnd.
  WinModalBegin();
  WinModalOwnerSet(w);
  EXPECT_FALSE(seams.idleEnabled);
  WinModalEnd();
  EXPECT_TRUE(seams.idleEnabled);
  delete w;
}

// Destroying the window in mid-capture drops the capture: stopping it afterwards yields no bitmap,
// and the mapping is back to the screen's.
TEST_F(ViewFixture, ADestroyedWindowEndsItsCapture) {
  LRCT r{0, 0, 50 * U, 50 * U};
  ASSERT_TRUE(window->WinBitmapCaptureStart(&r, false));
  EXPECT_FALSE(window->WinBitmapCaptureStart(&r, false));  // one at a time
  EXPECT_NE(view->captureDC, nullptr);
  window->WinDestroy();
  EXPECT_EQ(window->WinBitmapCaptureStop(), nullptr);
  EXPECT_EQ(window->WinEnvCurrentKind(), eWinEnvScreen);
}

TEST_F(ViewFixture, BitmapCaptureTakesTheDrawingOffsetByItsCorner) {
  // LRCT lists top, left, bottom, right, so the bitmap is 60 - 20 = 40 wide and 40 - 10 = 30 high.
  LRCT r{10 * U, 20 * U, 40 * U, 60 * U};  // top 10, left 20
  ASSERT_TRUE(window->WinBitmapCaptureStart(&r, false));
  WinTool t;
  WinToolSystemGet(&t);
  t.penWidth = 0;
  t.fillColor = kWinColorRed;
  window->WinToolSet(&t);
  // WinDrawRect takes left and top first, unlike LRCT. The square covers 20 to 30 across and 10 to
  // 20 down, which lands at 0 to 10 both ways once the capture's corner is subtracted.
  window->WinDrawRect(20 * U, 10 * U, 30 * U, 20 * U);
  // The caller owns the bitmap that WinBitmapCaptureStop returns.
  std::unique_ptr<BitBitmap> b(window->WinBitmapCaptureStop());
  ASSERT_NE(b, nullptr);
  LRCT got;
  ASSERT_TRUE(b->BitRectGet(&got));
  EXPECT_EQ(got.right, 40);
  EXPECT_EQ(got.bottom, 30);
  EXPECT_EQ(b->Image().pixel(2, 2) & 0xFFFFFF, Rgb(kWinColorRed));
  EXPECT_EQ(b->Image().pixel(20, 20) & 0xFFFFFF, Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(22, 12), Rgb(kWinColorWhite));  // the view saw nothing
  // Drawn back into the view, at another place.
  LRCT dst{100 * U, 100 * U, 130 * U, 140 * U};
  // The target is again 40 by 30 pixels, so nothing is scaled and view pixel 102,102 shows bitmap
  // pixel 2,2.
  window->WinDrawBitmap(&dst, b.get());
  EXPECT_EQ(Pixel(102, 102), Rgb(kWinColorRed));
}

TEST(WinRefusals, UnbuiltRoutesRefuseAndSayWhy) {
  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  LRCT r{0, 0, 10, 10};
  std::uint32_t code, extra;
  // Any earlier deferred trace is cleared first, so the one found after the call comes from the
  // refusal.
  TraceDeferredClear();
  EXPECT_FALSE(w.WinPictureCaptureStart(&r));
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  TraceDeferredClear();
  EXPECT_FALSE(w.WinEMFCaptureStart(&r, nullptr, false));  // built, but it needs a view
  w.WinDrawPicture(LPNT{0, 0}, nullptr, "p");
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  TraceDeferredClear();
  EXPECT_EQ(w.WinPictureCaptureStop(), nullptr);
}

namespace {

// A dialog-like window with a group box (1) holding radios 2 and 3, a radio 4 outside it, and a
// button 5.
class Radios : public WinWindow {
 public:
  Radios() : WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigate0, nullptr) {}
  // Indexed directly by control id, so slot 0 is unused.
  bool on[6] = {};
  SHORT CtlCountGet() override { return 5; }
  bool CtlExists(SHORT id) override { return id >= 1 && id <= 5; }
  // Type 3 is the group box, 0 the button and 6 a radio.
  SHORT CtlType(SHORT id) override { return id == 1 ? 3 : id == 5 ? 0 : 6; }
  void CtlRectOuterGet(SHORT id, LRCT* r) override {
    // Also indexed by id, with an empty entry for 0. Radios 2 and 3 lie within the box's 0 to 100,
    // while radio 4 starts at 200 and so falls outside.
    const LRCT rects[] = {{},
                          {0, 0, 100, 100},
                          {10, 10, 20, 90},
                          {30, 10, 40, 90},
                          {200, 10, 210, 90},
                          {120, 0, 140, 50}};
    *r = rects[id];
  }
  void CtlCheckBoxSet(SHORT id) override { on[id] = true; }
  void CtlCheckBoxClear(SHORT id) override { on[id] = false; }
  bool CtlCheckBoxState(SHORT id) override { return on[id]; }
};

}  // namespace

TEST(WinControls, RadioGroupsAreTheRadiosInsideAControl) {
  Radios w;
  // The list ends with a 0 and is an array the caller must free, hence the array form of
  // unique_ptr.
  std::unique_ptr<SHORT[]> group(w.CtlRadioGroup(1));
  EXPECT_EQ(group[0], 2);
  EXPECT_EQ(group[1], 3);
  EXPECT_EQ(group[2], 0);
  w.CtlRadioSet(2);
  w.on[4] = true;
  EXPECT_EQ(w.CtlRadioState(1), 2);
  // CtlRadioSet takes a radio and clears the others in its group, whereas CtlRadioState takes the
  // group box and returns the radio that is on.
  w.CtlRadioSet(3);
  EXPECT_FALSE(w.on[2]);
  EXPECT_TRUE(w.on[4]);  // another group
  EXPECT_EQ(w.CtlRadioState(1), 3);
}

TEST_F(ViewFixture, TheBusyCursorEndsAtTheNextIdleCall) {
  window->WinCursorSet(kWinCursorWait);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  // If a second request stacked another override cursor, the single idle pass below would leave
  // one behind.
  window->WinCursorSet(kWinCursorWait);  // does not nest
  TmrDoIdleTimers();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  window->WinCursorSet(kWinCursorWait);  // and again later
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  TmrDoIdleTimers();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // An ordinary cursor is set on the view's widget, not as an application override, so no idle
  // pass is needed to end it.
  window->WinCursorSet(32513);
  EXPECT_EQ(window->WinCursorGet(), 32513);
  EXPECT_EQ(view->Widget()->cursor().shape(), Qt::IBeamCursor);
}
