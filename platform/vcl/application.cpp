/*
 * Keeps the program's single application object and passes idle time, help requests and program
 * starts on to replaceable handlers. F1 and help buttons in dialogs end in OnContextHelp through
 * SendContextHelp. Requests for the help file itself are recorded, checked against the disk, and
 * go through OpenDocument to Launch.
 */
#include "platform/vcl/application.h"

#include <sys/stat.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QKeySequence>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"

namespace vcl {

TApplication::TApplication() {
  Launch = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args) list << gdi::Cp1252ToQString(a);
    return QProcess::startDetached(gdi::Cp1252ToQString(program), list);
  };
  ConnectIdle();
}

TApplication& Application() {
  static TApplication app;
  // Tried again on each call, since the object may have been made before Qt's application and
  // dispatcher existed.
  app.ConnectIdle();
  return app;
}

void TApplication::ConnectIdle() {
  // The dispatcher exists only once the Qt application does; connect as soon as it is there.
  if (idleConnected_) return;
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (!d || !QCoreApplication::instance()) return;
  idleConnected_ = true;
  QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, QCoreApplication::instance(),
                   [this] {
                     // A handler that runs an event loop of its own brings this signal up again;
                     // inIdle_ keeps it from being entered twice.
                     if (inIdle_ || !OnIdle) return;
                     inIdle_ = true;
                     auto handler = OnIdle;  // the handler may replace itself
                     handler();
                     inIdle_ = false;
                   });
}

bool TApplication::SendContextHelp(int id) {
  if (!OnContextHelp) return false;
  OnContextHelp(id);
  return true;
}

bool TApplication::HelpContents() {
  return OpenHelp(1, 0);
}

bool TApplication::HelpTopic(int id) {
  return OpenHelp(15, id);
}

bool TApplication::OpenHelp(int command, int id) {
  lastHelpCommand_ = command;
  // Recorded before the file is looked for, so a request that fails still shows in LastHelpCommand
  // and LastHelpTopic.
  lastHelpTopic_ = id;
  struct stat st;
  if (HelpFile.empty() || ::stat(HelpFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::string text = HelpMissingText;
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, HelpFile.empty() ? "-" : HelpFile);
    win::MessageBox(nullptr, text, Title, win::MB_OK | win::MB_ICONINFORMATION);
    return false;
  }
  return OpenDocument(HelpFile);
}

bool TApplication::OpenDocument(const std::string& pathOrUrl) {
  return Launch && Launch("xdg-open", {pathOrUrl});
}

void SetDialogHelp(QDialog& dialog, int id) {
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, &dialog, [id] { Application().SendContextHelp(id); });
}

QPushButton* MakeHelpButton(QWidget* parent, int id, const std::string& caption) {
  auto* b = new QPushButton(gdi::Cp1252ToQString(caption), parent);
  // Buttons in a QDialog are auto-default otherwise, and Enter could then press Help instead of
  // the dialog's own default.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [id] { Application().SendContextHelp(id); });
  return b;
}

}  // namespace vcl
