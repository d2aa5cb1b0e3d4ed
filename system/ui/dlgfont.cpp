/*
 * Runs a modal Qt font dialog seeded from the caller's font and writes the choice back only when
 * the dialog is accepted. Face names cross between Cp1252 bytes and Qt strings on the way in and
 * out.
 */
#include "system/ui/dlgfont.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstring>
#include <string>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "system/core/seams.h"

bool DlgFont(WinFont* font) {
  if (!font) return false;
  // The face may fill all 32 bytes without a terminator.
  QFont start(gdi::Cp1252ToQString(std::string(font->face, strnlen(font->face, 32))));
  start.setPointSize(font->size > 0 ? font->size : 10);
  start.setWeight((font->style & kWinFontBold) ? QFont::Bold : QFont::Normal);
  start.setItalic((font->style & kWinFontItalic) != 0);
  QFontDialog dialog(start);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  SeamsGet().TskIdleDisable();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const QSize size = dialog.sizeHint();
    dialog.move(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2);
  }
  const int result = win::ExecModal(dialog);
  // Comes before the result is looked at, so a cancel also turns idle tasks back on.
  SeamsGet().TskIdleEnable();
  if (result != QDialog::Accepted) {
    ModuleTracef("Dlg", "DlgFont cancelled");
    return false;
  }
  const QFont chosen = dialog.currentFont();
  font->SetFace(gdi::QStringToCp1252(chosen.family()).c_str());
  const int points = chosen.pointSize();
  // Qt reports -1 for a font sized in pixels; the old size then stays.
  if (points > 0) font->size = static_cast<SHORT>(points);
  USHORT style = chosen.weight() > 600 ? kWinFontBold : 0;
  if (chosen.italic()) style |= kWinFontItalic;
  font->style = style;
  return true;
}
