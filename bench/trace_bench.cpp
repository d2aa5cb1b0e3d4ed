// The cost of tracing: every traced function stores a code at entry and at exit.
#include <benchmark/benchmark.h>

#include "system/core/trace.h"

namespace {

constexpr std::uint32_t kEntry = TracePackedCode(0, 1, 44, 0x100);
constexpr std::uint32_t kExit = TracePackedCode(0, 1, 44, 0x10F);

[[gnu::noinline]] int TracedFunction(int v) {
  TraceCode(kEntry);
  benchmark::DoNotOptimize(v);
  TraceCode(kExit);
  return v;
}

void BM_TraceCode(benchmark::State& state) {
  TraceInit();
  std::uint32_t code = kEntry;
  for (auto _ : state) {
    TraceCode(code);
    ++code;
  }
}
BENCHMARK(BM_TraceCode);

void BM_TraceData(benchmark::State& state) {
  TraceInit();
  std::uint32_t v = 0;
  for (auto _ : state) TraceData(++v);
}
BENCHMARK(BM_TraceData);

// One traced entry and exit around a call that does nothing else.
void BM_TracedEntryAndExit(benchmark::State& state) {
  TraceInit();
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TracedFunction(++v));
}
BENCHMARK(BM_TracedEntryAndExit);

}  // namespace

BENCHMARK_MAIN();
