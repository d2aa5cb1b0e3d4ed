// Writes the seed corpus of the block fuzzer: one block per element kind, a block of all kinds
// and an empty block. Usage: make_corpus <folder>
#include <cmath>
#include <cstdio>
#include <memory>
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

  // Long chains: a polyline of 1000 points with a pen 327680 units wide (every band covers the
  // device, so a hit test that builds the whole region stalls), and a filled polygon of 3000.
  TElementList chains;
  auto wide = std::make_unique<TPolyline>();
  auto ring = std::make_unique<TPolygon>();
  for (int i = 0; i < 1000; ++i) wide->AddPoint({float(i * 3), float((i % 7) * 11)});
  for (int i = 0; i < 3000; ++i)
    ring->AddPoint({float(500 + (i % 2 ? 300 : 200) * std::cos(i * 0.0021)),
                    float(500 + (i % 2 ? 300 : 200) * std::sin(i * 0.0021))});
  wide->PenWidth = 327680;
  ring->NoFill = false;
  TElementList one;
  one.push_back(std::move(wide));
  WriteBlock(dir + "/chain-wide-pen.blk", one);
  chains.push_back(std::move(ring));
  WriteBlock(dir + "/chain-long-polygon.blk", chains);
  return 0;
}
