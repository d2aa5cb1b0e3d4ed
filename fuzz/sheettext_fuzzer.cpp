// Feeds arbitrary bytes to a spreadsheet as pasted text (tab between cells, carriage return after
// each row), the way the paste command hands the clipboard's text over. The first byte chooses the
// sheet: virtual or fixed, how many rows and columns it starts with, where the selection is and
// whether the text may grow the sheet. The sheet is then written back to text, sorted, sized to its
// cells and drawn. A crash, a hang, a leak or undefined behaviour is a finding.
#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/win/view.h"
#include "system/core/memory.h"
#include "system/ui/sheet.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  auto* view = new WinView;
  view->Widget()->resize(200, 150);
  auto* window = new WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0, view);
  window->WinCreateRes(1);
  auto* sheet = new ShtSheet(nullptr, window, 1);  // the window owns it
  sheet->ShtSheetVirtSet(mode & 1);
  const int rows = (mode >> 1) & 3, cols = (mode >> 3) & 3;
  for (int r = 0; r < rows; ++r) sheet->ShtRowAdd(SHORT(r));
  for (int c = 0; c < cols; ++c) sheet->ShtColAdd(SHORT(c));
  if (mode & 0x20)
    sheet->ShtSheetSelectSet(eShtSelectCells, SHORT(rows / 2), SHORT(cols / 2), SHORT(rows / 2),
                             SHORT(cols / 2));
  sheet->ShtSheetFromBuffer(reinterpret_cast<const char*>(data), USHORT(size), mode & 0x20,
                            mode & 0x40);
  char* buffer = nullptr;
  USHORT length = 0;
  if (sheet->ShtSheetToBuffer(buffer, length, false)) SysMemFree(buffer);
  buffer = nullptr;
  if (sheet->ShtSheetToBuffer(buffer, length, true)) SysMemFree(buffer);
  if (mode & 0x80) {
    sheet->ShtSheetSort(eShtSortCells);
    sheet->ShtSheetAutoSize(eShtAutoSizeFit, eShtAutoSizeFit, eShtHeaderSizeFit);
  }
  window->WinUpdateDoNow();
  delete window;  // and its view
  return 0;
}
