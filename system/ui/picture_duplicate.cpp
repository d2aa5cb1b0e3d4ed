// Duplication with a quarter or half turn or a reflection: the picture is played into a window
// that maps every drawing operation and hands it to a second window that records the copy.
#include <algorithm>
#include <memory>
#include <new>

#include "system/ui/picture.h"
#include "system/ui/winwindow.h"

namespace {

// Makes a turned or reflected copy of a picture by replaying it through two windows. PicDuplicate
// starts the capture on one and plays the picture into the other, whose drawing overrides map
// positions about the frame's top-left corner and repeat the call on the first; stopping the
// capture yields the copy. Font and tool are set on both windows, so text is measured with the
// source font while the recorder holds the turned one.
class HiddenWindow : public WinWindow {
 public:
  HiddenWindow()
      : WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr) {}
};

// The modes that exchange width and height, so corner sizes and font rotation have to change with
// them.
bool Quarter(int mode) {
  return mode == ePicTurnLeft || mode == ePicTurnRight || mode == ePicRisingDiagonal ||
         mode == ePicFallingDiagonal;
}

class MappingWindow : public HiddenWindow {
 public:
  MappingWindow(WinWindow* recorder, int mode, LONG top, LONG left)
      : recorder_(recorder), mode_(mode), t_(top), l_(left) {}

  bool playing = false;

  // The corner (T, L) stays fixed. With T = 100 and L = 200, a left turn takes v 100, h 250 to v
  // 50, h 200: 50 to the right becomes 50 up. The 64-bit sums are clamped, since 2 * T - v can
  // leave the 32-bit range.
  LPNT Map(LPNT p) const {
    const std::int64_t v = p.v, h = p.h, T = t_, L = l_;
    std::int64_t nv = v, nh = h;
    switch (mode_) {
      case ePicTurnLeft:
        nv = T + L - h;
        nh = v + L - T;
        break;
      case ePicTurnRight:
        nv = h + T - L;
        nh = T + L - v;
        break;
      case ePicTurnHalf:
        nv = 2 * T - v;
        nh = 2 * L - h;
        break;
      case ePicRisingDiagonal:
        nv = T + L - h;
        nh = T + L - v;
        break;
      case ePicFallingDiagonal:
        nv = h + T - L;
        nh = v + L - T;
        break;
      case ePicMirrorLeftRight:
        nh = 2 * L - h;
        break;
      case ePicMirrorTopBottom:
        nv = 2 * T - v;
        break;
      default:
        break;
    }
    auto sat = [](std::int64_t x) {
      return LONG(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
    };
    return {sat(nv), sat(nh)};
  }
  // The rectangle of a shape: its last unit inside is mapped, so the edges stay exclusive.
  LRCT MapShape(const LRCT& r) const { return Span(r, 14); }
  // Min and max put the corners back in order. With T = L = 0, a left turn and inset 14, the
  // rectangle 0, 0, 28, 42 has its corners mapped to (0, 0) and (-28, 14), giving -28, 0, 14, 28.
  LRCT Span(const LRCT& r, LONG inset) const {
    const LPNT a = Map({r.top, r.left}), b = Map({r.bottom - inset, r.right - inset});
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v) + inset,
            std::max(a.h, b.h) + inset};
  }

  using WinWindow::WinDrawLine;
  using WinWindow::WinDrawRect;
  using WinWindow::WinMoveTo;

  void WinFontSet(WinFont* font) override {
    if (!font) return;
    WinWindow::WinFontSet(font);  // its own stays unchanged, for the metrics of texts
    WinFont f = *font;
    // Left and right turns alike exchange 0 with 90 and 180 with 270; WinDrawText shifts the
    // starting point to match. Outside playback the rotation passes unchanged.
    if (playing && Quarter(mode_)) {
      switch (f.rotation) {
        case 0:
          f.rotation = 90;
          break;
        case 90:
          f.rotation = 0;
          break;
        case 180:
          f.rotation = 270;
          break;
        case 270:
          f.rotation = 180;
          break;
        default:
          break;
      }
    }
    recorder_->WinFontSet(&f);
  }
  void WinToolSet(WinTool* tool) override {
    WinWindow::WinToolSet(tool);
    recorder_->WinToolSet(tool);
  }
  void WinClipSet(LRCT* rect) override {
    if (!rect) {
      recorder_->WinClipSet(nullptr);
      return;
    }
    LRCT r = MapShape(*rect);
    recorder_->WinClipSet(&r);
  }
  void WinDrawArc(LRCT* rect, LONG ha, LONG va, LONG hb, LONG vb) override {
    if (!rect) return;
    LRCT r = MapShape(*rect);
    // The ends come in as h, v but Map takes v, h. The test below relies on the reflections having
    // the values from 8 up.
    LPNT a = Map({va, ha}), b = Map({vb, hb});
    // A reflection reverses the sweep: the ends change places to keep it.
    if (mode_ >= ePicRisingDiagonal) std::swap(a, b);
    recorder_->WinDrawArc(&r, a.h, a.v, b.h, b.v);
  }
  void WinDrawLine(LPNT point) override { recorder_->WinDrawLine(Map(point)); }
  void WinMoveTo(LPNT point) override { recorder_->WinMoveTo(Map(point)); }
  void WinDrawOval(LRCT* rect) override {
    if (!rect) return;
    LRCT r = MapShape(*rect);
    recorder_->WinDrawOval(&r);
  }
  void WinDrawRect(LRCT* rect) override {
    if (!rect) return;
    LRCT r = MapShape(*rect);
    recorder_->WinDrawRect(&r);
  }
  void WinDrawRoundrect(LRCT* rect, LONG cornerWidth, LONG cornerHeight) override {
    if (!rect) return;
    LRCT r = MapShape(*rect);
    if (Quarter(mode_)) std::swap(cornerWidth, cornerHeight);
    recorder_->WinDrawRoundrect(&r, cornerWidth, cornerHeight);
  }
  void WinDrawPolygon(LPNT* points, SHORT count) override {
    if (!points || count <= 0) return;
    std::unique_ptr<LPNT[]> mapped(new (std::nothrow) LPNT[std::size_t(count)]);
    if (!mapped) return;  // dropped
    for (SHORT i = 0; i < count; ++i) mapped[std::size_t(i)] = Map(points[i]);
    recorder_->WinDrawPolygon(mapped.get(), count);
  }
  // Text in a rectangle: the rectangle it takes is mapped, its anchor turned with the recording
  // window's font, and the text drawn at that anchor of the mapped rectangle.
  void WinDrawTextInRect(LPNT position, eUtlAnchor anchor, USHORT flags, int count,
                         const char* text) override {
    LRCT box;
    // Measured with this window's font, which keeps the source rotation; the anchor follows the
    // recorder's turned font.
    WinSizeTextInRect(&box, position, anchor, flags, count, text);
    LRCT mapped = MapShape(box);
    WinFont f;
    recorder_->WinFontGet(&f);
    eUtlAnchor turned = anchor;
    UtlAnchorRotate(&turned, anchor, f.rotation);
    LPNT at;
    UtlRectAnchorToPnt(&at, &mapped, turned);
    recorder_->WinDrawTextInRect(at, turned, flags, count, text);
  }
  void WinDrawText(LPNT point, const char* text, SHORT length) override {
    WinFont own;
    WinFontGet(&own);
    LONG height = 0, leading, ascent, descent;
    WinFontMetrics(&height, &leading, &ascent, &descent);
    const LONG width = text && length > 0 ? WinTextWidth(text, length) : 0;
    // The lists below hold ePicMirrorRotate values as plain numbers, so renumbering that enum
    // breaks them.
    auto in = [&](std::initializer_list<int> modes) {
      return std::find(modes.begin(), modes.end(), mode_) != modes.end();
    };
    // Text is not mirrored, so another corner of its box can become the starting point, and the
    // shift picks it before mapping. For a half turn about (0, 0), unrotated text at v 1400, h
    // 280, 140 high and 700 wide, moves to v 1260, h 980 and maps to v -1260, h -980.
    switch (own.rotation) {
      case 0:
        if (in({1, 2, 8, 11})) point.v -= height;
        if (in({1, 2, 9, 10})) point.h += width;
        break;
      case 180:
        if (in({1, 2, 8, 11})) point.v += height;
        if (in({1, 2, 9, 10})) point.h -= width;
        break;
      case 90:
        if (in({0, 2, 8, 10})) point.h -= height;
        if (in({0, 2, 9, 11})) point.v -= width;
        break;
      case 270:
        if (in({0, 2, 8, 10})) point.h += height;
        if (in({0, 2, 9, 11})) point.v += width;
        break;
      default:
        break;
    }
    recorder_->WinDrawText(Map(point), text, length);
  }

 private:
  WinWindow* recorder_;
  int mode_;
  LONG t_, l_;
};

}  // namespace

PicPicture* PicPicture::PicDuplicate(ePicMirrorRotate mode) {
  LRCT r;
  if (PicRectGet(&r) != ePicErrorNone) return nullptr;
  if (mode == ePicUnchanged) return PicDuplicate();
  auto recorder = std::make_unique<HiddenWindow>();
  // Declared after the recorder, so it is destroyed first, while its unowned pointer is still
  // valid.
  auto mapper = std::make_unique<MappingWindow>(recorder.get(), mode, r.top, r.left);
  if (recorder->WinCreateRes(100) != eWinWindowSuccess ||
      mapper->WinCreateRes(100) != eWinWindowSuccess)
    return nullptr;
  WinFont font;
  WinFontDefaultGet(&font);
  // The qualified call skips the override, so the default font goes to the mapper alone.
  mapper->WinWindow::WinFontSet(&font);
  // The frame is mapped by its outer corners: 0, 0, 1400, 2800 turned left about (0, 0) becomes
  // -2800, 0, 0, 1400.
  LRCT frame = mapper->Span(r, 0);
  if (!recorder->WinPictureCaptureStart(&frame)) return nullptr;
  mapper->playing = true;
  // Playing at the frame's own corner adds no offset, so coordinates arrive relative to the same T
  // and L that Map uses.
  mapper->WinWindow::WinDrawPicture(LPNT{r.top, r.left}, this, nullptr);
  mapper->playing = false;
  return recorder->WinPictureCaptureStop();
}
