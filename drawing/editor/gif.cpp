/*
 * Turns a bitmap into the bytes of a GIF file. CreateFromBitmap splits the image into a colour
 * table and an array of table indices; AddSubImage copies both into a TGifSubImage and brings the
 * file's header fields up to date. Bytes then writes header, tables and images in file order,
 * having each image compress itself with EncodeLzw just before its data is needed. SaveToFile
 * builds all of that in memory before it opens the file.
 */
#include "drawing/editor/gif.h"

#include <QImage>
#include <limits>
#include <new>

#include "platform/vcl/stream.h"

namespace tarvo {

// Only counts of 2, 16 and 256 get preset colours, the last a ramp of greys. Any other count is
// recorded and the entries stay as they were.
void InitColorTable(TColorTable& table, std::int32_t count) {
  table.count = count;
  if (count == 2) {
    table.colors[0] = {0, 0, 0};
    table.colors[1] = {255, 255, 255};
  } else if (count == 16) {
    static constexpr TGifColor k16[16] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 16; ++i) table.colors[i] = k16[i];
  } else if (count == 256) {
    for (int i = 0; i < 256; ++i)
      table.colors[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
  }
}

std::int32_t ColorTableIndexOf(const TColorTable& table, gdi::Color color) {
  const TGifColor c{gdi::GetRValue(color), gdi::GetGValue(color), gdi::GetBValue(color)};
  // The count is capped at the size of the array, so a larger one cannot lead the search past its
  // end.
  const std::int32_t n = std::min<std::int32_t>(table.count, 256);
  for (std::int32_t i = 0; i < n; ++i)
    if (table.colors[i] == c) return i;
  return -1;
}

// ---- Byte arrays ----

TBigByteArray::TBigByteArray(std::int64_t size) {
  // An empty array is allowed; Get and Set then refuse every index.
  if (size <= 0) return;
  // The size limit throws the same exception as a failed allocation, so the caller sees
  // ENotEnoughMemory in both cases.
  try {
    // The largest image a GIF file holds is 65535 x 65535 pixels; more is refused unasked.
    if (size > kMaxSize) throw std::bad_alloc();
    bytes_.resize(std::size_t(size));
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(
        "error in TBigByteArray.create: Not enough contiguous memory available\r\n requested "
        "memory block: " +
        std::to_string(size) + " bytes");
  }
}

std::uint8_t TBigByteArray::Get(std::int64_t index) const {
  // Indices count from 1, while Data() points at the byte with index 1.
  if (index < 1 || index > Size()) throw EIndexOutOfBounds("Dynamic array index out of bounds");
  return bytes_[std::size_t(index - 1)];
}

void TBigByteArray::Set(std::int64_t index, std::uint8_t value) {
  if (index < 1 || index > Size()) throw EIndexOutOfBounds("Dynamic array index out of bounds");
  bytes_[std::size_t(index - 1)] = value;
}

// Negative sides count as 0. The product is formed in 64 bits, since 65535 x 65535 exceeds 32
// signed bits.
TByteArray2D::TByteArray2D(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(std::make_shared<TBigByteArray>(std::int64_t(width_) * height_)) {}

std::int64_t TByteArray2D::Index(std::int32_t x, std::int32_t y) const {
  // An x beyond the row would alias the next row: it is out of bounds too.
  if (x < 1 || x > width_) return 0;
  return std::int64_t(x) + (std::int64_t(y) - 1) * width_;
}

std::uint8_t TByteArray2D::Get(std::int32_t x, std::int32_t y) const {
  return bytes_->Get(Index(x, y));
}

void TByteArray2D::Set(std::int32_t x, std::int32_t y, std::uint8_t value) {
  bytes_->Set(Index(x, y), value);
}

TByteArray2D TByteArray2D::Copy() const {
  TByteArray2D c(width_, height_);
  if (bytes_->Size() > 0)
    std::copy(bytes_->Data(), bytes_->Data() + bytes_->Size(), c.bytes_->Data());
  return c;
}

// ---- Code table, byte buffer, bit packer ----

void TCodeTable::Clear(int minCodeSize) {
  prefix.fill(0);
  suffix.fill(0);
  // Two codes after the pixel values are reserved for clear and end. With minCodeSize 8 these are
  // 256 and 257, the first free code is 258 and codes start 9 bits wide.
  codeWidth = std::uint8_t(minCodeSize + 1);
  full = false;
  firstFree = std::uint16_t((1 << minCodeSize) + 2);
  nextCode = firstFree;
  // A new generation number empties the hash without touching its slots, as only slots stamped
  // with the current one count as used. When the number wraps to 0, old stamps could match again,
  // so they are wiped and counting restarts at 1.
  if (++generation_ == 0) {
    slotGeneration_.fill(0);
    generation_ = 1;
  }
}

namespace {
int Slot(std::uint16_t prefixCode, std::uint8_t pixel) {
  const std::uint32_t key = (std::uint32_t(prefixCode) << 8) | pixel;
  // The multiplication wraps at 32 bits and its top 13 bits give a slot from 0 to 8191. kSlots
  // must cover that range and be a power of two, because the probing wraps with a mask.
  return int((key * 2654435761u) >> 19);  // 13 bits
}
}  // namespace

void TCodeTable::Add(std::uint16_t prefixCode, std::uint8_t pixel) {
  if (full) return;
  prefix[nextCode] = prefixCode;
  suffix[nextCode] = pixel;
  // Collisions move on to the next slot. The probe ends only at an unused one, so there must be
  // more slots than codes.
  int slot = Slot(prefixCode, pixel);
  while (slotGeneration_[slot] == generation_) slot = (slot + 1) & (kSlots - 1);
  slotGeneration_[slot] = generation_;
  slotCode_[slot] = std::uint16_t(nextCode + 1);
  ++nextCode;
  // The width grows once the code just stored no longer fits. At 9 bits, storing code 512 makes
  // nextCode 513, and the next code goes out in 10 bits. It stops at 12 bits, the most GIF allows.
  if (nextCode >= kSize)
    full = true;
  else if (nextCode > (1 << codeWidth) && codeWidth < 12)
    ++codeWidth;
}

int TCodeTable::Find(std::uint16_t prefixCode, std::uint8_t pixel) const {
  // Entries are never removed singly, so an unused slot proves that the pair is not in the table.
  for (int slot = Slot(prefixCode, pixel); slotGeneration_[slot] == generation_;
       slot = (slot + 1) & (kSlots - 1)) {
    const int code = slotCode_[slot] - 1;
    if (prefix[code] == prefixCode && suffix[code] == pixel) return code;
  }
  return -1;
}

void TByteBuffer::Add(std::uint8_t b) {
  // A GIF data block has a one-byte length, hence at most 255 bytes. A full block moves on only
  // when another byte arrives, so Finish must collect the last one.
  if (current_.size() == 255) {
    blocks_.push_back(std::move(current_));
    current_.clear();
  }
  current_.push_back(char(b));
  ++count_;
}

void TByteBuffer::Finish() {
  // An empty block must not be stored: its length 0 would read as the end of the image data.
  if (current_.empty()) return;
  blocks_.push_back(std::move(current_));
  current_.clear();
}

void TEncodedBytes::Put(std::uint32_t code, int width) {
  // Codes are packed from the lowest bit up. Fewer than 8 bits wait between calls, so a 12-bit
  // code makes at most 19. Code 256 at 9 bits sends the byte 0 and leaves a single 1 bit waiting.
  bits_ |= code << count_;
  count_ += width;
  while (count_ >= 8) {
    buffer.Add(std::uint8_t(bits_));
    bits_ >>= 8;
    count_ -= 8;
  }
}

void TEncodedBytes::Finish() {
  // The last, partly filled byte goes out with zeros in its upper bits.
  if (count_ > 0) buffer.Add(std::uint8_t(bits_));
  bits_ = 0;
  count_ = 0;
  buffer.Finish();
}

std::vector<std::int32_t> RowOrder(std::int32_t height, bool interlaced) {
  std::vector<std::int32_t> rows;
  rows.reserve(std::size_t(std::max(height, 0)));
  if (!interlaced) {
    for (std::int32_t y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // The four GIF interlace passes: with 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3,
  // 5, 7, 9. Each row comes up once.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (std::int32_t y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

TByteBuffer EncodeLzw(const TBigByteArray& pixels, int minCodeSize) {
  // Pixel values must lie below clearCode, or a reader would take them for clear, end or table
  // codes.
  const std::uint32_t clearCode = 1u << minCodeSize;
  const std::uint32_t endCode = clearCode + 1;
  auto table = std::make_unique<TCodeTable>();
  table->Clear(minCodeSize);
  TEncodedBytes out;
  out.Put(clearCode, table->codeWidth);
  const std::uint8_t* p = pixels.Data();
  const std::int64_t n = pixels.Size();
  if (n > 0) {
    std::int64_t i = 0;
    std::uint16_t previous = p[i++];
    out.Put(previous, table->codeWidth);
    while (i < n) {
      std::uint16_t code = p[i++];
      // The entry for the previous run plus this pixel is added before the search, as a reader can
      // already use it for the very next code. With minCodeSize 2, the pixels 1 1 1 become clear
      // 4, then 1, then the new code 6, then end 5.
      table->Add(previous, std::uint8_t(code));
      while (i < n) {
        const int longer = table->Find(code, p[i]);
        if (longer < 0) break;
        code = std::uint16_t(longer);
        ++i;
      }
      out.Put(code, table->codeWidth);
      previous = code;
      // A full table is dropped and the next pixel goes out alone, since there is no earlier run
      // to extend. When no pixels are left, the end code follows directly.
      if (table->full && i < n) {
        out.Put(clearCode, table->codeWidth);
        table->Clear(minCodeSize);
        previous = p[i++];
        out.Put(previous, table->codeWidth);
      }
    }
  }
  // A reader adds the entry of the last code before it reads the end code, and widens when that
  // entry takes the last code of the current width: the end code must come at the wider width.
  int endWidth = table->codeWidth;
  // For example, nextCode 512 at width 9 sends the end code in 10 bits.
  if (!table->full && table->nextCode == (1 << endWidth) && endWidth < 12) ++endWidth;
  out.Put(endCode, endWidth);
  out.Finish();
  return std::move(out.buffer);
}

// ---- Images and the file ----

namespace {

// Levels of red, green and blue: 6 x 7 x 6 = 252 colours, so an image rounded to them always fits
// a table of 256.
constexpr int kCubeLevels[3] = {6, 7, 6};

std::uint8_t CubeLevel(std::uint8_t v, int levels) {
  // With 6 levels, 100 gives (1000 + 255) / 510 = 2, and level 2 stands for 2 x 255 / 5 = 102.
  const int step = (v * (levels - 1) * 2 + 255) / 510;  // nearest level
  return std::uint8_t(gdi::RoundEven(step * 255.0 / (levels - 1)));
}

gdi::Color OnCube(gdi::Color c) {
  return gdi::RGB(CubeLevel(gdi::GetRValue(c), kCubeLevels[0]),
                  CubeLevel(gdi::GetGValue(c), kCubeLevels[1]),
                  CubeLevel(gdi::GetBValue(c), kCubeLevels[2]));
}

// Fills table and pixels; false when a 257th colour turns up.
bool CollectColors(const QImage& image, bool reduce, TColorTable& table, TByteArray2D& pixels) {
  table.count = 0;
  // pixels must already have the image's size. It is filled without gaps, while the image's rows
  // are fetched one by one because they may be padded.
  std::uint8_t* out = pixels.Bytes().Data();
  // The colour of the last pixel and its index: runs of one colour skip the table search.
  gdi::Color last = 0xFFFFFFFF;
  int lastIndex = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      gdi::Color c = gdi::RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
      if (reduce) c = OnCube(c);
      if (c != last) {
        int index = ColorTableIndexOf(table, c);
        if (index < 0) {
          // The table and the pixels are left half filled here; the caller starts over with both.
          if (table.count == 256) return false;
          index = table.count++;
          table.colors[index] = {gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c)};
        }
        last = c;
        lastIndex = index;
      }
      *out++ = std::uint8_t(lastIndex);
    }
  }
  return true;
}

}  // namespace

// Exact colours are tried first, and only an image with more than 256 is rounded to the colour
// cube. The count is then raised to 2, 16 or 256, the sizes that TGifFile::ComputePacked accepts:
// five colours make a table of 16.
void TGifSubImage::CreateFromBitmap(const QImage& bitmap, TColorTable& table,
                                    TByteArray2D& pixels) {
  // CollectColors reads each pixel as a 32-bit QRgb, which this format guarantees.
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  pixels = TByteArray2D(image.width(), image.height());
  table = TColorTable{};
  if (!CollectColors(image, false, table, pixels)) {
    table = TColorTable{};
    CollectColors(image, true, table, pixels);
  }
  // Entries added by the rounding stay black.
  if (table.count < 2)
    table.count = 2;
  else if (table.count > 2 && table.count <= 16)
    table.count = 16;
  else if (table.count > 16)
    table.count = 256;
}

TGifSubImage::TGifSubImage(TGifFile& file, std::int32_t colorCount) : owner(&file) {
  switch (colorCount) {
    case 2:
      bitsPerPixel = 1;
      break;
    case 4:
      bitsPerPixel = 2;
      break;
    case 8:
      bitsPerPixel = 3;
      break;
    case 16:
      bitsPerPixel = 4;
      break;
    case 256:
      bitsPerPixel = 8;
      break;
    default:
      throw EGifException("Number of colors must be 2, 4, 8, 16 or 256");
  }
  // GIF codes start from at least 2 bits, so a two-colour image is packed as if it had four.
  minCodeSize = std::uint8_t(bitsPerPixel == 1 ? 2 : bitsPerPixel);
  InitColorTable(colorTable, colorCount);
}

void TGifSubImage::ComputePacked() {
  // Bit 7 announces a local table, bit 6 interlacing, and the low three bits hold the table size
  // as bits minus one, so 7 for 256 colours. It must be run again after a change to any of these
  // fields, or the flags no longer match what Encode writes.
  packed = 0;
  if (localColorTable) packed |= 0x80;
  if (interlaced) packed |= 0x40;
  if (localColorTable) packed |= std::uint8_t(bitsPerPixel - 1);
}

void TGifSubImage::Encode() {
  const std::int64_t w = pixels.Width();
  const std::vector<std::int32_t> rows = RowOrder(pixels.Height(), interlaced);
  TBigByteArray ordered(w * pixels.Height());
  const std::uint8_t* src = pixels.Bytes().Data();
  std::uint8_t* dst = ordered.Data();
  for (std::int32_t y : rows) {
    // Copies whole rows into the order in which the file stores them; the pixels themselves stay
    // in normal order.
    std::copy(src + y * w, src + (y + 1) * w, dst);
    dst += w;
  }
  encoded = EncodeLzw(ordered, minCodeSize);
}

TGifFile::TGifFile() {
  InitColorTable(colorTable, 2);
}

void TGifFile::AddSubImage(const TColorTable& table, const TByteArray2D& pixels) {
  // Sides are stored in 16 bits and would wrap beyond this. The check comes before anything in the
  // file object changes.
  if (pixels.Width() > 65535 || pixels.Height() > 65535)
    throw EGifException("The image is too large for a GIF file (at most 65535 x 65535 pixels)");
  auto image = std::make_unique<TGifSubImage>(*this, table.count);
  // The first image's table becomes the file's global one; each later image carries its own.
  if (images.empty()) {
    colorTable = table;
  } else {
    image->localColorTable = true;
    image->colorTable = table;
  }
  while (colorTable.count > (1 << tableSizeExponent) && tableSizeExponent < 8) ++tableSizeExponent;
  // Has to follow the choice of a local table above, as the flags depend on it.
  image->ComputePacked();
  image->pixels = pixels.Copy();
  image->width = std::uint16_t(pixels.Width());
  image->height = std::uint16_t(pixels.Height());
  images.push_back(std::move(image));
  // The screen grows to the widest and highest image added.
  if (screenWidth < pixels.Width()) screenWidth = std::uint16_t(pixels.Width());
  if (screenHeight < pixels.Height()) screenHeight = std::uint16_t(pixels.Height());
  ComputePacked();
}

void TGifFile::ComputePacked() {
  packed = 0;
  if (globalColorTable) packed |= 0x80;
  int c;
  switch (colorTable.count) {
    case 2:
      c = 1;
      break;
    case 16:
      c = 4;
      break;
    case 256:
      c = 8;
      break;
    default:
      throw EGifException("unexpected number of colors");
  }
  // Bits 4 to 6 hold the colour depth and the low three the global table's size, both minus one:
  // 256 colours give 7 x 16 + 7 = 119, or 247 with the table flag.
  packed |= std::uint8_t((c - 1) * 16 + (tableSizeExponent - 1));
}

namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  // GIF stores the low byte first: 640 is written as 0x80, 0x02.
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void PutTable(std::vector<std::uint8_t>& out, const TColorTable& t) {
  for (std::int32_t i = 0; i < t.count && i < 256; ++i) {
    out.push_back(t.colors[i].red);
    out.push_back(t.colors[i].green);
    out.push_back(t.colors[i].blue);
  }
}
}  // namespace

std::vector<std::uint8_t> TGifFile::Bytes() {
  std::vector<std::uint8_t> out(signature.begin(), signature.end());
  Put16(out, screenWidth);
  Put16(out, screenHeight);
  out.push_back(packed);
  out.push_back(background);
  out.push_back(aspectRatio);
  if (globalColorTable) PutTable(out, colorTable);
  for (const auto& image : images) {
    out.push_back(0x2C);
    // Fills the blocks that the loop below reads; it runs again on every call of Bytes.
    image->Encode();
    Put16(out, image->left);
    Put16(out, image->top);
    Put16(out, image->width);
    Put16(out, image->height);
    out.push_back(image->packed);
    if (image->localColorTable) PutTable(out, image->colorTable);
    out.push_back(image->minCodeSize);
    for (const std::string& block : image->encoded.Blocks()) {
      // Each block is preceded by its length, and the zero after the loop ends the image data.
      out.push_back(std::uint8_t(block.size()));
      out.insert(out.end(), block.begin(), block.end());
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

void TGifFile::SaveToFile(const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = Bytes();
  vcl::TAtomicFileStream file(fileName);
  if (file.Write(bytes.data(), std::int64_t(bytes.size())) != std::int64_t(bytes.size()))
    throw vcl::EWriteError("The file " + fileName + " could not be written.");
  // Reached only when every byte was accepted; a short write throws before it.
  file.Commit();
}

}  // namespace tarvo
