#pragma once
// Puts elements read from untrusted data through what the editor does with them: drawing on a
// small raster canvas at two zooms (once plainly, once selected as inverted feedback on a palette
// device), hit tests, bounds and device rectangles, the selection handles and vertex handles,
// and the turns, mirrors and scaling, then drawing once more. Used by the fuzz target and by the
// test that reads its corpus, so a finding stays covered.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/overlays.h"
#include "drawing/model/polyline.h"
#include "platform/gdi/raster.h"

namespace tarvo::exercise {

// How much of a list is exercised: elements count one, points of chains one each, members as
// their own elements. Past this the rest of the list is only read and written, so an input's
// work stays bounded whatever its size.
constexpr std::int64_t kWorkBudget = 4000;

inline std::int64_t Weight(TElement& e) {
  switch (e.Kind) {
    case ekGruppe: {
      std::int64_t w = 1;
      for (const auto& m : static_cast<TGruppe&>(e).Members) w += Weight(*m);
      return w;
    }
    case ekBauteil:
      return 3 + Weight(*static_cast<TBauteil&>(e).Graphics);
    case ekPolyline:
    case ekPolygon:
      return 1 + std::int64_t(static_cast<TPointChain&>(e).Points.size());
    default:
      return 1;
  }
}

// The sheet editor's mapping: 1000 logical units are round(1000 * zoom) pixels, the page moved
// by the viewport origin.
inline void Map(gdi::Canvas& c, std::int32_t viewport, gdi::Point origin) {
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowOrg(0, 0);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(viewport, viewport);
  c.SetViewportOrg(origin.x, origin.y);
}

struct View {
  std::int32_t viewport;  // pixels per 1000 drawing units
  gdi::Point origin;
};
constexpr View kViews[] = {{70, {-20, 10}}, {2500, {30, -40}}};

inline gdi::Point Middle(const gdi::Rect& r) {
  return {std::int32_t((std::int64_t(r.left) + r.right) / 2),
          std::int32_t((std::int64_t(r.top) + r.bottom) / 2)};
}

// One element at the current mapping; the mapping is applied again after every call that may
// leave the canvas in pixel mapping.
inline void Touch(TElement& e, gdi::Canvas& canvas, const View& view) {
  e.Draw(canvas);
  Map(canvas, view.viewport, view.origin);
  const TFloatRect bounds = e.GetBounds(canvas);
  const gdi::Rect device = e.GetDeviceRect(canvas);
  const TFloatPoint ref = e.GetRefPoint();
  const gdi::Point refDevice = canvas.LPtoDP(FloatPointToPoint(ref));
  for (const gdi::Point p : {gdi::Point{0, 0}, gdi::Point{32, 24}, Middle(device), refDevice})
    e.HitTest(canvas, p.x, p.y);
  e.HasPoint(ref);
  if (e.Kind == ekGruppe) {
    auto& g = static_cast<TGruppe&>(e);
    g.FindElementAt(canvas, refDevice.x, refDevice.y);
    g.GroupConnectionOffset();
  } else if (e.Kind == ekPolyline || e.Kind == ekPolygon) {
    static_cast<TPointChain&>(e).GetSegmentRegion(canvas, 0);
  }

  TSizer sizer;
  sizer.Frame = bounds;
  sizer.HandleAt(canvas, refDevice.x, refDevice.y);
  sizer.GetRegion(canvas);
  sizer.Draw(canvas);
  Map(canvas, view.viewport, view.origin);
  TChanger changer;
  changer.SetElement(&e);
  changer.VertexAt(canvas, refDevice.x, refDevice.y);
  changer.GetRegion(canvas);
  changer.Draw(canvas);
  Map(canvas, view.viewport, view.origin);

  // The other marks where the element is: drawn twice, as the editor erases them.
  TSelector band;
  band.Frame = bounds;
  band.WithEllipse = true;
  TFadenkreuz cross;
  cross.Point = ref;
  THilfslinieV vertical;
  vertical.Position = vertical.PreviousPosition = ref.x;
  THilfslinieH horizontal;
  horizontal.Position = horizontal.PreviousPosition = ref.y;
  for (int twice = 0; twice < 2; ++twice) {
    band.Draw(canvas);
    cross.Draw(canvas);
    vertical.DrawOutline(canvas);
    horizontal.DrawOutline(canvas);
  }
  vertical.HitTest(canvas, refDevice.x, refDevice.y);
  horizontal.HitTest(canvas, refDevice.x, refDevice.y);
  TRPos marker(ref);
  marker.HitTest(canvas, refDevice.x, refDevice.y);
  marker.Draw(canvas);
  Map(canvas, view.viewport, view.origin);
}

// Exercises the elements of the list that fit the work budget; the list is changed (selected,
// turned, mirrored, scaled), so it is written before this runs.
inline void Geometry(TElementList& list) {
  std::size_t count = 0;
  for (std::int64_t work = 0; count < list.size(); ++count) {
    work += Weight(*list[count]);
    if (work > kWorkBudget) break;
  }
  if (count == 0) return;

  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::white);
  gdi::RasterDevice device(image);
  gdi::Canvas canvas(device);

  for (std::size_t i = 0; i < std::size(kViews); ++i) {
    const View& view = kViews[i];
    const bool feedback = i == 1;
    device.SetBitsPerPixel(feedback ? 8 : 32);
    Map(canvas, view.viewport, view.origin);
    for (std::size_t k = 0; k < count; ++k) {
      canvas.pen.mode = feedback ? gdi::pmNotXor : gdi::pmCopy;
      if (feedback) list[k]->SetSelected(true);
      Touch(*list[k], canvas, view);
    }
  }

  // The editor's transformations about the middle of each element, then drawing again.
  device.SetBitsPerPixel(32);
  const View& view = kViews[0];
  Map(canvas, view.viewport, view.origin);
  for (std::size_t k = 0; k < count; ++k) {
    TElement& e = *list[k];
    const TFloatRect b = e.GetBounds(canvas);
    const TFloatPoint centre{float((double(b.x1) + b.x2) / 2), float((double(b.y1) + b.y2) / 2)};
    e.Rotate90(centre);
    e.MirrorH(centre);
    e.MirrorV(centre);
    e.Scale(centre, 0.5f, 3.0f);
    e.MoveBy({-7.5f, 12.0f});
    e.PointsChanged();
    canvas.pen.mode = gdi::pmCopy;
    Touch(e, canvas, view);
  }
}

}  // namespace tarvo::exercise
