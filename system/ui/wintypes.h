#pragma once
// The framework's plain records: layers and placement codes, the coordinate mapping record, the
// drawing tool and the colour indexes.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/types.h"

enum eWinLayer : int { eWinLayer0 = 0, eWinLayer1 = 1, eWinLayer2 = 2 };
enum eWinStyleHint : int { eWinStyleHint0 = 0, eWinStyleHint1 = 1 };
enum eWinNavigate : int { eWinNavigate0 = 0, eWinNavigate1 = 1, eWinNavigateOff = 2 };
enum eWinShow : int { eWinShowNormal = 0, eWinShowMinimized = 1, eWinShowMaximized = 2 };
enum eWinWindow : int { eWinWindowSuccess = 0, eWinWindowFailed = 1 };
enum eWinPos : int {
  eWinPosLeave = 0,
  eWinPosCentre = 1,
  eWinPosKeepSize = 2,
  eWinPosMargin = 3,
  eWinPosMarginOutside = 4,
  eWinPosPullInside = 5
};

// Logical units per inch and per point.
inline constexpr LONG kWinUnitsPerInch = 1008;
inline constexpr LONG kWinUnitsPerPoint = 14;
// Device coordinates handed to drawing are kept within this.
inline constexpr LONG kWinDeviceLimit = 32767;

// x * n / d rounded half away from zero, as (x * n + s) / d with truncating division where s is
// d / 2 with the sign of x * n. 64-bit throughout; the result saturates to 32 bits. A zero
// denominator gives 0.
LQ_API LONG WinScaleRound(std::int64_t x, std::int64_t n, std::int64_t d);

// One coordinate mapping: logical units (1/1008 inch) to the units of a target.
struct LQ_API WinEnv {
  LONG hOrigin = 0;  // logical coordinate shown at device 0
  LONG vOrigin = 0;
  LONG hDeviceOrigin = 0;
  LONG vDeviceOrigin = 0;
  SHORT scaleNum = 1;  // zoom
  SHORT scaleDen = 1;
  LONG hNum = 1, hDen = 1;  // logical -> device, horizontal
  LONG vNum = 1, vDen = 1;
  LONG fontNum = 1, fontDen = 1;  // applied to font heights
  LONG penNum = 1, penDen = 1;    // applied to pen widths

  // The screen record for a device of `resolution` pixels per inch at the record's zoom.
  void ComputeScreen(LONG resolution);
  // The picture record: 72 / 1008, fonts and pens 1 / 1.
  void ComputePicture();
  // The device origins follow the logical ones.
  void ComputeDeviceOrigins();

  LONG ToDeviceH(LONG h) const { return WinScaleRound(std::int64_t(h) - hOrigin, hNum, hDen); }
  LONG ToDeviceV(LONG v) const { return WinScaleRound(std::int64_t(v) - vOrigin, vNum, vDen); }
  // Exclusive right and bottom edges.
  LONG ToDeviceRight(LONG h) const {
    return WinScaleRound(std::int64_t(h) - hOrigin - kWinUnitsPerPoint, hNum, hDen) + 1;
  }
  LONG ToDeviceBottom(LONG v) const {
    return WinScaleRound(std::int64_t(v) - vOrigin - kWinUnitsPerPoint, vNum, vDen) + 1;
  }
  LONG ToLogicalH(LONG h) const { return WinScaleRound(h, hDen, hNum) + hOrigin; }
  LONG ToLogicalV(LONG v) const { return WinScaleRound(v, vDen, vNum) + vOrigin; }
  LONG ToLogicalRight(LONG h) const {
    return WinScaleRound(std::int64_t(h) - 1, hDen, hNum) + hOrigin + kWinUnitsPerPoint;
  }
  LONG ToLogicalBottom(LONG v) const {
    return WinScaleRound(std::int64_t(v) - 1, vDen, vNum) + vOrigin + kWinUnitsPerPoint;
  }
};

// A drawing tool.
struct WinTool {
  LONG pattern = 0;    // 0 pen colour, 1 pen in the fill colour, 2 no pen, 3 dotted, 4+ dashed
  SHORT penWidth = 1;  // points; 0 = no pen
  SHORT secondWidth = 1;
  LONG fillKind = 1;  // 0 solid pen colour, 1 solid fill colour, 2 none, 5-10 hatches
  LONG penColor = 0;
  LONG fillColor = 0;
  LONG rasterMode = 1;  // 1 copy, 2 not-merge-pen
};

// Colour indexes.
inline constexpr LONG kWinColorRed = 1;
inline constexpr LONG kWinColorGreen = 2;
inline constexpr LONG kWinColorBlue = 3;
inline constexpr LONG kWinColorCyan = 4;
inline constexpr LONG kWinColorMagenta = 5;
inline constexpr LONG kWinColorYellow = 6;
inline constexpr LONG kWinColorBlack = 7;
inline constexpr LONG kWinColorDarkGrey = 8;
inline constexpr LONG kWinColorGrey = 9;
inline constexpr LONG kWinColorLightGrey = 10;
inline constexpr LONG kWinColorWhite = 11;
inline constexpr LONG kWinColorVeryLightGrey = 12;
inline constexpr LONG kWinColorLightBlue = 13;
inline constexpr LONG kWinColorForeground = LONG(0xAA000000u);
inline constexpr LONG kWinColorBackground = LONG(0xAA000001u);

// The system tool: pattern 0, widths 1 and 1, fill kind 1, foreground pen, background fill, copy.
LQ_API WinTool* WinToolSystemGet(WinTool* tool);
// The index a colour draws as: the symbolic colours become 7 and 11, everything else is itself.
LQ_API LONG WinColorResolve(LONG color);
// The RGB value (red in the low byte) of a colour index; 7 and every unknown value are black.
LQ_API std::uint32_t WinColorRGB(LONG color);
