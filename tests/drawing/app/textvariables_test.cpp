/*
 * Tests how keywords in angle brackets are expanded in a drawing's texts. The page-independent and
 * the page keywords are first checked as string functions; ExpandTextVariables then applies them
 * to a TText, finds its page through PageOfElement and puts the result in DisplayText, while Text
 * keeps what was typed. The last test goes through TForm1, where SetText leads to the expansion by
 * way of the element's events.
 */
#include "drawing/app/textvariables.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <memory>

#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/text.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

// A fixed moment keeps the results independent of the clock. Day, month and hour have one digit to
// show the padding: language 0 gives 07.03.2026, language 1 gives 3/7/2026.
TTextVariableValues Values(std::string fileName, int pageCount = 4) {
  TTextVariableValues v;
  v.Now = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3));
  v.PageCount = pageCount;
  v.FileName = std::move(fileName);
  return v;
}

// Keywords match in any case. File name and path come out in lower case, and the path keeps its
// final slash.
TEST(TextVariables, PageIndependentTable) {
  struct Case {
    int language;
    const char* file;
    const char* text;
    const char* expected;
  } cases[] = {
      {0, "", "<TIME>", "09:05:03"},
      {1, "", "<time>", "9:05:03 AM"},
      {0, "", "<DATE>", "07.03.2026"},
      {1, "", "<Date>", "3/7/2026"},
      {0, "", "<time>/<TIME>", "09:05:03/09:05:03"},  // every occurrence
      {0, "", "<PAGECOUNT> pages", "4 pages"},
      {0, "", "[<FILENAME>][<FILEPATH>]", "[][]"},  // untitled
      {0, "/home/U/Plan A.TVX", "<FileName> in <filepath>", "plan a.tvx in /home/u/"},
      {0, "/d/Gr\xC3\xBC\xC3\x9F <1>.tvx", "<FILENAME>", "gr\xFC\xDF <1>.tvx"},  // UTF-8 to 1252
      {0, "/d/x.tvx", "<VERSION>", "Tarvo 5.0"},
      // Keywords unknown or broken stay as typed; page keywords need a page.
      {0, "/d/x.tvx", "<TIMES> <DATE <PAGENO> <pagename> <FOO>",
       "<TIMES> <DATE <PAGENO> <pagename> <FOO>"},
  };
  for (const Case& c : cases) {
    Language = std::uint8_t(c.language);
    EXPECT_EQ(ExpandPageIndependentVariables(c.text, Values(c.file)), c.expected) << c.text;
  }
  // Language is a global and would otherwise carry over into later tests.
  Language = 0;
  // The page index counts from 0, so 1 is shown as 2. A keyword inside the inserted page name is
  // not expanded again.
  EXPECT_EQ(ExpandPageVariables("<PageNo>/<PAGECOUNT> <pagename>", 1, "Netz<PAGENO>"),
            "2/<PAGECOUNT> Netz<PAGENO>");
}

// Owns three pages; raw lists the same editors in page order, without ownership, as the tested
// functions take them.
struct Pages {
  Pages() {
    for (int i = 0; i < 3; ++i) {
      editors.push_back(std::make_unique<TEditor>());
      editors.back()->PageName = "Blatt " + std::to_string(i + 1);
      raw.push_back(editors.back().get());
    }
  }
  std::vector<std::unique_ptr<TEditor>> editors;
  std::vector<TEditor*> raw;
};

// PageOfElement returns an index from 0, or -1 for an element on no page. It has to look into
// group members, a component's Graphics and its two labels, which hang on the component and are
// not members of any list here.
TEST(TextVariables, PageOfElementSearchesGroupsAndComponents) {
  Pages pages;
  // A text of a component inside a group on the third page.
  auto group = std::make_unique<TGruppe>();
  auto comp = std::make_unique<TBauteil>();
  auto pin = std::make_unique<TText>();
  // Kept because the unique_ptr is moved into the tree below, which then owns the text.
  TText* pinText = pin.get();
  comp->Graphics->Members.push_back(std::move(pin));
  TBauteil* c = comp.get();
  group->Members.push_back(std::move(comp));
  pages.raw[2]->Elements.push_back(std::move(group));
  auto top = std::make_unique<TText>();
  TText* topText = top.get();
  pages.raw[1]->Elements.push_back(std::move(top));
  TText loose;

  EXPECT_EQ(PageOfElement(pinText, pages.raw), 2);
  EXPECT_EQ(PageOfElement(c->NameLabel.get(), pages.raw), 2);
  EXPECT_EQ(PageOfElement(c->ValueLabel.get(), pages.raw), 2);
  EXPECT_EQ(PageOfElement(topText, pages.raw), 1);
  EXPECT_EQ(PageOfElement(&loose, pages.raw), -1);

  pinText->Text = "<PAGENO>: <PageName> of <PAGECOUNT>";
  ExpandTextVariables(pinText, pages.raw, Values("", 3), false);
  EXPECT_EQ(pinText->DisplayText, "3: Blatt 3 of 3");
  loose.Text = "<PAGENO> <VERSION>";  // as in the library view: page keywords stay
  ExpandTextVariables(&loose, pages.raw, Values(""), false);
  EXPECT_EQ(loose.DisplayText, "<PAGENO> Tarvo 5.0");

  // Components with page numbers: the identifier only, and only on a page.
  c->NameLabel->IsNameLabel = true;
  c->NameLabel->Text = "R1";
  c->ValueLabel->Text = "10k";
  // The last argument switches page numbers for components. It puts the number in front of a label
  // marked IsNameLabel, so R1 on the third page becomes 3R1; the value label has no such mark and
  // stays 10k.
  for (bool on : {false, true}) {
    ExpandTextVariables(c->NameLabel.get(), pages.raw, Values(""), on);
    ExpandTextVariables(c->ValueLabel.get(), pages.raw, Values(""), on);
    EXPECT_EQ(c->NameLabel->DisplayText, on ? "3R1" : "R1");
    EXPECT_EQ(c->ValueLabel->DisplayText, "10k");
  }
  // This component lies on no page, so there is no number to put in front even with the option on.
  TBauteil library;
  library.NameLabel->IsNameLabel = true;
  library.NameLabel->Text = "R1";
  ExpandTextVariables(library.NameLabel.get(), pages.raw, Values(""), true);
  EXPECT_EQ(library.NameLabel->DisplayText, "R1");
}

// The cut comes after the expansion: 240 characters and twice the 9 of the version make 258, of
// which 255 stay. The typed text itself is longer than the part that survives, but its length does
// not decide.
TEST(TextVariables, DisplayedTextIsCutTo255) {
  TText t;
  t.Text = std::string(240, 'x') + "<VERSION><VERSION>";
  ExpandTextVariables(&t, {}, Values(""), false);
  EXPECT_EQ(t.DisplayText, std::string(240, 'x') + std::string("Tarvo 5.0Tarvo ").substr(0, 15));
  EXPECT_EQ(t.DisplayText.size(), 255u);
}

using TextVariablesShell = ShellTest;

TEST_F(TextVariablesShell, PagesExpandThroughTheWindow) {
  form_->CreatePage("Zwei");
  form_->CreatePage("Drei");
  form_->CreatePage("Vier");
  TEditor* second = form_->Pages[1];
  auto text = std::make_unique<TText>();
  TText& t = *text;
  SetElementEvents(t, second->ElementEvents());  // as the page does for what it loads
  second->Elements.push_back(std::move(text));
  t.SetText("<PAGENO>/<PAGECOUNT> <FILENAME>");
  // The window starts with one page, so three more make four. The file has no name yet and
  // <FILENAME> becomes empty, which leaves the blank at the end.
  EXPECT_EQ(t.DisplayText, "2/4 ");
  form_->DeletePage(3);
  form_->FileName = "/tmp/Schaltung.TVX";
  // Setting the same text again runs the expansion anew, now with three pages and a file name.
  t.SetText(t.Text);
  EXPECT_EQ(t.DisplayText, "2/3 schaltung.tvx");

  // The two options of the menu.
  EXPECT_FALSE(ComponentPageNumbers);
  form_->PageNoBauteile->trigger();
  EXPECT_TRUE(ComponentPageNumbers);
  EXPECT_TRUE(form_->PageNoBauteile->isChecked());
  form_->PageNoBauteile->trigger();
  EXPECT_FALSE(ComponentPageNumbers);
  ASSERT_TRUE(form_->BlaetterNumerieren->isChecked());
  EXPECT_EQ(form_->Blatt_Tabs->tabText(1), "2: Zwei");
  form_->BlaetterNumerieren->trigger();
  EXPECT_FALSE(form_->BlaetterNumerieren->isChecked());
  EXPECT_EQ(form_->Blatt_Tabs->tabText(1), "Zwei");
}

}  // namespace
}  // namespace tarvo
