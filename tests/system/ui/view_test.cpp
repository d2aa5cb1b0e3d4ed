// Views: event forwarding, command routing, printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "platform/win/modal.h"
#include "ui_fixture.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods,
           QPoint p) {
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), mods);
  QApplication::sendEvent(w, &e);
}

class Recorder : public PaintWindow {
 public:
  using PaintWindow::PaintWindow;
  std::vector<std::string> events;
  LPNT last{};
  bool throwOnDown = false;
  void WinMouseDown(LPNT p, bool shift, bool control, bool right) override {
    if (throwOnDown) throw std::runtime_error("down");
    last = p;
    events.push_back(std::string("down") + (shift ? "+shift" : "") + (control ? "+ctrl" : "") +
                     (right ? "+right" : ""));
  }
  void WinMouseMove(LPNT p, bool, bool, bool) override {
    last = p;
    events.push_back("move");
  }
  void WinKey(SHORT key, bool, bool) override { events.push_back("key" + std::to_string(key)); }
  void WinHScroll(SHORT code, SHORT pos) override {
    events.push_back("h" + std::to_string(code) + "," + std::to_string(pos));
  }
  void WinControl(SHORT control, SHORT type, LONG* data) override {
    events.push_back("control" + std::to_string(control) + "," + std::to_string(type) + "," +
                     std::to_string(data[0]));
  }
  void WinBeforeCmd() override { events.push_back("before"); }
  std::function<void()> onFocus;
  void WinFocusGiven() override {
    if (onFocus) onFocus();
  }
  void WinAfterCmd() override { events.push_back("after"); }
};

class Target : public WinCommandTarget {
 public:
  bool enabled = true;
  std::vector<SHORT> routed;
  bool CommandEnabled(SHORT) override { return enabled; }
  bool CommandRoute(SHORT id) override {
    routed.push_back(id);
    return true;
  }
};

// A window that prints a rectangle of the extent given.
class Printed : public PaintWindow {
 public:
  using PaintWindow::PaintWindow;
  LRCT extent{0, 0, 1008, 1008};
  int wide = 1, high = 1;
  bool fit = true;
  std::vector<LRCT> painted;
  void WinPrintExtentGet(LRCT& e, int& w, int& h, bool& f) override {
    e = extent;
    w = wide;
    h = high;
    f = fit;
  }
  void WinUpdate(LRCT* r) override {
    painted.push_back(*r);
    WinDrawRect(&extent);
  }
};

}  // namespace

TEST(WinViewEvents, MouseAndKeysArriveInLogicalUnits) {
  auto* view = new WinView;
  auto* w = new Recorder(view);
  OneToOne(*w);
  w->WinScaleSet(504, SHORT(w->WinResolutionHeightGet()));  // two logical units per pixel
  view->Widget()->resize(100, 100);
  view->TopLevel()->show();
  Mouse(view->Widget(), QEvent::MouseButtonPress, Qt::RightButton, Qt::ShiftModifier, {10, 20});
  ASSERT_FALSE(w->events.empty());
  EXPECT_EQ(w->events.back(), "down+shift+right");
  EXPECT_EQ(w->last.h, 20);
  EXPECT_EQ(w->last.v, 40);
  Mouse(view->Widget(), QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, {30, 30});
  EXPECT_EQ(w->events.back(), "move");
  w->WinMouseMoveOff();
  const std::size_t n = w->events.size();
  Mouse(view->Widget(), QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, {40, 40});
  EXPECT_EQ(w->events.size(), n);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(view->Widget(), &key);
  EXPECT_EQ(w->events.back(), "key46");
  // Scroll bars: the window, then the control on the window and its parent.
  auto* child = new Recorder(nullptr, w);
  w->events.clear();
  view->Widget()->Bar(0).max = 100;
  view->Widget()->ScrollAction(0, 5, 40);
  EXPECT_EQ(w->events, (std::vector<std::string>{"h5,40", "control0,1,5"}));
  EXPECT_EQ(w->WinScrollPosGet(0), 40);
  EXPECT_TRUE(child->events.empty());  // the view's window is the parent
  // An exception in a handler stays in the handler.
  w->throwOnDown = true;
  Mouse(view->Widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, {10, 20});
  delete w;
}

TEST(WinViewCommands, RoutingWithEnableAndTheBracket) {
  Target target;
  WinCommandTarget* old = WinCommandTargetSet(&target);
  auto* view = new WinView;
  auto* w = new Recorder(view);
  bool ownEnabled = false;
  int ran = 0;
  view->CommandAdd(
      100, [&] { ++ran; }, [&] { return ownEnabled; });
  EXPECT_FALSE(view->CommandEnabled(100));
  EXPECT_FALSE(view->OnCmdMsg(100, 0, nullptr));  // disabled: not run
  ownEnabled = true;
  EXPECT_TRUE(view->OnCmdMsg(100, 0, nullptr));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(w->events, (std::vector<std::string>{"before", "after", "before", "after"}));
  // Not the view's own: the main frame's, while it says it is enabled.
  EXPECT_TRUE(view->OnCmdMsg(200, 0, nullptr));
  EXPECT_EQ(target.routed, std::vector<SHORT>{200});
  target.enabled = false;
  EXPECT_FALSE(view->CommandEnabled(200));
  EXPECT_FALSE(view->OnCmdMsg(200, 0, nullptr));
  // A command that deletes its view never reaches WinAfterCmd.
  w->events.clear();
  view->CommandAdd(300, [&] { w->WinDestroy(); });
  EXPECT_TRUE(view->OnCmdMsg(300, 0, nullptr));
  EXPECT_EQ(w->events, std::vector<std::string>{"before"});
  delete w;
  WinCommandTargetSet(old);
  // The same with a menu hit: enabled state first.
  Target t2;
  WinCommandTargetSet(&t2);
  WinWindow plain(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  EXPECT_TRUE(plain.WinMenuHit(nullptr, 7));
  t2.enabled = false;
  EXPECT_FALSE(plain.WinMenuHit(nullptr, 8));
  EXPECT_EQ(t2.routed, std::vector<SHORT>{7});
  WinCommandTargetSet(old);
}

TEST(WinViewEdit, WithoutAnInPlaceEditTheEditOperationsRefuse) {
  auto* view = new WinView;
  EXPECT_FALSE(view->WinEditPaste());
  EXPECT_FALSE(view->WinEditSelectAllEnquire());
  view->DestroyWindow();
}

TEST(WinPrintMath, TilesCentreTheExtent) {
  const LRCT extent{0, 0, 1000, 2000};  // 2000 wide, 1000 high
  // One page, fit: the centre of the extent at the centre of the printable width.
  WinView::PageSetup s = WinView::PrintPage(extent, 1, 1, true, 1, 0, 0, 800, 1000, 300, 300);
  ASSERT_TRUE(s.ok);
  auto deviceH = [&](LONG h) { return WinScaleRound(std::int64_t(h) - s.hOrigin, s.hNum, s.hDen); };
  EXPECT_NEAR(deviceH(1000), 400, 1);
  EXPECT_EQ(s.hNum, 800);  // horizontal decides: 800 / 2000 < 1000 / 1000
  EXPECT_EQ(s.hDen, 2000);
  // Two pages across: the centre on the right edge of page 1 and the left edge of page 2.
  s = WinView::PrintPage(extent, 2, 1, true, 1, 0, 0, 800, 1000, 300, 300);
  EXPECT_NEAR(deviceH(1000), 800, 1);
  s = WinView::PrintPage(extent, 2, 1, true, 2, 0, 0, 800, 1000, 300, 300);
  EXPECT_NEAR(deviceH(1000), 0, 1);
  // Far too large to fit: nothing.
  EXPECT_FALSE(WinView::PrintPage(LRCT{0, 0, 1000, 200 * 800 * 1000}, 1, 1, true, 1, 0, 0, 800,
                                  1000, 300, 300)
                   .ok);
  // Empty extents and no pages: nothing, and no division by zero.
  EXPECT_FALSE(WinView::PrintPage(LRCT{}, 1, 1, true, 1, 0, 0, 800, 1000, 300, 300).ok);
  EXPECT_FALSE(WinView::PrintPage(extent, 0, 1, true, 1, 0, 0, 800, 1000, 300, 300).ok);
  // Without fit: the printer's resolution per inch.
  s = WinView::PrintPage(extent, 1, 1, false, 1, 0, 0, 800, 1000, 300, 300);
  EXPECT_EQ(s.hNum, 300);
  EXPECT_EQ(s.vDen, 1008);
  EXPECT_EQ(s.fontNum, 1);
}

TEST(WinPrint, PrintsEveryPageToPdfAndRefusesAnEmptyExtent) {
  QTemporaryDir dir;
  auto* view = new WinView;
  auto* w = new Printed(view);
  w->wide = 2;
  const std::string path = dir.filePath("out.pdf").toStdString();
  int pages = 0;
  ASSERT_TRUE(view->PrintToFile(path.c_str(), &pages, 100));
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(w->painted.size(), 2u);
  EXPECT_EQ(w->WinEnvCurrentKind(), eWinEnvScreen);  // the screen mapping is back
  EXPECT_FALSE(w->WinPrinting());
  QFile pdf(QString::fromStdString(path));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Count 2"));
  // Nothing to print: no file, a failure, an internal error.
  w->extent = LRCT{};
  const std::string empty = dir.filePath("empty.pdf").toStdString();
  TraceDeferredClear();
  EXPECT_FALSE(view->PrintToFile(empty.c_str(), &pages, 100));
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(empty)));
  std::uint32_t code, extra;
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  TraceDeferredClear();
  w->extent = LRCT{0, 0, 100, 100};
  w->wide = 0;
  EXPECT_FALSE(view->PrintToFile(empty.c_str(), &pages, 100));
  TraceDeferredClear();
  delete w;
}

TEST(WinPrint, TheDialogComesThroughTheModalSeamAndCancellingPrintsNothing) {
  auto* view = new WinView;
  auto* w = new Printed(view);
  int asked = 0;
  {
    win::ScopedModalHandler handler([&](QDialog&) {
      ++asked;
      return int(QDialog::Rejected);
    });
    int pages = -1;
    EXPECT_FALSE(view->Print(&pages));
    EXPECT_EQ(pages, 0);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w->painted.empty());
  delete w;
}

TEST(WinDocumentTest, EnablesTheFirstViewAndForgetsViewsThatGo) {
  WinDocument doc;
  auto* view = new WinView;
  doc.AddView(view);
  EXPECT_EQ(view->GetDocument(), &doc);
  doc.EnableDocument(false);
  EXPECT_FALSE(view->Widget()->isEnabled());
  doc.EnableDocument(true);
  EXPECT_TRUE(view->Widget()->isEnabled());
  auto* frame = new WinFrame(view);
  auto* w = new Recorder(view);
  w->WinTitleSet("%s", "Framed");
  EXPECT_EQ(frame->Widget()->windowTitle(), QString("Framed"));
  // Activating the frame gives its window the focus.
  auto* child = new Recorder(nullptr, w);
  child->WinTitleSet("%s", "Child");  // a child without a view of its own titles its parent's
  EXPECT_EQ(frame->Widget()->windowTitle(), QString("Child"));
  int focus = 0;
  w->onFocus = [&] { ++focus; };
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(frame->Widget(), &activate);
  EXPECT_EQ(focus, 1);
  delete w;                   // the view and its frame go with the window
  doc.EnableDocument(false);  // no view left: nothing
}
