/*
 * Lets the user choose file type, colour and resolution for exporting a drawing as an image, and
 * works out how large that image will be. The slider and the radio buttons lead to
 * UpdateExportInfo, which turns WidthMm, HeightMm and the slider's dpi into PixelWidth,
 * PixelHeight and, for BMP, MemoryKb. Assigning the millimetre fields computes nothing by itself,
 * so UpdateExportInfo or one of the click handlers must run afterwards. Closing goes through
 * done(), where FormCloseQuery reads MemoryKb and may keep the dialog open.
 */
#include "drawing/editor/export_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "drawing/model/globals.h"
#include "platform/gdi/types.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// One decimal, with the decimal separator of the language.
QString OneDecimal(double v) {
  // A value that is not finite shows as 0.0 rather than as "inf" or "nan". Language 1 keeps the
  // point; any other value gets the comma, so 210.04 becomes "210,0".
  QString s = QString::number(std::isfinite(v) ? v : 0.0, 'f', 1);
  if (Language != 1) s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

}  // namespace

std::int32_t ExportPixels(std::int32_t dpi, double mm) {
  // At 150 dpi a length of 210 mm gives 150 x 210 / 25.4 = 1240.16, so 1240 pixels.
  const double px = std::nearbyint(double(dpi) * mm / 25.4);
  // Written as a negation so that NaN ends here too; converting it to an integer would be
  // undefined.
  if (!(px > 0)) return 0;
  // The limit is checked while the value is still a double, because converting one that does not
  // fit is undefined.
  return px >= 2147483647.0 ? 2147483647 : std::int32_t(px);
}

std::int64_t ExportMemoryKb(std::int64_t width, std::int64_t height, bool coloured) {
  const double pixels = double(width) * double(height);
  if (coloured) return std::int64_t(std::nearbyint(pixels * 3 / 1024));
  // Rounding comes before the division by 8, which drops its remainder: 1240 x 1754 pixels give
  // 2123.98, then 2124, then 265 kB. The same image in colour takes 6372 kB.
  return std::int64_t(std::nearbyint(pixels / 1024)) / 8;
}

TExportDlg::TExportDlg(QWidget* owner) : TTarvoDialog(owner, HelpId) {
  setWindowTitle(QStringLiteral("Exportieren"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  GroupBox1 = new QGroupBox(QStringLiteral("Gr\u00f6\u00dfe"), this);
  Label1 = new QLabel(QStringLiteral("Original"), GroupBox1);
  L_Original = new QLabel(GroupBox1);
  Label5 = new QLabel(QStringLiteral("Aufl\u00f6sung (dpi)"), GroupBox1);
  L_dpi = new QLabel(GroupBox1);
  Label3 = new QLabel(QStringLiteral("Gr\u00f6\u00dfe (Pixel)"), GroupBox1);
  L_Pixel = new QLabel(GroupBox1);
  Label7 = new QLabel(QStringLiteral("Speicher"), GroupBox1);
  L_Speicher = new QLabel(GroupBox1);
  TrackBar = new QSlider(Qt::Horizontal, GroupBox1);
  // The range must come before the value: a new slider ends at 99 and would cut 150 down to that.
  TrackBar->setRange(20, 300);
  TrackBar->setTickInterval(20);
  TrackBar->setTickPosition(QSlider::TicksBelow);
  TrackBar->setSingleStep(1);
  TrackBar->setPageStep(20);
  TrackBar->setValue(150);
  auto* size = new QGridLayout(GroupBox1);
  size->addWidget(Label1, 0, 0);
  size->addWidget(L_Original, 0, 1);
  size->addWidget(Label5, 1, 0);
  size->addWidget(L_dpi, 1, 1);
  size->addWidget(TrackBar, 2, 0, 1, 2);
  size->addWidget(Label3, 3, 0);
  size->addWidget(L_Pixel, 3, 1);
  size->addWidget(Label7, 4, 0);
  size->addWidget(L_Speicher, 4, 1);

  // Radio buttons exclude each other within one parent, so the colour and the file type need a
  // group box each to stay independent choices.
  GroupBox2 = new QGroupBox(QStringLiteral("Farbe"), this);
  RB_Farbe = new QRadioButton(QStringLiteral("&Farbig"), GroupBox2);
  RB_SW = new QRadioButton(QStringLiteral("&S/W"), GroupBox2);
  RB_SW->setChecked(true);
  auto* colour = new QVBoxLayout(GroupBox2);
  colour->addWidget(RB_Farbe);
  colour->addWidget(RB_SW);

  GroupBox3 = new QGroupBox(QStringLiteral("Dateityp"), this);
  RB_GIF = new QRadioButton(QStringLiteral("GIF"), GroupBox3);
  RB_BMP = new QRadioButton(QStringLiteral("BMP"), GroupBox3);
  RB_EMF = new QRadioButton(QStringLiteral("EMF"), GroupBox3);
  RB_GIF->setChecked(true);
  auto* type = new QVBoxLayout(GroupBox3);
  type->addWidget(RB_GIF);
  type->addWidget(RB_BMP);
  type->addWidget(RB_EMF);

  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // The buttons' handlers run on what the user does, not on programmatic changes.
  // The track bar reports every change of its position, as the class library's does.
  connect(TrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  // Connected after the initial values are set, so building the dialog triggers no handler and the
  // figures stay blank until the first UpdateExportInfo.
  connect(RB_Farbe, &QRadioButton::clicked, this, [this] { RB_SWClick(); });
  connect(RB_SW, &QRadioButton::clicked, this, [this] { RB_SWClick(); });
  connect(RB_GIF, &QRadioButton::clicked, this, [this] { RB_GIFClick(); });
  connect(RB_BMP, &QRadioButton::clicked, this, [this] { RB_BMPClick(); });
  connect(RB_EMF, &QRadioButton::clicked, this, [this] { RB_EMFClick(); });

  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox2);
  right->addWidget(GroupBox3);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox1, 1);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpBtn());
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // The window keeps to its size hint: the user cannot resize it, and it adapts when captions or
  // figures change length.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Has to come last, since it writes to widgets created above.
  FormCreate();
}

int TExportDlg::Dpi() const {
  return TrackBar->value();
}

void TExportDlg::UpdateExportInfo() {
  const QString unit = QStringLiteral(" mm");
  L_Original->setText(OneDecimal(WidthMm) + unit + QStringLiteral(" x ") + OneDecimal(HeightMm) +
                      unit);
  L_dpi->setText(QString::number(Dpi()) + QStringLiteral(" dpi"));
  PixelWidth = ExportPixels(Dpi(), WidthMm);
  PixelHeight = ExportPixels(Dpi(), HeightMm);
  L_Pixel->setText(QString::number(PixelWidth) + QStringLiteral(" x ") +
                   QString::number(PixelHeight));
  // Uses the pixel sizes set just above. The other types leave MemoryKb alone, and FormCloseQuery
  // looks at it only while RB_BMP is checked.
  if (RB_BMP->isChecked()) {
    MemoryKb = ExportMemoryKb(PixelWidth, PixelHeight, !RB_SW->isChecked());
    L_Speicher->setText(QString::number(MemoryKb) + QStringLiteral(" kB"));
  } else {
    L_Speicher->setText(QStringLiteral("-"));
  }
}

void TExportDlg::TrackBarChange() {
  UpdateExportInfo();
}

void TExportDlg::RB_SWClick() {
  UpdateExportInfo();
}

// The resolution's slider and labels and the figures of the image they give, for the formats
// that have a size.
static void ShowSizeControls(TExportDlg& d, bool on) {
  // Label7 needs its own call: RB_GIFClick disables it explicitly, and enabling the group box
  // alone would leave it grey.
  for (QWidget* w : {static_cast<QWidget*>(d.GroupBox1), static_cast<QWidget*>(d.TrackBar),
                     static_cast<QWidget*>(d.Label1), static_cast<QWidget*>(d.Label3),
                     static_cast<QWidget*>(d.Label5), static_cast<QWidget*>(d.Label7)})
    w->setEnabled(on);
  for (QLabel* l : {d.L_Original, d.L_dpi, d.L_Pixel, d.L_Speicher}) l->setVisible(on);
}

void TExportDlg::RB_GIFClick() {
  GroupBox2->setEnabled(false);
  RB_Farbe->setEnabled(false);
  RB_SW->setEnabled(false);
  // Checking RB_Farbe also unchecks RB_SW, so going back to BMP afterwards starts with colour.
  // setChecked emits no clicked signal, which is why UpdateExportInfo is called here directly.
  RB_Farbe->setChecked(true);
  UpdateExportInfo();
  ShowSizeControls(*this, true);
  // Must follow ShowSizeControls, which has just enabled this label; only BMP has a memory
  // estimate.
  Label7->setEnabled(false);
}

void TExportDlg::RB_BMPClick() {
  GroupBox2->setEnabled(true);
  RB_Farbe->setEnabled(true);
  RB_SW->setEnabled(true);
  UpdateExportInfo();
  ShowSizeControls(*this, true);
}

void TExportDlg::RB_EMFClick() {
  GroupBox2->setEnabled(false);
  RB_Farbe->setEnabled(false);
  RB_SW->setEnabled(false);
  RB_Farbe->setChecked(true);
  // The pixel sizes are still computed for EMF, although the next call hides them.
  UpdateExportInfo();
  ShowSizeControls(*this, false);
}

bool TExportDlg::FormCloseQuery(bool withOk) {
  // Cancelling never asks. A colour bitmap of 210 x 297 mm at 300 dpi has 2480 x 3508 pixels and
  // takes 25488 kB, so it asks; in black and white it takes 1062 kB and does not.
  if (!withOk || !RB_BMP->isChecked() || MemoryKb < LargeBitmapKb) return true;
  // The German literals are split after \xDF and \xF6 because a hex escape swallows every hex
  // digit that follows, and the next letters, e and c, are such digits.
  const std::string text = Language == 1
                               ? std::string(
                                     "You are about to create a large bitmap.\n"
                                     "Make sure you have enough memory!\n"
                                     "\n"
                                     "Continue creation of bitmap?")
                               : std::string(
                                     "Das erstellen von so gro\xDF"
                                     "en Bitmaps kann das System instabil\n"
                                     "werden lassen, wenn nicht gen\xFCgend freier Speicher "
                                     "vorhanden ist.\n"
                                     "\n"
                                     "M\xF6"
                                     "chten Sie trotzdem fortfahren ?");
  return win::MessageBox(this, text, "tarvo", win::MB_YESNO | win::MB_ICONEXCLAMATION) ==
         win::IDYES;
}

// QDialog's accept and reject both arrive here. Returning without calling the base class leaves
// the dialog open.
void TExportDlg::done(int result) {
  if (!FormCloseQuery(result == QDialog::Accepted)) return;
  TTarvoDialog::done(result);
}

void TExportDlg::FormCreate() {
  // Works in one direction only: captions already switched to English stay so if Language changes
  // later. Repeated calls just set the same texts again.
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Export"));
  GroupBox1->setTitle(QStringLiteral("Size"));
  GroupBox2->setTitle(QStringLiteral("Color"));
  GroupBox3->setTitle(QStringLiteral("Filetype"));
  Label1->setText(QStringLiteral("Original"));
  Label5->setText(QStringLiteral("Resolution (dpi)"));
  Label3->setText(QStringLiteral("Size (pixels)"));
  Label7->setText(QStringLiteral("Memory"));
  // The doubled ampersand shows as a single one; the first marks the shortcut key.
  RB_SW->setText(QStringLiteral("&B && W"));
  RB_Farbe->setText(QStringLiteral("&Colored"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

// The first call needs a running QApplication, as any widget does. The dialog is never deleted, so
// it is not destroyed after the application object has gone.
TExportDlg& ExportDlg() {
  // Made once and kept for the program's life, as the choices are.
  static TExportDlg* dlg = new TExportDlg;
  return *dlg;
}

}  // namespace tarvo
