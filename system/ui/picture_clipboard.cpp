// Pictures on the clipboard: taken as a metafile or as the private picture block, put as the
// private block in its most-significant-byte-first form, and rendered as a bitmap for other
// programs when the application is switched away.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdi/emf.h"
#include "system/core/memory.h"
#include "system/ui/bitmap.h"
#include "system/ui/clipboard.h"
#include "system/ui/picture.h"
#include "system/ui/picture_internal.h"
#include "system/ui/winwindow.h"

namespace {

// A picture of format 1 holding a copy of the block (null when it cannot be made).
std::unique_ptr<PicPicture> FromBlock(const void* block, unsigned size) {
  if (!block || size == 0) return nullptr;
  auto p = std::make_unique<PicPicture>(ePicFormatSwapped);
  std::uint8_t* b = p->PicBufferAlloc(size);
  if (!b) return nullptr;
  std::memcpy(b, block, size);
  return p;
}

bool RenderBitmap(const void* block, unsigned size, SHORT a, SHORT b, bool toBlack, QImage& out) {
  std::unique_ptr<PicPicture> p = FromBlock(block, size);
  if (!p) return false;
  std::unique_ptr<BitBitmap> bitmap(UtlPictureToBitmap(p.get(), a, b, toBlack));
  if (!bitmap || bitmap->Image().isNull()) return false;
  out = bitmap->Image();
  return true;
}

bool RenderMetafile(const void* block, unsigned size, SHORT a, SHORT b, bool toBlack,
                    QByteArray& out) {
  std::unique_ptr<PicPicture> p = FromBlock(block, size);
  if (!p) return false;
  void* emf = UtlPictureToEnhMetaFile(p.get(), a, b, toBlack);
  if (!emf) return false;
  const std::vector<std::uint8_t>& bytes = static_cast<gdi::Metafile*>(emf)->Bytes();
  out = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  WinEnhMetaFileDelete(emf);
  return !out.isEmpty();
}

}  // namespace

PicPicture* ClpPictureGet() {
  const QByteArray emf = ClpEnhMetaFileGet();
  if (!emf.isEmpty()) {
    gdi::Metafile m(0, 0);
    m.SetBytes(std::vector<std::uint8_t>(emf.begin(), emf.end()));
    auto* p = new (std::nothrow) PicPicture(&m);
    if (p && p->PicMetafileGet()) return p;
    delete p;
    return nullptr;
  }
  // The private block before a bitmap: a bitmap cannot become a picture with its pixels.
  unsigned size = 0;
  if (void* block = ClpPictureBlockGet(&size)) {
    std::unique_ptr<PicPicture> p = FromBlock(block, size);
    SysMemFree(block);
    return p.release();
  }
  if (!ClpBitmapGet().isNull()) UiErr(eErrorLevelLow, kPicFile, 262);
  return nullptr;
}

bool ClpPicturePut(PicPicture* picture) {
  if (!picture || picture->PicFormatGet() == ePicFormatMetafile) return false;
  if (picture->PicTransmogrify(ePicFormatSwapped) != ePicErrorNone) return false;
  const ULONG size = picture->PicSize();
  if (size == 0) return false;
  return ClpPictureBlockPut(picture->PicBufferGet(), size);
}

void PicClipboardRenderersInstall() {
  ClpRenderers renderers;
  renderers.bitmap = RenderBitmap;
  renderers.enhMetaFile = RenderMetafile;
  ClpRenderersSet(renderers);
}
