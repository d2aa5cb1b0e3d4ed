#pragma once
#include <cstdint>
#include <vector>

#include "drawing/model/geometry.h"
#include "drawing/model/point_ref.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/region.h"
#include "platform/gdi/types.h"

namespace tarvo {

class TElement;

// The marks the sheet editor draws over a page while it is edited. None of them is an element and
// none is stored by itself. Geometry and hit tests are in device pixels of the canvas as its
// current mapping gives them; the editor sets that mapping before it calls any of them.

// The eight resize handles around the selection frame.
class TSizer {
 public:
  std::int32_t HandleSize = 4;  // half the side of a handle, in pixels
  TFloatRect Frame;             // the selection frame, drawing units
  bool Shown = false;

  // Handle i (0 to 7, clockwise from the top left), 2 * HandleSize pixels outside the frame.
  // Right and bottom exclusive.
  gdi::Rect HandleRect(const gdi::Canvas& canvas, int i) const;
  // The eight squares; the pen mode is the canvas's own. Leaves the canvas in isotropic mapping.
  void Draw(gdi::Canvas& canvas) const;
  // The eight squares, each grown by one pixel, for invalidating the handles away.
  gdi::Region GetRegion(const gdi::Canvas& canvas) const;
  // The highest index whose square holds the device point; -1 for none.
  int HandleAt(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const;
  // The frame point opposite handle i, which scaling with that handle keeps fixed.
  TFloatPoint AnchorPoint(int i) const;
};

// The vertex handles of the single selected element.
//
// The handles are TPointRefs to points that the element owns (AddPoints). A handle goes stale once
// the element dies (deleted, cut, or the page's elements replaced by undo, redo or reading) or
// gains or loses a point (a node inserted or deleted); a stale handle reaches nothing: it has no
// square, is never hit and is not drawn, and Point(i) is null. Moving, scaling, turning and
// mirroring the element, moving a point through its handle and PointsChanged after it keep the
// handles live. After a node command the editor calls SetElement again to show the new points;
// Stale() tells whether it has to. Erase the squares (GetRegion) before changing the points, as
// the squares of stale handles are no longer known.
class TChanger {
 public:
  TChanger() = default;
  TChanger(const TChanger&) = delete;
  TChanger& operator=(const TChanger&) = delete;
  ~TChanger() { Clear(); }  // Done

  std::int32_t HandleSize = 4;
  bool Shown = false;

  // Clears, then takes handles to the element's editable points (AddPoints) and remembers the
  // element they belong to. A null element only clears.
  void SetElement(TElement* element);
  // Forgets every handle and the element.
  void Clear();
  // True when live handles of this element are held (never for an element without editable
  // points, nor once the element died or changed its points).
  bool IsFor(const TElement* element) const;
  // Some handle is held and went stale: the element died or gained or lost a point.
  bool Stale() const;
  // The element the handles came from; compare it, never use it, once Stale() is true.
  const TElement* Element() const { return element_; }
  // In the element's point order (for a chain, handle i is point i).
  const std::vector<TPointRef>& Points() const { return points_; }
  // The element's point i itself, or null when i is out of range or the handle is stale.
  TFloatPoint* Point(std::size_t i) const {
    return i < points_.size() ? points_[i].Get() : nullptr;
  }

  // The square of point i in device pixels, right and bottom exclusive; empty for a stale handle.
  gdi::Rect HandleRect(const gdi::Canvas& canvas, std::size_t i) const;
  // White squares in copy mode; leaves the canvas in isotropic mapping and copy mode.
  void Draw(gdi::Canvas& canvas) const;
  // The union of the squares; empty without points.
  gdi::Region GetRegion(const gdi::Canvas& canvas) const;
  // The highest index whose square holds the device point; -1 for none.
  int VertexAt(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const;

 private:
  std::vector<TPointRef> points_;  // to points the element owns
  const TElement* element_ = nullptr;
};

// The rubber band: a dotted frame, drawn inverted so that drawing it again erases it.
class TSelector {
 public:
  TFloatRect Frame;
  bool Active = false;       // a band is being dragged
  bool Shown = false;        // its inverted image is on the screen
  bool WithEllipse = false;  // also the inscribed ellipse

  void Draw(gdi::Canvas& canvas) const;
};

// What the vertical and the horizontal guide line share; Position is x for the vertical one and
// y for the horizontal one. Guides are values: the page keeps them in its two lists.
class TGuideLine {
 public:
  float Position = 500.0f;          // drawing units
  float PreviousPosition = 500.0f;  // where the drag outline is drawn
  bool OutlineShown = false;
  bool Marked = false;  // selected for deleting or moving

  // In the canvas's pen mode.
  void Draw(gdi::Canvas& canvas) const { DrawAt(canvas, Position); }
  // The drag outline at PreviousPosition, inverted; drawn twice it is gone. Leaves copy mode.
  void DrawOutline(gdi::Canvas& canvas) const;
  // The line from 0 to 10000 drawing units in device pixels, 2 pixels wider on both sides across
  // it. Right and bottom exclusive.
  gdi::Rect DeviceRect(const gdi::Canvas& canvas) const;
  bool HitTest(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const;

 protected:
  explicit TGuideLine(bool vertical) : vertical_(vertical) {}

 private:
  void DrawAt(gdi::Canvas& canvas, float position) const;
  bool vertical_;
};

class THilfslinieV : public TGuideLine {
 public:
  THilfslinieV() : TGuideLine(true) {}
};

class THilfslinieH : public TGuideLine {
 public:
  THilfslinieH() : TGuideLine(false) {}
};

// The reference point marker of the component editor: a red disc.
class TRPos {
 public:
  explicit TRPos(TFloatPoint position = {}) : Position(position), PreviousPosition(position) {}

  std::int32_t Radius = 5;  // pixels
  TFloatPoint Position;
  TFloatPoint PreviousPosition;  // where the drag mark is drawn
  bool OutlineShown = false;

  // Leaves the canvas in pixel mapping; the caller maps it again.
  void Draw(gdi::Canvas& canvas) const { DrawAt(canvas, Position); }
  // The drag mark at PreviousPosition, inverted. Leaves pixel mapping and copy mode.
  void DrawOutline(gdi::Canvas& canvas) const;
  // The square of side 2 * Radius around Position's device point, right and bottom exclusive.
  gdi::Rect DeviceRect(const gdi::Canvas& canvas) const;
  bool HitTest(const gdi::Canvas& canvas, std::int32_t x, std::int32_t y) const;

 private:
  void DrawAt(gdi::Canvas& canvas, TFloatPoint position) const;
};

// The cross-hair: two inverted lines across the canvas's clip box through Point.
class TFadenkreuz {
 public:
  TFloatPoint Point;
  bool Enabled = false;
  bool Shown = false;
  bool OnElementPoint = false;  // Point lies on an element point

  void Draw(gdi::Canvas& canvas) const;
};

}  // namespace tarvo
