/*
 * Makes a group of graphics and two labels, name and value, behave as one element. Moves,
 * transformations, selection, background and colour go to all three parts, while the show flags
 * decide whether a label is drawn and counts in bounds and regions. The graphics' reference point
 * anchors the component, and ConnectionOffset is kept relative to it. The parts are stored first,
 * in fixed order and without kind bytes, followed by the component's own fields, so saving and
 * loading must stay in step.
 */
#include "drawing/model/component.h"

#include <string>

#include "drawing/model/globals.h"
#include "drawing/model/record.h"

namespace tarvo {

TBauteil::TBauteil() : TElement(ekBauteil) {
  NameLabel->IsNameLabel = true;
  NameLabel->SetText("");
  ValueLabel->SetText("");
  SetNumber(0);
}

// With automatic numbering, prefix "R" and number 12 make the name "R12". Without it the number is
// only stored and the label keeps its text.
void TBauteil::SetNumber(std::int32_t n) {
  Number = n;
  if (AutoNumber) NameLabel->SetText(Prefix + std::to_string(n));
}

std::optional<TFloatRect> TBauteil::FindBounds(gdi::Canvas& canvas) {
  std::optional<TFloatRect> bounds = Graphics->FindBounds(canvas);
  if (ShowName) bounds = UnionBounds(bounds, NameLabel->GetBounds(canvas));
  if (ShowValue) bounds = UnionBounds(bounds, ValueLabel->GetBounds(canvas));
  return bounds;
}

bool TBauteil::HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  return Graphics->HitTest(canvas, x, y) || NameLabel->HitTest(canvas, x, y) ||
         ValueLabel->HitTest(canvas, x, y);
}

gdi::Region TBauteil::GetRegion(gdi::Canvas& canvas) {
  gdi::Region region = Graphics->GetRegion(canvas);
  if (ShowName) region.Union(NameLabel->GetRegion(canvas));
  if (ShowValue) region.Union(ValueLabel->GetRegion(canvas));
  return region;
}

void TBauteil::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  Graphics->Draw(canvas);
  if (ShowName) NameLabel->Draw(canvas);
  if (ShowValue) ValueLabel->Draw(canvas);
}

// Hidden labels move too, so they are in place when shown again. ConnectionOffset is relative to
// the graphics and needs no change.
void TBauteil::MoveBy(TFloatPoint d) {
  Graphics->MoveBy(d);
  NameLabel->MoveBy(d);
  ValueLabel->MoveBy(d);
}

TFloatRect TBauteil::GetBounds(gdi::Canvas& canvas) {
  // Callers that must tell a component without any extent from a real rectangle use FindBounds;
  // here the missing case becomes a default rectangle.
  return FindBounds(canvas).value_or(TFloatRect{});
}

gdi::Rect TBauteil::GetDeviceRect(gdi::Canvas& canvas) {
  gdi::Rect r = Graphics->GetDeviceRect(canvas);
  if (ShowName) r = UnionDeviceRect(r, NameLabel->GetDeviceRect(canvas));
  if (ShowValue) r = UnionDeviceRect(r, ValueLabel->GetDeviceRect(canvas));
  return r;
}

// Applies one operation to all parts and to the connection point. That point is made absolute
// before the graphics change, since their reference point changes with them, and is made relative
// again to the new one. Scaling by 2 about 0,0 with reference 100,50 and offset 10,0 takes the
// connection from 110,50 to 220,100; if the reference is then 200,100, the offset becomes 20,0.
template <class PartOp, class PointOp>
void TBauteil::Transform(PartOp partOp, PointOp pointOp) {
  const TFloatPoint ref = GetRefPoint();
  const TFloatPoint connection{ref.x + ConnectionOffset.x, ref.y + ConnectionOffset.y};
  partOp(*Graphics);
  partOp(*NameLabel);
  partOp(*ValueLabel);
  const TFloatPoint moved = pointOp(connection);
  const TFloatPoint newRef = GetRefPoint();
  ConnectionOffset = {moved.x - newRef.x, moved.y - newRef.y};
}

void TBauteil::Scale(TFloatPoint origin, float fx, float fy) {
  Transform([&](TElement& e) { e.Scale(origin, fx, fy); },
            [&](TFloatPoint p) { return ScalePoint(p, origin, fx, fy); });
}

void TBauteil::Rotate90(TFloatPoint centre) {
  Transform([&](TElement& e) { e.Rotate90(centre); },
            [&](TFloatPoint p) { return RotatePoint90(p, centre); });
}

void TBauteil::MirrorH(TFloatPoint centre) {
  Transform([&](TElement& e) { e.MirrorH(centre); },
            [&](TFloatPoint p) { return MirrorPointX(p, centre); });
}

void TBauteil::MirrorV(TFloatPoint centre) {
  Transform([&](TElement& e) { e.MirrorV(centre); },
            [&](TFloatPoint p) { return MirrorPointY(p, centre); });
}

void TBauteil::SaveToStream(vcl::TStream& s) {
  Graphics->SaveToStream(s);
  NameLabel->SaveToStream(s);
  ValueLabel->SaveToStream(s);
  s.WriteBool(AutoNumber);
  s.WriteBool(RequestValue);
  s.WriteBool(ShowValue);
  s.WriteBool(ShowName);
  WriteShortString(s, Description, DescriptionCapacity);
  WriteShortString(s, Prefix, PrefixCapacity);
  s.WriteInt32(Number);
  WriteFloatPoint(s, ConnectionOffset);
  s.WriteInt32(GridSpacing);
  s.WriteBool(InPartsList);
  WriteShortString(s, ListText, ListTextCapacity);
}

void TBauteil::LoadFromStream(vcl::TStream& s) {
  Graphics->LoadFromStream(s);
  NameLabel->LoadFromStream(s);
  ValueLabel->LoadFromStream(s);
  AutoNumber = s.ReadBool();
  RequestValue = s.ReadBool();
  ShowValue = s.ReadBool();
  ShowName = s.ReadBool();
  Description = ReadShortString(s, "a component description", DescriptionCapacity);
  Prefix = ReadShortString(s, "a component prefix", PrefixCapacity);
  Number = s.ReadInt32();
  ConnectionOffset = ReadFloatPoint(s);
  GridSpacing = s.ReadInt32();
  InPartsList = s.ReadBool();
  // Records before version 50 end without this text; reading it anyway would consume bytes of
  // whatever follows.
  if (FileVersion >= 50) ListText = ReadShortString(s, "a components list text", ListTextCapacity);
  // Has to wait until AutoNumber and Prefix are read. For an automatically numbered component it
  // replaces the name label's stored text with prefix and number.
  SetNumber(Number);
  // The component writes no common fields of its own, so its background state is taken from the
  // name label and spread to the component and all parts.
  SetBackground(NameLabel->Background);
}

void TBauteil::SetSelected(bool value) {
  TElement::SetSelected(value);
  Graphics->SetSelected(value);
  NameLabel->SetSelected(value);
  ValueLabel->SetSelected(value);
}

TFloatPoint TBauteil::GetRefPoint() {
  return Graphics->GetRefPoint();
}

void TBauteil::SetBackground(bool value) {
  TElement::SetBackground(value);
  Graphics->SetBackground(value);
  NameLabel->SetBackground(value);
  ValueLabel->SetBackground(value);
}

void TBauteil::SetColor(gdi::Color c) {
  Graphics->SetColor(c);
  NameLabel->SetColor(c);
  ValueLabel->SetColor(c);
}

// Only the graphics can supply a point; the labels are not asked.
bool TBauteil::HasPoint(TFloatPoint p) {
  return Graphics->HasPoint(p);
}

}  // namespace tarvo
