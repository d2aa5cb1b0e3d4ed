#pragma once
// Canvases for the element tests: the sheet editor's mapping over the recording device or over a
// raster image.
#include <QImage>
#include <cmath>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/recording.h"

namespace tarvo::test {

// The editor's isotropic mapping: 1000 logical units are round(1000 * zoom) pixels.
inline void SetZoom(gdi::Canvas& c, double zoom, gdi::Point origin = {0, 0}) {
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowOrg(0, 0);
  c.SetWindowExt(1000, 1000);
  const auto v = static_cast<std::int32_t>(std::lrint(1000 * zoom));
  c.SetViewportExt(v, v);
  c.SetViewportOrg(origin.x, origin.y);
}

struct Stroke {
  gdi::Point from, to;
  gdi::Color color;
  std::int32_t width;  // device pixels
};

struct Figure {
  bool filled;  // Polygon, else Polyline
  std::vector<gdi::Point> points;
  gdi::DeviceState state;
};

// A recording canvas at a zoom, with the recorded lines and figures picked out.
struct Recorder {
  gdi::RecordingDevice device{{2000, 2000}, 32};
  gdi::Canvas canvas{device};
  explicit Recorder(double zoom = 1.0, gdi::Point origin = {0, 0}) {
    SetZoom(canvas, zoom, origin);
  }

  std::vector<Stroke> Strokes() const {
    std::vector<Stroke> out;
    for (const auto* r : device.Of(gdi::RecordingDevice::Op::Line))
      out.push_back({r->points[0], r->points[1], r->state.pen.color, r->state.pen.width});
    return out;
  }
  std::vector<Figure> Figures() const {
    std::vector<Figure> out;
    for (const auto& r : device.records) {
      if (r.op == gdi::RecordingDevice::Op::Polyline || r.op == gdi::RecordingDevice::Op::Polygon)
        out.push_back({r.op == gdi::RecordingDevice::Op::Polygon, r.points, r.state});
    }
    return out;
  }
  const gdi::DeviceState& Last() const { return device.records.back().state; }
};

// A white raster image with a canvas at a zoom.
struct Raster {
  QImage image;
  gdi::RasterDevice device;
  gdi::Canvas canvas;
  Raster(int w, int h, double zoom)
      : image(w, h, QImage::Format_RGB32), device((image.fill(Qt::white), image)), canvas(device) {
    SetZoom(canvas, zoom);
  }
  QRgb Pixel(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
};

}  // namespace tarvo::test
