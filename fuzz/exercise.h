#pragma once
// What the fuzz target does with every input, and the test that reads its corpus with every
// input again, so that a finding stays covered: the bytes are read as an element-list block and
// as the body of a background file; what was read must write, read back completely and write
// again to the same bytes; then the elements go through what the editor does with them: drawing
// on a small raster canvas at two zooms (once plainly, once selected as inverted feedback on a
// palette device), hit tests, bounds and device rectangles, the selection, vertex and other
// handles, and the turns, mirrors and scaling, then drawing once more.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "drawing/model/overlays.h"
#include "drawing/model/polyline.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "platform/gdi/raster.h"

namespace tarvo::exercise {

// The editor's handler fills the display text; doing the same reaches the measuring paths.
inline TElementEvents Events() {
  return {[](TElement* sender) {
            if (sender && (sender->Kind == ekText || sender->Kind == ekKontakt)) {
              auto* t = static_cast<TText*>(sender);
              t->DisplayText = t->Text;
            }
          },
          nullptr};
}

inline std::vector<std::uint8_t> Write(const TElementList& list) {
  vcl::TMemoryStream s;
  SaveElementList(s, list, false);
  return s.Bytes();
}

// What one input gave.
struct Reading {
  TElementList list;          // read as an element-list block
  bool listComplete = false;  // that read ended without an error ...
  bool listAtEnd = false;     // ... and at the end of the input
  TElementList background;    // read as the body of a background file
  std::string fault;          // the first broken rule, empty when none
};

// What was read is written, read back completely and written again to the same bytes; the
// broken rule, or empty.
inline std::string RoundTripFault(const TElementList& list) {
  const std::vector<std::uint8_t> first = Write(list);
  vcl::TMemoryStream again;
  again.WriteBuffer(first.data(), std::int64_t(first.size()));
  again.SetPosition(0);
  TElementList reread;
  try {
    LoadElementList(again, reread, Events());
  } catch (const vcl::EStreamError& e) {
    return std::string("a written block does not read back: ") + e.what();
  }
  if (again.Position() != again.Size()) return "a written block reads back short";
  if (reread.size() != list.size()) return "a written block reads back another count";
  if (Write(reread) != first) return "a written block reads back to other bytes";
  return {};
}

// Reads the input both ways into r and returns the first broken rule, or empty. A stream error
// is a rejection: the elements read before it stay and must be sound. FileVersion is the current
// one after either read, whatever happened; what a background file gives is background, also
// when it was read with an older version.
inline std::string ReadInto(vcl::TMemoryStream& in, Reading& r) {
  FileVersion = CurrentFileVersion;
  try {
    LoadElementList(in, r.list, Events());
    r.listComplete = true;
    r.listAtEnd = in.Position() == in.Size();
  } catch (const vcl::EStreamError&) {
  }
  if (FileVersion != CurrentFileVersion) return "FileVersion changed";
  if (std::string f = RoundTripFault(r.list); !f.empty()) return f;

  in.SetPosition(0);
  try {
    LoadBackgroundBlock(in, r.background, Events());
  } catch (const vcl::EStreamError&) {
  }
  if (FileVersion != CurrentFileVersion) return "FileVersion changed by a background read";
  for (const auto& e : r.background)
    if (!e->Background) return "a background element is not background";
  if (std::string f = RoundTripFault(r.background); !f.empty()) return "background: " + f;

  // The background list written as a background file reads back to the same elements.
  vcl::TMemoryStream file;
  SaveBackgroundBlock(file, r.background);
  file.SetPosition(0);
  TElementList again;
  try {
    LoadBackgroundBlock(file, again, Events());
  } catch (const vcl::EStreamError& e) {
    return std::string("a written background file does not read back: ") + e.what();
  }
  if (FileVersion != CurrentFileVersion) return "FileVersion changed by a background reread";
  if (file.Position() != file.Size()) return "a written background file reads back short";
  if (Write(again) != Write(r.background)) return "a written background file reads back other";
  return {};
}

inline Reading Read(const std::uint8_t* data, std::size_t size) {
  Reading r;
  vcl::TMemoryStream in;
  in.WriteBuffer(data, std::int64_t(size));
  in.SetPosition(0);
  r.fault = ReadInto(in, r);
  return r;
}

// How much of a list is exercised: elements count one, points of chains and lines of text blocks
// one each, members as their own elements. Past this the rest of the list is only read and written,
// so an input's work stays bounded whatever its size.
constexpr std::int64_t kWorkBudget = 4000;
// Elements up to this weight also build their whole region.
constexpr std::int64_t kRegionWeight = 100;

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
    case ekTextRect:
      return 1 + std::int64_t(static_cast<TTextRect&>(e).Lines.size());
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
  // Hit tests as every mouse move makes them; the whole region (built when the rubber band
  // selects) only for small elements, as its cost grows with the element.
  const gdi::Point points[] = {refDevice, {0, 0}, {32, 24}, Middle(device)};
  for (const gdi::Point p : points) e.HitTest(canvas, p.x, p.y);
  if (Weight(e) <= kRegionWeight) {
    const gdi::Region region = e.GetRegion(canvas);
    for (const gdi::Point p : points) region.Contains(p.x, p.y);
  }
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
