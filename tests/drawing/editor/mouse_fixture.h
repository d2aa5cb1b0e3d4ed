#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdint>
#include <vector>

#include "drawing/editor/editor.h"
#include "editor_fixture.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo::test {

// A page inside a scroll box of a known size, shown on the headless screen.
class HostedPage {
 public:
  explicit HostedPage(int width = 400, int height = 300, float zoom = 1.0f) {
    box.resize(width, height);
    ed = new TEditor(box.ClientArea());
    ed->SetZoom(zoom);
    box.show();
    QApplication::processEvents();
  }
  vcl::TScrollBoxEx box;
  TEditor* ed;  // owned by the box
};

// Mouse gestures through the editor's handlers, in client pixels of the control.
inline void Press(TEditor& e, int x, int y, vcl::TShiftState s = 0) {
  e.MouseDown(vcl::mbLeft, s | vcl::ssLeft, x, y);
}
inline void Drag(TEditor& e, int x, int y, vcl::TShiftState s = 0) {
  e.MouseMove(s | vcl::ssLeft, x, y);
}
inline void Release(TEditor& e, int x, int y, vcl::TShiftState s = 0) {
  e.MouseUp(vcl::mbLeft, s, x, y);
}
inline void Click(TEditor& e, int x, int y, vcl::TShiftState s = 0) {
  Press(e, x, y, s);
  Release(e, x, y, s);
}
inline void RightClick(TEditor& e, int x, int y) {
  e.MouseDown(vcl::mbRight, vcl::ssRight, x, y);
  e.MouseUp(vcl::mbRight, 0, x, y);
}

// The page's elements as the element-list block holds them.
inline std::vector<std::uint8_t> Bytes(TEditor& e) {
  vcl::TMemoryStream s;
  e.SaveElements(s, false);
  return s.Bytes();
}

// Lets posted events and short timers run for about ms milliseconds.
inline void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

template <class T>
T& Add(TEditor& e, std::unique_ptr<T> el) {
  T& r = *el;
  SetElementEvents(r, e.ElementEvents());
  e.Elements.push_back(std::move(el));
  return r;
}

}  // namespace tarvo::test
