#include "drawing/app/search.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <new>
#include <string>
#include <vector>

#include "components_fixture.h"
#include "drawing/editor/dialog.h"
#include "drawing/model/globals.h"

namespace tarvo {
namespace {

using Names = std::vector<std::string>;

class SearchTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    form_->TB_SucheClick();
    Find("", "", true);
  }
  void TearDown() override {
    F_Suchen().close();
    F_Suchen().ClearRows();
    ComponentsTest::TearDown();
  }
  // Runs a search as Button1 does and answers the identifiers of the rows.
  Names Find(const std::string& bez, const std::string& wert, bool all) {
    TF_Suchen& f = F_Suchen();
    f.E_Bez->setText(QString::fromStdString(bez));
    f.E_Wert->setText(QString::fromStdString(wert));
    f.CB_All->setChecked(all);
    f.Button1Click();
    Names out;
    for (int i = 0; i < f.RowCount(); ++i) out.push_back(f.Row(i).Identifier);
    return out;
  }
  // Every message box shown while it lives, by text.
  struct Messages {
    Names texts;
    win::ScopedModalHandler handler{[this](QDialog& d) {
      texts.push_back(win::MessageBoxText(d));
      return int(QMessageBox::Ok);
    }};
  };
};

TEST_F(SearchTest, MatchesSubstringsWithCaseOverTheChosenPages) {
  Add(Page(), "R", 10, "10k");
  Add(Page(), "R", 2, "4k7");
  Add(Page(), "c", 3, "100n");
  Add(Page(), "R", 1, "10k");
  Add(Page(), "R", 5, "10k").InPartsList = false;  // never found
  AddGrouped(Page(), "D", 1, "1N4148");
  form_->CreatePage("Two");
  Add(Page(), "R", 12, "1k");
  form_->Blatt_TabsChange(0);

  struct Case {
    const char* bez;
    const char* wert;
    bool all;
    Names rows;
  };
  const Case table[] = {
      // Letters without case, then the number: c3 before D1, R2 before R10.
      {"", "", true, {"c3", "D1", "R1", "R2", "R10", "R12"}},
      {"", "", false, {"c3", "D1", "R1", "R2", "R10"}},
      {"R1", "", true, {"R1", "R10", "R12"}},
      {"r1", "", true, {}},
      {"", "10k", true, {"R1", "R10"}},
      {"R1", "1", true, {"R1", "R10", "R12"}},
      {"R", "4", false, {"R2"}},
      {"X", "", true, {}},
  };
  for (const Case& c : table)
    EXPECT_EQ(Find(c.bez, c.wert, c.all), c.rows) << c.bez << "|" << c.wert << "|" << c.all;

  Find("R12", "", true);
  TF_Suchen& f = F_Suchen();
  ASSERT_EQ(f.RowCount(), 1);
  EXPECT_EQ(f.Row(0).PageName, "2: Two");  // the tab caption, page numbers on
  EXPECT_EQ(f.Row(0).Value, "1k");
  EXPECT_EQ(f.LB_Found->topLevelItem(0)->text(2).toStdString(), "2: Two");
  EXPECT_EQ(f.StatusBar1->currentMessage().toStdString(), " Gefunden: 1 Bauteile");
}

TEST_F(SearchTest, IdentifiersAreTheDisplayedNames) {
  form_->PageNoBauteileClick();  // components with page numbers
  Add(Page(), "R", 1, "1k");
  EXPECT_EQ(Find("1R1", "", true), (Names{"1R1"}));
  form_->PageNoBauteileClick();
  EXPECT_EQ(Find("1R1", "", true), Names{});
}

TEST_F(SearchTest, AHitIsShownOnItsPageSelected) {
  Add(Page(), "R", 1);
  form_->CreatePage("Two");
  TBauteil& inGroup = AddGrouped(Page(), "C", 1);
  TBauteil& r2 = Add(Page(), "R", 2);
  form_->Blatt_TabsChange(0);
  Find("", "", true);
  ASSERT_EQ(F_Suchen().RowCount(), 3);  // C1, R1, R2

  form_->GotoSearchHit(2);
  EXPECT_EQ(form_->CurrentPage, &PageAt(1));
  EXPECT_EQ(form_->Blatt_Tabs->currentIndex(), 1);
  EXPECT_TRUE(r2.Selected);
  EXPECT_TRUE(PageAt(1).FrameShown);
  EXPECT_TRUE(form_->Bauteilauflsen1->isEnabled());  // the menus follow the selection

  // The next hit on the same page takes the selection; inside a group its group is selected.
  form_->GotoSearchHit(0);
  EXPECT_FALSE(r2.Selected);
  EXPECT_TRUE(PageAt(1).Elements[0]->Selected);
  EXPECT_TRUE(inGroup.Selected);
}

TEST_F(SearchTest, RowsWhoseComponentOrPageWentSayItDoesNotExist) {
  Add(Page(), "R", 1, "1k");
  Add(Page(), "R", 2, "2k");
  form_->CreatePage("Two");
  Add(Page(), "C", 1, "1n");
  Find("", "", true);  // C1, R1, R2
  ASSERT_EQ(F_Suchen().RowCount(), 3);

  // Page two deleted; R2 deleted; R1 replaced by a new component at the very address it had, as
  // an allocator may do when an undo makes the page's elements again.
  form_->DeletePage(1);
  PageAt(0).Elements.pop_back();
  TElement* old = PageAt(0).Elements[0].release();
  old->~TElement();
  PageAt(0).Elements[0].reset(new (old) TBauteil);
  const std::string gone = "Das Bauteil ist nicht mehr vorhanden.";
  for (int row = 0; row < 3; ++row) {
    Messages m;
    form_->GotoSearchHit(row);
    EXPECT_EQ(m.texts, Names{gone}) << row;
    form_->UpdateSearchHitValue(row);
    EXPECT_EQ(m.texts.size(), 2u) << row;
  }
  EXPECT_FALSE(PageAt(0).Elements[0]->Selected);
  EXPECT_EQ(static_cast<TBauteil&>(*PageAt(0).Elements[0]).ValueLabel->Text, "");
}

TEST_F(SearchTest, ValuesAreEditedInPlace) {
  TBauteil& r1 = Add(Page(), "R", 1, "1k");
  TBauteil& r2 = Add(Page(), "R", 2, "<PAGECOUNT>");
  TBauteil& r3 = Add(Page(), "R", 3, "3k");
  Find("", "", true);
  TF_Suchen& f = F_Suchen();
  ASSERT_EQ(f.RowCount(), 3);
  EXPECT_EQ(f.Row(1).Value, "1");

  // A change is written when the editor goes, with one undo step.
  f.SelectRow(0);
  f.StartValueEdit();
  EXPECT_TRUE(f.Edit->isVisibleTo(&f));
  EXPECT_EQ(f.Edit->text().toStdString(), "1k");
  f.Edit->setText("22k");
  const std::size_t undo = Page().UndoList.size();
  f.HideEdit();
  EXPECT_EQ(r1.ValueLabel->Text, "22k");
  EXPECT_EQ(f.Row(0).Value, "22k");
  EXPECT_EQ(f.LB_Found->topLevelItem(0)->text(1).toStdString(), "22k");
  EXPECT_EQ(Page().UndoList.size(), undo + 1);

  // Escape keeps the value; a visit without a change keeps a text variable.
  f.StartValueEdit();
  f.Edit->setText("0R");
  EXPECT_TRUE(f.EditKeyDown(Qt::Key_Escape));
  EXPECT_FALSE(f.Edit->isVisibleTo(&f));
  EXPECT_EQ(r1.ValueLabel->Text, "22k");
  f.SelectRow(1);
  f.StartValueEdit();
  f.HideEdit();
  EXPECT_EQ(r2.ValueLabel->Text, "<PAGECOUNT>");

  // Down commits and moves on; on the last row it stays.
  f.StartValueEdit();
  f.Edit->setText("5k");
  EXPECT_TRUE(f.EditKeyDown(Qt::Key_Down));
  EXPECT_EQ(r2.ValueLabel->Text, "5k");
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_EQ(f.EditRow, 2);
  f.Edit->setText("6k");
  EXPECT_TRUE(f.EditKeyDown(Qt::Key_Down));
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_TRUE(f.Edit->isVisibleTo(&f));
  EXPECT_EQ(r3.ValueLabel->Text, "3k");
  // Up commits the row being edited, not the one moved to.
  EXPECT_TRUE(f.EditKeyDown(Qt::Key_Up));
  EXPECT_EQ(r3.ValueLabel->Text, "6k");
  EXPECT_EQ(r2.ValueLabel->Text, "5k");
  EXPECT_EQ(f.EditRow, 1);

  // The timer ends the edit when another row is selected, and commits it to its own row.
  f.Edit->setText("7k");
  f.SelectRow(0);
  f.Timer1Timer();
  EXPECT_FALSE(f.Edit->isVisibleTo(&f));
  EXPECT_EQ(r2.ValueLabel->Text, "7k");
  EXPECT_EQ(r1.ValueLabel->Text, "22k");
  EXPECT_EQ(f.EditRow, 0);
}

TEST_F(SearchTest, AClickInTheValueColumnStartsTheEditor) {
  Add(Page(), "R", 1, "1k");
  Find("", "", true);
  TF_Suchen& f = F_Suchen();
  f.SelectRow(0);
  struct Case {
    int x;
    bool editing;
  };
  // Section 0 is 80 wide, section 1 60: bounds included.
  for (const Case c : {Case{79, false}, Case{80, true}, Case{140, true}, Case{141, false}}) {
    f.LB_FoundMouseUp(c.x, 5);
    EXPECT_EQ(f.Edit->isVisibleTo(&f), c.editing) << c.x;
  }
  // The mouse-up after a double click starts nothing.
  f.HideEdit();
  f.LB_FoundDblClick();
  f.LB_FoundMouseUp(100, 5);
  EXPECT_FALSE(f.Edit->isVisibleTo(&f));
  f.LB_FoundMouseUp(100, 5);
  EXPECT_TRUE(f.Edit->isVisibleTo(&f));
  EXPECT_EQ(f.Edit->x(), 88);
  EXPECT_EQ(f.Edit->width(), 57);
  EXPECT_EQ(f.Edit->y(), f.EditTopFor(0));

  // Through the list itself: the press selects the row, the release opens its value.
  f.HideEdit();
  f.LB_Found->setCurrentItem(nullptr);
  QWidget* viewport = f.LB_Found->viewport();
  const QPointF at(100, f.LB_Found->visualItemRect(f.LB_Found->topLevelItem(0)).center().y());
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QApplication::sendEvent(viewport, &release);
  EXPECT_EQ(f.SelectedRow(), 0);
  EXPECT_TRUE(f.Edit->isVisibleTo(&f));
}

TEST(SearchWindow, EnglishTexts) {
  Language = 1;
  TF_Suchen f;
  Language = 0;
  EXPECT_EQ(f.windowTitle().toStdString(), "Search");
  EXPECT_EQ(f.CB_All->text().toStdString(), "&All pages");
  EXPECT_TRUE(f.CB_All->isChecked());
  EXPECT_EQ(f.LB_Found->headerItem()->text(2).toStdString(), "Page");
  Language = 1;
  f.Button1Click();
  Language = 0;
  EXPECT_EQ(f.StatusBar1->currentMessage().toStdString(), " Found: 0 components");
  int help = 0;
  SetHelpRequestHandler([&](int id) { help = id; });
  f.findChild<QPushButton*>("HelpBtn")->click();
  SetHelpRequestHandler({});
  EXPECT_EQ(help, 6600);
}

}  // namespace
}  // namespace tarvo
