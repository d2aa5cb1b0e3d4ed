// The page's elements as element-list blocks and its background layer as a background block.
#include "drawing/editor/editor.h"

namespace tarvo {

void TEditor::SaveElements(vcl::TStream& s, bool selectedOnly) {
  SaveElementList(s, Elements, selectedOnly);
}

void TEditor::LoadElements(vcl::TStream& s) {
  LoadElementList(s, Elements, events_);
}

void TEditor::SaveBackgroundBlock(vcl::TStream& s, std::string_view fileMagic) {
  // The qualifier is needed: inside the class the plain name finds this method and hides the free
  // function.
  tarvo::SaveBackgroundBlock(s, Elements, fileMagic);
}

void TEditor::AppendBackground(vcl::TStream& s) {
  // Elements below this index were on the page already; only those appended after it are drawn.
  const std::size_t first = Elements.size();
  const auto drawAppended = [this, first] {
    SetupCanvas();
    gdi::Canvas& c = Canvas();
    for (std::size_t i = first; i < Elements.size(); ++i) {
      c.pen.mode = gdi::pmCopy;
      Elements[i]->Draw(c);
    }
  };
  try {
    AppendBackgroundBlock(s, Elements, events_);
  } catch (...) {
    drawAppended();  // what was read stays, and shows
    throw;
  }
  drawAppended();
}

// Works through the selection: the guide marks are cleared first, so that DeleteSelection finds no
// marked guide.
void TEditor::DeleteBackground() {
  for (THilfslinieV& g : VGuides) g.Marked = false;
  for (THilfslinieH& g : HGuides) g.Marked = false;
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  // This also deselects all elements outside the background, which would otherwise be deleted too.
  for (const auto& e : Elements) e->SetSelected(e->Background);
  Invalidate();
  ShowSelectionFrame();
  DeleteSelection();
}

}  // namespace tarvo
