/*
 * Checks folder paths: resolving text against the current path, the display form, the standard
 * folders, creating and deleting, and listing entries by wildcard. Tests that need files work in a
 * TempFolder, which is removed when it goes out of scope, and environment variables are set
 * through Env, which puts the earlier value back. An enumeration runs from DirFileFirst through
 * DirFileNext until null, and the caller deletes the FilePath objects it is handed. DirModuleInit
 * picks up the standard folders from the environment, so it is called after the variables are set
 * and again after they are restored.
 */
#include "system/core/dirpath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/core/filepath.h"

namespace {

// A fresh folder, removed with what is in it.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/lqdirXXXXXX";
    path = mkdtemp(name);
  }
  // The rights are given back first, because entries cannot be removed from a folder left at mode
  // 0555 by an ordinary user.
  ~TempFolder() { std::system(("chmod -R u+rwx '" + path + "' && rm -rf '" + path + "'").c_str()); }
  void Touch(const std::string& name) const { std::ofstream(path + "/" + name) << "x"; }
  // Lists through DirPath itself, so "." and ".." are among the names. The result is sorted
  // because a folder returns its entries in no fixed order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    DirPath dir(path.c_str());
    for (FilePath* f = dir.DirFileFirst(nullptr, nullptr); f; f = dir.DirFileNext()) {
      names.emplace_back(f->FileFullNameGet());
      delete f;
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path;
};

// Sets an environment variable for the scope of a test.
class Env {
 public:
  // The old value is copied before the change, since the pointer from getenv may not outlive it. A
  // null value removes the variable.
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Env() {
    // An empty optional means that the variable did not exist, which is not the same as an empty
    // value, so it is removed again.
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A null path gives a null pointer, from which no std::string can be built, so it is turned into a
// visible text.
std::string Str(DirPath& d) {
  const char* s = d.DirStringGet();
  return s ? s : "(null)";
}

// Going up past the root stays at "/", and doubled or trailing slashes drop out. Text that is
// refused leaves the path as it was.
TEST(DirPathTest, SettingThePathResolvesRelativeComponents) {
  // With its slash this has 249 bytes. Another slash and five letters make 255, which is accepted;
  // six letters make 256, which is not.
  const std::string long249 = "/" + std::string(248, 'x');
  const std::string tooLong = "/" + std::string(255, 'y');
  struct Case {
    const char* start;
    const char* text;
    bool ok;
    std::string result;
  } cases[] = {
      {"/a/b", "..", true, "/a"},
      {"/a", "x/./y", true, "/a/x/y"},
      {"/a/b", "/tools", true, "/tools"},
      {"/a/b", "/tools/", true, "/tools"},
      {"/a", "../../..", true, "/"},
      {"/", "usr", true, "/usr"},
      {"/a", "x//y/", true, "/a/x/y"},
      {"/a", "", false, "/a"},
      {"/a", nullptr, false, "/a"},
      {nullptr, "x", false, "(null)"},                       // relative text on a null path
      {long249.c_str(), "abcde", true, long249 + "/abcde"},  // 255 bytes
      {long249.c_str(), "abcdef", false, long249},           // 256 bytes: unchanged
      {"/a", tooLong.c_str(), false, "/a"},
  };
  for (const Case& c : cases) {
    DirPath d;
    if (c.start) {
      ASSERT_TRUE(d.DirStringSet(c.start));
    } else {
      // A new DirPath already holds the start-in folder, so the null state has to be set
      // expressly.
      d.DirInitNull();
    }
    EXPECT_EQ(d.DirStringSet(c.text), c.ok) << c.text;
    EXPECT_EQ(Str(d), c.result) << (c.text ? c.text : "(null)");
  }
}

TEST(DirPathTest, DisplayFormCapitalisesLowerCaseComponentsWithoutTouchingThePath) {
  DirPath d("/program/data");
  EXPECT_STREQ(d.DirDisplayGet(), "/Program/Data");
  EXPECT_STREQ(d.DirStringGet(), "/program/data");
  // A component is capitalised only if it consists of lower-case letters: "a1" has a digit and
  // "x.y" a dot, so both stay, while "lib" becomes "Lib".
  DirPath e("/a1/B.c/x.y/lib");
  EXPECT_STREQ(e.DirDisplayGet(), "/a1/B.c/x.y/Lib");
  DirPath n;
  n.DirInitNull();
  EXPECT_EQ(n.DirDisplayGet(), nullptr);
}

TEST(DirPathTest, CopiesKeepNullAndStandardFoldersAndCompareExactly) {
  DirPath null;
  null.DirInitNull();
  DirPath copy(null);
  EXPECT_TRUE(copy.DirIsNull());
  DirPath temp;
  temp.DirInitTemporary();
  // The target is a null path at this point, so the assignment must also end its null state.
  copy = temp;
  EXPECT_EQ(Str(copy), Str(temp));
  EXPECT_TRUE(copy.DirCompare(&temp));
  // The two differ only in letter case, and that makes them different folders.
  DirPath upper("/a/B");
  DirPath lower("/a/b");
  EXPECT_FALSE(upper.DirCompare(&lower));
  EXPECT_FALSE(upper.DirCompare(nullptr));
  EXPECT_FALSE(upper.DirCompare(&null));
}

TEST(DirPathTest, StandardFoldersFollowTheEnvironment) {
  TempFolder home, config, tmp;
  {
    Env lq("LQ_HOME", home.path.c_str());
    // The slash at the end must be gone from what DirInitOSBase gives, which is compared with the
    // plain path below.
    Env xdg("XDG_CONFIG_HOME", (config.path + "/").c_str());
    Env temp("TEMP", (tmp.path + "/missing").c_str());  // not a folder: skipped
    Env tmpVar("TMP", tmp.path.c_str());
    ASSERT_TRUE(DirModuleInit());
    DirPath d;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(Str(d), cwd);  // a new path is the start-in folder
    d.DirInitExecutable();
    EXPECT_EQ(Str(d), home.path);
    CString program;
    FileGetProgramDir(program);
    EXPECT_EQ(program, home.path);
    d.DirInitOSBase();
    EXPECT_EQ(Str(d), config.path);
    d.DirInitTemporary();
    EXPECT_EQ(Str(d), tmp.path);
    EXPECT_FALSE(d.DirIsNull());
  }
  // The block has ended and the variables are back. Without this call the module would keep the
  // folders that are removed at the end of this test.
  DirModuleInit();
  // Candidates are tried in order. A relative path, a missing folder and an empty text are passed
  // over, and with none left the result is empty.
  EXPECT_EQ(DirTemporaryChoose({"relative", home.path + "/none", ""}), "");
  EXPECT_EQ(DirTemporaryChoose({"", tmp.path + "/"}), tmp.path);
  // Root may write whatever the mode bits say, so the check means something only for other users.
  if (geteuid() != 0) {
    chmod(tmp.path.c_str(), 0555);
    EXPECT_EQ(DirTemporaryChoose({tmp.path}), "");
  }
}

TEST(DirPathTest, ReadOnlyProbeLeavesNothingBehind) {
  TempFolder t;
  t.Touch("keep.xyz");
  DirPath d(t.path.c_str());
  EXPECT_FALSE(d.DirReadOnly());
  // A file left by the probe would appear in this list.
  EXPECT_EQ(t.Names(), (std::vector<std::string>{".", "..", "keep.xyz"}));
  if (geteuid() != 0) {
    chmod(t.path.c_str(), 0555);
    EXPECT_TRUE(d.DirReadOnly());
    chmod(t.path.c_str(), 0755);
  }
  // Nothing can be written in a folder that does not exist, so it counts as read-only.
  DirPath missing((t.path + "/none").c_str());
  EXPECT_TRUE(missing.DirReadOnly());
}

TEST(DirPathTest, CreateExistsAndDelete) {
  TempFolder t;
  DirPath d(t.path.c_str());
  // Relative text is added to the temporary folder's path. This changes only the object; the
  // folder on disk comes with DirCreate.
  ASSERT_TRUE(d.DirStringSet("sub"));
  EXPECT_FALSE(d.DirExists());
  EXPECT_TRUE(d.DirCreate());
  EXPECT_TRUE(d.DirExists());
  EXPECT_FALSE(d.DirCreate());
  EXPECT_TRUE(d.DirDelete());
  EXPECT_FALSE(d.DirExists());
  EXPECT_FALSE(d.DirDelete());
}

TEST(DirPathTest, EnumerationReturnsEveryMatchIncludingDotEntries) {
  TempFolder t;
  t.Touch("a.txt");
  t.Touch("README");
  t.Touch("b.Txt");
  t.Touch("c.txt.bak");
  EXPECT_EQ(t.Names(),
            (std::vector<std::string>{".", "..", "README", "a.txt", "b.Txt", "c.txt.bak"}));
  // Letter case is ignored, so "txt" finds b.Txt, and a null type behaves like "*". The type must
  // end the name, so c.txt.bak is found under "bak" and not under "txt".
  struct Case {
    const char* name;
    const char* type;
    std::set<std::string> expected;
  } cases[] = {
      {"*", "txt", {"a.txt", "b.Txt"}},
      {"*", "*", {".", "..", "README", "a.txt", "b.Txt", "c.txt.bak"}},
      {"readme", nullptr, {"README"}},  // "x.*" also matches "x"
      {"?", "txt", {"a.txt", "b.Txt"}},
      {"*", "bak", {"c.txt.bak"}},
      {"zz", "*", {}},
  };
  for (const Case& c : cases) {
    DirPath d(t.path.c_str());
    std::set<std::string> found;
    for (FilePath* f = d.DirFileFirst(c.name, c.type); f; f = d.DirFileNext()) {
      // An entry carries the full path, made of the folder, a slash and the name.
      EXPECT_EQ(std::string(f->FileStringGet()), t.path + "/" + f->FileFullNameGet());
      found.insert(f->FileFullNameGet());
      delete f;
    }
    EXPECT_EQ(found, c.expected) << c.name << "." << (c.type ? c.type : "*");
    EXPECT_EQ(d.DirFileNext(), nullptr);  // closed
  }
  // A path that is not a folder, and an enumeration left open when the object goes.
  DirPath none((t.path + "/none").c_str());
  EXPECT_EQ(none.DirFileFirst(nullptr, nullptr), nullptr);
  DirPath open(t.path.c_str());
  delete open.DirFileFirst(nullptr, nullptr);
}

// A pattern that ends in ".*" or "." also takes a name without that last part, so "lq.ini.*"
// matches "lq.ini". A "?" stands for exactly one character, so "a?c.*" refuses "ac.x". The dot in
// "*.txt" is required, so "txt" alone fails.
TEST(DirPathTest, WildcardsMatchAsTheEnumerationNeeds) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true},       {"*.", "noext", true},       {"*.*", ".", true},
      {"*.*", "..", true},          {"*.lqx", "tool.LQX", true}, {"*.lqx", "tool.lqx.old", false},
      {"a*b.*", "axxb.c", true},    {"a?c.*", "ac.x", false},    {"*.txt", "txt", false},
      {"lq.ini.*", "lq.ini", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
