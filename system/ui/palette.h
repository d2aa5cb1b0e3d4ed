#pragma once
// A floating palette of symbol buttons: a grid of cells, each showing a symbol of the module, one
// of them the current choice; an optional status line with a left and a right text; cells that
// open a sub-palette beside them while the mouse is held. Choices are reported through PalChange,
// which sub-palettes hand up, so a subclass of the top palette hears every choice.

#include <cstdint>
#include <memory>
#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"
#include "system/ui/winwindow.h"

struct PalDef;

// One cell of a definition. A list of them ends at the first whose selected symbol is negative or
// whose two symbols are both 0.
struct PalItemDef {
  SHORT symbol = 0;
  SHORT selectedSymbol = 0;
  SHORT value = 0;
  PalDef* subPalette = nullptr;
};

// What a palette is made from (read once, at construction).
struct PalDef {
  SHORT id = 0;
  std::uint8_t hasStatusLine = 0;
  // On a sub-palette: the opening cell of the parent shows the symbols of the choice made in it.
  std::uint8_t passSymbolUp = 0;
  LONG cellHeight = 0;  // device pixels
  LONG cellWidth = 0;
  LONG columns = 0;
  LONG rows = 0;
  SHORT initialValue = 0;
  PalItemDef* items = nullptr;
};

// 0: owned by a parent window (which is required); 1 and 2: free windows.
enum ePalWinType : int { ePalWinType0 = 0, ePalWinType1 = 1, ePalWinType2 = 2 };

// The result of a palette that could not be made.
inline constexpr eWinWindow kPalFailed = eWinWindow(4);
// Status texts hold at most this many characters.
inline constexpr int kPalStatusLength = 127;
// How deep sub-palettes may nest: a definition that refers back to itself ends here.
inline constexpr int kPalMaxDepth = 16;

class LQ_API PalPalette : public WinWindow {
 public:
  PalPalette(TskKovaModule* module, ePalWinType type, WinWindow* parent, PalDef* def, LPNT position,
             void* data, bool show, eWinWindow& result);
  ~PalPalette() override;

  void WinClose() override;
  void WinUpdate(LRCT* rect) override;
  void WinMouseDown(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseMove(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseUp(LPNT point, bool shift, bool control, bool right) override;

  virtual void PalHide();
  virtual void PalShow();
  // Makes the item with the value (here or in a sub-palette) the choice and reports it.
  virtual void PalValueSet(SHORT value);
  // The current value of the palette that holds the value; 0 when none does.
  virtual SHORT PalValueGet(SHORT value);
  // Formatted with the library's print (pass user text through "%s"); null removes the text.
  virtual void PalStatusLeftSet(const char* format, ...);
  virtual void PalStatusRightSet(const char* format, ...);
  // A choice: the default hands it to the parent palette.
  virtual void PalChange(void* data, SHORT paletteId, SHORT value);
  virtual void PalHideDone();

  // What a point of the window hits: false outside every item. Negative points are outside.
  struct Hit {
    int index = -1;
    SHORT value = 0;
    PalPalette* subPalette = nullptr;
    LRCT cell{};       // in screen coordinates
    LPNT below{};      // the point below the cell's bottom-left corner, in screen coordinates
    LRCT cellLocal{};  // in the window's own units
  };
  bool PalHitTest(LPNT point, Hit* hit);

  // State, for the window layer and tests.
  SHORT PalIdGet() const { return id_; }
  SHORT PalCurrentGet() const { return current_; }
  SHORT PalPressedGet() const { return pressed_; }
  bool PalTracking() const { return tracking_; }
  bool PalShown() const { return shown_; }
  int PalItemCount() const { return int(items_.size()); }
  // The symbols an item shows now (a pass-up may have changed them), and its sub-palette.
  SHORT PalItemSymbolGet(int index, bool selected) const;
  PalPalette* PalSubPaletteGet(int index) const;
  PalPalette* PalParentGet() const { return parentPalette_; }
  LONG PalCellWidthGet() const { return cellWidth_; }
  LONG PalCellHeightGet() const { return cellHeight_; }
  // The window's rectangle on the screen (where it was moved to).
  LRCT PalRectGet() const { return rect_; }
  const char* PalStatusLeftGet() const { return statusLeft_.get(); }
  const char* PalStatusRightGet() const { return statusRight_.get(); }

 private:
  struct Item {
    SHORT symbol;
    SHORT selectedSymbol;
    SHORT value;
    std::unique_ptr<PalPalette> sub;
  };
  PalPalette(TskKovaModule* module, PalPalette* parentPalette, PalDef* def, void* data, int depth,
             eWinWindow& result);
  LQ_HIDDEN eWinWindow Build(ePalWinType type, WinWindow* parent, PalDef* def, LPNT position,
                             bool show, int depth);
  LQ_HIDDEN LRCT CellRect(int index) const;
  LQ_HIDDEN void RedrawCell(int index);
  LQ_HIDDEN void RedrawValue(SHORT value);
  LQ_HIDDEN const Item* SetValue(SHORT value);
  LQ_HIDDEN void TrackStart();
  LQ_HIDDEN void TrackStop();
  LQ_HIDDEN void OpenSub(const Hit& hit);
  LQ_HIDDEN void CloseSub();
  LQ_HIDDEN void Close();
  LQ_HIDDEN void PassUp(const Item& chosen);
  LQ_HIDDEN void StatusSet(std::unique_ptr<char[]>& text, const char* format, va_list args);
  LQ_HIDDEN bool InReturnZone(LPNT point);

  LONG instance_;
  void* data_;
  SHORT id_ = 0;
  bool hasStatusLine_ = false;
  bool passSymbolUp_ = false;
  LONG columns_ = 0;
  LONG rows_ = 0;
  std::vector<Item> items_;
  PalPalette* parentPalette_ = nullptr;
  PalPalette* openSub_ = nullptr;  // the sub-palette shown now
  LONG cellWidth_ = 0;
  LONG cellHeight_ = 0;
  SHORT current_ = 0;
  SHORT pressed_ = 0;
  bool tracking_ = false;
  bool needsParent_ = false;
  bool shown_ = false;
  LRCT returnZone_{};
  LRCT rect_{};
  std::unique_ptr<char[]> statusLeft_;
  std::unique_ptr<char[]> statusRight_;
};
