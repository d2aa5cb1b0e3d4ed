/*
 * Builds and runs the property dialogs for labels, text rectangles and contacts, moving values
 * between Qt widgets and the drawing elements. The flow is the same for each: a load method fills
 * the widgets, the user edits, and a store method writes the result back, so the element stays
 * unchanged until the store call. Element strings are CP-1252 bytes and widget strings are
 * QString, so text is converted on the way in and out. In the label and text rectangle dialogs
 * FontDialog->Font holds the font between load and store, while the height lives in its own field.
 * Those two dialogs are also offered as shared instances, so state left by one use is still there
 * for the next.
 */
#include "drawing/editor/text_dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "drawing/editor/text_variables.h"
#include "drawing/model/globals.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "platform/gdi/cp1252.h"

namespace tarvo {
namespace {
// Limit for typing a label; LoadFromElement raises it for a longer stored text and ResetToDefault
// puts it back.
constexpr int TextEditLength = 254;

QString Q(std::string_view s) {
  return gdi::Cp1252ToQString(s);
}
// CP-1252 uses one byte per character, so the size of the result can be compared directly with
// ShortStringCapacity.
std::string B(const QString& s) {
  return gdi::QStringToCp1252(s);
}

// The unit is 1/10 mm: the initial 40 means 4 mm, and the range runs from 0.1 mm to 1 m. The spin
// box clamps what it is given, so a stored height of 0 shows as 1 and is written back as 1.
QSpinBox* HeightEdit(QWidget* parent) {
  auto* se = new QSpinBox(parent);
  se->setObjectName(QStringLiteral("SE_mmHoehe"));
  se->setRange(1, 10000);
  se->setValue(40);
  return se;
}

// Fills the caller's two button members through the references, so it has to run before ButtonRow
// lays them out. OK is the default button and ends the dialog with accept, Cancel with reject;
// neither touches an element.
void OkCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("&OK"), d);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("&Abbrechen"), d);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel, QPushButton* help) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

// The element's font from the font dialog, its height from the height field.
void StoreFont(gdi::Font& target, const TFontDlg& dlg, const QSpinBox& height) {
  // The whole font is copied first and the height set afterwards; in the other order the dialog's
  // height would overwrite the field's. With 24 in dlg.Font and 40 in the field, the element gets
  // 40.
  target = dlg.Font;
  target.height = height.value();
}
}  // namespace

// ---- TTextDlg ----

TTextDlg::TTextDlg(QWidget* parent) : TTarvoDialog(parent, TextDlgHelpId) {
  setWindowTitle(QStringLiteral("Eigenschaften Beschriftung"));
  GroupBox1 = new QGroupBox(QStringLiteral("Text"), this);
  E_Text = new QLineEdit(GroupBox1);
  E_Text->setObjectName(QStringLiteral("E_Text"));
  E_Text->setMaxLength(TextEditLength);
  Label1 = new QLabel(QStringLiteral("Höhe"), GroupBox1);
  SE_mmHoehe = HeightEdit(GroupBox1);
  Label2 = new QLabel(QStringLiteral("1/10 mm"), GroupBox1);
  CB_Rechts = new QCheckBox(QStringLiteral("Rechtsbündig"), GroupBox1);
  CB_Rechts->setObjectName(QStringLiteral("CB_Rechts"));
  B_Variable = new QToolButton(GroupBox1);
  B_Variable->setObjectName(QStringLiteral("B_Variable"));
  B_Variable->setText(QStringLiteral("Variable einfügen..."));
  B_Variable->setPopupMode(QToolButton::InstantPopup);
  B_Variable->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PopupMenu1 = new QMenu(B_Variable);
  for (const TTextVariable& v : TextVariables) {
    // No automatic hot keys: the caption is the keyword exactly.
    QAction* a = PopupMenu1->addAction(Q(v.Keyword));
    a->setObjectName(Q(v.Item));
    // The action is captured by value, so each menu entry hands over itself and its own keyword
    // gets inserted.
    connect(a, &QAction::triggered, this, [this, a] { FILEPATH1Click(a); });
  }
  B_Variable->setMenu(PopupMenu1);
  Button1 = new QPushButton(QStringLiteral("&Schriftart..."), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Keeps Enter from opening the font dialog while this button has the focus; the key goes to the
  // default button, OK, instead.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  OkCancel(this, OKBtn, CancelBtn);
  FontDialog = new TFontDlg(this, TextDlgHelpId);

  auto* g = new QGridLayout(GroupBox1);
  g->addWidget(E_Text, 0, 0, 1, 4);
  g->addWidget(Label1, 1, 0);
  g->addWidget(SE_mmHoehe, 1, 1);
  g->addWidget(Label2, 1, 2);
  g->addWidget(CB_Rechts, 2, 0, 1, 2);
  g->addWidget(B_Variable, 2, 2, 1, 2);
  auto* all = new QVBoxLayout(this);
  all->addWidget(GroupBox1);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(Button1);
  fontRow->addStretch();
  all->addLayout(fontRow);
  all->addLayout(ButtonRow(OKBtn, CancelBtn, HelpBtn()));
  // Has to come last, because SetSprache uses FontDialog and the widgets made above. Called from
  // the constructor, it is this class's own version that runs.
  SetSprache();  // once: this dialog lives for the whole program
}

// Reads Language on each call, unlike the captions, which are set once in the constructor.
std::string TTextDlg::DefaultText() {
  return Language == 1 ? "Label" : "Beschriftung";
}

void TTextDlg::LoadFromElement(TText& e) {
  // A stored text may hold one character more than can be typed; it is shown whole.
  E_Text->setMaxLength(std::max<int>(TextEditLength, int(e.Text.size())));
  // The limit must be raised before this call, since setText cuts to the current maximum. A text
  // of 255 characters sets the limit to 255; a following one of 10 brings it back to 254.
  E_Text->setText(Q(e.Text));
  FontDialog->Font = e.Font;
  SE_mmHoehe->setValue(e.Font.height);
  CB_Rechts->setChecked(e.RightAligned);
}

// With the text field disabled the element keeps its text, but font, height and alignment are
// still written.
void TTextDlg::StoreToElement(TText& e) {
  if (E_Text->isEnabled()) {
    std::string s = B(E_Text->text());
    // The field's limit grows with the loaded text, so the stored length is bounded here
    // independently of it.
    if (s.size() > ShortStringCapacity) s.resize(ShortStringCapacity);
    e.SetText(s);
  }
  StoreFont(e.Font, *FontDialog, *SE_mmHoehe);
  e.RightAligned = CB_Rechts->isChecked();
}

// Field and variable button are switched together, as the button only inserts into the field.
// Loading does not reset this state, so on the shared dialog it lasts until the next call.
void TTextDlg::SetTextEnabled(bool enabled) {
  E_Text->setEnabled(enabled);
  B_Variable->setEnabled(enabled);
}

// Resets only the text, its length limit and the font name; height, alignment and the other font
// attributes stay as the last use left them.
void TTextDlg::ResetToDefault() {
  E_Text->setMaxLength(TextEditLength);
  E_Text->setText(Q(DefaultText()));
  FontDialog->Font.name = "ARIAL";
}

void TTextDlg::FILEPATH1Click(QAction* item) {
  if (!item || !E_Text->isEnabled()) return;
  // insert() replaces the selection at the caret and keeps to the field's length.
  E_Text->insert(item->text());
}

void TTextDlg::Button1Click() {
  // The font dialog starts at a fixed height of 24, whatever the element has. This never reaches
  // the element, because StoreFont replaces it with the value of SE_mmHoehe.
  FontDialog->Font.height = 24;
  FontDialog->Run();
}

void TTextDlg::SetSprache() {
  // Comes before the early return, so the font dialog is told for every language. The captions
  // here are created in German and replaced only for Language 1.
  FontDialog->SetSprache();
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Properties label"));
  GroupBox1->setTitle(QStringLiteral("Text"));
  Label1->setText(QStringLiteral("Height"));
  Button1->setText(QStringLiteral("&Font..."));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
  CB_Rechts->setText(QStringLiteral("Right align"));
  B_Variable->setText(QStringLiteral("Insert variable..."));
}

QWidget* TTextDlg::InitialFocus() {
  // A disabled field cannot take the focus, so OK gets it when the text is locked.
  return E_Text->isEnabled() ? static_cast<QWidget*>(E_Text) : OKBtn;
}

// ---- TTextRectDlg ----

TTextRectDlg::TTextRectDlg(QWidget* parent) : TTarvoDialog(parent, TextRectDlgHelpId) {
  setWindowTitle(QStringLiteral("Textrechteck"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Without wrapping, each row on screen is exactly one entry of the element's Lines.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  GroupBox1 = new QGroupBox(QStringLiteral("Ausrichtung"), this);
  RB_Links = new QRadioButton(QStringLiteral("Links"), GroupBox1);
  RB_Zentriert = new QRadioButton(QStringLiteral("Zentriert"), GroupBox1);
  RB_Rechts = new QRadioButton(QStringLiteral("Rechts"), GroupBox1);
  // Radio buttons with the same parent exclude each other, so with one checked from the start
  // there is always exactly one for StoreToElement to find.
  RB_Links->setChecked(true);
  GroupBox2 = new QGroupBox(QStringLiteral("Höhe"), this);
  SE_mmHoehe = HeightEdit(GroupBox2);
  Label2 = new QLabel(QStringLiteral("1/10 mm"), GroupBox2);
  Button1 = new QPushButton(QStringLiteral("&Schriftart..."), this);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  OkCancel(this, OKBtn, CancelBtn);
  FontDialog = new TFontDlg(this, TextRectDlgHelpId);

  auto* radios = new QVBoxLayout(GroupBox1);
  radios->addWidget(RB_Links);
  radios->addWidget(RB_Zentriert);
  radios->addWidget(RB_Rechts);
  auto* height = new QHBoxLayout(GroupBox2);
  height->addWidget(SE_mmHoehe);
  height->addWidget(Label2);
  auto* side = new QVBoxLayout;
  side->addWidget(GroupBox1);
  side->addWidget(GroupBox2);
  side->addWidget(Button1);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(Memo1, 1);
  top->addLayout(side);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(ButtonRow(OKBtn, CancelBtn, HelpBtn()));
}

void TTextRectDlg::LoadFromElement(TTextRect& e) {
  QStringList lines;
  for (const std::string& l : e.Lines) lines << Q(l);
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  FontDialog->Font = e.Font;
  SE_mmHoehe->setValue(e.Font.height);
  // The codes do not follow the order of the buttons: 0 is left, 1 is right and 2 is centred.
  // StoreToElement uses the same mapping.
  switch (e.Alignment) {
    case 0:
      RB_Links->setChecked(true);
      break;
    case 1:
      RB_Rechts->setChecked(true);
      break;
    case 2:
      RB_Zentriert->setChecked(true);
      break;
    default:
      break;  // an unknown code leaves the buttons as they are
  }
}

void TTextRectDlg::StoreToElement(TTextRect& e) {
  std::vector<std::string> lines;
  const QString text = Memo1->toPlainText();
  // An empty memo holds no line at all.
  if (!text.isEmpty()) {
    // Empty rows are kept: "A", an empty row and "B" give three entries, and a trailing line break
    // gives a last empty one. A single empty line, however, loads as an empty memo and is stored
    // as no lines.
    for (const QString& l : text.split(QLatin1Char('\n'))) lines.push_back(B(l));
  }
  e.Lines = std::move(lines);
  StoreFont(e.Font, *FontDialog, *SE_mmHoehe);
  if (RB_Links->isChecked()) e.Alignment = 0;
  if (RB_Zentriert->isChecked()) e.Alignment = 2;
  if (RB_Rechts->isChecked()) e.Alignment = 1;
}

void TTextRectDlg::Button1Click() {
  FontDialog->Font.height = 24;
  FontDialog->Run();
}

// The constructor does not call this, unlike that of TTextDlg, so the captions are German until
// someone does.
void TTextRectDlg::SetSprache() {
  FontDialog->SetSprache();
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Textrect"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
  GroupBox1->setTitle(QStringLiteral("Alignment"));
  RB_Links->setText(QStringLiteral("Left"));
  RB_Zentriert->setText(QStringLiteral("Center"));
  RB_Rechts->setText(QStringLiteral("Right"));
  GroupBox2->setTitle(QStringLiteral("Height"));
  Button1->setText(QStringLiteral("&Font..."));
}

QWidget* TTextRectDlg::InitialFocus() {
  return Memo1;
}

// ---- TKontaktDlg ----

TKontaktDlg::TKontaktDlg(QWidget* parent) : TTarvoDialog(parent, KontaktDlgHelpId) {
  setWindowTitle(QStringLiteral("Kontakt"));
  GroupBox1 = new QGroupBox(QStringLiteral("Eigenschaften"), this);
  Label1 = new QLabel(QStringLiteral("Name"), GroupBox1);
  E_Name = new QLineEdit(GroupBox1);
  E_Name->setObjectName(QStringLiteral("E_Name"));
  E_Name->setMaxLength(int(ShortStringCapacity));
  Label2 = new QLabel(QStringLiteral("Text"), GroupBox1);
  E_Text = new QLineEdit(GroupBox1);
  E_Text->setObjectName(QStringLiteral("E_Text"));
  E_Text->setMaxLength(int(ShortStringCapacity));
  Button1 = new QPushButton(QStringLiteral("&Schriftart..."), this);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] {
    // The font is left to the handler, which receives the dialog; with no handler set the click
    // does nothing.
    if (OnFont) OnFont(*this);
  });
  OkCancel(this, OKBtn, CancelBtn);

  auto* g = new QGridLayout(GroupBox1);
  g->addWidget(Label1, 0, 0);
  g->addWidget(E_Name, 0, 1);
  g->addWidget(Label2, 1, 0);
  g->addWidget(E_Text, 1, 1);
  auto* all = new QVBoxLayout(this);
  all->addWidget(GroupBox1);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(Button1);
  fontRow->addStretch();
  all->addLayout(fontRow);
  all->addLayout(ButtonRow(OKBtn, CancelBtn, HelpBtn()));
}

void TKontaktDlg::LoadFromPinLabel(const TKontakt& e) {
  E_Name->setText(Q(e.PinName));
  E_Text->setText(Q(e.PinText));
}

void TKontaktDlg::StoreToPinLabel(TKontakt& e) {
  std::string name = B(E_Name->text());
  if (name.size() > ShortStringCapacity) name.resize(ShortStringCapacity);
  std::string held = B(E_Text->text());
  if (held.size() > ShortStringCapacity) held.resize(ShortStringCapacity);
  e.PinName = name;
  // The name is stored twice, in PinName and through SetText as the element's own text, so the two
  // agree after OK. The field E_Text goes to PinText instead.
  e.SetText(name);
  e.PinText = held;
}

void TKontaktDlg::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Contact"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
  Button1->setText(QStringLiteral("&Font..."));
  GroupBox1->setTitle(QStringLiteral("Properties"));
}

QWidget* TKontaktDlg::InitialFocus() {
  return E_Name;
}

// ---- shared instances ----

// Made once and kept for the life of the process: every page uses the same two, and they keep
// what the last use left in them.
TTextDlg& TextDialog() {
  // Created on the first call, so the QApplication must exist and Language must be set by then, as
  // the constructor picks the captions. It is never deleted, so no widget is destroyed after the
  // application object at exit.
  static TTextDlg* dlg = new TTextDlg(nullptr);
  return *dlg;
}

TTextRectDlg& TextRectDialog() {
  // Also created on first use and never deleted; with no parent, no other widget's destruction
  // takes it along.
  static TTextRectDlg* dlg = new TTextRectDlg(nullptr);
  return *dlg;
}

}  // namespace tarvo
