#pragma once
// The in-place edit: a native edit control over a label of a window, child of the window's view.
// It closes on Enter, Escape or losing the focus as its flags say, or when the window closes it;
// the window then hands the text on. Inside the library only.

#include <functional>
#include <string>

#include "system/core/types.h"
#include "system/core/util.h"

class QWidget;
class WinWindow;

inline constexpr USHORT kWinEditEnterCloses = 2;
inline constexpr USHORT kWinEditFocusCloses = 4;
inline constexpr USHORT kWinEditEscapeCloses = 8;
inline constexpr USHORT kWinEditSelectAll = 0x100;
inline constexpr USHORT kWinEditSingleLine = 0x200;
inline constexpr int kWinEditControlId = 999;

// Every LF not after a CR and every CR not before an LF becomes CR LF.
std::string WinEditNormaliseBreaks(const char* text, std::size_t length);

class __attribute__((visibility("hidden"))) WinInPlaceEdit {
 public:
  // What the edit needs of its window: the box rule works in the view's device pixels.
  struct Setup {
    SHORT id = 0;
    USHORT flags = 0;
    eUtlAnchor anchor = eUtlAnchorCentre;
    int anchorH = 0, anchorV = 0;  // device pixels of the view
    int lineHeight = 1;            // device pixels
    int minWidth = 1, minHeight = 1;
    int caretX = 0, caretY = 0;  // device pixels of the view
    int limit = 0;               // characters, CR LF counted as two; 0 or less: no limit
  };
  // `measure` answers the width and height in device pixels of a text (CR LF line ends) in the
  // window's font; `close` is asked to close the edit (the window's WinEditTextInRectDestroy).
  WinInPlaceEdit(WinWindow* owner, QWidget* parent, const Setup& setup, const std::string& text,
                 std::function<void(const std::string&, int*, int*)> measure,
                 std::function<void()> close);
  ~WinInPlaceEdit();
  WinInPlaceEdit(const WinInPlaceEdit&) = delete;
  WinInPlaceEdit& operator=(const WinInPlaceEdit&) = delete;

  SHORT Id() const { return setup_.id; }
  WinWindow* Owner() const { return owner_; }
  // The text as the library keeps it: bytes, CR LF line ends.
  std::string Text() const;
  // The native control (null once it went with its view).
  QWidget* Widget() const;
  // The box rule again: after each change of the text.
  void Layout();

  // The edit operations of the view.
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void SelectAll();
  void Undo();
  bool CanUndo() const;
  bool HasSelection() const;

 private:
  class Filter;
  friend class Filter;
  void Changed();

  WinWindow* owner_;
  Setup setup_;
  std::function<void(const std::string&, int*, int*)> measure_;
  std::function<void()> close_;
  struct Native;
  Native* native_;
};
