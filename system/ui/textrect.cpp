// Multi-line labels placed at an anchor point: their box, their drawing and the caret point.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "system/core/util.h"
#include "system/ui/winwindow.h"

namespace {

constexpr LONG kPoint = 14;   // one point in logical units
constexpr LONG kInset = 7;    // the text sits half a point inside its box
constexpr USHORT kFrame = 1;  // text flags
constexpr USHORT kTrailing = 2;
constexpr USHORT kRules = 0x10;
constexpr USHORT kNoFill = 0x20;

// The characters to use: at most count, and the text ends at its zero byte.
std::string_view Used(int count, const char* text) {
  if (!text || count <= 0) return {};
  return {text, strnlen(text, std::size_t(count))};
}

// Lines as sizing sees them: split at LF; a CR belongs to its line but is not measured.
struct SizedLines {
  std::vector<std::string_view> lines;
  bool trailingBreak = false;
};
SizedLines SplitAtLineFeeds(std::string_view s) {
  SizedLines out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != '\n') continue;
    if (i == s.size() && start == s.size() && !out.lines.empty()) {
      out.trailingBreak = true;
      break;
    }
    out.lines.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  if (out.lines.empty()) out.lines.push_back({});
  return out;
}

// Lines as drawing sees them: ended by CR, LF or CR LF (one break).
std::vector<std::string_view> SplitAtBreaks(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size() || lines.empty()) lines.push_back(s.substr(start));
  return lines;
}

// Right angles only; anything else draws as unrotated.
short QuarterTurn(SHORT rotation) {
  int r = rotation % 360;
  if (r < 0) r += 360;
  return r == 90 || r == 180 || r == 270 ? short(r) : short(0);
}

}  // namespace

void WinWindow::WinSizeTextInRect(LRCT* out, LPNT position, eUtlAnchor anchor, USHORT flags,
                                  int count, const char* text) {
  if (!out) return;
  // Measuring selects the font, so the metrics below are this font's.
  WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
  LONG height = 0;
  WinFontMetrics(&height, nullptr, nullptr, nullptr);
  const SizedLines split = SplitAtLineFeeds(Used(count, text));
  LONG widest = 0;
  for (std::string_view line : split.lines) {
    std::string measured;
    measured.reserve(line.size());
    for (char c : line)
      if (c != '\r') measured.push_back(c);
    widest = std::max(widest, WinTextWidth(measured.data(),
                                           SHORT(std::min<std::size_t>(measured.size(), 32767))));
  }
  LONG lines = LONG(split.lines.size());
  if ((flags & kTrailing) && split.trailingBreak) ++lines;
  LONG w = widest + kPoint;
  LONG h = lines * height + kPoint;
  const short turn = QuarterTurn(font_.rotation);
  if (turn == 90 || turn == 270) std::swap(w, h);
  eUtlAnchor rotated = anchor;
  UtlAnchorRotate(&rotated, anchor, turn);
  const LRCT box{0, 0, h, w};
  LPNT at{};
  UtlRectAnchorToPnt(&at, &box, rotated);
  *out = LRCT{box.top + position.v - at.v, box.left + position.h - at.h,
              box.bottom + position.v - at.v, box.right + position.h - at.h};
  if (flags & kFrame) WinPixelAdjustRect(true, out, -4, -4, 4, 4);
}

void WinWindow::WinDrawTextInRect(LPNT position, eUtlAnchor anchor, USHORT flags, int count,
                                  const char* text) {
  const WinTool keep = tool_;
  LRCT box{};
  WinSizeTextInRect(&box, position, anchor, flags, count, text);
  LONG height = 0, ascent = 0;
  WinFontMetrics(&height, nullptr, &ascent, nullptr);
  const short turn = QuarterTurn(font_.rotation);
  // Without a frame the text box is the box; a frame grew it outside the text.
  LRCT inner = box;
  if (flags & kFrame) WinPixelAdjustRect(true, &inner, 4, 4, -4, -4);
  // The first baseline point, and the step from one line to the next along the rotated vertical.
  LPNT base{};
  LONG stepV = 0, stepH = 0;
  switch (turn) {
    case 90:  // text runs upwards; lines follow to the right
      base = {inner.bottom - kInset, inner.left + kInset + ascent};
      stepH = height;
      break;
    case 180:
      base = {inner.bottom - kInset - ascent, inner.right - kInset};
      stepV = -height;
      break;
    case 270:  // text runs downwards; lines follow to the left
      base = {inner.top + kInset, inner.right - kInset - ascent};
      stepH = -height;
      break;
    default:
      base = {inner.top + kInset + ascent, inner.left + kInset};
      stepV = height;
      break;
  }
  if (!(flags & kNoFill)) {
    WinTool fill = keep;
    fill.penWidth = 0;
    WinToolSet(&fill);
    WinDrawRect(&box);
  }
  if (flags & kFrame) {
    WinTool frame = keep;
    frame.penWidth = 2;
    frame.fillKind = 2;
    if (frame.pattern == 2) frame.pattern = 0;
    WinToolSet(&frame);
    WinDrawRect(&box);
  }
  WinTool plain = keep;
  WinToolSet(&plain);
  const std::vector<std::string_view> lines = SplitAtBreaks(Used(count, text));
  LPNT at = base;
  for (std::string_view line : lines) {
    if (!line.empty())
      WinDrawText(at, line.data(), SHORT(std::min<std::size_t>(line.size(), 32767)));
    at.v += stepV;
    at.h += stepH;
  }
  if ((flags & kRules) && lines.size() > 1) {
    WinTool rule = keep;
    rule.penWidth = 1;
    if (rule.pattern == 2) rule.pattern = 0;
    WinToolSet(&rule);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const LONG k = LONG(i) * height;
      switch (turn) {
        case 90:
          WinMoveTo(inner.left + kInset + k, inner.top + kPoint);
          WinDrawLine(inner.left + kInset + k, inner.bottom - kPoint);
          break;
        case 180:
          WinMoveTo(inner.left + kPoint, inner.bottom - kInset - k);
          WinDrawLine(inner.right - kPoint, inner.bottom - kInset - k);
          break;
        case 270:
          WinMoveTo(inner.right - kInset - k, inner.top + kPoint);
          WinDrawLine(inner.right - kInset - k, inner.bottom - kPoint);
          break;
        default:
          WinMoveTo(inner.left + kPoint, inner.top + kInset + k);
          WinDrawLine(inner.right - kPoint, inner.top + kInset + k);
          break;
      }
    }
  }
  WinTool back = keep;
  WinToolSet(&back);
}

void WinWindow::WinCaretTextInRect(LPNT* out, LPNT position, eUtlAnchor anchor) {
  if (!out) return;
  WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
  LONG leading = 0, ascent = 0, descent = 0;
  WinFontMetrics(nullptr, &leading, &ascent, &descent);
  const LRCT caret{position.v - ascent - leading, position.h - 1, position.v + descent,
                   position.h + 1};
  const short turn = QuarterTurn(font_.rotation);
  LRCT turned{};
  UtlRectRotate(&turned, &caret, position, turn);
  eUtlAnchor rotated = anchor;
  UtlAnchorRotate(&rotated, anchor, turn);
  UtlRectAnchorToPnt(out, &turned, rotated);
}
