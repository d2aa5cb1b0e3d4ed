/*
 * Makes a list of elements behave as one by passing each operation on to the members in list
 * order, with nested groups recursing through the same virtual calls. Bounds take a separate path:
 * FindBounds and BoundsOf call each other and carry "covers nothing" as an empty optional, which
 * GetBounds turns into a zero rectangle only at the end. Loading is also recursive, limited by a
 * nesting counter per thread, and settles the background flag after the last member is read.
 */
#include "drawing/model/group.h"

#include <algorithm>
#include <string>

#include "drawing/model/component.h"
#include "drawing/model/errors.h"
#include "drawing/model/polyline.h"
#include "drawing/model/record.h"

namespace tarvo {

namespace {

// Groups being read, outermost first; components count through their graphics.
thread_local int readNesting = 0;

// Counts one level for the life of a LoadFromStream call, which bounds the recursion that stored
// data can cause. The test comes before the increment because a constructor that throws gets no
// destructor call, so the counter stays balanced. 256 levels pass; the 257th throws.
struct NestingGuard {
  NestingGuard() {
    if (readNesting >= MaxGroupNesting)
      throw EFormatError("Invalid drawing data: groups nested deeper than " +
                         std::to_string(MaxGroupNesting) + " levels");
    ++readNesting;
  }
  ~NestingGuard() { --readNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// Whether the element's record holds a background flag: a group's flag lives only in its members'
// records, so a group without a member that holds one stores none.
bool StoresBackground(const TElement& e) {
  if (e.Kind != ekGruppe) return true;
  const auto& members = static_cast<const TGruppe&>(e).Members;
  return std::any_of(members.begin(), members.end(),
                     [](const auto& m) { return StoresBackground(*m); });
}

TFloatRect Normalized(const TFloatRect& r) {
  return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

}  // namespace

// Asks by kind because GetBounds returns a plain rectangle and cannot say "nothing". The casts
// rely on Kind matching the concrete class. A new kind that can be empty needs its own case here,
// or its empty elements would count in every union.
std::optional<TFloatRect> BoundsOf(TElement& e, gdi::Canvas& canvas) {
  switch (e.Kind) {
    case ekGruppe:
      return static_cast<TGruppe&>(e).FindBounds(canvas);
    case ekBauteil:
      return static_cast<TBauteil&>(e).FindBounds(canvas);
    case ekPolyline:
    case ekPolygon:
      if (static_cast<TPointChain&>(e).Points.empty()) return std::nullopt;
      break;
    default:
      break;
  }
  return e.GetBounds(canvas);
}

std::optional<TFloatRect> UnionBounds(const std::optional<TFloatRect>& a,
                                      const std::optional<TFloatRect>& b) {
  if (!a) return b;
  if (!b) return a;
  // Corners may arrive in reverse order, and min and max would then lose part of the extent: x
  // from 5 to 1 united with 2 to 3 would give 2 to 3 instead of 1 to 5. A lone operand is returned
  // above as it came, without ordering.
  const TFloatRect p = Normalized(*a), q = Normalized(*b);
  return TFloatRect{std::min(p.x1, q.x1), std::min(p.y1, q.y1), std::max(p.x2, q.x2),
                    std::max(p.y2, q.y2)};
}

gdi::Rect UnionDeviceRect(const gdi::Rect& a, const gdi::Rect& b) {
  // Two empty inputs give the zero rectangle, so the position of an empty one is not carried
  // along.
  if (a.IsEmpty()) return b.IsEmpty() ? gdi::Rect{} : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

TGruppe::TGruppe() : TElement(ekGruppe) {}

// The earliest hit in the list wins, even where a later member is drawn over it. A nested group
// that finds nothing does not end the search.
TElement* TGruppe::FindElementAt(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  for (const auto& m : Members) {
    if (m->Kind == ekGruppe) {
      if (TElement* found = static_cast<TGruppe&>(*m).FindElementAt(canvas, x, y)) return found;
    } else if (m->HitTest(canvas, x, y)) {
      return m.get();
    }
  }
  return nullptr;
}

TFloatPoint TGruppe::GroupConnectionOffset() {
  for (const auto& m : Members) {
    // Looks at direct members only; a component inside a nested group is passed over. With the
    // component at (10, 20), its offset (2, 0) and the group's reference point (4, 20), the result
    // is (8, 0).
    if (m->Kind != ekBauteil) continue;
    auto& c = static_cast<TBauteil&>(*m);
    const TFloatPoint p = c.GetRefPoint(), ref = GetRefPoint();
    return {p.x + c.ConnectionOffset.x - ref.x, p.y + c.ConnectionOffset.y - ref.y};
  }
  return {0, 0};
}

std::optional<TFloatRect> TGruppe::FindBounds(gdi::Canvas& canvas) {
  std::optional<TFloatRect> bounds;
  for (const auto& m : Members) bounds = UnionBounds(bounds, BoundsOf(*m, canvas));
  return bounds;
}

bool TGruppe::HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  for (const auto& m : Members)
    if (m->HitTest(canvas, x, y)) return true;
  return false;
}

gdi::Region TGruppe::GetRegion(gdi::Canvas& canvas) {
  gdi::Region region;
  for (const auto& m : Members) region.Union(m->GetRegion(canvas));
  return region;
}

void TGruppe::Draw(gdi::Canvas& canvas) {
  // The group's own flag hides all members, whatever their flags say.
  if (!Visible) return;
  for (const auto& m : Members) m->Draw(canvas);
}

void TGruppe::MoveBy(TFloatPoint d) {
  for (const auto& m : Members) m->MoveBy(d);
}

TFloatRect TGruppe::GetBounds(gdi::Canvas& canvas) {
  return FindBounds(canvas).value_or(TFloatRect{});
}

gdi::Rect TGruppe::GetDeviceRect(gdi::Canvas& canvas) {
  gdi::Rect r;
  for (const auto& m : Members) r = UnionDeviceRect(r, m->GetDeviceRect(canvas));
  return r;
}

// All members get the same origin, so the gaps between them scale along with the members. The turn
// and the mirrors share one centre for the same reason.
void TGruppe::Scale(TFloatPoint origin, float fx, float fy) {
  for (const auto& m : Members) m->Scale(origin, fx, fy);
}

void TGruppe::Rotate90(TFloatPoint centre) {
  for (const auto& m : Members) m->Rotate90(centre);
}

void TGruppe::MirrorH(TFloatPoint centre) {
  for (const auto& m : Members) m->MirrorH(centre);
}

void TGruppe::MirrorV(TFloatPoint centre) {
  for (const auto& m : Members) m->MirrorV(centre);
}

void TGruppe::SaveToStream(vcl::TStream& s) {
  SaveElementList(s, Members, false);
}

void TGruppe::LoadFromStream(vcl::TStream& s) {
  NestingGuard nesting;
  const std::int64_t count = ReadCountMinusOne(s, MinElementBytes, "a group member");
  const TElementEvents events{OnTextChanged, OnSetupCanvas};
  // Members are appended, so any already in the list stay in front. If a read throws, the members
  // read before it remain.
  for (std::int64_t i = 0; i < count; ++i) Members.push_back(ReadElement(s, events));
  // Each member read hands its flag to the whole group, so the last member's flag is what
  // remains; setting it once gives the same and keeps reading a large group linear. A member
  // whose record holds no flag (an empty group) has no say: were it last, a background group
  // would come back from every save as a foreground one.
  for (auto m = Members.rbegin(); m != Members.rend(); ++m) {
    // For a background line followed by an empty group, the empty group is skipped and the line's
    // flag is used. If no member stores a flag, the group keeps the one it had.
    if (!StoresBackground(**m)) continue;
    SetBackground((*m)->Background);
    break;
  }
}

void TGruppe::SetSelected(bool value) {
  TElement::SetSelected(value);
  for (const auto& m : Members) m->SetSelected(value);
}

TFloatPoint TGruppe::GetRefPoint() {
  TFloatPoint ref{0, 0};
  bool first = true;
  for (const auto& m : Members) {
    const TFloatPoint p = m->GetRefPoint();
    // The result depends on list order: for (5, 5), (5, 3), (6, 1), (4, 3) the second point
    // replaces the first, (6, 1) lies too far right and (4, 3) is not higher, so (5, 3) remains.
    if (first || (p.x <= ref.x && p.y < ref.y)) ref = p;
    first = false;
  }
  return ref;
}

void TGruppe::SetBackground(bool value) {
  // The group keeps its own copy of the flag besides the members', because an enclosing group
  // reads it from here while loading.
  TElement::SetBackground(value);
  for (const auto& m : Members) m->SetBackground(value);
}

// Only the members change; the group's own colour fields are left alone.
void TGruppe::SetColor(gdi::Color c) {
  for (const auto& m : Members) m->SetColor(c);
}

bool TGruppe::HasPoint(TFloatPoint p) {
  for (const auto& m : Members)
    if (m->HasPoint(p)) return true;
  return false;
}

}  // namespace tarvo
