#pragma once
#include <cstdint>
#include <string>

#include "drawing/model/errors.h"
#include "drawing/model/geometry.h"
#include "platform/vcl/stream.h"

// Pieces of the element records shared by every kind.
namespace tarvo {

// Stored data that the stream delivered but that no writer produces (a count beyond the bytes
// left, a non-finite coordinate) raises EFormatError.

// A coordinate; NaN and infinities are rejected.
float ReadCoordinate(vcl::TStream& s);
TFloatPoint ReadFloatPoint(vcl::TStream& s);
void WriteFloatPoint(vcl::TStream& s, TFloatPoint p);

// Reads a "count - 1" field and returns the count (0 when the stored value is negative). Each
// item that follows takes at least minItemBytes; a count that the bytes left cannot hold is a
// format error, so no caller ever allocates from a corrupt count.
std::int64_t ReadCountMinusOne(vcl::TStream& s, std::int64_t minItemBytes, const char* what);

}  // namespace tarvo
