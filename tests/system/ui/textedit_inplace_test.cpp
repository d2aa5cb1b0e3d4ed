// Labels in rectangles, the in-place edit over them and the mouse trap of a view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "system/ui/inplaceedit.h"
#include "ui_fixture.h"

namespace {

// A window that keeps what its in-place edits report.
class EditWindow : public PaintWindow {
 public:
  using PaintWindow::PaintWindow;
  // One closed edit: its identifier and the text it handed over, with line breaks as they arrived.
  struct Report {
    SHORT id;
    std::string text;
  };
  std::vector<Report> reports;
  // Runs inside the report call, so a test can react while the edit is still closing. Left empty,
  // it is skipped.
  std::function<void()> onDone;
  // Each entry carries the number of reports received so far, which puts presses and closings in
  // one order: "down2" means two edits had already reported when the press arrived.
  std::vector<std::string> mouse;
  void WinEditTextInRectDone(SHORT id, bool, char* text, int length, LONG, LONG) override {
    // The string is built from pointer and length, so it holds its own copy of the text and does
    // not depend on a closing zero byte.
    reports.push_back({id, std::string(text, std::size_t(length))});
    // Called after the report is stored, so a callback that opens another edit already finds this
    // one in the list.
    if (onDone) onDone();
  }
  void WinMouseDown(LPNT, bool, bool, bool) override {
    mouse.push_back("down" + std::to_string(reports.size()));
  }
};

// Sends the key straight to the widget and returns after it is handled, so no real keyboard focus
// or event loop is needed. Characters are typed only if the text is given; keys such as Escape
// leave it empty.
void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

void Press(QWidget* w, QEvent::Type type, QPoint p) {
  // The buttons argument is the state after the event: a press includes the left button, a release
  // no longer does.
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class TextRectTest : public ViewFixture {
 protected:
  LONG Height() {
    LONG h = 0;
    window->WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
    window->WinFontMetrics(&h, nullptr, nullptr, nullptr);
    return h;
  }
  // Measures up to the zero byte, without the margin that the box adds.
  LONG Width(const char* s) { return window->WinTextWidth(s, SHORT(std::strlen(s))); }
};

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new WinView;
    view->Widget()->resize(300, 200);
    window = new EditWindow(view);
    window->WinCreateRes(1);
    OneToOne(*window);
  }
  void TearDown() override { delete window; }
  // Opens edit 7 at a fixed point. LPNT takes the vertical value first, so this is 50 pixels down
  // and 40 across, or x 40 and y 50 in widget terms. The same point serves as anchor and as caret
  // position.
  bool Create(USHORT flags, const char* text, int limit = 100) {
    return window->WinEditTextInRectCreate(7, LPNT{50 * U, 40 * U}, eUtlAnchorTopLeft, flags,
                                           LPNT{50 * U, 40 * U}, limit, -1, text);
  }
  // Gives null when no edit is open. The flags decide the widget class: a QLineEdit with the
  // single-line flag, a QPlainTextEdit without it, so tests fetch and cast it again after each
  // Create.
  QWidget* Edit() {
    WinInPlaceEdit* e = window->WinInPlaceEditGet();
    return e ? e->Widget() : nullptr;
  }
  WinView* view = nullptr;
  EditWindow* window = nullptr;
};

}  // namespace

TEST_F(TextRectTest, SizesLinesAtLineFeedsWithAPointAround) {
  const LONG h = Height();
  struct Case {
    const char* text;
    // An upper limit that may exceed the text, since a zero byte ends it earlier.
    int count;
    USHORT flags;
    LONG lines;
    const char* widest;
  };
  // A line feed at the very end opens no further line unless flag 2 is set: "a\n" is one line with
  // flags 0 and two with flags 2. Empty text still takes the height of one line.
  const Case cases[] = {
      {"", 10, 0, 1, ""},
      {"a\nb", 10, 0, 2, "a"},
      {"a\n", 10, 0, 1, "a"},
      {"a\n", 10, 2, 2, "a"},
      {"ab\r\nW", 10, 0, 2, "ab"},  // the CR is part of its line and not
                                    // measured
      {"WWW\nx", 2, 0, 1, "WW"},    // count limits the characters
      {"x\0WWWW", 6, 0, 1, "x"},    // and so does the zero byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LRCT r{};
    window->WinSizeTextInRect(&r, LPNT{1000, 2000}, eUtlAnchorTopLeft, c.flags, c.count, c.text);
    EXPECT_EQ(r.top, 1000);
    EXPECT_EQ(r.left, 2000);
    // The 14 units are a margin of 7 on each of two opposite sides. The anchor point is the corner
    // of the whole box, so the margin lies inside it and the text starts 7 further in.
    EXPECT_EQ(r.bottom - r.top, c.lines * h + 14);
    EXPECT_EQ(r.right - r.left, Width(c.widest) + 14);
  }
}

TEST_F(TextRectTest, AnchorsRotationAndTheFramePlaceTheBox) {
  const LONG h = Height() + 14, w = Width("abc") + 14;
  LRCT r{};
  window->WinSizeTextInRect(&r, LPNT{1000, 2000}, eUtlAnchorBottomRight, 0, 3, "abc");
  EXPECT_EQ(r.bottom, 1000);
  EXPECT_EQ(r.right, 2000);
  EXPECT_EQ(r.top, 1000 - h);
  window->WinSizeTextInRect(&r, LPNT{1000, 2000}, eUtlAnchorCentre, 0, 3, "abc");
  // Integer halving absorbs an odd size: a box from 985 to 1016 sums to 2001 and still gives 1000.
  EXPECT_EQ((r.top + r.bottom) / 2, 1000);
  EXPECT_EQ((r.left + r.right) / 2, 2000);
  // One pixel is 14 units here: the frame grows the box by four on every side.
  LRCT framed{};
  window->WinSizeTextInRect(&framed, LPNT{1000, 2000}, eUtlAnchorCentre, 1, 3, "abc");
  // Compared in device pixels because the growth is a fixed number of them; four pixels are 4 * 14
  // = 56 units.
  const gdi::Rect a = window->ToDevice(r), b = window->ToDevice(framed);
  EXPECT_EQ(b.left, a.left - 4);
  EXPECT_EQ(b.top, a.top - 4);
  EXPECT_EQ(b.right, a.right + 4);
  EXPECT_EQ(b.bottom, a.bottom + 4);
  // Turned a quarter: width and height swap, and the top-left anchor turns to the bottom-left.
  WinFont f;
  // Reads the current font first so that only the rotation differs and w and h from above still
  // apply.
  window->WinFontGet(&f);
  f.rotation = 90;
  window->WinFontSet(&f);
  window->WinSizeTextInRect(&r, LPNT{1000, 2000}, eUtlAnchorTopLeft, 0, 3, "abc");
  // The box now rises from the anchor point by the text's width and runs right by its height, so
  // the point is its lower left corner.
  EXPECT_EQ(r.bottom - r.top, w);
  EXPECT_EQ(r.right - r.left, h);
  EXPECT_EQ(r.bottom, 1000);
  EXPECT_EQ(r.left, 2000);
}

TEST_F(TextRectTest, DrawsBackgroundFrameAndTextAndRestoresTheTool) {
  WinTool t;
  // Starts from the system tool so that every field has a value; the pen width and fill kind are
  // compared with this copy after drawing.
  WinToolSystemGet(&t);
  t.penColor = kWinColorBlue;
  t.fillColor = kWinColorYellow;
  window->WinToolSet(&t);
  const LPNT at{20 * U, 20 * U};
  LRCT box{};
  // Sizing and drawing must get the same point, anchor, flags and text, because the pixel checks
  // below take their positions from this box.
  window->WinSizeTextInRect(&box, at, eUtlAnchorTopLeft, 1, 5, "WW\nWW");
  window->WinDrawTextInRect(at, eUtlAnchorTopLeft, 1, 5, "WW\nWW");
  const int l = box.left / U, tp = box.top / U, r = box.right / U, b = box.bottom / U;
  EXPECT_EQ(Pixel(l, (tp + b) / 2), Rgb(kWinColorBlue));  // the frame
  EXPECT_EQ(Pixel(l + 3, tp + 3), Rgb(kWinColorYellow));  // the background inside it
  EXPECT_EQ(Pixel(r + 1, b + 1), Rgb(kWinColorWhite));    // nothing outside
  int dark = 0;
  // Staying 5 pixels inside the box keeps the blue frame out of the count, so whatever is not
  // yellow here belongs to the letters.
  for (int y = tp + 5; y < b - 5; ++y)
    for (int x = l + 5; x < r - 5; ++x)
      if (Pixel(x, y) != Rgb(kWinColorYellow)) ++dark;
  // A low threshold instead of an exact count, as the letter shapes depend on the font in use.
  EXPECT_GT(dark, 10);  // the letters
  WinTool now;
  window->WinToolGet(&now);
  EXPECT_EQ(now.penColor, kWinColorBlue);
  EXPECT_EQ(now.penWidth, t.penWidth);
  EXPECT_EQ(now.fillKind, t.fillKind);
  // Without the background the paper stays.
  Clear();
  window->WinDrawTextInRect(at, eUtlAnchorTopLeft, 0x20, 2, "WW");
  EXPECT_EQ(Pixel(l + 1, tp + 1), Rgb(kWinColorWhite));
}

TEST_F(TextRectTest, TheCaretSpansAscentAndDescentAtThePoint) {
  window->WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
  LONG leading = 0, ascent = 0, descent = 0;
  window->WinFontMetrics(nullptr, &leading, &ascent, &descent);
  LPNT p{};
  window->WinCaretTextInRect(&p, LPNT{1000, 500}, eUtlAnchorTop);
  // The point is taken as lying on the baseline. With a leading of 20 and an ascent of 150 the
  // upper end is 1000 - 20 - 150 = 830.
  EXPECT_EQ(p.v, 1000 - ascent - leading);
  EXPECT_EQ(p.h, 500);
  window->WinCaretTextInRect(&p, LPNT{1000, 500}, eUtlAnchorBottomRight);
  // The lower end lies below the baseline by the descent, so 40 would give 1040, and the right
  // anchor moves it one unit across.
  EXPECT_EQ(p.v, 1000 + descent);
  EXPECT_EQ(p.h, 501);
}

TEST(WinEditBreaks, EveryBreakBecomesCrLf) {
  // A CR takes the LF right after it into the same break, but an LF does not take a following CR.
  // "\n\r\r\n" is therefore LF, CR and CR LF: three breaks, not two or four.
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb", "a\r\nb"},           {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"},
      {"\n\r\r\n", "\r\n\r\n\r\n"}, {"\r", "\r\n"},     {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(WinEditNormaliseBreaks(in.data(), in.size()), out) << in;
}

TEST(WinEditNoView, NothingCanBeEditedWithoutAView) {
  EditWindow w(nullptr);
  EXPECT_FALSE(w.WinEditTextInRectCreate(1, LPNT{}, eUtlAnchorTopLeft, 0, LPNT{}, 10, -1, "x"));
  EXPECT_EQ(w.WinInPlaceEditGet(), nullptr);
}

TEST_F(EditTest, ClosingReportsTheTextOnceWithCrLf) {
  ASSERT_TRUE(Create(0, "one\ntwo"));
  auto* multi = qobject_cast<QPlainTextEdit*>(Edit());
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->parentWidget(), view->Widget());
  // Qt's plain text separates lines with a bare LF; the CR LF appears only in the report.
  EXPECT_EQ(multi->toPlainText(), QStringLiteral("one\ntwo"));
  window->WinEditTextInRectDestroy(3);  // not its identifier
  EXPECT_TRUE(window->reports.empty());
  window->WinEditTextInRectDestroy(7);
  ASSERT_EQ(window->reports.size(), 1u);
  EXPECT_EQ(window->reports[0].id, 7);
  EXPECT_EQ(window->reports[0].text, "one\r\ntwo");
  EXPECT_EQ(window->WinInPlaceEditGet(), nullptr);
  // With nothing open this must do nothing, otherwise the same text would be reported twice.
  window->WinEditTextInRectDestroyAll();
  EXPECT_EQ(window->reports.size(), 1u);
}

TEST_F(EditTest, EnterEscapeAndFocusCloseOnlyWhenTheirFlagSaysSo) {
  struct Case {
    USHORT flags;
    int key;  // 0: the focus goes
    bool closes;
  };
  // Each way of closing answers only to its own flag, so the rows pair a flag with its key and
  // with a foreign one. Return and Enter are separate key codes in Qt and both count as Enter.
  const Case cases[] = {
      {kWinEditEscapeCloses, Qt::Key_Escape, true},
      {kWinEditEnterCloses, Qt::Key_Escape, false},
      {kWinEditEnterCloses | kWinEditSingleLine, Qt::Key_Return, true},
      {kWinEditEscapeCloses | kWinEditSingleLine, Qt::Key_Return, false},
      {kWinEditEnterCloses, Qt::Key_Enter, true},
      {kWinEditFocusCloses, 0, true},
      {kWinEditEscapeCloses, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " key " << c.key);
    // All rows share one window, so reports from the row before would spoil the count of one.
    window->reports.clear();
    ASSERT_TRUE(Create(c.flags, "abc"));
    QWidget* e = Edit();
    if (c.key) {
      Key(e, c.key);
    } else {
      // The event is sent by hand, so the row works even if the test window never had the focus.
      QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
      QApplication::sendEvent(e, &out);
    }
    EXPECT_EQ(window->WinInPlaceEditGet() == nullptr, c.closes);
    if (c.closes) {
      ASSERT_EQ(window->reports.size(), 1u);
      EXPECT_EQ(window->reports[0].text, "abc");  // Escape reports the text too
    }
    // Closes the edit in rows where it stayed open; that report is dropped by the clear in the
    // next round.
    window->WinEditTextInRectDestroyAll();
  }
}

TEST_F(EditTest, TypingGrowsTheBoxAndTheLimitRefusesMore) {
  ASSERT_TRUE(Create(kWinEditSingleLine | kWinEditSelectAll, "ab", 4));
  auto* line = qobject_cast<QLineEdit*>(Edit());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->hasSelectedText());
  // Drops the selection and puts the cursor at the end; otherwise the first W would replace "ab"
  // instead of following it.
  line->end(false);
  const int before = line->width();
  for (const char* s : {"W", "W", "W", "W"}) Key(line, Qt::Key_W, QString::fromLatin1(s));
  // Two characters plus two W reach the limit of 4, and the other two key presses are refused.
  EXPECT_EQ(line->text(), QStringLiteral("abWW"));
  EXPECT_GT(line->width(), before);
  // The top-left anchor puts the box 4 pixels left of and 2 above the point.
  EXPECT_EQ(line->x(), 40 - 4);
  EXPECT_EQ(line->y(), 50 - 2);
  window->WinEditTextInRectDestroyAll();
  // A multi-line edit counts a break as two characters; a longer start text is kept whole.
  ASSERT_TRUE(Create(0, "abcdef", 3));
  auto* multi = qobject_cast<QPlainTextEdit*>(Edit());
  multi->moveCursor(QTextCursor::End);
  Key(multi, Qt::Key_X, QStringLiteral("x"));
  EXPECT_EQ(multi->toPlainText(), QStringLiteral("abcdef"));
  multi->moveCursor(QTextCursor::Start);
  // Two characters must go before the break fits. Six minus two leaves 4, and the break counts as
  // 2, which is 6 again, the length of the start text. After a single deletion it would be 5 + 2 =
  // 7. So the start text's length, not the limit of 3, is the ceiling here.
  Key(multi, Qt::Key_Delete);
  Key(multi, Qt::Key_Delete);
  Key(multi, Qt::Key_Return);  // Enter without its flag is a break
  EXPECT_EQ(multi->toPlainText(), QStringLiteral("\ncdef"));
  window->WinEditTextInRectDestroyAll();
  EXPECT_EQ(window->reports.back().text, "\r\ncdef");
}

TEST_F(EditTest, CommandsPressesAndTheWindowGoingCloseIt) {
  EXPECT_FALSE(view->WinEditSelectAllEnquire());
  ASSERT_TRUE(Create(0, "x"));
  EXPECT_TRUE(view->WinEditSelectAllEnquire());
  EXPECT_TRUE(view->WinEditSelectAll());
  // Cutting is on offer here with the whole text selected by the call before.
  EXPECT_TRUE(view->WinEditCutEnquire());
  // The command closes the edit, and its report arrives before the call returns.
  view->OnCmdMsg(123, 0, nullptr);
  EXPECT_EQ(window->reports.size(), 1u);
  EXPECT_FALSE(view->WinEditSelectAll());
  // A press on the view closes the edit before the window hears of the press.
  ASSERT_TRUE(Create(0, "y"));
  Press(view->Widget(), QEvent::MouseButtonPress, {5, 5});
  // "x" and "y" were both reported by then. Had the window heard the press first, the entry would
  // be "down1".
  EXPECT_EQ(window->mouse, std::vector<std::string>{"down2"});
  ASSERT_TRUE(Create(0, "z"));
  // The edit has to close while the window can still take the report; the object itself lives on
  // until TearDown.
  window->WinDestroy();
  EXPECT_EQ(window->reports.size(), 3u);
  EXPECT_EQ(window->reports.back().text, "z");
}

TEST_F(EditTest, AReportMayOpenTheNextEdit) {
  int opened = 0;
  window->onDone = [&] {
    // Only the first report opens another edit. Without the counter each closing, including the
    // final ones, would open a new one.
    if (opened++ < 1) Create(0, "next");
  };
  ASSERT_TRUE(Create(kWinEditEscapeCloses, "first"));
  Key(Edit(), Qt::Key_Escape);
  ASSERT_EQ(window->reports.size(), 1u);
  // The second edit was created in the middle of the first one's closing, so the rest of that
  // closing must not remove or overwrite it.
  ASSERT_NE(window->WinInPlaceEditGet(), nullptr);
  EXPECT_EQ(window->WinInPlaceEditGet()->Text(), "next");
  // A new edit over an open one closes that one first.
  window->onDone = nullptr;
  ASSERT_TRUE(Create(0, "third"));
  EXPECT_EQ(window->reports.back().text, "next");
  window->WinEditTextInRectDestroyAll();
  EXPECT_EQ(window->reports.size(), 3u);
}

TEST(WinMouseTrap, TheTrappingWindowHearsTheViewUntilItLetsGoOrGoes) {
  auto* view = new WinView;
  view->Widget()->resize(100, 100);
  auto* parent = new EditWindow(view);
  // The child has no view of its own and reaches the parent's, which is why its trap is looked up
  // under that view.
  auto* child = new EditWindow(nullptr, parent);
  // Without a trap the press goes to the window that was given the view.
  Press(view->Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(parent->mouse.size(), 1u);
  child->WinMouseTrapOn();
  EXPECT_EQ(WinWindow::WinMouseTrapGet(view), child);
  Press(view->Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(child->mouse.size(), 1u);
  EXPECT_EQ(parent->mouse.size(), 1u);
  parent->WinMouseTrapOff();  // not the holder: nothing changes
  EXPECT_EQ(WinWindow::WinMouseTrapGet(view), child);
  child->WinMouseTrapOff();
  Press(view->Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(parent->mouse.size(), 2u);
  // A window that goes while it holds the mouse lets go of it.
  child->WinMouseTrapOn();
  // The child goes before its parent and while the view lives on; a trap left behind would send
  // the next press to a deleted window.
  delete child;
  EXPECT_EQ(WinWindow::WinMouseTrapGet(view), nullptr);
  Press(view->Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(parent->mouse.size(), 3u);
  delete parent;
}

TEST_F(EditTest, TheCaretStartsAtTheCharacterNearestToThePoint) {
  const LPNT at{50 * U, 40 * U};
  const LONG three = window->WinTextWidth("abc", 3);
  // The caret point lies the width of "abc" to the right of the anchor, close to the gap between c
  // and d, which is position 3.
  ASSERT_TRUE(window->WinEditTextInRectCreate(1, at, eUtlAnchorTopLeft, kWinEditSingleLine,
                                              LPNT{at.v, at.h + three}, 50, -1, "abcdef"));
  auto* line = qobject_cast<QLineEdit*>(Edit());
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->hasSelectedText());
  // One character either way is allowed, because the width is in logical units while the widget
  // lays out its text in pixels.
  EXPECT_NEAR(line->cursorPosition(), 3, 1);
  window->WinEditTextInRectDestroyAll();
  // In a multi-line edit the point picks the line too.
  LONG height = 0;
  window->WinFontMetrics(&height, nullptr, nullptr, nullptr);
  // One and a half line heights below the top falls in the middle of the second line, block 1 when
  // counting from 0. The horizontal value is the left edge, hence position 0 in that block.
  ASSERT_TRUE(window->WinEditTextInRectCreate(
      1, at, eUtlAnchorTopLeft, 0, LPNT{at.v + height + height / 2, at.h}, 50, -1, "abc\ndef"));
  auto* multi = qobject_cast<QPlainTextEdit*>(Edit());
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->textCursor().blockNumber(), 1);
  EXPECT_EQ(multi->textCursor().positionInBlock(), 0);
}

TEST_F(TextRectTest, RulesRunBetweenLinesInsideTheBox) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorRed;
  window->WinToolSet(&t);
  const LONG h = Height();
  const LPNT at{20 * U, 20 * U};
  LRCT box{};
  window->WinSizeTextInRect(&box, at, eUtlAnchorTopLeft, 0x30, 5, "ii\nii");
  window->WinDrawTextInRect(at, eUtlAnchorTopLeft, 0x30, 5, "ii\nii");
  // The rule lies below the margin of 7 and the first line. With the top at 280, a height of 200
  // and U as 14, 487 units plus 7 for rounding give pixel 35; plain division would give 34.
  const int y = int((box.top + 7 + h + U / 2) / U);  // rounded as the device rounds
  const int right = int((box.right - 14) / U);
  EXPECT_EQ(Pixel(right - 1, y), Rgb(kWinColorRed));
  EXPECT_EQ(Pixel(right + 2, y), Rgb(kWinColorWhite));  // it ends a point inside the box
  // One line has no rule.
  Clear();
  // The text is as wide as before, so the same pixel would be red if a rule were drawn under a
  // single line.
  window->WinDrawTextInRect(at, eUtlAnchorTopLeft, 0x30, 2, "ii");
  EXPECT_EQ(Pixel(right - 1, y), Rgb(kWinColorWhite));
}
