#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/text.h"

namespace tarvo {

// Lines longer than this are cut when a text block is written.
constexpr std::size_t TextBlockLineCapacity = 250;

// A block of text lines inside a rectangle: one font, one alignment, turned in quarter turns,
// every line clipped to the rectangle. The screen shows the rectangle as a dotted frame;
// printed and exported pages leave it out.
class TTextRect : public TElement {
 public:
  TTextRect();

  TFloatRect Rect;
  std::vector<std::string> Lines{"Text"};  // top line first
  gdi::Font Font = DefaultTextFont();      // its height is also the line pitch
  std::uint8_t Alignment = 0;              // 0 left, 1 right, 2 centred; others draw left
  std::int32_t Orientation = 0;            // quarter turns counter-clockwise, as stored (mod 4)
  TFontFieldBytes FontFieldBytes;

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  gdi::Region GetAnchorRegion(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override { return {Rect.x1, Rect.y1}; }
  void SetColor(gdi::Color c) override;
};

}  // namespace tarvo
