/*
 * Sets up the fractions that turn logical units into device units, for screen and picture, and
 * does the rounding they rely on. The Compute methods fill in a record's fractions first and
 * derive its device origins last, so a logical origin changed afterwards needs
 * ComputeDeviceOrigins again.
 */
#include <limits>

#include "system/ui/wintypes.h"

LONG WinScaleRound(std::int64_t x, std::int64_t n, std::int64_t d) {
  if (d == 0) return 0;
  if (d < 0) d = -d, n = -n;
  // Factors under 2^31 keep the product under 2^62, so adding half of d cannot overflow either.
  constexpr std::int64_t kSmall = std::int64_t(1) << 31;
  if (x > -kSmall && x < kSmall && n > -kSmall && n < kSmall && d < kSmall) {
    // The usual case: everything fits 64 bits.
    const std::int64_t p = x * n;
    // 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    const std::int64_t q = (p + (p < 0 ? -(d / 2) : d / 2)) / d;
    if (q > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
    if (q < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
    return LONG(q);
  }
  const __int128 p = __int128(x) * n;
  const __int128 s = p < 0 ? -(d / 2) : d / 2;
  const __int128 q = (p + s) / d;
  if (q > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (q < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return LONG(q);
}

void WinEnv::ComputeScreen(LONG resolution) {
  if (resolution <= 0) resolution = 72;
  if (scaleNum <= 0 || scaleDen <= 0) scaleNum = scaleDen = 1;
  hNum = vNum = resolution * scaleNum;
  hDen = vDen = LONG(scaleDen) * kWinUnitsPerInch;
  fontNum = penNum = scaleNum;
  fontDen = penDen = scaleDen;
  ComputeDeviceOrigins();
}

void WinEnv::ComputePicture() {
  hNum = vNum = 72;
  hDen = vDen = kWinUnitsPerInch;
  fontNum = fontDen = penNum = penDen = 1;
  ComputeDeviceOrigins();
}

void WinEnv::ComputeDeviceOrigins() {
  hDeviceOrigin = WinScaleRound(hOrigin, hNum, hDen);
  vDeviceOrigin = WinScaleRound(vOrigin, vNum, vDen);
}
