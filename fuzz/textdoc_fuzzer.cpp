// Feeds arbitrary bytes to the text document as a file it opens, into a view as the library's
// document windows have. An opened file saved unchanged must keep its bytes; one refused must leave
// the document as it was. A crash, a leak, undefined behaviour or a broken rule is a finding.
#include <unistd.h>
#include <QApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "system/host/textdoc.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "textdoc_fuzzer: %s\n", what);
  std::abort();
}

std::string& Folder() {
  static std::string path;
  return path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  const char* tmp = std::getenv("TMPDIR");
  Folder() =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/textdoc_fuzzer-" + std::to_string(::getpid());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in = Folder() + ".txt", out = Folder() + ".out";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(in, std::ios::binary | std::ios::trunc) << bytes;
  CPadView view(nullptr);
  CPadDoc doc;
  doc.Attach(nullptr, &view);
  doc.SetDocumentText("before");
  std::string reason;
  if (!doc.OnOpenDocument(in, &reason)) {
    if (reason.empty()) Fault("refused without a reason");
    if (doc.Text() != "before" || !doc.Path().empty()) Fault("a refused file changed the document");
    return 0;
  }
  if (doc.IsModified()) Fault("an opened file is modified");
  if (!doc.OnSaveDocument(out)) Fault("an opened file could not be saved");
  if (Read(out) != bytes) Fault("a file saved unchanged lost its bytes");
  // Changed, it is written from its text with the file's line ends and reads back to that text.
  const std::string text = doc.Text() + "\nend";
  doc.SetDocumentText(text);
  view.document()->setModified(true);
  if (!doc.OnSaveDocument(out)) Fault("a changed file could not be saved");
  CPadView view2(nullptr);
  CPadDoc back;
  back.Attach(nullptr, &view2);
  if (!back.OnOpenDocument(out, &reason)) Fault("a saved file does not open");
  if (back.Text() != text) Fault("a saved file reads back to another text");
  ::unlink(out.c_str());
  return 0;
}
