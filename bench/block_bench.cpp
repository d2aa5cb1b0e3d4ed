// Writing and reading an element-list block of 100,000 mixed elements (every kind but bitmaps),
// and the memory the read list takes against the block's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "drawing/model/block.h"
#include "fuzz/samples.h"

namespace {

using namespace tarvo;

// Times how long one fixed element list takes to be saved to a memory stream and loaded back. Both
// benchmarks start from the same generated list, so their block sizes agree. The load also
// measures how far the heap grows while the list is built, which needs the old list freed before
// the next measurement.
constexpr int kElements = 100000;

TElementList Mixed() {
  static const int kinds[] = {ekLinie,  ekKreis,   ekRechteck, ekText,     ekPolyline, ekPolygon,
                              ekGruppe, ekBauteil, ekLPunkt,   ekTextRect, ekKontakt};
  TElementList list;
  for (int i = 0; i < kElements; ++i) {
    // Lays the elements out 400 to a row, 25 units apart: i = 401 gives x = 25, y = 25. The
    // integer division picks the row.
    const float x = float(i % 400) * 25, y = float(i / 400) * 25;
    list.push_back(samples::OfKind(kinds[i % std::size(kinds)], x, y));
  }
  return list;
}

// The editor's handler: texts show what they hold.
const TElementEvents kEvents{[](TElement* sender) {
                               auto* t = static_cast<TText*>(sender);
                               t->DisplayText = t->Text;
                             },
                             nullptr};

std::size_t HeapInUse() {
  // glibc counts arena chunks and separately mmapped blocks apart, and a large vector may land in
  // either, so both are added.
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

void BM_WriteBlock(benchmark::State& state) {
  const TElementList list = Mixed();
  vcl::TMemoryStream s;
  for (auto _ : state) {
    // Rewinding overwrites the previous block, so Position() after the loop is the size of one
    // block.
    s.SetPosition(0);
    SaveElementList(s, list, false);
    benchmark::DoNotOptimize(s.Memory());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * s.Position());
  state.counters["block_bytes"] = double(s.Position());
}
BENCHMARK(BM_WriteBlock)->Unit(benchmark::kMillisecond);

void BM_ReadBlock(benchmark::State& state) {
  vcl::TMemoryStream s;
  samples::Fill(s, samples::BlockBytes(Mixed()));
  double listBytes = 0;
  for (auto _ : state) {
    s.SetPosition(0);
    const std::size_t before = HeapInUse();
    auto list = std::make_unique<TElementList>();
    LoadElementList(s, *list, kEvents);
    listBytes = double(HeapInUse() - before);
    benchmark::DoNotOptimize(list->data());
    state.PauseTiming();
    // Freed with the clock stopped, and before the next round reads the heap.
    list.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * s.Size());
  state.counters["block_bytes"] = double(s.Size());
  state.counters["list_bytes"] = listBytes;
  state.counters["list_per_block"] = listBytes / double(s.Size());
}
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
