#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "drawing/model/geometry.h"
#include "drawing/model/point_ref.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/region.h"
#include "platform/vcl/stream.h"

namespace tarvo {

// The kind code that precedes every element in every stored list.
enum TElementKind : std::uint8_t {
  ekLinie = 0,
  ekKreis = 1,
  ekRechteck = 2,
  ekText = 3,
  ekPolyline = 4,
  ekPolygon = 5,
  ekGruppe = 6,
  ekBauteil = 7,
  ekLPunkt = 8,
  ekPixelBitmap = 9,
  ekTextRect = 10,
  ekKontakt = 11,
};

// Selected elements draw in magenta.
constexpr gdi::Color SelectedColor = 0xFF00FF;
constexpr gdi::Color White = 0xFFFFFF;

// Size of the common record that opens most element records.
constexpr int CommonRecordSize = 23;

class TElement;
// An event: what the owner wants called, with the element that fired it (OnSetupCanvas fires with
// a null sender). Copies share one callable, so an owner that hands its events to every element it
// reads pays for them once, and an element carries one pointer per event. Elements live on the
// user-interface thread, so the count needs no atomics.
class TElementEvent {
 public:
  TElementEvent() = default;
  TElementEvent(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, TElementEvent> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
           std::is_invocable_v<std::decay_t<F>&, TElement*>) TElementEvent(F&& f)
      : shared_(new Shared{1, std::function<void(TElement*)>(std::forward<F>(f))}) {
    if (!shared_->call) Release();  // an empty std::function is no event
  }
  TElementEvent(const TElementEvent& o) : shared_(o.shared_) {
    if (shared_) ++shared_->refs;
  }
  TElementEvent(TElementEvent&& o) noexcept : shared_(std::exchange(o.shared_, nullptr)) {}
  TElementEvent& operator=(TElementEvent o) noexcept {
    std::swap(shared_, o.shared_);
    return *this;
  }
  ~TElementEvent() { Release(); }

  explicit operator bool() const { return shared_ != nullptr; }
  void operator()(TElement* sender) const { shared_->call(sender); }

 private:
  struct Shared {
    std::size_t refs;
    std::function<void(TElement*)> call;
  };
  void Release() {
    if (shared_ && --shared_->refs == 0) delete shared_;
    shared_ = nullptr;
  }
  Shared* shared_ = nullptr;
};

// The common part of every element: attributes, the virtual operations in their fixed order and
// the common stream record. An element lives in exactly one owner list; its owner destroys it.
class TElement {
 public:
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  TElementEvent OnTextChanged;  // fired by text kinds after their text changed
  TElementEvent OnSetupCanvas;  // fired after drawing in pixel mapping; the owner re-maps

  bool NoOutline = false;
  bool NoFill = true;
  std::int32_t PenWidth = 2;  // drawing units; may be anything a file held
  gdi::Color PenColor = 0;
  std::uint8_t DashPattern = 0;  // 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot
  gdi::Color FillColor = White;
  std::uint8_t BrushStyle = 0;  // a brush style number
  bool Visible = true;
  const TElementKind Kind;
  bool Undeletable = false;
  bool Scratch = false;
  bool Selected = false;
  bool Background = false;
  // A number no other element of this run had before, so a reference kept past the element's
  // life (a search hit) can tell it from an element later made at the same address.
  const std::uint64_t Serial;

  // Virtual operations, in their fixed order.
  virtual ~TElement();  // Done
  virtual bool HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y);
  virtual gdi::Region GetRegion(gdi::Canvas& canvas) = 0;  // device pixels
  virtual void Draw(gdi::Canvas& canvas) = 0;
  virtual void MoveBy(TFloatPoint d) = 0;
  virtual TFloatRect GetBounds(gdi::Canvas& canvas) = 0;
  virtual gdi::Rect GetDeviceRect(gdi::Canvas& canvas) = 0;  // bounds plus margin, device pixels
  // Appends handles to the editable points, in the kind's point order. A handle goes stale (its
  // Get() is null) once the element gains or loses a point or dies; moving, scaling, turning and
  // mirroring keep it live (TPointRef).
  virtual void AddPoints(std::vector<TPointRef>& list);
  virtual void Scale(TFloatPoint origin, float fx, float fy) = 0;
  virtual void PointsChanged();  // after a point was moved through its handle
  virtual void Rotate90(TFloatPoint centre) = 0;
  virtual void MirrorH(TFloatPoint centre) = 0;  // x changes
  virtual void MirrorV(TFloatPoint centre) = 0;  // y changes
  // The anchor square of the kinds that have one; groups, components, junction dots and bitmaps
  // have none and never ask for it (an empty region).
  virtual gdi::Region GetAnchorRegion(gdi::Canvas& canvas);
  virtual void SaveToStream(vcl::TStream& s) = 0;
  virtual void LoadFromStream(vcl::TStream& s) = 0;
  virtual void SetSelected(bool value);
  virtual TFloatPoint GetRefPoint() = 0;
  virtual void SetBackground(bool value);
  virtual void SetColor(gdi::Color c);
  virtual void ApplyDefaults();  // the fill preset
  virtual bool HasPoint(TFloatPoint p);

  // Pen and brush from the attributes; the pen mode stays as the caller set it.
  void ApplyPenBrush(gdi::Pen& pen, gdi::Brush& brush) const;

  void WriteCommon(vcl::TStream& s) const;
  // Applies the background byte through SetBackground; keeps the filler for writing back.
  void ReadCommon(vcl::TStream& s);

  // The filler bytes of the common record (offsets 11-13 and 19-21): zero for a new element, as
  // read for an element that was read.
  std::array<std::uint8_t, 6> CommonFiller{};

 protected:
  explicit TElement(TElementKind kind) : Kind(kind), Serial(NextSerial()) {}

  static std::uint64_t NextSerial();

  // PenWidth as used for geometry: a negative stored width counts as 0.
  std::int32_t UsedPenWidth() const { return PenWidth < 0 ? 0 : PenWidth; }
  // round(PenWidth / 2), the pen's share of a region's tolerance.
  std::int32_t HalfPenWidth() const;
  // The rounded bounds grown by margin logical units on every side, in device pixels.
  static gdi::Rect GrownDeviceRect(gdi::Canvas& canvas, const TFloatRect& bounds,
                                   std::int64_t margin);
};

// Drag and creation feedback (the not-xor pen) inverts instead on devices with fewer than 9 bits
// per pixel.
void ApplyFeedbackMode(gdi::Canvas& canvas);

// The hit margin in logical units: two device pixels plus one unit; wide adds 1.8 mm.
std::int32_t HitTolerance(const gdi::Canvas& canvas, bool wide);

// The region around one straight segment (lines, polyline segments, polygon edges).
gdi::Region SegmentBand(const gdi::Canvas& canvas, TFloatPoint a, TFloatPoint b,
                        std::int32_t halfPenWidth);

// The 4 by 4 pixel square around the device position of an anchor point.
gdi::Region AnchorSquare(const gdi::Canvas& canvas, TFloatPoint p);

}  // namespace tarvo
