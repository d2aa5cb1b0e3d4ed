// The page's further editing commands: components from the selection and back, nudging, node
// insertion and deletion, alignment, colouring and the guide lines.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "drawing/editor/editor.h"
#include "drawing/editor/style_dialogs.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/polyline.h"
#include "platform/vcl/keyboard.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// The index in the chain's points of the node the node menu was opened on, or none when the
// element is no longer a chain of the page or the node no longer exists.
std::optional<std::size_t> ChosenNode(TEditor& ed, TPointChain*& chain) {
  chain = nullptr;
  TElement* e = ed.NodeEditElement;
  if (!e || (e->Kind != ekPolyline && e->Kind != ekPolygon) || ed.NodeEditIndex < 0) return {};
  const bool onPage = std::any_of(ed.Elements.begin(), ed.Elements.end(),
                                  [e](const auto& p) { return p.get() == e; });
  // The node index is resolved through Changer, so it means something only while Changer is set up
  // for this very element.
  if (!onPage || !ed.Changer.IsFor(e)) return {};
  TFloatPoint* p = ed.Changer.Point(std::size_t(ed.NodeEditIndex));
  if (!p) return {};
  auto& c = static_cast<TPointChain&>(*e);
  // Changer hands back the address of a point, not its place in the chain. Comparing addresses
  // turns it into an index, and an address that is not in Points gives none.
  for (std::size_t i = 0; i < c.Points.size(); ++i) {
    if (&c.Points[i] == p) {
      chain = &c;
      return i;
    }
  }
  return {};
}

// Half the difference is added to a: (10, 20) and (30, 60) give (10 + 10, 20 + 20) = (20, 40).
TFloatPoint Midpoint(TFloatPoint a, TFloatPoint b) {
  return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
}

}  // namespace

// Moves the selected elements, in page order, into the Graphics of a new component, which becomes
// the last element of the page and is itself selected. The undo step is taken first, while the
// members still belong to the page, and EditComponent runs last, when the component is in the list
// and its labels are placed.
void TEditor::MakeComponent() {
  // The new component goes to the end of the list, where an element under construction must
  // stay last.
  if (ButtonDown || Creating) return;
  PushUndo();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();

  auto owned = std::make_unique<TBauteil>();
  TBauteil& comp = *owned;
  SetElementEvents(comp, events_);
  // The members leave the page list; nothing may refer to them as page elements.
  Changer.Clear();
  NodeEditElement = nullptr;
  NodeEditIndex = -1;
  // Erasing shifts the next element into slot i, so i advances only past elements that stay. With
  // A, B, C and the last two selected, i remains 1 for both removals.
  for (std::size_t i = 0; i < Elements.size();) {
    if (!Elements[i]->Selected) {
      ++i;
      continue;
    }
    comp.Graphics->Members.push_back(std::move(Elements[i]));
    Elements.erase(Elements.begin() + std::ptrdiff_t(i));
  }
  if (comp.Graphics->Members.empty()) return;  // the new component goes again

  Elements.push_back(std::move(owned));
  comp.SetSelected(true);
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  // Graphics without bounds count as a zero rectangle. Both labels start at the left edge, 60 and
  // 95 units before y1: with x1 = 200 and y1 = 500 they go to (200, 440) and (200, 405).
  const TFloatRect b = comp.Graphics->FindBounds(c).value_or(TFloatRect{});
  comp.ValueLabel->Position = {b.x1, b.y1 - 60};
  comp.NameLabel->Position = {b.x1, b.y1 - 95};
  for (TText* label : {comp.ValueLabel.get(), comp.NameLabel.get()}) {
    label->SetText("");
    label->Font.height = 24;
    c.pen.mode = gdi::pmCopy;
    label->Draw(c);
    SetupCanvas();
  }
  if (BackgroundMode) comp.SetBackground(true);
  InvalidateElement(comp);
  ShowVertexHandles();
  ShowSelectionFrame();
  EditComponent(comp);
}

// Replaces each selected component by its members, which go to the end of the page list and become
// selected. Each component that is split gets an undo step of its own.
void TEditor::SplitComponent() {
  if (ButtonDown || Creating) return;
  // The targets are collected first because the loop below erases from and appends to Elements,
  // which would break an iteration over it. Members that are components themselves are not in this
  // list and stay whole.
  std::vector<TElement*> split;
  for (const auto& e : Elements) {
    if (e->Selected && e->Kind == ekBauteil) split.push_back(e.get());
  }
  for (TElement* target : split) {
    // The position is looked up anew for each target, since an earlier split has shifted the list.
    const auto it = std::find_if(Elements.begin(), Elements.end(),
                                 [target](const auto& p) { return p.get() == target; });
    if (it == Elements.end()) continue;
    PushUndo();
    if (NodesShown) HideVertexHandles();
    if (FrameShown) HideSelectionFrame();
    auto& comp = static_cast<TBauteil&>(**it);
    InvalidateElement(comp);
    if (Changer.Element() == &comp) Changer.Clear();
    if (NodeEditElement == &comp) {
      NodeEditElement = nullptr;
      NodeEditIndex = -1;
    }
    // The component must outlive its slot in the list, because members below refers to a list
    // inside it.
    std::unique_ptr<TElement> gone = std::move(*it);
    Elements.erase(it);
    TElementList& members = comp.Graphics->Members;
    for (auto& m : members) {
      m->SetSelected(true);
      Elements.push_back(std::move(m));
      // After the move m is null, so the element is reached through its new place at the end of
      // Elements.
      InvalidateElement(*Elements.back());
    }
    members.clear();
    gone.reset();  // with its labels
    ShowVertexHandles();
    ShowSelectionFrame();
    FireChange();
    Update();
  }
}

// Directions 1 to 4 move right, left, towards larger y and towards smaller y. A step that would
// take the selection frame off the page is refused whole, not shortened, and since the undo step
// comes after these checks, a refused nudge leaves none.
void TEditor::NudgeSelection(int direction) {
  if (ButtonDown || direction < 1 || direction > 4) return;
  if (UpdateSelectionFrame() == 0) return;  // nothing to move
  // Shift, or grid capture switched off, gives a step of one unit; otherwise the step is one grid
  // width.
  const float step = vcl::AsyncKeyDown(vcl::VK_SHIFT) || !GridCapture ? 1.0f : float(UsedGrid());
  const TFloatRect& f = Sizer.Frame;
  // The page size is turned into logical units, ten to each unit of the page size. A width of 210
  // gives 2100: with a step of 10, a frame ending at 2090 may still move right, one ending at 2095
  // may not.
  const float w = float(UsedPageWidth()) * 10, h = float(UsedPageHeight()) * 10;
  TFloatPoint d{0, 0};
  switch (direction) {
    case 1:
      if (f.x2 + step > w) return;
      d.x = step;
      break;
    case 2:
      if (f.x1 - step < 0) return;
      d.x = -step;
      break;
    case 3:
      if (f.y2 + step > h) return;
      d.y = step;
      break;
    case 4:
      if (f.y1 - step < 0) return;
      d.y = -step;
      break;
  }
  PushUndo();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    // Invalidated before and after the move, so that both the old and the new place are repainted.
    InvalidateElement(*e);
    e->MoveBy(d);
    InvalidateElement(*e);
  }
  Update();
  ShowVertexHandles();
  ShowSelectionFrame();
}

// Removes the node the menu was opened on. The index is reset on every way out, so a later node
// command finds no node until one is chosen again.
void TEditor::DeleteNode() {
  TPointChain* chain = nullptr;
  const std::optional<std::size_t> i = ButtonDown ? std::nullopt : ChosenNode(*this, chain);
  // The chain must keep its minimum: a polygon of four points may lose one, a polygon of three or
  // a polyline of two is left alone.
  if (i && chain->Points.size() > (chain->Kind == ekPolygon ? 3u : 2u)) {
    PushUndo();
    if (FrameShown) HideSelectionFrame();
    // The squares are erased while the handles still reach their points.
    if (NodesShown) HideVertexHandles();
    Changer.Clear();
    InvalidateElement(*chain);
    chain->Points.erase(*i);
    InvalidateElement(*chain);
    Update();
    ShowSelectionFrame();
    ShowVertexHandles();
  }
  NodeEditIndex = -1;
}

// Inserts a point halfway between the chosen node and the one before it. The first node has none
// before it, so a polygon uses its closing edge and a polyline its first segment.
void TEditor::NewNode() {
  TPointChain* chain = nullptr;
  const std::optional<std::size_t> found = ButtonDown ? std::nullopt : ChosenNode(*this, chain);
  // A segment needs two points.
  if (found && chain->Points.size() >= 2) {
    const std::size_t i = *found;
    PushUndo();
    if (FrameShown) HideSelectionFrame();
    if (NodesShown) HideVertexHandles();
    // Changer refers to points by address, and an insertion can move them in memory, so it lets go
    // of them first.
    Changer.Clear();
    TPointList& pts = chain->Points;
    TFloatPoint p;
    std::size_t at;
    if (i >= 1) {
      p = Midpoint(pts[i - 1], pts[i]);
      // The new point takes the chosen node's index: with B chosen in A, B, C it is inserted at 1,
      // giving A, M, B, C.
      at = i;
    } else if (chain->Kind == ekPolygon) {
      p = Midpoint(pts[0], pts.back());  // on the closing edge
      at = 0;
    } else {
      p = Midpoint(pts[0], pts[1]);
      at = 1;
    }
    InvalidateElement(*chain);
    pts.insert(at, p);
    InvalidateElement(*chain);
    Update();
    ShowSelectionFrame();
    ShowVertexHandles();
  }
  NodeEditIndex = -1;
}

// The first selected element in list order is the reference and stays put; the later selected ones
// move to it. Codes 1 and 2 match y1 and y2, 3 and 4 match x1 and x2, 5 and 6 match the centres in
// x and y.
void TEditor::AlignSelection(int code) {
  if (ButtonDown || code < 1 || code > 6) return;
  const auto first =
      std::find_if(Elements.begin(), Elements.end(), [](const auto& e) { return e->Selected; });
  if (first == Elements.end()) return;
  PushUndo();
  if (FrameShown) HideSelectionFrame();
  SetupCanvas();
  const TFloatRect r = (*first)->GetBounds(Canvas());
  for (auto it = std::next(first); it != Elements.end(); ++it) {
    TElement& e = **it;
    if (!e.Selected) continue;
    SetupCanvas();
    const TFloatRect b = e.GetBounds(Canvas());
    TFloatPoint d{0, 0};
    switch (code) {
      case 1:
        d.y = r.y1 - b.y1;
        break;
      case 2:
        d.y = r.y2 - b.y2;
        break;
      case 3:
        d.x = r.x1 - b.x1;
        break;
      case 4:
        d.x = r.x2 - b.x2;
        break;
      case 5:
        // The difference of the two centres: a reference from 100 to 200 has its centre at 150, an
        // element from 300 to 340 at 320, so it moves by -170.
        d.x = ((r.x2 - r.x1) / 2 + r.x1) - ((b.x2 - b.x1) / 2 + b.x1);
        break;
      case 6:
        d.y = ((r.y2 - r.y1) / 2 + r.y1) - ((b.y2 - b.y1) / 2 + b.y1);
        break;
    }
    InvalidateElement(e);
    e.MoveBy(d);
    InvalidateElement(e);
  }
  Update();
  ShowSelectionFrame();
}

// An empty file name skips both loading and saving the custom colours. A failed save only brings a
// message, as the elements are coloured by then and stay so.
void TEditor::ColorizeElements() {
  if (ButtonDown) return;
  TColorDialog dlg;
  const std::string file = CustomColorsFile();
  if (!file.empty()) dlg.CustomColors = LoadCustomColors(file);
  // A cancelled dialog writes nothing.
  if (!dlg.Execute(this)) return;
  PushUndo();
  for (const auto& e : Elements) {
    if (e->Selected) e->SetColor(dlg.Color);
  }
  if (!file.empty() && !SaveCustomColors(file, dlg.CustomColors)) {
    win::MessageBox(this,
                    Language == 1
                        ? "The custom colours could not be saved in " + file + "."
                        : "Die eigenen Farben konnten nicht in " + file + " gespeichert werden.",
                    "Tarvo", win::MB_OK | win::MB_ICONWARNING);
  }
  FireChange();
}

void TEditor::AddVerticalGuide() {
  SetupCanvas();
  THilfslinieV g;
  // The scroll offset divided by Zoom is the logical position of the visible edge, and the guide
  // goes 50 units further. An offset of 300 at Zoom 2 gives 150 + 50 = 200.
  g.Position = float(HostScrollX() / double(Zoom) + 50.0);
  g.PreviousPosition = g.Position;
  VGuides.push_back(g);
  gdi::Canvas& c = Canvas();
  c.pen.mode = gdi::pmCopy;
  VGuides.back().Draw(c);
  SetupCanvas();
  InvalidateRect(VGuides.back().DeviceRect(c));
  Update();
}

// Works as AddVerticalGuide does, with the vertical scroll offset and the list of horizontal
// guides.
void TEditor::AddHorizontalGuide() {
  SetupCanvas();
  THilfslinieH g;
  g.Position = float(HostScrollY() / double(Zoom) + 50.0);
  g.PreviousPosition = g.Position;
  HGuides.push_back(g);
  gdi::Canvas& c = Canvas();
  c.pen.mode = gdi::pmCopy;
  HGuides.back().Draw(c);
  SetupCanvas();
  InvalidateRect(HGuides.back().DeviceRect(c));
  Update();
}

void TEditor::DeleteMarkedGuides() {
  SetupCanvas();
  // The two lists hold different guide types, so a generic lambda serves both, each with its own
  // grabbed index.
  const auto remove = [this](auto& guides, std::int32_t& grabbed) {
    gdi::Canvas& c = Canvas();
    for (std::size_t i = 0; i < guides.size();) {
      if (!guides[i].Marked) {
        ++i;
        continue;
      }
      // The guide's area has to be taken before the erase, while the guide still exists.
      InvalidateRect(guides[i].DeviceRect(c));
      guides.erase(guides.begin() + std::ptrdiff_t(i));
      grabbed = -1;  // indices behind it moved
    }
  };
  remove(VGuides, GrabbedVGuide);
  remove(HGuides, GrabbedHGuide);
  Update();
}

}  // namespace tarvo
