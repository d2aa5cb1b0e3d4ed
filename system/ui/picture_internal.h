#pragma once
// Inside the library: the walks over a picture's opcode stream (playback, byte-order conversion,
// measuring) and the test hooks of the recording.

#include <cstdint>

#include "system/ui/picture.h"
#include "system/ui/uierr.h"

// The pictures' file number in ERR reports.
inline constexpr std::uint32_t kPicFile = 20;

namespace pic {
// Converts the stream to the target byte order; false (and the stream unchanged) when it is
// corrupt. Sets the format on success.
bool Convert(PicPicture& picture, ePicFormat target);
// The offset just past the end opcode (the capacity without one), read only; 0 when corrupt.
ULONG Measure(PicPicture& picture);
// Reports a read past the data (ERR location 272).
void ReportRead();
// Tests: growing the recording's buffer past `bytes` fails (0: no limit).
void CaptureLimitSet(ULONG bytes);
}  // namespace pic
