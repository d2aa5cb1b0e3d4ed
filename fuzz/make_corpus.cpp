// Writes the seed corpus of the block fuzzer: one block per element kind, a block of all kinds
// and an empty block. Usage: make_corpus <folder>
#include <cstdio>
#include <string>

#include "fuzz/samples.h"
#include "platform/vcl/stream.h"

namespace {

using namespace tarvo;

const char* const kKindNames[] = {"line",     "ellipse", "rectangle", "text",
                                  "polyline", "polygon", "group",     "component",
                                  "junction", "bitmap",  "textblock", "pinlabel"};

void WriteBlock(const std::string& path, const TElementList& list) {
  vcl::TFileStream f(path, vcl::fmCreate);
  SaveElementList(f, list, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int kind = 0; kind <= ekKontakt; ++kind) {
    TElementList one;
    one.push_back(samples::OfKind(kind));
    char name[64];
    std::snprintf(name, sizeof name, "/kind-%02d-%s.blk", kind, kKindNames[kind]);
    WriteBlock(dir + name, one);
  }
  WriteBlock(dir + "/all-kinds.blk", samples::AllKinds());
  WriteBlock(dir + "/empty.blk", {});
  return 0;
}
