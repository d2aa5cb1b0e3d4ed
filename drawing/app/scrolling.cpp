// The drawing area's scrolling and the window's resizing.
#include <QResizeEvent>
#include <QToolBar>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/editor.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {

void TForm1::ConnectScrolling() {
  ScrollBox_Editor->OnScroll = [this](vcl::TScrollBoxEx*, std::uint16_t code, bool horz) {
    ScrollBox_EditorScroll(code, horz);
  };
}

void TForm1::ScrollBox_EditorScroll(std::uint16_t, bool horz) {
  TEditor* page = CurrentPage;
  if (page) {
    // Inverted drawings would be moved with the picture and could not be erased any more.
    const bool crossHair = page->CrossHair.Shown;
    page->HideFeedback();
    if (crossHair) page->Repaint();
  }
  if (horz)
    PB_Horz->update();
  else
    PB_Vert->update();
  if (!page) return;
  page->StoredScrollX = ScrollBox_Editor->HorzPosition();
  page->StoredScrollY = ScrollBox_Editor->VertPosition();
  page->Update();
}

bool TForm1::FormCanResize() {
  if (CurrentPage) SavedCrossHairEnabled = CurrentPage->CrossHair.Enabled ? 1 : 0;
  return true;
}

void TForm1::FormResize() {
  if (CurrentPage) {
    CurrentPage->Update();
    CurrentPage->CrossHair.Enabled = SavedCrossHairEnabled != 0;
  }
  // The tool bar is measured again for the new width.
  if (ToolBar1) ToolBar1->updateGeometry();
}

void TForm1::resizeEvent(QResizeEvent* e) {
  // The size has already changed when the window hears of it; it is always allowed.
  FormCanResize();
  QMainWindow::resizeEvent(e);
  FormResize();
}

}  // namespace tarvo
