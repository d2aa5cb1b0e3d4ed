#pragma once
// The framework's window: an idle timer and a node of one of three layer trees, drawing in logical
// units of 1/1008 inch through its own drawing interface. It has no native window of its own: it is
// shown through a WinView, its own or its parent's; without one it has no screen presence.
//
// Ownership: a window's children belong to it through its layer tree; deleting a window deletes
// its children first, and a window deleted by its owner leaves its tree.

#include <cstdint>

#include "platform/gdi/types.h"
#include "system/core/export.h"
#include "system/core/timer.h"
#include "system/core/tree.h"
#include "system/core/types.h"
#include "system/core/util.h"
#include "system/ui/winfont.h"
#include "system/ui/wintypes.h"

namespace win {
class DC;
}
class WinView;
class BitBitmap;
class PicPicture;
class PrtControl;
class MenMenu;
class CTurboDXF;
class WinInPlaceEdit;

// Which of a window's four mapping records is meant.
enum eWinEnv : int { eWinEnvScreen = 0, eWinEnvPicture = 1, eWinEnvBitmap = 2, eWinEnvPrinter = 3 };

// Standard cursor identifiers.
inline constexpr SHORT kWinCursorArrow = SHORT(32512);
inline constexpr SHORT kWinCursorWait = SHORT(32514);

class LQ_API WinWindow : public TmrTimer, public TreeElement {
 public:
  WinWindow(TskKovaModule* module, WinWindow* parent, eWinLayer layer, eWinStyleHint hint,
            eWinNavigate navigate, WinView* view);
  WinWindow(const WinWindow&) = delete;
  WinWindow& operator=(const WinWindow&) = delete;
  ~WinWindow() override;

  // The timer base: the expiry calls WinIdleExpiry and keeps the timer.
  bool TmrExpiry() override;

  virtual eWinWindow WinCreateRes(SHORT id);
  virtual void WinDestroy();
  virtual void WinDelayedDelete();
  virtual ULONG WinHandleGet();
  virtual void WinHandleSet(ULONG handle);
  virtual LONG WinResolutionHeightGet();
  virtual LONG WinResolutionWidthGet();
  virtual eWinLayer WinLayerGet();
  virtual void* WinAppDataGet();
  virtual void WinAppDataSet(void* data);
  virtual TskKovaModule* WinModule();
  virtual WinWindow* WinParent();
  virtual void WinTitleGet(char* buffer, SHORT length);
  // The text is formatted with the library's print into 1024 bytes; pass user text through "%s".
  virtual void WinTitleSet(const char* format, ...);

  virtual void WinModalWait();
  virtual bool WinModalWaiting();
  virtual void WinModalExit();
  virtual void WinOffsetGet(LONG* h, LONG* v);
  virtual void WinOffsetSet(LONG h, LONG v);
  virtual void WinScaleGet(SHORT* numerator, SHORT* denominator);
  // Non-positive values are refused (the scale stays).
  virtual void WinScaleSet(SHORT numerator, SHORT denominator);
  virtual LONG WinSnapWidth(LONG w);
  virtual LONG WinSnapHeight(LONG h);
  virtual void WinPixelAdjustPnt(bool useCurrent, LPNT* point, LONG dh, LONG dv);
  virtual void WinPixelAdjustRect(bool useCurrent, LRCT* rect, LONG dLeft, LONG dTop, LONG dRight,
                                  LONG dBottom);
  // The logical extent to print, and over how many pages; fit scales it to them. Base: an empty
  // extent, 1, 1, true.
  virtual void WinPrintExtentGet(LRCT& extent, int& pagesWide, int& pagesHigh, bool& fit);
  virtual void WinPrintSetupChanged();

  virtual bool WinFront();
  virtual void WinShow();
  virtual void WinHide();
  virtual bool WinIsVisible();
  virtual void WinShowState(eWinShow state);
  virtual bool WinIsNormal();
  virtual bool WinIsMaximized();
  virtual bool WinIsMinimized();
  virtual void WinRectClientGet(LRCT* rect);
  virtual void WinRectOuterGet(LRCT* rect);
  // RECT order: left, top, right, bottom.
  virtual void WinRectInvalidate(LONG left, LONG top, LONG right, LONG bottom);
  // Null invalidates the whole view with erasing; a rectangle is invalidated without.
  virtual void WinRectInvalidate(LRCT* rect);
  virtual bool WinUpdateRequired(LRCT* rect);
  virtual void WinUpdateDoNow();

  virtual WinView* WinGetView();
  virtual win::DC* WinGetDC(bool viewOnly);
  virtual win::DC* WinGetTempDC();
  virtual void WinReleaseTempDC();
  virtual void WinDrawingStart();
  virtual void WinDrawingDone();
  virtual bool WinTranslatePnt(WinWindow* other, LPNT* out, LONG v, LONG h);
  virtual bool WinTranslateRect(WinWindow* other, LRCT* out, LRCT* rect);
  // The outer rectangle in the parent's logical units (on the screen, in the screen's logical
  // units, for a top-level window).
  virtual void WinMove(LRCT* rect);
  virtual void WinMoveWithScrollBars(LRCT* rect);
  // The placement in an ini file: key + "_State" (0 normal, 1 minimised, 2 maximised) and
  // key + "_Rect" (the normal rectangle in pixels). Reading moves the window there and pulls it
  // inside its container, a top-level window onto the screen; false when the key is missing.
  virtual bool WinPositionIniGet(eWinShow* state, bool keepSize, eIniFile file, const char* section,
                                 const char* key);
  virtual bool WinPositionIniSet(eIniFile file, const char* section, const char* key);
  virtual void WinPosition(LRCT* contain, LRCT* extra, eWinPos leftMode, SHORT leftMargin,
                           eWinPos topMode, SHORT topMargin, eWinPos rightMode, SHORT rightMargin,
                           eWinPos bottomMode, SHORT bottomMargin);

  virtual void WinIdleStart();
  virtual void WinIdleStop();
  virtual bool WinMouseInClient();
  virtual void WinMouseMoveOn();
  virtual void WinMouseMoveOff();
  virtual void WinMouseTrapOn();
  virtual void WinMouseTrapOff();

  virtual bool WinBitmapCaptureStart(LRCT* rect, bool monochrome);
  virtual BitBitmap* WinBitmapCaptureStop();
  // Pictures are not built yet: these refuse (ERR, false/null). An enhanced-metafile capture
  // records what is drawn inside rect (the view's pixels, in 0.01 mm) into a metafile in memory
  // (fileName null or empty) or written to fileName when it stops; stopping hands the metafile
  // (a gdi::Metafile, the caller's, freed with WinEnhMetaFileDelete) over, null when none ran or
  // the file cannot be written.
  // A DXF capture writes the drawing primitives to fileName as DXF entities, rect giving the
  // extents; the file appears when the capture stops, which is false when it cannot be written.
  // A picture drawn during a DXF capture is not written.
  virtual bool WinEMFCaptureStart(LRCT* rect, const char* fileName, bool monochrome);
  virtual void* WinEMFCaptureStop();
  virtual bool WinDXFCaptureStart(LRCT* rect, const char* fileName, bool monochrome);
  virtual bool WinDXFCaptureStop();
  virtual bool WinDXFStartBlocks();
  virtual bool WinDXFEndBlocks();
  virtual bool WinPictureCaptureStart(LRCT* rect);
  virtual PicPicture* WinPictureCaptureStop();

  virtual void WinCaretOn();
  virtual void WinCaretOff();
  virtual void WinCaretDimensionSet(LONG width, LONG height);
  virtual void WinCursorSet(SHORT id);
  virtual void WinCursorSet();
  virtual void WinCursorSpinSet(SHORT a, SHORT b, SHORT c, SHORT d);
  virtual void WinCursorSpin();

  virtual void WinFontGet(WinFont* font);
  virtual void WinFontSet(WinFont* font);
  virtual void WinFontMetrics(LONG* height, LONG* leading, LONG* ascent, LONG* descent);
  virtual LONG WinTextWidth(const char* text, SHORT length);
  virtual LONG WinTextWidth(const CString& text);
  virtual bool WinTextBounds(const char* text, SHORT length, LONG* width, LONG* height,
                             bool countTrailingBreak, bool addLine);
  // Multi-line labels at an anchor point (text flags: 1 frame, 2 a trailing line feed counts as a
  // line, 0x10 rules between lines, 0x20 no background); count characters at most, and the text
  // also ends at its zero byte.
  virtual void WinCaretTextInRect(LPNT* out, LPNT position, eUtlAnchor anchor);
  virtual void WinSizeTextInRect(LRCT* out, LPNT position, eUtlAnchor anchor, USHORT flags,
                                 int count, const char* text);
  virtual void WinDrawTextInRect(LPNT position, eUtlAnchor anchor, USHORT flags, int count,
                                 const char* text);
  // The in-place edit over a label (edit flags: 2 Enter closes, 4 losing the focus closes,
  // 8 Escape closes, 0x100 select all at start, 0x200 single line). An open edit is closed first.
  // False when no edit control can be made (no view). Whatever closes it, the text reaches
  // WinEditTextInRectDone once, with CR LF line ends.
  virtual bool WinEditTextInRectCreate(SHORT id, LPNT position, eUtlAnchor anchor, USHORT editFlags,
                                       LPNT caretPoint, int limit, int length, const char* text);
  virtual void WinEditTextInRectDestroy(SHORT id);
  // Closes this window's edit, whatever its identifier, then those of the children.
  virtual void WinEditTextInRectDestroyAll();
  virtual void WinToolGet(WinTool* tool);
  virtual void WinToolSet(WinTool* tool);
  virtual void WinSetMonochrome(bool on);
  virtual void WinClipGet(LRCT* rect);
  virtual void WinClipSet(LRCT* rect);

  virtual void WinDrawArc(LRCT* rect, LONG ha, LONG va, LONG hb, LONG vb);
  virtual void WinDrawLine(LONG h, LONG v);
  virtual void WinDrawLine(LPNT point);
  virtual void WinDrawOval(LRCT* rect);
  virtual void WinDrawPolygon(LPNT* points, SHORT count);
  virtual void WinDrawRect(LONG left, LONG top, LONG right, LONG bottom);
  virtual void WinDrawRect(LRCT* rect);
  virtual void WinDrawRoundrect(LRCT* rect, LONG cornerWidth, LONG cornerHeight);
  virtual void WinDrawText(LPNT point, const char* text, SHORT length);
  virtual void WinDrawBitmap(LRCT* rect, BitBitmap* bitmap);
  virtual void WinDrawIcon(LRCT* rect, SHORT id);
  // Pictures are not built yet: these refuse (ERR).
  virtual void WinDrawPicture(LPNT point, PicPicture* picture, const char* name);
  virtual void WinDrawPicture(LONG h, LONG v, PicPicture* picture, const char* name);
  virtual void WinPictureComment(SHORT kind, LONG size, const void* data);
  virtual void WinMoveTo(LONG h, LONG v);
  virtual void WinMoveTo(LPNT point);
  virtual void WinRectClear(LRCT* rect, LONG color);
  virtual void WinRectInvert(LRCT* rect);

  virtual void WinRectScroll(LRCT* rect, LONG dh, LONG dv);
  virtual LONG WinScrollPosGet(SHORT bar);
  virtual void WinScrollPosSet(SHORT bar, LONG pos);
  virtual void WinScrollRangeGet(SHORT bar, LONG* min, LONG* max);
  virtual void WinScrollRangeSet(SHORT bar, LONG min, LONG max);

  virtual void WinBeforeCmd();
  virtual void WinAfterCmd();
  virtual void WinCreateDone();
  virtual void WinFocusGiven();
  virtual void WinFocusTaken();
  virtual void WinClose();
  virtual void WinSize(LONG height, LONG width);
  // From a paint: while an update runs anywhere this only clears the rectangle with the
  // background colour; otherwise it calls WinUpdate(rect).
  virtual void WinUpdate(LRCT* rect, bool erase);
  // What the window paints; base: the background (through the form above).
  virtual void WinUpdate(LRCT* rect);

  virtual void WinMouseUp(LPNT point, bool shift, bool control, bool right);
  virtual void WinMouseDown(LPNT point, bool shift, bool control, bool right);
  virtual void WinMouseDbl(LPNT point, bool shift, bool control, bool right);
  virtual void WinMouseMove(LPNT point, bool shift, bool control, bool right);
  virtual void WinKey(SHORT key, bool shift, bool control);
  virtual void WinKeyUp(SHORT key, bool shift, bool control);
  virtual void WinVScroll(SHORT code, SHORT position);
  virtual void WinHScroll(SHORT code, SHORT position);
  virtual void WinMenuBefore(MenMenu* menu);
  // Routes the command to the main frame when its command-update state says it is enabled.
  virtual bool WinMenuHit(MenMenu* menu, SHORT id);
  // A control's action: type 1 horizontal and 2 vertical scroll bars with {code, position}.
  virtual void WinControl(SHORT control, SHORT type, LONG* data);
  virtual void WinIdleExpiry();
  virtual void WinModalWaitDone();
  virtual void WinColorChange();
  // An in-place edit closed: its identifier and text (length characters and a zero byte; the
  // buffer lives during the call). The base does nothing.
  virtual void WinEditTextInRectDone(SHORT id, bool cancelled, char* text, int length, LONG dh,
                                     LONG dv);

  virtual SHORT CtlCountGet();
  virtual bool CtlExists(SHORT id);
  virtual SHORT CtlType(SHORT id);
  virtual void CtlFrontSet(SHORT id);
  virtual void CtlMove(SHORT id, LRCT* rect);
  virtual void CtlRectClientGet(SHORT id, LRCT* rect);
  virtual void CtlRectOuterGet(SHORT id, LRCT* rect);
  virtual void CtlEnable(SHORT id);
  virtual void CtlDisable(SHORT id);
  virtual bool CtlIsEnabled(SHORT id);
  virtual void CtlShow(SHORT id);
  virtual void CtlHide(SHORT id);
  virtual bool CtlIsVisible(SHORT id);
  virtual void CtlTitleGet(SHORT id, char* buffer, SHORT length);
  // Formats the text (pass user text through "%s"); the base shows nothing.
  virtual void CtlTitleSet(SHORT id, const char* format, ...);
  virtual void CtlCheckBoxSet(SHORT id);
  virtual void CtlCheckBoxClear(SHORT id);
  virtual bool CtlCheckBoxToggle(SHORT id);
  virtual bool CtlCheckBoxState(SHORT id);
  // Turns the radio control on and the others of its groups off.
  virtual void CtlRadioSet(SHORT id);
  // The radio control that is on in the group of control id, 0 for none.
  virtual SHORT CtlRadioState(SHORT id);
  // The radio controls (type 6) inside the rectangle of control id: a new array of 64 (the caller
  // deletes it with delete[]), at most 63 of them, ending with 0.
  virtual SHORT* CtlRadioGroup(SHORT id);
  virtual void CtlEditTextSelect(SHORT id, SHORT start, SHORT end);
  virtual void CtlListSuspend(SHORT id);
  virtual void CtlListResume(SHORT id);
  virtual bool CtlListAdd(SHORT id, const char* text);
  virtual bool CtlListClear(SHORT id);
  virtual SHORT CtlListCount(SHORT id);
  virtual SHORT CtlListGet(SHORT id);
  virtual bool CtlListItemAdd(SHORT id, SHORT index, const char* text);
  virtual bool CtlListItemDelete(SHORT id, SHORT index);
  virtual bool CtlListItemGet(SHORT id, SHORT index, char* buffer, SHORT length);
  virtual bool CtlListItemIsSelected(SHORT id, SHORT index);
  virtual bool CtlListItemSelectedSet(SHORT id, SHORT index);
  virtual bool CtlListItemSelectedClear(SHORT id, SHORT index);
  virtual SHORT CtlListSelectedCount(SHORT id);
  virtual SHORT CtlListSelectedGet(SHORT id);
  virtual bool CtlListSelectedFirst(SHORT id, SHORT* index);
  virtual bool CtlListSelectedFirstIndex(SHORT id, SHORT* index);
  virtual LONG CtlScrollPosGet(SHORT id);
  virtual void CtlScrollPosSet(SHORT id, LONG pos);
  virtual void CtlScrollRangeGet(SHORT id, LONG* min, LONG* max, LONG* page);
  virtual void CtlScrollRangeGet(SHORT id, LONG* min, LONG* max);
  virtual void CtlScrollRangeSet(SHORT id, LONG min, LONG max, LONG page);
  virtual void CtlScrollRangeSet(SHORT id, LONG min, LONG max);
  virtual PrtControl* PrtControlGet();

  // Not virtual.
  // The native font of the description for the window's temporary context and current mapping
  // (the cache's entry, which lives until the window module ends).
  const gdi::Font* WinFontGetNativeFont(WinFont* font);
  // The open in-place edit, or null.
  WinInPlaceEdit* WinInPlaceEditGet() const { return inPlaceEdit_; }
  // The window holding the mouse: it hears every mouse message of its view until it lets go.
  static WinWindow* WinMouseTrapGet(const WinView* view);
  LONG WinSerialGet() const { return serial_; }
  SHORT WinResourceIdGet() const { return resourceId_; }
  SHORT WinCursorGet() const { return cursor_[0]; }
  bool WinMonochromeGet() const { return monochrome_; }
  bool WinMouseMovesOff() const { return (mouseMoveFlags_ & 1u) != 0; }
  // The mapping records: the current one, and each by kind.
  WinEnv& WinEnvCurrent() { return env_[current_]; }
  eWinEnv WinEnvCurrentKind() const { return current_; }
  WinEnv& WinEnvGet(eWinEnv which) { return env_[which]; }
  void WinEnvMakeCurrent(eWinEnv which);
  // Recomputes all records (flushing the pen and brush cache) and selects tool and font again.
  void WinEnvRecompute();
  // While a view prints this window: the printed area (logical) and the printer's resolution.
  void WinPrintingSet(bool printing, const LRCT* area, int printerDpi);
  bool WinPrinting() const { return printing_; }
  // Conversions with the current record.
  gdi::Rect ToDevice(const LRCT& r) const;
  LRCT ToLogical(const gdi::Rect& r) const;
  LPNT ToLogical(gdi::Point p) const;

 protected:
  // The context the drawing primitives draw on with the tool applied, or null.
  win::DC* DrawBegin();
  void DrawEnd(win::DC* dc);
  void SelectFont(win::DC& dc);
  void ApplyTool(win::DC& dc);

 private:
  friend class WinView;
  void Detach();

  LONG serial_;
  eWinLayer layer_;
  TskKovaModule* module_;
  eWinStyleHint hint_;
  eWinNavigate navigate_;
  WinWindow* parent_;
  WinView* view_;
  CTurboDXF* dxfCapture_ = nullptr;  // the running DXF capture, owned
  char* title_ = nullptr;
  ULONG handle_ = 0;
  void* appData_ = nullptr;
  SHORT resourceId_ = 0;
  SHORT controlCount_ = 0;
  SHORT currentControl_ = 0;
  SHORT defaultControl_ = 0;
  unsigned mouseMoveFlags_ = 0;
  bool monochrome_ = false;
  bool waitCursor_ = false;
  SHORT cursor_[5] = {kWinCursorArrow, 1050, 1051, 1052, 1053};
  bool modalWaiting_ = false;
  WinEnv env_[4];
  eWinEnv current_ = eWinEnvScreen;
  WinFont font_;
  WinFont font2_;
  WinTool tool_;
  // Font metrics of the last selection, logical.
  LONG metrics_[4] = {1, 1, 1, 1};         // height, leading, ascent, descent
  const gdi::Font* nativeFont_ = nullptr;  // the cache's entry for font_, while it lives
  std::uint64_t nativeStamp_ = 0;
  std::uint64_t nativeGeneration_ = 0;
  int nativeDpi_ = 0;
  const void* metricsFont_ = nullptr;
  std::uint64_t metricsGeneration_ = 0;
  std::int64_t metricsEnv_ = 0;
  // Where the tool was applied last, so unchanged tools are not converted again.
  win::DC* toolDC_ = nullptr;
  std::uint64_t toolStamp_ = 0;
  // The bitmap capture.
  struct Capture;
  Capture* capture_ = nullptr;
  struct EmfCapture;
  EmfCapture* emfCapture_ = nullptr;
  bool printing_ = false;
  LRCT printArea_{};
  int printerDpi_ = 0;
  bool attached_ = false;
  bool inDestroy_ = false;
  WinInPlaceEdit* inPlaceEdit_ = nullptr;  // owned; closed through WinEditTextInRectDestroy
};

// Frees a metafile that WinEMFCaptureStop handed out.
LQ_API void WinEnhMetaFileDelete(void* metafile);

// The layer registry.
LQ_API bool WinLayerInit();
LQ_API void WinLayerExit();
// Hands out the windows of every layer, from the top layer down, one per call; starts with a null
// window and answers false after the last.
LQ_API bool WinLayerTopToBottom(WinWindow** window);
// The modal bracket around native modal dialogs.
LQ_API void WinModalBegin();
LQ_API void WinModalEnd();
LQ_API void WinModalOwnerSet(WinWindow* window);

// Inside the library: the layer tree of a layer, made on first use; the number of windows alive.
Tree& WinLayerTree(eWinLayer layer);
int WinWindowCount();
// The update flag: true while an update runs anywhere.
bool WinUpdateRunning();
// The main frame's command state and routing, installed by the host (null: none).
class WinCommandTarget {
 public:
  virtual ~WinCommandTarget() = default;
  virtual bool CommandEnabled(SHORT id) = 0;
  virtual bool CommandRoute(SHORT id) = 0;
};
WinCommandTarget* WinCommandTargetSet(WinCommandTarget* target);
WinCommandTarget* WinCommandTargetGet();
// A context is going: nothing may think a window's tool or font is still selected into it.
void WinDCForget(const win::DC* dc);
// A stamp that changes whenever pens, brushes or mappings may have changed.
std::uint64_t WinToolStamp();
void WinToolStampBump();
