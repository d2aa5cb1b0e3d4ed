#pragma once
#include "drawing/model/element.h"

namespace tarvo {

// A rectangle whose corners are rounded by a corner ellipse Rounding wide and high. One handle on
// the left edge, Rounding below the top, sets the rounding when it is dragged.
class TRechteck : public TElement {
 public:
  TRechteck();

  TFloatRect Rect;
  TFloatPoint RoundingHandle;  // (x1, y1 + Rounding) (derived)
  float Rounding = 0;

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void AddPoints(std::vector<TPointRef>& list) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void PointsChanged() override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  gdi::Region GetAnchorRegion(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override;

 private:
  TPointAnchor anchor_;  // the handle to RoundingHandle goes stale when the rectangle dies
};

// (x1, y1 + Rounding).
TFloatPoint RoundingHandlePoint(const TRechteck& rectangle);
// v limited to 0 .. the smaller side of the rectangle.
float ClampRounding(const TRechteck& rectangle, float v);

}  // namespace tarvo
