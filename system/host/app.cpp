/*
 * Carries the application through its life for a launcher: start-up, idle work, message filtering
 * and exit. InitInstance comes first and finds the folders and command line that StartupApp relies
 * on; StartupApp makes the frame, opens the documents and starts a thread that pings the frame,
 * and ExitApp stops and joins that thread. The state sits in the single object behind theApp, and
 * the ping thread reads its frame pointer under a lock. The free functions at the end are the
 * launcher's way in and forward to that object.
 */
#include "system/host/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/win/modal.h"
#include "system/core/browser.h"
#include "system/core/diagnostics.h"
#include "system/core/dirpath.h"
#include "system/core/err.h"
#include "system/core/str.h"
#include "system/core/timer.h"
#include "system/core/trace.h"
#include "system/host/diagdlg.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/recent.h"
#include "system/host/textdoc.h"
#include "system/ui/msg.h"

namespace {

std::string ReadSelfExe() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

// The process's arguments as one command line: each argument quoted when it holds a separator.
std::string ReadSelfCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t j = raw.find('\0', i);
    if (j == std::string::npos) j = raw.size();
    const std::string arg = raw.substr(i, j - i);
    // Quotes just what ParseCommandLine would split or lose: an empty argument, or one with a byte
    // below '!'. The arguments prog and my file become prog "my file".
    bool quote = arg.empty();
    for (unsigned char c : arg) quote = quote || c < '!';
    if (!line.empty()) line += ' ';
    line += quote ? "\"" + arg + "\"" : arg;
    i = j + 1;
  }
  return line;
}

// Catches exceptions of every type, traces them under the given text and turns them into false, so
// that the caller can carry on.
template <typename F>
bool Guarded(const char* text, F f) {
  try {
    f();
    return true;
  } catch (...) {
    TraceException(text);
    return false;
  }
}

}  // namespace

CSystemApp& theApp() {
  static CSystemApp app;
  return app;
}

// ---- Command line ----

std::vector<CommandLineToken> ParseCommandLine(const std::string& line) {
  std::vector<CommandLineToken> tokens;
  const auto blank = [](char c) { return static_cast<unsigned char>(c) < '!'; };
  std::size_t i = 0;
  bool first = true;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    CommandLineToken t;
    // A quoted token skips the flag test below, so "-x" in quotes stays a name. Without a closing
    // quote it runs to the end of the line.
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      t.text = line.substr(i + 1, (end == std::string::npos ? n : end) - i - 1);
      i = end == std::string::npos ? n : end + 1;
    } else {
      std::size_t j = i;
      while (j < n && !blank(line[j])) ++j;
      t.text = line.substr(i, j - i);
      i = j;
      if (!t.text.empty() && (t.text[0] == '-' || t.text[0] == '/')) {
        t.isFlag = true;
        t.flagChar = t.text[0];
        t.text.erase(0, 1);
      }
    }
    std::size_t k = i;
    while (k < n && blank(line[k])) ++k;
    // Looks past blanks, so the last token is marked even when blanks follow it. In prog -x "a b"
    // the flag x gets false and a b gets true.
    t.isLast = k >= n;
    if (first) {
      first = false;  // the program
      continue;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// Code 1a (hex) with extra 2 is shown as 1a/2, with extra 0 as 1a. Levels other than 0 and 1 get
// the severe text.
std::string DeferredErrorText(std::uint32_t code, std::uint32_t extra) {
  char codeText[40];
  if (extra)
    Strsprintf(codeText, "%x/%x", code, extra);
  else
    Strsprintf(codeText, "%x", code);
  const char* format;
  switch (TraceCodeLevel(code)) {
    case 0:
      format =
          "A low-severity error has been detected, code %s.  Serious data corruption is "
          "unlikely, but the operation may not have completed successfully.";
      break;
    case 1:
      format =
          "A medium-severity error has been detected, code %s.  Serious data corruption is "
          "unlikely, but you should save your work and restart the program.";
      break;
    default:
      format =
          "A severe internal error has been detected, code %s.  Serious data corruption is "
          "likely, so you should save your work under a different name and restart the "
          "program.";
      break;
  }
  char text[512];
  Strsprintf(text, format, codeText);
  return text;
}

// ---- Library load ----

bool CSystemApp::InitInstance() {
  if (commandLine_.empty()) commandLine_ = ReadSelfCommandLine();
  // The program's own path, with its case: the command line may not name it at all.
  const std::string exe = ReadSelfExe();
  const std::size_t slash = exe.rfind('/');
  executableFolder_ = slash == std::string::npos ? std::string() : exe.substr(0, slash);
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  executableName_ = name;

  char cwd[4096];
  // Taken before the chdir below, since relative names on the command line refer to this folder.
  if (::getcwd(cwd, sizeof cwd)) startFolder_ = cwd;
  programFolder_ = DirProgramFolderFind();
  if (!programFolder_.empty() && ::chdir(programFolder_.c_str()) != 0) {
    // The working folder stays; files are then looked for where the process started.
  }
  return true;
}

// ---- Start-up ----

int CSystemApp::StartupApp(HINSTANCE instance) {
  if (started_) return 1;  // a second request (the launcher's command 100) starts nothing again
  // Support's diagnostics box: due since the library was loaded, shown now that the launcher's
  // application object exists and a window can be made.
  if (DiagnosticsWanted(programFolder_)) DiagnosticsDlgRun(nullptr);
  TraceInit();
  TraceNoteDate("Hello!");
  HostInstallSeams();
  MsgAppTitleSet(executableName_.c_str());
  // Drops a default named before this point, though its template stays queued. One queued from
  // here until InitDocuments runs takes the first place.
  defaultTemplate_ = nullptr;

  auto* frame = new CMainFrame;
  // On failure started_ is still false, so a later request tries the start again.
  if (!frame->LoadFrame(5)) {
    delete frame;
    return 0;
  }
  MainFrameSet(frame);
  // Window and documents are guarded separately: if the first throws, the documents are still
  // tried and the start still counts as done. The frame must be set before, as both use
  // mainFrame_.
  Guarded("Exception in Startup", [this] { InitMainWindow(); });
  TskInit(instance);
  Guarded("Exception in Startup1", [this] { InitDocuments(); });
  started_ = true;
  return 1;
}

void CSystemApp::MainFrameSet(CMainFrame* frame) {
  std::lock_guard lock(frameMutex_);
  mainFrame_ = frame;
  pingTarget_ = frame;
}

CMainFrame* CSystemApp::InitMainWindow() {
  // Never started embedded: the frame shows maximised.
  showCommand_ = 3;
  mainFrame_->ShowWithCommand(showCommand_);
  HostRecentLoad();
  HostDocumentCommandsInstall(mainFrame_);
  PadSettingsLoad();
  PadInstallCommands(mainFrame_);
  // Set before the thread starts: after an earlier exit it would otherwise find running_ false and
  // end at once.
  running_ = true;
  finished_ = false;
  ping_ = std::thread([this] { IdlePing(); });
  return mainFrame_;
}

void CSystemApp::InitDocuments() {
  templates_.clear();
  // With A, B and C queued and B the default, the list becomes B, A, C and then the library's own
  // type.
  if (defaultTemplate_) templates_.push_back(defaultTemplate_);
  for (void* t : templateQueue_)
    if (t != defaultTemplate_) templates_.push_back(t);
  templateQueue_.clear();
  // The library's own document type after the modules' ones.
  templates_.push_back(static_cast<CDocTemplate*>(&PadTemplate()));
  tokens_ = ParseCommandLine(commandLine_);
  HostOpenCommandLine(commandLine_, startFolder_, true);
  mainFrame_->ShowWithCommand(showCommand_);
}

bool CSystemApp::QueueDocTemplate(void* docTemplate, bool isDefault) {
  templateQueue_.push_back(docTemplate);
  if (isDefault) defaultTemplate_ = docTemplate;
  return true;
}

// ---- Idle time and messages ----

int CSystemApp::OnIdle(long counter) {
  if (mainFrame_ && counter == 0) mainFrame_->UpdateCommandUI();
  TmrDoIdleTimers();
  if (!HostSuspended()) ErrReport();
  std::uint32_t code = 0, extra = 0;
  if (TraceDeferredGet(code, extra)) {
    TraceDeferredClear();  // cleared first: the box must not show it a second time
    win::MessageBox(mainFrame_, DeferredErrorText(code, extra), executableName_,
                    win::MB_OK | win::MB_ICONWARNING);
  }
  return TmrContinuousRunning() ? 1 : 0;
}

int CSystemApp::PreTranslate(win::MSG* message) {
  if (!message) return 0;
  // Walks from the message's window up through its parents, so the innermost filter is asked
  // first. A message without a window passes unhandled.
  for (QObject* o = message->hwnd; o; o = o->parent()) {
    if (auto* filter = dynamic_cast<LqMessageFilter*>(o))
      if (filter->PreTranslateMessage(message)) return 1;
  }
  return 0;
}

void CSystemApp::DoWindowUpdates() {
  // The flag stops nesting: a message handled during the pump may ask for window updates again,
  // which would start a pump inside the pump.
  if (updating_ || !mainFrame_ || mainFrame_->Closing()) return;
  updating_ = true;
  win::PumpWaitingMessages();
  OnIdle(0);
  updating_ = false;
}

bool CSystemApp::QueryExit() {
  return TskExitKovaQuery();
}

void CSystemApp::MainFrameGone(CMainFrame* frame) {
  std::lock_guard lock(frameMutex_);
  if (mainFrame_ == frame) {
    mainFrame_ = nullptr;
    pingTarget_ = nullptr;
  }
}

// Wakes every 100 milliseconds, or at once on exit, and posts only while TmrTimedPending is true,
// so the message loop turns without user input. It takes frameMutex_ while holding pingMutex_;
// code that holds frameMutex_ must therefore not take pingMutex_, or the two threads could wait
// for each other.
void CSystemApp::IdlePing() {
  std::unique_lock wait(pingMutex_);
  while (running_) {
    pingWake_.wait_for(wait, std::chrono::milliseconds(100), [this] { return !running_; });
    if (!running_) break;
    std::lock_guard lock(frameMutex_);
    if (pingTarget_ && TmrTimedPending()) win::PostMessage(pingTarget_, win::WM_ENTERIDLE, 0, 0);
  }
  finished_ = true;
}

// ---- Exit ----

int CSystemApp::ExitApp() {
  if (!running_) return 0;
  {
    // Changing the flag under the mutex keeps it from falling between the thread's test and its
    // sleep, where the wake-up would be lost. The lock is released before the join, as the thread
    // needs it to leave its wait.
    std::lock_guard lock(pingMutex_);
    running_ = false;
  }
  pingWake_.notify_all();
  templates_.clear();
  PadSettingsSave();
  int code = 0;
  if (!Guarded("Exception in ExitInstance", [] { NavShutdown(); })) code = -1;
  // Reached even when NavShutdown threw: destroying a std::thread that is still joinable ends the
  // process.
  if (ping_.joinable()) ping_.join();
  return code;
}

// ---- Entry points ----

int Startup(HINSTANCE instance, HINSTANCE) {
  return theApp().StartupApp(instance);
}

int Idle(long counter) {
  int result = 0;
  if (!Guarded("Exception in theApp.OnIdle", [&] { result = theApp().OnIdle(counter); })) return 0;
  return result;
}

int PreTranslateMessage(win::MSG* message) {
  int result = 0;
  // After an exception the answer is 0, so the launcher still dispatches the message.
  if (!Guarded("Exception in CSystemApp::PreTranslateMessage",
               [&] { result = theApp().PreTranslate(message); }))
    return 0;
  return result;
}

void OpenHandedCommandLine(const char* commandLine) {
  if (!commandLine || !theApp().Started()) return;
  // A later start names its files as absolute paths (its own folder is not ours).
  HostOpenCommandLine(commandLine, std::string(), false);
}

int ExitInstance() {
  const int code = theApp().ExitApp();
  // Runs after ExitApp has joined the ping thread. A failure here is only traced; the exit code
  // stays ExitApp's.
  Guarded("Exception in TskExit", [] { TskExit(); });
  TraceDump("Exit Trace");
  TraceNoteDate("Goodbye!");
  return code;
}
