#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/types.h"

class QImage;

namespace gdi {

// Every malformed, truncated or unsupported bitmap and every impossible bitmap operation.
class EBitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A colour table entry in the order the BMP format stores it.
struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// Channel masks of 16- and 32-bit pixels.
struct BitFields {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;
  friend bool operator==(const BitFields&, const BitFields&) = default;
};

// A device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel.
//
// Pixels are kept as the BMP format keeps them: rows bottom-up, each row padded to a multiple of
// 4 bytes, sub-byte pixels most significant bits first, 24-bit pixels as blue, green, red. Padding
// bits and bytes are always zero, so two bitmaps with the same pixels have the same bytes.
// Coordinates of the pixel accessors count from the top-left corner, as on the screen.
class Dib {
 public:
  // Limits that keep a bitmap (and a hostile header) from asking for absurd amounts of memory.
  static constexpr std::int32_t kMaxSide = 65535;
  static constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(1) << 30;
  // 72 pixels per inch, assumed where a file stores no resolution.
  static constexpr std::int32_t kDefaultPixelsPerMetre = 2835;

  // An empty bitmap: no pixels, width and height 0.
  Dib() = default;
  // A bitmap with every pixel 0. Colour table: black and white for 1 bit, a grey ramp from black
  // to white for 4 and 8 bits. Masks: 5-5-5 for 16 bits, 8-8-8 for 32 bits. 72 pixels per inch.
  // Throws EBitmapError for another depth or a size outside 1..kMaxSide or kMaxPixelBytes.
  Dib(std::int32_t width, std::int32_t height, int bitsPerPixel);

  bool Empty() const { return width_ == 0; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  // Bytes per stored row: ((width * bits + 31) / 32) * 4.
  std::size_t Stride() const { return stride_; }
  static std::uint64_t StrideFor(std::int32_t width, int bitsPerPixel);

  // Colour table, for 1, 4 and 8 bits; it may be shorter than 2^bits.
  const std::vector<RgbQuad>& Palette() const { return palette_; }
  void SetPalette(std::vector<RgbQuad> palette);  // throws when too long or without a table

  // Masks of 16 and 32 bits (zero for other depths).
  const BitFields& Masks() const { return masks_; }
  void SetMasks(const BitFields& masks);  // throws unless 16/32 bits and valid masks

  // Resolution as stored, in pixels per metre (may be 0 or negative in files).
  std::int32_t XPelsPerMeter() const { return xPelsPerMeter_; }
  std::int32_t YPelsPerMeter() const { return yPelsPerMeter_; }
  void SetPelsPerMeter(std::int32_t x, std::int32_t y) {
    xPelsPerMeter_ = x, yPelsPerMeter_ = y;
    source_.reset();
  }
  // Pixels per inch for sizing: round(ppm * 2.54 / 100) half to even; below 2 means 72.
  static std::int32_t PixelsPerInchFromMetre(std::int32_t pelsPerMeter);
  Size PixelsPerInch() const;

  // Raw pixel value: colour index for 1-8 bits, packed value for 16/32 bits, 0xRRGGBB for 24.
  // x, y from the top-left; out-of-range coordinates throw. Every change of a pixel, the colour
  // table, the masks or the resolution (ScanLine for writing included) makes the bitmap forget
  // the image it was read from (Source).
  std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
  // The pixel's colour through the colour table or the masks; an index beyond the table is black.
  Color PixelColor(std::int32_t x, std::int32_t y) const;

  // Row y counted from the top, Stride() bytes.
  std::uint8_t* ScanLine(std::int32_t y);
  const std::uint8_t* ScanLine(std::int32_t y) const;
  // All pixel rows as stored (bottom-up).
  std::span<const std::uint8_t> Bits() const { return bits_; }

  // Turns by 90 degrees clockwise: the top-left pixel moves to the top-right. Resolution x and y
  // are swapped with the axes.
  void Rotate90();
  // Mirrors left to right, and top to bottom.
  void FlipHorizontal();
  void FlipVertical();

  // The complete BMP file image. A bitmap read with ReadBmp and not changed since writes the very
  // image it was read from, byte for byte (its compression, header fields, padding and any bytes
  // after the rows). Any other writes a 14-byte file header, 40-byte info header, the three masks
  // for 16/32 bits whose masks are not the default ones, the colour table for 1-8 bits, and the
  // rows bottom-up, uncompressed. Appends to out. Throws for an empty bitmap.
  void WriteBmp(std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> WriteBmp() const;

  // The image ReadBmp read this bitmap from, while nothing has changed; empty otherwise.
  std::span<const std::uint8_t> Source() const {
    return source_ ? std::span<const std::uint8_t>(*source_) : std::span<const std::uint8_t>();
  }

  // Reads a BMP file image that starts at data[pos] and may be followed by other data; on success
  // pos is just after the image, on failure it is unchanged. The image's extent is its file
  // header's size field: it is the one field that bounds all of the image (the writer fills it
  // with exactly what it wrote, including a colour table of a deep bitmap or bytes after the rows,
  // where offset plus rows would stop short). It must cover the headers, the colour table and the
  // pixel rows and fit into the bytes present; otherwise the image is rejected.
  static Dib ReadBmp(std::span<const std::uint8_t> data, std::size_t& pos);
  // Reads a whole BMP file: the image ends where the bytes end, the size field is not trusted.
  static Dib ReadBmpFile(std::span<const std::uint8_t> file);
  // Reads a BMP file from disk (ReadBmpFile); throws EBitmapError when it cannot be read.
  static Dib LoadFromFile(const std::string& path);

  // For drawing: 1 bit gives Format_Mono, 4 and 8 bits Format_Indexed8 (the colour table padded
  // with black to 2^bits entries), 24 bits Format_BGR888, 16 bits Format_RGB555 or Format_RGB16
  // for the default masks, otherwise Format_RGB32. Always opaque; a null image when empty.
  QImage ToQImage() const;
  // From a picture, as a bitmap of 1, 8, 24 or 32 bits. 1 bit is a threshold to black and white
  // with the colour table [black, white]; 8 bits takes Qt's colour reduction. The resolution is
  // the image's dots per metre (72 pixels per inch when it has none). Throws for a null image or
  // another depth.
  static Dib FromQImage(const QImage& image, int bitsPerPixel);

  // The same pixels, colour table, masks and resolution (whatever image either was read from).
  friend bool operator==(const Dib& a, const Dib& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.bpp_ == b.bpp_ &&
           a.stride_ == b.stride_ && a.palette_ == b.palette_ && a.masks_ == b.masks_ &&
           a.xPelsPerMeter_ == b.xPelsPerMeter_ && a.yPelsPerMeter_ == b.yPelsPerMeter_ &&
           a.bits_ == b.bits_;
  }

 private:
  static Dib Read(std::span<const std::uint8_t> data, bool trustSize, std::size_t& length);
  void ClearPadding();

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int bpp_ = 0;
  std::size_t stride_ = 0;
  std::vector<RgbQuad> palette_;
  BitFields masks_;
  std::int32_t xPelsPerMeter_ = kDefaultPixelsPerMetre;
  std::int32_t yPelsPerMeter_ = kDefaultPixelsPerMetre;
  std::vector<std::uint8_t> bits_;  // stored rows, bottom-up
  // The image read by ReadBmp, shared by copies; dropped at the first change.
  std::shared_ptr<const std::vector<std::uint8_t>> source_;
};

}  // namespace gdi
