#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace gdi {

// A device that draws nothing and logs every primitive with its device points and the state it
// came with, for tests of drawing code.
class RecordingDevice : public Device {
 public:
  enum class Op {
    MoveTo,
    Line,
    Polyline,
    Polygon,
    Rectangle,
    FillRect,
    Ellipse,
    Arc,
    Chord,
    Pie,
    RoundRect,
    TextOut,
    StretchDib
  };
  struct Record {
    Op op;
    // MoveTo: the point; Line: from, to; Polyline, Polygon: the points; Arc, Chord, Pie: the two
    // radial points; TextOut: the reference point.
    std::vector<Point> points;
    Rect rect;                     // the figure's rectangle; StretchDib: the destination
    Size corner;                   // RoundRect
    std::string text;              // TextOut, Windows-1252
    std::optional<Rect> textClip;  // TextOut from TextRect
    const Dib* dib = nullptr;      // StretchDib
    DeviceState state;             // its clip pointer is null; see clip
    std::optional<Region> clip;    // the clip region at the time
  };

  RecordingDevice() = default;
  RecordingDevice(Size size, int bitsPerPixel) : size_(size), bitsPerPixel_(bitsPerPixel) {}

  std::vector<Record> records;
  // Measures text for TextExtent; by default the fonts as the raster device draws them.
  std::function<Size(std::string_view text, const DeviceState& s)> measure;

  void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
  void SetSizePixels(Size size) { size_ = size; }
  void SetPixelsPerInch(Size ppi) { ppi_ = ppi; }
  void Clear() { records.clear(); }
  // The records of one kind, in order.
  std::vector<const Record*> Of(Op op) const;

  int BitsPerPixel() const override { return bitsPerPixel_; }
  Size SizePixels() const override { return size_; }
  Size PixelsPerInch() const override { return ppi_; }

  void MoveTo(Point p, const DeviceState& s) override;
  void Line(Point from, Point to, const DeviceState& s) override;
  void Polyline(std::span<const Point> pts, const DeviceState& s) override;
  void Polygon(std::span<const Point> pts, const DeviceState& s) override;
  void Rectangle(const Rect& r, const DeviceState& s) override;
  void FillRect(const Rect& r, const DeviceState& s) override;
  void Ellipse(const Rect& r, const DeviceState& s) override;
  void Arc(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Chord(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void Pie(const Rect& r, Point start, Point end, const DeviceState& s) override;
  void RoundRect(const Rect& r, Size corner, const DeviceState& s) override;
  void TextOut(Point p, std::string_view text, const Rect* clip, const DeviceState& s) override;
  Size TextExtent(std::string_view text, const DeviceState& s) override;
  void StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) override;

 private:
  Record& Add(Op op, const DeviceState& s);

  Size size_{1000, 1000};
  int bitsPerPixel_ = 32;
  Size ppi_{96, 96};
};

}  // namespace gdi
