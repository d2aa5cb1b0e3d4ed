/*
 * Shows the texts and flags of one component for editing and writes them back when told to.
 * LoadFromElement copies the component into the widgets and keeps a pointer to it, and
 * StoreToElement copies the widgets back, so loading has to come first. The pin grid has no link
 * to the labels but its row number: filling and storing walk the graphics' members in the same
 * order, and row n belongs to the nth pin label. The OK button just ends the dialog as accepted;
 * storing is a separate call. The component editor works on the kept component directly and ends
 * this dialog with its own result.
 */
#include "drawing/editor/component_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/pinlabel.h"
#include "platform/gdi/cp1252.h"

namespace tarvo {
namespace {

QString Q(std::string_view s) {
  return gdi::Cp1252ToQString(s);
}

// The text of an edit as bytes, cut to the field's capacity.
std::string Cut(const QString& s, std::size_t capacity) {
  std::string b = gdi::QStringToCp1252(s);
  // Measured after the conversion, because the capacity counts bytes of the stored text. Grid
  // cells have no input limit of their own, so for pin texts this cut is the one that holds.
  if (b.size() > capacity) b.resize(capacity);
  return b;
}

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  // With 0 or less the edit keeps Qt's own default limit.
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

QString Cell(const QTableWidget& grid, int row, int col) {
  // A cell that was never given an item yields null, as in the placeholder row of an empty grid;
  // it reads as an empty text.
  const QTableWidgetItem* item = grid.item(row, col);
  return item ? item->text() : QString();
}

// Calls f for each pin label among the direct members, in member order; labels inside nested
// groups are not visited. The cast relies on Kind telling the real type. f must not add or remove
// members, since the loop is iterating over them.
template <class F>
void ForEachPinLabel(TBauteil& c, F f) {
  for (const auto& m : c.Graphics->Members)
    if (m->Kind == ekKontakt) f(static_cast<TKontakt&>(*m));
}

}  // namespace

// Builds the widgets with German captions. SetSprache comes last because it writes to nearly all
// of them and needs them to exist.
TBauteilDlg::TBauteilDlg(QWidget* parent) : TTarvoDialog(parent, BauteilDlgHelpId) {
  setWindowTitle(QStringLiteral("Eigenschaften Bauteil"));
  GroupBox1 = new QGroupBox(QStringLiteral("Bezeichner"), this);
  E_Bezeichner = Edit(GroupBox1, "E_Bezeichner", int(PrefixCapacity));
  RB_BezSichtbar = new QCheckBox(QStringLiteral("s&ichtbar"), GroupBox1);
  RB_AutoNum = new QCheckBox(QStringLiteral("Automatische &Nummerierung"), GroupBox1);
  auto* g1 = new QVBoxLayout(GroupBox1);
  g1->addWidget(E_Bezeichner);
  g1->addWidget(RB_BezSichtbar);
  g1->addWidget(RB_AutoNum);

  GroupBox2 = new QGroupBox(QStringLiteral("Typ/Wert"), this);
  E_Wert = Edit(GroupBox2, "E_Wert", int(ShortStringCapacity));
  RB_WertSichtbar = new QCheckBox(QStringLiteral("&sichtbar"), GroupBox2);
  RB_Nachfragen = new QCheckBox(QStringLiteral("Typ/Wert &nachfragen"), GroupBox2);
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->addWidget(E_Wert);
  g2->addWidget(RB_WertSichtbar);
  g2->addWidget(RB_Nachfragen);

  GroupBox3 = new QGroupBox(QStringLiteral("Optionen"), this);
  Label1 = new QLabel(QStringLiteral("Beschreibung für die Bibliothek:"), GroupBox3);
  E_Beschreibung = Edit(GroupBox3, "E_Beschreibung", int(DescriptionCapacity));
  CB_Slist = new QCheckBox(QStringLiteral("In die &Stückliste aufnehmen"), GroupBox3);
  Label2 = new QLabel(QStringLiteral("Zusatztext für die Stückliste:"), GroupBox3);
  E_SLText = Edit(GroupBox3, "E_SLText", int(ListTextCapacity));
  auto* g3 = new QVBoxLayout(GroupBox3);
  g3->addWidget(Label1);
  g3->addWidget(E_Beschreibung);
  g3->addWidget(CB_Slist);
  g3->addWidget(Label2);
  g3->addWidget(E_SLText);

  GB_Kontakte = new QGroupBox(QStringLiteral("Kontakte"), this);
  SG_Kontakte = new QTableWidget(1, 2, GB_Kontakte);
  SG_Kontakte->setObjectName(QStringLiteral("SG_Kontakte"));
  SG_Kontakte->horizontalHeader()->hide();
  SG_Kontakte->verticalHeader()->hide();
  SG_Kontakte->setColumnWidth(0, 40);
  SG_Kontakte->setColumnWidth(1, 57);
  SG_Kontakte->verticalHeader()->setDefaultSectionSize(17);
  SG_Kontakte->setEditTriggers(QAbstractItemView::AllEditTriggers);
  SG_Kontakte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SG_Kontakte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the scroll bars off, the width is just the two columns plus the frame on both sides: a
  // frame of 1 gives 40 + 57 + 2 = 99.
  SG_Kontakte->setFixedWidth(40 + 57 + 2 * SG_Kontakte->frameWidth());
  (new QVBoxLayout(GB_Kontakte))->addWidget(SG_Kontakte);

  B_Editor = new QPushButton(QStringLiteral("&Bauteileditor..."), this);
  B_Editor->setObjectName(QStringLiteral("B_Editor"));
  // Otherwise the button could become the dialog's default while it has the focus, and Enter would
  // press it instead of OK.
  B_Editor->setAutoDefault(false);
  B_Editor->setEnabled(false);
  connect(B_Editor, &QPushButton::clicked, this, [this] { B_EditorClick(); });

  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(GroupBox1, 0, 0);
  grid->addWidget(GroupBox2, 0, 1);
  // The options span the two columns below identifier and value; the contacts take the third
  // column over both rows.
  grid->addWidget(GroupBox3, 1, 0, 1, 2);
  grid->addWidget(GB_Kontakte, 0, 2, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(B_Editor);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  SetSprache();
}

void TBauteilDlg::SetComponentEditor(TComponentEditorLauncher launcher) {
  launcher_ = std::move(launcher);
  // Tests the member, since the parameter has been moved from. Passing an empty launcher disables
  // the button again.
  B_Editor->setEnabled(bool(launcher_));
}

void TBauteilDlg::LoadFromElement(TBauteil& c) {
  E_Bezeichner->setText(Q(c.Prefix));
  E_Wert->setText(Q(c.ValueLabel->Text));
  RB_BezSichtbar->setChecked(c.ShowName);
  RB_WertSichtbar->setChecked(c.ShowValue);
  RB_AutoNum->setChecked(c.AutoNumber);
  RB_Nachfragen->setChecked(c.RequestValue);
  E_Beschreibung->setText(Q(c.Description));
  E_SLText->setText(Q(c.ListText));
  CB_Slist->setChecked(c.InPartsList);
  // Must be set before FillPinGrid, which reads the labels through it. The component has to stay
  // alive while the dialog may still store or open the editor.
  Component = &c;
  FillPinGrid();
}

void TBauteilDlg::StoreToElement(TBauteil& c) {
  c.Prefix = Cut(E_Bezeichner->text(), PrefixCapacity);
  c.ValueLabel->SetText(Cut(E_Wert->text(), ShortStringCapacity));
  c.ShowName = RB_BezSichtbar->isChecked();
  c.ShowValue = RB_WertSichtbar->isChecked();
  c.AutoNumber = RB_AutoNum->isChecked();
  c.RequestValue = RB_Nachfragen->isChecked();
  c.Description = Cut(E_Beschreibung->text(), DescriptionCapacity);
  c.ListText = Cut(E_SLText->text(), ListTextCapacity);
  c.InPartsList = CB_Slist->isChecked();
  // The rows were read from Component. Any other component gets the fields above but no pin texts,
  // because its labels need not match the rows.
  if (Component == &c) StorePinGrid();
}

void TBauteilDlg::FillPinGrid() {
  SG_Kontakte->clearContents();
  // clearContents drops the items but keeps the rows, so the count is set back to the single row
  // that the first label will use.
  SG_Kontakte->setRowCount(1);
  int rows = 0;
  if (Component) {
    ForEachPinLabel(*Component, [&](TKontakt& k) {
      SG_Kontakte->setItem(rows, 0, new QTableWidgetItem(Q(k.PinName)));
      SG_Kontakte->setItem(rows, 1, new QTableWidgetItem(Q(k.Text)));
      ++rows;
      // Keeps one spare row ahead, because setItem needs an existing row. Three labels leave four
      // rows here, which the last line of the method trims to three.
      SG_Kontakte->setRowCount(rows + 1);
    });
  }
  // StorePinGrid takes the enabled state as the sign that the rows stand for real labels.
  SG_Kontakte->setEnabled(rows > 0);
  GB_Kontakte->setEnabled(rows > 0);
  SG_Kontakte->setRowCount(std::max(rows, 1));
}

void TBauteilDlg::StorePinGrid() {
  if (!Component || !SG_Kontakte->isEnabled()) return;
  int row = 0;
  ForEachPinLabel(*Component, [&](TKontakt& k) {
    // This return leaves just the current call; the walk goes on, and each remaining label ends
    // here with its texts unchanged.
    if (row >= SG_Kontakte->rowCount()) return;
    k.PinName = Cut(Cell(*SG_Kontakte, row, 0), ShortStringCapacity);
    k.SetText(Cut(Cell(*SG_Kontakte, row, 1), ShortStringCapacity));
    ++row;
  });
}

void TBauteilDlg::B_EditorClick() {
  if (!launcher_ || !Component) return;
  const bool ok = launcher_(*Component);
  // Reads the labels again as the editor left them, so that a later StorePinGrid does not put the
  // old rows back over them.
  if (ok) FillPinGrid();
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TBauteilDlg::SetSprache() {
  // For other languages the captions set in the constructor stay.
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Properties component"));
  GroupBox1->setTitle(QStringLiteral("Identifier"));
  GroupBox2->setTitle(QStringLiteral("Type/Value"));
  GroupBox3->setTitle(QStringLiteral("Options"));
  RB_BezSichtbar->setText(QStringLiteral("V&isible"));
  RB_WertSichtbar->setText(QStringLiteral("&Visible"));
  RB_Nachfragen->setText(QStringLiteral("&Request type/value"));
  RB_AutoNum->setText(QStringLiteral("Automatic &numbering"));
  CB_Slist->setText(QStringLiteral("&Add to components list"));
  Label1->setText(QStringLiteral("Description for library:"));
  Label2->setText(QStringLiteral("Additional text for comp. list:"));
  GB_Kontakte->setTitle(QStringLiteral("Contacts"));
  B_Editor->setText(QStringLiteral("&Component editor..."));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

QWidget* TBauteilDlg::InitialFocus() {
  return E_Wert;
}

}  // namespace tarvo
