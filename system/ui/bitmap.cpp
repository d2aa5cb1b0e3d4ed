/*
 * Holds one picture per bitmap object together with its handle and rectangle. Pixels come in
 * through Adopt, either from an outside caller or from BitCreateRes, which gets them from the
 * installed loader.
 */
#include "system/ui/bitmap.h"

#include <QImage>

#include "system/core/err.h"
#include "system/ui/uierr.h"

namespace {
LONG gBitSerial = 0;
ULONG gBitHandle = 0;
BitResourceLoader gLoader = nullptr;
// Error number of a missing bitmap resource.
constexpr LONG kErrNoBitmap = 1101;
}  // namespace

BitResourceLoader BitResourceLoaderSet(BitResourceLoader loader) {
  BitResourceLoader old = gLoader;
  gLoader = loader;
  return old;
}

BitBitmap::BitBitmap(TskKovaModule* module)
    : module_(module), serial_(gBitSerial++), image_(new QImage) {}

BitBitmap::~BitBitmap() {
  delete image_;
}

// On failure the previous picture, handle and rectangle stay as they were.
bool BitBitmap::BitCreateRes(SHORT id) {
  QImage loaded;
  if (!gLoader || !gLoader(module_, id, loaded) || loaded.isNull()) {
    ErrSet(module_, kErrNoBitmap, id, nullptr);
    return false;
  }
  Adopt(std::move(loaded));
  return true;
}

bool BitBitmap::BitRectGet(LRCT* rect) {
  if (!rect) return false;
  *rect = rect_;
  return rect_.top < rect_.bottom && rect_.left < rect_.right;
}

const QImage& BitBitmap::Image() const {
  return *image_;
}

// A 640 by 480 image gives {0, 0, 480, 640}; a null one gives an empty rectangle and handle 0.
void BitBitmap::Adopt(QImage image) {
  *image_ = std::move(image);
  rect_ = LRCT{0, 0, image_->height(), image_->width()};
  handle_ = image_->isNull() ? 0 : ++gBitHandle;
}
