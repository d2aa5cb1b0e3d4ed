// A component dragged from the library view onto a page: inserted on the first drag-over,
// following the mouse on the grid, kept (with its value asked for) or removed when the drag ends.
#include <cmath>

#include "drawing/editor/bibo.h"
#include "drawing/editor/editor.h"
#include "drawing/editor/value_dialog.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

float Thousandths(float v) {
  return float(std::nearbyint(double(v) * 1000.0) / 1000.0);
}

void ReportDamagedEntry(TEditor& ed, const std::string& detail) {
  std::string text = Language == 1
                         ? "The component cannot be placed: the library entry is damaged."
                         : "Das Bauteil kann nicht eingef\xFCgt werden: der Bibliothekseintrag ist "
                           "besch\xE4"
                           "digt.";
  if (!detail.empty()) text += "\n" + detail;
  win::MessageBox(&ed, text, "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
}

}  // namespace

void TEditor::DragOver(QObject* source, int x, int y, vcl::TDragState, bool& accept) {
  accept = false;
  // Only the library view drags components onto a page.
  auto* library = dynamic_cast<TBibo*>(source);
  if (!library || Creating) return;

  if (LibraryDropInserted && !LibraryDropElement) LibraryDropInserted = false;  // undone meanwhile
  if (!LibraryDropInserted) {
    if (library->TransferRefused || !TransferStream) return;
    // The block is read aside first: a damaged one, or one that is not exactly one component,
    // leaves the page as it was.
    TElementList incoming;
    std::string detail;
    try {
      TransferStream->SetPosition(0);
      LoadElementList(*TransferStream, incoming, ElementEvents());
    } catch (const vcl::EStreamError& err) {
      incoming.clear();
      detail = err.what();
    }
    if (incoming.size() != 1 || incoming.front()->Kind != ekBauteil) {
      library->TransferRefused = true;
      ReportDamagedEntry(*this, detail);
      return;
    }
    library->DragCursor = vcl::crNone;
    library->HideHint();
    if (NodesShown) HideVertexHandles();
    if (FrameShown) HideSelectionFrame();
    PushUndo();
    for (auto& e : Elements) e->SetSelected(false);
    FireChange();
    LibraryDropInserted = true;
    auto& comp = static_cast<TBauteil&>(*incoming.front());
    // The page's highest number, not counting the number the copy brings along.
    const std::int32_t highest = comp.AutoNumber ? HighestNumber(comp.Prefix) : 0;
    LibraryDropElement = &comp;
    Elements.push_back(std::move(incoming.front()));
    if (comp.AutoNumber) comp.SetNumber(highest + 1);
    if (BackgroundMode) comp.SetBackground(true);
  } else {
    library->DragCursor = vcl::crNone;
    library->HideHint();
  }
  accept = true;

  TElement& comp = *LibraryDropElement;
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  const gdi::Rect before = comp.GetDeviceRect(c);
  const TFloatPoint mouse = ClientToLogical({x, y});
  const TFloatRect bounds = comp.GetBounds(c);
  const TFloatPoint first{mouse.x - bounds.x1, mouse.y - bounds.y1};
  if (std::isfinite(first.x) && std::isfinite(first.y)) comp.MoveBy(first);
  const TFloatPoint grid = ElementGridOffset(comp);
  const float dx = Thousandths(first.x + grid.x), dy = Thousandths(first.y + grid.y);
  if (dx == 0 && dy == 0) return;
  if (CrossHair.Shown) {
    CrossHair.Draw(c);
    CrossHair.Shown = false;
  }
  InvalidateRect(before);
  InvalidateElement(comp);
  Update();
}

void TEditor::DropComponent(QObject* target) {
  if (!LibraryDropInserted) return;
  LibraryDropInserted = false;
  TElement* pending = LibraryDropElement;
  LibraryDropElement = nullptr;
  // The inserted copy is gone when the page's elements were replaced during the drag.
  if (!pending || Elements.empty() || Elements.back().get() != pending) return;
  auto& comp = static_cast<TBauteil&>(*pending);

  if (target == this) {
    if (comp.RequestValue) {
      InvalidateElement(comp);
      TWertDlg dialog(this);
      dialog.LoadFromComponent(comp);
      if (dialog.Execute() == mrOk) {
        dialog.StoreToComponent(comp);
        InvalidateElement(comp);
        Update();
      }
    }
    if (ToolMode == tmSelect) {
      SetElementSelected(comp, true);
      ShowSelectionFrame();
      ShowVertexHandles();
      FireChange();
    }
    return;
  }
  // Dropped anywhere else: the copy goes again; the undo step taken at its insertion stays.
  InvalidateElement(comp);
  if (Changer.Element() == &comp) Changer.Clear();
  if (NodeEditElement == &comp) {
    NodeEditElement = nullptr;
    NodeEditIndex = -1;
  }
  Elements.pop_back();
  Update();
}

}  // namespace tarvo
