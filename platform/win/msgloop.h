#pragma once
// Window messages and the message loop of a program, over Qt's event dispatcher.
//
// A window handle is the QObject that receives the window's messages (a widget, or any object
// that handles MessageEvent). Messages posted with PostMessage wait in Qt's event queue and are
// pumped by the main thread; input events that Qt delivers to widgets are offered to the
// loop's pre-translation hook as messages before Qt dispatches them. Idle time is given when the
// dispatcher is about to wait for more events (QAbstractEventDispatcher::aboutToBlock), never by
// spinning.

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/vkeys.h"

namespace win {

using HWND = QObject*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::uint32_t time = 0;  // milliseconds since the loop's clock started
  POINT pt;                // cursor position on the screen, where the message has one
};

// The message numbers the programs use.
enum : UINT {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_COPYDATA = 0x004A,
  WM_DISPLAYCHANGE = 0x007E,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_ENTERIDLE = 0x0121,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,
};

// Key-state bits of mouse messages' wParam.
enum : WPARAM {
  MK_LBUTTON = 0x1,
  MK_RBUTTON = 0x2,
  MK_SHIFT = 0x4,
  MK_CONTROL = 0x8,
  MK_MBUTTON = 0x10
};

// A message delivered to its window as a Qt event. The receiver handles it in event() and stores
// its result; an object that does not handle it leaves the result 0. Posted messages travel in
// Qt's own event queue, so every part of the process that posts (a program, a shared library,
// another thread) reaches the one loop, and a window that is destroyed takes its waiting messages
// with it. The event type is a fixed number for the same reason.
class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const MSG& msg);
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4C51);
  static QEvent::Type EventType() { return kType; }
  const MSG& Msg() const { return msg_; }
  LRESULT result = 0;
  bool posted = false;  // came through PostMessage (not SendMessage)

 private:
  MSG msg_;
};

// Puts a message in the queue for the window (null: a message to the thread, seen by the loop's
// pre-translation and otherwise dropped). Safe from any thread while the window lives; a window
// destroyed before the message is pumped does not receive it. False without an application.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code; the loop ends when it takes it.
void PostQuitMessage(int exitCode);
// Delivers a message to its window now, on the calling (main) thread; the window's result.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const MSG& msg);
// Processes every event and message waiting, without waiting for more. Main thread.
void PumpWaitingMessages();
// Starts following the keyboard for KeyIsDown (main thread; once is enough).
void TrackKeys();
// Whether a key (virtual-key code) is down now, as far as this process saw its key events since
// TrackKeys; Shift, Control and Alt from the keyboard's modifier state, buttons from the mouse's.
bool KeyIsDown(int virtualKey);

// What a program's loop calls.
struct LoopHooks {
  // Idle time: called with 0, 1, 2, ... while nothing waits; a zero result ends the idle phase
  // until the next message.
  std::function<int(long)> idle;
  // Every message before it is dispatched; nonzero: the message was handled, do not dispatch.
  std::function<int(MSG*)> preTranslate;
  // Called when the loop takes WM_QUIT; its result is the loop's result.
  std::function<int()> exit;
};

// Runs the loop on the main thread until WM_QUIT; returns hooks.exit() (or WM_QUIT's code when
// there is no exit hook). A QApplication must exist. Windows closing do not end the loop.
int RunMessageLoop(const LoopHooks& hooks);

// The thread's priority for the idle phase. Unprivileged processes cannot raise their priority
// again once lowered, so both are no-ops here; they keep the loop's shape.
void ThreadPriorityLowest();
void ThreadPriorityNormal();

}  // namespace win
