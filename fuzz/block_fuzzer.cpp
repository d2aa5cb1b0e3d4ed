// Feeds arbitrary bytes to the element-list block reader, as a block and as a background file,
// and puts what it read through drawing, hit tests and transformations (fuzz/exercise.h). A
// broken rule of those, any other exception than a stream error, a crash, a leak or undefined
// behaviour is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/exercise.h"

// Fonts and text need the application object; it lives as long as the process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::exercise::Reading r = tarvo::exercise::Read(data, size);
  if (!r.fault.empty()) {
    std::fprintf(stderr, "block_fuzzer: %s\n", r.fault.c_str());
    std::abort();
  }
  tarvo::exercise::Geometry(r.list);
  return 0;
}
