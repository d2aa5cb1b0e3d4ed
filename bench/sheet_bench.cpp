// What the spreadsheet does per paint and per mouse move on sheets of 100 and 10,000 rows of 20
// cells, scrolled to the middle: the work should follow what the window shows, not the sheet.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/win/view.h"
#include "system/ui/sheet.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCols = 20;

void App() {
  static int argc = 1;
  static char name[] = "sheet_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// A sheet of `rows` rows in a window of 800 by 600 pixels, one point per pixel.
struct Sheet {
  WinView* view = new WinView;
  WinWindow* window =
      new WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0, view);
  ShtSheet* sheet = nullptr;
  LONG height = 0, width = 0;

  explicit Sheet(int rows) {
    view->Widget()->resize(kWidth, kHeight);
    window->WinCreateRes(1);
    sheet = new ShtSheet(nullptr, window, 1);  // the window owns it
    sheet->WinScaleSet(72, SHORT(sheet->WinResolutionHeightGet()));
    height = kHeight * 14;
    width = kWidth * 14;
    sheet->WinSize(height, width);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const std::string t = std::to_string(r * kCols + c);
        sheet->ShtCellSet(SHORT(r), SHORT(c), true, t.data(), SHORT(t.size()), nullptr,
                          eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
      }
    sheet->WinVScroll(4, SHORT(rows / 2));
    sheet->ShtSheetSelectSet(eShtSelectCells, SHORT(rows / 2 + 2), 1, SHORT(rows / 2 + 4), 3);
  }
  ~Sheet() { delete window; }
};

Sheet& Get(int rows) {
  App();
  static Sheet small(100), large(10000);
  return rows == 100 ? small : large;
}

void BM_PaintWindow(benchmark::State& state) {
  Sheet& s = Get(int(state.range(0)));
  LRCT all{0, 0, s.height, s.width};
  for (auto _ : state) {
    s.sheet->WinUpdate(&all);
    s.view->Widget()->Context().Flush();
  }
}
BENCHMARK(BM_PaintWindow)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MouseMove(benchmark::State& state) {
  Sheet& s = Get(int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    const LPNT p{(i * 97) % s.height, (i * 131) % s.width};
    s.sheet->WinMouseMove(p, false, false, false);
    ++i;
  }
}
BENCHMARK(BM_MouseMove)->Arg(100)->Arg(10000);

void BM_ScrollOneRow(benchmark::State& state) {
  Sheet& s = Get(int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    s.sheet->WinVScroll(SHORT(i++ % 2), 0);
    s.sheet->WinUpdateDoNow();
  }
}
BENCHMARK(BM_ScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
