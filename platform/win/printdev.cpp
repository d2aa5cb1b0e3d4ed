/*
 * Builds and reads the two settings blocks that describe a printer choice, and drives Qt's printer
 * and its dialogs from them. Setup turns a pair of blocks into a configured QPrinter, which Caps
 * measures and the two dialog methods show to the user; Defaults goes the other way and makes
 * blocks from the default printer. Block fields pass through little-endian helpers that check
 * bounds, so a short block reads as zeros instead of being overrun. Callers reach the
 * implementation through Printers(), which a ScopedPrinterSystem can redirect.
 */
#include "platform/win/printdev.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>

#include "platform/win/modal.h"

namespace win {
namespace {

PrinterSystem& Builtin() {
  static PrinterSystem system;
  return system;
}

// Null while the built-in system is in use. The pointer does not own what it names, so an
// installed system must outlive its scope.
PrinterSystem* gCurrent = nullptr;

// Subtracting size from the block's length, instead of adding it to offset, keeps a huge offset
// from overflowing. For 148 bytes and size 2 the last accepted offset is 146; a block shorter than
// size gives a negative limit that no offset passes.
bool Inside(const QByteArray& block, int offset, int size) {
  return offset >= 0 && size >= 0 && offset <= block.size() - size;
}

// A text of the block from offset to its zero byte; false when the zero is missing.
bool TextAt(const QByteArray& block, int offset, std::string& out) {
  if (offset < 0 || offset >= block.size()) return false;
  const char* begin = block.constData() + offset;
  const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(block.size() - offset));
  if (!zero) return false;
  out.assign(begin, static_cast<const char*>(zero));
  return true;
}

// A Qt printer set up from the blocks; false when the named printer is unknown.
bool Setup(QPrinter& printer, const QByteArray& devMode, const QByteArray& devNames) {
  std::string driver, device, output;
  if (!DevNamesParse(devNames, driver, device, output)) return false;
  // The device text is in the local 8-bit encoding, the same one Defaults writes.
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(device.c_str()));
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  // A block too short to hold the flags reads as 0 here, so the printer keeps its own paper and
  // orientation.
  const std::uint32_t fields = BlockU32(devMode, kDmOffsetFields);
  if (fields & DM_PAPERSIZE) {
    // A paper number Qt does not know gives an invalid size, and the printer then keeps the size
    // it had.
    const QPageSize size(QPageSize::id(int(BlockU16(devMode, kDmOffsetPaperSize))));
    if (size.isValid()) printer.setPageSize(size);
  }
  if (fields & DM_ORIENTATION)
    printer.setPageOrientation(BlockU16(devMode, kDmOffsetOrientation) == DMORIENT_LANDSCAPE
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
  return true;
}

}  // namespace

std::uint16_t BlockU16(const QByteArray& block, int offset) {
  if (!Inside(block, offset, 2)) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(block.constData() + offset);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t BlockU32(const QByteArray& block, int offset) {
  if (!Inside(block, offset, 4)) return 0;
  // The high half is widened before the shift so that it cannot run into an int's sign bit. Bytes
  // 78 56 34 12 give 0x5678 | 0x1234 << 16 = 0x12345678.
  return BlockU16(block, offset) | std::uint32_t(BlockU16(block, offset + 2)) << 16;
}

void BlockSetU16(QByteArray& block, int offset, std::uint16_t v) {
  if (!Inside(block, offset, 2)) return;
  block[offset] = char(v & 0xFF);
  block[offset + 1] = char(v >> 8);
}

void BlockSetU32(QByteArray& block, int offset, std::uint32_t v) {
  // Checking all four bytes first keeps a value from being half written at the block's end.
  if (!Inside(block, offset, 4)) return;
  BlockSetU16(block, offset, std::uint16_t(v));
  BlockSetU16(block, offset + 2, std::uint16_t(v >> 16));
}

QByteArray DevModeMake(const std::string& device, short orientation, short paperSize, short scale) {
  QByteArray block(kDevModeSize, '\0');
  // At most 31 bytes are copied, so a zero always ends the name. A longer name is cut only here;
  // Setup finds the printer by the full name in the device-names block.
  std::memcpy(block.data(), device.data(), std::min<std::size_t>(device.size(), 31));
  BlockSetU16(block, kDmOffsetSize, kDevModeSize);
  BlockSetU32(block, kDmOffsetFields, DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES);
  BlockSetU16(block, kDmOffsetOrientation, std::uint16_t(orientation));
  BlockSetU16(block, kDmOffsetPaperSize, std::uint16_t(paperSize));
  BlockSetU16(block, kDmOffsetScale, std::uint16_t(scale));
  BlockSetU16(block, kDmOffsetCopies, 1);
  return block;
}

QByteArray DevNamesMake(const std::string& driver, const std::string& device,
                        const std::string& output) {
  QByteArray block(8, '\0');
  const std::string* texts[3] = {&driver, &device, &output};
  for (int i = 0; i < 3; ++i) {
    // The block's size before the append is where the text will start. For "cups", "lp" and "lp"
    // the offsets are 8, 13 and 16, and the block ends at 19 bytes.
    BlockSetU16(block, 2 * i, std::uint16_t(block.size()));
    block.append(texts[i]->c_str(), qsizetype(texts[i]->size() + 1));
  }
  BlockSetU16(block, 6, 1);  // the default printer
  return block;
}

bool DevNamesParse(const QByteArray& block, std::string& driver, std::string& device,
                   std::string& output) {
  // Without a whole header the missing offsets would read as 0 and the header itself would be
  // taken for text.
  if (block.size() < 8) return false;
  // Parsing stops at the first bad text, so earlier outputs may already be filled when the result
  // is false.
  return TextAt(block, BlockU16(block, 0), driver) && TextAt(block, BlockU16(block, 2), device) &&
         TextAt(block, BlockU16(block, 4), output);
}

bool PrinterSystem::Defaults(QByteArray& devMode, QByteArray& devNames) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  const std::string name = info.printerName().toLocal8Bit().toStdString();
  const QPageSize size = info.defaultPageSize();
  // 1 stands in when the printer reports no valid default size or one without a Windows paper
  // number.
  const int paper = size.isValid() ? size.windowsId() : 1;
  devMode = DevModeMake(name, DMORIENT_PORTRAIT, short(paper > 0 ? paper : 1), 100);
  devNames = DevNamesMake("cups", name, name);
  return true;
}

bool PrinterSystem::Caps(const QByteArray& devMode, const QByteArray& devNames, PrinterCaps& caps) {
  QPrinter printer(QPrinter::HighResolution);
  if (!Setup(printer, devMode, devNames)) return false;
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  caps.horzRes = page.width();
  caps.vertRes = page.height();
  caps.physicalWidth = paper.width();
  caps.physicalHeight = paper.height();
  // The distance from the paper's corner to the printable area, both measured in device pixels.
  caps.physicalOffsetX = page.x() - paper.x();
  caps.physicalOffsetY = page.y() - paper.y();
  caps.logPixelsX = caps.logPixelsY = printer.resolution();
  return true;
}

bool PrinterSystem::SetupDialog(QByteArray& devMode, QByteArray& devNames) {
  QPrinter printer(QPrinter::HighResolution);
  if (!Setup(printer, devMode, devNames)) return false;
  QPageSetupDialog dialog(&printer);
  // Nothing has been written yet, so a cancelled dialog leaves both blocks as they were.
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  const QPageLayout layout = printer.pageLayout();
  BlockSetU16(
      devMode, kDmOffsetOrientation,
      layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
  const int paper = layout.pageSize().windowsId();
  if (paper > 0) BlockSetU16(devMode, kDmOffsetPaperSize, std::uint16_t(paper));
  // The flags are added to the old ones so that other fields stay marked as set; Setup ignores a
  // field whose flag is missing.
  BlockSetU32(devMode, kDmOffsetFields,
              BlockU32(devMode, kDmOffsetFields) | DM_ORIENTATION | DM_PAPERSIZE);
  return true;
}

bool PrinterSystem::JobDialog(const QByteArray& devMode, const QByteArray& devNames,
                              PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  Setup(printer, devMode, devNames);  // an unnamed printer prints to a file
  printer.setCopyCount(std::max(job.copies, 1));
  printer.setCollateCopies(job.collate);
  printer.setFromTo(0, 0);
  // A backwards range such as 5 to 3, or one starting at 0, is not passed on, and the dialog opens
  // without a page range.
  if (!job.allPages && job.fromPage > 0 && job.toPage >= job.fromPage) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(job.fromPage, job.toPage);
  }
  QPrintDialog dialog(&printer);
  if (job.maxPage >= job.minPage && job.minPage > 0) dialog.setMinMax(job.minPage, job.maxPage);
  QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
  options.setFlag(QAbstractPrintDialog::PrintToFile, job.toFileEnabled);
  options.setFlag(QAbstractPrintDialog::PrintPageRange, true);
  options.setFlag(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOptions(options);
  if (ExecModal(dialog) != QDialog::Accepted) return false;
  job.copies = printer.copyCount();
  job.collate = printer.collateCopies();
  // Every choice other than a page range counts as all pages, and fromPage and toPage then keep
  // their former values.
  job.allPages = printer.printRange() != QPrinter::PageRange;
  if (!job.allPages) {
    job.fromPage = printer.fromPage();
    job.toPage = printer.toPage();
  }
  // Only the fact that output goes to a file is reported; the file's name stays in the local
  // printer object.
  job.toFile = job.toFileEnabled && !printer.outputFileName().isEmpty();
  return true;
}

PrinterSystem& Printers() {
  return gCurrent ? *gCurrent : Builtin();
}

// The system in place before is remembered and put back at the end, so scopes must end in the
// reverse order of their start.
ScopedPrinterSystem::ScopedPrinterSystem(PrinterSystem& system) : outer_(gCurrent) {
  gCurrent = &system;
}

ScopedPrinterSystem::~ScopedPrinterSystem() {
  gCurrent = outer_;
}

}  // namespace win
