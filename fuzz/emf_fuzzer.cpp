// Plays arbitrary bytes as an enhanced metafile onto a small raster canvas: as they are, into the
// whole surface, and with the header's file size set to the length of the bytes (so that inserted
// and erased bytes reach the records), into a mirrored target. The canvas's state must come back
// as it was, whatever the bytes. A crash, a leak, undefined behaviour, a hang or a broken rule is a
// finding.
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/emf_play.h"
#include "platform/gdi/raster.h"

namespace {

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "emf_fuzzer: %s\n", rule);
  std::abort();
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
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);
  canvas.pen = {gdi::RGB(1, 2, 3), 2, gdi::psDash, gdi::pmXor};
  canvas.brush = {gdi::RGB(4, 5, 6), gdi::bsCross};
  const gdi::Region clip = gdi::Region::FromRect(2, 2, 60, 40);
  canvas.SelectClipRegion(&clip);
  std::vector<std::uint8_t> sized(data, data + size);
  if (sized.size() >= 52)
    for (int i = 0; i < 4; ++i) sized[48 + i] = std::uint8_t(size >> (8 * i));
  const struct {
    std::span<const std::uint8_t> file;
    gdi::Rect target;
  } plays[] = {{bytes, {0, 0, 64, 48}}, {sized, {60, 40, 4, 8}}};
  for (const auto& play : plays) {
    gdi::PlayEnhMetaFile(canvas, play.file, play.target);
    if (!(canvas.pen == gdi::Pen{gdi::RGB(1, 2, 3), 2, gdi::psDash, gdi::pmXor}) ||
        !(canvas.brush == gdi::Brush{gdi::RGB(4, 5, 6), gdi::bsCross}))
      Broken("the pen or brush is not given back");
    if (canvas.GetMapMode() != gdi::MM_TEXT || !(canvas.GetWindowOrg() == gdi::Point{0, 0}))
      Broken("the mapping is not given back");
    if (!canvas.ClipRegion() || !(canvas.ClipRegion()->Bounds() == gdi::Rect{2, 2, 60, 40}))
      Broken("the clip is not given back");
  }
  device.Flush();
  return 0;
}
