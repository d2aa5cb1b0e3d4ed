/*
 * Turns doubles into 32-bit integers under several rounding rules, each ending in the same
 * saturating cast.
 */
#include "platform/gdi/types.h"

#include <cmath>
#include <limits>

namespace gdi {

std::int32_t SaturateToInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (v <= lo) return std::numeric_limits<std::int32_t>::min();
  if (v >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// std::nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives
// 4, where RoundAway gives 3 and 4.
std::int32_t RoundEven(double v) {
  if (!std::isfinite(v)) return SaturateToInt(v);
  return SaturateToInt(std::nearbyint(v));
}

std::int32_t RoundAway(double v) {
  if (!std::isfinite(v)) return SaturateToInt(v);
  return SaturateToInt(std::round(v));
}

std::int32_t Truncate(double v) {
  return SaturateToInt(std::trunc(v));
}

}  // namespace gdi
