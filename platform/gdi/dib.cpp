/*
 * Holds uncompressed bitmaps in memory and converts them to and from BMP data and Qt images.
 * Pixels are kept as the BMP format stores them, rows bottom-up and padded to four bytes, so
 * uncompressed data is mostly copied as it stands; RLE data is decoded while reading. A bitmap
 * read from embedded data also keeps its original bytes in source_, which WriteBmp repeats
 * unchanged. Methods that change pixels, palette or masks drop source_ so that stale bytes are not
 * written. Invalid input ends in an EBitmapError.
 */
#include "platform/gdi/dib.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <utility>

namespace gdi {
namespace {

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;

// Sizes as they lie in the data. The headers are read and written byte by byte, so no structure
// layout or padding plays a part.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;

// An RLE stream can legally describe a large blank picture in a few bytes; beyond this many
// pixel bytes the decoded size must stay within what runs of the stream's length can produce.
constexpr std::uint64_t kRleFreePixelBytes = std::uint64_t(64) << 20;
// A two-byte run yields at most 255 pixels, about 128 bytes of RLE8 output for each stream byte,
// so ordinary runs stay well below this factor.
constexpr std::uint64_t kRleMaxExpansion = 256;

// Marked as not returning, so the checks in the reader need no return after a failure.
[[noreturn]] void Fail(const std::string& what) {
  throw EBitmapError("BMP: " + what);
}

// The layouts that hold when no masks are given: 5 bits a channel at 16 bits, 8 bits a channel at
// 32. Other depths have no masks and get zeros.
BitFields DefaultMasks(int bpp) {
  if (bpp == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  if (bpp == 32) return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  return {};
}

bool ValidBpp(int bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

bool Contiguous(std::uint32_t m) {
  // Zero is handled first, because its count of trailing zeros is 32 and shifting by that much is
  // undefined.
  if (m == 0) return true;
  const std::uint32_t low = m >> std::countr_zero(m);
  // A solid block of ones plus one shares no bit with itself: 0x03E0 shifts down to 0x1F, and 0x1F
  // & 0x20 is 0. For 0b101 the test gives 0b100, which reveals the gap.
  return (low & (low + 1)) == 0;
}

// Empty string when the masks are usable for the depth, else what is wrong with them.
std::string MaskProblem(const BitFields& m, int bpp) {
  if (bpp != 16 && bpp != 32)
    return "bit-field masks on a bitmap of " + std::to_string(bpp) + " bits per pixel";
  // One or two missing colour channels are accepted and read as 0; only a bitmap with no colour at
  // all is refused.
  if ((m.red | m.green | m.blue) == 0) return "bit-field masks are all zero";
  const std::uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  const std::uint32_t all[] = {m.red, m.green, m.blue, m.alpha};
  // Collects the bits taken by earlier masks, so overlap is caught whichever two masks share a
  // bit.
  std::uint32_t seen = 0;
  for (std::uint32_t v : all) {
    if (!Contiguous(v)) return "bit-field mask is not contiguous";
    if (v & ~limit) return "bit-field mask exceeds the pixel size";
    if (v & seen) return "bit-field masks overlap";
    seen |= v;
  }
  return {};
}

// One channel of a packed pixel, scaled to 0..255.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A missing channel reads as 0, and countr_zero below would give a shift of 32.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t v = (pixel & mask) >> shift;
  // Wider channels keep their top eight bits.
  if (bits >= 8) return std::uint8_t(v >> (bits - 8));
  // Repeat the bits downwards, so that full scale is 255, as Qt's own 16-bit formats do.
  std::uint32_t r = v << (8 - bits);
  // Five bits of 0x1F start as 0xF8 and gain 0xF8 >> 5 = 7, giving 0xFF; 0x10 becomes 0x80 | 0x04
  // = 0x84. Narrow channels need several rounds: a single set bit fills all eight.
  for (int s = bits; s < 8; s += bits) r |= (v << (8 - bits)) >> s;
  return std::uint8_t(r);
}

// Built from single bytes, so neither the alignment of p nor the byte order of the host matters.
std::uint16_t Le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Raw pixel access on a stored row.
std::uint32_t RowGet(const std::uint8_t* row, std::int32_t x, int bpp) {
  // No bounds are checked here; callers keep x within the row. The leftmost pixel sits in the
  // highest bits of a byte, so at one bit x = 10 is byte 1 shifted right by 5.
  switch (bpp) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8:
      return row[x];
    case 16:
      return Le16(row + 2 * std::size_t(x));
    case 24: {
      const std::uint8_t* p = row + 3 * std::size_t(x);
      // Blue is the lowest byte, so the value reads 0x00RRGGBB.
      return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    default:
      return Le32(row + 4 * std::size_t(x));
  }
}

// The counterpart of RowGet. Depths below eight bits change only their own bits of the byte, and
// surplus high bits of v are dropped.
void RowSet(std::uint8_t* row, std::int32_t x, int bpp, std::uint32_t v) {
  switch (bpp) {
    case 1: {
      const std::uint8_t bit = std::uint8_t(0x80u >> (x & 7));
      row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      std::uint8_t& b = row[x >> 1];
      b = (x & 1) ? std::uint8_t((b & 0xF0) | (v & 0x0F)) : std::uint8_t((b & 0x0F) | (v << 4));
      break;
    }
    case 8:
      row[x] = std::uint8_t(v);
      break;
    case 16: {
      std::uint8_t* p = row + 2 * std::size_t(x);
      p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8);
      break;
    }
    case 24: {
      std::uint8_t* p = row + 3 * std::size_t(x);
      p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8), p[2] = std::uint8_t(v >> 16);
      break;
    }
    default: {
      std::uint8_t* p = row + 4 * std::size_t(x);
      for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
      break;
    }
  }
}

// Turns whole-byte pixels of P bytes clockwise, tile by tile so that both the rows read and the
// rows written stay in the cache. Stored rows are bottom-up in both bitmaps, which makes the
// clockwise turn: destination row r, column c := source row c, column w - 1 - r.
template <int P>
void TurnBytes(const std::uint8_t* src, std::size_t srcStride, std::int32_t w, std::int32_t h,
               std::uint8_t* dst, std::size_t dstStride) {
  // Tiles of 64 x 64 pixels; the last tile in each direction is cut to the image by the min calls.
  constexpr std::int32_t kTile = 64;
  for (std::int32_t r0 = 0; r0 < h; r0 += kTile) {
    const std::int32_t r1 = std::min(h, r0 + kTile);
    for (std::int32_t c0 = 0; c0 < w; c0 += kTile) {
      const std::int32_t c1 = std::min(w, c0 + kTile);
      for (std::int32_t c = c0; c < c1; ++c) {
        // For a picture of two pixels A B in one row, A (c = 0) goes to stored row 1 and B to
        // stored row 0. Stored row 1 is the upper one, so A ends on top, as a clockwise turn
        // requires.
        std::uint8_t* d = dst + std::size_t(w - 1 - c) * dstStride + std::size_t(r0) * P;
        const std::uint8_t* s = src + std::size_t(r0) * srcStride + std::size_t(c) * P;
        std::int32_t r = r0;
        if constexpr (P == 3) {
          // Four bytes at a time are much faster; the fourth lands on the next pixel of the
          // segment, written right after, and is never read past the source's last pixel.
          for (; r < r1 - 1; ++r, s += srcStride, d += P) {
            // Copied through a local value with memcpy because three-byte pixels are mostly not
            // aligned for a 32-bit access.
            std::uint32_t v;
            std::memcpy(&v, s, 4);
            std::memcpy(d, &v, 4);
          }
        }
        // Does the whole segment for the other sizes; for three-byte pixels only the last one,
        // where a four-byte write would spill beyond the segment.
        for (; r < r1; ++r, s += srcStride, d += P) std::memcpy(d, s, P);
      }
    }
  }
}

template <int P>
void ReverseRow(std::uint8_t* row, std::int32_t w) {
  std::uint8_t tmp[P];
  // Swaps from both ends towards the middle; with an odd width the middle pixel stays.
  for (std::int32_t a = 0, b = w - 1; a < b; ++a, --b) {
    std::memcpy(tmp, row + std::size_t(a) * P, P);
    std::memcpy(row + std::size_t(a) * P, row + std::size_t(b) * P, P);
    std::memcpy(row + std::size_t(b) * P, tmp, P);
  }
}

// Decodes RLE8 or RLE4 data into zeroed stored rows. Every run is cut at the end of its row and
// every move checked against the image, so a corrupt stream cannot write outside the pixels.
// Some writers pad each row with a run past its end: the pixels past the end are dropped, as
// other readers drop them. A run below the last row is an error.
void DecodeRle(std::span<const std::uint8_t> src, int bpp, std::int32_t width, std::int32_t height,
               std::size_t stride, std::uint8_t* bits) {
  std::size_t i = 0;
  std::int64_t x = 0;
  std::int64_t row = 0;
  auto need = [&](std::size_t n) {
    // i never passes the end of src, so the subtraction cannot wrap, as i + n might.
    if (src.size() - i < n) Fail("RLE data truncated");
  };
  // How many of n pixels fit the rest of the row.
  auto room = [&](std::int64_t n) -> int {
    // Checked only when pixels are to be written, so an end-of-line mark after the last row is no
    // error by itself.
    if (row >= height) Fail("RLE data beyond the last row");
    // x never exceeds width, so the result is not negative; at the end of a row it is 0 and the
    // run is dropped.
    return int(std::min<std::int64_t>(n, width - x));
  };
  while (i < src.size()) {
    need(2);
    const std::uint8_t n = src[i];
    const std::uint8_t c = src[i + 1];
    i += 2;
    if (n > 0) {  // a run of one index (RLE8) or of two alternating indexes (RLE4)
      const int fits = room(n);
      std::uint8_t* r = bits + std::size_t(row) * stride;
      for (int k = 0; k < fits; ++k, ++x) {
        // In RLE4 the two indexes alternate from the start of the run, not by column: the high
        // half comes first even at an odd x.
        const std::uint32_t v = bpp == 8 ? c : ((k & 1) ? (c & 0x0Fu) : (c >> 4));
        RowSet(r, std::int32_t(x), bpp, v);
      }
      continue;
    }
    switch (c) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // move right and up
        need(2);
        x += src[i];
        row += src[i + 1];
        i += 2;
        // Landing exactly on width or height is allowed, since the next code may end the line or
        // the bitmap. Pixels at x == width are dropped and pixels at row == height fail in room.
        if (x > width || row > height) Fail("RLE delta moves outside the image");
        break;
      }
      default: {  // c literal indexes, padded to a 16-bit boundary
        // Five RLE4 indexes take 3 bytes and one byte of padding, so 4 are consumed; five RLE8
        // indexes take 5 and one, so 6.
        const std::size_t bytes = bpp == 8 ? c : (std::size_t(c) + 1) / 2;
        need(bytes + (bytes & 1));
        const int fits = room(c);
        std::uint8_t* r = bits + std::size_t(row) * stride;
        for (int k = 0; k < fits; ++k, ++x) {
          const std::uint8_t b = src[i + (bpp == 8 ? std::size_t(k) : std::size_t(k) / 2)];
          const std::uint32_t v = bpp == 8 ? b : ((k & 1) ? (b & 0x0Fu) : (b >> 4));
          RowSet(r, std::int32_t(x), bpp, v);
        }
        // Advances over the stored length, not over fits, so that pixels cut off at the row's end
        // do not get read as codes.
        i += bytes + (bytes & 1);
        break;
      }
    }
  }
  // Data that ends without the end-of-bitmap mark leaves the remaining pixels 0, as it would be
  // after an early end-of-bitmap.
}

}  // namespace

// ---- construction and properties ----

std::uint64_t Dib::StrideFor(std::int32_t width, int bitsPerPixel) {
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which makes 4 words or 16
  // bytes. The 64-bit arithmetic lets callers test the size before they narrow it.
  return ((std::uint64_t(width) * std::uint64_t(bitsPerPixel) + 31) / 32) * 4;
}

Dib::Dib(std::int32_t width, std::int32_t height, int bitsPerPixel) {
  // All checks come before the members are set and memory is taken. Depth and sides are tested
  // first, so the stride is computed from sane values.
  if (!ValidBpp(bitsPerPixel))
    throw EBitmapError("bitmap: unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw EBitmapError("bitmap: size " + std::to_string(width) + " x " + std::to_string(height) +
                       " outside 1.." + std::to_string(kMaxSide));
  const std::uint64_t stride = StrideFor(width, bitsPerPixel);
  // Needed besides the side limit, because two permitted sides can still multiply to too many
  // bytes.
  if (stride * std::uint64_t(height) > kMaxPixelBytes) throw EBitmapError("bitmap: too large");
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  stride_ = std::size_t(stride);
  masks_ = DefaultMasks(bpp_);
  if (bpp_ <= 8) {
    const int n = 1 << bpp_;
    palette_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      // An even grey ramp from black to white: at four bits the step is 255 / 15 = 17, at one bit
      // the table is 0 and 255.
      const auto g = std::uint8_t(i * 255 / (n - 1));
      palette_[std::size_t(i)] = {g, g, g, 0};
    }
  }
  // Zero is index 0 of the ramp or a zero colour value, so a new bitmap is black.
  bits_.assign(stride_ * std::size_t(height_), 0);
}

// A table shorter than the depth allows is accepted; pixels with an index beyond it read as black.
// The kept source bytes are dropped because they hold the old table.
void Dib::SetPalette(std::vector<RgbQuad> palette) {
  if (bpp_ == 0 || bpp_ > 8)
    throw EBitmapError("bitmap: a colour table needs 1 to 8 bits per pixel");
  if (palette.empty() || palette.size() > (std::size_t(1) << bpp_))
    throw EBitmapError("bitmap: colour table of " + std::to_string(palette.size()) +
                       " entries for " + std::to_string(bpp_) + " bits per pixel");
  palette_ = std::move(palette);
  source_.reset();
}

void Dib::SetMasks(const BitFields& masks) {
  // Tested before anything is stored, so refused masks leave the bitmap as it was. Depths other
  // than 16 and 32 are refused here too.
  const std::string problem = MaskProblem(masks, bpp_);
  if (!problem.empty()) throw EBitmapError("bitmap: " + problem);
  masks_ = masks;
  source_.reset();
}

std::int32_t Dib::PixelsPerInchFromMetre(std::int32_t pelsPerMeter) {
  // 3780 pixels per metre give 96.012 and so 96. An absent or negative resolution falls below 2
  // and reads as 72.
  const std::int32_t ppi = RoundEven(double(pelsPerMeter) * 2.54 / 100.0);
  return ppi < 2 ? 72 : ppi;
}

Size Dib::PixelsPerInch() const {
  return {PixelsPerInchFromMetre(xPelsPerMeter_), PixelsPerInchFromMetre(yPelsPerMeter_)};
}

// ---- pixels ----

std::uint8_t* Dib::ScanLine(std::int32_t y) {
  // Uses the const version for the bounds check and address, so a row outside throws before
  // source_ is dropped. The pointer becomes invalid when Rotate90 replaces the pixels.
  const std::uint8_t* row = std::as_const(*this).ScanLine(y);
  source_.reset();  // the row may be written
  return const_cast<std::uint8_t*>(row);
}

const std::uint8_t* Dib::ScanLine(std::int32_t y) const {
  if (y < 0 || y >= height_) throw EBitmapError("bitmap: row " + std::to_string(y) + " outside");
  // y counts from the top while storage starts at the bottom: with a height of 3, y = 0 is stored
  // row 2.
  return bits_.data() + std::size_t(height_ - 1 - y) * stride_;
}

// Returns the stored value, an index or a packed colour; PixelColor turns it into a colour. The
// row is checked by ScanLine.
std::uint32_t Dib::GetPixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || x >= width_) throw EBitmapError("bitmap: column " + std::to_string(x) + " outside");
  return RowGet(ScanLine(y), x, bpp_);
}

void Dib::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
  if (x < 0 || x >= width_) throw EBitmapError("bitmap: column " + std::to_string(x) + " outside");
  // Goes through the writable ScanLine, which also drops the kept source bytes.
  RowSet(ScanLine(y), x, bpp_, value);
}

Color Dib::PixelColor(std::int32_t x, std::int32_t y) const {
  const std::uint32_t v = GetPixel(x, y);
  if (bpp_ <= 8) {
    // The table may be shorter than the index range, so the index is checked instead of trusted to
    // the depth.
    if (v >= palette_.size()) return 0;
    const RgbQuad& q = palette_[v];
    return RGB(q.red, q.green, q.blue);
  }
  // 24-bit pixels have a fixed layout and no masks; 16-bit and 32-bit ones go through theirs.
  if (bpp_ == 24) return RGB(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
  return RGB(Channel(v, masks_.red), Channel(v, masks_.green), Channel(v, masks_.blue));
}

// Padding copied from a file or a Qt image may hold anything; zeroing it makes the stored and
// written bytes depend on the pixels alone.
void Dib::ClearPadding() {
  const std::uint64_t usedBits = std::uint64_t(width_) * std::uint64_t(bpp_);
  const std::size_t used = std::size_t((usedBits + 7) / 8);
  const int tailBits = int(usedBits % 8);
  for (std::int32_t r = 0; r < height_; ++r) {
    std::uint8_t* row = bits_.data() + std::size_t(r) * stride_;
    // With 10 pixels of one bit, two bits of the second byte are in use, so the mask is 0xC0 and
    // the lower six bits are cleared. The memset then clears the other two bytes of the row.
    if (tailBits) row[used - 1] &= std::uint8_t(0xFF << (8 - tailBits));
    std::memset(row + used, 0, stride_ - used);
  }
}

// ---- turning and mirroring ----

void Dib::Rotate90() {
  if (Empty()) return;
  source_.reset();
  const std::int32_t w = width_;
  const std::int32_t h = height_;
  // The new rows are as long as the old picture is high, so the stride has to be computed anew.
  const std::size_t dstStride = std::size_t(StrideFor(h, bpp_));
  // A second buffer, since the turn cannot be done in place here; starting from zeros also leaves
  // its padding clear.
  std::vector<std::uint8_t> dst(dstStride * std::size_t(w), 0);
  switch (bpp_) {
    case 8:
      TurnBytes<1>(bits_.data(), stride_, w, h, dst.data(), dstStride);
      break;
    case 16:
      TurnBytes<2>(bits_.data(), stride_, w, h, dst.data(), dstStride);
      break;
    case 24:
      TurnBytes<3>(bits_.data(), stride_, w, h, dst.data(), dstStride);
      break;
    case 32:
      TurnBytes<4>(bits_.data(), stride_, w, h, dst.data(), dstStride);
      break;
    // At one and four bits several pixels share a byte, so they are moved singly, by the same rule
    // as in TurnBytes.
    default:
      for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* s = bits_.data() + std::size_t(r) * stride_;
        for (std::int32_t c = 0; c < w; ++c)
          RowSet(dst.data() + std::size_t(w - 1 - c) * dstStride, r, bpp_, RowGet(s, c, bpp_));
      }
      break;
  }
  // Pixels, sides and stride change together, after the last read through the old stride.
  bits_ = std::move(dst);
  width_ = h;
  height_ = w;
  stride_ = dstStride;
  // The axes trade places, so their resolutions must too, or a picture with unequal ones would
  // print distorted.
  std::swap(xPelsPerMeter_, yPelsPerMeter_);
}

// Swaps pixels inside the used width only, so padding stays at the end of the row. Reversing the
// whole stride would move padding into the picture.
void Dib::FlipHorizontal() {
  source_.reset();
  for (std::int32_t r = 0; r < height_; ++r) {
    std::uint8_t* row = bits_.data() + std::size_t(r) * stride_;
    switch (bpp_) {
      case 8:
        ReverseRow<1>(row, width_);
        break;
      case 16:
        ReverseRow<2>(row, width_);
        break;
      case 24:
        ReverseRow<3>(row, width_);
        break;
      case 32:
        ReverseRow<4>(row, width_);
        break;
      default:
        for (std::int32_t a = 0, b = width_ - 1; a < b; ++a, --b) {
          const std::uint32_t va = RowGet(row, a, bpp_);
          RowSet(row, a, bpp_, RowGet(row, b, bpp_));
          RowSet(row, b, bpp_, va);
        }
        break;
    }
  }
}

void Dib::FlipVertical() {
  source_.reset();
  // One row of scratch space is enough, as rows are swapped in pairs from both ends; a middle row
  // stays. Whole strides move, so the depth does not matter.
  std::vector<std::uint8_t> tmp(stride_);
  for (std::int32_t a = 0, b = height_ - 1; a < b; ++a, --b) {
    std::uint8_t* ra = bits_.data() + std::size_t(a) * stride_;
    std::uint8_t* rb = bits_.data() + std::size_t(b) * stride_;
    std::memcpy(tmp.data(), ra, stride_);
    std::memcpy(ra, rb, stride_);
    std::memcpy(rb, tmp.data(), stride_);
  }
}

// ---- BMP write ----

void Dib::WriteBmp(std::vector<std::uint8_t>& out) const {
  if (Empty()) throw EBitmapError("BMP: cannot write an empty bitmap");
  // An unchanged embedded bitmap is repeated byte for byte, which preserves its compression and
  // header form; building it anew would write an uncompressed one.
  if (source_) {
    out.insert(out.end(), source_->begin(), source_->end());
    return;
  }
  // Masks are written only when they differ from what a reader assumes without them; a bitmap with
  // default masks is written as plain RGB.
  const bool fields = (bpp_ == 16 || bpp_ == 32) && (!(masks_.red == DefaultMasks(bpp_).red &&
                                                       masks_.green == DefaultMasks(bpp_).green &&
                                                       masks_.blue == DefaultMasks(bpp_).blue) ||
                                                     masks_.alpha != 0);
  // An alpha mask has no place after the 40-byte header: such a bitmap gets the 56-byte header,
  // which holds all four masks.
  const bool alpha = fields && masks_.alpha != 0;
  const std::size_t headerSize = alpha ? 56 : kInfoHeaderSize;
  // Where the pixels start, counted from the file header: 14 + 40 = 54 for 24 bits, and 54 + 256 *
  // 4 = 1078 for eight bits with a full table.
  const std::size_t offset =
      kFileHeaderSize + headerSize + (fields && !alpha ? 12 : 0) + palette_.size() * 4;
  const std::size_t imageSize = bits_.size();
  // Within kMaxPixelBytes, so the 32-bit size fields cannot overflow.
  const std::size_t fileSize = offset + imageSize;
  out.reserve(out.size() + fileSize);
  out.push_back('B');
  out.push_back('M');
  // Must cover headers, table and pixels exactly, as ReadBmp relies on this field to find where
  // the bitmap ends.
  Put32(out, std::uint32_t(fileSize));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, std::uint32_t(offset));
  Put32(out, std::uint32_t(headerSize));
  Put32(out, std::uint32_t(width_));
  Put32(out, std::uint32_t(height_));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, std::uint32_t(bpp_));
  Put32(out, fields ? kBiBitFields : kBiRgb);
  Put32(out, std::uint32_t(imageSize));
  Put32(out, std::uint32_t(xPelsPerMeter_));
  Put32(out, std::uint32_t(yPelsPerMeter_));
  Put32(out, std::uint32_t(palette_.size()));
  Put32(out, 0);
  if (fields) {
    // The same order serves both headers: the masks follow the 40-byte header directly, or form
    // the last 16 bytes of the 56-byte one.
    Put32(out, masks_.red);
    Put32(out, masks_.green);
    Put32(out, masks_.blue);
    if (alpha) Put32(out, masks_.alpha);
  }
  for (const RgbQuad& q : palette_) {
    out.push_back(q.blue);
    out.push_back(q.green);
    out.push_back(q.red);
    out.push_back(q.reserved);
  }
  // Stored rows already have the order and padding of the format, so they go out in one piece.
  out.insert(out.end(), bits_.begin(), bits_.end());
}

std::vector<std::uint8_t> Dib::WriteBmp() const {
  std::vector<std::uint8_t> out;
  WriteBmp(out);
  return out;
}

// ---- BMP read ----

// data starts at the file header. With trustSize the image ends at its size field, else at the
// end of data; length receives where it ends.
Dib Dib::Read(std::span<const std::uint8_t> data, bool trustSize, std::size_t& length) {
  // The references below fill this object directly. A failed check throws, so a partly filled
  // bitmap does not reach the caller.
  Dib d;
  std::int32_t& width = d.width_;
  std::int32_t& height = d.height_;
  int& bpp = d.bpp_;
  BitFields& masks = d.masks_;
  std::vector<RgbQuad>& palette = d.palette_;
  std::int32_t& xppm = d.xPelsPerMeter_;
  std::int32_t& yppm = d.yPelsPerMeter_;
  std::vector<std::uint8_t>& bits = d.bits_;
  if (data.size() < kFileHeaderSize) Fail("file header truncated");
  const std::uint8_t* p = data.data();
  if (p[0] != 'B' || p[1] != 'M') Fail("not a bitmap (bad magic)");
  const std::uint32_t sizeField = Le32(p + 2);
  const std::uint32_t offBits = Le32(p + 10);

  // Lengths are checked in steps, each before the bytes it covers are read: the file header, the
  // header's own size field, then the whole info header.
  if (data.size() < kFileHeaderSize + 4) Fail("info header truncated");
  const std::uint32_t headerSize = Le32(p + kFileHeaderSize);
  if (headerSize != kCoreHeaderSize && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
      headerSize != 108 && headerSize != 124)
    Fail("unsupported info header size " + std::to_string(headerSize));
  if (data.size() - kFileHeaderSize < headerSize) Fail("info header truncated");

  // Where the image ends: the size field of an embedded image, else the end of the file.
  std::size_t end = data.size();
  if (trustSize) {
    // Keeps end at or behind the headers, so the subtractions from end further down cannot wrap.
    if (sizeField < kFileHeaderSize + headerSize) Fail("size field smaller than the headers");
    if (sizeField > data.size()) Fail("size field beyond the data");
    end = sizeField;
  }

  const std::uint8_t* h = p + kFileHeaderSize;
  const bool core = headerSize == kCoreHeaderSize;
  std::int64_t w, hh;
  std::uint32_t planes, compression = kBiRgb, sizeImage = 0, clrUsed = 0;
  xppm = yppm = kDefaultPixelsPerMetre;
  // The short header has unsigned 16-bit sides, no compression and no resolution, so the defaults
  // set above remain and the rows are bottom-up.
  if (core) {
    w = Le16(h + 4);
    hh = Le16(h + 6);
    planes = Le16(h + 8);
    bpp = Le16(h + 10);
  } else {
    w = std::int32_t(Le32(h + 4));
    // Read as signed, since a negative height marks top-down rows, and held in 64 bits so that
    // even the smallest 32-bit value can be negated.
    hh = std::int32_t(Le32(h + 8));
    planes = Le16(h + 12);
    bpp = Le16(h + 14);
    compression = Le32(h + 16);
    sizeImage = Le32(h + 20);
    xppm = std::int32_t(Le32(h + 24));
    yppm = std::int32_t(Le32(h + 28));
    clrUsed = Le32(h + 32);
  }
  if (planes != 1) Fail("plane count " + std::to_string(planes) + " (must be 1)");
  // The short header has no place for masks, and its 16-bit and 32-bit forms are refused.
  if (!ValidBpp(bpp) || (core && (bpp == 16 || bpp == 32)))
    Fail("unsupported depth of " + std::to_string(bpp) + " bits per pixel");
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (bpp != 8) Fail("RLE8 compression on " + std::to_string(bpp) + " bits per pixel");
      break;
    case kBiRle4:
      if (bpp != 4) Fail("RLE4 compression on " + std::to_string(bpp) + " bits per pixel");
      break;
    case kBiBitFields:
      if (bpp != 16 && bpp != 32)
        Fail("bit-field compression on " + std::to_string(bpp) + " bits per pixel");
      break;
    default:
      Fail("unsupported compression " + std::to_string(compression));
  }
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  const bool topDown = hh < 0;
  if (topDown) {
    if (rle) Fail("compressed bitmap stored top-down");
    hh = -hh;
  }
  // Comes after the sign of the height is removed, so here a value below 1 means zero for the
  // height, but zero or negative for the width.
  if (w < 1 || hh < 1) Fail("size " + std::to_string(w) + " x " + std::to_string(hh));
  if (w > kMaxSide || hh > kMaxSide)
    Fail("size " + std::to_string(w) + " x " + std::to_string(hh) + " beyond " +
         std::to_string(kMaxSide) + " pixels");
  width = std::int32_t(w);
  height = std::int32_t(hh);
  // Computed only once depth and sides have passed their checks, and before any memory is taken
  // for pixels.
  const std::uint64_t stride = StrideFor(width, bpp);
  const std::uint64_t pixelBytes = stride * std::uint64_t(height);
  if (pixelBytes > kMaxPixelBytes)
    Fail("size " + std::to_string(w) + " x " + std::to_string(hh) + " too large");

  // Masks: inside the longer headers, after the 40-byte one.
  std::size_t tableStart = kFileHeaderSize + headerSize;
  masks = DefaultMasks(bpp);
  if (compression == kBiBitFields) {
    // In headers of 52 bytes and more the masks start at byte 40. With the 40-byte header they
    // follow it, and the colour table or pixels move back by 12 bytes.
    const std::uint8_t* m = h + 40;
    if (headerSize == 40) {
      if (end - tableStart < 12) Fail("bit-field masks truncated");
      m = p + tableStart;
      tableStart += 12;
    }
    // The 52-byte header ends after blue; only from 56 bytes on is there an alpha mask to read.
    masks = {Le32(m), Le32(m + 4), Le32(m + 8), headerSize >= 56 ? Le32(m + 12) : 0};
    const std::string problem = MaskProblem(masks, bpp);
    if (!problem.empty()) Fail(problem);
  }

  // Puts offBits between the end of the headers and the end of the image, so offBits - tableStart
  // and end - offBits below are not negative. A gap before the pixels is allowed.
  if (offBits < tableStart || offBits > end) Fail("pixel data offset outside the image");

  // Colour table; a table of a deeper bitmap only sits before the pixels and is skipped.
  palette.clear();
  if (bpp <= 8) {
    const std::size_t entry = core ? 3 : 4;
    const std::size_t maxColours = std::size_t(1) << bpp;
    std::size_t count;
    if (core) {
      // The short header gives no colour count, so the table is taken to fill the space before the
      // pixels, up to the depth's maximum: 48 bytes at four bits are 16 entries of 3 bytes.
      count = std::min(maxColours, (offBits - tableStart) / entry);
    } else {
      if (clrUsed > maxColours)
        Fail("colour count " + std::to_string(clrUsed) + " for " + std::to_string(bpp) +
             " bits per pixel");
      // A count of 0 stands for the full table of the depth.
      count = clrUsed ? clrUsed : maxColours;
      if (count * entry > offBits - tableStart) Fail("colour table runs into the pixel data");
    }
    if (count == 0) Fail("colour table missing");
    palette.resize(count);
    const std::uint8_t* t = p + tableStart;
    for (std::size_t i = 0; i < count; ++i, t += entry)
      palette[i] = {t[0], t[1], t[2], core ? std::uint8_t(0) : t[3]};
  }

  const std::size_t available = end - offBits;
  if (!rle) {
    // Must precede both copies below, which read pixelBytes bytes from src.
    if (pixelBytes > available) Fail("pixel data truncated");
    const std::uint8_t* src = p + offBits;
    if (!topDown) {
      bits.assign(src, src + pixelBytes);
    } else {
      bits.resize(std::size_t(pixelBytes));
      // Turns top-down rows into the stored order: the first row of the file becomes the last
      // stored one.
      for (std::int32_t r = 0; r < height; ++r)
        std::memcpy(bits.data() + std::size_t(height - 1 - r) * stride,
                    src + std::size_t(r) * stride, std::size_t(stride));
    }
  } else {
    std::size_t rleBytes = available;
    // A given size limits the stream, so that bytes after it are not decoded; 0 means that the
    // stream may use everything up to the end.
    if (sizeImage != 0) {
      if (sizeImage > available) Fail("compressed pixel data truncated");
      rleBytes = sizeImage;
    }
    // Tested before the pixels are allocated: 80 MiB of pixels need at least 327680 bytes of
    // stream.
    if (pixelBytes > kRleFreePixelBytes && pixelBytes / kRleMaxExpansion > rleBytes)
      Fail("compressed data too short for a bitmap of this size");
    // Zeroed because the decoder skips pixels at moves and early ends, and those have to read as
    // index 0.
    bits.assign(std::size_t(pixelBytes), 0);
    DecodeRle(std::span(p + offBits, rleBytes), bpp, width, height, std::size_t(stride),
              bits.data());
  }
  // Has to be set before ClearPadding, which steps through the rows by it.
  d.stride_ = std::size_t(stride);
  d.ClearPadding();
  length = end;
  return d;
}

// Reads one bitmap out of a longer run of data and moves pos behind it. pos changes last, so after
// an error it still marks the start of the bitmap.
Dib Dib::ReadBmp(std::span<const std::uint8_t> data, std::size_t& pos) {
  if (pos > data.size()) Fail("file header truncated");
  std::size_t length = 0;
  // The size field has to be used here, because other data may follow the bitmap.
  Dib d = Read(data.subspan(pos), true, length);
  // Copies exactly the bytes that were read, for WriteBmp to repeat. They are constant and held by
  // a shared pointer, so sharing them does not let one holder change them for another.
  d.source_ = std::make_shared<const std::vector<std::uint8_t>>(
      data.begin() + std::ptrdiff_t(pos), data.begin() + std::ptrdiff_t(pos + length));
  pos += length;
  return d;
}

// Here the data is one whole file, so its end counts and the size field is ignored. No source
// bytes are kept, and writing the result builds a new header.
Dib Dib::ReadBmpFile(std::span<const std::uint8_t> file) {
  std::size_t length = 0;
  return Read(file, false, length);
}

Dib Dib::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EBitmapError("BMP: cannot open " + path);
  in.seekg(0, std::ios::end);
  // A failed seek or tell gives -1, which is refused before it is converted to an unsigned size.
  const std::streamoff size = in.tellg();
  if (size < 0) throw EBitmapError("BMP: cannot read " + path);
  // Nothing larger can be a valid bitmap: headers and colour table are far below 1 MiB.
  if (std::uint64_t(size) > kMaxPixelBytes + (1u << 20))
    throw EBitmapError("BMP: " + path + " is too large");
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EBitmapError("BMP: cannot read " + path);
  return ReadBmpFile(bytes);
}

// ---- Qt images ----

QImage Dib::ToQImage() const {
  if (Empty()) return {};
  // Depths with a matching Qt format copy their rows whole. The others keep this format, and their
  // pixels are converted singly through the masks.
  QImage::Format format = QImage::Format_RGB32;
  bool direct = true;  // rows copy unchanged
  const BitFields def = DefaultMasks(bpp_);
  switch (bpp_) {
    case 1:
      format = QImage::Format_Mono;
      break;
    case 4:
      // Qt has no four-bit format, so each index is widened to a byte of its own.
      format = QImage::Format_Indexed8, direct = false;
      break;
    case 8:
      format = QImage::Format_Indexed8;
      break;
    case 16:
      if (masks_.red == def.red && masks_.green == def.green && masks_.blue == def.blue)
        format = QImage::Format_RGB555;
      else if (masks_.red == 0xF800 && masks_.green == 0x07E0 && masks_.blue == 0x001F)
        format = QImage::Format_RGB16;
      else
        direct = false;
      break;
    case 24:
      // Blue comes first in both layouts, so the bytes match.
      format = QImage::Format_BGR888;
      break;
    default:
      direct = masks_.red == def.red && masks_.green == def.green && masks_.blue == def.blue;
      break;
  }
  QImage img(width_, height_, format);
  if (img.isNull()) throw EBitmapError("bitmap: out of memory for a picture");
  // Qt is given a usable resolution even when the file stored 0 or a negative one.
  img.setDotsPerMeterX(xPelsPerMeter_ > 0 ? xPelsPerMeter_ : kDefaultPixelsPerMetre);
  img.setDotsPerMeterY(yPelsPerMeter_ > 0 ? yPelsPerMeter_ : kDefaultPixelsPerMetre);
  if (bpp_ <= 8) {
    // Filled to the full size of the depth with black, so an index beyond a short palette shows
    // the colour that PixelColor reports for it.
    QList<QRgb> table(qsizetype(1) << bpp_, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < palette_.size(); ++i)
      table[qsizetype(i)] = qRgb(palette_[i].red, palette_[i].green, palette_[i].blue);
    img.setColorTable(table);
  }
  // The two strides may differ, so the shorter one bounds the copy on both sides.
  const std::size_t n = std::min<std::size_t>(stride_, std::size_t(img.bytesPerLine()));
  for (std::int32_t y = 0; y < height_; ++y) {
    // Both sides count y from the top here; ScanLine hides the bottom-up storage.
    const std::uint8_t* src = ScanLine(y);
    std::uint8_t* dst = img.scanLine(y);
    if (direct) {
      std::memcpy(dst, src, n);
      if (bpp_ == 32) {  // the fourth byte is no alpha here
        auto* px = reinterpret_cast<QRgb*>(dst);
        // Format_RGB32 expects 0xFF in the top byte, whatever the bitmap stored there.
        for (std::int32_t x = 0; x < width_; ++x) px[x] |= 0xFF000000u;
      }
    } else if (bpp_ == 4) {
      for (std::int32_t x = 0; x < width_; ++x) dst[x] = std::uint8_t(RowGet(src, x, 4));
    } else {
      auto* px = reinterpret_cast<QRgb*>(dst);
      for (std::int32_t x = 0; x < width_; ++x) {
        const std::uint32_t v = RowGet(src, x, bpp_);
        px[x] = qRgb(Channel(v, masks_.red), Channel(v, masks_.green), Channel(v, masks_.blue));
      }
    }
  }
  return img;
}

// Converts to 1, 8, 24 or 32 bits; 4 and 16 are refused. Qt does the colour reduction, and the
// rows are then copied, since the chosen formats have the same pixel layout as the bitmap.
Dib Dib::FromQImage(const QImage& image, int bitsPerPixel) {
  if (image.isNull()) throw EBitmapError("bitmap: no picture to convert");
  QImage src;
  switch (bitsPerPixel) {
    case 1:
      // Thresholding gives a hard cut between black and white instead of a dither pattern.
      src = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
      break;
    case 8:
      src = image.convertToFormat(QImage::Format_Indexed8);
      break;
    case 24:
      src = image.convertToFormat(QImage::Format_BGR888);
      break;
    case 32:
      src = image.convertToFormat(QImage::Format_RGB32);
      break;
    default:
      throw EBitmapError("bitmap: cannot convert a picture to " + std::to_string(bitsPerPixel) +
                         " bits per pixel");
  }
  if (src.isNull()) throw EBitmapError("bitmap: out of memory converting a picture");
  // The constructor applies the limits on sides and total size, so a picture that is too large
  // throws here.
  Dib d(src.width(), src.height(), bitsPerPixel);
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
    d.SetPelsPerMeter(image.dotsPerMeterX(), image.dotsPerMeterY());
  bool invert = false;
  if (bitsPerPixel <= 8) {
    const QList<QRgb> table = src.colorTable();
    std::vector<RgbQuad> pal;
    for (QRgb c : table)
      pal.push_back({std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)), 0});
    // Monochrome bitmaps are black on index 0 and white on index 1.
    if (bitsPerPixel == 1 && pal.size() == 2 && qGray(table[0]) > qGray(table[1])) {
      // Table and pixels are reversed together, which leaves the picture the same: a black pixel
      // stored as 1 becomes 0, and entry 0 is now black.
      std::swap(pal[0], pal[1]);
      invert = true;
    }
    // SetPalette refuses an empty table, so one zero entry stands in for it.
    if (pal.empty()) pal.push_back({});
    d.SetPalette(std::move(pal));
  }
  const std::size_t n = std::min<std::size_t>(d.stride_, std::size_t(src.bytesPerLine()));
  for (std::int32_t y = 0; y < d.height_; ++y) {
    std::uint8_t* dst = d.ScanLine(y);
    std::memcpy(dst, src.constScanLine(y), n);
    if (invert)
      for (std::size_t i = 0; i < n; ++i) dst[i] = std::uint8_t(~dst[i]);
  }
  // Comes after the inversion, which also flips the unused bits and bytes at the end of each row.
  d.ClearPadding();
  return d;
}

}  // namespace gdi
