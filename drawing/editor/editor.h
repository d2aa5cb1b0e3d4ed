#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing/model/block.h"
#include "drawing/model/element.h"
#include "drawing/model/geometry.h"
#include "drawing/model/overlays.h"
#include "platform/gdi/canvas.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/stream.h"

class QMenu;
class QObject;

namespace gdi {
class Metafile;  // an enhanced metafile being recorded or made (image export)
}

namespace tarvo {

class TBauteil;
class TEditor;
class TGruppe;

// Program-wide settings the page editors read (the main window sets them from its settings).
inline bool GridCapture = true;           // points snap to the grid
inline std::int32_t AngleCapture = 45;    // angle step of polyline segments in degrees, 0 = off
inline std::int32_t NPolygonCorners = 5;  // corner count of the regular-polygon tool
inline std::int32_t NPolygonStartAngle = 0;
// The folder pictures were last loaded from, with a trailing '/'.
inline std::string LoadBMPDir;

// The tool codes of ToolMode.
enum TToolMode : std::uint8_t {
  tmSelect = 0,
  tmRectangle = 1,
  tmEllipse = 2,
  tmPolyline = 3,
  tmPolygon = 4,
  tmText = 5,
  tmZoom = 6,
  tmJunction = 7,
  tmBitmap = 8,
  tmTextBlock = 9,
  tmPlace = 10,  // pasted or dropped elements follow the mouse
  tmRegularPolygon = 11,
};

// The slots of the tool cursors in the screen's cursor table, filled by every editor.
enum TToolCursor : int {
  crLupe = 1,
  crLinie = 2,
  crRechteck = 3,
  crKreis = 4,
  crPolyline = 5,
  crPolygon = 6,
  crText = 7,
  crChanger = 8,
  crLoetpunkt = 9,
  crPixelBitmap = 10,
  crTextRect = 11,
  crVieleck = 12,
};

// The limits within which the editor uses values that files and dialogs hand it.
constexpr float MinZoom = 0.05f;
constexpr std::int32_t MaxPageMillimetres = 10000;

// The screen palette of the main window: four entries, addressed by index.
using TPalette = std::vector<gdi::Color>;
// The entries the main window makes on screens of 8 or more bits per pixel.
const TPalette& DefaultScreenPalette();

// The events of a page editor. Each is skipped while empty.
using TEditorNotifyEvent = std::function<void(TEditor* sender)>;
using TViewScrolledEvent = std::function<void(TEditor* sender, bool horizontal, bool vertical)>;
// X, Y, dX and dY texts (Windows-1252), the zoom and the cursor point in the host's pixels;
// (-100, -100) means no cursor.
using TCursorStatusEvent =
    std::function<void(TEditor* sender, const std::string& x, const std::string& y,
                       const std::string& dx, const std::string& dy, float zoom, gdi::Point p)>;
using TComponentHintEvent =
    std::function<void(TEditor* sender, const std::string& identifier, const std::string& value)>;
// Sender is the text element whose variables need expanding.
using TTextVariableEvent = std::function<void(TElement* sender)>;
// Opens the component editor on a component of the page; true when it ended with OK (the
// component then holds the editor's work, else it is as before).
using TComponentEditorEvent = std::function<bool(TEditor* sender, TBauteil& component)>;

// A record of the used-prefix list of automatic numbering: the next number of a prefix. The
// renumbering command makes the list empty and hands it to every chosen page in page order.
struct TUsedPrefix {
  std::string Prefix;
  std::int32_t Next = 1;
};
using TUsedPrefixList = std::vector<TUsedPrefix>;
// The smallest numbering grid the editor uses, in drawing units (the dialog's 5 mm).
constexpr std::int32_t MinNumberGrid = 50;
// Reports the progress of a renumbering in percent, after each cell of the grid.
using TProgressEvent = std::function<void(int percent)>;

// The horizontal and vertical factor of a frame scaling.
struct TScaleFactors {
  float fx = 1;
  float fy = 1;
};

// Where the operations live: editor.cpp the page state, mappings, painting and printing;
// editor_selection.cpp the selection state (UpdateSelectionFrame, Show/HideSelectionFrame,
// Show/HideVertexHandles, SetElementSelected, SelectAll, DeselectAll) and the element events
// (PrepareElementCanvas, ResolveTextVariable); editor_snap.cpp tool modes, cursors, snapping and
// the coordinate status; editor_undo.cpp undo and redo; editor_io.cpp the element-list and
// background blocks; editor_clipboard.cpp cut, copy, paste, duplicate and delete;
// editor_commands.cpp components from the selection and back, nudging, node commands,
// alignment, colouring and guide lines; grid_dialog.cpp the grid dialog; editor_properties.cpp the
// property dialogs by element kind (DblClick, EditElementAt, the Edit operations but EditTextRect,
// which is in editor_tools.cpp) and HighestNumber; editor_style.cpp CopyStyleToSelected;
// editor_numbering.cpp CollectComponents, AutoNumber and AutoNumberCollect; components_list.cpp
// the components list; editor_drop.cpp the library drop (DragOver, DropComponent). The other
// operations are declared here and defined where they are built.

// One page of a drawing on screen: the control that shows and edits it. Drawing units are 0.1 mm;
// Zoom is device pixels per drawing unit; client pixels are relative to the control, device
// pixels to the host scroll box's client area (the back buffer).
//
// The vertex handles in Changer refer to points of one element. Whoever destroys that element,
// changes its point count or replaces the page's elements (undo, redo, reading, delete) calls
// Changer.Clear() or Changer.SetElement(new element) first.
class TEditor : public vcl::TPaintBox {
 public:
  explicit TEditor(QWidget* owner = nullptr);  // Create
  ~TEditor() override;                         // Destroy
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  // ---- Fields, in declaration order ----
  TViewScrolledEvent OnViewScrolled;
  TEditorNotifyEvent OnToolFinished;
  TCursorStatusEvent OnCursorStatus;
  TEditorNotifyEvent OnChange;
  TEditorNotifyEvent OnCreatingChanged;
  TComponentHintEvent OnComponentHint;
  TTextVariableEvent OnGetTextVariable;
  TEditorNotifyEvent OnComponentEdited;
  // The component dialog's component-editor button; the button stays disabled while it is empty.
  TComponentEditorEvent OnOpenComponentEditor;
  gdi::Point DownPoint{0, 0};  // client pixels of the last press, shifted by drag corrections
  gdi::Point UpPoint{0, 0};    // client pixels of the last release
  bool Moving = false;
  std::int32_t GrabbedNode = -1;
  std::int32_t GrabbedHandle = -1;
  bool MoveOutlineShown = false;
  bool NodeOutlineShown = false;
  bool ScaleOutlineShown = false;
  bool NewOutlineShown = false;
  bool CentreKept = false;
  TFloatPoint DragOffset{0, 0};
  TFloatPoint HandleAnchor{0, 0};
  TFloatPoint TurnCentre{0, 0};
  TSelector Selector;
  bool FirstDragStep = false;
  bool GridVisible = true;
  std::int32_t GrabbedVGuide = -1;
  std::int32_t GrabbedHGuide = -1;
  bool RefMarkerGrabbed = false;
  bool LibraryDropInserted = false;
  // The component a library drag inserted while LibraryDropInserted is set; null once the page's
  // elements were replaced. An element of Elements, not owned.
  TElement* LibraryDropElement = nullptr;
  vcl::TBitmap* ExportBitmap = nullptr;  // owned by the export while it runs
  bool BitmapExport = false;
  TFloatPoint PrintScale{0, 0};
  gdi::Canvas* PrintCanvas = nullptr;  // not owned
  gdi::Point PrintOrigin{0, 0};
  gdi::Point PrintOffset{0, 0};
  gdi::Point PopupPoint{0, 0};  // screen pixels
  bool ResetTextDialog = true;
  bool LabelDragged = false;
  TElement* NodeEditElement = nullptr;  // an element of Elements, not owned
  bool MetafileExport = false;
  gdi::Metafile* Metafile = nullptr;      // handed to the caller, who frees it
  gdi::Canvas* MetafileCanvas = nullptr;  // not owned
  double MetafileScale = 0;
  TFloatPoint MetafileOrigin{0, 0};
  std::int32_t UndoLimit = 30;
  // -1 when no node is chosen; the element's node list may have changed since.
  std::int32_t NodeEditIndex = -1;
  float Zoom = 0.2f;      // set through SetZoom, which keeps it within [MinZoom, MaxZoom()]
  TElementList Elements;  // drawing order, background elements first
  std::string PageName;   // at most 30 bytes, Windows-1252
  std::int32_t StoredScrollX = 0;
  std::int32_t StoredScrollY = 0;
  const TPalette* Palette = nullptr;  // not owned; null paints with DefaultScreenPalette()
  std::int32_t PageWidth = 297;       // mm, as stored; used within [1, MaxPageMillimetres]
  std::int32_t PageHeight = 210;
  std::uint8_t PaperFormat = 2;  // A4
  bool Portrait = false;
  std::uint8_t ToolMode = tmSelect;
  TSizer Sizer;
  TChanger Changer;
  vcl::TMemoryStream* ClipboardStream = nullptr;  // shared by all pages, not owned
  std::vector<THilfslinieV> VGuides;
  std::vector<THilfslinieH> HGuides;
  std::uint8_t GridColorIndex = 1;
  std::uint8_t BackColorIndex = 0;
  bool ComponentMode = false;
  TRPos* RefMarker = nullptr;                    // the component editor's, not owned
  std::int32_t Grid = 10;                        // drawing units, as stored; used as at least 1
  vcl::TMemoryStream* TransferStream = nullptr;  // shared, not owned
  std::vector<std::unique_ptr<vcl::TMemoryStream>> UndoList;  // oldest first
  std::vector<std::unique_ptr<vcl::TMemoryStream>> RedoList;  // oldest first
  std::unique_ptr<vcl::TMemoryStream> PendingUndo = std::make_unique<vcl::TMemoryStream>();
  bool FrameShown = false;
  bool NodesShown = false;
  bool ButtonDown = false;             // every command does nothing while it is set
  std::string* FileNameRef = nullptr;  // the main window's document file name, not owned
  bool SkipNextDown = false;
  bool BackgroundMode = false;
  bool Creating = false;  // the last element of Elements is under construction
  TFadenkreuz CrossHair;
  bool DirectDelete = false;
  bool GridContrast = false;
  QMenu* NodePopup = nullptr;  // not owned
  bool ScrolledThisMove = false;
  std::uint8_t NumberOrder = 0;
  std::int32_t NumberGrid = 100;
  struct {
    double x = 0;
    double y = 0;
  } PreviewOffset;  // drawing units
  std::int32_t PreviewPercent = 100;
  bool PreviewPortrait = false;
  bool PreviewFreeScale = true;
  // The resolution of the bitmap export, in dots per inch (the export dialog's choice).
  std::int32_t ExportDpi = 150;
  // The drawing point that the bitmap export puts at the bitmap's top-left corner.
  TFloatPoint ExportOrigin{0, 0};
  // The component label or pin label being dragged while LabelDragged is set. Its component owns
  // it; the drag treats it as one more selected element of the page.
  TElement* DraggedLabel = nullptr;
  // Copies of the dragged elements that the drag outlines are drawn from, so that feedback never
  // changes the elements themselves; FeedbackOffset is where the move copies lie.
  TElementList FeedbackCopies;
  TFloatPoint FeedbackOffset{0, 0};
  // What the copies' outline covered in the back buffer before it was drawn (at
  // FeedbackUnderRect): erasing puts it back, so a drag step draws its copies once.
  QImage FeedbackUnder;
  gdi::Rect FeedbackUnderRect{};
  // The components and page names the list window shows while it is open; not owned.
  const std::vector<TBauteil*>* ComponentsListSource = nullptr;
  const std::vector<std::string>* ComponentsListPages = nullptr;

  // ---- Virtual operations, in slot order ----
  virtual void SetupCanvas();
  virtual void ShowSelectionFrame();
  virtual void ShowVertexHandles();
  virtual void HideHint();  // empty; the library view erases its insertion marker
  // Whether e is the highlighted entry of the library view; never on a page.
  virtual bool IsHighlightedEntry(const TElement& e) const;

  // ---- Page state and painting ----
  // Draws the page onto a print or preview canvas: every element of both layers, no overlays.
  // frame: the preview's page fill and dotted frame.
  void PaintToPrinter(gdi::Canvas& canvas, gdi::Point origin, float scaleX, float scaleY,
                      gdi::Point offset, bool frame);
  void DrawGrid(gdi::Canvas& canvas);
  // Clamps the zoom to [MinZoom, MaxZoom()] (a non-finite one to the default), sizes the control
  // to the page and reports an empty cursor status.
  void SetZoom(float z);
  TFloatPoint ClientToLogical(gdi::Point p) const;
  gdi::Point LogicalToClient(TFloatPoint q) const;
  void InvalidateElement(TElement& element);
  // The topmost element of the current layer under the device point, or null.
  TElement* ElementAt(gdi::Point device);
  void GridDialog();
  // The largest zoom: round(30000 / (larger page side in mm × 10)), at least MinZoom.
  float MaxZoom() const;
  // The values the editor works with, whatever the fields hold.
  std::int32_t UsedGrid() const;
  std::int32_t UsedPageWidth() const;
  std::int32_t UsedPageHeight() const;
  // Palette entry i of Palette (or of the default palette).
  gdi::Color PaletteColor(std::uint8_t index) const;

  // ---- Mouse handling, dragging and auto-scroll ----
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void DblClick() override;
  void HitGuideLines(gdi::Point device);
  void FinishMove();
  void FinishVertexDrag();
  void FinishScale();
  TScaleFactors ScaleFactors(TFloatPoint offset);
  void AutoScroll(int x, int y);
  void HideFeedback();
  void HideSelectedForDrag();
  void DrawMoveOutline(TFloatPoint offset);
  void DrawVertexOutline(TFloatPoint offset);
  void DrawScaleOutline(TFloatPoint offset);
  void DrawNewElementOutline();

  // ---- Selection frame, node handles, rotation, mirroring, order and groups ----
  // Puts the union of the selected elements' bounds into the frame; returns how many are selected.
  int UpdateSelectionFrame();
  void HideSelectionFrame();
  void HideVertexHandles();
  void SelectInRect(const gdi::Rect& rect);  // drawing units
  void Rotate();
  void MirrorHorizontal();
  void MirrorVertical();
  void BringToFront();
  void SendToBack();
  void BuildGroup();
  void SplitGroup();

  // ---- Property dialogs ----
  void EditElementAt(gdi::Point screen);
  void EditProperties();
  void EditOutlineFill(TElement& e);
  void EditLine(TElement& e);
  void EditText(TElement& e);
  void EditTextRect(TElement& e);
  void EditBitmap(TElement& e);
  void EditPinLabel(TElement& e);
  void EditComponent(TElement& e);
  void CopyStyleToSelected(TElementList& list, TElement& templ);
  // After OK: an undo step, store() into e, e redrawn, its style given to the selection; with
  // handles the selection frame and vertex handles are hidden around it.
  void StoreDialogChange(TElement& e, const std::function<void()>& store, bool handles);

  // ---- Internal clipboard and delete ----
  void CutSelection();
  void CopySelection();
  void Paste();
  void DuplicateSelection();
  void DeleteSelection();

  // ---- Tool modes, cursors, snapping and coordinate status ----
  void ApplyMode();
  void UpdateHoverCursor(gdi::Point client);
  TFloatPoint SnapToGrid(TFloatPoint p) const;
  TFloatPoint SnapToGuides(TFloatPoint offset) const;
  TFloatPoint SnapAngle(TFloatPoint moving, TFloatPoint anchor) const;
  TFloatPoint SelectionGridOffset();
  TFloatPoint ElementGridOffset(TElement& e);
  bool IsElementPoint(TFloatPoint p);
  void ShowCoordinates(gdi::Point client);
  // Fills the polygon's points inside the square (left, top, right); kind 5 only.
  void BuildRegularPolygon(TElement& polygon, float left, float top, float right);

  // ---- Undo and redo ----
  // Takes the pending snapshot of an operation that may change the page.
  void BeginUndoStep();
  // Forgets the pending snapshot of an operation that ended without a change.
  void DropUndoStep();
  void PushUndo();
  // Undo and redo do nothing while the button is down or an element is under construction; a
  // step that would not change the page (a snapshot equal to it) is passed over.
  void Undo();
  void Redo();

  // ---- Zoom and view commands ----
  void CenterOn(TFloatPoint p);
  void ZoomToRect(const TFloatRect& r);
  void ZoomIn();
  void ZoomOut();
  void ZoomPage();
  void ZoomElements();
  void ZoomSelection();
  void DrawingExtent(TFloatRect& r);
  void SetGrid(std::int32_t spacing);
  void SetBackgroundEditing(bool on);
  int LastBackgroundIndex() const;
  void BackgroundFirst();

  // ---- Further editing commands ----
  void SetElementSelected(TElement& e, bool flag);
  void SelectAll();
  void DeselectAll();
  void MakeComponent();
  void SplitComponent();
  void NudgeSelection(int direction);  // 1 right, 2 left, 3 down, 4 up
  void NewNode();
  void DeleteNode();
  void AlignSelection(int code);  // 1 to 6
  void ColorizeElements();
  void AddVerticalGuide();
  void AddHorizontalGuide();
  void DeleteMarkedGuides();
  void PrepareElementCanvas(TElement* e);  // the elements' OnSetupCanvas
  void ResolveTextVariable(TElement* e);   // the elements' OnTextChanged

  // ---- Library drop ----
  virtual void DragOver(QObject* source, int x, int y, vcl::TDragState state, bool& accept);
  void DropComponent(QObject* target);

  // ---- Image export, numbering ----
  void ExportImage();
  void SetupBitmapCanvas();
  void MakeMetafile(bool selectedOnly);
  void SetupMetafileCanvas();
  std::int32_t HighestNumber(const std::string& prefix);

  // The components of list in order, groups searched in place; not those inside components.
  std::vector<TBauteil*> CollectComponents(TElementList& list);
  // Renumbers the page's automatically numbered components in NumberOrder over a grid of
  // NumberGrid, continuing the numbers in used; one undo step.
  void AutoNumber(TUsedPrefixList& used, const TProgressEvent& progress = {});
  // Numbers the unmarked components of c whose bounds centre lies in cell (edges included).
  void AutoNumberCollect(const TFloatRect& cell, const std::vector<TBauteil*>& c,
                         TUsedPrefixList& used);

  // ---- Components list (components_list.cpp) ----
  // Builds the list of components into the list window, shows it modally and forgets the lists.
  void ShowComponentsList(const std::vector<TBauteil*>& components,
                          const std::vector<std::string>& pageNames);
  // Rebuilds from the lists being shown; nothing once the window has closed.
  void RefreshComponentsList();
  void BuildComponentsList(const std::vector<TBauteil*>& components,
                           const std::vector<std::string>& pageNames);
  // (prefix, count) of the listed components per exact prefix, in order of first occurrence.
  std::vector<std::pair<std::string, int>> CollectPrefixes(
      const std::vector<TBauteil*>& components);
  // The lines of one prefix's group into t, per component or collected by value.
  void ComponentsListPrefix(const std::string& prefix, bool collectValues,
                            std::vector<std::string>& t, const std::vector<TBauteil*>& components);

  // ---- Element-list and background blocks ----
  // Writes an element-list block of all elements, or of the selected ones.
  void SaveElements(vcl::TStream& s, bool selectedOnly);
  // Reads a block and appends its elements, with the editor's events. A stream that fails
  // inside the block raises EReadError (EFormatError for bad data); elements read before stay.
  void LoadElements(vcl::TStream& s);
  // The version marker of fileMagic, then the block of the background elements.
  void SaveBackgroundBlock(vcl::TStream& s, std::string_view fileMagic);
  void SaveBackground(vcl::TStream& s) { SaveBackgroundBlock(s, "TARVO50"); }
  // Reads a block (the marker already consumed), makes the appended elements background
  // elements and draws them.
  void AppendBackground(vcl::TStream& s);
  // Deletes the background layer except undeletable elements, as one undo step; guides stay.
  void DeleteBackground();

  // The events every element of the page carries.
  TElementEvents ElementEvents();

 protected:
  void Paint() override;

 private:
  void LoadToolCursors();
  void DestroyElements();
  // Moves one step from one history list to the other; false when there was none to take.
  bool StepHistory(std::vector<std::unique_ptr<vcl::TMemoryStream>>& from,
                   std::vector<std::unique_ptr<vcl::TMemoryStream>>& to);
  void ReplaceElements(vcl::TMemoryStream& snapshot);
  void ForgetElementReferences();
  void FireChange();

  TElementEvents events_;
};

}  // namespace tarvo
