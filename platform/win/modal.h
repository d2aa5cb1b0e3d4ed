#pragma once
// The one place where modal dialogs and message boxes are shown. Every modal dialog of both stacks
// (property dialogs, file dialogs, message boxes, alerts) goes through ExecModal, so tests can
// install a handler that fills in fields, presses a button and reads what was shown, without a
// display or a running event loop.

#include <QDialog>
#include <functional>
#include <string>

class QWidget;

namespace win {

// Answers one modal dialog in place of QDialog::exec(). Whatever it returns is what exec() would
// have returned: QDialog::Accepted / Rejected for dialogs, the QMessageBox::StandardButton value for
// message boxes (QMessageBox::exec returns the button).
using ModalHandler = std::function<int(QDialog&)>;

// Shows `dialog` modally and returns its result: through the installed handler when there is one,
// else with dialog.exec().
int ExecModal(QDialog& dialog);

// Installs a handler while it lives; handlers nest, the innermost answers.
class ScopedModalHandler {
 public:
  explicit ScopedModalHandler(ModalHandler handler);
  ~ScopedModalHandler();
  ScopedModalHandler(const ScopedModalHandler&) = delete;
  ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

  // How many dialogs this handler has answered.
  int Count() const { return count_; }

 private:
  friend int ExecModal(QDialog&);
  ModalHandler handler_;
  ScopedModalHandler* outer_;
  int count_ = 0;
};

// A top-level window that is not a dialog (a main window in another role) shown modally: `run`
// shows it and waits until it has finished, answering its modal result. Tests answer it with a
// ScopedModalWindowHandler; with only a dialog handler installed, that handler is asked with a
// stand-in dialog of the window's title, so an unanswered window is caught like a dialog.
using ModalWindowHandler = std::function<int(QWidget&)>;
int ExecModalWindow(QWidget& window, const std::function<int()>& run);

class ScopedModalWindowHandler {
 public:
  explicit ScopedModalWindowHandler(ModalWindowHandler handler);
  ~ScopedModalWindowHandler();
  ScopedModalWindowHandler(const ScopedModalWindowHandler&) = delete;
  ScopedModalWindowHandler& operator=(const ScopedModalWindowHandler&) = delete;

  int Count() const { return count_; }

 private:
  friend int ExecModalWindow(QWidget&, const std::function<int()>&);
  ModalWindowHandler handler_;
  ScopedModalWindowHandler* outer_;
  int count_ = 0;
};

// The system message box. Flags and results keep the platform's numbers so callers read as they
// would there.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a message box with `text` and `caption` (Windows-1252 bytes) and the buttons, icon and
// default button of `flags`; returns the ID of the button pressed. Closing the box without a
// button answers IDCANCEL where there is a Cancel button, else IDOK (or IDNO for Yes/No).
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags);

// Test side of a message box: the QMessageBox's text and caption as Windows-1252 bytes.
std::string MessageBoxText(QDialog& box);
std::string MessageBoxCaption(QDialog& box);

}  // namespace win
