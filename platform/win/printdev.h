#pragma once
// The printers of the system as the library's printer settings see them: the default printer's
// settings blocks (the device mode and the device names that stored documents carry), the
// capabilities of a printer's device, and the print setup dialog.
//
// The device-mode block keeps the layout stored documents use; only the fields named here are
// read or written, everything else in a block is kept as it came.

#include <QByteArray>
#include <cstdint>
#include <string>

namespace win {

// Device-mode block: size and field offsets, and the flags that say which fields are set.
inline constexpr int kDevModeSize = 148;
inline constexpr int kDevModeFieldsEnd = 54;  // the block up to and with the scale
inline constexpr int kDmOffsetSize = 36;
inline constexpr int kDmOffsetFields = 40;
inline constexpr int kDmOffsetOrientation = 44;
inline constexpr int kDmOffsetPaperSize = 46;
inline constexpr int kDmOffsetScale = 52;
inline constexpr int kDmOffsetCopies = 54;
inline constexpr int kDmOffsetCollate = 68;
inline constexpr std::uint32_t DM_ORIENTATION = 0x1;
inline constexpr std::uint32_t DM_PAPERSIZE = 0x2;
inline constexpr std::uint32_t DM_SCALE = 0x10;
inline constexpr std::uint32_t DM_COPIES = 0x100;
inline constexpr std::uint32_t DM_COLLATE = 0x8000;
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;

// Little-endian fields of a block; reads outside the block give 0, writes outside do nothing.
std::uint16_t BlockU16(const QByteArray& block, int offset);
std::uint32_t BlockU32(const QByteArray& block, int offset);
void BlockSetU16(QByteArray& block, int offset, std::uint16_t v);
void BlockSetU32(QByteArray& block, int offset, std::uint32_t v);

// A device-mode block for a printer of that name with these fields set.
QByteArray DevModeMake(const std::string& device, short orientation, short paperSize, short scale);

// Device-names block: four 16-bit offsets (driver, device, output, default flag), then the
// zero-terminated texts.
QByteArray DevNamesMake(const std::string& driver, const std::string& device,
                        const std::string& output);
// The three texts; false when an offset or a text's end lies outside the block.
bool DevNamesParse(const QByteArray& block, std::string& driver, std::string& device,
                   std::string& output);

// What an information context of a printer tells (device capabilities, in its dots).
struct PrinterCaps {
  int horzRes = 0, vertRes = 0;               // printable area
  int physicalWidth = 0, physicalHeight = 0;  // the paper
  int physicalOffsetX = 0, physicalOffsetY = 0;
  int logPixelsX = 0, logPixelsY = 0;
};

// What the print job dialog shows and changes.
struct PrintJob {
  int copies = 1;
  bool collate = true;
  bool allPages = true;
  int fromPage = 0, toPage = 0, minPage = 1, maxPage = 1;
  bool toFileEnabled = false;
  bool toFile = false;
};

// The system's printers. The default implementation asks Qt's printing; tests install their own.
class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // The default printer's settings blocks; false when there is no printer.
  virtual bool Defaults(QByteArray& devMode, QByteArray& devNames);
  // The capabilities of the printer the blocks name; false when it cannot be reached.
  virtual bool Caps(const QByteArray& devMode, const QByteArray& devNames, PrinterCaps& caps);
  // The print setup dialog on these blocks; true with the chosen blocks on OK.
  virtual bool SetupDialog(QByteArray& devMode, QByteArray& devNames);
  // The print job dialog; true when the job is to start, with the chosen settings.
  virtual bool JobDialog(const QByteArray& devMode, const QByteArray& devNames, PrintJob& job);
};

PrinterSystem& Printers();

// Puts a printer system in place while it lives; they nest.
class ScopedPrinterSystem {
 public:
  explicit ScopedPrinterSystem(PrinterSystem& system);
  ~ScopedPrinterSystem();
  ScopedPrinterSystem(const ScopedPrinterSystem&) = delete;
  ScopedPrinterSystem& operator=(const ScopedPrinterSystem&) = delete;

 private:
  PrinterSystem* outer_;
};

}  // namespace win
