#pragma once
#include <QImage>
#include <memory>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

namespace vcl {

// A bitmap with a canvas onto it, as the class library gives one: the canvas starts in pixel
// mapping over the whole image.
class TBitmap {
 public:
  // A white bitmap; monochrome ones keep black and white only when saved (the canvas draws in
  // colour).
  TBitmap(int width, int height, bool monochrome = false);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Monochrome() const { return monochrome_; }
  gdi::Canvas& Canvas() { return *canvas_; }
  // The pixels; painting is finished first.
  QImage& Image();

 private:
  QImage image_;
  bool monochrome_;
  std::unique_ptr<gdi::RasterDevice> device_;
  std::unique_ptr<gdi::Canvas> canvas_;
};

}  // namespace vcl
