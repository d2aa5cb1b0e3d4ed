// The search window and the main window's search, hit display and in-place value change.
#include "drawing/app/search.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/dialog.h"
#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/designator.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "drawing/model/text.h"
#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

constexpr int HelpSearch = 6600;
constexpr int MaxSearchText = 255;

// The cut is made after the conversion, where one character is one byte, so no character is split.
std::string Capped(const QString& text) {
  std::string s = gdi::QStringToCp1252(text);
  if (s.size() > std::size_t(MaxSearchText)) s.resize(std::size_t(MaxSearchText));
  return s;
}

QString Q(const std::string& cp1252) {
  return gdi::Cp1252ToQString(cp1252);
}

// The key the rows are ordered by: the shown columns as the list holds them.
std::string RowText(const TSearchHit& h) {
  return h.Identifier + "|" + h.Value + "|" + h.PageName;
}

}  // namespace

TF_Suchen::TF_Suchen(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("F_Suchen"));
  // The program ends with its main window, whether or not the search window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Suchen"));
  Label1 = new QLabel(QStringLiteral("Bezeichner:"), this);
  E_Bez = new QLineEdit(this);
  E_Bez->setMaxLength(MaxSearchText);
  Label2 = new QLabel(QStringLiteral("Typ/Wert:"), this);
  E_Wert = new QLineEdit(this);
  E_Wert->setMaxLength(MaxSearchText);
  Label1->setBuddy(E_Bez);
  Label2->setBuddy(E_Wert);
  CB_All = new QCheckBox(QStringLiteral("&Alle Bl\u00E4tter"), this);
  CB_All->setChecked(true);
  Button1 = new QPushButton(QStringLiteral("&Suche starten"), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("S&chlie\u00DFen"), this);
  Label3 = new QLabel(QStringLiteral("Doppelklick zeigt das Bauteil"), this);
  Label3->setWordWrap(true);
  LB_Found = new QTreeWidget(this);
  LB_Found->setColumnCount(3);
  LB_Found->setRootIsDecorated(false);
  LB_Found->setUniformRowHeights(true);
  LB_Found->setSelectionMode(QAbstractItemView::SingleSelection);
  LB_Found->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LB_Found->setHeaderLabels(
      {QStringLiteral("Bezeichner"), QStringLiteral("Wert"), QStringLiteral("Blatt")});
  LB_Found->header()->setStretchLastSection(false);
  LB_Found->header()->setSectionResizeMode(QHeaderView::Interactive);
  LB_Found->header()->resizeSection(0, 80);
  LB_Found->header()->resizeSection(1, 60);
  LB_Found->header()->resizeSection(2, 2000);
  LB_Found->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #c0c0c0; }"));
  // A child of the list itself and not of its viewport, so its position has to count in the
  // header's height; EditTopFor does that.
  Edit = new QLineEdit(LB_Found);
  Edit->setFrame(false);
  Edit->setMaxLength(MaxSearchText);
  Edit->hide();
  Timer1 = new QTimer(this);
  // Looks ten times a second whether the open value editor still fits the list. FormShow starts it
  // and closeEvent stops it.
  Timer1->setInterval(100);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(E_Bez, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(E_Wert, 1, 1);
  fields->addWidget(CB_All, 2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  // The help button of the caption, which the window managers here do not offer.
  auto* help = new QPushButton(QStringLiteral("?"), this);
  help->setObjectName(QStringLiteral("HelpBtn"));
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { RequestHelp(HelpSearch); });
  buttons->addWidget(help);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(Label3);
  outer->addWidget(LB_Found, 1);
  outer->addWidget(StatusBar1);
  resize(360, 420);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // In a plain QWidget a default button does not react to Enter as it would in a dialog, so both
  // fields start the search themselves.
  connect(E_Bez, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
  connect(E_Wert, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Mouse events of the list arrive at its viewport, so the filter has to sit there.
  LB_Found->viewport()->installEventFilter(this);
  Edit->installEventFilter(this);
  SetSprache();
}

void TF_Suchen::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Search"));
  Label1->setText(QStringLiteral("Identifier:"));
  Label2->setText(QStringLiteral("Type/Value:"));
  CB_All->setText(QStringLiteral("&All pages"));
  Button1->setText(QStringLiteral("&Start search"));
  Button2->setText(QStringLiteral("&Close"));
  Label3->setText(QStringLiteral("Double click to show component"));
  LB_Found->setHeaderLabels(
      {QStringLiteral("Identifier"), QStringLiteral("Value"), QStringLiteral("Page")});
}

std::string TF_Suchen::SearchIdentifier() const {
  return Capped(E_Bez->text());
}
std::string TF_Suchen::SearchValue() const {
  return Capped(E_Wert->text());
}

// HideEdit must come first: it may still write an open edit into its row and report it, which
// needs the row to exist.
void TF_Suchen::ClearRows() {
  HideEdit();
  rows_.clear();
  EditRow = -1;
  ShowRows();
}

void TF_Suchen::AddRow(TSearchHit hit) {
  rows_.push_back(std::move(hit));
  ShowRows();
}

void TF_Suchen::SortRows() {
  // Rows that compare equal keep the order SearchComponents added them in, which is page by page.
  std::stable_sort(rows_.begin(), rows_.end(), [](const TSearchHit& a, const TSearchHit& b) {
    return CompareDesignators(RowText(a), RowText(b)) < 0;
  });
  ShowRows();
}

// List item i shows rows_[i]; the row numbers given to the callbacks rest on that. Rebuilding
// drops the current item, so a selection does not outlast it.
void TF_Suchen::ShowRows() {
  const QSignalBlocker block(LB_Found);
  LB_Found->clear();
  QList<QTreeWidgetItem*> items;
  for (const TSearchHit& h : rows_)
    items.append(new QTreeWidgetItem({Q(h.Identifier), Q(h.Value), Q(h.PageName)}));
  LB_Found->addTopLevelItems(items);
}

int TF_Suchen::SelectedRow() const {
  QTreeWidgetItem* item = LB_Found->currentItem();
  return item ? LB_Found->indexOfTopLevelItem(item) : -1;
}

void TF_Suchen::SelectRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  LB_Found->setCurrentItem(LB_Found->topLevelItem(row));
}

void TF_Suchen::FormShow() {
  // Repeated at each showing because the window is made once, and the language may have been set
  // to English since.
  SetSprache();
  ClearRows();
  Timer1->start();
}

void TF_Suchen::Button1Click() {
  // Stores an open edit while its row is still there; the search replaces the rows.
  HideEdit();
  if (OnSearch) OnSearch();
  // OnSearch has filled the rows by the time it returns, so their number is the number found.
  // Without a handler the old rows are counted again.
  const QString n = QString::number(RowCount());
  StatusBar1->showMessage(Language == 1
                              ? QStringLiteral(" Found: ") + n + QStringLiteral(" components")
                              : QStringLiteral(" Gefunden: ") + n + QStringLiteral(" Bauteile"));
}

void TF_Suchen::Button2Click() {
  close();
}

void TF_Suchen::LB_FoundDblClick() {
  // The release that ends the double click is still to come. Without the flag LB_FoundMouseUp
  // would take it for a click and might open the value editor.
  SwallowMouseUp = true;
  const int row = SelectedRow();
  if (OnShowHit && row >= 0) OnShowHit(row);
}

// Leaves SwallowMouseUp alone: this release goes to the edit field and not to the list, so a flag
// set here would swallow the next real click there.
void TF_Suchen::EditDblClick() {
  const int row = SelectedRow();
  if (OnShowHit && row >= 0) OnShowHit(row);
}

void TF_Suchen::LB_FoundMouseUp(int x, int) {
  if (SwallowMouseUp) {
    SwallowMouseUp = false;
    return;
  }
  const int w0 = LB_Found->header()->sectionSize(0);
  const int w1 = LB_Found->header()->sectionSize(1);
  // Only the value column opens the editor. With columns of 80 and 60 pixels that is x from 80 to
  // 140; a click elsewhere closes an open editor and stores its text.
  if (x >= w0 && x <= w0 + w1) {
    StartValueEdit();
  } else {
    HideEdit();
  }
}

// The item's rectangle counts from the viewport, hence the added header height. Timer1Timer
// compares this result with where the editor stands, so placing it by another formula would close
// it at the next tick.
int TF_Suchen::EditTopFor(int row) const {
  QTreeWidgetItem* item = LB_Found->topLevelItem(row);
  return LB_Found->header()->height() + (item ? LB_Found->visualItemRect(item).top() : 0) + 6;
}

void TF_Suchen::StartValueEdit() {
  // Must run before EditRow changes, as it writes the earlier edit to the row EditRow still names.
  HideEdit();
  EditRow = SelectedRow();
  if (EditRow < 0) return;
  const int w0 = LB_Found->header()->sectionSize(0);
  const int w1 = LB_Found->header()->sectionSize(1);
  QTreeWidgetItem* item = LB_Found->topLevelItem(EditRow);
  const int height = LB_Found->visualItemRect(item).height();
  // With columns of 80 and 60 pixels the field starts at 88 and is 57 wide; the lower bound of 1
  // keeps a column dragged almost shut from giving a size of zero or less.
  Edit->setGeometry(w0 + 8, EditTopFor(EditRow), std::max(w1 - 3, 1), std::max(height, 1));
  // Kept so that HideEdit can tell a change from a visit and Escape can put the old text back.
  editStart_ = rows_[std::size_t(EditRow)].Value;
  Edit->setText(Q(editStart_));
  editing_ = true;
  Edit->show();
  Edit->setFocus();
}

void TF_Suchen::HideEdit() {
  const bool was = editing_;
  // Cleared before hiding, because hiding a focused field makes it lose the focus, and the filter
  // answers that with another HideEdit. The inner call then finds no edit in progress and stops.
  editing_ = false;
  Edit->hide();
  if (!was || EditRow < 0 || EditRow >= RowCount()) return;
  // Only a change is written: a value shown with its text variables expanded keeps them when
  // the editor is merely visited.
  const std::string text = Capped(Edit->text());
  if (text == editStart_) return;
  // The row is changed before the callback, since UpdateSearchHitValue reads the new value from
  // it.
  rows_[std::size_t(EditRow)].Value = text;
  if (QTreeWidgetItem* item = LB_Found->topLevelItem(EditRow)) item->setText(1, Q(text));
  if (OnValueEdited) OnValueEdited(EditRow);
}

// True means the key is used up and the edit field does not see it.
bool TF_Suchen::EditKeyDown(int key) {
  if (key == Qt::Key_Escape) {
    // With the starting text back in place HideEdit finds no change and writes nothing. Using up
    // the key also keeps Escape from reaching the window, where it would close it.
    Edit->setText(Q(editStart_));
    HideEdit();
    return true;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const int row = SelectedRow() + (key == Qt::Key_Up ? -1 : 1);
    // At the first or last row the key does nothing and the editor stays open.
    if (row < 0 || row >= RowCount()) return true;
    // This order matters: the old row is stored first, then the selection moves, then the editor
    // opens on the new row.
    HideEdit();
    SelectRow(row);
    StartValueEdit();
    return true;
  }
  return false;
}

// Closes the editor when the selection has moved to another row or when scrolling has shifted the
// row from under it. EditRow is set after HideEdit, which still needs the old row.
void TF_Suchen::Timer1Timer() {
  const int selected = SelectedRow();
  if (selected != EditRow) {
    HideEdit();
    EditRow = selected;
  }
  if (Edit->isVisible() && EditRow >= 0 && EditTopFor(EditRow) != Edit->y()) HideEdit();
}

void TF_Suchen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored; running FormShow then would throw the found rows away.
  if (e->spontaneous()) return;
  // Centred when first shown; afterwards it stays where the user put it.
  if (!centred_) {
    centred_ = true;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - rect().center());
  }
  FormShow();
}

void TF_Suchen::closeEvent(QCloseEvent* e) {
  // Stores an open edit. Closing only hides this window, which is kept for the next search.
  HideEdit();
  Timer1->stop();
  QWidget::closeEvent(e);
}

void TF_Suchen::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    RequestHelp(HelpSearch);
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TF_Suchen::eventFilter(QObject* watched, QEvent* e) {
  if (watched == LB_Found->viewport()) {
    if (e->type() == QEvent::MouseButtonDblClick) {
      // The row under the cursor is made current first because LB_FoundDblClick works on the
      // current row. Below the last row there is no item and the current one stays.
      if (auto* item = LB_Found->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint()))
        LB_Found->setCurrentItem(item);
      LB_FoundDblClick();
      return true;
    }
    // The press has selected the row by now.
    if (e->type() == QEvent::MouseButtonRelease) {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      // The release is not used up: it goes on to the base class below, so the list finishes its
      // own handling.
      LB_FoundMouseUp(p.x(), p.y());
    }
  } else if (watched == Edit) {
    switch (e->type()) {
      case QEvent::KeyPress:
        if (EditKeyDown(static_cast<QKeyEvent*>(e)->key())) return true;
        break;
      case QEvent::FocusOut:
        // Leaving the field stores its text just as a click elsewhere in the list does.
        HideEdit();
        break;
      case QEvent::MouseButtonDblClick:
        EditDblClick();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, e);
}

TF_Suchen& F_Suchen() {
  static TF_Suchen* form = new TF_Suchen;
  return *form;
}

// ---- The main window's part ----

void TForm1::TB_SucheClick() {
  TF_Suchen& f = F_Suchen();
  // The search window lasts as long as the program and keeps these callbacks. The QPointer turns
  // null when the main window is destroyed, so a late callback does nothing. Each call replaces
  // the earlier handlers, so they do not pile up.
  const QPointer<TForm1> self(this);
  f.OnSearch = [self] {
    if (self) self->SearchComponents();
  };
  f.OnShowHit = [self](int row) {
    if (self) self->GotoSearchHit(row);
  };
  f.OnValueEdited = [self](int row) {
    if (self) self->UpdateSearchHitValue(row);
  };
  f.show();
  f.raise();
  f.activateWindow();
}

// Fills the rows anew from all pages or the current one. Both fields must match, as parts of the
// text and with case observed; an empty field matches everything. Searching for R1 finds R1 and
// R10 but not r1.
void TForm1::SearchComponents() {
  TF_Suchen& f = F_Suchen();
  f.ClearRows();
  const std::string bez = f.SearchIdentifier();
  const std::string wert = f.SearchValue();
  const bool all = f.CB_All->isChecked();
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    TEditor* page = Pages[i];
    if (!all && page != CurrentPage) continue;
    const std::string pageName = gdi::QStringToCp1252(Blatt_Tabs->tabText(int(i)));
    for (TBauteil* c : page->CollectComponents(page->Elements)) {
      // Brings the displayed name up to date (page numbers, text variables).
      c->NameLabel->SetText(std::string(c->NameLabel->Text));
      if (!c->InPartsList) continue;
      // The displayed texts are compared and listed, with their variables expanded, which is why
      // the name was refreshed just before.
      const std::string& name = c->NameLabel->DisplayText;
      const std::string& value = c->ValueLabel->DisplayText;
      if (!bez.empty() && name.find(bez) == std::string::npos) continue;
      if (!wert.empty() && value.find(wert) == std::string::npos) continue;
      // The serial number and the page go along with the pointer so that FindSearchHit can later
      // tell whether the component is still the same one.
      f.AddRow({name, value, pageName, c, c->Serial, page});
    }
  }
  f.SortRows();
}

// Rows can outlast what they point to, so the hit is looked up afresh: its page must still be open
// and hold the component. On a page that is found, selected components are deselected and the
// frame and handles hidden, even if the component itself has gone.
bool TForm1::FindSearchHit(int row, TBauteil*& component, TEditor*& page) {
  TF_Suchen& f = F_Suchen();
  component = nullptr;
  page = nullptr;
  if (row >= 0 && row < f.RowCount()) {
    const TSearchHit& hit = f.Row(row);
    if (hit.Page && std::find(Pages.begin(), Pages.end(), hit.Page.data()) != Pages.end()) {
      page = hit.Page.data();
      for (TBauteil* c : page->CollectComponents(page->Elements)) {
        // The address is compared with living components and not followed. A new component may
        // have been given a deleted one's address, and the serial number tells the two apart.
        if (c == hit.Component && c->Serial == hit.Serial) component = c;
      }
      for (const auto& e : page->Elements) {
        if (e->Kind == ekBauteil && e->Selected) page->SetElementSelected(*e, false);
      }
      if (page->FrameShown) page->HideSelectionFrame();
      if (page->NodesShown) page->HideVertexHandles();
    }
  }
  if (page && component) return true;
  // A row out of range, a closed page and a deleted component all end in this message.
  win::MessageBox(
      this,
      Language == 1 ? "The component does not exist." : "Das Bauteil ist nicht mehr vorhanden.",
      "Tarvo", win::MB_OK | win::MB_ICONINFORMATION);
  return false;
}

void TForm1::GotoSearchHit(int row) {
  TBauteil* component = nullptr;
  TEditor* page = nullptr;
  if (!FindSearchHit(row, component, page)) return;
  const int index = int(std::find(Pages.begin(), Pages.end(), page) - Pages.begin());
  // The hit's page has to be the current one before anything is selected on it; the last line
  // refreshes the selection display for CurrentPage.
  Blatt_TabsChange(index);
  // A component inside a group is shown by selecting the group that holds it: only elements of
  // the page itself can be selected and deselected again.
  TElement* shown = component;
  // If no group holds the component, shown keeps pointing at the component itself.
  for (const auto& e : page->Elements) {
    if (e.get() == component) break;
    if (e->Kind != ekGruppe) continue;
    const auto members = page->CollectComponents(static_cast<TGruppe&>(*e).Members);
    if (std::find(members.begin(), members.end(), component) != members.end()) {
      shown = e.get();
      break;
    }
  }
  page->SetElementSelected(*shown, true);
  page->ShowSelectionFrame();
  page->ShowVertexHandles();
  page->ZoomPage();
  SelectionChanged(CurrentPage);
}

// Called through OnValueEdited once the row already holds the new text. FindSearchHit has told the
// user if the component is gone, and the page then stays as it is.
void TForm1::UpdateSearchHitValue(int row) {
  TBauteil* component = nullptr;
  TEditor* page = nullptr;
  if (!FindSearchHit(row, component, page)) return;
  std::string value = F_Suchen().Row(row).Value;
  if (value.size() > std::size_t(MaxSearchText)) value.resize(std::size_t(MaxSearchText));
  // Invalidated before and after the change, since the old and the new text may cover different
  // areas.
  page->InvalidateElement(*component);
  // Comes before SetText so that the undo step holds the old value.
  page->PushUndo();
  component->ValueLabel->SetText(value);
  page->InvalidateElement(*component);
  // Another page's selection is not on display, so only a change on the current page needs this.
  if (page == CurrentPage) SelectionChanged(CurrentPage);
}

}  // namespace tarvo
