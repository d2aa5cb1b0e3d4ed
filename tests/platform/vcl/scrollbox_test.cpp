/*
 * Checks how a scroll box and the control on it stay in step. The tests that scroll put a 1000 by
 * 800 paint box on a 300 by 200 box, move the content through the position setters, scroll
 * messages or the real bars, then compare three things: the box's position, the control's negated
 * Left and Top, and what the OnScroll handler saw. Drawing is read back from the control's back
 * buffer. The last test needs no control, since it only asks the box about keys.
 */
#include "platform/vcl/scrollbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <vector>

#include "platform/vcl/controls.h"

namespace vcl {
namespace {

// A paint box that fills itself in one colour and counts its paints.
class Plain : public TPaintBox {
 public:
  using TPaintBox::TPaintBox;
  int paints = 0;
  // Red sits in the low byte, so 0x0000FF is read back from the buffer as QColor(255, 0, 0).
  gdi::Color colour = 0x0000FF;

 protected:
  void Paint() override {
    ++paints;
    gdi::Canvas& c = Canvas();
    c.SetMapMode(gdi::MM_TEXT);
    c.brush = {colour, gdi::bsSolid};
    // The rectangle starts at Left() and Top(), which turn negative once the box has scrolled,
    // because the canvas is that of the client area and not of the control.
    c.FillRect({Left(), Top(), Left() + Width(), Top() + Height()});
  }
};

TEST(ScrollBox, RangeReachesTheFurthestControlAndScrollingMovesIt) {
  TScrollBoxEx box;
  box.resize(300, 200);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.show();
  auto* p = new Plain(box.ClientArea());
  p->SetBounds(0, 0, 1000, 800);
  EXPECT_EQ(p->Host(), &box);
  EXPECT_EQ(box.HorzRange(), 1000);
  EXPECT_EQ(box.VertRange(), 800);
  box.SetHorzPosition(250);
  box.SetVertPosition(100);
  EXPECT_EQ(p->Left(), -250);
  EXPECT_EQ(p->Top(), -100);
  EXPECT_EQ(p->HostScrollX(), 250);
  // The plane stays: a resize of the control after scrolling keeps the range right.
  p->SetBounds(p->Left(), p->Top(), 500, 400);
  // The range is measured on the unscrolled plane: Left -250 plus scroll 250 plus width 500 gives
  // 500. Without adding the scroll back it would shrink to 250.
  EXPECT_EQ(box.HorzRange(), 500);
  box.SetHorzPosition(1000);  // clamped
  EXPECT_EQ(box.HorzPosition(), 500 - box.ClientWidth());
  EXPECT_EQ(p->Left(), -box.HorzPosition());
}

TEST(ScrollBox, TheBackBufferIsTheClientAreaAndScrollingRepaints) {
  TScrollBoxEx box;
  box.resize(300, 200);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.show();
  auto* p = new Plain(box.ClientArea());
  p->SetBounds(0, 0, 1000, 800);
  EXPECT_EQ(p->BackBuffer().size(), box.ClientArea()->size());
  p->Update();
  const int before = p->paints;
  box.SetHorzPosition(50);
  p->Update();
  EXPECT_EQ(p->paints, before + 1);
  // The control's pixels lie where it sits in the client area.
  p->SetBounds(p->Left(), p->Top(), 100, 100);
  p->Repaint();
  // After scrolling by 50 the control spans x from -50 to 50, so column 40 still lies on it.
  EXPECT_EQ(QColor(p->BackBuffer().pixel(40, 10)), QColor(255, 0, 0));
}

TEST(ScrollBox, ScrollMessagesNotifyAfterScrolling) {
  TScrollBoxEx box;
  box.resize(300, 200);
  box.show();
  auto* p = new Plain(box.ClientArea());
  p->SetBounds(0, 0, 1000, 800);
  std::vector<std::pair<int, bool>> seen;
  int positionSeen = -1;
  box.OnScroll = [&](TScrollBoxEx* sender, std::uint16_t code, bool horz) {
    EXPECT_EQ(sender, &box);
    seen.push_back({code, horz});
    // Reading the position inside the handler is what proves the order: 8 here means that the
    // content had moved before the call.
    positionSeen = box.HorzPosition();
  };
  box.ScrollMessage(true, SB_LINEDOWN);
  EXPECT_EQ(positionSeen, 8);
  box.ScrollMessage(false, SB_PAGEDOWN);
  box.ScrollMessage(true, SB_THUMBTRACK, 300);
  EXPECT_EQ(box.HorzPosition(), 300);
  // With smooth scrolling off, a thumb track still notifies, hence the fourth entry in seen, but
  // the position stays at 300.
  box.SmoothScrolling = false;
  box.ScrollMessage(true, SB_THUMBTRACK, 100);
  EXPECT_EQ(box.HorzPosition(), 300);  // the content waits for the thumb's release
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{SB_LINEDOWN, true},
                                                     {SB_PAGEDOWN, false},
                                                     {SB_THUMBTRACK, true},
                                                     {SB_THUMBTRACK, true}}));
}

TEST(ScrollBox, TheBarsNotifyOnceTheyHaveMoved) {
  TScrollBoxEx box;
  box.resize(300, 200);
  box.show();
  auto* p = new Plain(box.ClientArea());
  p->SetBounds(0, 0, 1000, 800);
  std::vector<int> codes, positions;
  box.OnScroll = [&](TScrollBoxEx*, std::uint16_t code, bool horz) {
    EXPECT_FALSE(horz);
    codes.push_back(code);
    positions.push_back(box.VertPosition());
  };
  box.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  box.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Runs whatever the bars have left in the event queue, so that the codes and positions are
  // complete before they are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_PAGEDOWN}));
  EXPECT_EQ(positions.back(), box.VertPosition());
  EXPECT_GT(box.VertPosition(), 8);
  EXPECT_EQ(p->Top(), -box.VertPosition());
}

TEST(ScrollBox, SpecialKeysGoWhereTheHandlerWantsThem) {
  TScrollBoxEx box;
  // With no handler set, the answer is no.
  EXPECT_FALSE(box.WantsSpecialKey(0x25));
  std::uint16_t asked = 0;
  box.OnWantSpecialKey = [&](TScrollBoxEx*, std::uint16_t key, bool& wanted) {
    asked = key;
    wanted = key == 0x27;
  };
  EXPECT_TRUE(box.WantsSpecialKey(0x27));
  EXPECT_EQ(asked, 0x27);
  EXPECT_FALSE(box.WantsSpecialKey(0x26));
}

}  // namespace
}  // namespace vcl
