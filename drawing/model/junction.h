#pragma once
#include "drawing/model/element.h"

namespace tarvo {

// The junction dot where wires meet: a black disc of fixed size without outline.
class TLPunkt : public TElement {
 public:
  TLPunkt();

  // Every dot has this radius; it is not stored.
  static constexpr std::int32_t DefaultRadius = 6;

  std::int32_t Radius = DefaultRadius;
  TFloatPoint Centre;

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override;

 private:
  TFloatRect Bounds() const;
};

}  // namespace tarvo
