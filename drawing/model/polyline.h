#pragma once
#include <memory>
#include <vector>

#include "drawing/model/element.h"

namespace tarvo {

// The points in one block (a point held on its own costs five times its size). The addresses that
// AddPoints hands out stay valid until a point is added or removed; whoever holds them (the vertex
// handles) lets go then.
using TPointList = std::vector<TFloatPoint>;

// What the open and the closed chain of points share. An element without points (only a stored
// count of zero makes one) draws nothing and has an empty region and empty bounds.
class TPointChain : public TElement {
 public:
  TPointList Points;

  // Appends; the address is valid until the next point is added or removed.
  TFloatPoint* AddPoint(TFloatPoint p);

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void AddPoints(std::vector<TFloatPoint*>& list) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  gdi::Region GetAnchorRegion(gdi::Canvas& canvas) override;
  TFloatPoint GetRefPoint() override;
  // The band around the segment from point index to the next one, the next of the last point
  // being the first; empty for an index outside the list.
  virtual gdi::Region GetSegmentRegion(gdi::Canvas& canvas, int index);

 protected:
  using TElement::TElement;
  std::vector<gdi::Point> RoundedPoints() const;
  // The anchor square and the bands of the first segments; empty without points.
  std::vector<gdi::Region> RegionParts(gdi::Canvas& canvas, int segments);
  void WritePoints(vcl::TStream& s) const;
  void ReadPoints(vcl::TStream& s);  // appends
};

// An open chain; it carries the dash pattern and takes the line preset.
class TPolyline : public TPointChain {
 public:
  TPolyline();

  bool TwoColour = false;      // the gaps of a dashed line in SecondColor
  gdi::Color SecondColor = 0;  // from the line preset

  void Draw(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
  void ApplyDefaults() override;  // the line preset
  bool HasPoint(TFloatPoint p) override;
};

// A closed, optionally filled chain; it takes the fill preset.
class TPolygon : public TPointChain {
 public:
  TPolygon();

  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;
};

}  // namespace tarvo
