/*
 * Keeps one printer for the whole application and a settings record in each control, and carries
 * orientation, paper and scale between the record and Windows device-mode blocks. The
 * application's printer is fetched on first use and cached until it is marked stale. A control
 * seeds its record from that cache; a later scale change, accepted dialog or loaded record ends in
 * UpdateCached, which writes the record's settings into the shared printer and recomputes the page
 * size from its capabilities. Storing writes a tagged list, and loading also accepts an older form
 * holding just a page height and width.
 */
#include "system/ui/printer.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "system/core/ini.h"
#include "system/core/trace.h"
#include "system/core/trace_files.h"

namespace {

// A stored record opens with signature, version and start tag and closes with the end tag. Bits 8
// to 11 of a tag tell the size of its value: 0x8303 has two bytes, 0x8506 a length and bytes. A
// new tag has to follow this scheme, or readers that do not know it cannot step over it.
constexpr std::uint16_t kSignature = 0x5555;
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kTagStart = 0x8001;
constexpr std::uint16_t kTagEnd = 0x8102;
constexpr std::uint16_t kTagScale = 0x8303;
constexpr std::uint16_t kTagOrientation = 0x8304;
constexpr std::uint16_t kTagPaperSize = 0x8305;
constexpr std::uint16_t kTagDevMode = 0x8506;
constexpr std::uint16_t kTagDevNames = 0x8507;
// A printer's settings blocks are a few kilobytes; a larger one in a document is corrupt.
constexpr std::uint32_t kMaxBlock = 1u << 20;

// Locations passed to Err; each is used at one place, so a trace entry points to a single failure.
constexpr std::uint32_t kLocBadMargins = 1;
constexpr std::uint32_t kLocDevModeSmall = 20;
constexpr std::uint32_t kLocDevNamesSmall = 22;
constexpr std::uint32_t kLocNoRecord = 258;
constexpr std::uint32_t kLocDialogDevMode = 530;

// Two flags, so that a lookup that found no printer is remembered too and not repeated until the
// cache is marked stale.
struct AppPrinter {
  bool fetched = false;
  bool present = false;
  QByteArray devMode, devNames;
};

struct State {
  AppPrinter app;
  int centre = -1;  // "PrinterCenterImage" not read yet
};

// Built on the first call, so it is ready whatever order static objects in other files are
// constructed in.
State& S() {
  static State s;
  return s;
}

void Err(eErrorLevel level, std::uint32_t location) {
  ERR(level, kTraceModuleSystem, kTraceFilePrinter, location, nullptr, 0);
}

// a * b / c rounded half away from zero; 0 for a zero divisor.
LONG MulDivRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  // Widened before multiplying, because the product of two LONGs can pass 32 bits.
  const long long n = static_cast<long long>(a) * b;
  // Numerator and divisor are doubled so that half the divisor can be added without a fraction: 7
  // * 1 / 2 gives (14 + 2) / 4 = 4. The work is done on magnitudes and the sign put back
  // afterwards, so -7 gives -4.
  const long long q = (2 * (n < 0 ? -n : n) + (c < 0 ? -c : c)) / (2 * (c < 0 ? -c : c));
  const long long r = (n < 0) != (c < 0) ? -q : q;
  return static_cast<LONG>(std::clamp<long long>(r, INT32_MIN, INT32_MAX));
}

bool InScale(SHORT s) {
  return s >= kPrtScaleMin && s <= kPrtScaleMax;
}

// The setting is read once and kept as 0 or 1; PrtModuleInit puts back -1, which makes the next
// call read it again.
bool Centring() {
  State& s = S();
  if (s.centre < 0) {
    char value[32];
    IniGetString(eIniSettings, "System", "PrinterCenterImage", "On", value, sizeof value);
    s.centre = QString::fromLatin1(value).compare("On", Qt::CaseInsensitive) == 0;
  }
  return s.centre == 1;
}

void HexDump(const char* title, const QByteArray& block) {
  std::string line = title;
  // Room for two digits, a space and the terminating zero.
  char hex[4];
  for (unsigned char c : block) {
    std::snprintf(hex, sizeof hex, "%02X ", c);
    line += hex;
  }
  TraceNote(line.c_str());
}

}  // namespace

// ---- The application's printer ----

bool PrtAppDefaultsGet(QByteArray* devMode, QByteArray* devNames) {
  AppPrinter& a = S().app;
  // The answer is cached whether or not a printer was found; PrtDefaultsStale or PrtModuleExit
  // leads to a new lookup.
  if (!a.fetched) {
    a.devMode.clear();
    a.devNames.clear();
    a.present = win::Printers().Defaults(a.devMode, a.devNames);
    a.fetched = true;
  }
  // The outputs are left as they were, so callers can keep values they had put there before.
  if (!a.present) return false;
  if (devMode) *devMode = a.devMode;
  if (devNames) *devNames = a.devNames;
  return true;
}

void PrtAppDefaultsSet(const QByteArray& devMode, const QByteArray& devNames) {
  AppPrinter& a = S().app;
  // Installing a pair counts as a fetch; otherwise the next PrtAppDefaultsGet would replace it
  // with the system's default printer.
  a.fetched = true;
  // Tests for null, not for empty: a block of zero bytes still counts as a printer being present.
  a.present = !devMode.isNull() || !devNames.isNull();
  a.devMode = devMode;
  a.devNames = devNames;
}

void PrtDefaultsStale() {
  // The old blocks stay in memory until the next PrtAppDefaultsGet clears and refills them.
  S().app.fetched = false;
}

bool PrtAppCapsGet(win::PrinterCaps& caps) {
  QByteArray devMode, devNames;
  if (!PrtAppDefaultsGet(&devMode, &devNames)) return false;
  return win::Printers().Caps(devMode, devNames, caps);
}

bool PrtAppSetupDialog() {
  // The dialog works on local copies, so cancelling it or an exception leaves the cached printer
  // unchanged.
  QByteArray devMode, devNames;
  if (!PrtAppDefaultsGet(&devMode, &devNames)) return false;
  try {
    if (!win::Printers().SetupDialog(devMode, devNames)) return false;
  } catch (const std::exception&) {
    TraceNote("Exception on PrtDlgSetup");
    return false;
  }
  PrtAppDefaultsSet(devMode, devNames);
  return true;
}

bool PrtModuleInit() {
  S().centre = -1;
  PrtDefaultsStale();
  return true;
}

void PrtModuleExit() {
  // The fresh object has fetched false, so a later use would look the printer up again.
  S().app = AppPrinter{};
}

// ---- Page metrics ----

bool PrtPrintableRectGet(const win::PrinterCaps& caps, LRCT* rect) {
  if (!rect) return false;
  // Without centring the rectangle is the whole printable area, starting at the printable origin.
  LONG w = caps.horzRes, h = caps.vertRes;
  LONG left = 0, top = 0;
  if (Centring()) {
    const LONG P = caps.physicalWidth, Q = caps.physicalHeight;
    const LONG x = caps.physicalOffsetX, y = caps.physicalOffsetY;
    // The larger of two opposite margins is used on both sides. For paper 5100 dots wide with 4800
    // printable at offset 100, the right margin is 200, so hm is 200, the width 4700 and left 100.
    const LONG hm = std::max(x, P - x - w), vm = std::max(y, Q - y - h);
    if (hm < 0 || vm < 0 || 2 * hm >= P || 2 * vm >= Q) {
      // The printer's figures do not add up: print from the printable origin.
      Err(eErrorLevelLow, kLocBadMargins);
    } else {
      w = P - 2 * hm;
      h = Q - 2 * vm;
      // Coordinates count from the printable origin and not from the paper's edge, so the physical
      // offset is taken off.
      left = hm - x;
      top = vm - y;
    }
  }
  rect->left = left;
  rect->top = top;
  rect->right = left + w;
  rect->bottom = top + h;
  return true;
}

void PrtMetricsRefresh(PrtRecord& record, const win::PrinterCaps& caps) {
  LRCT r;
  PrtPrintableRectGet(caps, &r);
  LONG width = 0, height = 0;
  // A resolution of zero or less leaves both sizes at 0, which the range test below turns into the
  // default page.
  if (caps.logPixelsX > 0 && caps.logPixelsY > 0) {
    width = MulDivRound(r.right - r.left, 1008, caps.logPixelsX);
    height = MulDivRound(r.bottom - r.top, 1008, caps.logPixelsY);
  }
  // At 1008 units to the inch the accepted range is 1 to 1000 inches: 4800 dots at 600 per inch
  // give 8064, or 8 inches. One side out of range replaces both sides and the resolution, so the
  // four values stay consistent.
  if (width < 1008 || width > 1008000 || height < 1008 || height > 1008000) {
    record.pageWidth = 8064;
    record.pageHeight = 10080;
    record.resolutionWidth = record.resolutionHeight = 300;
    return;
  }
  record.pageWidth = width;
  record.pageHeight = height;
  record.resolutionWidth = caps.logPixelsX;
  record.resolutionHeight = caps.logPixelsY;
}

// ---- The control ----

PrtControl::PrtControl() {
  // A failed allocation must not throw from the constructor; the control then lives on without a
  // record, which is why the methods test record_ first.
  record_ = new (std::nothrow) PrtRecord;
  if (!record_) {
    Err(eErrorLevelMedium, kLocNoRecord);
    return;
  }
  PrtRecord& r = *record_;
  // An 8 by 10.5 inch page at 300 dots per inch, which stands if the printer's capabilities cannot
  // be had.
  r.pageWidth = 8064;
  r.pageHeight = 10584;
  r.resolutionWidth = r.resolutionHeight = 300;
  SHORT scale = 100, orientation = 1, paper = 1;
  QByteArray devMode, devNames;
  if (!PrtAppDefaultsGet(&devMode, &devNames)) {
    TraceNote("PrtControl::PrtControl - GetPrinterDeviceDefaults failed");
  } else {
    if (devMode.isNull()) {
      TraceNote("PrtControl::PrtControl - no hDevMode");
    } else {
      // The three settings are read only from a block long enough to hold them. A shorter one is
      // dumped to the trace but still kept in the record.
      if (devMode.size() < win::kDevModeFieldsEnd) {
        HexDump("Invalid DEVMODE ", devMode);
      } else {
        // Windows marks the members of a device mode that are in use with bits in its fields word;
        // an unmarked one leaves the default of 100 percent, portrait or paper 1.
        const std::uint32_t fields = win::BlockU32(devMode, win::kDmOffsetFields);
        if (fields & win::DM_ORIENTATION)
          orientation = SHORT(win::BlockU16(devMode, win::kDmOffsetOrientation));
        if (fields & win::DM_PAPERSIZE)
          paper = SHORT(win::BlockU16(devMode, win::kDmOffsetPaperSize));
        if (fields & win::DM_SCALE) scale = SHORT(win::BlockU16(devMode, win::kDmOffsetScale));
      }
      r.devMode = devMode;
    }
    // The DEVNAMES header is four 16-bit words, so a block of 7 bytes or fewer cannot name a
    // device.
    if (devNames.size() <= 7) {
      TraceNote("PrtControl::PrtControl - no hDevNames");
    } else {
      win::PrinterCaps caps;
      if (win::Printers().Caps(devMode, devNames, caps))
        PrtMetricsRefresh(r, caps);
      else
        TraceNote("No DC");
      r.devNames = devNames;
    }
  }
  r.copies = 1;
  r.collate = 1;
  r.allPages = 1;
  r.fromPage = -1;
  r.toPage = -1;
  r.minPage = 1;
  r.maxPage = 1;
  r.printToFileEnabled = 0;
  r.printToFile = 0;
  r.setupInJob = 1;
  r.orientation = orientation;
  r.paperSize = paper;
  // Comes last because it runs UpdateCached, which copies the orientation and paper set above into
  // the application's printer. It also brings a driver's scale into range, so 0 becomes 20.
  PrtScaleSet(scale);
}

PrtControl::~PrtControl() {
  delete record_;
}

bool PrtControl::PrtIsAvailable() {
  return record_ && !record_->devMode.isNull();
}

LONG PrtControl::PrtRecordSize() {
  return LONG(sizeof(PrtRecord));
}

PrtRecord* PrtControl::PrtRecordGet() {
  if (!record_) return nullptr;
  // Changes to this copy reach the control only when it is handed back through PrtRecordSet.
  return new (std::nothrow) PrtRecord(*record_);
}

bool PrtControl::PrtRecordSet(PrtRecord* record) {
  if (!record_ || !record) return false;
  *record_ = *record;
  // Both branches end in UpdateCached. An unusable scale is replaced, not moved to the nearest
  // limit: 10 becomes 100, whereas PrtScaleSet would make it 20.
  if (!InScale(record_->scale))
    PrtScaleSet(100);
  else
    UpdateCached();
  return true;
}

// Settings the block does not mark as in use keep the record's values. The scale is stored
// unchecked; PrtScaleGet screens it when it is read.
void PrtControl::TakeDevMode(const QByteArray& devMode) {
  if (devMode.size() >= win::kDevModeFieldsEnd) {
    const std::uint32_t fields = win::BlockU32(devMode, win::kDmOffsetFields);
    if (fields & win::DM_ORIENTATION)
      record_->orientation = SHORT(win::BlockU16(devMode, win::kDmOffsetOrientation));
    if (fields & win::DM_PAPERSIZE)
      record_->paperSize = SHORT(win::BlockU16(devMode, win::kDmOffsetPaperSize));
    if (fields & win::DM_SCALE) record_->scale = SHORT(win::BlockU16(devMode, win::kDmOffsetScale));
  }
  record_->devMode = devMode;
}

bool PrtControl::PrtDlgSetup() {
  if (!record_) return false;
  try {
    PrtPrintDialog dialog;
    if (!PrtSetToPrintDialog(dialog)) return false;
    if (!win::Printers().SetupDialog(dialog.devMode, dialog.devNames)) return false;
    // A block too short for a whole device mode is ignored and the record keeps its earlier one.
    if (dialog.devMode.size() >= win::kDevModeSize) TakeDevMode(dialog.devMode);
    if (!dialog.devNames.isNull()) record_->devNames = dialog.devNames;
    UpdateCached();
    return true;
  } catch (const std::exception&) {
    TraceNote("Exception on PrtDlgSetup");
    return false;
  }
}

bool PrtControl::PrtDlgJob() {
  if (!record_) return false;
  PrtRecord& r = *record_;
  win::PrintJob job;
  job.copies = r.copies;
  job.collate = r.collate != 0;
  job.allPages = r.allPages != 0;
  job.fromPage = r.fromPage;
  job.toPage = r.toPage;
  job.minPage = r.minPage;
  job.maxPage = r.maxPage;
  job.toFileEnabled = r.printToFileEnabled != 0;
  job.toFile = r.printToFile != 0;
  QByteArray devMode = r.devMode, devNames = r.devNames;
  // Without device names both blocks are taken from the application's printer, so that they
  // describe the same device; with no such printer the record's own go to the dialog.
  if (devNames.isNull()) PrtAppDefaultsGet(&devMode, &devNames);
  if (!win::Printers().JobDialog(devMode, devNames, job)) return false;
  // The job holds plain ints and the record 16-bit values: 70000 copies become 32767 and 0 becomes
  // 1. Page numbers may stay at -1, the constructor's starting value.
  r.copies = SHORT(std::clamp(job.copies, 1, 0x7FFF));
  r.collate = job.collate;
  r.allPages = job.allPages;
  r.fromPage = SHORT(std::clamp(job.fromPage, -1, 0x7FFF));
  r.toPage = SHORT(std::clamp(job.toPage, -1, 0x7FFF));
  r.printToFile = job.toFileEnabled && job.toFile;
  UpdateCached();
  return true;
}

LONG PrtControl::PrtResolutionHeightGet() {
  return record_ ? record_->resolutionHeight : 0;
}
LONG PrtControl::PrtResolutionWidthGet() {
  return record_ ? record_->resolutionWidth : 0;
}
LONG PrtControl::PrtPageHeightGet() {
  return record_ ? record_->pageHeight : 0;
}
LONG PrtControl::PrtPageWidthGet() {
  return record_ ? record_->pageWidth : 0;
}

SHORT PrtControl::PrtDocCopiesGet() {
  if (!record_) return 0;
  // The count goes to either the document or the page, so the product of the two getters is the
  // stored number: 3 collated copies are three runs of single pages.
  return record_->collate ? record_->copies : SHORT(1);
}

SHORT PrtControl::PrtPageCopiesGet() {
  if (!record_) return 0;
  return record_->collate ? SHORT(1) : record_->copies;
}

void PrtControl::PrtCopiesSet(SHORT copies) {
  if (record_) record_->copies = copies;
}

bool PrtControl::PrtCollateGet() {
  return record_ && record_->collate;
}

void PrtControl::PrtCollateSet(bool collate) {
  if (record_) record_->collate = collate;
}

void PrtControl::PrtPageGet(bool* all, SHORT* from, SHORT* to, SHORT* min, SHORT* max) {
  if (!record_) return;
  if (all) *all = record_->allPages != 0;
  if (from) *from = record_->fromPage;
  if (to) *to = record_->toPage;
  if (min) *min = record_->minPage;
  if (max) *max = record_->maxPage;
}

void PrtControl::PrtPageSet(bool all, SHORT from, SHORT to, SHORT min, SHORT max) {
  if (!record_) return;
  record_->allPages = all;
  record_->fromPage = from;
  record_->toPage = to;
  record_->minPage = min;
  record_->maxPage = max;
}

void PrtControl::PrtFileGet(bool* enabled, bool* toFile) {
  if (enabled) *enabled = true;
  if (toFile) *toFile = record_ && record_->printToFile;
}

void PrtControl::PrtFileSet(bool enabled, bool toFile) {
  if (!record_) return;
  record_->printToFileEnabled = enabled;
  // Disabling print to file also drops the choice, so enabling it later does not bring it back.
  record_->printToFile = enabled && toFile;
}

void PrtControl::PrtSetupInJobDisable() {
  if (record_) record_->setupInJob = 0;
}

void PrtControl::PrtSetupInJobEnable() {
  if (record_) record_->setupInJob = 1;
}

SHORT PrtControl::PrtScaleGet() {
  if (!record_) return 0;
  // The record can hold a scale outside the range, from a device mode or a loaded document.
  return InScale(record_->scale) ? record_->scale : SHORT(100);
}

SHORT PrtControl::PrtScaleMaxGet() {
  return kPrtScaleMax;
}

SHORT PrtControl::PrtScaleMinGet() {
  return kPrtScaleMin;
}

void PrtControl::PrtScaleSet(SHORT scale) {
  if (!record_) return;
  record_->scale = std::clamp(scale, kPrtScaleMin, kPrtScaleMax);
  UpdateCached();
}

// The application's printer takes the document's orientation, paper and scale, and the page
// metrics come from its device.
void PrtControl::UpdateCached() {
  if (!record_) return;
  try {
    QByteArray devMode, devNames;
    // Without an application printer the record keeps the page size and resolution it has.
    if (!PrtAppDefaultsGet(&devMode, &devNames)) return;
    if (devMode.size() < win::kDevModeSize) {
      Err(eErrorLevelLow, kLocDevModeSmall);
    } else {
      // Values other than 2 are written as portrait, so the block gets a valid orientation
      // whatever a document held.
      const SHORT orientation = record_->orientation == 2 ? SHORT(2) : SHORT(1);
      win::BlockSetU16(devMode, win::kDmOffsetOrientation, std::uint16_t(orientation));
      win::BlockSetU16(devMode, win::kDmOffsetPaperSize, std::uint16_t(record_->paperSize));
      win::BlockSetU16(devMode, win::kDmOffsetScale, std::uint16_t(PrtScaleGet()));
      // The bits are added to those already set: the three new values count as in use and the
      // other members keep their state.
      win::BlockSetU32(devMode, win::kDmOffsetFields,
                       win::BlockU32(devMode, win::kDmOffsetFields) | win::DM_ORIENTATION |
                           win::DM_PAPERSIZE | win::DM_SCALE);
      PrtAppDefaultsSet(devMode, devNames);
    }
    if (devNames.size() <= 7) {
      Err(eErrorLevelLow, kLocDevNamesSmall);
      return;
    }
    win::PrinterCaps caps;
    // When the capabilities cannot be had, the earlier metrics stay in place.
    if (win::Printers().Caps(devMode, devNames, caps)) PrtMetricsRefresh(*record_, caps);
  } catch (const std::exception&) {
    TraceNote("Exception in PrtUpdateCached 1");
  }
}

bool PrtControl::PrtSetToPrintDialog(PrtPrintDialog& dialog) {
  if (!record_) return false;
  try {
    PrtRecord& r = *record_;
    // Blocks too short to use are removed from the record itself, so that the fallback below
    // applies to them as well.
    if (!r.devMode.isNull() && r.devMode.size() < win::kDevModeSize) r.devMode = QByteArray();
    if (!r.devNames.isNull() && r.devNames.size() < 8) r.devNames = QByteArray();
    dialog.devMode = r.devMode;
    dialog.devNames = r.devNames;
    if (dialog.devMode.isNull()) {
      QByteArray devNames;
      PrtAppDefaultsGet(&dialog.devMode, &devNames);
      // The application's names fill in only where the record has none; a document's own device is
      // not replaced.
      if (dialog.devNames.isNull()) dialog.devNames = devNames;
    }
    // A null block has size 0, so this also covers the case of no application printer.
    if (dialog.devMode.size() < win::kDevModeSize) {
      Err(eErrorLevelLow, kLocDialogDevMode);
      return false;
    }
    win::BlockSetU16(dialog.devMode, win::kDmOffsetOrientation,
                     std::uint16_t(r.orientation == 2 ? 2 : 1));
    win::BlockSetU16(dialog.devMode, win::kDmOffsetPaperSize, std::uint16_t(r.paperSize));
    win::BlockSetU16(dialog.devMode, win::kDmOffsetScale, std::uint16_t(PrtScaleGet()));
    win::BlockSetU32(dialog.devMode, win::kDmOffsetFields,
                     win::BlockU32(dialog.devMode, win::kDmOffsetFields) | win::DM_ORIENTATION |
                         win::DM_PAPERSIZE | win::DM_SCALE);
    return true;
  } catch (const std::exception&) {
    TraceNote("Exception on PrtSetToPrintDialog");
    return false;
  }
}

// ---- The stored record ----

namespace {

// The size of a tag's value from its bits 8 to 11; -1 for a length-prefixed one.
int TagSize(std::uint16_t tag) {
  // For 0x8304 the shift and mask leave 3, a two-byte value. Kinds not listed have no value after
  // the tag.
  switch ((tag >> 8) & 0xF) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 4;
    case 5:
      return -1;
    case 6:
      return 16;
    default:
      return 0;
  }
}

void WriteBlock(CArchive& ar, std::uint16_t tag, const QByteArray& block) {
  ar.WriteU16(tag);
  ar.WriteU32(std::uint32_t(block.size()));
  ar.Write(block.constData(), std::size_t(block.size()));
}

// A length-prefixed value: false for a corrupt length. A length of 0 or below has no bytes.
bool ReadBlock(CArchive& ar, QByteArray* out) {
  std::uint32_t n = 0;
  if (!ar.ReadU32(n)) return false;
  // Taken as signed, so a stored 0xFFFFFFFF is -1 and counts as empty.
  const auto length = static_cast<std::int32_t>(n);
  if (length <= 0) {
    // Empty but not null: Serialize leaves out null blocks, so the difference survives another
    // save.
    if (out) *out = QByteArray("", 0);
    return true;
  }
  // Checked before allocating, so that a damaged length cannot ask for a huge buffer.
  if (n > kMaxBlock || n > ar.Remaining()) return false;
  QByteArray bytes(qsizetype(n), '\0');
  if (!ar.Read(bytes.data(), n)) return false;
  // With a null out the bytes are still consumed, which is how blocks under unknown tags are
  // passed over.
  if (out) *out = bytes;
  return true;
}

}  // namespace

void PrtControl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kSignature);
    ar.WriteU16(kVersion);
    ar.WriteU16(kTagStart);
    // Without a record the start and end tags are still written, so the result loads as a record
    // with no settings.
    if (record_) {
      ar.WriteU16(kTagScale);
      ar.WriteU16(std::uint16_t(record_->scale));
      ar.WriteU16(kTagOrientation);
      ar.WriteU16(std::uint16_t(record_->orientation));
      ar.WriteU16(kTagPaperSize);
      ar.WriteU16(std::uint16_t(record_->paperSize));
      if (!record_->devMode.isNull()) WriteBlock(ar, kTagDevMode, record_->devMode);
      if (!record_->devNames.isNull()) WriteBlock(ar, kTagDevNames, record_->devNames);
    }
    ar.WriteU16(kTagEnd);
    return;
  }

  // These four bytes are either signature and version or, in the older form, the low and high
  // halves of the page height.
  std::uint16_t first = 0, second = 0;
  if (!ar.ReadU16(first) || !ar.ReadU16(second)) return;
  if (first == kSignature && second == kVersion) {
    // Read into a copy, so that a corrupt record changes nothing.
    PrtRecord read = record_ ? *record_ : PrtRecord{};
    std::uint16_t tag = 0;
    if (!ar.ReadU16(tag) || tag != kTagStart) {
      ar.Fail();
      TraceNote("PrtControl::Serialize - no start tag");
      return;
    }
    for (;;) {
      if (!ar.ReadU16(tag)) {
        TraceNote("PrtControl::Serialize - record ends early");
        return;
      }
      if (tag == kTagEnd) break;
      std::uint16_t v = 0;
      bool ok = true;
      switch (tag) {
        case kTagScale:
          ok = ar.ReadU16(v);
          read.scale = SHORT(v);
          break;
        case kTagOrientation:
          ok = ar.ReadU16(v);
          read.orientation = SHORT(v);
          break;
        case kTagPaperSize:
          ok = ar.ReadU16(v);
          read.paperSize = SHORT(v);
          break;
        case kTagDevMode:
          ok = ReadBlock(ar, &read.devMode);
          break;
        case kTagDevNames:
          ok = ReadBlock(ar, &read.devNames);
          break;
        default: {
          // An unknown tag is stepped over by the size it encodes, so added settings do not stop
          // the rest from loading.
          const int size = TagSize(tag);
          ok = size < 0 ? ReadBlock(ar, nullptr) : ar.Skip(std::size_t(size));
        }
      }
      if (!ok) {
        ar.Fail();
        TraceNote("PrtControl::Serialize - corrupt record");
        return;
      }
    }
    // Tested after the loop, so that a control without a record still moves the archive past the
    // end tag.
    if (!record_) return;
    *record_ = read;
    UpdateCached();
    return;
  }

  // A record from before the signature: the page height and width it was laid out for.
  std::uint32_t width = 0;
  if (!ar.ReadU32(width)) return;
  if (!record_) return;
  // The low half comes first: 0x2760 and 0 give 10080, which is 10 inches.
  const LONG storedHeight = LONG(std::uint32_t(first) | std::uint32_t(second) << 16);
  const LONG storedWidth = LONG(width);
  const long long m = std::max(record_->pageHeight, record_->pageWidth);
  const long long scale = record_->scale;
  long long rescaled = scale;
  // Equal sides count as landscape.
  if (storedWidth < storedHeight) {
    record_->orientation = 1;
    // Scales by the ratio of the current longer side to the stored one: a side of 10080 now, 12600
    // stored and 100 percent give 80. The division drops the fraction.
    if (storedHeight != 0) rescaled = m * scale / storedHeight;
  } else {
    record_->orientation = 2;
    if (storedWidth != 0) rescaled = m * scale / storedWidth;
  }
  // Clamped while still wide, because narrowing a large result to SHORT first could turn it into
  // an unrelated value.
  PrtScaleSet(SHORT(std::clamp<long long>(rescaled, kPrtScaleMin, kPrtScaleMax)));
}
