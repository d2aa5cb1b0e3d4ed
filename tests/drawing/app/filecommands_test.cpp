/*
 * Checks the helpers behind the file commands: the save question, the caption and name texts, and
 * the set-up of the file dialogs. AskToSave gets a handler that answers the message box and a
 * callback in place of the real save, so each case sees whether the question came and whether the
 * save ran. The texts depend on the global Language, which the tests switch to English for their
 * own scope.
 */
#include "drawing/app/filecommands.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>

#include "drawing/model/globals.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Sets the global Language to 1 while the object lives. The destructor writes 0 and not the former
// value, so an inner object's end would also end English for an outer one.
struct English {
  English() { Language = 1; }
  ~English() { Language = 0; }
};

// The save question's decision table: what the user answers, what the save gives, what the
// caller is told and whether the question was asked.
TEST(SaveQuestion, DecisionTable) {
  English en;
  struct Case {
    const char* what;
    bool mainWindow;
    int pages;
    bool elements;
    int answer;       // 0: no question expected
    bool saveResult;  // what Save (or Save as) gives
    // What AskToSave returns: false on Cancel, true on No, and after Yes whatever the save gave.
    bool result;
    bool saved;
  };
  // Two pages without elements do ask, while a single empty page does not; outside the main window
  // even three pages with elements pass unasked.
  const Case table[] = {
      {"one empty page", true, 1, false, 0, true, true, false},
      {"component editor", false, 3, true, 0, true, true, false},
      {"cancel", true, 1, true, win::IDCANCEL, true, false, false},
      {"no", true, 2, false, win::IDNO, true, true, false},
      {"yes, saved", true, 1, true, win::IDYES, true, true, true},
      {"yes, save as cancelled or write failed", true, 1, true, win::IDYES, false, false, true},
  };
  for (const Case& c : table) {
    std::string shown;
    win::ScopedModalHandler h([&](QDialog& d) {
      shown = win::MessageBoxText(d);
      EXPECT_EQ(win::MessageBoxCaption(d), "Tarvo");
      // A question that comes up in a case with answer 0 gets Cancel as well and then fails on the
      // count below.
      switch (c.answer) {
        case win::IDYES:
          return int(QMessageBox::Yes);
        case win::IDNO:
          return int(QMessageBox::No);
        default:
          return int(QMessageBox::Cancel);
      }
    });
    bool saved = false;
    const bool r =
        AskToSave(nullptr, c.mainWindow, c.pages, c.elements, "/home/Anna/Plan.tvx", [&] {
          saved = true;
          return c.saveResult;
        });
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(saved, c.saved) << c.what;
    EXPECT_EQ(h.Count(), c.answer ? 1 : 0) << c.what;
    if (c.answer) {
      EXPECT_EQ(shown, "Save changes to \"Plan.tvx\" ?") << c.what;
    }
  }
  EXPECT_EQ(SaveQuestionText(""), "Save changes?");
}

TEST(FileCommands, CaptionAndNames) {
  EXPECT_EQ(CaptionFor(""), "Tarvo 5.0");
  // The caption puts the path in lower case, while FolderOf and FilePartOf keep the case as given.
  EXPECT_EQ(CaptionFor("/home/Anna/Plan.TVX"), "Tarvo 5.0 - [/home/anna/plan.tvx]");
  EXPECT_EQ(FolderOf("/home/Anna/Plan.tvx"), "/home/Anna/");
  EXPECT_EQ(FilePartOf("/home/Anna/Plan.tvx"), "Plan.tvx");
  English en;
  EXPECT_EQ(NotADrawingText("/x/bild.png"), "bild.png has not the Tarvo file format.");
}

TEST(FileCommands, DialogsOfEachKind) {
  English en;
  QFileDialog open;
  SetUpFileDialog(open, TFileKind::Drawing, false, "/tmp/");
  ASSERT_EQ(open.nameFilters().size(), 2);
  EXPECT_EQ(open.selectedNameFilter(), open.nameFilters()[1]);
  EXPECT_TRUE(open.nameFilters()[0].endsWith("(*.tvx *.TVX)"));
  // section('(', 1) is the part after the first bracket, so both filters must take the same
  // patterns.
  EXPECT_EQ(open.nameFilters()[0].section('(', 1), open.nameFilters()[1].section('(', 1));
  EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open.defaultSuffix(), "tvx");
  EXPECT_EQ(open.directory().absolutePath(), "/tmp");

  QFileDialog save;
  SetUpFileDialog(save, TFileKind::Form, true, "/no/such/folder/");
  EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(save.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save.defaultSuffix(), "tbk");
  // A start folder that does not exist is not taken over.
  EXPECT_NE(save.directory().absolutePath(), "/no/such/folder");

  win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(ChooseFile(TFileKind::Page, true, "", nullptr), "");
}

}  // namespace
}  // namespace tarvo
