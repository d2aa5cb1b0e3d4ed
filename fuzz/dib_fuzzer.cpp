// Feeds arbitrary bytes to the BMP decoder alone, without drawing, so that it runs fast: as the
// image of a bitmap record (its size field trusted) and as a whole file. What decodes must write,
// decode again to the same pixels, keep them through four turns and two flips of each kind, and
// become a picture for drawing. A crash, a leak, undefined behaviour or a broken rule is a finding.
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/gdi/dib.h"

namespace {

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "dib_fuzzer: %s\n", rule);
  std::abort();
}

void Check(const gdi::Dib& d) {
  const std::vector<std::uint8_t> written = d.WriteBmp();
  std::size_t pos = 0;
  const gdi::Dib back = gdi::Dib::ReadBmp(written, pos);  // throws = a broken writer
  if (pos != written.size()) Broken("a written image reads back short");
  if (!(back == d)) Broken("a written image reads back to other pixels");
  gdi::Dib turned = d;
  for (int i = 0; i < 4; ++i) turned.Rotate90();
  turned.FlipHorizontal();
  turned.FlipHorizontal();
  turned.FlipVertical();
  turned.FlipVertical();
  if (!(turned == d)) Broken("four turns and two flips change the pixels");
  if (d.ToQImage().isNull()) Broken("a decoded image gives no picture");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    std::size_t pos = 0;
    const gdi::Dib d = gdi::Dib::ReadBmp(bytes, pos);
    if (pos > size) Broken("read past the image");
    if (d.Source().size() != pos) Broken("the kept image is not the bytes read");
    if (d.WriteBmp() != std::vector<std::uint8_t>(data, data + pos))
      Broken("an unchanged image does not write back its bytes");
    Check(d);
  } catch (const gdi::EBitmapError&) {
  }
  try {
    Check(gdi::Dib::ReadBmpFile(bytes));
  } catch (const gdi::EBitmapError&) {
  }
  return 0;
}
