#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/globals.h"
#include "drawing/model/keystate.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/stream.h"

namespace tarvo::testing {

// A canvas in pixel mapping (one drawing unit per pixel) over a recording device whose text
// measures w by h for every non-empty string, so that nothing depends on installed fonts.
class TextCanvasTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t W = 100;
  static constexpr std::int32_t H = 40;

  TextCanvasTest() : canvas(device) {
    device.measure = [](std::string_view text, const gdi::DeviceState&) {
      return text.empty() ? gdi::Size{0, H} : gdi::Size{W, H};
    };
  }
  ~TextCanvasTest() override {
    Language = 0;
    Printing = false;
    FileVersion = CurrentFileVersion;
    SetShiftStateSource({});
  }

  std::vector<const gdi::RecordingDevice::Record*> Of(gdi::RecordingDevice::Op op) const {
    return device.Of(op);
  }

  gdi::RecordingDevice device;
  gdi::Canvas canvas;
};

inline void PutInt32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

// s holds exactly bytes, positioned at the start.
inline void Fill(vcl::TMemoryStream& s, const std::vector<std::uint8_t>& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
}

}  // namespace tarvo::testing
