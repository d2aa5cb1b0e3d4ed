/*
 * Reads and writes the coordinates and item counts of element records, raising EFormatError on
 * damaged values before a caller uses them.
 */
#include "drawing/model/record.h"

#include <cmath>

namespace tarvo {

float ReadCoordinate(vcl::TStream& s) {
  const float v = s.ReadFloat();
  if (!std::isfinite(v)) throw EFormatError("Invalid drawing data: a coordinate is not a number");
  return v;
}

TFloatPoint ReadFloatPoint(vcl::TStream& s) {
  const float x = ReadCoordinate(s);
  const float y = ReadCoordinate(s);
  return {x, y};
}

void WriteFloatPoint(vcl::TStream& s, TFloatPoint p) {
  s.WriteFloat(p.x);
  s.WriteFloat(p.y);
}

std::int64_t ReadCountMinusOne(vcl::TStream& s, std::int64_t minItemBytes, const char* what) {
  const std::int32_t stored = s.ReadInt32();
  if (stored < 0) return 0;
  // Widened before adding, as a stored 2147483647 would overflow 32 bits.
  const std::int64_t count = std::int64_t(stored) + 1;
  // Dividing avoids an overflowing product. With 10 bytes left and 8-byte items one item fits, so
  // a stored 1 (two items) throws.
  if (minItemBytes > 0 && count > s.Remaining() / minItemBytes)
    throw EFormatError(std::string("Invalid drawing data: ") + what +
                       " count exceeds the data that follows");
  return count;
}

}  // namespace tarvo
