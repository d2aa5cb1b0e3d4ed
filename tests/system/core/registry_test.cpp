/*
 * Tests typed options and raw registry keys that are kept in one text file under the configuration
 * folder. Values go in through SetRegOption or RegKey and are checked through the typed getters,
 * by listing keys, or in the text of the file itself. A getter that finds no value, or one of the
 * wrong kind, returns false and leaves the caller's int or string as it was. XDG_CONFIG_HOME must
 * be redirected before the first access, or the tests would work on the user's own settings.
 */
#include "system/core/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lqregXXXXXX";
    home = mkdtemp(name);
    // An optional, so that a variable that was unset is unset again afterwards and not left empty.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig = old;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (oldConfig) {
      setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::system(("rm -rf '" + home + "'").c_str());
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // An output stream does not create folders, and the store's folder need not exist yet when a
    // test plants its own file.
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string home;
  std::optional<std::string> oldConfig;
};

TEST_F(RegistryTest, StoreLivesUnderTheConfigFolder) {
  EXPECT_EQ(RegStorePath(), home + "/config/Brantock/registry");
  EXPECT_TRUE(SetRegOption(nullptr, "DiagnosticMode", true));
  EXPECT_NE(Read(RegStorePath()).find("DiagnosticMode"), std::string::npos);
}

TEST_F(RegistryTest, ValuesReadBackByTypeAndSize) {
  ASSERT_TRUE(SetRegOption(nullptr, "Flag", true));
  bool b = false;
  int i = 0;
  EXPECT_TRUE(GetRegOption(nullptr, "Flag", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(GetRegOption(nullptr, "Flag", i));
  // A stored true reads back as an int with all bits set, not as 1.
  EXPECT_EQ(i, -1);

  ASSERT_TRUE(SetRegOption("Mod", "Count", 0x12345678));
  EXPECT_TRUE(GetRegOption("Mod", "Count", i));
  EXPECT_EQ(i, 0x12345678);
  // Int and bool options can be read as each other: this non-zero int counts as true and the zero
  // below as false.
  EXPECT_TRUE(GetRegOption("Mod", "Count", b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(SetRegOption("Mod", "Zero", 0));
  EXPECT_TRUE(GetRegOption("Mod", "Zero", b));
  EXPECT_FALSE(b);

  // Another tool's 32-bit value reads as an int; a 2-byte block does not.
  const std::uint32_t dword = 77;
  ASSERT_TRUE(RegKey::Product(nullptr).Set("Dword", REG_DWORD, &dword, 4));
  i = 5;
  EXPECT_TRUE(GetRegOption(nullptr, "Dword", i));
  EXPECT_EQ(i, 77);
  const unsigned char two[2] = {1, 2};
  ASSERT_TRUE(SetRegOption(nullptr, "Two", two, 2));
  // Set again before the read, so that a failing call which still wrote something would show.
  i = 5;
  EXPECT_FALSE(GetRegOption(nullptr, "Two", i));
  EXPECT_EQ(i, 5);
  unsigned char back[2] = {};
  EXPECT_TRUE(GetRegOption(nullptr, "Two", back, 2));
  EXPECT_EQ(back[1], 2);
  // A negative length is refused in both directions; converted to an unsigned size it would become
  // huge.
  EXPECT_FALSE(GetRegOption(nullptr, "Two", back, -1));
  EXPECT_FALSE(SetRegOption(nullptr, "Neg", back, -1));

  // Strings: only as strings, size with the terminating zero; a literal is a string, not a bool.
  ASSERT_TRUE(SetRegOption(nullptr, "Name", "abc"));
  EXPECT_EQ(GetRegOptionLen(nullptr, "Name"), 4);
  EXPECT_EQ(GetRegOptionLen(nullptr, "Missing"), 0);
  CString text = "unchanged";
  EXPECT_FALSE(GetRegOption(nullptr, "Two", text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(GetRegOption(nullptr, "name", text));  // names ignore case
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(GetRegOption(nullptr, "Name", i));
}

TEST_F(RegistryTest, ReadingUnderAMissingSubkeyCreatesIt) {
  int i = 3;
  // Even this failing read changes the store: it adds a K line for the subkey, which the check on
  // the file's text looks for.
  EXPECT_FALSE(GetRegOption("Fresh", "X", i));
  EXPECT_EQ(i, 3);
  EXPECT_NE(Read(RegStorePath()).find("K =Software\\Brantock\\LumicadLite4\\Fresh"),
            std::string::npos);
  // Other roots are empty and read-only.
  RegValue v;
  EXPECT_FALSE(RegKey(RegRoot::ClassesRoot, ".html").Query("", v));
  EXPECT_FALSE(RegKey(RegRoot::LocalMachine, "SOFTWARE").Set("x", REG_SZ, "a", 2));
}

TEST_F(RegistryTest, NamesWithSeparatorsAndBlanksStayInOneValue) {
  // These names hold characters that the store's own lines use, such as blanks, "=" and line
  // feeds, besides the key separator and "..". Written out raw, they would split the line or point
  // at another key.
  const std::string odd = "../a b\\c%\n=";
  ASSERT_TRUE(SetRegOption("sub/../x", odd.c_str(), CString("v 1\n2")));
  CString text;
  EXPECT_TRUE(GetRegOption("sub/../x", odd.c_str(), text));
  EXPECT_EQ(text, "v 1\n2");
}

TEST_F(RegistryTest, CorruptStoreGivesDefaultsAndKeepsItsLines) {
  // A V line carries the key, the value name, a type number and the data in hex. Only A is well
  // formed. Odd has three digits, which make no whole number of bytes; Huge has kRegValueMax + 1
  // bytes, one over the limit; the type number of the last line does not fit in 32 bits.
  Write(RegStorePath(),
        "garbage line\n"
        "V =Software\\Brantock\\LumicadLite4 =A 3 ffffffff\n"
        "V =Software\\Brantock\\LumicadLite4 =Odd 3 fff\n"
        "V =Software\\Brantock\\LumicadLite4 =Huge 3 " +
            std::string(2 * kRegValueMax + 2, 'a') +
            "\n"
            "V =Software\\Brantock\\LumicadLite4 =Type 99999999999 00\n");
  int i = 9;
  EXPECT_TRUE(GetRegOption(nullptr, "A", i));
  EXPECT_EQ(i, -1);
  for (const char* name : {"Odd", "Huge", "Type"}) {
    i = 9;
    EXPECT_FALSE(GetRegOption(nullptr, name, i)) << name;
    EXPECT_EQ(i, 9);
  }
  // Storing another value must carry the unreadable line along, not drop it.
  ASSERT_TRUE(SetRegOption(nullptr, "B", 1));
  EXPECT_NE(Read(RegStorePath()).find("garbage line\n"), std::string::npos);

  // A store too large to read is neither trusted nor overwritten.
  Write(RegStorePath(), std::string(kRegStoreMax + 1, '\n'));
  EXPECT_FALSE(GetRegOption(nullptr, "A", i));
  EXPECT_FALSE(SetRegOption(nullptr, "A", 1));
  EXPECT_EQ(Read(RegStorePath()).size(), kRegStoreMax + 1);
}

TEST_F(RegistryTest, ConcurrentWritersKeepEveryValue) {
  // Both threads change the same file. If one saved a stale copy, values of the other would
  // vanish, so the results are read back only after both have joined.
  auto writer = [](const char* prefix) {
    for (int n = 0; n < 20; ++n)
      SetRegOption(nullptr, (std::string(prefix) + std::to_string(n)).c_str(), n);
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  for (const char* prefix : {"a", "b"})
    for (int n = 0; n < 20; ++n) {
      // No writer stores -5, so a value that was not read cannot pass for a stored one.
      int v = -5;
      EXPECT_TRUE(GetRegOption(nullptr, (std::string(prefix) + std::to_string(n)).c_str(), v));
      EXPECT_EQ(v, n);
    }
}

}  // namespace

namespace {

TEST_F(RegistryTest, EnumerationListsDirectSubkeysAndValuesWithoutCreatingKeys) {
  const std::string product = "Software\\Brantock\\LumicadLite4";
  ASSERT_TRUE(SetRegOption("Settings", "WordWrap", 1));
  ASSERT_TRUE(SetRegOption("Deep\\Er\\Est", "x", "y"));
  ASSERT_TRUE(SetRegOption("settings", "TabStops", 32));  // the same key in other letters
  ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", true));

  std::vector<std::string> names;
  ASSERT_TRUE(RegKey(RegRoot::CurrentUser, product).Subkeys(names));
  // Only direct subkeys are listed, in the order they were first stored and in their first
  // spelling: "settings" joins "Settings", and the three-level key contributes just "Deep".
  EXPECT_EQ(names, (std::vector<std::string>{"Settings", "Deep"}));
  // "Deep\Er" was never stored itself; it exists as the parent of a stored key.
  ASSERT_TRUE(RegKey(RegRoot::CurrentUser, product + "\\DEEP\\er").Subkeys(names));
  EXPECT_EQ(names, std::vector<std::string>{"Est"});
  ASSERT_TRUE(RegKey(RegRoot::CurrentUser, "software").Subkeys(names));
  EXPECT_EQ(names, std::vector<std::string>{"Brantock"});

  std::vector<std::pair<std::string, RegValue>> values;
  ASSERT_TRUE(RegKey(RegRoot::CurrentUser, product + "\\Settings").Values(values));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].first, "WordWrap");
  EXPECT_EQ(values[1].first, "TabStops");
  // The int 32 is kept as four bytes, lowest first.
  EXPECT_EQ(values[1].second.data, (std::vector<std::uint8_t>{32, 0, 0, 0}));
  // This key exists only as a parent, so the call succeeds with no values and must also empty the
  // list, which still holds two from the call before.
  ASSERT_TRUE(RegKey(RegRoot::CurrentUser, product + "\\Deep").Values(values));
  EXPECT_TRUE(values.empty());

  // Missing keys, a name that only begins like a key, and the other roots: nothing, nothing made.
  const std::string before = Read(RegStorePath());
  for (const std::string& path : {product + "\\Missing", product + "\\Sett", product + "Settings"})
    EXPECT_FALSE(RegKey(RegRoot::CurrentUser, path).Exists()) << path;
  EXPECT_FALSE(RegKey(RegRoot::LocalMachine, "SOFTWARE").Subkeys(names));
  EXPECT_FALSE(RegKey(RegRoot::ClassesRoot, "htmlfile").Values(values));
  // Comparing the whole text shows that these lookups, unlike GetRegOption under a missing subkey,
  // add no K line.
  EXPECT_EQ(Read(RegStorePath()), before);
}

}  // namespace
