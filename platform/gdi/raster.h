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

 private:
  enum class Figure { Ellipse, Arc, Chord, Pie };
  void Curve(Figure f, const Rect& r, Point start, Point end, const DeviceState& s);
  void ClosedFigure(const QPolygon& fill, Qt::FillRule rule, std::span<const Point> outline,
                    const DeviceState& s);

  QPainter* Painter(const DeviceState& s);  // null when the pen mode draws nothing
  void EndPainting();

  QImage* image_;
  int bitsPerPixel_ = 32;
  std::unique_ptr<QPainter> painter_;
  int painterOp_ = 0;
  BkMode painterBkMode_ = OPAQUE;
  Color painterBkColor_ = 0;
  bool painterClipped_ = false;
  QRegion painterClip_;
};

}  // namespace gdi
