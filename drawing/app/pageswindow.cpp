// The main window's page commands and the page properties. Tab n always belongs to Pages[n]; the
// tab set's signals are blocked around every change made here, so no tab handler runs.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>

#include "drawing/app/document.h"
#include "drawing/app/globals.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/pages.h"
#include "drawing/editor/editor.h"
#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"

namespace tarvo {

// Without a primary screen a depth of 24 is assumed, which selects the tinted colours.
TPalette TForm1::CreateScreenPalette() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const auto colors = ScreenPaletteColors(screen ? screen->depth() : 24);
  return TPalette(colors.begin(), colors.end());
}

// ---- Commands ----

void TForm1::NeuesBlatt1Click() {
  CreatePage(NewPageName());
}

// The page count is checked before the question, so the last page is refused without asking first.
void TForm1::Blattlschen1Click() {
  if (Pages.size() < 2) {
    win::MessageBox(this, LastPageMessage(), "Tarvo", win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  const int index = Blatt_Tabs->currentIndex();
  if (index < 0) return;
  if (win::MessageBox(this, DeletePageQuestion(Pages[std::size_t(index)]->PageName), "Tarvo",
                      win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES)
    DeletePage(index);
}

void TForm1::Blatteinrichten1Click() {
  const int index = Blatt_Tabs->currentIndex();
  if (index >= 0) EditPageProperties(index);
}

// The dialog works on copies of the page's values, so cancelling leaves the page untouched.
void TForm1::EditPageProperties(int index) {
  if (index < 0 || index >= int(Pages.size())) return;
  TEditor* page = Pages[std::size_t(index)];
  TBlattEinrichten_Dlg dlg(this);
  dlg.Fill({page->PaperFormat, page->PageWidth, page->PageHeight, page->Portrait,
            CurrentPage ? CurrentPage->PageName : page->PageName});
  if (win::ExecModal(dlg) != QDialog::Accepted) return;
  const TBlattEinrichten_Dlg::TValues v = dlg.Values();
  page->PaperFormat = v.PaperFormat;
  page->PageWidth = std::max(v.Width, MinPageSize);
  page->PageHeight = std::max(v.Height, MinPageSize);
  page->Portrait = v.Portrait;
  // Within the zoom limits of the new size.
  page->SetZoom(page->Zoom);
  page->PageName = PageNameOf(v.Name);
  if (CurrentPage) CurrentPage->PageName = page->PageName;
  RefreshPageTabs();
  ShowGridStatus(index);
}

// Copies a page by writing its record to memory and reading it back as a further page, so the copy
// holds what a page record carries. The new page is expected at the end of Pages, where it gets
// its changed name.
void TForm1::Blattkopieren1Click() {
  const int index = Blatt_Tabs->currentIndex();
  if (index < 0 || index >= int(Pages.size())) return;
  vcl::TMemoryStream s;
  WritePageRecord(s, index, false);
  // Writing leaves the position behind the record; reading has to start at its beginning.
  s.SetPosition(0);
  ReadPageRecord(s, false);
  TEditor* copy = Pages.back();
  copy->PageName = CopyPageName(copy->PageName);
  RefreshPageTabs();
}

namespace {

// The target is the index the page has after the move, which is why it can be used unchanged once
// the page is erased. Moving A from 0 to 3 in A B C D leaves B C D, and inserting at 3 gives B C D
// A; moveTab(0, 3) orders the tabs the same way. Without a current tab the target is -1 and
// nothing moves.
void MovePage(TForm1& w, TPageMove move) {
  const int from = w.Blatt_Tabs->currentIndex();
  const int to = PageMoveTarget(move, from, int(w.Pages.size()));
  if (to < 0) return;
  TEditor* page = w.Pages[std::size_t(from)];
  w.Pages.erase(w.Pages.begin() + from);
  w.Pages.insert(w.Pages.begin() + to, page);
  {
    const QSignalBlocker quiet(w.Blatt_Tabs);
    w.Blatt_Tabs->moveTab(from, to);
    w.Blatt_Tabs->setCurrentIndex(to);
  }
  w.RefreshPageTabs();
}

}  // namespace

// Goes all the way to the first tab; Blatteinsnachlinks1Click is the single step.
void TForm1::Blattnachlinks1Click() {
  MovePage(*this, TPageMove::ToFirst);
}

void TForm1::Blattnachrechts1Click() {
  MovePage(*this, TPageMove::ToLast);
}

void TForm1::Blatteinsnachlinks1Click() {
  MovePage(*this, TPageMove::OneLeft);
}

void TForm1::Blatteinsnachrechts1Click() {
  MovePage(*this, TPageMove::OneRight);
}

// Deleting stays enabled with a single page, so that choosing it reaches the message in
// Blattlschen1Click that explains the refusal.
void TForm1::Bearbeiten1Click() {
  if (Blattlschen1) Blattlschen1->setEnabled(!Pages.empty());
}

}  // namespace tarvo
