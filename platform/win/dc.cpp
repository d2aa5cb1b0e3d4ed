#include "platform/win/dc.h"

#include <QPainter>
#include <cmath>

namespace win {

void SetPixelsPerInch(QImage& image, int ppiX, int ppiY) {
  image.setDotsPerMeterX(int(std::lround(ppiX / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(ppiY / 0.0254)));
}

void DC::Blit(const gdi::Rect& dst, const QImage& source, int compositionMode) {
  if (dst.IsEmpty() || source.isNull()) return;
  QImage& target = image();
  QPainter p(&target);
  if (const gdi::Region* clip = canvas_.ClipRegion()) p.setClipRegion(clip->qregion());
  p.setCompositionMode(QPainter::CompositionMode(compositionMode));
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(dst.left, dst.top, dst.Width(), dst.Height()), source, source.rect());
}

void DC::Scroll(const gdi::Rect& area, int dx, int dy) {
  QImage& target = image();
  const QRect r =
      QRect(area.left, area.top, area.Width(), area.Height()).intersected(target.rect());
  if (r.isEmpty() || (dx == 0 && dy == 0)) return;
  const QImage copy = target.copy(r);
  QPainter p(&target);
  p.setClipRect(r);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(r.topLeft() + QPoint(dx, dy), copy);
}

}  // namespace win
