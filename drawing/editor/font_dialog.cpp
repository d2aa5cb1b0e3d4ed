/*
 * Edits a gdi::Font in a modal dialog by loading it into controls and storing it back. The caller
 * fills Font and calls Run, which sets the captions, loads the controls, shows the dialog and
 * stores only on OK, so Cancel leaves Font as it was. The colour has no control that holds it; it
 * waits in color_ between LoadFont and StoreFont, and SetChosenColor keeps the button's look in
 * step with it.
 */
#include "drawing/editor/font_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {
// gdi::Color keeps red in the lowest byte, then green, then blue: 0x0000FF is pure red. FromQColor
// packs the same order, without alpha.
QColor ToQColor(gdi::Color c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
gdi::Color FromQColor(const QColor& c) {
  return gdi::Color(c.red()) | (gdi::Color(c.green()) << 8) | (gdi::Color(c.blue()) << 16);
}
}  // namespace

TFontDlg::TFontDlg(QWidget* parent, int helpId) : TTarvoDialog(parent, helpId) {
  setWindowTitle(QStringLiteral("Schriftart"));
  face_ = new QComboBox(this);
  face_->setObjectName(QStringLiteral("Face"));
  face_->setEditable(false);
  for (const std::string& f : gdi::OfferedFontFaces()) face_->addItem(gdi::Cp1252ToQString(f));
  size_ = new QSpinBox(this);
  size_->setRange(24, 24);
  size_->setValue(24);
  size_->setEnabled(false);
  bold_ = new QCheckBox(QStringLiteral("&Fett"), this);
  italic_ = new QCheckBox(QStringLiteral("&Kursiv"), this);
  underline_ = new QCheckBox(QStringLiteral("&Unterstrichen"), this);
  strikeOut_ = new QCheckBox(QStringLiteral("&Durchgestrichen"), this);
  colorBtn_ = new QPushButton(QStringLiteral("F&arbe..."), this);
  // Otherwise this button would become the default while it has the focus, and Enter would open
  // the colour dialog instead of pressing OK.
  colorBtn_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Abbrechen"), this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(colorBtn_, &QPushButton::clicked, this, [this] { PickColor(); });

  auto* grid = new QGridLayout;
  grid->addWidget(face_, 0, 0, 1, 2);
  grid->addWidget(size_, 0, 2);
  grid->addWidget(bold_, 1, 0);
  grid->addWidget(italic_, 1, 1);
  grid->addWidget(underline_, 2, 0);
  grid->addWidget(strikeOut_, 2, 1);
  grid->addWidget(colorBtn_, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(HelpBtn());
  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  // Needs colorBtn_ to exist, as it sets that button's style sheet.
  SetChosenColor(0);
}

void TFontDlg::SetChosenColor(gdi::Color c) {
  // Only the three colour bytes are kept: 0x020000FF becomes 0x0000FF and the button's text turns
  // "#ff0000".
  color_ = c & 0xFFFFFF;
  colorBtn_->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(color_).name()));
}

void TFontDlg::PickColor() {
  QColorDialog dlg(ToQColor(color_), this);
  // Cancelling keeps the earlier colour. Even an accepted one reaches Font only through StoreFont.
  if (win::ExecModal(dlg) == QDialog::Accepted) SetChosenColor(FromQColor(dlg.selectedColor()));
}

void TFontDlg::LoadFont() {
  const QString face = gdi::Cp1252ToQString(Font.name);
  int i = face_->findText(face, Qt::MatchFixedString);  // faces match without regard to case
  if (i < 0) {
    // A face the machine lacks stays what the element names rather than turning into another.
    face_->addItem(face);
    // addItem appends, so the new face is the last entry. It stays in the list for later runs of
    // the same dialog object.
    i = face_->count() - 1;
  }
  face_->setCurrentIndex(i);
  bold_->setChecked(Font.bold);
  italic_->setChecked(Font.italic);
  underline_->setChecked(Font.underline);
  strikeOut_->setChecked(Font.strikeOut);
  SetChosenColor(Font.color);
}

void TFontDlg::StoreFont() {
  // The box may show "Arial" for an element that names "ARIAL". The comparison below yields zero
  // for such a pair, and Font.name stays "ARIAL".
  const std::string face = gdi::QStringToCp1252(face_->currentText());
  // The face keeps its stored spelling when the choice did not change it.
  if (gdi::Cp1252ToQString(face).compare(gdi::Cp1252ToQString(Font.name), Qt::CaseInsensitive))
    Font.name = face;
  Font.bold = bold_->isChecked();
  Font.italic = italic_->isChecked();
  Font.underline = underline_->isChecked();
  Font.strikeOut = strikeOut_->isChecked();
  Font.color = color_;
}

void TFontDlg::SetSprache() {
  // The constructor has set the German captions, so any other language needs nothing here.
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Font"));
  bold_->setText(QStringLiteral("&Bold"));
  italic_->setText(QStringLiteral("&Italic"));
  underline_->setText(QStringLiteral("&Underline"));
  strikeOut_->setText(QStringLiteral("Stri&keout"));
  colorBtn_->setText(QStringLiteral("&Colour..."));
  cancel_->setText(QStringLiteral("&Cancel"));
}

int TFontDlg::Run() {
  // Called on each run because the constructor does not do it.
  SetSprache();
  LoadFont();
  const int r = Execute();
  if (r == mrOk) StoreFont();
  return r;
}

}  // namespace tarvo
