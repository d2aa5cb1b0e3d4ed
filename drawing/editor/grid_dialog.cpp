/*
 * Builds the modal dialog for the grid settings of a page and the editor command that runs it. The
 * constructor lays out the controls with German texts and then lets SetSprache replace them when
 * the program runs in language 1. TEditor::GridDialog copies the editor's three grid fields into
 * the controls, shows the dialog, and copies the controls back only after OK. The dialog itself
 * holds no reference to the grid fields, so the command is the one place where they change.
 */
#include "drawing/editor/grid_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"

namespace tarvo {

TRasterDlg::TRasterDlg(QWidget* owner) : TTarvoDialog(owner, RasterDlgHelpId) {
  setWindowTitle(QStringLiteral("Rastereigenschaften"));
  GroupBox1 = new QGroupBox(QStringLiteral("Raster"), this);
  Label1 = new QLabel(QStringLiteral("Rasterabstand in 1/10 mm"), GroupBox1);
  SE_Raster = new QSpinBox(GroupBox1);
  SE_Raster->setRange(1, 100000);
  SE_Raster->setValue(1);
  CB_RasterSichtbar = new QCheckBox(QStringLiteral("&sichtbar"), GroupBox1);
  CB_Kontrast = new QCheckBox(QStringLiteral("&mehr Kontrast"), GroupBox1);
  auto* group = new QVBoxLayout(GroupBox1);
  auto* row = new QHBoxLayout;
  row->addWidget(Label1);
  row->addWidget(SE_Raster);
  group->addLayout(row);
  group->addWidget(CB_RasterSichtbar);
  group->addWidget(CB_Kontrast);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  // Must come after all controls exist, since SetSprache writes to each of them through its
  // pointer.
  SetSprache();
}

void TRasterDlg::SetSprache() {
  // The constructor's German texts stay for every other language value; there is no way back from
  // English within one dialog.
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Properties grid"));
  GroupBox1->setTitle(QStringLiteral("Grid"));
  Label1->setText(QStringLiteral("Grid distance in 1/10 mm"));
  CB_RasterSichtbar->setText(QStringLiteral("&visible"));
  CB_Kontrast->setText(QStringLiteral("&more contrast"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

QWidget* TRasterDlg::InitialFocus() {
  return SE_Raster;
}

void TEditor::GridDialog() {
  TRasterDlg dlg(this);
  dlg.SE_Raster->setValue(Grid);  // a spacing below 1 from a file shows as 1
  dlg.CB_RasterSichtbar->setChecked(GridVisible);
  dlg.CB_Kontrast->setChecked(GridContrast);
  // Any result but OK returns here, before the grid fields are touched.
  if (dlg.Execute() != mrOk) return;
  Grid = dlg.SE_Raster->value();
  GridVisible = dlg.CB_RasterSichtbar->isChecked();
  GridContrast = dlg.CB_Kontrast->isChecked();
  // Runs after the new values are stored, so the repaint already shows the changed grid.
  HideFeedback();
  Repaint();
}

}  // namespace tarvo
