/*
 * Keeps a raster picture and the rectangle it is stretched into, and reads and writes the BMP
 * image embedded in drawing records. Loading a file derives the rectangle from pixel size and
 * resolution; after that the rectangle alone decides position, bounds and region. Turning and
 * mirroring change rectangle and pixels together. A record holds the common fields, the rectangle
 * and the image, and loading must take them in that order.
 */
#include "drawing/model/bitmap.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "drawing/model/errors.h"
#include "drawing/model/float_rect.h"

namespace tarvo {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;
// A picture stays at least 1 mm wide and high.
constexpr float kMinimumSide = 10;
// Drawing units per inch.
constexpr double kUnitsPerInch = 25.4 * 10;

// Puts the bytes together lowest first, as BMP stores them, whatever the host's byte order or the
// alignment of p: 28 01 00 00 (hex) gives 0x128 = 296.
std::uint32_t GetUInt32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// What an element that never got a picture stores, so that its record can be read back: one
// white pixel.
gdi::Dib PlaceholderPicture() {
  gdi::Dib dib(1, 1, 1);
  dib.SetPixel(0, 0, 1);
  return dib;
}

}  // namespace

void WriteBitmapImage(vcl::TStream& s, const gdi::Dib& bitmap) {
  // The reader insists on a BMP image, so an empty picture cannot be written as nothing. Read
  // back, such an element holds the one-pixel picture and is no longer empty.
  const std::vector<std::uint8_t> image =
      bitmap.Empty() ? PlaceholderPicture().WriteBmp() : bitmap.WriteBmp();
  s.WriteBuffer(image.data(), static_cast<std::int64_t>(image.size()));
}

gdi::Dib ReadBitmapImage(vcl::TStream& s) {
  std::uint8_t head[kFileHeaderSize];
  s.ReadBuffer(head, kFileHeaderSize);
  if (head[0] != 'B' || head[1] != 'M')
    throw EFormatError("Invalid drawing data: the picture is not a BMP image");
  // The image's extent is known only from its own header; nothing is allocated before it is
  // checked against the bytes that follow.
  const std::uint32_t size = GetUInt32(head + 2);
  // The least size is 14 + 12 = 26 bytes. The check also keeps the vector below at least as long
  // as the 14 header bytes copied into it.
  if (size < kFileHeaderSize + kCoreHeaderSize)
    throw EFormatError("Invalid drawing data: the picture's size field is too small");
  // The file header is already consumed, so a size of 100 needs 86 more bytes. The subtraction is
  // done in 64 bits, where every 32-bit size fits.
  if (std::int64_t(size) - std::int64_t(kFileHeaderSize) > s.Remaining())
    throw EFormatError("Invalid drawing data: the picture is longer than the data that follows");
  std::vector<std::uint8_t> image(size);
  std::memcpy(image.data(), head, kFileHeaderSize);
  s.ReadBuffer(image.data() + kFileHeaderSize, std::int64_t(size) - std::int64_t(kFileHeaderSize));
  // Callers that read drawing data get the same error type for a bad picture as for other bad
  // data. The stream already stands behind the image here.
  try {
    std::size_t pos = 0;
    return gdi::Dib::ReadBmp(image, pos);
  } catch (const gdi::EBitmapError& e) {
    throw EFormatError(std::string("Invalid drawing data: ") + e.what());
  }
}

gdi::Size ReadBitmapResolution(const std::string& fileName) {
  vcl::TFileStream file(fileName, vcl::fmOpenRead);
  std::uint8_t head[kFileHeaderSize + kInfoHeaderSize];
  // Takes only the file header and the info header's length field at first, because a file with a
  // short info header need not have 54 bytes.
  file.ReadBuffer(head, kFileHeaderSize + 4);
  const std::uint8_t* info = head + kFileHeaderSize;
  std::int32_t x = 0, y = 0;  // 72 pixels per inch
  if (GetUInt32(info) >= kInfoHeaderSize) {
    // The other 36 bytes complete the 40-byte info header, in which offsets 24 and 28 hold the
    // horizontal and vertical pixels per metre.
    file.ReadBuffer(head + kFileHeaderSize + 4, kInfoHeaderSize - 4);
    x = static_cast<std::int32_t>(GetUInt32(info + 24));
    y = static_cast<std::int32_t>(GetUInt32(info + 28));
  }
  return {gdi::Dib::PixelsPerInchFromMetre(x), gdi::Dib::PixelsPerInchFromMetre(y)};
}

TPixelBitmap::TPixelBitmap() : TElement(ekPixelBitmap) {}

void TPixelBitmap::LoadPicture(const std::string& fileName, TFloatPoint topLeft) {
  // Both reads of the file can raise, so they come before the first change to a member.
  gdi::Dib picture = gdi::Dib::LoadFromFile(fileName);
  const gdi::Size ppi = ReadBitmapResolution(fileName);
  Bitmap = std::move(picture);
  Rect.x1 = topLeft.x;
  Rect.y1 = topLeft.y;
  // Pixels divided by pixels per inch give inches, then tenths of a millimetre: 144 pixels at 72
  // per inch are 2 inches, or 508 units.
  Rect.x2 = static_cast<float>(Rect.x1 + double(Bitmap.Width()) / ppi.cx * kUnitsPerInch);
  Rect.y2 = static_cast<float>(Rect.y1 + double(Bitmap.Height()) / ppi.cy * kUnitsPerInch);
}

gdi::Region TPixelBitmap::GetRegion(gdi::Canvas& canvas) {
  const gdi::Rect r = FloatRectToRect(Rect);
  const gdi::Point p1 = canvas.LPtoDP({r.left, r.top});
  const gdi::Point p2 = canvas.LPtoDP({r.right, r.bottom});
  return gdi::Region::FromRect(p1.x, p1.y, p2.x, p2.y);
}

void TPixelBitmap::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  const gdi::Rect r = FloatRectToRect(Rect);
  if (canvas.pen.mode == gdi::pmNotXor) {
    // Drag feedback: the frame only.
    ApplyFeedbackMode(canvas);
    canvas.pen.style = gdi::psDot;
    canvas.pen.color = SelectedColor;
    canvas.pen.width = 0;
    canvas.brush.style = gdi::bsClear;
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    canvas.brush.style = gdi::bsSolid;
    canvas.pen.style = gdi::psSolid;
    return;
  }
  if (!Bitmap.Empty()) canvas.StretchDraw(r, Bitmap);
  if (Selected) {
    canvas.pen.style = gdi::psSolid;
    canvas.pen.color = SelectedColor;
    canvas.pen.width = 8;
    // The clear brush keeps the frame from filling over the picture just drawn. The solid brush
    // and zero pen width are put back afterwards because the canvas is shared with whatever is
    // drawn next.
    canvas.brush.style = gdi::bsClear;
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    canvas.brush.style = gdi::bsSolid;
    canvas.pen.width = 0;
  }
}

void TPixelBitmap::MoveBy(TFloatPoint d) {
  Rect = OffsetFloatRect(Rect, d);
}

TFloatRect TPixelBitmap::GetBounds(gdi::Canvas&) {
  return Rect;
}

gdi::Rect TPixelBitmap::GetDeviceRect(gdi::Canvas& canvas) {
  // The sum is made in 64 bits so that a large tolerance and pen width cannot overflow.
  return GrownDeviceRect(canvas, Rect, std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth());
}

void TPixelBitmap::Scale(TFloatPoint origin, float fx, float fy) {
  Rect = ScaleFloatRect(Rect, origin, fx, fy);
  // A side that became too short is rebuilt from its first edge, which stays put: x1 = 100 and x2
  // = 104 become 100 and 110.
  if (std::fabs(Rect.x1 - Rect.x2) < kMinimumSide) Rect.x2 = Rect.x1 + kMinimumSide;
  if (std::fabs(Rect.y1 - Rect.y2) < kMinimumSide) Rect.y2 = Rect.y1 + kMinimumSide;
}

void TPixelBitmap::Rotate90(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, RotatePoint90);
  if (!Bitmap.Empty()) Bitmap.Rotate90();
}

void TPixelBitmap::MirrorH(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointX);
  if (!Bitmap.Empty()) Bitmap.FlipHorizontal();
}

void TPixelBitmap::MirrorV(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, MirrorPointY);
  if (!Bitmap.Empty()) Bitmap.FlipVertical();
}

void TPixelBitmap::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatRect(s, Rect);
  WriteBitmapImage(s, Bitmap);
}

void TPixelBitmap::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  // Rectangle and picture are read into locals and assigned together, so a damaged image does not
  // leave a new rectangle around the old picture.
  const TFloatRect r = ReadFloatRect(s);
  gdi::Dib picture = ReadBitmapImage(s);
  Rect = r;
  Bitmap = std::move(picture);
}

TFloatPoint TPixelBitmap::GetRefPoint() {
  return {Rect.x1, Rect.y1};
}

}  // namespace tarvo
