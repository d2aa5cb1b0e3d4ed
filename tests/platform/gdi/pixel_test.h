#pragma once
// Small helpers for tests that draw into images and look at pixels.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/types.h"

namespace gdi::test {

inline QImage WhiteImage(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(Qt::white);
  return im;
}

inline Color PixelAt(const QImage& im, int x, int y) {
  const QRgb p = im.pixel(x, y);
  return RGB(std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)));
}

inline bool IsWhite(const QImage& im, int x, int y) {
  return PixelAt(im, x, y) == 0xFFFFFF;
}

// The bounding box of the pixels that are not white, right and bottom exclusive.
inline Rect InkBounds(const QImage& im) {
  Rect r{im.width(), im.height(), 0, 0};
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      if (!IsWhite(im, x, y)) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r.IsEmpty() ? Rect{} : r;
}

inline int InkCount(const QImage& im) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) n += !IsWhite(im, x, y);
  return n;
}

// One row as text: '.' white, '#' anything else.
inline std::string Row(const QImage& im, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x < x1; ++x) s += IsWhite(im, x, y) ? '.' : '#';
  return s;
}

inline bool SameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  const auto n = std::size_t(a.width()) * std::size_t(a.depth() / 8);
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), n) != 0) return false;
  return true;
}

}  // namespace gdi::test
