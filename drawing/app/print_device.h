#pragma once
// The printer as the print preview and the print commands see it: its page metrics, orientation
// and name, its set-up dialog, and print jobs of one page each.

#include <memory>
#include <string>

#include "drawing/app/print_layout.h"

class QWidget;

namespace gdi {
class Canvas;
class Printer;
}  // namespace gdi

namespace tarvo {

class TPrintDevice {
 public:
  virtual ~TPrintDevice() = default;

  virtual TPrinterMetrics Metrics() = 0;
  // The printer's name as the user knows it (Windows-1252, as the windows' texts).
  virtual std::string Name() = 0;
  virtual bool Portrait() = 0;
  virtual void SetPortrait(bool portrait) = 0;
  // The print dialog; true when the user confirmed it.
  virtual bool SetupDialog(QWidget* owner) = 0;
  // Starts a job of one page, titled in Windows-1252, and answers its canvas (origin at the
  // printable area's top-left corner, in printer dots), or null when the printer cannot be opened.
  virtual gdi::Canvas* BeginJob(const std::string& title) = 0;
  virtual void EndJob() = 0;
  // Jobs between these two are one run of printing. A printer takes each job by itself; a file
  // would be written again by every job, so there the jobs become the pages of one file.
  virtual void BeginRun() {}
  virtual void EndRun() {}
  // The drawing being printed (its path; empty while untitled), for a printer that writes files.
  virtual void SetDocumentPath(const std::string&) {}
};

// The system's printer, or a PDF file when the system has none (or the user chose a file).
class TSystemPrintDevice : public TPrintDevice {
 public:
  TSystemPrintDevice();
  ~TSystemPrintDevice() override;

  TPrinterMetrics Metrics() override;
  std::string Name() override;
  bool Portrait() override;
  void SetPortrait(bool portrait) override;
  bool SetupDialog(QWidget* owner) override;
  gdi::Canvas* BeginJob(const std::string& title) override;
  void EndJob() override;
  void BeginRun() override;
  void EndRun() override;
  // Printing to a file, the file is named after the drawing (a PDF beside it, or "Tarvo.pdf" in
  // the home folder while untitled) until the user chooses a file of their own.
  void SetDocumentPath(const std::string& path) override;

  gdi::Printer& Printer() { return *printer_; }

 private:
  void NameFile(const std::string& path);
  std::unique_ptr<gdi::Printer> printer_;
  std::string ownName_;  // the file name this device chose; empty once the user chose one
  bool inRun_ = false;
  bool runStarted_ = false;
};

}  // namespace tarvo
