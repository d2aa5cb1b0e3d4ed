#pragma once
// A device context over an image: the canvas, its raster device and the image they paint into,
// kept together so that code which needs the pixels themselves (blits with a raster operation,
// scrolling) reaches them through the same context.

#include <QImage>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

namespace win {

class DC {
 public:
  // The image must outlive the context; it is converted to 32-bit RGB when needed.
  explicit DC(QImage& image) : image_(&image), device_(image), canvas_(device_) {}
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  gdi::Canvas& canvas() { return canvas_; }
  gdi::RasterDevice& device() { return device_; }
  // The pixels, with any painting in progress finished.
  QImage& image() { return device_.image(); }
  void Flush() { device_.Flush(); }

  int PixelsPerInchX() const { return device_.PixelsPerInch().cx; }
  int PixelsPerInchY() const { return device_.PixelsPerInch().cy; }

  // Copies the image into the device rectangle dst (corners as the device sees them, right and
  // bottom exclusive), scaled to it, through the current clip. The raster operation is a
  // QPainter composition mode; plain copy is QPainter::CompositionMode_SourceOver.
  void Blit(const gdi::Rect& dst, const QImage& source, int compositionMode);

  // Moves the pixels inside the device rectangle by (dx, dy); what is uncovered keeps its old
  // pixels, as the platform's scrolling does until the window repaints it.
  void Scroll(const gdi::Rect& area, int dx, int dy);

 private:
  QImage* image_;
  gdi::RasterDevice device_;
  gdi::Canvas canvas_;
};

// Sets an image's resolution from pixels per inch.
void SetPixelsPerInch(QImage& image, int ppiX, int ppiY);

}  // namespace win
