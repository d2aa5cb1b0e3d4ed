// Start to first idle: a launcher's start of the system library (modules from the tools folder of
// LQ_HOME), ending the process at the library's first idle call. Timed by startup.sh.
#include <QApplication>
#include <cstdlib>

#include "platform/win/msgloop.h"
#include "system/host/app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  if (!Startup(nullptr, nullptr)) return 1;
  win::LoopHooks hooks;
  hooks.idle = [](long counter) {
    Idle(counter);
    std::_Exit(0);  // the first idle call is the end of the measurement
    return 0;
  };
  hooks.preTranslate = [](win::MSG* m) { return PreTranslateMessage(m); };
  return win::RunMessageLoop(hooks);
}
