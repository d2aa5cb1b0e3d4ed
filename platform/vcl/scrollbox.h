#pragma once
#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>

class QKeyEvent;

namespace vcl {

class TPaintBox;

// Scroll codes of the platform's scroll messages.
enum TScrollCode : std::uint16_t {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// The scroll box of the class library: its controls keep their places in a scrolled plane, the
// range reaches to the right and bottom edges of the furthest visible control, and scrolling moves
// every control (a control's left and top become negative as the box scrolls). The controls are
// children of the viewport, which is the client area.
class TScrollBoxEx : public QAbstractScrollArea {
 public:
  using TScrollNotifyEvent =
      std::function<void(TScrollBoxEx* sender, std::uint16_t code, bool horz)>;
  using TWantSpecialKeyEvent =
      std::function<void(TScrollBoxEx* sender, std::uint16_t charCode, bool& wanted)>;
  using TKeyEvent = std::function<void(TScrollBoxEx* sender, std::uint16_t& key, unsigned shift)>;
  using TKeyPressEvent = std::function<void(TScrollBoxEx* sender, char& key)>;

  explicit TScrollBoxEx(QWidget* owner = nullptr);
  ~TScrollBoxEx() override;

  // The thumb follows the mouse while it is dragged.
  bool SmoothScrolling = true;
  TScrollNotifyEvent OnScroll;
  TWantSpecialKeyEvent OnWantSpecialKey;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // Where the children are placed: the client area.
  QWidget* ClientArea() const { return viewport(); }
  int ClientWidth() const;
  int ClientHeight() const;

  // Scroll positions and ranges in pixels.
  int HorzPosition() const;
  int VertPosition() const;
  int HorzRange() const;  // the extent of the scrolled plane (0 when it fits)
  int VertRange() const;
  // Scrolls to the position (clamped to the range); controls move, OnScroll is not fired.
  void SetHorzPosition(int pos);
  void SetVertPosition(int pos);

  // Recomputes the ranges from the visible controls.
  void UpdateScrollRange();

  // The horizontal and vertical scroll message: the inherited scrolling by the code (and, for
  // thumb codes, the position), then OnScroll.
  void ScrollMessage(bool horz, std::uint16_t code, int thumbPos = 0);

  // The special-key query: whether the box wants the key itself (answered by OnWantSpecialKey).
  bool WantsSpecialKey(std::uint16_t charCode);

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Action(bool horz, int action);
  void NotifyControls();
  bool inRangeUpdate_ = false;
  int rangeW_ = 0, rangeH_ = 0;  // the extent of the scrolled plane
};

}  // namespace vcl
