// The enhanced-metafile capture: while it runs, what a window draws is recorded into a metafile
// whose frame is the captured rectangle.

#include <QSaveFile>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gdi/emf.h"
#include "platform/win/dc.h"
#include "platform/win/view.h"
#include "system/ui/gdicache.h"
#include "system/ui/uierr.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

struct WinWindow::EmfCapture {
  std::unique_ptr<gdi::EmfDevice> device;
  std::unique_ptr<win::DC> dc;
  gdi::Size frame{};
  std::string fileName;
  bool monochromeBefore = false;
  WinView* view = nullptr;
  std::uint64_t viewGeneration = 0;
};

void WinEnhMetaFileDelete(void* metafile) {
  delete static_cast<gdi::Metafile*>(metafile);
}

bool WinWindow::WinEMFCaptureStart(LRCT* rect, const char* fileName, bool monochrome) {
  WinView* v = WinGetView();
  // One capture context per view: a bitmap capture or another metafile would be overwritten.
  if (!rect || !v || !v->Widget() || emfCapture_ || v->captureDC) return false;
  const gdi::Rect d = ToDevice(*rect);
  if (d.IsEmpty()) return false;
  const int ppiX = std::max(1, v->Widget()->Context().PixelsPerInchX());
  const int ppiY = std::max(1, v->Widget()->Context().PixelsPerInchY());
  // The frame in hundredths of a millimetre: pixels x 25.4 mm / pixels per inch x 100.
  const gdi::Size frame{
      std::max<std::int32_t>(1, std::int32_t(std::int64_t(d.Width()) * 2540 / ppiX)),
      std::max<std::int32_t>(1, std::int32_t(std::int64_t(d.Height()) * 2540 / ppiY))};
  auto c = std::make_unique<EmfCapture>();
  try {
    c->device = std::make_unique<gdi::EmfDevice>(frame);
    c->dc = std::make_unique<win::DC>(*c->device, ppiX, ppiY);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("WinWindow::WinEMFCaptureStart");
  }
  // The view's pixels of the rectangle become the frame.
  gdi::Canvas& canvas = c->dc->canvas();
  canvas.SetMapMode(gdi::MM_ANISOTROPIC);
  canvas.SetWindowOrg(d.left, d.top);
  canvas.SetWindowExt(d.Width(), d.Height());
  canvas.SetViewportOrg(0, 0);
  canvas.SetViewportExt(frame.cx, frame.cy);
  c->frame = frame;
  c->fileName = fileName ? fileName : "";
  c->monochromeBefore = WinMonochromeGet();
  c->view = v;
  c->viewGeneration = v->Generation();
  v->captureDC = c->dc.get();
  env_[eWinEnvBitmap] = env_[eWinEnvScreen];
  current_ = eWinEnvBitmap;
  WinEnvRecompute();
  emfCapture_ = c.release();
  WinGdiCache::Instance().Flush();
  WinSetMonochrome(monochrome);
  return true;
}

void* WinWindow::WinEMFCaptureStop() {
  if (!emfCapture_) return nullptr;
  std::unique_ptr<EmfCapture> c(emfCapture_);
  emfCapture_ = nullptr;
  if (WinView::Alive(c->view, c->viewGeneration) && c->view->captureDC == c->dc.get())
    c->view->captureDC = nullptr;
  WinDCForget(c->dc.get());
  // Monochrome goes back to what it was before the capture, not simply off.
  WinSetMonochrome(c->monochromeBefore);
  WinEnvMakeCurrent(eWinEnvScreen);
  c->dc.reset();
  auto metafile = std::make_unique<gdi::Metafile>(c->frame.cx, c->frame.cy);
  try {
    metafile->SetBytes(c->device->Finish());
  } catch (const std::bad_alloc&) {
    UiErr(eErrorLevelMedium, kUiFileWindow, 6);
    return nullptr;
  }
  if (!c->fileName.empty()) {
    const std::vector<std::uint8_t>& bytes = metafile->Bytes();
    QSaveFile file(QString::fromLocal8Bit(c->fileName.c_str()));
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(reinterpret_cast<const char*>(bytes.data()),
                                    qint64(bytes.size())) == qint64(bytes.size()) &&
                         file.commit();
    if (!written) {
      UiErr(eErrorLevelMedium, kUiFileWindow, 7);
      return nullptr;
    }
  }
  return metafile.release();
}
