#pragma once
// A document's printer settings: the printed page measured on the printer, copies, page range,
// collation, print to file, scale, orientation and paper, and the printer's own settings blocks.
// The control runs the print setup and job dialogs, keeps the application's printer in step with
// the document, computes the printable rectangle and stores itself in the document's archive.

#include <QByteArray>
#include <cstdint>

#include "platform/win/archive.h"
#include "platform/win/printdev.h"
#include "system/core/export.h"
#include "system/core/types.h"

struct PrtRecord {
  LONG pageHeight = 0;  // the printable area, 1/1008 inch
  LONG pageWidth = 0;
  LONG resolutionHeight = 0;  // printer dots per inch
  LONG resolutionWidth = 0;
  SHORT copies = 0;
  SHORT fromPage = 0;
  SHORT toPage = 0;
  SHORT minPage = 0;
  SHORT maxPage = 0;
  std::uint8_t allPages = 0;
  std::uint8_t collate = 0;
  std::uint8_t printToFileEnabled = 0;
  std::uint8_t printToFile = 0;
  std::uint8_t setupInJob = 0;
  SHORT scale = 0;        // percent, 20 to 400
  SHORT orientation = 0;  // 1 portrait, 2 landscape
  SHORT paperSize = 0;    // the device mode's paper code
  // The printer's device-mode and device-names blocks (null when none). A copy of the record
  // shares their bytes; replacing a block in one record never changes another's.
  QByteArray devMode;
  QByteArray devNames;
};

// A print dialog's settings blocks, filled from a document's record.
struct PrtPrintDialog {
  QByteArray devMode;
  QByteArray devNames;
};

inline constexpr SHORT kPrtScaleMin = 20;
inline constexpr SHORT kPrtScaleMax = 400;

class LQ_API PrtControl {
 public:
  PrtControl();
  virtual ~PrtControl();
  PrtControl(const PrtControl&) = delete;
  PrtControl& operator=(const PrtControl&) = delete;

  // True when the record has a device-mode block.
  virtual bool PrtIsAvailable();
  virtual LONG PrtRecordSize();
  // A new copy of the record, owned by the caller (delete); null without a record.
  virtual PrtRecord* PrtRecordGet();
  // Copies the record in; a scale outside 20 to 400 becomes 100. False for a null record.
  virtual bool PrtRecordSet(PrtRecord* record);
  // The print setup dialog; true on OK.
  virtual bool PrtDlgSetup();
  // The print job dialog (copies, pages, collation, file); true when a job is to start.
  virtual bool PrtDlgJob();
  virtual LONG PrtResolutionHeightGet();
  virtual LONG PrtResolutionWidthGet();
  virtual LONG PrtPageHeightGet();
  virtual LONG PrtPageWidthGet();
  // Copies of the document when collating, else 1; of each page when not collating, else 1.
  virtual SHORT PrtDocCopiesGet();
  virtual SHORT PrtPageCopiesGet();
  virtual void PrtCopiesSet(SHORT copies);
  virtual bool PrtCollateGet();
  virtual void PrtCollateSet(bool collate);
  virtual void PrtPageGet(bool* all, SHORT* from, SHORT* to, SHORT* min, SHORT* max);
  virtual void PrtPageSet(bool all, SHORT from, SHORT to, SHORT min, SHORT max);
  // Always reports enabled; the print-to-file flag as stored.
  virtual void PrtFileGet(bool* enabled, bool* toFile);
  virtual void PrtFileSet(bool enabled, bool toFile);
  virtual void PrtSetupInJobDisable();
  virtual void PrtSetupInJobEnable();
  // The scale in use: a stored value outside 20 to 400 counts as 100.
  virtual SHORT PrtScaleGet();
  virtual SHORT PrtScaleMaxGet();
  virtual SHORT PrtScaleMinGet();
  // Brings the scale into 20 to 400, stores it and brings the application's printer in step.
  virtual void PrtScaleSet(SHORT scale);
  // Stores the record, or loads it; a corrupt record leaves this one as it was and marks the
  // archive failed.
  virtual void Serialize(CArchive& ar);

  // Fills a print dialog's blocks from the record (the application's defaults without a
  // device mode) with the record's orientation, paper size and scale. False when it cannot.
  bool PrtSetToPrintDialog(PrtPrintDialog& dialog);

 private:
  void TakeDevMode(const QByteArray& devMode);
  void UpdateCached();
  PrtRecord* record_ = nullptr;
};

// The printable rectangle of a printer in its dots, centred on the paper unless the setting
// "PrinterCenterImage" of section "System" is other than "On".
LQ_API bool PrtPrintableRectGet(const win::PrinterCaps& caps, LRCT* rect);

// Page size and resolution of a record from a printer's capabilities; out-of-range results give
// an 8 by 10 inch page at 300 dots per inch.
void PrtMetricsRefresh(PrtRecord& record, const win::PrinterCaps& caps);

// The application's printer: the default printer's blocks, fetched once and again after
// PrtDefaultsStale (the user may have changed printers while the application was switched away).
// False when there is no printer. Set installs a pair (a document's, while it prints).
bool PrtAppDefaultsGet(QByteArray* devMode, QByteArray* devNames);
void PrtAppDefaultsSet(const QByteArray& devMode, const QByteArray& devNames);
void PrtDefaultsStale();
// The capabilities of the application's printer (its information context).
bool PrtAppCapsGet(win::PrinterCaps& caps);
// The print setup dialog on the application's printer (the File menu's print setup); its choice
// becomes the application's printer. False when cancelled or without a printer.
bool PrtAppSetupDialog();

// The manager steps of the module host.
bool PrtModuleInit();
void PrtModuleExit();
