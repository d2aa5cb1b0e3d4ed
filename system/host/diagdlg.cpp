/*
 * Shows the diagnostics dialog and carries out two support commands. DiagnosticsDlgRun builds the
 * dialog, fills the logging fields through OnInitDialog and runs it modally; the buttons then
 * write the fields back to the trace log settings and the stored option. That option is the state
 * the dialog shares with OnDiagnosticMode, and both read it through DiagnosticModeGet.
 */
#include "system/host/diagdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "system/core/registry.h"
#include "system/core/trace.h"
#include "system/host/app.h"
#include "system/host/resources.h"
#include "system/host/sysinfo.h"

namespace {

constexpr const char kModeOption[] = "DiagnosticMode";

// The number becomes the object name, so a button can be found by it. Auto-default is off because
// Qt would otherwise let a focused button take Enter away from the one set as default.
QPushButton* Button(const char* text, int id, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QString::number(id));
  b->setAutoDefault(false);
  return b;
}

int Ask(QWidget* parent, const std::string& text, unsigned flags) {
  return win::MessageBox(parent, text, theApp().ExecutableName(), flags);
}

}  // namespace

bool DiagnosticModeGet() {
  bool mode = false;
  return GetRegOption(nullptr, kModeOption, mode) && mode;
}

// Hands out a reference to one static function, so assigning to the result changes how later exits
// end. std::_Exit runs no destructors and no atexit handlers.
std::function<void(int)>& CDiagnosticsDlg::ExitProcess() {
  static std::function<void(int)> exitProcess = [](int code) { std::_Exit(code); };
  return exitProcess;
}

CDiagnosticsDlg::CDiagnosticsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("1200");
  setWindowTitle("Diagnostics");
  auto* layout = new QVBoxLayout(this);
  auto* notice = new QLabel(
      "The functions in this box will assist in gathering information on program problems and "
      "are intended only for use when instructed by Technical Support.",
      this);
  notice->setWordWrap(true);
  layout->addWidget(notice);

  auto* group = new QGroupBox("Error Logging", this);
  auto* g = new QVBoxLayout(group);
  logging_ = new QCheckBox("Enable Error Logging", group);
  logging_->setObjectName("1201");
  g->addWidget(logging_);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel("Log code:", group));
  logCode_ = new QLineEdit(group);
  logCode_->setObjectName("1202");
  codeRow->addWidget(logCode_);
  QPushButton* clear = Button("Clear Error Log", 1216, group);
  codeRow->addWidget(clear);
  g->addLayout(codeRow);
  layout->addWidget(group);

  showAgain_ = new QCheckBox("Show this box again the next time the program is started", this);
  showAgain_->setObjectName("1217");
  showAgain_->setChecked(DiagnosticModeGet());
  layout->addWidget(showAgain_);

  auto* buttons = new QHBoxLayout;
  QPushButton* cont = Button("Continue", 1, this);
  cont->setDefault(true);
  QPushButton* exit = Button("Exit Program", 2, this);
  QPushButton* write = Button("Write System Info File", 1200, this);
  buttons->addWidget(cont);
  buttons->addWidget(exit);
  buttons->addWidget(write);
  layout->addLayout(buttons);

  connect(cont, &QPushButton::clicked, this, [this] { OnContinue(); });
  connect(exit, &QPushButton::clicked, this, [this] { OnExitProgram(); });
  connect(write, &QPushButton::clicked, this, [this] { OnWriteSystemInfo(this); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClearErrorLog(); });
}

void CDiagnosticsDlg::OnInitDialog() {
  logging_->setChecked(TraceLoggingGet());
  // A 32-bit code needs at most eight hexadecimal digits and the terminator, so 16 bytes suffice;
  // 255 shows as "ff".
  char text[16];
  std::snprintf(text, sizeof text, "%x", TraceLogCodeGet());
  logCode_->setText(QString::fromLatin1(text));
}

void CDiagnosticsDlg::OnContinue() {
  TraceLoggingSet(logging_->isChecked());
  std::uint32_t code = 0;
  // Text that does not parse leaves the log code in force unchanged, and the dialog still closes.
  if (DiagnosticsParseLogCode(gdi::QStringToCp1252(logCode_->text()), code)) TraceLogCodeSet(code);
  SetRegOption(nullptr, kModeOption, showAgain_->isChecked());
  accept();
}

void CDiagnosticsDlg::OnExitProgram() {
  reject();
  // Must come before the exit call, which by default does not return. Edits to the logging check
  // and the log code are dropped here; only OnContinue stores them.
  SetRegOption(nullptr, kModeOption, showAgain_->isChecked());
  ExitProcess()(5);
}

void CDiagnosticsDlg::OnClearErrorLog() {
  std::remove(kTraceLogFile);
}

void DiagnosticsDlgRun(QWidget* parent) {
  CDiagnosticsDlg dialog(parent);
  dialog.OnInitDialog();
  win::ExecModal(dialog);
}

void OnWriteSystemInfo(QWidget* parent, const std::string& programFolder, SysInfoSource& source) {
  std::string ask = HostLibraryString(109);
  // Only the first "%1" is replaced, and a text without it is asked as it stands.
  if (const std::size_t at = ask.find("%1"); at != std::string::npos)
    ask.replace(at, 2, kSysInfoFileName);
  if (Ask(parent, ask, win::MB_OKCANCEL | win::MB_ICONWARNING) != win::IDOK) return;
  std::string text = SysInfoTemplate(programFolder);
  if (!SysInfoWrite(text, programFolder + "/" + kSysInfoFileName, source))
    Ask(parent, "Couldn't create system info file", win::MB_OK);
}

void OnWriteSystemInfo(QWidget* parent) {
  HostSysInfoSource source;
  OnWriteSystemInfo(parent, theApp().ProgramFolder(), source);
}

void OnDiagnosticMode(QWidget* parent) {
  const bool on = DiagnosticModeGet();
  // The new value is the opposite of the one read before the question, so text and effect agree;
  // any answer but OK leaves the option as it was.
  if (Ask(parent, HostLibraryString(on ? 110 : 111), win::MB_OKCANCEL | win::MB_ICONWARNING) ==
      win::IDOK)
    SetRegOption(nullptr, kModeOption, !on);
}
