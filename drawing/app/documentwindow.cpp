// The main window's drawing files: writing and reading the container with its pages, the file
// commands, the save question, the caption and auto-save.
//
// A drawing is read whole before it replaces anything: the pages are made as their records are
// read, and only when the file was read to its end do they replace the window's pages. A file
// that cannot be read leaves the window with the drawing it had. Files are written through a
// temporary file that replaces the target only when complete.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>
#include <memory>

#include "drawing/app/document.h"
#include "drawing/app/filecommands.h"
#include "drawing/app/globals.h"
#include "drawing/app/language.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/page_guides.h"
#include "drawing/app/pages.h"
#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {

namespace {

// Shows the scroll box again on every way out of a read that hid it.
class ShownAgain {
 public:
  explicit ShownAgain(QWidget* w, bool hide) : w_(hide ? w : nullptr) {
    if (w_) w_->hide();
  }
  ~ShownAgain() {
    if (w_) w_->show();
  }
  ShownAgain(const ShownAgain&) = delete;
  ShownAgain& operator=(const ShownAgain&) = delete;

 private:
  QWidget* w_;
};

TPageFields FieldsOf(const TEditor& page, std::int32_t scrollX, std::int32_t scrollY) {
  TPageFields f;
  f.PageName = PageNameOf(page.PageName);
  f.PageHeight = page.PageHeight;
  f.PageWidth = page.PageWidth;
  f.PaperFormat = page.PaperFormat;
  f.Portrait = page.Portrait ? 1 : 0;
  f.Grid = page.Grid;
  f.ScrollX = scrollX;
  f.ScrollY = scrollY;
  f.Zoom = page.Zoom;
  return f;
}

// Gives a page what its record holds. The values stay as stored; the page brings them into range
// where it uses them (its zoom at once).
void Apply(TEditor& page, TPageRecord&& r) {
  const TPageFields& f = r.Fields;
  page.PageName = f.PageName;
  page.PageHeight = f.PageHeight;
  page.PageWidth = f.PageWidth;
  page.PaperFormat = f.PaperFormat;
  page.Portrait = f.Portrait != 0;
  page.Grid = f.Grid;
  for (auto& e : r.Elements) page.Elements.push_back(std::move(e));
  page.SetZoom(f.Zoom);
  page.StoredScrollX = f.ScrollX;
  page.StoredScrollY = f.ScrollY;
  SetGuides(page, r.HGuides, r.VGuides);
}

}  // namespace

// ---- Writing ----

void TForm1::WritePageRecord(vcl::TStream& s, int index, bool Library) {
  if (Library) {
    WriteLibraryPageRecord(s);  // library_panel.cpp
    return;
  }
  if (index < 0 || index >= int(Pages.size())) throw vcl::EWriteError("No such page");
  TEditor& page = *Pages[std::size_t(index)];
  // The page shown keeps its scroll positions in the scroll box.
  const bool shown = &page == CurrentPage;
  const std::int32_t x = shown ? ScrollBox_Editor->HorzPosition() : page.StoredScrollX;
  const std::int32_t y = shown ? ScrollBox_Editor->VertPosition() : page.StoredScrollY;
  WritePage(s, FieldsOf(page, x, y), page.Elements, GuidePositions(page.HGuides),
            GuidePositions(page.VGuides));
}

namespace {

void WriteBody(TForm1& w, vcl::TStream& f, bool library, bool singlePage, bool background) {
  if (library) {
    w.WriteLibraryPage(f);  // library_panel.cpp
    return;
  }
  if (!w.CurrentPage || w.Pages.empty()) throw vcl::EWriteError("There is no page to write");
  if (background) {
    w.CurrentPage->SaveBackgroundBlock(f, FileMagic);
    return;
  }
  WriteContainerMagic(f, FileMagic);
  const int current = std::max(w.Blatt_Tabs->currentIndex(), 0);
  if (singlePage) {
    f.WriteInt32(0);
    f.WriteInt32(0);
    w.WritePageRecord(f, current, false);
    return;
  }
  f.WriteInt32(current);
  f.WriteInt32(std::int32_t(w.Pages.size()) - 1);
  for (int i = 0; i < int(w.Pages.size()); ++i) w.WritePageRecord(f, i, false);
  f.WriteByte(ComponentPageNumbers ? 1 : 0);
  f.WriteByte(w.BlaetterNumerieren && w.BlaetterNumerieren->isChecked() ? 1 : 0);
}

// Writes the file whole or raises; the target is untouched on every failure.
void WriteFile(TForm1& w, const std::string& fileName, bool library, bool singlePage,
               bool background) {
  vcl::TAtomicFileStream f(fileName);
  WriteBody(w, f, library, singlePage, background);
  f.Commit();
  if (!library) SaveDir = FolderOf(fileName);
}

}  // namespace

bool TForm1::WriteDrawingFile(const std::string& fileName, bool Library, bool SinglePage,
                              bool Background) {
  try {
    WriteFile(*this, fileName, Library, SinglePage, Background);
  } catch (const std::exception& e) {
    ShowFileError(this, CannotSaveText(fileName, e.what()));
    return false;
  }
  return true;
}

// ---- Reading ----

void TForm1::ReadPageRecord(vcl::TStream& s, bool Library) {
  if (Library) {
    ReadLibraryPageRecord(s);  // library_panel.cpp
    return;
  }
  TPageRecord r;
  r.Fields = ReadPageFields(s);
  // The new page is the last tab and the current page; its elements carry its events.
  CreatePage(r.Fields.PageName);
  try {
    LoadElementList(s, r.Elements, CurrentPage->ElementEvents());
    r.HGuides = ReadGuides(s);
    r.VGuides = ReadGuides(s);
  } catch (...) {
    DeletePage(int(Pages.size()) - 1);
    throw;
  }
  Apply(*CurrentPage, std::move(r));
}

namespace {

// Ensures the window holds a page after a failed read (never in library or single-page mode,
// where the drawing's pages are still there).
void KeepAPage(TForm1& w) {
  if (w.Pages.empty()) w.CreatePage(FreshPageName());
}

std::string ReadFailureText(const std::string& fileName, const std::exception& e) {
  if (dynamic_cast<const ENotADrawing*>(&e)) return NotADrawingText(fileName);
  if (dynamic_cast<const vcl::EFOpenError*>(&e)) return CannotOpenText(fileName, e.what());
  return NotADrawingText(fileName) + "\n" + e.what();
}

}  // namespace

namespace {

// The drawing's pages, out of the window while another drawing is read: they come back when the
// read fails and are freed when it succeeds.
class SetAside {
 public:
  SetAside(TForm1& w, bool active) : w_(w) {
    if (!active) return;
    active_ = true;
    if (w.CurrentPage) {
      w.CurrentPage->StoredScrollX = w.ScrollBox_Editor->HorzPosition();
      w.CurrentPage->StoredScrollY = w.ScrollBox_Editor->VertPosition();
    }
    pages_.swap(w.Pages);
    selected_ = w.Blatt_Tabs->currentIndex();
    for (TEditor* p : pages_) p->hide();
    w.CurrentPage = nullptr;
    const QSignalBlocker quiet(w.Blatt_Tabs);
    while (w.Blatt_Tabs->count() > 0) w.Blatt_Tabs->removeTab(0);
  }
  ~SetAside() {
    if (!active_) return;
    // Failed: the pages read so far go, the drawing's pages come back as they were.
    while (!w_.Pages.empty()) w_.DeletePage(int(w_.Pages.size()) - 1);
    w_.Pages.swap(pages_);
    {
      const QSignalBlocker quiet(w_.Blatt_Tabs);
      for (TEditor* p : w_.Pages) w_.Blatt_Tabs->addTab(gdi::Cp1252ToQString(p->PageName));
      w_.Blatt_Tabs->setCurrentIndex(selected_);
    }
    w_.RefreshPageTabs();
    w_.ShowPage(w_.SelectedPage());
  }
  // Read whole: the drawing's pages are freed.
  void Done() {
    for (TEditor* p : pages_) delete p;
    pages_.clear();
    active_ = false;
  }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  TForm1& w_;
  bool active_ = false;
  std::vector<TEditor*> pages_;
  int selected_ = -1;
};

// The pages a single-page read adds, removed again when it fails, with the page shown before
// shown again.
class Added {
 public:
  explicit Added(TForm1& w) : w_(w), count_(w.Pages.size()), selected_(w.SelectedPage()) {}
  ~Added() {
    if (done_) return;
    while (w_.Pages.size() > count_) w_.DeletePage(int(w_.Pages.size()) - 1);
    if (selected_ >= 0 && selected_ < int(w_.Pages.size())) {
      {
        const QSignalBlocker quiet(w_.Blatt_Tabs);
        w_.Blatt_Tabs->setCurrentIndex(selected_);
      }
      w_.ShowPage(selected_);
    }
  }
  void Done() { done_ = true; }
  std::size_t First() const { return count_; }
  Added(const Added&) = delete;
  Added& operator=(const Added&) = delete;

 private:
  TForm1& w_;
  std::size_t count_;
  int selected_;
  bool done_ = false;
};

}  // namespace

bool TForm1::ReadDrawingFile(const std::string& fileName, bool Library, bool SinglePage,
                             bool Background) {
  TAutoSave::Suspension reading(AutoSave);
  // A library page goes into the library view only; the drawing's pages are not touched.
  if (Library) return ReadLibraryPage(fileName);  // library_panel.cpp
  FileVersion = CurrentFileVersion;
  const bool plainDrawing = !Library && !SinglePage && !Background;
  ShownAgain shown(ScrollBox_Editor, plainDrawing);
  try {
    vcl::TFileStream f(fileName, vcl::fmOpenRead);
    if (Background) {
      if (!CurrentPage) throw vcl::EReadError("There is no page to read the form into");
      // Read once to know it is whole, then into the page.
      {
        TElementList check;
        ReadFormFile(f, check, {});
      }
      f.SetPosition(0);
      FileVersionScope version(ReadBackgroundMarker(f));
      CurrentPage->AppendBackground(f);
      LoadDir = FolderOf(fileName);
      return true;
    }

    SetAside previous(*this, plainDrawing);
    Added added(*this);
    // Each record makes its page as the user's new page would be made (the last tab, current),
    // and its elements carry that page's events.
    TDrawingContainer c = ReadContainer(
        f, SinglePage ? TContainerKind::SinglePage : TContainerKind::Drawing,
        [this](std::size_t, const TPageFields& fields) {
          CreatePage(fields.PageName);
          return CurrentPage->ElementEvents();
        },
        FileMagic);
    for (std::size_t i = 0; i < c.Pages.size(); ++i)
      Apply(*Pages[added.First() + i], std::move(c.Pages[i]));
    added.Done();
    previous.Done();

    if (plainDrawing && c.HasOptions) {
      ComponentPageNumbers = c.ComponentPageNumbers;
      if (PageNoBauteile) PageNoBauteile->setChecked(c.ComponentPageNumbers);
      if (BlaetterNumerieren) BlaetterNumerieren->setChecked(c.PageNumbers);
    }
    RefreshPageTabs();
    if (plainDrawing) {
      // The tab of the active page, scrolled where it was, with the select tool. The last page
      // read is shown first at the scroll positions it read, so the tab change keeps them.
      ShowPage(int(Pages.size()) - 1);
      Blatt_TabsChange(c.ActivePage);
      SetSelectMode();
      ShowGridStatus(c.ActivePage);
    } else {
      ShowPage(int(Pages.size()) - 1);
    }
    if (CurrentPage) CurrentPage->Repaint();
    LoadDir = FolderOf(fileName);
    return true;
  } catch (const std::exception& e) {
    FileVersion = CurrentFileVersion;
    if (!Library && !SinglePage && !Background) KeepAPage(*this);
    win::MessageBox(this, ReadFailureText(fileName, e), "Tarvo", win::MB_OK | win::MB_ICONERROR);
    return false;
  }
}

// ---- The save question and the caption ----

bool TForm1::WillsteNeu() {
  return AskToSave(this, IsMainWindow() && Blatt_Tabs->isVisibleTo(this), int(Pages.size()),
                   CurrentPage && !CurrentPage->Elements.empty(), FileName,
                   [this] { return SpeichernClick(); });
}

void TForm1::UpdateCaption() {
  if (!IsMainWindow()) return;
  // Paths are file system bytes.
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(CaptionFor(FileName))));
}

// ---- File commands ----

void TForm1::Neu1Click() {
  if (!WillsteNeu()) return;
  TAutoSave::Suspension replacing(AutoSave);
  ShownAgain shown(ScrollBox_Editor, true);
  while (!Pages.empty()) DeletePage(int(Pages.size()) - 1);
  CreatePage(FirstPageName());
  if (TB_Standard) TB_Standard->setChecked(true);
  FileName.clear();
  UpdateCaption();
}

void TForm1::OeffnenClick() {
  if (CurrentPage) CurrentPage->HideFeedback();
  if (!WillsteNeu()) return;
  const std::string name = ChooseFile(TFileKind::Drawing, false, LoadDir, this);
  if (name.empty()) return;
  TAutoSave::Suspension replacing(AutoSave);
  if (ReadDrawingFile(name)) {
    FileName = name;
    MRUList.Add(name);
    RefreshRecentFilesMenu();
  }
  UpdateCaption();
  if (CurrentPage) CurrentPage->Update();
}

bool TForm1::SpeichernClick() {
  if (FileName.empty()) return SpeichernunterClick();
  return WriteDrawingFile(FileName);
}

bool TForm1::SpeichernunterClick() {
  if (CurrentPage) CurrentPage->HideFeedback();
  const std::string name = ChooseFile(TFileKind::Drawing, true, SaveDir, this);
  if (name.empty()) return false;
  const bool written = WriteDrawingFile(name);
  if (written) {
    FileName = name;
    UpdateCaption();
    MRUList.Add(FileName);
    RefreshRecentFilesMenu();
  }
  if (CurrentPage) CurrentPage->Update();
  return written;
}

void TForm1::MRUListClick(const std::string& entry) {
  if (!FileExists(entry) || !WillsteNeu()) return;
  TAutoSave::Suspension replacing(AutoSave);
  if (ReadDrawingFile(entry)) FileName = entry;
  UpdateCaption();
}

void TForm1::Datei1Click() {
  const std::vector<std::string> entries = MRUList.Items();
  for (const std::string& e : entries)
    if (!FileExists(e)) MRUList.Remove(e);
  RefreshRecentFilesMenu();
}

void TForm1::Blattspeichernunter1Click() {
  const std::string name = ChooseFile(TFileKind::Page, true, SaveDir, this);
  if (!name.empty()) WriteDrawingFile(name, false, true);
}

void TForm1::Blattladen1Click() {
  const std::string name = ChooseFile(TFileKind::Page, false, LoadDir, this);
  if (!name.empty()) ReadDrawingFile(name, false, true);
}

void TForm1::Hintergrundspeichern1Click() {
  const std::string name = ChooseFile(TFileKind::Form, true, SaveDir, this);
  if (!name.empty()) WriteDrawingFile(name, false, true, true);
}

void TForm1::Hintergrundladen1Click() {
  const std::string name = ChooseFile(TFileKind::Form, false, LoadDir, this);
  if (name.empty() || !CurrentPage) return;
  // The old form goes only for a form that can be read whole.
  try {
    vcl::TFileStream f(name, vcl::fmOpenRead);
    TElementList check;
    ReadFormFile(f, check, {});
  } catch (const std::exception& e) {
    FileVersion = CurrentFileVersion;
    win::MessageBox(this, ReadFailureText(name, e), "Tarvo", win::MB_OK | win::MB_ICONERROR);
    return;
  }
  CurrentPage->DeleteBackground();
  ReadDrawingFile(name, false, true, true);
}

// ---- Auto-save ----

void TForm1::AutoSpeichern1Click() {
  RunAutoSaveDialog(AutoSaveTimer, this);
}

void TForm1::AutoSaveTimerTimer() {
  AutoSave.Tick(
      FileName,
      [this](const std::string& backup) { WriteFile(*this, backup, false, false, false); },
      [this](const std::string& backup, const std::string& reason) {
        ShowFileError(this, BackupFailedText(backup, reason));
      });
}

// ---- Binding ----

void TForm1::ConnectDocumentCommands() {
  const auto bind = [this](QAction* a, auto handler) {
    if (a) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  bind(Neu1, &TForm1::Neu1Click);
  bind(TB_Neu, &TForm1::Neu1Click);
  bind(Oeffnen, &TForm1::OeffnenClick);
  bind(TB_Open, &TForm1::OeffnenClick);
  bind(Speichern, &TForm1::SpeichernClick);
  bind(TB_Save, &TForm1::SpeichernClick);
  bind(Speichernunter, &TForm1::SpeichernunterClick);
  bind(Blattspeichernunter1, &TForm1::Blattspeichernunter1Click);
  bind(Blattladen1, &TForm1::Blattladen1Click);
  bind(Hintergrundspeichern1, &TForm1::Hintergrundspeichern1Click);
  bind(Hintergrundladen1, &TForm1::Hintergrundladen1Click);
  bind(AutoSpeichern1, &TForm1::AutoSpeichern1Click);
  for (QAction* a : {NeuesBlatt1, NeuesBlatt2}) bind(a, &TForm1::NeuesBlatt1Click);
  for (QAction* a : {Blattlschen1, Blattlschen2}) bind(a, &TForm1::Blattlschen1Click);
  for (QAction* a : {Blatteinrichten1, Blatteinrichten2}) bind(a, &TForm1::Blatteinrichten1Click);
  for (QAction* a : {Blattkopieren1, Blattkopieren2}) bind(a, &TForm1::Blattkopieren1Click);
  for (QAction* a : {Blattnachlinks1, Blattnachlinks2}) bind(a, &TForm1::Blattnachlinks1Click);
  for (QAction* a : {Blattnachrechts1, Blattnachrechts2}) bind(a, &TForm1::Blattnachrechts1Click);
  for (QAction* a : {Blatteinsnachlinks1, Blatteinsnachlinks2})
    bind(a, &TForm1::Blatteinsnachlinks1Click);
  for (QAction* a : {Blatteinsnachrechts1, Blatteinsnachrechts2})
    bind(a, &TForm1::Blatteinsnachrechts1Click);
  if (Datei1) connect(Datei1, &QMenu::aboutToShow, this, [this] { Datei1Click(); });
  if (Bearbeiten1) connect(Bearbeiten1, &QMenu::aboutToShow, this, [this] { Bearbeiten1Click(); });
  AutoSaveTimer.OnTimer = [this] { AutoSaveTimerTimer(); };
}

}  // namespace tarvo
