#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"

class QMenu;

// The class library's control layer: mouse buttons, shift states, cursors and the paint box whose
// canvas is a persistent back buffer.
namespace vcl {

enum TMouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// The shift state of a mouse or key event, as a set of flags.
using TShiftState = unsigned;
enum : unsigned {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};

enum TDragState : int { dsDragEnter = 0, dsDragLeave = 1, dsDragMove = 2 };

// Cursor numbers: the stock ones are negative, slots above 0 are the program's own.
using TCursor = int;
enum : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
};

// The screen's cursor table: the program's own cursors live in slots above 0.
void SetScreenCursor(TCursor slot, const QCursor& cursor);
// The Qt cursor of a cursor number; an empty slot gives the arrow.
QCursor ScreenCursor(TCursor cursor);
// Whether a slot above 0 has been filled.
bool HasScreenCursor(TCursor slot);

// The shift state of a Qt event's modifiers and buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

class TScrollBoxEx;
class ShowingDevice;

// A control that paints into a back buffer which it keeps. The buffer covers the client area of
// the host scroll box the control sits in (so device pixels are pixels of that client area), or
// the control itself when it has no such host. Drawing on Canvas() outside a paint goes into the
// buffer at once and shows at the next paint of the widget; Paint() redraws only what was
// invalidated, with the canvas clipped to it.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* owner = nullptr);
  ~TPaintBox() override;

  // The canvas of the back buffer. Its mapping is whatever the last user left.
  gdi::Canvas& Canvas();
  // The back buffer itself; its size is that of the device area.
  QImage& BackBuffer();
  gdi::RasterDevice& BufferDevice();

  // Position inside the host (negative once the host has scrolled); 0 without a host.
  int Left() const;
  int Top() const;
  int Width() const { return width(); }
  int Height() const { return height(); }
  // Moves and sizes the control; the host adjusts its scroll range.
  void SetBounds(int left, int top, int width, int height);

  // The scroll box hosting the control, or null.
  TScrollBoxEx* Host() const;
  int HostScrollX() const;
  int HostScrollY() const;
  // The size of the device area: the host's client area, or the control's own size.
  int HostClientWidth() const;
  int HostClientHeight() const;

  // Marks device pixels for painting; nothing is erased.
  void Invalidate();
  void InvalidateRect(const gdi::Rect& device);
  void InvalidateRegion(const gdi::Region& device);
  // What is invalid and not yet painted, in device pixels.
  const QRegion& InvalidRegion() const { return invalid_; }
  // Paints what is invalid into the back buffer now (the platform's immediate update) and
  // schedules showing it.
  void Update();
  // Invalidate, then Update.
  void Repaint();
  // True while Paint runs.
  bool InPaint() const { return inPaint_; }

  // The control's cursor; crNone hides it.
  void SetCursor(TCursor cursor);
  TCursor Cursor() const { return cursor_; }

  // The ordinary popup menu; not owned.
  QMenu* PopupMenu = nullptr;

  // The host's client area changed size or the control moved: the buffer is redrawn whole.
  void DeviceAreaChanged();

  // The handlers the widget calls; public so that tests drive the control as the widget does.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DblClick();

 protected:
  // Draws the invalid part on Canvas(); the canvas's clip region is the invalid region.
  virtual void Paint() {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void EnsureBuffer();
  void GeometryChanged();
  friend class ShowingDevice;
  void Drawn(const gdi::Rect& device);  // something was drawn there outside a paint
  QPoint DeviceOffset() const;          // client point + offset = device point

  QImage buffer_;
  std::unique_ptr<gdi::RasterDevice> device_;
  std::unique_ptr<ShowingDevice> showing_;  // over device_: schedules showing what is drawn
  std::unique_ptr<gdi::Canvas> canvas_;
  QRegion invalid_;
  QRect placed_;  // where the control was when the buffer was last made or invalidated whole
  bool inPaint_ = false;
  TCursor cursor_ = crDefault;
};

}  // namespace vcl
