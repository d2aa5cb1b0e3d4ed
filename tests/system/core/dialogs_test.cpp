/*
 * Checks the open, save, folder and multiple-selection dialogs without a person at the screen, and
 * the two functions that turn a type list into filters and a start path into a folder and a name.
 * A ScopedModalHandler receives a modal dialog when it is run and passes it to an Answer, which
 * notes how the dialog was set up, fills in names and returns accepted or rejected. The dialog
 * code then goes on as if a user had pressed a button, and the test looks at the path that comes
 * back. Handlers stack and the newest answers first, so a test can change its answers by adding
 * another.
 */
#include "system/core/dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/modal.h"
#include "system/core/dirpath.h"
#include "system/core/filelist.h"
#include "system/core/filepath.h"
#include "system/core/seams.h"

namespace {

// A fresh folder with the files of a test; removed with them.
class DlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dlgtestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // rmdir removes only empty folders, so the files go first, then "sub", then the folder itself.
  // Files must be created through Make() or be deleted by the test, or the folder stays. Where a
  // test made no "sub", that call just fails.
  void TearDown() override {
    for (const std::string& f : made_) std::remove(f.c_str());
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string Make(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    made_.push_back(path);
    return path;
  }
  std::string dir_;
  std::vector<std::string> made_;
};

// Answers a file dialog as a user would: types `names` (full paths) and presses OK, or cancels.
// Records the folder, filters and title the dialog was shown with.
struct Answer {
  explicit Answer(std::vector<std::string> n, bool o = true) : names(std::move(n)), ok(o) {}
  std::vector<std::string> names;
  bool ok;
  std::string folder, filter, title;
  int operator()(QDialog& d) {
    // A cast to a reference throws when the dialog is of another kind, so an unexpected message
    // box is not taken for a file dialog.
    auto& dialog = dynamic_cast<QFileDialog&>(d);
    folder = QFile::encodeName(dialog.directory().absolutePath()).toStdString();
    filter = dialog.nameFilters().join(";;").toStdString();
    title = dialog.windowTitle().toStdString();
    // The settings are noted before this line, so they are known for a cancelled dialog too.
    if (!ok) return QDialog::Rejected;
    QStringList files;
    for (const std::string& n : names) files << QFile::decodeName(n.c_str());
    // Several names are quoted and set apart by blanks, so that a name such as "b c.txt" stays
    // whole.
    if (files.size() == 1)
      dialog.selectFile(files.front());
    else
      dialog.selectFile("\"" + files.join("\" \"") + "\"");
    return QDialog::Accepted;
  }
};

// Entries come in threes: a description and the extension in two spellings, the first of which
// makes the pattern. A missing third part is accepted, a description alone is dropped. The
// extension handed back is that of the first entry, or "*" if there is none.
TEST(DlgFilters, TypeListsBecomeFiltersWithAllFilesLast) {
  struct Case {
    const char* types;
    std::vector<std::string> patterns;
    const char* extension;
  } cases[] = {
      {"Text Files;txt;txt", {"Text Files|*.txt", "All Files|*"}, "txt"},
      {nullptr, {"All Files|*"}, "*"},
      {"", {"All Files|*"}, "*"},
      {"Drawings;tvx;TVX;Forms;tbk;TBK", {"Drawings|*.tvx", "Forms|*.tbk", "All Files|*"}, "tvx"},
      {"Cut short;lqx", {"Cut short|*.lqx", "All Files|*"}, "lqx"},
      {"Broken", {"All Files|*"}, "*"},
  };
  for (const Case& c : cases) {
    std::string extension;
    std::vector<std::string> got;
    for (const DlgFilter& f : DlgFilterList(c.types, &extension))
      got.push_back(f.description + "|" + f.pattern);
    EXPECT_EQ(got, c.patterns) << (c.types ? c.types : "null");
    EXPECT_EQ(extension, c.extension) << (c.types ? c.types : "null");
  }
}

// The last slash divides folder and name, and "/x" keeps "/" as its folder. With no name, or one
// like ".hidden" that has nothing before its dot, the name becomes "*." and the given extension.
TEST(DlgFilters, StartPathGivesFolderAndName) {
  struct Case {
    const char* start;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/docs/", "/docs", "*.txt"},
      {"/docs/a.txt", "/docs", "a.txt"},
      {"/docs/.hidden", "/docs", "*.txt"},
      {"plain", "", "plain"},
      {"", "", "*.txt"},
      {nullptr, "", "*.txt"},
      {"/x", "/", "x"},
  };
  for (const Case& c : cases) {
    std::string folder, name;
    DlgInitialFolderName(c.start, "txt", &folder, &name);
    EXPECT_EQ(folder, c.folder) << (c.start ? c.start : "null");
    EXPECT_EQ(name, c.name) << (c.start ? c.start : "null");
  }
}

TEST_F(DlgTest, OpenTakesTheChoiceAndCancelKeepsThePath) {
  const std::string file = Make("a.txt");
  SeamsRecorder seams;
  Answer answer({file});
  {
    // std::ref lets the handler write into this very Answer. With a copy, the folder, filter and
    // title checked below would stay empty.
    win::ScopedModalHandler handler(std::ref(answer));
    FilePath path(dir_.c_str(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(path.FileDialogOpen("Pick", "Text Files;txt;txt"));
    EXPECT_EQ(std::string(path.FileStringGet()), file);
    EXPECT_EQ(handler.Count(), 1);
  }
  EXPECT_EQ(answer.folder, dir_);
  EXPECT_EQ(answer.filter, "Text Files (*.txt);;All Files (*)");
  EXPECT_EQ(answer.title, "Pick");
  // Idle processing is off while the dialog is up and on again after it.
  EXPECT_EQ(seams.idleDisables, 1);
  EXPECT_EQ(seams.idleEnables, 1);

  Answer cancel({}, false);
  win::ScopedModalHandler handler(std::ref(cancel));
  FilePath path(file.c_str());
  EXPECT_FALSE(path.FileDialogOpen("Pick", nullptr));
  EXPECT_EQ(std::string(path.FileStringGet()), file);
  ASSERT_FALSE(seams.traces.empty());
  EXPECT_EQ(seams.traces.back().second, "DlgFileOpen cancelled");
}

TEST_F(DlgTest, OpenRefusesANameInAMissingFolderAndAResultTooLong) {
  Answer answer({dir_ + "/none/a.txt"});
  win::ScopedModalHandler handler(std::ref(answer));
  char path[kDlgPathCapacity] = "/x";
  EXPECT_FALSE(DlgFileOpen(path, "Open", nullptr));
  // A refused choice must leave the caller's buffer alone, as this check and the one after the
  // second call require.
  EXPECT_STREQ(path, "/x");
  // The path comes to 18 + 1 + 250 = 269 bytes, while the name alone stays below 255, so it is the
  // length of the whole path that counts.
  answer.names = {dir_ + "/" + std::string(250, 'n')};
  EXPECT_FALSE(DlgFileOpen(path, "Open", nullptr));
  EXPECT_STREQ(path, "/x");
}

TEST_F(DlgTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  // The typed name has no extension; the type list's first entry supplies ".tvx".
  Answer answer({dir_ + "/new"});
  win::ScopedModalHandler handler(std::ref(answer));
  FilePath path((dir_ + "/old.tvx").c_str());
  ASSERT_TRUE(path.FileDialogSaveAs("Save", "Drawings;tvx;TVX"));
  EXPECT_EQ(std::string(path.FileStringGet()), dir_ + "/new.tvx");
  EXPECT_EQ(answer.folder, dir_);

  // An existing file: No goes back to the dialog, which is cancelled then; Yes takes it.
  const std::string existing = Make("there.tvx");
  int asked = 0;
  int reply = win::IDNO;
  int shown = 0;
  // Serves both kinds of dialog: the question gets the current `reply`, the file dialog gets the
  // existing file. Only the first showing is accepted, so after a No the dialog that comes back is
  // cancelled; accepting it again would ask the same question without end.
  win::ScopedModalHandler both([&](QDialog& d) {
    if (dynamic_cast<QMessageBox*>(&d)) {
      ++asked;
      EXPECT_NE(win::MessageBoxText(d).find("there.tvx"), std::string::npos);
      return reply == win::IDYES ? int(QMessageBox::Yes) : int(QMessageBox::No);
    }
    Answer a({existing}, ++shown == 1);
    return a(d);
  });
  EXPECT_FALSE(path.FileDialogSaveAs("Save", "Drawings;tvx;TVX"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, 2);
  // Neither the No nor the cancel may touch the path, so it still holds the result of the first
  // save.
  EXPECT_EQ(std::string(path.FileStringGet()), dir_ + "/new.tvx");
  reply = win::IDYES;
  // The count starts again so that the handler accepts the file dialog; left at 2, it would cancel
  // it.
  shown = 0;
  ASSERT_TRUE(path.FileDialogSaveAs("Save", "Drawings;tvx;TVX"));
  EXPECT_EQ(std::string(path.FileStringGet()), existing);
}

TEST_F(DlgTest, FolderChoiceSetsTheFolder) {
  // TearDown removes a folder of exactly this name.
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0700), 0);
  Answer answer({dir_ + "/sub"});
  win::ScopedModalHandler handler(std::ref(answer));
  DirPath dir(dir_.c_str());
  ASSERT_TRUE(dir.DirDialogOpen("Folder"));
  EXPECT_EQ(std::string(dir.DirStringGet()), dir_ + "/sub");
  EXPECT_EQ(answer.folder, dir_);
  // A folder that is not there is refused and the path stays.
  answer.names = {dir_ + "/gone"};
  EXPECT_FALSE(dir.DirDialogOpen("Folder"));
  EXPECT_EQ(std::string(dir.DirStringGet()), dir_ + "/sub");
}

TEST_F(DlgTest, MultipleOpenFillsTheSelectionAndTheList) {
  const std::string a = Make("a.txt");
  const std::string b = Make("b c.txt");
  Answer answer({a});
  win::ScopedModalHandler handler(std::ref(answer));
  char selection[64];
  // Filled with "x" so that a zero byte found in the result must have been written by the call.
  std::memset(selection, 'x', sizeof selection);
  ASSERT_TRUE(DlgFileOpenMultiple((dir_ + "/").c_str(), selection, sizeof selection, "Open",
                                  "Text Files;txt;txt"));
  // The length is given because the text contains zeros: the folder, a zero, the name, a zero, and
  // one more zero that ends the list.
  const std::string one = dir_ + "/" + std::string("\0a.txt\0\0", 8);
  EXPECT_EQ(std::string(selection, one.size()), one);
  // Too small a buffer is refused.
  EXPECT_FALSE(DlgFileOpenMultiple(nullptr, selection, one.size() - 1, "Open", nullptr));

  answer.names = {a, b};
  FilePathList list;
  FilePath start(dir_.c_str(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(list.FileDialogOpen(&start, "Open", "Text Files;txt;txt"));
  std::vector<std::string> got;
  for (FilePath* f = list.FileFirst(); f; f = list.FileNext()) got.emplace_back(f->FileStringGet());
  EXPECT_EQ(got, (std::vector<std::string>{a, b}));
  // Without a start path the call fails, although the handler would offer the same two files
  // again.
  EXPECT_FALSE(list.FileDialogOpen(nullptr, "Open", nullptr));
}

}  // namespace
