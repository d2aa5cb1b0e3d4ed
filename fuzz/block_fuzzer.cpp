// Feeds arbitrary bytes to the element-list block reader. Whatever it reads must be written,
// read back completely and written again to the same bytes; any other exception than a stream
// error, a crash, a leak or undefined behaviour is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "drawing/model/block.h"
#include "drawing/model/globals.h"
#include "drawing/model/text.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FileVersion = CurrentFileVersion;
  vcl::TMemoryStream in;
  in.WriteBuffer(data, std::int64_t(size));
  in.SetPosition(0);
  TElementList list;
  try {
    LoadElementList(in, list, kEvents);
  } catch (const vcl::EStreamError&) {
    // The elements read before the failure stay and must be sound.
  }
  if (FileVersion != CurrentFileVersion) Fail("FileVersion changed");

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
  return 0;
}
