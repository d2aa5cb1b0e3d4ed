/*
 * Holds the rules and texts behind the page commands as free functions, and the dialog that edits
 * one page's format, size, orientation and name. The dialog's constructor builds the widgets,
 * mostly with German texts, which FormCreate replaces when the language is English. Fill then
 * loads a page's values, the handlers keep format, orientation and size fields in step, and Values
 * reads the result back. Names are Windows-1252 bytes outside the dialog and are converted at its
 * name field.
 */
#include "drawing/app/pages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "drawing/app/document.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/application.h"

namespace tarvo {

namespace {

constexpr int HelpId = 1400;

QString T(const std::string& cp1252) {
  return gdi::Cp1252ToQString(cp1252);
}

bool English() {
  return Language == 1;
}

// Red sits in the low byte and blue in the third: Rgb(190, 200, 255) gives 0xFFC8BE.
constexpr gdi::Color Rgb(int r, int g, int b) {
  return gdi::Color(r) | (gdi::Color(g) << 8) | (gdi::Color(b) << 16);
}

}  // namespace

std::array<gdi::Color, 4> ScreenPaletteColors(int bitsPerPixel) {
  if (bitsPerPixel >= 8)
    return {Rgb(255, 254, 242), Rgb(240, 240, 240), Rgb(232, 238, 248), Rgb(190, 200, 255)};
  return {Rgb(255, 255, 255), Rgb(178, 178, 178), Rgb(255, 255, 255), Rgb(255, 255, 255)};
}

std::string PageTabCaption(int index, const std::string& name, bool numbered) {
  return numbered ? std::to_string(index + 1) + ": " + name : name;
}

std::string PageNameOf(const std::string& name) {
  return name.substr(0, PageNameCapacity);
}

std::string NewPageName() {
  return English() ? "New page" : "Neues Blatt";
}

std::string FirstPageName() {
  return English() ? "Page 1" : "Blatt 1";
}

std::string FreshPageName() {
  return English() ? "Page 1" : "Blatt 1";
}

// The prefix counts towards the limit, so a long name loses its end: of 30 bytes, "Kopie von "
// leaves 20 for the original name and "Copy of " leaves 22.
std::string CopyPageName(const std::string& name) {
  return PageNameOf((English() ? "Copy of " : "Kopie von ") + name);
}

std::string DeletePageQuestion(const std::string& name) {
  return (English() ? "Delete page \"" : "Blatt \"") + name +
         (English() ? "\" ?" : "\" l\xF6schen?");
}

std::string LastPageMessage() {
  return English() ? "You can not delete the last page."
                   : "Das letzte Blatt kann nicht gel\xF6scht werden.";
}

// Works out the target first and rejects it in one place afterwards. In a row of 3, OneRight from
// 2 gives 3, which is outside, and ToFirst from 0 gives 0, which is no move; both answer -1. An
// index of -1, which a tab row without a current tab reports, is turned away at the start.
int PageMoveTarget(TPageMove move, int index, int count) {
  if (index < 0 || index >= count) return -1;
  int to = index;
  switch (move) {
    case TPageMove::ToFirst:
      to = 0;
      break;
    case TPageMove::ToLast:
      to = count - 1;
      break;
    case TPageMove::OneLeft:
      to = index - 1;
      break;
    case TPageMove::OneRight:
      to = index + 1;
      break;
  }
  if (to < 0 || to >= count || to == index) return -1;
  return to;
}

// --- TBlattEinrichten_Dlg ------------------------------------------------------------------------

TBlattEinrichten_Dlg::TBlattEinrichten_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("Blatt einrichten"));
  GroupBox1 = new QGroupBox(T("Format"), this);
  Label1 = new QLabel(T("Papier:"), GroupBox1);
  Label2 = new QLabel(T("Breite:"), GroupBox1);
  Label3 = new QLabel(T("H\xF6he:"), GroupBox1);
  CB_Format = new QComboBox(GroupBox1);
  CB_Format->addItem(T(English() ? "Custom size" : "Freies Format"));
  // The item order is the paper format's number: the free size is 0, A3 is 1, A4 is 2. Fill,
  // Values and CB_FormatChange use the index as that number, so reordering the names would change
  // what a page's PaperFormat means.
  for (const char* name : {"A3", "A4", "A5", "B4", "B5", "C3", "C4", "C5"})
    CB_Format->addItem(name);
  SE_Breite = new QSpinBox(GroupBox1);
  SE_Hoehe = new QSpinBox(GroupBox1);
  for (QSpinBox* s : {SE_Breite, SE_Hoehe}) {
    // A page is at least 1 mm in each direction: the zoom limits divide by its size.
    s->setRange(MinPageSize, MaxPageSize);
    s->setSuffix(" mm");
    s->installEventFilter(this);
  }
  auto* g1 = new QGridLayout(GroupBox1);
  g1->addWidget(Label1, 0, 0);
  g1->addWidget(CB_Format, 0, 1);
  g1->addWidget(Label2, 1, 0);
  g1->addWidget(SE_Breite, 1, 1);
  g1->addWidget(Label3, 2, 0);
  g1->addWidget(SE_Hoehe, 2, 1);

  GroupBox2 = new QGroupBox(T("Ausrichtung"), this);
  RB_Hoch = new QRadioButton(T("&Hochformat"), GroupBox2);
  RB_Quer = new QRadioButton(T("&Querformat"), GroupBox2);
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->addWidget(RB_Hoch);
  g2->addWidget(RB_Quer);

  GroupBox3 = new QGroupBox(T("Name"), this);
  E_Name = new QLineEdit(GroupBox3);
  // The field counts characters; Values cuts once more by bytes after the conversion to
  // Windows-1252.
  E_Name->setMaxLength(int(PageNameCapacity));
  auto* g3 = new QVBoxLayout(GroupBox3);
  g3->addWidget(E_Name);

  OKBtn = new QPushButton(T("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(T("Abbrechen"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(vcl::MakeHelpButton(this, HelpId, English() ? "&Help" : "&Hilfe"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox1);
  top->addWidget(GroupBox2);
  layout->addLayout(top);
  layout->addWidget(GroupBox3);
  layout->addLayout(buttons);
  vcl::SetDialogHelp(*this, HelpId);

  // User actions only: filling the fields runs no handler.
  QObject::connect(CB_Format, &QComboBox::activated, this, [this] { CB_FormatChange(); });
  QObject::connect(RB_Hoch, &QRadioButton::clicked, this, [this] { RB_HochClick(); });
  QObject::connect(RB_Quer, &QRadioButton::clicked, this, [this] { RB_HochClick(); });
  QObject::connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
  // The dialog opens on the name, so that no size field takes the focus (which would switch the
  // format to the free size).
  E_Name->setFocus();
}

// Needs the widgets to exist, so the constructor calls it after building them. The free-size entry
// and the help button are left out because their language was already chosen when they were made.
void TBlattEinrichten_Dlg::FormCreate() {
  if (!English()) return;
  setWindowTitle("Properties page");
  GroupBox1->setTitle("Format");
  GroupBox2->setTitle("Orientation");
  GroupBox3->setTitle("Name");
  Label1->setText("Paper:");
  Label2->setText("Width:");
  Label3->setText("Height:");
  RB_Hoch->setText("&Portrait");
  RB_Quer->setText("&Landscape");
  OKBtn->setText("&OK");
  CancelBtn->setText("&Cancel");
}

// Setting the fields by code emits neither activated nor clicked, so a custom size is not
// overwritten by a format's. An unknown format number falls back to 0, the free size, and the spin
// boxes clamp sizes to their range.
void TBlattEinrichten_Dlg::Fill(const TValues& v) {
  CB_Format->setCurrentIndex(v.PaperFormat < PaperFormatCount ? v.PaperFormat : 0);
  SE_Breite->setValue(v.Width);
  SE_Hoehe->setValue(v.Height);
  // The remembered state first, so the check below is no change of orientation.
  portraitApplied_ = v.Portrait;
  RB_Hoch->setChecked(v.Portrait);
  RB_Quer->setChecked(!v.Portrait);
  E_Name->setText(T(v.Name));
}

TBlattEinrichten_Dlg::TValues TBlattEinrichten_Dlg::Values() const {
  TValues v;
  // With nothing selected the index is -1, which would wrap to 255 in the unsigned byte; it
  // becomes 0, the free size.
  v.PaperFormat = std::uint8_t(std::max(0, CB_Format->currentIndex()));
  v.Width = SE_Breite->value();
  v.Height = SE_Hoehe->value();
  v.Portrait = RB_Hoch->isChecked();
  v.Name = PageNameOf(gdi::QStringToCp1252(E_Name->text()));
  return v;
}

// The short side becomes the width in portrait and the height in landscape: A4 gives 210 x 297 or
// 297 x 210. portraitApplied_ stays as it is, because the sizes are laid out for the orientation
// already checked.
void TBlattEinrichten_Dlg::CB_FormatChange() {
  const TPaperSides sides = PaperFormatSides(CB_Format->currentIndex());
  // The free size keeps the sizes shown, to be typed over.
  if (sides.Short == 0) return;
  if (RB_Hoch->isChecked()) {
    SE_Breite->setValue(sides.Short);
    SE_Hoehe->setValue(sides.Long);
  } else {
    SE_Hoehe->setValue(sides.Short);
    SE_Breite->setValue(sides.Long);
  }
}

// Serves both buttons. From 297 x 210 in landscape, a click on portrait swaps the fields to 210 x
// 297 and records it; clicking portrait again finds no difference and returns, where a plain swap
// would turn the page back.
void TBlattEinrichten_Dlg::RB_HochClick() {
  if (RB_Hoch->isChecked() == portraitApplied_) return;
  const int w = SE_Breite->value();
  SE_Breite->setValue(SE_Hoehe->value());
  SE_Hoehe->setValue(w);
  portraitApplied_ = RB_Hoch->isChecked();
}

// Changing the index by code runs no format handler, so the sizes of the named format stay in the
// fields as a starting point.
void TBlattEinrichten_Dlg::SE_BreiteEnter() {
  if (CB_Format->currentIndex() != 0) CB_Format->setCurrentIndex(0);
}

// Focus that arrives before the dialog is visible does not count as the user entering a field. The
// event goes on to the base class in either case, so the spin box still receives its focus.
bool TBlattEinrichten_Dlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == SE_Breite || watched == SE_Hoehe) && event->type() == QEvent::FocusIn &&
      isVisible())
    SE_BreiteEnter();
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarvo
