#pragma once
#include "drawing/model/element.h"

namespace tarvo {

// A straight segment between two points, always drawn solid. DashPattern is kept and stored but
// not drawn.
class TLinie : public TElement {
 public:
  TLinie();

  TFloatPoint P1;  // anchor and reference point
  TFloatPoint P2;

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void AddPoints(std::vector<TPointRef>& list) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  gdi::Region GetAnchorRegion(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  TFloatPoint GetRefPoint() override { return P1; }
  bool HasPoint(TFloatPoint p) override;

 private:
  TPointAnchor anchor_;  // the handles to P1 and P2 go stale when the line dies
};

}  // namespace tarvo
