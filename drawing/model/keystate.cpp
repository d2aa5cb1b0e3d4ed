/*
 * Answers whether Shift is down from a replaceable function, or from the window system when none
 * is set.
 */
#include "drawing/model/keystate.h"

#include <QGuiApplication>
#include <utility>

namespace tarvo {

namespace {

bool AskWindowSystem() {
  // queryKeyboardModifiers needs the platform integration of a running GUI application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// A static inside the function is built on first use, so a source can be installed even during
// program start.
std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}

}  // namespace

bool ShiftDown() {
  const std::function<bool()>& source = Source();
  return source ? source() : AskWindowSystem();
}

void SetShiftStateSource(std::function<bool()> source) {
  Source() = std::move(source);
}

}  // namespace tarvo
