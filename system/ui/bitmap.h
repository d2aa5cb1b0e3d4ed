#pragma once
// The framework's bitmap: what a bitmap capture produces and what module resources load.

#include "system/core/export.h"
#include "system/core/types.h"

class QImage;

class LQ_API BitBitmap {
 public:
  explicit BitBitmap(TskKovaModule* module);
  BitBitmap(const BitBitmap&) = delete;
  BitBitmap& operator=(const BitBitmap&) = delete;
  virtual ~BitBitmap();

  // Loads the module's bitmap resource `id` through the host: true with the handle set and the
  // rectangle {0, 0, height, width}; false (and the pending error) when there is none.
  virtual bool BitCreateRes(SHORT id);
  // Copies the rectangle out; true when it is not empty.
  virtual bool BitRectGet(LRCT* rect);

  LONG BitSerialGet() const { return serial_; }
  ULONG BitHandleGet() const { return handle_; }
  TskKovaModule* BitModule() const { return module_; }

  // Inside the library: the pixels, and taking over a captured picture.
  const QImage& Image() const;
  void Adopt(QImage image);

 private:
  TskKovaModule* module_;
  LONG serial_;
  ULONG handle_ = 0;
  LRCT rect_{};
  QImage* image_;
};

// The host's resource loader for bitmaps: fills the picture of resource `id` of the module and
// answers true, or false when there is none. Installed by the module host; none at start.
using BitResourceLoader = bool (*)(TskKovaModule* module, SHORT id, QImage& out);
BitResourceLoader BitResourceLoaderSet(BitResourceLoader loader);
