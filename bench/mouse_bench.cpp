// What the page does at each mouse move: finding the element under the mouse on pages of 1,000
// and 10,000 elements (also with long polylines whose boxes hold the point), and one step of a
// drag of 1,000 selected elements (the outline erased and drawn again).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>

#include "drawing/editor/editor.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "platform/vcl/scrollbox.h"

namespace {

using namespace tarvo;

void Fill(TEditor& e, int count, unsigned seed, float width = 2900, float height = 2050) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0, width), y(0, height), size(10, 120);
  for (int i = 0; i < count; ++i) {
    const float x0 = x(rng), y0 = y(rng), w = size(rng), h = size(rng);
    std::unique_ptr<TElement> el;
    switch (i % 5) {
      case 0: {
        auto l = std::make_unique<TLinie>();
        l->P1 = {x0, y0};
        l->P2 = {x0 + w, y0 + h};
        el = std::move(l);
        break;
      }
      case 1: {
        auto r = std::make_unique<TRechteck>();
        r->Rect = {x0, y0, x0 + w, y0 + h};
        el = std::move(r);
        break;
      }
      case 2: {
        auto k = std::make_unique<TKreis>();
        k->Rect = {x0, y0, x0 + w, y0 + h};
        el = std::move(k);
        break;
      }
      case 3: {
        auto p = std::make_unique<TPolyline>();
        for (int k = 0; k < 5; ++k) p->AddPoint({x0 + k * w / 4, y0 + (k % 2) * h});
        el = std::move(p);
        break;
      }
      default: {
        auto t = std::make_unique<TText>();
        t->Position = {x0, y0};
        t->SetText("R" + std::to_string(i));
        el = std::move(t);
        break;
      }
    }
    SetElementEvents(*el, e.ElementEvents());
    e.Elements.push_back(std::move(el));
  }
}

// A wire of 1,000 points zigzagging over the whole page.
std::unique_ptr<TPolyline> LongWire(float y0) {
  auto p = std::make_unique<TPolyline>();
  for (int k = 0; k < 1000; ++k) p->AddPoint({2.9f * k, y0 + (k % 2) * 40.0f});
  return p;
}

struct Page {
  explicit Page(int elements, int wires = 0, float width = 2900, float height = 2050) {
    box.resize(1200, 800);
    ed = new TEditor(box.ClientArea());
    ed->SetZoom(1);
    box.show();
    QApplication::processEvents();
    Fill(*ed, elements, 4711, width, height);
    for (int i = 0; i < wires; ++i) {
      auto w = LongWire(200.0f + 150.0f * float(i));
      SetElementEvents(*w, ed->ElementEvents());
      ed->Elements.push_back(std::move(w));
    }
  }
  vcl::TScrollBoxEx box;
  TEditor* ed;
};

void BM_ElementAt(benchmark::State& state) {
  Page page(int(state.range(0)), int(state.range(1)));
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> px(0, 1199), py(0, 799);
  std::vector<gdi::Point> points;
  for (int i = 0; i < 256; ++i) points.push_back({px(rng), py(rng)});
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    TElement* e = page.ed->ElementAt(points[i++ % points.size()]);
    hits += e != nullptr;
    benchmark::DoNotOptimize(e);
  }
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}

// Inside the box of a long wire: the wire itself is tested.
void BM_ElementAtOnLongWire(benchmark::State& state) {
  Page page(int(state.range(0)), 1);
  std::size_t i = 0;
  for (auto _ : state) {
    // Along the wire's box, on and between its segments.
    const gdi::Point p{int(100 + (i++ * 37) % 1000), 215};
    benchmark::DoNotOptimize(page.ed->ElementAt(p));
  }
}

void BM_DragStep(benchmark::State& state) {
  // The selection must have room to move on the page.
  Page page(1000, 0, 1500, 1000);
  TEditor& e = *page.ed;
  for (const auto& el : e.Elements) el->Selected = true;
  e.UpdateSelectionFrame();
  // Press on a selected element, then the first step (which takes the undo snapshot and makes
  // the outline copies) before timing.
  TElement* first = nullptr;
  gdi::Point at{};
  for (int y = 100; y < 700 && !first; y += 7) {
    for (int x = 100; x < 1100 && !first; x += 7) {
      if ((first = e.ElementAt({x, y}))) at = {x, y};
    }
  }
  if (!first) {
    state.SkipWithError("no element under the mouse");
    return;
  }
  e.MouseDown(vcl::mbLeft, vcl::ssLeft, at.x, at.y);
  e.MouseMove(vcl::ssLeft, at.x + 20, at.y + 20);
  int step = 0;
  for (auto _ : state) {
    const int d = 30 + 10 * (step++ % 2);  // a new grid offset each step
    e.MouseMove(vcl::ssLeft, at.x + d, at.y + d);
  }
  e.MouseUp(vcl::mbLeft, 0, at.x + 20, at.y + 20);
}

BENCHMARK(BM_ElementAt)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 4})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementAtOnLongWire)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
