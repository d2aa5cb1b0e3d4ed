#pragma once
// The library's application object and the four entry points through which a launcher drives it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/msgloop.h"
#include "system/core/export.h"
#include "system/host/module.h"

class CMainFrame;

// The launcher's contract. Startup: 1 started, 0 when the main frame could not be made. Idle:
// nonzero while the library wants more idle calls. PreTranslateMessage: nonzero when the message
// was handled and must not be dispatched. ExitInstance: the process exit code.
LQ_API int Startup(HINSTANCE instance, HINSTANCE previous);
LQ_API int Idle(long counter);
LQ_API int PreTranslateMessage(win::MSG* message);
LQ_API int ExitInstance();
// A command line handed over by a later start of the program: the files it names are opened.
LQ_API void OpenHandedCommandLine(const char* commandLine);

// One parsed command line: the tokens after the program.
struct CommandLineToken {
  std::string text;
  bool isFlag = false;
  char flagChar = 0;  // the '-' or '/' a flag began with
  bool isLast = false;
};
// Splits a command line at characters below '!' (as unsigned bytes, so every byte from 0x80 up
// belongs to a name); a token that begins with a double quote runs to the next one (both dropped);
// '-' or '/' makes a flag (the character dropped). The first token, the program, is skipped.
std::vector<CommandLineToken> ParseCommandLine(const std::string& commandLine);

// The deferred internal error's message text for a packed code and extra value.
std::string DeferredErrorText(std::uint32_t code, std::uint32_t extra);

class CSystemApp {
 public:
  // The library was loaded: program folder, working folder. Returns true.
  bool InitInstance();

  int StartupApp(HINSTANCE instance);
  int OnIdle(long counter);
  int PreTranslate(win::MSG* message);
  int ExitApp();

  CMainFrame* InitMainWindow();
  void InitDocuments();
  bool QueueDocTemplate(void* docTemplate, bool isDefault);
  void DoWindowUpdates();
  bool QueryExit();

  // The program folder (working folder) and the folder of the executable itself.
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& ExecutableFolder() const { return executableFolder_; }
  const std::string& ExecutableName() const { return executableName_; }
  const std::string& CommandLine() const { return commandLine_; }
  // Sets the command line (the launcher's own; also tests).
  void SetCommandLine(const std::string& commandLine) { commandLine_ = commandLine; }
  const std::vector<CommandLineToken>& CommandLineTokens() const { return tokens_; }

  CMainFrame* MainFrame() const { return mainFrame_; }
  // Makes `frame` the main frame (start-up; tests that need one without starting).
  void MainFrameSet(CMainFrame* frame);
  // Where the process was started (relative names of the command line are found there).
  const std::string& StartFolder() const { return startFolder_; }
  void* DefaultTemplate() const { return defaultTemplate_; }
  // The frame says it is going (its destructor).
  void MainFrameGone(CMainFrame* frame);
  bool Started() const { return started_; }

  // True until the first File New has run.
  bool firstNew = true;
  // Menu disabling.
  bool menusDisabled = false;
  std::vector<int> enabledCommands;

  // Templates: default first, then the queue in order (after InitDocuments).
  const std::vector<void*>& Templates() const { return templates_; }

 private:
  void IdlePing();

  std::string commandLine_;
  std::string executableFolder_;
  std::string programFolder_;
  std::string executableName_;
  std::string startFolder_;
  std::vector<CommandLineToken> tokens_;

  void* defaultTemplate_ = nullptr;
  std::vector<void*> templateQueue_;
  std::vector<void*> templates_;
  bool updating_ = false;
  bool started_ = false;
  int showCommand_ = 3;

  CMainFrame* mainFrame_ = nullptr;
  // The ping thread reads the frame under this lock; the frame clears it as it goes.
  std::mutex frameMutex_;
  win::HWND pingTarget_ = nullptr;

  std::thread ping_;
  std::atomic<bool> running_{true};
  std::atomic<bool> finished_{true};
  std::mutex pingMutex_;
  std::condition_variable pingWake_;
};

CSystemApp& theApp();
