// Feeds arbitrary bytes to the drawing container reader as a drawing, a single page and a library
// page, and to the form file reader. An accepted input must write and read back to the same bytes
// and give pages of names within their field; the elements of its first page go
// through drawing, hit tests and transformations (fuzz/exercise.h). A broken rule, any other
// exception than a stream error, a crash, a leak or undefined behaviour is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "drawing/app/document.h"
#include "fuzz/exercise.h"

namespace {

using namespace tarvo;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "document_fuzzer: %s\n", what);
  std::abort();
}

std::vector<std::uint8_t> Written(const TDrawingContainer& c, TContainerKind kind) {
  vcl::TMemoryStream s;
  WriteContainer(s, c, kind);
  return s.Bytes();
}

void CheckPage(const TPageFields& stored) {
  if (stored.PageName.size() > PageNameCapacity) Fault("a page name too long");
}

void ReadAs(const std::uint8_t* data, std::size_t size, TContainerKind kind, bool exercise) {
  vcl::TMemoryStream in;
  in.WriteBuffer(data, std::int64_t(size));
  in.SetPosition(0);
  TDrawingContainer c;
  try {
    c = ReadContainer(in, kind, exercise::Events());
  } catch (const vcl::EStreamError&) {
    if (FileVersion != CurrentFileVersion) Fault("FileVersion changed by a refused file");
    return;
  }
  if (FileVersion != CurrentFileVersion) Fault("FileVersion changed");
  if (c.Pages.empty()) Fault("a container without pages");
  if (c.ActivePage < 0 || std::size_t(c.ActivePage) >= c.Pages.size()) Fault("active page");
  for (const TPageRecord& p : c.Pages) CheckPage(p.Fields);
  const std::vector<std::uint8_t> first = Written(c, kind);
  vcl::TMemoryStream again;
  again.WriteBuffer(first.data(), std::int64_t(first.size()));
  again.SetPosition(0);
  TDrawingContainer reread;
  try {
    reread = ReadContainer(again, kind, exercise::Events());
  } catch (const vcl::EStreamError&) {
    Fault("a written container does not read back");
  }
  if (again.Position() != again.Size()) Fault("a written container reads back short");
  if (Written(reread, kind) != first) Fault("a written container reads back to other bytes");
  if (exercise) exercise::Geometry(c.Pages[0].Elements);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReadAs(data, size, TContainerKind::Drawing, true);
  ReadAs(data, size, TContainerKind::SinglePage, false);
  ReadAs(data, size, TContainerKind::Library, false);
  vcl::TMemoryStream in;
  in.WriteBuffer(data, std::int64_t(size));
  in.SetPosition(0);
  TElementList form;
  try {
    ReadFormFile(in, form, exercise::Events());
  } catch (const vcl::EStreamError&) {
    if (!form.empty()) Fault("a refused form file left elements");
  }
  if (FileVersion != CurrentFileVersion) Fault("FileVersion changed by a form file");
  return 0;
}
