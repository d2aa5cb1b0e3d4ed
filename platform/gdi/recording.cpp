/*
 * Keeps a list of drawing calls instead of painting pixels: each primitive appends one record with
 * its operation, its arguments and a copy of the drawing state, in call order. Nothing is
 * filtered, so empty rectangles and clear pens leave records too.
 */
#include "platform/gdi/recording.h"

#include "platform/gdi/fonts.h"

namespace gdi {

// The pointers lead into records itself, so they hold only while those elements stay where they
// are.
std::vector<const RecordingDevice::Record*> RecordingDevice::Of(Op op) const {
  std::vector<const Record*> out;
  for (const Record& r : records)
    if (r.op == op) out.push_back(&r);
  return out;
}

RecordingDevice::Record& RecordingDevice::Add(Op op, const DeviceState& s) {
  Record& r = records.emplace_back();
  r.op = op;
  r.state = s;
  // The state's clip merely points to the caller's region, which may be gone when the record is
  // read; the record gets its own copy instead.
  r.state.clip = nullptr;
  if (s.clip) r.clip = *s.clip;
  return r;
}

void RecordingDevice::MoveTo(Point p, const DeviceState& s) {
  Add(Op::MoveTo, s).points = {p};
}

void RecordingDevice::Line(Point from, Point to, const DeviceState& s) {
  Add(Op::Line, s).points = {from, to};
}

void RecordingDevice::Polyline(std::span<const Point> pts, const DeviceState& s) {
  Add(Op::Polyline, s).points.assign(pts.begin(), pts.end());
}

void RecordingDevice::Polygon(std::span<const Point> pts, const DeviceState& s) {
  Add(Op::Polygon, s).points.assign(pts.begin(), pts.end());
}

void RecordingDevice::Rectangle(const Rect& r, const DeviceState& s) {
  Add(Op::Rectangle, s).rect = r;
}

void RecordingDevice::FillRect(const Rect& r, const DeviceState& s) {
  Add(Op::FillRect, s).rect = r;
}

void RecordingDevice::Ellipse(const Rect& r, const DeviceState& s) {
  Add(Op::Ellipse, s).rect = r;
}

void RecordingDevice::Arc(const Rect& r, Point start, Point end, const DeviceState& s) {
  Record& rec = Add(Op::Arc, s);
  rec.rect = r;
  rec.points = {start, end};
}

void RecordingDevice::Chord(const Rect& r, Point start, Point end, const DeviceState& s) {
  Record& rec = Add(Op::Chord, s);
  rec.rect = r;
  rec.points = {start, end};
}

void RecordingDevice::Pie(const Rect& r, Point start, Point end, const DeviceState& s) {
  Record& rec = Add(Op::Pie, s);
  rec.rect = r;
  rec.points = {start, end};
}

void RecordingDevice::RoundRect(const Rect& r, Size corner, const DeviceState& s) {
  Record& rec = Add(Op::RoundRect, s);
  rec.rect = r;
  rec.corner = corner;
}

void RecordingDevice::TextOut(Point p, std::string_view text, const Rect* clip,
                              const DeviceState& s) {
  Record& rec = Add(Op::TextOut, s);
  rec.points = {p};
  rec.text = std::string(text);
  if (clip) rec.textClip = *clip;
}

// Measuring leaves no record; a measure function, when set, takes the place of the font's metrics.
Size RecordingDevice::TextExtent(std::string_view text, const DeviceState& s) {
  return measure ? measure(text, s) : MeasureText(text, s.font);
}

void RecordingDevice::StretchDib(const Rect& dst, const Dib& dib, const DeviceState& s) {
  Record& rec = Add(Op::StretchDib, s);
  // Kept as given: a mirrored target, with right less than left, is not put in order.
  rec.rect = dst;
  // Only the address is kept, so the picture must outlive any use of it through the record.
  rec.dib = &dib;
}

}  // namespace gdi
