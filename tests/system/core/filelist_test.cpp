/*
 * Checks how a raw file dialog selection, a folder followed by file names with each text ended by
 * a zero byte and an empty text at the end, becomes a list of full paths. Refused selections and a
 * cancelled dialog must leave the earlier list in place.
 */
#include "system/core/filelist.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "platform/win/modal.h"

#include <string>
#include <vector>

namespace {

// Copies the texts while walking with the list's own cursor; the entries stay with the list, so
// nothing is deleted.
std::vector<std::string> Paths(FilePathList& list) {
  std::vector<std::string> paths;
  for (FilePath* f = list.FileFirst(); f; f = list.FileNext())
    paths.emplace_back(f->FileStringGet());
  return paths;
}

TEST(FilePathListTest, ASelectionBecomesOneEntryPerFile) {
  FilePathList list;
  EXPECT_EQ(list.FileFirst(), nullptr);
  // The size is passed explicitly because the zero bytes inside would end a plain C string: 3 + 1
  // + 5 + 2 = 11.
  const std::string one("/d/\0f.txt\0\0", 11);
  ASSERT_TRUE(list.FileSelectionTake(one.data(), one.size()));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/f.txt"}));
  const std::string many("/d\0a.txt\0b\0c.tar.gz\0\0", 21);
  ASSERT_TRUE(list.FileSelectionTake(many.data(), many.size()));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/a.txt", "/d/b", "/d/c.tar.gz"}));
  FilePath start("/d/x");
  win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_FALSE(list.FileDialogOpen(&start, "Open", "Text Files;txt;txt"));
  EXPECT_EQ(Paths(list).size(), 3u);
}

TEST(FilePathListTest, SelectionsNotEndedWithinTheirSizeAreRefused) {
  FilePathList list;
  const std::string good("/d\0a\0\0", 6);
  ASSERT_TRUE(list.FileSelectionTake(good.data(), good.size()));
  const std::string cases[] = {
      std::string("/d\0a\0", 5),  // no closing empty text
      std::string("/d\0a", 4),    // a name running past the end
      std::string("/d\0\0", 4),   // no file
      std::string("\0a\0\0", 4),  // no folder
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(list.FileSelectionTake(cases[i].data(), cases[i].size())) << i;
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/a"})) << i;
  }
  EXPECT_FALSE(list.FileSelectionTake(nullptr, 10));
  // A name of 300 letters is well formed but too long for a path entry.
  const std::string longName =
      "/d" + std::string(1, '\0') + std::string(300, 'n') + std::string(2, '\0');
  EXPECT_FALSE(list.FileSelectionTake(longName.data(), longName.size()));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/d/a"}));
}

}  // namespace
