/*
 * Links a native view widget to the framework's window. Events reach WinView::Client, which
 * converts device coordinates to logical ones and calls the window's handlers with exceptions held
 * back. Commands go to the view's own table first and then to the shared command target. Printing
 * borrows the window: for each page it switches it to the printer mapping, draws into an image,
 * and puts the screen state back. Views, windows, frames and documents point at one another
 * without shared ownership, so each destructor unhooks itself, and a table of live views lets code
 * notice that a handler has deleted its view.
 */
#include "system/ui/winview.h"

#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "platform/win/dc.h"
#include "platform/win/modal.h"
#include "platform/win/view.h"
#include "system/core/trace.h"
#include "system/ui/gdicache.h"
#include "system/ui/inplaceedit.h"
#include "system/ui/uierr.h"
#include "system/ui/winwindow.h"

namespace {

// Maps each living view to the generation it was created with. The number is needed because a new
// view may get the address of a deleted one. There is no lock, so views must be created and
// destroyed on one thread.
std::map<const WinView*, std::uint64_t>& Live() {
  static std::map<const WinView*, std::uint64_t> live;
  return live;
}
std::uint64_t gGeneration = 0;

// Every forwarded handler keeps exceptions inside, as a message handler must.
template <typename F>
void Guarded(const char* handler, F&& f) {
  // An exception ends only the guarded call; the caller carries on with its next statement.
  try {
    f();
  } catch (...) {
    char text[96];
    std::snprintf(text, sizeof text, "Exception in WinView::%s", handler);
    TraceException(text);
  }
}

// Tells a frame when its window is activated.
class FrameActivation : public QObject {
 public:
  // The widget is the parent and deletes this filter. The frame is only borrowed; its destructor
  // deletes the widget, so the filter does not outlast it.
  FrameActivation(QWidget* widget, WinFrame* frame) : QObject(widget), frame_(frame) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate)
      Guarded("OnMDIActivate", [&] { frame_->OnActivate(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  WinFrame* frame_;
};

}  // namespace

struct WinView::Native {
  // QPointers turn null when Qt deletes the widget or dialog first, for instance through a parent,
  // so they are tested before use.
  QPointer<win::View> view;
  QPointer<QDialog> dialog;
};

class WinView::Client : public win::ViewClient {
 public:
  // The owner is borrowed. Handlers read its window afresh for each event, because an earlier one
  // may have replaced or removed it.
  explicit Client(WinView* owner) : owner_(owner) {}

  void ViewPaint(const gdi::Rect& clip) override {
    Guarded("OnDraw", [&] {
      WinWindow* w = owner_->window_;
      if (!w) return;
      owner_->cachedDC = nullptr;
      LRCT r = w->ToLogical(clip);
      w->WinUpdate(&r, w->WinPrinting());
    });
  }

  void ViewMouse(Mouse kind, gdi::Point p, bool shift, bool control, bool right) override {
    // A press closes the in-place edit first; its report may change which window is here.
    if (kind == Mouse::Down && owner_->window_)
      Guarded(right ? "OnRButtonDown" : "OnLButtonDown",
              [&] { owner_->window_->WinEditTextInRectDestroyAll(); });
    // A window that trapped the mouse hears everything.
    WinWindow* w = owner_->mouseTrap ? owner_->mouseTrap : owner_->window_;
    // Checked only now, since closing the edit may have taken the window away. The point is
    // converted next, by whichever window receives the event, so a trapping window gets its own
    // coordinates.
    if (!w) return;
    const LPNT pt = w->ToLogical(p);
    switch (kind) {
      case Mouse::Move:
        Guarded("OnMouseMove", [&] {
          // The cursor is updated even when the window has mouse moves switched off.
          w->WinCursorSet();
          if (!w->WinMouseMovesOff()) w->WinMouseMove(pt, shift, control, false);
        });
        break;
      case Mouse::Down:
        Guarded(right ? "OnRButtonDown" : "OnLButtonDown", [&] {
          if (QWidget* top = owner_->TopLevel()) top->raise();
          w->WinMouseDown(pt, shift, control, right);
        });
        break;
      case Mouse::Double:
        Guarded(right ? "OnRButtonDblClk" : "OnLButtonDblClk",
                [&] { w->WinMouseDbl(pt, shift, control, right); });
        break;
      case Mouse::Up:
        Guarded(right ? "OnRButtonUp" : "OnLButtonUp",
                [&] { w->WinMouseUp(pt, shift, control, right); });
        break;
    }
  }

  void ViewKey(int key, bool up) override {
    // Keys go to the view's own window, even while another one has trapped the mouse.
    WinWindow* w = owner_->window_;
    if (!w) return;
    if (up)
      Guarded("OnKeyUp", [&] { w->WinKeyUp(SHORT(key), false, false); });
    else
      Guarded("OnKeyDown", [&] { w->WinKey(SHORT(key), false, false); });
  }

  void ViewSize(int height, int width) override {
    if (WinWindow* w = owner_->window_) Guarded("OnSize", [&] { w->WinSize(height, width); });
  }

  void ViewShown() override {
    if (WinWindow* w = owner_->window_) Guarded("OnShowWindow", [&] { w->WinFocusGiven(); });
  }

  void ViewFocus(bool gained) override {
    WinWindow* w = owner_->window_;
    // While ignoreActivates_ is set, both gaining and losing the focus go unreported.
    if (!w || owner_->ignoreActivates_) return;
    Guarded("OnActivateView", [&] {
      if (gained)
        w->WinFocusGiven();
      else
        w->WinFocusTaken();
    });
  }

  void ViewScroll(int bar, int code, int position) override {
    WinWindow* w = owner_->window_;
    if (!w) return;
    Guarded(bar == 1 ? "OnVScroll" : "OnHScroll", [&] {
      // Carries the full position, while the scroll handlers receive it as a SHORT.
      LONG data[2] = {code, position};
      if (bar == 1)
        w->WinVScroll(SHORT(code), SHORT(position));
      else
        w->WinHScroll(SHORT(code), SHORT(position));
      // The window and then its parent hear of the control: bar 0 is control 0 of type 1.
      const SHORT control = SHORT(bar), type = SHORT(bar + 1);
      w->WinControl(control, type, data);
      if (WinWindow* p = w->WinParent()) p->WinControl(control, type, data);
    });
  }

  bool ViewClose() override {
    if (WinWindow* w = owner_->window_) w->WinModalExit();
    return true;
  }

 private:
  WinView* owner_;
};

WinView::WinView(QWidget* parent)
    : client_(new Client(this)), generation_(++gGeneration), native_(new Native) {
  native_->view = new win::View(parent);
  native_->view->SetClient(client_);
  // Registered last, because FromWidget looks into native_ of every view in the table.
  Live()[this] = generation_;
}

// The dialog has no parent and the view does not delete it in its destructor; DestroyWindow is
// what removes both. The layout without margins lets the view fill the dialog.
WinView* WinView::CreateInDialog() {
  auto* dialog = new QDialog;
  auto* view = new WinView(dialog);
  view->native_->dialog = dialog;
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view->Widget());
  return view;
}

WinView::~WinView() {
  // Erased first, so Alive already answers false while the rest is taken apart.
  Live().erase(this);
  // The context lives inside the widget, so it is forgotten while the widget still exists.
  if (native_->view) WinDCForget(&native_->view->Context());
  if (document_) document_->RemoveView(this);
  cachedDC = nullptr;
  // The window may have moved to another view by now; its back pointer is cleared only if it still
  // names this one.
  if (window_ && window_->view_ == this) window_->view_ = nullptr;
  window_ = nullptr;
  // The widget may outlive this object, so it must let go of the client before the client is
  // deleted.
  if (native_->view) native_->view->SetClient(nullptr);
  delete native_;
  delete client_;
}

void WinView::SetWinWindow(WinWindow* window) {
  window_ = window;
}

win::View* WinView::Widget() const {
  return native_->view.data();
}

QWidget* WinView::TopLevel() const {
  return native_->view ? native_->view->window() : nullptr;
}

QDialog* WinView::Dialog() const {
  return native_->dialog.data();
}

WinView* WinView::FromWidget(const QWidget* widget) {
  // A top-level widget matches too; if it holds several views, the first in address order is
  // returned.
  for (const auto& [view, generation] : Live())
    if (view->Widget() == widget || view->TopLevel() == widget) return const_cast<WinView*>(view);
  return nullptr;
}

// Looks the pointer up without following it, so a dangling one may be passed.
bool WinView::Alive(const WinView* view, std::uint64_t generation) {
  auto it = Live().find(view);
  return it != Live().end() && it->second == generation;
}

// Tears down the native side, then the view itself, which therefore must come from new and must
// not be touched by the caller afterwards. Window and client are unhooked first, so events raised
// while the widgets are deleted find nobody. Just one owner is deleted, frame, dialog or bare
// widget, as either of the first two takes the view's widget along.
void WinView::DestroyWindow() {
  if (window_ && window_->view_ == this) window_->view_ = nullptr;
  window_ = nullptr;
  if (native_->view) {
    native_->view->SetClient(nullptr);
    WinDCForget(&native_->view->Context());
  }
  if (frame_) {
    WinFrame* f = frame_;
    // Cleared before the delete, so the frame's destructor no longer sees itself attached and
    // leaves this view alone.
    frame_ = nullptr;
    delete f;  // takes the view's widget with it
  } else if (native_->dialog) {
    delete native_->dialog.data();
  } else if (native_->view) {
    delete native_->view.data();
  }
  delete this;
}

// Commands.

void WinView::CommandAdd(SHORT id, std::function<void()> handler, std::function<bool()> enabled) {
  // An id added twice keeps the later handler.
  commands_[id] = Command{std::move(handler), std::move(enabled)};
}

bool WinView::CommandEnabled(SHORT id) {
  auto it = commands_.find(id);
  // An entry without an enabled function counts as enabled. An entry here hides the shared target,
  // even when it is disabled.
  if (it != commands_.end()) return !it->second.enabled || it->second.enabled();
  WinCommandTarget* t = WinCommandTargetGet();
  return t && t->CommandEnabled(id);
}

void WinView::BeforeCmd() {
  if (window_) window_->WinBeforeCmd();
}

void WinView::AfterCmd(WinView* view, std::uint64_t generation) {
  // The view may be gone, so nothing in it may be read until Alive has answered.
  if (!Alive(view, generation) || !view->window_) return;
  view->window_->WinAfterCmd();
}

bool WinView::OnCmdMsg(SHORT id, int code, void* extra) {
  // Only a plain command, code 0 with nothing extra, is framed by BeforeCmd and AfterCmd; other
  // codes still run the handler.
  const bool plain = code == 0 && !extra;
  WinView* self = this;
  // Copied before the handler runs, because afterwards this object may no longer exist to be
  // asked.
  const std::uint64_t generation = generation_;
  if (plain) BeforeCmd();
  bool handled = false;
  auto it = commands_.find(id);
  if (it != commands_.end()) {
    // A disabled command of the view's own ends here as not handled; it is not offered to the
    // shared target.
    if (!it->second.enabled || it->second.enabled()) {
      // A copy: the handler may delete this view and with it the table.
      std::function<void()> handler = it->second.handler;
      if (handler) handler();
      handled = true;
    }
  } else if (WinCommandTarget* t = WinCommandTargetGet(); t && t->CommandEnabled(id)) {
    handled = t->CommandRoute(id);
  }
  if (plain) AfterCmd(self, generation);
  return handled;
}

// Edit operations on the window's in-place edit control.

namespace {
WinInPlaceEdit* EditOf(WinWindow* window) {
  return window ? window->WinInPlaceEditGet() : nullptr;
}
// True means that an edit control was there to receive the call, not that the operation changed
// anything.
template <typename F>
bool OnEdit(WinWindow* window, F&& f) {
  WinInPlaceEdit* e = EditOf(window);
  if (!e) return false;
  f(*e);
  return true;
}
}  // namespace

bool WinView::WinEditClear() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.Clear(); });
}
bool WinView::WinEditCopy() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.Copy(); });
}
bool WinView::WinEditCut() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.Cut(); });
}
bool WinView::WinEditPaste() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.Paste(); });
}
bool WinView::WinEditSelectAll() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.SelectAll(); });
}
bool WinView::WinEditUndo() {
  return OnEdit(window_, [](WinInPlaceEdit& e) { e.Undo(); });
}
bool WinView::WinEditCutEnquire() {
  WinInPlaceEdit* e = EditOf(window_);
  return e && e->HasSelection();
}
bool WinView::WinEditSelectAllEnquire() {
  return EditOf(window_) != nullptr;
}
bool WinView::WinEditUndoEnquire() {
  WinInPlaceEdit* e = EditOf(window_);
  return e && e->CanUndo();
}

// Printing.

WinView::PageSetup WinView::PrintPage(const LRCT& extent, int pagesWide, int pagesHigh, bool fit,
                                      int page, int printableLeft, int printableTop,
                                      int printableWidth, int printableHeight, int dpiX, int dpiY) {
  PageSetup s;
  const std::int64_t ew = std::int64_t(extent.right) - extent.left;
  const std::int64_t eh = std::int64_t(extent.bottom) - extent.top;
  // Each early return leaves before ok is set, which tells PrintTo to keep the page empty.
  if (pagesWide <= 0 || pagesHigh <= 0 || ew <= 0 || eh <= 0 || printableWidth <= 0 ||
      printableHeight <= 0 || dpiX <= 0 || dpiY <= 0)
    return s;
  // Pages count from 1, along a row and then down: with 2 pages across, page 3 is column 0 of row
  // 1.
  const int column = (page - 1) % pagesWide, row = (page - 1) / pagesWide;
  float scale;
  // Halves both terms until they fit a LONG, which keeps the ratio nearly the same, and holds the
  // denominator at 1 or more.
  auto fraction = [](std::int64_t n, std::int64_t d, LONG& outN, LONG& outD) {
    while (n > 0x7FFFFFFF || d > 0x7FFFFFFF) n /= 2, d /= 2;
    outN = LONG(n);
    outD = LONG(std::max<std::int64_t>(1, d));
  };
  if (fit) {
    const float sh = float(std::int64_t(printableWidth) * pagesWide) / float(ew);
    const float sv = float(std::int64_t(printableHeight) * pagesHigh) / float(eh);
    // The smaller scale wins, so the whole extent fits the page grid in both directions. For 10080
    // by 10080 units on one page of 2000 by 3000 pixels, the width decides with 2000 / 10080.
    const bool vertical = sv <= sh;
    scale = vertical ? sv : sh;
    // Under 0.01 pixel per unit an inch of 1008 units would span about 10 pixels; such a page is
    // refused.
    if (scale < 0.01f) return s;
    const std::int64_t printable = vertical ? std::int64_t(printableHeight) * pagesHigh
                                            : std::int64_t(printableWidth) * pagesWide;
    const std::int64_t ext = vertical ? eh : ew;
    const int dpi = vertical ? dpiY : dpiX;
    fraction(printable, ext, s.hNum, s.hDen);
    s.vNum = s.penNum = s.hNum;
    s.vDen = s.penDen = s.hDen;
    // The chosen scale relative to natural size. In the example at 300 dots per inch this is
    // 2016000 / 3024000, so fonts shrink to two thirds.
    std::int64_t fn = printable * kWinUnitsPerInch, fd = ext * dpi;
    // Small terms cost precision: the example ends as 7 / 11, because halving stops once either
    // term is 10 or less.
    while (fn > 10 && fd > 10) {
      fn /= 2;
      fd /= 2;
    }
    fraction(fn, fd, s.fontNum, s.fontDen);
  } else {
    // Without fitting, the extent prints at natural size, 1008 units to the inch, and fonts stay
    // unscaled.
    s.hNum = s.vNum = s.penNum = dpiX;
    s.hDen = s.vDen = s.penDen = kWinUnitsPerInch;
    s.fontNum = s.fontDen = 1;
    scale = float(dpiX) * (1.0f / float(kWinUnitsPerInch));
  }
  // S and T are twice the pixel distance from this page's origin to the middle of the page grid,
  // which centres the extent on the grid. With 2 pages of 2000 pixels across and no left offset,
  // column 0 gives 4000, so it starts 2000 pixels left of the middle; column 1 gives 0 and starts
  // at the middle.
  const double S = double(pagesWide - 2 * column) * printableWidth + 2.0 * printableLeft;
  const double T = double(pagesHigh - 2 * row) * printableHeight + 2.0 * printableTop;
  s.hOrigin = gdi::Truncate(((double(extent.left) + extent.right) - S / scale) / 2);
  s.vOrigin = gdi::Truncate(((double(extent.top) + extent.bottom) - T / scale) / 2);
  s.ok = true;
  return s;
}

bool WinView::PrintToFile(const char* pdfPath, int* pages, int printerDpi) {
  if (pages) *pages = 0;
  if (!pdfPath || !*pdfPath || printerDpi <= 0) {
    UiErr(eErrorLevelLow, kUiFileView, 1);
    return false;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(pdfPath));
  printer.setResolution(printerDpi);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  return PrintTo(printer, pages);
}

// A cancelled dialog also answers false, with 0 pages and no error reported.
bool WinView::Print(int* pages) {
  if (pages) *pages = 0;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, TopLevel());
  if (win::ExecModal(dialog) != QDialog::Accepted) return false;
  return PrintTo(printer, pages);
}

bool WinView::PrintTo(QPrinter& printer, int* pages) {
  if (pages) *pages = 0;
  // Kept to compare with window_ later, since drawing a page may replace the window.
  WinWindow* w = window_;
  if (!w) {
    UiErr(eErrorLevelLow, kUiFileView, 1);
    return false;
  }
  LRCT extent{};
  int pagesWide = 1, pagesHigh = 1;
  bool fit = true;
  w->WinPrintExtentGet(extent, pagesWide, pagesHigh, fit);
  if (pagesWide <= 0 || pagesHigh <= 0 || extent.left >= extent.right ||
      extent.top >= extent.bottom) {
    // Nothing to print: no page, and the caller hears of it.
    UiErr(eErrorLevelLow, kUiFileView, 2);
    return false;
  }
  const int printerDpi = printer.resolution() > 0 ? printer.resolution() : 300;
  QPainter painter;
  if (!painter.begin(&printer)) {
    UiErr(eErrorLevelLow, kUiFileView, 3);
    return false;
  }
  // The painter's origin is already the corner of this area, so PrintPage is given 0 for left and
  // top.
  const QRect paint = printer.pageLayout().paintRectPixels(printerDpi);
  const int total = pagesWide * pagesHigh;
  int printed = 0;
  for (int p = 1; p <= total; ++p) {
    // The painter starts on the first page, so a new one is asked for only from the second
    // onwards.
    if (p > 1 && !printer.newPage()) break;
    QImage image(paint.width(), paint.height(), QImage::Format_RGB32);
    // A QImage is null when its memory cannot be had. A4 with 10 mm margins at 300 dots per inch
    // takes about 29 MB.
    if (image.isNull()) {
      UiErr(eErrorLevelMedium, kUiFileView, 4);
      break;
    }
    image.fill(Qt::white);
    win::SetPixelsPerInch(image, printerDpi, printerDpi);
    {
      win::DC dc(image);
      const PageSetup s = PrintPage(extent, pagesWide, pagesHigh, fit, p, 0, 0, paint.width(),
                                    paint.height(), printerDpi, printerDpi);
      if (!s.ok) {
        // Too small to show: the page stays empty.
        UiErr(eErrorLevelLow, kUiFileView, 5);
      } else if (window_ == w) {
        WinEnv& pe = w->WinEnvGet(eWinEnvPrinter);
        // A full copy, because the fields set below and the offset must not remain in the window's
        // printer record.
        const WinEnv saved = pe;
        pe.hNum = s.hNum, pe.hDen = s.hDen, pe.vNum = s.vNum, pe.vDen = s.vDen;
        pe.penNum = s.penNum, pe.penDen = s.penDen, pe.fontNum = s.fontNum, pe.fontDen = s.fontDen;
        w->WinEnvMakeCurrent(eWinEnvPrinter);
        w->WinOffsetSet(s.hOrigin, s.vOrigin);
        // Emptied before and after drawing, so no pen or brush passes between screen and printer.
        WinGdiCache::Instance().Flush();
        printDC = &dc;
        const bool mono = w->WinMonochromeGet();
        const LRCT area = w->ToLogical(gdi::Rect{0, 0, paint.width(), paint.height()});
        w->WinPrintingSet(true, &area, printerDpi);
        w->WinSetMonochrome(WinDrawOptionsGet().printerToBlack);
        // An exception while drawing is held here, so the state is still restored below.
        Guarded("OnDraw", [&] {
          LRCT r = area;
          w->WinUpdate(&r, true);
        });
        // If drawing replaced the window, w may no longer exist and is left alone.
        if (window_ == w) {
          w->WinPrintingSet(false, nullptr, 0);
          w->WinSetMonochrome(mono);
          w->WinEnvGet(eWinEnvPrinter) = saved;
          w->WinEnvMakeCurrent(eWinEnvScreen);
        }
        // The context is local to this block, so no pointer to it may remain when the block ends.
        printDC = nullptr;
        WinDCForget(&dc);
        WinGdiCache::Instance().Flush();
        WinToolStampBump();
      }
      dc.Flush();
    }
    painter.drawImage(QRect(0, 0, paint.width(), paint.height()), image);
    // Pages left empty count as printed too; only a break above makes the number fall short of the
    // total.
    ++printed;
  }
  // end() stands first so that it runs even after a page has failed.
  const bool ok = painter.end() && printed == total;
  if (pages) *pages = printed;
  if (!ok) UiErr(eErrorLevelLow, kUiFileView, 6);
  return ok;
}

// Frame and document.

WinFrame::WinFrame(WinView* view) : widget_(new QWidget), view_(view) {
  auto* layout = new QVBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes the frame's widget the parent of the view's widget, so deleting the frame
  // deletes that widget as well.
  if (view_ && view_->Widget()) layout->addWidget(view_->Widget());
  if (view_) view_->AttachFrame(this);
  new FrameActivation(widget_, this);  // owned by the widget
}

WinFrame::~WinFrame() {
  // Skipped when DestroyWindow has already detached this frame.
  if (view_ && view_->Frame() == this) view_->AttachFrame(nullptr);
  delete widget_;
}

void WinFrame::TitleSet(const char* title) {
  widget_->setWindowTitle(QString::fromLatin1(title ? title : ""));
}

void WinFrame::OnActivate() {
  if (view_ && view_->GetWinWindow()) view_->GetWinWindow()->WinFocusGiven();
}

WinDocument::~WinDocument() {
  // Views are detached, not deleted. AttachDocument must not change views_ while this loop walks
  // it.
  for (WinView* v : views_) v->AttachDocument(nullptr);
}

void WinDocument::AddView(WinView* view) {
  // Adding null or a view already listed does nothing.
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->AttachDocument(this);
}

void WinDocument::RemoveView(WinView* view) {
  // Leaves the view's own document pointer as it is; the view's destructor calls this when that no
  // longer matters.
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void WinDocument::EnableDocument(bool enable) {
  // Only the first view is switched; later ones keep their state.
  if (views_.empty() || !views_.front()->Widget()) return;
  views_.front()->Widget()->setEnabled(enable);
}

// Nothing here keeps the window, so deleting it is up to the caller.
WinWindow* WinAllocTempWindow() {
  auto* w = new WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint1, eWinNavigateOff, nullptr);
  w->WinScaleSet(1, 1);
  return w;
}
