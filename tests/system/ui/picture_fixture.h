#pragma once
// Helpers for picture tests: hex texts of stream bytes, recording from a window without a view,
// and a window that logs what a playback draws.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/core/trace.h"
#include "system/ui/picture.h"
#include "system/ui/picture_internal.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

inline std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> out;
  int nibble = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else
      continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(std::uint8_t(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// The used bytes of a picture.
inline std::vector<std::uint8_t> Bytes(PicPicture& p) {
  const ULONG n = p.PicSize();
  return {p.PicBufferGet(), p.PicBufferGet() + n};
}

// A picture holding exactly these bytes.
inline std::unique_ptr<PicPicture> Load(const std::vector<std::uint8_t>& bytes,
                                        ePicFormat format = ePicFormatNative) {
  auto p = std::make_unique<PicPicture>(format);
  std::uint8_t* b = p->PicBufferAlloc(ULONG(bytes.size()));
  if (!bytes.empty()) std::memcpy(b, bytes.data(), bytes.size());
  return p;
}

// The stream header of a frame in picture units, then the Clip of a window without one.
inline std::string Head(const char* frame = "00 00 00 00 0A 00 14 00") {
  return std::string("00 00 ") + frame + " 11 01 01 0A 00 00 00 00 00 FF 7F FF 7F ";
}

// Records what `draw` does on a window without a view, over the rectangle (logical units); the
// window starts with the system tool and font.
inline std::unique_ptr<PicPicture> Record(const std::function<void(WinWindow&)>& draw,
                                          LRCT frame = {0, 0, 140, 280}) {
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  WinTool t;
  WinToolSystemGet(&t);
  WinFont f;
  WinFontSystemGet(&f);
  w->WinToolSet(&t);
  w->WinFontSet(&f);
  EXPECT_TRUE(w->WinPictureCaptureStart(&frame));
  draw(*w);
  return std::unique_ptr<PicPicture>(w->WinPictureCaptureStop());
}

inline void ClearDeferredError() {
  std::uint32_t code, extra;
  TraceDeferredGet(code, extra);
  TraceDeferredClear();
}

// A window without a view that logs the primitives it is asked to draw.
class LogWindow : public WinWindow {
 public:
  LogWindow() : WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr) {
    WinCreateRes(1);
  }
  using WinWindow::WinDrawLine;
  using WinWindow::WinDrawRect;
  using WinWindow::WinMoveTo;
  std::vector<std::string> log;
  void Note(const std::string& s) { log.push_back(s); }
  static std::string R(const LRCT* r) {
    return r ? std::to_string(r->top) + "," + std::to_string(r->left) + "," +
                   std::to_string(r->bottom) + "," + std::to_string(r->right)
             : "null";
  }
  std::vector<WinTool> tools;  // the tool of each rectangle
  void WinDrawRect(LRCT* r) override {
    Note("rect " + R(r));
    WinTool t;
    WinToolGet(&t);
    tools.push_back(t);
  }
  void WinDrawOval(LRCT* r) override { Note("oval " + R(r)); }
  void WinDrawRoundrect(LRCT* r, LONG w, LONG h) override {
    Note("rrect " + R(r) + " " + std::to_string(w) + "," + std::to_string(h));
  }
  void WinDrawArc(LRCT* r, LONG ha, LONG va, LONG hb, LONG vb) override {
    Note("arc " + R(r) + " " + std::to_string(va) + "," + std::to_string(ha) + " " +
         std::to_string(vb) + "," + std::to_string(hb));
  }
  void WinMoveTo(LPNT p) override {
    Note("move " + std::to_string(p.v) + "," + std::to_string(p.h));
  }
  void WinDrawLine(LPNT p) override {
    Note("line " + std::to_string(p.v) + "," + std::to_string(p.h));
  }
  void WinDrawPolygon(LPNT* p, SHORT n) override {
    std::string s = "poly";
    for (SHORT i = 0; i < n; ++i) s += " " + std::to_string(p[i].v) + "," + std::to_string(p[i].h);
    Note(s);
  }
  void WinDrawText(LPNT p, const char* t, SHORT n) override {
    Note("text " + std::to_string(p.v) + "," + std::to_string(p.h) + " " + std::string(t, n));
  }
  void WinDrawBitmap(LRCT* r, BitBitmap*) override { Note("bitmap " + R(r)); }
  void WinPictureComment(SHORT kind, LONG size, const void* data) override {
    Note("comment " + std::to_string(kind) + " " +
         (data ? HexOf({static_cast<const std::uint8_t*>(data),
                        static_cast<const std::uint8_t*>(data) + size})
               : std::string("null")));
  }
};
