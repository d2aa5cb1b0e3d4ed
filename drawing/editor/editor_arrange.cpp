// Selecting by rubber band, and the commands that turn, mirror, order and group the selection.
#include <algorithm>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

bool Intersects(const gdi::Rect& a, const gdi::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Moves the element at index from to index to, as the platform list's Move does.
void MoveItem(TElementList& list, std::size_t from, std::size_t to) {
  if (from < to)
    std::rotate(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(from) + 1,
                list.begin() + std::ptrdiff_t(to) + 1);
  else if (to < from)
    std::rotate(list.begin() + std::ptrdiff_t(to), list.begin() + std::ptrdiff_t(from),
                list.begin() + std::ptrdiff_t(from) + 1);
}

}  // namespace

// How many groups a reader passes through to reach the element's innermost member: a group
// counts one level, a component's graphics are a group too.
int GroupNesting(const TElement& e) {
  const TElementList* members = nullptr;
  if (e.Kind == ekGruppe)
    members = &static_cast<const TGruppe&>(e).Members;
  else if (e.Kind == ekBauteil)
    members = &static_cast<const TBauteil&>(e).Graphics->Members;
  if (!members) return 0;
  int deepest = 0;
  for (const auto& m : *members) deepest = std::max(deepest, GroupNesting(*m));
  return deepest + 1;
}

void TEditor::SelectInRect(const gdi::Rect& rect) {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  const gdi::Rect band =
      NormalizeRect({c.LPtoDP({rect.left, rect.top}).x, c.LPtoDP({rect.left, rect.top}).y,
                     c.LPtoDP({rect.right, rect.bottom}).x, c.LPtoDP({rect.right, rect.bottom}).y});
  const gdi::Region bandRegion = gdi::Region::FromRect(band);
  for (const auto& e : Elements) {
    if (e->Background != BackgroundMode) continue;
    if (!Intersects(e->GetDeviceRect(c), band)) continue;
    // Touching is enough: any part of the element's own region inside the band.
    gdi::Region r = e->GetRegion(c);
    SetupCanvas();
    if (!r.Intersect(bandRegion).IsEmpty()) SetElementSelected(*e, true);
    SetupCanvas();
  }
  Update();
}

namespace {
enum class Turn { Rotate, MirrorH, MirrorV };
}  // namespace

static void TurnSelection(TEditor& ed, Turn how) {
  if (ed.ButtonDown) return;
  ed.PushUndo();
  if (ed.NodesShown) ed.HideVertexHandles();
  if (ed.FrameShown) ed.HideSelectionFrame();
  if (!ed.CentreKept) {
    const TFloatRect& f = ed.Sizer.Frame;
    const TFloatPoint c{f.x1 + (f.x2 - f.x1) / 2, f.y1 + (f.y2 - f.y1) / 2};
    ed.TurnCentre = ed.SnapToGrid(c);
    ed.CentreKept = true;
  }
  for (const auto& e : ed.Elements) {
    if (!e->Selected) continue;
    ed.InvalidateElement(*e);
    switch (how) {
      case Turn::Rotate:
        e->Rotate90(ed.TurnCentre);
        break;
      case Turn::MirrorH:
        e->MirrorH(ed.TurnCentre);
        break;
      case Turn::MirrorV:
        e->MirrorV(ed.TurnCentre);
        break;
    }
    ed.InvalidateElement(*e);
  }
  ed.Update();
  ed.ShowVertexHandles();
  ed.ShowSelectionFrame();
  // Kept for the next turn, so that four turns or two mirrorings come back exactly.
  ed.CentreKept = true;
  if (ed.OnChange) ed.OnChange(&ed);
}

void TEditor::Rotate() {
  TurnSelection(*this, Turn::Rotate);
}

void TEditor::MirrorHorizontal() {
  TurnSelection(*this, Turn::MirrorH);
}

void TEditor::MirrorVertical() {
  TurnSelection(*this, Turn::MirrorV);
}

// Both order commands first put the background elements in front of the list, so that the
// targets at the edge of the background run keep every layer in its place.
void TEditor::BringToFront() {
  if (ButtonDown) return;
  PushUndo();
  BackgroundFirst();
  if (Elements.empty()) return;
  const std::size_t t =
      BackgroundMode ? std::size_t(std::max(LastBackgroundIndex(), 0)) : Elements.size() - 1;
  for (std::size_t i = Elements.size(); i-- > 0;) {
    if (!Elements[i]->Selected) continue;
    if (BackgroundMode && i > t) continue;  // never in front of the ordinary elements
    MoveItem(Elements, i, t);
    InvalidateElement(*Elements[t]);
  }
  Update();
  if (OnChange) OnChange(this);
}

void TEditor::SendToBack() {
  if (ButtonDown) return;
  PushUndo();
  BackgroundFirst();
  const std::size_t t = BackgroundMode ? 0 : std::size_t(LastBackgroundIndex() + 1);
  for (std::size_t i = 0; i < Elements.size(); ++i) {
    if (!Elements[i]->Selected || i < t) continue;
    MoveItem(Elements, i, t);
    InvalidateElement(*Elements[t]);
  }
  Update();
  if (OnChange) OnChange(this);
}

void TEditor::BuildGroup() {
  if (ButtonDown) return;
  // Readers refuse groups nested deeper than this, so the editor never makes one.
  int deepest = 0;
  for (const auto& e : Elements) {
    if (e->Selected) deepest = std::max(deepest, GroupNesting(*e));
  }
  if (deepest + 1 > MaxGroupNesting) {
    win::MessageBox(this,
                    Language == 1 ? "Groups cannot be nested deeper than 256 levels."
                                  : "Gruppen k\xf6nnen nicht tiefer als 256 Ebenen "
                                    "verschachtelt werden.",
                    "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
    return;
  }
  PushUndo();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  Changer.Clear();

  auto group = std::make_unique<TGruppe>();
  TGruppe& g = *group;
  const TElementEvents events = ElementEvents();
  g.OnSetupCanvas = events.OnSetupCanvas;
  g.OnTextChanged = events.OnTextChanged;
  g.SetBackground(BackgroundMode);
  Elements.push_back(std::move(group));
  for (std::size_t i = 0; i + 1 < Elements.size();) {
    if (Elements[i]->Selected) {
      g.Members.push_back(std::move(Elements[i]));
      Elements.erase(Elements.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  g.SetSelected(true);
  if (g.Members.empty()) {
    Elements.pop_back();
  } else if (g.Members.size() == 1) {
    SplitGroup();
  }
  ShowVertexHandles();
  ShowSelectionFrame();
  if (OnChange) OnChange(this);
}

void TEditor::SplitGroup() {
  if (ButtonDown) return;
  PushUndo();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  Changer.Clear();
  std::size_t n = Elements.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!Elements[i]->Selected || Elements[i]->Kind != ekGruppe) continue;
    TGruppe& g = static_cast<TGruppe&>(*Elements[i]);
    TElementList members = std::move(g.Members);
    g.Members.clear();
    for (auto& m : members) {
      m->SetSelected(true);
      Elements.push_back(std::move(m));
    }
    if (NodeEditElement == &g) NodeEditElement = nullptr;
    InvalidateElement(g);
    Elements.erase(Elements.begin() + std::ptrdiff_t(i));
    --i;
    --n;
  }
  ShowVertexHandles();
  ShowSelectionFrame();
  if (OnChange) OnChange(this);
}

}  // namespace tarvo
