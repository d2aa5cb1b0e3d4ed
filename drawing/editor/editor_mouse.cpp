// Mouse handling of the page: selecting, moving, scaling by the frame handles, dragging nodes,
// guides, the reference marker and component labels, the rubber band, the place mode, the
// inverted drag outlines and auto-scroll. The drawing tools' steps are in editor_tools.cpp.
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing/editor/editor.h"
#include "drawing/editor/editor_tools.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {

// Turns presses, moves and releases into changes of the page's elements. MouseDown notes the press
// point and what was hit. MouseMove turns the distance into DragOffset and shows it with inverted
// copies, and MouseUp works the offset out once more and applies it to the real elements.
// FirstDragStep puts off the undo step and the hiding of the originals until the mouse really
// moves. The outlines lie in the back buffer, so they must be taken away before the page scrolls
// or their shape changes; the Shown flags tell which are there.
constexpr int ScrollMargin = 10;
constexpr int ScrollStep = 8;
// The synthetic mouse move that keeps the view scrolling while the mouse rests near an edge.
constexpr int ScrollRepeatMs = 10;

// Edges that merely touch do not count: 0 to 10 and 10 to 20 do not intersect, because 10 < 10
// fails.
bool Intersects(const gdi::Rect& a, const gdi::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Mouse positions count from the page's corner, device positions from the visible corner: x 500
// with the view scrolled by 300 gives 200. The scroll is widened to 64 bits before the minus sign,
// so that negating it cannot overflow.
gdi::Point DeviceOf(const TEditor& ed, int x, int y) {
  return {AddSat(x, -std::int64_t(ed.HostScrollX())), AddSat(y, -std::int64_t(ed.HostScrollY()))};
}

// The elements a drag moves: the selected elements of the page and the label being dragged.
template <class F>
void ForEachDragged(TEditor& ed, F f) {
  for (const auto& e : ed.Elements) {
    if (e->Selected) f(*e);
  }
  // A label belongs to its component and is not in the page's list, so it is visited separately.
  // After a press with Shift, elements that were already selected move along with it.
  if (ed.LabelDragged && ed.DraggedLabel) f(*ed.DraggedLabel);
}

// A copy that draws as the element does: same record, same selection, same shown text.
std::unique_ptr<TElement> FeedbackCopy(TEditor& ed, TElement& e) {
  // The element is written to memory and read back, so the copy owns all its data and can be moved
  // or scaled without touching the original.
  vcl::TMemoryStream s;
  WriteElement(s, e);
  s.SetPosition(0);
  std::unique_ptr<TElement> copy = ReadElement(s, ed.ElementEvents());
  if (e.Kind == ekText || e.Kind == ekKontakt) {
    static_cast<TText&>(*copy).DisplayText = static_cast<TText&>(e).DisplayText;
  }
  // Set whatever the original's flag says, since the drag code switches the originals' Visible off
  // for a while.
  copy->Visible = true;
  copy->SetSelected(e.Selected);
  return copy;
}

void CopyDragged(TEditor& ed) {
  ed.FeedbackCopies.clear();
  ForEachDragged(ed, [&](TElement& e) { ed.FeedbackCopies.push_back(FeedbackCopy(ed, e)); });
  // Fresh copies lie exactly on their originals. DrawMoveOutline counts its next shift from this
  // zero.
  ed.FeedbackOffset = {0, 0};
}

// The copies as they lie, inverted. What they cover is kept first, so that erasing them puts
// the buffer back instead of drawing every copy a second time.
void DrawCopies(TEditor& ed) {
  ed.SetupCanvas();
  gdi::Canvas& c = ed.Canvas();
  QImage& buffer = ed.BackBuffer();
  const gdi::Rect surface{0, 0, buffer.width(), buffer.height()};
  std::vector<gdi::Rect> rects;
  rects.reserve(ed.FeedbackCopies.size());
  gdi::Rect covered{};
  for (const auto& copy : ed.FeedbackCopies) {
    rects.push_back(copy->GetDeviceRect(c));
    ed.SetupCanvas();
    // A copy wholly outside the buffer does not widen the area to be kept.
    if (Intersects(rects.back(), surface)) covered = UnionDeviceRect(covered, rects.back());
  }
  // Clipped to the buffer: copies reaching from -20 to 50 keep the columns 0 to 50.
  const gdi::Rect r{std::max(covered.left, surface.left), std::max(covered.top, surface.top),
                    std::min(covered.right, surface.right),
                    std::min(covered.bottom, surface.bottom)};
  ed.FeedbackUnderRect = r;
  if (!(r.left < r.right && r.top < r.bottom)) {
    // The null image tells EraseCopies that there is nothing to put back.
    ed.FeedbackUnder = QImage();
    return;  // nothing of them can be seen
  }
  // There is one kept patch for all copies. Drawing again without EraseCopies in between would
  // keep the old outline as if it were page.
  ed.FeedbackUnder = buffer.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
  for (std::size_t i = 0; i < ed.FeedbackCopies.size(); ++i) {
    if (!Intersects(rects[i], r)) continue;  // off the screen: costs nothing
    // Set before each copy, so that the inversion does not depend on the pen the previous Draw
    // left behind.
    c.pen.mode = gdi::pmNotXor;
    ed.FeedbackCopies[i]->Draw(c);
  }
  // Back to plain drawing, or whatever is painted next would be inverted too.
  c.pen.mode = gdi::pmCopy;
  ed.SetupCanvas();
}

// Takes the copies' outline away again.
void EraseCopies(TEditor& ed) {
  if (ed.FeedbackUnder.isNull()) return;
  QImage& buffer = ed.BackBuffer();
  const gdi::Rect& r = ed.FeedbackUnderRect;
  for (int y = r.top; y < r.bottom; ++y) {
    // Rows are copied as raw bytes, four to a pixel, so the buffer must have a 32-bit format. The
    // patch was cut from the same buffer and has the same layout. The rectangle is in buffer
    // positions, so this has to happen before the page scrolls under it.
    std::memcpy(buffer.scanLine(y) + std::size_t(r.left) * 4,
                ed.FeedbackUnder.constScanLine(y - r.top), std::size_t(r.right - r.left) * 4);
  }
  ed.FeedbackUnder = QImage();
  ed.Canvas();  // shows at the next paint
}

// Moves, node drags and scaling share the one kept patch; the three flags tell which of them drew
// it. Without its flag this does nothing, so it can be called at any time.
void EraseMoveOutline(TEditor& ed) {
  if (!ed.MoveOutlineShown) return;
  EraseCopies(ed);
  ed.MoveOutlineShown = false;
}

void EraseNodeOutline(TEditor& ed) {
  if (!ed.NodeOutlineShown) return;
  EraseCopies(ed);
  ed.NodeOutlineShown = false;
}

void EraseScaleOutline(TEditor& ed) {
  if (!ed.ScaleOutlineShown) return;
  EraseCopies(ed);
  ed.ScaleOutlineShown = false;
}

void EraseBand(TEditor& ed) {
  if (!ed.Selector.Shown) return;
  ed.SetupCanvas();
  // Drawing the band a second time in the same place takes it away, so Selector.Frame must not
  // change while Shown is set.
  ed.Selector.Draw(ed.Canvas());
  ed.Selector.Shown = false;
}

void EraseNewOutline(TEditor& ed) {
  if (!ed.NewOutlineShown) return;
  // The same second drawing removes the new element's outline, provided the element has not
  // changed since the first.
  ed.DrawNewElementOutline();
  ed.NewOutlineShown = false;
}

// The drag offset in whole drawing units.
TFloatPoint RawOffset(const TEditor& ed, int x, int y) {
  // Both points count from the page's corner, so scrolling during the drag is included. From 100
  // to 150 at Zoom 0.5 gives 100 units.
  return {float(gdi::RoundEven((double(x) - ed.DownPoint.x) / ed.Zoom)),
          float(gdi::RoundEven((double(y) - ed.DownPoint.y) / ed.Zoom))};
}

// The offset of a move: the frame kept on the page, then snapped to the grid and to guides.
TFloatPoint MoveOffset(TEditor& ed, int x, int y) {
  TFloatPoint d = RawOffset(ed, x, y);
  // The frame must be that of what is dragged now; the first drag step sees to it through
  // FrameWithLabel.
  const TFloatRect& f = ed.Sizer.Frame;
  const float w = float(ed.UsedPageWidth() * 10), h = float(ed.UsedPageHeight() * 10);
  if (f.x1 + d.x < 0) d.x = -f.x1;
  if (f.y1 + d.y < 0) d.y = -f.y1;
  // On a page 2100 wide, a frame from 100 to 300 pulled by 1900 would end at 2200, so the offset
  // becomes 1800. Right and bottom are tested after left and top and therefore win when the frame
  // is larger than the page.
  if (f.x2 + d.x > w) d.x = w - f.x2;
  if (f.y2 + d.y > h) d.y = h - f.y2;
  d = ed.SnapToGrid(d);
  return ed.SnapToGuides(d);
}

TFloatPoint NodeOffset(TEditor& ed, int x, int y) {
  // Snapped like a move, but with no page limit.
  return ed.SnapToGuides(ed.SnapToGrid(RawOffset(ed, x, y)));
}

void DeselectEverything(TEditor& ed) {
  for (const auto& e : ed.Elements) ed.SetElementSelected(*e, false);
}

// The frame with the dragged label in it.
void FrameWithLabel(TEditor& ed) {
  const int n = ed.UpdateSelectionFrame();
  if (!ed.DraggedLabel) return;
  ed.SetupCanvas();
  const TFloatRect b = ed.DraggedLabel->GetBounds(ed.Canvas());
  ed.SetupCanvas();
  TFloatRect& f = ed.Sizer.Frame;
  // With nothing else selected the label's bounds replace the frame; joining them would bring in a
  // frame that belongs to no selected element.
  if (n == 0) {
    f = b;
    return;
  }
  f = {std::min(f.x1, b.x1), std::min(f.y1, b.y1), std::max(f.x2, b.x2), std::max(f.y2, b.y2)};
}

void TakeLabel(TEditor& ed, TElement& label, bool undoStep) {
  // Taken at the press and before the label is marked, because MouseMove takes no undo step while
  // a label is dragged.
  if (undoStep) ed.PushUndo();
  label.SetSelected(true);
  ed.InvalidateElement(label);
  ed.DraggedLabel = &label;
  ed.LabelDragged = true;
  ed.Moving = true;
}

// Has to follow FinishMove: ForEachDragged finds the label through the two members cleared here.
void DropLabel(TEditor& ed) {
  if (ed.DraggedLabel) {
    ed.DraggedLabel->SetSelected(false);
    ed.InvalidateElement(*ed.DraggedLabel);
  }
  ed.DraggedLabel = nullptr;
  ed.LabelDragged = false;
}

// The first hit wins, in this order: reference marker, node, frame handle, guide, element or one
// of its labels, and last the empty page, which starts the rubber band.
void SelectPress(TEditor& ed, vcl::TShiftState shift, gdi::Point dev) {
  gdi::Canvas& c = ed.Canvas();
  if (ed.ComponentMode && ed.RefMarker) {
    ed.SetupCanvas();
    ed.RefMarkerGrabbed = ed.RefMarker->HitTest(c, dev.x, dev.y);
    if (ed.RefMarkerGrabbed) {
      // During a drag PreviousPosition holds the place the marker is dragged to, while Position
      // keeps the old one until release. Making them equal lets a click without a move change
      // nothing.
      ed.RefMarker->PreviousPosition = ed.RefMarker->Position;
      if (ed.FrameShown) ed.HideSelectionFrame();
      if (ed.NodesShown) ed.HideVertexHandles();
      ed.DragOffset = {0, 0};
      return;
    }
  }
  ed.GrabbedNode = -1;
  ed.GrabbedHandle = -1;
  ed.SetupCanvas();
  // Nodes and handles can be hit only while they are shown, so they are tested before being hidden
  // below.
  if (ed.NodesShown) ed.GrabbedNode = ed.Changer.VertexAt(c, dev.x, dev.y);
  if (ed.FrameShown) ed.GrabbedHandle = ed.Sizer.HandleAt(c, dev.x, dev.y);
  // Where a node and a handle lie on top of each other the node is taken, so that one press never
  // starts two drags.
  if (ed.GrabbedNode >= 0) ed.GrabbedHandle = -1;
  // Kept from the press on: the outline and the final scaling both use this fixed point.
  if (ed.GrabbedHandle >= 0) ed.HandleAnchor = ed.Sizer.AnchorPoint(ed.GrabbedHandle);
  if (ed.FrameShown) ed.HideSelectionFrame();
  if (ed.NodesShown) ed.HideVertexHandles();

  if (ed.GrabbedNode < 0 && ed.GrabbedHandle < 0) {
    // HitGuideLines takes a guide only while its index is negative, so both are reset first.
    ed.GrabbedVGuide = -1;
    ed.GrabbedHGuide = -1;
    ed.HitGuideLines(dev);
    if (ed.GrabbedVGuide >= 0 || ed.GrabbedHGuide >= 0) {
      DeselectEverything(ed);
      ed.DragOffset = {0, 0};
      return;
    }
    TElement* e = ed.ElementAt(dev);
    const bool withShift = (shift & vcl::ssShift) != 0;
    if (e && e->Selected) {
      // Shift takes the element out of the selection, yet the move still begins: dragging on moves
      // the elements that stay selected.
      if (withShift) ed.SetElementSelected(*e, false);
      ed.Moving = true;
    } else {
      if (!withShift) DeselectEverything(ed);
      if (e) {
        bool labelTaken = false;
        // Labels are looked for only in a component that was not selected. A press on the label of
        // a selected component moves the whole component.
        if (e->Kind == ekBauteil) {
          auto& comp = static_cast<TBauteil&>(*e);
          ed.SetupCanvas();
          if (comp.ShowName && comp.NameLabel->HitTest(c, dev.x, dev.y)) {
            TakeLabel(ed, *comp.NameLabel, true);
            FrameWithLabel(ed);
            labelTaken = true;
          } else if (comp.ShowValue && comp.ValueLabel->HitTest(c, dev.x, dev.y)) {
            TakeLabel(ed, *comp.ValueLabel, true);
            FrameWithLabel(ed);
            labelTaken = true;
          } else {
            // The first pin label hit in member order is taken. Its frame is worked out at the
            // first drag step.
            for (const auto& m : comp.Graphics->Members) {
              ed.SetupCanvas();
              if (m->Kind == ekKontakt && m->HitTest(c, dev.x, dev.y)) {
                TakeLabel(ed, *m, false);
                labelTaken = true;
                break;
              }
            }
          }
          ed.SetupCanvas();
        }
        if (!labelTaken) {
          ed.SetElementSelected(*e, true);
          ed.UpdateSelectionFrame();
          ed.Moving = true;
        }
      } else {
        const TFloatPoint p = ed.ClientToLogical(ed.DownPoint);
        // The band starts with no size at the press point and grows in MouseMove.
        ed.Selector.Frame = {p.x, p.y, p.x, p.y};
        ed.Selector.Active = true;
      }
    }
  }
  ed.DragOffset = {0, 0};
}

// The pasted elements that follow the mouse are thrown away.
void DiscardPlaced(TEditor& ed) {
  if (ed.NodesShown) ed.HideVertexHandles();
  if (ed.FrameShown) ed.HideSelectionFrame();
  // The node editor may refer to an element destroyed below, so it lets go first.
  ed.Changer.Clear();
  // Backwards, so that erasing an element does not shift the indexes still to be visited.
  for (std::size_t i = ed.Elements.size(); i-- > 0;) {
    TElement& e = *ed.Elements[i];
    if (!e.Selected || e.Undeletable) continue;
    // The list owns its elements and erasing destroys them; this pointer would otherwise be left
    // dangling.
    if (ed.NodeEditElement == &e) ed.NodeEditElement = nullptr;
    ed.InvalidateElement(e);
    ed.Elements.erase(ed.Elements.begin() + std::ptrdiff_t(i));
  }
  ed.Update();
}

void RightPress(TEditor& ed, vcl::TShiftState shift, gdi::Point dev) {
  // No menu opens while the left button is held, so a running drag is not interrupted by one.
  if (ed.ToolMode == tmSelect && !(shift & vcl::ssLeft)) {
    bool onNode = false;
    ed.SetupCanvas();
    if (ed.NodesShown) {
      // Only a single selected polyline or polygon has a node menu.
      TElement* chain = nullptr;
      for (const auto& e : ed.Elements) {
        if (e->Selected && (e->Kind == ekPolyline || e->Kind == ekPolygon) &&
            ed.Changer.IsFor(e.get()))
          chain = e.get();
      }
      if (chain) {
        ed.GrabbedNode = ed.Changer.VertexAt(ed.Canvas(), dev.x, dev.y);
        onNode = ed.GrabbedNode >= 0;
        if (onNode) ed.NodeEditElement = chain;
      }
    }
    if (!onNode) {
      TElement* e = ed.ElementAt(dev);
      // A right press on an unselected element makes it the whole selection. On a selected element
      // or the empty page the selection stays, so the menu can apply to several elements.
      if (e && !e->Selected) {
        if (ed.FrameShown) ed.HideSelectionFrame();
        if (ed.NodesShown) ed.HideVertexHandles();
        DeselectEverything(ed);
        ed.SetElementSelected(*e, true);
        ed.ShowVertexHandles();
        ed.ShowSelectionFrame();
      }
    }
    ed.HideFeedback();
    if (ed.OnChange) ed.OnChange(&ed);
    const QPoint screen = QCursor::pos();
    ed.PopupPoint = {screen.x(), screen.y()};
    if (onNode) {
      // The index moves to NodeEditIndex for the menu. Left in GrabbedNode, it would make the next
      // mouse move drag the node.
      ed.NodeEditIndex = ed.GrabbedNode;
      ed.GrabbedNode = -1;
      if (ed.NodePopup) ed.NodePopup->popup(screen);
    } else if (ed.PopupMenu) {
      ed.PopupMenu->popup(screen);
    }
  }
  // Tested before FinishChain runs, so it goes by the state at the press: with an element in the
  // making this press ends the chain, without one it ends the tool.
  if (!ed.Creating && ed.ToolMode != tmSelect && ed.ToolMode != tmZoom && ed.ToolMode != tmPlace) {
    if (ed.OnToolFinished) ed.OnToolFinished(&ed);
  }
  if (ed.Creating) tools::FinishChain(ed);
  if (ed.ToolMode == tmPlace) {
    // A right press in the place mode cancels it. The outline goes before its copies and the
    // placed elements do.
    EraseMoveOutline(ed);
    ed.FeedbackCopies.clear();
    ed.Moving = false;
    ed.ShowSelectionFrame();
    DiscardPlaced(ed);
    if (ed.OnToolFinished) ed.OnToolFinished(&ed);
  }
}

void ReleaseGuides(TEditor& ed) {
  auto release = [&](auto& guides, std::int32_t& grabbed) {
    // An index that no longer fits the list is dropped without touching a guide.
    if (grabbed < 0 || std::size_t(grabbed) >= guides.size()) {
      grabbed = -1;
      return;
    }
    auto& g = guides[std::size_t(grabbed)];
    ed.SetupCanvas();
    if (g.OutlineShown) {
      // The second drawing removes the outline. This must come before Position changes.
      g.DrawOutline(ed.Canvas());
      g.OutlineShown = false;
    }
    ed.SetupCanvas();
    ed.InvalidateRect(g.DeviceRect(ed.Canvas()));
    // The dragged place was parked in PreviousPosition and becomes real here. The guide is
    // invalidated before and after, so that both the old and the new line are repainted.
    g.Position = g.PreviousPosition;
    ed.InvalidateRect(g.DeviceRect(ed.Canvas()));
    ed.Update();
    grabbed = -1;
  };
  release(ed.VGuides, ed.GrabbedVGuide);
  release(ed.HGuides, ed.GrabbedHGuide);
}

void ReleaseRefMarker(TEditor& ed) {
  if (!ed.RefMarkerGrabbed) return;
  // A click without a move has drawn no outline and leaves the marker where it is.
  if (ed.RefMarker && ed.RefMarker->OutlineShown) {
    ed.SetupCanvas();
    ed.RefMarker->DrawOutline(ed.Canvas());
    ed.RefMarker->OutlineShown = false;
    ed.SetupCanvas();
    ed.InvalidateRect(ed.RefMarker->DeviceRect(ed.Canvas()));
    ed.RefMarker->Position = ed.RefMarker->PreviousPosition;
    ed.InvalidateRect(ed.RefMarker->DeviceRect(ed.Canvas()));
    ed.Update();
  }
  ed.RefMarkerGrabbed = false;
}

}  // namespace

void TEditor::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  // The press the platform sends with a double click belongs to the double click; a flag left
  // by a double click never swallows a later ordinary press.
  if (SkipNextDown) {
    // Cleared before the test, so the flag lasts for one press whether that press is swallowed or
    // not.
    SkipNextDown = false;
    if (shift & vcl::ssDouble) return;
  }
  if ((shift & vcl::ssDouble) && button == vcl::mbLeft && ToolMode == tmSelect) return;

  SetupCanvas();
  const gdi::Point dev = DeviceOf(*this, x, y);
  Selector.WithEllipse = false;
  if (button == vcl::mbLeft) {
    // All drag offsets are measured from this point; the first drag step may shift it to make up
    // for the grid.
    DownPoint = {x, y};
    ButtonDown = true;
    FirstDragStep = true;
    if (ToolMode == tmSelect) {
      SelectPress(*this, shift, dev);
    } else if (ToolMode == tmPlace) {
      // A left press puts the placed elements down. FirstDragStep was just set again, so
      // FinishMove goes by the shown outline or the last scroll to know that there is an offset to
      // apply.
      FinishMove();
      if (OnToolFinished) OnToolFinished(this);
    } else {
      tools::Press(*this, shift, x, y);
    }
  } else if (button == vcl::mbRight) {
    DownPoint = {x, y};
    RightPress(*this, shift, dev);
  }
  if (OnChange) OnChange(this);
}

// Besides real mouse moves, the timer in AutoScroll calls this to keep a drag going while the
// mouse rests.
void TEditor::MouseMove(vcl::TShiftState shift, int x, int y) {
  SetupCanvas();
  ShowCoordinates({x, y});
  if (ToolMode == tmSelect) UpdateHoverCursor({x, y});

  // Moving the selection (or what a paste placed).
  if (Moving || ToolMode == tmPlace) {
    if (FirstDragStep) {
      // A label's step belongs to the press, and the place mode takes none here.
      if (!LabelDragged && ToolMode != tmPlace) PushUndo();
      HideSelectedForDrag();
      FirstDragStep = false;
      const TFloatPoint o = SelectionGridOffset();
      // Shifting the press point takes the grid offset out of all later offsets: 3 units at Zoom 2
      // shift it by 6 pixels, and RawOffset then gives 3 units less.
      DownPoint.x = AddSat(DownPoint.x, gdi::RoundEven(double(o.x) * Zoom));
      DownPoint.y = AddSat(DownPoint.y, gdi::RoundEven(double(o.y) * Zoom));
      // The page limit works with the frame of what is dragged now.
      FrameWithLabel(*this);
      DragOffset = {0, 0};
      CopyDragged(*this);
      // Shown at once at offset zero, since the originals have just vanished and the snapped
      // offset may stay zero for a while.
      DrawMoveOutline({0, 0});
      MoveOutlineShown = true;
    }
    const TFloatPoint d = MoveOffset(*this, x, y);
    // Small moves within one grid step give the same offset and cost no redrawing.
    if (!(d == DragOffset)) {
      EraseMoveOutline(*this);
      // The offset always follows the mouse; only the outline waits for a move that did not
      // scroll, so a release after scrolling puts the selection where the mouse is.
      DragOffset = d;
      if (!ScrolledThisMove) {
        DrawMoveOutline(d);
        MoveOutlineShown = true;
      }
    }
  }

  // Dragging a node.
  if (GrabbedNode >= 0) {
    if (FirstDragStep) {
      PushUndo();
      HideSelectedForDrag();
      FirstDragStep = false;
      // The node itself is put on the grid first, so that whole grid steps keep it there. The
      // pointer leads into the element, which must be told through PointsChanged.
      if (TFloatPoint* v = Changer.Point(std::size_t(GrabbedNode))) {
        const TFloatPoint was = *v;
        const TFloatPoint s = SnapToGrid(was);
        *v = s;
        if (TElement* e = const_cast<TElement*>(Changer.Element())) e->PointsChanged();
        // The press point makes up for the snap. A node at 103 snapped to 100 at Zoom 2 shifts it
        // by -6 pixels, so offsets come out 3 units larger and the node keeps its distance from
        // the mouse.
        DownPoint.x = AddSat(DownPoint.x, -std::int64_t(gdi::RoundEven((was.x - s.x) * Zoom)));
        DownPoint.y = AddSat(DownPoint.y, -std::int64_t(gdi::RoundEven((was.y - s.y) * Zoom)));
      }
      DragOffset = {0, 0};
      DrawVertexOutline({0, 0});
      NodeOutlineShown = true;
    }
    const TFloatPoint d = NodeOffset(*this, x, y);
    if (!(d == DragOffset)) {
      EraseNodeOutline(*this);
      DragOffset = d;
      if (!ScrolledThisMove) {
        DrawVertexOutline(d);
        NodeOutlineShown = true;
      }
    }
  }

  // Scaling by a frame handle: grid snapping only, no page limit.
  if (GrabbedHandle >= 0) {
    const TFloatPoint d = SnapToGrid(RawOffset(*this, x, y));
    if (!(d == DragOffset)) {
      // Unlike a move, scaling takes its undo step only once the snapped offset differs from zero;
      // a click on a handle leaves none.
      if (FirstDragStep) {
        PushUndo();
        HideSelectedForDrag();
        FirstDragStep = false;
      }
      EraseScaleOutline(*this);
      DragOffset = d;
      if (!ScrolledThisMove) {
        DrawScaleOutline(d);
        ScaleOutlineShown = true;
      }
    }
  }

  // Dragging guides: not snapped.
  const TFloatPoint raw = RawOffset(*this, x, y);
  auto dragGuide = [&](auto& guides, std::int32_t grabbed, float along) {
    if (grabbed < 0 || std::size_t(grabbed) >= guides.size()) return;
    auto& g = guides[std::size_t(grabbed)];
    SetupCanvas();
    // The old outline is removed before PreviousPosition, the place being dragged to, takes its
    // new value. Position stays put, so every move counts from the start and no error adds up.
    if (g.OutlineShown) g.DrawOutline(Canvas());
    g.PreviousPosition = g.Position + along;
    SetupCanvas();
    g.DrawOutline(Canvas());
    g.OutlineShown = true;
    SetupCanvas();
  };
  dragGuide(VGuides, GrabbedVGuide, raw.x);
  dragGuide(HGuides, GrabbedHGuide, raw.y);

  // Dragging the reference marker: snapped.
  if (RefMarkerGrabbed && RefMarker) {
    SetupCanvas();
    if (RefMarker->OutlineShown) RefMarker->DrawOutline(Canvas());
    SetupCanvas();
    RefMarker->PreviousPosition =
        SnapToGrid({RefMarker->Position.x + raw.x, RefMarker->Position.y + raw.y});
    RefMarker->DrawOutline(Canvas());
    SetupCanvas();
    RefMarker->OutlineShown = true;
  }

  // The rubber band.
  if (Selector.Active) {
    EraseBand(*this);
    if (ToolMode == tmRegularPolygon) {
      tools::RegularPolygonBand(*this, x, y);
    } else {
      const TFloatPoint a = ClientToLogical(DownPoint);
      const TFloatPoint b = ClientToLogical({x, y});
      // The corners are stored as dragged, possibly right to left; MouseUp puts them in order.
      Selector.Frame = {a.x, a.y, b.x, b.y};
    }
    if (!ScrolledThisMove) {
      SetupCanvas();
      Selector.Draw(Canvas());
      Selector.Shown = true;
    }
  }

  // Up to here the flag still told of the previous move's scroll, which is why the outlines above
  // are left out while the view keeps scrolling. AutoScroll sets it again if it scrolls now.
  ScrolledThisMove = false;
  if (ButtonDown || Creating || ToolMode == tmPlace) AutoScroll(x, y);

  tools::Move(*this, shift, x, y);

  // Which component the mouse rests on.
  if (ToolMode == tmSelect && !Moving && GrabbedNode < 0 && GrabbedHandle < 0 &&
      GrabbedVGuide < 0 && GrabbedHGuide < 0 && !ButtonDown && !RefMarkerGrabbed && !Creating &&
      OnComponentHint) {
    TElement* e = ElementAt(DeviceOf(*this, x, y));
    if (!e) {
      // Empty texts over the bare page take the hint back.
      OnComponentHint(this, "", "");
    } else if (e->Kind == ekBauteil) {
      auto& comp = static_cast<TBauteil&>(*e);
      if (comp.InPartsList) OnComponentHint(this, comp.NameLabel->Text, comp.ValueLabel->Text);
    }
  }
}

void TEditor::MouseUp(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  UpPoint = {x, y};
  // A release counts only after a press noted here. The property dialogs clear ButtonDown, so a
  // release that comes after them does nothing.
  if (button == vcl::mbLeft && ButtonDown) {
    ButtonDown = false;
    if (ToolMode == tmSelect) {
      if (Moving) {
        // The selection lands where the mouse was let go, also when the last moves scrolled.
        if (!FirstDragStep) DragOffset = MoveOffset(*this, x, y);
        FinishMove();
      }
      if (GrabbedNode >= 0) {
        if (!FirstDragStep) DragOffset = NodeOffset(*this, x, y);
        FinishVertexDrag();
      }
      if (GrabbedHandle >= 0) {
        if (!FirstDragStep) DragOffset = SnapToGrid(RawOffset(*this, x, y));
        FinishScale();
      }
      if (LabelDragged) DropLabel(*this);
      ReleaseGuides(*this);
      ReleaseRefMarker(*this);
      if (Selector.Active) {
        EraseBand(*this);
        Selector.Active = false;
        // A band drawn up or to the left has its corners swapped, so they are put in order before
        // the search.
        const TFloatRect f = NormalizeFloatRect(Selector.Frame);
        SelectInRect(FloatRectToRect(f));
      }
    } else {
      tools::Release(*this);
      Update();
      if (ToolMode == tmZoom) tools::ZoomRelease(*this, x, y);
    }
    // The press hid the frame and the node handles; they return at the place the elements now
    // have.
    ShowSelectionFrame();
    ShowVertexHandles();
  } else if (button == vcl::mbRight && ToolMode == tmZoom) {
    tools::ZoomOutRelease(*this, x, y);
  }
  if (OnChange) OnChange(this);
}

void TEditor::HitGuideLines(gdi::Point device) {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  auto hit = [&](auto& guides, std::int32_t& grabbed) {
    // From the last guide to the first, so the later one wins where two coincide. The loop runs on
    // after a hit to unmark the others. Both lists are searched, so a press on a crossing takes a
    // vertical and a horizontal guide together.
    for (std::size_t i = guides.size(); i-- > 0;) {
      auto& g = guides[i];
      const bool was = g.Marked;
      if (grabbed < 0 && g.HitTest(c, device.x, device.y)) {
        grabbed = std::int32_t(i);
        g.Marked = true;
        g.PreviousPosition = g.Position;
      } else {
        g.Marked = false;
      }
      if (was != g.Marked) InvalidateRect(g.DeviceRect(c));
    }
  };
  hit(VGuides, GrabbedVGuide);
  hit(HGuides, GrabbedHGuide);
  Update();
}

void TEditor::FinishMove() {
  // Read before Moving is cleared. It catches a drag whose outline is not on screen at the
  // release, for instance after scrolling.
  const bool begun = Moving && !FirstDragStep;
  Moving = false;
  if (!MoveOutlineShown && !ScrolledThisMove && !begun) {
    FeedbackCopies.clear();
    return;
  }
  SetupCanvas();
  EraseMoveOutline(*this);
  FeedbackCopies.clear();
  const TFloatPoint d = DragOffset;
  ForEachDragged(*this, [&](TElement& e) {
    // Invalidated at the old place and again at the new one, so that both are repainted.
    InvalidateElement(e);
    e.MoveBy(d);
    InvalidateElement(e);
  });
  Update();
}

void TEditor::FinishVertexDrag() {
  if (!NodeOutlineShown && !ScrolledThisMove && FirstDragStep) {
    GrabbedNode = -1;
    FeedbackCopies.clear();
    return;
  }
  EraseNodeOutline(*this);
  FeedbackCopies.clear();
  TElement* e = const_cast<TElement*>(Changer.Element());
  // A negative index turned into size_t would be huge, hence the lower limit of 0.
  TFloatPoint* v = Changer.Point(std::size_t(std::max(GrabbedNode, 0)));
  if (e && v) {
    InvalidateElement(*e);
    v->x += DragOffset.x;
    v->y += DragOffset.y;
    e->PointsChanged();
    InvalidateElement(*e);
  }
  Update();
  GrabbedNode = -1;
}

void TEditor::FinishScale() {
  if (!ScaleOutlineShown && !ScrolledThisMove && FirstDragStep) {
    GrabbedHandle = -1;
    FeedbackCopies.clear();
    return;
  }
  EraseScaleOutline(*this);
  FeedbackCopies.clear();
  // The originals are still unscaled, so the factors for the whole offset are applied once.
  const TScaleFactors f = ScaleFactors(DragOffset);
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    InvalidateElement(*e);
    e->Scale(HandleAnchor, f.fx, f.fy);
    InvalidateElement(*e);
  }
  Update();
  GrabbedHandle = -1;
}

TScaleFactors TEditor::ScaleFactors(TFloatPoint d) {
  const float w = Sizer.Frame.x2 - Sizer.Frame.x1;
  const float h = Sizer.Frame.y2 - Sizer.Frame.y1;
  const int k = GrabbedHandle;
  TScaleFactors f;
  // Handles run clockwise from the upper left corner, 0 to 7. At the top ones a downward drag
  // shrinks: height 100 and d.y 20 give 0.8, at the bottom ones 1.2. The left handles work
  // likewise in x. A frame without height or width is not divided by.
  if (h > 0) f.fy = (k >= 0 && k <= 3) ? (h - d.y) / h : (h + d.y) / h;
  if (w > 0) f.fx = (k == 0 || k == 1 || k == 6 || k == 7) ? (w - d.x) / w : (w + d.x) / w;
  switch (k) {
    case 0:
    case 2:
    case 4:
    case 6:
      // At a corner the height decides both factors, which keeps the proportions; the sideways
      // part of the drag has no effect.
      f.fx = f.fy;
      if (w == 0) f.fy = 1;
      break;
    case 1:
    case 5:
      // The middle handles at top and bottom change the height alone, those at the sides the width
      // alone.
      f.fx = 1;
      break;
    case 3:
    case 7:
      f.fy = 1;
      break;
    default:
      break;
  }
  // Never a mirror image, never nothing.
  if (!(f.fx >= 0.05f)) f.fx = 0.05f;
  if (!(f.fy >= 0.05f)) f.fy = 0.05f;
  return f;
}

void TEditor::AutoScroll(int x, int y) {
  SetupCanvas();
  ScrolledThisMove = false;
  vcl::TScrollBoxEx* host = Host();
  if (!host) return;
  const int w = HostClientWidth(), h = HostClientHeight();
  const int hp = HostScrollX(), vp = HostScrollY();
  int dx = 0, dy = 0;
  // Distance to the right edge: width 800, scrolled by 200 and x 995 leave 5, less than the
  // margin, so the view goes on by 8 unless it is already at the end of its range.
  if (w + hp - x < ScrollMargin && hp < host->HorzRange() - w) dx += ScrollStep;
  if (x - hp < ScrollMargin && hp >= 1) dx -= ScrollStep;
  if (h + vp - y < ScrollMargin && vp < host->VertRange() - h) dy += ScrollStep;
  if (y - vp < ScrollMargin && vp >= 1) dy -= ScrollStep;
  if (dx == 0 && dy == 0) return;

  // The outlines lie in the buffer at screen positions and have to go before the page shifts
  // beneath them.
  HideFeedback();
  // The dragged elements stay out of what the scroll uncovers; their outlines come back with
  // the next move.
  std::vector<std::pair<TElement*, bool>> hidden;
  auto hide = [&](TElement& e) {
    hidden.emplace_back(&e, e.Visible);
    e.Visible = false;
  };
  ForEachDragged(*this, hide);
  if (TElement* out = tools::DraggedOut(*this)) hide(*out);
  if (Creating && !Elements.empty()) hide(*Elements.back());
  // The host may not take the full step, so the way really scrolled is measured from here.
  const int before = HostScrollX(), beforeV = HostScrollY();
  if (dx) {
    host->SetHorzPosition(hp + dx);
    if (OnViewScrolled) OnViewScrolled(this, true, false);
  }
  if (dy) {
    host->SetVertPosition(vp + dy);
    if (OnViewScrolled) OnViewScrolled(this, false, true);
  }
  ScrolledThisMove = true;
  Update();
  // Backwards, because an element can be noted twice, once as selected and once as the one being
  // created. The second note says hidden; restoring the first one last brings back the true value.
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->Visible = it->second;

  // The mouse rests where it was on the screen while the page moved under it: a new move at the
  // same screen point keeps the view scrolling near the edge.
  const int mx = x + (HostScrollX() - before), my = y + (HostScrollY() - beforeV);
  // With x 995 and a scroll from 200 to 208 the repeated move comes at 1003, the same place on the
  // screen. The editor may be gone when the timer fires, hence the guarded pointer.
  QPointer<TEditor> self(this);
  QTimer::singleShot(ScrollRepeatMs, this, [self, mx, my] {
    if (!self) return;
    // Asked again when the timer fires: a release in the meantime ends the repetition.
    if (self->ButtonDown || self->Creating || self->ToolMode == tmPlace) {
      self->MouseMove(self->ButtonDown ? vcl::TShiftState(vcl::ssLeft) : 0u, mx, my);
    }
  });
}

// Clears the flags but keeps DragOffset, so a drag goes on and the outlines are drawn anew by
// later moves.
void TEditor::HideFeedback() {
  EraseMoveOutline(*this);
  EraseNodeOutline(*this);
  EraseScaleOutline(*this);
  EraseNewOutline(*this);
  EraseBand(*this);
  if (CrossHair.Shown) {
    SetupCanvas();
    CrossHair.Draw(Canvas());
    CrossHair.Shown = false;
  }
  SetupCanvas();
  for (THilfslinieV& g : VGuides) {
    if (g.OutlineShown) g.DrawOutline(Canvas()), g.OutlineShown = false;
  }
  SetupCanvas();
  for (THilfslinieH& g : HGuides) {
    if (g.OutlineShown) g.DrawOutline(Canvas()), g.OutlineShown = false;
  }
  if (RefMarkerGrabbed && RefMarker && RefMarker->OutlineShown) {
    SetupCanvas();
    RefMarker->DrawOutline(Canvas());
    RefMarker->OutlineShown = false;
  }
  SetupCanvas();
}

// Paints the page once without the dragged elements, leaving the buffer as a background for the
// outline. The flags are put back straight after the repaint, so Visible is unchanged for all
// other code.
void TEditor::HideSelectedForDrag() {
  SetupCanvas();
  std::vector<std::pair<TElement*, bool>> hidden;
  ForEachDragged(*this, [&](TElement& e) {
    hidden.emplace_back(&e, e.Visible);
    e.Visible = false;
    InvalidateElement(e);
  });
  // For a dragged label its component draws it.
  Update();
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->Visible = it->second;
}

void TEditor::DrawMoveOutline(TFloatPoint d) {
  if (FeedbackCopies.empty()) CopyDragged(*this);
  // The copies already lie at FeedbackOffset, so they go on by the difference: from 30 to 50 is
  // 20. The previous outline must have been erased, as DrawCopies keeps what it finds.
  const TFloatPoint by{d.x - FeedbackOffset.x, d.y - FeedbackOffset.y};
  if (by.x != 0 || by.y != 0) {
    for (const auto& copy : FeedbackCopies) copy->MoveBy(by);
  }
  FeedbackOffset = d;
  DrawCopies(*this);
}

void TEditor::DrawVertexOutline(TFloatPoint d) {
  TElement* e = const_cast<TElement*>(Changer.Element());
  const TFloatPoint* v = GrabbedNode >= 0 ? Changer.Point(std::size_t(GrabbedNode)) : nullptr;
  if (!e || !v) return;
  // A fresh copy for each step, whose node is set to the original's place plus the whole offset.
  // The original keeps its node until FinishVertexDrag.
  FeedbackCopies.clear();
  FeedbackCopies.push_back(FeedbackCopy(*this, *e));
  TElement& copy = *FeedbackCopies.back();
  std::vector<TPointRef> points;
  copy.AddPoints(points);
  if (std::size_t(GrabbedNode) < points.size()) {
    if (TFloatPoint* q = points[std::size_t(GrabbedNode)].Get()) {
      *q = {v->x + d.x, v->y + d.y};
      copy.PointsChanged();
    }
  }
  FeedbackOffset = d;
  DrawCopies(*this);
  Update();
}

void TEditor::DrawScaleOutline(TFloatPoint d) {
  const TScaleFactors f = ScaleFactors(d);
  // Copied anew from the unscaled elements at each step. Scaling the last copies again would
  // multiply the factors: 1.2 and then 1.3 would give 1.56.
  FeedbackCopies.clear();
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    FeedbackCopies.push_back(FeedbackCopy(*this, *e));
    FeedbackCopies.back()->Scale(HandleAnchor, f.fx, f.fy);
  }
  FeedbackOffset = d;
  DrawCopies(*this);
}

void TEditor::DrawNewElementOutline() {
  if (Elements.empty()) return;
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  // This mode undoes itself when the same lines are drawn twice: a black pen turns a pixel into
  // its inverse and then back. The last element of the list is the one being created.
  c.pen.mode = gdi::pmNotXor;
  Elements.back()->Draw(c);
  c.pen.mode = gdi::pmCopy;
  SetupCanvas();
}

}  // namespace tarvo
