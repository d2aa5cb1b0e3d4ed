#pragma once
// The application's main window: a multiple-document frame with a status bar and progress
// indicator, the tool, dialog and control bars that modules add, command routing to those bars,
// menu disabling, the close query and application switches.

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/win/msgloop.h"
#include "system/core/export.h"

class CMainFrameCommands;
class QLabel;
class WinView;
class QMdiArea;
class QProgressBar;

// Command codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state of one command's user-interface targets (menu item, tool-bar button) during an update
// request.
struct LQ_API CCmdUI {
  unsigned id = 0;
  QAction* action = nullptr;
  bool enableChanged = false;
  void Enable(bool on);
};

// Anything that takes part in command routing.
class LQ_API CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;
  // True when the command (code CN_COMMAND) or its update request (CN_UPDATE_COMMAND_UI, extra a
  // CCmdUI*) was handled.
  virtual bool OnCmdMsg(unsigned id, int code, void* extra, void* handlerInfo);
  unsigned barId = 0;
};

// A window that looks at messages before they are dispatched (the application's pre-translation
// walks from the message's window up to its top level).
class LQ_API LqMessageFilter {
 public:
  virtual ~LqMessageFilter() = default;
  virtual bool PreTranslateMessage(win::MSG* message) = 0;
};

struct CRuntimeClass;

// The bar classes of the library; a module's own bar class derives from one of them and gives a
// runtime class of its own.
class LQ_API CToolBar : public QToolBar, public CCmdTarget {
 public:
  CToolBar();
  static const CRuntimeClass* GetThisClass();
};

class LQ_API CControlBar : public QDockWidget, public CCmdTarget {
 public:
  CControlBar();
  static const CRuntimeClass* GetThisClass();
};

class LQ_API CDialogBar : public CControlBar {
 public:
  CDialogBar();
  static const CRuntimeClass* GetThisClass();
};

// What a bar is made from: a name and a factory (a module's own bar class or one of the above).
struct LQ_API CRuntimeClass {
  const char* className;
  QWidget* (*createObject)();
};

class LQ_API CMainFrame : public QMainWindow, public CCmdTarget, public LqMessageFilter {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Builds the frame from its resource: menu, status bar, docking. False when that fails.
  bool LoadFrame(unsigned resourceId);
  void ShowWithCommand(int showCommand);
  bool Closing() const { return closing_; }

  bool OnCmdMsg(unsigned id, int code, void* extra, void* handlerInfo) override;
  bool PreTranslateMessage(win::MSG* message) override;
  // Update requests for every menu command and bar button (the class library's idle work).
  void UpdateCommandUI();
  // The frame's own command handlers; `enabled` answers the command's update state (without it
  // the command is enabled).
  void SetCommandHandler(unsigned id, std::function<void()> handler);
  void SetCommandHandler(unsigned id, std::function<void()> handler,
                         std::function<bool()> enabled);
  // The area of the document windows.
  QMdiArea* MdiArea() const { return mdi_; }

  // Progress in the status bar.
  void MainFrameProgress(long done, long total);
  void MainFrameProgressText(const char* text);
  bool ProgressShown() const;
  long ProgressDivisor() const { return progressDivisor_; }
  int ProgressRange() const;
  int ProgressPosition() const;
  bool ProgressDone() const { return progressDone_; }
  std::string StatusText() const;

  // Bars.
  CToolBar* AddToolBar(const CRuntimeClass* barClass, unsigned id, const unsigned* buttonIds,
                       unsigned buttonCount, unsigned long dockStyle);
  CDialogBar* MainFrameAddDialogBar(const CRuntimeClass* barClass, unsigned id, unsigned width);
  CControlBar* MainFrameAddControlBar(const CRuntimeClass* barClass, unsigned height);
  const std::vector<QPointer<QWidget>>& RoutingBars() const { return routingBars_; }

  // The close request: placement saved, modules asked, then the frame goes.
  void OnClose();
  // The view whose commands are bracketed: the active child's, else the one holding the focus.
  WinView* ActiveView() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void OnActivateApp(bool active);
  void WritePlacement();

  bool closing_ = false;
  bool closeApproved_ = false;
  QMdiArea* mdi_ = nullptr;
  QLabel* statusText_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::string savedStatusText_;
  long progressTotal_ = 0;
  bool progressDone_ = false;
  long progressDivisor_ = 1;
  std::map<unsigned, std::function<void()>> handlers_;
  std::map<unsigned, std::function<bool()>> enablers_;
  std::vector<QPointer<QWidget>> routingBars_;
  std::vector<QPointer<QWidget>> disabledControls_;
  std::vector<QPointer<QAction>> disabledActions_;
  bool disablingActive_ = false;
  int dialogBars_ = 0;
  std::unique_ptr<CMainFrameCommands> commands_;
};

// The main frame (null before start-up made it).
LQ_API CMainFrame* WinMainFrameGet();
LQ_API CToolBar* TskAddToolBar(const CRuntimeClass* barClass, unsigned id,
                               const unsigned* buttonIds, unsigned buttonCount,
                               unsigned long dockStyle);
LQ_API CDialogBar* TskAddDialogBar(const CRuntimeClass* barClass, unsigned id, unsigned width);
LQ_API CControlBar* TskAddControlBar(const CRuntimeClass* barClass, unsigned height);
LQ_API void TskShowBar(QWidget* bar, bool remember);
LQ_API void TskHideBar(QWidget* bar, bool remember);
LQ_API bool TskIsVisibleBar(QWidget* bar);
