#pragma once
#include "drawing/model/element.h"
#include "drawing/model/float_rect.h"

namespace tarvo {

// An ellipse inside a rectangle; with two different angles an arc (unfilled) or a chord (filled).
// Angles are radians about the centre of Rect, counter-clockwise on the screen from the direction
// of growing x. The arc runs counter-clockwise from StartPoint to EndPoint; equal angles mean the
// whole ellipse.
class TKreis : public TElement {
 public:
  TKreis();

  TFloatRect Rect;
  TFloatPoint StartPoint;  // on the ellipse at StartAngle (derived)
  TFloatPoint EndPoint;    // on the ellipse at EndAngle (derived)
  float StartAngle = 0;
  float EndAngle = 0;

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

  // Both points from the angles.
  void UpdatePoints();
  // Both angles from the points.
  void UpdateAngles();

 private:
  void Mirror(TFloatPoint centre, TPointTransform mirror);

  TPointAnchor anchor_;  // the handles to the arc ends go stale when the ellipse dies
};

enum class TArcEnd { Start, End };

// Where the ray from the centre at the chosen angle meets the ellipse; the centre when both
// semi-axes are 0. Never NaN for finite input.
TFloatPoint ArcPointFromAngle(const TKreis& ellipse, TArcEnd which);
TFloatPoint ArcPointFromAngle(const TFloatRect& rect, float angle);

// The angle of p about the centre of the ellipse's rectangle, 0 to 2π; 0 at the centre.
float AngleOfPoint(const TKreis& ellipse, TFloatPoint p);
float AngleOfPoint(const TFloatRect& rect, TFloatPoint p);

// The part of the rectangle outside the arc or chord, in device pixels; empty for equal angles.
gdi::Region ChordCutRegion(const TKreis& ellipse, gdi::Canvas& canvas);

}  // namespace tarvo
