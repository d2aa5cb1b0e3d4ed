// Renumbering the components of several pages and the components list over pages.
#include "drawing/app/renumber.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/components_list.h"
#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

constexpr int HelpRenumber = 5600;
// The tool images of the two commands; the menu items have none of their own.
constexpr std::size_t RenumberImage = 13;
constexpr std::size_t ComponentsListImage = 14;

// Page names are kept as Windows-1252 strings while the widgets take QString, so names pass
// through here on their way to the screen.
QString Q(const std::string& cp1252) {
  return gdi::Cp1252ToQString(cp1252);
}

// Uses the size the widget has at the moment of the call, so it comes last in the constructors,
// after the layouts are built. Without a primary screen the widget stays where it is.
void CentreOnScreen(QWidget& w) {
  if (QScreen* s = QGuiApplication::primaryScreen())
    w.move(s->availableGeometry().center() - w.rect().center());
}

// Small pictures of the two geometric orders: arrows down the columns or along the rows.
QPixmap OrderPicture(bool columns) {
  QPixmap pm(32, 32);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  for (int k = 0; k < 3; ++k) {
    // The three arrows lie 10 pixels apart, at 6, 16 and 26 of the 32. Each shaft runs from 4 to
    // 26, and two strokes starting 3 pixels back and 3 to either side form the head at its end.
    const int c = 6 + k * 10;
    if (columns) {
      p.drawLine(c, 4, c, 26);
      p.drawLine(c - 3, 23, c, 26);
      p.drawLine(c + 3, 23, c, 26);
    } else {
      p.drawLine(4, c, 26, c);
      p.drawLine(23, c - 3, 26, c);
      p.drawLine(23, c + 3, 26, c);
    }
  }
  return pm;
}

// An index past the end gives a null pixmap, so a short image list leaves the dialog's picture
// empty instead of reading out of range.
QPixmap ToolImage(const TImageList& images, std::size_t index) {
  return index < images.size() ? images[index] : QPixmap();
}

}  // namespace

// Both the name and the result are Windows-1252; the caller converts the title before it goes into
// a label.
std::string ProgressTitle(const std::string& pageName) {
  return std::string(Language == 1 ? "Page" : "Blatt") + " \"" + pageName + "\"";
}

// ---- Page selection ----

TAutoNumDlg::TAutoNumDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AutoNumDlg"));
  setWindowTitle(QStringLiteral("Bl\u00E4tter w\u00E4hlen"));
  Label1 = new QLabel(QStringLiteral("W\u00E4hlen Sie die Bl\u00E4tter, auf die der Befehl wirkt."),
                      this);
  Label1->setWordWrap(true);
  GroupBox1 = new QGroupBox(QStringLiteral("Bl\u00E4tter"), this);
  LB_Seiten = new QListWidget(GroupBox1);
  LB_Seiten->setSelectionMode(QAbstractItemView::MultiSelection);
  LB_Seiten->setUniformItemSizes(true);
  B_Alle = new QPushButton(QStringLiteral("&Alle w\u00E4hlen"), GroupBox1);
  B_Keine = new QPushButton(QStringLiteral("&Keine w\u00E4hlen"), GroupBox1);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Image1 = new QLabel(Panel1);
  Image1->setAlignment(Qt::AlignCenter);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);

  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(4, 4, 4, 4);
  panel->addWidget(Image1);
  auto* group = new QGridLayout(GroupBox1);
  group->addWidget(LB_Seiten, 0, 0, 1, 2);
  group->addWidget(B_Alle, 1, 0);
  group->addWidget(B_Keine, 1, 1);
  auto* head = new QHBoxLayout;
  head->addWidget(Panel1);
  head->addWidget(Label1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(head);
  outer->addWidget(GroupBox1, 1);
  outer->addLayout(buttons);

  connect(B_Alle, &QPushButton::clicked, this, [this] { B_AlleClick(); });
  connect(B_Keine, &QPushButton::clicked, this, [this] { B_KeineClick(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The widgets were filled with German texts above. This call replaces them when the language is
  // English, so it has to come after all of them exist.
  SetSprache();
  CentreOnScreen(*this);
}

void TAutoNumDlg::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Select pages"));
  Label1->setText(QStringLiteral("Choose the pages the command works on."));
  CancelBtn->setText(QStringLiteral("&Cancel"));
  GroupBox1->setTitle(QStringLiteral("Pages"));
  B_Alle->setText(QStringLiteral("&Select all"));
  B_Keine->setText(QStringLiteral("&Deselect all"));
}

// Row i of the list stands for names[i], and the callers fill names in the order of Pages, so
// PageChosen can be asked with a page index. A current index outside the list selects nothing.
void TAutoNumDlg::SetPages(const std::vector<std::string>& names, int current) {
  LB_Seiten->clear();
  for (const std::string& n : names) LB_Seiten->addItem(Q(n));
  if (current >= 0 && current < LB_Seiten->count()) LB_Seiten->item(current)->setSelected(true);
}

void TAutoNumDlg::SetIcon(const QPixmap& icon) {
  Image1->setPixmap(icon);
}

// The list returns null for a row it does not have, and that counts as not chosen.
bool TAutoNumDlg::PageChosen(int index) const {
  const QListWidgetItem* item = LB_Seiten->item(index);
  return item && item->isSelected();
}

void TAutoNumDlg::B_AlleClick() {
  for (int i = 0; i < LB_Seiten->count(); ++i) LB_Seiten->item(i)->setSelected(true);
}

void TAutoNumDlg::B_KeineClick() {
  for (int i = 0; i < LB_Seiten->count(); ++i) LB_Seiten->item(i)->setSelected(false);
}

// ---- Renumbering options ----

TAutoNum2Dlg::TAutoNum2Dlg(QWidget* parent) : TTarvoDialog(parent, HelpRenumber) {
  setObjectName(QStringLiteral("AutoNum2Dlg"));
  setWindowTitle(QStringLiteral("Numerieren"));
  GroupBox1 = new QGroupBox(QStringLiteral("Geometrische Sortierung"), this);
  RB_Keine = new QRadioButton(QStringLiteral("&Keine"), GroupBox1);
  RB_Hoch = new QRadioButton(QStringLiteral("&Spalten"), GroupBox1);
  RB_Links = new QRadioButton(QStringLiteral("&Zeilen"), GroupBox1);
  Image1 = new QLabel(GroupBox1);
  Image1->setPixmap(OrderPicture(true));
  Image2 = new QLabel(GroupBox1);
  Image2->setPixmap(OrderPicture(false));
  GB_Raster = new QGroupBox(QStringLiteral("Sortierraster"), this);
  SE_Raster = new QSpinBox(GB_Raster);
  // The spin box clamps what it is given: a stored grid of 30 tenths of a millimetre arrives as 3
  // and is shown as 5.
  SE_Raster->setRange(5, 50);
  SE_Raster->setValue(5);
  L_Raster = new QLabel(QStringLiteral("mm"), GB_Raster);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);

  auto* sort = new QGridLayout(GroupBox1);
  sort->addWidget(RB_Keine, 0, 0);
  sort->addWidget(RB_Hoch, 1, 0);
  sort->addWidget(Image1, 1, 1);
  sort->addWidget(RB_Links, 2, 0);
  sort->addWidget(Image2, 2, 1);
  auto* grid = new QHBoxLayout(GB_Raster);
  grid->addWidget(SE_Raster);
  grid->addWidget(L_Raster);
  grid->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpBtn());
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(GroupBox1);
  outer->addWidget(GB_Raster);
  outer->addLayout(buttons);

  for (QRadioButton* b : {RB_Keine, RB_Hoch, RB_Links})
    connect(b, &QRadioButton::clicked, this, [this] { RB_Click(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  SetSprache();
  // Gives the dialog a checked button and a matching grid state even if the caller sets no mode of
  // its own.
  SetSortMode(0);
  CentreOnScreen(*this);
}

void TAutoNum2Dlg::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Renumber"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
  GroupBox1->setTitle(QStringLiteral("Geometrical sort"));
  RB_Keine->setText(QStringLiteral("&None"));
  RB_Hoch->setText(QStringLiteral("C&olumns"));
  RB_Links->setText(QStringLiteral("&Rows"));
  GB_Raster->setTitle(QStringLiteral("Geometrical grid"));
}

// The three buttons share one parent, so Qt unchecks the other two when one is checked, and
// exactly one is on afterwards.
void TAutoNum2Dlg::SetSortMode(std::uint8_t mode) {
  (mode == 1 ? RB_Hoch : mode == 2 ? RB_Links : RB_Keine)->setChecked(true);
  // setChecked does not emit clicked, the signal the buttons are connected to, so the grid has to
  // be switched here as well.
  RB_Click();
}

// The inverse of SetSortMode for 0, 1 and 2; a mode such as 7 went in as none and comes back as 0.
std::uint8_t TAutoNum2Dlg::SortMode() const {
  return RB_Hoch->isChecked() ? 1 : RB_Links->isChecked() ? 2 : 0;
}

// Disabling the spin box keeps its number, so going from rows to none and back brings the same
// grid up again. TB_AutoNumClick reads that number even when the order is none.
void TAutoNum2Dlg::RB_Click() {
  const bool on = !RB_Keine->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(SE_Raster), static_cast<QWidget*>(L_Raster),
                     static_cast<QWidget*>(GB_Raster)})
    w->setEnabled(on);
}

// ---- Progress ----

TF_Fortschritt::TF_Fortschritt(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("F_Fortschritt"));
  // Qt can end the program when the last window carrying this attribute closes. This window has no
  // parent, so it is taken out of that count.
  setAttribute(Qt::WA_QuitOnClose, false);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  L_Titel = new QLabel(Panel1);
  // A fixed size keeps the window from changing its width with the length of each page name.
  L_Titel->setFixedSize(280, 20);
  ProgressBar = new QProgressBar(Panel1);
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  auto* inner = new QVBoxLayout(Panel1);
  inner->addWidget(L_Titel);
  inner->addWidget(ProgressBar);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel1);
  resize(300, 70);
  CentreOnScreen(*this);
}

// Made with new and not deleted, so no static destructor touches a widget after the application
// object has gone. The first call needs a running QApplication.
TF_Fortschritt& F_Fortschritt() {
  static TF_Fortschritt* form = new TF_Fortschritt;
  return *form;
}

// ---- The main window's commands ----

void TForm1::TB_AutoNumClick() {
  if (!CurrentPage) return;
  // Tab i belongs to Pages[i]. The names, the rows of the page dialog and the loop below all use
  // this one index, so the order must stay the same in all three.
  std::vector<std::string> names;
  for (int i = 0; i < int(Pages.size()); ++i)
    names.push_back(gdi::QStringToCp1252(Blatt_Tabs->tabText(i)));
  // If the current page were not among Pages this would equal Pages.size(), an index SetPages
  // ignores.
  const int current = int(std::find(Pages.begin(), Pages.end(), CurrentPage) - Pages.begin());
  {
    // The dialog must live until the end of this block, because the loop asks its list for the
    // chosen rows long after it was closed.
    TAutoNumDlg pagesDlg(this);
    pagesDlg.SetIcon(ToolImage(IL_Tools, RenumberImage));
    pagesDlg.SetPages(names, current);
    // Cancelling here leaves at once, while cancelling the second dialog still runs through the
    // refresh at the end of the method.
    if (win::ExecModal(pagesDlg) != QDialog::Accepted) return;
    TAutoNum2Dlg orderDlg(this);
    orderDlg.SetSortMode(CurrentPage->NumberOrder);
    // Pages store the grid in tenths of a millimetre and the box shows whole ones: 120 becomes 12,
    // and 57 is cut to 5.
    orderDlg.SE_Raster->setValue(CurrentPage->NumberGrid / 10);
    if (orderDlg.Execute() == mrOk) {
      // Every path from here must reach restoreOverrideCursor below, as Qt stacks override
      // cursors. The continue in the loop keeps to that; a return would leave the wait cursor
      // standing.
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      TF_Fortschritt& progress = F_Fortschritt();
      progress.L_Titel->clear();
      progress.ProgressBar->setValue(0);
      progress.show();
      // The loop below does not go back to the event loop between pages, so a queued update would
      // come too late. That is why the window, the title and the bar are painted with repaint.
      progress.repaint();
      // One list is handed to all chosen pages in tab order. Declared inside the loop, it would
      // start afresh with each page.
      TUsedPrefixList used;
      const std::uint8_t mode = orderDlg.SortMode();
      // Back to tenths of a millimetre: 12 in the box is stored as 120.
      const std::int32_t grid = orderDlg.SE_Raster->value() * 10;
      // The order and grid go to every page, chosen or not, and preset the next renumbering.
      for (std::size_t i = 0; i < Pages.size(); ++i) {
        TEditor* page = Pages[i];
        page->NumberOrder = mode;
        page->NumberGrid = grid;
        if (!pagesDlg.PageChosen(int(i))) continue;
        progress.L_Titel->setText(Q(ProgressTitle(names[i])));
        progress.ProgressBar->setValue(0);
        progress.L_Titel->repaint();
        page->AutoNumber(used, [&progress](int percent) {
          // A percentage that has not moved since the last call needs no new painting.
          if (progress.ProgressBar->value() == percent) return;
          progress.ProgressBar->setValue(percent);
          progress.ProgressBar->repaint();
        });
      }
      progress.hide();
      QGuiApplication::restoreOverrideCursor();
    }
  }
  // Reached after a renumbering and also after the options were cancelled. The page pointer is
  // tested again because the modal dialogs have run since the first test.
  if (CurrentPage) {
    CurrentPage->Invalidate();
    SelectionChanged(CurrentPage);
  }
}

// Shares the page dialog with the renumbering, then gathers the components of the chosen pages in
// tab order. The current page shows the list even when it was not chosen itself.
void TForm1::TB_SListClick() {
  if (!CurrentPage) return;
  std::vector<std::string> names;
  for (int i = 0; i < int(Pages.size()); ++i)
    names.push_back(gdi::QStringToCp1252(Blatt_Tabs->tabText(i)));
  const int current = int(std::find(Pages.begin(), Pages.end(), CurrentPage) - Pages.begin());
  TAutoNumDlg pagesDlg(this);
  // The dialog is titled for choosing pages in general; only the German title is exchanged for the
  // name of this command, the English one stays.
  if (Language == 0) pagesDlg.setWindowTitle(QStringLiteral("St\u00FCckliste"));
  pagesDlg.SetIcon(ToolImage(IL_Tools, ComponentsListImage));
  pagesDlg.SetPages(names, current);
  if (win::ExecModal(pagesDlg) != QDialog::Accepted) return;
  std::vector<TBauteil*> components;
  std::vector<std::string> pageNames;
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    if (!pagesDlg.PageChosen(int(i))) continue;
    // These are plain pointers to components the pages hold, so the gathered list is good only
    // while the pages keep them.
    const std::vector<TBauteil*> c = Pages[i]->CollectComponents(Pages[i]->Elements);
    components.insert(components.end(), c.begin(), c.end());
    // Holds the chosen pages only, so its index is not a page index: choosing pages 0 and 2 puts
    // their names at 0 and 1.
    pageNames.push_back(names[i]);
  }
  // With no row chosen both lists are empty, and the call is made all the same.
  CurrentPage->ShowComponentsList(components, pageNames);
}

// Ties each command's two actions to one handler. It should run once per window: a second run
// would connect the actions again, and each click would then carry out its command twice.
void TForm1::ConnectSearchCommands() {
  struct TBinding {
    std::initializer_list<QAction*> controls;
    void (TForm1::*handler)();
  };
  const TBinding bindings[] = {
      {{TB_Suche, Bauteilesuchen1}, &TForm1::TB_SucheClick},
      {{TB_AutoNum, Bauteilenumerieren1}, &TForm1::TB_AutoNumClick},
      {{TB_SList, Stcklisteerstellen1}, &TForm1::TB_SListClick},
  };
  for (const TBinding& b : bindings) {
    for (QAction* a : b.controls) {
      a->setEnabled(true);
      // The handler pointer is copied into the lambda, since the table it comes from ends with
      // this function while the connection stays.
      connect(a, &QAction::triggered, this, [this, h = b.handler] { (this->*h)(); });
    }
  }
}

}  // namespace tarvo
