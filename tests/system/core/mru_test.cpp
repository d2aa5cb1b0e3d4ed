/*
 * Runs the Mru list against a real state file kept in a scratch home directory. The fixture points
 * LQ_HOME at a fresh temporary directory, starts the directory and ini modules, and remembers
 * where the state file lies. The tests then either add entries and read them back by index, or
 * write the file by hand and see what a new Mru makes of it. Entries pass from one Mru to the next
 * through the file under their section name, so the first must be gone before the second is built.
 */
#include "system/core/mru.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "system/core/dirpath.h"
#include "system/core/ini.h"

namespace {

class MruTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X letters in place, so this has to be a writable array.
    char name[] = "/tmp/lqmruXXXXXX";
    home = mkdtemp(name);
    if (const char* old = std::getenv("LQ_HOME")) oldHome = old;
    setenv("LQ_HOME", home.c_str(), 1);
    DirModuleInit();
    IniModuleInit();
    state = IniPathGet(eIniState);
  }
  void TearDown() override {
    IniModuleExit();
    // An optional tells an LQ_HOME that was unset from one that was set but empty.
    if (oldHome) {
      setenv("LQ_HOME", oldHome->c_str(), 1);
    } else {
      unsetenv("LQ_HOME");
    }
    DirModuleExit();
    std::system(("rm -rf '" + home + "'").c_str());
  }
  static std::vector<std::string> Texts(Mru& mru) {
    std::vector<std::string> out;
    char* text = nullptr;
    for (short i = 0; mru.MruGet(i, &text, nullptr, nullptr); ++i) out.push_back(text);
    return out;
  }
  std::string home, state;
  std::optional<std::string> oldHome;
};

using Strings = std::vector<std::string>;

TEST_F(MruTest, AddsTrimsAndMovesToFront) {
  Mru mru("", 3);
  EXPECT_FALSE(mru.MruAdd(nullptr, 0, 0));
  for (const char* t : {"a", "b", "c", "d"}) EXPECT_TRUE(mru.MruAdd(t, 0, 0));
  EXPECT_EQ(Texts(mru), (Strings{"d", "c", "b"}));
  EXPECT_TRUE(mru.MruAdd("b", 0, 0));  // the oldest moves to the front
  EXPECT_EQ(Texts(mru), (Strings{"b", "d", "c"}));
  EXPECT_EQ(mru.MruItemCountGet(), 3);
  // An entry matches only if its text and both numbers agree, so this is a fourth entry and the
  // depth of 3 pushes out "c".
  EXPECT_TRUE(mru.MruAdd("b", 1, 0));  // other numbers: another entry
  EXPECT_EQ(Texts(mru), (Strings{"b", "b", "d"}));
  USHORT s = 9;
  ULONG l = 9;
  char* text = nullptr;
  ASSERT_TRUE(mru.MruGet(0, &text, &s, &l));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(l, 0u);
  EXPECT_FALSE(mru.MruGet(3, &text, &s, &l));
  EXPECT_FALSE(mru.MruGet(-1, &text, &s, &l));

  Mru none("", 0);
  EXPECT_FALSE(none.MruAdd("a", 0, 0));
}

TEST_F(MruTest, SavesAndLoadsThroughTheStateFile) {
  const std::string longText(300, 'x');  // longer than a classic path: kept whole
  {
    Mru mru("Recent", 4);
    // 4000000000 does not fit a signed 32-bit number, so the file must carry it as unsigned.
    mru.MruAdd("first", 7, 4000000000u);
    mru.MruAdd(longText.c_str(), 65535, 1);
  }
  Mru mru("Recent", 2);
  EXPECT_EQ(mru.MruDepthGet(), 4);  // the file's depth wins
  EXPECT_EQ(Texts(mru), (Strings{longText, "first"}));
  USHORT s = 0;
  ULONG l = 0;
  ASSERT_TRUE(mru.MruGet(1, nullptr, &s, &l));
  EXPECT_EQ(s, 7);
  EXPECT_EQ(l, 4000000000u);
}

TEST_F(MruTest, LoadSkipsEmptyIndexesAndBoundsTheDepth) {
  // The empty index 001 leaves no gap: "c" is read back at position 1. Its unreadable short
  // becomes 0 while its long, 12, is kept.
  std::ofstream(state) << "[L]\nMruDepth = 30000\nMruString000 = a\nMruString001 =\n"
                          "MruString002 = c\nMruShort002 = junk\nMruLong002 = 12\n";
  {
    Mru mru("L", 3);
    EXPECT_EQ(mru.MruDepthGet(), 999);
    EXPECT_EQ(Texts(mru), (Strings{"a", "c"}));
    USHORT s = 5;
    ULONG l = 0;
    ASSERT_TRUE(mru.MruGet(1, nullptr, &s, &l));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 12u);
  }
  // The first Mru has already ended with its block, so the new contents are not mixed with its
  // own. A depth of -4 is raised to 1, which leaves room for "a" alone.
  std::ofstream(state) << "[L]\nMruDepth = -4\nMruString000 = a\nMruString001 = b\n";
  Mru mru("L", 3);
  EXPECT_EQ(mru.MruDepthGet(), 1);
  EXPECT_EQ(Texts(mru), (Strings{"a"}));
}

TEST_F(MruTest, EmptySectionTouchesNoFile) {
  {
    Mru mru("", 3);
    mru.MruAdd("a", 0, 0);
  }
  struct stat st {};
  EXPECT_NE(stat(state.c_str(), &st), 0);
}

}  // namespace
