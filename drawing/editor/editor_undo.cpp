// Undo and redo: each step is an element-list block of the whole page in a memory stream.
#include <algorithm>

#include "drawing/editor/editor.h"

namespace tarvo {
namespace {

std::unique_ptr<vcl::TMemoryStream> Snapshot(TEditor& editor) {
  auto s = std::make_unique<vcl::TMemoryStream>();
  editor.SaveElements(*s, false);
  return s;
}

}  // namespace

void TEditor::BeginUndoStep() {
  PendingUndo->Clear();
  SaveElements(*PendingUndo, false);
}

void TEditor::DropUndoStep() {
  PendingUndo->Clear();
}

void TEditor::PushUndo() {
  const std::size_t limit = std::size_t(std::max<std::int32_t>(UndoLimit, 0));
  if (UndoList.size() > limit) UndoList.erase(UndoList.begin());
  auto step = std::make_unique<vcl::TMemoryStream>();
  // A stream of more than two bytes holds a snapshot (an empty page takes four).
  if (PendingUndo->Size() > 2) {
    step->WriteBuffer(PendingUndo->Memory(), PendingUndo->Size());
    PendingUndo->Clear();
  } else {
    SaveElements(*step, false);
  }
  UndoList.push_back(std::move(step));
  FireChange();
  RedoList.clear();
}

void TEditor::ReplaceElements(vcl::TMemoryStream& snapshot) {
  // The handles and the frame belong to elements that are about to go.
  FrameShown = false;
  Sizer.Shown = false;
  NodesShown = false;
  Changer.Shown = false;
  DestroyElements();
  snapshot.SetPosition(0);
  LoadElements(snapshot);
}

bool TEditor::StepHistory(std::vector<std::unique_ptr<vcl::TMemoryStream>>& from,
                          std::vector<std::unique_ptr<vcl::TMemoryStream>>& to) {
  if (ButtonDown || Creating) return false;
  auto current = Snapshot(*this);
  // A step equal to the page changes nothing; it is passed over.
  while (!from.empty() && from.back()->Bytes() == current->Bytes()) from.pop_back();
  if (from.empty()) return false;
  vcl::TMemoryStream& target = *from.back();
  try {
    ReplaceElements(target);
  } catch (...) {
    // A snapshot that cannot be read leaves the page as it was.
    ReplaceElements(*current);
    Repaint();
    throw;
  }
  to.push_back(std::move(current));
  from.pop_back();
  // The page shows its new elements at the next paint of the widget.
  Invalidate();
  FireChange();
  return true;
}

void TEditor::Undo() {
  StepHistory(UndoList, RedoList);
}

void TEditor::Redo() {
  StepHistory(RedoList, UndoList);
}

}  // namespace tarvo
