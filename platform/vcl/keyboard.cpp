/*
 * Answers whether a modifier key is down, from a replaceable function or else from the window
 * system.
 */
#include "platform/vcl/keyboard.h"

#include <QGuiApplication>

namespace vcl {
namespace {

// The function-local static is built on first use, so a source can be set even during static
// initialisation.
std::function<bool(int)>& Source() {
  static std::function<bool(int)> source;
  return source;
}

}  // namespace

bool AsyncKeyDown(int vk) {
  if (Source()) return Source()(vk);
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  switch (vk) {
    case VK_SHIFT:
      return m & Qt::ShiftModifier;
    case VK_CONTROL:
      return m & Qt::ControlModifier;
    case VK_MENU:
      return m & Qt::AltModifier;
    default:
      return false;
  }
}

void SetAsyncKeyStateSource(std::function<bool(int)> source) {
  Source() = std::move(source);
}

}  // namespace vcl
