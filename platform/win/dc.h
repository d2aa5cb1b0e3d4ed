#pragma once
// A device context over an image: the canvas, its raster device and the image they paint into,
// kept together so that code which needs the pixels themselves (blits with a raster operation,
// scrolling) reaches them through the same context.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <memory>

#include "platform/gdi/canvas.h"
#include "platform/gdi/raster.h"

namespace win {

// The raster device with quick paths for what windows draw most: rectangles with a one-pixel solid
// pen or none and a solid brush or none in copy mode, and left-aligned transparent text on its
// baseline. They keep one painter open across primitives and give the very pixels the general
// paths give; everything else goes to the general paths.
class BufferDevice : public gdi::RasterDevice {
 public:
  explicit BufferDevice(QImage& image) : gdi::RasterDevice(image), image_(&image) {}
  ~BufferDevice() override;
  void Flush() override;
  void Rectangle(const gdi::Rect& r, const gdi::DeviceState& s) override;
  void TextOut(gdi::Point p, std::string_view text, const gdi::Rect* clip,
               const gdi::DeviceState& s) override;

  // Everything else ends the quick painter first.
  void Line(gdi::Point from, gdi::Point to, const gdi::DeviceState& s) override;
  void Polyline(std::span<const gdi::Point> pts, const gdi::DeviceState& s) override;
  void Polygon(std::span<const gdi::Point> pts, const gdi::DeviceState& s) override;
  void FillRect(const gdi::Rect& r, const gdi::DeviceState& s) override;
  void Ellipse(const gdi::Rect& r, const gdi::DeviceState& s) override;
  void Arc(const gdi::Rect& r, gdi::Point start, gdi::Point end,
           const gdi::DeviceState& s) override;
  void Chord(const gdi::Rect& r, gdi::Point start, gdi::Point end,
             const gdi::DeviceState& s) override;
  void Pie(const gdi::Rect& r, gdi::Point start, gdi::Point end,
           const gdi::DeviceState& s) override;
  void RoundRect(const gdi::Rect& r, gdi::Size corner, const gdi::DeviceState& s) override;
  void StretchDib(const gdi::Rect& dst, const gdi::Dib& dib, const gdi::DeviceState& s) override;

 private:
  QPainter* Quick(const gdi::DeviceState& s);
  void EndQuick();

  QImage* image_;
  std::unique_ptr<QPainter> quick_;
  bool quickClipped_ = false;
  QRegion quickClip_;
  gdi::Font font_;
  QFont qfont_;
  bool haveFont_ = false;
  bool fontSet_ = false;  // the quick painter has qfont_
  bool penSet_ = false;
  gdi::Color penColor_ = 0;
};

class DC {
 public:
  // The image must outlive the context; it is converted to 32-bit RGB when needed.
  explicit DC(QImage& image)
      : image_(&image),
        raster_(std::make_unique<BufferDevice>(image)),
        canvas_(std::make_unique<gdi::Canvas>(*raster_)) {}
  // A context over a device whose pixels cannot be reached (a metafile being recorded); the
  // device must outlive it. Blits and scrolls do nothing on it. Its logical units are pixels of
  // ppiX by ppiY per inch (the device's own when 0), which its mapping takes to the device.
  explicit DC(gdi::Device& device, int ppiX = 0, int ppiY = 0)
      : canvas_(std::make_unique<gdi::Canvas>(device)), ppiX_(ppiX), ppiY_(ppiY) {}
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  gdi::Canvas& canvas() { return *canvas_; }
  // Whether the context paints pixels (an image) that blits and scrolls reach; device() is only
  // for such a context.
  bool HasPixels() const { return raster_ != nullptr; }
  gdi::RasterDevice& device() { return *raster_; }
  // The pixels, with any painting in progress finished (an empty image without pixels).
  QImage& image() {
    if (!raster_) {
      static QImage none;
      return none;
    }
    raster_->Flush();
    return *image_;
  }
  void Flush() {
    if (raster_) raster_->Flush();
  }

  int PixelsPerInchX() const { return ppiX_ > 0 ? ppiX_ : canvas_->device().PixelsPerInch().cx; }
  int PixelsPerInchY() const { return ppiY_ > 0 ? ppiY_ : canvas_->device().PixelsPerInch().cy; }

  // Copies the image into the device rectangle dst (corners as the device sees them, right and
  // bottom exclusive), scaled to it, through the current clip. The raster operation is a
  // QPainter composition mode; plain copy is QPainter::CompositionMode_SourceOver.
  void Blit(const gdi::Rect& dst, const QImage& source, int compositionMode);

  // Moves the pixels inside the device rectangle by (dx, dy); what is uncovered keeps its old
  // pixels, as the platform's scrolling does until the window repaints it.
  void Scroll(const gdi::Rect& area, int dx, int dy);

 private:
  QImage* image_ = nullptr;
  std::unique_ptr<BufferDevice> raster_;  // before the canvas that draws on it
  std::unique_ptr<gdi::Canvas> canvas_;
  int ppiX_ = 0, ppiY_ = 0;
};

// Sets an image's resolution from pixels per inch.
void SetPixelsPerInch(QImage& image, int ppiX, int ppiY);

}  // namespace win
