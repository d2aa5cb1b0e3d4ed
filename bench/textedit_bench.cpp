// The text editor control at each key press: moving the caret a line down and back up, and
// extending the selection by a character, each with the repaint it causes, on texts of 1,000 and
// 32,000 characters (the cost should not grow with the text); and setting a whole text once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "platform/win/view.h"
#include "system/ui/textedit.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

void App() {
  static int argc = 1;
  static char name[] = "textedit_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Paragraphs of words, about 60 characters a line in a window 600 pixels wide.
std::string Text(int length) {
  std::string s;
  static const char* words[] = {"resistor ", "capacitor ", "net ", "ground ", "pin "};
  for (int i = 0; int(s.size()) < length; ++i) {
    s += words[i % 5];
    if (i % 23 == 22) s += "\n";
  }
  s.resize(std::size_t(length));
  return s;
}

// An editor filling a window of 600 by 400 pixels that forwards its painting.
class Painter : public WinWindow {
 public:
  explicit Painter(WinView* view)
      : WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0, view) {}
  using WinWindow::WinUpdate;
  EdtEditor* editor = nullptr;
  void WinUpdate(LRCT* rect) override {
    if (editor) editor->WinUpdate(rect);
  }
};

struct Fixture {
  WinView* view = nullptr;
  Painter* window = nullptr;
  EdtEditor* editor = nullptr;
  explicit Fixture(int length) {
    App();
    view = new WinView;
    view->Widget()->resize(600, 400);
    window = new Painter(view);
    window->WinCreateRes(1);
    window->WinScaleSet(72, SHORT(window->WinResolutionHeightGet()));
    editor = new EdtEditor(nullptr, window, 0);
    window->editor = editor;
    LRCT r{0, 0, 400 * 14, 600 * 14};
    editor->EdtMoveOuter(&r);
    std::string text = Text(length);
    editor->EdtSet(text.data());
    // The caret in the middle of the text.
    editor->EdtSelectionSet(SHORT(length / 2), SHORT(length / 2));
    window->WinUpdateDoNow();
  }
  ~Fixture() {
    window->editor = nullptr;
    delete editor;
    delete window;
  }
};

void BM_KeyDownUp(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  for (auto _ : state) {
    f.editor->WinKey(40, false, false);
    f.editor->WinKey(38, false, false);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyDownUp)->Arg(1000)->Arg(32000);

void BM_ShiftRight(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    f.editor->WinKey(39, true, false);
    if (++n == 200) {
      state.PauseTiming();
      f.editor->EdtSelectionSet(SHORT(state.range(0) / 2), SHORT(state.range(0) / 2));
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ShiftRight)->Arg(1000)->Arg(32000);

void BM_SetWholeText(benchmark::State& state) {
  Fixture f(100);
  std::string text = Text(int(state.range(0)));
  for (auto _ : state) f.editor->EdtSet(text.data());
}
BENCHMARK(BM_SetWholeText)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
