/*
 * Runs modal dialogs and message boxes, and lets a handler in scope answer them in place of the
 * user. Handlers form a stack through outer_: the newest one is asked, and its destructor brings
 * back the one before. MessageBox() builds a QMessageBox from Windows-style flags and runs it
 * through ExecModal(), so a handler sees it like any other dialog. MessageBoxText() and
 * MessageBoxCaption() let that handler read what the box says.
 */
#include "platform/win/modal.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <algorithm>
#include <vector>

#include "platform/gdi/cp1252.h"

namespace win {
namespace {
// The innermost handler of each kind, or null when dialogs really run. Handlers must be destroyed
// in reverse order of creation, as scopes do, or these would point to one that is gone.
ScopedModalHandler* gHandler = nullptr;
ScopedModalWindowHandler* gWindowHandler = nullptr;
}  // namespace

ScopedModalWindowHandler::ScopedModalWindowHandler(ModalWindowHandler handler)
    : handler_(std::move(handler)), outer_(gWindowHandler) {
  gWindowHandler = this;
}

ScopedModalWindowHandler::~ScopedModalWindowHandler() {
  gWindowHandler = outer_;
}

int ExecModalWindow(QWidget& window, const std::function<int()>& run) {
  if (ScopedModalWindowHandler* h = gWindowHandler) {
    ++h->count_;
    return h->handler_ ? h->handler_(window) : int(QDialog::Rejected);
  }
  if (gHandler) {
    QDialog standIn;
    standIn.setWindowTitle(window.windowTitle());
    return ExecModal(standIn);
  }
  return run();
}

ScopedModalHandler::ScopedModalHandler(ModalHandler handler)
    : handler_(std::move(handler)), outer_(gHandler) {
  gHandler = this;
}

ScopedModalHandler::~ScopedModalHandler() {
  gHandler = outer_;
}

int ExecModal(QDialog& dialog) {
  if (ScopedModalHandler* h = gHandler) {
    // Counted before the handler runs, so a handler that looks at the count finds this dialog
    // included. An empty handler rejects the dialog.
    ++h->count_;
    return h->handler_ ? h->handler_(dialog) : int(QDialog::Rejected);
  }
  return dialog.exec();
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
               unsigned flags) {
  QMessageBox box(owner);
  box.setText(gdi::Cp1252ToQString(text));
  box.setWindowTitle(gdi::Cp1252ToQString(caption));
  // The flags hold three separate fields: the buttons in bits 0 to 3, the icon in bits 4 to 7 and
  // the default button in bits 8 to 11.
  switch (flags & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<Choice> choices;
  switch (flags & 0xF) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                 {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                 {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL:
      choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // The default is an index from 0, held to the last button: 0x200 asks for index 2, which becomes
  // 1 in a box with two buttons.
  const std::size_t def = std::min<std::size_t>((flags >> 8) & 0xF, choices.size() - 1);
  box.setDefaultButton(choices[def].button);
  // Escape and the close button answer Cancel where there is one.
  for (const Choice& c : choices) {
    if (c.id == IDCANCEL) box.setEscapeButton(c.button);
  }
  const int result = ExecModal(box);
  // Translates Qt's button value to the Windows id, so a handler has to return a QMessageBox
  // button and not an id such as IDYES.
  for (const Choice& c : choices) {
    if (result == int(c.button)) return c.id;
  }
  // Reached when the result names none of the buttons, for example QDialog::Rejected from an empty
  // handler. It counts as Cancel where there is one, and a yes/no question is answered No.
  for (const Choice& c : choices) {
    if (c.id == IDCANCEL) return IDCANCEL;
  }
  return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
}

std::string MessageBoxText(QDialog& box) {
  auto* m = qobject_cast<QMessageBox*>(&box);
  return m ? gdi::QStringToCp1252(m->text()) : std::string();
}

std::string MessageBoxCaption(QDialog& box) {
  return gdi::QStringToCp1252(box.windowTitle());
}

}  // namespace win
