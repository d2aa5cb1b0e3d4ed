#pragma once
// The library's message box, the Continue dialog, the text-file dialog, the information window,
// the alert window base for module dialogs. Every one is shown modally through the platform's modal
// seam.

#include "system/core/export.h"
#include "system/core/seams.h"
#include "system/core/types.h"
#include "system/ui/winwindow.h"

enum eMsgIcon : int {
  eMsgIconInformation = 0,
  eMsgIconWarning = 1,
  eMsgIconQuestion = 3,
  eMsgIconError = 100,
};

enum eMsgButton : int {
  eMsgButtonAbortRetryIgnore = 10,
  eMsgButtonOk = 11,
  eMsgButtonOkCancel = 12,
  eMsgButtonRetryCancel = 13,
  eMsgButtonYesNo = 14,
  eMsgButtonYesNoCancel = 15,
  eMsgButtonContinue = 16,  // Continue, Cancel, Quiet
};

enum eMsgReturn : int {
  eMsgReturnNone = 0,
  eMsgReturnAbort = 1,
  eMsgReturnCancel = 2,
  eMsgReturnIgnore = 3,
  eMsgReturnNo = 4,
  eMsgReturnOk = 5,
  eMsgReturnRetry = 6,
  eMsgReturnYes = 7,
  eMsgReturnContinue = 8,
  eMsgReturnQuiet = 9,
};

// Formats the message with the library's print (1024 bytes; pass outside text through "%s") and
// shows it with the icon and buttons; the caption is the application's title (title and the short
// argument are not shown). Returns the answer, also kept as the last result.
LQ_API eMsgReturn MsgAlert(eMsgIcon icon, eMsgButton buttons, SHORT, const char* title,
                           const char* format, ...);
// The answer of the last MsgAlert (0 while one runs or before the first).
LQ_API eMsgReturn MsgLastResult();
// Shows the text of the file (looked for by that name, then in the program folder) in a read-only
// dialog; nothing when it cannot be read.
LQ_API void DoHelpTextDialog(const char* fileName);
// A window with the lines (ending with a null entry); a line that begins with "*" is a rule. Waits
// until it is closed.
LQ_API void MsgInfo(const char* title, const char* const* lines);

// Answers the library's modal dialogs in place of the user while it lives: for programs that drive
// the library without a person (tests, automation). answer gets the text shown and the button set
// (eMsgButton; 0 for other dialogs) and returns the eMsgReturn to give (for other dialogs, their
// result code). Scopes nest; the innermost answers.
class LQ_API MsgAnswerScope {
 public:
  using Answer = int (*)(void* context, const char* text, int buttons);
  MsgAnswerScope(Answer answer, void* context);
  ~MsgAnswerScope();
  MsgAnswerScope(const MsgAnswerScope&) = delete;
  MsgAnswerScope& operator=(const MsgAnswerScope&) = delete;
  // How many dialogs it answered.
  int Count() const;

 private:
  void* scope_;
};

// The alert window base of module dialogs.
class LQ_API AltAlert : public WinWindow {
 public:
  explicit AltAlert(TskKovaModule* module);
  ~AltAlert() override;

  virtual bool AltCreate(SHORT id);
  virtual void AltTitle(const char* format, ...);
  virtual void AltModify(SHORT control, const char* format, ...);
  // Centres the alert, shows it and waits until a control of type 0 ends it; the control.
  virtual SHORT AltWait();
  void WinControl(SHORT control, SHORT type, LONG* data) override;

  LONG AltSerialGet() const { return serial_; }
  SHORT AltResultGet() const { return result_; }

 private:
  LONG serial_;
  SHORT result_ = 0;
};

// Inside the library.
//
// The message box with an already formatted text.
eMsgReturn MsgAlertText(int icon, int buttons, const char* text);
// The caption of message boxes (the application's title).
void MsgAppTitleSet(const char* title);
// The services the core calls, with the message box shown as above. The host installs them
// (SeamsSet) or derives its own from them.
class WinSeams : public Seams {
 public:
  int MsgAlert(int icon, int buttons, SHORT defaultButton, const char* title,
               const char* text) override;
};
