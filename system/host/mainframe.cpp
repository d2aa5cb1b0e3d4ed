/*
 * Runs the main window and sends commands to whoever handles them. Menu items, tool-bar buttons,
 * posted messages and the framework's windows end in OnCmdMsg, which asks the docked bars, then
 * the tool bars, then the frame's handler table. UpdateCommandUI sends its queries down the same
 * path to enable or grey the items. LoadFrame has to run before the menus, the document area and
 * the status text exist. Bars are made from run-time class records, and tool bars take their first
 * visibility from HostBarMap. Closing passes through OnClose, which asks documents and modules
 * first.
 */
#include "system/host/mainframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>
#include <cstdint>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/dib.h"
#include "system/core/str.h"
#include "system/core/trace.h"
#include "system/host/about.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/recent.h"
#include "system/host/resources.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

constexpr unsigned kStatusBarId = 59393;
constexpr unsigned kIdExit = 57665;
// The first control bar's identifier; every request takes the next one, also a failed one.
unsigned gNextControlBarId = 12500;

// Runs f and stops any exception here, tracing it under the given text, so a failing view or bar
// cannot break off the rest of the routing. The failed flag is only ever set, so the caller must
// start it at false.
template <typename F>
void Guard(const char* text, F f, bool* failed = nullptr) {
  try {
    f();
  } catch (...) {
    if (failed) *failed = true;
    TraceException(text);
  }
}

// The number is stored as the action's data, which is where UpdateCommandUI finds it. With the
// frame as context object the connection ends when the frame is destroyed.
QAction* AddCommand(QMenu* menu, const char* text, unsigned id, CMainFrame* frame) {
  QAction* a = menu->addAction(QString::fromLatin1(text));
  a->setData(id);
  QObject::connect(a, &QAction::triggered, frame,
                   [frame, id] { frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); });
  return a;
}

}  // namespace

// The frame's command state and routing for the framework's windows (their menus route commands
// to the main frame).
class CMainFrameCommands : public WinCommandTarget {
 public:
  explicit CMainFrameCommands(CMainFrame* frame) : frame_(frame) {}
  bool CommandEnabled(SHORT wire) override {
    // The exit command 57665 arrives as -7871 and becomes 57665 again here.
    const unsigned id = Number(wire);
    CCmdUI ui{id, nullptr, false};
    // With menus disabled, OnCmdMsg answers true for a command outside enabledCommands but does
    // not call Enable, as this CCmdUI has no action. enableChanged then stays false, which tells
    // that case from a command some handler has updated.
    if (frame_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr))
      return !theApp().menusDisabled || ui.enableChanged;
    // A non-null handlerInfo turns the command into a question: the frame's own handler is looked
    // up but not run, and the view's BeforeCmd and AfterCmd are left out.
    int probe = 0;
    return frame_->OnCmdMsg(id, CN_COMMAND, nullptr, &probe);
  }
  bool CommandRoute(SHORT wire) override {
    return frame_->OnCmdMsg(Number(wire), CN_COMMAND, nullptr, nullptr);
  }

 private:
  // The windows carry command numbers in 16 bits; numbers of 0x8000 and above arrive negative
  // and must not be sign-extended.
  static unsigned Number(SHORT wire) { return static_cast<std::uint16_t>(wire); }

  // Not owned. The frame holds this object in a unique_ptr and so outlives it.
  CMainFrame* frame_;
};

// The flag is set without an action too, so a caller that has no menu item can still see that a
// handler decided.
void CCmdUI::Enable(bool on) {
  if (action) action->setEnabled(on);
  enableChanged = true;
}

// False means not handled, so the routing goes on to the next target.
bool CCmdTarget::OnCmdMsg(unsigned, int, void*, void*) {
  return false;
}

CToolBar::CToolBar() = default;
CControlBar::CControlBar() = default;
CDialogBar::CDialogBar() = default;

// The record is static, so its address stays the same for every call. createObject returns a new
// widget without a parent; the caller must give it one or delete it.
const CRuntimeClass* CToolBar::GetThisClass() {
  static const CRuntimeClass c = {"CToolBar", [] { return static_cast<QWidget*>(new CToolBar); }};
  return &c;
}
const CRuntimeClass* CControlBar::GetThisClass() {
  static const CRuntimeClass c = {"CControlBar",
                                  [] { return static_cast<QWidget*>(new CControlBar); }};
  return &c;
}
const CRuntimeClass* CDialogBar::GetThisClass() {
  static const CRuntimeClass c = {"CDialogBar",
                                  [] { return static_cast<QWidget*>(new CDialogBar); }};
  return &c;
}

// ---- The frame ----

CMainFrame::CMainFrame() : commands_(std::make_unique<CMainFrameCommands>(this)) {
  routingBars_.clear();
  WinCommandTargetSet(commands_.get());
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                   [this](Qt::ApplicationState s) {
                     // Other application states, such as hidden or suspended, change nothing.
                     if (s == Qt::ApplicationActive) OnActivateApp(true);
                     if (s == Qt::ApplicationInactive) OnActivateApp(false);
                   });
}

CMainFrame::~CMainFrame() {
  closing_ = true;
  // The target must be withdrawn before commands_ is destroyed with the members. The comparison
  // leaves a target alone that someone else has installed since.
  if (WinCommandTargetGet() == commands_.get()) WinCommandTargetSet(nullptr);
  theApp().MainFrameGone(this);
}

// Any resource number but 5 is refused before anything is built.
bool CMainFrame::LoadFrame(unsigned resourceId) {
  if (resourceId != 5) return false;
  setWindowTitle(QString::fromLocal8Bit(theApp().ExecutableName()));
  if (const char* const* icon = HostLibraryIcon(1)) setWindowIcon(QPixmap(icon));

  QMenu* file = menuBar()->addMenu("&File");
  AddCommand(file, "&New\tCtrl+N", 57600, this);
  AddCommand(file, "&Open...\tCtrl+O", 57601, this);
  file->addSeparator();
  AddCommand(file, "Page Se&tup...", 32769, this);
  AddCommand(file, "P&rint Setup...", 57606, this);
  file->addSeparator();
  AddCommand(file, "Recent File", 57616, this);
  file->addSeparator();
  AddCommand(file, "E&xit\tAlt+F4", kIdExit, this);
  QMenu* view = menuBar()->addMenu("&View");
  QAction* bar = AddCommand(view, "&Status Bar", kStatusBarId, this);
  bar->setCheckable(true);
  QMenu* help = menuBar()->addMenu("&Help");
  HostHelpMenuBuild(help, this);

  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);

  // Pane 0, then the caps, num and scroll lock indicators (their state cannot be read here, so
  // they stay greyed as they are while the locks are off).
  statusText_ = new QLabel(this);
  statusBar()->addWidget(statusText_, 1);
  for (const char* ind : {"CAP", "NUM", "SCRL"}) {
    auto* l = new QLabel(QString::fromLatin1(ind), this);
    l->setEnabled(false);
    statusBar()->addPermanentWidget(l);
  }
  statusBar()->setObjectName("59393");
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                 QMainWindow::AllowTabbedDocks);

  // close() leads through closeEvent to OnClose, so leaving by the menu asks the same questions as
  // closing the window.
  SetCommandHandler(kIdExit, [this] { close(); });
  SetCommandHandler(kStatusBarId, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  return true;
}

// Only 0 and 3 are treated specially; any other value, also the 2 that WritePlacement stores for a
// minimised frame, shows the window with a plain show().
void CMainFrame::ShowWithCommand(int showCommand) {
  switch (showCommand) {
    case 0:
      hide();
      break;
    case 3:
      showMaximized();
      break;
    default:
      show();
      break;
  }
}

void CMainFrame::SetCommandHandler(unsigned id, std::function<void()> handler) {
  SetCommandHandler(id, std::move(handler), {});
}

// Replaces an earlier handler of the same number. Without an enabled function the old one is
// erased, so it cannot go on greying the new command; a command without one counts as enabled.
void CMainFrame::SetCommandHandler(unsigned id, std::function<void()> handler,
                                   std::function<bool()> enabled) {
  handlers_[id] = std::move(handler);
  if (enabled)
    enablers_[id] = std::move(enabled);
  else
    enablers_.erase(id);
}

// For CN_UPDATE_COMMAND_UI, extra is the CCmdUI to fill in; for a command it is null. The result
// tells whether someone handled the request. Exceptions from the view, the bars and the handlers
// are caught on the way and do not reach the caller.
bool CMainFrame::OnCmdMsg(unsigned id, int code, void* extra, void* handlerInfo) {
  CSystemApp& app = theApp();
  if (code == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(extra);
    if (app.menusDisabled) {
      // Remembers that items may have been greyed, so that the first update after menusDisabled is
      // cleared knows it has something to restore.
      disablingActive_ = true;
      const bool keep = std::find(app.enabledCommands.begin(), app.enabledCommands.end(),
                                  static_cast<int>(id)) != app.enabledCommands.end();
      if (!keep) {
        if (ui && ui->action) {
          const bool wasEnabled = ui->action->isEnabled();
          ui->Enable(false);
          // Only an action that was enabled and is now greyed by this call is recorded. One that
          // was grey before is not switched on by the restore.
          if (wasEnabled && !ui->action->isEnabled()) disabledActions_.push_back(ui->action);
        }
        // Returns before any bar or handler is asked, since one of them could enable the item
        // again.
        return true;
      }
    } else if (disablingActive_) {
      // Runs once per disabled period: the flag is cleared and both lists are emptied. The update
      // in hand then goes on as usual and may grey its item again for its own reasons.
      disablingActive_ = false;
      for (auto& a : disabledActions_)
        if (a && !a->isEnabled()) a->setEnabled(true);
      disabledActions_.clear();
      for (auto& w : disabledControls_)
        if (w && !w->isEnabled()) w->setEnabled(true);
      disabledControls_.clear();
    }
  }

  // A plain command is bracketed by the active view's BeforeCmd and AfterCmd.
  WinView* view = nullptr;
  // The command may close the view, so AfterCmd is not called on the view itself but is a static
  // function given the pointer and this number, read before the command ran.
  std::uint64_t generation = 0;
  if (code == CN_COMMAND && !extra && !handlerInfo) {
    view = ActiveView();
    if (view) {
      generation = view->Generation();
      Guard("Exception OnCmdMsg 0", [view] { view->BeforeCmd(); });
    }
  }

  // Every bar is asked, also after one handled the command; an exception ends the offering.
  bool handled = false;
  bool failed = false;
  // Walks by index and reads the size anew each time, because a bar's handler may add another bar
  // and so move the vector's storage.
  for (std::size_t i = 0; i < routingBars_.size() && !failed; ++i) {
    QWidget* w = routingBars_[i];
    auto* target = dynamic_cast<CCmdTarget*>(w);
    if (!target) continue;
    // The call stands left of the "||" on purpose: the other way round, a bar would no longer be
    // asked once an earlier one had handled the command.
    Guard(
        "Exception OnCmdMsg 1",
        [&] { handled = target->OnCmdMsg(id, code, extra, handlerInfo) || handled; }, &failed);
  }
  if (!handled) {
    // Also reached when a bar threw and none had handled the command before it. A return inside
    // leaves only the lambda, so AfterCmd below still runs.
    Guard("Exception OnCmdMsg 2", [&] {
      // The frame's own routing: its tool bars, then its handlers.
      for (QToolBar* tb : findChildren<QToolBar*>()) {
        auto* target = dynamic_cast<CCmdTarget*>(tb);
        if (target && target->OnCmdMsg(id, code, extra, handlerInfo)) {
          handled = true;
          return;
        }
      }
      auto it = handlers_.find(id);
      if (it == handlers_.end()) return;
      if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        const auto enabler = enablers_.find(id);
        if (ui) ui->Enable(enabler == enablers_.end() || enabler->second());
        if (ui && ui->action && id == kStatusBarId)
          ui->action->setChecked(statusBar()->isVisible());
        handled = true;
      } else if (code == CN_COMMAND) {
        // With handlerInfo given, finding the handler is answer enough and it is not run.
        if (!handlerInfo) it->second();
        handled = true;
      }
    });
  }
  // Runs whether or not the command was handled or threw, so each BeforeCmd has its AfterCmd.
  if (view)
    Guard("Exception OnCmdMsg 3", [view, generation] { WinView::AfterCmd(view, generation); });
  return handled;
}

// The active document window comes first. If it gives no view, the search climbs from the focused
// widget through its parents, which finds views outside the document area. Null when neither way
// leads to one.
WinView* CMainFrame::ActiveView() const {
  if (mdi_)
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
      if (WinView* v = WinView::FromWidget(sub->widget())) return v;
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (WinView* v = WinView::FromWidget(w)) return v;
  return nullptr;
}

void CMainFrame::UpdateCommandUI() {
  // Every item of every menu, submenus included: the items of a submenu are commands too.
  std::vector<QAction*> actions;
  std::vector<QMenu*> menus;
  for (QAction* a : menuBar()->actions())
    if (QMenu* m = a->menu()) menus.push_back(m);
  // The list grows while it is walked, so an index is used instead of iterators. The search before
  // adding keeps a submenu reached twice from being walked twice.
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* item : menus[i]->actions()) {
      if (QMenu* sub = item->menu()) {
        if (std::find(menus.begin(), menus.end(), sub) == menus.end()) menus.push_back(sub);
        continue;
      }
      actions.push_back(item);
    }
  for (QToolBar* tb : findChildren<QToolBar*>())
    for (QAction* a : tb->actions()) actions.push_back(a);
  for (QAction* a : actions) {
    // Actions without a command number keep the state they have.
    if (a->isSeparator() || !a->data().isValid()) continue;
    const unsigned id = a->data().toUInt();
    CCmdUI ui{id, a, false};
    if (OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
    // Nobody updates it: enabled exactly when someone handles the command.
    int probe = 0;
    a->setEnabled(OnCmdMsg(id, CN_COMMAND, nullptr, &probe));
  }
}

bool CMainFrame::PreTranslateMessage(win::MSG*) {
  return false;
}

// ---- Progress ----

bool CMainFrame::ProgressShown() const {
  return progress_ != nullptr;
}
int CMainFrame::ProgressRange() const {
  return progress_ ? progress_->maximum() : 0;
}
int CMainFrame::ProgressPosition() const {
  return progress_ ? progress_->value() : 0;
}
std::string CMainFrame::StatusText() const {
  return statusText_ ? gdi::QStringToCp1252(statusText_->text()) : std::string();
}

// A first call with 0 <= done < total opens the bar at 0, and later calls with the same total move
// it. A call with another total, 0 included, removes the bar and puts the status text back, but
// opens no new one; that takes a further call. Reaching the total only sets progressDone_, and the
// bar stays.
void CMainFrame::MainFrameProgress(long done, long total) {
  if (progress_) {
    if (total > 0 && total == progressTotal_) {
      progress_->setValue(static_cast<int>(done / progressDivisor_));
      if (done >= total) progressDone_ = true;
      return;
    }
    // removeWidget takes the bar out of the status bar but does not delete it.
    statusBar()->removeWidget(progress_);
    delete progress_;
    progress_ = nullptr;
    if (statusText_) statusText_->setText(gdi::Cp1252ToQString(savedStatusText_));
    savedStatusText_.clear();
    progressDone_ = false;
    return;
  }
  if (total > 0 && done < total) {
    progressTotal_ = total;
    progressDone_ = false;
    progressDivisor_ = 1;
    long range = total;
    // Halves the range until it fits into 16 bits and doubles the divisor to match: a total of
    // 200000 becomes 100000, then 50000, with divisor 4, so done 100000 is shown as 25000.
    while (range > 0xFFFF) {
      range /= 2;
      progressDivisor_ *= 2;
    }
    progress_ = new QProgressBar(this);
    progress_->setRange(0, static_cast<int>(range));
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFormat(gdi::Cp1252ToQString(savedStatusText_));
    statusBar()->insertWidget(0, progress_, 1);
  }
}

// While the bar is shown a text is only kept, and it appears once the bar is removed. Null counts
// as empty.
void CMainFrame::MainFrameProgressText(const char* text) {
  savedStatusText_ = text ? text : "";
  if (!progress_) {
    if (statusText_) statusText_->setText(gdi::Cp1252ToQString(savedStatusText_));
  } else if (savedStatusText_.empty()) {
    // A total of 0 never equals progressTotal_, which is above 0 while a bar exists, so this call
    // always takes the removing path.
    MainFrameProgress(0, 0);
  }
}

// ---- Bars ----

CToolBar* CMainFrame::AddToolBar(const CRuntimeClass* barClass, unsigned id,
                                 const unsigned* buttonIds, unsigned buttonCount,
                                 unsigned long dockStyle) {
  if (!barClass || !barClass->createObject) return nullptr;
  // The new object has no owner until setParent below, so each failure before that deletes it.
  QWidget* object = barClass->createObject();
  auto* bar = dynamic_cast<CToolBar*>(object);
  if (!bar) {
    delete object;
    return nullptr;
  }
  auto& map = HostBarMap();
  auto it = map.find(id);
  // Only a stored 0 hides the bar; an identifier the map does not know yet is shown.
  const bool visible = !(it != map.end() && it->second == 0);

  // Button images: a strip of 16 x 15 pixel images from the bitmap with the identifier's low 16
  // bits, from the modules' resources or the library's.
  std::size_t size = 0;
  const void* data = HostFindResource(LqResBitmap, id & 0xFFFF, &size);
  QImage strip;
  if (data) {
    // A bitmap that cannot be read is treated like a missing one: the strip stays null and the bar
    // is refused.
    try {
      strip = gdi::Dib::ReadBmpFile({static_cast<const std::uint8_t*>(data), size}).ToQImage();
    } catch (const gdi::EBitmapError&) {
      strip = QImage();
    }
  }
  if (strip.isNull() || (buttonCount > 0 && !buttonIds)) {
    delete bar;
    return nullptr;
  }
  bar->barId = id;
  bar->setObjectName(QString::number(id));
  bar->setParent(this);
  bar->setIconSize(QSize(16, 15));
  // Counts buttons only, as a separator has no picture in the strip. For the numbers 100, 0, 101
  // the last button takes image 1, starting at x = 16.
  int image = 0;
  for (unsigned i = 0; i < buttonCount; ++i) {
    const unsigned cmd = buttonIds[i];
    if (cmd == 0) {
      bar->addSeparator();
      continue;
    }
    const QImage icon = strip.copy(image * 16, 0, 16, std::min(15, strip.height()));
    ++image;
    QAction* a = bar->addAction(QIcon(QPixmap::fromImage(icon)), QString::number(cmd));
    a->setData(cmd);
    QObject::connect(a, &QAction::triggered, this,
                     [this, cmd] { OnCmdMsg(cmd, CN_COMMAND, nullptr, nullptr); });
  }
  // The docking sides (the alignment bits of the bar styles); none given: every side.
  Qt::ToolBarAreas areas;
  if (dockStyle & 0x1000) areas |= Qt::LeftToolBarArea;
  if (dockStyle & 0x2000) areas |= Qt::TopToolBarArea;
  if (dockStyle & 0x4000) areas |= Qt::RightToolBarArea;
  if (dockStyle & 0x8000) areas |= Qt::BottomToolBarArea;
  bar->setAllowedAreas(areas ? areas : Qt::AllToolBarAreas);
  // Without any side given the bar may stand in every area but cannot be moved by the user.
  bar->setMovable(areas != Qt::ToolBarAreas());
  QMainWindow::addToolBar(Qt::TopToolBarArea, bar);
  bar->setVisible(visible);
  // Written for each bar added, so a bar seen for the first time gets its entry too.
  map[id] = visible ? 0xFFFFFFFFu : 0u;
  return bar;
}

CDialogBar* CMainFrame::MainFrameAddDialogBar(const CRuntimeClass* barClass, unsigned id,
                                              unsigned width) {
  if (!barClass || !barClass->createObject) return nullptr;
  QWidget* object = barClass->createObject();
  auto* bar = dynamic_cast<CDialogBar*>(object);
  std::size_t size = 0;
  // Read below as text of at most size bytes, so a resource without a terminating zero is not read
  // past its end.
  const void* tmpl = HostFindResource(LqResDialog, id & 0xFFFF, &size);
  // The object goes also when it has the right class but the dialog resource is missing; deleting
  // null does nothing.
  if (!bar || !tmpl) {
    delete object;
    return nullptr;
  }
  bar->barId = id;
  bar->setObjectName(QString::number(id));
  // The dialog resource's text is the bar's caption; the bar class fills its contents.
  bar->setWindowTitle(gdi::Cp1252ToQString(
      std::string(static_cast<const char*>(tmpl), strnlen(static_cast<const char*>(tmpl), size))));
  bar->setParent(this);
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  // The first dialog bar docks on the right, later ones on the left.
  const Qt::DockWidgetArea area =
      dialogBars_++ == 0 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
  bar->setMinimumHeight(static_cast<int>(std::max(width, 140u)));
  addDockWidget(area, bar);
  // Asks for 40 percent of the frame's width: 400 in a frame 1000 wide.
  resizeDocks({bar}, {std::max(static_cast<int>(this->width() * 0.4), 1)}, Qt::Horizontal);
  // Puts the bar among those OnCmdMsg asks before the frame's own handlers. Tool bars are not
  // entered here; they are found as children of the frame.
  routingBars_.push_back(bar);
  return bar;
}

// Docks the bar at the bottom, at least 120 high: a height of 80 gives 120, one of 200 stays 200.
CControlBar* CMainFrame::MainFrameAddControlBar(const CRuntimeClass* barClass, unsigned height) {
  const unsigned id = gNextControlBarId++;
  if (!barClass || !barClass->createObject) return nullptr;
  QWidget* object = barClass->createObject();
  auto* bar = dynamic_cast<CControlBar*>(object);
  if (!bar) {
    delete object;
    return nullptr;
  }
  bar->barId = id;
  bar->setObjectName(QString::number(id));
  bar->setWindowTitle("Control Bar");
  bar->setParent(this);
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  bar->setMinimumHeight(static_cast<int>(std::max(height, 120u)));
  addDockWidget(Qt::BottomDockWidgetArea, bar);
  resizeDocks({bar}, {bar->minimumHeight()}, Qt::Vertical);
  routingBars_.push_back(bar);
  return bar;
}

// ---- Close, activation, messages ----

void CMainFrame::WritePlacement() {
  const bool maximised = isMaximized();
  const unsigned flags = maximised ? 2u : 0u;
  const unsigned show = maximised ? 3u : isMinimized() ? 2u : 1u;
  // The size outside the maximised state is saved, so the window has one to go back to. Right and
  // bottom are computed from it as left plus width and top plus height because QRect::right() and
  // bottom() are one less.
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  char text[160];
  Strsprintf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", flags, show, -1, -1, -1, -1, r.left(), r.top(),
             r.left() + r.width(), r.top() + r.height());
  HostStoreWriteString("Settings", "WindowPos", text);
}

void CMainFrame::OnClose() {
  closing_ = true;
  if (WinView* view = ActiveView()) {
    Guard("Exception CMainFrame::OnClose", [view] { view->BeforeCmd(); });
  }
  // Done while the frame is still shown and in its last state; the position stays saved even if
  // the closing is refused.
  WritePlacement();
  // The documents are asked first, then the modules.
  if (!HostDocumentsSaveModified() || !theApp().QueryExit()) {
    closing_ = false;  // refused: window updates go on
    return;
  }
  hide();
  HostDocumentsCloseAll();
  if (mdi_) mdi_->closeAllSubWindows();
  // Must be set before close(), or closeEvent would ignore the event and start OnClose again.
  closeApproved_ = true;
  QMainWindow::close();
  theApp().MainFrameGone(this);
  // Deletion waits for the event loop because this runs inside an event handler of the frame.
  deleteLater();
  win::PostQuitMessage(0);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (closeApproved_) {
    event->accept();
    return;
  }
  // Keeps the window open while the questions are asked. Once they are answered in favour, OnClose
  // calls close() itself and the branch above accepts it.
  event->ignore();
  OnClose();
}

void CMainFrame::changeEvent(QEvent* event) {
  // The frame's own activation must not reach the active view as the view's activation.
  WinView* view = event->type() == QEvent::ActivationChange ? ActiveView() : nullptr;
  // The view is looked up once, so the same one gets the flag set and cleared even if another
  // becomes active in between.
  if (view) view->IgnoreActivates(true);
  QMainWindow::changeEvent(event);
  if (view) view->IgnoreActivates(false);
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == win::MessageEvent::EventType()) {
    auto* m = static_cast<win::MessageEvent*>(event);
    switch (m->Msg().message) {
      case win::WM_CLOSE:
        OnClose();
        break;
      case win::WM_COMMAND:
        // The command number is the low 16 bits of wParam; the upper bits are masked off.
        OnCmdMsg(static_cast<unsigned>(m->Msg().wParam & 0xFFFF), CN_COMMAND, nullptr, nullptr);
        break;
      case win::WM_ACTIVATEAPP:
        OnActivateApp(m->Msg().wParam != 0);
        break;
      default:
        break;  // WM_ENTERIDLE only wakes the loop
    }
    return true;
  }
  return QMainWindow::event(event);
}

// Reached from Qt's application state and from WM_ACTIVATEAPP alike.
void CMainFrame::OnActivateApp(bool active) {
  if (active)
    HostResume();
  else
    HostSuspend();
}

// ---- Services ----

CMainFrame* WinMainFrameGet() {
  return theApp().MainFrame();
}

// Without a main frame this and the two services below give null and create nothing.
CToolBar* TskAddToolBar(const CRuntimeClass* barClass, unsigned id, const unsigned* buttonIds,
                        unsigned buttonCount, unsigned long dockStyle) {
  CMainFrame* f = WinMainFrameGet();
  return f ? f->AddToolBar(barClass, id, buttonIds, buttonCount, dockStyle) : nullptr;
}

CDialogBar* TskAddDialogBar(const CRuntimeClass* barClass, unsigned id, unsigned width) {
  CMainFrame* f = WinMainFrameGet();
  return f ? f->MainFrameAddDialogBar(barClass, id, width) : nullptr;
}

CControlBar* TskAddControlBar(const CRuntimeClass* barClass, unsigned height) {
  CMainFrame* f = WinMainFrameGet();
  return f ? f->MainFrameAddControlBar(barClass, height) : nullptr;
}

namespace {
// Gives 0 for a null pointer or a widget that is no command target.
unsigned BarId(QWidget* bar) {
  auto* t = dynamic_cast<CCmdTarget*>(bar);
  return t ? t->barId : 0;
}
}  // namespace

// With remember the bar is shown and stored as shown. Without it, a bar stored as hidden stays
// hidden, so a passing request does not override that choice.
void TskShowBar(QWidget* bar, bool remember) {
  if (!bar) return;
  auto& map = HostBarMap();
  const unsigned id = BarId(bar);
  auto it = map.find(id);
  if (remember || it == map.end() || it->second != 0) bar->show();
  if (remember) map[id] = 0xFFFFFFFFu;
}

void TskHideBar(QWidget* bar, bool remember) {
  if (!bar || !WinMainFrameGet()) return;
  bar->hide();
  // Without remember the map keeps its entry, so a later TskShowBar can bring the bar back.
  if (remember) HostBarMap()[BarId(bar)] = 0;
}

// isVisible alone is also true for a bar that is covered or has no width, hence the tests of width
// and visible region.
bool TskIsVisibleBar(QWidget* bar) {
  return bar && bar->isVisible() && bar->width() > 0 && !bar->visibleRegion().isEmpty();
}
