// 10,000 lines, rectangles and texts drawn through a framework window's drawing interface into
// its view's back buffer, beside the same primitives painted with QPainter directly into an image
// of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "platform/win/view.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

constexpr int kCount = 10000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A framework window of 800 by 600 pixels, one point (14 logical units) per pixel.
struct Framework {
  // Declared before the window because members initialise in declaration order and the window's
  // constructor is handed this view.
  WinView* view = new WinView;
  WinWindow* window =
      new WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0, view);
  Framework() {
    view->Widget()->resize(kWidth, kHeight);
    window->WinCreateRes(1);
    window->WinScaleSet(72, SHORT(window->WinResolutionHeightGet()));
    WinTool t;
    WinToolSystemGet(&t);
    t.penColor = kWinColorBlue;
    t.fillColor = kWinColorYellow;
    window->WinToolSet(&t);
    WinFont f("Liberation Sans", 10, 0);
    window->WinFontSet(&f);
  }
  // The one instance is a static, so this runs at program exit; the application object is on the
  // heap and is not deleted, so it still exists then.
  ~Framework() { delete window; }
};

// Widgets need the application object; it lives as long as the program.
void App() {
  // QApplication keeps referring to argc and argv after its constructor returns, so they are
  // static like the object itself.
  static int argc = 1;
  static char name[] = "window_bench";
  static char* argv[] = {name, nullptr};
  // This must come before the constructor, which reads the variable. The final 0 keeps a platform
  // already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Built on first use and shared by the three framework benchmarks, so the pen, fill and font are
// set once, outside their timed loops.
Framework& Fw() {
  App();
  static Framework fw;
  return fw;
}

// Start positions leave a margin of 60 pixels on the right and 40 at the bottom, so the 50 by 30
// shapes stay inside the window. For i = 21, 777 % 740 = 37 gives x = 518 units, and 1113 % 560 =
// 553 gives y = 7742. The x values repeat after 20 steps and the y values after 560.
LONG X(int i) {
  return LONG((i * 37) % (kWidth - 60)) * 14;
}
LONG Y(int i) {
  return LONG((i * 53) % (kHeight - 40)) * 14;
}

void FrameworkLines(benchmark::State& state) {
  WinWindow& w = *Fw().window;
  for (auto _ : state) {
    w.WinDrawingStart();
    for (int i = 0; i < kCount; ++i) {
      w.WinMoveTo(X(i), Y(i));
      w.WinDrawLine(X(i) + 40 * 14, Y(i) + 30 * 14);
    }
    w.WinDrawingDone();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void FrameworkRects(benchmark::State& state) {
  WinWindow& w = *Fw().window;
  for (auto _ : state) {
    w.WinDrawingStart();
    for (int i = 0; i < kCount; ++i) w.WinDrawRect(X(i), Y(i), X(i) + 50 * 14, Y(i) + 30 * 14);
    w.WinDrawingDone();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void FrameworkTexts(benchmark::State& state) {
  WinWindow& w = *Fw().window;
  for (auto _ : state) {
    w.WinDrawingStart();
    // The point takes its vertical coordinate first, unlike the x, y order of the line and
    // rectangle calls. The 7 is the length of the text.
    for (int i = 0; i < kCount; ++i) w.WinDrawText(LPNT{Y(i) + 20 * 14, X(i)}, "R12 10k", 7);
    w.WinDrawingDone();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

QImage& Direct() {
  App();
  static QImage image(kWidth, kHeight, QImage::Format_RGB32);
  return image;
}

void QPainterLines(benchmark::State& state) {
  for (auto _ : state) {
    // The painter is created and destroyed inside the timed loop, so its setup counts once per
    // pass, as the start and done calls do on the framework side.
    QPainter p(&Direct());
    p.setPen(QPen(QColor(0, 0, 255), 0));
    for (int i = 0; i < kCount; ++i) {
      // Both values are multiples of 14, so the division gives back the exact pixel.
      const int x = X(i) / 14, y = Y(i) / 14;
      p.drawLine(x, y, x + 40, y + 30);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QPainterRects(benchmark::State& state) {
  for (auto _ : state) {
    QPainter p(&Direct());
    p.setPen(QPen(QColor(0, 0, 255), 0));
    p.setBrush(QColor(255, 255, 0));
    // With a one-pixel pen QPainter outlines a rectangle one pixel larger each way, so 49 by 29
    // covers 50 by 30 pixels.
    for (int i = 0; i < kCount; ++i) p.drawRect(X(i) / 14, Y(i) / 14, 49, 29);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QPainterTexts(benchmark::State& state) {
  QFont font("Liberation Sans");
  font.setPixelSize(13);
  // Combining two enum values yields an int, hence the cast back.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setKerning(false);
  const QString text = QStringLiteral("R12 10k");
  for (auto _ : state) {
    QPainter p(&Direct());
    p.setFont(font);
    p.setPen(QColor(0, 0, 0));
    for (int i = 0; i < kCount; ++i) p.drawText(X(i) / 14, Y(i) / 14 + 20, text);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

// Registered in pairs, so each framework time is listed next to its QPainter counterpart. A time
// covers a whole pass of kCount primitives.
BENCHMARK(FrameworkLines)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameworkRects)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterRects)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameworkTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterTexts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
