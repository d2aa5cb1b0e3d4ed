/*
 * Builds and runs the program's form, which serves as main window or as component editor according
 * to its role. The constructor lays out the widgets, connects the commands and ends in FormCreate,
 * which loads language, glyphs, a first page and, in the main window, the settings. The first show
 * event then opens a file named on the command line and starts the splash timer. Pages and the
 * tabs of Blatt_Tabs run in parallel by index, with CurrentPage pointing at the page in view.
 * Closing goes through closeEvent to FormClose, which gathers the settings before it takes the
 * pages apart.
 */
#include "drawing/app/mainwindow.h"
#include "drawing/app/component_editor.h"

#include "drawing/app/rulers.h"
#include "drawing/editor/bibo.h"
#include "drawing/editor/dialog.h"
#include "platform/vcl/paths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "drawing/app/globals.h"
#include "drawing/app/glyphs.h"
#include "drawing/app/infodlg.h"
#include "drawing/app/language.h"
#include "drawing/app/programfolder.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/application.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/scrollbox.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// For the UTF-8 literals of this source. Page names and element texts are Cp1252 and go through
// gdi::Cp1252ToQString instead; mixing the two up garbles the umlauts.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Ruler and corner box: the button face with the raised edge of the ruler frame.
class RulerPanel : public QWidget {
 public:
  RulerPanel(QWidget* parent, const char* name, bool horizontal)
      : QWidget(parent), horizontal_(horizontal) {
    setObjectName(name);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(QColor(128, 128, 128));
    if (horizontal_) {
      p.drawLine(0, 0, width(), 0);
      p.setPen(Qt::white);
      p.drawLine(0, 1, width(), 1);
    } else {
      p.drawLine(0, 0, 0, height());
      p.setPen(Qt::white);
      p.drawLine(1, 0, 1, height());
    }
  }

 private:
  // Picks the side that carries the grey and white edge lines: the top when true, the left when
  // false.
  bool horizontal_;
};

// The button belongs to parent, so nobody has to delete it. The caller still puts it into a layout
// and gives it a tool tip.
QToolButton* SmallButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

// BuildLayout has to come first and FormCreate last: FormCreate makes a page, and that already
// fills tabs, labels, rulers and menu states, so the widgets must exist and the commands be
// connected by then.
TForm1::TForm1(TRole role, QWidget* parent) : QMainWindow(parent), role_(role) {
  setObjectName(role == TRole::MainWindow ? "Form1" : "BauteilEditor");
  BuildLayout();
  ConnectDocumentCommands();
  ConnectToolModes();
  ConnectEditCommands();
  ConnectPrintCommands();
  ConnectScrolling();
  ConnectSearchCommands();
  ConnectLibraryPanel();
  FormCreate();
}

// Covers a form destroyed without a close event: FormClose still runs then, and closed_ keeps it
// from running twice. CloseSplash does nothing if the splash has already gone.
TForm1::~TForm1() {
  if (!closed_) FormClose();
  CloseSplash();
}

// ---- Form ----

void TForm1::BuildLayout() {
  // The central widget stacks three parts: Panel4 with the tool bar, the splitter with library
  // panel and drawing area, and the status bar. Only the splitter has a stretch factor, so it
  // takes the spare height.
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  setCentralWidget(central);

  Panel4 = new QWidget(central);
  Panel4->setObjectName("Panel4");
  Panel4->setFixedHeight(31);
  auto* p4 = new QVBoxLayout(Panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  p4->setSpacing(0);
  Bevel1 = new QFrame(Panel4);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  p4->addWidget(Bevel1);
  // The tool bar's own extension button reaches the buttons that do not fit.
  PageScroller1 = new QWidget(Panel4);
  PageScroller1->setObjectName("PageScroller1");
  auto* ps = new QHBoxLayout(PageScroller1);
  ps->setContentsMargins(0, 0, 0, 0);
  p4->addWidget(PageScroller1);
  ToolBar1 = new QToolBar(PageScroller1);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setIconSize(QSize(kGlyphSize, kGlyphSize));
  ToolBar1->setMovable(false);
  outer->addWidget(Panel4);

  Splitter1 = new QSplitter(Qt::Horizontal, central);
  Splitter1->setObjectName("Splitter1");
  // With collapsing off, dragging the splitter stops at the library panel's minimum width of 40
  // pixels instead of folding the panel away.
  Splitter1->setChildrenCollapsible(false);
  outer->addWidget(Splitter1, 1);
  // Has to run before the right side is created: a splitter numbers its children in the order they
  // are added. The library panel thereby becomes index 0, which the stretch factor below and the
  // sizes in LoadSettings and GatherSettings rely on.
  BuildLibraryPanel();

  auto* right = new QWidget(Splitter1);
  auto* rightLayout = new QHBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  P_Modus = new QWidget(right);
  P_Modus->setObjectName("P_Modus");
  auto* pm = new QVBoxLayout(P_Modus);
  pm->setContentsMargins(0, 0, 0, 0);
  TB_Modus = new QToolBar(P_Modus);
  TB_Modus->setObjectName("TB_Modus");
  TB_Modus->setOrientation(Qt::Vertical);
  TB_Modus->setMovable(false);
  TB_Modus->setIconSize(QSize(kGlyphSize, kGlyphSize));
  pm->addWidget(TB_Modus);
  pm->addStretch(1);
  rightLayout->addWidget(P_Modus);

  Panel1 = new QWidget(right);
  Panel1->setObjectName("Panel1");
  auto* p1 = new QVBoxLayout(Panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  p1->setSpacing(0);
  Panel_HLineal = new QWidget(Panel1);
  Panel_HLineal->setObjectName("Panel_HLineal");
  Panel_HLineal->setFixedHeight(22);
  auto* hl = new QHBoxLayout(Panel_HLineal);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  Panel3 = new QWidget(Panel_HLineal);
  Panel3->setObjectName("Panel3");
  // The same 22 pixels as PB_Vert, so the horizontal ruler begins above the left edge of the
  // scroll box. Change both widths together.
  Panel3->setFixedWidth(22);
  auto* p3 = new QVBoxLayout(Panel3);
  p3->setContentsMargins(0, 0, 0, 0);
  PB_Center = new RulerPanel(Panel3, "PB_Center", true);
  p3->addWidget(PB_Center);
  hl->addWidget(Panel3);
  PB_Horz = new RulerPanel(Panel_HLineal, "PB_Horz", true);
  hl->addWidget(PB_Horz, 1);
  p1->addWidget(Panel_HLineal);
  auto* middle = new QHBoxLayout();
  middle->setSpacing(0);
  PB_Vert = new RulerPanel(Panel1, "PB_Vert", false);
  PB_Vert->setFixedWidth(22);
  middle->addWidget(PB_Vert);
  ScrollBox_Editor = new vcl::TScrollBoxEx(Panel1);
  ScrollBox_Editor->setObjectName("ScrollBox_Editor");
  ScrollBox_Editor->viewport()->setBackgroundRole(QPalette::Dark);
  ScrollBox_Editor->viewport()->setAutoFillBackground(true);
  middle->addWidget(ScrollBox_Editor, 1);
  p1->addLayout(middle, 1);
  Blatt_Tabs = new QTabBar(Panel1);
  Blatt_Tabs->setObjectName("Blatt_Tabs");
  Blatt_Tabs->setShape(QTabBar::RoundedSouth);
  Blatt_Tabs->setExpanding(false);
  // Makes the tab bar send customContextMenuRequested on a right click; BuildMenus connects that
  // signal to Popup_Tab.
  Blatt_Tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  p1->addWidget(Blatt_Tabs);
  rightLayout->addWidget(Panel1, 1);
  // Index 1 is the drawing side. It takes up the change when the window is resized, while the
  // library panel keeps its width.
  Splitter1->setStretchFactor(1, 1);

  // The order of these builders matters. BuildMenus attaches Popup_Winkel to SB_Winkelfang, which
  // the status bar creates, and BuildToolBars attaches Popup_Ausrichten, Popup_Raster and
  // Popup_Zoom, which the menus create.
  BuildStatusBar();
  outer->addWidget(StatusBar);
  BuildMenus();
  InstallRulerPainting(*this);
  BuildToolBars();
  ps->addWidget(ToolBar1);

  // The tab set stays hidden in the component editor; that role is the window's switch.
  Blatt_Tabs->setVisible(IsMainWindow());
}

// Combo box, scroll box, check box and the six buttons all leave here disabled;
// ConnectLibraryPanel runs later in the constructor. The tool tips are set in German and replaced
// by SetSprache when Language is 1.
void TForm1::BuildLibraryPanel() {
  Bibo_panel = new QWidget(Splitter1);
  Bibo_panel->setObjectName("Bibo_panel");
  Bibo_panel->setMinimumWidth(40);
  auto* v = new QVBoxLayout(Bibo_panel);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  CB_Bibo = new QComboBox(Bibo_panel);
  CB_Bibo->setObjectName("CB_Bibo");
  v->addWidget(CB_Bibo);
  ScrollBox_Bibo = new vcl::TScrollBoxEx(Bibo_panel);
  ScrollBox_Bibo->setObjectName("ScrollBox_Bibo");
  ScrollBox_Bibo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox_Bibo->setBackgroundRole(QPalette::Base);
  v->addWidget(ScrollBox_Bibo, 1);
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  SB_Hint = SmallButton(Bibo_panel, "SB_Hint", "i");
  SB_BiboSeiteUp = SmallButton(Bibo_panel, "SB_BiboSeiteUp", U("\u25B2"));
  SB_BiboSeiteDown = SmallButton(Bibo_panel, "SB_BiboSeiteDown", U("\u25BC"));
  SB_BiboSpaltenPlus = SmallButton(Bibo_panel, "SB_BiboSpaltenPlus", "+");
  SB_BiboSpaltenMinus = SmallButton(Bibo_panel, "SB_BiboSpaltenMinus", U("\u2212"));
  SB_BiboEintrag = SmallButton(Bibo_panel, "SB_BiboEintrag", "...");
  for (QToolButton* b : {SB_Hint, SB_BiboSeiteUp, SB_BiboSeiteDown, SB_BiboSpaltenPlus,
                         SB_BiboSpaltenMinus, SB_BiboEintrag}) {
    b->setEnabled(false);  // the library panel's commands come with the library pages
    row->addWidget(b);
  }
  row->setStretchFactor(SB_BiboEintrag, 1);  // the folder's name takes the room left
  v->addLayout(row);
  CB_BiboHint = new QCheckBox(Bibo_panel);
  CB_BiboHint->setObjectName("CB_BiboHint");
  CB_BiboHint->setText(U("Beschreibungen"));
  CB_BiboHint->setEnabled(false);
  v->addWidget(CB_BiboHint);
  CB_Bibo->setEnabled(false);
  ScrollBox_Bibo->setEnabled(false);
  SB_Hint->setToolTip(U("Bauteilbeschreibung"));
  SB_BiboSeiteUp->setToolTip(U("Vorige Bibliothek"));
  SB_BiboSeiteDown->setToolTip(U("Nächste Bibliothek"));
  SB_BiboSpaltenPlus->setToolTip(U("Spalte hinzufügen"));
  SB_BiboSpaltenMinus->setToolTip(U("Spalte entfernen"));
  SB_BiboEintrag->setToolTip(U("Bibliotheksverzeichnisse"));
}

// The bar has no layout; its children sit at fixed pixel positions. Two label rows of 12 pixels at
// y 2 and y 14 end at 26, inside the height of 28, and the 10-pixel font is chosen to fit them.
void TForm1::BuildStatusBar() {
  StatusBar = new QWidget(centralWidget());
  StatusBar->setObjectName("StatusBar");
  StatusBar->setFixedHeight(28);
  QFont small = StatusBar->font();
  small.setPixelSize(10);
  auto label = [&](const char* name, int x, int y, int w) {
    auto* l = new QLabel(StatusBar);
    l->setObjectName(name);
    l->setFont(small);
    l->setGeometry(x, y, w, 12);
    return l;
  };
  L_KX = label("L_KX", 6, 2, 54);
  L_KY = label("L_KY", 6, 14, 54);
  L_DX = label("L_DX", 62, 2, 60);
  L_DY = label("L_DY", 62, 14, 60);
  L_Raster = label("L_Raster", 124, 2, 94);
  L_Zoomfaktor = label("L_Zoomfaktor", 124, 14, 94);
  // Buttons start at y 2 and are 24 high, so they span both label rows. Positions are tight:
  // SB_Rasterfang runs from 219 to 243, just where SB_Winkelfang starts, so widening one means
  // moving those to its right.
  auto button = [&](const char* name, int x, int w) {
    auto* b = new QToolButton(StatusBar);
    b->setObjectName(name);
    b->setGeometry(x, 2, w, 24);
    b->setAutoRaise(true);
    b->setIconSize(QSize(kGlyphSize, kGlyphSize));
    return b;
  };
  SB_Rasterfang = button("SB_Rasterfang", 219, 24);
  SB_Winkelfang = button("SB_Winkelfang", 243, 51);
  SB_Winkelfang->setPopupMode(QToolButton::InstantPopup);
  // Removes the small arrow that Qt draws on a button with a menu, which leaves the 51 pixels to
  // the angle text written by SetAngleCapture.
  SB_Winkelfang->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  SB_LineDefault = button("SB_LineDefault", 298, 41);
  SB_FillDefault = button("SB_FillDefault", 339, 29);
  SB_LineDefault->setEnabled(false);  // the preset dialogs come with the editing commands
  SB_FillDefault->setEnabled(false);
  L_Bezeichner = label("L_Bezeichner", 376, 2, 82);
  L_Wert = label("L_Wert", 376, 14, 82);
  L_Hint1 = label("L_Hint1", 468, 2, 600);
  L_Hint2 = label("L_Hint2", 468, 14, 600);
  QObject::connect(SB_Rasterfang, &QToolButton::clicked, this, [this] { SB_RasterfangClick(); });
  SB_Rasterfang->setToolTip(U("Rasterfang ein/aus"));
  SB_Winkelfang->setToolTip(U("Winkelfang"));
  SB_LineDefault->setToolTip(U("Linien-Voreinstellung"));
  SB_FillDefault->setToolTip(U("Flächen-Voreinstellung"));
}

// Only notes the text; SetSprache applies it later if the language asks for it. Callers pass
// string literals, which last as long as the program, and SetSprache reads them as UTF-8.
void TForm1::EnglishText(QAction* a, const char* text) {
  english_.push_back({a, text, false});
}

// As EnglishText, but the flag true sends the text to the tool tip instead of the caption. The
// tool bar buttons use this form.
void TForm1::EnglishHint(QAction* a, const char* hint) {
  english_.push_back({a, hint, true});
}

void TForm1::BuildMenus() {
  // Items whose commands are not built here stay disabled; the menus show the whole program.
  auto item = [this](QMenu* menu, QAction*& field, const char* name, const char* de, const char* en,
                     QKeySequence key = {}) {
    // field is a reference to a member of the form, so the new action is stored there and other
    // methods can reach it. Commands that work from the start are enabled by their own lines
    // further down.
    field = menu->addAction(U(de));
    field->setObjectName(name);
    if (!key.isEmpty()) field->setShortcut(key);
    field->setEnabled(false);
    // A null en means that the caption is the same in both languages, as with the angle entry 5°;
    // nothing is noted for SetSprache then.
    if (en) EnglishText(field, en);
    return field;
  };
  auto menu = [this](QMenu*& field, const char* name, const char* de, const char* en) {
    field = menuBar()->addMenu(U(de));
    field->setObjectName(name);
    // A menu's title is the text of its menuAction, so registering that action is enough to
    // translate the title.
    if (en) EnglishText(field->menuAction(), en);
    return field;
  };
  auto popup = [this](QMenu*& field, const char* name) {
    // Such a menu is not in the menu bar. The form owns it, and a tool button or a right click
    // opens it.
    field = new QMenu(this);
    field->setObjectName(name);
    return field;
  };

  menu(Datei1, "Datei1", "&Datei", "&File");
  item(Datei1, Neu1, "Neu1", "&Neu", "&New", QKeySequence("Ctrl+N"));
  item(Datei1, Oeffnen, "Oeffnen", "Ö&ffnen...", "&Open...", QKeySequence("Ctrl+O"));
  item(Datei1, Speichern, "Speichern", "&Speichern", "&Save", QKeySequence("Ctrl+S"));
  item(Datei1, Speichernunter, "Speichernunter", "Speichern &unter...", "S&ave as...");
  Datei1->addSeparator();
  item(Datei1, AutoSpeichern1, "AutoSpeichern1", "&Automatisch speichern...", "Aut&oSave...");
  Datei1->addSeparator();
  item(Datei1, BitmapExport1, "BitmapExport1", "&Exportieren...", "&Export...");
  item(Datei1, Drucken1, "Drucken1", "&Drucken...", "&Print...", QKeySequence("Ctrl+P"));
  // Marks the place of the recent files, between this separator and the next.
  // RefreshRecentFilesMenu finds it by this pointer, inserts the files behind it and hides it
  // while the list is empty, so the two lines do not show together.
  RecentSeparator = Datei1->addSeparator();
  Datei1->addSeparator();
  item(Datei1, Beenden1, "Beenden1", "&Beenden", "E&xit");
  Beenden1->setEnabled(true);
  connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });

  menu(Bearbeiten1, "Bearbeiten1", "&Bearbeiten", "&Edit");
  item(Bearbeiten1, Undo, "Undo", "&Rückgängig", "&Undo", QKeySequence("Ctrl+Z"));
  item(Bearbeiten1, Redo, "Redo", "&Wiederholen", "&Redo", QKeySequence("Ctrl+Y"));
  Bearbeiten1->addSeparator();
  item(Bearbeiten1, Ausschneiden1, "Ausschneiden1", "&Ausschneiden", "&Cut",
       QKeySequence("Ctrl+X"));
  item(Bearbeiten1, Kopieren1, "Kopieren1", "&Kopieren", "&Copy", QKeySequence("Ctrl+C"));
  item(Bearbeiten1, Einfuegen1, "Einfuegen1", "&Einfügen", "&Paste", QKeySequence("Ctrl+V"));
  item(Bearbeiten1, Duplizieren1, "Duplizieren1", "Du&plizieren", "Du&plicate",
       QKeySequence("Ctrl+D"));
  item(Bearbeiten1, Loeschen1, "Loeschen1", "&Löschen", "&Delete", QKeySequence::Delete);
  Bearbeiten1->addSeparator();
  item(Bearbeiten1, Allesmarkieren1, "Allesmarkieren1", "Alles &markieren", "Select &all",
       QKeySequence("Ctrl+A"));
  Bearbeiten1->addSeparator();
  item(Bearbeiten1, Bauteilesuchen1, "Bauteilesuchen1", "Bauteile &suchen...",
       "&Search components...");

  menu(Blatt1, "Blatt1", "B&latt", "&Page");
  item(Blatt1, NeuesBlatt1, "NeuesBlatt1", "&Neues Blatt", "&Create new page");
  item(Blatt1, Blattlschen1, "Blattlschen1", "Blatt &löschen...", "&Delete page...");
  item(Blatt1, Blatteinrichten1, "Blatteinrichten1", "Blatt &einrichten...", "Page &properties...");
  item(Blatt1, Blattkopieren2, "Blattkopieren2", "Blatt &kopieren", "Copy &Page");
  Blatt1->addSeparator();
  item(Blatt1, Blattnachlinks2, "Blattnachlinks2", "Blatt ganz nach &links", "Move page to &left");
  item(Blatt1, Blattnachrechts2, "Blattnachrechts2", "Blatt ganz nach &rechts",
       "Move page to &right");
  item(Blatt1, Blatteinsnachlinks2, "Blatteinsnachlinks2", "Blatt eins nach links",
       "Move page leftward");
  item(Blatt1, Blatteinsnachrechts2, "Blatteinsnachrechts2", "Blatt eins nach rechts",
       "Move page rightward");
  Blatt1->addSeparator();
  item(Blatt1, Blattspeichernunter1, "Blattspeichernunter1", "Blatt &speichern unter...",
       "&Save page to file..");
  item(Blatt1, Blattladen1, "Blattladen1", "Blatt l&aden...", "L&oad page from file...");

  menu(Optionen1, "Optionen1", "&Formulare", "Fo&rms");
  item(Optionen1, Hintergrundbearbeiten, "Hintergrundbearbeiten", "Formular &bearbeiten",
       "&Edit form");
  Hintergrundbearbeiten->setCheckable(true);
  item(Optionen1, Hintergrundspeichern1, "Hintergrundspeichern1", "Formular &speichern...",
       "&Save form to file...");
  item(Optionen1, Hintergrundladen1, "Hintergrundladen1", "Formular &laden...",
       "&Load form from file...");

  menu(Funktionen1, "Funktionen1", "F&unktionen", "&Functions");
  item(Funktionen1, Nachvornestellen1, "Nachvornestellen1", "Nach &vorne stellen",
       "Bring to &front");
  item(Funktionen1, Nachhintenstellen1, "Nachhintenstellen1", "Nach &hinten stellen",
       "Send to &back");
  Funktionen1->addSeparator();
  item(Funktionen1, Rotieren1, "Rotieren1", "&Rotieren", "&Rotate", QKeySequence("Ctrl+R"));
  item(Funktionen1, Horizontalspiegeln1, "Horizontalspiegeln1", "&Horizontal spiegeln",
       "Mirror &horizontal", QKeySequence("Ctrl+M"));
  item(Funktionen1, Vertikalspiegeln1, "Vertikalspiegeln1", "&Vertikal spiegeln",
       "Mirror &vertical", QKeySequence("Ctrl+Alt+M"));
  Funktionen1->addSeparator();
  item(Funktionen1, Gruppebilden1, "Gruppebilden1", "&Gruppe bilden", "B&uild group",
       QKeySequence("Ctrl+G"));
  item(Funktionen1, Gruppeauflsen1, "Gruppeauflsen1", "Gruppe auf&lösen", "S&plit group",
       QKeySequence("Ctrl+U"));
  Funktionen1->addSeparator();
  item(Funktionen1, NeueHilfslinie1, "NeueHilfslinie1", "Neue Hilfslinie v&ertikal",
       "New magnetic line v&ertical ");
  item(Funktionen1, NeueHilfslinieHorizontal1, "NeueHilfslinieHorizontal1",
       "Neue Hilfslinie h&orizontal", "New magnetic line h&orizontal");
  Funktionen1->addSeparator();
  item(Funktionen1, Bauteilenumerieren1, "Bauteilenumerieren1", "Bauteile &numerieren...",
       "&Renumber components...");
  item(Funktionen1, Stcklisteerstellen1, "Stcklisteerstellen1", "Stück&liste erstellen...",
       "Create components &list...");
  Funktionen1->addSeparator();
  item(Funktionen1, Einfrben1, "Einfrben1", "Elemente &einfärben...", "&Colorize elements...");

  menu(Optionen2, "Optionen2", "&Optionen", "Options");
  connect(Optionen2, &QMenu::aboutToShow, this, [this] { Optionen2Click(); });
  item(Optionen2, BlaetterNumerieren, "BlaetterNumerieren", "&Blätter mit Seitennummern",
       "&Pages with page numbers");
  BlaetterNumerieren->setCheckable(true);
  // On from the start, so RefreshPageTabs puts numbers before the page names already when
  // FormCreate makes the first page.
  BlaetterNumerieren->setChecked(true);
  item(Optionen2, PageNoBauteile, "PageNoBauteile", "B&auteile mit Seitennummern",
       "&Components with page numbers");
  PageNoBauteile->setCheckable(true);
  BlaetterNumerieren->setEnabled(true);
  PageNoBauteile->setEnabled(true);
  connect(BlaetterNumerieren, &QAction::triggered, this, [this] { BlaetterNumerierenClick(); });
  connect(PageNoBauteile, &QAction::triggered, this, [this] { PageNoBauteileClick(); });
  Optionen2->addSeparator();
  item(Optionen2, Rastereinstellen1, "Rastereinstellen1", "&Raster...", "&Grid...");
  item(Optionen2, Lineale1, "Lineale1", "&Lineale", "&Ruler");
  Lineale1->setCheckable(true);
  // Checked because BuildLayout leaves the rulers visible. LoadSettings toggles only when the
  // stored setting differs from this check mark, so mark and visibility must agree from the
  // beginning.
  Lineale1->setChecked(true);
  Lineale1->setEnabled(true);
  connect(Lineale1, &QAction::triggered, this, [this] {
    // The action has toggled its check already; the command toggles it itself.
    Lineale1->setChecked(!Lineale1->isChecked());
    Lineale1Click();
  });
  Optionen2->addSeparator();
  item(Optionen2, LinienVoreinstellung1, "LinienVoreinstellung1", "Linien-Voreinstellung...",
       "Line preset...");
  item(Optionen2, FlchenVoreinstellung1, "FlchenVoreinstellung1", "Flächen-Voreinstellung...",
       "Fill preset...");
  Optionen2->addSeparator();
  item(Optionen2, Rasterfang1, "Rasterfang1", "Rasterfang", "Grid capture");
  Rasterfang1->setCheckable(true);
  Rasterfang1->setEnabled(true);
  // Needs no step back as Lineale1 does: the handler flips GridCapture and then sets the check
  // mark from it, whatever the action has done to its own mark.
  connect(Rasterfang1, &QAction::triggered, this, [this] { SB_RasterfangClick(); });

  menu(Bauteil1, "Bauteil1", "Bau&teile", "&Components");
  item(Bauteil1, Bauteilerstellen1, "Bauteilerstellen1", "Bauteil aus Auswahl &erstellen...",
       "&Create component from selection...");
  item(Bauteil1, Bauteilauflsen1, "Bauteilauflsen1", "Bauteil auf&lösen", "&Split component");
  Bauteil1->addSeparator();
  item(Bauteil1, BauteilBiboCopy, "BauteilBiboCopy", "Bauteil(e) zur &Bibliothek hinzufügen",
       "&Add component(s) to library");

  menu(Einstellungen1, "Einstellungen1", "Bibl&iothek", "&Library");
  item(Einstellungen1, NeuesBauteilerstellen1, "NeuesBauteilerstellen1",
       "Neues &Bauteil erstellen...", "&Create new component...");
  item(Einstellungen1, NeueSeiteerstellen1, "NeueSeiteerstellen1", "Neue &Seite erstellen...",
       "Create &new library page...");
  item(Einstellungen1, Seiteumbenennen1, "Seiteumbenennen1", "Seite &umbenennen...",
       "&Rename library page...");
  item(Einstellungen1, Seitelschen1, "Seitelschen1", "Seite &löschen...",
       "&Delete library page...");
  Einstellungen1->addSeparator();
  item(Einstellungen1, M_NachOben, "M_NachOben", "Bauteil ganz nach &oben", "Component to &top");
  item(Einstellungen1, M_NachUnten, "M_NachUnten", "Bauteil ganz nach &unten",
       "Component to &bottom");
  item(Einstellungen1, M_EinsNachOben, "M_EinsNachOben", "Bauteil eins nach o&ben",
       "Move component &up");
  item(Einstellungen1, M_EinsNachUnten, "M_EinsNachUnten", "Bauteil eins nach u&nten",
       "Move component &down");
  Einstellungen1->addSeparator();
  item(Einstellungen1, M_Bearbeiten, "M_Bearbeiten", "Bauteil be&arbeiten...",
       "&Edit component...");
  item(Einstellungen1, M_Loeschen, "M_Loeschen", "Bauteil &entfernen...", "&Remove component...");
  Einstellungen1->addSeparator();
  item(Einstellungen1, Information1, "Information1", "Seiten&information...",
       "Library page &information...");

  // The help menu's caption is the same in both languages.
  menu(Hilfe1, "Hilfe1", "&?", nullptr);
  item(Hilfe1, Inhalt1, "Inhalt1", "&Inhalt...", "&Contents...", QKeySequence(Qt::Key_F1));
  item(Hilfe1, Info1, "Info1", "Ü&ber Tarvo...", "&About...");
  Inhalt1->setEnabled(true);
  Info1->setEnabled(true);
  connect(Inhalt1, &QAction::triggered, this, [this] { Inhalt1Click(); });
  connect(Info1, &QAction::triggered, this, [this] { Info1Click(); });

  popup(Popup_Tab, "Popup_Tab");
  item(Popup_Tab, NeuesBlatt2, "NeuesBlatt2", "&Neues Blatt", "Create &new page");
  item(Popup_Tab, Blattlschen2, "Blattlschen2", "Blatt &löschen...", "&Delete page...");
  item(Popup_Tab, Blatteinrichten2, "Blatteinrichten2", "Blatt &einrichten...",
       "&Page properties...");
  item(Popup_Tab, Blattkopieren1, "Blattkopieren1", "Blatt &kopieren", "Copy &Page");
  Popup_Tab->addSeparator();
  item(Popup_Tab, Blattnachlinks1, "Blattnachlinks1", "Blatt ganz nach &links",
       "Move page to &left");
  item(Popup_Tab, Blattnachrechts1, "Blattnachrechts1", "Blatt ganz nach &rechts",
       "Move page to &right");
  item(Popup_Tab, Blatteinsnachlinks1, "Blatteinsnachlinks1", "Blatt eins nach links",
       "Move page leftwards");
  item(Popup_Tab, Blatteinsnachrechts1, "Blatteinsnachrechts1", "Blatt eins nach rechts",
       "Move page rightwards");
  // The signal gives the point relative to the tab bar, while popup expects screen coordinates,
  // hence mapToGlobal.
  connect(Blatt_Tabs, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Popup_Tab->popup(Blatt_Tabs->mapToGlobal(at)); });

  popup(Plan_Popup, "Plan_Popup");
  item(Plan_Popup, Eigenschaften1, "Eigenschaften1", "Eigenschaften...", "Properties...");
  Plan_Popup->addSeparator();
  item(Plan_Popup, Ausschneiden2, "Ausschneiden2", "Ausschneiden", "Cut");
  item(Plan_Popup, Kopieren2, "Kopieren2", "Kopieren", "Copy");
  item(Plan_Popup, Einfgen1, "Einfgen1", "Einfügen", "Paste");
  item(Plan_Popup, Duplizieren2, "Duplizieren2", "Duplizieren", "Duplicate");
  item(Plan_Popup, Lschen1, "Lschen1", "Löschen", "Delete");
  Plan_Popup->addSeparator();
  item(Plan_Popup, Nachvornestellen2, "Nachvornestellen2", "Nach vorne stellen", "Bring to front");
  item(Plan_Popup, Nachhintenstellen2, "Nachhintenstellen2", "Nach hinten stellen", "Send to back");
  Plan_Popup->addSeparator();
  item(Plan_Popup, Rotieren2, "Rotieren2", "Rotieren", "Rotate");
  item(Plan_Popup, Horizontalspiegeln2, "Horizontalspiegeln2", "Horizontal spiegeln",
       "Mirror horizontal");
  item(Plan_Popup, Vertikalspiegeln2, "Vertikalspiegeln2", "Vertikal spiegeln", "Mirror vertical");
  Plan_Popup->addSeparator();
  item(Plan_Popup, Gruppebilden2, "Gruppebilden2", "Gruppe bilden", "Build group");
  item(Plan_Popup, Gruppeauflsen2, "Gruppeauflsen2", "Gruppe auflösen", "Split group");
  Plan_Popup->addSeparator();
  item(Plan_Popup, Elementeeinfrben1, "Elementeeinfrben1", "Elemente einfärben...",
       "Colorize elements...");

  popup(Bibo_Popup, "Bibo_Popup");
  item(Bibo_Popup, Neu2, "Neu2", "&Neues Bauteil erstellen...", "Create &new component...");
  item(Bibo_Popup, Bearbeiten2, "Bearbeiten2", "Bauteil&eigenschaften...",
       "&Component properties...");
  Bibo_Popup->addSeparator();
  item(Bibo_Popup, Nachoben1, "Nachoben1", "Ganz nach &oben", "To &top");
  item(Bibo_Popup, NachUnten1, "NachUnten1", "Ganz nach &unten", "To &bottom");
  item(Bibo_Popup, Einsnachoben1, "Einsnachoben1", "Eins nach o&ben", "Move &up");
  item(Bibo_Popup, Einsnachunten1, "Einsnachunten1", "Eins nach u&nten", "Move &down");
  Bibo_Popup->addSeparator();
  item(Bibo_Popup, Loeschen2, "Loeschen2", "Bauteil &löschen...", "D&elete component...");

  popup(Popup_Ausrichten, "Popup_Ausrichten");
  // The data numbers 1 to 6 tell the alignments apart without looking at the captions, which
  // change with the language.
  item(Popup_Ausrichten, Obenausrichten1, "Obenausrichten1", "Oben", "Top")->setData(1);
  item(Popup_Ausrichten, Untenausrichten1, "Untenausrichten1", "Unten", "Bottom")->setData(2);
  item(Popup_Ausrichten, Linksausrichten1, "Linksausrichten1", "Links", "Left")->setData(3);
  item(Popup_Ausrichten, Rechtsausrichten1, "Rechtsausrichten1", "Rechts", "Right")->setData(4);
  item(Popup_Ausrichten, HorizontalMittigausrichten1, "HorizontalMittigausrichten1",
       "Horizontal mittig", "Horizontal center")
      ->setData(5);
  item(Popup_Ausrichten, VertikalMittigausrichten1, "VertikalMittigausrichten1", "Vertikal mittig",
       "Vertical center")
      ->setData(6);

  popup(Popup_Zoom, "Popup_Zoom");
  item(Popup_Zoom, ZoomBlatt1, "ZoomBlatt1", "Ganzes Blatt", "Zoom page", QKeySequence("F5"));
  item(Popup_Zoom, ZoomElemente1, "ZoomElemente1", "Alle Elemente", "Zoom elements",
       QKeySequence("F6"));
  item(Popup_Zoom, ZoommarkierteElemente1, "ZoommarkierteElemente1", "Markierte Elemente",
       "Zoom highlighted elements", QKeySequence("F7"));

  for (QAction* a : {ZoomBlatt1, ZoomElemente1, ZoommarkierteElemente1}) a->setEnabled(true);
  connect(ZoomBlatt1, &QAction::triggered, this, [this] { ZoomBlatt1Click(); });
  connect(ZoomElemente1, &QAction::triggered, this, [this] { ZoomElemente1Click(); });
  connect(ZoommarkierteElemente1, &QAction::triggered, this,
          [this] { ZoommarkierteElemente1Click(); });
  // Adding the actions to the window ties their shortcuts to it, so they work without the zoom
  // menu being open.
  addActions({ZoomBlatt1, ZoomElemente1, ZoommarkierteElemente1});  // F5 to F7 anywhere

  popup(Knoten_Popup, "Knoten_Popup");
  item(Knoten_Popup, NeuerKnoten1, "NeuerKnoten1", "Neuer Knoten", "New node");
  item(Knoten_Popup, Knotenentfernen1, "Knotenentfernen1", "Knoten entfernen", "Delete node");

  popup(Popup_Winkel, "Popup_Winkel");
  // An action group is exclusive by default, so checking one angle clears the one checked before.
  auto* angles = new QActionGroup(this);
  struct Angle {
    // Address of the form's member, through which the loop stores the action it creates.
    QAction** field;
    const char* name;
    const char* text;
    // Doubles as menu data and as the value for AngleCapture. 0 means off; it puts a separator
    // before its entry and gives that entry the only English text in this table.
    int degrees;
  } const angleItems[] = {{&N51, "N51", "5°", 5},     {&N101, "N101", "10°", 10},
                          {&N151, "N151", "15°", 15}, {&N301, "N301", "30°", 30},
                          {&N451, "N451", "45°", 45}, {&N901, "N901", "90°", 90},
                          {&Aus1, "Aus1", "Aus", 0}};
  for (const Angle& a : angleItems) {
    if (a.degrees == 0) Popup_Winkel->addSeparator();
    item(Popup_Winkel, *a.field, a.name, a.text, a.degrees == 0 ? "Off" : nullptr);
    QAction* act = *a.field;
    act->setData(a.degrees);
    act->setCheckable(true);
    act->setEnabled(true);
    angles->addAction(act);
    // The angle is copied into the handler. Capturing a by reference would leave the handler with
    // a table entry that is gone once BuildMenus returns.
    connect(act, &QAction::triggered, this, [this, d = a.degrees] { Popup_WinkelfangClick(d); });
  }
  // The check marks are set afresh at each opening, because LoadSettings changes AngleCapture
  // without touching them.
  connect(Popup_Winkel, &QMenu::aboutToShow, this, [this] { Popup_WinkelPopup(); });
  SB_Winkelfang->setMenu(Popup_Winkel);

  popup(Popup_Raster, "Popup_Raster");
  struct GridItem {
    const char* name;
    const char* text;
    // Spacing in tenths of a millimetre: 5 stands for 0,5 mm and 100 for 10 mm. ShowGridStatus
    // divides a page's Grid by 10 in the same way.
    int tag;
  } const gridItems[] = {{"N110mm1", "0,1 mm", 1}, {"N02mm1", "0,2 mm", 2}, {"N05mm1", "0,5 mm", 5},
                         {"N1mm1", "1 mm", 10},    {"N2mm1", "2 mm", 20},   {"N5mm1", "5 mm", 50},
                         {"N10mm1", "10 mm", 100}};
  for (const GridItem& g : gridItems) {
    // No member of the form keeps these actions. They are found through Popup_Raster and told
    // apart by object name or tag.
    QAction* a = Popup_Raster->addAction(U(g.text));
    a->setObjectName(g.name);
    a->setData(g.tag);
    a->setCheckable(true);
    a->setEnabled(false);
  }
}

void TForm1::BuildToolBars() {
  // German caption and tool tip start out the same, but only the tool tip is registered for
  // translation: by default a tool bar shows the icon alone once LoadGlyphs has set one.
  auto button = [this](QAction*& field, const char* name, const char* de, const char* en) {
    field = ToolBar1->addAction(U(de));
    field->setObjectName(name);
    field->setToolTip(U(de));
    field->setEnabled(false);
    if (en) EnglishHint(field, en);
    return field;
  };
  button(TB_Neu, "TB_Neu", "Neu", "New");
  button(TB_Open, "TB_Open", "Öffnen", "Open");
  button(TB_Save, "TB_Save", "Speichern", "Save");
  button(TB_Print, "TB_Print", "Drucken", "Print");
  ToolBar1->addSeparator();
  button(TB_Undo, "TB_Undo", "Rückgängig", "Undo");
  button(TB_Redo, "TB_Redo", "Wiederholen", "Redo");
  ToolBar1->addSeparator();
  button(TB_Cut, "TB_Cut", "Ausschneiden", "Cut");
  button(TB_Copy, "TB_Copy", "Kopieren", "Copy");
  button(TB_Paste, "TB_Paste", "Einfügen", "Paste");
  button(TB_Duplizieren, "TB_Duplizieren", "Duplizieren", "Duplicate");
  button(TB_Delete, "TB_Delete", "Löschen", "Delete");
  ToolBar1->addSeparator();
  button(TB_NachVorn, "TB_NachVorn", "Nach vorne", "To front");
  button(TB_NachHinten, "TB_NachHinten", "Nach hinten", "To back");
  ToolBar1->addSeparator();
  button(TB_Rotieren, "TB_Rotieren", "Rotieren", "Rotate");
  button(TB_SpiegelnH, "TB_SpiegelnH", "Horizontal spiegeln", "Mirror horizontal");
  button(TB_SpiegelnV, "TB_SpiegelnV", "Vertikal spiegeln", "Mirror vertical");
  button(TB_Ausrichten, "TB_Ausrichten", "Ausrichten", "Align");
  TB_Ausrichten->setMenu(Popup_Ausrichten);
  ToolBar1->addSeparator();
  button(TB_GruppEin, "TB_GruppEin", "Gruppe bilden", "Build group");
  button(TB_GruppAus, "TB_GruppAus", "Gruppe auflösen", "Split group");
  ToolBar1->addSeparator();
  button(TB_AutoNum, "TB_AutoNum", "Numerieren", "Renumber");
  button(TB_SList, "TB_SList", "Stückliste", "Components list");
  button(TB_Suche, "TB_Suche", "Suchen", "Search");
  ToolBar1->addSeparator();
  button(TB_Raster, "TB_Raster", "Raster", "Grid");
  TB_Raster->setMenu(Popup_Raster);
  button(TB_ZoomFunction, "TB_ZoomFunction", "Zoom", nullptr);
  TB_ZoomFunction->setMenu(Popup_Zoom);
  // Enabled at once, because the three zoom commands in its menu already work.
  TB_ZoomFunction->setEnabled(true);
  // Flat buttons of 27 x 26 pixels; the drop-down buttons are wider by their arrow.
  for (QAction* a : ToolBar1->actions()) {
    // For a separator the cast gives null, since its widget is not a QToolButton, and the loop
    // passes it by.
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a))) {
      b->setAutoRaise(true);
      // Asks for the menu to decide the width, so the setMenu calls have to stay above this loop.
      // A button given a menu later would keep the narrow size.
      b->setFixedSize(a->menu() ? QSize(39, 26) : QSize(27, 26));
    }
  }
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(TB_Raster))) {
    // This mode splits the button: its face triggers TB_Raster and only the arrow opens the menu.
    // For the two buttons below, a click anywhere opens the menu.
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (QAction* a : {TB_Ausrichten, TB_ZoomFunction}) {
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a))) {
      b->setPopupMode(QToolButton::InstantPopup);
    }
  }

  ModeGroup = new QActionGroup(this);
  // Exclusive, so one tool at a time is checked; checking TB_Standard in SetSelectMode releases
  // the tool used before.
  ModeGroup->setExclusive(true);
  struct Mode {
    QAction** field;
    const char* name;
    // Identifies the tool and is also the index of its picture in IL_Modi, so a new tag needs a
    // glyph at that position. The order of the rows, not the tag, sets the order on the tool bar.
    int tag;
    const char* de;
    const char* en;
  } const modes[] = {
      {&TB_Standard, "TB_Standard", 0, "Bearbeiten", "Edit"},
      {&TB_Rect, "TB_Rect", 2, "Rechteck", "Rectangle"},
      {&TB_Circle, "TB_Circle", 3, "Kreis", "Circle"},
      {&TB_Vieleck, "TB_Vieleck", 11, "n-Eck", "n-Polygon"},
      {&TB_Polygon, "TB_Polygon", 4, "Polygon", "Polygon"},
      {&TB_Polyline, "TB_Polyline", 5, "Linie", "Line"},
      {&TB_Loetpunkt, "TB_Loetpunkt", 8, "Lötpunkt", "Connection"},
      {&TB_Text, "TB_Text", 6, "Beschriftung", "Label"},
      {&TB_TextRect, "TB_TextRect", 10, "Textrahmen", "TextRect"},
      {&TB_PixelBitmap, "TB_PixelBitmap", 9, "Bitmap", nullptr},
      {&TB_Zoom, "TB_Zoom", 7, "Zoom", "Zoom"},
  };
  for (const Mode& m : modes) {
    QAction* a = TB_Modus->addAction(U(m.de));
    *m.field = a;
    a->setObjectName(m.name);
    a->setToolTip(U(m.de));
    a->setData(m.tag);
    a->setCheckable(true);
    a->setEnabled(m.tag == 0);  // the drawing tools come with the tool modes
    ModeGroup->addAction(a);
    // A null en, as for the bitmap tool, leaves the German tool tip in place for English too.
    if (m.en) EnglishHint(a, m.en);
  }
  for (QAction* a : TB_Modus->actions()) {
    if (auto* b = qobject_cast<QToolButton*>(TB_Modus->widgetForAction(a))) b->setFixedSize(27, 30);
  }
  TB_Standard->setChecked(true);
  // triggered is sent for a user's click but not for setChecked. SetSelectMode can therefore check
  // this button without being called again by it.
  connect(TB_Standard, &QAction::triggered, this, [this] { SetSelectMode(); });
}

// ---- Life cycle ----

void TForm1::FormCreate() {
  // The steps depend on each other: the language must be known before the first page is named, the
  // glyphs loaded before buttons take their icons, and the streams and palette ready before
  // CreatePage hands out pointers to them.
  const std::string folder = ProgramFolder();
  // 1: the language file of the program folder, or the one installed beside the program.
  const std::string languageFile = FindProgramFile("SRRACHE.INI");
  // Cuts the file name off and keeps the slash: "/opt/app/SRRACHE.INI" becomes "/opt/app/".
  // Without any slash rfind returns npos, which plus 1 is 0, so the folder is empty.
  Language = ReadLanguage(languageFile.substr(0, languageFile.rfind('/') + 1));
  FileVersion = CurrentFileVersion;  // 2
  // Must follow the builders, which fill the list of English texts, and the reading of Language on
  // which it depends.
  SetSprache();                      // 3
  // Opened in both roles, although LoadSettings and WriteSettingsFile turn the component editor
  // away.
  SettingsFile = std::make_unique<vcl::TIniFile>(vcl::FindFileNoCase(folder, "TARVO50.INI"));
  GridContrast = false;  // 5
  RulerMarksShown = false;
  if (IsMainWindow()) ShowSplash();      // 6
  FileMagic = "TARVO50";                 // 7
  // Stands before CreatePage, which calls ZoomBlatt1Click: that method takes its icon from
  // IL_Tools and silently leaves it out while the list is too short.
  LoadGlyphs();                          // 8
  // Relies on ProgramFolder ending in a slash, since nothing is put between the two parts.
  LibraryFolderPath = folder + "BIBO/";  // 9
  LibraryFolders.clear();
  ActiveLibraryFolder = 0;
  // One pair of streams serves all pages of this form. The pages get plain pointers, so the
  // streams must exist before the first page and outlast the last one.
  ClipboardStream = std::make_unique<vcl::TMemoryStream>();  // 10
  TransferStream = std::make_unique<vcl::TMemoryStream>();
  ScreenPalette = CreateScreenPalette();
  Pages.clear();
  // 11: German texts also serve language numbers without texts of their own.
  CreatePage(tarvo::English() ? "New page" : "Neues Blatt");
  RulerFont = std::make_unique<QFont>("Arial");  // 12: drawn turned by 90 degrees
  RulerFont->setPixelSize(12);
  RulerFont->setWeight(QFont::Normal);
  CreateLibraryView();                         // 13
  if (IsMainWindow()) ListLibraryPageNames();  // 14: the component editor has no library panel
  FileName.clear();                            // 15
  UpdateCaption();
  vcl::Application().HelpFile = FindProgramFile("TARVO50.CHM");  // 16
  vcl::Application().HelpMissingText = tarvo::English()
                                           ? "The help file %1 is not installed."
                                           : "Die Hilfedatei %1 ist nicht installiert.";
  vcl::Application().Title = kProductTitle;
  // Only the user's changes reach the handler: the program's own are made with signals blocked.
  connect(Blatt_Tabs, &QTabBar::currentChanged, this,
          [this](int index) { Blatt_TabsChange(index); });
  // Help requests reach the program's main window, also from dialogs of the component editor.
  if (IsMainWindow()) vcl::Application().OnContextHelp = [this](int id) { ContextHelp(id); };
  // The application-wide handlers are set by the main window alone and taken back by its
  // FormClose, so opening or closing a component editor leaves them in force.
  if (IsMainWindow()) SetHelpRequestHandler([](int id) { vcl::Application().SendContextHelp(id); });
  if (IsMainWindow()) vcl::Application().OnIdle = [this] { CursorLeftDrawing(); };
  if (IsMainWindow()) SetProgramStartValues();          // 17
  // The start value for both roles. In the main window LoadSettings follows and clears this flag
  // again when the stored WindowMax is off.
  setWindowState(windowState() | Qt::WindowMaximized);  // 19
  if (IsMainWindow()) {                                 // 20
    try {
      LoadSettings();
    } catch (const std::exception& e) {
      // Start-up completes; the settings stay what they were read as.
      win::MessageBox(this, e.what(), "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
    }
  }
  // These four come after LoadSettings because they draw what it has just set: the grid switch and
  // the line and fill presets. LoadSettings itself does not refresh these pictures.
  UpdateLibraryHintGlyph();
  UpdateGridCaptureGlyph();
  PaintLinePresetGlyph();
  PaintFillPresetGlyph();
  // Steps 22 and 24 belong to the main window: the component editor must not reset the
  // drawing's page-number option or the regular-polygon tool.
  if (IsMainWindow()) ComponentPageNumbers = false;           // 22
  // Set here and not in BuildMenus, where these two items are made without a shortcut.
  Nachvornestellen1->setShortcut(QKeySequence("Ctrl+PgUp"));  // 23
  Nachhintenstellen1->setShortcut(QKeySequence("Ctrl+PgDown"));
  if (IsMainWindow()) {  // 24
    NPolygonCorners = 5;
    NPolygonStartAngle = 0;
  }
  L_Bezeichner->clear();  // 25
  L_Wert->clear();
  // Puts the page and the tool bar into the select tool together, whatever the steps before have
  // left.
  SetSelectMode();  // 26
  // 27: the angle menu also ends the options menu.
  Optionen2->addSeparator();
  // The same menu also hangs on SB_Winkelfang, so both places show the same entries and check
  // marks.
  Winkelfang1 = Optionen2->addMenu(Popup_Winkel);
  Winkelfang1->setObjectName("Winkelfang1");
  // This entry is made after SetSprache has run, so it picks its language itself instead of being
  // registered with EnglishText.
  Winkelfang1->setText(tarvo::English() ? "Angle capture" : "Winkelfang");
  SpaceZoomActive = false;  // 28
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Show events also come when a hidden window is shown again. The flag limits FormShow to the
  // first, so the command line file is not opened a second time.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TForm1::FormShow() {
  // The page stays hidden until the splash has gone; the splash stays above the window even
  // where no window manager keeps it on top.
  if (CurrentPage) CurrentPage->hide();
  if (splash_) splash_->raise();
  if (IsMainWindow()) {
    const QStringList args = QCoreApplication::arguments();
    // Entry 0 is the program itself and entry 1 the first argument; further arguments are not
    // looked at.
    if (args.size() > 1) OpenCommandLineFile(vcl::QStringToPath(args.at(1)));
    SplashTimer.OnTimer = [this] { SplashTimerTimer(); };
    // Starts the wait for SplashTimerTimer, which brings back the page hidden above and removes
    // the splash.
    SplashTimer.SetEnabled(true);
  }
}

void TForm1::OpenCommandLineFile(const std::string& argument) {
  // The path is made absolute now, so a later change of the working folder does not move it;
  // its case is kept for every use of the file.
  const QFileInfo info(vcl::PathToQString(argument));
  // With an empty argument, a folder or a missing file the form keeps the empty page from
  // FormCreate, and the recent files stay as they are.
  if (argument.empty() || !info.isFile()) return;
  const std::string path = vcl::QStringToPath(QDir::cleanPath(info.absoluteFilePath()));
  // DeletePage shows the next remaining page after each removal. With the scroll box hidden these
  // in-between states do not appear on the screen.
  ScrollBox_Editor->hide();
  while (!Pages.empty()) DeletePage(0);
  ScrollBox_Editor->show();
  // Only a file that was read gives the drawing its name and enters the recent files. After a
  // failure the name is empty, so the drawing counts as unnamed.
  if (ReadDrawingFile(path)) {
    FileName = path;
    UpdateCaption();
    MRUList.Add(path);
    RefreshRecentFilesMenu();
  } else {
    FileName.clear();
  }
  // A drawing always has a page, whatever the reader managed.
  if (Pages.empty()) CreatePage(tarvo::English() ? "Page 1" : "Blatt 1");
  UpdateCaption();
}

// False keeps the window open: closeEvent then ignores the request and nothing has been taken
// apart yet.
bool TForm1::FormCloseQuery() {
  return WillsteNeu();
}

void TForm1::closeEvent(QCloseEvent* e) {
  // After FormClose the pages are gone, so a further close event is accepted without asking again.
  if (closed_) {
    e->accept();
    return;
  }
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

void TForm1::FormClose() {
  if (closed_) return;
  // Set before anything else happens, so a second call that arrives while a message box runs its
  // event loop returns at once.
  closed_ = true;
  // What is written is taken while the window and its timers are whole; nothing fires while the
  // window goes (a message box below runs its own event loop).
  const TSettings settings = GatherSettings();
  CloseSplash();
  SplashTimer.SetEnabled(false);
  AutoSaveTimer.SetEnabled(false);
  // The pages hold the shared streams and the palette: they go first.
  CurrentPage = nullptr;
  // The form deletes the pages itself, since Pages holds plain pointers and the pages must be gone
  // before the streams are released below. CurrentPage is already null, so a callback during the
  // deletion finds no page that is half gone.
  for (TEditor* page : Pages) delete page;
  Pages.clear();
  delete LibraryView;
  LibraryView = nullptr;
  RulerFont.reset();
  ClipboardStream.reset();
  TransferStream.reset();
  // Writes the copy gathered at the top; reading the state only now would miss what has been
  // released meanwhile.
  WriteSettingsFile(settings);
  // The user's help window stays while a component editor closes.
  if (IsMainWindow()) vcl::Application().HelpQuit();
  if (vcl::Application().OnContextHelp && IsMainWindow()) vcl::Application().OnContextHelp = {};
  if (IsMainWindow()) SetHelpRequestHandler({});
  if (IsMainWindow()) vcl::Application().OnIdle = {};
  LibraryFolders.clear();
  // Comes after WriteSettingsFile, which needs the object. From here on a further save returns
  // without writing, because the pointer is null.
  SettingsFile.reset();
}

// Goes through close, and so through closeEvent, to give the menu command the same question as the
// window's close button.
void TForm1::Beenden1Click() {
  close();
}

// ---- Pages ----

int TForm1::SelectedPage() const {
  // Gives -1 when no tab is selected or when the tab has no page in Pages, so callers test for a
  // value below 0 before they index the list.
  const int i = Blatt_Tabs->currentIndex();
  return (i >= 0 && i < int(Pages.size())) ? i : -1;
}

// Page and tab are both appended at the end, which keeps their indexes equal. The new page takes
// over the tool mode of the selected page, because Blatt_TabsChange below reads the mode from
// CurrentPage, which is the new page by then.
void TForm1::CreatePage(const std::string& name) {
  std::uint8_t mode = tmSelect;
  if (const int sel = SelectedPage(); sel >= 0) {
    Pages[std::size_t(sel)]->hide();
    mode = Pages[std::size_t(sel)]->ToolMode;
  }
  auto* page = new TEditor(ScrollBox_Editor->ClientArea());
  Pages.push_back(page);
  CurrentPage = page;
  // Page names are Cp1252 with one byte per character, so cutting at 30 bytes keeps 30 whole
  // characters.
  page->PageName = name.substr(0, 30);
  page->Palette = &ScreenPalette;
  page->ClipboardStream = ClipboardStream.get();
  page->TransferStream = TransferStream.get();
  // Points at the form's own string, so a changed file name reaches the pages without further
  // notice.
  page->FileNameRef = &FileName;
  page->OnViewScrolled = [this](TEditor*, bool h, bool v) { EditorViewScrolled(h, v); };
  // The callbacks capture the form. That holds because FormClose deletes the pages while the form
  // still exists.
  page->OnToolFinished = [this](TEditor*) { SetSelectMode(); };
  page->OnGetTextVariable = [this](TElement* e) { ExpandTextVariables(e); };
  page->OnChange = [this](TEditor* sender) { SelectionChanged(sender); };
  page->OnCreatingChanged = [this](TEditor* sender) { SetMenuStateForEditing(sender); };
  page->OnComponentEdited = [this](TEditor*) { ComponentEdited(); };
  page->OnOpenComponentEditor = [](TEditor*, TBauteil& c) { return OpenComponentEditor(c); };
  page->OnCursorStatus = [this](TEditor* sender, const std::string& x, const std::string& y,
                                const std::string& dx, const std::string& dy, float zoom,
                                gdi::Point p) {
    // One report from the page feeds both the labels of the status bar and the marks on the
    // rulers.
    ShowCursorStatus(sender, x, y, dx, dy, zoom);
    ShowRulerMarks(p.x, p.y);
  };
  page->OnComponentHint = [this](TEditor*, const std::string& identifier,
                                 const std::string& value) { ShowElementHint(identifier, value); };
  page->ToolMode = mode;
  page->ApplyMode();
  page->PopupMenu = Plan_Popup;
  page->NodePopup = Knoten_Popup;
  page->GridContrast = GridContrast;
  page->show();
  // A tab set changed by the program calls no handler; the change is made here.
  {
    const QSignalBlocker block(Blatt_Tabs);
    Blatt_Tabs->addTab(gdi::Cp1252ToQString(page->PageName));
  }
  RefreshPageTabs();
  // Called by hand for the last index, as the tab bar's signal is blocked. The first page takes
  // the short way there, since its tab is selected as soon as it is added to the empty bar.
  Blatt_TabsChange(Blatt_Tabs->count() - 1);
  ScrollBox_Editor->UpdateScrollRange();
  ZoomBlatt1Click();
}

// Runs for a user's click and from CreatePage. On a real change it stores the old page's scroll
// positions, clears its selection, hides it and carries its tool mode over, so the chosen tool
// stays the same across pages.
void TForm1::Blatt_TabsChange(int newIndex) {
  // Selecting the tab that is already selected and shown changes nothing: the page keeps the
  // scroll positions it holds (a drawing just read keeps those of its file).
  if (newIndex >= 0 && newIndex < int(Pages.size()) && newIndex == Blatt_Tabs->currentIndex() &&
      CurrentPage == Pages[std::size_t(newIndex)]) {
    ShowPage(newIndex);
    return;
  }
  std::uint8_t mode = tmSelect;
  // The page shown until now (the tab set may already show the new tab).
  if (CurrentPage) {
    CurrentPage->StoredScrollX = ScrollBox_Editor->HorzPosition();
    CurrentPage->StoredScrollY = ScrollBox_Editor->VertPosition();
    for (const auto& e : CurrentPage->Elements) CurrentPage->SetElementSelected(*e, false);
    if (CurrentPage->FrameShown) CurrentPage->HideSelectionFrame();
    if (CurrentPage->NodesShown) CurrentPage->HideVertexHandles();
    mode = CurrentPage->ToolMode;
    CurrentPage->hide();
  }
  {
    // Without the block, setting the index would send currentChanged and enter this method again.
    const QSignalBlocker block(Blatt_Tabs);
    Blatt_Tabs->setCurrentIndex(newIndex);
  }
  if (newIndex >= 0 && newIndex < int(Pages.size())) {
    ShowPage(newIndex);
    // Follows ShowPage, because only that call makes CurrentPage the new page.
    CurrentPage->ToolMode = mode;
    CurrentPage->ApplyMode();
  }
}

void TForm1::ShowPage(int index) {
  if (index < 0 || index >= int(Pages.size())) return;
  CurrentPage = Pages[std::size_t(index)];
  CurrentPage->show();
  // The range has to be that of the new page before the positions are set, since a scroll bar
  // limits a position to its present range.
  ScrollBox_Editor->UpdateScrollRange();
  ScrollBox_Editor->SetHorzPosition(CurrentPage->StoredScrollX);
  ScrollBox_Editor->SetVertPosition(CurrentPage->StoredScrollY);
  PB_Horz->update();
  PB_Vert->update();
  ShowGridStatus(index);
  // Calls the handler that the page's OnChange uses, because the selection that counts is now that
  // of another page.
  SelectionChanged(CurrentPage);
}

// Removes page and tab at the same index and then shows the page whose tab is selected. Deleting
// the last page leaves no page and a null CurrentPage; making a new one is up to the caller, as
// OpenCommandLineFile does.
void TForm1::DeletePage(int index) {
  if (index < 0 || index >= int(Pages.size())) return;
  TEditor* page = Pages[std::size_t(index)];
  if (page == CurrentPage) CurrentPage = nullptr;
  Pages.erase(Pages.begin() + index);
  delete page;
  {
    // Removing the selected tab makes the bar select a neighbour. The signal for that is held
    // back, and the new choice is read through SelectedPage below.
    const QSignalBlocker block(Blatt_Tabs);
    Blatt_Tabs->removeTab(index);
  }
  RefreshPageTabs();
  if (SelectedPage() < 0) {
    CurrentPage = nullptr;
    PB_Horz->update();
    PB_Vert->update();
  } else {
    ShowPage(SelectedPage());
  }
}

// Rebuilds all captions, since adding, removing or switching the numbers can change any of them.
// With numbers on, a third page named "Plan" reads "3: Plan"; PageName itself stays without the
// number.
void TForm1::RefreshPageTabs() {
  for (int n = 0; n < Blatt_Tabs->count() && n < int(Pages.size()); ++n) {
    QString text = gdi::Cp1252ToQString(Pages[std::size_t(n)]->PageName);
    if (BlaetterNumerieren->isChecked()) text = QString("%1: %2").arg(n + 1).arg(text);
    Blatt_Tabs->setTabText(n, text);
  }
}

// ---- Status line ----

void TForm1::ShowCursorStatus(TEditor*, const std::string& x, const std::string& y,
                              const std::string& dx, const std::string& dy, float zoom) {
  L_KX->setText(gdi::Cp1252ToQString(x));
  L_KY->setText(gdi::Cp1252ToQString(y));
  L_DX->setText(gdi::Cp1252ToQString(dx));
  L_DY->setText(gdi::Cp1252ToQString(dy));
  // The label shows the page's zoom times 3.33 with two decimals: a zoom of 0.3 gives 0.999 and
  // reads 1,00 in German, 1.00 in English.
  QString factor = QString::number(double(zoom) * 3.33, 'f', 2);
  if (!tarvo::English()) factor.replace('.', ',');
  L_Zoomfaktor->setText((tarvo::English() ? "Zoom: " : "Zoom: ") + factor);
}

void TForm1::ShowGridStatus(int index) {
  if (index < 0 || index >= int(Pages.size())) return;
  // Grid counts tenths of a millimetre: 25 becomes 2.5 and reads "Raster: 2,5 mm" in German.
  QString spacing = QString::number(double(Pages[std::size_t(index)]->Grid) / 10.0, 'f', 1);
  if (!tarvo::English()) spacing.replace('.', ',');
  L_Raster->setText((tarvo::English() ? "Grid:   " : "Raster: ") + spacing + " mm");
}

void TForm1::ShowElementHint(const std::string& identifier, const std::string& value) {
  L_Bezeichner->setText(gdi::Cp1252ToQString(identifier));
  L_Wert->setText(gdi::Cp1252ToQString(value));
}

void TForm1::EditorViewScrolled(bool horizontal, bool vertical) {
  // Only the ruler along the scrolled direction is drawn again; the other still matches the view.
  if (horizontal) PB_Horz->update();
  if (vertical) PB_Vert->update();
}

// Also the way back when a page reports a tool as finished. TB_ModeClick is called directly
// because setChecked alone sends no triggered signal.
void TForm1::SetSelectMode() {
  TB_Standard->setChecked(true);
  TB_ModeClick(TB_Standard);
}

// ---- Settings ----

void TForm1::LoadSettings() {
  if (!IsMainWindow() || !SettingsFile) return;
  const std::string folder = ProgramFolder();
  // The whole set is kept in settings_, which GatherSettings later uses as its base.
  settings_ = ReadSettings(*SettingsFile, folder);
  const TSettings& s = settings_;
  // Set right after reading, so that the settings are still written at the end if one of the steps
  // below throws.
  settingsLoaded_ = true;
  // 1: the window.
  if (s.WindowMax) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // Stands in when Qt reports no primary screen. Otherwise the available geometry is used, which
    // leaves out task bars and the like.
    TWindowRect screen{0, 0, 1024, 768};
    if (const QScreen* sc = QGuiApplication::primaryScreen()) {
      const QRect a = sc->availableGeometry();
      screen = {a.x(), a.y(), a.width(), a.height()};
    }
    const TWindowRect r = FitWindowRect({s.WindowX, s.WindowY, s.WindowW, s.WindowH}, screen);
    setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
  // 2: rulers, contrast, auto-save (the interval before the switch).
  if (s.Lineale != Lineale1->isChecked()) Lineale1Click();
  GridContrast = s.Kontrast;
  // Pages made later take the value in CreatePage; the one FormCreate has already made needs it
  // handed over here.
  if (CurrentPage) CurrentPage->GridContrast = GridContrast;
  AutoSaveTimer.SetInterval(unsigned(s.AutospeichernMin));
  AutoSaveTimer.SetEnabled(s.Autospeichern);
  // 3: folders.
  LoadDir = s.LoadDir;
  SaveDir = s.SaveDir;
  LoadBMPDir = s.LoadBMPDir;
  SaveBMPDir = s.SaveBMPDir;
  // 4: capture switches.
  AngleCapture = s.WinkelFang;
  SetAngleCapture();
  // Only the value is set; FormCreate calls UpdateGridCaptureGlyph afterwards to bring button and
  // menu in line.
  GridCapture = s.RasterFang;
  // 5: recent files, index 0 first.
  MRUList.Clear();
  // Adds from the oldest to the newest, as if the files were opened in that order: a stored list
  // A, B, C is added as C, B, A.
  for (auto it = s.MRU.rbegin(); it != s.MRU.rend(); ++it) MRUList.Add(*it);
  RefreshRecentFilesMenu();
  // 6, 7, 8: the library panel's width and the library folders.
  QList<int> sizes = Splitter1->sizes();
  if (sizes.size() == 2) {
    const int total = sizes[0] + sizes[1];
    sizes[0] = s.BiboW;
    // Splits the present width: with 1000 in total and a BiboW of 150 the drawing side gets 850. A
    // BiboW larger than the total still leaves it 1 and not a negative size.
    sizes[1] = std::max(1, total - s.BiboW);
    Splitter1->setSizes(sizes);
  }
  Bibo_panel->resize(s.BiboW, Bibo_panel->height());
  // 8, 9, 10: the active folder, the page shown, the view's columns and captions.
  ApplyLibrarySettings(s);
  // 11: the presets.
  LineDefault = s.LineDefault;
  FillDefault = s.FillDefault;
}

// FormClose does not use this but runs the two halves apart, because it has to gather before the
// pages go and writes only after.
void TForm1::SaveSettings() {
  WriteSettingsFile(GatherSettings());
}

TSettings TForm1::GatherSettings() const {
  // Starts from what was read or last written, so a value that no line below replaces goes back
  // into the file unchanged.
  TSettings s = settings_;
  const bool maximised = isMaximized() || (windowState() & Qt::WindowMaximized);
  // For a maximised or hidden window the normal geometry is taken, so the stored rectangle is the
  // one to return to and not the full screen. If Qt has no valid rectangle, the earlier values
  // stay.
  const QRect g = maximised || !isVisible() ? normalGeometry() : geometry();
  if (g.isValid()) {
    s.WindowX = g.x();
    s.WindowY = g.y();
    s.WindowW = g.width();
    s.WindowH = g.height();
  }
  s.WindowMax = maximised;
  // A hidden panel reports width 0. It is not stored, so the panel's last real width is kept.
  if (const QList<int> sizes = Splitter1->sizes(); !sizes.isEmpty() && sizes[0] > 0) {
    s.BiboW = sizes[0];
  }
  s.Lineale = Lineale1->isChecked();
  s.Kontrast = GridContrast;
  s.Autospeichern = AutoSaveTimer.Enabled();
  s.AutospeichernMin = std::int32_t(AutoSaveTimer.Interval());
  s.WinkelFang = AngleCapture;
  s.RasterFang = GridCapture;
  s.LoadDir = LoadDir;
  s.SaveDir = SaveDir;
  s.LoadBMPDir = LoadBMPDir;
  s.SaveBMPDir = SaveBMPDir;
  s.MRU = MRUList.Items();
  GatherLibrarySettings(s);
  s.LineDefault = LineDefault;
  s.FillDefault = FillDefault;
  return s;
}

void TForm1::WriteSettingsFile(const TSettings& s) {
  // Only what was read is written back: a window that never read its settings (the component
  // editor, a start that stopped early) leaves the user's file alone.
  if (!IsMainWindow() || !SettingsFile || !settingsLoaded_) return;
  if (!WriteSettings(*SettingsFile, s)) {
    // Reported once; the close goes on.
    const std::string text =
        (tarvo::English() ? "The settings could not be saved:\n"
                          : "Die Einstellungen konnten nicht gespeichert werden:\n") +
        SettingsFile->LastError();
    win::MessageBox(this, text, "Tarvo", win::MB_OK | win::MB_ICONEXCLAMATION);
  }
  // Makes the values just handled the base for the next GatherSettings.
  settings_ = s;
}

// ---- Recent files ----

void TForm1::RefreshRecentFilesMenu() {
  // actions() returns a list of its own, so removing entries from the menu does not disturb the
  // loop.
  for (QAction* a : Datei1->actions()) {
    if (a->property("recent").toBool()) {
      Datei1->removeAction(a);
      // Deleted later and not at once, because the refresh may run inside the triggered handler of
      // this very action.
      a->deleteLater();
    }
  }
  QAction* before = nullptr;
  const QList<QAction*> all = Datei1->actions();
  const int at = all.indexOf(RecentSeparator);
  // Finds the action behind the separator. Inserting each file before this fixed action keeps them
  // in list order, number 1 on top; if it is null, insertAction appends at the end of the menu.
  if (at >= 0 && at + 1 < all.size()) before = all.at(at + 1);
  int n = 1;
  for (const std::string& path : MRUList.Items()) {
    auto* a = new QAction(
        QString("&%1 %2").arg(n++).arg(vcl::PathToQString(TMRUList::DisplayText(path)).toLower()),
        Datei1);
    // Marks the entry as one to remove at the next refresh; the fixed menu items do not carry this
    // property.
    a->setProperty("recent", true);
    a->setToolTip(vcl::PathToQString(path));
    // The path is copied into the handler, as the list may change while the menu entry still
    // exists. It is the path as stored, not the shortened lower-case caption.
    connect(a, &QAction::triggered, this, [this, path] { MRUListClick(path); });
    Datei1->insertAction(before, a);
  }
  RecentSeparator->setVisible(MRUList.Count() > 0);
}

// ---- Capture switches and rulers ----

void TForm1::SB_RasterfangClick() {
  // GridCapture holds the state, and the button's picture and the menu's check mark only follow
  // it. The status bar button and the menu item share this handler.
  GridCapture = !GridCapture;
  UpdateGridCaptureGlyph();
}

void TForm1::UpdateGridCaptureGlyph() {
  const std::size_t index = GridCapture ? 27 : 28;
  // Picture 27 stands for on and 28 for off. While the glyphs are not loaded the icon is left
  // alone, but the check mark below is still set.
  if (index < IL_Tools.size()) SB_Rasterfang->setIcon(QIcon(IL_Tools[index]));
  Rasterfang1->setChecked(GridCapture);
}

void TForm1::Optionen2Click() {
  Rasterfang1->setChecked(GridCapture);
}

void TForm1::Popup_WinkelfangClick(int degrees) {
  AngleCapture = degrees;
  SetAngleCapture();
}

void TForm1::SetAngleCapture() {
  // Anything below 1 counts as off and reads "Off" in English and 0° in German; 15 reads 15° in
  // both.
  if (AngleCapture < 1) {
    SB_Winkelfang->setText(tarvo::English() ? "Off" : U("0°"));
  } else {
    SB_Winkelfang->setText(QString::number(AngleCapture) + U("°"));
  }
  SB_Winkelfang->update();
}

void TForm1::Popup_WinkelPopup() {
  for (QAction* a : Popup_Winkel->actions()) {
    // An angle without an entry of its own, such as a stored 20, leaves all entries unchecked.
    if (!a->isSeparator()) a->setChecked(a->data().toInt() == AngleCapture);
  }
}

void TForm1::ZoomBlatt1Click() {
  if (CurrentPage) CurrentPage->ZoomPage();
  // The zoom button takes the picture of the zoom used last: 22 for the page, 23 for all elements,
  // 24 for the selection. CreatePage also comes through here, so a new page sets it back to 22.
  if (IL_Tools.size() > 22) TB_ZoomFunction->setIcon(QIcon(IL_Tools[22]));
}

void TForm1::ZoomElemente1Click() {
  // On a page without elements the zoom stays as it is, while the button's picture changes all the
  // same.
  if (CurrentPage && !CurrentPage->Elements.empty()) CurrentPage->ZoomElements();
  if (IL_Tools.size() > 23) TB_ZoomFunction->setIcon(QIcon(IL_Tools[23]));
}

void TForm1::ZoommarkierteElemente1Click() {
  if (CurrentPage && !CurrentPage->Elements.empty()) CurrentPage->ZoomSelection();
  if (IL_Tools.size() > 24) TB_ZoomFunction->setIcon(QIcon(IL_Tools[24]));
}

// Toggles the check mark itself so that LoadSettings can call it directly. Hiding Panel_HLineal
// also hides the corner box PB_Center inside it.
void TForm1::Lineale1Click() {
  Lineale1->setChecked(!Lineale1->isChecked());
  PB_Vert->setVisible(Lineale1->isChecked());
  Panel_HLineal->setVisible(Lineale1->isChecked());
}

namespace {
gdi::Color ButtonFace(const QWidget* w) {
  const QColor c = w->palette().color(QPalette::Button);
  // Packs red into the lowest byte, then green, then blue: red 1, green 2 and blue 3 give
  // 0x030201.
  return gdi::Color(c.red()) | gdi::Color(c.green()) << 8 | gdi::Color(c.blue()) << 16;
}
// The preview shows as it is also while its button is disabled.
QIcon PreviewIcon(const QImage& image) {
  QIcon icon;
  const QPixmap pm = QPixmap::fromImage(image);
  icon.addPixmap(pm, QIcon::Normal);
  // Without this second entry Qt would make a greyed picture by itself for the disabled state, in
  // which BuildStatusBar leaves both buttons.
  icon.addPixmap(pm, QIcon::Disabled);
  return icon;
}
}  // namespace

void TForm1::PaintLinePresetGlyph() {
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // arguments, and hides the function that draws the picture.
  const QImage img = tarvo::PaintLinePresetGlyph(LineDefault, ButtonFace(SB_LineDefault));
  // The icon size follows the picture, because the general glyph size set in BuildStatusBar would
  // scale the preview.
  SB_LineDefault->setIconSize(img.size());
  SB_LineDefault->setIcon(PreviewIcon(img));
}

void TForm1::PaintFillPresetGlyph() {
  const QImage img = tarvo::PaintFillPresetGlyph(FillDefault, ButtonFace(SB_FillDefault));
  SB_FillDefault->setIconSize(img.size());
  SB_FillDefault->setIcon(PreviewIcon(img));
}

// ---- Glyphs and English texts ----

void TForm1::LoadGlyphs() {
  IL_Tools.clear();
  IL_Modi.clear();
  // A glyph's position in the name list becomes its index, so changing the order of the names
  // moves pictures to other buttons.
  for (const std::string& name : ToolGlyphNames()) IL_Tools.push_back(LoadGlyph(name));
  for (const std::string& name : ModeGlyphNames()) IL_Modi.push_back(LoadGlyph(name));
  struct Use {
    QAction* action;
    // Index into IL_Tools. The highest one used here is 35, so at() throws if fewer than 36 glyphs
    // were loaded.
    std::size_t image;
  } const tools[] = {{TB_Neu, 0},
                     {TB_Open, 1},
                     {TB_Save, 2},
                     {TB_Print, 3},
                     {TB_Undo, 18},
                     {TB_Redo, 26},
                     {TB_Cut, 4},
                     {TB_Copy, 5},
                     {TB_Paste, 6},
                     {TB_Duplizieren, 19},
                     {TB_Delete, 7},
                     {TB_NachVorn, 16},
                     {TB_NachHinten, 17},
                     {TB_Rotieren, 8},
                     {TB_SpiegelnH, 9},
                     {TB_SpiegelnV, 10},
                     {TB_Ausrichten, 35},
                     {TB_GruppEin, 11},
                     {TB_GruppAus, 12},
                     {TB_AutoNum, 13},
                     {TB_SList, 14},
                     {TB_Suche, 25},
                     {TB_Raster, 15},
                     {TB_ZoomFunction, 22},
                     {ZoomBlatt1, 22},
                     {ZoomElemente1, 23},
                     {ZoommarkierteElemente1, 24},
                     {Obenausrichten1, 29},
                     {Untenausrichten1, 30},
                     {Linksausrichten1, 31},
                     {Rechtsausrichten1, 32},
                     {HorizontalMittigausrichten1, 33},
                     {VertikalMittigausrichten1, 34}};
  for (const Use& u : tools) u.action->setIcon(QIcon(IL_Tools.at(u.image)));
  for (QAction* a : ModeGroup->actions()) {
    // The mode's tag selects the picture: the n-Eck tool with tag 11 gets entry 11 of IL_Modi.
    a->setIcon(QIcon(IL_Modi.at(std::size_t(a->data().toInt()))));
  }
}

void TForm1::SetSprache() {
  // Any other language number keeps the German texts given by the builders. The change goes one
  // way, since the German texts are overwritten and not stored.
  if (Language != 1) return;
  for (const TEnglishText& t : english_) {
    if (t.hint) {
      t.action->setToolTip(U(t.text));
    } else {
      t.action->setText(U(t.text));
    }
  }
  CB_BiboHint->setText("Descriptions");
  SB_Rasterfang->setToolTip("Grid capture on/off");
  SB_Winkelfang->setToolTip("Angle capture");
  SB_LineDefault->setToolTip("Line preset");
  SB_FillDefault->setToolTip("Fill preset");
  SB_BiboSpaltenPlus->setToolTip("Add column");
  SB_BiboSpaltenMinus->setToolTip("Delete column");
  SB_Hint->setToolTip("Component description");
  SB_BiboSeiteUp->setToolTip("Previous library");
  SB_BiboSeiteDown->setToolTip("Next library");
  SB_BiboEintrag->setToolTip("Library directories");
}

// ---- Splash, about box and help ----

void TForm1::ShowSplash() {
  if (splash_) return;
  update();
  splash_ = new TInfoDlg(nullptr);
  // The form keeps a plain pointer and deletes the box in CloseSplash. Were the box to delete
  // itself on closing, splash_ would point at freed memory.
  splash_->setAttribute(Qt::WA_DeleteOnClose, false);
  splash_->SetSplashMode();
  splash_->LoadTitle(FindProgramFile("TITEL.BMP"));
  // A message box shown during start-up closes the splash first, so it is never hidden.
  qApp->installEventFilter(this);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = splash_->rect();
    r.moveCenter(screen->geometry().center());
    splash_->move(r.topLeft());
  }
  splash_->show();
  // Draws the box at once, because the constructor is still busy and no event loop is there yet to
  // deliver the paint event.
  splash_->repaint();
}

// May be called any number of times; the timer, FormClose, the destructor and the event filter all
// use it, and all but the first call return at once.
void TForm1::CloseSplash() {
  if (!splash_) return;
  qApp->removeEventFilter(this);
  delete splash_;
  splash_ = nullptr;
}

// Installed on the application while the splash is up, so it sees the events of all objects. The
// first modal dialog to be shown, other than the splash, closes the splash; the event itself is
// passed on unchanged.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Show && splash_ && watched != splash_) {
    if (auto* d = qobject_cast<QDialog*>(watched); d && d->isModal()) CloseSplash();
  }
  return QMainWindow::eventFilter(watched, e);
}

void TForm1::SplashTimerTimer() {
  // Zooms once more because CreatePage did so before the window was on the screen. The page is
  // still hidden here and appears only after the splash has gone.
  ZoomBlatt1Click();
  CloseSplash();
  // Makes the timer fire just once.
  SplashTimer.SetEnabled(false);
  if (CurrentPage) CurrentPage->show();
  PB_Horz->update();
  PB_Vert->update();
}

void TForm1::Info1Click() {
  // The dialog class of the splash again, but without SetSplashMode and run modally with this form
  // as parent.
  TInfoDlg box(this);
  box.LoadTitle(FindProgramFile("TITEL.BMP"));
  win::ExecModal(box);
  // On palette screens the box's picture may have changed the colours the page was drawn with.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 9) {
    if (CurrentPage) CurrentPage->Repaint();
  }
}

void TForm1::Inhalt1Click() {
  vcl::Application().HelpContents();
}

// The main window installs this as OnContextHelp in FormCreate and removes it in FormClose.
void TForm1::ContextHelp(int id) {
  vcl::Application().HelpTopic(id);
}

}  // namespace tarvo
