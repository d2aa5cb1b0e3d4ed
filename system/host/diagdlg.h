#pragma once
// The diagnostics dialog shown at start when support asked for it, and the support commands of the
// help menu: writing the system information file and switching diagnostic mode for the next start.

#include <QDialog>
#include <functional>
#include <string>

#include "system/core/diagnostics.h"

class QCheckBox;
class QLineEdit;

// Dialog 1200 "Diagnostics". Its controls carry their numbers as object names ("1201", ...).
class CDiagnosticsDlg : public QDialog {
 public:
  explicit CDiagnosticsDlg(QWidget* parent);

  // Dialog start: the logging check and the log code ("%x") from the error log's state.
  void OnInitDialog();
  // "Continue": logging, log code (when the field holds a hexadecimal number) and "DiagnosticMode"
  // from the fields; the dialog closes.
  void OnContinue();
  // "Exit Program": the dialog closes, "DiagnosticMode" is saved, the process ends with code 5.
  void OnExitProgram();
  // "Clear Error Log": deletes the error log of the working folder.
  void OnClearErrorLog();

  QCheckBox* logging() const { return logging_; }
  QLineEdit* logCode() const { return logCode_; }
  QCheckBox* showAgain() const { return showAgain_; }

  // How the process ends for "Exit Program" (tests replace it); by default at once, without the
  // normal shut-down.
  static std::function<void(int)>& ExitProcess();

 private:
  QCheckBox* logging_;
  QLineEdit* logCode_;
  QCheckBox* showAgain_;
};

// Runs the dialog modally (the start-up check calls it).
void DiagnosticsDlgRun(QWidget* parent);

// The "DiagnosticMode" option: missing reads false.
bool DiagnosticModeGet();

// Command 1151: asks first (OK/Cancel), then writes the system information file for the program
// folder into it; a file that cannot be made is reported. The source gives the facts.
void OnWriteSystemInfo(QWidget* parent, const std::string& programFolder, SysInfoSource& source);
// The same with this machine's facts and the application's program folder.
void OnWriteSystemInfo(QWidget* parent);
// Command 1152: asks to turn diagnostic mode off when it is on, on when it is off.
void OnDiagnosticMode(QWidget* parent);
