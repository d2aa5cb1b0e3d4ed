// The main window's drawing files and page commands, driven through their handlers with scripted
// file dialogs and message boxes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "drawing/app/document.h"
#include "drawing/app/filecommands.h"
#include "drawing/app/globals.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/pages.h"
#include "drawing/editor/editor.h"
#include "fuzz/samples.h"
#include "message_answers.h"
#include "platform/vcl/scrollbox.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before they take ranges from it.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the file is complete when the
// next line reads it.
void PutBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class DocumentWindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Language = 1;
    ComponentPageNumbers = false;
    form_ = std::make_unique<TForm1>();
    Language = 1;  // the window reads the language file's 0
    // The timer's handler is called by hand, so the window finishes starting without waiting for
    // the event loop.
    form_->SplashTimerTimer();
    // With numbering off the tab texts equal the page names, which the tests on page order rely
    // on.
    form_->BlaetterNumerieren->setChecked(false);
    // Drops whatever was shown while the window started, so the tests count their own messages
    // alone.
    messages_.clear();
  }
  void TearDown() override {
    // The window goes first, while the folder and the language it was made with are still in
    // place.
    form_.reset();
    Language = 0;
    ProgramFolderTest::TearDown();
  }

  TForm1& F() { return *form_; }
  // The index is not checked. The reference is good until the page is deleted or the drawing
  // replaced, so tests that load files ask for the page again.
  TEditor& Page(int i) { return *F().Pages[std::size_t(i)]; }
  std::vector<std::string> TabTexts() {
    std::vector<std::string> t;
    for (int i = 0; i < F().Blatt_Tabs->count(); ++i)
      t.push_back(F().Blatt_Tabs->tabText(i).toStdString());
    return t;
  }
  std::vector<std::string> PageNames() {
    std::vector<std::string> n;
    for (TEditor* p : F().Pages) n.push_back(p->PageName);
    return n;
  }
  // A drawing of three pages: elements and guides on the first, the second current.
  void MakeThreePages() {
    Page(0).PageName = "Netzteil";
    Page(0).Elements.push_back(samples::Line(10, 20));
    Page(0).Elements.push_back(samples::Text(30, 40));
    Page(0).HGuides.emplace_back();
    Page(0).HGuides.back().Position = 120;
    F().CreatePage("Steuerung");
    F().CreatePage("Anzeige");
    // Tab indices count from 0, so this shows "Steuerung".
    F().Blatt_TabsChange(1);
    // The first page's name was written straight into the page, and its tab has to be brought up
    // to date.
    F().RefreshPageTabs();
  }

  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::deque<int> answers_;         // message box answers; OK when none is left
  std::deque<std::string> chosen_;  // file dialog choices; Cancel when none is left
  int fileDialogs_ = 0;
  // Stands in for the user at each dialog. File dialogs take the next path from chosen_; other
  // dialogs are treated as message boxes, whose text is recorded and whose answer comes from
  // answers_. It is declared last, so it is in force before SetUp makes the window and is
  // destroyed before the queues it uses.
  win::ScopedModalHandler modal_{[this](QDialog& d) {
    if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
      ++fileDialogs_;
      if (chosen_.empty()) return int(QDialog::Rejected);
      fd->selectFile(QString::fromStdString(chosen_.front()));
      chosen_.pop_front();
      return int(QDialog::Accepted);
    }
    messages_.push_back(win::MessageBoxText(d));
    return NextMessageBoxButton(answers_);
  }};
};

TEST_F(DocumentWindowTest, ADrawingComesBackOnItsActivePageWithItsOptions) {
  MakeThreePages();
  F().BlaetterNumerieren->setChecked(true);
  ComponentPageNumbers = true;
  const std::string path = dir_ + "Plan.tvx";
  ASSERT_TRUE(F().WriteDrawingFile(path));
  const Bytes b = FileBytes(path);
  ASSERT_GT(b.size(), 20u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 11),
            (Bytes{7, 'T', 'A', 'R', 'V', 'O', '5', '0', 0, 0, 0}));
  // Active index 1, then last index 2 for three pages, each as four bytes with the lowest first.
  EXPECT_EQ(Bytes(b.begin() + 11, b.begin() + 19), (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
  // The two option bytes end the file; both were switched on above.
  EXPECT_EQ(Bytes(b.end() - 2, b.end()), (Bytes{1, 1}));
  EXPECT_EQ(SaveDir, dir_);

  // Answers the save question with No, so the drawing is dropped and the window starts from an
  // empty page.
  answers_ = {win::IDNO};
  F().Neu1Click();
  ASSERT_EQ(F().Pages.size(), 1u);
  EXPECT_TRUE(Page(0).Elements.empty());
  // Both options are switched off before reading, so finding them on afterwards proves that they
  // came from the file.
  F().BlaetterNumerieren->setChecked(false);
  ComponentPageNumbers = false;

  ASSERT_TRUE(F().ReadDrawingFile(path));
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"Netzteil", "Steuerung", "Anzeige"}));
  // The number in front of each name shows that the page numbering option was read and applied to
  // the tabs.
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"1: Netzteil", "2: Steuerung", "3: Anzeige"}));
  EXPECT_EQ(F().SelectedPage(), 1);
  EXPECT_EQ(F().CurrentPage, &Page(1));
  EXPECT_EQ(Page(0).Elements.size(), 2u);
  ASSERT_EQ(Page(0).HGuides.size(), 1u);
  EXPECT_EQ(Page(0).HGuides[0].Position, 120);
  EXPECT_TRUE(ComponentPageNumbers);
  EXPECT_TRUE(F().PageNoBauteile->isChecked());
  EXPECT_TRUE(F().ScrollBox_Editor->isVisibleTo(&F()));
  EXPECT_EQ(LoadDir, dir_);
  // Written again unchanged, the bytes are the same.
  ASSERT_TRUE(F().WriteDrawingFile(dir_ + "again.tvx"));
  EXPECT_EQ(FileBytes(dir_ + "again.tvx"), b);
}

TEST_F(DocumentWindowTest, AFileThatCannotBeReadLeavesTheDrawingAsItWas) {
  MakeThreePages();
  F().FileName = dir_ + "Plan.tvx";
  F().UpdateCaption();
  ASSERT_TRUE(F().WriteDrawingFile(dir_ + "good.tvx"));
  const Bytes good = FileBytes(dir_ + "good.tvx");
  // Keeps the pointers, not the names: after a failed read the very same page objects have to be
  // there, not equal ones built again.
  const std::vector<TEditor*> pages = F().Pages;
  const QString caption = F().windowTitle();

  std::vector<Bytes> bad;
  // The cuts fall at the empty file, inside the signature, between active and last index, inside
  // the first page's name (bytes 19 to 49), in the middle, and just before the last option byte.
  for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(15), std::size_t(40),
                          good.size() / 2, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
  Bytes magic = good;
  magic[1] = 'X';
  bad.push_back(magic);
  Bytes lastIndex = good;
  // Four bytes of 0xFF make the last index -1, a drawing without pages.
  lastIndex[15] = 0xFF, lastIndex[16] = 0xFF, lastIndex[17] = 0xFF, lastIndex[18] = 0xFF;
  bad.push_back(lastIndex);
  Bytes active = good;
  // Three pages allow the indices 0 to 2, so 3 is the first one out of range.
  active[11] = 3;
  bad.push_back(active);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    PutBytes(dir_ + "bad.tvx", bad[i]);
    messages_.clear();
    answers_ = {win::IDNO};
    chosen_ = {dir_ + "bad.tvx"};
    F().OeffnenClick();
    ASSERT_EQ(messages_.size(), 2u) << i;  // the save question, then the failure
    EXPECT_NE(messages_[1].find("bad.tvx has not the Tarvo file format."), std::string::npos)
        << messages_[1];
    EXPECT_EQ(F().Pages, pages) << i;
    EXPECT_EQ(F().Blatt_Tabs->count(), 3) << i;
    EXPECT_EQ(F().SelectedPage(), 1) << i;
    EXPECT_EQ(F().CurrentPage, pages[1]) << i;
    EXPECT_EQ(F().FileName, dir_ + "Plan.tvx") << i;
    EXPECT_EQ(F().windowTitle(), caption) << i;
    // A file that failed to open must not enter the list of recent files.
    EXPECT_EQ(F().MRUList.Count(), 0u) << i;
    EXPECT_EQ(FileVersion, CurrentFileVersion) << i;
    EXPECT_TRUE(F().ScrollBox_Editor->isVisibleTo(&F())) << i;
  }
  EXPECT_EQ(Page(0).Elements.size(), 2u);
}

TEST_F(DocumentWindowTest, AFailedReadIntoAnEmptyWindowLeavesOneFreshPage) {
  while (!F().Pages.empty()) F().DeletePage(0);
  PutBytes(dir_ + "bad.tvx", {1, 2, 3});
  EXPECT_FALSE(F().ReadDrawingFile(dir_ + "bad.tvx"));
  // With no pages to go back to, the failed read still has to leave something to draw on.
  EXPECT_EQ(PageNames(), std::vector<std::string>{"Page 1"});
  EXPECT_EQ(F().CurrentPage, &Page(0));
  // Not in single-page mode: the drawing's pages are there.
  EXPECT_FALSE(F().ReadDrawingFile(dir_ + "bad.tvx", false, true));
  EXPECT_EQ(F().Pages.size(), 1u);
  EXPECT_FALSE(F().ReadDrawingFile(dir_ + "missing.tvx"));
  // A file that is not there gets its own message, apart from the one for a wrong format.
  EXPECT_NE(messages_.back().find("could not be opened"), std::string::npos);
}

TEST_F(DocumentWindowTest, ASinglePageJoinsAsTheLastTabAndLeavesTheOptions) {
  MakeThreePages();
  Page(1).Elements.push_back(samples::Rectangle(5, 5));
  chosen_ = {dir_ + "seite.blt"};
  F().Blattspeichernunter1Click();
  const Bytes b = FileBytes(dir_ + "seite.blt");
  ASSERT_GT(b.size(), 19u);
  // Active and last index are both 0 in a page file, although the page saved was the second of
  // three.
  EXPECT_EQ(Bytes(b.begin() + 11, b.begin() + 19), Bytes(8, 0));

  // Page files carry no options, so the setting made here has to outlast the load.
  F().BlaetterNumerieren->setChecked(true);
  chosen_ = {dir_ + "seite.blt"};
  F().Blattladen1Click();
  EXPECT_EQ(PageNames(),
            (std::vector<std::string>{"Netzteil", "Steuerung", "Anzeige", "Steuerung"}));
  EXPECT_EQ(F().SelectedPage(), 3);
  EXPECT_EQ(Page(3).Elements.size(), 1u);
  EXPECT_TRUE(F().BlaetterNumerieren->isChecked());

  // A page file cut short adds nothing and shows the page shown before.
  PutBytes(dir_ + "cut.blt", Bytes(b.begin(), b.end() - 4));
  chosen_ = {dir_ + "cut.blt"};
  F().Blattladen1Click();
  EXPECT_EQ(F().Pages.size(), 4u);
  EXPECT_EQ(F().SelectedPage(), 3);
  EXPECT_EQ(F().CurrentPage, &Page(3));
}

TEST_F(DocumentWindowTest, AFormIsReplacedOnlyByOneReadWhole) {
  auto bg = samples::Line(1, 1);
  bg->Background = true;
  Page(0).Elements.push_back(std::move(bg));
  Page(0).Elements.push_back(samples::Rectangle(2, 2));
  chosen_ = {dir_ + "form.tbk"};
  F().Hintergrundspeichern1Click();
  const Bytes b = FileBytes(dir_ + "form.tbk");
  ASSERT_GE(b.size(), 8u);
  // After the marker comes a last index of 0: one element. The rectangle is not part of the
  // background and stays out of the form.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0xCE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));

  PutBytes(dir_ + "cut.tbk", Bytes(b.begin(), b.end() - 2));
  chosen_ = {dir_ + "cut.tbk"};
  F().Hintergrundladen1Click();
  // Line and rectangle are both still there, so the old background is not removed before the new
  // one has been read to its end.
  ASSERT_EQ(Page(0).Elements.size(), 2u);
  EXPECT_EQ(Page(0).Elements[0]->Kind, ekLinie);

  chosen_ = {dir_ + "form.tbk"};
  F().Hintergrundladen1Click();
  // The form's line takes the place of the old one. Had it been added beside it, there would be
  // three elements, two of them background.
  ASSERT_EQ(Page(0).Elements.size(), 2u);
  int background = 0;
  for (const auto& e : Page(0).Elements) background += e->Background ? 1 : 0;
  EXPECT_EQ(background, 1);
  EXPECT_EQ(FileVersion, CurrentFileVersion);
}

TEST_F(DocumentWindowTest, AFailedSaveChangesNothing) {
  Page(0).Elements.push_back(samples::Line(1, 1));
  const std::string plan = dir_ + "Plan.tvx";
  // Three recognisable bytes stand for an older save; finding them unchanged later proves that a
  // failed save did not touch the file.
  PutBytes(plan, {9, 9, 9});
  F().FileName = plan;
  F().UpdateCaption();
  const QString caption = F().windowTitle();

  // Save as into a folder that is not there.
  chosen_ = {dir_ + "missing/x.tvx"};
  EXPECT_FALSE(F().SpeichernunterClick());
  EXPECT_NE(messages_.back().find("could not be saved"), std::string::npos);
  EXPECT_EQ(F().FileName, plan);
  EXPECT_EQ(F().windowTitle(), caption);
  EXPECT_EQ(F().MRUList.Count(), 0u);

  // The disk fills up half-way through the file.
  for (int i = 0; i < 20000; ++i) Page(0).Elements.push_back(samples::Line(float(i), 1));
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error instead, much like a full disk.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowers the soft limit alone; with the hard limit left as it was, the old value can be set
  // again without special rights.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and the limit lifted before anything is checked, so that the test's own
  // output is not cut off by it.
  const bool written = F().SpeichernClick();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(FileBytes(plan), (Bytes{9, 9, 9}));
  EXPECT_EQ(F().FileName, plan);

  // The save question is not answered by a failed save.
  answers_ = {win::IDYES};
  setrlimit(RLIMIT_FSIZE, &small);
  signal(SIGXFSZ, SIG_IGN);
  const bool go = F().WillsteNeu();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  // The user chose Yes, but the save failed, so the answer must be not to go on; otherwise the
  // unsaved drawing would be thrown away.
  EXPECT_FALSE(go);
}

TEST_F(DocumentWindowTest, SaveAsNamesTheDrawingAndTheSaveQuestionFollowsTheUser) {
  Page(0).Elements.push_back(samples::Line(1, 1));
  chosen_ = {dir_ + "Neu/Plan.TVX"};
  // The folder has to exist before the command runs, as saving into a missing folder fails.
  mkdir((dir_ + "Neu").c_str(), 0755);
  ASSERT_TRUE(F().SpeichernunterClick());
  EXPECT_EQ(F().FileName, dir_ + "Neu/Plan.TVX");
  EXPECT_TRUE(FileExists(dir_ + "Neu/Plan.TVX"));
  EXPECT_EQ(F().windowTitle().toStdString(), "Tarvo 5.0 - [" + DisplayName(F().FileName) + "]");
  EXPECT_EQ(F().MRUList.Items(), std::vector<std::string>{dir_ + "Neu/Plan.TVX"});

  // Yes, then Save as cancelled: the drawing stays.
  F().FileName.clear();
  answers_ = {win::IDYES};
  F().Neu1Click();
  EXPECT_EQ(Page(0).Elements.size(), 1u);
  EXPECT_EQ(messages_.back(), "Save changes?");
  // Cancel keeps it too; No lets it go.
  answers_ = {win::IDCANCEL};
  F().Neu1Click();
  EXPECT_EQ(Page(0).Elements.size(), 1u);
  answers_ = {win::IDNO};
  F().Neu1Click();
  EXPECT_TRUE(Page(0).Elements.empty());
  EXPECT_EQ(PageNames(), std::vector<std::string>{"Page 1"});
  EXPECT_EQ(F().windowTitle(), "Tarvo 5.0");

  // A recent file that is gone is dropped when the File menu opens, and does nothing.
  F().MRUList.Add(dir_ + "gone.tvx");
  // Choosing the missing file comes before the menu opens, so its entry is still in the list at
  // that moment.
  F().MRUListClick(dir_ + "gone.tvx");
  F().Datei1Click();
  EXPECT_EQ(F().MRUList.Items(), std::vector<std::string>{dir_ + "Neu/Plan.TVX"});
  // The File menu's entry opens it.
  QAction* recent = nullptr;
  // The last entry marked as recent is taken; one file is left in the list at this point, so it is
  // the saved drawing.
  for (QAction* a : F().Datei1->actions())
    if (a->property("recent").toBool()) recent = a;
  ASSERT_NE(recent, nullptr);
  recent->trigger();
  EXPECT_EQ(F().FileName, dir_ + "Neu/Plan.TVX");
  EXPECT_EQ(Page(0).Elements.size(), 1u);
}

TEST_F(DocumentWindowTest, PageCommands) {
  MakeThreePages();
  const std::string name25 = "abcdefghijklmnopqrstuvwxy";
  Page(1).PageName = name25;
  Page(1).Elements.push_back(samples::Ellipse(3, 3));
  F().Blattkopieren1Click();
  ASSERT_EQ(F().Pages.size(), 4u);
  // Names are cut to 30 characters, the size of the name field in the file: "Copy of " takes 8,
  // which leaves 22 of the 25 letters, up to v.
  EXPECT_EQ(Page(3).PageName, "Copy of abcdefghijklmnopqrstuv");
  EXPECT_EQ(Page(3).Elements.size(), 1u);
  EXPECT_EQ(F().SelectedPage(), 3);

  struct Step {
    void (TForm1::*command)();
    std::vector<std::string> order;
    int selected;
  };
  const std::string copy = Page(3).PageName;
  // Each step starts from the order the one before it left. The copy begins as the last page and
  // goes to the far left, where one step further left changes nothing; then it moves one to the
  // right and to the far right, where another step right again changes nothing.
  const Step steps[] = {
      {&TForm1::Blattnachlinks1Click, {copy, "Netzteil", name25, "Anzeige"}, 0},
      {&TForm1::Blatteinsnachlinks1Click, {copy, "Netzteil", name25, "Anzeige"}, 0},
      {&TForm1::Blatteinsnachrechts1Click, {"Netzteil", copy, name25, "Anzeige"}, 1},
      {&TForm1::Blattnachrechts1Click, {"Netzteil", name25, "Anzeige", copy}, 3},
      {&TForm1::Blatteinsnachrechts1Click, {"Netzteil", name25, "Anzeige", copy}, 3},
  };
  for (const Step& s : steps) {
    (F().*s.command)();
    EXPECT_EQ(PageNames(), s.order);
    // The tabs are compared as well as the pages, because a move has to keep both in the same
    // order.
    EXPECT_EQ(TabTexts(), s.order);
    EXPECT_EQ(F().SelectedPage(), s.selected);
    EXPECT_EQ(F().CurrentPage, F().Pages[std::size_t(s.selected)]);
  }

  F().NeuesBlatt1Click();
  EXPECT_EQ(PageNames().back(), "New page");
  answers_ = {win::IDNO};
  F().Blattlschen1Click();
  EXPECT_EQ(F().Pages.size(), 5u);
  EXPECT_EQ(messages_.back(), "Delete page \"New page\" ?");
  while (F().Pages.size() > 1) {
    // One Yes for each round, since the handler uses up an answer for each question.
    answers_ = {win::IDYES};
    F().Blattlschen1Click();
  }
  // No answer is queued here: the last page is refused with a message, not a question.
  F().Blattlschen1Click();
  EXPECT_EQ(messages_.back(), "You can not delete the last page.");
  EXPECT_EQ(F().Pages.size(), 1u);
  EXPECT_EQ(F().CurrentPage, &Page(0));
}

TEST_F(DocumentWindowTest, PagePropertiesApplyTheDialogAndKeepAPageOfAtLeastOneMillimetre) {
  // Takes over from the fixture's handler until the test ends, as this dialog is neither a file
  // dialog nor a message box.
  win::ScopedModalHandler h([](QDialog& d) {
    auto& dlg = dynamic_cast<TBlattEinrichten_Dlg&>(d);
    EXPECT_EQ(dlg.CB_Format->currentIndex(), 2);
    dlg.CB_Format->setCurrentIndex(2);
    dlg.RB_Hoch->setChecked(true);
    // Setting the button from code does not emit clicked, so the handler that swaps the sides is
    // called by hand.
    dlg.RB_HochClick();
    dlg.E_Name->setText("Front panel");
    return int(QDialog::Accepted);
  });
  F().Blatteinrichten1Click();
  EXPECT_EQ(Page(0).PageWidth, 210);
  EXPECT_EQ(Page(0).PageHeight, 297);
  EXPECT_TRUE(Page(0).Portrait);
  EXPECT_EQ(Page(0).PageName, "Front panel");
  EXPECT_EQ(TabTexts(), std::vector<std::string>{"Front panel"});
  // The largest zoom depends on the page, so the zoom has to be within bounds again once the sides
  // have changed.
  EXPECT_LE(Page(0).Zoom, Page(0).MaxZoom());
}

TEST_F(DocumentWindowTest, AutoSaveWritesTheBackupBesideTheDrawing) {
  Page(0).Elements.push_back(samples::Line(1, 1));
  F().FileName = dir_ + "Plan.tvx";
  F().UpdateCaption();
  const QString caption = F().windowTitle();
  // Fires the timer's handler directly, without waiting for the interval.
  F().AutoSaveTimerTimer();
  ASSERT_TRUE(FileExists(dir_ + "Plan.bak"));
  EXPECT_EQ(F().FileName, dir_ + "Plan.tvx");
  EXPECT_EQ(F().windowTitle(), caption);
  // A backup is not a save the user made, so it must change neither the drawing's name, its title,
  // nor the recent files.
  EXPECT_EQ(F().MRUList.Count(), 0u);
  EXPECT_EQ(SaveDir, dir_);
  EXPECT_TRUE(messages_.empty());
  // The backup is a drawing.
  answers_ = {win::IDNO};
  F().Neu1Click();
  ASSERT_TRUE(F().ReadDrawingFile(dir_ + "Plan.bak"));
  EXPECT_EQ(Page(0).Elements.size(), 1u);

  // An unwritable place is told once.
  F().FileName = dir_ + "missing/Plan.tvx";
  messages_.clear();
  // Three ticks fail in the same way and yield one message, so a user at work is not interrupted
  // at every interval.
  for (int i = 0; i < 3; ++i) F().AutoSaveTimerTimer();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("missing/Plan.bak"), std::string::npos);
  // An untitled drawing is not backed up.
  F().FileName.clear();
  F().AutoSaveTimerTimer();
  EXPECT_EQ(messages_.size(), 1u);
}

// Values out of range open: the page uses them within its limits, and they are written back as
// they were stored (but the zoom, which the page keeps within its limits, and the scroll
// positions of the page shown).
TEST_F(DocumentWindowTest, OutOfRangePageValuesAreUsedWithinLimitsAndKeptAsStored) {
  ASSERT_TRUE(F().WriteDrawingFile(dir_ + "plan.tvx"));
  Bytes b = FileBytes(dir_ + "plan.tvx");
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };
  // The header's 19 bytes and the 31 bytes of the name put this at 50, the first page's height.
  // From there: width at +4, paper format at +8, orientation at +9, grid at +10, scroll positions
  // at +14 and +18, zoom at +22, and the elements from +26.
  const std::size_t rec = 19 + 31;
  put32(rec, 0);                 // height 0 mm
  put32(rec + 4, 100000);        // width 100000 mm
  b[rec + 8] = 200;              // paper format
  put32(rec + 10, 0);            // grid 0
  put32(rec + 14, 0);            // scrolled to the top left, which every page size can show
  put32(rec + 18, 0);
  // The bit pattern of a quiet NaN. It compares false with everything, so a plain clamp by
  // comparison could let it through; the checks below ask for a finite value first.
  put32(rec + 22, 0x7FC00000u);  // zoom NaN
  PutBytes(dir_ + "odd.tvx", b);
  ASSERT_TRUE(F().ReadDrawingFile(dir_ + "odd.tvx"));
  TEditor& p = Page(0);
  EXPECT_TRUE(std::isfinite(p.Zoom));
  EXPECT_GE(p.Zoom, MinZoom);
  EXPECT_LE(p.Zoom, p.MaxZoom());
  EXPECT_GE(p.UsedGrid(), 1);
  EXPECT_GE(p.UsedPageHeight(), 1);
  EXPECT_LE(p.UsedPageWidth(), MaxPageMillimetres);
  win::ScopedModalHandler h([](QDialog& d) {
    auto& dlg = dynamic_cast<TBlattEinrichten_Dlg&>(d);
    // An unknown paper format shows as entry 0. The dialog is cancelled, so the stored 200 must
    // still be written back afterwards.
    EXPECT_EQ(dlg.CB_Format->currentIndex(), 0);
    return int(QDialog::Rejected);
  });
  F().Blatteinrichten1Click();
  ASSERT_TRUE(F().WriteDrawingFile(dir_ + "again.tvx"));
  const Bytes again = FileBytes(dir_ + "again.tvx");
  ASSERT_EQ(again.size(), b.size());
  // The scroll positions are the live ones, which the page's used size limits.
  for (std::size_t i = 0; i < rec + 14; ++i) EXPECT_EQ(again[i], b[i]) << "offset " << i;
  // Leaves out the twelve bytes from +14 to +25, the scroll positions and the zoom, and compares
  // everything after them up to the end of the file.
  EXPECT_TRUE(std::equal(again.begin() + std::ptrdiff_t(rec + 26), again.end(),
                         b.begin() + std::ptrdiff_t(rec + 26)));
}

}  // namespace
}  // namespace tarvo
