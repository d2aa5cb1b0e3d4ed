// The selection state: the frame, the vertex handles and which elements are selected; the
// events every element of the page carries.
#include <optional>

#include "drawing/editor/editor.h"
#include "drawing/model/group.h"
#include "drawing/model/text.h"

namespace tarvo {

int TEditor::UpdateSelectionFrame() {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  int count = 0;
  std::optional<TFloatRect> frame;
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    ++count;
    // An element that covers nothing (an empty group) does not stretch the frame.
    frame = UnionBounds(frame, BoundsOf(*e, c));
  }
  if (frame) Sizer.Frame = *frame;
  return count;
}

// The frame and the handles are painted while their flags are set (see Paint); showing one
// invalidates what it covers and hiding it invalidates it away.
void TEditor::ShowSelectionFrame() {
  SetupCanvas();
  if (UpdateSelectionFrame() > 0) {
    FrameShown = true;
    Sizer.Shown = true;
    InvalidateRegion(Sizer.GetRegion(Canvas()));
    Update();
  }
  CentreKept = false;
  SetupCanvas();
}

void TEditor::HideSelectionFrame() {
  SetupCanvas();
  InvalidateRegion(Sizer.GetRegion(Canvas()));
  FrameShown = false;
  Sizer.Shown = false;
  SetupCanvas();
  Update();
}

void TEditor::ShowVertexHandles() {
  SetupCanvas();
  Changer.Clear();
  TElement* single = nullptr;
  int count = 0;
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    ++count;
    single = e.get();
  }
  if (count == 1) {
    Changer.SetElement(single);
    if (!Changer.Points().empty()) {
      NodesShown = true;
      Changer.Shown = true;
      InvalidateRegion(Changer.GetRegion(Canvas()));
    }
  }
  SetupCanvas();
  if (ComponentMode && RefMarker) InvalidateRect(RefMarker->DeviceRect(Canvas()));
  SetupCanvas();
  Update();
}

void TEditor::HideVertexHandles() {
  SetupCanvas();
  InvalidateRegion(Changer.GetRegion(Canvas()));
  NodesShown = false;
  Changer.Shown = false;
  Update();
}

void TEditor::SetElementSelected(TElement& e, bool flag) {
  if (e.Selected == flag) return;
  e.SetSelected(flag);
  InvalidateElement(e);
}

void TEditor::SelectAll() {
  if (ButtonDown) return;
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  for (const auto& e : Elements) {
    if (e->Background == BackgroundMode) SetElementSelected(*e, true);
  }
  ShowVertexHandles();
  ShowSelectionFrame();
  FireChange();
}

void TEditor::DeselectAll() {
  HideFeedback();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  for (const auto& e : Elements) {
    if (e->Background == BackgroundMode) SetElementSelected(*e, false);
  }
  Update();
  FireChange();
}

void TEditor::PrepareElementCanvas(TElement*) {
  SetupCanvas();
}

void TEditor::ResolveTextVariable(TElement* e) {
  if (OnGetTextVariable) {
    OnGetTextVariable(e);
    return;
  }
  // With nobody to expand variables a text shows as it was entered.
  if (auto* t = dynamic_cast<TText*>(e); t && t->DisplayText != t->Text) t->DisplayText = t->Text;
}

}  // namespace tarvo
