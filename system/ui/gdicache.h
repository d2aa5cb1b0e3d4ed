#pragma once
// Inside the library: the process-wide pen and brush cache and the conversion of a tool into what
// a device context draws with.

#include <cstddef>
#include <vector>

#include "platform/gdi/canvas.h"
#include "system/ui/wintypes.h"

// One cached drawing object.
struct WinGdiObject {
  bool isPen = false;
  gdi::Pen pen;
  gdi::Brush brush;
};

// An open-addressing table shared by all windows: a pen or brush is made once per
// (kind, style, colour index, width) and reused.
class WinGdiCache {
 public:
  static WinGdiCache& Instance();

  // The object for the four values, made when missing. Throws std::runtime_error with the text
  // "GetGdiObject - couldn't allocate array" when the table cannot grow.
  const WinGdiObject& Get(bool isPen, LONG style, LONG color, LONG width);
  // Frees every object (mappings changed, or the window module ends).
  void Flush();

  std::size_t Capacity() const { return slots_.size(); }
  std::size_t Used() const { return used_; }
  static std::uint32_t Hash(bool isPen, LONG style, LONG color, LONG width);

 private:
  struct Slot {
    bool used = false;
    bool isPen = false;
    bool made = false;
    LONG style = 0, color = 0, width = 0;
    WinGdiObject object;
  };
  static WinGdiObject Make(bool isPen, LONG style, LONG color, LONG width);
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// How printed lines are scaled (ini "ScalePrinterLines").
enum class WinPrinterLines { None, All, OverOnePixel };

// Options read once from the settings file.
struct WinDrawOptions {
  bool printerToBlack = false;  // "PrinterColors" = "ToBlack"
  WinPrinterLines printerLines = WinPrinterLines::None;
};
WinDrawOptions& WinDrawOptionsGet();

// What a tool draws with on a device.
struct WinDeviceTool {
  gdi::Pen pen;      // style psClear for no pen
  gdi::Brush brush;  // style bsClear for no fill
};

// The tool converted for a device: width by the mapping's pen fraction (and from points to
// printer pixels when printing with line scaling), symbolic and monochrome colours, pen and brush
// from the cache, the mix mode. printerDpi is used only when printer is true.
WinDeviceTool WinToolApply(const WinTool& tool, const WinEnv& env, bool monochrome, bool printer,
                           int printerDpi);
