#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "drawing/app/filecommands.h"
#include "drawing/app/globals.h"
#include "drawing/app/library.h"
#include "drawing/model/globals.h"
#include "platform/vcl/stream.h"

namespace tarvo {
namespace {

// A header of a page file: magic, active and last page 0, the page name field.
std::string Header(const std::string& name, unsigned char length) {
  std::string h("\x07TARVO50\0\0\0", 11);
  h += std::string(8, '\0');
  h += char(length);
  std::string field = name;
  field.resize(30, '\0');
  return h + field;
}

class LibraryFiles : public ProgramFolderTest {
 protected:
  void Dir(const std::string& name) { mkdir((dir_ + name).c_str(), 0755); }
};

TEST_F(LibraryFiles, TheHeaderGivesTheStoredPageName) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
  } const cases[] = {
      {"a page", Header("Widerst\xE4nde", 11) + "rest of the page", "Widerst\xE4nde"},
      {"exactly the header", Header("Dioden", 6), "Dioden"},
      {"bytes after the name are not part of it", Header("ABCDEFGH", 3), "ABC"},
      {"a length above 30 gives 30", Header(std::string(30, 'x'), 200) + "yyyy",
       std::string(30, 'x')},
      {"a file too short for the header", Header("Dioden", 6).substr(0, 49), ""},
      {"an empty file", "", ""},
  };
  for (const Case& c : cases) {
    Put("P.LIB", c.bytes);
    EXPECT_EQ(ReadLibraryHeader(dir_ + "P.LIB"), c.name) << c.what;
  }
  EXPECT_THROW(ReadLibraryHeader(dir_ + "missing.LIB"), vcl::EFOpenError);
}

TEST_F(LibraryFiles, ANewPageFileTakesTheFirstFreeNumberInAnyCase) {
  Put("LIB1.LIB", "");
  Put("LIB3.LIB", "");
  EXPECT_EQ(MakeUniqueLibraryName(dir_), dir_ + "LIB2.LIB");
  // The listing sees lower-case names too, so they are taken.
  Put("lib2.lib", "");
  EXPECT_EQ(MakeUniqueLibraryName(dir_), dir_ + "LIB4.LIB");
  EXPECT_EQ(WithTrailingSlash("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash(""), "");
}

TEST_F(LibraryFiles, TheListingIsSortedByPageNameWithoutRegardToCase) {
  Put("LIB1.LIB", Header("dioden", 6));
  Put("LIB2.LIB", Header("Widerst\xE4nde", 11));
  Put("lib3.lib", Header("Dioden", 6));  // the same name: both are listed
  Put("LIB4.Lib", Header("\xC4mter", 5));
  Put("LIB5.LIB", Header("A", 1).substr(0, 20));  // too short: listed with an empty name
  Put(".LIB6.LIB", Header("Hidden", 6));
  Put("LIB7.TXT", Header("Text", 4));
  Dir("LIB8.LIB");
  const std::vector<TLibraryPageFile> files = ListLibraryFolder(dir_);
  const std::vector<TLibraryPageFile> expected = {{"", dir_ + "LIB5.LIB"},
                                                  {"dioden", dir_ + "LIB1.LIB"},
                                                  {"Dioden", dir_ + "lib3.lib"},
                                                  {"Widerst\xE4nde", dir_ + "LIB2.LIB"},
                                                  {"\xC4mter", dir_ + "LIB4.Lib"}};
  EXPECT_EQ(files, expected);
  // No folder, or none given (which would be the working folder): nothing.
  EXPECT_TRUE(ListLibraryFolder(dir_ + "none/").empty());
  EXPECT_TRUE(ListLibraryFolder("").empty());
}

TEST_F(LibraryFiles, AFileThatCannotBeOpenedIsLeftOutAndNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser opens every file";
  Put("LIB1.LIB", Header("Gut", 3));
  Put("LIB2.LIB", Header("Gesperrt", 8));
  chmod((dir_ + "LIB2.LIB").c_str(), 0);
  std::vector<std::string> unreadable;
  const auto files = ListLibraryFolder(dir_, &unreadable);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].PageName, "Gut");
  EXPECT_EQ(unreadable, std::vector<std::string>{dir_ + "LIB2.LIB"});
}

TEST_F(LibraryFiles, APageNameIsCheckedAsItWillBeStored) {
  const std::vector<std::string> pages = {"Dioden", "Widerst\xE4nde", std::string(30, 'L')};
  struct Case {
    QString name;
    int except;
    bool taken;
  } const cases[] = {
      {"Transistoren", -1, true},
      {"", -1, false},
      {"   ", -1, false},
      {"dioden", -1, false},  // another page's name in another case
      {"DIODEN", 0, true},    // the page being renamed keeps its own name
      {"widerst\u00c4nde", -1, false},
      {"Tab\there", -1, false},                        // control characters
      {QString::fromUtf8("Schnee\u2603"), -1, false},  // no byte in the code page
      {QString(30, 'L') + "onger", -1, false},         // cut to 30 it is another's name
      {"../../etc/passwd", -1, true},                  // a name only: it never becomes a path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryPageNameProblem(c.name, pages, c.except).empty(), c.taken)
        << c.name.toStdString();
  }
}

TEST_F(LibraryFiles, TransfersNeverReplaceAFileAndMoveOnlyAfterACompleteCopy) {
  Dir("A");
  Dir("B");
  Put("A/LIB1.LIB", Header("Eins", 4) + "one");
  Put("A/LIB2.LIB", Header("Zwei", 4) + "two");
  Put("B/LIB1.LIB", Header("Andere", 6) + "other");
  const std::string a = dir_ + "A/", b = dir_ + "B/";

  // A name taken in the target: the next free one; both pages keep their stored names.
  EXPECT_TRUE(
      TransferLibraryFiles(TLibraryTransfer::Copy, {a + "LIB1.LIB", a + "LIB2.LIB"}, b).empty());
  EXPECT_EQ(Get("B/LIB1.LIB"), Header("Andere", 6) + "other");
  EXPECT_EQ(Get("B/LIB2.LIB"), Header("Eins", 4) + "one");
  EXPECT_EQ(Get("B/LIB3.LIB"), Header("Zwei", 4) + "two");
  EXPECT_EQ(Get("A/LIB1.LIB"), Header("Eins", 4) + "one");

  // Moving within one folder renames.
  EXPECT_TRUE(TransferLibraryFiles(TLibraryTransfer::Move, {b + "LIB1.LIB"}, b).empty());
  EXPECT_FALSE(FileExists(b + "LIB1.LIB"));
  EXPECT_EQ(Get("B/LIB4.LIB"), Header("Andere", 6) + "other");

  // A copy that cannot be made keeps the source of a move.
  const auto failed = TransferLibraryFiles(TLibraryTransfer::Move, {a + "LIB2.LIB"}, dir_ + "C/");
  EXPECT_EQ(failed, std::vector<std::string>{a + "LIB2.LIB"});
  EXPECT_TRUE(FileExists(a + "LIB2.LIB"));

  EXPECT_TRUE(
      TransferLibraryFiles(TLibraryTransfer::Delete, {a + "LIB1.LIB", a + "LIB2.LIB"}, "").empty());
  EXPECT_TRUE(ListLibraryFolder(a).empty());
}

}  // namespace
}  // namespace tarvo
