/*
 * Shows how a page's drawing will fall on the printer's paper and sends it to the printer.
 * ReadPrinter() takes the printer's numbers, LayOutPaper() turns them into widget boxes, and the
 * size of the page box then feeds the preview scale. One callback, OnPrintPage, draws both the
 * preview image and the print job, each with its own canvas and scale. The print offset is kept in
 * drawing units, so a position found on screen holds on paper too. The preview stays blank until a
 * usable printer has been read, which BeforeShow() attempts before the window appears.
 */
#include "drawing/app/print_preview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "drawing/app/language.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/raster.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void Place(QWidget* w, const TBox& b) {
  w->setGeometry(b.Left, b.Top, b.Width, b.Height);
}

// A filled rectangle: the paper (white with a black edge) or its shadow (black, no edge).
class TShape : public QWidget {
 public:
  TShape(QWidget* parent, const char* name, bool shadow) : QWidget(parent), shadow_(shadow) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (shadow_) {
      p.fillRect(rect(), Qt::black);
      return;
    }
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height. For a widget
    // 100 pixels wide the edge must stand in column 99; without the -1 it would fall in column 100
    // and be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  bool shadow_;
};

// The red dotted frame around the printable area.
class TFrame : public QWidget {
 public:
  TFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("PB_Rahmen");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

// The paper area: lays the paper out again whenever its size changes.
class TPreviewArea : public QWidget {
 public:
  // The class stands outside the unnamed namespace because the header's friend declaration names
  // tarvo::TPreviewArea; inside it, the class would lose access to printerRead_ and
  // PlaceHelpButton().
  TPreviewArea(QWidget* parent, TDruckVorschau& form) : QWidget(parent), form_(form) {
    setObjectName("P_Seite");
  }

 protected:
  // The help button follows the corner even before a printer is read; the paper needs the
  // printer's proportions first.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    form_.PlaceHelpButton();
    if (form_.printerRead_) form_.LayOutPaper();
  }

 private:
  TDruckVorschau& form_;
};

namespace {

// The printable area: shows the page and drags it.
class TPageBox : public QWidget {
 public:
  TPageBox(QWidget* parent, TDruckVorschau& form) : QWidget(parent), form_(form) {
    setObjectName("PB_Seite");
    setCursor(Qt::SizeAllCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, form_.RenderPreview());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      form_.PB_SeiteMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Moves also arrive while another button is held; the form ignores them unless a left press
    // has started a drag.
    form_.PB_SeiteMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) form_.PB_SeiteMouseUp();
  }

 private:
  TDruckVorschau& form_;
};

}  // namespace

// The job is begun only once the metrics are known to be usable, and ended only if it was begun.
// An empty page counts as success, so a run over several pages goes on. At 600 dpi and true size a
// drawing unit of 0.1 mm takes 600 / 254, about 2.36 dots; the offset is converted with that same
// scale.
bool PrintPageJob(TPrintDevice& device, const std::string& title, const TPrintPageEvent& page,
                  bool freeScale, int percent, TPrintOffset offset) {
  if (!page) return true;  // no page, no blank job
  const TPrinterMetrics m = device.Metrics();
  if (!m.Usable()) return false;
  const TPrintScale scale = PrinterScale(m, freeScale, percent);
  gdi::Canvas* canvas = device.BeginJob(title);
  if (!canvas) return false;
  page(*canvas, {0, 0}, scale.X, scale.Y, OffsetPixels(offset, scale), false);
  device.EndJob();
  return true;
}

TDruckVorschau::TDruckVorschau(QWidget* parent)
    : TTarvoDialog(parent, kHelpId), device_(std::make_unique<TSystemPrintDevice>()) {
  setObjectName("DruckVorschau");
  // The controls must exist before SetSprache() writes their texts. The printer is not read here.
  BuildControls();
  SetSprache();
}

TDruckVorschau::~TDruckVorschau() = default;

void TDruckVorschau::BuildControls() {
  setWindowTitle(U("Druckvorschau"));
  resize(760, 560);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedWidth(150);
  auto* left = new QVBoxLayout(Panel1);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(U(text), Panel1);
    b->setObjectName(name);
    // Qt makes push buttons in a QDialog auto-default, so without this Enter in the spin box could
    // click one of them.
    b->setAutoDefault(false);
    return b;
  };
  B_Setup = button("B_Setup", "Setup...");
  B_Print = button("B_Print", "&Drucken");
  B_Close = button("B_Close", "&Schließen");
  left->addWidget(B_Setup);
  left->addWidget(B_Print);
  left->addWidget(B_Close);

  GroupBox1 = new QGroupBox(U("Maßstab"), Panel1);
  GroupBox1->setObjectName("GroupBox1");
  auto* g1 = new QVBoxLayout(GroupBox1);
  RB_1zu1 = new QRadioButton("1:1", GroupBox1);
  RB_1zu1->setObjectName("RB_1zu1");
  RB_Frei = new QRadioButton(U("Frei"), GroupBox1);
  RB_Frei->setObjectName("RB_Frei");
  RB_Frei->setChecked(true);
  TB_Prozent = new QSlider(Qt::Horizontal, GroupBox1);
  TB_Prozent->setObjectName("TB_Prozent");
  TB_Prozent->setRange(10, 400);
  TB_Prozent->setPageStep(10);
  TB_Prozent->setValue(100);
  SE_Prozent = new QSpinBox(GroupBox1);
  SE_Prozent->setObjectName("SE_Prozent");
  SE_Prozent->setRange(10, 400);
  SE_Prozent->setSuffix("%");
  SE_Prozent->setValue(100);
  for (QWidget* w : {static_cast<QWidget*>(RB_1zu1), static_cast<QWidget*>(RB_Frei),
                     static_cast<QWidget*>(TB_Prozent), static_cast<QWidget*>(SE_Prozent)})
    g1->addWidget(w);
  left->addWidget(GroupBox1);
  B_Zentrieren = button("B_Zentrieren", "&Zentrieren");
  left->addWidget(B_Zentrieren);

  GroupBox2 = new QGroupBox(U("Ausrichtung"), Panel1);
  GroupBox2->setObjectName("GroupBox2");
  auto* g2 = new QVBoxLayout(GroupBox2);
  RB_Hoch = new QRadioButton(U("&Hochformat"), GroupBox2);
  RB_Hoch->setObjectName("RB_Hoch");
  RB_Quer = new QRadioButton(U("&Querformat"), GroupBox2);
  RB_Quer->setObjectName("RB_Quer");
  RB_Quer->setChecked(true);
  g2->addWidget(RB_Hoch);
  g2->addWidget(RB_Quer);
  left->addWidget(GroupBox2);

  CB_BlattAnzeigen = new QCheckBox(U("Blatt anzeigen"), Panel1);
  CB_BlattAnzeigen->setObjectName("CB_BlattAnzeigen");
  left->addWidget(CB_BlattAnzeigen);

  GroupBox3 = new QGroupBox(U("Drucken"), Panel1);
  GroupBox3->setObjectName("GroupBox3");
  auto* g3 = new QVBoxLayout(GroupBox3);
  RB_Aktuell = new QRadioButton(U("Aktuelles Blatt"), GroupBox3);
  RB_Aktuell->setObjectName("RB_Aktuell");
  RB_Aktuell->setChecked(true);
  RB_All = new QRadioButton(U("Alle Blätter"), GroupBox3);
  RB_All->setObjectName("RB_All");
  g3->addWidget(RB_Aktuell);
  g3->addWidget(RB_All);
  left->addWidget(GroupBox3);
  left->addStretch(1);
  outer->addWidget(Panel1);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  P_Seite = new TPreviewArea(Panel2, *this);
  P_Seite->setBackgroundRole(QPalette::Dark);
  P_Seite->setAutoFillBackground(true);
  P_Seite->setContentsMargins(4, 4, 4, 4);
  // Later siblings lie above earlier ones in Qt, so this order puts the paper over its shadow and
  // the page box on top, where it gets the mouse.
  SH_Shadow = new TShape(P_Seite, "SH_Shadow", true);
  SH_Papier = new TShape(P_Seite, "SH_Papier", false);
  PB_Rahmen = new TFrame(P_Seite);
  PB_Seite = new TPageBox(P_Seite, *this);
  // The dialog's help button sits at the top right of the paper area.
  SpeedButton1 = HelpBtn();
  // The paper area has no layout, so from here on PlaceHelpButton() has to position the button by
  // hand.
  SpeedButton1->setParent(P_Seite);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setFixedSize(24, 24);
  right->addWidget(P_Seite, 1);
  Tabs = new QTabBar(Panel2);
  Tabs->setObjectName("Tabs");
  Tabs->setShape(QTabBar::RoundedSouth);
  Tabs->setExpanding(false);
  right->addWidget(Tabs);
  outer->addWidget(Panel2, 1);

  connect(B_Close, &QPushButton::clicked, this, [this] { reject(); });
  connect(B_Setup, &QPushButton::clicked, this, [this] { B_SetupClick(); });
  connect(B_Print, &QPushButton::clicked, this, [this] { B_PrintClick(); });
  connect(B_Zentrieren, &QPushButton::clicked, this, [this] { B_ZentrierenClick(); });
  // Qt emits clicked for the user's clicks but not for setChecked(), so code that switches a radio
  // button has to call the handler itself, as SetFreeScale() and SetPortraitChosen() do.
  connect(RB_1zu1, &QRadioButton::clicked, this, [this] { RB_1zu1Click(); });
  connect(RB_Frei, &QRadioButton::clicked, this, [this] { RB_FreiClick(); });
  connect(RB_Hoch, &QRadioButton::clicked, this, [this] { RB_HochClick(); });
  connect(RB_Quer, &QRadioButton::clicked, this, [this] { RB_QuerClick(); });
  connect(CB_BlattAnzeigen, &QCheckBox::clicked, this, [this] { RepaintPreview(); });
  // The track bar and the spin edit follow each other, also when set by the program.
  connect(TB_Prozent, &QSlider::valueChanged, this, [this](int v) {
    // The two controls do not chase each other endlessly, because setValue() with the present
    // value emits nothing. Typing 150 moves the slider to 150, the slider sets the spin box to the
    // 150 it already has, and one repaint is requested.
    SE_Prozent->setValue(v);
    RepaintPreview();
  });
  connect(SE_Prozent, &QSpinBox::valueChanged, this, [this](int v) { TB_Prozent->setValue(v); });
  // A click on a tab goes through SelectTab() as well, so the handler and tabIndex_ are served the
  // same way as for a selection by the program.
  connect(Tabs, &QTabBar::currentChanged, this, [this](int index) { SelectTab(index); });
}

void TDruckVorschau::PlaceHelpButton() {
  // In an area 600 pixels wide the 24 pixel button goes to x = 600 - 24 - 4 = 572.
  if (SpeedButton1 && P_Seite) SpeedButton1->move(P_Seite->width() - SpeedButton1->width() - 4, 4);
  if (SpeedButton1) SpeedButton1->raise();
}

void TDruckVorschau::SetSprache() {
  // BuildControls() has already written the German texts, so only English has anything to replace.
  if (!English()) return;
  setWindowTitle("Preview");
  GroupBox1->setTitle("Scale");
  RB_Frei->setText("User");
  B_Zentrieren->setText("C&entre");
  B_Print->setText("&Print");
  B_Close->setText("&Close");
  GroupBox2->setTitle("Orientation");
  RB_Hoch->setText("P&ortrait");
  RB_Quer->setText("&Landscape");
  CB_BlattAnzeigen->setText("Pagesize");
  GroupBox3->setTitle("Printing");
  RB_Aktuell->setText("Page");
  RB_All->setText("All pages");
}

void TDruckVorschau::SetPrintDevice(std::unique_ptr<TPrintDevice> device) {
  // A null device is ignored, which keeps device_ non-null; the other methods use it without a
  // test.
  if (!device) return;
  device_ = std::move(device);
  // The numbers read so far belong to the old printer, so no layout or preview is made from them
  // until ReadPrinter() succeeds again.
  printerRead_ = false;
}

// ---- Tabs ----

void TDruckVorschau::SetTabs(const std::vector<std::string>& names) {
  // QTabBar selects the first tab added to an empty bar and emits currentChanged; unblocked, that
  // would run OnTabChange while the list is still being filled.
  const QSignalBlocker block(Tabs);
  while (Tabs->count() > 0) Tabs->removeTab(0);
  for (const std::string& n : names) Tabs->addTab(gdi::Cp1252ToQString(n));
  // With -1 here the next SelectTab() of an existing tab counts as a change, even for the tab
  // shown last time, and so its handler runs.
  tabIndex_ = -1;
  Tabs->setCurrentIndex(-1);
}

void TDruckVorschau::SelectTab(int index) {
  // An index outside the bar means no tab: with three tabs, 3 becomes -1.
  if (index < 0 || index >= Tabs->count()) index = -1;
  if (index != tabIndex_) {
    // The handler sees the tab being left as the selected one.
    if (OnTabChange) OnTabChange(index);
    tabIndex_ = index;
  }
  // The bar is brought in line with tabIndex_ without a signal, which would otherwise lead back
  // into this method.
  const QSignalBlocker block(Tabs);
  Tabs->setCurrentIndex(tabIndex_);
}

// ---- Settings of the shown page ----

int TDruckVorschau::Percent() const {
  return TB_Prozent->value();
}

void TDruckVorschau::SetPercent(int percent) {
  // The slider clamps to its range, so 500 becomes 400. A changed value also reaches the spin box
  // and requests a repaint; an unchanged one does neither.
  TB_Prozent->setValue(percent);
}

bool TDruckVorschau::FreeScale() const {
  return RB_Frei->isChecked();
}

void TDruckVorschau::SetFreeScale(bool on) {
  if (on) {
    RB_Frei->setChecked(true);
    RB_FreiClick();
  } else {
    RB_1zu1->setChecked(true);
    RB_1zu1Click();
  }
}

bool TDruckVorschau::PortraitChosen() const {
  return RB_Hoch->isChecked();
}

// This does more than move the radio button: the handler also turns the printer's page, reads its
// metrics again and lays the paper out.
void TDruckVorschau::SetPortraitChosen(bool on) {
  if (on) {
    RB_Hoch->setChecked(true);
    RB_HochClick();
  } else {
    RB_Quer->setChecked(true);
    RB_QuerClick();
  }
}

// ---- Printer and paper ----

void TDruckVorschau::ReadPrinter() {
  const TPrinterMetrics m = device_->Metrics();
  // A printer that reports no resolution or no page keeps what was read before.
  if (!m.Usable()) return;
  metrics_ = m;
  // The printer's name replaces the title given by BuildControls() or SetSprache().
  setWindowTitle(gdi::Cp1252ToQString(device_->Name()));
  divisors_ = MarginDivisors(m);
  // Stays true when a later read fails, since the last usable metrics are still in place.
  printerRead_ = true;
}

void TDruckVorschau::LayOutPaper() {
  if (!printerRead_) return;
  layout_ =
      tarvo::LayOutPaper(metrics_.WidthToHeight(), divisors_, P_Seite->width(), P_Seite->height());
  Place(SH_Papier, layout_.Paper);
  Place(SH_Shadow, layout_.Shadow);
  // This size is also an input to the preview scale, so enlarging the window enlarges the drawing
  // while the print offset stays unchanged.
  Place(PB_Seite, layout_.Printable);
  Place(PB_Rahmen, layout_.Frame);
  PlaceHelpButton();
  PB_Seite->update();
}

void TDruckVorschau::OrientationCheck() {
  // The comparison is with the page's own orientation, not with the radio buttons. If the user
  // declines, the printer keeps its orientation and is still read and laid out below.
  if (device_->Portrait() != PagePortrait) {
    // The two sentences stand on two lines.
    const std::string text = English()
                                 ? "The paper format is different from the documents format.\n"
                                   "Change printer setup automatically?"
                                 : "Das Papierformat weicht vom Format des Dokuments ab.\n"
                                   "Druckereinstellung automatisch anpassen?";
    if (win::MessageBox(this, text, "Tarvo", win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES) {
      device_->SetPortrait(PagePortrait);
      if (PagePortrait)
        RB_Hoch->setChecked(true);
      else
        RB_Quer->setChecked(true);
    }
  }
  ReadPrinter();
  LayOutPaper();
}

void TDruckVorschau::FormShow() {
  OrientationCheck();
  // OrientationCheck() sets the radio buttons only after a yes; this makes them match the printer
  // in the other cases too.
  SetPortraitChosen(device_->Portrait());
}

void TDruckVorschau::BeforeShow() {
  // The paper is laid out in the paper area's final size, known before the window shows.
  for (QWidget* w : {static_cast<QWidget*>(this), Panel1, Panel2}) {
    // The order runs from the outside in: the dialog's layout sizes Panel2, and only then can
    // Panel2's layout size the paper area.
    if (w->layout()) w->layout()->activate();
  }
  FormShow();
}

// ---- Painting ----

TPrintScale TDruckVorschau::CurrentPreviewScale() const {
  return PreviewScale(metrics_, PB_Seite->width(), PB_Seite->height(), FreeScale(), Percent());
}

QImage TDruckVorschau::RenderPreview() {
  // At least one pixel each way, because a QImage of no size is null and cannot be painted on.
  QImage image(std::max(PB_Seite->width(), 1), std::max(PB_Seite->height(), 1),
               QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and this white is also the whole result when there is no
  // printer or no page to draw.
  image.fill(Qt::white);
  if (!printerRead_ || !OnPrintPage) return image;
  {
    // The device and the canvas work on the image, so the block ends both before it is returned.
    gdi::RasterDevice device(image);
    gdi::Canvas canvas(device);
    canvas.pen.style = gdi::psSolid;
    const TPrintScale scale = CurrentPreviewScale();
    // The canvas is the paint box's own, so its position is the origin 0, 0.
    OnPrintPage(canvas, {0, 0}, scale.X, scale.Y, OffsetPixels(PrintOffset, scale),
                CB_BlattAnzeigen->isChecked());
    device.Flush();
  }
  return image;
}

void TDruckVorschau::RepaintPreview() {
  PB_Seite->update();
}

// ---- Handlers ----

void TDruckVorschau::PB_SeiteMouseDown(int x, int y) {
  dragging_ = true;
  last_ = {x, y};
}

void TDruckVorschau::PB_SeiteMouseMove(int x, int y) {
  if (!dragging_) return;
  // Each move adds just the step since the previous one. Positions 10, 15 and 18 give steps of 5
  // and 3, together 8; if last_ stayed at 10, the second step would count as 8 and the drawing
  // would run ahead of the mouse.
  PrintOffset = DraggedOffset(PrintOffset, last_, {x, y}, CurrentPreviewScale());
  last_ = {x, y};
  // repaint() paints at once, where update() would wait for the event loop, so the drawing keeps
  // up with the drag.
  PB_Seite->repaint();
}

void TDruckVorschau::PB_SeiteMouseUp() {
  dragging_ = false;
}

void TDruckVorschau::B_ZentrierenClick() {
  // DrawingExtent must already belong to the shown page; the main window fills it whenever it
  // loads one.
  PrintOffset =
      CentredOffset(DrawingExtent, CurrentPreviewScale(), PB_Seite->width(), PB_Seite->height());
  RepaintPreview();
}

void TDruckVorschau::RB_HochClick() {
  // The printer is turned before it is read, as the metrics have to describe the new orientation.
  device_->SetPortrait(true);
  ReadPrinter();
  LayOutPaper();
}

void TDruckVorschau::RB_QuerClick() {
  device_->SetPortrait(false);
  ReadPrinter();
  LayOutPaper();
}

void TDruckVorschau::RB_1zu1Click() {
  // The percentage is only locked, not reset, so switching back to the free scale finds the old
  // value.
  TB_Prozent->setEnabled(false);
  SE_Prozent->setEnabled(false);
  RepaintPreview();
}

void TDruckVorschau::RB_FreiClick() {
  TB_Prozent->setEnabled(true);
  SE_Prozent->setEnabled(true);
  RepaintPreview();
}

void TDruckVorschau::B_SetupClick() {
  // Setup may have chosen another printer or orientation, so the check, the reading and the layout
  // all run again.
  if (device_->SetupDialog(this)) OrientationCheck();
}

bool TDruckVorschau::OutputToPrinter() {
  const std::string title = Tabs->count() > 0 && tabIndex_ >= 0
                                ? "Tarvo - " + gdi::QStringToCp1252(Tabs->tabText(tabIndex_))
                                : "Tarvo";
  // Without a page callback the job function returns true, so no error box appears.
  if (PrintPageJob(*device_, title, OnPrintPage, FreeScale(), Percent(), PrintOffset)) return true;
  win::MessageBox(this,
                  English() ? "The printer could not be opened."
                            : gdi::QStringToCp1252(U("Der Drucker konnte nicht geöffnet werden.")),
                  "Tarvo", win::MB_OK | win::MB_ICONERROR);
  return false;
}

bool TDruckVorschau::B_PrintClick() {
  if (RB_Aktuell->isChecked()) return OutputToPrinter();
  const int before = tabIndex_;
  bool ok = true;
  device_->BeginRun();
  for (int i = 0; i < Tabs->count() && ok; ++i) {
    // Selecting the tab runs OnTabChange, through which the owner loads that page's callback and
    // settings; OutputToPrinter() then prints whatever is loaded.
    SelectTab(i);
    ok = OutputToPrinter();
  }
  // Reached after a failed page as well, so the run is closed and the tab shown before comes back
  // in either case.
  device_->EndRun();
  SelectTab(before);
  return ok;
}

}  // namespace tarvo
