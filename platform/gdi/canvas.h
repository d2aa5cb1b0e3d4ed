#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace gdi {

class Dib;  // device-independent bitmap, dib.h

// The platform's numbers, kept so that drawing code reads like the platform's.
enum PenStyle : int {
  psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5,
  psInsideFrame = 6
};
enum PenMode : int {
  pmBlack = 0, pmWhite = 1, pmNop = 2, pmNot = 3, pmCopy = 4, pmNotCopy = 5,
  pmMergePenNot = 6, pmMaskPenNot = 7, pmMergeNotPen = 8, pmMaskNotPen = 9, pmMerge = 10,
  pmNotMerge = 11, pmMask = 12, pmNotMask = 13, pmXor = 14, pmNotXor = 15
};
enum BrushStyle : int {
  bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3, bsFDiagonal = 4, bsBDiagonal = 5,
  bsCross = 6, bsDiagCross = 7
};
enum MapMode : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum TextAlign : std::uint32_t {
  TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24
};
enum DeviceCap : int {
  HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
  LOGPIXELSX = 88, LOGPIXELSY = 90
};

struct Pen {
  Color color = 0;
  std::int32_t width = 1;  // logical units; 0 draws one device pixel
  PenStyle style = psSolid;
  PenMode mode = pmCopy;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  Color color = 0xFFFFFF;
  BrushStyle style = bsSolid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Face names are Windows-1252 bytes; height is the cell height (ascent + descent) in logical units.
struct Font {
  std::string name = "Arial";
  std::int32_t height = 13;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Color color = 0;
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise; multiples of 900
  friend bool operator==(const Font&, const Font&) = default;
};

// What a device gets with every primitive: the canvas state converted to device units.
struct DeviceState {
  Pen pen;      // width in device pixels (0 or 1 = one pixel)
  Brush brush;
  Font font;    // height in device pixels
  BkMode bkMode = OPAQUE;
  Color bkColor = 0xFFFFFF;
  std::uint32_t textAlign = TA_LEFT | TA_TOP;
  PolyFillMode polyFillMode = ALTERNATE;
  const Region* clip = nullptr;  // device clip region, null = none
};

// A drawing target. Everything arrives in device pixels; the canvas has done the mapping.
class Device {
 public:
  virtual ~Device() = default;
  virtual int BitsPerPixel() const = 0;
  virtual Size SizePixels() const = 0;
  virtual Size PixelsPerInch() const { return {96, 96}; }
  virtual Size SizeMillimetres() const;

  virtual void MoveTo(Point p, const DeviceState& s) { (void)p, (void)s; }
  virtual void Line(Point from, Point to, const DeviceState& s) = 0;
  virtual void Polyline(std::span<const Point> pts, const DeviceState& s) = 0;
  virtual void Polygon(std::span<const Point> pts, const DeviceState& s) = 0;
  virtual void Rectangle(const Rect& r, const DeviceState& s) = 0;  // outline with pen, fill with brush
  virtual void FillRect(const Rect& r, const DeviceState& s) = 0;   // brush only
  virtual void Ellipse(const Rect& r, const DeviceState& s) = 0;
  virtual void Arc(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  virtual void Chord(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  virtual void Pie(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  virtual void RoundRect(const Rect& r, Size corner, const DeviceState& s) = 0;
  // Text bytes are Windows-1252. clip: output limited to that device rectangle.
  virtual void TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) = 0;
  virtual Size TextExtent(std::string_view text, const DeviceState& s) = 0;
  virtual void StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) = 0;
};

// The device context: pen, brush, font, current position, mapping and clipping over a device.
class Canvas {
 public:
  explicit Canvas(Device& device);

  Device& device() { return *device_; }

  Pen pen;
  Brush brush;
  Font font;

  // Current position, logical.
  void MoveTo(std::int32_t x, std::int32_t y);
  void LineTo(std::int32_t x, std::int32_t y);
  Point PenPos() const { return pos_; }

  void Polyline(std::span<const Point> pts);
  void Polygon(std::span<const Point> pts);
  void SetPolyFillMode(PolyFillMode m) { polyFillMode_ = m; }
  PolyFillMode GetPolyFillMode() const { return polyFillMode_; }

  // Right and bottom exclusive, as the platform's.
  void Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);
  void FillRect(const Rect& r);
  void Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b);
  // Bounding rectangle and two radial points; runs counter-clockwise on screen from start to end.
  void Arc(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void Chord(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
             std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void Pie(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4);
  void RoundRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                 std::int32_t ellipseWidth, std::int32_t ellipseHeight);

  void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
  void TextRect(const Rect& clip, std::int32_t x, std::int32_t y, std::string_view text);
  Size TextExtent(std::string_view text);  // logical units
  std::uint32_t SetTextAlign(std::uint32_t align);  // returns the previous alignment
  std::uint32_t GetTextAlign() const { return textAlign_; }
  BkMode SetBkMode(BkMode m);
  BkMode GetBkMode() const { return bkMode_; }

  void StretchDraw(const Rect& dst, const Dib& dib);

  // Mapping, as the platform's SetMapMode and friends.
  MapMode SetMapMode(MapMode m);
  MapMode GetMapMode() const { return mapMode_; }
  Point SetWindowOrg(std::int32_t x, std::int32_t y);  // each returns the previous value
  Size SetWindowExt(std::int32_t cx, std::int32_t cy);
  Point SetViewportOrg(std::int32_t x, std::int32_t y);
  Size SetViewportExt(std::int32_t cx, std::int32_t cy);
  Point GetWindowOrg() const { return windowOrg_; }
  Size GetWindowExt() const { return windowExt_; }
  Point GetViewportOrg() const { return viewportOrg_; }
  Size GetViewportExt() const { return viewportExt_; }

  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;
  Point LogicalOriginDevice() const { return LPtoDP({0, 0}); }

  // Clipping. The clip box is in logical units.
  void SetClipRect(const Rect& logical);
  void SelectClipRegion(const Region* deviceRegion);  // null removes clipping
  Rect ClipBox() const;

  int GetDeviceCaps(DeviceCap cap) const;

  // Save and restore the whole state (pen, brush, font, mapping, clip, alignment).
  int SaveDC();
  void RestoreDC(int saved);

 private:
  Device* device_;
  Point pos_;
  PolyFillMode polyFillMode_ = ALTERNATE;
  std::uint32_t textAlign_ = TA_LEFT | TA_TOP;
  BkMode bkMode_ = OPAQUE;
  MapMode mapMode_ = MM_TEXT;
  Point windowOrg_{0, 0};
  Size windowExt_{1, 1};
  Point viewportOrg_{0, 0};
  Size viewportExt_{1, 1};
  // The implementation may add the clip region and the stack of saved states here.
};

}  // namespace gdi
