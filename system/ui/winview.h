#pragma once
// The native side of the framework's windows: WinView hosts a WinWindow in a view with a back
// buffer and forwards paint, mouse, keys, size, focus and commands to it; it prints its window
// through the printer target. WinFrame is the frame around a view, WinDocument the document whose
// views show its windows.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"

namespace win {
class DC;
class View;
}  // namespace win
class QWidget;
class QDialog;
class QPrinter;
class WinWindow;
class WinFrame;
class WinDocument;

class LQ_API WinView {
 public:
  // A view, top-level or a child of `parent` (a QWidget). It lives until DestroyWindow.
  explicit WinView(QWidget* parent = nullptr);
  // A view inside a dialog: modal waits of its window run through the modal seam.
  static WinView* CreateInDialog();
  WinView(const WinView&) = delete;
  WinView& operator=(const WinView&) = delete;

  void SetWinWindow(WinWindow* window);
  WinWindow* GetWinWindow() const { return window_; }
  WinDocument* GetDocument() const { return document_; }
  void IgnoreActivates(bool ignore) { ignoreActivates_ = ignore; }
  void Initialize() {}

  // Commands. A plain command (code 0, no extra data) is bracketed by BeforeCmd and AfterCmd;
  // AfterCmd reaches the window only when the view and its window survived the command. Routing:
  // the view's own handlers, then the main frame. True when a handler took it.
  virtual bool OnCmdMsg(SHORT id, int code, void* extra);
  void BeforeCmd();
  // Static: the command may have deleted the view.
  static void AfterCmd(WinView* view, std::uint64_t generation);
  // The view's own command handlers; enabled (may be null) answers the command-update state.
  void CommandAdd(SHORT id, std::function<void()> handler, std::function<bool()> enabled = {});
  // Enabled when a handler of the view or the main frame takes it and says it is enabled.
  bool CommandEnabled(SHORT id);

  // Destroys the native window (and the frame around it) and this object.
  virtual void DestroyWindow();

  // Prints the window: pages from WinPrintExtentGet, each page through OnPrint into the printer
  // target, a PDF file. False (and an ERR) when there is nothing to print or the file cannot be
  // written; pages is set to the number printed.
  bool PrintToFile(const char* pdfPath, int* pages = nullptr, int printerDpi = 300);
  // The same on the printer the user chooses in the print dialog; false when it is cancelled.
  bool Print(int* pages = nullptr);
  // Inside the library: the pages on a printer that is set up.
  bool PrintTo(QPrinter& printer, int* pages);

  // The edit operations on the window's in-place edit control; false without one.
  bool WinEditClear();
  bool WinEditCopy();
  bool WinEditCut();
  bool WinEditPaste();
  bool WinEditSelectAll();
  bool WinEditUndo();
  bool WinEditCutEnquire();
  bool WinEditSelectAllEnquire();
  bool WinEditUndoEnquire();

  // Inside the library.
  win::View* Widget() const;
  QWidget* TopLevel() const;
  QDialog* Dialog() const;
  // Device contexts: a capture, print or cached screen context, and the drawing nesting count.
  win::DC* captureDC = nullptr;
  win::DC* printDC = nullptr;
  win::DC* cachedDC = nullptr;
  int nesting = 0;
  // The window that holds the mouse (WinMouseTrapOn), or null.
  WinWindow* mouseTrap = nullptr;
  // The view shown in a widget, or null.
  static WinView* FromWidget(const QWidget* widget);
  // Whether the view of this address and generation still lives.
  static bool Alive(const WinView* view, std::uint64_t generation);
  std::uint64_t Generation() const { return generation_; }
  void AttachDocument(WinDocument* document) { document_ = document; }
  void AttachFrame(WinFrame* frame) { frame_ = frame; }
  WinFrame* Frame() const { return frame_; }

  // One printed page: the printer mapping and origin for tile `page` (1-based). Exposed so the
  // arithmetic can be checked without a printer.
  struct PageSetup {
    bool ok = false;
    LONG hNum = 1, hDen = 1, vNum = 1, vDen = 1, penNum = 1, penDen = 1, fontNum = 1, fontDen = 1;
    LONG hOrigin = 0, vOrigin = 0;
  };
  static PageSetup PrintPage(const LRCT& extent, int pagesWide, int pagesHigh, bool fit, int page,
                             int printableLeft, int printableTop, int printableWidth,
                             int printableHeight, int dpiX, int dpiY);

 protected:
  virtual ~WinView();

 private:
  // Inside the library only.
  class __attribute__((visibility("hidden"))) Client;
  friend class Client;
  struct Command {
    std::function<void()> handler;
    std::function<bool()> enabled;
  };

  Client* client_;
  WinWindow* window_ = nullptr;
  WinDocument* document_ = nullptr;
  WinFrame* frame_ = nullptr;
  bool ignoreActivates_ = false;
  std::uint64_t generation_;
  std::map<SHORT, Command> commands_;
  struct Native;
  Native* native_;
};

// The frame around a view: a top-level window with a caption.
class LQ_API WinFrame {
 public:
  // Puts the view into a new frame; the frame goes with the view's DestroyWindow.
  explicit WinFrame(WinView* view);
  virtual ~WinFrame();
  WinFrame(const WinFrame&) = delete;
  WinFrame& operator=(const WinFrame&) = delete;
  void TitleSet(const char* title);
  QWidget* Widget() const { return widget_; }
  // The frame was activated: its view's window gets the focus.
  void OnActivate();

 private:
  QWidget* widget_;
  WinView* view_;
};

// The document of one or more views.
class LQ_API WinDocument {
 public:
  WinDocument() = default;
  virtual ~WinDocument();
  WinDocument(const WinDocument&) = delete;
  WinDocument& operator=(const WinDocument&) = delete;
  void AddView(WinView* view);
  void RemoveView(WinView* view);
  // Enables or disables the window of the first view.
  void EnableDocument(bool enable);
  void* OnGetEmbeddedItem() { return nullptr; }

 private:
  std::vector<WinView*> views_;
};

// A window without module, parent or view (layer 2, style hint 1, navigate 2) at scale 1/1, for
// measuring text through the shared display context; the caller owns it.
LQ_API WinWindow* WinAllocTempWindow();
