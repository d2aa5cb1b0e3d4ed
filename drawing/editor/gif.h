#pragma once
// The GIF87a writer of the image export: colour table, byte arrays, LZW code table and bit
// packer, and the file with its images. It writes only; there is no reader.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/types.h"

class QImage;

namespace tarvo {

// The writer's own errors.
class EGifException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Errors of the byte arrays.
class EIndexOutOfBounds : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ENotEnoughMemory : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TGifColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const TGifColor&, const TGifColor&) = default;
};

// 256 entries, of which the first count are in use.
struct TColorTable {
  std::array<TGifColor, 256> colors{};
  std::int32_t count = 0;
};

// Stores the count; 2, 16 and 256 also preset the entries (black and white, the 16 standard
// colours, a grey ramp). Other counts leave the entries alone.
void InitColorTable(TColorTable& table, std::int32_t count);
// The first entry in use that equals the colour ($00BBGGRR), -1 when none.
std::int32_t ColorTableIndexOf(const TColorTable& table, gdi::Color color);

// One contiguous block of bytes, indexed from 1.
class TBigByteArray {
 public:
  static constexpr std::int64_t kMaxSize = std::int64_t(1) << 32;
  // Raises ENotEnoughMemory when the block cannot be had or is larger than kMaxSize.
  explicit TBigByteArray(std::int64_t size);
  std::int64_t Size() const { return std::int64_t(bytes_.size()); }
  // Both raise EIndexOutOfBounds outside 1 ... Size().
  std::uint8_t Get(std::int64_t index) const;
  void Set(std::int64_t index, std::uint8_t value);
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint8_t* Data() { return bytes_.data(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Width x height bytes; element (x, y), both from 1, is byte x + (y - 1) * width.
class TByteArray2D {
 public:
  TByteArray2D() : TByteArray2D(0, 0) {}
  TByteArray2D(std::int32_t width, std::int32_t height);
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::uint8_t Get(std::int32_t x, std::int32_t y) const;
  void Set(std::int32_t x, std::int32_t y, std::uint8_t value);
  const TBigByteArray& Bytes() const { return *bytes_; }
  TBigByteArray& Bytes() { return *bytes_; }
  TByteArray2D Copy() const;

 private:
  std::int64_t Index(std::int32_t x, std::int32_t y) const;
  std::int32_t width_;
  std::int32_t height_;
  std::shared_ptr<TBigByteArray> bytes_;  // copies are explicit (Copy)
};

// The LZW string table: code = (prefix code, suffix pixel).
class TCodeTable {
 public:
  static constexpr int kSize = 4096;
  std::array<std::uint16_t, kSize> prefix{};
  std::array<std::uint16_t, kSize> suffix{};
  std::uint8_t codeWidth = 0;
  bool full = false;
  std::uint16_t firstFree = 0;
  std::uint16_t nextCode = 0;

  // All entries zero; the first free and the next code 2^minCodeSize + 2; width minCodeSize + 1.
  void Clear(int minCodeSize);
  // Stores the entry at the next code and moves on; sets full at 4096, else widens the codes
  // once the next code exceeds 2^width.
  void Add(std::uint16_t prefixCode, std::uint8_t pixel);
  // The code of (prefixCode, pixel) among the added entries, -1 when none.
  int Find(std::uint16_t prefixCode, std::uint8_t pixel) const;

 private:
  // Every (prefix, pixel) pair is added at most once, so an index finds exactly the entry a scan
  // over the codes would find. Slots hold code + 1 and belong to the table's current generation.
  static constexpr int kSlots = 8192;
  std::array<std::uint16_t, kSlots> slotCode_{};
  std::array<std::uint32_t, kSlots> slotGeneration_{};
  std::uint32_t generation_ = 0;
};

// Data sub-blocks: all but the last hold exactly 255 bytes.
class TByteBuffer {
 public:
  void Add(std::uint8_t b);
  // Closes the block being filled, when it holds anything.
  void Finish();
  const std::vector<std::string>& Blocks() const { return blocks_; }
  std::int64_t Count() const { return count_; }

 private:
  std::vector<std::string> blocks_;
  std::string current_;
  std::int64_t count_ = 0;
};

// Codes packed lowest bit first.
class TEncodedBytes {
 public:
  void Put(std::uint32_t code, int width);
  // Writes the bits held as one last byte and closes the last block.
  void Finish();
  TByteBuffer buffer;

 private:
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// The rows (counted from 0) in the order an image's pixels are stored: top to bottom, or the four
// passes of an interlaced image.
std::vector<std::int32_t> RowOrder(std::int32_t height, bool interlaced);

// The code stream of the pixels, as data sub-blocks.
TByteBuffer EncodeLzw(const TBigByteArray& pixels, int minCodeSize);

class TGifFile;

class TGifSubImage {
 public:
  // Colour table and one index per pixel of an image, colours in the order met (rows from the
  // top, each from the left); the count is raised to 2, 16 or 256. An image of more than 256
  // colours is first reduced to a colour cube of 6 levels of red, 7 of green and 6 of blue
  // (252 colours) with each channel taken to the nearest level; black, white and the fully
  // saturated colours are on the cube and stay exact.
  static void CreateFromBitmap(const QImage& bitmap, TColorTable& table, TByteArray2D& pixels);

  TGifSubImage(TGifFile& owner, std::int32_t colorCount);

  TGifFile* owner;
  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  std::uint8_t packed = 0;
  bool interlaced = false;
  bool localColorTable = false;
  int bitsPerPixel = 0;
  std::uint8_t minCodeSize = 0;
  TColorTable colorTable;
  TByteArray2D pixels;
  TByteBuffer encoded;

  void ComputePacked();
  void Encode();
};

class TGifFile {
 public:
  TGifFile();

  std::string signature = "GIF87a";
  std::uint16_t screenWidth = 0, screenHeight = 0;
  std::uint8_t packed = 0;
  std::uint8_t background = 0;
  std::uint8_t aspectRatio = 0;
  bool globalColorTable = true;
  TColorTable colorTable;
  std::int32_t tableSizeExponent = 1;
  std::vector<std::unique_ptr<TGifSubImage>> images;

  // Raises EGifException for a count other than 2, 4, 8, 16 or 256, and for an image wider or
  // higher than 65535 pixels (the file's sizes are 16-bit).
  void AddSubImage(const TColorTable& table, const TByteArray2D& pixels);
  // The complete file.
  std::vector<std::uint8_t> Bytes();
  // Encodes every image, then writes the file through a temporary one that replaces the target
  // only when complete; file errors raise the stream errors of the class library.
  void SaveToFile(const std::string& fileName);

 private:
  void ComputePacked();
};

}  // namespace tarvo
