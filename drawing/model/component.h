#pragma once
#include <memory>
#include <optional>
#include <string>

#include "drawing/model/element.h"
#include "drawing/model/group.h"
#include "drawing/model/text.h"

namespace tarvo {

// Capacities of the component's short strings; a stored length beyond them is a format error.
constexpr std::size_t PrefixCapacity = 10;
constexpr std::size_t DescriptionCapacity = 250;
constexpr std::size_t ListTextCapacity = 250;

// A component of a circuit diagram: its drawing (a group), a name label and a value label, a
// number, a prefix for automatic names and a connection point that stays attached to the drawing
// through every transformation. The record holds the parts' records (the labels without kind
// bytes) and has no common record of its own.
class TBauteil : public TElement {
 public:
  TBauteil();

  std::int32_t Number = 0;
  // The parts are never null.
  std::unique_ptr<TGruppe> Graphics = std::make_unique<TGruppe>();
  std::unique_ptr<TText> NameLabel = std::make_unique<TText>();  // the designator
  std::unique_ptr<TText> ValueLabel = std::make_unique<TText>();
  bool AutoNumber = false;    // the name is Prefix followed by Number
  bool RequestValue = false;  // the value is asked for when placed from the library
  bool ShowValue = true;
  bool ShowName = true;
  std::string Description;        // library description, at most 250 bytes
  TFloatPoint ConnectionOffset;   // the connection point minus the reference point
  std::int32_t GridSpacing = 10;  // the grid the component was drawn on
  std::string Prefix;             // at most 10 bytes, such as R
  bool InPartsList = true;
  std::string ListText;  // remark in the components list, at most 250 bytes
  // The library view's entry under the mouse; not stored.
  bool Highlighted = false;

  // Number := n; with AutoNumber the name label's text becomes Prefix followed by n.
  void SetNumber(std::int32_t n);
  // The union of the graphics' bounds and those of the shown labels; none when that covers
  // nothing.
  std::optional<TFloatRect> FindBounds(gdi::Canvas& canvas);

  // Hidden labels are hit too; region and bounds leave them out.
  bool HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) override;
  gdi::Region GetRegion(gdi::Canvas& canvas) override;
  void Draw(gdi::Canvas& canvas) override;
  void MoveBy(TFloatPoint d) override;
  TFloatRect GetBounds(gdi::Canvas& canvas) override;
  gdi::Rect GetDeviceRect(gdi::Canvas& canvas) override;
  void Scale(TFloatPoint origin, float fx, float fy) override;
  void Rotate90(TFloatPoint centre) override;
  void MirrorH(TFloatPoint centre) override;
  void MirrorV(TFloatPoint centre) override;
  void SaveToStream(vcl::TStream& s) override;
  // The list text is read only from version 50 records. Reading re-applies the automatic name
  // and gives the whole component the background flag stored in the name label's record.
  void LoadFromStream(vcl::TStream& s) override;
  void SetSelected(bool value) override;
  TFloatPoint GetRefPoint() override;  // that of the graphics
  void SetBackground(bool value) override;
  void SetColor(gdi::Color c) override;
  bool HasPoint(TFloatPoint p) override;

 private:
  // Applies a transformation to the parts and moves the connection point with them.
  template <class PartOp, class PointOp>
  void Transform(PartOp partOp, PointOp pointOp);
};

}  // namespace tarvo
