// The drawing tools: how each creates its element with the mouse, how the element follows the
// mouse while it is drawn, when it stays and when it is discarded; the zoom tool; and the text
// block dialog that the text block tool opens.
#include "drawing/editor/editor_tools.h"
#include "platform/vcl/paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cmath>
#include <exception>

#include "drawing/editor/text_dialogs.h"
#include "drawing/model/bitmap.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/globals.h"
#include "drawing/model/junction.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/keyboard.h"
#include "platform/win/modal.h"

namespace tarvo::tools {
namespace {

// Corners closer than this in x or in y (0.5 mm) make no element.
constexpr float MinExtent = 5;

bool Degenerate(TFloatPoint a, TFloatPoint b) {
  // One short side is enough: 100 by 4 is degenerate, 5 by 5 is not.
  return std::fabs(b.x - a.x) < MinExtent || std::fabs(b.y - a.y) < MinExtent;
}

bool DegenerateRect(const TFloatRect& r) {
  return Degenerate({r.x1, r.y1}, {r.x2, r.y2});
}

// Events and layer of a new element, then appended.
TElement& Append(TEditor& ed, std::unique_ptr<TElement> e) {
  // The list holds pointers, so the returned reference stays good when the list grows, until the
  // element itself is removed.
  SetElementEvents(*e, ed.ElementEvents());
  if (ed.BackgroundMode) e->SetBackground(true);
  ed.Elements.push_back(std::move(e));
  return *ed.Elements.back();
}

// The rectangle of the kinds that are dragged out as one.
TFloatRect* RectOf(TElement& e) {
  // PressShape, Move and Release use the result without a null test; they may do so because they
  // pass only elements of these three kinds.
  switch (e.Kind) {
    case ekRechteck:
      return &static_cast<TRechteck&>(e).Rect;
    case ekKreis:
      return &static_cast<TKreis&>(e).Rect;
    case ekTextRect:
      return &static_cast<TTextRect&>(e).Rect;
    default:
      return nullptr;
  }
}

// Keeps what depends on the rectangle in step with it.
void RectChanged(TElement& e) {
  // Has to follow every write to the rectangle: the rounding handle and the ellipse's points are
  // derived from it. A text block has nothing to update here.
  if (e.Kind == ekRechteck) {
    auto& r = static_cast<TRechteck&>(e);
    r.RoundingHandle = RoundingHandlePoint(r);
  } else if (e.Kind == ekKreis) {
    static_cast<TKreis&>(e).UpdatePoints();
  }
}

// DraggedOut and Release compare this with the kind of the last element before they treat it as
// the one being drawn, which keeps their casts valid.
TElementKind KindOfTool(std::uint8_t tool) {
  switch (tool) {
    case tmRectangle:
      return ekRechteck;
    case tmEllipse:
      return ekKreis;
    case tmTextBlock:
      return ekTextRect;
    case tmRegularPolygon:
      return ekPolygon;
    case tmPolyline:
      return ekPolyline;
    default:
      return ekPolygon;
  }
}

// Removes the last element again (a shape too small, a chain with too few points) and leaves no
// history step.
void DiscardLast(TEditor& ed) {
  if (ed.Elements.empty()) return;
  TElement& e = *ed.Elements.back();
  // The step opened by BeginUndoStep is dropped first. Then the pointers that the editor holds to
  // the element are cleared, because pop_back destroys it. The invalidation needs the element and
  // so comes before the removal.
  ed.PendingUndo->Clear();
  if (ed.Changer.Element() == &e) ed.Changer.Clear();
  if (ed.NodeEditElement == &e) ed.NodeEditElement = nullptr;
  e.Visible = false;
  ed.InvalidateElement(e);
  ed.Elements.pop_back();
}

// Counterpart of DiscardLast: the press opened the step with BeginUndoStep, and here it goes into
// the history with the finished element.
void Keep(TEditor& ed, TElement& e) {
  ed.SetElementSelected(e, true);
  ed.PushUndo();
}

// Adds the element at once with an empty rectangle at the pressed point. Move then stretches it,
// and Release keeps it or discards it as too small.
void PressShape(TEditor& ed, TFloatPoint p) {
  ed.DeselectAll();
  ed.BeginUndoStep();
  std::unique_ptr<TElement> e;
  switch (ed.ToolMode) {
    case tmRectangle:
      e = std::make_unique<TRechteck>();
      break;
    case tmEllipse:
      e = std::make_unique<TKreis>();
      break;
    default:
      e = std::make_unique<TTextRect>();
      break;
  }
  TElement& added = Append(ed, std::move(e));
  *RectOf(added) = {p.x, p.y, p.x, p.y};
  RectChanged(added);
}

void PressRegularPolygon(TEditor& ed, TFloatPoint p) {
  ed.DeselectAll();
  ed.BeginUndoStep();
  TElement& poly = Append(ed, std::make_unique<TPolygon>());
  // Left and right are equal, so all corners start on one point; Move spreads them as the band
  // grows.
  ed.BuildRegularPolygon(poly, p.x, p.y, p.x);
  const TFloatPoint a = ed.ClientToLogical(ed.DownPoint);
  ed.Selector.Frame = {a.x, a.y, a.x, a.y};
  ed.Selector.WithEllipse = true;
  ed.Selector.Active = true;
}

// The first press puts in the start point and a copy of it that floats, giving two points. Each
// further press fixes the floating point and adds a new one, so three presses make four points.
// Only the first press uses p: later corners stay where Move put them, with the angle snapping
// applied.
void PressChain(TEditor& ed, TFloatPoint p) {
  if (!ed.Creating) {
    ed.DeselectAll();
    ed.BeginUndoStep();
    std::unique_ptr<TPointChain> chain;
    if (ed.ToolMode == tmPolyline)
      chain = std::make_unique<TPolyline>();
    else
      chain = std::make_unique<TPolygon>();
    chain->AddPoint(p);
    Append(ed, std::move(chain));
    ed.Creating = true;
    if (ed.OnCreatingChanged) ed.OnCreatingChanged(&ed);
    ed.NewOutlineShown = false;
  }
  if (ed.Elements.empty()) return;
  auto& chain = static_cast<TPointChain&>(*ed.Elements.back());
  // The third corner closes the polygon's outline and changes its shape.
  if (chain.Kind == ekPolygon && chain.Points.size() == 2 && ed.NewOutlineShown) {
    // The outline is erased by drawing it a second time, which works only while the points are
    // still those it was drawn with.
    ed.DrawNewElementOutline();
    ed.NewOutlineShown = false;
  }
  // The new last point floats with the mouse; the one before it is now fixed.
  if (!chain.Points.empty()) chain.AddPoint(chain.Points.back());
}

void PressText(TEditor& ed, TFloatPoint p) {
  ed.DeselectAll();
  TTextDlg& dlg = TextDialog();
  dlg.SetTextEnabled(true);
  // The reset is a single request: the flag is cleared so that the next text opens the dialog
  // without it.
  if (ed.ResetTextDialog) {
    dlg.ResetToDefault();
    ed.ResetTextDialog = false;
  }
  // The release goes to the dialog: the page must not think the button is still down.
  ed.ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  // Only a confirmed dialog gets this far, so cancelling leaves neither an element nor a history
  // step.
  ed.PushUndo();
  auto text = std::make_unique<TText>();
  TText& t = *text;
  SetElementEvents(t, ed.ElementEvents());
  t.Position = p;
  dlg.StoreToElement(t);
  ed.Elements.push_back(std::move(text));
  ed.SetElementSelected(t, true);
  ed.ShowVertexHandles();
  ed.ShowSelectionFrame();
  if (ed.BackgroundMode) t.SetBackground(true);
}

// The dot is complete with the press, so there is nothing for Release to do. It is painted
// straight onto the canvas and is not selected.
void PressJunction(TEditor& ed, TFloatPoint p) {
  ed.PushUndo();
  ed.SetupCanvas();
  const bool crossHair = ed.CrossHair.Shown;
  // The cross-hair is inverted over the picture. It has to be erased before the dot changes the
  // pixels beneath it and drawn afresh afterwards, or traces of it would remain.
  if (crossHair) {
    ed.CrossHair.Draw(ed.Canvas());
    ed.CrossHair.Shown = false;
  }
  auto dot = std::make_unique<TLPunkt>();
  dot->Centre = p;
  TElement& added = Append(ed, std::move(dot));
  ed.SetupCanvas();
  ed.Canvas().pen.mode = gdi::pmCopy;
  added.Draw(ed.Canvas());
  ed.SetupCanvas();
  if (ed.CrossHair.Enabled) {
    ed.CrossHair.Draw(ed.Canvas());
    ed.CrossHair.Shown = true;
  }
}

void PressBitmap(TEditor& ed, TFloatPoint p) {
  ed.DeselectAll();
  ed.ButtonDown = false;  // the release goes to the dialog
  QFileDialog dlg(&ed);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setDefaultSuffix(QStringLiteral("BMP"));
  // File names here keep their case; the filter takes both spellings.
  dlg.setNameFilter(QStringLiteral("Bitmaps (*.BMP *.bmp)"));
  const QString dir = vcl::PathToQString(LoadBMPDir);
  // A remembered folder that no longer exists is ignored and the dialog opens in its own default.
  if (!LoadBMPDir.empty() && QDir(dir).exists()) dlg.setDirectory(dir);
  if (win::ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  const QString file = dlg.selectedFiles().front();

  // A picture that cannot be read is not inserted; the user reads why.
  auto bitmap = std::make_unique<TPixelBitmap>();
  try {
    bitmap->LoadPicture(vcl::QStringToPath(file), p);
  } catch (const std::exception& ex) {
    win::MessageBox(&ed, ex.what(), "Tarvo", win::MB_OK | win::MB_ICONERROR);
    return;
  }
  // The picture has been loaded by now, so a failed load leaves no history step and no element.
  ed.PushUndo();
  TElement& added = Append(ed, std::move(bitmap));
  ed.SetElementSelected(added, true);
  ed.ShowVertexHandles();
  ed.ShowSelectionFrame();
  // The folder is remembered only after a picture has been inserted, with a closing slash.
  LoadBMPDir = vcl::QStringToPath(QFileInfo(file).absolutePath() + QLatin1Char('/'));
}

void PressZoom(TEditor& ed) {
  // The zoom band starts at the raw mouse position; the grid does not apply to it.
  const TFloatPoint a = ed.ClientToLogical(ed.DownPoint);
  ed.Selector.Frame = {a.x, a.y, a.x, a.y};
  ed.Selector.Active = true;
}

}  // namespace

TFloatPoint SnappedPoint(TEditor& ed, int x, int y) {
  return ed.SnapToGrid(ed.ClientToLogical({x, y}));
}

// Gives both sides the longer extent together with its sign, so the square always lies on the
// diagonal to the lower right or the upper left. From (0, 0), a corner at (30, -50) becomes (-50,
// -50). On equal lengths the x extent decides.
TFloatPoint SquareCorner(TFloatPoint a, TFloatPoint b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  if (std::fabs(dx) >= std::fabs(dy))
    b.y = a.y + dx;
  else
    b.x = a.x + dy;
  return b;
}

void Press(TEditor& ed, vcl::TShiftState, int x, int y) {
  const TFloatPoint p = SnappedPoint(ed, x, y);
  switch (ed.ToolMode) {
    case tmRectangle:
    case tmEllipse:
    case tmTextBlock:
      PressShape(ed, p);
      break;
    case tmRegularPolygon:
      PressRegularPolygon(ed, p);
      break;
    case tmPolyline:
    case tmPolygon:
      PressChain(ed, p);
      break;
    case tmText:
      PressText(ed, p);
      break;
    case tmZoom:
      PressZoom(ed);
      break;
    case tmJunction:
      PressJunction(ed, p);
      break;
    case tmBitmap:
      PressBitmap(ed, p);
      break;
    default:
      break;
  }
}

// Gives the element being dragged out, or null if the button is up, the tool does not drag, or the
// last element is not of the tool's kind. Text and bitmap presses clear ButtonDown before their
// dialogs, so no drag follows them.
TElement* DraggedOut(TEditor& ed) {
  if (!ed.ButtonDown || ed.Elements.empty()) return nullptr;
  switch (ed.ToolMode) {
    case tmRectangle:
    case tmEllipse:
    case tmTextBlock:
    case tmRegularPolygon:
      break;
    default:
      return nullptr;
  }
  TElement& last = *ed.Elements.back();
  return last.Kind == KindOfTool(ed.ToolMode) ? &last : nullptr;
}

// Move builds the polygon from this frame, so the frame has to be updated before Move handles the
// same mouse position. The corners are not put in order, because their order carries the direction
// of the drag.
void RegularPolygonBand(TEditor& ed, int x, int y) {
  const TFloatPoint a = ed.SnapToGrid(ed.ClientToLogical(ed.DownPoint));
  const TFloatPoint b = SquareCorner(a, SnappedPoint(ed, x, y));
  ed.Selector.Frame = {a.x, a.y, b.x, b.y};
}

// Serves three things that can follow the mouse: a shape dragged with the button down, the
// floating point of a chain, and the cross-hair. Each is erased in its old state, changed, and
// then drawn again.
void Move(TEditor& ed, vcl::TShiftState, int x, int y) {
  const TFloatPoint p = SnappedPoint(ed, x, y);
  if (TElement* e = DraggedOut(ed)) {
    if (ed.NewOutlineShown) {
      ed.DrawNewElementOutline();
      ed.NewOutlineShown = false;
    }
    // After a scroll in this move the outline stays erased and the shape unchanged; a later move
    // brings both up to date.
    if (!ed.ScrolledThisMove) {
      if (ed.ToolMode == tmRegularPolygon) {
        const TFloatRect& band = ed.Selector.Frame;
        ed.BuildRegularPolygon(*e, band.x1, band.y1, band.x2);
      } else {
        // The fixed corner is taken from the press point each time. The element's own rectangle is
        // normalized and no longer tells which corner was pressed.
        const TFloatPoint a = ed.SnapToGrid(ed.ClientToLogical(ed.DownPoint));
        TFloatPoint b = p;
        if ((ed.ToolMode == tmRectangle || ed.ToolMode == tmEllipse) &&
            vcl::AsyncKeyDown(vcl::VK_CONTROL))
          b = SquareCorner(a, b);
        *RectOf(*e) = NormalizeFloatRect({a.x, a.y, b.x, b.y});
        RectChanged(*e);
      }
      ed.DrawNewElementOutline();
      ed.NewOutlineShown = true;
    }
  }

  // Depends on Creating and not on the button, so the chain also follows the mouse between clicks.
  if (ed.Creating && !ed.Elements.empty()) {
    auto& chain = static_cast<TPointChain&>(*ed.Elements.back());
    const std::size_t n = chain.Points.size();
    if (n >= 2) {
      // The floating point is the last one, found by its index each time.
      const TFloatPoint anchor = chain.Points[n - 2];
      // The grid comes first and the angle second, so a segment turned to an angle step may end
      // off the grid.
      const TFloatPoint q = ed.SnapAngle(ed.SnapToGrid(ed.ClientToLogical({x, y})), anchor);
      // Movement that leaves the snapped point where it was causes no redrawing.
      if (!(q == chain.Points[n - 1])) {
        if (ed.NewOutlineShown) {
          ed.DrawNewElementOutline();
          ed.NewOutlineShown = false;
        }
        if (!ed.ScrolledThisMove) {
          chain.Points[n - 1] = q;
          ed.DrawNewElementOutline();
          ed.NewOutlineShown = true;
        }
      }
    }
  }

  if ((ed.ToolMode == tmPolyline || ed.ToolMode == tmJunction) && ed.CrossHair.Enabled &&
      !(p == ed.CrossHair.Point)) {
    ed.SetupCanvas();
    if (ed.CrossHair.Shown) {
      ed.CrossHair.Draw(ed.Canvas());
      ed.CrossHair.Shown = false;
    }
    ed.CrossHair.Point = p;
    ed.CrossHair.OnElementPoint = ed.IsElementPoint(p);
    if (!ed.ScrolledThisMove) {
      ed.SetupCanvas();
      ed.CrossHair.Draw(ed.Canvas());
      ed.CrossHair.Shown = true;
    }
  }
}

void Release(TEditor& ed) {
  switch (ed.ToolMode) {
    case tmRectangle:
    case tmEllipse:
    case tmTextBlock: {
      TElement* e = ed.Elements.empty() ? nullptr : ed.Elements.back().get();
      if (!e || e->Kind != KindOfTool(ed.ToolMode)) break;
      if (!DegenerateRect(*RectOf(*e))) {
        Keep(ed, *e);
        // The block is already kept and in the history when its dialog opens, so cancelling the
        // dialog leaves an empty block in place rather than removing it.
        if (ed.ToolMode == tmTextBlock) ed.EditTextRect(*e);
      } else {
        DiscardLast(ed);
      }
      ed.NewOutlineShown = false;
      break;
    }
    case tmRegularPolygon: {
      ed.SetupCanvas();
      const bool degenerate = DegenerateRect(ed.Selector.Frame);
      // The band is erased by drawing it once more, so WithEllipse may be cleared only afterwards;
      // the zoom tool shares this selector and wants no ellipse.
      if (ed.Selector.Shown) ed.Selector.Draw(ed.Canvas());
      ed.Selector.Shown = false;
      ed.Selector.Active = false;
      ed.Selector.WithEllipse = false;
      TElement* e = ed.Elements.empty() ? nullptr : ed.Elements.back().get();
      if (e && e->Kind == ekPolygon) {
        if (!degenerate)
          Keep(ed, *e);
        else
          DiscardLast(ed);
      }
      ed.NewOutlineShown = false;
      break;
    }
    default:
      break;
  }
}

// A band wider and higher than 5 device pixels is zoomed to fill the view. Anything smaller counts
// as a click and enlarges by 1.4 around the mouse.
void ZoomRelease(TEditor& ed, int x, int y) {
  ed.SetupCanvas();
  TSelector& band = ed.Selector;
  if (band.Shown) band.Draw(ed.Canvas());
  band.Shown = false;
  band.Active = false;
  band.Frame = NormalizeFloatRect(band.Frame);
  const gdi::Rect r = FloatRectToRect(band.Frame);
  // The size is measured in device pixels, so telling a click from a drag does not depend on the
  // current zoom.
  const gdi::Point a = ed.Canvas().LPtoDP({r.left, r.top});
  const gdi::Point b = ed.Canvas().LPtoDP({r.right, r.bottom});
  if (std::int64_t(b.x) - a.x > 5 && std::int64_t(b.y) - a.y > 5) {
    ed.ZoomToRect(band.Frame);
    return;
  }
  if (ed.MaxZoom() > ed.Zoom) {
    // The point under the mouse is converted before the zoom changes, since the same pixel means
    // another logical point afterwards.
    const TFloatPoint c = ed.ClientToLogical({x, y});
    const double z = double(ed.Zoom) * 1.4;
    // At a zoom of 6 with a maximum of 8, 1.4 times gives 8.4 and the maximum is used.
    ed.SetZoom(z >= ed.MaxZoom() ? ed.MaxZoom() : float(z));
    ed.CenterOn(c);
  }
}

void ZoomOutRelease(TEditor& ed, int x, int y) {
  if (!(ed.Zoom > MinZoom)) return;
  const TFloatPoint c = ed.ClientToLogical({x, y});
  const double z = double(ed.Zoom) / 1.4;
  // The counterpart of the click in ZoomRelease: 1.4 goes back to 1, and a result below MinZoom
  // becomes MinZoom.
  ed.SetZoom(z > double(MinZoom) ? float(z) : MinZoom);
  ed.CenterOn(c);
}

// Ends the drawing begun by PressChain: removes the outline and the floating point, then keeps the
// chain or discards it if it is too short.
void FinishChain(TEditor& ed) {
  ed.Creating = false;
  if (ed.OnCreatingChanged) ed.OnCreatingChanged(&ed);
  if (ed.Elements.empty()) return;
  auto& chain = static_cast<TPointChain&>(*ed.Elements.back());
  if (chain.Kind == ekPolyline && ed.CrossHair.Shown) {
    ed.SetupCanvas();
    ed.CrossHair.Draw(ed.Canvas());
    ed.CrossHair.Shown = false;
  }
  // The outline must go before the floating point does; drawn later it would have another shape
  // and would not erase the old one.
  if (ed.NewOutlineShown) {
    ed.DrawNewElementOutline();
    ed.NewOutlineShown = false;
  }
  // The floating point counts: a polyline needs two fixed nodes, a polygon three corners.
  const std::size_t needed = chain.Kind == ekPolygon ? 4 : 3;
  // Two presses leave a polyline with three points, which is enough, but so does a polygon, which
  // is then discarded.
  if (chain.Points.size() < needed) {
    DiscardLast(ed);
  } else {
    // The handles are released before the points they were taken from change; ShowVertexHandles
    // sets them up again.
    if (ed.Changer.Element() == &chain) ed.Changer.Clear();
    chain.Points.erase(chain.Points.size() - 1);
    chain.PointsChanged();
    Keep(ed, chain);
    ed.ShowVertexHandles();
    ed.ShowSelectionFrame();
    ed.Update();
  }
  ed.NewOutlineShown = false;
}

}  // namespace tarvo::tools

namespace tarvo {

// Loads the block into the dialog and changes it only on OK; any other element kind is ignored.
void TEditor::EditTextRect(TElement& e) {
  if (e.Kind != ekTextRect) return;
  auto& block = static_cast<TTextRect&>(e);
  TTextRectDlg& dlg = TextRectDialog();
  dlg.LoadFromElement(block);
  // A dialog opened from a press takes the release.
  ButtonDown = false;
  if (dlg.Execute() != mrOk) return;
  // The change is passed as a function, so StoreDialogChange controls when the block is written.
  StoreDialogChange(e, [&] { dlg.StoreToElement(block); }, true);
}

}  // namespace tarvo
