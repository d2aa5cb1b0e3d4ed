#pragma once
#include <cstdint>

namespace gdi {

// Colours as the platform stores them: red in the low byte, then green, then blue.
using Color = std::uint32_t;
constexpr Color RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr std::uint8_t GetRValue(Color c) {
  return std::uint8_t(c);
}
constexpr std::uint8_t GetGValue(Color c) {
  return std::uint8_t(c >> 8);
}
constexpr std::uint8_t GetBValue(Color c) {
  return std::uint8_t(c >> 16);
}

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive; empty when left >= right or top >= bottom.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool IsEmpty() const { return left >= right || top >= bottom; }
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Every float-to-integer conversion of a coordinate goes through these: NaN becomes 0 and values
// beyond the 32-bit range saturate, so no cast ever sees a value it cannot represent.
std::int32_t SaturateToInt(double v);
// Round half to even (the "rounded" of stored geometry).
std::int32_t RoundEven(double v);
// Round half away from zero (the device context's own conversions).
std::int32_t RoundAway(double v);
// Toward zero.
std::int32_t Truncate(double v);

}  // namespace gdi
