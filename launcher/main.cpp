// The launcher: owns the process. It lets one instance run per user and title, keeps a hidden
// window, starts the system library and runs the message loop that gives the library its idle
// time, a first look at every message and the exit.

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <string>

#include "platform/gdi/cp1252.h"
#include "platform/win/dynlib.h"
#include "platform/win/instance.h"
#include "platform/win/modal.h"
#include "platform/win/msgloop.h"
#include "system/host/app.h"
#include "system/host/resource.h"

extern "C" const LqResourceTable LqResourceTable;

namespace {

HINSTANCE gInstance = nullptr;

std::string LoadString(std::uint32_t id, std::size_t capacity) {
  const LqResource* r = LqResourceFind(&LqResourceTable, LqResString, id);
  if (!r) return {};
  std::string s(static_cast<const char*>(r->data), r->size);
  if (s.size() > capacity - 1) s.resize(capacity - 1);
  return s;
}

QIcon LoadIcon(std::uint32_t id) {
  const LqResource* r = LqResourceFind(&LqResourceTable, LqResIcon, id);
  return r ? QIcon(QPixmap(static_cast<const char* const*>(r->data))) : QIcon();
}

// Brings the running instance's visible window forward.
void BringForward() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
  }
}

// The hidden window of class "Generic" and its window procedure.
class GenericWindow : public QWidget {
 public:
  explicit GenericWindow(const std::string& title) {
    setObjectName("Generic");
    setWindowTitle(gdi::Cp1252ToQString(title));
    setWindowIcon(LoadIcon(1));
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != win::MessageEvent::EventType()) return QWidget::event(e);
    auto* m = static_cast<win::MessageEvent*>(e);
    switch (m->Msg().message) {
      case win::WM_DESTROY:
        win::PostQuitMessage(0);
        break;
      case win::WM_PAINT:
        break;
      case win::WM_DISPLAYCHANGE:
        win::MessageBox(QApplication::focusWidget(), LoadString(501, 256), "Generic", win::MB_OK);
        break;
      case win::WM_COPYDATA:
        BringForward();
        break;
      case win::WM_COMMAND:
        Command(static_cast<unsigned>(m->Msg().wParam & 0xFFFF));
        break;
      default:
        break;
    }
    return true;
  }

 private:
  void Command(unsigned id) {
    switch (id) {
      case 100:
        Startup(gInstance, nullptr);
        break;  // the library starts only once
      case 106:
        win::SendMessage(this, win::WM_DESTROY, 0, 0);
        break;
      case 300:
      case 301:
      case 302:
      case 304:
        // There is no help viewer for "Generic.HLP".
        win::MessageBox(this, LoadString(504, 256), "Generic", win::MB_OK | win::MB_ICONERROR);
        break;
      default:
        break;
    }
  }
};

// The command line handed to the running instance: its working folder is not ours, so a name of a
// file becomes its absolute path, quoted so that it is never taken for a flag.
std::string CommandLineOf(int argc, char** argv) {
  std::string line;
  char cwd[4096] = "";
  if (!::getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool quote = arg.empty();
    if (i > 0 && !arg.empty() && arg[0] != '-') {
      const bool relative = arg[0] != '/';
      if (relative && cwd[0]) arg = std::string(cwd) + "/" + arg;
      // A name is quoted, so it is a parameter; a "/x" that names nothing stays a flag.
      quote = relative || ::access(arg.c_str(), F_OK) == 0;
    }
    for (unsigned char c : arg) quote = quote || c < '!';
    if (i) line += ' ';
    line += quote ? "\"" + arg + "\"" : arg;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  gInstance = win::ProgramModule();
  const std::string title = LoadString(500, 100);
  if (const LqResource* v = LqResourceFind(&LqResourceTable, 16, 1))
    app.setApplicationVersion(
        QString::fromLatin1(static_cast<const char*>(v->data), static_cast<int>(v->size)));
  app.setWindowIcon(LoadIcon(1));

  // One instance per user and title: a later start hands over its command line and ends.
  win::SingleInstance instance(title);
  if (!instance.Owns()) {
    instance.Hand(CommandLineOf(argc, argv));
    return 0;
  }

  GenericWindow window(title);
  window.hide();
  instance.Listen([&window](const std::string& line) {
    OpenHandedCommandLine(line.c_str());
    win::PostMessage(&window, win::WM_COPYDATA, 0, 0);
  });
  auto displayChanged = [&window] { win::PostMessage(&window, win::WM_DISPLAYCHANGE, 0, 0); };
  for (QScreen* s : QGuiApplication::screens())
    QObject::connect(s, &QScreen::geometryChanged, &window, displayChanged);

  if (Startup(gInstance, nullptr) == 0) return 0;

  win::LoopHooks hooks;
  hooks.idle = [](long counter) {
    win::ThreadPriorityLowest();
    const int more = Idle(counter);
    win::ThreadPriorityNormal();
    return more;
  };
  hooks.preTranslate = [](win::MSG* msg) { return PreTranslateMessage(msg); };
  hooks.exit = [] { return ExitInstance(); };
  return win::RunMessageLoop(hooks);
}
