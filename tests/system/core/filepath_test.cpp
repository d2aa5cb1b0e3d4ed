/*
 * Exercises file paths both as text and against real files. Some tests only split, compare or
 * format a path; others read, write, open or query files in a temporary folder that the fixture
 * makes before a test and removes after it. Refused changes are expected to leave a path as it
 * was, and file errors are read back from the path object that met them. Permission checks are
 * skipped for root, whom the mode bits do not stop.
 */
#include "system/core/filepath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class FilePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X letters in place, so this must be a writable array and not a pointer
    // to a literal.
    char name[] = "/tmp/lqfileXXXXXX";
    folder = mkdtemp(name);
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  int Entries() {
    DirPath d(folder.c_str());
    int n = 0;
    for (FilePath* f = d.DirFileFirst(nullptr, nullptr); f; f = d.DirFileNext()) {
      ++n;
      // The caller owns the entries that DirPath hands out.
      delete f;
    }
    return n - 2;  // without "." and ".."
  }
  std::string folder;
};

TEST_F(FilePathTest, SettingAPathSplitsFolderBaseAndType) {
  struct Case {
    const char* text;
    bool ok;
    const char* folder;
    const char* base;
    const char* type;
    const char* whole;
  } cases[] = {
      {"/a/b.txt", true, "/a", "b", "txt", "/a/b.txt"},
      {"/a/b", true, "/a", "b", "", "/a/b"},
      {"/a/", false, "/start", "old", "x", "/start/old.x"},
      {"c.d.e", true, "/start", "c.d", "e", "/start/c.d.e"},  // a bare name keeps the folder
      {"sub/../f.ini", true, "/start", "f", "ini", "/start/f.ini"},
      {"/x", true, "/", "x", "", "/x"},
      {"/a/.profile", true, "/a", "", "profile", "/a/.profile"},
      {"/a/..", true, "/a", "..", "", "/a/.."},
      {"/a/name.", true, "/a", "name.", "", "/a/name."},
      {nullptr, false, "/start", "old", "x", "/start/old.x"},
      {"", false, "/start", "old", "x", "/start/old.x"},
  };
  // Starting again from /start/old.x shows which parts a text replaces and that a refused one
  // changes nothing. The last dot divides base and type, so c.d.e gives c.d and e, while .. and
  // name. stay whole as a base.
  for (const Case& c : cases) {
    FilePath f("/start/old.x");
    EXPECT_EQ(f.FileStringSet(c.text), c.ok) << (c.text ? c.text : "(null)");
    EXPECT_STREQ(f.FileDirGet()->DirStringGet(), c.folder);
    EXPECT_STREQ(f.FileBaseNameGet(), c.base);
    EXPECT_STREQ(f.FileTypeGet(), c.type);
    EXPECT_STREQ(f.FileStringGet(), c.whole);
  }
}

TEST_F(FilePathTest, NamesBeyondTheLimitsFailAndLeaveThePath) {
  FilePath f("/a/b.c");
  // One more than the longest accepted name: 254 letters pass further down.
  const std::string base255(255, 'n');
  EXPECT_FALSE(f.FileStringSet(("/a/" + base255).c_str()));
  EXPECT_FALSE(f.FileBaseNameSet(base255.c_str()));
  EXPECT_FALSE(f.FileTypeSet(base255.c_str()));
  EXPECT_FALSE(f.FileFullNameSet(("x." + base255).c_str()));
  EXPECT_FALSE(f.FileStringSet(("/" + std::string(300, 'd') + "/x").c_str()));
  EXPECT_STREQ(f.FileStringGet(), "/a/b.c");
  EXPECT_TRUE(f.FileBaseNameSet(std::string(254, 'n').c_str()));
  EXPECT_TRUE(f.FileCreatorSet(std::string(40, 'k').c_str()));
  EXPECT_EQ(std::string(f.FileCreatorGet()), std::string(34, 'k'));  // a tag, cut to fit
}

TEST_F(FilePathTest, AccessorsCopiesAndNullPaths) {
  // The dot before the type is dropped, so the full name has one dot, not two.
  FilePath f("/a", "base", ".txt", "TEXT");
  EXPECT_STREQ(f.FileTypeGet(), "txt");
  EXPECT_STREQ(f.FileFullNameGet(), "base.txt");
  FilePath g("/z/other.q");
  g = f;
  EXPECT_STREQ(g.FileStringGet(), "/a/base.txt");
  EXPECT_STREQ(g.FileCreatorGet(), "TEXT");
  FilePath h(f);
  EXPECT_STREQ(h.FileStringGet(), "/a/base.txt");
  EXPECT_STREQ(h.FileCreatorGet(), "TEXT");
  EXPECT_TRUE(h.FileCompare(&f));
  EXPECT_FALSE(h.FileCompare(nullptr));
  FilePath upper("/a/BASE.txt");
  EXPECT_FALSE(upper.FileCompare(&f));
  // A null name empties base and type but keeps the folder, so the path is not yet null.
  EXPECT_TRUE(f.FileFullNameSet(nullptr));
  EXPECT_STREQ(f.FileFullNameGet(), "");
  EXPECT_FALSE(f.FileNullGet());  // the folder is still set
  f.FileNullSet();
  EXPECT_TRUE(f.FileNullGet());
  EXPECT_EQ(FileOpen(&f, eFileRead, eFileBinary), nullptr);
  DirPath other("/q");
  EXPECT_TRUE(f.FileSet(other, "r/s.t"));
  EXPECT_STREQ(f.FileStringGet(), "/q/r/s.t");
  EXPECT_FALSE(f.FileDirSet(nullptr));
  FilePath onDir(&other, "n", nullptr, nullptr);
  EXPECT_STREQ(onDir.FileStringGet(), "/q/n");
}

TEST_F(FilePathTest, DisplayFormRewritesCapitalComponentsOnlyForShowing) {
  // Only README.TXT is rewritten here; C: and MY DOCS, with their colon and space, are shown as
  // they are.
  FilePath f("/data/C:/MY DOCS/README.TXT");
  EXPECT_STREQ(f.FileDisplayGet(eFileDisplayPath), "/data/C:/MY DOCS/Readme.txt");
  EXPECT_STREQ(f.FileDisplayGet(eFileDisplayName), "Readme.txt");
  EXPECT_STREQ(f.FileStringGet(), "/data/C:/MY DOCS/README.TXT");
  FilePath g("/ABC/x1.Y");
  EXPECT_STREQ(g.FileDisplayGet(eFileDisplayPath), "/Abc/x1.Y");
}

// Two different end characters in a row form one line end, two equal ones form two. In a\r\r\nb
// the first \r stands alone and the second pairs with \n, which gives two line ends.
TEST_F(FilePathTest, ReadingMakesEveryLineEndCrLf) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\nb"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\r\r\nb", "a\r\n\r\nb"},
      {"", ""},
      {"\r", "\r\n"},
      {std::string("x\0y", 3), std::string("x\0y", 3)},
  };
  const std::string path = folder + "/t.txt";
  for (const Case& c : cases) {
    Write(path, c.bytes);
    FilePath f(path.c_str());
    // Old content shows that even an empty file replaces the text.
    CString text = "old";
    ASSERT_TRUE(f.FileReadString(text));
    EXPECT_EQ(text, c.text);
  }
  // A line end across the reader's chunks is still one line end.
  Write(path, std::string(65535, 'z') + "\r\n" + "q");
  FilePath f(path.c_str());
  CString text;
  ASSERT_TRUE(f.FileReadString(text));
  // The \r is byte 65536 and the \n is the first byte after 64 KiB. Counted as two line ends they
  // would give 65540 characters, not 65538.
  EXPECT_EQ(text.size(), 65535u + 3u);
  FilePath missing((folder + "/none").c_str());
  text = "old";
  EXPECT_FALSE(missing.FileReadString(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(missing.FileGetErrorCause(), eFileErrorNotFound);
  EXPECT_EQ(missing.FileGetErrorCode(), ENOENT);
}

TEST_F(FilePathTest, WritingReplacesTheContentWhole) {
  const std::string path = folder + "/w.txt";
  FilePath f(path.c_str());
  const std::string bytes("one\ntwo\r\n\0three", 15);
  ASSERT_TRUE(f.FileWriteString(bytes));
  EXPECT_EQ(Read(path), bytes);
  EXPECT_EQ(f.FileGetErrorCause(), eFileErrorNone);
  chmod(path.c_str(), 0640);
  // Shorter than the 15 bytes before, so a leftover tail would show.
  ASSERT_TRUE(f.FileWriteString("short"));
  EXPECT_EQ(Read(path), "short");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  EXPECT_EQ(f.FileSize(), 5);
  EXPECT_GT(f.FileModificationTime(), 0);
  EXPECT_GT(f.FileCreationTime(), 0);
  EXPECT_EQ(Entries(), 1);  // no temporary file left
  // Through a link the linked file is written.
  const std::string link = folder + "/link.txt";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  FilePath viaLink(link.c_str());
  // A write that replaced the link itself would leave the old text in w.txt.
  ASSERT_TRUE(viaLink.FileWriteString("linked"));
  EXPECT_EQ(Read(path), "linked");
  FilePath nowhere((folder + "/none/x.txt").c_str());
  EXPECT_FALSE(nowhere.FileWriteString("x"));
  EXPECT_EQ(nowhere.FileGetErrorCause(), eFileErrorNotFound);
  if (geteuid() != 0) {
    // The file is still writable, but the folder is not, and the write needs to create its
    // replacement there. The mode is put back before TearDown has to delete the folder.
    chmod(folder.c_str(), 0555);
    EXPECT_FALSE(f.FileWriteString("lost"));
    EXPECT_EQ(f.FileGetErrorCause(), eFileErrorAccessDenied);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(Read(path), "linked");
  }
}

TEST_F(FilePathTest, QueriesOnExistingAndMissingFiles) {
  const std::string path = folder + "/q.bin";
  FilePath f(path.c_str());
  EXPECT_FALSE(f.FileExists());
  EXPECT_FALSE(f.FileReadOnly());  // could be created; the probe is gone again
  EXPECT_FALSE(f.FileExists());
  EXPECT_EQ(f.FileSize(), 0);
  EXPECT_EQ(f.FileModificationTime(), 0);
  EXPECT_FALSE(f.FileDelete());
  Write(path, "abc");
  EXPECT_TRUE(f.FileExists());
  EXPECT_FALSE(f.FileReadOnly());
  if (geteuid() != 0) {
    chmod(path.c_str(), 0444);
    EXPECT_TRUE(f.FileReadOnly());
    FilePath inLocked((folder + "/locked/x").c_str());
    // An empty folder without write permission can still be removed by TearDown.
    mkdir((folder + "/locked").c_str(), 0555);
    EXPECT_TRUE(inLocked.FileReadOnly());
  }
  EXPECT_TRUE(f.FileDelete());
  EXPECT_FALSE(f.FileExists());
  // The last component is taken as a file name, so this path names the folder itself.
  FilePath dir(folder.c_str());
  EXPECT_FALSE(dir.FileExists());  // a folder is not a file
}

TEST_F(FilePathTest, OpenModesAreBuiltFromAccessAndMode) {
  const char* expected[5][3] = {{"rb", "rt", "r"},
                                {"wb", "wt", "w"},
                                {"r+b", "r+t", "r+"},
                                {"w+b", "w+t", "w+"},
                                {"a+b", "a+t", "a+"}};
  // The casts tie the rows to the order of eFileAccess and the columns to that of eFileMode;
  // reordering either enum breaks the table.
  for (int a = 0; a < 5; ++a) {
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(FileOpenMode(static_cast<eFileAccess>(a), static_cast<eFileMode>(m)),
                expected[a][m]);
    }
  }
  // An access value outside the table gives an empty mode.
  EXPECT_EQ(FileOpenMode(static_cast<eFileAccess>(5), eFileText), "");
  FilePath f((folder + "/o.txt").c_str());
  std::FILE* s = FileOpen(&f, eFileAppendUpdate, eFileText);
  ASSERT_NE(s, nullptr);
  std::fputs("appended", s);
  FileClose(s);
  FileClose(nullptr);
  EXPECT_EQ(Read(folder + "/o.txt"), "appended");
  EXPECT_EQ(FileOpen(nullptr, eFileRead, eFileText), nullptr);
}

}  // namespace
