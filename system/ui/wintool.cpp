/*
 * Turns a drawing tool into the pen and brush for a device. WinToolApply scales the width,
 * resolves the colours, and then either builds a plain pen itself or asks WinGdiCache, one shared
 * hash table of pens and brushes that grows when full. The cache makes an object the first time
 * its combination of kind, style, colour and width is asked for. WinToolApply also reads the
 * shared drawing options, so a change there affects the next tool applied.
 */
#include <new>
#include <stdexcept>

#include "system/ui/gdicache.h"

namespace {

// Indexed by the colour constants, so the order must follow them. Entry 0 is a filler: WinColorRGB
// sends 0 to black, entry 7.
const gdi::Color kRgb[] = {
    gdi::RGB(0, 0, 0),       gdi::RGB(255, 0, 0),     gdi::RGB(0, 255, 0),
    gdi::RGB(0, 0, 255),     gdi::RGB(0, 255, 255),   gdi::RGB(255, 0, 255),
    gdi::RGB(255, 255, 0),   gdi::RGB(0, 0, 0),       gdi::RGB(60, 60, 60),
    gdi::RGB(150, 150, 150), gdi::RGB(200, 200, 200), gdi::RGB(255, 255, 255),
    gdi::RGB(225, 225, 225), gdi::RGB(150, 150, 255)};

}  // namespace

WinTool* WinToolSystemGet(WinTool* tool) {
  if (!tool) return tool;
  *tool = WinTool{};
  tool->pattern = 0;
  tool->penWidth = tool->secondWidth = 1;
  tool->fillKind = 1;
  tool->penColor = kWinColorForeground;
  tool->fillColor = kWinColorBackground;
  tool->rasterMode = 1;
  return tool;
}

LONG WinColorResolve(LONG color) {
  if (color == kWinColorForeground) return kWinColorBlack;
  if (color == kWinColorBackground) return kWinColorWhite;
  return color;
}

std::uint32_t WinColorRGB(LONG color) {
  // Resolving comes first because the symbolic values lie outside 1 to 13; the background would
  // otherwise come out black.
  color = WinColorResolve(color);
  return color >= 1 && color <= 13 ? kRgb[color] : kRgb[kWinColorBlack];
}

WinGdiCache& WinGdiCache::Instance() {
  static WinGdiCache cache;
  return cache;
}

// Must depend on nothing but the four key fields, since Grow works it out again from a slot. A pen
// of style 0, colour 1 and width 2 gives 5592405 + 1 + 512 = 5592918, which is home slot 18 in a
// table of 20.
std::uint32_t WinGdiCache::Hash(bool isPen, LONG style, LONG color, LONG width) {
  const std::uint32_t h = (isPen ? 0x555555u : 0u) + std::uint32_t(color) +
                          std::uint32_t(style) * 65536u + (std::uint32_t(width) & 0x7FFFu) * 256u;
  return h & 0x7FFFFFFFu;
}

WinGdiObject WinGdiCache::Make(bool isPen, LONG style, LONG color, LONG width) {
  WinGdiObject o;
  o.isPen = isPen;
  if (isPen) {
    o.pen.color = WinColorRGB(color);
    o.pen.width = width;
    // Styles 1 and 2 draw nothing, 3 is dotted, 4 and above dashed.
    o.pen.style = style == 0   ? gdi::psSolid
                  : style <= 2 ? gdi::psClear
                  : style == 3 ? gdi::psDot
                               : gdi::psDash;
  } else {
    o.brush.color = WinColorRGB(color);
    switch (style) {
      case 5:
        o.brush.style = gdi::bsHorizontal;
        break;
      case 6:
        o.brush.style = gdi::bsVertical;
        break;
      case 7:
        o.brush.style = gdi::bsFDiagonal;
        break;
      case 8:
        o.brush.style = gdi::bsBDiagonal;
        break;
      case 9:
        o.brush.style = gdi::bsCross;
        break;
      case 10:
        o.brush.style = gdi::bsDiagCross;
        break;
      default:
        o.brush.style = gdi::bsSolid;
        break;
    }
  }
  return o;
}

// The size goes 20, 40, 80 and so on. A slot's home depends on the table size, so each used slot
// is placed anew. The new table is allocated before the old one is touched, so a failed allocation
// leaves the cache as it was.
void WinGdiCache::Grow() {
  std::vector<Slot> bigger;
  try {
    bigger.resize(slots_.empty() ? 20 : slots_.size() * 2);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("GetGdiObject - couldn't allocate array");
  }
  for (Slot& s : slots_) {
    if (!s.used) continue;
    std::size_t i = Hash(s.isPen, s.style, s.color, s.width) % bigger.size();
    while (bigger[i].used) i = (i + 1) % bigger.size();
    bigger[i] = std::move(s);
  }
  slots_ = std::move(bigger);
}

// Probes from the home slot onwards; the first unused slot proves the key is absent and takes it.
// The table grows only when completely full, so the 21st object leads to 40 slots and a second
// round. The reference holds until a later call grows the table or Flush empties it, so callers
// copy the object at once.
const WinGdiObject& WinGdiCache::Get(bool isPen, LONG style, LONG color, LONG width) {
  const std::uint32_t h = Hash(isPen, style, color, width);
  for (int round = 0; round < 2; ++round) {
    if (!slots_.empty()) {
      const std::size_t home = h % slots_.size();
      for (std::size_t k = 0; k < slots_.size(); ++k) {
        Slot& s = slots_[(home + k) % slots_.size()];
        if (!s.used) {
          s.used = true;
          s.isPen = isPen;
          s.style = style;
          s.color = color;
          s.width = width;
          s.object = Make(isPen, style, color, width);
          s.made = true;
          ++used_;
          return s.object;
        }
        if (s.isPen == isPen && s.style == style && s.color == color && s.width == width) {
          if (!s.made) {
            s.object = Make(isPen, style, color, width);
            s.made = true;
          }
          return s.object;
        }
      }
    }
    Grow();
  }
  // Unreachable: a table that just grew has free slots.
  throw std::runtime_error("GetGdiObject - couldn't allocate array");
}

void WinGdiCache::Flush() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

WinDrawOptions& WinDrawOptionsGet() {
  static WinDrawOptions options;
  return options;
}

WinDeviceTool WinToolApply(const WinTool& tool, const WinEnv& env, bool monochrome, bool printer,
                           int printerDpi) {
  WinDeviceTool out;
  LONG width = tool.penWidth;
  const WinPrinterLines lines = WinDrawOptionsGet().printerLines;
  // At 300 dots per inch a width of 2 becomes 2 * 300 / 72 = 8; OverOnePixel leaves a width of 1
  // alone.
  if (printer &&
      (lines == WinPrinterLines::All || (lines == WinPrinterLines::OverOnePixel && width >= 2)))
    width = WinScaleRound(width, printerDpi > 0 ? printerDpi : 72, 72);
  LONG deviceWidth = WinScaleRound(width, env.penNum, env.penDen);
  // A device width of 0 means no pen below, so a thin pen at a small zoom is held at 1: width 1 at
  // 1/4 would round to 0.
  if (width > 0 && deviceWidth <= 0) deviceWidth = 1;

  LONG pen = WinColorResolve(tool.penColor);
  LONG fill = WinColorResolve(tool.fillColor);
  if (monochrome) {
    // Pen and fill lean opposite ways: a red pen turns black while a red fill turns white, so
    // outlines stay visible.
    pen = pen == kWinColorWhite ? kWinColorWhite : kWinColorBlack;
    fill = fill == kWinColorBlack ? kWinColorBlack : kWinColorWhite;
  }

  if (deviceWidth == 0 || tool.pattern == 2) {
    out.pen.style = gdi::psClear;
  } else {
    const LONG colour = tool.pattern == 1 ? fill : pen;
    // Pattern 1 is passed on as style 0, because the cache would read style 1 as a clear pen.
    const LONG style = tool.pattern == 1 ? 0 : tool.pattern;
    if (deviceWidth == 1 && style == 0 && (colour == kWinColorBlack || colour == kWinColorWhite)) {
      // The stock pens.
      out.pen = gdi::Pen{WinColorRGB(colour), 1, gdi::psSolid, gdi::pmCopy};
    } else {
      out.pen = WinGdiCache::Instance().Get(true, style, colour, deviceWidth).pen;
    }
  }
  if (tool.fillKind == 2) {
    out.brush.style = gdi::bsClear;
  } else {
    const LONG style = tool.fillKind == 1 ? 0 : tool.fillKind;
    // Only fill kind 1 uses the fill colour; the solid kind 0 and the hatches take the pen's.
    // Width 0 keeps the brush key uniform.
    out.brush = WinGdiCache::Instance().Get(false, style, tool.fillKind == 1 ? fill : pen, 0).brush;
  }
  // The mode is no part of the cache key, so it is set on this copy, after the pen has been
  // chosen.
  out.pen.mode = tool.rasterMode == 2 ? gdi::pmNotMerge : gdi::pmCopy;
  return out;
}
