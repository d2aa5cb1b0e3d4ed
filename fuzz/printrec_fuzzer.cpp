// Feeds arbitrary bytes to a document's printer record as its archive loads it, with a printer in
// place, then stores the record and loads it again: what was accepted must store to the same bytes
// again, and a refused record must leave the record as it was. The record's blocks go through the
// device-mode field helpers, the device-names parser and the print dialog's filling. A crash, a
// leak, undefined behaviour or a broken rule is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/win/archive.h"
#include "platform/win/printdev.h"
#include "system/ui/printer.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "printrec_fuzzer: %s\n", what);
  std::abort();
}

// A printer that is always there, answering with fixed blocks and capabilities.
class FixedPrinters : public win::PrinterSystem {
 public:
  bool Defaults(QByteArray& m, QByteArray& n) override {
    m = win::DevModeMake("Office", 2, 9, 80);
    n = win::DevNamesMake("cups", "Office", "Office");
    return true;
  }
  bool Caps(const QByteArray&, const QByteArray&, win::PrinterCaps& c) override {
    c = {4800, 6300, 5100, 6600, 150, 150, 600, 600};
    return true;
  }
  bool SetupDialog(QByteArray&, QByteArray&) override { return false; }
  bool JobDialog(const QByteArray&, const QByteArray&, win::PrintJob&) override { return false; }
};

QByteArray Store(PrtControl& c) {
  CArchive ar;
  c.Serialize(ar);
  return ar.Bytes();
}

void Blocks(const QByteArray& devMode, const QByteArray& devNames) {
  for (int offset : {-4, 0, win::kDmOffsetFields, win::kDmOffsetScale, int(devMode.size()) - 2,
                     int(devMode.size()) - 1, int(devMode.size())}) {
    (void)win::BlockU16(devMode, offset);
    (void)win::BlockU32(devMode, offset);
  }
  QByteArray copy = devMode;
  win::BlockSetU16(copy, int(copy.size()) - 1, 1);
  win::BlockSetU32(copy, int(copy.size()) - 3, 1);
  if (copy.size() != devMode.size()) Fault("a block changed its size");
  std::string driver, device, output;
  if (win::DevNamesParse(devNames, driver, device, output)) {
    const QByteArray again = win::DevNamesMake(driver, device, output);
    std::string d2, v2, o2;
    if (!win::DevNamesParse(again, d2, v2, o2) || d2 != driver || v2 != device || o2 != output)
      Fault("device names do not parse back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  static FixedPrinters printers;
  static win::ScopedPrinterSystem scoped(printers);
  PrtModuleInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  PrtControl control;
  const QByteArray before = Store(control);
  CArchive in(bytes);
  control.Serialize(in);
  const QByteArray after = Store(control);
  if (in.Failed() && after != before) Fault("a refused record changed the record");
  // What is stored now loads back to the same record.
  PrtControl again;
  CArchive reload(after);
  again.Serialize(reload);
  if (reload.Failed()) Fault("a stored record does not load");
  if (Store(again) != after) Fault("a stored record loads back to other bytes");
  if (control.PrtScaleGet() < kPrtScaleMin || control.PrtScaleGet() > kPrtScaleMax)
    Fault("a scale out of range in use");
  std::unique_ptr<PrtRecord> record(control.PrtRecordGet());
  if (record) Blocks(record->devMode, record->devNames);
  Blocks(bytes, bytes);
  PrtPrintDialog dialog;
  if (control.PrtSetToPrintDialog(dialog) && dialog.devMode.size() < win::kDevModeSize)
    Fault("a print dialog with a short device mode");
  return 0;
}
