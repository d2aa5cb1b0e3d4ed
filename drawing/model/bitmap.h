#pragma once
#include <string>

#include "drawing/model/element.h"
#include "platform/gdi/dib.h"

namespace tarvo {

// A raster picture stretched into a rectangle. Turning and mirroring the element turns and
// mirrors the pixels too.
class TPixelBitmap : public TElement {
 public:
  TPixelBitmap();

  gdi::Dib Bitmap;  // empty until a picture is loaded or read
  TFloatRect Rect;

  // Loads a BMP file and sizes the element from the picture's resolution, its top-left corner at
  // topLeft. A file that cannot be read or is no valid BMP raises, and the element stays as it was.
  void LoadPicture(const std::string& fileName, TFloatPoint topLeft);

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override;
};

// Pixels per inch of a BMP file, horizontal and vertical: from the info header's pixels per
// metre, rounded; a value below 2, or a file whose info header is shorter than 40 bytes, gives 72.
gdi::Size ReadBitmapResolution(const std::string& fileName);

// The picture inside a bitmap record: a complete BMP file image. Reading takes exactly the bytes
// the file header's size names and raises EFormatError for an image that cannot be right.
void WriteBitmapImage(vcl::TStream& s, const gdi::Dib& bitmap);
gdi::Dib ReadBitmapImage(vcl::TStream& s);

}  // namespace tarvo
