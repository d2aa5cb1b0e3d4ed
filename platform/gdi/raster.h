#pragma once
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <memory>

#include "platform/gdi/canvas.h"

namespace gdi {

// A device that paints into an image with QPainter, without antialiasing, following the
// platform's pixel rules (see Device). The pen modes are Qt's raster operations, so the inverting
// modes restore the image when a figure is drawn twice.
class RasterDevice : public Device {
 public:
  // The image is converted to 32-bit RGB when it has another format (raster operations need an
  // opaque pixel format). It must outlive the device.
  explicit RasterDevice(QImage& image);
  ~RasterDevice() override;

  // Finishes any painting in progress first. Reading the image directly while the device lives is
  // fine too: painting into an image is immediate.
  QImage& image();
  void Flush() override;

  int BitsPerPixel() const override { return bitsPerPixel_; }
  // Reports another depth, as the device it stands in for would (drawing is unchanged).
  void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
  Size SizePixels() const override { return {image_->width(), image_->height()}; }
  Size PixelsPerInch() const override;

  void Line(Point from, Point to, const DeviceState& s) override;
  void Polyline(std::span<const Point> pts, const DeviceState& s) override;
  void Polygon(std::span<const Point> pts, const DeviceState& s) override;
  void Rectangle(const Rect& r, const DeviceState& s) override;
  void FillRect(const Rect& r, const DeviceState& s) override;
  void Ellipse(const Rect& r, const DeviceState& s) override;
  void Arc(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Chord(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Pie(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void RoundRect(const Rect& r, Size corner, const DeviceState& s) override;
  void TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) override;
  Size TextExtent(std::string_view text, const DeviceState& s) override;
  void StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) override;

  // The quick paths (on by default) give the very pixels of the general ones, cheaper: fills and
  // text share the open painter, and the font of the last text or extent is kept. Off, every
  // primitive takes the general path, which is what the tests compare the quick paths with.
  void SetQuickPaths(bool on) { quick_ = on; }

 private:
  enum class Figure { Ellipse, Arc, Chord, Pie };
  void Curve(Figure f, const Rect& r, Point start, Point end, const DeviceState& s);
  void ClosedFigure(const QPolygon& fill, Qt::FillRule rule, std::span<const Point> outline,
                    const DeviceState& s);

  QPainter* Painter(const DeviceState& s);  // null when the pen mode draws nothing
  QPainter* Painter(const DeviceState& s, QPainter::CompositionMode op);
  void KeepFont(const Font& font);
  void TextOutGeneral(Point p, std::string_view text, const Rect* clip, const DeviceState& s);
  void EndPainting();

  QImage* image_;
  int bitsPerPixel_ = 32;
  std::unique_ptr<QPainter> painter_;
  int painterOp_ = 0;
  BkMode painterBkMode_ = OPAQUE;
  Color painterBkColor_ = 0;
  bool painterClipped_ = false;
  QRegion painterClip_;
  bool quick_ = true;
  // The last text's font without its colour, and what Qt makes of it.
  Font font_;
  bool haveFont_ = false;
  QFont qfont_;
  int ascent_ = 0, descent_ = 0;
};

}  // namespace gdi
