/*
 * Drives the renumber and parts list commands of the main window without a user. Run installs a
 * modal handler, calls the command, and the handler answers each dialog from an Answers struct
 * while recording what that dialog showed. The tests then compare component names, page settings
 * and undo lists with the values expected. The last test builds the dialogs directly and checks
 * their English texts and the page selection.
 */
#include "drawing/app/renumber.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "components_fixture.h"
#include "drawing/editor/components_list.h"
#include "drawing/model/globals.h"

namespace tarvo {
namespace {

using Names = std::vector<std::string>;

// The dialogs of the two commands, answered by the test: the pages to choose (none: Cancel), the
// order and grid (mode -1: Cancel), and what the list window showed.
class RenumberTest : public ComponentsTest {
 protected:
  struct Answers {
    std::vector<int> pages;
    bool pagesOk = true;
    int mode = 0;
    int gridMm = 10;
    // Seen by the dialogs.
    std::string pagesCaption;
    // Stays -1 when the order dialog never opens, which is how a test tells a cancel in the page
    // dialog from one in the order dialog.
    int shownMode = -1;
    int shownGrid = -1;
    bool gridEnabled = false;
    Names listed;
    Names listedPages;
  };
  void Run(void (TForm1::*command)(), Answers& a) {
    win::ScopedModalHandler h([&](QDialog& d) {
      if (auto* p = dynamic_cast<TAutoNumDlg*>(&d)) {
        a.pagesCaption = p->windowTitle().toStdString();
        // Clears the choice the dialog opens with, because the current page comes preselected.
        // Without this the chosen pages could be more than a.pages.
        p->B_KeineClick();
        for (int i : a.pages) p->LB_Seiten->item(i)->setSelected(true);
        return int(a.pagesOk ? QDialog::Accepted : QDialog::Rejected);
      }
      if (auto* o = dynamic_cast<TAutoNum2Dlg*>(&d)) {
        // Read before any answer is entered, so these are the dialog's presets and not the test's
        // own values.
        a.shownMode = o->SortMode();
        a.shownGrid = o->SE_Raster->value();
        a.gridEnabled = o->SE_Raster->isEnabled();
        if (a.mode < 0) return int(QDialog::Rejected);
        (a.mode == 1 ? o->RB_Hoch : a.mode == 2 ? o->RB_Links : o->RB_Keine)->click();
        o->SE_Raster->setValue(a.gridMm);
        return int(QDialog::Accepted);
      }
      if (auto* l = dynamic_cast<TSListForm*>(&d)) {
        for (const auto& p : l->List()) a.listed.push_back(p.Text);
        if (form_->CurrentPage->ComponentsListPages)
          a.listedPages = *form_->CurrentPage->ComponentsListPages;
        return int(QDialog::Rejected);
      }
      // An unknown dialog fails the test but is still rejected, so the command can return.
      ADD_FAILURE() << "unexpected dialog";
      return int(QDialog::Rejected);
    });
    (form_.get()->*command)();
  }
  static std::string Name(const TBauteil& c) { return c.NameLabel->Text; }
};

TEST_F(RenumberTest, NumbersContinueOverTheChosenPagesInPageOrder) {
  // Page 1: R9 right, R7 left, C5; page 2: R3 and an R with numbering off; page 3 not chosen.
  TBauteil& right = Add(PageAt(0), "R", 9, "", 2000, 300);
  TBauteil& left = Add(PageAt(0), "R", 7, "", 200, 1500);
  TBauteil& c = Add(PageAt(0), "C", 5, "", 500, 500);
  form_->CreatePage("Two");
  TBauteil& r3 = Add(PageAt(1), "R", 3);
  TBauteil& fixed = Add(PageAt(1), "R", 1);
  // Keeps its R1 although the run gives R1 to another component: fixed numbers are not skipped
  // when counting.
  fixed.AutoNumber = false;
  form_->CreatePage("Three");
  TBauteil& other = Add(PageAt(2), "R", 8);
  form_->Blatt_TabsChange(1);

  Answers a;
  a.pages = {0, 1};
  a.mode = 1;  // columns: the left one first
  a.gridMm = 7;
  Run(&TForm1::TB_AutoNumClick, a);
  EXPECT_EQ(a.shownMode, 0);  // the current page's order and grid
  EXPECT_EQ(a.shownGrid, 10);
  EXPECT_FALSE(a.gridEnabled);
  EXPECT_EQ(a.pagesCaption, "Bl\u00E4tter w\u00E4hlen");
  // Each letter has its own count: R7, R9 and R3 become R1, R2 and R3 across the two pages, while
  // C5 becomes C1.
  EXPECT_EQ((Names{Name(left), Name(right), Name(c), Name(r3), Name(fixed), Name(other)}),
            (Names{"R1", "R2", "C1", "R3", "R1", "R8"}));
  // Page three was not chosen, yet it takes them too. The grid is kept in tenths of a millimetre,
  // so 7 in the dialog is stored as 70.
  for (int i = 0; i < 3; ++i) {  // every page takes the order and grid
    EXPECT_EQ(PageAt(i).NumberOrder, 1) << i;
    EXPECT_EQ(PageAt(i).NumberGrid, 70) << i;
  }
  EXPECT_FALSE(F_Fortschritt().isVisible());

  // Rows order: the top-right one first; the dialog shows what the last run chose.
  a = Answers{};
  a.pages = {0};
  a.mode = 2;
  a.gridMm = 7;
  Run(&TForm1::TB_AutoNumClick, a);
  EXPECT_EQ(a.shownMode, 1);
  EXPECT_EQ(a.shownGrid, 7);
  EXPECT_TRUE(a.gridEnabled);
  EXPECT_EQ((Names{Name(right), Name(left), Name(r3)}), (Names{"R1", "R2", "R3"}));
  // One undo step on each renumbered page.
  EXPECT_EQ(PageAt(0).UndoList.size(), 2u);
  // Taking over the order and grid alone adds no undo step.
  EXPECT_EQ(PageAt(2).UndoList.size(), 0u);
}

TEST_F(RenumberTest, CancelInEitherDialogChangesNothing) {
  TBauteil& r = Add(PageAt(0), "R", 5);
  for (bool pagesOk : {false, true}) {
    Answers a;
    a.pages = {0};
    a.pagesOk = pagesOk;
    // The first pass cancels the page dialog and leaves a valid order ready, so a command that
    // went on regardless would change the page. The second pass cancels the order dialog.
    a.mode = pagesOk ? -1 : 2;
    Run(&TForm1::TB_AutoNumClick, a);
    EXPECT_EQ(a.shownMode, pagesOk ? 0 : -1);
    EXPECT_EQ(Name(r), "R5");
    EXPECT_EQ(PageAt(0).NumberOrder, 0);
    EXPECT_EQ(PageAt(0).NumberGrid, 100);
    EXPECT_TRUE(PageAt(0).UndoList.empty());
  }
}

TEST_F(RenumberTest, TheListCoversTheChosenPagesInPageOrder) {
  Add(PageAt(0), "R", 1, "1k");
  form_->CreatePage("Two");
  Add(PageAt(1), "C", 1, "1n");
  form_->CreatePage("Three");
  AddGrouped(PageAt(2), "R", 2, "2k");
  // The current page is one that is not chosen, so its C1 must stay out of the list.
  form_->Blatt_TabsChange(1);
  TSListForm& list = SListForm();
  list.RB_Dateidaten->setChecked(true);
  list.RB_Werte->setChecked(false);
  list.RB_Alphabet->setChecked(true);

  Answers a;
  a.pages = {2, 0};
  Run(&TForm1::TB_SListClick, a);
  list.RB_Dateidaten->setChecked(false);
  EXPECT_EQ(a.pagesCaption, "St\u00FCckliste");
  EXPECT_EQ(a.listedPages, (Names{"1: Neues Blatt", "3: Three"}));
  // Guards the end() - 4 below, which would be invalid on a shorter list.
  ASSERT_GE(a.listed.size(), 4u);
  EXPECT_EQ((Names(a.listed.end() - 4, a.listed.end())),
            (Names{"Seite:\t3: Three ", " ", "R1\t= 1k", "R2\t= 2k"}));
  EXPECT_EQ(form_->CurrentPage->ComponentsListSource, nullptr);

  // Nothing on Cancel.
  a = Answers{};
  a.pagesOk = false;
  Run(&TForm1::TB_SListClick, a);
  EXPECT_TRUE(a.listed.empty());
}

TEST(RenumberDialogs, EnglishTextsAndTheProgressTitle) {
  Language = 1;
  TAutoNumDlg pages;
  TAutoNum2Dlg order;
  const std::string title = ProgressTitle("Power");
  // Reset before the checks: the dialogs keep the texts they were built with, while ProgressTitle
  // follows the language at each call.
  Language = 0;
  EXPECT_EQ(title, "Page \"Power\"");
  EXPECT_EQ(ProgressTitle("Power"), "Blatt \"Power\"");
  EXPECT_EQ(pages.windowTitle().toStdString(), "Select pages");
  EXPECT_EQ(pages.B_Keine->text().toStdString(), "&Deselect all");
  EXPECT_EQ(order.windowTitle().toStdString(), "Renumber");
  EXPECT_EQ(order.RB_Hoch->text().toStdString(), "C&olumns");
  EXPECT_EQ(order.HelpId(), 5600);
  // A click toggles one line and leaves the others.
  pages.SetPages({"A", "B", "C"}, 1);
  EXPECT_TRUE(pages.PageChosen(1));
  pages.B_AlleClick();
  EXPECT_TRUE(pages.PageChosen(0) && pages.PageChosen(2));
  EXPECT_FALSE(pages.PageChosen(3));
}

}  // namespace
}  // namespace tarvo
