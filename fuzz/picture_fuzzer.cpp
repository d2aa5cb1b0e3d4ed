// Feeds arbitrary bytes to the picture walks as an opcode stream in either byte order: measuring,
// converting both ways, playing into a window that records what it is given, and duplicating with
// a turn. A crash, a hang, a leak, undefined behaviour, or a conversion that does not give the
// same bytes back is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "system/ui/picture.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

// Fonts need the application object; it lives as long as the process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "picture_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const ePicFormat format = (data[0] & 1) ? ePicFormatSwapped : ePicFormatNative;
  const ePicMirrorRotate modes[] = {ePicTurnLeft,        ePicTurnRight,      ePicTurnHalf,
                                    ePicUnchanged,       ePicRisingDiagonal, ePicFallingDiagonal,
                                    ePicMirrorLeftRight, ePicMirrorTopBottom};
  const ePicMirrorRotate mode = modes[(data[0] >> 1) & 7];
  ++data;
  --size;

  PicPicture p(format);
  std::uint8_t* b = p.PicBufferAlloc(ULONG(size));
  if (!b) return 0;
  if (size) std::memcpy(b, data, size);
  const std::vector<std::uint8_t> original(data, data + size);

  Check(p.PicSize() <= size, "size beyond the data");
  // A conversion that succeeds is undone exactly by the one back.
  const ePicFormat other = format == ePicFormatNative ? ePicFormatSwapped : ePicFormatNative;
  if (p.PicTransmogrify(other) == ePicErrorNone) {
    Check(p.PicTransmogrify(format) == ePicErrorNone, "conversion back failed");
    Check(std::memcmp(p.PicBufferGet(), original.data(), size) == 0, "conversion lost bytes");
  } else {
    Check(p.PicFormatGet() == format, "failed conversion changed the format");
    Check(size == 0 || std::memcmp(p.PicBufferGet(), original.data(), size) == 0,
          "failed conversion changed the bytes");
  }

  // Played into a recording window; the picture is recorded again.
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  LRCT frame{0, 0, 1400, 1400};
  if (w->WinPictureCaptureStart(&frame)) {
    w->WinDrawPicture(LPNT{0, 0}, &p, nullptr);
    std::unique_ptr<PicPicture> again(w->WinPictureCaptureStop());
    if (again) Check(again->PicSize() > 0, "a recording without its end");
  }
  std::unique_ptr<PicPicture> copy(p.PicDuplicate(mode));
  if (copy) Check(copy->PicSize() > 0, "a duplicate without its end");
  LRCT r;
  p.PicRectGet(&r);
  return 0;
}
