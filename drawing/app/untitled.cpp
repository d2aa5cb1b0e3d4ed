// The main window's side of the drawing files while drawings cannot be read or written yet:
// the window holds one untitled drawing, so there is nothing to ask about when it closes.
#include "drawing/app/globals.h"
#include "drawing/app/language.h"
#include "drawing/app/mainwindow.h"
#include "platform/win/modal.h"

namespace tarvo {

bool TForm1::ReadDrawingFile(const std::string& fileName) {
  win::MessageBox(this,
                  (tarvo::English() ? "Drawing files cannot be opened in this version:\n"
                                    : "Zeichnungen k\xF6nnen in dieser Version nicht ge\xF6"
                                      "ffnet werden:\n") +
                      fileName,
                  "Tarvo", win::MB_OK | win::MB_ICONINFORMATION);
  return false;
}

bool TForm1::WillsteNeu() {
  return true;
}

void TForm1::UpdateCaption() {
  setWindowTitle(kProductTitle);
}

}  // namespace tarvo
