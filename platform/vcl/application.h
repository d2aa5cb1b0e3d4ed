#pragma once
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class QWidget;

namespace vcl {

// The message number with which a dialog asks the main window for help on its topic (the first
// parameter carries the help identifier, the second is 0).
constexpr unsigned WM_CONTEXTHELP_REQUEST = 0x0400 + 1;

// The program's application object: its title, its idle handler, its help file and the routing
// of help requests. One per program (Application()).
class TApplication {
 public:
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  std::string Title;

  // Runs whenever the event loop is about to wait for events; a window takes the slot by
  // assigning it and gives it up by clearing it. Never re-entered.
  std::function<void()> OnIdle;

  // The main window's handler of help requests (identifier); dialogs reach it through
  // SendContextHelp wherever they were opened from.
  std::function<void(int)> OnContextHelp;
  // Hands a dialog's help identifier to the main window, as the caption's help button does;
  // returns whether a main window took it.
  bool SendContextHelp(int id);

  // The help service. The help file opens with the desktop's handler when it exists; when it
  // does not, a message box says so plainly. Topics cannot be addressed inside the file from
  // outside, so a topic request opens the file as well; both return whether it was opened.
  std::string HelpFile;
  // Shown when the help file is missing; "%1" stands for its path (Windows-1252 bytes).
  std::string HelpMissingText = "The help file %1 is not installed.";
  bool HelpContents();
  bool HelpTopic(int id);
  // Help viewers are separate programs that close on their own; nothing is kept open here.
  void HelpQuit() {}
  // The last help request: 0 none, 1 contents, 15 topic; and its identifier.
  int LastHelpCommand() const { return lastHelpCommand_; }
  int LastHelpTopic() const { return lastHelpTopic_; }

  // Starts a program with an argument list, never through a shell; returns whether it started.
  // Tests replace it.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> Launch;
  // Opens a file or a web address with the desktop's handler (xdg-open).
  bool OpenDocument(const std::string& pathOrUrl);

 private:
  friend TApplication& Application();
  TApplication();
  bool OpenHelp(int command, int id);
  void ConnectIdle();

  bool idleConnected_ = false;
  bool inIdle_ = false;
  int lastHelpCommand_ = 0;
  int lastHelpTopic_ = 0;
};

TApplication& Application();

// Gives a dialog its help: F1 sends `id` to the main window (SendContextHelp). The caption's help
// button of the original platform is not offered by most window managers here.
void SetDialogHelp(QDialog& dialog, int id);
// A "Help" push button in `parent` that sends `id` to the main window when clicked.
QPushButton* MakeHelpButton(QWidget* parent, int id, const std::string& caption);

}  // namespace vcl
