/*
 * Keeps an edit control's text as a list of rows: a row ending in a line feed closes a paragraph,
 * and another row runs on into the next. Insertions and selection deletes go through Replace,
 * which checks the limit, changes the rows, has Rewrap fit them to the draw width, then marks rows
 * for drawing and updates the scroll range. Selection ends, caret and anchor are row and column
 * pairs that the row operations shift along with the text. The row list must not stay empty, since
 * clamping indexes its last row. Keys and mouse move the caret through SetPos, and WinUpdate
 * paints from the same state.
 */
#include "system/ui/textedit.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>

#include "system/core/memory.h"
#include "system/core/timer.h"
#include "system/core/util.h"
#include "system/ui/clipboard.h"

namespace {

constexpr int kMaxLimit = 32767;
constexpr SHORT kCursorIBeam = SHORT(32513);
// Keys as the window layer hands them on.
constexpr SHORT kKeyCopy = 3, kKeyPaste = 22, kKeyCut = 24, kKeyWordBack = 255;
constexpr SHORT kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
                kKeyDown = 40, kKeyBack = 8;

// The library's clipboard.
class SystemClipboard : public EdtClipboard {
 public:
  bool Clear() override { return ClpClear(); }
  bool Open(bool forWriting) override { return ClpOpen(forWriting); }
  void Close() override { ClpClose(); }
  bool TextAvailable() override { return ClpTextAvailable(); }
  std::string TextGet() override {
    unsigned length = 0;
    char* text = ClpTextGet(&length);
    if (!text) return {};
    // The text is copied by length, so it need not end at a zero byte, and the library's block is
    // released before returning. A null result becomes an empty string.
    std::string s(text, length);
    SysMemFree(text);
    return s;
  }
  bool TextPut(const char* text, unsigned length) override { return ClpTextPut(text, length); }
};

// A static inside a function is ready on first use, whatever the order in which other static
// objects start.
EdtClipboard*& Installed() {
  static EdtClipboard* installed = nullptr;
  return installed;
}
EdtClipboard& Clipboard() {
  static SystemClipboard system;
  // With nothing installed, the library's clipboard serves.
  return Installed() ? *Installed() : system;
}
// While this is set, Beep counts here instead of making a sound.
int* gBeeps = nullptr;

// Rows may break after this character; the word movements use IsBlank, which also takes line
// feeds.
bool IsSpace(char c) {
  return c == ' ';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\n';
}

}  // namespace

// The clipboard stays the caller's: nothing here deletes it, so it has to outlive its
// installation. Passing the returned pointer back restores the former one, and null goes back to
// the library's.
EdtClipboard* EdtClipboardInstall(EdtClipboard* clipboard) {
  EdtClipboard* old = Installed();
  Installed() = clipboard;
  return old;
}

void EdtBeepCounterInstall(int* counter) {
  gBeeps = counter;
}

// Every stored position of the control, moved together by the line operations.
struct EdtEditor::Positions {
  // Pointers into the editor, so a change made through Each lands in the members themselves. A
  // position added to the control belongs in this list too, or it would go stale when rows are
  // joined, split or erased.
  Pos* p[4];
  explicit Positions(EdtEditor& e) : p{&e.selStart_, &e.selEnd_, &e.caret_, &e.anchor_} {}
  template <typename F>
  void Each(F&& f) {
    for (Pos* q : p) f(*q);
  }
};

EdtEditor::EdtEditor(TskKovaModule* module, WinWindow* parent, SHORT resourceId)
    : WinWindow(module, parent, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr) {
  // The defaults are set up after the resource has loaded; a caller learns of a failure from
  // EdtInited.
  inited_ = WinCreateRes(resourceId) == eWinWindowSuccess;
  if (inited_) WinCreateDone();
}

EdtEditor::~EdtEditor() = default;

bool EdtEditor::EdtInited() {
  return inited_;
}

// Takes scale, tool and font over from the parent window, if there is one, then sets the editing
// defaults.
void EdtEditor::WinCreateDone() {
  if (WinWindow* p = WinParent()) {
    SHORT n = 1, d = 1;
    p->WinScaleGet(&n, &d);
    WinScaleSet(n, d);
    WinTool tool;
    p->WinToolGet(&tool);
    WinToolSet(&tool);
    WinFont font;
    p->WinFontGet(&font);
    // The parent's font may be turned, but rows here are laid out level.
    font.rotation = 0;
    EdtFontSet(&font);
  }
  crType_ = eEdtCRTypeLineFeed;
  limit_ = kMaxLimit;
  readOnly_ = false;
  scrollBar_ = false;
  wrap_ = true;
  autoScroll_ = true;
  UpdateScrollRange();
  WinCursorSet(kCursorIBeam);
}

// Measures.

int EdtEditor::Bare(int row) const {
  const std::string& s = lines_[std::size_t(row)];
  return !s.empty() && s.back() == '\n' ? int(s.size()) - 1 : int(s.size());
}

bool EdtEditor::EndsParagraph(int row) const {
  const std::string& s = lines_[std::size_t(row)];
  return !s.empty() && s.back() == '\n';
}

LONG EdtEditor::Width(const std::string& s, std::size_t n) {
  n = std::min(n, s.size());
  if (n > 0 && s[n - 1] == '\n') --n;  // a line feed takes no room
  if (n == 0) return 0;
  // The count is passed as a SHORT, so it is capped at 32767 before the cast.
  return WinTextWidth(s.data(), SHORT(std::min<std::size_t>(n, kMaxLimit)));
}

LONG EdtEditor::LineHeight() {
  WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
  LONG h = 0;
  WinFontMetrics(&h, nullptr, nullptr, nullptr);
  // At least 1, because Hit and VisibleLines divide by this.
  return std::max<LONG>(1, h);
}

LONG EdtEditor::Descent() {
  LONG d = 0;
  WinFontMetrics(nullptr, nullptr, nullptr, &d);
  return d;
}

// Needs at least one row: with none the upper bound would lie below the lower, which std::clamp
// does not allow. The row is settled first, as the column's bound depends on it.
EdtEditor::Pos EdtEditor::Clamp(Pos p) const {
  p.row = std::clamp(p.row, 0, int(lines_.size()) - 1);
  p.col = std::clamp(p.col, 0, Bare(p.row));
  return p;
}

// Counts characters from the start of the text, line feeds included. With rows "ab\n" and "cd",
// row 1 column 1 is offset 4.
int EdtEditor::Offset(Pos p) const {
  int offset = 0;
  for (int r = 0; r < p.row && r < int(lines_.size()); ++r) offset += Full(r);
  return offset + p.col;
}

EdtEditor::Pos EdtEditor::FromOffset(int offset) const {
  offset = std::max(0, offset);
  const int n = int(lines_.size());
  for (int r = 0; r < n; ++r) {
    const bool last = r == n - 1;
    // The place after a wrapped row and the start of the next share one offset, and the next row
    // wins. With rows "ab " and "cd", offset 3 gives row 1 column 0. With "ab\n" and "cd", offset
    // 2 stays before the line feed in row 0 and offset 3 is again the start of row 1.
    if (offset <= Bare(r) && (offset < Full(r) || last)) return {r, offset};
    if (last) return {r, Bare(r)};
    offset -= Full(r);
  }
  return {n - 1, Bare(n - 1)};
}

std::string EdtEditor::EdtText() const {
  std::string s;
  s.reserve(std::size_t(total_));
  for (const std::string& line : lines_) s += line;
  return s;
}

// Line operations with the bookkeeping of the stored positions.

void EdtEditor::EraseLine(int row) {
  lines_.erase(lines_.begin() + row);
  // An emptied list gets one empty row back, since the rest of the code indexes a row without
  // asking.
  if (lines_.empty()) lines_.emplace_back();
  const int n = int(lines_.size());
  Positions(*this).Each([&](Pos& q) {
    if (q.row > row) {
      --q.row;
    } else if (q.row == row) {
      q.col = 0;
      // The erased row was the last, so there is no successor to stand in and the position goes to
      // the end of the row before.
      if (q.row >= n) q = {n - 1, Bare(n - 1)};
    }
  });
}

void EdtEditor::InsertLine(int row, std::string text) {
  lines_.insert(lines_.begin() + row, std::move(text));
  Positions(*this).Each([&](Pos& q) {
    if (q.row >= row) ++q.row;
  });
}

void EdtEditor::Join(int row) {
  // Taken before the text is appended, as it is the shift for positions from the second row.
  // Joining "ab " and "cd" moves row 1 column 1 to row 0 column 4.
  const int before = Full(row);
  lines_[std::size_t(row)] += lines_[std::size_t(row) + 1];
  lines_.erase(lines_.begin() + row + 1);
  Positions(*this).Each([&](Pos& q) {
    if (q.row == row + 1)
      q = {row, q.col + before};
    else if (q.row > row + 1)
      --q.row;
  });
}

// Cuts the row at col and puts the rest on a new row or at the front of the next one. Positions at
// or after the cut go with the text, so one exactly at col ends up at column 0 of the next row.
void EdtEditor::MoveTail(int row, int col, bool asNewLine) {
  std::string& line = lines_[std::size_t(row)];
  // Copied before anything is inserted: a new row can move the list's storage, after which the
  // reference to the row is no longer valid. That is also why the next row is looked up afresh
  // further down.
  std::string rest = line.substr(std::size_t(col));
  line.resize(std::size_t(col));
  const int moved = int(rest.size());
  if (asNewLine || row + 1 >= int(lines_.size())) {
    InsertLine(row + 1, std::string());
  } else {
    // Positions already on the next row make room first. Done after the tail's own positions
    // arrive there, this would shift those a second time.
    Positions(*this).Each([&](Pos& q) {
      if (q.row == row + 1) q.col += moved;
    });
  }
  lines_[std::size_t(row) + 1].insert(0, rest);
  Positions(*this).Each([&](Pos& q) {
    if (q.row == row && q.col >= col) q = {row + 1, q.col - col};
  });
}

// How many leading characters stay narrower than the width, at least one; fits tells whether the
// whole line does. Prefixes are measured growing, so a long line costs what fits of it.
int EdtEditor::Fitting(const std::string& line, int bare, LONG width, bool* fits) {
  *fits = true;
  // Probes double until one is too wide, then the gap is halved. If 5 of 10 characters fit, 1, 2
  // and 4 pass and 8 fails; then 6 fails and 5 passes, which leaves good at 5 and bad at 6.
  int good = 0, bad = 0;
  for (int probe = 1;; probe *= 2) {
    const int n = std::min(probe, bare);
    if (n == 0) return 0;
    if (Width(line, std::size_t(n)) < width) {
      good = n;
      if (n == bare) return bare;
    } else {
      bad = n;
      break;
    }
  }
  *fits = false;
  while (bad - good > 1) {
    const int mid = good + (bad - good) / 2;
    if (Width(line, std::size_t(mid)) < width)
      good = mid;
    else
      bad = mid;
  }
  // Even when no character fits, one is granted, so that a very narrow control still gets rows
  // with something in them.
  return std::max(1, good);
}

// Rewrapping: a line narrower than the draw width takes what fits from the next line of its
// paragraph; a wider one gives its tail to the next line, breaking after a space where it can.
void EdtEditor::Rewrap(int from, int endRow) {
  const LONG width = DrawWidth();
  int r = std::max(0, from);
  // Guards against a measure that is not monotone: every pass over a line changes it, so a line
  // examined more often than its characters allow is left as it is.
  int steps = 0;
  const int stepLimit = 4 * (total_ + int(lines_.size())) + 16;
  while (r < int(lines_.size()) && steps++ < stepLimit) {
    bool changed = false;
    std::string& line = lines_[std::size_t(r)];
    const int bare = Bare(r);
    bool fits = true;
    // Without wrapping, or with no width, a row counts as fitting whatever its length; rows are
    // then neither split nor joined, and just stray empty ones go.
    const int lo = width > 0 && wrap_ ? Fitting(line, bare, width, &fits) : bare;
    if (fits) {
      // The empty last row after a line feed is a real place for the caret and must survive.
      const bool tail = r == int(lines_.size()) - 1 && r > 0 && EndsParagraph(r - 1);
      if (line.empty() && lines_.size() > 1 && !tail) {
        EraseLine(r);
        if (r <= endRow) --endRow;
        continue;  // the next line takes this place and is examined here
      }
      if (!EndsParagraph(r) && r + 1 < int(lines_.size()) && width > 0 && wrap_) {
        const std::string& next = lines_[std::size_t(r) + 1];
        bool joins = next.empty();
        // After a space, the next row's whole first word has to fit, or the break would fall
        // inside it. With "ab " followed by "cdef gh", the width of "ab cdef" decides.
        if (!joins && !line.empty() && IsSpace(line.back())) {
          std::size_t n = 0;
          while (n < next.size() && next[n] != ' ' && next[n] != '\n') ++n;
          joins = Width(line + next.substr(0, n), line.size() + n) < width;
        } else if (!joins) {
          // Here the row was broken inside a word, so a single further character is reason enough.
          // A line feed alone on the next row comes back to its text, as it takes no room.
          joins = next[0] == '\n' || Width(line + next[0], line.size() + 1) < width;
        }
        if (joins) {
          // Takes the whole next row, even if that is too much: the row is examined again and
          // hands the surplus on through the splitting branch.
          Join(r);
          if (r + 1 <= endRow) --endRow;
          continue;  // examined again with what it took
        }
      }
    } else {
      // After the last space at or before the first character that does not fit.
      int brk = lo;
      // With "abc def" and three characters fitting, lo is 3 and the character there is the space,
      // so brk becomes 4: the space stays behind past the edge and "def" moves on. "abcdef" has no
      // space and breaks at 3.
      for (int i = std::min(lo, bare - 1); i >= 0; --i) {
        if (IsSpace(line[std::size_t(i)])) {
          brk = i + 1;
          break;
        }
      }
      // The second condition keeps a line feed from being split off onto a row of its own when the
      // break falls right before it, as in "abc \n" with brk 4.
      if (brk < int(line.size()) && !(brk == bare && EndsParagraph(r))) {
        // The tail of a paragraph's last line starts a line of its own; a wrapped line's tail goes
        // to the front of the next line of its paragraph.
        const std::size_t before = lines_.size();
        MoveTail(r, brk, EndsParagraph(r));
        // A line inserted within the rows to rewrap moves their end down with it.
        if (r <= endRow && lines_.size() > before) ++endRow;
        changed = true;
      }
    }
    // Beyond the rows asked for, the first one left unchanged ends the work, since nothing was
    // pushed on to its successor.
    if (!changed && r > endRow) break;
    ++r;
  }
  KeepTail();
}

// A text that ends with a line feed keeps an empty last line, where the caret stands after it;
// no other empty line stays at the end.
void EdtEditor::KeepTail() {
  if (EndsParagraph(int(lines_.size()) - 1)) lines_.emplace_back();
  while (lines_.size() > 1 && lines_.back().empty() && !EndsParagraph(int(lines_.size()) - 2))
    EraseLine(int(lines_.size()) - 1);
  // A position after a line feed is the start of the next line.
  const int n = int(lines_.size());
  // Moving on comes before clamping. After a line feed is added to "ab", the caret is at column 3
  // of row 0 and belongs at the start of row 1; Clamp alone would pull it back to column 2, before
  // the line feed.
  Positions(*this).Each([&](Pos& q) {
    if (q.row < n && q.col > Bare(q.row) && q.row + 1 < n) q = {q.row + 1, 0};
    q = Clamp(q);
  });
}

void EdtEditor::RewrapAll() {
  Rewrap(0, int(lines_.size()) - 1);
}

// Replaces the text between two positions, given in either order, and leaves caret, anchor and
// selection together behind the new text. When the text is too long, cut decides between
// shortening it and returning false; the refusal comes before anything has changed.
bool EdtEditor::Replace(Pos start, Pos end, const char* text, int length, bool cut) {
  start = Clamp(start);
  end = Clamp(end);
  if (Offset(end) < Offset(start)) std::swap(start, end);
  std::string insert;
  if (text) {
    // A negative length means the text ends at its zero byte. With a length given, a zero byte
    // within it still ends the text.
    const std::size_t n = length < 0 ? std::strlen(text) : strnlen(text, std::size_t(length));
    insert.assign(text, n);
  }
  // Line feeds go before the limit is checked, so they do not count against the room.
  if (crType_ == eEdtCRTypeNone) std::erase(insert, '\n');
  const int removed = Offset(end) - Offset(start);
  // The characters about to be replaced count as free: with a limit of 10, a text of 9 and 3
  // selected, there is room for 4.
  const int room = limit_ - (total_ - removed);
  if (int(insert.size()) > room) {
    if (!cut) return false;
    insert.resize(std::size_t(std::max(0, room)));
  }
  const Pos oldStart = selStart_, oldEnd = selEnd_;
  // Delete.
  std::string& first = lines_[std::size_t(start.row)];
  // Copied before the first row is shortened, because start and end may lie on the same row. The
  // erase below takes out later rows alone, so the reference to the first one stays valid for the
  // insertion.
  std::string tail = lines_[std::size_t(end.row)].substr(std::size_t(end.col));
  first.resize(std::size_t(start.col));
  first += tail;
  if (end.row > start.row)
    lines_.erase(lines_.begin() + start.row + 1, lines_.begin() + end.row + 1);
  total_ -= removed;
  selStart_ = selEnd_ = caret_ = anchor_ = start;
  // Insert, the positions moving on past the new characters.
  first.insert(std::size_t(start.col), insert);
  total_ += int(insert.size());
  // The column may now run past several line feeds; the split below brings it to its row.
  // Replacing columns 1 to 3 of "abcd" with "x\ny" gives "ax\nyd" and column 4, then rows "ax\n"
  // and "yd" with the caret at row 1 column 1.
  Positions(*this).Each([&](Pos& q) { q.col += int(insert.size()); });
  // Split at line feeds: every part after one starts a line of its own.
  int row = start.row;
  for (;;) {
    const std::string& line = lines_[std::size_t(row)];
    const std::size_t lf = line.find('\n');
    if (lf == std::string::npos || lf + 1 == line.size()) break;
    MoveTail(row, int(lf) + 1, true);
    ++row;
  }
  // Starts one row early, because the changed beginning of this row may now fit at the end of the
  // one before.
  Rewrap(start.row - 1, row);
  // Down to the last row, since a change in the number of rows shifts those that follow.
  InvalidateRows(std::min(oldStart.row, start.row), int(lines_.size()) - 1);
  (void)oldEnd;
  UpdateScrollRange();
  return true;
}

// Caret and selection.

void EdtEditor::SetPos(Pos p, bool extend) {
  p = Clamp(p);
  const Pos oldStart = selStart_, oldEnd = selEnd_, oldCaret = caret_;
  if (!extend) {
    caret_ = anchor_ = selStart_ = selEnd_ = p;
  } else {
    caret_ = p;
    if (Before(anchor_, p) || anchor_ == p) {
      selStart_ = anchor_;
      selEnd_ = p;
    } else {
      selStart_ = p;
      selEnd_ = anchor_;
    }
  }
  if (selStart_ == oldStart && selEnd_ == oldEnd && caret_ == oldCaret) return;
  // One range covers the old and the new selection and caret, so what is no longer selected is
  // repainted as well.
  const int lo = std::min({oldStart.row, selStart_.row, oldCaret.row});
  const int hi = std::max({oldEnd.row, selEnd_.row, oldCaret.row, caret_.row});
  InvalidateRows(lo, hi);
}

LPNT EdtEditor::EdtCaretPoint() {
  const LONG h = LineHeight();
  // The vertical value is the baseline. With the text top at 10, rows 16 high, a descent of 4 and
  // the caret two rows below the first shown, it is 10 + 32 + 16 - 4 = 54.
  const LONG v = text_.top + (caret_.row - first_) * h + h - Descent();
  return LPNT{v, text_.left + Width(lines_[std::size_t(caret_.row)], std::size_t(caret_.col))};
}

// One character back or on; false at the start or the end of the text. The character passed over
// goes to ch.
bool EdtEditor::StepBack(Pos& p, char* ch) const {
  if (p.col > 0) {
    --p.col;
  } else if (p.row > 0) {
    --p.row;
    // Lands before the last character of the row above, be it a line feed or the space of a
    // wrapped row, since the end of that row and the start of this one are the same place.
    p.col = std::max(0, Full(p.row) - 1);
  } else {
    return false;
  }
  if (ch) *ch = lines_[std::size_t(p.row)][std::size_t(p.col)];
  return true;
}

bool EdtEditor::StepOn(Pos& p, char* ch) const {
  const int n = int(lines_.size());
  if (p.col >= Full(p.row)) return false;
  Pos q{p.row, p.col + 1};
  // The end of a line is the start of the next.
  if (q.col >= Full(q.row) && q.row + 1 < n) {
    ++q.row;
    q.col = 0;
  } else if (q.col > Bare(q.row)) {
    return false;
  }
  if (ch) *ch = lines_[std::size_t(p.row)][std::size_t(p.col)];
  p = q;
  return true;
}

// Positive counts go up and back, negative ones down and on, which is why the right and down keys
// pass -1.
void EdtEditor::MoveBy(int lineCount, int chars, bool extend) {
  const int n = int(lines_.size());
  Pos p = caret_;
  if (lineCount != 0) {
    // Up and down keep the column, within the line and before its line feed.
    p.row = std::clamp(p.row - lineCount, 0, n - 1);
    // The former column is not remembered: going from column 10 through a row of 3 characters
    // leaves the caret at column 3 on a longer row after it.
    p.col = std::min(p.col, Bare(p.row));
  }
  for (int i = 0; i < chars; ++i)
    if (!StepBack(p, nullptr)) break;
  for (int i = 0; i < -chars; ++i)
    if (!StepOn(p, nullptr)) break;
  if (autoScroll_) ScrollIntoView(p.row);
  SetPos(p, extend);
}

void EdtEditor::WordBack(bool extend) {
  // First over spaces and line feeds, then over printable characters.
  Pos p = caret_;
  // q runs ahead and p keeps the last place accepted. The step that ends a loop has already moved
  // q too far, so q is set back to p before the second loop. From the end of "ab cd  ", the caret
  // passes both spaces and then "cd", and stops at column 3.
  Pos q = p;
  char c = 0;
  while (StepBack(q, &c) && IsBlank(c)) p = q;
  q = p;
  while (StepBack(q, &c) && !IsBlank(c) && static_cast<unsigned char>(c) >= 32) p = q;
  if (autoScroll_) ScrollIntoView(p.row);
  SetPos(p, extend);
}

// Selects the word around the caret together with the blanks after it. With the caret at column 5
// of "one two  six", the selection runs from 4 to 9. As line feeds count as blanks, it can reach
// into the following rows.
void EdtEditor::SelectWord() {
  Pos a = caret_, b = caret_, q = caret_;
  char c = 0;
  while (StepBack(q, &c) && !IsBlank(c)) a = q;
  q = b;
  while (q.col < Full(q.row) && !IsBlank(lines_[std::size_t(q.row)][std::size_t(q.col)]) &&
         StepOn(q, &c))
    b = q;
  while (q.col < Full(q.row) && IsBlank(lines_[std::size_t(q.row)][std::size_t(q.col)]) &&
         StepOn(q, &c))
    b = q;
  // The first call places the anchor that the second extends from.
  SetPos(a, false);
  SetPos(b, true);
}

EdtEditor::Pos EdtEditor::Hit(LPNT point) {
  const LONG h = LineHeight();
  // A point outside the text counts as one on its edge, which lets a drag beyond the control go on
  // selecting. The inner maximum keeps the bounds in order when the area is empty.
  point.v = std::clamp(point.v, text_.top, std::max(text_.top, text_.bottom - 1));
  point.h = std::clamp(point.h, text_.left, std::max(text_.left, text_.right - 1));
  const int row = first_ + int((point.v - text_.top) / h);
  if (row >= int(lines_.size())) return {int(lines_.size()) - 1, Bare(int(lines_.size()) - 1)};
  const std::string& line = lines_[std::size_t(row)];
  const LONG x = point.h - text_.left;
  // The last column whose prefix is not wider than the point, then the nearer of it and the next.
  int lo = 0, hi = Bare(row);
  while (lo < hi) {
    // Rounded up, because lo takes the value of mid: rounded down, it would stand still once hi is
    // lo + 1.
    const int mid = (lo + hi + 1) / 2;
    if (Width(line, std::size_t(mid)) <= x)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo < Bare(row)) {
    const LONG a = Width(line, std::size_t(lo)), b = Width(line, std::size_t(lo) + 1);
    // Compares with the middle of the character without halving. With characters 10 wide and x at
    // 26, lo is 2 and 52 is at least 20 + 30, so the column becomes 3.
    if (x * 2 >= a + b) ++lo;
  }
  return {row, lo};
}

// Scrolling.

int EdtEditor::VisibleLines() {
  return std::max<int>(1, int((text_.bottom - text_.top) / LineHeight()));
}

// The highest row that may stand at the top, so that the last page is full: 14 for 20 rows with 6
// visible.
int EdtEditor::LastFirst() {
  return std::max(0, int(lines_.size()) - VisibleLines());
}

void EdtEditor::UpdateScrollRange() {
  scrollFirst_ = 0;
  scrollLast_ = LastFirst();
  // A shortened text can leave the first shown row beyond the new range.
  if (first_ > scrollLast_) ScrollTo(scrollLast_);
  if (scrollBar_) {
    WinScrollRangeSet(1, scrollFirst_, scrollLast_);
    WinScrollPosSet(1, first_);
  } else {
    WinScrollRangeSet(1, 0, 0);
  }
}

void EdtEditor::ScrollTo(int line) {
  line = std::clamp(line, 0, LastFirst());
  if (line == first_) return;
  // Comes before first_ changes, so that anything drawn by this call still uses the rows as they
  // stand on the screen.
  WinUpdateDoNow();
  // Positive when going towards the start: from row 5 to row 3 with rows 16 high it is 32.
  const LONG dv = LONG(first_ - line) * LineHeight();
  first_ = line;
  if (visible_) WinRectScroll(&text_, 0, dv);
  if (scrollBar_) WinScrollPosSet(1, first_);
}

// Scrolls no further than needed. With rows 0 to 4 shown, asking for row 7 puts row 3 at the top
// and row 7 at the bottom.
void EdtEditor::ScrollIntoView(int row) {
  const int visible = VisibleLines();
  if (row < first_)
    ScrollTo(row);
  else if (row >= first_ + visible)
    ScrollTo(row - visible + 1);
}

void EdtEditor::WinVScroll(SHORT code, SHORT position) {
  // A page is one row short of the view, so a row of the old page remains visible.
  const int page = std::max(1, VisibleLines() - 1);
  switch (code) {
    case 0:
      ScrollTo(first_ - 1);
      break;
    case 1:
      ScrollTo(first_ + 1);
      break;
    case 2:
      ScrollTo(first_ - page);
      break;
    case 3:
      ScrollTo(first_ + page);
      break;
    case 4:
    case 5:
      ScrollTo(position);
      break;
    default:
      break;
  }
}

// Drawing.

LRCT EdtEditor::RowRect(int row) {
  const LONG h = LineHeight();
  const LONG top = text_.top + LONG(row - first_) * h;
  return LRCT{top, text_.left, top + h, text_.right};
}

void EdtEditor::InvalidateRows(int from, int to) {
  if (!visible_) return;
  from = std::max(from, first_);
  // One row past the whole ones, to take in a row cut off at the bottom edge.
  to = std::min(to, first_ + VisibleLines());
  if (from > to) return;
  LRCT a = RowRect(from), b = RowRect(to);
  LRCT r{a.top, client_.left, std::min(b.bottom, text_.bottom), client_.right};
  if (r.bottom <= r.top) return;
  WinRectInvalidate(&r);
}

void EdtEditor::InvalidateAll() {
  if (!visible_ || client_.bottom <= client_.top) return;
  LRCT r = client_;
  WinRectInvalidate(&r);
}

void EdtEditor::WinUpdate(LRCT* rect) {
  if (!visible_ || client_.bottom <= client_.top || client_.right <= client_.left) return;
  WinTool tool;
  WinToolGet(&tool);
  const LONG paper = tool.fillColor;
  LRCT keepClip{};
  WinClipGet(&keepClip);
  LRCT clip = client_;
  if (rect) UtlRectIntersect(&clip, &client_, rect);
  if (clip.bottom <= clip.top || clip.right <= clip.left) return;
  // The returns above come before the clip is changed; from here on the old one has to be put
  // back, as the last statement does.
  WinClipSet(&clip);
  // Four strips paint the margins around the text area; the rows fill the area itself.
  LRCT strip{client_.top, client_.left, text_.top, client_.right};
  WinRectClear(&strip, paper);
  strip = {text_.top, client_.left, client_.bottom, text_.left};
  WinRectClear(&strip, paper);
  strip = {text_.bottom, client_.left, client_.bottom, client_.right};
  WinRectClear(&strip, paper);
  strip = {text_.top, text_.right, text_.bottom, client_.right};
  WinRectClear(&strip, paper);
  const LONG h = LineHeight();
  LONG ascent = 0;
  WinFontMetrics(nullptr, nullptr, &ascent, nullptr);
  WinFont font;
  WinFontGet(&font);
  // The selection's colours; a pair that cannot be told apart falls back to white on blue.
  LONG selText = UtlAttrGet(eUtlAttr(6)), selBack = UtlAttrGet(eUtlAttr(7));
  if (WinColorRGB(selText) == WinColorRGB(selBack))
    selText = kWinColorWhite, selBack = kWinColorBlue;
  WinFont selected = font;
  selected.textColor = selText;
  selected.backColor = selBack;
  selected.opaque = 1;
  const bool hasSelection = !(selStart_ == selEnd_);
  int row = first_;
  LONG top = text_.top;
  for (; row < int(lines_.size()) && top < text_.bottom; ++row, top += h) {
    const LRCT lineRect{top, text_.left, std::min(top + h, text_.bottom), text_.right};
    LRCT meet{};
    if (rect && !UtlRectIntersect(&meet, &lineRect, rect)) continue;
    const std::string& line = lines_[std::size_t(row)];
    const int bare = Bare(row);
    const LPNT base{top + ascent, text_.left};
    // Rows between the first and last selected ones are selected from column 0 through their line
    // feed.
    const bool inSelection = hasSelection && row >= selStart_.row && row <= selEnd_.row;
    if (!inSelection) {
      const LONG w = Width(line, std::size_t(bare));
      LRCT back{lineRect.top, lineRect.left, lineRect.bottom, lineRect.left + w};
      WinRectClear(&back, paper);
      if (bare > 0) WinDrawText(base, line.data(), SHORT(bare));
      LRCT rest{lineRect.top, lineRect.left + w, lineRect.bottom, lineRect.right};
      WinRectClear(&rest, paper);
      continue;
    }
    const int a = row == selStart_.row ? selStart_.col : 0;
    const int b = row == selEnd_.row ? selEnd_.col : int(line.size());
    const LONG xa = Width(line, std::size_t(a)), xb = Width(line, std::size_t(b));
    const LONG xe = Width(line, std::size_t(bare));
    LRCT part{lineRect.top, lineRect.left, lineRect.bottom, lineRect.left + xa};
    WinRectClear(&part, paper);
    if (a > 0) WinDrawText(base, line.data(), SHORT(a));
    part = {lineRect.top, lineRect.left + xa, lineRect.bottom, lineRect.left + xb};
    // A selected line feed shows as a little room at the end of its line.
    if (b > bare) part.right = std::min(lineRect.right, lineRect.left + xe + h / 3);
    WinRectClear(&part, selBack);
    WinFontSet(&selected);
    // A selected line feed makes b one more than bare, and it must not reach the text drawing. For
    // a fully selected "ab\n", b is 3 and bare 2, so two characters are drawn.
    const int shown = std::min(b, bare) - a;
    if (shown > 0) WinDrawText(LPNT{base.v, text_.left + xa}, line.data() + a, SHORT(shown));
    WinFontSet(&font);
    // Painting resumes behind the room shown for a line feed, which would otherwise be wiped
    // again.
    const LONG after = std::max(part.right, lineRect.left + xb);
    part = {lineRect.top, after, lineRect.bottom, lineRect.right};
    if (b < bare) {
      WinRectClear(&part, paper);
      WinDrawText(LPNT{base.v, text_.left + xb}, line.data() + b, SHORT(bare - b));
      LRCT rest{lineRect.top, lineRect.left + xe, lineRect.bottom, lineRect.right};
      WinRectClear(&rest, paper);
    } else {
      WinRectClear(&part, paper);
    }
  }
  if (top < text_.bottom) {
    LRCT below{top, text_.left, text_.bottom, text_.right};
    WinRectClear(&below, paper);
  }
  // The caret: a line at its place while nothing is selected.
  if (!readOnly_ && !hasSelection && caret_.row >= first_ && caret_.row < row) {
    const LPNT c = EdtCaretPoint();
    const LONG lineTop = text_.top + LONG(caret_.row - first_) * h;
    WinTool pen = tool;
    pen.pattern = 0;
    pen.penWidth = 1;
    pen.fillKind = 2;
    pen.penColor = font.textColor;
    pen.rasterMode = 1;
    WinToolSet(&pen);
    WinMoveTo(c.h, lineTop);
    WinDrawLine(c.h, std::min(lineTop + h, text_.bottom) - 1);
    WinToolSet(&tool);
  }
  WinClipSet(&keepClip);
}

// Size, placement, focus.

void EdtEditor::WinSize(LONG height, LONG width) {
  client_ = LRCT{client_.top, client_.left, client_.top + height, client_.left + width};
  text_ = LRCT{client_.top + margin_[0], client_.left + margin_[1], client_.bottom - margin_[2],
               client_.right - margin_[3]};
  RewrapAll();
  caret_ = Clamp(caret_);
  InvalidateAll();
  UpdateScrollRange();
}

void EdtEditor::EdtRectDrawGet(LRCT* rect) {
  if (rect) *rect = text_;
}
void EdtEditor::EdtRectClientGet(LRCT* rect) {
  if (rect) *rect = client_;
}
void EdtEditor::EdtRectOuterGet(LRCT* rect) {
  if (rect) *rect = client_;
}

void EdtEditor::EdtMoveClient(LRCT* rect) {
  if (!rect) return;
  // The rectangle given is where the text should go, so the margins are added around it and
  // WinSize takes them off again. With margins of 2 and a top of 10, the window starts at 8 and
  // the text at 10.
  LRCT outer{rect->top - margin_[0], rect->left - margin_[1], rect->bottom + margin_[2],
             rect->right + margin_[3]};
  // Marks the old place while client_ still describes it.
  InvalidateAll();
  client_.top = outer.top;
  client_.left = outer.left;
  WinMove(&outer);
  WinSize(outer.bottom - outer.top, outer.right - outer.left);
}

void EdtEditor::EdtMoveOuter(LRCT* rect) {
  if (!rect) return;
  LRCT inner{rect->top + 1, rect->left + 1, rect->bottom - 1, rect->right - 1};
  InvalidateAll();
  client_.top = inner.top;
  client_.left = inner.left;
  WinMove(&inner);
  WinSize(inner.bottom - inner.top, inner.right - inner.left);
}

void EdtEditor::EdtShow() {
  visible_ = true;
  if (!WinParent()) WinFront();
  WinShow();
  // Marks nothing unless visible_ is set, so it follows that here and precedes the reset in
  // EdtHide.
  InvalidateAll();
}
void EdtEditor::EdtHide() {
  InvalidateAll();
  visible_ = false;
  // With a parent, WinHide is not called; the control disappears because WinUpdate draws nothing
  // while visible_ is false.
  if (!WinParent()) WinHide();
}
void EdtEditor::EdtFront() {
  WinFront();
}

void EdtEditor::WinFocusGiven() {
  // A change of focus drops the selection and puts the caret on the first row shown, both here and
  // in WinFocusTaken.
  SetPos({first_, 0}, false);
  EdtFocusGiven();
}
void EdtEditor::WinFocusTaken() {
  SetPos({first_, 0}, false);
  EdtFocusTaken();
}

// Settings.

void EdtEditor::ToStart() {
  selStart_ = selEnd_ = caret_ = anchor_ = Pos{};
  first_ = 0;
}

eEdtCRType EdtEditor::EdtCRTypeGet() {
  return crType_;
}

eEdtCRType EdtEditor::EdtCRTypeSet(eEdtCRType type) {
  const bool remove = type == eEdtCRTypeNone && crType_ != eEdtCRTypeNone;
  crType_ = type;
  if (remove) {
    // Without their line feeds the rows become one paragraph, which RewrapAll can then join while
    // wrapping is on. total_ goes down with them, as Replace works out its room from it.
    for (std::string& line : lines_) {
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        --total_;
      }
    }
    ToStart();
    RewrapAll();
    InvalidateAll();
    UpdateScrollRange();
  }
  return crType_;
}

void EdtEditor::EdtFontGet(WinFont* font) {
  WinFontGet(font);
}

void EdtEditor::EdtFontSet(WinFont* font) {
  if (!font) return;
  // A copy, so the caller's font keeps its own opaque setting. As widths change with the font, the
  // rows are laid out anew from the start of the text.
  WinFont copy = *font;
  copy.opaque = 1;
  WinFontSet(&copy);
  ToStart();
  RewrapAll();
  InvalidateAll();
  UpdateScrollRange();
}

SHORT EdtEditor::EdtLimitGet() {
  return SHORT(limit_);
}

// A negative limit stands for 32767. Raising the limit just stores it; lowering it cuts text
// beyond it and returns caret and view to the start.
SHORT EdtEditor::EdtLimitSet(SHORT limit) {
  const int wanted = limit < 0 ? kMaxLimit : int(limit);
  if (wanted >= limit_) {
    limit_ = wanted;
    return SHORT(limit_);
  }
  limit_ = wanted;
  int running = 0;
  std::size_t r = 0;
  for (; r < lines_.size(); ++r) {
    const int len = int(lines_[r].size());
    if (running + len > limit_) {
      // With rows of 5 characters and a limit of 8, the second row is cut to 3. r then moves past
      // it, so that the erase below takes the rows after it.
      lines_[r].resize(std::size_t(limit_ - running));
      running = limit_;
      ++r;
      break;
    }
    running += len;
  }
  if (r < lines_.size()) lines_.erase(lines_.begin() + std::ptrdiff_t(r), lines_.end());
  if (lines_.empty()) lines_.emplace_back();
  total_ = std::min(total_, limit_);
  ToStart();
  RewrapAll();
  InvalidateAll();
  UpdateScrollRange();
  return SHORT(limit_);
}

bool EdtEditor::EdtReadOnlyGet() {
  return readOnly_;
}
bool EdtEditor::EdtReadOnlySet(bool on) {
  readOnly_ = on;
  // The caret is drawn in an editable control alone, so its row has to be repainted.
  InvalidateRows(caret_.row, caret_.row);
  return readOnly_;
}
bool EdtEditor::EdtVScrollBarGet() {
  return scrollBar_;
}
bool EdtEditor::EdtVScrollBarSet(bool on) {
  scrollBar_ = on;
  UpdateScrollRange();
  return scrollBar_;
}
bool EdtEditor::EdtWrapGet() {
  return wrap_;
}
bool EdtEditor::EdtWrapSet(bool on) {
  wrap_ = on;
  if (on) {
    ToStart();
    RewrapAll();
    InvalidateAll();
    UpdateScrollRange();
  }
  return wrap_;
}
bool EdtEditor::EdtScrollGet() {
  return autoScroll_;
}
bool EdtEditor::EdtScrollSet(bool on) {
  autoScroll_ = on;
  if (on) {
    ToStart();
    RewrapAll();
    InvalidateAll();
  }
  return autoScroll_;
}

void EdtEditor::EdtMarginGet(SHORT* top, SHORT* left, SHORT* bottom, SHORT* right) {
  if (top) *top = margin_[0];
  if (left) *left = margin_[1];
  if (bottom) *bottom = margin_[2];
  if (right) *right = margin_[3];
}

void EdtEditor::EdtMarginSet(SHORT top, SHORT left, SHORT bottom, SHORT right) {
  margin_[0] = top;
  margin_[1] = left;
  margin_[2] = bottom;
  margin_[3] = right;
  ToStart();
  RewrapAll();
  InvalidateAll();
}

// Text.

SHORT EdtEditor::EdtCharCount() {
  int n = 0;
  for (const std::string& line : lines_) n += int(line.size());
  return SHORT(n);
}

void EdtEditor::EdtGet(char* buffer, SHORT size) {
  if (!buffer) return;
  if (size <= 0) {
    *buffer = '\0';
    return;
  }
  std::size_t at = 0;
  for (const std::string& line : lines_) {
    const std::size_t n = std::min(line.size(), std::size_t(size) - at);
    std::memcpy(buffer + at, line.data(), n);
    at += n;
    if (at >= std::size_t(size)) break;
  }
  buffer[at] = '\0';
}

// The buffer must hold the whole text and a closing zero byte: 6 bytes for 5 characters.
void EdtEditor::EdtGet(char* buffer) {
  if (!buffer) return;
  const std::string all = EdtText();
  std::memcpy(buffer, all.data(), all.size());
  buffer[all.size()] = '\0';
}

bool EdtEditor::EdtSet(char* text, SHORT length) {
  ToStart();
  lines_.assign(1, std::string());
  total_ = 0;
  const bool ok = Replace(Pos{}, Pos{}, text, length, true);
  // Replace leaves the caret behind the new text, while a newly set text is shown from its start.
  ToStart();
  InvalidateAll();
  UpdateScrollRange();
  return ok;
}

bool EdtEditor::EdtSet(char* text) {
  return EdtSet(text, -1);
}

bool EdtEditor::EdtClear(bool selectionOnly) {
  if (selectionOnly) return Replace(selStart_, selEnd_, "", 0, true);
  ToStart();
  lines_.assign(1, std::string());
  total_ = 0;
  InvalidateAll();
  UpdateScrollRange();
  return true;
}

bool EdtEditor::EdtSelectionGet(SHORT* start, SHORT* end) {
  // Offsets fit a SHORT because the limit does not go above 32767.
  if (start) *start = SHORT(Offset(selStart_));
  if (end) *end = SHORT(Offset(selEnd_));
  return true;
}

void EdtEditor::EdtSelectionSet(SHORT start, SHORT end) {
  int a = std::max<int>(0, start), b = std::max<int>(0, end);
  if (b < a) std::swap(a, b);
  // Sets the anchor at the lower offset; the second call extends to the higher one, where the
  // caret ends up.
  SetPos(FromOffset(a), false);
  SetPos(FromOffset(b), true);
}

bool EdtEditor::EdtCharBefore(SHORT*, bool*, bool*) {
  return true;
}
bool EdtEditor::EdtCharAfter() {
  return false;
}
void EdtEditor::EdtClipboardAfter() {}
void EdtEditor::EdtFocusGiven() {}
void EdtEditor::EdtFocusTaken() {}

// Clipboard.

void EdtEditor::Beep() {
  if (gBeeps) {
    ++*gBeeps;
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

bool EdtEditor::EdtClipCopy() {
  const int a = Offset(selStart_), b = Offset(selEnd_);
  // An empty selection counts as success and leaves the clipboard's content alone.
  if (a == b) return true;
  const std::string all = EdtText();
  EdtClipboard& clip = Clipboard();
  bool ok = clip.Clear() && clip.Open(true);
  if (ok) {
    // Offsets index the joined text, so a selection over wrapped rows is copied without any breaks
    // added by wrapping.
    ok = clip.TextPut(all.data() + a, unsigned(b - a));
    clip.Close();
  }
  if (!ok) Beep();
  return ok;
}

bool EdtEditor::EdtClipCut() {
  const bool ok = EdtClipCopy();
  // Text is removed after a successful copy, so a clipboard failure loses nothing. A read-only
  // control just copies.
  if (ok && !readOnly_) {
    EdtClear(true);
    EdtClipboardAfter();
  }
  return ok;
}

bool EdtEditor::EdtClipPaste() {
  if (readOnly_) return false;
  EdtClipboard& clip = Clipboard();
  if (!clip.TextAvailable()) {
    EdtClear(true);
    return true;
  }
  if (!clip.Open(false)) {
    Beep();
    return false;
  }
  std::string text = clip.TextGet();
  clip.Close();
  // Text from elsewhere ends its lines with CR LF; a line here ends with the line feed alone.
  std::string pasted;
  pasted.reserve(text.size());
  // Drops a carriage return when a line feed follows: "a\r\nb" becomes "a\nb", while a lone one
  // stays.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) pasted.push_back(text[i]);
  if (crType_ == eEdtCRTypeNone) std::erase(pasted, '\n');
  // Checked before anything goes: a refused paste leaves the selection as it was.
  const int selected = Offset(selEnd_) - Offset(selStart_);
  if (total_ - selected + int(pasted.size()) > limit_) {
    Beep();
    return false;
  }
  if (!Replace(selStart_, selEnd_, pasted.data(), int(pasted.size()), false)) {
    Beep();
    return false;
  }
  EdtClipboardAfter();
  return true;
}

// Mouse and keys.

void EdtEditor::WinMouseDown(LPNT point, bool shift, bool, bool right) {
  if (right) return;
  SetPos(Hit(point), shift);
  WinMouseMoveOn();
  WinMouseTrapOn();
  dragging_ = true;
  // Lets the first move outside the text scroll at once.
  nextScroll_ = 0;
}

void EdtEditor::WinMouseMove(LPNT point, bool, bool, bool) {
  if (!dragging_) return;
  const LONG above = text_.top - point.v, below = point.v - (text_.bottom - 1);
  if (above > 0 || below > 0) {
    const std::uint64_t now = TmrElapse();
    if (now >= nextScroll_) {
      // Limits scrolling to one row per interval, shorter when the pointer is more than 200 beyond
      // the edge; moves in between still extend the selection.
      nextScroll_ = now + (std::max(above, below) > 200 ? 100 : 250);
      ScrollTo(first_ + (above > 0 ? -1 : 1));
    }
  }
  // Follows the scroll, so that the pointer held at the edge selects the row just brought into
  // view.
  SetPos(Hit(point), true);
}

void EdtEditor::WinMouseUp(LPNT, bool, bool, bool right) {
  if (right || !dragging_) return;
  dragging_ = false;
  WinMouseMoveOff();
  WinMouseTrapOff();
}

// The point is not used: SelectWord works from the caret as it stands.
void EdtEditor::WinMouseDbl(LPNT, bool shift, bool control, bool right) {
  if (right || shift || control) return;
  SelectWord();
}

void EdtEditor::WinKey(SHORT key, bool shift, bool control) {
  // The view hands keys on without their modifiers; the keyboard says what is held.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    shift = shift || (held & Qt::ShiftModifier);
    control = control || (held & Qt::ControlModifier);
  }
  // Letters held with control turn into the key codes handled below, so both ways of reporting a
  // key take the same path.
  if (control) {
    if (key == 'C' || key == 'c') key = kKeyCopy;
    if (key == 'V' || key == 'v') key = kKeyPaste;
    if (key == 'X' || key == 'x') key = kKeyCut;
    if (key == kKeyBack) key = kKeyWordBack;
  }
  const bool extend = shift;
  switch (key) {
    case kKeyCopy:
      EdtClipCopy();
      return;
    case kKeyPaste:
      EdtClipPaste();
      return;
    case kKeyCut:
      EdtClipCut();
      return;
    case kKeyLeft:
      MoveBy(0, 1, extend);
      break;
    case kKeyRight:
      MoveBy(0, -1, extend);
      break;
    case kKeyUp:
      MoveBy(1, 0, extend);
      break;
    case kKeyDown:
      MoveBy(-1, 0, extend);
      break;
    case kKeyHome:
      if (autoScroll_) ScrollIntoView(0);
      SetPos(Pos{}, extend);
      break;
    case kKeyEnd: {
      const int last = int(lines_.size()) - 1;
      if (autoScroll_) ScrollIntoView(last);
      SetPos(Pos{last, Bare(last)}, extend);
      break;
    }
    case kKeyWordBack:
      WordBack(extend);
      break;
    default:
      // Other keys return without a redraw, as nothing has changed; the movements above break out
      // to have theirs drawn at once.
      return;
  }
  WinUpdateDoNow();
}
