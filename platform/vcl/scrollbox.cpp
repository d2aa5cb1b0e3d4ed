/*
 * Hosts controls in a viewport and moves them as the scroll bars move, with a range derived from
 * how far the controls reach. Viewport and child events arrive through an event filter and lead to
 * UpdateScrollRange; a changed bar value comes back through scrollContentsBy, which shifts the
 * controls and has the paint boxes redraw. Both share inRangeUpdate_, so shifting does not
 * recompute the range. Scroll actions and keys are translated to the platform's codes and passed
 * to the On... handlers.
 */
#include "platform/vcl/scrollbox.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/vcl/controls.h"

namespace vcl {
namespace {

std::uint16_t CodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return SB_THUMBTRACK;
    default:
      return SB_ENDSCROLL;
  }
}

std::uint16_t KeyCodeOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Tab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    default:
      if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return std::uint16_t(0x70 + qtKey - Qt::Key_F1);
      // Qt numbers these keys by their ASCII codes, which are also the virtual-key codes, so 'A'
      // is 0x41 in both.
      if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return std::uint16_t(qtKey);
      return 0;
  }
}

bool IsSpecialKey(std::uint16_t vk) {
  return vk == 0x25 || vk == 0x26 || vk == 0x27 || vk == 0x28 || vk == 0x09;
}

}  // namespace

TScrollBoxEx::TScrollBoxEx(QWidget* owner) : QAbstractScrollArea(owner) {
  // Children are noticed through the viewport's ChildAdded events, so the filter must be in place
  // before the first one arrives.
  viewport()->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(8);
  verticalScrollBar()->setSingleStep(8);
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int a) { Action(true, a); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int a) { Action(false, a); });
}

TScrollBoxEx::~TScrollBoxEx() = default;

int TScrollBoxEx::ClientWidth() const {
  return viewport()->width();
}

int TScrollBoxEx::ClientHeight() const {
  return viewport()->height();
}

int TScrollBoxEx::HorzPosition() const {
  return horizontalScrollBar()->value();
}

int TScrollBoxEx::VertPosition() const {
  return verticalScrollBar()->value();
}

int TScrollBoxEx::HorzRange() const {
  return rangeW_;
}

int TScrollBoxEx::VertRange() const {
  return rangeH_;
}

void TScrollBoxEx::SetHorzPosition(int pos) {
  // setValue clamps to the range, and a real change comes back through scrollContentsBy.
  horizontalScrollBar()->setValue(pos);
}

void TScrollBoxEx::SetVertPosition(int pos) {
  verticalScrollBar()->setValue(pos);
}

void TScrollBoxEx::UpdateScrollRange() {
  if (inRangeUpdate_) return;
  inRangeUpdate_ = true;
  // The plane reaches to the furthest visible control, measured from the unscrolled origin.
  const int h = HorzPosition(), v = VertPosition();
  int right = 0, bottom = 0;
  for (QObject* o : viewport()->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // A child that is not shown yet because its parent is not still counts; one hidden by an
    // explicit call does not.
    if (!w || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) continue;
    // Scrolling has shifted x() by -h, so h is added back: a control at 300 in the plane, 200
    // wide, scrolled by 100, has x() 200 and reaches to 500.
    right = std::max(right, w->x() + h + w->width());
    bottom = std::max(bottom, w->y() + v + w->height());
  }
  rangeW_ = right;
  rangeH_ = bottom;
  QScrollBar* hb = horizontalScrollBar();
  QScrollBar* vb = verticalScrollBar();
  hb->setPageStep(std::max(ClientWidth(), 1));
  vb->setPageStep(std::max(ClientHeight(), 1));
  // Content 500 wide in a client area of 300 gives positions 0 to 200. A smaller range can clamp
  // the position, which runs scrollContentsBy within this call.
  hb->setRange(0, std::max(0, right - ClientWidth()));
  vb->setRange(0, std::max(0, bottom - ClientHeight()));
  inRangeUpdate_ = false;
}

void TScrollBoxEx::scrollContentsBy(int dx, int dy) {
  // Every control keeps its place in the plane, so it moves against the scrolling.
  inRangeUpdate_ = true;
  // Going from 0 to 40 gives dx = -40, so a control at x 100 moves to 60. The flag keeps each Move
  // event from recomputing the range while some controls are shifted and others are not.
  for (QObject* o : viewport()->children()) {
    if (auto* w = qobject_cast<QWidget*>(o)) w->move(w->x() + dx, w->y() + dy);
  }
  inRangeUpdate_ = false;
  // What the client area shows moved: the controls paint it again.
  NotifyControls();
}

void TScrollBoxEx::Action(bool horz, int action) {
  QScrollBar* bar = horz ? horizontalScrollBar() : verticalScrollBar();
  // Without smooth scrolling the content stays until the thumb is released.
  bar->setTracking(SmoothScrolling);
  const std::uint16_t code = CodeOf(action);
  // The bar applies the action after this signal; the notification follows the scrolling.
  QMetaObject::invokeMethod(
      this,
      [this, horz, code] {
        // The handler is looked up when the call runs, and Qt drops the call if the box is
        // destroyed first.
        if (OnScroll) OnScroll(this, code, horz);
      },
      Qt::QueuedConnection);
}

void TScrollBoxEx::ScrollMessage(bool horz, std::uint16_t code, int thumbPos) {
  QScrollBar* bar = horz ? horizontalScrollBar() : verticalScrollBar();
  switch (code) {
    case SB_LINEUP:
      bar->setValue(bar->value() - bar->singleStep());
      break;
    case SB_LINEDOWN:
      bar->setValue(bar->value() + bar->singleStep());
      break;
    case SB_PAGEUP:
      bar->setValue(bar->value() - bar->pageStep());
      break;
    case SB_PAGEDOWN:
      bar->setValue(bar->value() + bar->pageStep());
      break;
    case SB_THUMBPOSITION:
      bar->setValue(thumbPos);
      break;
    case SB_TOP:
      bar->setValue(bar->minimum());
      break;
    case SB_BOTTOM:
      bar->setValue(bar->maximum());
      break;
    default:
      break;
  }
  // Here the handler runs at once, after any move made above; a tracked thumb moves the bar only
  // after the handler has run.
  if (OnScroll) OnScroll(this, code, horz);
  if (code == SB_THUMBTRACK && SmoothScrolling) bar->setValue(thumbPos);
}

bool TScrollBoxEx::WantsSpecialKey(std::uint16_t charCode) {
  bool wanted = false;
  if (OnWantSpecialKey) OnWantSpecialKey(this, charCode, wanted);
  return wanted;
}

void TScrollBoxEx::NotifyControls() {
  for (QObject* o : viewport()->children()) {
    // TPaintBox has no Q_OBJECT macro, so qobject_cast cannot find it.
    if (auto* c = dynamic_cast<TPaintBox*>(o)) c->DeviceAreaChanged();
  }
}

void TScrollBoxEx::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

bool TScrollBoxEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport()) {
    switch (event->type()) {
      case QEvent::Resize:
        UpdateScrollRange();
        NotifyControls();
        break;
      case QEvent::ChildAdded:
      case QEvent::ChildRemoved:
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
          if (event->type() == QEvent::ChildAdded) w->installEventFilter(this);
        }
        UpdateScrollRange();
        break;
      default:
        break;
    }
  } else if (watched->parent() == viewport()) {
    // The parent test above ignores a control that has moved to another parent, since its filter
    // stays installed.
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        UpdateScrollRange();
        break;
      case QEvent::Move:
        if (!inRangeUpdate_) UpdateScrollRange();
        break;
      default:
        break;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool TScrollBoxEx::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const std::uint16_t vk = KeyCodeOf(k->key());
    if (IsSpecialKey(vk) && WantsSpecialKey(vk)) {
      if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send the key as a plain KeyPress instead of firing a
        // shortcut bound to it.
        event->accept();
        return true;
      }
      // Called directly because the base event handling would use Tab to move the focus.
      keyPressEvent(k);
      return true;
    }
    if (IsSpecialKey(vk) && event->type() == QEvent::KeyPress) {
      // Not wanted: the key keeps its ordinary meaning (focus or scrolling).
      return QAbstractScrollArea::event(event);
    }
  }
  return QAbstractScrollArea::event(event);
}

void TScrollBoxEx::keyPressEvent(QKeyEvent* event) {
  std::uint16_t key = KeyCodeOf(event->key());
  const unsigned shift = ShiftStateOf(event->modifiers(), Qt::NoButton);
  if (OnKeyDown && key) {
    OnKeyDown(this, key, shift);
    // A handler that sets the key to 0 has consumed it; neither OnKeyPress nor the base class sees
    // it.
    if (key == 0) return;
  }
  if (OnKeyPress && !event->text().isEmpty()) {
    const QString t = event->text();
    // Only the first character is passed, as one byte; above U+00FF it becomes '?', as the euro
    // sign does.
    char c = t.at(0).unicode() < 256 ? char(t.at(0).unicode()) : '?';
    OnKeyPress(this, c);
    if (c == 0) return;
  }
  // The code is taken from the event again, as OnKeyDown may have changed key. A wanted key stops
  // here, or the base class would scroll with the arrows.
  if (IsSpecialKey(KeyCodeOf(event->key())) && WantsSpecialKey(KeyCodeOf(event->key()))) return;
  QAbstractScrollArea::keyPressEvent(event);
}

void TScrollBoxEx::keyReleaseEvent(QKeyEvent* event) {
  std::uint16_t key = KeyCodeOf(event->key());
  if (OnKeyUp && key) {
    OnKeyUp(this, key, ShiftStateOf(event->modifiers(), Qt::NoButton));
    // Zeroing the key keeps the release from the base class.
    if (key == 0) return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace vcl
