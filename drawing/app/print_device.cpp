/*
 * Drives the system printer, or a PDF file in its place, behind the print device interface. A
 * caller opens each page with BeginJob, draws on the returned canvas and closes it with EndJob,
 * optionally between BeginRun and EndRun. inRun_ and runStarted_ decide whether a job opens a new
 * document or adds a page to the open one. ownName_ tells a file name set here from one the user
 * picked.
 */
#include "drawing/app/print_device.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/printer.h"
#include "platform/vcl/paths.h"
#include "platform/win/modal.h"

namespace tarvo {

TSystemPrintDevice::TSystemPrintDevice() : printer_(std::make_unique<gdi::Printer>()) {
  // Without a printer the pages go into a file in the user's folder, not the working folder.
  if (printer_->PrintsToFile()) NameFile({});
}

// Only the last extension is replaced: plan.v2.abc prints to plan.v2.pdf. A drawing called
// plan.pdf would get its own name, so it prints to plan.pdf.pdf.
void TSystemPrintDevice::NameFile(const std::string& path) {
  QString name = QDir(QDir::homePath()).filePath("Tarvo.pdf");
  if (!path.empty()) {
    const QFileInfo drawing(vcl::PathToQString(path));
    name = drawing.dir().filePath(drawing.completeBaseName() + ".pdf");
    // A drawing named like its printout keeps its name whole: the printout must not replace it.
    if (QDir::cleanPath(QFileInfo(name).absoluteFilePath()) ==
        QDir::cleanPath(drawing.absoluteFilePath()))
      name = drawing.absoluteFilePath() + ".pdf";
  }
  ownName_ = vcl::QStringToPath(name);
  printer_->SetOutputFileName(ownName_);
}

// The comparison must come before NameFile, which overwrites both names. Once the user's choice is
// noticed, the empty ownName_ makes later calls return early.
void TSystemPrintDevice::SetDocumentPath(const std::string& path) {
  if (!printer_->PrintsToFile() || ownName_.empty()) return;
  if (printer_->OutputFileName() != ownName_) {
    ownName_.clear();  // the user's own choice stays
    return;
  }
  NameFile(path);
}

// Ends a run that is still open while printer_ exists, so that its document is finished.
TSystemPrintDevice::~TSystemPrintDevice() {
  EndRun();
}

// All sizes are in dots at the printer's resolution; the offsets are the unprintable left and top
// margins.
TPrinterMetrics TSystemPrintDevice::Metrics() {
  QPrinter& q = printer_->QtPrinter();
  const int dpi = q.resolution();
  const QPageLayout layout = q.pageLayout();
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  TPrinterMetrics m;
  m.DpiX = m.DpiY = dpi;
  m.PrintableWidth = paint.width();
  m.PrintableHeight = paint.height();
  m.PhysicalWidth = full.width();
  m.PhysicalHeight = full.height();
  m.PhysicalOffsetX = paint.left() - full.left();
  m.PhysicalOffsetY = paint.top() - full.top();
  return m;
}

std::string TSystemPrintDevice::Name() {
  QPrinter& q = printer_->QtPrinter();
  if (printer_->PrintsToFile())
    return gdi::QStringToCp1252("PDF: " + QFileInfo(q.outputFileName()).fileName());
  return gdi::QStringToCp1252(q.printerName());
}

bool TSystemPrintDevice::Portrait() {
  return printer_->QtPrinter().pageLayout().orientation() == QPageLayout::Portrait;
}

void TSystemPrintDevice::SetPortrait(bool portrait) {
  printer_->SetPortrait(portrait);
}

bool TSystemPrintDevice::SetupDialog(QWidget* owner) {
  QPrintDialog dialog(&printer_->QtPrinter(), owner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return win::ExecModal(dialog) == QDialog::Accepted;
}

// In a run to a file, the first job opens the document and sets runStarted_, and the second finds
// it open and only adds a page. On a real printer EndJob has cleared runStarted_, so each job
// opens its own document. After a failed BeginDoc the flag stays unset and the next job tries
// again.
gdi::Canvas* TSystemPrintDevice::BeginJob(const std::string& title) {
  if (inRun_ && runStarted_ && printer_->Printing()) {
    // The next page of the file, in the orientation set for it.
    printer_->NewPage();
    return &printer_->Canvas();
  }
  printer_->SetTitle(gdi::Cp1252ToQString(title).toStdString());
  if (!printer_->BeginDoc()) return nullptr;
  runStarted_ = inRun_;
  return &printer_->Canvas();
}

void TSystemPrintDevice::EndJob() {
  if (inRun_ && printer_->PrintsToFile()) return;  // the run's file stays open for its next page
  printer_->EndDoc();
  runStarted_ = false;
}

void TSystemPrintDevice::BeginRun() {
  inRun_ = true;
  runStarted_ = false;
}

// Closes the file that EndJob left open during the run. Without a run it returns at once, so the
// destructor can call it after a normal end.
void TSystemPrintDevice::EndRun() {
  if (!inRun_) return;
  inRun_ = false;
  runStarted_ = false;
  printer_->EndDoc();
}

}  // namespace tarvo
