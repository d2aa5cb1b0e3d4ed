/*
 * Runs a Windows-style message loop on top of Qt's event loop. One Pump object, created on first
 * use, is an event filter on the application and so sees an event before its receiver does. There,
 * posted messages and translated key and mouse input go to the preTranslate hook, whose nonzero
 * answer stops delivery, and WM_QUIT ends the loop. When the dispatcher is about to wait, the pump
 * posts itself a low-priority event that runs the idle hook. The filter also records pressed keys,
 * with or without a loop running.
 */
#include "platform/win/msgloop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <set>

namespace win {
namespace {

// The state of the loop running on this thread and the key state this copy of the layer follows.
class Pump : public QObject {
 public:
  Pump() { clock_.start(); }

  std::uint32_t Now() const { return static_cast<std::uint32_t>(clock_.elapsed()); }

  void MessageSeen() {
    idleCounter_ = 0;
    idleDone_ = false;
  }

  // The dispatcher is about to wait: give idle time from an event of its own, so that idle work
  // (which may show a box) never runs inside the dispatcher's signal. A low priority lets every
  // waiting event go first.
  void AboutToBlock() {
    if (!loop_ || !hooks_ || !hooks_->idle || idleDone_ || idlePosted_) return;
    // A dialog's own exec() raises the thread's loop level above loopLevel_, and no idle time is
    // given while it runs.
    if (QThread::currentThread()->loopLevel() != loopLevel_) return;
    idlePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(IdleEvent()), Qt::LowEventPriority);
  }

  void RunIdle() {
    // Cleared before the checks, so an event dropped here can be requested again the next time the
    // dispatcher is about to wait.
    idlePosted_ = false;
    if (!loop_ || !hooks_ || !hooks_->idle || idleDone_) return;
    if (QThread::currentThread()->loopLevel() != loopLevel_) return;  // a modal loop runs
    // The hook gets the old count: answers 1, 1, 0 mean calls with 0, 1, 2 and then silence until
    // a message arrives.
    const int more = hooks_->idle(idleCounter_++);
    if (more == 0) {
      idleDone_ = true;
      return;
    }
    idlePosted_ = true;
    // Another event instead of a loop here, so input and messages that came in meanwhile are
    // handled between two idle steps.
    QCoreApplication::postEvent(this, new QEvent(IdleEvent()), Qt::LowEventPriority);
  }

  int Run(const LoopHooks& hooks) {
    QEventLoop loop;
    // The outer loop's state is saved and put back below, which lets one message loop run inside
    // another. hooks_ only points at the caller's object, so that must outlive the call.
    const LoopHooks* outerHooks = hooks_;
    QEventLoop* outerLoop = loop_;
    const int outerLevel = loopLevel_;
    hooks_ = &hooks;
    loop_ = &loop;
    // exec() will raise the level by one: started outside any loop, loopLevel() is 0 here and 1
    // while this loop runs.
    loopLevel_ = QThread::currentThread()->loopLevel() + 1;
    quitCode_ = 0;
    MessageSeen();
    QMetaObject::Connection c =
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { AboutToBlock(); });
    loop.exec();
    disconnect(c);
    hooks_ = outerHooks;
    loop_ = outerLoop;
    loopLevel_ = outerLevel;
    idlePosted_ = false;
    const int code = quitCode_;
    return hooks.exit ? hooks.exit() : code;
  }

  bool KeyDown(int vk) {
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
      case VK_SHIFT:
        return mods & Qt::ShiftModifier;
      case VK_CONTROL:
        return mods & Qt::ControlModifier;
      case VK_MENU:
        return mods & Qt::AltModifier;
      case 0x01:
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
      case 0x02:
        return QGuiApplication::mouseButtons() & Qt::RightButton;
      case 0x04:
        return QGuiApplication::mouseButtons() & Qt::MiddleButton;
      default:
        return keysDown_.count(vk) != 0;
    }
  }

  static QEvent::Type IdleEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == IdleEvent()) {
      RunIdle();
      return true;
    }
    return QObject::event(e);
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == MessageEvent::kType) return Posted(obj, static_cast<MessageEvent*>(e));
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        // Qt also delivers input to the window object behind a widget; skipping non-widgets keeps
        // one press from becoming two messages.
        if (obj->isWidgetType()) return Input(static_cast<QWidget*>(obj), e);
        return false;
      case QEvent::ApplicationDeactivate:
        // Releases that happen while another application is active do not arrive here, so a held
        // key would otherwise go on counting as down.
        keysDown_.clear();
        return false;
      default:
        return false;
    }
  }

 private:
  // A posted message on its way to its window: WM_QUIT ends the loop, anything else goes to the
  // pre-translation first. Sent messages (SendMessage) are not offered.
  bool Posted(QObject* obj, MessageEvent* e) {
    if (!e->posted) return false;
    if (!loop_ || !hooks_) return false;
    // A copy: what the hook changes in it does not reach the window, which receives the event's
    // own MSG.
    MSG m = e->Msg();
    m.hwnd = obj == QCoreApplication::instance() ? nullptr : obj;
    if (m.message == WM_QUIT) {
      quitCode_ = static_cast<int>(m.wParam);
      loop_->exit(0);
      return true;
    }
    MessageSeen();
    return hooks_->preTranslate && hooks_->preTranslate(&m) != 0;
  }

  // An input event for a widget, offered as a message. Qt hands an event that a widget ignores on
  // to its parents; those copies are the same message and get the first answer.
  bool Input(QWidget* w, QEvent* e) {
    auto* in = static_cast<QInputEvent*>(e);
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Some platforms report a held key as repeated releases and presses; ignoring repeats keeps
      // it down until the real release. This part comes before the hook check, so keys are tracked
      // without a loop too.
      if (!k->isAutoRepeat()) {
        const int vk = VirtualKeyFromQt(k->key());
        if (vk && e->type() == QEvent::KeyPress) keysDown_.insert(vk);
        if (vk && e->type() == QEvent::KeyRelease) keysDown_.erase(vk);
      }
    }
    if (!loop_ || !hooks_ || !hooks_->preTranslate) return false;
    // Propagation goes to a parent of the widget last offered, within one delivery: a key event
    // is the same object, a mouse event a copy with the same time stamp.
    if (lastWidget_ && w != lastWidget_ && e->type() == lastType_ &&
        (e == lastEvent_ || in->timestamp() == lastTime_) && w->isAncestorOf(lastWidget_)) {
      // For example, a key that a text field ignores goes on to its dialog as the same event, and
      // the hook is not asked again. lastWidget_ stays the first receiver, so ancestors further up
      // match as well.
      return lastAnswer_;
    }
    MSG m;
    if (!ToMessage(w, e, m)) return false;
    MessageSeen();
    const bool handled = hooks_->preTranslate(&m) != 0;
    lastWidget_ = w;
    lastType_ = e->type();
    lastTime_ = in->timestamp();
    lastEvent_ = e;
    lastAnswer_ = handled;
    return handled;
  }

  // Fills m from the event and returns false when nothing corresponds to it. Types other than key
  // and wheel are taken as mouse events, so callers must pass only the types listed in
  // eventFilter.
  bool ToMessage(QWidget* w, QEvent* e, MSG& m) {
    m.hwnd = w;
    m.time = Now();
    auto* in = static_cast<QInputEvent*>(e);
    const Qt::KeyboardModifiers mods = in->modifiers();
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int vk = VirtualKeyFromQt(k->key());
        if (!vk) return false;
        const bool down = e->type() == QEvent::KeyPress;
        const bool alt = mods & Qt::AltModifier;
        m.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        m.wParam = static_cast<WPARAM>(vk);
        LPARAM l = 1;  // repeat count
        // Bit 30 marks a key that was already down, bit 31 a release: a first press gives 1, a
        // repeat 0x40000001, a release 0xC0000001.
        if (!down || k->isAutoRepeat()) l |= LPARAM(1) << 30;
        if (!down) l |= LPARAM(1) << 31;
        m.lParam = l;
        return true;
      }
      case QEvent::Wheel: {
        auto* wh = static_cast<QWheelEvent*>(e);
        const QPoint g = wh->globalPosition().toPoint();
        m.message = WM_MOUSEWHEEL;
        // The signed delta sits in the high word: 120 becomes 0x0078 and -120 becomes 0xFF88. The
        // 16-bit cast drops the sign extension before the shift.
        m.wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(wh->angleDelta().y())) << 16) |
                   MouseKeys(wh->buttons(), mods);
        m.lParam = PackPoint(g.x(), g.y());
        m.pt = {g.x(), g.y()};
        return true;
      }
      default: {
        auto* me = static_cast<QMouseEvent*>(e);
        const Qt::MouseButton b = me->button();
        const int which = b == Qt::LeftButton     ? 0
                          : b == Qt::RightButton  ? 1
                          : b == Qt::MiddleButton ? 2
                                                  : -1;
        static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        if (e->type() == QEvent::MouseMove) {
          m.message = WM_MOUSEMOVE;
        } else {
          if (which < 0) return false;
          m.message = e->type() == QEvent::MouseButtonPress     ? kDown[which]
                      : e->type() == QEvent::MouseButtonRelease ? kUp[which]
                                                                : kDouble[which];
        }
        const QPoint p = me->position().toPoint();
        const QPoint g = me->globalPosition().toPoint();
        // Qt's buttons() includes the button just pressed and leaves out the one just released, so
        // the bits show the state after the event.
        m.wParam = MouseKeys(me->buttons(), mods);
        m.lParam = PackPoint(p.x(), p.y());
        m.pt = {g.x(), g.y()};
        return true;
      }
    }
  }

  static WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
  }

  // Low 16 bits x, high 16 bits y, each a signed 16-bit value.
  static LPARAM PackPoint(int x, int y) {
    // Narrowing first keeps a negative x out of y's half: x = -1, y = 2 gives 0x0002FFFF.
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
  }

  QElapsedTimer clock_;

  const LoopHooks* hooks_ = nullptr;
  QEventLoop* loop_ = nullptr;
  int loopLevel_ = 0;
  int quitCode_ = 0;
  long idleCounter_ = 0;
  bool idleDone_ = false;
  bool idlePosted_ = false;

  std::set<int> keysDown_;
  // Becomes null when the widget is destroyed, so the ancestor test does not touch a dead object.
  QPointer<QWidget> lastWidget_;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastTime_ = 0;
  const QEvent* lastEvent_ = nullptr;  // compared, never used
  bool lastAnswer_ = false;
};

// Needs an existing application, and a first call on the main thread, since an event filter works
// only within its object's thread. The pump is never deleted.
Pump& ThePump() {
  static Pump* pump = [] {
    auto* p = new Pump;
    QCoreApplication::instance()->installEventFilter(p);
    return p;
  }();
  return *pump;
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

// Letters, digits and F keys are consecutive in both numberings, so an offset is enough: Key_F5
// becomes VK_F1 + 4. A key without a match gives 0, which callers treat as no key.
int VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_NumLock:
      return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return VK_SCROLL;
    default:
      return 0;
  }
}

MessageEvent::MessageEvent(const MSG& msg) : QEvent(kType), msg_(msg) {}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  MSG m{hwnd, message, wParam, lParam, TickCount(), {}};
  auto* e = new MessageEvent(m);
  // Set before posting: afterwards the queue owns the event, and the main thread may already have
  // deleted it.
  e->posted = true;
  QCoreApplication::postEvent(hwnd ? hwnd : app, e);
  return true;
}

void PostQuitMessage(int exitCode) {
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, message, wParam, lParam, 0, {}};
  return DispatchMessage(m);
}

LRESULT DispatchMessage(const MSG& msg) {
  if (!msg.hwnd) return 0;
  MessageEvent ev(msg);
  // Runs the receiver before returning, so the event can live on the stack; its result stays 0 if
  // nobody sets it.
  QCoreApplication::sendEvent(msg.hwnd, &ev);
  return ev.result;
}

void PumpWaitingMessages() {
  // Posted messages go first, then whatever the system has waiting; without a wait flag
  // processEvents does not block for more.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TrackKeys() {
  ThePump();
}

bool KeyIsDown(int virtualKey) {
  return ThePump().KeyDown(virtualKey);
}

int RunMessageLoop(const LoopHooks& hooks) {
  return ThePump().Run(hooks);
}

void ThreadPriorityLowest() {}
void ThreadPriorityNormal() {}

}  // namespace win
