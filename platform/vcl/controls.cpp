/*
 * Implements a widget that paints through a GDI-style canvas into an off-screen image and copies
 * that image to the screen. Invalid areas gather in invalid_, in device pixels; Update clips the
 * canvas to them and calls Paint, and paintEvent runs Update before it copies. Drawing outside a
 * paint goes straight into the buffer, and ShowingDevice then asks for the touched part to be
 * shown. Inside a scroll box the buffer covers just the visible area, so DeviceOffset converts
 * between widget and buffer coordinates. The cursor table and the mouse translation serve the same
 * widget.
 */
#include "platform/vcl/controls.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <exception>
#include <map>

#include "platform/vcl/scrollbox.h"

namespace vcl {
namespace {

std::map<TCursor, QCursor>& CursorTable() {
  static std::map<TCursor, QCursor> table;
  return table;
}

// A control without a host buffers at most this much of itself.
constexpr int MaxOwnBuffer = 8192;

// An exception must not leave a Qt event handler: the event is dropped and the reason told.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    qWarning("%s: %s", what, e.what());
  } catch (...) {
    qWarning("%s: unknown error", what);
  }
}

// Any button other than right and middle counts as the left one.
TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

}  // namespace

// Hands every primitive to the raster device and, outside a paint, has the widget show the part
// of the buffer it touched (hit tests and measuring draw nothing and show nothing).
class ShowingDevice : public gdi::Device {
 public:
  // Holds references only, so the owner and the raster device must outlive it; EnsureBuffer tears
  // them down in that order.
  ShowingDevice(TPaintBox& owner, gdi::RasterDevice& raster) : owner_(owner), raster_(raster) {}

  int BitsPerPixel() const override { return raster_.BitsPerPixel(); }
  gdi::Size SizePixels() const override { return raster_.SizePixels(); }
  gdi::Size PixelsPerInch() const override { return raster_.PixelsPerInch(); }
  void Flush() override { raster_.Flush(); }
  void MoveTo(gdi::Point p, const gdi::DeviceState& s) override { raster_.MoveTo(p, s); }
  void Line(gdi::Point a, gdi::Point b, const gdi::DeviceState& s) override {
    raster_.Line(a, b, s);
    Touched(Bounds({a, b}), s);
  }
  void Polyline(std::span<const gdi::Point> pts, const gdi::DeviceState& s) override {
    raster_.Polyline(pts, s);
    Touched(Bounds(pts), s);
  }
  void Polygon(std::span<const gdi::Point> pts, const gdi::DeviceState& s) override {
    raster_.Polygon(pts, s);
    Touched(Bounds(pts), s);
  }
  void Rectangle(const gdi::Rect& r, const gdi::DeviceState& s) override {
    raster_.Rectangle(r, s);
    Touched(r, s);
  }
  void FillRect(const gdi::Rect& r, const gdi::DeviceState& s) override {
    raster_.FillRect(r, s);
    Touched(r, s);
  }
  void Ellipse(const gdi::Rect& r, const gdi::DeviceState& s) override {
    raster_.Ellipse(r, s);
    Touched(r, s);
  }
  // The two radial points may lie far outside r, but the curve itself stays on the ellipse within
  // it, so r alone is reported.
  void Arc(const gdi::Rect& r, gdi::Point a, gdi::Point b, const gdi::DeviceState& s) override {
    raster_.Arc(r, a, b, s);
    Touched(r, s);
  }
  void Chord(const gdi::Rect& r, gdi::Point a, gdi::Point b, const gdi::DeviceState& s) override {
    raster_.Chord(r, a, b, s);
    Touched(r, s);
  }
  void Pie(const gdi::Rect& r, gdi::Point a, gdi::Point b, const gdi::DeviceState& s) override {
    raster_.Pie(r, a, b, s);
    Touched(r, s);
  }
  void RoundRect(const gdi::Rect& r, gdi::Size c, const gdi::DeviceState& s) override {
    raster_.RoundRect(r, c, s);
    Touched(r, s);
  }
  void TextOut(gdi::Point p, std::string_view text, const gdi::Rect* clip,
               const gdi::DeviceState& s) override {
    raster_.TextOut(p, text, clip, s);
    // Turned and aligned text may lie on any side of its point.
    Touched({INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}, s);
  }
  gdi::Size TextExtent(std::string_view text, const gdi::DeviceState& s) override {
    return raster_.TextExtent(text, s);
  }
  void StretchDib(const gdi::Rect& dst, const gdi::Dib& dib, const gdi::DeviceState& s) override {
    raster_.StretchDib(dst, dib, s);
    // A mirrored destination has its corners reversed. They are sorted because Touched moves left
    // down and right up: unsorted, left 50 and right 10 with a margin of 2 would shrink to 48 and
    // 12 instead of growing.
    Touched(gdi::Rect{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
                      std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)},
            s);
  }

 private:
  // Right and bottom are the largest coordinates themselves, not one past them; the margin added
  // in Touched covers the difference.
  static gdi::Rect Bounds(std::span<const gdi::Point> pts) {
    if (pts.empty()) return {};
    gdi::Rect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const gdi::Point& p : pts) {
      r.left = std::min(r.left, p.x);
      r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x);
      r.bottom = std::max(r.bottom, p.y);
    }
    return r;
  }
  static gdi::Rect Bounds(std::initializer_list<gdi::Point> pts) {
    return Bounds(std::span<const gdi::Point>(pts.begin(), pts.size()));
  }
  void Touched(gdi::Rect r, const gdi::DeviceState& s) {
    // During a paint, Update itself asks for the whole repainted area to be shown, so single
    // figures need not.
    if (owner_.inPaint_) return;
    // Wide pens reach half their width beyond the figure; a pixel more for rounding.
    const std::int64_t grow = std::int64_t(std::max(s.pen.width, 1)) / 2 + 2;
    const auto clampI = [](std::int64_t v) {
      return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The sums are made in 64 bits and clamped, so figures near the 32-bit limits do not wrap
    // round. A pen of width 5 gives a margin of 5 / 2 + 2 = 4 pixels, and width 0 counts as 1 and
    // gives 2.
    owner_.Drawn({clampI(r.left - grow), clampI(r.top - grow), clampI(std::int64_t(r.right) + grow),
                  clampI(std::int64_t(r.bottom) + grow)});
  }
  TPaintBox& owner_;
  gdi::RasterDevice& raster_;
};

// Replaces what the slot held. Widgets that already show the old cursor keep it until their
// SetCursor is called again.
void SetScreenCursor(TCursor slot, const QCursor& cursor) {
  CursorTable()[slot] = cursor;
}

bool HasScreenCursor(TCursor slot) {
  return CursorTable().count(slot) != 0;
}

// The built-in cursors are matched first, so a table entry under one of their numbers is not
// consulted. A number found in neither place gives the arrow.
QCursor ScreenCursor(TCursor cursor) {
  switch (cursor) {
    case crDefault:
    case crArrow:
      return QCursor(Qt::ArrowCursor);
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
      return QCursor(Qt::WaitCursor);
    case crDrag:
      return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    default:
      break;
  }
  const auto it = CursorTable().find(cursor);
  return it != CursorTable().end() ? it->second : QCursor(Qt::ArrowCursor);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TPaintBox::TPaintBox(QWidget* owner) : QWidget(owner) {
  // Qt does not erase the background of an opaque widget, so paintEvent has to cover the exposed
  // area from the buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends move events only while a button is held down.
  setMouseTracking(true);
}

TPaintBox::~TPaintBox() = default;

// A host is looked for two levels up, with the direct parent as the pane between. Any other kind
// of grandparent, or none, gives null, and the control then works without scrolling.
TScrollBoxEx* TPaintBox::Host() const {
  QWidget* p = parentWidget();
  if (!p) return nullptr;
  return dynamic_cast<TScrollBoxEx*>(p->parentWidget());
}

// For a window without a parent, x() is a place on the screen, which means nothing to the device
// area; hence 0.
int TPaintBox::Left() const {
  return parentWidget() ? x() : 0;
}

int TPaintBox::Top() const {
  return parentWidget() ? y() : 0;
}

void TPaintBox::SetBounds(int left, int top, int w, int h) {
  w = std::max(w, 0), h = std::max(h, 0);
  if (parentWidget())
    setGeometry(left, top, w, h);
  else
    resize(w, h);  // a window keeps its place on the screen
  // Comes after the geometry is set, so that the host works from the new bounds.
  if (TScrollBoxEx* host = Host()) host->UpdateScrollRange();
}

int TPaintBox::HostScrollX() const {
  const TScrollBoxEx* h = Host();
  return h ? h->HorzPosition() : 0;
}

int TPaintBox::HostScrollY() const {
  const TScrollBoxEx* h = Host();
  return h ? h->VertPosition() : 0;
}

// The buffer takes its width from here: the host's visible width, or the control's own up to the
// limit. A control 10000 wide without a host gets a buffer of 8192.
int TPaintBox::HostClientWidth() const {
  const TScrollBoxEx* h = Host();
  return h ? h->ClientWidth() : std::min(width(), MaxOwnBuffer);
}

int TPaintBox::HostClientHeight() const {
  const TScrollBoxEx* h = Host();
  return h ? h->ClientHeight() : std::min(height(), MaxOwnBuffer);
}

// Widget coordinate plus this offset gives the device coordinate. A control scrolled to x = -30 in
// its host shows device column 70 at its own column 100; going from device to widget subtracts the
// offset.
QPoint TPaintBox::DeviceOffset() const {
  return Host() ? pos() : QPoint(0, 0);
}

// Makes the buffer match the visible size, and does nothing when it already does. A change of size
// replaces canvas and devices, so references taken earlier from Canvas or BufferDevice end here,
// along with any state selected into the old canvas. The minimum of 1 keeps the image from being
// null.
void TPaintBox::EnsureBuffer() {
  const int w = std::max(HostClientWidth(), 1), h = std::max(HostClientHeight(), 1);
  if (device_ && buffer_.width() == w && buffer_.height() == h) return;
  // Taken down from the top, as the canvas draws on showing_, which draws on device_, which draws
  // on the buffer replaced next.
  canvas_.reset();
  showing_.reset();
  device_.reset();
  buffer_ = QImage(w, h, QImage::Format_RGB32);
  buffer_.fill(Qt::white);
  device_ = std::make_unique<gdi::RasterDevice>(buffer_);
  showing_ = std::make_unique<ShowingDevice>(*this, *device_);
  canvas_ = std::make_unique<gdi::Canvas>(*showing_);
  // The new buffer is blank, so all of it has to be painted again.
  invalid_ = QRegion(0, 0, w, h);
}

gdi::Canvas& TPaintBox::Canvas() {
  EnsureBuffer();
  return *canvas_;
}

// Takes device pixels, cuts them to the buffer and moves them to widget coordinates. The right and
// bottom edges count as inside here, which makes the area at most a pixel larger.
void TPaintBox::Drawn(const gdi::Rect& d) {
  // Shown at the next paint of the widget, which blits that part of the buffer.
  const QRect device = QRect(QPoint(d.left, d.top), QPoint(d.right, d.bottom))
                           .intersected(QRect(0, 0, buffer_.width(), buffer_.height()));
  if (device.isEmpty()) return;
  QWidget::update(device.translated(-DeviceOffset()));
}

QImage& TPaintBox::BackBuffer() {
  EnsureBuffer();
  return device_->image();
}

gdi::RasterDevice& TPaintBox::BufferDevice() {
  EnsureBuffer();
  return *device_;
}

void TPaintBox::Invalidate() {
  EnsureBuffer();
  // Noting the present place lets GeometryChanged recognise a late resize or move event for the
  // same bounds and skip a second full repaint.
  placed_ = QRect(Left(), Top(), width(), height());
  invalid_ = QRegion(0, 0, buffer_.width(), buffer_.height());
  QWidget::update();
}

void TPaintBox::InvalidateRect(const gdi::Rect& r) {
  InvalidateRegion(gdi::Region::FromRect(r));
}

// The region is in device pixels and adds to what is already invalid. Nothing is painted yet: that
// waits for Update, called directly or by the next paint event.
void TPaintBox::InvalidateRegion(const gdi::Region& r) {
  EnsureBuffer();
  const QRegion part = r.qregion().intersected(QRect(0, 0, buffer_.width(), buffer_.height()));
  invalid_ += part;
  QWidget::update(part.translated(-DeviceOffset()));
}

void TPaintBox::Update() {
  EnsureBuffer();
  // The part of the device area the control covers is all that Paint can draw.
  const QRegion todo = invalid_;
  // Cleared before Paint runs, so that areas invalidated during Paint stay marked for the next
  // Update. An area whose Paint throws is not tried again until it is invalidated anew.
  invalid_ = QRegion();
  // This also ends the chain when Update runs inside a paint event: the QWidget::update below asks
  // for one more event, which finds nothing invalid and just copies the buffer.
  if (todo.isEmpty()) return;
  gdi::Canvas& c = *canvas_;
  // Saved before the clip is selected, so that RestoreDC removes the clip together with whatever
  // Paint selected, on the failing path too.
  const int depth = c.SaveDC();
  const gdi::Region clip(todo);
  c.SelectClipRegion(&clip);
  inPaint_ = true;
  try {
    Paint();
  } catch (...) {
    // The flag has to fall here as well; left set, it would keep later drawing outside a paint
    // from being shown.
    inPaint_ = false;
    c.RestoreDC(depth);
    throw;
  }
  inPaint_ = false;
  c.RestoreDC(depth);
  device_->Flush();
  QWidget::update(todo.translated(-DeviceOffset()));
}

// The buffer is up to date on return, while the screen follows with the next paint event.
void TPaintBox::Repaint() {
  Invalidate();
  Update();
}

void TPaintBox::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  setCursor(ScreenCursor(cursor));
}

void TPaintBox::DeviceAreaChanged() {
  EnsureBuffer();
  Invalidate();
}

void TPaintBox::MouseDown(TMouseButton, TShiftState, int, int) {}
void TPaintBox::MouseMove(TShiftState, int, int) {}
void TPaintBox::MouseUp(TMouseButton, TShiftState, int, int) {}
void TPaintBox::DblClick() {}

void TPaintBox::paintEvent(QPaintEvent* event) {
  // Runs before the copy so that the buffer is current, and makes the buffer if there is none yet.
  // If Paint throws, the copy still takes place with what the buffer holds.
  Guarded("paint", [this] { Update(); });
  QPainter p(this);
  const QPoint off = DeviceOffset();
  // The buffer holds the device area; the widget shows the part of it that it covers.
  for (const QRect& r : event->region()) {
    // Target in widget coordinates, source in device coordinates: with an offset of -30, the
    // widget's column 100 is read from the buffer's column 70.
    p.drawImage(r.topLeft(), device_->image(), r.translated(off));
  }
}

void TPaintBox::GeometryChanged() {
  // A resize event that Qt delivers late (before the first show) changes nothing.
  const QRect now(Left(), Top(), width(), height());
  // The position is compared too, because scrolling in a host moves the control without resizing
  // it, and the buffer then needs other content.
  if (now == placed_) return;
  placed_ = now;
  DeviceAreaChanged();
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GeometryChanged();
}

void TPaintBox::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Within a host the device area stays and the control's place in it moved.
  if (Host()) GeometryChanged();
}

// Handlers get positions in the control's own coordinates, not the buffer's, so a scrolled control
// reports the same point for the same spot of its content.
void TPaintBox::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse down", [&] {
    MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
  });
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse move",
          [&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guarded("mouse up", [&] {
    // On a release Qt's buttons() no longer includes the button that went up, so the shift state
    // lacks it and the first argument alone names it.
    MouseUp(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
  });
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e) {
  // The platform sends a press with the double-click flag, then the double click.
  const QPoint p = e->position().toPoint();
  Guarded("double click", [&] {
    // Both calls share one guard: when MouseDown throws, DblClick is not called.
    MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, p.x(),
              p.y());
    DblClick();
  });
}

}  // namespace vcl
