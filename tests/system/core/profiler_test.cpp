/*
 * Takes the profiler module from start to exit with settings and reports in a temporary home
 * folder. A test writes the [prf] section first, since PrfModuleInit depends on it, then checks
 * the sizes, the messages or the report found after PrfModuleExit. LQ_HOME has to name the folder
 * before the directory and ini modules start.
 */
#include "system/core/profiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/core/seams.h"

namespace {

class PrfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lqprfXXXXXX";
    home = mkdtemp(name);
    // The old value is copied because setenv may invalidate the pointer from getenv. The optional
    // keeps an unset variable distinct from an empty one for TearDown.
    if (const char* old = std::getenv("LQ_HOME")) oldHome = old;
    setenv("LQ_HOME", home.c_str(), 1);
    DirModuleInit();
    IniModuleInit();
  }
  void TearDown() override {
    IniModuleExit();
    if (oldHome) {
      setenv("LQ_HOME", oldHome->c_str(), 1);
    } else {
      unsetenv("LQ_HOME");
    }
    DirModuleExit();
    std::system(("rm -rf '" + home + "'").c_str());
  }
  // The temporary stream closes at the end of the statement, so the lines are written out before
  // the profiler starts.
  void Settings(const std::string& lines) { std::ofstream(home + "/lq.ini") << "[prf]\n" << lines; }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string home;
  std::optional<std::string> oldHome;
  SeamsRecorder seams;
};

TEST_F(PrfTest, NoFileDisablesProfiling) {
  Settings("");
  // Starting succeeds even without an output file; the lack shows in PrfEnabled and in one
  // message, which is traced as well.
  EXPECT_TRUE(PrfModuleInit());
  EXPECT_FALSE(PrfEnabled());
  ASSERT_EQ(PrfMessageCount(), 1u);
  EXPECT_EQ(PrfMessageGet(0), "No profiling output file specified. Profiling disabled.");
  ASSERT_EQ(seams.traces.size(), 1u);
  EXPECT_EQ(seams.traces[0].first, "prf");
  PrfModuleExit();
}

TEST_F(PrfTest, SizesAreRoundedAndBounded) {
  struct Case {
    const char* lines;
    std::size_t stack, store;
  };
  // The store size is rounded up to a multiple of 32, so 31 becomes 32, and stays within 32 and
  // 8224. The stack size stays within 1 and 4096. Text that is no number gives the defaults, 25
  // and 224.
  const Case cases[] = {
      {"", 25, 224},
      {"stack = 3\nstore = 31\n", 3, 32},
      {"stack = -4\nstore = -100\n", 1, 32},
      {"stack = 99999999999\nstore = 99999999999\n", 4096, 8224},
      {"stack = x\nstore = y\n", 25, 224},
  };
  for (const Case& c : cases) {
    Settings(std::string("file = ") + home + "/report.txt\n" + c.lines);
    PrfModuleInit();
    EXPECT_TRUE(PrfEnabled()) << c.lines;
    EXPECT_EQ(PrfStackSize(), c.stack) << c.lines;
    EXPECT_EQ(PrfStoreSize(), c.store) << c.lines;
    PrfModuleExit();
  }
}

TEST_F(PrfTest, Report) {
  const std::string report = home + "/report.txt";
  std::ofstream(report) << "old";
  Settings("file = " + report + "\n");
  PrfModuleInit();
  EXPECT_NE(Read(report), "old");  // the old report is gone at start
  PrfModuleExit();
  const std::string text = Read(report);
  const std::string head =
      "=========================  Lumicad Profile  =========================\n\n\n\nDate: ";
  // The date and time vary between runs, so only the fixed text before and after them is compared.
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string tail =
      "\n\n\nErrors\n------\n\n\n\n"
      "Top 10 TimeIn Functions\n-----------------------\n\n"
      "    Function                           Hits      TimeIn    TimeTotal\n"
      "    --------                           ----      ------    ---------\n\n\n\n\n"
      "All Functions\n-------------\n\n"
      "    Function                           Hits      TimeIn    TimeTotal\n"
      "    --------                           ----      ------    ---------\n\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("\nTime: "), std::string::npos);
}

TEST_F(PrfTest, AnUnwritableReportIsAMessage) {
  Settings("file = " + home + "/missing/report.txt\n");
  PrfModuleInit();
  PrfModuleExit();
  ASSERT_EQ(PrfMessageCount(), 1u);
  EXPECT_EQ(PrfMessageGet(0).substr(0, 37), "Unable to open profiling output file ");
}

}  // namespace
