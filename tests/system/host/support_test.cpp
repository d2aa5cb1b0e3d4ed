// The help menu's support side: the diagnostics dialog, the system information file, diagnostic
// mode, the about and support boxes and the web links.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/win/modal.h"
#include "system/core/browser.h"
#include "system/core/registry.h"
#include "system/core/trace.h"
#include "system/host/about.h"
#include "system/host/diagdlg.h"
#include "system/host/mainframe.h"
#include "system/host/sysinfo.h"

namespace fs = std::filesystem;

namespace {

// A fresh registry and working folder per test.
class Support : public ::testing::Test {
 protected:
  // The working directory, XDG_CONFIG_HOME and the trace state belong to the whole process, so
  // each is saved here before it is changed and put back by TearDown. The process id and test name
  // in the folder's name keep tests that run at the same time apart.
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("lq_support_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An aborted run with the same process id may have left a folder here, and its options would
    // break the tests that start from a missing option.
    fs::remove_all(home_);
    fs::create_directories(home_);
    oldCwd_ = fs::current_path();
    fs::current_path(home_);
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = c;
    setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
    logging_ = TraceLoggingGet();
    code_ = TraceLogCodeGet();
  }
  // gtest runs this after a failed ASSERT in the test body too, so a failing test still hands the
  // old state to the next one.
  void TearDown() override {
    TraceLoggingSet(logging_);
    TraceLogCodeSet(code_);
    // An unset and an empty variable are both held as an empty string, and both end up unset.
    if (oldConfig_.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    // The process has to leave the folder before it is deleted; otherwise the next SetUp would ask
    // for a working directory that no longer exists, and fs::current_path() would throw.
    fs::current_path(oldCwd_);
    fs::remove_all(home_);
  }
  // A missing file gives an empty string and no error, so tests that care whether a file exists
  // ask fs::exists.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The dialogs' buttons carry their decimal control id as object name. A missing button ends only
  // this helper, not the calling test, which goes on to its own checks.
  static void Click(QDialog& d, const char* id) {
    auto* b = d.findChild<QPushButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
  }

  fs::path home_, oldCwd_;
  std::string oldConfig_;
  bool logging_ = false;
  std::uint32_t code_ = 0;
};

// Answers message boxes with `answer` and keeps their texts.
struct Boxes {
  explicit Boxes(int answer)
      : handler([this, answer](QDialog& d) {
          texts.push_back(win::MessageBoxText(d));
          return answer;
        }) {}
  // Declared before the handler, so it is built first and destroyed last: the lambda never writes
  // to a dead vector.
  std::vector<std::string> texts;
  win::ScopedModalHandler handler;
};

// The log code is reset to 0x77 for each case, so a refused text shows as 0x77 still in place, not
// as zero or as the value of the case before.
TEST_F(Support, DiagnosticsContinueTakesTheFieldsAndKeepsABadLogCode) {
  struct Case {
    const char* field;
    std::uint32_t code;  // what the log code is afterwards, from 0x77
  };
  // Hexadecimal digits are taken with or without 0x and with blanks around them. An empty field,
  // other letters and nine digits, which need more than 32 bits, leave the code alone.
  const Case cases[] = {
      {"1a2f0", 0x1A2F0}, {" 0x2B ", 0x2B}, {"", 0x77}, {"zz", 0x77}, {"123456789", 0x77}};
  for (const Case& c : cases) {
    TraceLoggingSet(false);
    TraceLogCodeSet(0x77);
    CDiagnosticsDlg dialog(nullptr);
    EXPECT_TRUE(dialog.logCode()->text().isEmpty());
    // The log code field is filled here and not by the constructor, while the second dialog below
    // shows that the check box already has its state after construction.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.logCode()->text(), "77");
    EXPECT_FALSE(dialog.showAgain()->isChecked());  // the option is missing
    dialog.logging()->setChecked(true);
    dialog.logCode()->setText(c.field);
    dialog.showAgain()->setChecked(true);
    // A bad log code does not hold the dialog open: it still closes as accepted and saves the
    // other two fields.
    Click(dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(TraceLoggingGet());
    EXPECT_EQ(TraceLogCodeGet(), c.code) << c.field;
    EXPECT_TRUE(DiagnosticModeGet());
    // The next dialog starts from the stored option.
    CDiagnosticsDlg again(nullptr);
    EXPECT_TRUE(again.showAgain()->isChecked());
    // This must write false over the stored true, and it also gives the next case an unchecked box
    // to start from.
    again.showAgain()->setChecked(false);
    Click(again, "1");
    EXPECT_FALSE(DiagnosticModeGet());
  }
}

TEST_F(Support, DiagnosticsExitSavesTheOptionAndEndsWithCodeFiveAndClearDeletesTheLog) {
  int ended = -1;
  // ExitProcess() gives a reference to a replaceable function. The old one is put back before the
  // final checks, because the lambda refers to a local variable and must not outlive this test.
  auto saved = CDiagnosticsDlg::ExitProcess();
  CDiagnosticsDlg::ExitProcess() = [&ended](int code) { ended = code; };
  CDiagnosticsDlg dialog(nullptr);
  dialog.showAgain()->setChecked(true);
  std::ofstream(kTraceLogFile) << "old log";
  // Button 1216 only deletes the log; the -1 still in place shows that it does not end the
  // program.
  Click(dialog, "1216");
  EXPECT_FALSE(fs::exists(kTraceLogFile));
  EXPECT_EQ(ended, -1);
  // Leaving by button 2 saves the check box as well, although the dialog's result is Rejected.
  Click(dialog, "2");
  CDiagnosticsDlg::ExitProcess() = saved;
  EXPECT_EQ(ended, 5);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(DiagnosticModeGet());
}

// This machine's registry with fixed facts.
class KnownFacts : public HostSysInfoSource {
 public:
  // Only the facts are replaced, so the other queries keep the behaviour of HostSysInfoSource.
  // Facts not set here appear as 0 in the file, as in "Processor 4 0 0 0 0".
  Facts SystemFacts() override {
    Facts f;
    f.processors = 4;
    // The value needs more than 32 bits: cut to 32 it would print as 0 instead of 8589934592.
    f.memory[1] = 0x200000000ull;  // 8 GiB
    f.osMajor = 6;
    f.servicePack = "Linux";
    return f;
  }
};

TEST_F(Support, WriteSystemInfoAsksFirstThenWritesTheExpandedTemplate) {
  // This option comes back in the dump as "WordWrap 4 01000000": the registry type 4, a 32-bit
  // number, and the value 1 with its lowest byte first.
  ASSERT_TRUE(SetRegOption("Settings", "WordWrap", 1));
  std::ofstream(home_ / "listed.txt") << "abc";
  KnownFacts facts;
  const fs::path file = home_ / "lq_system_info.txt";
  {
    // Cancel is tried while the file does not exist yet, so its absence afterwards shows that
    // nothing was written.
    Boxes boxes(QMessageBox::Cancel);
    OnWriteSystemInfo(nullptr, home_.string(), facts);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("create a text file called \"lq_system_info.txt\" containing"),
              std::string::npos)
        << boxes.texts[0];
    EXPECT_FALSE(fs::exists(file));
  }
  {
    Boxes boxes(QMessageBox::Ok);
    OnWriteSystemInfo(nullptr, home_.string(), facts);
    // The one box is the question; a successful write is not announced.
    EXPECT_EQ(boxes.texts.size(), 1u);
  }
  const std::string text = Read(file);
  // A search with rfind from position 0 can match only at the start, so the result 0 means "begins
  // with".
  EXPECT_EQ(text.rfind("This file is for temporary technical support information only", 0), 0u);
  EXPECT_NE(
      text.find("\n\nLQL4.04\n\nProcessor 4 0 0 0 0\nMemory 0 8589934592 0 0 0 0 0\nOS maj=6 "),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(home_.string() + "/listed.txt\t3\t"), std::string::npos) << text;
  // The keys of other roots are missing here: their argument lines alone. The product key's
  // subkeys are dumped from the store.
  EXPECT_NE(text.find("HKEY_CLASSES_ROOT\\htmlfile\nHKEY_CLASSES_ROOT\\cctfile\n"
                      "HKEY_CURRENT_USER\\Software\\Brantock\\LumicadLite4\n"
                      "Settings\\WordWrap 4 01000000\n"),
            std::string::npos)
      << text;
}

TEST_F(Support, WriteSystemInfoReportsAFolderItCannotWriteTo) {
  KnownFacts facts;
  Boxes boxes(QMessageBox::Ok);
  // The question is answered with Ok, so the write is tried and fails on the missing folder. The
  // failure message is therefore the second box.
  OnWriteSystemInfo(nullptr, (home_ / "missing").string(), facts);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "Couldn't create system info file");
}

// Ok inverts the stored option and a missing option counts as off, so the first Ok turns the mode
// on and the second turns it off. The wording of the question follows the state before the switch.
TEST_F(Support, DiagnosticModeSwitchesOnlyWhenConfirmed) {
  {
    Boxes boxes(QMessageBox::Cancel);
    OnDiagnosticMode(nullptr);
    EXPECT_FALSE(DiagnosticModeGet());
  }
  Boxes boxes(QMessageBox::Ok);
  OnDiagnosticMode(nullptr);
  EXPECT_TRUE(DiagnosticModeGet());
  OnDiagnosticMode(nullptr);
  EXPECT_FALSE(DiagnosticModeGet());
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0].rfind("Click OK to turn on Diagnostic Mode.  This will take effect", 0),
            0u);
  EXPECT_EQ(boxes.texts[1], "Diagnostic mode is ON. Do you want to turn it OFF?");
}

TEST(SysInfoFacts, SystemTextsAreReadAndThisMachineAnswers) {
  SysInfoSource::Facts f;
  SysInfoParseMemInfo(
      "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    4000000 kB\n"
      "SwapTotal:       2000000 kB\nSwapFree:        1000000 kB\n",
      f);
  // Of 16000000 kB, 4000000 are available, so 12000000 or 75 percent are in use. Entries 3 and 4
  // add the swap space: 16000000 + 2000000 and 4000000 + 1000000 kB. MemFree is ignored while
  // MemAvailable is there.
  EXPECT_EQ(f.memory[0], 75u);
  EXPECT_EQ(f.memory[1], 16000000ull * 1024);
  EXPECT_EQ(f.memory[2], 4000000ull * 1024);
  EXPECT_EQ(f.memory[3], 18000000ull * 1024);
  EXPECT_EQ(f.memory[4], 5000000ull * 1024);
  // Without MemAvailable, MemFree takes its place. The same Facts object is used again, so a value
  // left from the first text would show.
  SysInfoParseMemInfo("MemTotal: 100 kB\nMemFree: 50 kB\n", f);  // older kernels
  EXPECT_EQ(f.memory[2], 50u * 1024);

  struct Release {
    const char* text;
    int major, minor, build;
  };
  // Up to three leading numbers are read and missing ones become 0. The text "x" comes last, so
  // its zeros prove that the 4 and 19 before it are cleared.
  for (const Release& r : {Release{"6.1.0-13-amd64", 6, 1, 0}, Release{"5.15.153.1", 5, 15, 153},
                           Release{"4.19", 4, 19, 0}, Release{"x", 0, 0, 0}}) {
    SysInfoParseRelease(r.text, f);
    EXPECT_EQ(f.osMajor, r.major) << r.text;
    EXPECT_EQ(f.osMinor, r.minor) << r.text;
    EXPECT_EQ(f.osBuild, r.build) << r.text;
  }

  HostSysInfoSource real;
  const SysInfoSource::Facts now = real.SystemFacts();
  EXPECT_GE(now.processors, 1);
  EXPECT_GT(now.memory[1], 0u);
  EXPECT_GE(now.osMajor, 2);
  EXPECT_EQ(now.servicePack.rfind("Linux ", 0), 0u);
}

// Nothing is started: the browser's command line is kept.
class FakeBrowser : public NavSystem {
 public:
  // NavSystemSet returns the system it replaces, which the destructor installs again. Copies are
  // forbidden because each would restore that pointer once more.
  FakeBrowser() : previous_(NavSystemSet(this)) {}
  ~FakeBrowser() override { NavSystemSet(previous_); }
  FakeBrowser(const FakeBrowser&) = delete;
  FakeBrowser& operator=(const FakeBrowser&) = delete;
  // The prefix test also accepts the keys below htmlfile, such as its open command.
  bool KeyExists(RegRoot root, const std::string& path) override {
    return root == RegRoot::ClassesRoot && (path == ".html" || path.rfind("htmlfile", 0) == 0);
  }
  bool DefaultValue(RegRoot root, const std::string& path, std::string& value) override {
    if (root != RegRoot::ClassesRoot) return false;
    if (path == ".html")
      value = "htmlfile";
    else if (path == "htmlfile\\shell\\open\\command")
      value = "\"/usr/bin/xdg-open\" \"%1\"";
    else
      return false;
    return true;
  }
  bool ProgramExists(const std::string& program) override { return program == "/usr/bin/xdg-open"; }
  // The first argument after the program is the address that took the place of %1; an empty entry
  // would mean that none was passed.
  pid_t Start(const std::vector<std::string>& argv, const std::string&) override {
    opened.push_back(argv.size() > 1 ? argv[1] : "");
    return 42;
  }
  bool Ended(pid_t) override { return true; }
  void Release(pid_t) override {}
  void Sleep(int) override {}
  std::vector<std::string> opened;

 private:
  NavSystem* previous_;
};

// Searches direct entries only and returns null when none matches, so callers assert before they
// use the result.
QMenu* SubMenu(QMenu* menu, const QString& title) {
  for (QAction* a : menu->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

TEST(HelpMenu, LinksOpenTheirPagesOfTheFixedSites) {
  const std::string lz = kSchematicSite, zs = kSimulatorSite;
  const std::map<unsigned, std::string> links = {{1201, lz + "index.html"},
                                                 {1203, lz + "help.html"},
                                                 {1204, lz + "faq.html"},
                                                 {1205, lz + "support.html"},
                                                 {1206, lz + "updates.html"},
                                                 {1207, lz + "addons.html"},
                                                 {1208, lz + "suggestions.html"},
                                                 {1209, lz + "maillist.html"},
                                                 {1102, zs + "home.html"},
                                                 {1100, zs + "help.html"},
                                                 {1103, zs + "faq.html"},
                                                 {1104, zs + "support.html"},
                                                 {1101, zs + "updates.html"},
                                                 {1105, zs + "addons.html"},
                                                 {1107, zs + "suggestions.html"},
                                                 {1109, zs + "maillist.html"},
                                                 {1106, kSalesPage}};
  for (const auto& [command, url] : links) EXPECT_EQ(HostLinkUrl(command), url) << command;
  // 1108 and 1202 lie inside the runs of link ids, and 1150 opens the support box instead of a
  // page.
  for (unsigned none : {1108u, 1202u, 1150u}) EXPECT_EQ(HostLinkUrl(none), "") << none;

  // Every link command is handled by the frame, also those no menu of it names.
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  FakeBrowser browser;
  for (const auto& [command, url] : links) {
    // With the list emptied for each command, comparing it with a single address also proves that
    // the browser is started exactly once.
    browser.opened.clear();
    EXPECT_TRUE(frame.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
    EXPECT_EQ(browser.opened, std::vector<std::string>{url}) << command;
  }

  // The menu: the online pages in their order with their prompts, then technical support.
  QMenu* help = nullptr;
  for (QAction* a : frame.menuBar()->actions())
    if (a->text() == "&Help") help = a->menu();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->actions().at(0)->data().toUInt(), 57664u);
  QMenu* online = SubMenu(help, "Lumicad Zuvu Online");
  ASSERT_NE(online, nullptr);
  std::vector<unsigned> ids;
  for (QAction* a : online->actions()) ids.push_back(a->data().toUInt());
  EXPECT_EQ(ids, (std::vector<unsigned>{1201, 1203, 1204, 1205, 1206, 1207, 1208, 1209}));
  EXPECT_EQ(online->actions().at(2)->text(), "Frequently Asked Questions");
  EXPECT_EQ(online->actions().at(2)->statusTip(),
            "Go to the Lumicad Zuvu FAQ Web page using your browser");
  QMenu* support = SubMenu(help, "Technical Support");
  ASSERT_NE(support, nullptr);
  ASSERT_EQ(support->actions().size(), 3);
  EXPECT_EQ(support->actions().at(1)->text(), "Write System Info File...");
  EXPECT_EQ(support->actions().at(2)->statusTip(),
            "Enter Diagnostic Mode next time the program is started.  Use only when instructed "
            "by Technical Support.");
}

TEST_F(Support, AboutAndSupportBoxesShowTheirTextsAndOpenTheSite) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  FakeBrowser browser;
  std::vector<std::string> shown;
  // One handler serves both boxes. Only the about box has a label 1210, so two dialogs leave three
  // texts.
  win::ScopedModalHandler handler([&](QDialog& d) {
    shown.push_back(d.windowTitle().toStdString());
    if (auto* version = d.findChild<QLabel*>("1210"))
      shown.push_back(version->text().toStdString());
    Click(d, "1007");
    Click(d, "1");
    return d.result();
  });
  EXPECT_TRUE(frame.OnCmdMsg(57664, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(frame.OnCmdMsg(1150, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(shown, (std::vector<std::string>{"About Lumicad Zuvu", "Lumicad Zuvu Version 4.04",
                                             "Contacting Technical Support"}));
  EXPECT_EQ(browser.opened, (std::vector<std::string>{kSchematicSite, kSchematicSite}));

  // The diagnostic-mode item is checked while the mode is on, read as its menu opens.
  QMenu* support = nullptr;
  for (QMenu* m : frame.findChildren<QMenu*>())
    if (m->title() == "Technical Support") support = m;
  ASSERT_NE(support, nullptr);
  QAction* mode = support->actions().at(2);
  ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", true));
  // This is the signal Qt sends just before a menu opens. The option was written directly, not
  // through the menu command, so the mark can come only from the stored value.
  emit support->aboutToShow();
  EXPECT_TRUE(mode->isChecked());
  ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", false));
  emit support->aboutToShow();
  EXPECT_FALSE(mode->isChecked());
}

}  // namespace
