/*
 * Checks how a web address or a program address becomes a started process, with the registry and
 * the process table replaced by an in-memory system. A FakeSystem makes itself the current system
 * when constructed and puts the earlier one back when destroyed, so the navigation functions reach
 * it without being passed it. A test fills its keys, values and programs first, then calls those
 * functions, then reads the recorded argument lists and, through SeamsRecorder, the warnings. The
 * last test leaves the fake out and starts a real process.
 */
#include "system/core/browser.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/core/seams.h"

namespace {

// A registry and process table in memory: nothing is started.
class FakeSystem : public NavSystem {
 public:
  // NavSystemSet hands back the system it replaces, so fakes can be stacked as long as they go in
  // reverse order, as locals in one block do.
  FakeSystem() : previous_(NavSystemSet(this)) {}
  ~FakeSystem() override { NavSystemSet(previous_); }
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  // A key with a default value exists too, so Html() does not have to enter its keys in both
  // containers.
  bool KeyExists(RegRoot root, const std::string& path) override {
    return keys.count({root, path}) || values.count({root, path});
  }
  bool DefaultValue(RegRoot root, const std::string& path, std::string& value) override {
    auto it = values.find({root, path});
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  bool ProgramExists(const std::string& program) override { return programs.count(program) > 0; }
  // The arguments are recorded before the result is decided, so `started` counts attempts,
  // including those that startFails turns into -1.
  pid_t Start(const std::vector<std::string>& argv, const std::string&) override {
    started.push_back(argv);
    return startFails ? -1 : 42;
  }
  // Gives true on poll runPolls + 1: with runPolls 3, three polls give false and the fourth true.
  bool Ended(pid_t) override { return ++polls > runPolls; }
  void Release(pid_t) override {}
  void Sleep(int) override {}

  // Registers a handler in two steps: the extension names a file type, and that type's open
  // command holds the command line. The program must be added to `programs` as well, or
  // ProgramExists denies it.
  void Html(const std::string& command) {
    values[{RegRoot::ClassesRoot, ".html"}] = "htmlfile";
    values[{RegRoot::ClassesRoot, "htmlfile\\shell\\open\\command"}] = command;
  }

  std::set<std::pair<RegRoot, std::string>> keys;
  std::map<std::pair<RegRoot, std::string>, std::string> values;
  std::set<std::string> programs;
  std::vector<std::vector<std::string>> started;
  bool startFails = false;
  int polls = 0;
  int runPolls = 0;

 private:
  NavSystem* previous_;
};

// The presence of this key is what makes method 1 available in the table below.
const char* const kIe = "CLSID\\{0002DF01-0000-0000-C000-000000000046}";

// `available` is a set of bits and `chosen` is one of them or zero: 9 is 8 + 1 and 12 is 8 + 4.
// With the same 9, the handler's program decides: an unrelated browser gives 8, iexplore.exe gives
// 1.
TEST(BrowserTest, DetectionAndChoice) {
  struct Case {
    const char* name;
    bool ie;
    const char* command;  // null: no ".html" handler
    int available;
    int chosen;
  };
  const Case cases[] = {
      {"nothing", false, nullptr, 0, 0},
      {"automation only", true, nullptr, 1, 1},
      {"another browser", true, "\"/opt/web/browse\" \"%1\"", 9, 8},
      {"iexplore", true, "\"C:\\Prog\\iexplore.exe\" -nohome", 9, 1},
      {"netscape", false, "C:\\Netscape\\netscape.exe -h \"%1\"", 12, 4},
  };
  for (const Case& c : cases) {
    FakeSystem fake;
    if (c.ie) fake.keys.insert({RegRoot::ClassesRoot, kIe});
    if (c.command) {
      fake.Html(c.command);
      fake.programs.insert(NavProgramOf(c.command));
    }
    EXPECT_EQ(NavMethodsDetect(0), c.available) << c.name;
    EXPECT_EQ(NavMethodChoose(), c.chosen) << c.name;
  }
}

TEST(BrowserTest, ProgramParsing) {
  std::string rest;
  EXPECT_EQ(NavProgramOf("  \"/a b/x\" \"%1\"", &rest), "/a b/x");
  EXPECT_EQ(rest, "\"%1\"");
  // Without quotes, the blank inside "Program Files" must not end the program; the arguments start
  // after b.exe.
  EXPECT_EQ(NavProgramOf("C:\\Program Files\\b.exe -x %1", &rest), "C:\\Program Files\\b.exe");
  EXPECT_EQ(rest, "-x %1");
  EXPECT_EQ(NavProgramOf("", &rest), "");
}

TEST(BrowserTest, ShellCommandKeepsTheAddressInOneArgument) {
  FakeSystem fake;
  fake.Html("\"/usr/bin/xdg-open\" \"%1\"");
  fake.programs.insert("/usr/bin/xdg-open");
  SeamsRecorder seams;
  // The blank, the quote and the shell syntax would split or change a pasted command line. The
  // address must arrive as one element, and its own "%1" must not be filled in again.
  CString url = "http://h/a b\";$(rm -rf x)`y`?q=%1";
  EXPECT_TRUE(TskNavigateOpen(url, 0));
  ASSERT_EQ(fake.started.size(), 1u);
  EXPECT_EQ(fake.started[0], (std::vector<std::string>{"/usr/bin/xdg-open", url}));
  EXPECT_TRUE(seams.alerts.empty());
}

TEST(BrowserTest, FailuresWarnWithTheProgressCode) {
  FakeSystem fake;
  fake.Html("\"/usr/bin/xdg-open\" \"%1\"");
  fake.programs.insert("/usr/bin/xdg-open");
  fake.startFails = true;
  SeamsRecorder seams;
  CString url = "http://example.invalid/";
  EXPECT_FALSE(TskNavigateOpen(url, 0));
  ASSERT_EQ(seams.alerts.size(), 1u);
  char expected[96];
  // The code is read after the failing call and printed in hexadecimal. The check for a nonzero
  // value below keeps a code that was never set from passing.
  Strsprintf(expected, "An error occurred trying to connect with the browser, code %x",
             NavLastProgress());
  EXPECT_EQ(seams.alerts[0].text, expected);
  EXPECT_NE(NavLastProgress(), 0);

  // Automation does not exist here: chosen, it fails with the warning.
  FakeSystem ie;
  // This fake hides the first one and its handler, so automation is the one method left. The
  // recorder is shared, hence two alerts in the end.
  ie.keys.insert({RegRoot::ClassesRoot, kIe});
  EXPECT_FALSE(TskNavigateOpen(url, 0));
  EXPECT_EQ(seams.alerts.size(), 2u);
}

TEST(BrowserTest, NoMethodOrEmptyAddressIsAPlainFalse) {
  FakeSystem fake;
  SeamsRecorder seams;
  CString url = "http://example.invalid/", empty;
  EXPECT_FALSE(TskNavigateOpen(url, 0));
  EXPECT_FALSE(TskNavigateOpen(empty, 0));
  EXPECT_FALSE(NavOpenByValue(url, 8));
  EXPECT_TRUE(seams.alerts.empty());
  EXPECT_TRUE(fake.started.empty());
}

TEST(BrowserTest, ProgramAddressesStartThePrograms) {
  FakeSystem fake;
  SeamsRecorder seams;
  // Scheme and extension count in either letter case. No handler is registered, so the start can
  // come only from the address itself.
  CString url = "FILE://c:/tools/app.EXE";
  EXPECT_TRUE(TskNavigateOpen(url, 0));
  EXPECT_TRUE(seams.alerts.empty());
  ASSERT_EQ(fake.started.size(), 1u);
  EXPECT_EQ(fake.started[0], (std::vector<std::string>{"c:/tools/app.EXE"}));

  // The "?" stays at the front of the parameters and a slash before the program is dropped. Both
  // "%20" and "+" become blanks, while "%zz" is not hexadecimal and stays.
  const std::pair<const char*, const char*> decoded[] = {
      {"/p?a%20b+c", "?a b c"},
      {"p?x%4", "?x%4"},      // a "%" among the last two characters stays
      {"p?x%00y", "?x%00y"},  // a zero would cut the argument
      {"p?%zz", "?%zz"},
  };
  for (const auto& [text, parameters] : decoded) {
    fake.started.clear();
    EXPECT_TRUE(NavOpenFile(text)) << text;
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0], (std::vector<std::string>{"p", parameters})) << text;
  }
  fake.startFails = true;
  EXPECT_FALSE(NavOpenFile("p"));
}

TEST(BrowserTest, WaitingPollsUntilTheProcessEnds) {
  FakeSystem fake;
  fake.runPolls = 3;
  EXPECT_TRUE(NavShellExecuteWait("p", {}, "", -1));
  EXPECT_EQ(fake.polls, 4);
  // Ended() goes on counting across calls, so the counter starts again for the second wait.
  fake.polls = 0;
  fake.runPolls = 100;
  EXPECT_FALSE(NavShellExecuteWait("p", {}, "", 250));
}

TEST(BrowserTest, RealSystemStartsWithoutAShell) {
  // The real launcher, on a harmless program: arguments arrive as they were given.
  NavSystem real;
  const pid_t pid = real.Start({"/bin/true", "$(false)", ";"}, "/");
  ASSERT_GT(pid, 0);
  // The number of polls is bounded, so a process that is never reported as ended cannot hang the
  // test.
  for (int i = 0; i < 100 && !real.Ended(pid); ++i) real.Sleep(10);
  // Start itself must report the missing program. A plain fork with a failing exec would still
  // give a positive process number here.
  EXPECT_LT(real.Start({"/nonexistent/program"}, ""), 0);
}

}  // namespace
