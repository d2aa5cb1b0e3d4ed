// The library's formatted print against the C library's snprintf, on the same mix of formats:
// integers with widths, precision and flags, strings and characters.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "system/core/str.h"
#include "system/core/str_bounded.h"

namespace {

char buffer[256];

// One pass over the mix; F is the formatting call under test.
template <class F>
void Mix(F&& print, int i) {
  print("%d", i);
  print("%5d|%-6d|%+d", i, -i, i);
  print("%08X|%#x|%#o", i * 2654435761u, i, i);
  print("%5.3d|%-4x|%u", i & 7, i & 255, i * 40503u);
  print("Loc: 0x%lx (%ld)", 0x7f00dead0000L + i, 0x7f00dead0000L + i);
  print("%s", "Unknown error occurred.");
  print("Kova Module '%s'  Location %-12s|%.3s", "Zentrik", "main", "abcdef");
  print("%c%c%3c|%-3c", 'a' + (i & 15), 'b', 'c', 'd');
}

void BM_Strsprintf(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Mix([](const char* f, auto... a) { benchmark::DoNotOptimize(Strsprintf(buffer, f, a...)); },
        ++i);
    benchmark::ClobberMemory();
  }
}

void BM_Strsnprintf(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Mix([](const char* f,
           auto... a) { benchmark::DoNotOptimize(Strsnprintf(buffer, sizeof buffer, f, a...)); },
        ++i);
    benchmark::ClobberMemory();
  }
}

void BM_snprintf(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Mix([](const char* f,
           auto... a) { benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, f, a...)); },
        ++i);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_snprintf);
BENCHMARK(BM_Strsprintf);
BENCHMARK(BM_Strsnprintf);
BENCHMARK_MAIN();
