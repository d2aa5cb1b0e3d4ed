// The main window's print command: the preview on the current page, each page keeping its own
// print settings between uses.
#include "drawing/app/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTabBar>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "drawing/app/language.h"
#include "drawing/app/mainwindow.h"
#include "drawing/app/print_device.h"
#include "drawing/app/print_preview.h"
#include "drawing/editor/editor.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/printer.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// The callback holds a bare pointer, so it must not be called after the page is gone, and the page
// must not be null. TB_PrintClick() empties the preview's copy when the window closes.
TPrintPageEvent PagePainter(TEditor* page) {
  return [page](gdi::Canvas& canvas, gdi::Point origin, double scaleX, double scaleY,
                gdi::Point offset, bool showSheet) {
    page->PaintToPrinter(canvas, origin, float(scaleX), float(scaleY), offset, showSheet);
  };
}

void SayPrinterFailed(QWidget* owner) {
  win::MessageBox(owner,
                  English() ? "The printer could not be opened."
                            : gdi::QStringToCp1252(
                                  QString::fromUtf8("Der Drucker konnte nicht geöffnet werden.")),
                  "Tarvo", win::MB_OK | win::MB_ICONERROR);
}

}  // namespace

// Prints each page with the settings the preview last stored in it, as one job per page. The first
// failure stops the run and gives a single message. Null entries are skipped, and an empty list
// succeeds if the printer is usable.
bool PrintPages(TPrintDevice& device, const std::vector<TEditor*>& pages, QWidget* owner) {
  bool ok = device.Metrics().Usable();
  device.BeginRun();
  for (TEditor* page : pages) {
    if (!ok) break;
    if (!page) continue;
    // Must come before the job, which reads the metrics for its scale.
    device.SetPortrait(page->PreviewPortrait);
    ok =
        PrintPageJob(device, "Tarvo - " + page->PageName, PagePainter(page), page->PreviewFreeScale,
                     page->PreviewPercent, {page->PreviewOffset.x, page->PreviewOffset.y});
  }
  device.EndRun();
  if (!ok) SayPrinterFailed(owner);
  return ok;
}

bool PrintTextDocument(TSystemPrintDevice& device, const QTextDocument& text, int leftDots,
                       int topDots, const std::string& title) {
  QPrinter& printer = device.Printer().QtPrinter();
  printer.setDocName(QString::fromStdString(title));
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // At least one dot is left for the text: on a page 4800 dots wide a margin of 5000 becomes 4799.
  // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
  // bounds.
  const int left = std::clamp(leftDots, 0, std::max(page.width() - 1, 0));
  const int top = std::clamp(topDots, 0, std::max(page.height() - 1, 0));
  const QSizeF size(page.width() - left, page.height() - top);
  // Laid out for the printer's dots, page by page; the caller's text stays as it is.
  std::unique_ptr<QTextDocument> doc(text.clone());
  // The layout then measures fonts at the printer's resolution; measured for the screen, the text
  // would come out far too small on paper.
  doc->documentLayout()->setPaintDevice(&printer);
  // A page size is what makes the document break into pages, so it has to be set before
  // pageCount() is asked.
  doc->setPageSize(size);
  QPainter p;
  if (!p.begin(&printer)) return false;
  const int pages = std::max(doc->pageCount(), 1);
  for (int i = 0; i < pages; ++i) {
    // begin() has already opened the first page.
    if (i > 0) printer.newPage();
    p.save();
    // The document's pages lie below one another in one tall strip. With a height of 6000 and a
    // top of 200, page index 2 is shifted by 200 - 12000 = -11800, so its first line at 12000
    // lands at 200. save() and restore() keep the shifts from adding up.
    p.translate(left, top - i * size.height());
    doc->drawContents(&p, QRectF(0, i * size.height(), size.width(), size.height()));
    p.restore();
  }
  p.end();
  return true;
}

TDruckVorschau& TForm1::Preview() {
  if (!PrintPreview) PrintPreview = new TDruckVorschau(this);
  return *PrintPreview;
}

void TForm1::TB_PrintClick() {
  if (!CurrentPage) return;
  TDruckVorschau& preview = Preview();
  // 1: nothing selected shows on paper.
  for (const auto& e : CurrentPage->Elements) CurrentPage->SetElementSelected(*e, false);
  if (CurrentPage->FrameShown) CurrentPage->HideSelectionFrame();
  if (CurrentPage->NodesShown) CurrentPage->HideVertexHandles();
  CurrentPage->Repaint();
  SelectionChanged(CurrentPage);
  preview.PrintDevice().SetDocumentPath(FileName);
  // No printer to read ends the command before the window opens.
  if (!preview.PrintDevice().Metrics().Usable()) {
    SayPrinterFailed(this);
    return;
  }
  // 2, 3: the tabs anew, none selected, so the current page is always loaded.
  std::vector<std::string> names;
  for (int i = 0; i < Blatt_Tabs->count(); ++i)
    names.push_back(gdi::QStringToCp1252(Blatt_Tabs->tabText(i)));
  preview.SetTabs(names);
  // While this runs TabIndex() still gives the tab being left, which is how the old page is known.
  preview.OnTabChange = [this](int newIndex) { ChangePreviewPage(Preview().TabIndex(), newIndex); };
  // 4.
  preview.SelectTab(SelectedPage());
  // 5, 6.
  preview.Execute();
  // No tab change happens on closing, so the settings of the last shown page are stored here; -1
  // loads no other page.
  ChangePreviewPage(preview.TabIndex(), -1);
  // The preview is kept for the next use; it must not reach the pages in between.
  preview.OnPrintPage = {};
  preview.OnTabChange = {};
}

// Stores the preview's settings in the old page, then loads the new one. Opening on page 1 calls
// it with (-1, 1) and only loads, a change of tab with (1, 2) does both, and closing with (2, -1)
// only stores.
void TForm1::ChangePreviewPage(int oldPage, int newPage) {
  TDruckVorschau& preview = Preview();
  const auto isPage = [this](int i) { return i >= 0 && i < int(Pages.size()); };
  if (isPage(oldPage) && preview.TabIndex() >= 0) {
    TEditor& page = *Pages[std::size_t(oldPage)];
    page.PreviewOffset.x = preview.PrintOffset.x;
    page.PreviewOffset.y = preview.PrintOffset.y;
    page.PreviewPercent = preview.Percent();
    page.PreviewFreeScale = preview.FreeScale();
    page.PreviewPortrait = preview.PortraitChosen();
  }
  if (!isPage(newPage)) return;
  TEditor* page = Pages[std::size_t(newPage)];
  preview.PrintOffset = {page->PreviewOffset.x, page->PreviewOffset.y};
  // Portrait is the page's own format and PreviewPortrait the orientation last chosen in the
  // preview. OrientationCheck() below asks its question when the printer, set to the second,
  // differs from the first.
  preview.PagePortrait = page->Portrait;
  preview.SetPercent(page->PreviewPercent);
  preview.SetFreeScale(page->PreviewFreeScale);
  preview.SetPortraitChosen(page->PreviewPortrait);
  page->DrawingExtent(preview.DrawingExtent);
  // Set before OrientationCheck(), since the window may repaint while its question is open and
  // should show the new page.
  preview.OnPrintPage = PagePainter(page);
  preview.OrientationCheck();
  preview.RepaintPreview();
}

void TForm1::ConnectPrintCommands() {
  for (QAction* a : {Drucken1, TB_Print}) {
    a->setEnabled(true);
    // Call this once: a second call would connect again, and one click would then run the command
    // twice.
    connect(a, &QAction::triggered, this, [this] { TB_PrintClick(); });
  }
}

}  // namespace tarvo
