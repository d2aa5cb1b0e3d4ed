/*
 * Gives a window its working parts: its place in a layer tree, the mapping between logical units
 * and device pixels, and drawing, captures, cursors, modal waits and default controls. A window
 * need not own a view; WinGetView climbs the parents to the nearest one, and the windows below it
 * share its contexts, nesting count and mouse trap. Drawing runs from logical coordinates through
 * the current WinEnv record to the context WinGetDC picks, or straight to the DXF writer while a
 * DXF capture runs. File-level state remembers which tool and font a context holds, and a stamp
 * that is bumped on changes makes those records stale. WinGetTempDC and WinReleaseTempDC must be
 * paired, because the count they keep decides when the screen is presented and when the shared
 * display context goes.
 */
#include "system/ui/winwindow.h"

#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "platform/gdi/fonts.h"
#include "platform/win/dc.h"
#include "platform/win/modal.h"
#include "platform/win/view.h"
#include "system/core/ini.h"
#include "system/core/seams.h"
#include "system/core/str_bounded.h"
#include "system/core/util.h"
#include "system/ui/bitmap.h"
#include "system/ui/dxf.h"
#include "system/ui/gdicache.h"
#include "system/ui/inplaceedit.h"
#include "system/ui/uierr.h"
#include "system/ui/winview.h"

namespace {

LONG gSerial = 0;
int gAlive = 0;
// Every window alive, so a walk can tell whether one it remembered still is.
std::unordered_set<const WinWindow*>& LiveWindows() {
  static std::unordered_set<const WinWindow*> live;
  return live;
}
// One tree per layer, made on demand by WinLayerTree, deleted and set back to null by
// WinLayerExit.
Tree* gTrees[3] = {nullptr, nullptr, nullptr};
// These windows are made with registration suppressed, so no tree owns them and WinLayerExit has
// to delete them itself.
WinWindow* gSentinels[4] = {nullptr, nullptr, nullptr, nullptr};
// While set, the constructor leaves a new window out of the layer trees, so layer walks do not
// meet it and no tree deletes it.
bool gSuppressRegistration = false;
bool gUpdateRunning = false;
WinWindow* gModalOwner = nullptr;
WinCommandTarget* gCommandTarget = nullptr;
// Counts changes of tool, font, mapping, monochrome and printing state. It starts at 1, above the
// 0 in an empty Applied record.
std::uint64_t gToolStamp = 1;
std::uint64_t gSpinStamp = 0;
bool gSpinStamped = false;

// The shared display context for windows without a view, and the number of open temporary uses.
struct DisplayContext {
  // The context is made on this image and members are destroyed in reverse order, so the image
  // must stay declared before dc.
  QImage image;
  std::unique_ptr<win::DC> dc;
};
std::unique_ptr<DisplayContext> gDisplay;
int gTempUses = 0;

// Which window's tool and font the context holds.
struct Applied {
  // Contexts and windows are recognised by address alone. The record must therefore be cleared
  // when either goes, or a new object at the same address would seem to hold the old tool already.
  win::DC* dc = nullptr;
  const WinWindow* window = nullptr;
  std::uint64_t stamp = 0;
};
Applied gToolApplied;

// Which native font the context holds.
struct FontApplied {
  win::DC* dc = nullptr;
  const gdi::Font* native = nullptr;
  std::uint64_t generation = 0;
};
FontApplied gFontApplied;

// The shared context lives only as long as a temporary use is open. It is forgotten before it is
// freed, because the applied-tool and applied-font records still compare its address.
void DropDisplayUnlessInUse() {
  if (gTempUses <= 0 && gDisplay) {
    WinDCForget(gDisplay->dc.get());
    gDisplay.reset();
  }
}

// Keeps a device coordinate within the range the canvas is given. The lower bound lies one further
// out than the upper, as in a two's complement range.
LONG Clamp(LONG v) {
  return std::clamp<LONG>(v, -kWinDeviceLimit - 1, kWinDeviceLimit);
}

// Ends the busy cursor at the next idle call, whether or not the window's own idle timer runs.
class BusyCursorEnd : public TmrTimer {
 public:
  BusyCursorEnd() : TmrTimer(eTmrIdle) {}
  ~BusyCursorEnd() override;
  // Qt keeps override cursors on a stack, so each push needs exactly one restore. The on_ flag
  // makes repeated Begin or End calls harmless to that balance.
  void Begin() {
    if (on_) return;
    on_ = true;
    if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TmrStart();
  }
  void End() {
    if (!on_) return;
    on_ = false;
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
  }
  bool TmrExpiry() override {
    End();
    TmrStop();
    return false;
  }
  bool On() const { return on_; }

 private:
  bool on_ = false;
};

// Made once and kept for the life of the process, so no timer is destroyed after the timer queues
// at exit.
BusyCursorEnd*& BusyCursor() {
  // Returned by reference so that the destructor can clear the pointer and WinCursorSet can make a
  // new object afterwards.
  static BusyCursorEnd* busy = nullptr;
  return busy;
}

BusyCursorEnd::~BusyCursorEnd() {
  End();
  // Whoever destroys it (the timer module's end), nothing may reach it afterwards.
  if (BusyCursor() == this) BusyCursor() = nullptr;
}

// An id outside the table sets known to false. The arrow returned with it is just a filler, and
// WinCursorSet then leaves the view's cursor as it is.
Qt::CursorShape SystemCursor(SHORT id, bool* known) {
  *known = true;
  switch (std::uint16_t(id)) {
    case 32512:
      return Qt::ArrowCursor;
    case 32513:
      return Qt::IBeamCursor;
    case 32514:
      return Qt::WaitCursor;
    case 32515:
      return Qt::CrossCursor;
    case 32516:
      return Qt::UpArrowCursor;
    case 32642:
      return Qt::SizeFDiagCursor;
    case 32643:
      return Qt::SizeBDiagCursor;
    case 32644:
      return Qt::SizeHorCursor;
    case 32645:
      return Qt::SizeVerCursor;
    case 32646:
      return Qt::SizeAllCursor;
    case 32649:
      return Qt::PointingHandCursor;
    case 32650:
      return Qt::BusyCursor;
    case 32651:
      return Qt::WhatsThisCursor;
    default:
      *known = false;
      return Qt::ArrowCursor;
  }
}

}  // namespace

struct WinWindow::Capture {
  // Declared before dc for the same reason as in DisplayContext: the context has to go before the
  // image it draws on.
  QImage image;
  std::unique_ptr<win::DC> dc;
  // Not freed with the capture. WinBitmapCaptureStop fills it and hands it to its caller, which
  // then has to delete it.
  BitBitmap* bitmap = nullptr;
  bool monochrome = false;
  WinView* view = nullptr;
};

// To be called before a context is destroyed. Without it a later context at the same address would
// be taken as already holding the tool and font, and would draw with its own defaults.
void WinDCForget(const win::DC* dc) {
  if (gToolApplied.dc == dc) gToolApplied = {};
  if (gFontApplied.dc == dc) gFontApplied = {};
}

// Out-of-range layers are clamped to 0 to 2, as the constructor does for layer_, so a window and
// its tree agree on the layer.
Tree& WinLayerTree(eWinLayer layer) {
  const int i = std::clamp(int(layer), 0, 2);
  if (!gTrees[i]) gTrees[i] = new Tree;
  return *gTrees[i];
}

int WinWindowCount() {
  return gAlive;
}

bool WinUpdateRunning() {
  return gUpdateRunning;
}

// Returns the former target so that a caller can put it back. The target is not owned here.
WinCommandTarget* WinCommandTargetSet(WinCommandTarget* target) {
  WinCommandTarget* old = gCommandTarget;
  gCommandTarget = target;
  return old;
}

WinCommandTarget* WinCommandTargetGet() {
  return gCommandTarget;
}

std::uint64_t WinToolStamp() {
  return gToolStamp;
}

// Makes the applied tool and the remembered native fonts stale in one step; they are worked out
// again at the next use, not here.
void WinToolStampBump() {
  ++gToolStamp;
}

// Construction and destruction.

WinWindow::WinWindow(TskKovaModule* module, WinWindow* parent, eWinLayer layer, eWinStyleHint hint,
                     eWinNavigate navigate, WinView* view)
    : TmrTimer(eTmrIdle),
      serial_(gSerial++),
      layer_(eWinLayer(std::clamp(int(layer), 0, 2))),
      module_(module),
      hint_(hint),
      navigate_(navigate),
      parent_(parent),
      view_(view) {
  ++gAlive;
  // Registered for suppressed windows too, since WinLayerTopToBottom and the edit shutdown test
  // addresses against this set.
  LiveWindows().insert(this);
  if (view_) view_->SetWinWindow(this);
  WinToolSystemGet(&tool_);
  WinFontDefaultGet(&font_);
  WinFontDefaultGet(&font2_);
  current_ = eWinEnvScreen;
  // Needs view_ and parent_ in place, because the resolution is read through the view. Without a
  // view this opens and closes the shared display context.
  WinEnvRecompute();
  // parent_ is kept whatever the tree does. Finding the view and passing on focus and size go
  // through parent_, even when the tree node is a root or is not registered at all.
  if (!gSuppressRegistration) {
    Tree& tree = WinLayerTree(layer_);
    // A parent in another layer cannot hold the node: the window becomes a root of its layer.
    TreeElement* node =
        parent_ && parent_->layer_ == layer_ && parent_->attached_ ? parent_ : nullptr;
    attached_ = tree.AttachChildAtTail(node, this);
  }
}

WinWindow::~WinWindow() {
  // The DXF file is closed while the window is still whole. WinDestroy stops the bitmap and
  // metafile captures but not this one.
  if (dxfCapture_) WinDXFCaptureStop();
  WinDestroy();
  // The children go first; each leaves this window's children list before it is deleted.
  while (TreeElement* child = static_cast<TreeElement*>(children.First())) {
    auto* w = static_cast<WinWindow*>(child);
    // The child is unlinked by hand and marked unattached, so the Detach in its own destructor
    // returns at once. Clearing parent_ keeps the child from climbing into this half-destroyed
    // window when it looks for a view.
    children.Detach(child);
    w->attached_ = false;
    w->parent_ = nullptr;
    delete w;
  }
  Detach();
  if (gModalOwner == this) gModalOwner = nullptr;
  // A window made later at this address could otherwise match the record and skip applying its own
  // tool.
  if (gToolApplied.window == this) gToolApplied = {};
  delete[] title_;
  title_ = nullptr;
  LiveWindows().erase(this);
  --gAlive;
}

// Takes the window out of its parent's list or, for a root, out of its layer tree. The attached_
// flag makes a second call do nothing, which the destructor relies on after a parent has already
// unlinked the child.
void WinWindow::Detach() {
  if (!attached_) return;
  attached_ = false;
  if (TreeElement::parent)
    static_cast<WinWindow*>(TreeElement::parent)->children.Detach(static_cast<TreeElement*>(this));
  else
    WinLayerTree(layer_).DetachChild(this);
  TreeElement::parent = nullptr;
}

bool WinWindow::TmrExpiry() {
  WinIdleExpiry();
  return false;
}

eWinWindow WinWindow::WinCreateRes(SHORT id) {
  cursor_[0] = kWinCursorArrow;
  // Slots 1 to 4 are the sequence WinCursorSpin steps through; slot 0 is the current cursor.
  cursor_[1] = 1050;
  cursor_[2] = 1051;
  cursor_[3] = 1052;
  cursor_[4] = 1053;
  resourceId_ = id;
  controlCount_ = 0;
  currentControl_ = defaultControl_ = 0;
  modalWaiting_ = false;
  // A capture left running would keep a context that nothing stops.
  delete WinBitmapCaptureStop();
  WinEnhMetaFileDelete(WinEMFCaptureStop());
  WinGdiCache::Instance().Flush();
  // Called here explicitly because WinScaleSet below returns early when the scale is already 1/1
  // and would then recompute nothing.
  WinEnvRecompute();
  WinOffsetSet(0, 0);
  WinScaleSet(1, 1);
  return eWinWindowSuccess;
}

// Takes down the native side and leaves the object alive. What needs the view goes first: the
// in-place edit, the mouse trap and the captures. Then the children follow, and the view last. The
// children stay in the list, to be deleted by the destructor. The inDestroy_ flag stops a call
// that comes back here while the view is closing.
void WinWindow::WinDestroy() {
  if (inDestroy_) return;
  inDestroy_ = true;
  if (inPlaceEdit_) WinEditTextInRectDestroy(inPlaceEdit_->Id());
  WinMouseTrapOff();
  delete WinBitmapCaptureStop();
  WinEnhMetaFileDelete(WinEMFCaptureStop());
  const int n = children.NumberOfElements();
  for (int i = 0; i < n; ++i) {
    auto* child = static_cast<TreeElement*>(children.GoToIndex(short(i)));
    if (child) static_cast<WinWindow*>(child)->WinDestroy();
  }
  WinView* v = WinGetView();
  if (v && v->GetWinWindow() == this) v->SetWinWindow(nullptr);
  if (view_) {
    // view_ is cleared before DestroyWindow, so anything the closing view calls back into no
    // longer finds it through this window.
    WinView* own = view_;
    view_ = nullptr;
    own->DestroyWindow();
  }
  inDestroy_ = false;
}

// Stops the idle timer and takes down the native side; the object itself is not deleted here.
// After WinClose has run WinDestroy once, view_ is already null and the second run finds no view
// of its own to close.
void WinWindow::WinDelayedDelete() {
  WinIdleStop();
  WinDestroy();
}

void WinWindow::WinClose() {
  WinDestroy();
  WinDelayedDelete();
}

ULONG WinWindow::WinHandleGet() {
  return handle_;
}
void WinWindow::WinHandleSet(ULONG handle) {
  handle_ = handle;
}

// The value WinEnvRecompute builds its screen mapping on. With a view it is read from the view's
// own context rather than through WinGetDC, so a running capture or print does not change it.
// Without one the shared display context answers, and a result of zero or less becomes 72.
LONG WinWindow::WinResolutionHeightGet() {
  WinView* v = WinGetView();
  if (v && v->Widget()) return v->Widget()->Context().PixelsPerInchX();
  LONG dpi = 72;
  if (win::DC* dc = WinGetTempDC()) dpi = dc->PixelsPerInchX();
  WinReleaseTempDC();
  return dpi > 0 ? dpi : 72;
}

LONG WinWindow::WinResolutionWidthGet() {
  return 0;
}
eWinLayer WinWindow::WinLayerGet() {
  return layer_;
}
void* WinWindow::WinAppDataGet() {
  return appData_;
}
void WinWindow::WinAppDataSet(void* data) {
  appData_ = data;
}
TskKovaModule* WinWindow::WinModule() {
  return module_;
}
WinWindow* WinWindow::WinParent() {
  return parent_;
}

void WinWindow::WinTitleGet(char* buffer, SHORT length) {
  if (!buffer || length <= 0) return;
  const char* t = title_ ? title_ : "";
  // Leaves room for the terminator: with length 5, the 8 letters of "Sentinel" are cut to min(8,
  // 4) = 4, giving "Sent" and a zero.
  const std::size_t n = std::min<std::size_t>(std::strlen(t), std::size_t(length) - 1);
  std::memcpy(buffer, t, n);
  buffer[n] = '\0';
}

// A null format gives an empty title. The text is bounded by the 1024-byte buffer, terminator
// included.
void WinWindow::WinTitleSet(const char* format, ...) {
  char text[1024] = {};
  if (format) {
    va_list ap;
    va_start(ap, format);
    StrFormatBounded(text, sizeof text, nullptr, format, ap);
    va_end(ap);
  }
  // The old title goes only after formatting is finished, so a caller may pass the current title
  // as an argument.
  delete[] title_;
  title_ = new char[std::strlen(text) + 1];
  std::strcpy(title_, text);
  auto show = [&](WinView* v) {
    if (!v || !v->Widget()) return;
    if (v->Frame())
      v->Frame()->TitleSet(text);
    else if (QWidget* top = v->TopLevel())
      top->setWindowTitle(QString::fromLatin1(text));
  };
  show(view_);
  // A child without a view of its own has a null view_, and its title is shown on the parent's
  // view. A child with its own view sets the title on both.
  if (parent_ && parent_->WinGetView() != view_) show(parent_->WinGetView());
}

// Modal waits.

void WinWindow::WinModalWait() {
  // Only a visible window of layer 0 without a parent can wait; for others the call returns at
  // once.
  if (parent_ || layer_ != eWinLayer0 || !WinIsVisible()) return;
  WinView* v = WinGetView();
  SeamsGet().TskIdleDisable();
  modalWaiting_ = true;
  if (QDialog* dialog = v ? v->Dialog() : nullptr) {
    win::ExecModal(*dialog);
  } else if (qGuiApp) {
    // Without a dialog the wait is a local event loop. It ends when WinModalExit clears
    // modalWaiting_ or when the window is no longer visible; both are tested after each batch of
    // events.
    QEventLoop loop;
    while (modalWaiting_ && WinIsVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Must be cleared before WinModalEnd, which looks for windows still waiting. If this one still
  // counted, idle work would stay disabled.
  modalWaiting_ = false;
  WinModalWaitDone();
  WinModalEnd();
}

bool WinWindow::WinModalWaiting() {
  return modalWaiting_;
}

// Ends both kinds of wait: the cleared flag stops the local event loop, and done(0) ends a
// dialog's modal run.
void WinWindow::WinModalExit() {
  if (!modalWaiting_) return;
  modalWaiting_ = false;
  WinView* v = WinGetView();
  if (QDialog* dialog = v ? v->Dialog() : nullptr) dialog->done(0);
}

void WinModalBegin() {
  SeamsGet().TskIdleDisable();
}

void WinModalOwnerSet(WinWindow* window) {
  gModalOwner = window;
}

void WinModalEnd() {
  gModalOwner = nullptr;
  WinWindow* w = nullptr;
  bool modal = false;
  // Idle work comes back only when no other window is still in a modal wait, so the end of an
  // inner wait does not enable it under an outer one.
  while (WinLayerTopToBottom(&w)) {
    if (!w->WinParent() && w->WinLayerGet() == eWinLayer0 && w->WinIsVisible() &&
        w->WinModalWaiting())
      modal = true;
  }
  if (!modal) SeamsGet().TskIdleEnable();
}

// Start with *window null and call until it returns false. The end leaves *window at the last
// window, so set it to null before starting again. All callers share one walk, and starting a
// second replaces the first, so walks must not be nested.
bool WinLayerTopToBottom(WinWindow** window) {
  if (!window) return false;
  // The walk: every window of layer 2, then 1, then 0, each layer in post-order. The position is
  // found again from the window handed out last, so windows made or deleted between calls do no
  // harm beyond being missed.
  struct Walk {
    std::vector<WinWindow*> order;
    std::size_t next = 0;
  };
  static Walk walk;
  // The order is copied from the trees once, at the start. Windows made later are missed, and
  // deleted ones are dropped by the test against the live set.
  if (!*window) {
    walk.order.clear();
    walk.next = 0;
    for (int layer = 2; layer >= 0; --layer) {
      if (!gTrees[layer]) continue;
      Tree& t = *gTrees[layer];
      // The tree's traversal position is reset before and after, so a position left by earlier use
      // cannot make the walk start halfway.
      t.SetCurrentNode(nullptr);
      while (TreeElement* e = t.DepthFirst()) walk.order.push_back(static_cast<WinWindow*>(e));
      t.SetCurrentNode(nullptr);
    }
  }
  while (walk.next < walk.order.size()) {
    WinWindow* w = walk.order[walk.next++];
    // Only windows still alive are handed out.
    const bool alive = LiveWindows().count(w) != 0;
    if (alive) {
      *window = w;
      return true;
    }
  }
  walk.order.clear();
  walk.next = 0;
  return false;
}

// Mapping.

void WinWindow::WinEnvMakeCurrent(eWinEnv which) {
  current_ = which;
  WinToolStampBump();
}

// Rebuilds the screen, picture and bitmap records; eWinEnvPrinter is not among them. Cached native
// objects were made for the old mapping, so the cache is flushed and the stamp bumped afterwards.
void WinWindow::WinEnvRecompute() {
  const LONG dpi = WinResolutionHeightGet();
  env_[eWinEnvScreen].ComputeScreen(dpi);
  env_[eWinEnvPicture].ComputePicture();
  env_[eWinEnvBitmap].ComputeScreen(dpi);
  WinGdiCache::Instance().Flush();
  WinToolStampBump();
}

void WinWindow::WinOffsetGet(LONG* h, LONG* v) {
  const WinEnv& e = env_[current_];
  if (h) *h = e.hOrigin;
  if (v) *v = e.vOrigin;
}

void WinWindow::WinOffsetSet(LONG h, LONG v) {
  WinEnv& e = env_[current_];
  e.hOrigin = h;
  e.vOrigin = v;
  e.ComputeDeviceOrigins();
}

void WinWindow::WinScaleGet(SHORT* numerator, SHORT* denominator) {
  const WinEnv& e = env_[current_];
  if (numerator) *numerator = e.scaleNum;
  if (denominator) *denominator = e.scaleDen;
}

// Non-positive values are ignored, which keeps zero out of later divisions. An unchanged scale
// returns early and saves the cache flush. Only the current record gets the new scale.
void WinWindow::WinScaleSet(SHORT numerator, SHORT denominator) {
  if (numerator <= 0 || denominator <= 0) return;
  WinEnv& e = env_[current_];
  if (e.scaleNum == numerator && e.scaleDen == denominator) return;
  e.scaleNum = numerator;
  e.scaleDen = denominator;
  WinEnvRecompute();
}

// Rounds a width to whole device pixels and back, so it equals what is really drawn. With
// hNum/hDen of 1/10, a width of 32 becomes 3 pixels and returns as 30.
LONG WinWindow::WinSnapWidth(LONG w) {
  const WinEnv& e = env_[current_];
  return WinScaleRound(WinScaleRound(w, e.hNum, e.hDen), e.hDen, e.hNum);
}

LONG WinWindow::WinSnapHeight(LONG h) {
  const WinEnv& e = env_[current_];
  return WinScaleRound(WinScaleRound(h, e.vNum, e.vDen), e.vDen, e.vNum);
}

// Moves a point by whole pixels: to device units, add, and back. Works on a copy of the record,
// whose ratio is replaced by 72 pixels per inch when useCurrent is false. A zero delta leaves the
// coordinate exactly as it was: at a ratio of 1/10 and no origin, 32 stays 32 with dh 0, but
// becomes 40 with dh 1.
void WinWindow::WinPixelAdjustPnt(bool useCurrent, LPNT* point, LONG dh, LONG dv) {
  if (!point) return;
  WinEnv e = env_[current_];
  if (!useCurrent) {
    e.hNum = e.vNum = 72;
    e.hDen = e.vDen = kWinUnitsPerInch;
  }
  if (dh) point->h = e.ToLogicalH(std::min(e.ToDeviceH(point->h), kWinDeviceLimit) + dh);
  if (dv) point->v = e.ToLogicalV(std::min(e.ToDeviceV(point->v), kWinDeviceLimit) + dv);
}

void WinWindow::WinPixelAdjustRect(bool useCurrent, LRCT* r, LONG dLeft, LONG dTop, LONG dRight,
                                   LONG dBottom) {
  if (!r) return;
  WinEnv e = env_[current_];
  if (!useCurrent) {
    e.hNum = e.vNum = 72;
    e.hDen = e.vDen = kWinUnitsPerInch;
  }
  // Limited before the delta is added, so a far-off coordinate does not overflow. Right and bottom
  // have their own pair of conversions, used in both directions.
  auto lim = [](LONG x) { return std::min(x, kWinDeviceLimit); };
  if (dLeft) r->left = e.ToLogicalH(lim(e.ToDeviceH(r->left)) + dLeft);
  if (dTop) r->top = e.ToLogicalV(lim(e.ToDeviceV(r->top)) + dTop);
  if (dRight) r->right = e.ToLogicalRight(lim(e.ToDeviceRight(r->right)) + dRight);
  if (dBottom) r->bottom = e.ToLogicalBottom(lim(e.ToDeviceBottom(r->bottom)) + dBottom);
}

void WinWindow::WinPrintExtentGet(LRCT& extent, int& pagesWide, int& pagesHigh, bool& fit) {
  extent = LRCT{};
  pagesWide = pagesHigh = 1;
  fit = true;
}

void WinWindow::WinPrintSetupChanged() {}

// While printing, WinUpdateRequired tests against this area instead of the clip, and the tool is
// worked out with printerDpi. The stamp is bumped so that no tool made for the former state is
// reused.
void WinWindow::WinPrintingSet(bool printing, const LRCT* area, int printerDpi) {
  printing_ = printing;
  printArea_ = area ? *area : LRCT{};
  printerDpi_ = printerDpi;
  WinToolStampBump();
}

// Every edge is clamped to the device range, so rectangles far outside the view stay valid for the
// canvas.
gdi::Rect WinWindow::ToDevice(const LRCT& r) const {
  const WinEnv& e = env_[current_];
  return {Clamp(e.ToDeviceH(r.left)), Clamp(e.ToDeviceV(r.top)), Clamp(e.ToDeviceRight(r.right)),
          Clamp(e.ToDeviceBottom(r.bottom))};
}

LRCT WinWindow::ToLogical(const gdi::Rect& r) const {
  const WinEnv& e = env_[current_];
  // LRCT is filled top, left, bottom, right and LPNT v before h, while gdi::Rect starts with left.
  // Mixing up the orders compiles without complaint.
  return {e.ToLogicalV(r.top), e.ToLogicalH(r.left), e.ToLogicalBottom(r.bottom),
          e.ToLogicalRight(r.right)};
}

LPNT WinWindow::ToLogical(gdi::Point p) const {
  const WinEnv& e = env_[current_];
  return {e.ToLogicalV(p.y), e.ToLogicalH(p.x)};
}

// Showing and placement.

bool WinWindow::WinFront() {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return false;
  v->Widget()->setFocus();
  if (QWidget* top = v->TopLevel()) {
    top->raise();
    top->activateWindow();
  }
  return true;
}

void WinWindow::WinShow() {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  v->Widget()->show();
  if (QWidget* top = v->TopLevel(); top && top != v->Widget()) top->show();
}

void WinWindow::WinHide() {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  // Where the view sits inside another top-level widget only that one is hidden; the view
  // disappears with it and returns when it is shown.
  if (QWidget* top = v->TopLevel(); top && top != v->Widget())
    top->hide();
  else
    v->Widget()->hide();
}

bool WinWindow::WinIsVisible() {
  WinView* v = WinGetView();
  return v && v->Widget() && win::IsVisible(v->Widget());
}

void WinWindow::WinShowState(eWinShow state) {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  WinFront();
  WinShow();
  QWidget* top = v->TopLevel();
  if (!top) return;
  switch (state) {
    case eWinShowMinimized:
      top->showMinimized();
      break;
    case eWinShowMaximized:
      top->showMaximized();
      break;
    default:
      top->showNormal();
      break;
  }
}

bool WinWindow::WinIsNormal() {
  WinView* v = WinGetView();
  return v && v->Widget() && v->Widget()->ShowCommand() == win::SW_SHOWNORMAL;
}

bool WinWindow::WinIsMaximized() {
  WinView* v = WinGetView();
  return v && v->Widget() && v->Widget()->ShowCommand() == win::SW_SHOWMAXIMIZED;
}

bool WinWindow::WinIsMinimized() {
  WinView* v = WinGetView();
  return v && v->Widget() && v->Widget()->ShowCommand() == win::SW_SHOWMINIMIZED;
}

// The client area in logical units of the current record, so it moves with the offset and grows or
// shrinks with the scale. Without a view the result is empty.
void WinWindow::WinRectClientGet(LRCT* rect) {
  if (!rect) return;
  *rect = LRCT{};
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  const QSize s = win::SizeOf(v->Widget());
  *rect = ToLogical(gdi::Rect{0, 0, s.width(), s.height()});
}

void WinWindow::WinRectOuterGet(LRCT* rect) {
  WinRectClientGet(rect);
}

void WinWindow::WinRectInvalidate(LONG left, LONG top, LONG right, LONG bottom) {
  LRCT r{top, left, bottom, right};
  WinRectInvalidate(&r);
}

void WinWindow::WinRectInvalidate(LRCT* rect) {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  if (!rect) {
    v->Widget()->Invalidate(nullptr, true);
    return;
  }
  const gdi::Rect d = ToDevice(*rect);
  v->Widget()->Invalidate(&d, false);
}

bool WinWindow::WinUpdateRequired(LRCT* rect) {
  if (!rect) return false;
  // Strict comparisons: rectangles that merely touch do not overlap. For 0 to 10 and 10 to 20 the
  // test 10 < 10 fails.
  const auto overlaps = [](const LRCT& a, const LRCT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  if (printing_) return overlaps(*rect, printArea_);
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return false;
  win::DC& dc = v->Widget()->Context();
  const gdi::Rect d = ToDevice(*rect);
  if (d.IsEmpty()) return false;
  // During a paint the clip region says what has to be drawn; without one, whatever lies in the
  // view counts as needed.
  const gdi::Region* clip = dc.canvas().ClipRegion();
  const QRect q(d.left, d.top, d.Width(), d.Height());
  if (clip) return clip->qregion().intersects(q);
  return q.intersects(win::RectOf(v->Widget()));
}

void WinWindow::WinUpdateDoNow() {
  WinView* v = WinGetView();
  if (v && v->Widget()) v->Widget()->UpdateNow();
}

// Device contexts.

WinView* WinWindow::WinGetView() {
  // The nearest view wins: a window's own first, then that of the closest ancestor.
  if (view_) return view_;
  if (parent_) return parent_->WinGetView();
  return nullptr;
}

// The order of choice is capture, print, then the view's screen context, so drawing code need not
// know where it draws. Without a view the shared 1 by 1 display context serves for measuring,
// unless viewOnly asks for null. Outside a temporary use that context is dropped at the next call,
// so its pointer must not be kept.
win::DC* WinWindow::WinGetDC(bool viewOnly) {
  DropDisplayUnlessInUse();
  WinView* v = WinGetView();
  if (v && v->Widget()) {
    if (v->captureDC) return v->captureDC;
    if (v->printDC) return v->printDC;
    // A non-null cachedDC also records that the screen was asked for; WinDrawingDone presents the
    // view only then.
    if (!v->cachedDC) v->cachedDC = &v->Widget()->Context();
    return v->cachedDC;
  }
  if (viewOnly) return nullptr;
  if (!gDisplay) {
    try {
      auto d = std::make_unique<DisplayContext>();
      d->image = QImage(1, 1, QImage::Format_RGB32);
      const int ppi = win::ScreenPixelsPerInch(nullptr);
      win::SetPixelsPerInch(d->image, ppi, ppi);
      d->dc = std::make_unique<win::DC>(d->image);
      // Assigned only once everything is built, so a failure leaves gDisplay null and the next
      // call tries again.
      gDisplay = std::move(d);
    } catch (...) {
      throw std::runtime_error("WinWindow::WinGetDC couldn't create DC");
    }
  }
  return gDisplay->dc.get();
}

// The use is counted before WinGetDC runs, because WinGetDC drops the shared context while no use
// is open. Call WinReleaseTempDC even when the result is null, since both counts have gone up by
// then.
win::DC* WinWindow::WinGetTempDC() {
  WinDrawingStart();
  ++gTempUses;
  return WinGetDC(false);
}

void WinWindow::WinReleaseTempDC() {
  // Counted down before WinDrawingDone, which is what frees the shared context once the last use
  // has ended.
  if (gTempUses > 0) --gTempUses;
  WinDrawingDone();
}

void WinWindow::WinDrawingStart() {
  if (WinView* v = WinGetView()) ++v->nesting;
}

// Only the outermost call presents. Two starts, some drawing and two dones take nesting 1, 2, 1, 0
// and give one Present at the 0. An unmatched call is brought back to 0, so the count does not
// stay negative and spoil later pairs.
void WinWindow::WinDrawingDone() {
  DropDisplayUnlessInUse();
  WinView* v = WinGetView();
  if (!v) return;
  if (--v->nesting <= 0) {
    v->nesting = 0;
    if (v->cachedDC) {
      v->cachedDC = nullptr;
      if (v->Widget()) v->Widget()->Present();
    }
  }
}

// Here the coordinates are passed through unchanged and false is returned. WinTranslateRect
// depends on the result and with this version leaves its output untouched.
bool WinWindow::WinTranslatePnt(WinWindow*, LPNT* out, LONG v, LONG h) {
  if (out) *out = LPNT{v, h};
  return false;
}

bool WinWindow::WinTranslateRect(WinWindow* other, LRCT* out, LRCT* rect) {
  if (!rect) return false;
  LPNT a, b;
  if (!WinTranslatePnt(other, &a, rect->top, rect->left)) return false;
  if (!WinTranslatePnt(other, &b, rect->bottom, rect->right)) return false;
  if (out) {
    // The edges are sorted after translation, so the result is a proper rectangle even if a
    // translation swaps them.
    out->top = std::min(a.v, b.v);
    out->bottom = std::max(a.v, b.v);
    out->left = std::min(a.h, b.h);
    out->right = std::max(a.h, b.h);
  }
  return true;
}

namespace {

// Logical distances of the screen record and back, without origins: for rectangles of native
// windows.
LONG PixelsOf(const WinEnv& e, LONG logical) {
  return WinScaleRound(logical, e.hNum, e.hDen);
}
LONG LogicalOf(const WinEnv& e, LONG pixels) {
  return WinScaleRound(pixels, e.hDen, e.hNum);
}

}  // namespace

// Moves only a window with a view of its own; a child drawn in its parent's view is left alone.
// The screen record is used without its origins, since this is the place of a native window and
// not of its contents. Width and height are at least 1 pixel.
void WinWindow::WinMove(LRCT* rect) {
  if (!rect || !view_ || !view_->Widget()) return;
  const WinEnv& e = env_[eWinEnvScreen];
  QWidget* target = view_->TopLevel() ? view_->TopLevel() : view_->Widget();
  const QRect r(PixelsOf(e, rect->left), PixelsOf(e, rect->top),
                std::max<LONG>(1, PixelsOf(e, rect->right - rect->left)),
                std::max<LONG>(1, PixelsOf(e, rect->bottom - rect->top)));
  target->setGeometry(r);
}

void WinWindow::WinMoveWithScrollBars(LRCT*) {}

bool WinWindow::WinPositionIniSet(eIniFile file, const char* section, const char* key) {
  if (!view_ || !view_->Widget() || !key) return false;
  const int show = view_->Widget()->ShowCommand();
  const int state = show == win::SW_SHOWMINIMIZED   ? eWinShowMinimized
                    : show == win::SW_SHOWMAXIMIZED ? eWinShowMaximized
                                                    : eWinShowNormal;
  // The normal rectangle is stored, not the current one, so a maximized or minimized window can be
  // restored to its usual size. It is in pixels, and key "Main" gives the entries "Main_State" and
  // "Main_Rect".
  const QRect r = view_->Widget()->NormalRect();
  const std::string k(key);
  const bool a = IniSetInt(file, section, (k + "_State").c_str(), state);
  const bool b = IniSetRect(file, section, (k + "_Rect").c_str(),
                            LRCT{r.top(), r.left(), r.top() + r.height(), r.left() + r.width()});
  return a && b;
}

bool WinWindow::WinPositionIniGet(eWinShow* state, bool keepSize, eIniFile file,
                                  const char* section, const char* key) {
  if (!key) return false;
  const std::string k(key);
  if (state) {
    int s = 0;
    IniGetInt(file, section, (k + "_State").c_str(), 0, s);
    *state = s == 1 ? eWinShowMinimized : s == 2 ? eWinShowMaximized : eWinShowNormal;
  }
  LRCT r{};
  // Without a stored rectangle the result is false, though state has been set by then. With a
  // rectangle but no view there is nothing to move, and the result is true.
  if (!IniGetRect(file, section, (k + "_Rect").c_str(), LRCT{}, r)) return false;
  if (!view_ || !view_->Widget()) return true;
  QWidget* target = view_->TopLevel() ? view_->TopLevel() : view_->Widget();
  // A stored rectangle that is empty or absurd keeps the current size.
  const bool usable = r.right > r.left && r.bottom > r.top && r.right - r.left <= 32767 &&
                      r.bottom - r.top <= 32767;
  if (keepSize || !usable)
    win::MoveTo(target, r.left, r.top);
  else
    target->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Each edge in turn is pulled inside, the others kept.
  const eWinPos k2 = eWinPosKeepSize, in = eWinPosPullInside;
  // The order right, bottom, left, top matters for a window too large for the screen, because the
  // later pulls win. On a screen from 0 to 1000, a window from 0 to 1200 first gets right 1000 and
  // left -200; the left pull then makes it 0 to 1200, so its top left corner stays in reach.
  WinPosition(nullptr, nullptr, k2, 0, k2, 0, in, 0, k2, 0);
  WinPosition(nullptr, nullptr, k2, 0, k2, 0, k2, 0, in, 0);
  WinPosition(nullptr, nullptr, in, 0, k2, 0, k2, 0, k2, 0);
  WinPosition(nullptr, nullptr, k2, 0, in, 0, k2, 0, k2, 0);
  return true;
}

// Places each edge by its mode against a container: the parent's client area, or the available
// screen area for a window without a parent. Margins are percentages of the container's extent.
// The two rectangle arguments are not used. The result goes through WinMove, so it has an effect
// only for a window with its own view.
void WinWindow::WinPosition(LRCT*, LRCT*, eWinPos leftMode, SHORT leftMargin, eWinPos topMode,
                            SHORT topMargin, eWinPos rightMode, SHORT rightMargin,
                            eWinPos bottomMode, SHORT bottomMargin) {
  LRCT container{};
  LRCT win{};
  const WinEnv& e = env_[eWinEnvScreen];
  auto toLogical = [&](const QRect& q) {
    return LRCT{LogicalOf(e, q.top()), LogicalOf(e, q.left()), LogicalOf(e, q.top() + q.height()),
                LogicalOf(e, q.left() + q.width())};
  };
  if (parent_) {
    parent_->WinRectClientGet(&container);
    if (view_ && view_->Widget()) {
      win = toLogical(win::GeometryOf(view_->Widget()));
    } else {
      WinRectOuterGet(&win);
    }
  } else {
    // A top-level window is placed against the screen it is on.
    if (!view_ || !view_->Widget()) return;
    QWidget* top = view_->TopLevel() ? view_->TopLevel() : view_->Widget();
    win = toLogical(win::GeometryOf(top));
    container = toLogical(win::ScreenAvailableFor(win::GeometryOf(top)));
  }
  // Measured before the edges move: centring needs the size, and the keep-size modes rebuild one
  // edge from it at the end.
  const LONG w = win.right - win.left, h = win.bottom - win.top;
  auto place = [](LONG& lo, LONG& hi, bool low, eWinPos mode, SHORT margin, LONG cLo, LONG cHi,
                  LONG size) {
    const LONG extent = cHi - cLo;
    // The product is formed in 64 bits so it cannot overflow. A margin of 10 in an extent of 800
    // gives 80, so the low edge lands 80 in from the start and the high edge 80 before the end.
    const LONG m = LONG(std::int64_t(margin) * extent / 100);
    LONG& edge = low ? lo : hi;
    switch (mode) {
      case eWinPosCentre:
        // With extent 800 and size 200 the low edge goes to 300 and the high edge to 500, so
        // centring either edge gives the same place.
        edge = low ? cLo + (extent - size) / 2 : cHi - (extent - size) / 2;
        break;
      case eWinPosMargin:
        edge = low ? cLo + m : cHi - m;
        break;
      case eWinPosMarginOutside:
        // Moves an edge only when it lies beyond its own side of the container. eWinPosPullInside
        // also catches an edge past the far side: in 0 to 800 with margin 10, a low edge at 900
        // comes back to 720.
        if (low ? edge < cLo : edge > cHi) edge = low ? cLo + m : cHi - m;
        break;
      case eWinPosPullInside:
        if (low) {
          if (edge < cLo)
            edge = cLo + m;
          else if (edge > cHi)
            edge = cHi - m;
        } else {
          if (edge > cHi)
            edge = cHi - m;
          else if (edge < cLo)
            edge = cLo + m;
        }
        break;
      default:
        break;
    }
  };
  place(win.left, win.right, true, leftMode, leftMargin, container.left, container.right, w);
  place(win.left, win.right, false, rightMode, rightMargin, container.left, container.right, w);
  place(win.top, win.bottom, true, topMode, topMargin, container.top, container.bottom, h);
  place(win.top, win.bottom, false, bottomMode, bottomMargin, container.top, container.bottom, h);
  // Keeping the size comes last, from the edges placed above.
  if (leftMode == eWinPosKeepSize) win.left = win.right - w;
  if (rightMode == eWinPosKeepSize) win.right = win.left + w;
  if (topMode == eWinPosKeepSize) win.top = win.bottom - h;
  if (bottomMode == eWinPosKeepSize) win.bottom = win.top + h;
  WinMove(&win);
}

// Idle, mouse, captures.

void WinWindow::WinIdleStart() {
  TmrStart();
}
void WinWindow::WinIdleStop() {
  TmrStop();
}

bool WinWindow::WinMouseInClient() {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return false;
  return win::RectOf(v->Widget()).contains(v->Widget()->mapFromGlobal(QCursor::pos()));
}

void WinWindow::WinMouseMoveOn() {
  // Bit 0 set means that mouse moves are off; the other bits are left alone.
  mouseMoveFlags_ &= ~1u;
}
void WinWindow::WinMouseMoveOff() {
  mouseMoveFlags_ |= 1u;
}
// The mouse trap: the view hands every mouse message to the trapping window, wherever the
// pointer is, until the window lets go or goes.
void WinWindow::WinMouseTrapOn() {
  WinView* v = WinGetView();
  if (!v) return;
  v->mouseTrap = this;
  // The native grab is taken only for a visible widget, as Qt requires; the trap in the view is
  // set in either case.
  if (win::View* w = v->Widget(); w && win::IsVisible(w)) w->grabMouse();
}
void WinWindow::WinMouseTrapOff() {
  WinView* v = WinGetView();
  // Only the window that holds the trap can release it, so a child being destroyed does not end
  // the trap of another window in the same view.
  if (!v || v->mouseTrap != this) return;
  v->mouseTrap = nullptr;
  if (win::View* w = v->Widget(); w && QWidget::mouseGrabber() == w) w->releaseMouse();
}
WinWindow* WinWindow::WinMouseTrapGet(const WinView* view) {
  return view ? view->mouseTrap : nullptr;
}
void WinWindow::WinEditTextInRectDestroyAll() {
  if (inPlaceEdit_) WinEditTextInRectDestroy(inPlaceEdit_->Id());
  // A report may close windows: only children still alive are asked.
  std::vector<WinWindow*> kids;
  const int n = children.NumberOfElements();
  for (int i = 0; i < n; ++i)
    if (auto* child = static_cast<TreeElement*>(children.GoToIndex(short(i))))
      kids.push_back(static_cast<WinWindow*>(child));
  for (WinWindow* child : kids)
    if (LiveWindows().count(child)) child->WinEditTextInRectDestroyAll();
}

// Redirects drawing in this view into an image until WinBitmapCaptureStop. A view takes one
// capture at a time, since its captureDC has a single place; a second start is refused.
bool WinWindow::WinBitmapCaptureStart(LRCT* rect, bool monochrome) {
  WinView* v = WinGetView();
  if (!rect || !v || !v->Widget() || capture_ || v->captureDC) return false;
  const gdi::Rect d = ToDevice(*rect);
  // At most 2^26 pixels, which is 8192 by 8192 or 256 MB at four bytes each. The product is formed
  // in 64 bits so that a huge rectangle cannot wrap to a small number.
  if (d.IsEmpty() || std::int64_t(d.Width()) * d.Height() > (std::int64_t(1) << 26)) return false;
  auto c = std::make_unique<Capture>();
  c->image = QImage(d.Width(), d.Height(), QImage::Format_RGB32);
  if (c->image.isNull()) return false;
  c->image.fill(Qt::white);
  const int ppi = v->Widget()->Context().PixelsPerInchX();
  win::SetPixelsPerInch(c->image, ppi, ppi);
  try {
    c->dc = std::make_unique<win::DC>(c->image);
  } catch (...) {
    throw std::runtime_error("WinWindow::WinBitmapCaptureStart");
  }
  // Shifts drawing so that the rectangle's corner falls on pixel 0, 0 of the image. With d.left at
  // 100, device position 130 lands in column 30.
  c->dc->canvas().SetWindowOrg(d.left, d.top);
  c->monochrome = monochrome;
  c->bitmap = new BitBitmap(module_);
  c->view = v;
  v->captureDC = c->dc.get();
  // Offset and scale are taken over from the screen record, so the capture shows what the screen
  // shows.
  env_[eWinEnvBitmap] = env_[eWinEnvScreen];
  current_ = eWinEnvBitmap;
  WinEnvRecompute();
  capture_ = c.release();
  return true;
}

BitBitmap* WinWindow::WinBitmapCaptureStop() {
  if (!capture_) return nullptr;
  std::unique_ptr<Capture> c(capture_);
  capture_ = nullptr;
  // Pending drawing has to reach the image before it is converted or handed over.
  c->dc->Flush();
  if (WinView::Alive(c->view, c->view ? c->view->Generation() : 0) &&
      c->view->captureDC == c->dc.get())
    c->view->captureDC = nullptr;
  // Needed before c goes out of scope and destroys the context.
  WinDCForget(c->dc.get());
  QImage image = c->monochrome ? c->image.convertToFormat(QImage::Format_Mono) : c->image;
  c->bitmap->Adopt(std::move(image));
  WinEnvMakeCurrent(eWinEnvScreen);
  return c->bitmap;
}

// While dxfCapture_ is set, lines, shapes and text go to the writer in logical units and need no
// device context. Round rectangles, bitmaps and clipping are skipped.
bool WinWindow::WinDXFCaptureStart(LRCT* rect, const char* fileName, bool monochrome) {
  if (dxfCapture_ || !rect || !fileName || !*fileName) {
    UiErr(eErrorLevelMedium, kUiFileWindow, 2);
    return false;
  }
  // Without a main frame there is only no progress to show; the capture runs all the same.
  UtlProgressOpen("%s", "Writing DXF");
  dxfCapture_ = new CTurboDXF(monochrome);
  dxfCapture_->Open(fileName, *rect);
  return true;
}
bool WinWindow::WinDXFCaptureStop() {
  if (!dxfCapture_) return false;
  CTurboDXF* writer = dxfCapture_;
  // Cleared before the file is closed, so drawing from here on goes to the device again and a
  // second stop returns false.
  dxfCapture_ = nullptr;
  UtlProgressClose();
  const bool written = writer->Close();
  delete writer;
  if (!written) UiErr(eErrorLevelMedium, kUiFileWindow, 5);
  return written;
}
bool WinWindow::WinDXFStartBlocks() {
  return dxfCapture_ && dxfCapture_->StartBlocks();
}
bool WinWindow::WinDXFEndBlocks() {
  return dxfCapture_ && dxfCapture_->EndBlocks();
}
bool WinWindow::WinPictureCaptureStart(LRCT*) {
  UiErr(eErrorLevelMedium, kUiFileWindow, 3);
  return false;
}
PicPicture* WinWindow::WinPictureCaptureStop() {
  return nullptr;
}

// Cursors.

void WinWindow::WinCaretOn() {}
void WinWindow::WinCaretOff() {}
void WinWindow::WinCaretDimensionSet(LONG, LONG) {}

void WinWindow::WinCursorSet(SHORT id) {
  if (id == 0) return;
  // The wait cursor is an override on top and is not stored in cursor_[0], so the window's own
  // cursor reappears when it ends. waitCursor_ is set just in the window that started it.
  if (id == kWinCursorWait) {
    WinView* v = WinGetView();
    if (!v) return;
    BusyCursorEnd*& busy = BusyCursor();
    if (!busy) busy = new BusyCursorEnd;
    if (busy->On()) return;  // once, however often it is asked for
    busy->Begin();
    waitCursor_ = true;
    return;
  }
  cursor_[0] = id;
  WinCursorSet();
}

void WinWindow::WinCursorSet() {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  bool known = false;
  const Qt::CursorShape shape = SystemCursor(cursor_[0], &known);
  // Cursors of the application's resources come with the module host; until then the view keeps
  // the cursor it has.
  if (known) v->Widget()->setCursor(shape);
}

void WinWindow::WinCursorSpinSet(SHORT a, SHORT b, SHORT c, SHORT d) {
  cursor_[1] = a;
  cursor_[2] = b;
  cursor_[3] = c;
  cursor_[4] = d;
}

// Steps through slots 1, 2, 3, 4 and back to 1; a cursor outside the sequence also starts at slot
// 1. The time stamp is shared by all windows, so calls less than 100 apart on the TmrElapse clock
// do nothing.
void WinWindow::WinCursorSpin() {
  const std::uint64_t now = TmrElapse();
  if (gSpinStamped && now - gSpinStamp < 100) return;
  gSpinStamped = true;
  gSpinStamp = now;
  SHORT next = cursor_[1];
  if (cursor_[0] == cursor_[1])
    next = cursor_[2];
  else if (cursor_[0] == cursor_[2])
    next = cursor_[3];
  else if (cursor_[0] == cursor_[3])
    next = cursor_[4];
  WinCursorSet(next);
}

// Fonts and tools.

void WinWindow::WinFontGet(WinFont* font) {
  if (font) *font = font_;
}

void WinWindow::WinFontSet(WinFont* font) {
  if (!font) return;
  font_ = *font;
  WinToolStampBump();
  // The font is selected at once, not at the next drawing, so that WinFontMetrics answers for the
  // new font right away.
  if (win::DC* dc = WinGetTempDC()) SelectFont(*dc);
  WinReleaseTempDC();
}

// Works through three separate memories: the native font for this window's font and mapping, the
// font the context holds, and the metrics. Each has its own test, because another window may have
// used the context while this window's font stayed the same.
void WinWindow::SelectFont(win::DC& dc) {
  gdi::Canvas& c = dc.canvas();
  const int dpiY = dc.PixelsPerInchY();
  const std::uint64_t nativeGeneration = WinNativeFontGeneration();
  // The cache is asked again only when the font, the mappings or the device changed.
  if (!nativeFont_ || nativeStamp_ != gToolStamp || nativeGeneration_ != nativeGeneration ||
      nativeDpi_ != dpiY) {
    nativeFont_ = &WinNativeFont(font_, env_[current_], dpiY);
    nativeStamp_ = gToolStamp;
    nativeGeneration_ = nativeGeneration;
    nativeDpi_ = dpiY;
  }
  const gdi::Font& native = *nativeFont_;
  const gdi::Color colour = WinColorRGB(monochrome_ ? kWinColorBlack : font_.textColor);
  // Read again because the lookup above may itself have changed the cache. nativeGeneration_ keeps
  // the value from before the lookup, so after such a change the cache is simply asked once more
  // next time.
  const std::uint64_t generation = WinNativeFontGeneration();
  if (gFontApplied.dc != &dc || gFontApplied.native != &native ||
      gFontApplied.generation != generation || c.font.color != colour) {
    c.font = native;
    c.font.color = colour;
    gFontApplied = {&dc, &native, generation};
  }
  // The metrics are those of the entry measured last, while it lives.
  if (metricsFont_ == &native && metricsGeneration_ == generation &&
      metricsEnv_ == (std::int64_t(env_[current_].vNum) << 32 | std::uint32_t(env_[current_].vDen)))
    return;
  metricsFont_ = &native;
  metricsGeneration_ = generation;
  // Packs the vertical ratio into one number, vNum in the upper and vDen in the lower 32 bits,
  // since the logical metrics depend on it as well as on the font.
  metricsEnv_ = std::int64_t(env_[current_].vNum) << 32 | std::uint32_t(env_[current_].vDen);
  const QFontMetrics m(gdi::QtFont(native));
  const WinEnv& e = env_[current_];
  const int height = m.ascent() + m.descent();
  // A negative native height gives the character height without leading. With height -12, ascent
  // 12 and descent 3 the line is 15 and the leading 15 - 12 = 3. Otherwise the leading comes out
  // as 0.
  const int leading = std::max(0, height - (native.height < 0 ? -native.height : height));
  metrics_[0] = WinScaleRound(height, e.vDen, e.vNum);
  metrics_[1] = WinScaleRound(leading, e.vDen, e.vNum);
  metrics_[2] = WinScaleRound(m.ascent(), e.vDen, e.vNum);
  metrics_[3] = WinScaleRound(m.descent(), e.vDen, e.vNum);
  // A font without usable metrics reports 1 throughout, so line heights do not collapse to zero.
  if (height <= 0) metrics_[0] = metrics_[1] = metrics_[2] = metrics_[3] = 1;
}

// The result belongs to the font cache: do not delete it, and do not keep it across a flush such
// as the one in WinEnvRecompute.
const gdi::Font* WinWindow::WinFontGetNativeFont(WinFont* font) {
  if (!font) return nullptr;
  win::DC* dc = WinGetTempDC();
  const gdi::Font* native =
      dc ? &WinNativeFont(*font, env_[current_], dc->PixelsPerInchY()) : nullptr;
  WinReleaseTempDC();
  return native;
}

// Reports the values of the last SelectFont, which WinFontSet, WinTextBounds and WinDrawText run.
// A change of scale alone does not refresh them.
void WinWindow::WinFontMetrics(LONG* height, LONG* leading, LONG* ascent, LONG* descent) {
  if (height) *height = metrics_[0];
  if (leading) *leading = metrics_[1];
  if (ascent) *ascent = metrics_[2];
  if (descent) *descent = metrics_[3];
}

LONG WinWindow::WinTextWidth(const char* text, SHORT length) {
  LONG w = 0;
  if (!WinTextBounds(text, length, &w, nullptr, false, false)) return 0;
  return w;
}

LONG WinWindow::WinTextWidth(const CString& text) {
  return WinTextWidth(text.c_str(), SHORT(std::min<std::size_t>(text.size(), 32767)));
}

// Measures text of one or more lines; CR, LF and CR LF each count as one break. The width is that
// of the widest line, the height the line height times the count. Empty or null text gives 0 by 0
// and still returns true.
bool WinWindow::WinTextBounds(const char* text, SHORT length, LONG* width, LONG* height,
                              bool countTrailingBreak, bool addLine) {
  if (width) *width = 0;
  if (height) *height = 0;
  win::DC* dc = WinGetTempDC();
  if (!dc) {
    WinReleaseTempDC();
    return false;
  }
  SelectFont(*dc);
  const std::size_t n = text && length > 0 ? strnlen(text, std::size_t(length)) : 0;
  if (n == 0) {
    WinReleaseTempDC();
    return true;
  }
  LONG widest = 0, lines = 0;
  std::size_t start = 0;
  // Runs one step past the text to close the last line. For "ab\r\ncd\n" it measures "ab", "cd"
  // and an empty piece, so lines is 3. The trailing break takes one off, giving 2, or 3 again with
  // countTrailingBreak.
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < n && text[i] != '\r' && text[i] != '\n') continue;
    const gdi::Size s = dc->canvas().TextExtent(std::string_view(text + start, i - start));
    widest = std::max<LONG>(widest, s.cx);
    ++lines;
    if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A break at the very end starts no line of its own unless asked to.
  const bool trailing = text[n - 1] == '\r' || text[n - 1] == '\n';
  if (trailing) --lines;
  LONG count = lines + (addLine ? 1 : 0) + (countTrailingBreak && trailing ? 1 : 0);
  const WinEnv& e = env_[current_];
  if (width) *width = WinScaleRound(widest, e.hDen, e.hNum);
  if (height) *height = metrics_[0] * count;
  WinReleaseTempDC();
  return true;
}

void WinWindow::WinToolGet(WinTool* tool) {
  if (tool) *tool = tool_;
}

void WinWindow::WinToolSet(WinTool* tool) {
  if (!tool) return;
  tool_ = *tool;
  WinToolStampBump();
  WinView* v = WinGetView();
  // With a context open the tool takes effect now; otherwise DrawBegin applies it when something
  // is drawn.
  if (v && (v->captureDC || v->printDC || v->cachedDC)) ApplyTool(*WinGetDC(true));
}

void WinWindow::WinSetMonochrome(bool on) {
  monochrome_ = on;
  WinToolStampBump();
}

// Does nothing while the same context still holds this window's tool and the stamp has not moved.
// Code that changes the canvas pen or brush directly must therefore put it back, as WinDrawText
// does.
void WinWindow::ApplyTool(win::DC& dc) {
  if (gToolApplied.dc == &dc && gToolApplied.window == this && gToolApplied.stamp == gToolStamp)
    return;
  const WinDeviceTool t =
      WinToolApply(tool_, env_[current_], monochrome_, current_ == eWinEnvPrinter, printerDpi_);
  gdi::Canvas& c = dc.canvas();
  c.pen = t.pen;
  c.brush = t.brush;
  c.SetBkMode(gdi::OPAQUE);
  gToolApplied = {&dc, this, gToolStamp};
}

void WinWindow::WinClipGet(LRCT* rect) {
  if (!rect) return;
  *rect = LRCT{};
  win::DC* dc = WinGetTempDC();
  if (dc) *rect = ToLogical(dc->canvas().ClipBox());
  WinReleaseTempDC();
}

// Successive calls can only narrow the clip: 0 to 100 followed by 50 to 200 leaves 50 to 100. Pass
// null first to widen it again, which removes the whole clip, including one that was there before
// this window set its own.
void WinWindow::WinClipSet(LRCT* rect) {
  if (dxfCapture_) return;  // a DXF file has no clipping
  win::DC* dc = WinGetDC(true);
  if (!dc) return;
  gdi::Canvas& c = dc->canvas();
  if (!rect) {
    c.SelectClipRegion(nullptr);
    return;
  }
  const gdi::Rect d = ToDevice(*rect);
  // The capture's window origin shifts what the canvas sees; clip regions are device pixels.
  const gdi::Point o = c.LPtoDP({d.left, d.top});
  gdi::Region r = gdi::Region::FromRect(o.x, o.y, o.x + d.Width(), o.y + d.Height());
  if (const gdi::Region* old = c.ClipRegion()) r.Intersect(*old);
  c.SelectClipRegion(&r);
}

// Primitives.

win::DC* WinWindow::DrawBegin() {
  win::DC* dc = WinGetDC(true);
  if (!dc) return nullptr;
  ApplyTool(*dc);
  return dc;
}

void WinWindow::DrawEnd(win::DC* dc) {
  WinView* v = WinGetView();
  // The view is told of drawing only when it went to its own screen context; a capture or print
  // context does not concern it.
  if (v && v->Widget() && dc == &v->Widget()->Context()) v->Widget()->Drawn();
}

// Sets the canvas position where the next WinDrawLine starts. Nothing is drawn, so neither the
// tool nor DrawEnd is needed.
void WinWindow::WinMoveTo(LONG h, LONG v) {
  if (dxfCapture_) {
    dxfCapture_->MoveTo(h, v);
    return;
  }
  win::DC* dc = WinGetDC(true);
  if (!dc) return;
  const WinEnv& e = env_[current_];
  dc->canvas().MoveTo(Clamp(e.ToDeviceH(h)), Clamp(e.ToDeviceV(v)));
}

void WinWindow::WinMoveTo(LPNT point) {
  WinMoveTo(point.h, point.v);
}

void WinWindow::WinDrawLine(LONG h, LONG v) {
  if (dxfCapture_) {
    dxfCapture_->Line(h, v, tool_);
    return;
  }
  win::DC* dc = DrawBegin();
  if (!dc) return;
  const WinEnv& e = env_[current_];
  dc->canvas().LineTo(Clamp(e.ToDeviceH(h)), Clamp(e.ToDeviceV(v)));
  DrawEnd(dc);
}

void WinWindow::WinDrawLine(LPNT point) {
  WinDrawLine(point.h, point.v);
}

void WinWindow::WinDrawRect(LONG left, LONG top, LONG right, LONG bottom) {
  LRCT r{top, left, bottom, right};
  WinDrawRect(&r);
}

void WinWindow::WinDrawRect(LRCT* rect) {
  if (dxfCapture_) {
    if (rect) dxfCapture_->Rect(*rect, tool_);
    return;
  }
  if (!rect) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  const gdi::Rect d = ToDevice(*rect);
  dc->canvas().Rectangle(d.left, d.top, d.right, d.bottom);
  DrawEnd(dc);
}

void WinWindow::WinDrawRoundrect(LRCT* rect, LONG cornerWidth, LONG cornerHeight) {
  if (dxfCapture_) return;  // not written to DXF
  if (!rect) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  const gdi::Rect d = ToDevice(*rect);
  const WinEnv& e = env_[current_];
  // The corner sizes are distances, so they are scaled without the origins that ToDevice adds to
  // positions.
  dc->canvas().RoundRect(d.left, d.top, d.right, d.bottom,
                         Clamp(WinScaleRound(cornerWidth, e.hNum, e.hDen)),
                         Clamp(WinScaleRound(cornerHeight, e.vNum, e.vDen)));
  DrawEnd(dc);
}

void WinWindow::WinDrawOval(LRCT* rect) {
  if (dxfCapture_) {
    if (rect) dxfCapture_->Oval(*rect, tool_);
    return;
  }
  if (!rect) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  const gdi::Rect d = ToDevice(*rect);
  dc->canvas().Ellipse(d.left, d.top, d.right, d.bottom);
  DrawEnd(dc);
}

void WinWindow::WinDrawArc(LRCT* rect, LONG ha, LONG va, LONG hb, LONG vb) {
  if (dxfCapture_) {
    if (rect) dxfCapture_->Arc(*rect, ha, va, hb, vb, tool_);
    return;
  }
  if (!rect) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  const gdi::Rect d = ToDevice(*rect);
  const WinEnv& e = env_[current_];
  dc->canvas().Arc(d.left, d.top, d.right, d.bottom, Clamp(e.ToDeviceH(ha)), Clamp(e.ToDeviceV(va)),
                   Clamp(e.ToDeviceH(hb)), Clamp(e.ToDeviceV(vb)));
  DrawEnd(dc);
}

void WinWindow::WinDrawPolygon(LPNT* points, SHORT count) {
  if (dxfCapture_) {
    dxfCapture_->Polygon(points, count, tool_);
    return;
  }
  if (!points || count <= 0) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  std::vector<gdi::Point> pts;
  try {
    pts.reserve(std::size_t(count));
  } catch (const std::bad_alloc&) {
    UiErr(eErrorLevelMedium, kUiFileDraw, 1);
    return;
  }
  const WinEnv& e = env_[current_];
  for (SHORT i = 0; i < count; ++i)
    pts.push_back({Clamp(e.ToDeviceH(points[i].h)), Clamp(e.ToDeviceV(points[i].v))});
  // Even-odd filling: where the outline overlaps itself, an area covered twice stays unfilled.
  dc->canvas().SetPolyFillMode(gdi::ALTERNATE);
  dc->canvas().Polygon(pts);
  DrawEnd(dc);
}

void WinWindow::WinDrawText(LPNT point, const char* text, SHORT length) {
  if (dxfCapture_) {
    dxfCapture_->Text(point, text, length, font_);
    return;
  }
  if (!text || length <= 0) return;
  win::DC* dc = DrawBegin();
  if (!dc) return;
  SelectFont(*dc);
  gdi::Canvas& c = dc->canvas();
  const WinEnv& e = env_[current_];
  // The canvas brush and pen mode are borrowed for the text. They must be restored because
  // ApplyTool sees an unchanged stamp and would not reset them, so the next shape would be filled
  // with the text background.
  const gdi::Brush keep = c.brush;
  const gdi::PenMode keepMode = c.pen.mode;
  if (font_.opaque) {
    c.brush = gdi::Brush{WinColorRGB(monochrome_ ? kWinColorWhite : font_.backColor), gdi::bsSolid};
    c.SetBkMode(gdi::OPAQUE);
  } else {
    c.SetBkMode(gdi::TRANSPARENT);
  }
  // The point is the left end of the baseline, not the top left corner of the text.
  c.SetTextAlign(gdi::TA_LEFT | gdi::TA_BASELINE);
  c.TextOut(Clamp(e.ToDeviceH(point.h)), Clamp(e.ToDeviceV(point.v)),
            std::string_view(text, strnlen(text, std::size_t(length))));
  c.brush = keep;
  c.pen.mode = keepMode;
  c.SetBkMode(gdi::OPAQUE);
  DrawEnd(dc);
}

void WinWindow::WinDrawBitmap(LRCT* rect, BitBitmap* bitmap) {
  if (dxfCapture_) return;  // not written to DXF
  if (!rect || !bitmap || bitmap->Image().isNull()) return;
  win::DC* dc = WinGetDC(true);
  if (!dc) return;
  gdi::Rect d = ToDevice(*rect);
  // Blit takes device pixels, so the window origin of a running capture has to be worked in first,
  // as in WinClipSet.
  const gdi::Point o = dc->canvas().LPtoDP({d.left, d.top});
  d = {o.x, o.y, o.x + d.Width(), o.y + d.Height()};
  dc->Blit(d, bitmap->Image(),
           tool_.rasterMode == 2 ? int(QPainter::RasterOp_NotSourceXorDestination)
                                 : int(QPainter::CompositionMode_Source));
  DrawEnd(dc);
}

void WinWindow::WinDrawIcon(LRCT*, SHORT) {}

void WinWindow::WinDrawPicture(LPNT, PicPicture*, const char*) {
  UiErr(eErrorLevelMedium, kUiFileDraw, 2);
}

void WinWindow::WinDrawPicture(LONG h, LONG v, PicPicture* picture, const char* name) {
  WinDrawPicture(LPNT{v, h}, picture, name);
}

void WinWindow::WinPictureComment(SHORT, LONG, const void*) {}

// Draws through a temporary tool and then restores the window's own. Both changes go through
// WinToolSet so that the stamp moves and the context follows.
void WinWindow::WinRectClear(LRCT* rect, LONG color) {
  const WinTool keep = tool_;
  WinTool t = tool_;
  t.pattern = 1;
  t.penWidth = t.secondWidth = 1;
  t.fillKind = 1;
  t.fillColor = color;
  WinToolSet(&t);
  WinDrawRect(rect);
  WinTool back = keep;
  WinToolSet(&back);
}

void WinWindow::WinRectInvert(LRCT* rect) {
  const WinTool keep = tool_;
  WinTool t = tool_;
  t.pattern = 1;
  t.penWidth = 0;
  t.fillKind = 0;
  t.penColor = kWinColorBlack;
  // The same mode number makes WinDrawBitmap use not-source-xor-destination. Under that rule
  // black, being 0, turns each destination bit over, so 0x0F becomes 0xF0 and a second call
  // restores it.
  t.rasterMode = 2;
  WinToolSet(&t);
  WinDrawRect(rect);
  WinTool back = keep;
  WinToolSet(&back);
}

// Moves the pixels of the rectangle and has the strip they leave repainted at once. The distances
// are scaled without origins.
void WinWindow::WinRectScroll(LRCT* rect, LONG dh, LONG dv) {
  WinView* v = WinGetView();
  if (!rect || !v || !v->Widget()) return;
  const WinEnv& e = env_[current_];
  const gdi::Rect d = ToDevice(*rect);
  const int dx = WinScaleRound(dh, e.hNum, e.hDen), dy = WinScaleRound(dv, e.vNum, e.vDen);
  win::View* w = v->Widget();
  w->Context().Scroll(d, dx, dy);
  // What the move uncovered is painted again.
  const QRect area(d.left, d.top, d.Width(), d.Height());
  // What the moved copy no longer covers. For an area of 100 by 100 moved up by 10, that is the
  // strip from row 90 to row 99.
  const QRegion uncovered = QRegion(area) - QRegion(area.translated(dx, dy));
  for (const QRect& r : uncovered) {
    // QRect's right and bottom are the last pixels inside, while gdi::Rect ends one past them,
    // hence the + 1: rows 90 to 99 become 90 to 100.
    const gdi::Rect g{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    w->Invalidate(&g, false);
  }
  w->Drawn();
  WinUpdateDoNow();
}

LONG WinWindow::WinScrollPosGet(SHORT bar) {
  WinView* v = WinGetView();
  return v && v->Widget() ? v->Widget()->Bar(bar).pos : 0;
}

void WinWindow::WinScrollPosSet(SHORT bar, LONG pos) {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  auto& b = v->Widget()->Bar(bar);
  // The upper bound is raised to min when the range is reversed, because std::clamp is undefined
  // for a high bound below the low one.
  b.pos = std::clamp<LONG>(pos, b.min, std::max(b.min, b.max));
}

void WinWindow::WinScrollRangeGet(SHORT bar, LONG* min, LONG* max) {
  WinView* v = WinGetView();
  const bool ok = v && v->Widget();
  if (min) *min = ok ? v->Widget()->Bar(bar).min : 0;
  if (max) *max = ok ? v->Widget()->Bar(bar).max : 0;
}

void WinWindow::WinScrollRangeSet(SHORT bar, LONG min, LONG max) {
  WinView* v = WinGetView();
  if (!v || !v->Widget()) return;
  auto& b = v->Widget()->Bar(bar);
  b.min = min;
  b.max = max;
  // The position is pulled into the new range, so it cannot be left outside when the range
  // shrinks.
  b.pos = std::clamp<LONG>(b.pos, min, std::max(min, max));
}

// Events.

void WinWindow::WinBeforeCmd() {
  // An open in-place edit is closed before a command runs, so the command does not work beside
  // unfinished input.
  if (inPlaceEdit_) WinEditTextInRectDestroy(inPlaceEdit_->Id());
}
void WinWindow::WinAfterCmd() {}
void WinWindow::WinCreateDone() {}

void WinWindow::WinFocusGiven() {
  if (parent_) parent_->WinFocusGiven();
}

void WinWindow::WinFocusTaken() {
  if (parent_) parent_->WinFocusTaken();
}

void WinWindow::WinSize(LONG height, LONG width) {
  if (parent_) parent_->WinSize(height, width);
}

// The outer call sets the flag and goes to the one-argument version, which by default calls back
// here. The second entry finds the flag set and clears the rectangle to white, so a window that
// draws nothing of its own ends up blank instead of recursing. The flag is shared by all windows,
// so this overload merely clears any window it is called on while an update runs.
void WinWindow::WinUpdate(LRCT* rect, bool) {
  if (gUpdateRunning) {
    WinRectClear(rect, kWinColorWhite);
    return;
  }
  struct Guard {
    Guard() { gUpdateRunning = true; }
    // Reset in a destructor so that an exception during painting does not leave updates switched
    // off.
    ~Guard() { gUpdateRunning = false; }
  } guard;
  WinUpdate(rect);
}

void WinWindow::WinUpdate(LRCT* rect) {
  WinUpdate(rect, false);
}

void WinWindow::WinMouseUp(LPNT, bool, bool, bool) {}
void WinWindow::WinMouseDown(LPNT, bool, bool, bool) {}
void WinWindow::WinMouseDbl(LPNT, bool, bool, bool) {}
void WinWindow::WinMouseMove(LPNT, bool, bool, bool) {}
void WinWindow::WinKey(SHORT, bool, bool) {}
void WinWindow::WinKeyUp(SHORT, bool, bool) {}
void WinWindow::WinVScroll(SHORT, SHORT) {}
void WinWindow::WinHScroll(SHORT, SHORT) {}
void WinWindow::WinMenuBefore(MenMenu*) {}

// A command is routed only after the target reports it enabled, so a hit on a disabled entry does
// nothing and returns false.
bool WinWindow::WinMenuHit(MenMenu*, SHORT id) {
  WinCommandTarget* t = gCommandTarget;
  if (!t || !t->CommandEnabled(id)) return false;
  return t->CommandRoute(id);
}

void WinWindow::WinControl(SHORT, SHORT, LONG*) {}

void WinWindow::WinIdleExpiry() {
  // Only the window that started the wait cursor ends it here; the busy timer does the same at its
  // own expiry, and End tolerates both.
  if (waitCursor_) {
    waitCursor_ = false;
    if (BusyCursorEnd* busy = BusyCursor()) busy->End();
  }
}

void WinWindow::WinModalWaitDone() {}
void WinWindow::WinColorChange() {}

// Controls: the base has none of its own; its scroll bars are the view's.

SHORT WinWindow::CtlCountGet() {
  return controlCount_;
}
bool WinWindow::CtlExists(SHORT) {
  return false;
}
SHORT WinWindow::CtlType(SHORT) {
  return 0;
}

void WinWindow::CtlFrontSet(SHORT id) {
  if (navigate_ == eWinNavigateOff) return;
  currentControl_ = defaultControl_ = id;
}

void WinWindow::CtlMove(SHORT, LRCT*) {}

void WinWindow::CtlRectClientGet(SHORT, LRCT* rect) {
  if (rect) *rect = LRCT{};
}
void WinWindow::CtlRectOuterGet(SHORT, LRCT* rect) {
  if (rect) *rect = LRCT{};
}

void WinWindow::CtlEnable(SHORT id) {
  WinView* v = WinGetView();
  if (v && v->Widget()) v->Widget()->Bar(id).enabled = true;
}

void WinWindow::CtlDisable(SHORT id) {
  WinView* v = WinGetView();
  if (v && v->Widget()) v->Widget()->Bar(id).enabled = false;
  if (navigate_ == eWinNavigateOff || id != currentControl_) return;
  // A new current control: the remembered ones, else the first usable of the preferred types.
  auto usable = [&](SHORT c) { return c != id && c > 0 && CtlExists(c) && CtlIsEnabled(c); };
  SHORT pick = 0;
  // The order of choice is the default control, then a control of type 1 or 2, then one of type 0
  // or 3 to 5, each by lowest id. Other types are not picked, and if none fits the current control
  // stays. CtlExists returns false in this class, so the search finds something only where a
  // derived class has controls.
  if (usable(defaultControl_)) pick = defaultControl_;
  for (int pass = 0; pass < 2 && !pick; ++pass) {
    for (SHORT c = 1; c <= CtlCountGet() && !pick; ++c) {
      const SHORT t = CtlType(c);
      const bool preferred = t == 1 || t == 2;
      const bool second = t == 0 || (t >= 3 && t <= 5);
      if (usable(c) && (pass == 0 ? preferred : second)) pick = c;
    }
  }
  if (pick) CtlFrontSet(pick);
}

bool WinWindow::CtlIsEnabled(SHORT) {
  return false;
}
void WinWindow::CtlShow(SHORT) {}

void WinWindow::CtlHide(SHORT id) {
  // Nothing to do unless the control being hidden is the current one, because only then does the
  // focus need a new place.
  if (navigate_ == eWinNavigateOff || id != currentControl_) return;
  SHORT keep = currentControl_;
  currentControl_ = id;
  // The same choice as for a disabled control, without touching the scroll bars.
  auto usable = [&](SHORT c) { return c != id && c > 0 && CtlExists(c) && CtlIsEnabled(c); };
  SHORT pick = usable(defaultControl_) ? defaultControl_ : 0;
  for (SHORT c = 1; c <= CtlCountGet() && !pick; ++c)
    if (usable(c) && (CtlType(c) == 1 || CtlType(c) == 2)) pick = c;
  for (SHORT c = 1; c <= CtlCountGet() && !pick; ++c) {
    const SHORT t = CtlType(c);
    if (usable(c) && (t == 0 || (t >= 3 && t <= 5))) pick = c;
  }
  if (pick)
    CtlFrontSet(pick);
  else
    currentControl_ = keep;
}

bool WinWindow::CtlIsVisible(SHORT) {
  return false;
}

void WinWindow::CtlTitleGet(SHORT, char* buffer, SHORT length) {
  if (buffer && length > 0) buffer[0] = '\0';
}

void WinWindow::CtlTitleSet(SHORT, const char* format, ...) {
  char text[1024] = {};
  if (!format) return;
  va_list ap;
  va_start(ap, format);
  StrFormatBounded(text, sizeof text, nullptr, format, ap);
  va_end(ap);
}

void WinWindow::CtlCheckBoxSet(SHORT) {}
void WinWindow::CtlCheckBoxClear(SHORT) {}
bool WinWindow::CtlCheckBoxToggle(SHORT) {
  return false;
}
bool WinWindow::CtlCheckBoxState(SHORT) {
  return false;
}

// Collects the controls of type 6 that lie wholly within the outer rectangle of control id;
// membership is by position alone. Controls with an empty rectangle are left out. The caller owns
// the array and frees it with delete[].
SHORT* WinWindow::CtlRadioGroup(SHORT id) {
  constexpr int kMax = 64;
  auto* group = new SHORT[kMax]();
  LRCT box;
  CtlRectOuterGet(id, &box);
  int n = 0;
  // Stops at 63 entries, so the zero-filled array keeps at least one 0 as its end mark.
  for (SHORT c = 1; c <= CtlCountGet() && n < kMax - 1; ++c) {
    if (c == id || !CtlExists(c) || CtlType(c) != 6) continue;
    LRCT r;
    CtlRectOuterGet(c, &r);
    if (r.left >= box.left && r.right <= box.right && r.top >= box.top && r.bottom <= box.bottom &&
        r.left < r.right && r.top < r.bottom)
      group[n++] = c;
  }
  return group;  // ends with 0
}

// A group is found through the control that encloses it. If control 9 encloses radios 10, 11 and
// 12, setting 11 clears 10 and 12 and then sets 11. With no enclosing control the radio is simply
// set.
void WinWindow::CtlRadioSet(SHORT id) {
  // The other radios of every group that holds this one go off.
  for (SHORT c = 1; c <= CtlCountGet(); ++c) {
    if (!CtlExists(c) || CtlType(c) == 6) continue;
    std::unique_ptr<SHORT[]> group(CtlRadioGroup(c));
    bool holds = false;
    for (int i = 0; group[i]; ++i) holds = holds || group[i] == id;
    if (!holds) continue;
    for (int i = 0; group[i]; ++i)
      if (group[i] != id) CtlCheckBoxClear(group[i]);
  }
  CtlCheckBoxSet(id);
}

// Takes the id of the enclosing control, not of a radio, and returns the first radio that is on,
// or 0 when none is.
SHORT WinWindow::CtlRadioState(SHORT id) {
  std::unique_ptr<SHORT[]> group(CtlRadioGroup(id));
  for (int i = 0; group[i]; ++i)
    if (CtlCheckBoxState(group[i])) return group[i];
  return 0;
}

void WinWindow::CtlEditTextSelect(SHORT, SHORT, SHORT) {}
void WinWindow::CtlListSuspend(SHORT) {}
void WinWindow::CtlListResume(SHORT) {}
bool WinWindow::CtlListAdd(SHORT, const char*) {
  return false;
}
bool WinWindow::CtlListClear(SHORT) {
  return false;
}
SHORT WinWindow::CtlListCount(SHORT) {
  return 0;
}
SHORT WinWindow::CtlListGet(SHORT) {
  return 0;
}
bool WinWindow::CtlListItemAdd(SHORT, SHORT, const char*) {
  return false;
}
bool WinWindow::CtlListItemDelete(SHORT, SHORT) {
  return false;
}
bool WinWindow::CtlListItemGet(SHORT, SHORT, char* buffer, SHORT length) {
  if (buffer && length > 0) buffer[0] = '\0';
  return false;
}
bool WinWindow::CtlListItemIsSelected(SHORT, SHORT) {
  return false;
}
bool WinWindow::CtlListItemSelectedSet(SHORT, SHORT) {
  return false;
}
bool WinWindow::CtlListItemSelectedClear(SHORT, SHORT) {
  return false;
}
SHORT WinWindow::CtlListSelectedCount(SHORT) {
  return 0;
}
SHORT WinWindow::CtlListSelectedGet(SHORT) {
  return 0;
}
bool WinWindow::CtlListSelectedFirst(SHORT, SHORT*) {
  return false;
}
bool WinWindow::CtlListSelectedFirstIndex(SHORT, SHORT*) {
  return false;
}

// The control id is passed on as the number of the view's scroll bar, as in the other scroll
// methods here.
LONG WinWindow::CtlScrollPosGet(SHORT id) {
  return WinScrollPosGet(id);
}
void WinWindow::CtlScrollPosSet(SHORT id, LONG pos) {
  WinScrollPosSet(id, pos);
}

void WinWindow::CtlScrollRangeGet(SHORT id, LONG* min, LONG* max, LONG* page) {
  WinScrollRangeGet(id, min, max);
  WinView* v = WinGetView();
  if (page) *page = v && v->Widget() ? v->Widget()->Bar(id).page : 0;
}

void WinWindow::CtlScrollRangeGet(SHORT id, LONG* min, LONG* max) {
  WinScrollRangeGet(id, min, max);
}

void WinWindow::CtlScrollRangeSet(SHORT id, LONG min, LONG max, LONG page) {
  WinScrollRangeSet(id, min, max);
  WinView* v = WinGetView();
  if (v && v->Widget()) v->Widget()->Bar(id).page = page;
}

void WinWindow::CtlScrollRangeSet(SHORT id, LONG min, LONG max) {
  WinScrollRangeSet(id, min, max);
}

PrtControl* WinWindow::PrtControlGet() {
  return nullptr;
}

// The layer registry.

bool WinLayerInit() {
  for (eWinLayer l : {eWinLayer0, eWinLayer1, eWinLayer2}) WinLayerTree(l);
  gSuppressRegistration = true;
  bool ok = true;
  for (int i = 3; i >= 0; --i) {
    if (gSentinels[i]) continue;
    try {
      auto* s =
          new WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
      // Stored before it is set up, so that WinLayerExit can delete it if a later step fails or
      // throws.
      gSentinels[i] = s;
      if (s->WinCreateRes(1) != eWinWindowSuccess) {
        ok = false;
        break;
      }
      s->WinTitleSet("Sentinel %d", i);
      s->WinFront();
    } catch (...) {
      ok = false;
      break;
    }
  }
  gSuppressRegistration = false;
  if (!ok) WinLayerExit();
  return ok;
}

void WinLayerExit() {
  // Keeps windows made during shutdown from registering and so bringing a tree back to life.
  gSuppressRegistration = true;
  for (WinWindow*& s : gSentinels) {
    delete s;
    s = nullptr;
  }
  for (Tree*& t : gTrees) {
    // The tree deletes the windows still in it, children with their parents.
    delete t;
    // Cleared only after the delete: a window destructor that asks WinLayerTree for its layer
    // meanwhile gets this tree and does not create a new one.
    t = nullptr;
  }
  gSuppressRegistration = false;
}
