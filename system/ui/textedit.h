#pragma once
// EdtEditor: a multi-line text control drawn by the framework on its window: a store of displayed
// lines wrapped inside margins, a selection with a caret, hard line ends, a character limit,
// read-only mode, clipboard cut, copy and paste, keyboard and mouse navigation, automatic scrolling
// and an optional vertical scroll bar. Text reaches it through EdtSet and paste; typed characters
// are for subclasses (EdtCharBefore, EdtCharAfter).
//
// Texts are bytes; a zero byte ends a text. The whole text never holds more than the limit (at most
// 32767 characters).

#include <cstdint>
#include <string>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"
#include "system/ui/winwindow.h"

// Line ends: 0 none (setting it removes every line feed); any other value keeps line feeds as
// paragraph ends.
enum eEdtCRType : int { eEdtCRTypeNone = 0, eEdtCRTypeLineFeed = 1 };

class LQ_API EdtEditor : public WinWindow {
 public:
  EdtEditor(TskKovaModule* module, WinWindow* parent, SHORT resourceId);
  ~EdtEditor() override;

  using WinWindow::WinUpdate;
  void WinCreateDone() override;
  void WinFocusGiven() override;
  void WinFocusTaken() override;
  void WinSize(LONG height, LONG width) override;
  void WinUpdate(LRCT* rect) override;
  void WinMouseUp(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseDown(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseDbl(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseMove(LPNT point, bool shift, bool control, bool right) override;
  // 3 copy, 22 paste, 24 cut (also the letters with control), 37 to 40 the arrows, 36 the start and
  // 35 the end of the text, 255 a word back (also backspace with control); shift extends.
  void WinKey(SHORT key, bool shift, bool control) override;
  // 0 a line up, 1 a line down, 2 a page up, 3 a page down, 4 and 5 to the line given.
  void WinVScroll(SHORT code, SHORT position) override;

  virtual bool EdtInited();
  virtual void EdtRectDrawGet(LRCT* rect);
  virtual void EdtRectClientGet(LRCT* rect);
  virtual void EdtRectOuterGet(LRCT* rect);
  // Places the control (in the logical units of the window it draws in) so that its text rectangle
  // is the one given.
  virtual void EdtMoveClient(LRCT* rect);
  // Places the control on the rectangle shrunk by 1 on each side.
  virtual void EdtMoveOuter(LRCT* rect);
  virtual void EdtShow();
  virtual void EdtHide();
  virtual void EdtFront();
  virtual eEdtCRType EdtCRTypeGet();
  virtual eEdtCRType EdtCRTypeSet(eEdtCRType type);
  virtual void EdtFontGet(WinFont* font);
  virtual void EdtFontSet(WinFont* font);
  virtual SHORT EdtLimitGet();
  // A negative limit means 32767; a smaller limit than before cuts the text.
  virtual SHORT EdtLimitSet(SHORT limit);
  virtual bool EdtReadOnlyGet();
  virtual bool EdtReadOnlySet(bool on);
  virtual bool EdtVScrollBarGet();
  virtual bool EdtVScrollBarSet(bool on);
  virtual bool EdtWrapGet();
  virtual bool EdtWrapSet(bool on);
  virtual bool EdtScrollGet();
  virtual bool EdtScrollSet(bool on);
  virtual void EdtMarginGet(SHORT* top, SHORT* left, SHORT* bottom, SHORT* right);
  virtual void EdtMarginSet(SHORT top, SHORT left, SHORT bottom, SHORT right);
  virtual bool EdtClipCut();
  virtual bool EdtClipCopy();
  virtual bool EdtClipPaste();
  virtual bool EdtClear(bool selectionOnly);
  virtual SHORT EdtCharCount();
  // At most size characters and a zero byte (size + 1 bytes); nothing but the zero for size <= 0.
  virtual void EdtGet(char* buffer, SHORT size);
  // The whole text and a zero byte: the buffer must hold EdtCharCount() + 1 bytes.
  virtual void EdtGet(char* buffer);
  // A negative length means up to the zero byte. Text beyond the limit is cut off.
  virtual bool EdtSet(char* text, SHORT length);
  virtual bool EdtSet(char* text);
  // Offsets from the start of the text, line feeds counted.
  virtual bool EdtSelectionGet(SHORT* start, SHORT* end);
  virtual void EdtSelectionSet(SHORT start, SHORT end);
  virtual bool EdtCharBefore(SHORT* character, bool* shift, bool* control);
  virtual bool EdtCharAfter();
  virtual void EdtClipboardAfter();
  virtual void EdtFocusGiven();
  virtual void EdtFocusTaken();

  // Not virtual.
  std::string EdtText() const;
  // The displayed lines, each with its line feed when it ends a paragraph; a text that ends with a
  // line feed has an empty last line.
  int EdtLineCount() const { return int(lines_.size()); }
  const std::string& EdtLine(int row) const { return lines_[std::size_t(row)]; }
  struct Pos {
    int row = 0, col = 0;
    bool operator==(const Pos&) const = default;
  };
  Pos EdtCaretGet() const { return caret_; }
  SHORT EdtFirstVisibleGet() const { return SHORT(first_); }
  // Where the caret is drawn: its baseline point.
  LPNT EdtCaretPoint();

 private:
  struct Positions;
  int Full(int row) const { return int(lines_[std::size_t(row)].size()); }
  int Bare(int row) const;  // without the line feed
  bool EndsParagraph(int row) const;
  LONG Width(const std::string& s, std::size_t n);
  LONG LineHeight();
  LONG Descent();
  LONG DrawWidth() const { return text_.right - text_.left; }
  Pos Clamp(Pos p) const;
  int Offset(Pos p) const;
  Pos FromOffset(int offset) const;
  // Replaces the range with the text (characters up to the zero byte, at most `length` when it is
  // not negative); cut: what passes the limit is dropped, else the whole replacement is refused.
  bool Replace(Pos start, Pos end, const char* text, int length, bool cut);
  int Fitting(const std::string& line, int bare, LONG width, bool* fits);
  void Rewrap(int from, int endRow);
  void RewrapAll();
  void KeepTail();
  void Join(int row);
  void MoveTail(int row, int col, bool asNewLine);
  void EraseLine(int row);
  void InsertLine(int row, std::string text);
  void SetPos(Pos p, bool extend);
  bool StepBack(Pos& p, char* ch) const;
  bool StepOn(Pos& p, char* ch) const;
  static bool Before(Pos a, Pos b) { return a.row < b.row || (a.row == b.row && a.col < b.col); }
  void MoveBy(int lines, int chars, bool extend);
  void WordBack(bool extend);
  Pos Hit(LPNT point);
  void ScrollTo(int line);
  void ScrollIntoView(int row);
  int VisibleLines();
  int LastFirst();
  void UpdateScrollRange();
  void InvalidateRows(int from, int to);
  void InvalidateAll();
  void ToStart();
  void Beep();
  void SelectWord();
  LRCT RowRect(int row);

  bool inited_ = true;
  std::vector<std::string> lines_{std::string()};
  int total_ = 0;
  int limit_ = 32767;
  bool wrap_ = true;
  Pos selStart_, selEnd_, caret_, anchor_;
  SHORT margin_[4] = {4, 4, 4, 4};  // top, left, bottom, right
  int first_ = 0;
  LRCT client_{};
  LRCT text_{};
  int scrollFirst_ = 0, scrollLast_ = 0;
  eEdtCRType crType_ = eEdtCRTypeLineFeed;
  bool readOnly_ = false;
  bool scrollBar_ = false;
  bool autoScroll_ = true;
  bool visible_ = true;
  bool dragging_ = false;
  std::uint64_t nextScroll_ = 0;
};

// The text clipboard the control uses (the system clipboard unless a test installs its own).
class EdtClipboard {
 public:
  virtual ~EdtClipboard() = default;
  virtual bool Clear() = 0;
  virtual bool Open(bool forWriting) = 0;
  virtual void Close() = 0;
  virtual bool TextAvailable() = 0;
  // A copy of the text; the length is the characters before the first zero byte.
  virtual std::string TextGet() = 0;
  virtual bool TextPut(const char* text, unsigned length) = 0;
};
// Installs a clipboard (null: the system's); returns the one before.
EdtClipboard* EdtClipboardInstall(EdtClipboard* clipboard);
// Counts beeps instead of sounding them while installed (null: sound again).
void EdtBeepCounterInstall(int* counter);
