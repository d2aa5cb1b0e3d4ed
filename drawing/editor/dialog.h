#pragma once
#include <QDialog>
#include <functional>

class QKeyEvent;
class QPushButton;

namespace tarvo {

// Modal results of the program's dialogs.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Help requests: a dialog asks the main window to open its help topic. The main window binds the
// handler once at start; the editor and its dialogs never call the main window themselves. With no
// handler bound a request is dropped.
using THelpRequestHandler = std::function<void(int helpId)>;
void SetHelpRequestHandler(THelpRequestHandler handler);
void RequestHelp(int helpId);

// What every dialog of the program shares: its help identifier, sent on F1 and by a Help button
// (the window managers here have no caption help button), and the English captions set by
// SetSprache when Language is 1. Dialogs are shown through Execute, which goes through the modal
// seam, so tests answer them without a display.
class TTarvoDialog : public QDialog {
 public:
  TTarvoDialog(QWidget* parent, int helpId);

  int HelpId() const { return helpId_; }
  QPushButton* HelpBtn() const { return helpBtn_; }

  // The English captions when Language is 1; the German ones are the dialog's own.
  virtual void SetSprache() {}

  // Shows the dialog modally; mrOk when it was accepted, else mrCancel.
  int Execute();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The control that takes the focus when the dialog is shown; none by default.
  virtual QWidget* InitialFocus() { return nullptr; }
  // Called by Execute before the dialog is shown.
  virtual void BeforeShow() {}

 private:
  int helpId_;
  QPushButton* helpBtn_;
};

}  // namespace tarvo
