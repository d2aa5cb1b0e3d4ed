// The conversions between pictures and bitmaps, each through a temporary window.
#include <memory>

#include "system/ui/bitmap.h"
#include "system/ui/picture.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

// Each conversion creates a temporary window, starts a capture on it, draws the source into it and
// returns what stopping the capture yields. A null source, or a failure to create the window, get
// the picture's rectangle or start the capture, ends it early with a null result. The two
// conversions from a picture set the scale and offset before the capture starts.
class TempWindow : public WinWindow {
 public:
  explicit TempWindow(WinView* view)
      : WinWindow(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, view) {}
};

}  // namespace

PicPicture* UtlBitmapToPicture(BitBitmap* bitmap) {
  if (!bitmap) return nullptr;
  TempWindow window(nullptr);
  if (window.WinCreateRes(1) != eWinWindowSuccess) return nullptr;
  LRCT rect;
  // The same rectangle bounds the capture and places the bitmap, so the picture's frame matches
  // what is drawn.
  bitmap->BitRectGet(&rect);
  if (!window.WinPictureCaptureStart(&rect)) return nullptr;
  window.WinDrawBitmap(&rect, bitmap);
  return window.WinPictureCaptureStop();
}

BitBitmap* UtlPictureToBitmap(PicPicture* picture, SHORT scaleA, SHORT scaleB, bool monochrome) {
  if (!picture) return nullptr;
  auto* view = new WinView;  // hidden; the window deletes it
  std::unique_ptr<TempWindow> window(new TempWindow(view));
  window->WinTitleSet("%s", "temp");
  if (window->WinCreateRes(1) != eWinWindowSuccess) return nullptr;
  window->WinScaleSet(scaleA, scaleB);
  window->WinSetMonochrome(monochrome);
  LRCT rect;
  if (picture->PicRectGet(&rect) != ePicErrorNone) return nullptr;
  // The offset is the corner at which the picture is drawn below, so both must come from the same
  // rectangle.
  window->WinOffsetSet(rect.left, rect.top);
  if (!window->WinBitmapCaptureStart(&rect, monochrome)) return nullptr;
  window->WinDrawPicture(rect.left, rect.top, picture, nullptr);
  return window->WinBitmapCaptureStop();
}

void* UtlPictureToEnhMetaFile(PicPicture* picture, SHORT scaleA, SHORT scaleB, bool flag) {
  if (!picture) return nullptr;
  auto* view = new WinView;  // hidden; the window deletes it
  std::unique_ptr<TempWindow> window(new TempWindow(view));
  window->WinTitleSet("%s", "temp");
  if (window->WinCreateRes(1) != eWinWindowSuccess) return nullptr;
  window->WinScaleSet(scaleA, scaleB);
  LRCT rect;
  if (picture->PicRectGet(&rect) != ePicErrorNone) return nullptr;
  window->WinOffsetSet(rect.left, rect.top);
  if (!window->WinEMFCaptureStart(&rect, nullptr, flag)) return nullptr;
  window->WinDrawPicture(rect.left, rect.top, picture, nullptr);
  return window->WinEMFCaptureStop();
}
