// The internal clipboard (an element-list block in the stream all pages share), the picture of
// the selection on the system clipboard, paste into the place mode, duplicate and delete.
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/pinlabel.h"
#include "platform/gdi/emf.h"
#include "platform/vcl/scrollbox.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// The media types under which other programs find an enhanced metafile.
constexpr const char* EmfMimeTypes[] = {"image/emf", "image/x-emf"};

std::string CorruptClipboardMessage(const std::string& detail) {
  return Language == 1
             ? "The clipboard holds no readable elements; nothing was pasted.\n(" + detail + ")"
             : "Die Zwischenablage enth\xE4lt keine lesbaren Elemente; es wurde nichts "
               "eingef\xFCgt.\n(" +
                   detail + ")";
}

// The picture replaces what the system clipboard held.
void PutPictureOnSystemClipboard(const gdi::Metafile& metafile) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || metafile.Empty()) return;
  auto mime = std::make_unique<QMimeData>();
  const QByteArray bytes(reinterpret_cast<const char*>(metafile.Bytes().data()),
                         qsizetype(metafile.Bytes().size()));
  for (const char* type : EmfMimeTypes) mime->setData(QString::fromLatin1(type), bytes);
  clipboard->setMimeData(mime.release());
}

}  // namespace

void TEditor::CopySelection() {
  if (ButtonDown || LabelDragged) return;
  if (ClipboardStream) {
    ClipboardStream->Clear();
    SaveElements(*ClipboardStream, true);
  }
  FireChange();
  // With nothing selected there is no picture to give, and the system clipboard keeps what the
  // user put there.
  if (std::none_of(Elements.begin(), Elements.end(), [](const auto& e) { return e->Selected; }))
    return;
  try {
    MakeMetafile(true);
    std::unique_ptr<gdi::Metafile> metafile(Metafile);
    Metafile = nullptr;
    if (metafile) PutPictureOnSystemClipboard(*metafile);
  } catch (const std::exception& ex) {
    // The elements are copied for this program all the same.
    win::MessageBox(this, ex.what(), "Tarvo", win::MB_OK | win::MB_ICONWARNING);
  }
}

void TEditor::CutSelection() {
  if (ButtonDown) return;
  CopySelection();
  DeleteSelection();
}

void TEditor::Paste() {
  // Pasted elements go to the end of the list, where an element under construction or a
  // component being dropped must stay last.
  if (ButtonDown || LabelDragged || Creating || LibraryDropInserted || !ClipboardStream) return;
  // The clipboard is read whole before the page changes: a block that cannot be read leaves the
  // page as it was.
  TElementList pasted;
  try {
    ClipboardStream->SetPosition(0);
    LoadElementList(*ClipboardStream, pasted, ElementEvents());
  } catch (const std::exception& ex) {
    win::MessageBox(this, CorruptClipboardMessage(ex.what()), "Tarvo",
                    win::MB_OK | win::MB_ICONERROR);
    return;
  }
  // An empty block (a copy of nothing) gives nothing to place.
  if (pasted.empty()) return;

  PushUndo();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  const std::size_t n = Elements.size();
  for (const auto& e : Elements) SetElementSelected(*e, false);
  for (auto& e : pasted) Elements.push_back(std::move(e));

  SetupCanvas();
  for (std::size_t i = n; i < Elements.size(); ++i) {
    TElement& e = *Elements[i];
    // Pasted elements land in the layer being edited, whichever they were copied from.
    e.SetBackground(BackgroundMode);
    SetElementSelected(e, true);
    if (e.Kind == ekBauteil) {
      auto& c = static_cast<TBauteil&>(e);
      // The pasted components' own numbers count, so several of one prefix follow each other.
      if (c.AutoNumber) {
        const std::int32_t highest = HighestNumber(c.Prefix);
        c.SetNumber(highest < INT32_MAX ? highest + 1 : highest);
      }
    } else if (e.Kind == ekKontakt && ComponentMode) {
      static_cast<TKontakt&>(e).Framed = true;
    }
  }

  FireChange();
  ShowSelectionFrame();
  const TFloatRect f = Sizer.Frame;
  if (FrameShown) HideSelectionFrame();

  const TFloatPoint c{f.x1 + (f.x2 - f.x1) / 2, f.y1 + (f.y2 - f.y1) / 2};
  DownPoint = LogicalToClient(c);
  FirstDragStep = true;
  ToolMode = tmPlace;

  // The place drag starts at once: a mouse move where the mouse is, kept inside the scroll box
  // (0, 0, width - 4, height - 4) as the place mode confines it.
  QWidget* area = Host() ? Host()->ClientArea() : static_cast<QWidget*>(this);
  QPoint inArea = area->mapFromGlobal(QCursor::pos());
  inArea.setX(std::clamp(inArea.x(), 0, std::max(area->width() - 4, 0)));
  inArea.setY(std::clamp(inArea.y(), 0, std::max(area->height() - 4, 0)));
  const QPoint client = area == this ? inArea : mapFrom(area, inArea);
  MouseMove(0, client.x(), client.y());
}

void TEditor::DuplicateSelection() {
  if (ButtonDown || LabelDragged) return;
  CopySelection();
  Paste();
}

void TEditor::DeleteSelection() {
  if (ButtonDown || LabelDragged) return;
  DeleteMarkedGuides();
  if (!DirectDelete) {
    if (!FrameShown) return;
    if (ToolMode != tmPlace) PushUndo();
  }
  // The handles' squares are known only while their element lives.
  if (NodesShown) HideVertexHandles();
  for (std::size_t i = 0; i < Elements.size();) {
    TElement& e = *Elements[i];
    if (!e.Selected || e.Undeletable) {
      ++i;
      continue;
    }
    InvalidateElement(e);
    // Nothing may refer to the element once it is gone.
    if (Changer.Element() == &e) Changer.Clear();
    if (NodeEditElement == &e) {
      NodeEditElement = nullptr;
      NodeEditIndex = -1;
    }
    Elements.erase(Elements.begin() + std::ptrdiff_t(i));
  }
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  Update();
  FireChange();
}

}  // namespace tarvo
