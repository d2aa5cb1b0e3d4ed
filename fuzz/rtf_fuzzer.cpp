// Feeds arbitrary bytes to the components list's rich-text reader as the open command does. What
// it accepts is written out and read back, which must give the same paragraphs, and is put into a
// text document. A crash, a hang, a leak, undefined behaviour or a list that does not read back is
// a finding.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "drawing/editor/components_list.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto list =
      tarvo::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!list) {
    if (error.empty()) {
      std::fprintf(stderr, "rtf_fuzzer: refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  const auto back = tarvo::ReadRtf(tarvo::WriteRtf(*list));
  if (!back || *back != *list) {
    std::fprintf(stderr, "rtf_fuzzer: a written list does not read back\n");
    std::abort();
  }
  QTextDocument doc;
  tarvo::FillListDocument(doc, *list, 1.0);
  return 0;
}
