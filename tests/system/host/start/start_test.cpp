// Starts the system library as a launcher does, in a child process per scenario, with the test
// modules in a tools folder of a fresh program folder, and reads what happened from the log the
// modules and the child write there.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/msgloop.h"
#include "system/core/registry.h"
#include "system/host/app.h"
#include "system/host/mainframe.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Points this process's registry at a scenario's config folder while it lives.
class ScopedConfig {
 public:
  explicit ScopedConfig(const fs::path& folder) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ScopedConfig() {
    if (old_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    }
  }
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;

 private:
  std::string old_;
};

std::string gSelf;

void ChildLog(const std::string& line) {
  if (std::FILE* f = std::fopen("host_log.txt", "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// The child: a launcher's start, loop and exit, with a script that closes the main frame, and every
// alert answered and written to the log.
int Child(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  QTimer alerts;
  QObject::connect(&alerts, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "1200" && w->isVisible()) {
        ChildLog("DIAGNOSTICS");
        const char* button = fs::exists("diag_exit") ? "2" : "1";
        if (auto* b = w->findChild<QPushButton*>(button)) b->click();
        continue;
      }
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      ChildLog("ALERT " + box->windowTitle().toStdString() + "|" + box->text().toStdString());
      box->done(QMessageBox::Ok);
    }
  });
  alerts.start(5);

  const int started = Startup(nullptr, nullptr);
  ChildLog("startup " + std::to_string(started));
  if (!started) return 0;
  ChildLog(std::string("frame ") +
           (WinMainFrameGet() && WinMainFrameGet()->isVisible() ? "shown" : "missing"));
  ChildLog("second startup " + std::to_string(Startup(nullptr, nullptr)));

  int idleLogged = 0;
  if (fs::exists("child_wordwrap")) {
    QTimer::singleShot(100, [] { win::PostMessage(WinMainFrameGet(), win::WM_COMMAND, 1006, 0); });
  }
  if (fs::exists("child_switches")) {
    QTimer::singleShot(100, [] {
      ChildLog("switch away");
      win::PostMessage(WinMainFrameGet(), win::WM_ACTIVATEAPP, 0, 0);
      win::PostMessage(WinMainFrameGet(), win::WM_ACTIVATEAPP, 1, 0);
      win::PostMessage(WinMainFrameGet(), win::WM_ACTIVATEAPP, 1, 0);  // no second resume
    });
  }
  QTimer::singleShot(300, [] {
    ChildLog("close 1");
    win::PostMessage(WinMainFrameGet(), win::WM_CLOSE, 0, 0);
  });
  QTimer::singleShot(700, [] {
    if (!WinMainFrameGet()) return;
    ChildLog("still running");
    fs::remove("beta_refuses");
    win::PostMessage(WinMainFrameGet(), win::WM_CLOSE, 0, 0);
  });
  QTimer::singleShot(10000, [] {
    ChildLog("timeout");
    std::_Exit(3);
  });

  win::LoopHooks hooks;
  hooks.idle = [&idleLogged](long counter) {
    if (idleLogged < 3) {
      ++idleLogged;
      ChildLog("idle " + std::to_string(counter));
    }
    return Idle(counter);
  };
  hooks.preTranslate = [](win::MSG* m) { return PreTranslateMessage(m); };
  hooks.exit = [] {
    const int code = ExitInstance();
    ChildLog("exit " + std::to_string(code));
    return code;
  };
  return win::RunMessageLoop(hooks);
}

// A fresh program folder, the child run in it, and its log.
class HostStart : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("lq_host_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "cfg");
  }
  void TearDown() override { fs::remove_all(home_); }

  void Tools(const std::vector<std::string>& modules) {
    fs::create_directories(home_ / "Tools");
    for (const auto& m : modules) fs::copy_file(fs::path(LQ_MODULE_DIR) / m, home_ / "Tools" / m);
  }
  void Touch(const std::string& name) { std::ofstream(home_ / name) << "x"; }

  // The environment of a child: `own` (NAME=value), headless, and everything else of ours that
  // `own` does not name. Leaks whose stack ends in Qt's core are not the child's own: a box
  // answered while the machine is loaded can leave one of Qt's internal blocks behind at exit,
  // and those stacks cannot be followed past Qt. The parent's own suppressions still hold.
  std::vector<std::string> ChildEnvironment(std::vector<std::string> own) {
    const fs::path supp = home_ / "child_lsan.supp";
    std::ofstream(supp) << "leak:libQt6Core.so\nleak:libfontconfig.so\n";
    own.push_back("QT_QPA_PLATFORM=offscreen");
    own.push_back("LSAN_OPTIONS=suppressions=" + supp.string() + ":print_suppressions=0");
    std::vector<std::string> env = own;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      bool named = false;
      for (const std::string& o : own)
        named = named || s.rfind(o.substr(0, o.find('=') + 1), 0) == 0;
      if (!named) env.push_back(s);
    }
    return env;
  }

  // Starts a program with the test's folders; its process id.
  pid_t Spawn(const std::string& program, const std::string& arg) {
    const std::string home = "LQ_HOME=" + home_.string();
    const std::string config = "XDG_CONFIG_HOME=" + (home_ / "cfg").string();
    const std::string runtime = "XDG_RUNTIME_DIR=" + (home_ / "run").string();
    fs::create_directories(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all);
    std::vector<std::string> env = ChildEnvironment({home, config, runtime});
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = arg;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
  }
  // Waits for the process up to `ms`; its exit code, or -1 when it still runs.
  static int WaitFor(pid_t pid, int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  int Run() {
    const std::string home = "LQ_HOME=" + home_.string();
    const std::string config = "XDG_CONFIG_HOME=" + (home_ / "cfg").string();
    std::vector<std::string> env = ChildEnvironment({home, config});
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = gSelf, arg1 = "--child";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, gSelf.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -100;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(home_ / "host_log.txt");
    std::string line;
    log_.clear();
    while (std::getline(in, line)) log_.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Where the line is in the log (-1 when missing), and how often.
  int At(const std::string& line) const {
    for (std::size_t i = 0; i < log_.size(); ++i)
      if (log_[i] == line) return static_cast<int>(i);
    return -1;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log_) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::string Log() const {
    std::string s;
    for (const auto& l : log_) s += l + "\n";
    return s;
  }
  // The lines appear in this order.
  void ExpectOrder(const std::vector<std::string>& lines) const {
    int last = -1;
    for (const auto& l : lines) {
      const int at = At(l);
      EXPECT_GT(at, last) << "'" << l << "' out of order or missing in\n" << Log();
      if (at >= 0) last = at;
    }
  }

  fs::path home_;
  std::vector<std::string> log_;
};

TEST_F(HostStart, PhasesWakeUpRefusalAndExitInOrder) {
  Tools({"a_gamma.lqx", "b_alpha.lqx", "c_beta.lqx"});
  Touch("beta_refuses");
  EXPECT_EQ(Run(), 0);
  ExpectOrder({"gamma init1",
               "gamma found alpha",
               "gamma no ALPHA",
               "gamma three modules",
               "alpha init1",
               "beta init1",
               "gamma init2",
               "alpha init2",
               "beta init2",
               "gamma init3",
               "alpha init3",
               "alpha Alpha's string",
               "alpha string 101 missing",
               "alpha picture 7 found",
               "alpha tool bar added",
               "alpha thread started",
               "beta init3",
               "gamma init4",
               "alpha init4",
               "beta init4",
               "beta dialog bar added",
               "beta dialog bar 301 refused",
               "beta control bar added",
               "gamma wake-up",
               "alpha wake-up",
               "alpha bar visible",
               "startup 1",
               "frame shown",
               "second startup 1",
               "idle 0",
               "close 1",
               "gamma quit-request",
               "alpha quit-request",
               "beta quit-request refused",
               "still running",
               "beta quit-request",
               "gamma quit-do",
               "alpha quit-do",
               "beta quit-do",
               "gamma deleted",
               "alpha deleted",
               "beta deleted",
               "exit 0"});
  // The worker may log before or after its starter does; the phase waits for it.
  ExpectOrder({"alpha tool bar added", "alpha worker ran", "beta init3"});
  EXPECT_EQ(At("beta wake-up"), -1);
  EXPECT_EQ(Count("gamma quit-do"), 1);
  EXPECT_EQ(Count("ALERT"), 0) << Log();
  // The placement was written at the first (refused) close; the bar's visibility at exit.
  const ScopedConfig config(home_ / "cfg");
  // The profile's "WindowPos" text, hex-coded in the store: it begins "2,3,".
  std::ifstream in(home_ / "cfg/Brantock/registry");
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("\\Settings =WindowPos 1 322c332c"), std::string::npos) << stored;
  ASSERT_EQ(GetRegOptionLen(nullptr, "ToolBars"), 16);
  char raw[16];
  ASSERT_TRUE(GetRegOption(nullptr, "ToolBars", raw, 16));
  const QByteArray bars(raw, 16);
  EXPECT_EQ(bars.left(8), QByteArray("\x55\x55\x55\x55\x01\x00\x00\x00", 8));
  EXPECT_EQ(bars.mid(8), QByteArray("\xC8\x00\x01\x00\xFF\xFF\xFF\xFF", 8));
}

TEST_F(HostStart, ABarRememberedHiddenStartsHiddenAndStaysSo) {
  Tools({"b_alpha.lqx"});
  {
    const ScopedConfig config(home_ / "cfg");
    ASSERT_TRUE(SetRegOption(nullptr, "ToolBars",
                             "\x55\x55\x55\x55\x01\x00\x00\x00"
                             "\xC8\x00\x01\x00\x00\x00\x00\x00",
                             16));
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_GE(At("alpha bar hidden"), 0) << Log();
  const ScopedConfig config(home_ / "cfg");
  char raw[16] = {};
  ASSERT_TRUE(GetRegOption(nullptr, "ToolBars", raw, 16));
  EXPECT_EQ(QByteArray(raw + 8, 8), QByteArray("\xC8\x00\x01\x00\x00\x00\x00\x00", 8));
}

TEST_F(HostStart, AModuleFailingAPhaseTakesNoFurtherPartButIsDeleted) {
  Tools({"a_gamma.lqx", "b_alpha.lqx", "c_beta.lqx"});
  Touch("beta_fails");
  EXPECT_EQ(Run(), 0);
  ExpectOrder({"beta init1", "beta init2", "gamma init3", "exit 0"});
  for (const char* never : {"beta init3", "beta init4", "beta quit-request", "beta quit-do"})
    EXPECT_EQ(At(never), -1) << never << "\n" << Log();
  ExpectOrder({"alpha quit-do", "beta deleted", "exit 0"});
}

TEST_F(HostStart, FilesThatDoNotConnectAreReportedAndLoadingGoesOn) {
  Tools({"b_alpha.lqx", "x_noentry.lqx", "y_silent.lqx"});
  std::ofstream(home_ / "Tools" / "broken.LQX") << "not a library";
  EXPECT_EQ(Run(), 0);
  const std::string tools = (home_ / "Tools").string();
  ExpectOrder(
      {"ALERT system_host_start_tests|Error \"(11): Executable file was invalid. Either it was not "
       "a "
       "Windows application or there was an error in the .EXE image\" loading module " +
           tools + "/broken.LQX",
       "ALERT system_host_start_tests|Module x_noentry.lqx is not compatible with this version.",
       "ALERT system_host_start_tests|The Kova Module y_silent.lqx did not connect to System "
       "Services",
       "silent deleted", "alpha init1", "exit 0"});
  EXPECT_EQ(Count("ALERT"), 3) << Log();
}

TEST_F(HostStart, MissingAndEmptyToolsFoldersAreReported) {
  EXPECT_EQ(Run(), 0);
  // The folder's display form: components of lower-case letters only are capitalised.
  std::string shown = (home_ / "Tools").string();
  if (shown.rfind("/tmp/", 0) == 0) shown.replace(0, 5, "/Tmp/");
  EXPECT_GE(At("ALERT system_host_start_tests|There is no such tools directory '" + shown + "'"), 0)
      << Log();
  EXPECT_GE(At("exit 0"), 0) << Log();
  fs::create_directories(home_ / "Tools");
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 0);
  EXPECT_GE(
      At("ALERT system_host_start_tests|There are no Modules in the specified tools directory '" +
         (home_ / "Tools").string() + "'"),
      0)
      << Log();
}

TEST_F(HostStart, TheToolFolderSettingReplacesOrMovesTheDefault) {
  fs::create_directories(home_ / "Mods");
  fs::copy_file(fs::path(LQ_MODULE_DIR) / "b_alpha.lqx", home_ / "Mods" / "b_alpha.lqx");
  std::ofstream(home_ / "lq.ini") << "[System]\r\nToolFolder = ..\\Mods\r\n";
  EXPECT_EQ(Run(), 0);
  EXPECT_GE(At("alpha init1"), 0) << Log();

  const fs::path elsewhere = home_.string() + "_elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(fs::path(LQ_MODULE_DIR) / "c_beta.lqx", elsewhere / "c_beta.lqx");
  std::ofstream(home_ / "lq.ini") << "[System]\nToolFolder = " << elsewhere.string() << "\n";
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 0);
  EXPECT_GE(At("beta init1"), 0) << Log();
  EXPECT_EQ(At("alpha init1"), -1) << Log();
  fs::remove_all(elsewhere);
}

TEST_F(HostStart, TheDiagnosticsBoxComesFirstWhenMagicFileOrOptionAskForIt) {
  Tools({"b_alpha.lqx"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(At("DIAGNOSTICS"), -1) << Log();

  Touch("magic.txt");
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 0);
  ExpectOrder({"DIAGNOSTICS", "alpha init1", "startup 1", "exit 0"});
  EXPECT_EQ(Count("DIAGNOSTICS"), 1) << Log();

  // Continue saved the unchecked show-again box: the option is off, and without the file the
  // box stays away; the option alone brings it back.
  fs::remove(home_ / "magic.txt");
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(At("DIAGNOSTICS"), -1) << Log();
  {
    const ScopedConfig config(home_ / "cfg");
    ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", true));
  }
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 0);
  ExpectOrder({"DIAGNOSTICS", "startup 1", "exit 0"});

  // "Exit Program" ends the process at once with code 5: nothing is started.
  Touch("diag_exit");
  fs::remove(home_ / "host_log.txt");
  EXPECT_EQ(Run(), 5);
  EXPECT_GE(At("DIAGNOSTICS"), 0) << Log();
  EXPECT_EQ(At("alpha init1"), -1) << Log();
  EXPECT_EQ(Count("startup"), 0) << Log();
}

TEST_F(HostStart, TextDocumentSettingsAreSavedAtExit) {
  Tools({"b_alpha.lqx"});
  Touch("child_wordwrap");
  EXPECT_EQ(Run(), 0);
  // The profile's "WordWrap" text "1", hex-coded in the store.
  std::ifstream in(home_ / "cfg/Brantock/registry");
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("\\system_host_start_tests\\Settings =WordWrap 1 3100"), std::string::npos)
      << stored;
}

TEST_F(HostStart, IdleCallsRunTheTimersAndThePingThreadWakesTheLoopForTimedOnes) {
  Tools({"d_delta.lqx"});
  EXPECT_EQ(Run(), 0);
  // The continuous timer keeps Idle answering nonzero for its three calls, and the timed timer
  // expires while the loop would otherwise wait. How the two interleave depends on how busy the
  // machine is, so each is checked against the start and the end alone.
  ExpectOrder({"delta wake-up", "idle 0", "delta continuous done", "close 1", "exit 0"});
  ExpectOrder({"delta wake-up", "delta timer fired", "exit 0"});
}

TEST_F(HostStart, ModulesConnectToEachOthersFunctions) {
  Tools({"a_gamma.lqx", "b_alpha.lqx"});
  Touch("gamma_connect");
  EXPECT_EQ(Run(), 0);
  ExpectOrder({"gamma alpha answered",
               "ALERT system_host_start_tests|DLL Failure: Couldn't find function 'Nope' in Kova "
               "Module 'alpha'",
               "gamma no Nope",
               "ALERT system_host_start_tests|DLL Failure: Couldn't find Kova Module 'zeta'",
               "gamma no zeta"});
}

TEST_F(HostStart, SwitchingAwayAndBackSuspendsAndResumesTheInitialisedModulesOnce) {
  Tools({"a_gamma.lqx", "b_alpha.lqx", "c_beta.lqx"});
  Touch("beta_fails");
  Touch("child_switches");
  EXPECT_EQ(Run(), 0);
  ExpectOrder(
      {"switch away", "gamma suspend", "alpha suspend", "gamma resume", "alpha resume", "close 1"});
  EXPECT_EQ(Count("gamma resume"), 1) << Log();
  EXPECT_EQ(At("beta suspend"), -1) << Log();
  EXPECT_EQ(At("beta resume"), -1) << Log();
}

TEST_F(HostStart, AnInternalErrorIsShownOnceAtTheNextIdleCall) {
  Tools({"a_gamma.lqx"});
  Touch("gamma_err");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(
      Count("ALERT system_host_start_tests|A low-severity error has been detected, code 42003."), 1)
      << Log();
}

TEST_F(HostStart, ASecondStartOfALauncherHandsOverAndEndsWhileAnotherProductRuns) {
  // Without a tools folder the first instance waits in its alert, running.
  const pid_t first = Spawn(LQ_LUMICAD, "first");
  ASSERT_GT(first, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const pid_t second = Spawn(LQ_LUMICAD, "\xE4hnlich.lqd");
  EXPECT_EQ(WaitFor(second, 5000), 0);
  const pid_t other = Spawn(LQ_ZENTRIK, "x");  // another title: runs beside it
  EXPECT_EQ(WaitFor(other, 700), -1);
  EXPECT_EQ(WaitFor(first, 0), -1);
  ::kill(first, SIGKILL);
  ::kill(other, SIGKILL);
  WaitFor(first, 5000);
  WaitFor(other, 5000);
}

// The first entry of a launcher's recent-file list in the test's store ("" while there is none).
// Read from the store's file, whose value lines are "V =key =name type hex".
std::string RecentFirst(const fs::path& config, const std::string& program) {
  std::ifstream in(config / "Brantock/registry");
  const std::string head = "V =Software\\Brantock\\" + program + "\\Recent%20File%20List =File1 1 ";
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.rfind(head, 0) != 0) continue;
    text.clear();
    const std::string hex = line.substr(head.size());
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      const char c = static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      if (c) text += c;
    }
  }
  return text;
}

bool WaitForRecent(const fs::path& config, const std::string& expected) {
  for (int waited = 0; waited < 10000; waited += 50) {
    if (RecentFirst(config, "LumicadLite") == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST_F(HostStart, TheCommandLineAndALaterStartOpenTheFilesTheyName) {
  Tools({"b_alpha.lqx"});
  std::ofstream(home_ / "a.txt") << "first";
  std::ofstream(home_ / "b c.txt") << "second";
  const pid_t first = Spawn(LQ_LUMICAD, (home_ / "a.txt").string());
  ASSERT_GT(first, 0);
  EXPECT_TRUE(WaitForRecent(home_ / "cfg", (home_ / "a.txt").string()))
      << RecentFirst(home_ / "cfg", "LumicadLite");
  // A later start from the file's folder names it relatively; the first instance opens it.
  const fs::path here = fs::current_path();
  fs::current_path(home_);
  const pid_t second = Spawn(LQ_LUMICAD, "b c.txt");
  fs::current_path(here);
  EXPECT_EQ(WaitFor(second, 5000), 0);
  EXPECT_TRUE(WaitForRecent(home_ / "cfg", (home_ / "b c.txt").string()))
      << RecentFirst(home_ / "cfg", "LumicadLite");
  EXPECT_EQ(WaitFor(first, 0), -1);
  ::kill(first, SIGKILL);
  WaitFor(first, 5000);
}

}  // namespace

int main(int argc, char** argv) {
  gSelf = fs::canonical("/proc/self/exe").string();
  if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
