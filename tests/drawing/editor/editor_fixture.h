/*
 * Builds lines and filled rectangles for the editor's tests, stands in for the keyboard, and turns
 * gdi colours and back buffer pixels into the same Qt type so that the two can be compared. A test
 * keeps one keyboard holder alive and sets its flags while it works.
 */
#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <functional>
#include <memory>

#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"
#include "drawing/model/keystate.h"
#include "drawing/model/line.h"
#include "drawing/model/rectangle.h"
#include "platform/vcl/keyboard.h"

namespace tarvo::test {

inline std::unique_ptr<TLinie> MakeLine(float x1, float y1, float x2, float y2) {
  auto l = std::make_unique<TLinie>();
  l->P1 = {x1, y1};
  l->P2 = {x2, y2};
  return l;
}

inline std::unique_ptr<TRechteck> MakeRect(float x1, float y1, float x2, float y2,
                                           gdi::Color fill = 0x0000FF) {
  auto r = std::make_unique<TRechteck>();
  r->Rect = {x1, y1, x2, y2};
  r->NoFill = false;
  r->FillColor = fill;
  return r;
}

// Holds the keyboard and the program-wide settings a test changes, and puts them back.
class KeyState {
 public:
  KeyState() {
    // Both sources capture this, so the object must outlive their use; the destructor takes them
    // out.
    SetShiftStateSource([this] { return shift; });
    vcl::SetAsyncKeyStateSource([this](int vk) {
      return (vk == vcl::VK_SHIFT && shift) || (vk == vcl::VK_CONTROL && ctrl);
    });
  }
  ~KeyState() {
    SetShiftStateSource({});
    vcl::SetAsyncKeyStateSource({});
    // These are fixed values, not ones saved by the constructor.
    GridCapture = true;
    AngleCapture = 45;
    NPolygonCorners = 5;
    NPolygonStartAngle = 0;
    Language = 0;
  }
  bool shift = false;
  bool ctrl = false;
};

inline QColor Rgb(gdi::Color c) {
  return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
}

inline QColor PixelAt(TEditor& e, int x, int y) {
  return QColor(e.BackBuffer().pixel(x, y));
}

}  // namespace tarvo::test
