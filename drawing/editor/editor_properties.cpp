// The property dialogs the editor opens for its elements, by kind, and what it does around them.
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <exception>

#include "drawing/editor/component_dialog.h"
#include "drawing/editor/editor.h"
#include "drawing/editor/style_dialogs.h"
#include "drawing/editor/text_dialogs.h"
#include "drawing/model/bitmap.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/paths.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Takes e out of whichever list of the page holds it (the page's own or a group's) and destroys
// it; false when no list holds it.
bool DestroyInOwner(TElementList& list, const TElement* e) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == e) {
      list.erase(it);
      return true;
    }
    if ((*it)->Kind == ekGruppe && DestroyInOwner(static_cast<TGruppe&>(**it).Members, e))
      return true;
  }
  return false;
}

}  // namespace

void TEditor::DblClick() {
  vcl::TPaintBox::DblClick();
  if (ToolMode != tmSelect) return;
  const QPoint p = QCursor::pos();
  EditElementAt({p.x(), p.y()});
  // The press the platform delivers with the double click belongs to it.
  SkipNextDown = true;
}

void TEditor::EditElementAt(gdi::Point screen) {
  const QPoint client = mapFromGlobal(QPoint(screen.x, screen.y));
  const gdi::Point device{AddSat(client.x(), -std::int64_t(HostScrollX())),
                          AddSat(client.y(), -std::int64_t(HostScrollY()))};
  TElement* e = ElementAt(device);
  if (!e) return;
  // A group has no dialog of its own: its member under the point is edited.
  if (e->Kind == ekGruppe) {
    e = static_cast<TGruppe&>(*e).FindElementAt(Canvas(), device.x, device.y);
    if (!e) return;
  }
  switch (e->Kind) {
    case ekLinie:
    case ekPolyline:
      EditLine(*e);
      break;
    case ekText:
      EditText(*e);
      break;
    case ekBauteil:
      EditComponent(*e);
      break;
    case ekPixelBitmap:
      EditBitmap(*e);
      break;
    case ekTextRect:
      EditTextRect(*e);
      break;
    case ekKontakt:
      EditPinLabel(*e);
      break;
    default:
      EditOutlineFill(*e);
      break;
  }
}

// What every property dialog does once the user pressed OK: one undo step, the element redrawn
// with its new properties, which the other selected elements of its kind take too.
void TEditor::StoreDialogChange(TElement& e, const std::function<void()>& store, bool handles) {
  PushUndo();
  if (handles && NodesShown) HideVertexHandles();
  if (handles && FrameShown) HideSelectionFrame();
  InvalidateElement(e);
  store();
  InvalidateElement(e);
  CopyStyleToSelected(Elements, e);
  Update();
  if (handles) {
    ShowVertexHandles();
    ShowSelectionFrame();
  }
}

void TEditor::EditProperties() {
  EditElementAt(PopupPoint);
}

void TEditor::EditOutlineFill(TElement& e) {
  TLuFDlg dlg(this);
  dlg.LoadFromElement(e);
  ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  StoreDialogChange(e, [&] { dlg.StoreToElement(e); }, false);
}

void TEditor::EditLine(TElement& e) {
  if (e.Kind != ekLinie && e.Kind != ekPolyline) return;
  TLineDlg dlg(this);
  dlg.LoadFromElement(e);
  ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  StoreDialogChange(e, [&] { dlg.StoreToElement(e); }, false);
}

void TEditor::EditText(TElement& e) {
  if (e.Kind != ekText && e.Kind != ekKontakt) return;
  auto& text = static_cast<TText&>(e);
  TTextDlg& dlg = TextDialog();
  dlg.LoadFromElement(text);
  // A locked text keeps its wording; font, height and alignment can change.
  dlg.SetTextEnabled(!e.Undeletable);
  ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  StoreDialogChange(e, [&] { dlg.StoreToElement(text); }, true);
}

void TEditor::EditBitmap(TElement& e) {
  if (e.Kind != ekPixelBitmap) return;
  auto& bitmap = static_cast<TPixelBitmap&>(e);
  QFileDialog dlg(this);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setDefaultSuffix(QStringLiteral("BMP"));
  // File names here keep their case; the filter takes both spellings.
  dlg.setNameFilter(QStringLiteral("Bitmaps (*.BMP *.bmp)"));
  const QString dir = vcl::PathToQString(LoadBMPDir);
  if (!LoadBMPDir.empty() && QDir(dir).exists()) dlg.setDirectory(dir);
  ButtonDown = false;
  if (win::ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  const QString file = dlg.selectedFiles().front();
  // The snapshot is kept only when the picture could be read: a failed load changes nothing.
  BeginUndoStep();
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  InvalidateElement(e);
  try {
    const TFloatRect& r = bitmap.Rect;
    bitmap.LoadPicture(vcl::QStringToPath(file), {std::min(r.x1, r.x2), std::min(r.y1, r.y2)});
  } catch (const std::exception& ex) {
    DropUndoStep();
    ShowVertexHandles();
    ShowSelectionFrame();
    win::MessageBox(this, ex.what(), "Tarvo", win::MB_OK | win::MB_ICONERROR);
    return;
  }
  PushUndo();
  LoadBMPDir = vcl::QStringToPath(QFileInfo(file).absolutePath() + QLatin1Char('/'));
  InvalidateElement(e);
  Update();
  ShowVertexHandles();
  ShowSelectionFrame();
}

void TEditor::EditPinLabel(TElement& e) {
  if (e.Kind != ekKontakt) return;
  auto& pin = static_cast<TKontakt&>(e);
  TKontaktDlg dlg(this);
  // The font button edits the label's font in the label dialog, its wording locked. The lock is
  // the label's own flag, so it is put back as it was.
  dlg.OnFont = [this](TKontaktDlg& d) {
    if (!d.Element) return;
    TElement& label = *d.Element;
    const bool locked = label.Undeletable;
    label.Undeletable = true;
    EditText(label);
    label.Undeletable = locked;
  };
  dlg.Element = &pin;
  dlg.LoadFromPinLabel(pin);
  ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  StoreDialogChange(e, [&] { dlg.StoreToPinLabel(pin); }, true);
}

void TEditor::EditComponent(TElement& e) {
  if (e.Kind != ekBauteil) return;
  auto& c = static_cast<TBauteil&>(e);
  const bool crossHairWanted = CrossHair.Enabled;
  CrossHair.Enabled = false;
  ButtonDown = false;
  {
    TBauteilDlg dlg(this);
    if (OnOpenComponentEditor) {
      dlg.SetComponentEditor(
          [this](TBauteil& component) { return OnOpenComponentEditor(this, component); });
    }
    dlg.LoadFromElement(c);
    InvalidateElement(e);
    // The component editor can change the component before the dialog ends.
    BeginUndoStep();
    if (dlg.Execute() == mrOk) {
      PushUndo();
      if (NodesShown) HideVertexHandles();
      if (FrameShown) HideSelectionFrame();
      InvalidateElement(e);
      const bool prefixChanged = c.Prefix != gdi::QStringToCp1252(dlg.E_Bezeichner->text());
      dlg.StoreToElement(c);
      if (c.AutoNumber) {
        if (prefixChanged) c.SetNumber(-1);
        if (c.Number < 0 || prefixChanged) c.SetNumber(HighestNumber(c.Prefix) + 1);
      } else {
        c.SetNumber(-1);
        c.NameLabel->SetText(c.Prefix);
      }
      if (!IsHighlightedEntry(e)) {
        SetElementSelected(e, false);
        SetElementSelected(e, true);
      }
      InvalidateElement(e);
      Update();
      ShowVertexHandles();
      ShowSelectionFrame();
    } else if (c.Graphics->Members.empty()) {
      // A component that is about to go keeps the step that brings it back.
      PushUndo();
    } else {
      DropUndoStep();
    }
  }
  if (c.Graphics->Members.empty()) {
    if (NodesShown) HideVertexHandles();
    if (FrameShown) HideSelectionFrame();
    InvalidateElement(e);
    if (Changer.Element() == &e) Changer.Clear();
    if (NodeEditElement == &e) NodeEditElement = nullptr;
    DestroyInOwner(Elements, &e);
    Update();
  }
  if (QWidget* w = window(); w && w != this) w->repaint();
  CrossHair.Enabled = crossHairWanted;
  if (OnComponentEdited) OnComponentEdited(this);
}

std::int32_t TEditor::HighestNumber(const std::string& prefix) {
  std::int32_t highest = 0;
  for (const auto& e : Elements) {
    if (e->Kind != ekBauteil) continue;
    const auto& c = static_cast<const TBauteil&>(*e);
    if (c.Prefix == prefix) highest = std::max(highest, c.Number);
  }
  return highest;
}

bool TEditor::IsHighlightedEntry(const TElement&) const {
  return false;
}

}  // namespace tarvo
