/*
 * Tests the dialogs around the component library: the list of library folders, the management of
 * library files between two folders, and the panel that shows the active folder's pages. The
 * folders dialog edits the caller's list and active index directly, so the tests read these after
 * each step. The LibraryTest fixture runs dialogs_ for an opened dialog, takes message box replies
 * from answers_ and collects the texts in messages_; replies must be set before the click that
 * needs them. The library files are real ones on disk.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "drawing/app/filecommands.h"
#include "drawing/app/library.h"
#include "library_fixture.h"
#include "platform/vcl/application.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {

using LibraryDialogs = LibraryTest;

// Takes the names alone, for checks on which entries are left and in what order.
std::vector<std::string> Names(const std::vector<TBiboEintrag>& folders) {
  std::vector<std::string> n;
  for (const auto& e : folders) n.push_back(e.Name);
  return n;
}

// Gives one string per top-level row, both columns joined by '|'. In the management dialog these
// are page name and file name, as in "Eins|LIB1.LIB".
std::vector<std::string> Rows(const QTreeWidget& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    rows.push_back(list.topLevelItem(i)->text(0).toStdString() + "|" +
                   list.topLevelItem(i)->text(1).toStdString());
  return rows;
}

// Selects every row with this page name and deselects nothing itself, so calls add up and rows
// that share a name are chosen together.
void Choose(QTreeWidget& list, const std::string& pageName) {
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    if (list.topLevelItem(i)->text(0).toStdString() == pageName)
      list.topLevelItem(i)->setSelected(true);
}

TEST_F(LibraryDialogs, TheFoldersDialogEditsTheListInPlaceAndKeepsTheActiveEntry) {
  Language = 1;
  // B already ends in '/' and the others do not, so the check below shows that a slash is added
  // where it is missing and not doubled.
  std::vector<TBiboEintrag> folders = {{"A", "/a"}, {"B", "/b/"}, {"C", "/c"}};
  std::int32_t active = 2;
  TBiboVerzeichnisDlg d(folders, active);
  // The dialog is not executed in this test, so its steps are called one by one.
  d.Fill(active);
  d.AppendTrailingSlashes();
  EXPECT_EQ(folders, (std::vector<TBiboEintrag>{{"A", "/a/"}, {"B", "/b/"}, {"C", "/c/"}}));
  EXPECT_EQ(d.E_Name->text(), "C");

  // A new entry: the default name and no path until one is typed.
  d.B_NeuClick();
  ASSERT_EQ(folders.size(), 4u);
  EXPECT_EQ(folders[3], (TBiboEintrag{"New", ""}));
  EXPECT_EQ(d.LB1->currentRow(), 3);
  // Of the 35 characters typed, 30 are kept, in the entry and in its list row alike. The path
  // typed next is stored as it stands, without a slash added.
  d.E_NameChange(QString(35, 'x'));
  d.E_VerzeichnisChange("/d");
  EXPECT_EQ(folders[3], (TBiboEintrag{std::string(30, 'x'), "/d"}));
  EXPECT_EQ(d.LB1->item(3)->text(), QString(30, 'x'));
  // The folder browser starts at the typed path and its choice gets a trailing '/'.
  mkdir((dir_ + "Teile").c_str(), 0755);
  QString start;
  dialogs_ = [&](QDialog& dialog) {
    auto& browse = dynamic_cast<QFileDialog&>(dialog);
    start = browse.directory().absolutePath();
    browse.selectFile(QString::fromStdString(dir_ + "Teile"));
    return int(QDialog::Accepted);
  };
  d.E_VerzeichnisChange(QString::fromStdString(dir_));
  // The change handler was called directly, with nothing typed into the field, so UpdateFields
  // brings the field in line with the entry before browsing.
  d.UpdateFields();
  d.B_BrowseClick();
  EXPECT_EQ(start.toStdString() + "/", dir_);
  EXPECT_EQ(folders[3].Path, dir_ + "Teile/");
  EXPECT_EQ(d.E_Verzeichnis->text().toStdString(), dir_ + "Teile/");
  // Without a chosen row there is no entry to edit, so the name is emptied and the path field and
  // browse button are disabled.
  d.LB1->setCurrentRow(-1);
  EXPECT_TRUE(d.E_Name->text().isEmpty());
  EXPECT_FALSE(d.E_Verzeichnis->isEnabled());
  EXPECT_FALSE(d.B_Browse->isEnabled());

  // Deleting asks; the line index stays (or the last line); the active index keeps its entry.
  d.LB1->setCurrentRow(0);
  answers_ = {win::IDNO};
  d.B_DeleteClick();
  EXPECT_EQ(folders.size(), 4u);
  EXPECT_EQ(messages_.back(), "Delete entry \"A\" ?");
  answers_ = {win::IDYES};
  d.B_DeleteClick();
  EXPECT_EQ(Names(folders), (std::vector<std::string>{"B", "C", std::string(30, 'x')}));
  EXPECT_EQ(d.LB1->currentRow(), 0);
  EXPECT_EQ(d.E_Name->text(), "B");
  // The active entry is C at index 2; with A gone from in front of it, C stands at 1.
  EXPECT_EQ(active, 1);
  d.LB1->setCurrentRow(2);
  answers_ = {win::IDYES};
  d.B_DeleteClick();
  // Row 2 was the last line, so the choice falls back to the new last one, row 1. The deleted
  // entry lay behind the active one, which leaves the active index alone.
  EXPECT_EQ(d.LB1->currentRow(), 1);
  EXPECT_EQ(active, 1);
  answers_ = {win::IDYES};
  d.B_DeleteClick();  // the active entry itself
  EXPECT_EQ(Names(folders), std::vector<std::string>{"B"});
  // C was both the chosen row and the active entry at index 1; B is all that is left, so the index
  // drops to 0.
  EXPECT_EQ(active, 0);
}

TEST_F(LibraryDialogs, TheFolderButtonChoosesTheActiveFolderOrKeepsItOnClose) {
  // The two folders hold one page each, with different names and with no component and one
  // component, so the panel's content tells which folder it shows.
  PutPage("LIB1.LIB", "Standardteile", Components({}));
  Put("BIBO/USER/LIB1.LIB", LibraryPageBytes("Eigene", Components({1})));
  Start();
  EXPECT_EQ(Items(), std::vector<std::string>{"Standardteile"});

  // Close keeps the edits but not the choice.
  dialogs_ = [](QDialog& d) {
    auto& f = dynamic_cast<TBiboVerzeichnisDlg&>(d);
    EXPECT_EQ(f.Selected(), 0);
    // The rename goes straight into LibraryFolders, so a rejected dialog does not take it back.
    f.E_NameChange("Haupt");
    return int(QDialog::Rejected);
  };
  F().SB_BiboEintragClick();
  EXPECT_EQ(F().LibraryFolders[0].Name, "Haupt");
  EXPECT_EQ(F().ActiveLibraryFolder, 0);
  EXPECT_EQ(Items(), std::vector<std::string>{"Standardteile"});

  dialogs_ = [](QDialog& d) {
    dynamic_cast<TBiboVerzeichnisDlg&>(d).LB1->setCurrentRow(1);
    return int(QDialog::Accepted);
  };
  F().SB_BiboEintragClick();
  EXPECT_EQ(F().ActiveLibraryFolder, 1);
  EXPECT_EQ(F().SB_BiboEintrag->property("folderName").toString(), "User");
  EXPECT_EQ(Items(), std::vector<std::string>{"Eigene"});
  EXPECT_EQ(View().Elements.size(), 1u);

  // Help reaches the program's help with the dialog's topic.
  dialogs_ = [](QDialog& d) {
    dynamic_cast<TBiboVerzeichnisDlg&>(d).HelpBtn()->click();
    return int(QDialog::Rejected);
  };
  messages_.clear();
  F().SB_BiboEintragClick();
  EXPECT_EQ(vcl::Application().LastHelpTopic(), 6900);
  EXPECT_EQ(messages_.size(), 1u);  // no help file here

  // A new entry has no folder yet: making it active says so.
  dialogs_ = [](QDialog& d) {
    // The new entry is also the chosen row, so accepting at once makes an entry with an empty path
    // active.
    dynamic_cast<TBiboVerzeichnisDlg&>(d).B_NeuClick();
    return int(QDialog::Accepted);
  };
  messages_.clear();
  F().SB_BiboEintragClick();
  // The quotes hold the entry's path, which is empty here. The text is German because this test
  // leaves Language alone.
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Das Bibliotheksverzeichnis \"\" existiert nicht."});
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(F().ScrollBox_Bibo->isEnabled());
}

TEST_F(LibraryDialogs, TheManagementDialogCopiesMovesAndDeletesWholeFiles) {
  mkdir((dir_ + "A").c_str(), 0755);
  mkdir((dir_ + "B").c_str(), 0755);
  Put("A/LIB1.LIB", LibraryPageBytes("Eins", Components({})));
  Put("A/LIB2.LIB", LibraryPageBytes("Zwei", Components({1})));
  Put("B/LIB1.LIB", LibraryPageBytes("Drei", Components({})));
  // B's path comes without a trailing '/' and the last entry has no path at all; the dialog has to
  // cope with both.
  const std::vector<TBiboEintrag> folders = {{"A", dir_ + "A/"}, {"B", dir_ + "B"}, {"Leer", ""}};
  TBiboVerwaltenDlg d(folders);
  EXPECT_EQ(d.CB_Bibo1->currentIndex(), 0);
  EXPECT_EQ(d.CB_Bibo2->currentIndex(), 0);
  d.CB_Bibo2->setCurrentIndex(1);
  d.FillSide(2);
  EXPECT_EQ(Rows(*d.LB_Bibo1), (std::vector<std::string>{"Eins|LIB1.LIB", "Zwei|LIB2.LIB"}));
  EXPECT_EQ(Rows(*d.LB_Bibo2), std::vector<std::string>{"Drei|LIB1.LIB"});
  EXPECT_EQ(d.L_Dir2->toolTip().toStdString(),
            QString::fromStdString(dir_ + "B/").toLower().toStdString());

  // A copy into a folder that has the file name lands under the next free one.
  const std::string eins = Get("A/LIB1.LIB");
  Choose(*d.LB_Bibo1, "Eins");
  d.B_Copy12->click();
  // The bytes were read before the copy, so this shows that the content stays the same under the
  // new name.
  EXPECT_EQ(Get("B/LIB2.LIB"), eins);
  EXPECT_EQ(Rows(*d.LB_Bibo2), (std::vector<std::string>{"Drei|LIB1.LIB", "Eins|LIB2.LIB"}));
  EXPECT_EQ(Rows(*d.LB_Bibo1).size(), 2u);

  // Every chosen file moves, in one go.
  Choose(*d.LB_Bibo2, "Drei");
  Choose(*d.LB_Bibo2, "Eins");
  d.B_Move21->click();
  EXPECT_TRUE(Rows(*d.LB_Bibo2).empty());
  // A already holds LIB1.LIB and LIB2.LIB, so the two arrivals become LIB3.LIB and LIB4.LIB. Rows
  // are ordered by page name and then by file name, which puts the two pages called "Eins" next to
  // each other.
  EXPECT_EQ(Rows(*d.LB_Bibo1), (std::vector<std::string>{"Drei|LIB3.LIB", "Eins|LIB1.LIB",
                                                         "Eins|LIB4.LIB", "Zwei|LIB2.LIB"}));
  EXPECT_TRUE(messages_.empty());

  // A side without a folder lists nothing and takes nothing.
  d.CB_Bibo2->setCurrentIndex(2);
  d.FillSide(2);
  EXPECT_TRUE(Rows(*d.LB_Bibo2).empty());
  Choose(*d.LB_Bibo1, "Zwei");
  d.B_Move12->click();
  // The failed move gives one message and must leave the source file where it was.
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(FileExists(dir_ + "A/LIB2.LIB"));

  // Deleting asks nothing.
  messages_.clear();
  // This picks both "Eins" rows, LIB1.LIB and LIB4.LIB. "Zwei" is still selected from the failed
  // move, so it is deleted with them and "Drei" alone remains.
  Choose(*d.LB_Bibo1, "Eins");
  d.B_Delete1->click();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Rows(*d.LB_Bibo1), std::vector<std::string>{"Drei|LIB3.LIB"});
}

TEST_F(LibraryDialogs, ThePanelIsListedAgainAfterTheManagementDialog) {
  PutPage("LIB1.LIB", "A", Components({}));
  PutPage("LIB2.LIB", "B", Components({1}));
  Start();
  // Going on to the second page matters: once "A" is deleted, the page shown moves from second to
  // first place in the list.
  F().SB_BiboSeiteDownClick();
  ASSERT_EQ(Shown(), "B");
  // One handler serves two nested dialogs: B_VerwaltenClick opens the management dialog while the
  // folders dialog is still being handled, which calls this handler again. The pointer cast tells
  // the two apart.
  dialogs_ = [this](QDialog& d) {
    if (auto* f = dynamic_cast<TBiboVerzeichnisDlg*>(&d)) {
      f->B_VerwaltenClick();
      return int(QDialog::Rejected);
    }
    auto& m = dynamic_cast<TBiboVerwaltenDlg&>(d);
    Choose(*m.LB_Bibo1, "A");
    m.B_Delete1->click();
    return int(QDialog::Accepted);
  };
  F().SB_BiboEintragClick();
  EXPECT_FALSE(FileExists(Lib("LIB1.LIB")));
  EXPECT_EQ(Items(), std::vector<std::string>{"B"});
  // "B" stays the page shown although its place has changed, and the list is read again even
  // though the folders dialog ended with Rejected.
  EXPECT_EQ(Shown(), "B");
  EXPECT_EQ(F().LibraryPageFile(), Lib("LIB2.LIB"));
  EXPECT_EQ(View().Elements.size(), 1u);
}

TEST_F(LibraryDialogs, EnglishCaptionsAreSetWhenTheDialogsAreShown) {
  // Set before the dialogs are built: name is never executed here, yet its English texts are
  // checked below.
  Language = 1;
  std::vector<TBiboEintrag> folders = {{"A", "/a/"}};
  std::int32_t active = 0;
  TBiboVerzeichnisDlg f(folders, active);
  TBiboVerwaltenDlg m(folders);
  TBiboDlg name;
  TBInfoDlg info;
  std::vector<std::string> shown;
  // Records the title at the moment a dialog is shown, then closes it, so the order of titles
  // follows the Execute calls.
  dialogs_ = [&](QDialog& d) {
    shown.push_back(d.windowTitle().toStdString());
    return int(QDialog::Rejected);
  };
  f.Execute();
  m.Execute();
  info.Execute();
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Library directories", "Manage libraries", "Library"}));
  EXPECT_EQ(f.BrowsePrompt(), "Select a folder with libraries (*.lib):");
  const std::pair<QAbstractButton*, const char*> buttons[] = {
      {f.B_Neu, "&New"},       {f.B_Delete, "&Delete"},
      {f.B_Select, "&Select"}, {f.B_Verwalten, "&Manage..."},
      {f.B_Close, "&Close"},   {m.OKBtn, "&Close"},
      {m.B_Delete1, "Delete"}, {m.B_Delete2, "Delete"},
      {m.B_Copy12, "Copy"},    {m.B_Copy21, "Copy"},
      {m.B_Move12, "Move"},    {m.B_Move21, "Move"},
      {name.OKBtn, "&OK"},     {name.CancelBtn, "&Cancel"},
      {info.OKBtn, "&OK"}};
  // Several buttons share a text, so the object name in the message tells which one failed.
  for (const auto& [b, text] : buttons) EXPECT_EQ(b->text(), text) << b->objectName().toStdString();
  EXPECT_EQ(m.GroupBox1->title(), "Library 1");
  EXPECT_EQ(m.GroupBox2->title(), "Library 2");
  EXPECT_EQ(name.windowTitle(), "Library entry");
  EXPECT_EQ(info.Label2->text(), "Symbols:");
  EXPECT_EQ(info.Label3->text(), "File:");
  EXPECT_EQ(info.Label4->text(), "Path:");
  // The same topic that the Help button passes on in the folder button's test.
  EXPECT_EQ(f.HelpId(), 6900);
  EXPECT_EQ(m.HelpId(), 5200);
}

}  // namespace
}  // namespace tarvo
