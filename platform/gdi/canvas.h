#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace gdi {

class Dib;  // device-independent bitmap, dib.h

// The platform's numbers, kept so that drawing code reads like the platform's.
enum PenStyle : int {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6
};
enum PenMode : int {
  pmBlack = 0,
  pmWhite = 1,
  pmNop = 2,
  pmNot = 3,
  pmCopy = 4,
  pmNotCopy = 5,
  pmMergePenNot = 6,
  pmMaskPenNot = 7,
  pmMergeNotPen = 8,
  pmMaskNotPen = 9,
  pmMerge = 10,
  pmNotMerge = 11,
  pmMask = 12,
  pmNotMask = 13,
  pmXor = 14,
  pmNotXor = 15
};
enum BrushStyle : int {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7
};
enum MapMode : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum TextAlign : std::uint32_t {
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24
};
enum DeviceCap : int {
  HORZSIZE = 4,
  VERTSIZE = 6,
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90
};

// Pen styles 1, 2, 3 and 4 are drawn only by pens one device pixel wide; wider pens draw them
// solid, as the platform does. Wide pens have round ends and joins.
struct Pen {
  Color color = 0;
  std::int32_t width = 1;  // logical units; 0 draws one device pixel
  PenStyle style = psSolid;
  PenMode mode = pmCopy;  // applies to the pen and to the brush fill of figures
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  Color color = 0xFFFFFF;
  BrushStyle style = bsSolid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Face names are Windows-1252 bytes; height is the cell height (ascent + descent) in logical units
// (a negative height is the character height without internal leading, 0 a default height).
struct Font {
  std::string name = "Arial";
  std::int32_t height = 13;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Color color = 0;
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise on screen
  friend bool operator==(const Font&, const Font&) = default;
};

// What a device gets with every primitive: the canvas state converted to device units.
struct DeviceState {
  Pen pen;  // width in device pixels (0 or 1 = one pixel)
  Brush brush;
  Font font;  // height in device pixels
  // Opaque: the gaps of styled pens and hatch brushes and the cells of text are filled with
  // bkColor; transparent: they are left alone.
  BkMode bkMode = OPAQUE;
  Color bkColor = 0xFFFFFF;
  std::uint32_t textAlign = TA_LEFT | TA_TOP;
  PolyFillMode polyFillMode = ALTERNATE;
  const Region* clip = nullptr;  // device clip region, null = none
};

// A drawing target. Everything arrives in device pixels; the canvas has done the mapping.
// Rectangles exclude their right and bottom edges: a figure in (0, 0, 10, 10) outlined with a
// one-pixel pen covers the pixels 0 to 9; without a pen its fill covers 0 to 8. A line leaves its
// end point out.
class Device {
 public:
  virtual ~Device() = default;
  virtual int BitsPerPixel() const = 0;
  virtual Size SizePixels() const = 0;
  virtual Size PixelsPerInch() const { return {96, 96}; }
  virtual Size SizeMillimetres() const;
  // Finishes whatever the device holds back, so its output is complete.
  virtual void Flush() {}

  virtual void MoveTo(Point p, const DeviceState& s) { (void)p, (void)s; }
  virtual void Line(Point from, Point to, const DeviceState& s) = 0;
  virtual void Polyline(std::span<const Point> pts, const DeviceState& s) = 0;
  virtual void Polygon(std::span<const Point> pts, const DeviceState& s) = 0;
  virtual void Rectangle(const Rect& r,
                         const DeviceState& s) = 0;  // outline with pen, fill with brush
  virtual void FillRect(const Rect& r, const DeviceState& s) = 0;  // brush only, pen mode ignored
  virtual void Ellipse(const Rect& r, const DeviceState& s) = 0;
  // start and end are radial points: the figure runs counter-clockwise on screen from where the
  // ray from the centre through start meets the ellipse to where the ray through end meets it.
  virtual void Arc(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  virtual void Chord(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  virtual void Pie(const Rect& r, Point start, Point end, const DeviceState& s) = 0;
  // corner: width and height of the corner ellipse.
  virtual void RoundRect(const Rect& r, Size corner, const DeviceState& s) = 0;
  // Text bytes are Windows-1252. clip: output limited to that device rectangle. The pen mode does
  // not apply to text.
  virtual void TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) = 0;
  // Width and height of the unturned text, in device pixels.
  virtual Size TextExtent(std::string_view text, const DeviceState& s) = 0;
  // dst may be mirrored (left > right or top > bottom): the picture is then drawn mirrored. Each
  // device pixel takes the nearest picture pixel; the pen mode does not apply.
  virtual void StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) = 0;
};

// The device context: pen, brush, font, current position, mapping and clipping over a device.
// Like the class library's canvas it realises the background from the brush: while the brush is
// solid the background is opaque in the brush's colour, otherwise transparent (so text drawn with
// brush style none is transparent and hatch gaps show what lies beneath).
class Canvas {
 public:
  explicit Canvas(Device& device);

  Device& device() { return *device_; }
  const Device& device() const { return *device_; }

  Pen pen;
  Brush brush;
  Font font;

  // Current position, logical.
  void MoveTo(std::int32_t x, std::int32_t y);
  void LineTo(std::int32_t x, std::int32_t y);
  Point PenPos() const { return pos_; }

  // Neither changes the current position.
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
  // ellipseWidth, ellipseHeight: the size of the corner ellipse (not a radius), logical.
  void RoundRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                 std::int32_t ellipseWidth, std::int32_t ellipseHeight);

  // Text bytes are Windows-1252, drawn in the font's colour at the reference point that the text
  // alignment names.
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
  // TextOut with the output clipped to the logical rectangle clip.
  void TextRect(const Rect& clip, std::int32_t x, std::int32_t y, std::string_view text);
  Size TextExtent(std::string_view text);  // logical units, unturned
  std::int32_t TextWidth(std::string_view text) { return TextExtent(text).cx; }
  std::int32_t TextHeight(std::string_view text) { return TextExtent(text).cy; }
  std::uint32_t SetTextAlign(std::uint32_t align);  // returns the previous alignment
  std::uint32_t GetTextAlign() const { return textAlign_; }
  // TRANSPARENT keeps the background transparent even under a solid brush; OPAQUE (the default)
  // lets the brush decide, see above.
  BkMode SetBkMode(BkMode m);
  BkMode GetBkMode() const { return bkMode_; }

  // dst is logical; its corners are mapped as they are, so a mirrored rectangle mirrors the
  // picture.
  void StretchDraw(const Rect& dst, const Dib& dib);

  // Mapping, as the platform's SetMapMode and friends. MM_TEXT maps one logical unit to one pixel
  // and keeps both origins ("pixel mapping"). The extents set under MM_ISOTROPIC or
  // MM_ANISOTROPIC are kept while the canvas is in MM_TEXT and apply again when it switches back;
  // a fresh canvas starts with extents of 0.1 mm per logical unit, y upwards. Under MM_TEXT the
  // extents read (1, 1) and setting them does nothing. Under MM_ISOTROPIC the viewport extent is
  // shrunk on one axis so that a logical unit has the same physical size on both axes.
  MapMode SetMapMode(MapMode m);
  MapMode GetMapMode() const { return mapMode_; }
  Point SetWindowOrg(std::int32_t x, std::int32_t y);   // each returns the previous value
  Size SetWindowExt(std::int32_t cx, std::int32_t cy);  // a zero extent is refused
  Point SetViewportOrg(std::int32_t x, std::int32_t y);
  Size SetViewportExt(std::int32_t cx, std::int32_t cy);
  Point GetWindowOrg() const { return windowOrg_; }
  Size GetWindowExt() const;
  Point GetViewportOrg() const { return viewportOrg_; }
  Size GetViewportExt() const;

  // Conversions round half away from zero.
  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;
  Point LogicalOriginDevice() const { return LPtoDP({0, 0}); }

  // Clipping. The clip box is in logical units: the clip region's bounds within the device's
  // surface, or the whole surface when there is no clip region.
  void SetClipRect(const Rect& logical);
  void SelectClipRegion(const Region* deviceRegion);  // copies it; null removes clipping
  const Region* ClipRegion() const { return clip_ ? &*clip_ : nullptr; }  // device units
  Rect ClipBox() const;
  // The device pixels worth building a region over: the surface and as much again around it
  // (at least 4096 pixels), for the hit tests and invalidations regions serve.
  Rect RegionReach() const;

  int GetDeviceCaps(DeviceCap cap) const;

  // Save and restore the whole state (pen, brush, font, position, mapping, clip, alignment,
  // background and fill mode). SaveDC returns the new depth (1 for the first save); RestoreDC takes
  // such a depth, or a negative number counting back from the latest save (-1 = the latest).
  // Returns false, changing nothing, for a depth that was not saved.
  int SaveDC();
  bool RestoreDC(int saved);

  // The state a device gets for the next primitive.
  DeviceState CurrentDeviceState() const;

 private:
  Rect ToDevice(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) const;
  std::vector<Point> ToDevice(std::span<const Point> pts) const;
  double ScaleX() const;
  double ScaleY() const;
  void AdjustIsotropic();

  Device* device_;
  Point pos_;
  PolyFillMode polyFillMode_ = ALTERNATE;
  std::uint32_t textAlign_ = TA_LEFT | TA_TOP;
  BkMode bkMode_ = OPAQUE;
  MapMode mapMode_ = MM_TEXT;
  Point windowOrg_{0, 0};
  Size windowExt_{1, 1};  // the extents of MM_ISOTROPIC and MM_ANISOTROPIC
  Point viewportOrg_{0, 0};
  Size viewportExt_{1, 1};
  std::optional<Region> clip_;
  struct Saved {
    Pen pen;
    Brush brush;
    Font font;
    Point pos;
    PolyFillMode polyFillMode;
    std::uint32_t textAlign;
    BkMode bkMode;
    MapMode mapMode;
    Point windowOrg, viewportOrg;
    Size windowExt, viewportExt;
    std::optional<Region> clip;
  };
  std::vector<Saved> saved_;
};

}  // namespace gdi
