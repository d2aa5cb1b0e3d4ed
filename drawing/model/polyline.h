#pragma once
#include <memory>
#include <vector>

#include "drawing/model/element.h"

namespace tarvo {

// What the open and the closed chain of points share. An element without points (only a stored
// count of zero makes one) draws nothing and has an empty region and empty bounds.
//
// Vertex handles (AddPoints) are TPointRefs: handle i is point i. Inserting or deleting a point
// (Points.insert, Points.erase, AddPoint, reading) makes every handle of the chain stale, so after
// a node command the editor takes new handles (TChanger::SetElement).
class TPointChain : public TElement {
 public:
  TPointList Points;

  // Appends (every handle of the chain goes stale).
  void AddPoint(TFloatPoint p);

  // The answer of the region, at the cost of what can be hit: nothing outside the device
  // rectangle, then the anchor square and the segment bands one by one (only those whose extent
  // holds the point are built), the first hit ending the test.
  bool HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) override;
  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void AddPoints(std::vector<TPointRef>& list) override;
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
  // The segments of the region: count - 1 for the open chain, count for the closed one.
  virtual int RegionSegments() const { return int(Points.size()) - 1; }
  // Whether the region's parts other than the anchor and the bands hold the device point.
  virtual bool InteriorHolds(gdi::Canvas&, std::int32_t, std::int32_t) { return false; }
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

 protected:
  int RegionSegments() const override { return int(Points.size()); }  // the closing one too
  bool InteriorHolds(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) override;

 private:
  gdi::Region FillRegion(gdi::Canvas& canvas) const;
};

}  // namespace tarvo
