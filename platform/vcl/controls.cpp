#include "platform/vcl/controls.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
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

void SetScreenCursor(TCursor slot, const QCursor& cursor) {
  CursorTable()[slot] = cursor;
}

bool HasScreenCursor(TCursor slot) {
  return CursorTable().count(slot) != 0;
}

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
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

TPaintBox::~TPaintBox() = default;

TScrollBoxEx* TPaintBox::Host() const {
  QWidget* p = parentWidget();
  if (!p) return nullptr;
  return dynamic_cast<TScrollBoxEx*>(p->parentWidget());
}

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

int TPaintBox::HostClientWidth() const {
  const TScrollBoxEx* h = Host();
  return h ? h->ClientWidth() : std::min(width(), MaxOwnBuffer);
}

int TPaintBox::HostClientHeight() const {
  const TScrollBoxEx* h = Host();
  return h ? h->ClientHeight() : std::min(height(), MaxOwnBuffer);
}

QPoint TPaintBox::DeviceOffset() const {
  return Host() ? pos() : QPoint(0, 0);
}

void TPaintBox::EnsureBuffer() {
  const int w = std::max(HostClientWidth(), 1), h = std::max(HostClientHeight(), 1);
  if (device_ && buffer_.width() == w && buffer_.height() == h) return;
  canvas_.reset();
  device_.reset();
  buffer_ = QImage(w, h, QImage::Format_RGB32);
  buffer_.fill(Qt::white);
  device_ = std::make_unique<gdi::RasterDevice>(buffer_);
  canvas_ = std::make_unique<gdi::Canvas>(*device_);
  invalid_ = QRegion(0, 0, w, h);
}

gdi::Canvas& TPaintBox::Canvas() {
  EnsureBuffer();
  // Drawing outside a paint shows at the next paint of the widget.
  if (!inPaint_) QWidget::update();
  return *canvas_;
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
  placed_ = QRect(Left(), Top(), width(), height());
  invalid_ = QRegion(0, 0, buffer_.width(), buffer_.height());
  QWidget::update();
}

void TPaintBox::InvalidateRect(const gdi::Rect& r) {
  InvalidateRegion(gdi::Region::FromRect(r));
}

void TPaintBox::InvalidateRegion(const gdi::Region& r) {
  EnsureBuffer();
  invalid_ += r.qregion().intersected(QRect(0, 0, buffer_.width(), buffer_.height()));
  QWidget::update();
}

void TPaintBox::Update() {
  EnsureBuffer();
  // The part of the device area the control covers is all that Paint can draw.
  const QRegion todo = invalid_;
  invalid_ = QRegion();
  if (todo.isEmpty()) return;
  gdi::Canvas& c = *canvas_;
  const int depth = c.SaveDC();
  const gdi::Region clip(todo);
  c.SelectClipRegion(&clip);
  inPaint_ = true;
  try {
    Paint();
  } catch (...) {
    inPaint_ = false;
    c.RestoreDC(depth);
    throw;
  }
  inPaint_ = false;
  c.RestoreDC(depth);
  device_->Flush();
  QWidget::update();
}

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
  Update();
  QPainter p(this);
  const QPoint off = DeviceOffset();
  // The buffer holds the device area; the widget shows the part of it that it covers.
  for (const QRect& r : event->region()) {
    p.drawImage(r.topLeft(), device_->image(), r.translated(off));
  }
}

void TPaintBox::GeometryChanged() {
  // A resize event that Qt delivers late (before the first show) changes nothing.
  const QRect now(Left(), Top(), width(), height());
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

void TPaintBox::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  MouseUp(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e) {
  // The platform sends a press with the double-click flag, then the double click.
  const QPoint p = e->position().toPoint();
  MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, p.x(),
            p.y());
  DblClick();
}

}  // namespace vcl
