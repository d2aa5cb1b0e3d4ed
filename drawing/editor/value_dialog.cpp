/*
 * Runs a one-line prompt that carries a component's value between its value label and an edit
 * field. The caller fills the field with LoadFromComponent, shows the dialog and, after OK, calls
 * StoreToComponent; accepting the dialog does not itself touch the component. The model holds
 * cp1252 bytes and the field Unicode, so both directions convert.
 */
#include "drawing/editor/value_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"

namespace tarvo {
namespace {
constexpr int ValueCapacity = 255;
}

TWertDlg::TWertDlg(QWidget* owner) : TTarvoDialog(owner, 0) {
  setObjectName(QStringLiteral("WertDlg"));
  setWindowTitle(QStringLiteral("Typ/Wert eingeben"));
  Wert = new QLineEdit(this);
  Wert->setObjectName(QStringLiteral("Wert"));
  Wert->setMaxLength(ValueCapacity);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  HelpBtn()->hide();
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Wert);
  layout->addLayout(buttons);
  // A fixed dialog of its form's size, in the middle of the screen.
  setFixedSize(sizeHint().expandedTo(QSize(171, 71)));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // rect() starts at 0,0, so its centre is half the dialog's size, which must be fixed first. A
    // 171 x 71 dialog on a 1920 x 1040 area goes to 959 - 85 = 874, 519 - 35 = 484.
    move(area.center() - rect().center());
  }
  SetSprache();
}

void TWertDlg::SetSprache() {
  // The constructor has already set the German captions, so only language 1 replaces them.
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Request type/value"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

void TWertDlg::LoadFromComponent(const TBauteil& c) {
  Wert->setText(gdi::Cp1252ToQString(c.ValueLabel->Text));
}

void TWertDlg::StoreToComponent(TBauteil& c) {
  std::string value = gdi::QStringToCp1252(Wert->text());
  // The field's limit counts UTF-16 units, the label's bytes, so the length is checked again after
  // conversion.
  if (value.size() > std::size_t(ValueCapacity)) value.resize(ValueCapacity);
  c.ValueLabel->SetText(value);
}

QWidget* TWertDlg::InitialFocus() {
  return Wert;
}

void TWertDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    event->accept();
    return;
  }
  // Names QDialog directly, which handles Enter and Escape, and so passes over TTarvoDialog.
  QDialog::keyPressEvent(event);
}

}  // namespace tarvo
