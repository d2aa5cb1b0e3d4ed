/*
 * Keeps a back buffer for a widget and has its client redraw only the invalid parts. Invalidate
 * collects them in dirty_; UpdateNow and paint events hand them to Repaint, which calls the client
 * under a matching clip, and paintEvent copies the exposed part of the buffer to the widget.
 * Input, focus, size and close events become ViewClient calls, which are skipped while no client
 * is set. The device context draws into buffer_ itself, so it is flushed before other code paints
 * on, copies or replaces the image.
 */
#include "platform/win/view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace win {

int VirtualKey(const QKeyEvent& event) {
  const int vk = VirtualKeyFromQt(event.key());
  // A view's clients get no pause or lock keys.
  switch (vk) {
    case VK_PAUSE:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return 0;
    default:
      return vk;
  }
}

bool IsVisible(const QWidget* w) {
  return w && w->isVisible();
}
// A missing widget gives the invalid size of -1 by -1, which differs from a real empty widget's 0
// by 0.
QSize SizeOf(const QWidget* w) {
  return w ? w->size() : QSize();
}
QRect RectOf(const QWidget* w) {
  return w ? w->rect() : QRect();
}
QRect GeometryOf(const QWidget* w) {
  return w ? w->geometry() : QRect();
}
void MoveTo(QWidget* w, int x, int y) {
  if (w) w->move(x, y);
}

int ScreenPixelsPerInch(const QWidget* widget) {
  const QScreen* screen = widget ? widget->screen() : nullptr;
  if (!screen && qGuiApp) screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  // Adding one half rounds to the nearest whole number: 95.6 becomes 96 and 120.4 becomes 120.
  const int dpi = int(screen->logicalDotsPerInchX() + 0.5);
  return dpi > 0 ? dpi : 96;
}

QRect ScreenAvailableFor(const QRect& rect) {
  if (!qGuiApp) return {};
  QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->geometry().intersected(rect);
    // A screen that does not touch the rectangle gives area 0, which never beats the starting 0,
    // so the primary screen is used when none does.
    const qint64 area = qint64(common.width()) * common.height();
    if (area > bestArea) best = s, bestArea = area;
  }
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : QRect();
}

View::View(QWidget* parent) : QWidget(parent) {
  // Qt need not clear the background first, because paintEvent covers the whole exposed region
  // from the buffer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  const int ppi = ScreenPixelsPerInch(this);
  // The size is kept to at least 1 by 1, since a QImage with a zero side is null and cannot be
  // painted on.
  buffer_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  buffer_.fill(Qt::white);
  SetPixelsPerInch(buffer_, ppi, ppi);
  dc_ = std::make_unique<DC>(buffer_);
  dirty_ = QRegion(buffer_.rect());
}

View::~View() = default;

void View::Drawn() {
  // Several drawings before the next paint event share one update; paintEvent clears the flag.
  if (presentPending_) return;
  presentPending_ = true;
  update();
}

void View::Present() {
  dc_->Flush();
  Drawn();
}

void View::Invalidate(const gdi::Rect* device, bool erase) {
  // The limit is the buffer, which can be larger than the widget because it never shrinks.
  const QRegion region =
      device ? QRegion(QRect(device->left, device->top, device->Width(), device->Height()))
                   .intersected(QRegion(buffer_.rect()))
             : QRegion(buffer_.rect());
  if (region.isEmpty()) return;
  if (erase) {
    // Pending drawing must land first, or it could reach the image after the white fill and cover
    // it.
    dc_->Flush();
    QPainter p(&buffer_);
    for (const QRect& r : region) p.fillRect(r, Qt::white);
  }
  dirty_ += region;
  update(region);
}

void View::UpdateNow() {
  if (dirty_.isEmpty()) return;
  Repaint(dirty_);
  repaint(dirty_.boundingRect());
}

void View::Repaint(const QRegion& region) {
  const QRegion todo = dirty_.intersected(region);
  if (todo.isEmpty() || !client_) {
    // Without a client nobody can repaint the region, so it is dropped rather than left pending.
    dirty_ -= region;
    return;
  }
  // Taken out before the client is called, so that what the client invalidates while painting
  // stays marked for the next round.
  dirty_ -= todo;
  gdi::Canvas& c = dc_->canvas();
  // The clip is copied before another replaces it, and hadClip tells no clip at all from an empty
  // one.
  const gdi::Region old = c.ClipRegion() ? *c.ClipRegion() : gdi::Region();
  const bool hadClip = c.ClipRegion() != nullptr;
  const gdi::Region clip(todo);
  c.SelectClipRegion(&clip);
  const QRect b = todo.boundingRect();
  // Set only around the client's drawing, so a paint event arriving meanwhile copies the buffer
  // without calling the client again.
  painting_ = true;
  // QRect's right and bottom are the last pixels inside, hence the + 1: left 10 and width 5 give
  // right() 14, and 15 is passed.
  client_->ViewPaint({b.left(), b.top(), b.right() + 1, b.bottom() + 1});
  painting_ = false;
  c.SelectClipRegion(hadClip ? &old : nullptr);
  dc_->Flush();
}

void View::paintEvent(QPaintEvent* event) {
  if (!painting_) Repaint(event->region());
  presentPending_ = false;
  dc_->Flush();
  QPainter p(this);
  for (const QRect& r : event->region()) p.drawImage(r, buffer_, r);
}

void View::resizeEvent(QResizeEvent* event) {
  const QSize s = event->size();
  // The buffer grows per axis and never shrinks: 800 by 600 resized to 700 by 900 becomes 800 by
  // 900, so old content survives.
  if (s.width() > buffer_.width() || s.height() > buffer_.height()) {
    dc_->Flush();
    QImage grown(std::max(s.width(), buffer_.width()), std::max(s.height(), buffer_.height()),
                 QImage::Format_RGB32);
    grown.fill(Qt::white);
    grown.setDotsPerMeterX(buffer_.dotsPerMeterX());
    grown.setDotsPerMeterY(buffer_.dotsPerMeterY());
    {
      QPainter p(&grown);
      p.drawImage(0, 0, buffer_);
    }
    const QRegion uncovered = QRegion(grown.rect()) - QRegion(buffer_.rect());
    buffer_ = std::move(grown);  // the context keeps pointing at buffer_
    dirty_ += uncovered;
  }
  // The client hears the widget's new size, not the buffer's, and the height comes first.
  if (client_) client_->ViewSize(s.height(), s.width());
}

void View::Mouse(ViewClient::Mouse kind, QMouseEvent* event) {
  if (!client_) return;
  const QPoint pos = event->position().toPoint();
  // A move event has no button of its own, so the buttons held down are asked instead.
  const bool right = kind == ViewClient::Mouse::Move ? (event->buttons() & Qt::RightButton) != 0
                                                     : event->button() == Qt::RightButton;
  client_->ViewMouse(kind, {pos.x(), pos.y()}, (event->modifiers() & Qt::ShiftModifier) != 0,
                     (event->modifiers() & Qt::ControlModifier) != 0, right);
}

void View::mousePressEvent(QMouseEvent* e) {
  Mouse(ViewClient::Mouse::Down, e);
}
void View::mouseReleaseEvent(QMouseEvent* e) {
  Mouse(ViewClient::Mouse::Up, e);
}
void View::mouseDoubleClickEvent(QMouseEvent* e) {
  Mouse(ViewClient::Mouse::Double, e);
}
void View::mouseMoveEvent(QMouseEvent* e) {
  Mouse(ViewClient::Mouse::Move, e);
}

void View::keyPressEvent(QKeyEvent* e) {
  if (client_) client_->ViewKey(VirtualKey(*e), false);
}
void View::keyReleaseEvent(QKeyEvent* e) {
  if (client_) client_->ViewKey(VirtualKey(*e), true);
}
void View::showEvent(QShowEvent*) {
  if (client_) client_->ViewShown();
}
void View::focusInEvent(QFocusEvent*) {
  if (client_) client_->ViewFocus(true);
}
void View::focusOutEvent(QFocusEvent*) {
  if (client_) client_->ViewFocus(false);
}
void View::closeEvent(QCloseEvent* e) {
  if (client_ && !client_->ViewClose())
    e->ignore();
  else
    e->accept();
}

void View::ScrollAction(int bar, int code, int position) {
  ScrollBar& b = Bar(bar);
  if (!b.enabled) return;
  // The inner max keeps the bounds in the order std::clamp requires; a range from 5 to 2 pins the
  // position at 5.
  if (code == 4 || code == 5) b.pos = std::clamp(position, b.min, std::max(b.min, b.max));
  if (client_) client_->ViewScroll(bar == 1 ? 1 : 0, code, position);
}

int View::ShowCommand() const {
  const QWidget* w = window();
  // Minimized is tested before maximized because a window can be in both states at once.
  if (!w->isVisible()) return SW_HIDE;
  if (w->isMinimized()) return SW_SHOWMINIMIZED;
  if (w->isMaximized()) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

QRect View::NormalRect() const {
  const QWidget* w = window();
  if (w->isMinimized() || w->isMaximized()) return w->normalGeometry();
  return w->geometry();
}

}  // namespace win
