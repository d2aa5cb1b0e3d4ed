// The text editor control: its line store, editing, wrapping, caret keys, mouse, clipboard,
// scrolling and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/core/timer.h"
#include "system/ui/textedit.h"
#include "ui_fixture.h"

namespace {

// Ten units a character and lines of 100 units (80 ascent, 20 descent), whatever the fonts.
class FixedEditor : public EdtEditor {
 public:
  FixedEditor(WinWindow* parent = nullptr) : EdtEditor(nullptr, parent, 0) {}
  using WinWindow::WinTextWidth;
  LONG WinTextWidth(const char* text, SHORT length) override {
    return text && length > 0 ? 10 * LONG(strnlen(text, std::size_t(length))) : 0;
  }
  void WinFontMetrics(LONG* height, LONG* leading, LONG* ascent, LONG* descent) override {
    if (height) *height = 100;
    if (leading) *leading = 0;
    if (ascent) *ascent = 80;
    if (descent) *descent = 20;
  }
  int given = 0, after = 0;
  void EdtFocusGiven() override { ++given; }
  void EdtClipboardAfter() override { ++after; }
  // A text rectangle of the given width and lines.
  void Shape(LONG textWidth, int lines = 10) {
    LRCT r{0, 0, lines * 100 + 10, textWidth + 10};
    EdtMoveOuter(&r);  // shrinks by one on each side, then the margins of 4 go
    LRCT t{};
    EdtRectDrawGet(&t);
    ASSERT_EQ(t.right - t.left, textWidth);
    ASSERT_EQ(t.bottom - t.top, lines * 100);
  }
  void Set(const std::string& s) {
    std::string copy = s;
    EdtSet(copy.data(), SHORT(copy.size()));
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < EdtLineCount(); ++i) out.push_back(EdtLine(i));
    return out;
  }
  std::pair<int, int> Selection() {
    SHORT a = -1, b = -1;
    EdtSelectionGet(&a, &b);
    return {a, b};
  }
};

class FakeClipboard : public EdtClipboard {
 public:
  std::string text;
  bool has = false, refuseOpen = false;
  bool Clear() override {
    has = false;
    text.clear();
    return true;
  }
  bool Open(bool) override { return !refuseOpen; }
  void Close() override {}
  bool TextAvailable() override { return has; }
  std::string TextGet() override { return text; }
  bool TextPut(const char* t, unsigned n) override {
    text.assign(t, n);
    has = true;
    return true;
  }
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old = EdtClipboardInstall(&clip);
    EdtBeepCounterInstall(&beeps);
  }
  void TearDown() override {
    EdtClipboardInstall(old);
    EdtBeepCounterInstall(nullptr);
  }
  void Paste(FixedEditor& e, const std::string& s) {
    clip.text = s;
    clip.has = true;
    e.EdtClipPaste();
  }
  FakeClipboard clip;
  EdtClipboard* old = nullptr;
  int beeps = 0;
};

}  // namespace

TEST_F(EditorTest, EditsReplaceTheSelectionAndLeaveTheCaretAfterWhatCame) {
  struct Case {
    const char* name;
    const char* text;
    SHORT start, end;
    const char* paste;  // null: clear the selection
    const char* result;
    int caret;
    int lines;
  };
  const Case cases[] = {
      {"insert", "abcdef", 2, 2, "XY", "abXYcdef", 4, 1},
      {"delete", "abcdef", 1, 3, nullptr, "adef", 1, 1},
      {"join lines", "ab\ncd", 2, 3, nullptr, "abcd", 2, 1},
      {"across lines", "ab\ncd\nef", 1, 7, "Z", "aZf", 2, 1},
      {"at the start", "abc", 0, 0, "Q", "Qabc", 1, 1},
      {"past the end", "abc", 99, 120, "Q", "abcQ", 4, 1},
      {"split", "ab", 1, 1, "1\n2", "a1\n2b", 4, 2},
      {"CR LF pasted", "", 0, 0, "x\r\ny\r", "x\ny\r", 4, 2},
      {"only line feeds", "ab", 1, 1, "\n\n", "a\n\nb", 3, 3},
      {"empty paste", "abc", 0, 3, "", "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedEditor e;
    e.Shape(1000);
    e.Set(c.text);
    e.EdtSelectionSet(c.start, c.end);
    if (c.paste)
      Paste(e, c.paste);
    else
      e.EdtClear(true);
    EXPECT_EQ(e.EdtText(), c.result);
    EXPECT_EQ(e.EdtCharCount(), SHORT(std::strlen(c.result)));
    EXPECT_EQ(e.Selection(), std::make_pair(c.caret, c.caret));
    EXPECT_EQ(e.EdtLineCount(), c.lines);
  }
}

TEST_F(EditorTest, WrapsAfterSpacesAndAlwaysMovesOn) {
  struct Case {
    const char* text;
    LONG width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"hello world", 100, {"hello ", "world"}},
      {"hello world", 200, {"hello world"}},
      {"abcdefghij", 45, {"abcd", "efgh", "ij"}},
      {"abc", 5, {"a", "b", "c"}},  // narrower than one character
      {"aa bb\ncc dd", 40, {"aa ", "bb\n", "cc ", "dd"}},
      {"a\n\nb", 100, {"a\n", "\n", "b"}},
      {"a  b", 30, {"a  ", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.width);
    FixedEditor e;
    e.Shape(c.width);
    e.Set(c.text);
    EXPECT_EQ(e.Lines(), c.lines);
    EXPECT_EQ(e.EdtText(), c.text);
  }
  // Taking a word back joins the lines again.
  FixedEditor e;
  e.Shape(100);
  e.Set("hello world");
  e.EdtSelectionSet(0, 6);
  e.EdtClear(true);
  EXPECT_EQ(e.Lines(), std::vector<std::string>{"world"});
  // A wider window rewraps everything.
  e.Set("one two three four");
  EXPECT_EQ(e.EdtLineCount(), 3);
  e.Shape(1000);
  EXPECT_EQ(e.EdtLineCount(), 1);
}

TEST_F(EditorTest, TheLimitCutsAndRefusesAndLineEndsCanGo) {
  FixedEditor e;
  e.Shape(1000);
  e.Set("abcdef");
  EXPECT_EQ(e.EdtLimitSet(3), 3);
  EXPECT_EQ(e.EdtText(), "abc");
  EXPECT_EQ(e.EdtCharCount(), 3);
  e.EdtSelectionSet(3, 3);
  Paste(e, "x");
  EXPECT_EQ(e.EdtText(), "abc");
  EXPECT_EQ(beeps, 1);
  // A refused paste keeps the selection it would have replaced.
  e.EdtSelectionSet(0, 1);
  Paste(e, "xy");
  EXPECT_EQ(e.EdtText(), "abc");
  EXPECT_EQ(e.Selection(), std::make_pair(0, 1));
  // What the selection gives back counts: at the limit a letter still replaces a letter.
  Paste(e, "z");
  EXPECT_EQ(e.EdtText(), "zbc");
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(e.EdtLimitSet(-1), 32767);
  // Setting a text keeps what fits.
  e.EdtLimitSet(4);
  e.Set("123456");
  EXPECT_EQ(e.EdtText(), "1234");
  e.EdtLimitSet(-1);
  e.Set("a\nb\n");
  EXPECT_EQ(e.EdtCRTypeSet(eEdtCRTypeNone), eEdtCRTypeNone);
  EXPECT_EQ(e.EdtText(), "ab");
  EXPECT_EQ(e.EdtCharCount(), 2);
}

TEST_F(EditorTest, TextComesOutWhole_Sized_AndKeepsItsBytes) {
  FixedEditor e;
  e.Shape(50);  // narrow: the bytes are wrapped into many lines
  std::string bytes;
  for (int i = 1; i < 256; ++i) bytes.push_back(char(i));
  bytes += "\r\n\r \t end\n";
  e.Set(bytes);
  EXPECT_GT(e.EdtLineCount(), 10);
  EXPECT_EQ(e.EdtText(), bytes);
  std::vector<char> whole(bytes.size() + 1, 'x');
  e.EdtGet(whole.data());
  EXPECT_EQ(std::string(whole.data(), bytes.size()), bytes);
  EXPECT_EQ(whole.back(), '\0');
  e.Set("abc\nde");
  char small[4] = {'x', 'x', 'x', 'x'};
  e.EdtGet(small, 2);
  EXPECT_STREQ(small, "ab");
  e.EdtGet(small, 0);
  EXPECT_STREQ(small, "");
  // A zero byte ends a text; a text beyond the limit is cut to it.
  e.EdtSet(const_cast<char*>("ab\0cd"), 5);
  EXPECT_EQ(e.EdtText(), "ab");
  std::string huge(40000, 'w');
  e.Set(huge);
  EXPECT_EQ(e.EdtCharCount(), 32767);
}

TEST_F(EditorTest, KeysMoveTheCaretAndShiftExtends) {
  FixedEditor e;
  e.Shape(1000);
  struct Case {
    const char* text;
    SHORT at;
    std::vector<SHORT> keys;
    bool shift;
    std::pair<int, int> selection;
  };
  const Case cases[] = {
      {"abc\ndef", 5, {36}, true, {0, 5}},             // home extends to the start
      {"abc\ndef", 1, {35}, false, {7, 7}},            // end
      {"ab\ncd", 2, {39}, false, {3, 3}},              // right over the line feed
      {"ab\ncd", 3, {37}, false, {2, 2}},              // left back before it
      {"ab", 0, {37}, false, {0, 0}},                  // nothing before the start
      {"ab", 2, {39}, false, {2, 2}},                  // nothing after the end
      {"abcdef\nxy\nlonger", 5, {40}, false, {9, 9}},  // down onto a short line
      {"abcdef\nxy\nlonger", 12, {38, 38}, true, {2, 12}},
      {"foo bar  ", 9, {255}, false, {4, 4}},  // a word back: spaces, then the word
      {"foo\n\nbar", 5, {255}, false, {0, 0}},
      {"abc", 1, {39, 39}, true, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.at);
    e.Set(c.text);
    e.EdtSelectionSet(c.at, c.at);
    for (SHORT k : c.keys) e.WinKey(k, c.shift, false);
    EXPECT_EQ(e.Selection(), c.selection);
  }
}

TEST_F(EditorTest, ClipboardKeysCopyCutAndPaste) {
  FixedEditor e;
  e.Shape(1000);
  e.Set("hello world");
  e.EdtSelectionSet(0, 5);
  e.WinKey('C', false, true);  // control with the letter is the copy key
  EXPECT_EQ(clip.text, "hello");
  e.EdtSelectionSet(5, 11);
  e.WinKey(24, false, false);
  EXPECT_EQ(clip.text, " world");
  EXPECT_EQ(e.EdtText(), "hello");
  EXPECT_EQ(e.after, 1);
  e.EdtSelectionSet(0, 0);
  e.WinKey(22, false, false);
  EXPECT_EQ(e.EdtText(), " worldhello");
  EXPECT_EQ(e.after, 2);
  // Read-only: a cut copies and keeps the text; a paste does nothing.
  e.EdtReadOnlySet(true);
  e.EdtSelectionSet(0, 3);
  EXPECT_TRUE(e.EdtClipCut());
  EXPECT_EQ(clip.text, " wo");
  EXPECT_FALSE(e.EdtClipPaste());
  EXPECT_EQ(e.EdtText(), " worldhello");
  // A clipboard that does not open beeps.
  e.EdtReadOnlySet(false);
  clip.refuseOpen = true;
  EXPECT_FALSE(e.EdtClipCopy());
  EXPECT_EQ(beeps, 1);
  e.EdtSelectionSet(2, 2);
  EXPECT_TRUE(e.EdtClipCopy());  // an empty selection puts nothing and succeeds
}

TEST_F(EditorTest, TheMouseHitsTheNearerColumnAndDragsASelection) {
  auto* view = new WinView;
  view->Widget()->resize(300, 300);
  auto* parent = new PaintWindow(view);
  auto* e = new FixedEditor(parent);
  e->Shape(1000, 3);
  e->Set("abc\ndefgh\nij");
  LRCT t{};
  e->EdtRectDrawGet(&t);
  // Row 1, between columns 2 and 3 but nearer to 2.
  e->WinMouseDown(LPNT{t.top + 150, t.left + 24}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(6, 6));
  EXPECT_EQ(WinWindow::WinMouseTrapGet(view), e);
  e->WinMouseMove(LPNT{t.top + 250, t.left + 16}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(6, 12));
  // Points outside are brought inside; above the text it scrolls no further than line 0.
  e->WinMouseMove(LPNT{t.top + 900, t.left}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(6, 10));
  e->WinMouseMove(LPNT{t.top - 500, t.left + 1000}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(3, 6));
  e->WinMouseUp(LPNT{t.top, t.left}, false, false, false);
  EXPECT_EQ(WinWindow::WinMouseTrapGet(view), nullptr);
  // Below the last line is the end of the text.
  e->Set("ab\ncd");
  e->WinMouseDown(LPNT{t.top + 250, t.left}, false, false, false);
  e->WinMouseUp(LPNT{t.top + 250, t.left}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(5, 5));
  // A double click takes the word and the spaces after it.
  e->Set("foo  bar");
  e->EdtSelectionSet(1, 1);
  e->WinMouseDbl(LPNT{}, false, false, false);
  EXPECT_EQ(e->Selection(), std::make_pair(0, 5));
  // The focus collapses the selection to the start of the first visible line.
  e->WinFocusGiven();
  EXPECT_EQ(e->Selection(), std::make_pair(0, 0));
  EXPECT_EQ(e->given, 1);
  // The control lives in its own layer: its owner deletes it before the window it draws in.
  delete e;
  delete parent;
}

TEST_F(EditorTest, ScrollsToKeepTheCaretShownAndByTheBar) {
  FixedEditor e;
  e.Shape(1000, 5);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line\n";
  e.Set(text);
  EXPECT_EQ(e.EdtLineCount(), 21);  // and the empty line after the last line feed
  for (int i = 0; i < 6; ++i) e.WinKey(40, false, false);
  EXPECT_EQ(e.EdtCaretGet().row, 6);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 2);
  e.WinVScroll(3, 0);  // a page is the visible lines less one
  EXPECT_EQ(e.EdtFirstVisibleGet(), 6);
  e.WinVScroll(5, 100);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 16);
  e.WinVScroll(0, 0);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 15);
  e.WinVScroll(2, 0);
  e.WinVScroll(2, 0);
  e.WinVScroll(2, 0);
  e.WinVScroll(2, 0);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 0);
  e.WinKey(35, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 16);
  EXPECT_EQ(e.Selection(), std::make_pair(100, 100));
}

class EditorDrawTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    editor = new EdtEditor(nullptr, window, 0);
    window->paint = [this](LRCT* r) {
      painted.push_back(*r);
      editor->WinUpdate(r);
    };
    LRCT r{10 * U, 10 * U, 90 * U, 190 * U};
    editor->EdtMoveOuter(&r);
    editor->EdtRectDrawGet(&text);
  }
  void TearDown() override {
    window->paint = nullptr;
    delete editor;
    ViewFixture::TearDown();
  }
  EdtEditor* editor = nullptr;
  LRCT text{};
  std::vector<LRCT> painted;
};

TEST_F(EditorDrawTest, DrawsTextSelectionAndCaretAndRepaintsOnlyChangedLines) {
  std::string s = "Hello\nworld\nagain";
  editor->EdtSet(s.data());
  editor->EdtSelectionSet(0, 5);
  window->WinUpdateDoNow();
  const int x = int(text.left / U), y = int(text.top / U);
  // Behind the selected word: counted over its first letters, so no font's strokes decide it.
  auto blueNearStart = [&] {
    int n = 0;
    for (int yy = y; yy < y + 6; ++yy)
      for (int xx = x; xx < x + 6; ++xx) n += Pixel(xx, yy) == Rgb(kWinColorBlue);
    return n;
  };
  EXPECT_GT(blueNearStart(), 18);
  int ink = 0;
  for (int yy = y; yy < y + 40; ++yy)
    for (int xx = x; xx < x + 60; ++xx)
      if (Pixel(xx, yy) != Rgb(kWinColorWhite) && Pixel(xx, yy) != Rgb(kWinColorBlue)) ++ink;
  EXPECT_GT(ink, 20);  // letters on both lines
  // Moving the caret repaints its line and the line it left, not the text.
  painted.clear();
  editor->EdtSelectionSet(13, 13);
  window->WinUpdateDoNow();
  ASSERT_FALSE(painted.empty());
  LONG h = 0;
  editor->WinFontMetrics(&h, nullptr, nullptr, nullptr);
  for (const LRCT& r : painted) EXPECT_LE(r.bottom - r.top, 3 * h + 2 * U);
  EXPECT_EQ(blueNearStart(), 0);  // the selection went
  const LPNT caret = editor->EdtCaretPoint();
  EXPECT_NE(Pixel(int(caret.h / U), int(caret.v / U) - 2), Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(int(caret.h / U) + 3, int(caret.v / U) - 2), Rgb(kWinColorWhite));
  // Outside the control nothing was drawn.
  EXPECT_EQ(Pixel(5, 5), Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(195, 95), Rgb(kWinColorWhite));
}

namespace {
std::uint64_t gNow = 1000;
std::uint64_t Now() {
  return gNow;
}
}  // namespace

TEST_F(EditorTest, DraggingOutsideScrollsALineAtATimeAndFasterFarOut) {
  TmrClock old = TmrClockSet(Now);
  FixedEditor e;
  e.Shape(1000, 3);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "row\n";
  e.Set(text);
  LRCT t{};
  e.EdtRectDrawGet(&t);
  e.WinMouseDown(LPNT{t.top + 50, t.left}, false, false, false);
  const LPNT below{t.bottom + 50, t.left}, farBelow{t.bottom + 250, t.left};
  e.WinMouseMove(below, false, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 1);
  gNow += 200;  // too soon for the next line
  e.WinMouseMove(below, false, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 1);
  gNow += 50;
  e.WinMouseMove(below, false, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 2);
  // More than 200 units out: every 100 ms.
  gNow += 250;
  e.WinMouseMove(farBelow, false, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 3);
  gNow += 100;
  e.WinMouseMove(farBelow, false, false, false);
  EXPECT_EQ(e.EdtFirstVisibleGet(), 4);
  // The selection follows to the last visible line.
  EXPECT_EQ(e.EdtCaretGet().row, 6);
  e.WinMouseUp(farBelow, false, false, false);
  gNow += 1000;
  e.WinMouseMove(farBelow, false, false, false);  // released: nothing moves
  EXPECT_EQ(e.EdtFirstVisibleGet(), 4);
  TmrClockSet(old);
}

// Random edits against a plain string: the text, its count, the caret and the shape of the lines
// (no line feed inside a line, no empty line but a lone one or the one after a final line feed,
// no line wider than the width unless it is one character or ends in spaces) must agree after
// every step.
TEST_F(EditorTest, RandomEditsAgreeWithAPlainString) {
  for (const LONG width : {60, 25}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    FixedEditor e;
    e.Shape(width);
    e.EdtLimitSet(200);
    std::string model;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    const char alphabet[] = "ab cd\n  efghij\n";
    for (int step = 0; step < 1500; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const int end = int(model.size());
      int a = int(next(std::uint32_t(model.size()) + 3)),
          b = int(next(std::uint32_t(model.size()) + 3));
      e.EdtSelectionSet(SHORT(a), SHORT(b));
      if (b < a) std::swap(a, b);
      a = std::min(a, end);
      b = std::min(b, end);
      std::string insert;
      const std::uint32_t length = next(4) == 0 ? 0 : next(12);
      for (std::uint32_t i = 0; i < length; ++i)
        insert.push_back(alphabet[next(sizeof alphabet - 1)]);
      const bool fits = int(model.size()) - (b - a) + int(insert.size()) <= 200;

      if (insert.empty())
        e.EdtClear(true);
      else
        Paste(e, insert);
      if (insert.empty() || fits) {
        model = model.substr(0, std::size_t(a)) + insert + model.substr(std::size_t(b));
        ASSERT_EQ(e.Selection(), std::make_pair(a + int(insert.size()), a + int(insert.size())));
      }
      ASSERT_EQ(e.EdtText(), model);
      ASSERT_EQ(e.EdtCharCount(), SHORT(model.size()));
      // A step right and back left returns to the same character; up and down stay in the text.
      const int last = int(model.size());
      const int at = e.Selection().first;
      e.WinKey(39, false, false);
      ASSERT_EQ(e.Selection().first, std::min(at + 1, last));
      e.WinKey(37, false, false);
      ASSERT_EQ(e.Selection().first, at == last ? std::max(0, last - 1) : at);
      e.WinKey(SHORT(next(2) ? 38 : 40), next(2) != 0, false);
      ASSERT_LE(e.Selection().second, last);
      e.EdtSelectionSet(SHORT(at), SHORT(at));

      for (int r = 0; r < e.EdtLineCount(); ++r) {
        const std::string& line = e.EdtLine(r);
        const bool tail = r > 0 && r == e.EdtLineCount() - 1 && e.EdtLine(r - 1).back() == '\n';
        ASSERT_TRUE(!line.empty() || e.EdtLineCount() == 1 || tail);
        ASSERT_FALSE(r == e.EdtLineCount() - 1 && !line.empty() && line.back() == '\n');
        const std::size_t lf = line.find('\n');
        ASSERT_TRUE(lf == std::string::npos || lf + 1 == line.size()) << line;
        std::string bare = lf == std::string::npos ? line : line.substr(0, lf);
        while (!bare.empty() && bare.back() == ' ') bare.pop_back();
        ASSERT_TRUE(bare.size() <= 1 || 10 * LONG(bare.size()) < width) << line;
      }
    }
  }
}
