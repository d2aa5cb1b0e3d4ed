// Hit tests of chains at every mouse move: chains of 10, 1,000 and 100,000 points across an A4
// page shown whole (0.5 pixels a unit), tested at a point off the chain inside its bounds (every
// candidate segment is looked at) and at a point on it; and a crafted chain whose pen is 327680
// units wide, so every band covers the whole device.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>

#include "drawing/model/polyline.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/recording.h"

namespace {

void SetPageMapping(gdi::Canvas& c) {
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(500, 500);
  c.SetViewportOrg(0, 0);
}

// A wave across the page: the points go left to right, up and down 12 times.
template <class Chain>
void Wave(Chain& chain, int n) {
  for (int i = 0; i < n; ++i) {
    const double u = double(i) / (n - 1);
    chain.AddPoint({float(100 + 2700 * u), float(1050 + 800 * std::sin(u * 24 * 3.14159265))});
  }
}

template <class Chain>
void HitTest(benchmark::State& state, int x, int y, std::int32_t penWidth, bool filled) {
  gdi::RecordingDevice device({1600, 1100}, 32);
  gdi::Canvas canvas(device);
  SetPageMapping(canvas);
  Chain chain;
  Wave(chain, int(state.range(0)));
  chain.PenWidth = penWidth;
  chain.NoFill = !filled;
  bool hit = false;
  for (auto _ : state) {
    hit = chain.HitTest(canvas, x, y);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = hit;
  state.SetComplexityN(state.range(0));
}

// Device (640, 200) lies in the chain's bounds, far from every segment.
void BM_PolylineMiss(benchmark::State& state) {
  HitTest<tarvo::TPolyline>(state, 640, 200, 2, false);
}
// Device (50, 525) is on the first point.
void BM_PolylineHitFirst(benchmark::State& state) {
  HitTest<tarvo::TPolyline>(state, 50, 525, 2, false);
}
// The middle of the chain, device (725, 525).
void BM_PolylineHitMiddle(benchmark::State& state) {
  HitTest<tarvo::TPolyline>(state, 725, 525, 2, false);
}
// Off the outline, inside the bounds: the fill decides.
void BM_PolygonFilledMiss(benchmark::State& state) {
  HitTest<tarvo::TPolygon>(state, 640, 200, 2, true);
}
void BM_CraftedWidePen(benchmark::State& state) {
  HitTest<tarvo::TPolyline>(state, 640, 200, 327680, false);
}

BENCHMARK(BM_PolylineMiss)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolylineHitFirst)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolylineHitMiddle)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonFilledMiss)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraftedWidePen)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
