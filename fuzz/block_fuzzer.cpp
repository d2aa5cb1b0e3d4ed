// Feeds arbitrary bytes to the element-list block reader. Whatever it reads must be written,
// read back completely and written again to the same bytes, and then survive drawing, hit tests
// and transformations (fuzz/exercise.h); any other exception than a stream error, a crash, a
// leak or undefined behaviour is a finding.
#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "drawing/model/block.h"
#include "drawing/model/globals.h"
#include "drawing/model/text.h"
#include "fuzz/exercise.h"

namespace {

using namespace tarvo;

void Fail(const char* what) {
  std::fprintf(stderr, "block_fuzzer: %s\n", what);
  std::abort();
}

// The editor's handler fills the display text; doing the same reaches the measuring paths.
const TElementEvents kEvents{
    [](TElement* sender) {
      if (sender && (sender->Kind == ekText || sender->Kind == ekKontakt)) {
        auto* t = static_cast<TText*>(sender);
        t->DisplayText = t->Text;
      }
    },
    nullptr};

std::vector<std::uint8_t> Write(const TElementList& list) {
  vcl::TMemoryStream s;
  SaveElementList(s, list, false);
  return s.Bytes();
}

// Reads the bytes with the reader; a stream error is a rejection, the elements read before it
// stay and must be sound. FileVersion is the current one afterwards whatever happened.
template <class Reader>
void Read(const std::uint8_t* data, std::size_t size, Reader read) {
  FileVersion = CurrentFileVersion;
  vcl::TMemoryStream in;
  in.WriteBuffer(data, std::int64_t(size));
  in.SetPosition(0);
  try {
    read(in);
  } catch (const vcl::EStreamError&) {
  }
  if (FileVersion != CurrentFileVersion) Fail("FileVersion changed");
}

// What was read is written, read back completely and written again to the same bytes.
void CheckRoundTrip(const TElementList& list) {
  const std::vector<std::uint8_t> first = Write(list);
  vcl::TMemoryStream again;
  again.WriteBuffer(first.data(), std::int64_t(first.size()));
  again.SetPosition(0);
  TElementList reread;
  try {
    LoadElementList(again, reread, kEvents);
  } catch (const vcl::EStreamError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fail("a written block does not read back");
  }
  if (again.Position() != again.Size()) Fail("a written block reads back short");
  if (reread.size() != list.size()) Fail("a written block reads back another count");
  if (Write(reread) != first) Fail("a written block reads back to other bytes");
}

}  // namespace

// Fonts and text need the application object; it lives as long as the process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TElementList list;
  Read(data, size, [&](vcl::TStream& s) { LoadElementList(s, list, kEvents); });
  CheckRoundTrip(list);

  // The same bytes as a background file: a version marker, or none (version 40, so the older
  // records are read too), then a block. What it gives is background and writes as current
  // records.
  TElementList background;
  Read(data, size, [&](vcl::TStream& s) { LoadBackgroundBlock(s, background, kEvents); });
  for (const auto& e : background)
    if (!e->Background) Fail("an element read from a background block is not background");
  CheckRoundTrip(background);

  exercise::Geometry(list);
  return 0;
}
