#pragma once
// A framework window shown in an offscreen view, mapped one logical unit to one pixel, with
// helpers to read the back buffer.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <functional>

#include "platform/win/view.h"
#include "system/core/trace.h"
#include "system/ui/gdicache.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

// A window whose painting is a callable.
class PaintWindow : public WinWindow {
 public:
  explicit PaintWindow(WinView* view, WinWindow* parent = nullptr)
      : WinWindow(nullptr, parent, eWinLayer0, eWinStyleHint0, eWinNavigate0, view) {}
  using WinWindow::WinUpdate;
  std::function<void(LRCT*)> paint;
  int updates = 0;
  void WinUpdate(LRCT* rect) override {
    ++updates;
    if (paint)
      paint(rect);
    else
      WinWindow::WinUpdate(rect);
  }
};

// One point per pixel (14 logical units), whatever the screen: the zoom turns its fraction
// dpi / 1008 into 72 / 1008.
inline constexpr LONG U = 14;
inline void OneToOne(WinWindow& w) {
  const LONG dpi = w.WinResolutionHeightGet();
  w.WinScaleSet(SHORT(72), SHORT(dpi));
}

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    view = new WinView;
    view->Widget()->resize(200, 150);
    window = new PaintWindow(view);
    window->WinCreateRes(1);
    OneToOne(*window);
    window->WinUpdateDoNow();  // the first paint, so nothing is left to repaint
    Clear();
  }
  void TearDown() override {
    delete window;  // destroys its view
    std::uint32_t code, extra;
    TraceDeferredGet(code, extra);
    TraceDeferredClear();
  }
  // Paints the back buffer white.
  void Clear() {
    LRCT all{0, 0, 150 * U, 200 * U};
    window->WinRectClear(&all, kWinColorWhite);
  }
  QRgb Pixel(int x, int y) {
    view->Widget()->Context().Flush();
    return view->Widget()->BackBuffer().pixel(x, y) & 0xFFFFFF;
  }
  static QRgb Rgb(LONG index) {
    const std::uint32_t c = WinColorRGB(index);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
  }

  WinView* view = nullptr;
  PaintWindow* window = nullptr;
};
