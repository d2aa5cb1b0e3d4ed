#pragma once
// Enhanced metafiles: a device that records what is drawn on it as EMF records, and the metafile
// and canvas built on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace gdi {

// EMF record types written by the recorder.
enum EmfRecordType : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_EOF = 14,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
};

// A device that records EMF records. Its pixels are those of the metafile's reference device:
// kUnitsPerMillimetre per millimetre, so one pixel is one hundredth of a millimetre, the unit of
// the metafile's frame. The canvas maps logical units to these pixels before the device sees
// them, so the records carry reference-device pixels under the default mapping (MM_TEXT, both
// origins 0) and need no mapping records; a player scales them to its output through the header's
// reference device (szlDevice pixels on szlMillimeters) and the frame.
//
// Pens, brushes and fonts become objects in handles 1 to 6 (two per kind, alternating, so that
// the new object is selected before the old one is deleted); state records are written only when
// a primitive needs a value that differs from the last one written.
class EmfDevice : public Device {
 public:
  static constexpr std::int32_t kUnitsPerMillimetre = 100;
  // frame: width and height of the picture in 0.01 mm (at least 1 each). The reference device
  // covers the frame, in whole millimetres.
  explicit EmfDevice(Size frame);

  int BitsPerPixel() const override { return 24; }
  Size SizePixels() const override { return devicePixels_; }
  Size PixelsPerInch() const override { return {2540, 2540}; }
  Size SizeMillimetres() const override { return deviceMillimetres_; }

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

  // The complete metafile: header, the records, EOF. Recording ends; later primitives are
  // ignored.
  std::vector<std::uint8_t> Finish();
  bool Finished() const { return finished_; }

 private:
  // Each writes what differs from the player's state. A pen or brush of nullopt selects the
  // stock null object.
  void SyncBackground(const DeviceState& s);  // clip, background mode and colour
  void SyncPen(std::optional<Pen> pen);
  void SyncBrush(std::optional<Brush> brush);
  void SyncText(const DeviceState& s);  // font, text colour, alignment
  void SyncRop2(int rop2);
  void SyncClip(const Region* clip);
  void Select(std::uint32_t handle);
  // Selects the new object and deletes the one of its kind it replaces.
  void SelectReplacing(std::uint32_t handle, std::uint32_t& current);
  std::size_t Begin(std::uint32_t type);
  void End(std::size_t start);
  void Put32(std::uint32_t v);
  void PutI32(std::int32_t v) { Put32(std::uint32_t(v)); }
  void PutRect(const Rect& r);  // as given
  void PutBounds(const Rect& inclusive);
  void Simple(std::uint32_t type, std::span<const std::int32_t> values);
  void Grow(const Rect& inclusive);
  Rect FigureBounds(const Rect& r, const DeviceState& s, bool outlined) const;
  Rect PointBounds(std::span<const Point> pts, const DeviceState& s) const;
  void Figure(std::uint32_t type, const Rect& r, const DeviceState& s, bool withBrush);
  void Radial(std::uint32_t type, const Rect& r, Point start, Point end, const DeviceState& s,
              bool withBrush);
  void Points(std::uint32_t type, std::span<const Point> pts, const DeviceState& s, bool withBrush);

  Size frame_;
  Size devicePixels_;
  Size deviceMillimetres_;
  std::vector<std::uint8_t> out_;
  std::uint32_t records_ = 0;
  bool finished_ = false;
  std::optional<Rect> bounds_;  // inclusive, of everything drawn

  // What the player's device context holds.
  std::optional<Pen> pen_;  // nullopt: the stock null pen (or nothing yet)
  bool penChosen_ = false;
  std::optional<Brush> brush_;
  bool brushChosen_ = false;
  std::optional<Font> font_;
  std::uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
  // Unknown at the start (0, -1, nullopt): the first primitive that needs a value writes it.
  int rop2_ = -1;
  std::optional<Color> textColor_;
  std::optional<Color> bkColor_;
  int bkMode_ = 0;
  std::optional<std::uint32_t> textAlign_;
  int polyFillMode_ = 0;
  std::optional<Region> clip_;
  std::optional<Point> position_;
};

// A finished or recording enhanced metafile; its size is given in 0.01 mm.
class Metafile {
 public:
  Metafile(std::int32_t widthHundredthsMm, std::int32_t heightHundredthsMm);
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The file's bytes once a MetafileCanvas on it has been freed; empty before.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }
  void SetBytes(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> bytes_;
};

namespace detail {
struct EmfDeviceHolder {
  explicit EmfDeviceHolder(Size frame) : emf(frame) {}
  EmfDevice emf;
};
}  // namespace detail

// A canvas recording into a metafile; freeing it completes the metafile.
class MetafileCanvas : private detail::EmfDeviceHolder, public Canvas {
 public:
  explicit MetafileCanvas(Metafile& metafile);
  ~MetafileCanvas();
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;

 private:
  Metafile* metafile_;
};

// The records of a metafile, for checks and for readers: each record's type and its bytes
// (including type and size). Throws std::runtime_error for a malformed file (a size that is not
// a multiple of 4, below 8, or beyond the bytes present).
struct EmfRecordView {
  std::uint32_t type;
  std::span<const std::uint8_t> bytes;
  std::uint32_t U32(std::size_t offset) const;
  std::int32_t I32(std::size_t offset) const { return std::int32_t(U32(offset)); }
};
std::vector<EmfRecordView> EmfRecords(std::span<const std::uint8_t> file);

}  // namespace gdi
