/*
 * Builds a white image of at least one pixel each way, then the raster device on it, then the
 * canvas on that.
 */
#include "platform/vcl/bitmap.h"

#include <algorithm>

namespace vcl {

TBitmap::TBitmap(int width, int height, bool monochrome)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32),
      monochrome_(monochrome) {
  image_.fill(Qt::white);
  device_ = std::make_unique<gdi::RasterDevice>(image_);
  canvas_ = std::make_unique<gdi::Canvas>(*device_);
}

QImage& TBitmap::Image() {
  return device_->image();
}

}  // namespace vcl
