/*
 * Drives the library panel of a real main window through its handlers and compares the result with
 * the view, the combo box, the message texts and the bytes of the page files. The tests follow a
 * page from the sorted folder listing into the view and back to disk, through creating, renaming,
 * deleting, copying into and dragging out of it. The combo box and the view's file list run in
 * parallel, so an index in one names the same page in the other. Most tests put their files before
 * Start, and many read the file again at the end, since the view alone would not prove that a
 * change was stored.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "drawing/app/filecommands.h"
#include "drawing/app/library.h"
#include "drawing/editor/component_dialog.h"
#include "drawing/editor/editor.h"
#include "library_fixture.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {

using LibraryPanel = LibraryTest;

// BIBOAKTIV counts from 0 in sorted order, not by file number: sorting gives LIB2, LIB9, LIB1, so
// 2 selects LIB1. The two names that differ only in case compare as equal and appear here in the
// order of their files.
TEST_F(LibraryPanel, StartListsTheActiveFolderByStoredNamesAndShowsTheStoredPage) {
  PutPage("LIB1.LIB", "Widerst\xE4nde", Components({3, 7}));
  PutPage("LIB2.LIB", "dioden", Components({1}));
  PutPage("LIB9.LIB", "Dioden", Components({}));  // the same name in another case
  Put("TARVO50.INI", "[BIBO]\nBIBOAKTIV=2\nBiboSpalten=4\nBiboHint=1\n");
  Start();
  EXPECT_EQ(Items(), (std::vector<std::string>{"dioden", "Dioden", "Widerst\xE4nde"}));
  EXPECT_EQ(View().LibraryFiles,
            (std::vector<std::string>{Lib("LIB2.LIB"), Lib("LIB9.LIB"), Lib("LIB1.LIB")}));
  EXPECT_EQ(F().SB_BiboEintrag->property("folderName").toString(), "Standard");
  // The stored page, with its entries' numbers reset.
  EXPECT_EQ(Shown(), "Widerst\xE4nde");
  EXPECT_EQ(View().PageName, "Widerst\xE4nde");
  ASSERT_EQ(View().Elements.size(), 2u);
  // The file stores 3 and 7; an entry in the library carries no number, since a component gets one
  // on the page it is placed on.
  EXPECT_EQ(Entry(0).Number, 0);
  EXPECT_EQ(Entry(1).Number, 0);
  EXPECT_TRUE(F().ScrollBox_Bibo->isEnabled());
  EXPECT_EQ(View().Columns, 4);
  EXPECT_TRUE(View().HintMode);
  EXPECT_EQ(F().Pages.size(), 1u);  // the drawing is not touched
  EXPECT_TRUE(messages_.empty());

  // Previous and next page, stopping at the ends.
  F().SB_BiboSeiteDownClick();
  // The stored page is already the last, index 2, so stepping down stays there; the steps up then
  // visit 1 and 0 and stop.
  EXPECT_EQ(Shown(), "Widerst\xE4nde");
  F().SB_BiboSeiteUpClick();
  EXPECT_EQ(Shown(), "Dioden");
  EXPECT_TRUE(View().Elements.empty());
  F().SB_BiboSeiteUpClick();
  EXPECT_EQ(Shown(), "dioden");
  ASSERT_EQ(View().Elements.size(), 1u);
  F().SB_BiboSeiteUpClick();
  EXPECT_EQ(Shown(), "dioden");

  // Columns within 1 to 10; the choice and the page shown are written at close.
  for (int i = 0; i < 12; ++i) F().SB_BiboSpaltenPlusClick();
  // From the stored 4, six clicks reach 10 and the other six change nothing.
  EXPECT_EQ(View().Columns, 10);
  // Nine clicks lead from 10 to 1; the last three must not go to 0.
  for (int i = 0; i < 12; ++i) F().SB_BiboSpaltenMinusClick();
  EXPECT_EQ(View().Columns, 1);
  F().SB_HintClick();
  EXPECT_FALSE(View().HintMode);
  F().close();
  const TSettings s = ReadSettings(vcl::TIniFile(dir_ + "TARVO50.INI"), dir_);
  // The page shown at close is "dioden" at index 0, which replaces the 2 read at the start.
  EXPECT_EQ(s.BiboAktiv, 0);
  EXPECT_EQ(s.BiboSpalten, 1);
  EXPECT_FALSE(s.BiboHint);
}

// Runs two windows in turn over one program folder: the first with a stored folder that does not
// exist, the second with neither settings nor library folders. The language file survives the
// clean-up between them.
TEST_F(LibraryPanel, AMissingFolderIsReportedAndAFreshStartMakesTheDefaultOnes) {
  Put("SRRACHE.INI", "[Sprache]\nSprache=1\n");
  Put("TARVO50.INI", "[BIBO]\nBIBONAME0=Mine\nBIBOPATH0=" + dir_ + "gone\n");
  Start();
  EXPECT_EQ(messages_,
            std::vector<std::string>{"The library-folder \"" + dir_ + "gone\" does not exist."});
  // The stored path has no slash at its end; the window adds one, so file names can be appended
  // directly.
  EXPECT_EQ(F().LibraryFolderPath, dir_ + "gone/");
  EXPECT_FALSE(F().ScrollBox_Bibo->isEnabled());
  // The menu handler sets which commands are enabled, so it has to run before they are checked.
  F().Einstellungen1Click();
  EXPECT_FALSE(F().NeueSeiteerstellen1->isEnabled());
  form_.reset();

  // Without stored folders the two default ones are made in the program folder.
  std::system(("rm -rf '" + dir_ + "BIBO' '" + dir_ + "TARVO50.INI'").c_str());
  // Drops the message about the missing folder, so that the check after the second start sees new
  // ones only.
  messages_.clear();
  Start();
  EXPECT_TRUE(messages_.empty());
  // SetUp made this folder too, but the rm took it away, so it must come from the second start.
  EXPECT_TRUE(FolderExists(dir_ + "BIBO/USER/"));
  // An empty folder: nothing shown, no page commands, but a new page can be made.
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(F().ScrollBox_Bibo->isEnabled());
  F().Einstellungen1Click();
  EXPECT_TRUE(F().NeueSeiteerstellen1->isEnabled());
  EXPECT_FALSE(F().Seiteumbenennen1->isEnabled());
  EXPECT_FALSE(F().Information1->isEnabled());
  EXPECT_FALSE(F().NeuesBauteilerstellen1->isEnabled());
}

// Three kinds of file that must not be edited stand beside one good page: a page cut short, a
// wrong magic and a drawing with two pages. Each is listed, because the listing needs just the
// header, but opening one gives a message and an empty, disabled view.
TEST_F(LibraryPanel, ACorruptPageIsReportedAndLeftAsItIs) {
  PutPage("LIB1.LIB", "Gut", Components({1}));
  std::string broken = LibraryPageBytes("Kaputt", Components({1, 2}));
  // Cuts the end off and leaves the header whole, so the listing still finds the name "Kaputt"
  // while reading the elements fails.
  broken.resize(broken.size() - 30);
  Put("BIBO/LIB2.LIB", broken);
  // With 68 bytes the file is long enough for a header, and its zero length byte gives an empty
  // name, which sorts first.
  Put("BIBO/LIB3.LIB", std::string("\x07WRONG50", 8) + std::string(60, '\0'));
  // A drawing of two pages among the page files: written back it would lose its second page.
  TDrawingContainer drawing;
  for (const char* name : {"Zeichnung", "Blatt 2"}) {
    drawing.Pages.emplace_back();
    drawing.Pages.back().Fields.PageName = name;
    drawing.Pages.back().Elements = Components({1});
  }
  vcl::TMemoryStream two;
  WriteContainer(two, drawing, TContainerKind::Drawing);
  const std::string twoPages(reinterpret_cast<const char*>(two.Memory()), std::size_t(two.Size()));
  Put("BIBO/LIB4.LIB", twoPages);
  Start();
  EXPECT_EQ(Items(), (std::vector<std::string>{"", "Gut", "Kaputt", "Zeichnung"}));
  EXPECT_EQ(messages_.size(), 1u);  // the first page shown is not ours

  // Sorted positions: 2 is the page cut short, 0 the wrong magic, 3 the drawing.
  for (int item : {2, 0, 3}) {
    messages_.clear();
    F().CB_Bibo->setCurrentIndex(item);
    F().CB_BiboChange();
    EXPECT_EQ(messages_.size(), 1u) << item;
    EXPECT_TRUE(View().Elements.empty());
    EXPECT_FALSE(F().ScrollBox_Bibo->isEnabled());
    // Nothing reaches the file, and the drawing keeps its one page.
    F().BiboPopupClick(1);
    // Called directly, past the disabled controls, so the save itself has to refuse. Writing the
    // empty view here would wipe the file's contents.
    F().SaveLibraryPage();
    EXPECT_TRUE(View().Elements.empty());
    EXPECT_EQ(F().Pages.size(), 1u);
  }
  // Byte for byte the same, although a save was asked for while each of them was selected.
  EXPECT_EQ(Get("BIBO/LIB2.LIB"), broken);
  EXPECT_EQ(Get("BIBO/LIB4.LIB"), twoPages);
  F().Einstellungen1Click();
  EXPECT_FALSE(F().Seiteumbenennen1->isEnabled());
  EXPECT_TRUE(F().Seitelschen1->isEnabled());  // the broken page can still go

  // A good page chosen after a broken one must load and enable the view again.
  F().CB_Bibo->setCurrentIndex(1);
  F().CB_BiboChange();
  EXPECT_EQ(View().Elements.size(), 1u);
  EXPECT_TRUE(F().ScrollBox_Bibo->isEnabled());
}

// Follows one page through creation and renaming. Its place in the list comes from its name, its
// file from the free number at creation, and the two are independent from then on.
TEST_F(LibraryPanel, NewAndRenamedPagesTakeTheirSortedPlacesAndStaySelected) {
  PutPage("LIB1.LIB", "Dioden", Components({}));
  PutPage("LIB3.LIB", "Widerst\xE4nde", Components({}));
  Start();

  // A name that is taken (in any case) or empty is refused and asked for again.
  names_ = {"dioden", "", "Kondensatoren"};
  // The dialog opens three times: "dioden" clashes with "Dioden", the empty name is refused, and
  // "Kondensatoren" is taken. The two refusals give the two messages.
  F().NeueSeiteerstellen1Click();
  EXPECT_EQ(nameDialogs_, 3);
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Dioden", "Kondensatoren", "Widerst\xE4nde"}));
  EXPECT_EQ(Shown(), "Kondensatoren");
  // The free file number, holding an empty page.
  TPageFields fresh;
  fresh.Zoom = 1.0f;
  // LIB1 and LIB3 are in use, so the gap at 2 is filled. The comparison covers the whole file,
  // page fields included.
  EXPECT_EQ(Get("BIBO/LIB2.LIB"), LibraryPageBytes("Kondensatoren", {}, fresh));

  // A rename moves the page to its place; its file stays.
  names_ = {"Zener"};
  F().Seiteumbenennen1Click();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Dioden", "Widerst\xE4nde", "Zener"}));
  EXPECT_EQ(Shown(), "Zener");
  // The page now stands last in the list but still lives in the file it was created with; the new
  // name is in the header.
  EXPECT_EQ(F().LibraryPageFile(), Lib("LIB2.LIB"));
  EXPECT_EQ(ReadLibraryHeader(Lib("LIB2.LIB")), "Zener");

  // Cancel changes nothing; a name is never a path.
  F().NeueSeiteerstellen1Click();
  // The queue of names is empty, so the fixture cancels the dialog.
  EXPECT_EQ(Items().size(), 3u);
  names_ = {"../../x/y"};
  F().NeueSeiteerstellen1Click();
  EXPECT_EQ(Shown(), "../../x/y");
  // LIB1 to LIB3 are taken, so the file becomes LIB4 whatever the page name contains.
  EXPECT_EQ(F().LibraryPageFile(), Lib("LIB4.LIB"));
  // All four files lie in the library folder itself, so the slashes and dots of the name led
  // nowhere else.
  EXPECT_EQ(ListLibraryFolder(dir_ + "BIBO/").size(), 4u);
}

// Deletes from the middle, then from the front, then tries the remaining page, to cover which page
// is shown after each step.
TEST_F(LibraryPanel, DeletingAPageAsksAndRefusesTheLastOne) {
  PutPage("LIB1.LIB", "A", Components({}));
  PutPage("LIB2.LIB", "B", Components({1}));
  PutPage("LIB3.LIB", "C", Components({}));
  Put("SRRACHE.INI", "[Sprache]\nSprache=1\n");
  Start();
  F().SB_BiboSeiteDownClick();
  // The first answer keeps the page, the second lets the same command go through.
  answers_ = {win::IDNO};
  F().Seitelschen1Click();
  EXPECT_EQ(Items().size(), 3u);
  answers_ = {win::IDYES};
  F().Seitelschen1Click();
  EXPECT_FALSE(FileExists(Lib("LIB2.LIB")));
  EXPECT_EQ(Items(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Shown(), "A");  // the one before
  answers_ = {win::IDYES};
  F().Seitelschen1Click();
  EXPECT_EQ(Items(), std::vector<std::string>{"C"});
  // The deleted page stood at index 0 with none before it, so the following one is shown.
  EXPECT_EQ(Shown(), "C");
  // The questions asked so far were recorded as well; without this the comparison below would
  // include them.
  messages_.clear();
  // No answer is queued: the refusal comes as the single message, with no question before it.
  F().Seitelschen1Click();
  EXPECT_EQ(messages_,
            std::vector<std::string>{"You can not delete the last page of the library."});
  EXPECT_TRUE(FileExists(Lib("LIB3.LIB")));
}

TEST_F(LibraryPanel, TheInformationDialogShowsThePageAndItsFileInLowerCase) {
  mkdir((dir_ + "BIBO/Mixed").c_str(), 0755);
  Put("BIBO/Mixed/Page.LIB", LibraryPageBytes("Teile", Components({1, 2, 3})));
  Put("TARVO50.INI", "[BIBO]\nBIBONAME0=M\nBIBOPATH0=" + dir_ + "BIBO/Mixed/\n");
  Start();
  std::string name, count, file, folder;
  dialogs_ = [&](QDialog& d) {
    // The cast to a reference throws std::bad_cast if some other dialog opens, so a wrong dialog
    // cannot pass unnoticed.
    auto& info = dynamic_cast<TBInfoDlg&>(d);
    name = info.L_Name->text().toStdString();
    count = info.L_Anzahl->text().toStdString();
    file = info.L_Datei->text().toStdString();
    folder = info.L_Ordner->text().toStdString();
    return int(QDialog::Accepted);
  };
  F().Information1Click();
  EXPECT_EQ(name, "Teile");
  EXPECT_EQ(count, "3");
  EXPECT_EQ(file, "page.lib");
  // The expected path is lowered as a whole, because the part in front of "BIBO" may contain
  // capitals too.
  EXPECT_EQ(folder, QString::fromStdString(dir_ + "BIBO/Mixed/").toLower().toStdString());
}

// Copies a selected component from the page into the library, then checks the view, the page and
// the exact bytes of the file. The page fields get unusual values, so a save that wrote defaults
// instead would show up.
TEST_F(LibraryPanel, ComponentsCopiedIntoTheLibraryLoseTheirNumbersAndReachTheFile) {
  TPageFields stored;
  stored.PageHeight = 123;
  stored.Grid = 7;
  stored.Zoom = 0.5f;
  PutPage("LIB1.LIB", "Teile", Components({4}), stored);
  Start();
  TEditor& page = *F().CurrentPage;
  auto comp = Square(1000, 1000, 50, "C", 12);
  // Taken before the move into the page: the page then owns the object, but its address stays the
  // same, so the reference remains valid.
  TBauteil& c = *comp;
  page.Elements.push_back(std::move(comp));
  auto rect = std::make_unique<TRechteck>();
  rect->Rect = {0, 0, 10, 10};
  TRechteck& r = *rect;
  page.Elements.push_back(std::move(rect));
  page.SetElementSelected(r, true);
  F().SelectionChanged(&page);
  EXPECT_FALSE(F().BauteilBiboCopy->isEnabled());  // no component chosen
  // The rectangle stays selected too. One component in the selection is enough for the command,
  // and only the component is copied: one stored entry plus one makes 2.
  page.SetElementSelected(c, true);
  F().SelectionChanged(&page);
  EXPECT_TRUE(F().BauteilBiboCopy->isEnabled());
  F().BauteilBiboCopyClick();

  ASSERT_EQ(View().Elements.size(), 2u);
  EXPECT_EQ(Entry(1).Prefix, "C");
  EXPECT_EQ(Entry(1).Number, 0);
  // The copy travels through the shared transfer stream, which must be left empty afterwards.
  EXPECT_EQ(F().TransferStream->Size(), 0);
  EXPECT_EQ(page.Elements.size(), 2u);  // the page keeps its own
  // The file: the stored page fields as read, the view's entries, no guides.
  const std::string bytes = Get("BIBO/LIB1.LIB");
  vcl::TMemoryStream entries;
  View().SaveElements(entries, false);
  // PutPage set the name in its own copy of the fields, so it has to be filled in here.
  stored.PageName = "Teile";
  vcl::TMemoryStream expected;
  // The expected file is put together piece by piece: magic, two zero page numbers, page fields,
  // entries and two closing -1 values.
  WriteContainerMagic(expected);
  expected.WriteInt32(0);
  expected.WriteInt32(0);
  WritePageFields(expected, stored);
  expected.WriteBuffer(entries.Memory(), entries.Size());
  expected.WriteInt32(-1);
  expected.WriteInt32(-1);
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected.Memory()),
                               std::size_t(expected.Size())));
  // Reads the file back as well: the entry stored as 4 and the copied C12 both come out with
  // number 0.
  vcl::TFileStream f(Lib("LIB1.LIB"), vcl::fmOpenRead);
  const TDrawingContainer read = ReadContainer(f, TContainerKind::Library);
  ASSERT_EQ(read.Pages.at(0).Elements.size(), 2u);
  for (const auto& e : read.Pages[0].Elements) {
    ASSERT_EQ(e->Kind, ekBauteil);
    EXPECT_EQ(static_cast<const TBauteil&>(*e).Number, 0);
  }
}

// Drags the same entry twice, first ending over the library and then over the page. During the
// drag the page already holds a copy; where the drag ends decides whether that copy stays.
TEST_F(LibraryPanel, AnEntryDraggedOntoThePageStaysThereAsOneUndoStep) {
  PutPage("LIB1.LIB", "Teile", Components({5}));
  Start();
  F().ScrollBox_Bibo->resize(200, 300);
  F().ScrollBox_BiboResize();
  // The later mouse presses use this same point, so an entry has to lie there once the box has its
  // size.
  ASSERT_GE(View().EntryAt(5, 5), 0);
  TEditor& page = *F().CurrentPage;
  const std::size_t before = page.UndoList.size();

  for (const bool onPage : {false, true}) {
    View().MouseDown(vcl::mbLeft, vcl::ssLeft, 5, 5);
    // Pressing the button on an entry already puts it into the transfer stream, from which the
    // page takes its copy.
    ASSERT_GT(F().TransferStream->Size(), 0);
    bool accept = false;
    page.DragOver(&View(), 40, 40, vcl::dsDragEnter, accept);
    ASSERT_TRUE(accept);
    // One in both passes, which shows that the first pass left nothing behind.
    ASSERT_EQ(page.Elements.size(), 1u);
    // The view reports the end of the drag; the page keeps or removes its copy.
    View().DoEndDrag(onPage ? static_cast<QObject*>(&page) : &View(), 40, 40);
    EXPECT_EQ(page.Elements.size(), onPage ? 1u : 0u);
  }
  // The list is two longer after both drags, yet the single undo below is enough to empty the
  // page.
  EXPECT_EQ(page.UndoList.size(), before + 2);
  auto& placed = static_cast<TBauteil&>(*page.Elements.at(0));
  EXPECT_TRUE(placed.Selected);
  // The file says 5, the library drops that, and the page gives out its own first number.
  EXPECT_EQ(placed.Number, 1);  // numbered on the page
  EXPECT_EQ(View().Elements.size(), 1u);
  EXPECT_TRUE(F().TB_Undo->isEnabled());
  F().UndoClick();
  EXPECT_TRUE(page.Elements.empty());
}

// Runs the entry commands through their menu actions and by tag, and reads the page file to see
// that changes are stored at once.
TEST_F(LibraryPanel, LibraryMenusFollowTheHighlightAndTheEntryCommandsWriteThePage) {
  PutPage("LIB1.LIB", "Teile", Components({0, 0}));
  Start();
  F().Einstellungen1Click();
  const std::vector<QAction*> entryItems = {
      F().Bearbeiten2,    F().Nachoben1,       F().NachUnten1,   F().Einsnachoben1,
      F().Einsnachunten1, F().Loeschen2,       F().M_NachOben,   F().M_NachUnten,
      F().M_EinsNachOben, F().M_EinsNachUnten, F().M_Bearbeiten, F().M_Loeschen};
  for (QAction* a : entryItems) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a : {F().NeuesBauteilerstellen1, F().Seiteumbenennen1, F().Seitelschen1,
                     F().Information1, F().NeueSeiteerstellen1})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

  // The view holds its entries by pointer, so this address still names the same entry after the
  // order changes.
  TBauteil* second = &Entry(1);
  second->Highlighted = true;
  // A disabled QAction ignores trigger(), so this handler must enable the items before the
  // commands below are used.
  F().Bibo_PopupPopup();
  for (QAction* a : entryItems) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

  // Tag 2: the component dialog of the entry, with its component editor at hand.
  bool editorButton = false;
  dialogs_ = [&](QDialog& d) {
    editorButton = dynamic_cast<TBauteilDlg&>(d).B_Editor->isEnabled();
    // Rejecting the dialog leaves the entry as it was.
    return int(QDialog::Rejected);
  };
  F().M_Bearbeiten->trigger();
  EXPECT_TRUE(editorButton);

  // Tag 3: to the first place; the page file follows.
  const std::string before = Get("BIBO/LIB1.LIB");
  F().M_NachOben->trigger();
  EXPECT_EQ(View().Elements[0].get(), second);
  // The entries differ in position, at x 0 and x 200, so swapping them must change the bytes.
  EXPECT_NE(Get("BIBO/LIB1.LIB"), before);
  // Tag 5 asks first; Cancel keeps the entry, OK deletes it.
  second->Highlighted = true;
  answers_ = {win::IDCANCEL};
  F().Loeschen2->trigger();
  EXPECT_EQ(View().Elements.size(), 2u);
  answers_ = {win::IDOK};
  // Called by its tag this time, without going through the menu action.
  F().BiboPopupClick(5);
  EXPECT_EQ(View().Elements.size(), 1u);
  vcl::TFileStream f(Lib("LIB1.LIB"), vcl::fmOpenRead);
  EXPECT_EQ(ReadContainer(f, TContainerKind::Library).Pages.at(0).Elements.size(), 1u);
  F().BiboPopupClick(0);  // tags outside 1 to 7 do nothing
  F().BiboPopupClick(8);
  EXPECT_EQ(View().Elements.size(), 1u);
}

}  // namespace
}  // namespace tarvo
