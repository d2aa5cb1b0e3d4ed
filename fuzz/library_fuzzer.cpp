// Feeds arbitrary bytes to the library as a page file: the listing's header reader, then the
// reading of the page as the library panel loads it (the container in library mode, one page).
// The elements of an accepted page go through drawing, hit tests and transformations
// (fuzz/exercise.h). A crash, a leak, undefined behaviour, a name longer than a page can store or
// any other exception than a stream error is a finding.
#include <unistd.h>
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "drawing/app/document.h"
#include "drawing/app/library.h"
#include "fuzz/exercise.h"
#include "platform/vcl/stream.h"

namespace {

using namespace tarvo;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "library_fuzzer: %s\n", what);
  std::abort();
}

std::string& PagePath() {
  static std::string path;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  const char* tmp = std::getenv("TMPDIR");
  PagePath() = std::string(tmp && *tmp ? tmp : "/tmp") + "/library_fuzzer-" +
               std::to_string(::getpid()) + ".LIB";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = PagePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  try {
    const std::string name = ReadLibraryHeader(path);
    if (name.size() > LibraryPageNameLength) Fault("a listed name too long");
    if (size < LibraryHeaderSize && !name.empty()) Fault("a name from a short header");
  } catch (const vcl::EStreamError&) {
    Fault("a written page file could not be opened");
  }
  FileVersion = CurrentFileVersion;
  try {
    vcl::TFileStream f(path, vcl::fmOpenRead);
    TDrawingContainer c = ReadContainer(f, TContainerKind::Library, exercise::Events());
    if (c.Pages.size() != 1) Fault("a library page of other than one page");
    if (c.Pages[0].Fields.PageName.size() > PageNameCapacity) Fault("a page name too long");
    f.SetPosition(15);
    (void)f.ReadInt32();
    if (FileVersion != CurrentFileVersion) Fault("FileVersion changed");
    exercise::Geometry(c.Pages[0].Elements);
  } catch (const vcl::EStreamError&) {
  }
  FileVersion = CurrentFileVersion;
  return 0;
}
