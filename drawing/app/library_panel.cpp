// The library panel of the main window: the active library folder and the listing of its page
// files, the page shown in the library view and its file, the page and entry commands, the panel
// buttons, and components copied into the library or placed from it.
//
// A page file is written back only when the page shown was read whole (or is new): a file that
// cannot be read is reported and left as it is, and the view stays empty and disabled.
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cerrno>

#include "drawing/app/component_editor.h"
#include "drawing/app/document.h"
#include "drawing/app/filecommands.h"
#include "drawing/app/glyphs.h"
#include "drawing/app/language.h"
#include "drawing/app/library.h"
#include "drawing/app/library_dialogs.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/page_guides.h"
#include "drawing/app/programfolder.h"
#include "drawing/editor/bibo.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

constexpr int kComboItemHeight = 13;

void Inform(QWidget* owner, const std::string& text) {
  win::MessageBox(owner, text, "Tarvo", win::MB_OK | win::MB_ICONINFORMATION);
}

std::string MissingFolderText(const std::string& path) {
  return English() ? "The library-folder \"" + path + "\" does not exist."
                   : "Das Bibliotheksverzeichnis \"" + path + "\" existiert nicht.";
}

// Picks the text by the exception's real type. One that matches neither test gets the general text
// with its own reason on a second line, so the reason is not lost.
std::string ReadFailure(const std::string& fileName, const std::exception& e) {
  if (dynamic_cast<const ENotADrawing*>(&e)) return NotADrawingText(fileName);
  if (dynamic_cast<const vcl::EFOpenError*>(&e)) return CannotOpenText(fileName, e.what());
  return NotADrawingText(fileName) + "\n" + e.what();
}

// The page names shown in CB_Bibo, as stored.
std::vector<std::string> PageNames(const QComboBox& combo) {
  // The place of a name in the result is its row in the combo box. Seiteumbenennen1Click passes
  // such a row as exceptIndex, so no row may be skipped here.
  std::vector<std::string> names;
  for (int i = 0; i < combo.count(); ++i) names.push_back(gdi::QStringToCp1252(combo.itemText(i)));
  return names;
}

// Asks for a page name until one can be taken or the dialog is cancelled.
bool AskPageName(QWidget* owner, const std::string& start, const std::vector<std::string>& names,
                 int exceptIndex, std::string& name) {
  // One dialog object serves the whole loop, so a refused name stays in the field to be corrected.
  // On cancel, name is left untouched.
  TBiboDlg dialog(owner);
  dialog.E_Name->setText(gdi::Cp1252ToQString(start));
  for (;;) {
    if (dialog.Execute() != mrOk) return false;
    const std::string problem = LibraryPageNameProblem(dialog.E_Name->text(), names, exceptIndex);
    if (problem.empty()) break;
    Inform(owner, problem);
  }
  // Cut to the same 30 characters that LibraryPageNameProblem judged, so the name stored is the
  // name checked.
  name = gdi::QStringToCp1252(dialog.E_Name->text().left(int(LibraryPageNameLength)));
  return true;
}

// The first of "New page", "New page 2", ... that no page of the folder has.
std::string DefaultPageName(const std::vector<std::string>& names) {
  // With "new page" and "New page 2" in the folder, n = 1 and n = 2 both match without regard to
  // case, and the result is "New page 3".
  const std::string base = English() ? "New page" : "Neue Seite";
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base : base + " " + std::to_string(n);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& s) { return CompareNoCase(s, name) == 0; }))
      return name;
  }
}

// The library folders that a start without stored folders offers live in the program folder;
// they are made there when missing, so that a fresh library can take its first page.
void MakeDefaultFolders(const std::vector<TBiboEintrag>& folders) {
  // A list that differs from the defaults in a name, a path or the order is the user's own, and
  // nothing is made for it. BIBO/ stands before USER/ because mkdir makes one level at a time and
  // needs the parent to exist.
  const std::string bibo = ProgramFolder() + "BIBO/";
  const std::vector<TBiboEintrag> defaults = {{"Standard", bibo}, {"User", bibo + "USER/"}};
  if (folders != defaults) return;
  for (const TBiboEintrag& e : defaults)
    if (!FolderExists(e.Path)) ::mkdir(e.Path.c_str(), 0755);
}

// Runs a handler when the watched widget is resized.
class ResizeWatcher : public QObject {
 public:
  ResizeWatcher(QObject* parent, std::function<void()> onResize)
      : QObject(parent), onResize_(std::move(onResize)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The handler runs before the widget sees the event, but the widget already has its new size
    // by then. The base class lets the event through to the widget.
    if (e->type() == QEvent::Resize && onResize_) onResize_();
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> onResize_;
};

// The folder button's text: the active folder's name, shortened to the button.
constexpr const char* kFolderName = "folderName";
// The full name is kept as a property and the shown text is made from it afresh, so a button that
// grows again gets its letters back. A width of 100 leaves 92 for the text; below 16 the room
// stays at 8.
void ShowFolderName(QToolButton& button) {
  const QString name = button.property(kFolderName).toString();
  const int room = std::max(button.width() - 8, 8);
  button.setText(button.fontMetrics().elidedText(name, Qt::ElideRight, room));
}

// Lists the active folder's pages and shows the one chosen: the first whose name is `name`
// (exactly), else the one whose file is `path`, else the first.
void ListPages(TForm1& w, const std::string* name, const std::string* path, bool show = true) {
  // CB_Bibo row i and LibraryFiles[i] must name the same file, so both are emptied and filled
  // together. The view is cleared and LibraryPageLoaded dropped before the folder is read, so
  // nothing of the old page can be saved into a file of the new list.
  TBibo& view = *w.LibraryView;
  view.LibraryFiles.clear();
  {
    const QSignalBlocker quiet(w.CB_Bibo);
    w.CB_Bibo->clear();
  }
  view.Clear();
  w.LibraryPageLoaded = false;
  view.Relayout();
  view.Repaint();
  std::vector<std::string> unreadable;
  const std::vector<TLibraryPageFile> files = ListLibraryFolder(w.LibraryFolderPath, &unreadable);
  {
    const QSignalBlocker quiet(w.CB_Bibo);
    for (const TLibraryPageFile& f : files) {
      w.CB_Bibo->addItem(gdi::Cp1252ToQString(f.PageName));
      view.LibraryFiles.push_back(f.Path);
    }
  }
  if (!unreadable.empty() && show) {
    std::string text = English() ? "These library pages cannot be read:"
                                 : "Diese Bibliotheksseiten k\xF6nnen nicht gelesen werden:";
    for (const std::string& f : unreadable) text += "\n" + f;
    win::MessageBox(&w, text, "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
  }
  // Without show the names and paths are in place, but no page is read and the view stays empty
  // and disabled.
  if (files.empty() || !show) {
    w.ScrollBox_Bibo->setEnabled(false);
    return;
  }
  // A given name wins and path is then ignored. When nothing matches, for instance because the
  // file shown was moved away, row 0 is taken.
  int chosen = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if ((name && files[i].PageName == *name) || (!name && path && files[i].Path == *path)) {
      chosen = int(i);
      break;
    }
  }
  {
    const QSignalBlocker quiet(w.CB_Bibo);
    w.CB_Bibo->setCurrentIndex(chosen);
  }
  // Sizes the drop-down list to nearly the screen height: 768 / 13 = 59 rows, less 4 gives 55. The
  // lower bound of 1 covers a very low screen.
  int screenHeight = 768;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    screenHeight = screen->geometry().height();
  w.CB_Bibo->setMaxVisibleItems(std::max(1, screenHeight / kComboItemHeight - 4));
  // Called by hand, since setting the index in code does not raise activated.
  w.CB_BiboChange();
}

void ResetPageFields(TBibo& view) {
  // A new page gets the defaults of TPageFields, as the view still holds the size, grid, scroll
  // position and guides of the page shown before. The zoom is not kept in the view; the caller
  // sets LibraryPageZoom.
  const TPageFields fresh;
  view.PageHeight = fresh.PageHeight;
  view.PageWidth = fresh.PageWidth;
  view.PaperFormat = fresh.PaperFormat;
  view.Portrait = fresh.Portrait != 0;
  view.Grid = fresh.Grid;
  view.StoredScrollX = 0;
  view.StoredScrollY = 0;
  view.HGuides.clear();
  view.VGuides.clear();
}

}  // namespace

// ---- The view and its bindings ----

void TForm1::CreateLibraryView() {
  LibraryView = new TBibo(ScrollBox_Bibo->ClientArea());
  LibraryView->setObjectName("LibraryView");
  LibraryView->Palette = &ScreenPalette;
  // Both pointers borrow the form's one stream, which BauteilBiboCopyClick uses as well; the form
  // keeps the ownership.
  LibraryView->DragStream = TransferStream.get();
  LibraryView->TransferStream = TransferStream.get();
  LibraryView->OnEntryDragEnd = [this](TBibo*, QObject* target, int, int) {
    InsertFromLibrary(target);
  };
  // A change to the entries is written to the page file at once, so there is no separate save
  // step. SaveLibraryPage itself refuses while no page is loaded.
  LibraryView->OnEntriesChanged = [this](TEditor*) { SaveLibraryPage(); };
  LibraryView->OnGetTextVariable = [this](TElement* e) { ExpandTextVariables(e); };
  LibraryView->OnComponentHint = [this](TEditor*, const std::string& identifier,
                                        const std::string& value) {
    ShowElementHint(identifier, value);
  };
  LibraryView->OnComponentEdited = [this](TEditor*) { ComponentEdited(); };
  // The component dialog of a library entry opens the component editor as a page's does.
  LibraryView->OnOpenComponentEditor = [](TEditor*, TBauteil& c) { return OpenComponentEditor(c); };
  LibraryView->PopupMenu = Bibo_Popup;
  LibraryView->show();
  ScrollBox_Bibo->viewport()->installEventFilter(
      new ResizeWatcher(ScrollBox_Bibo, [this] { ScrollBox_BiboResize(); }));
}

void TForm1::ConnectLibraryPanel() {
  const auto bind = [this](QAction* a, auto handler) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  bind(NeueSeiteerstellen1, &TForm1::NeueSeiteerstellen1Click);
  bind(Seiteumbenennen1, &TForm1::Seiteumbenennen1Click);
  bind(Seitelschen1, &TForm1::Seitelschen1Click);
  bind(Information1, &TForm1::Information1Click);
  connect(BauteilBiboCopy, &QAction::triggered, this, [this] { BauteilBiboCopyClick(); });
  // Each command is offered by two actions, which share the number that BiboPopupClick switches
  // on. A new command needs its pair here, its case there and, if it works on an entry, a place in
  // UpdateLibraryMenus.
  const std::pair<QAction*, int> tagged[] = {{NeuesBauteilerstellen1, 1},
                                             {Neu2, 1},
                                             {M_Bearbeiten, 2},
                                             {Bearbeiten2, 2},
                                             {M_NachOben, 3},
                                             {Nachoben1, 3},
                                             {M_NachUnten, 4},
                                             {NachUnten1, 4},
                                             {M_Loeschen, 5},
                                             {Loeschen2, 5},
                                             {M_EinsNachOben, 6},
                                             {Einsnachoben1, 6},
                                             {M_EinsNachUnten, 7},
                                             {Einsnachunten1, 7}};
  for (const auto& [action, tag] : tagged) {
    action->setData(tag);
    action->setEnabled(true);
    // The tag is captured by value, as the loop variable is gone by the time the action is
    // triggered.
    connect(action, &QAction::triggered, this, [this, t = tag] { BiboPopupClick(t); });
  }
  connect(Einstellungen1, &QMenu::aboutToShow, this, [this] { Einstellungen1Click(); });
  connect(Bibo_Popup, &QMenu::aboutToShow, this, [this] { Bibo_PopupPopup(); });
  connect(CB_Bibo, &QComboBox::activated, this, [this] { CB_BiboChange(); });
  connect(SB_BiboSeiteUp, &QToolButton::clicked, this, [this] { SB_BiboSeiteUpClick(); });
  connect(SB_BiboSeiteDown, &QToolButton::clicked, this, [this] { SB_BiboSeiteDownClick(); });
  connect(SB_BiboSpaltenPlus, &QToolButton::clicked, this, [this] { SB_BiboSpaltenPlusClick(); });
  connect(SB_BiboSpaltenMinus, &QToolButton::clicked, this, [this] { SB_BiboSpaltenMinusClick(); });
  connect(SB_Hint, &QToolButton::clicked, this, [this] { SB_HintClick(); });
  connect(CB_BiboHint, &QCheckBox::clicked, this, [this] { CB_BiboHintClick(); });
  connect(SB_BiboEintrag, &QToolButton::clicked, this, [this] { SB_BiboEintragClick(); });
  // The folder button shows the active folder's name in the room the row leaves, shortened to
  // fit it.
  SB_BiboEintrag->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SB_BiboEintrag->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A set minimum overrides the one Qt derives from the text, so the row can squeeze the button
  // and ShowFolderName shortens the name to what is left.
  SB_BiboEintrag->setMinimumWidth(24);
  SB_BiboEintrag->installEventFilter(
      new ResizeWatcher(SB_BiboEintrag, [this] { ShowFolderName(*SB_BiboEintrag); }));
  for (QWidget* w : std::initializer_list<QWidget*>{
           CB_Bibo, SB_Hint, SB_BiboSeiteUp, SB_BiboSeiteDown, SB_BiboSpaltenPlus,
           SB_BiboSpaltenMinus, SB_BiboEintrag, CB_BiboHint})
    w->setEnabled(true);
}

// ---- Folders and pages ----

void TForm1::CheckLibraryFolder(int index) {
  // An index that fits no entry leaves the current folder and listing as they are.
  if (index < 0 || index >= int(LibraryFolders.size())) return;
  const TBiboEintrag entry = LibraryFolders[std::size_t(index)];
  SB_BiboEintrag->setProperty(kFolderName, gdi::Cp1252ToQString(entry.Name));
  ShowFolderName(*SB_BiboEintrag);
  SB_BiboEintrag->repaint();
  LibraryFolderPath = WithTrailingSlash(entry.Path);
  ActiveLibraryFolder = index;
  ScanLibraryFolder();
  // A missing folder lists nothing, so the panel is already empty when the message appears. The
  // message shows the path as the entry holds it, not the one with the slash added.
  if (!FolderExists(LibraryFolderPath)) {
    CloseSplash();
    Inform(this, MissingFolderText(entry.Path));
  }
}

void TForm1::ScanLibraryFolder() {
  if (LibraryView) ListPages(*this, nullptr, nullptr);
}

void TForm1::ListLibraryPageNames() {
  // The settings list the folder they choose and show its page; reading a page here as well
  // would report a damaged one twice.
  if (LibraryView) ListPages(*this, nullptr, nullptr, false);
}

// Turns the combo box row into a file. An empty result means there is no page to load, save or
// delete, and the callers stop on it.
std::string TForm1::LibraryPageFile() const {
  if (!LibraryView) return {};
  const int i = CB_Bibo->currentIndex();
  if (i < 0 || i >= int(LibraryView->LibraryFiles.size())) return {};
  return LibraryView->LibraryFiles[std::size_t(i)];
}

// Shows the page of the current row, which the caller must have set beforehand. LibraryPageLoaded
// goes false first and is set again by LoadLibraryPage; the scroll box is enabled by it, so a page
// that failed to load can be neither edited nor saved.
void TForm1::CB_BiboChange() {
  if (!LibraryView) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  LibraryView->Clear();
  LibraryPageLoaded = false;
  ScrollBox_Bibo->hide();
  if (const std::string file = LibraryPageFile(); !file.empty()) LoadLibraryPage(file);
  LibraryView->Relayout();
  LibraryView->Relayout();
  ScrollBox_Bibo->SetVertPosition(0);
  ScrollBox_Bibo->show();
  LibraryView->Repaint();
  ScrollBox_Bibo->setEnabled(LibraryPageLoaded);
  QGuiApplication::restoreOverrideCursor();
}

void TForm1::LoadLibraryPage(const std::string& fileName) {
  LibraryPageLoaded = ReadDrawingFile(fileName, true);
  LibraryView->KeepComponentsOnly();
  LibraryView->LibraryDropInserted = false;
}

// Leaves the file alone when no row is chosen or the page was not read whole; writing then would
// replace its contents with an empty view.
void TForm1::SaveLibraryPage() {
  const std::string file = LibraryPageFile();
  if (file.empty() || !LibraryPageLoaded) return;
  WriteDrawingFile(file, true);
}

// A page file is a container of one page, so the active and the last page index are both 0. They
// sit behind the magic at offsets 11 and 15, which puts the page name at 19, where
// ReadLibraryHeader looks for it.
void TForm1::WriteLibraryPage(vcl::TStream& s) {
  WriteContainerMagic(s, FileMagic);
  s.WriteInt32(0);
  s.WriteInt32(0);
  WritePageRecord(s, 0, true);
}

// The counterpart of ApplyLibraryRecord: a field handled in one has to be handled in the other, or
// it is lost when the page is saved. Scroll position and zoom are written as they were read, not
// as the panel shows them.
void TForm1::WriteLibraryPageRecord(vcl::TStream& s) {
  TBibo& v = *LibraryView;
  TPageFields f;
  f.PageName = v.PageName.substr(0, PageNameCapacity);
  f.PageHeight = v.PageHeight;
  f.PageWidth = v.PageWidth;
  f.PaperFormat = v.PaperFormat;
  f.Portrait = v.Portrait ? 1 : 0;
  f.Grid = v.Grid;
  f.ScrollX = v.StoredScrollX;
  f.ScrollY = v.StoredScrollY;
  f.Zoom = LibraryPageZoom;
  WritePage(s, f, v.Elements, GuidePositions(v.HGuides), GuidePositions(v.VGuides));
}

namespace {

// The view takes the record: its name, fields and guides as stored, and its elements. The view's
// size stays bound to the panel; the zoom is kept for writing only.
void ApplyLibraryRecord(TForm1& w, TPageRecord&& r) {
  TBibo& v = *w.LibraryView;
  const TPageFields& f = r.Fields;
  v.PageName = f.PageName.substr(0, PageNameCapacity);
  v.PageHeight = f.PageHeight;
  v.PageWidth = f.PageWidth;
  v.PaperFormat = f.PaperFormat;
  v.Portrait = f.Portrait != 0;
  v.Grid = f.Grid;
  v.StoredScrollX = f.ScrollX;
  v.StoredScrollY = f.ScrollY;
  w.LibraryPageZoom = f.Zoom;
  // Elements are added to those present and moved out of the record, so the view must be empty
  // beforehand; CB_BiboChange clears it before loading.
  for (auto& e : r.Elements) v.Elements.push_back(std::move(e));
  SetGuides(v, r.HGuides, r.VGuides);
}

}  // namespace

void TForm1::ReadLibraryPageRecord(vcl::TStream& s) {
  // ReadPage finishes before the view is touched, so a record that fails to read leaves the view
  // as it was.
  ApplyLibraryRecord(*this, ReadPage(s, LibraryView->ElementEvents()));
}

bool TForm1::ReadLibraryPage(const std::string& fileName) {
  // FileVersion is set before the read and again on both ways out, so the version of an older page
  // file does not linger for later reads and writes.
  FileVersion = CurrentFileVersion;
  try {
    if (!LibraryView) throw vcl::EReadError("There is no library view");
    vcl::TFileStream f(fileName, vcl::fmOpenRead);
    // Read whole before the view takes anything; the drawing's pages are never touched.
    TDrawingContainer c =
        ReadContainer(f, TContainerKind::Library, LibraryView->ElementEvents(), FileMagic);
    // A drawing of several pages put among the library's files would lose all but its first
    // page when the library wrote it back.
    f.SetPosition(15);
    // The field holds the index of the last page, so 0 means one page and 2 is reported as 3
    // pages. The sum is made in 64 bits, because adding 1 to the largest 32-bit value would
    // overflow.
    if (const std::int32_t last = f.ReadInt32(); last != 0) {
      throw EFormatError(English()
                             ? "The file holds " + std::to_string(std::int64_t(last) + 1) +
                                   " pages; a library page file holds one."
                             : "Die Datei enth\xE4lt " + std::to_string(std::int64_t(last) + 1) +
                                   " Seiten; eine Bibliotheksseite enth\xE4lt eine.");
    }
    ApplyLibraryRecord(*this, std::move(c.Pages.front()));
    FileVersion = CurrentFileVersion;
    return true;
  } catch (const std::exception& e) {
    FileVersion = CurrentFileVersion;
    win::MessageBox(this, ReadFailure(fileName, e), "Tarvo", win::MB_OK | win::MB_ICONERROR);
    return false;
  }
}

void TForm1::NeueSeiteerstellen1Click() {
  if (!LibraryView || !FolderExists(LibraryFolderPath)) return;
  const std::vector<std::string> names = PageNames(*CB_Bibo);
  std::string name;
  if (!AskPageName(this, DefaultPageName(names), names, -1, name)) return;
  // The file name is made here; the name typed is only stored inside the file.
  const std::string file = MakeUniqueLibraryName(LibraryFolderPath);
  // File and row are both added at the end and the row is made current, so LibraryPageFile gives
  // the new file when SaveLibraryPage asks for it.
  LibraryView->LibraryFiles.push_back(file);
  LibraryView->PageName = name;
  {
    const QSignalBlocker quiet(CB_Bibo);
    CB_Bibo->addItem(gdi::Cp1252ToQString(name));
    CB_Bibo->setCurrentIndex(CB_Bibo->count() - 1);
  }
  LibraryView->Clear();
  ResetPageFields(*LibraryView);
  LibraryPageZoom = 1.0f;
  // A new page counts as loaded although nothing was read; otherwise SaveLibraryPage would refuse
  // to create the file.
  LibraryPageLoaded = true;
  SaveLibraryPage();
  // The new row stood last for the moment. Listing again puts the page in its sorted place, where
  // it is found by name.
  ListPages(*this, &name, nullptr);
}

void TForm1::Seiteumbenennen1Click() {
  const int i = CB_Bibo->currentIndex();
  if (!LibraryView || !LibraryPageLoaded || i < 0) return;
  std::string name;
  // Passing i exempts the page's own name, so changing just its capitals is allowed.
  if (!AskPageName(this, LibraryView->PageName, PageNames(*CB_Bibo), i, name)) return;
  LibraryView->PageName = name;
  CB_Bibo->setItemText(i, gdi::Cp1252ToQString(name));
  SaveLibraryPage();
  // The file keeps its name, but the list is sorted by page name, so the page may move and is
  // looked up by its new one.
  ListPages(*this, &name, nullptr);
}

void TForm1::Seitelschen1Click() {
  if (!LibraryView) return;
  if (CB_Bibo->count() < 2) {
    Inform(this, English() ? "You can not delete the last page of the library."
                           : "Die letzte Bibliotheksseite kann nicht gel\xF6scht werden.");
    return;
  }
  const int i = CB_Bibo->currentIndex();
  const std::string file = LibraryPageFile();
  if (file.empty()) return;
  const std::string name = gdi::QStringToCp1252(CB_Bibo->itemText(i));
  const std::string question = English() ? "Delete the library page \"" + name + "\"?"
                                         : "Die Bibliotheksseite \"" + name + "\" l\xF6schen?";
  if (win::MessageBox(this, question, "Tarvo", win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
    return;
  // A page whose file stays is not taken off the list.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    // A file that is already gone (ENOENT) does not come here: it counts as deleted and its row is
    // removed below.
    ShowFileError(this, English() ? "The file \"" + file + "\" could not be deleted."
                                  : "Die Datei \"" + file + "\" konnte nicht gel\xF6scht werden.");
    return;
  }
  {
    const QSignalBlocker quiet(CB_Bibo);
    CB_Bibo->removeItem(i);
    LibraryView->LibraryFiles.erase(LibraryView->LibraryFiles.begin() + i);
    // Deleting row 2 shows row 1; deleting row 0 shows the page that moved up into its place. A
    // page is left to show, as there were at least two.
    CB_Bibo->setCurrentIndex(std::max(i - 1, 0));
  }
  CB_BiboChange();
}

void TForm1::Information1Click() {
  if (!LibraryView) return;
  TBInfoDlg dialog(this);
  dialog.Fill(LibraryView->PageName, LibraryView->Elements.size(), LibraryPageFile());
  dialog.Execute();
}

void TForm1::BauteilBiboCopyClick() {
  // Needs a loaded page with a file, since SaveLibraryPage would otherwise write nothing and the
  // copied components would be lost at the next page change.
  if (!CurrentPage || !LibraryView || !LibraryPageLoaded || LibraryPageFile().empty()) return;
  // The stream is shared with dragging, so leftovers are cleared first and the copy is cleared
  // afterwards. Writing leaves the position at the end, hence the rewind before loading.
  TransferStream->Clear();
  CurrentPage->SaveElements(*TransferStream, true);
  TransferStream->SetPosition(0);
  try {
    LibraryView->LoadElements(*TransferStream);
  } catch (const vcl::EStreamError& e) {
    win::MessageBox(this, e.what(), "Tarvo", win::MB_OK | win::MB_ICONERROR);
  }
  TransferStream->Clear();
  // Runs before the layout and the save, so that what it removes is neither placed nor written.
  LibraryView->KeepComponentsOnly();
  LibraryView->Relayout();
  LibraryView->Repaint();
  ScrollBox_Bibo->SetVertPosition(30000);
  SaveLibraryPage();
}

// ---- Entry commands and menu state ----

void TForm1::BiboPopupClick(int tag) {
  // Entries of a page that could not be read would never reach its file.
  if (!LibraryView || !LibraryPageLoaded) return;
  // The tags are given out in ConnectLibraryPanel. Nothing is saved here: the view reports a
  // change through OnEntriesChanged, which writes the page.
  switch (tag) {
    case 1:
      LibraryView->NewEntry();
      break;
    case 2:
      LibraryView->EditEntry();
      break;
    case 3:
      LibraryView->MoveEntryFirst();
      break;
    case 4:
      LibraryView->MoveEntryLast();
      break;
    case 5:
      LibraryView->DeleteEntry();
      break;
    case 6:
      LibraryView->MoveEntryUp();
      break;
    case 7:
      LibraryView->MoveEntryDown();
      break;
    default:
      break;
  }
}

void TForm1::Bibo_PopupPopup() {
  UpdateLibraryMenus();
}

void TForm1::Einstellungen1Click() {
  UpdateLibraryMenus();
}

void TForm1::UpdateLibraryMenus() {
  const bool h = LibraryView && LibraryView->HighlightedEntry() != nullptr;
  for (QAction* a :
       {Bearbeiten2, Nachoben1, NachUnten1, Einsnachoben1, Einsnachunten1, Loeschen2, M_NachOben,
        M_NachUnten, M_EinsNachOben, M_EinsNachUnten, M_Bearbeiten, M_Loeschen})
    a->setEnabled(h);
  // CB_BiboChange enables the scroll box when a page is loaded and ListPages disables it when
  // there is none, so its state stands for a page being shown.
  const bool shown = ScrollBox_Bibo->isEnabled();
  for (QAction* a : {NeuesBauteilerstellen1, Seiteumbenennen1, Information1}) a->setEnabled(shown);
  // A page that cannot be read can still be deleted.
  Seitelschen1->setEnabled(shown || !LibraryPageFile().empty());
  NeueSeiteerstellen1->setEnabled(FolderExists(LibraryFolderPath));
}

// ---- Panel buttons ----

void TForm1::SB_BiboSeiteUpClick() {
  const int i = CB_Bibo->currentIndex();
  // Stops at the first page without wrapping round; an empty list, with index -1, ends here as
  // well.
  if (i <= 0) return;
  {
    const QSignalBlocker quiet(CB_Bibo);
    CB_Bibo->setCurrentIndex(i - 1);
  }
  CB_BiboChange();
}

void TForm1::SB_BiboSeiteDownClick() {
  const int i = CB_Bibo->currentIndex();
  if (i < 0 || i + 1 >= CB_Bibo->count()) return;
  {
    const QSignalBlocker quiet(CB_Bibo);
    CB_Bibo->setCurrentIndex(i + 1);
  }
  CB_BiboChange();
}

void TForm1::SB_BiboSpaltenPlusClick() {
  // A click at the limit changes nothing, so stepping cannot pass kMaxColumns. The layout depends
  // on the column count, hence Relayout before Repaint.
  if (!LibraryView || LibraryView->Columns >= kMaxColumns) return;
  ++LibraryView->Columns;
  LibraryView->Relayout();
  LibraryView->Repaint();
}

void TForm1::SB_BiboSpaltenMinusClick() {
  if (!LibraryView || LibraryView->Columns <= kMinColumns) return;
  --LibraryView->Columns;
  LibraryView->Relayout();
  LibraryView->Repaint();
}

void TForm1::SB_HintClick() {
  if (!LibraryView) return;
  LibraryView->HintMode = !LibraryView->HintMode;
  UpdateLibraryHintGlyph();
  LibraryView->Relayout();
  LibraryView->Repaint();
}

void TForm1::CB_BiboHintClick() {
  if (!LibraryView) return;
  LibraryView->HintMode = CB_BiboHint->isChecked();
  LibraryView->Relayout();
  LibraryView->Repaint();
}

void TForm1::UpdateLibraryHintGlyph() {
  if (!LibraryView) return;
  SB_Hint->setIcon(QIcon(LoadGlyph(LibraryView->HintMode ? "HINT_ON" : "HINT_OFF")));
  SB_Hint->setIconSize(QSize(kGlyphSize, kGlyphSize));
}

void TForm1::SB_BiboEintragClick() {
  TBiboVerzeichnisDlg dialog(LibraryFolders, ActiveLibraryFolder, this);
  // The dialog edits LibraryFolders and ActiveLibraryFolder themselves. Fill has already put the
  // path in its field, so UpdateFields has to show it again once the slashes are added.
  dialog.Fill(ActiveLibraryFolder);
  dialog.AppendTrailingSlashes();
  dialog.UpdateFields();
  // Just above the folder button, on the screen.
  dialog.adjustSize();
  const QPoint at = SB_BiboEintrag->mapToGlobal(QPoint(0, 0));
  // A button top at y = 500 and a dialog 300 high give 500 - 300 - 4 = 196. At y = 200 the result
  // is -104, and the clamp below brings it back to the top of the screen area.
  QPoint pos(at.x(), at.y() - dialog.height() - 4);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // std::clamp needs a lower bound that is not above the upper one; the inner max sees to that
    // when the dialog is larger than the screen area.
    pos.setX(
        std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - dialog.width())));
    pos.setY(
        std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - dialog.height())));
  }
  dialog.move(pos);
  // Page files may have been moved or deleted: the panel lists them again, on the page shown.
  dialog.OnManaged = [this] {
    // Taken as a copy before listing, because ListPages empties LibraryFiles first. If that file
    // is gone, the first page is shown.
    const std::string shown = LibraryPageFile();
    if (LibraryView) ListPages(*this, nullptr, &shown);
  };
  // Accepting needs a chosen row, so the index fits an entry. Closing otherwise keeps the edits to
  // the list but does not switch the panel to another folder.
  if (dialog.Execute() == mrOk) CheckLibraryFolder(dialog.Selected());
}

void TForm1::ScrollBox_BiboResize() {
  if (!LibraryView) return;
  LibraryView->Relayout();
  LibraryView->Repaint();
}

void TForm1::InsertFromLibrary(QObject* target) {
  // Reached when a drag from the library view ends; without a current page nothing is inserted.
  if (CurrentPage) CurrentPage->DropComponent(target);
}

// ---- Settings ----

void TForm1::ApplyLibrarySettings(const TSettings& s) {
  // The default folders are made before CheckLibraryFolder looks at the active one, so a first
  // start finds them in place.
  LibraryFolders = s.LibraryFolders;
  MakeDefaultFolders(LibraryFolders);
  ActiveLibraryFolder = s.BiboEintragAktiv;
  CheckLibraryFolder(ActiveLibraryFolder);
  // The stored page is a row number and may not fit the folder any more. CheckLibraryFolder has
  // already shown row 0, so an index out of range leaves that page, and a stored 0 is not read
  // twice.
  int page = s.BiboAktiv;
  if (page < 0 || page >= CB_Bibo->count()) page = -1;
  if (page != -1 && page != CB_Bibo->currentIndex()) {
    {
      const QSignalBlocker quiet(CB_Bibo);
      CB_Bibo->setCurrentIndex(page);
    }
    CB_BiboChange();
  }
  if (LibraryView) {
    LibraryView->Columns = s.BiboSpalten;
    LibraryView->HintMode = s.BiboHint;
    const QSignalBlocker quiet(CB_BiboHint);
    CB_BiboHint->setChecked(s.BiboHint);
    LibraryView->Relayout();
    LibraryView->Repaint();
  }
}

// Fields that have no source at the moment keep their value in s, so the caller must pass in
// settings that are already filled.
void TForm1::GatherLibrarySettings(TSettings& s) const {
  s.LibraryFolders = LibraryFolders;
  s.BiboEintragAktiv = ActiveLibraryFolder;
  // With no page listed, the page read stays.
  if (CB_Bibo->count() > 0) s.BiboAktiv = CB_Bibo->currentIndex();
  if (LibraryView) {
    s.BiboSpalten = LibraryView->Columns;
    s.BiboHint = LibraryView->HintMode;
  }
}

}  // namespace tarvo
