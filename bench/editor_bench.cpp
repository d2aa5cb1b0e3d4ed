// A full repaint of a page of 10,000 mixed elements (1,000 of them texts) at zoom 1 into the
// editor's back buffer, beside the same page drawn without the editor, the same primitives handed
// to the raster device and drawn with QPainter directly (page, grid and elements each time); one
// undo snapshot of that page and one undo.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <random>
#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/junction.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/recording.h"

namespace {

// Measures repainting and undo on one editor page that all the benchmarks share. The page is drawn
// at four depths: through the editor, through the elements onto a raster device, as recorded
// primitives replayed on that device, and as the same primitives drawn by QPainter. Comparing
// neighbouring figures shows what each layer adds. The recording is made once from the shared
// page, so a benchmark that changes the page has to put it back before it returns.
constexpr int kElements = 10000;
constexpr int kTexts = 1000;

void FillPage(tarvo::TEditor& e) {
  // The fixed seed makes the page the same in each run. Any added, removed or reordered draw from
  // rng changes the elements after it, and with them the figures.
  std::mt19937 rng(4711);
  std::uniform_real_distribution<float> x(0, 2900), y(0, 2050), size(10, 120);
  std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
  for (int i = 0; i < kElements; ++i) {
    const float x0 = x(rng), y0 = y(rng), w = size(rng), h = size(rng);
    std::unique_ptr<tarvo::TElement> el;
    // Every tenth element is a text, 1,000 of the 10,000. The others choose their kind by i % 9: i
    // = 11 gives 2, a line, and i = 17 gives 8, a junction point.
    if (i % 10 == 0) {
      auto t = std::make_unique<tarvo::TText>();
      t->Position = {x0, y0};
      t->SetText("R" + std::to_string(i) + " 4k7");
      el = std::move(t);
    } else {
      switch (i % 9) {
        case 0:
        case 1:
        case 2: {
          auto l = std::make_unique<tarvo::TLinie>();
          l->P1 = {x0, y0};
          l->P2 = {x0 + w, y0 + h};
          el = std::move(l);
          break;
        }
        case 3:
        case 4: {
          auto r = std::make_unique<tarvo::TRechteck>();
          r->Rect = {x0, y0, x0 + w, y0 + h};
          // Odd numbers are filled, even ones are outlines: i = 3 is filled, i = 4 is not.
          r->NoFill = i % 2 == 0;
          r->FillColor = colour(rng);
          el = std::move(r);
          break;
        }
        case 5: {
          auto k = std::make_unique<tarvo::TKreis>();
          k->Rect = {x0, y0, x0 + w, y0 + h};
          el = std::move(k);
          break;
        }
        case 6: {
          auto p = std::make_unique<tarvo::TPolyline>();
          // A zigzag of five points: with w = 100 they lie at x0, x0 + 25, up to x0 + 100, with y
          // switching between y0 and y0 + h.
          for (int k = 0; k < 5; ++k) p->AddPoint({x0 + k * w / 4, y0 + (k % 2) * h});
          el = std::move(p);
          break;
        }
        case 7: {
          auto p = std::make_unique<tarvo::TPolygon>();
          p->Points = {{x0, y0 + h}, {x0 + w / 2, y0}, {x0 + w, y0 + h}};
          p->NoFill = false;
          p->FillColor = colour(rng);
          el = std::move(p);
          break;
        }
        default: {
          auto d = std::make_unique<tarvo::TLPunkt>();
          d->Centre = {x0, y0};
          el = std::move(d);
          break;
        }
      }
    }
    el->PenColor = colour(rng);
    // The handlers must come from the editor that receives the element, because drawing calls back
    // through them to set up the canvas.
    el->OnTextChanged = e.ElementEvents().OnTextChanged;
    el->OnSetupCanvas = e.ElementEvents().OnSetupCanvas;
    e.Elements.push_back(std::move(el));
  }
}

tarvo::TEditor& Page() {
  // Built on the first call, which must come after main has made the QApplication. Only the
  // pointer is static, so the editor isn't destroyed during static destruction, when the
  // application object is already gone.
  static tarvo::TEditor* editor = [] {
    auto* e = new tarvo::TEditor;
    e->SetZoom(1.0f);
    FillPage(*e);
    // One repaint up front keeps first-time work out of the benchmark that happens to run first.
    e->Repaint();
    return e;
  }();
  return *editor;
}

void BM_EditorRepaint(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  for (auto _ : state) {
    e.Repaint();
    benchmark::DoNotOptimize(e.BackBuffer().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

// The same elements drawn through the model onto a raster image without the editor: what the
// elements and the device cost by themselves.
void BM_ElementsOnRaster(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  QImage image(e.Width(), e.Height(), QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);
  // 1000 logical units map to 1000 pixels with the origin at 0, which is the page at zoom 1.
  const auto map = [&] {
    canvas.SetMapMode(gdi::MM_ISOTROPIC);
    canvas.SetWindowExt(1000, 1000);
    canvas.SetViewportExt(1000, 1000);
    canvas.SetViewportOrg(0, 0);
  };
  for (auto _ : state) {
    // The background is given in device pixels, and the canvas still carries the page mapping from
    // the previous round.
    canvas.SetMapMode(gdi::MM_TEXT);
    canvas.brush = {0xF2FEFF, gdi::bsSolid};
    canvas.FillRect({0, 0, e.Width(), e.Height()});
    map();
    e.DrawGrid(canvas);
    for (const auto& el : e.Elements) {
      // Set again for each element, so that a mapping changed while one element draws doesn't
      // carry over to the next.
      map();
      el->Draw(canvas);
    }
    // Flushing inside the loop makes drawing still held back by the device count towards this
    // round, before the image is looked at.
    device.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

// What a repaint of the page hands the device.
const gdi::RecordingDevice& Recorded() {
  static const gdi::RecordingDevice* recorded = [] {
    tarvo::TEditor& e = Page();
    auto* recorder = new gdi::RecordingDevice({e.Width(), e.Height()}, 32);
    gdi::Canvas canvas(*recorder);
    // The elements map through the editor's handler; give them the recording canvas's mapping.
    canvas.SetMapMode(gdi::MM_ISOTROPIC);
    canvas.SetWindowExt(1000, 1000);
    canvas.SetViewportExt(1000, 1000);
    canvas.SetViewportOrg(0, 0);
    canvas.brush = {0xF2FEFF, gdi::bsSolid};
    // At 1000 to 1000 with the origin at 0, logical units equal pixels, so this covers the same
    // area as the fill under MM_TEXT in BM_ElementsOnRaster.
    canvas.FillRect({0, 0, e.Width(), e.Height()});
    e.DrawGrid(canvas);
    for (const auto& el : e.Elements) {
      canvas.SetMapMode(gdi::MM_ISOTROPIC);
      el->Draw(canvas);
    }
    return recorder;
  }();
  return *recorded;
}

// The recorded primitives handed straight to the raster device: what the device costs by itself.
void BM_RasterDeviceReplay(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  const gdi::RecordingDevice& recorder = Recorded();
  QImage image(e.Width(), e.Height(), QImage::Format_RGB32);
  gdi::RasterDevice device(image);
  using Op = gdi::RecordingDevice::Op;
  for (auto _ : state) {
    for (const auto& r : recorder.records) {
      switch (r.op) {
        case Op::Line:
          device.Line(r.points[0], r.points[1], r.state);
          break;
        case Op::Polyline:
          device.Polyline(r.points, r.state);
          break;
        case Op::Polygon:
          device.Polygon(r.points, r.state);
          break;
        case Op::Rectangle:
          device.Rectangle(r.rect, r.state);
          break;
        case Op::FillRect:
          device.FillRect(r.rect, r.state);
          break;
        case Op::Ellipse:
          device.Ellipse(r.rect, r.state);
          break;
        case Op::RoundRect:
          device.RoundRect(r.rect, r.corner, r.state);
          break;
        case Op::TextOut:
          device.TextOut(r.points[0], r.text, nullptr, r.state);
          break;
        // Other recorded operations are skipped here, and BM_DirectQPainter skips the same ones;
        // the two switches must handle the same set to stay comparable.
        default:
          break;
      }
    }
    device.Flush();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

// What the elements hand the device, replayed with one painter straight onto an image.
void BM_DirectQPainter(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  const gdi::RecordingDevice& recorder = Recorded();
  QImage image(e.Width(), e.Height(), QImage::Format_RGB32);
  const auto qc = [](gdi::Color c) {
    // The channels are passed one by one because QColor would read a single number as QRgb, whose
    // byte order is not that of a Windows colour value.
    return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
  };
  // Fonts and strings are converted before the clock starts, so the loop times painting and not
  // conversion. They are stored in the order of the TextOut records.
  std::vector<QFont> fonts;
  std::vector<QString> texts;
  for (const auto& r : recorder.records) {
    if (r.op == gdi::RecordingDevice::Op::TextOut) {
      fonts.push_back(gdi::QtFont(r.state.font));
      texts.push_back(gdi::Cp1252ToQString(r.text));
    }
  }
  for (auto _ : state) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Index of the next prepared font and string. It advances only at a TextOut record, which
    // keeps it in step with the loop that filled the two vectors.
    std::size_t t = 0;
    for (const auto& r : recorder.records) {
      QPen pen(qc(r.state.pen.color));
      // Width 0 is Qt's cosmetic pen, one pixel wide under any transform; recorded widths of 0 and
      // 1 both become that.
      pen.setWidth(r.state.pen.width <= 1 ? 0 : r.state.pen.width);
      if (r.state.pen.width > 1) {
        // Wide pens have round ends and joins on the device; QPainter's default square ends and
        // bevel joins would be other, cheaper figures.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
      }
      p.setPen(r.state.pen.style == gdi::psClear ? QPen(Qt::NoPen) : pen);
      p.setBrush(r.state.brush.style == gdi::bsClear ? QBrush(Qt::NoBrush)
                                                     : QBrush(qc(r.state.brush.color)));
      const QRect rect(r.rect.left, r.rect.top, r.rect.Width(), r.rect.Height());
      QPolygon poly;
      for (const gdi::Point& pt : r.points) poly << QPoint(pt.x, pt.y);
      switch (r.op) {
        case gdi::RecordingDevice::Op::Line:
          p.drawLine(poly[0], poly[1]);
          break;
        case gdi::RecordingDevice::Op::Polyline:
          p.drawPolyline(poly);
          break;
        case gdi::RecordingDevice::Op::Polygon:
          p.drawPolygon(poly);
          break;
        case gdi::RecordingDevice::Op::Rectangle:
          p.drawRect(rect);
          break;
        case gdi::RecordingDevice::Op::FillRect:
          p.fillRect(rect, qc(r.state.brush.color));
          break;
        case gdi::RecordingDevice::Op::Ellipse:
          p.drawEllipse(rect);
          break;
        case gdi::RecordingDevice::Op::RoundRect:
          // The recorded corner is the full width and height of the corner ellipse, while Qt wants
          // radii: a corner of 20 x 20 becomes 10 and 10.
          p.drawRoundedRect(rect, r.corner.cx / 2.0, r.corner.cy / 2.0);
          break;
        case gdi::RecordingDevice::Op::TextOut:
          p.setFont(fonts[t]);
          // Text takes its colour from the font, not from the recorded pen. The pen is set afresh
          // for each record, so this doesn't leak into the next figure.
          p.setPen(qc(r.state.font.color));
          p.drawText(poly[0], texts[t]);
          ++t;
          break;
        default:
          break;
      }
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  // Counts all records, including those the switch passes over.
  state.counters["primitives"] = double(recorder.records.size());
}

void BM_UndoSnapshot(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  for (auto _ : state) {
    e.BeginUndoStep();
    benchmark::DoNotOptimize(e.PendingUndo->Memory());
  }
  // The size must be read before DropUndoStep, which discards the pending snapshot so that the
  // shared page is left without an open undo step.
  state.counters["bytes"] = double(e.PendingUndo->Size());
  e.DropUndoStep();
}

// One undo: the page is thrown away and read back from its snapshot; it repaints at the next
// paint (BM_EditorRepaint). A redo brings the state back for the next round.
void BM_Undo(benchmark::State& state) {
  tarvo::TEditor& e = Page();
  // The snapshot is taken before the move, so undoing returns to the unmoved page and redoing to
  // the moved one. Each round therefore starts with one step to undo.
  e.PushUndo();
  e.Elements.front()->MoveBy({1, 1});
  for (auto _ : state) {
    e.Undo();
    state.PauseTiming();
    e.Redo();
    state.ResumeTiming();
  }
  // The last Redo left the first element moved. This undo moves it back, and clearing both lists
  // then frees the snapshots, so the shared page has its old content and no history.
  e.Undo();
  e.UndoList.clear();
  e.RedoList.clear();
}

BENCHMARK(BM_EditorRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementsOnRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterDeviceReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Replaces any platform set in the environment, and must run before QApplication is constructed,
  // since that is when the platform plugin is loaded.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
