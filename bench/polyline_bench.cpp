// Polylines drawn through the elements onto a raster image, beside the same device primitives
// drawn with QPainter directly. The page is an A4 sheet exported at 300 dpi (3500 x 2500 pixels);
// half of the polylines are dashed, a quarter of all two-coloured. And hit tests of long outlines.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "drawing/model/polyline.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/recording.h"

namespace {

constexpr int kLines = 10000;
constexpr int kPoints = 10;
constexpr int kWidth = 3500;
constexpr int kHeight = 2500;
constexpr double kZoom = 3500.0 / 2970.0;

void SetPageMapping(gdi::Canvas& c) {
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  const auto v = static_cast<std::int32_t>(std::lrint(1000 * kZoom));
  c.SetViewportExt(v, v);
  c.SetViewportOrg(0, 0);
}

std::vector<std::unique_ptr<tarvo::TPolyline>> MakePage() {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> x(0, 2970), y(0, 2100), step(-150, 150);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
  std::vector<std::unique_ptr<tarvo::TPolyline>> page;
  for (int i = 0; i < kLines; ++i) {
    auto pl = std::make_unique<tarvo::TPolyline>();
    tarvo::TFloatPoint p{x(rng), y(rng)};
    for (int k = 0; k < kPoints; ++k) {
      pl->AddPoint(p);
      p = {p.x + step(rng), p.y + step(rng)};
    }
    pl->PenColor = colour(rng);
    pl->PenWidth = 1 + i % 4;
    pl->DashPattern = i % 2 ? std::uint8_t(1 + (i / 2) % 4) : 0;
    pl->TwoColour = i % 4 == 1;
    pl->SecondColor = colour(rng);
    page.push_back(std::move(pl));
  }
  return page;
}

void DrawPage(gdi::Canvas& canvas, const std::vector<std::unique_ptr<tarvo::TPolyline>>& page) {
  SetPageMapping(canvas);
  for (const auto& pl : page) pl->Draw(canvas);
}

const std::vector<std::unique_ptr<tarvo::TPolyline>>& Page() {
  static const auto page = [] {
    auto p = MakePage();
    // The editor's handler: put the page mapping back after a dashed line.
    return p;
  }();
  return page;
}

void Wire(gdi::Canvas& canvas) {
  for (const auto& pl : Page())
    pl->OnSetupCanvas = [&canvas](tarvo::TElement*) { SetPageMapping(canvas); };
}

void BM_Elements(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);
  Wire(canvas);
  for (auto _ : state) {
    state.PauseTiming();
    image.fill(Qt::white);
    state.ResumeTiming();
    DrawPage(canvas, Page());
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The primitives the elements hand the device, replayed with one painter.
void BM_DirectQPainter(benchmark::State& state) {
  gdi::RecordingDevice recorder({kWidth, kHeight}, 32);
  gdi::Canvas canvas(recorder);
  Wire(canvas);
  DrawPage(canvas, Page());
  struct Prim {
    bool line;
    QPolygon points;
    QPen pen;
  };
  std::vector<Prim> prims;
  for (const auto& r : recorder.records) {
    if (r.op != gdi::RecordingDevice::Op::Line && r.op != gdi::RecordingDevice::Op::Polyline)
      continue;
    QPolygon poly;
    for (const gdi::Point& p : r.points) poly.append(QPoint(p.x, p.y));
    const gdi::Color c = r.state.pen.color;
    QPen pen(QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c)));
    pen.setWidth(r.state.pen.width <= 1 ? 0 : r.state.pen.width);
    pen.setCapStyle(r.state.pen.width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    prims.push_back({r.op == gdi::RecordingDevice::Op::Line, poly, pen});
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    image.fill(Qt::white);
    state.ResumeTiming();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Prim& prim : prims) {
      p.setPen(prim.pen);
      if (prim.line)
        p.drawLine(prim.points[0], prim.points[1]);
      else
        p.drawPolyline(prim.points);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["primitives"] = double(prims.size());
}

// The same recorded primitives handed straight to the raster device: what the device costs
// beside QPainter, without the elements and the canvas.
void BM_RasterDeviceReplay(benchmark::State& state) {
  gdi::RecordingDevice recorder({kWidth, kHeight}, 32);
  gdi::Canvas canvas(recorder);
  Wire(canvas);
  DrawPage(canvas, Page());
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  for (auto _ : state) {
    state.PauseTiming();
    image.fill(Qt::white);
    state.ResumeTiming();
    for (const auto& r : recorder.records) {
      if (r.op == gdi::RecordingDevice::Op::Line)
        device.Line(r.points[0], r.points[1], r.state);
      else if (r.op == gdi::RecordingDevice::Op::Polyline)
        device.Polyline(r.points, r.state);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// Hit tests on an A4 page at the largest zoom (10 pixels a unit), scrolled to its middle: the
// mouse over the sheet asks this of the elements under it at every move.
void SetMaxZoomMapping(gdi::Canvas& c) {
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(10000, 10000);
  c.SetViewportOrg(-14000, -10000);
}

// A line across the whole page.
void BM_HitTestPageDiagonal(benchmark::State& state) {
  gdi::RecordingDevice device({1600, 1000}, 32);
  gdi::Canvas canvas(device);
  SetMaxZoomMapping(canvas);
  tarvo::TPolyline line;
  line.AddPoint({0, 0});
  line.AddPoint({2970, 2100});
  for (auto _ : state) benchmark::DoNotOptimize(line.HitTest(canvas, 850, 500));
}

// A filled regular polygon of 100 corners filling the page.
void BM_HitTestPagePolygon(benchmark::State& state) {
  gdi::RecordingDevice device({1600, 1000}, 32);
  gdi::Canvas canvas(device);
  SetMaxZoomMapping(canvas);
  tarvo::TPolygon polygon;
  for (int i = 0; i < 100; ++i) {
    const double a = i * 2 * std::numbers::pi / 100;
    polygon.AddPoint({float(1485 + 1000 * std::cos(a)), float(1050 + 1000 * std::sin(a))});
  }
  polygon.NoFill = false;
  for (auto _ : state) benchmark::DoNotOptimize(polygon.HitTest(canvas, 850, 500));
}

BENCHMARK(BM_Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestPageDiagonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestPagePolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterDeviceReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
