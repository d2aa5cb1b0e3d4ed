#pragma once
// A native view for the framework's windows: a widget with a persistent back buffer. Drawing goes
// into the back buffer at any moment through the view's device context; a paint event first lets
// the window repaint what was invalidated, then blits the back buffer. Mouse, keys, size, focus
// and visibility arrive at the view's client as the platform's messages carry them (device pixels,
// virtual-key codes).

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/gdi/types.h"
#include "platform/win/dc.h"
#include "platform/win/vkeys.h"

class QKeyEvent;

namespace win {

// The virtual-key code of a key event: letters and digits as their upper-case character, the keys
// of vkeys.h by their codes, F1 to F24 from 0x70; 0 for a key without one and for the pause and
// lock keys.
int VirtualKey(const QKeyEvent& event);

// Show commands of a window's placement.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

// What a view reports. Points are device pixels of the view's client area.
class ViewClient {
 public:
  virtual ~ViewClient() = default;
  // Repaint the device rectangle into the back buffer; the context's clip is set to it.
  virtual void ViewPaint(const gdi::Rect& clip) = 0;
  enum class Mouse { Down, Up, Double, Move };
  virtual void ViewMouse(Mouse kind, gdi::Point p, bool shift, bool control, bool right) = 0;
  virtual void ViewKey(int virtualKey, bool up) = 0;
  virtual void ViewSize(int height, int width) = 0;
  virtual void ViewShown() = 0;
  virtual void ViewFocus(bool gained) = 0;
  // The user asked to close the view's top-level window; true lets it close.
  virtual bool ViewClose() = 0;
  // A scroll bar of the view (0 horizontal, 1 vertical) moved: the platform's scroll code
  // (0 line up ... 8 end scroll) and the position.
  virtual void ViewScroll(int bar, int code, int position) {
    (void)bar, (void)code, (void)position;
  }
};

class View : public QWidget {
 public:
  explicit View(QWidget* parent = nullptr);
  ~View() override;

  void SetClient(ViewClient* client) { client_ = client; }
  ViewClient* Client() const { return client_; }

  // The device context over the back buffer (always the same object). Drawing through it marks the
  // view for presenting: call Drawn() after drawing outside a paint event.
  DC& Context() { return *dc_; }
  const QImage& BackBuffer() const { return buffer_; }
  void Drawn();
  // Finishes painting into the back buffer and shows it at the next paint event.
  void Present();

  // Marks a device rectangle for repainting (null: the whole view); erase fills it with white
  // before the client repaints it.
  void Invalidate(const gdi::Rect* device, bool erase);
  bool UpdatePending() const { return !dirty_.isEmpty(); }
  // Repaints what is invalid now, without waiting for the event loop.
  void UpdateNow();
  // True while a paint event runs.
  bool Painting() const { return painting_; }

  // Placement: the normal rectangle (device pixels in the parent, or on the screen for a top-level
  // view) and the show command.
  int ShowCommand() const;
  QRect NormalRect() const;

  // The view's own scroll bars, as records: position, range and page per bar (0 horizontal,
  // 1 vertical); a disabled bar keeps its values.
  struct ScrollBar {
    int pos = 0, min = 0, max = 0, page = 0;
    bool enabled = true;
  };
  ScrollBar& Bar(int which) { return bars_[which == 1 ? 1 : 0]; }
  // A scroll bar action: the bar's position follows a thumb code (4 track end, 5 tracking), then
  // the client hears of it.
  void ScrollAction(int bar, int code, int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Repaint(const QRegion& region);
  void Mouse(ViewClient::Mouse kind, QMouseEvent* event);

  ViewClient* client_ = nullptr;
  QImage buffer_;
  std::unique_ptr<DC> dc_;
  QRegion dirty_;
  bool painting_ = false;
  bool presentPending_ = false;
  ScrollBar bars_[2];
};

// Plain widget queries, out of line: the system library calls these rather than the widget's
// inline members, whose copies would otherwise join its exported symbols.
bool IsVisible(const QWidget* w);
QSize SizeOf(const QWidget* w);
QRect RectOf(const QWidget* w);
QRect GeometryOf(const QWidget* w);
void MoveTo(QWidget* w, int x, int y);

// The pixels per inch of the screen a view is shown on (of the primary screen without one; 96
// without a screen).
int ScreenPixelsPerInch(const QWidget* widget);
// The available geometry of the screen that holds most of the rectangle (the primary screen when
// it lies on none); an empty rectangle without a screen.
QRect ScreenAvailableFor(const QRect& rect);

}  // namespace win
