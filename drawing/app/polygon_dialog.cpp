/*
 * Builds the dialog that takes a polygon's corner count and angle offset in two spin boxes. The
 * constructor gives it German texts, and SetSprache, called through BeforeShow, replaces them when
 * the language is English. OK and Cancel only close the dialog with a result; the numbers stay in
 * the public spin boxes for the caller to fill and read.
 */
#include "drawing/app/polygon_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "drawing/app/language.h"

namespace tarvo {

TVieleckDlg::TVieleckDlg(QWidget* parent) : TTarvoDialog(parent, 2100) {
  setObjectName("VieleckDlg");
  setWindowTitle(QString::fromUtf8("n-Eck"));
  GroupBox1 = new QGroupBox(QString::fromUtf8("Eigenschaften"), this);
  Label1 = new QLabel(QString::fromUtf8("Ecken:"), GroupBox1);
  Label2 = new QLabel(QString::fromUtf8("Winkelversatz:"), GroupBox1);
  SE_Ecken = new QSpinBox(GroupBox1);
  SE_Ecken->setObjectName("SE_Ecken");
  // Three corners are the fewest that enclose an area.
  SE_Ecken->setRange(3, 1000);
  SE_WinkelOffset = new QSpinBox(GroupBox1);
  SE_WinkelOffset->setObjectName("SE_WinkelOffset");
  SE_WinkelOffset->setRange(0, 360);
  SE_WinkelOffset->setSuffix(QString::fromUtf8("°"));
  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(SE_Ecken, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(SE_WinkelOffset, 1, 1);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("&Abbrechen"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  // The help button comes from the base class and may be null, in which case the row ends with
  // Cancel.
  if (HelpBtn()) buttons->addWidget(HelpBtn());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
}

// Switches from German to English only; it never restores the German texts.
void TVieleckDlg::SetSprache() {
  if (!English()) return;
  setWindowTitle("n-Polygon");
  CancelBtn->setText("&Cancel");
  GroupBox1->setTitle("Properties");
  Label1->setText("Edges:");
  Label2->setText("Angle offset:");
}

QWidget* TVieleckDlg::InitialFocus() {
  return SE_Ecken;
}

}  // namespace tarvo
