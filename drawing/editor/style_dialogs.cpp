/*
 * Implements the dialogs that edit an element's pen, fill and line style, with the colour chooser,
 * colour panels, style lists and previews they share. A dialog is filled by LoadFromElement, run
 * by Execute and read back by StoreToElement; in between the chosen values live in the controls
 * and in the dialog's colour fields, and the element stays unchanged. Each dialog loads the 16
 * custom colours from a text file when it is built and writes them back when Execute ends. Colours
 * are held in the gdi byte order and converted only at the border to Qt.
 */
#include "drawing/editor/style_dialogs.h"

#include <unistd.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "drawing/model/element.h"
#include "drawing/model/globals.h"
#include "drawing/model/polyline.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/programfolder.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// The gdi colour has red in its lowest byte and blue in its third: 0x0000FF becomes pure red, not
// blue.
QColor ToQ(gdi::Color c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
// Reverses ToQ; the alpha of the Qt colour is dropped.
gdi::Color FromQ(const QColor& q) {
  return gdi::Color(q.red()) | (gdi::Color(q.green()) << 8) | (gdi::Color(q.blue()) << 16);
}

// One path for the whole process, kept in a function-local static; empty means that none was set.
std::string& BoundColorsFile() {
  static std::string path;
  return path;
}

// Slots 0 to 15 are named ColorA to ColorP.
std::string SlotName(int i) {
  return std::string("Color") + char('A' + i);
}

// The slot of a line's name, or -1.
int SlotOf(std::string_view name) {
  // The name must be exactly "Color" and one letter from A to P, in either case: "colorc" gives 2.
  // A space before the equals sign makes it seven characters, so the line is not recognised.
  if (name.size() != 6) return -1;
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.compare(0, 5, "color") != 0) return -1;
  const int i = lower[5] - 'a';
  return i >= 0 && i < 16 ? i : -1;
}

// Reads hexadecimal digits into a gdi colour. An empty value or a foreign character, such as a
// leading space, gives no colour. In "ff8000" the first pair is blue and the last is red, as the
// number is in gdi order.
std::optional<gdi::Color> ParseColor(std::string_view v) {
  while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.remove_suffix(1);
  // Eight digits fill 32 bits; longer values are refused instead of shifting digits out.
  if (v.empty() || v.size() > 8) return std::nullopt;
  gdi::Color c = 0;
  for (char ch : v) {
    int d;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    else
      return std::nullopt;
    c = (c << 4) | gdi::Color(d);
  }
  // Seventh and eighth digits are accepted but dropped: "12ff8000" gives 0xFF8000.
  return c & 0xFFFFFF;
}

// A file that cannot be opened gives an empty list, so loading finds no colours and saving starts
// from nothing.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A colours file is a few hundred bytes; a huge file is not one.
  std::size_t total = 0;
  while (in && std::getline(in, line) && total < (1u << 20)) {
    total += line.size() + 1;
    // Binary mode leaves the carriage return at the line's end. It is taken off here because
    // SaveCustomColors ends each line with its own, which would otherwise double at every save.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The Qt pattern of a hatched brush style; solid for every other style.
Qt::BrushStyle PatternOf(int style) {
  switch (style) {
    case gdi::bsHorizontal:
      return Qt::HorPattern;
    case gdi::bsVertical:
      return Qt::VerPattern;
    case 4:
      return Qt::FDiagPattern;
    case 5:
      return Qt::BDiagPattern;
    case gdi::bsCross:
      return Qt::CrossPattern;
    case 7:
      return Qt::DiagCrossPattern;
    // The clear style lands here too, so TShapePreview tests for it before asking for a pattern.
    default:
      return Qt::SolidPattern;
  }
}

// Draws one row of the fill list. At 64 x 24 the outline runs from (4, 4) to (59, 19), which
// leaves four transparent pixels on every side, since a one-pixel outline reaches one pixel beyond
// the rectangle's width and height.
QPixmap FillStyleSwatch(std::uint8_t style, QSize size, bool enabled) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QColor ink = enabled ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
  p.setPen(QPen(ink, 1));
  QBrush b(ink);
  b.setStyle(PatternOf(style));
  p.setBrush(b);
  p.drawRect(QRect(4, 4, size.width() - 9, size.height() - 9));
  return pm;
}

// The dash lengths of the platform's cosmetic pens, in pixels.
QVector<qreal> DashOf(int pattern) {
  switch (pattern) {
    case 1:
      return {1, 2};
    case 2:
      return {6, 2};
    case 3:
      return {6, 2, 1, 2};
    case 4:
      return {6, 2, 1, 2, 1, 2};
    // An empty list stands for a solid line; pattern 0 comes here.
    default:
      return {};
  }
}

QPen PatternPen(const QColor& c, int pattern) {
  QPen pen(c, 1);
  const QVector<qreal> d = DashOf(pattern);
  // Qt measures dashes in pen widths, so the lengths are pixels only because the pen is 1 wide.
  if (!d.isEmpty()) pen.setDashPattern(d);
  return pen;
}

QPixmap DashSwatch(int pattern, QSize size, bool enabled) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(PatternPen(enabled ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0), pattern));
  const int y = size.height() / 2;
  p.drawLine(4, y, size.width() - 4, y);
  // The thickness comes from a second line one pixel lower; a pen of width 2 would double the dash
  // lengths as well.
  p.drawLine(4, y + 1, size.width() - 4, y + 1);
  return pm;
}

QSpinBox* WidthEdit(QWidget* parent) {
  auto* se = new QSpinBox(parent);
  se->setObjectName(QStringLiteral("SE_Breite"));
  se->setRange(0, MaxPenWidth);
  return se;
}

// Creates both buttons and stores them in the caller's pointers. OK is the default button, and the
// two end the dialog with accepted or rejected.
void OkCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("&OK"), d);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("&Abbrechen"), d);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// The row has no parent yet; the dialog takes it over with addLayout. The stretch keeps the first
// button left and the others right.
QHBoxLayout* ButtonRow(QPushButton* left, QPushButton* ok, QPushButton* cancel, QPushButton* help) {
  auto* row = new QHBoxLayout;
  row->addWidget(left);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

// The drop-down rows of the two style lists, drawn as the lists' owners draw them: a swatch per
// row at the list's fixed row height, grey when disabled; a dash row turns white when selected.
class TStyleRowDelegate : public QStyledItemDelegate {
 public:
  TStyleRowDelegate(QObject* parent, bool dashes, int rowHeight)
      : QStyledItemDelegate(parent), dashes_(dashes), rowHeight_(rowHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {std::max(option.rect.width(), 72), rowHeight_};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QRect r = option.rect;
    // The painter belongs to the list view and serves other rows too, so the pen set here must not
    // outlast this row.
    p->save();
    p->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QColor ink = !enabled                ? QColor(0xC0, 0xC0, 0xC0)
                       : (dashes_ && selected) ? QColor(Qt::white)
                                               : QColor(Qt::black);
    if (dashes_) {
      // The row number is itself the dash pattern; fill rows have to be translated through
      // FillStyleOfIndex.
      p->setPen(PatternPen(ink, index.row()));
      const int y = r.top() + r.height() / 2;
      p->drawLine(r.left() + 4, y, r.right() - 4, y);
      p->drawLine(r.left() + 4, y + 1, r.right() - 4, y + 1);
    } else {
      const QPixmap swatch =
          FillStyleSwatch(FillStyleOfIndex(index.row()).value_or(0), r.size(), enabled);
      p->drawPixmap(r.topLeft(), swatch);
    }
    p->restore();
  }

 private:
  bool dashes_;
  int rowHeight_;
};

// The line preview: the pattern in the line colour over every pixel row, its gaps showing the
// second colour or the button face.
class TLinePreview : public QWidget {
 public:
  // Keeps a reference to the dialog and reads its controls at each paint, so nothing needs to be
  // copied when a setting changes.
  TLinePreview(QWidget* parent, TLineDlg& dlg) : QWidget(parent), dlg_(dlg) {
    setMinimumSize(120, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor back =
        dlg_.CB_Zweifarbig->isChecked() ? ToQ(dlg_.SecondColor) : palette().color(QPalette::Button);
    p.fillRect(rect(), back);
    // With no entry chosen the index is -1, which is drawn as a solid line.
    const int pattern = std::max(dlg_.CB_Stil->currentIndex(), 0);
    p.setPen(PatternPen(ToQ(dlg_.LineColor), pattern));
    // Every row starts the pattern at x = 0, so the dashes line up into vertical bars.
    for (int y = 0; y < height(); ++y) p.drawLine(0, y, width(), y);
  }

 private:
  TLineDlg& dlg_;
};

}  // namespace

// ---- Custom colours ----

std::string CustomColorsFile() {
  // A path set by SetCustomColorsFile wins over the search in the program folder. Callers take an
  // empty result as no file, and then neither load nor save.
  if (!BoundColorsFile().empty()) return BoundColorsFile();
  return vcl::FindFileNoCase(vcl::ProgramFolder(), "COLORS.DAT");
}

// An empty path brings back the search in the program folder. A dialog asks for the path when
// built and again after it has run.
void SetCustomColorsFile(std::string path) {
  BoundColorsFile() = std::move(path);
}

// Slots start without a colour and stay so when the file is missing. Lines without an equals sign
// or with an unknown name are skipped.
TCustomColors LoadCustomColors(const std::string& path) {
  TCustomColors colors;
  for (const std::string& line : ReadLines(path)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const int slot = SlotOf(std::string_view(line).substr(0, eq));
    if (slot >= 0) colors[std::size_t(slot)] = ParseColor(std::string_view(line).substr(eq + 1));
  }
  return colors;
}

// Rewrites the slot lines where they stand and keeps unrelated lines in place; slots that have no
// line yet are appended in order. Returns false when the file could not be written or replaced.
bool SaveCustomColors(const std::string& path, const TCustomColors& colors) {
  std::vector<std::string> lines = ReadLines(path);
  std::array<bool, 16> written{};
  auto value = [&](int i) {
    std::string s = SlotName(i) + "=";
    // A slot without a colour is written as a bare "ColorC=", which ParseColor reads back as no
    // colour. Pure red in slot A becomes "ColorA=0000ff".
    if (const auto& c = colors[std::size_t(i)]) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.6x", unsigned(*c));
      s += buf;
    }
    return s;
  };
  for (std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const int slot = SlotOf(std::string_view(line).substr(0, eq));
    if (slot < 0 || written[std::size_t(slot)]) continue;
    line = value(slot);
    written[std::size_t(slot)] = true;
  }
  for (int i = 0; i < 16; ++i)
    if (!written[std::size_t(i)]) lines.push_back(value(i));
  // The temporary file lies beside the target, so the rename stays on one file system and the old
  // file remains whole until the new one is complete.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    // Buffered output may fail only when it is flushed, so the flush has to come before the test
    // of the stream.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  // The block above has closed the stream, so all lines are in the file before it takes the
  // target's name.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool TColorDialog::Execute(QWidget* owner) {
  QColorDialog dlg(ToQ(Color), owner);
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  // Qt keeps one set of custom colours per process; each run shows this dialog's set.
  std::array<QRgb, 16> before{};
  for (int i = 0; i < 16; ++i) {
    const auto& c = CustomColors[std::size_t(i)];
    QColorDialog::setCustomColor(i, c ? ToQ(*c) : QColor(Qt::white));
    // Notes each slot as Qt returns it. An unset slot is shown white, and comparing with this copy
    // keeps it unset unless the user changes it.
    before[std::size_t(i)] = QColorDialog::customColor(i).rgb();
  }
  const bool ok = win::ExecModal(dlg) == QDialog::Accepted;
  // Changed custom colours are taken over after Cancel as well; only the chosen colour depends on
  // OK.
  for (int i = 0; i < 16; ++i) {
    const QColor now = QColorDialog::customColor(i);
    if (now.rgb() != before[std::size_t(i)]) CustomColors[std::size_t(i)] = FromQ(now);
  }
  if (ok) Color = FromQ(dlg.currentColor());
  return ok;
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setMinimumSize(40, 20);
  setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(gdi::Color c) {
  color_ = c;
  update();
}

// Reacts to the press of any mouse button, and does nothing when no handler is set.
void TColorPanel::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseDown) OnMouseDown();
}

void TColorPanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(contentsRect(), ToQ(color_));
  // QFrame::paintEvent opens its own painter on this widget, and Qt allows only one at a time, so
  // this one must end first. The frame is then drawn after the colour.
  p.end();
  QFrame::paintEvent(event);
}

// ---- Fill style list ----

namespace {
// Brush styles in the order of the list's rows: row 1 is style 5, for example. Style 1 has no row,
// so IndexOfFillStyle gives -1 for it. The order must match the swatches, which are built from
// this same array.
constexpr std::array<std::uint8_t, 7> FillStyles = {0, 5, 4, 7, 2, 3, 6};
}

// No row chosen (-1) or a row past the end gives no value; callers then keep a style they already
// have or fall back to 0.
std::optional<std::uint8_t> FillStyleOfIndex(int index) {
  if (index < 0 || index >= int(FillStyles.size())) return std::nullopt;
  return FillStyles[std::size_t(index)];
}

int IndexOfFillStyle(std::uint8_t brushStyle) {
  for (std::size_t i = 0; i < FillStyles.size(); ++i)
    if (FillStyles[i] == brushStyle) return int(i);
  return -1;
}

TShapePreview::TShapePreview(QWidget* parent) : QWidget(parent) {
  setMinimumSize(80, 60);
}

void TShapePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Qt draws a pen of width 0 as a one-pixel line, so a width of 0 has to turn the pen off
  // explicitly.
  if (PenClear || PenWidth <= 0) {
    p.setPen(Qt::NoPen);
  } else {
    p.setPen(QPen(ToQ(PenColor), PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  }
  QBrush b(ToQ(BrushColor));
  if (BrushStyle == gdi::bsClear) {
    b = Qt::NoBrush;
  } else {
    b.setStyle(PatternOf(BrushStyle));
  }
  p.setBrush(b);
  // Qt centres the pen on the rectangle's edge, so half its width needs room outside. Width 10
  // gives a margin of 13; from 20 on the margin stays at 18.
  const int m = 8 + std::min(PenWidth, 20) / 2;
  p.drawRect(rect().adjusted(m, m, -m, -m));
}

// ---- TLuFDlg ----

TLuFDlg::TLuFDlg(QWidget* parent) : TTarvoDialog(parent, LuFDlgHelpId) {
  setWindowTitle(QStringLiteral("Stift und Pinsel"));
  GB_Umriss = new QGroupBox(QStringLiteral("Stift (Umriss)"), this);
  L_Breite = new QLabel(QStringLiteral("Breite:"), GB_Umriss);
  SE_Breite = WidthEdit(GB_Umriss);
  Label1 = new QLabel(QStringLiteral("1/10 mm"), GB_Umriss);
  L_Farbe = new QLabel(QStringLiteral("Farbe:"), GB_Umriss);
  P_Farbe = new TColorPanel(GB_Umriss);
  P_Farbe->SetColor(PenColor);
  CB_NoLine = new QCheckBox(QStringLiteral("&Kein Umriss"), GB_Umriss);
  auto* g1 = new QGridLayout(GB_Umriss);
  g1->addWidget(L_Breite, 0, 0);
  g1->addWidget(SE_Breite, 0, 1);
  g1->addWidget(Label1, 0, 2);
  g1->addWidget(L_Farbe, 1, 0);
  g1->addWidget(P_Farbe, 1, 1);
  g1->addWidget(CB_NoLine, 2, 0, 1, 3);

  GB_Fuellung = new QGroupBox(QStringLiteral("Pinsel (Füllung)"), this);
  L_FFarbe = new QLabel(QStringLiteral("Farbe:"), GB_Fuellung);
  P_FFarbe = new TColorPanel(GB_Fuellung);
  P_FFarbe->SetColor(FillColor);
  L_Stil = new QLabel(QStringLiteral("Stil:"), GB_Fuellung);
  CB_Style = new QComboBox(GB_Fuellung);
  CB_Style->setObjectName(QStringLiteral("CB_Style"));
  CB_Style->setIconSize(QSize(64, 24));
  for (std::uint8_t s : FillStyles) {
    // Each entry has a picture for the enabled and for the disabled list, and no text; the row is
    // known by its index alone.
    QIcon icon;
    icon.addPixmap(FillStyleSwatch(s, QSize(64, 24), true), QIcon::Normal);
    icon.addPixmap(FillStyleSwatch(s, QSize(64, 24), false), QIcon::Disabled);
    CB_Style->addItem(icon, QString());
  }
  CB_Style->setItemDelegate(new TStyleRowDelegate(CB_Style, false, 24));
  // Adding the first item selects it, so the choice is cleared here. Until a row is chosen, the
  // preview and StoreToElement leave the element's own style in force.
  CB_Style->setCurrentIndex(-1);
  CB_NoFill = new QCheckBox(QStringLiteral("K&eine Füllung"), GB_Fuellung);
  auto* g2 = new QGridLayout(GB_Fuellung);
  g2->addWidget(L_FFarbe, 0, 0);
  g2->addWidget(P_FFarbe, 0, 1);
  g2->addWidget(L_Stil, 1, 0);
  g2->addWidget(CB_Style, 1, 1);
  g2->addWidget(CB_NoFill, 2, 0, 1, 2);

  GB_Vorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
  SH_Vorschau = new TShapePreview(GB_Vorschau);
  (new QVBoxLayout(GB_Vorschau))->addWidget(SH_Vorschau);

  B_Default = new QPushButton(QStringLiteral("&Standard"), this);
  // Otherwise Enter would press this button while it has the focus, instead of OK.
  B_Default->setAutoDefault(false);
  OkCancel(this, OKBtn, CancelBtn);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(GB_Umriss);
  left->addWidget(GB_Fuellung);
  top->addLayout(left);
  top->addWidget(GB_Vorschau);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(ButtonRow(B_Default, OKBtn, CancelBtn, HelpBtn()));

  P_Farbe->OnMouseDown = [this] { P_FarbeMouseDown(); };
  P_FFarbe->OnMouseDown = [this] { P_FFarbeMouseDown(); };
  connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
  // valueChanged also fires when code sets the width, but activated and clicked fire for the
  // user's actions only. Code that sets the list or the check boxes must therefore call
  // UpdatePreview itself.
  connect(SE_Breite, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(CB_Style, &QComboBox::activated, this, [this] { UpdatePreview(); });
  connect(CB_NoLine, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
  connect(CB_NoFill, &QCheckBox::clicked, this, [this] { UpdatePreview(); });

  if (const std::string file = CustomColorsFile(); !file.empty())
    ColorDialog.CustomColors = LoadCustomColors(file);
  SetSprache();
  UpdatePreview();
}

// Copies the element's values into the controls; the width is clamped to the range of the spin
// box. Setting the width may already refresh the preview with half the values loaded, so the call
// at the end is the one that counts.
void TLuFDlg::LoadFromElement(const TElement& e) {
  SE_Breite->setValue(std::clamp(e.PenWidth, 0, MaxPenWidth));
  PenColor = e.PenColor;
  P_Farbe->SetColor(PenColor);
  CB_NoLine->setChecked(e.NoOutline);
  FillColor = e.FillColor;
  P_FFarbe->SetColor(FillColor);
  CB_NoFill->setChecked(e.NoFill);
  loadedStyle_ = e.BrushStyle;
  // A style without a row does not move the selection. In a new dialog it stays at -1, and
  // loadedStyle_ then supplies the preview's style.
  if (const int i = IndexOfFillStyle(e.BrushStyle); i >= 0) CB_Style->setCurrentIndex(i);
  UpdatePreview();
}

void TLuFDlg::StoreToElement(TElement& e) {
  e.PenWidth = SE_Breite->value();
  e.PenColor = PenColor;
  e.NoOutline = CB_NoLine->isChecked();
  e.FillColor = FillColor;
  e.NoFill = CB_NoFill->isChecked();
  // Without a chosen row the element keeps its brush style, even one the list cannot show.
  if (const auto s = FillStyleOfIndex(CB_Style->currentIndex())) e.BrushStyle = *s;
}

// Pen and fill share one ColorDialog, so its start colour is set before each run. Sharing it also
// lets both choose from the same custom colours.
void TLuFDlg::P_FarbeMouseDown() {
  ColorDialog.Color = PenColor;
  if (ColorDialog.Execute(this)) PenColor = ColorDialog.Color;
  P_Farbe->SetColor(PenColor);
  UpdatePreview();
}

void TLuFDlg::P_FFarbeMouseDown() {
  ColorDialog.Color = FillColor;
  if (ColorDialog.Execute(this)) FillColor = ColorDialog.Color;
  P_FFarbe->SetColor(FillColor);
  UpdatePreview();
}

// Resets the controls only; the element changes when StoreToElement is called. The pen becomes
// black and 0.2 mm wide, and the fill is white and solid but switched off.
void TLuFDlg::B_DefaultClick() {
  SE_Breite->setValue(2);
  PenColor = 0;
  P_Farbe->SetColor(PenColor);
  CB_NoLine->setChecked(false);
  FillColor = 0xFFFFFF;
  P_FFarbe->SetColor(FillColor);
  CB_Style->setCurrentIndex(0);
  CB_NoFill->setChecked(true);
  UpdatePreview();
}

void TLuFDlg::UpdatePreview() {
  SH_Vorschau->PenColor = PenColor;
  SH_Vorschau->PenWidth = SE_Breite->value();
  SH_Vorschau->PenClear = CB_NoLine->isChecked();
  SH_Vorschau->BrushColor = FillColor;
  // With no entry chosen the preview shows the style the element has.
  SH_Vorschau->BrushStyle = FillStyleOfIndex(CB_Style->currentIndex()).value_or(loadedStyle_);
  // Comes after the style is chosen, because the check box overrides whatever the list holds.
  if (CB_NoFill->isChecked()) SH_Vorschau->BrushStyle = gdi::bsClear;
  SH_Vorschau->update();
}

void TLuFDlg::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Pen and brush"));
  GB_Umriss->setTitle(QStringLiteral("Pen (Outline)"));
  GB_Fuellung->setTitle(QStringLiteral("Brush (Fill)"));
  L_Breite->setText(QStringLiteral("Width:"));
  L_Farbe->setText(QStringLiteral("Color:"));
  L_FFarbe->setText(QStringLiteral("Color:"));
  L_Stil->setText(QStringLiteral("Style:"));
  CB_NoLine->setText(QStringLiteral("&No outline"));
  CB_NoFill->setText(QStringLiteral("&No fill"));
  GB_Vorschau->setTitle(QStringLiteral("Preview"));
  B_Default->setText(QStringLiteral("&Default"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

// Saves the custom colours whatever the result, since they are edited independently of this
// dialog's OK. A failed save does not alter the result.
int TLuFDlg::Execute() {
  const int r = TTarvoDialog::Execute();
  if (const std::string file = CustomColorsFile(); !file.empty())
    SaveCustomColors(file, ColorDialog.CustomColors);
  return r;
}

// ---- TLineDlg ----

TLineDlg::TLineDlg(QWidget* parent) : TTarvoDialog(parent, LineDlgHelpId) {
  setWindowTitle(QStringLiteral("Linieneigenschaften"));
  GroupBox1 = new QGroupBox(QStringLiteral("Linie"), this);
  L_Breite = new QLabel(QStringLiteral("Breite:"), GroupBox1);
  SE_Breite = WidthEdit(GroupBox1);
  Label1 = new QLabel(QStringLiteral("1/10 mm"), GroupBox1);
  L_Farbe = new QLabel(QStringLiteral("Farbe:"), GroupBox1);
  P_Farbe = new TColorPanel(GroupBox1);
  P_Farbe->SetColor(LineColor);
  L_Stil = new QLabel(QStringLiteral("Stil:"), GroupBox1);
  CB_Stil = new QComboBox(GroupBox1);
  CB_Stil->setObjectName(QStringLiteral("CB_Stil"));
  CB_Stil->setIconSize(QSize(64, 14));
  // Five rows for patterns 0 to 4; the row index is the value stored in the element's DashPattern.
  for (int i = 0; i < 5; ++i) {
    QIcon icon;
    icon.addPixmap(DashSwatch(i, QSize(64, 14), true), QIcon::Normal);
    icon.addPixmap(DashSwatch(i, QSize(64, 14), false), QIcon::Disabled);
    CB_Stil->addItem(icon, QString());
  }
  CB_Stil->setItemDelegate(new TStyleRowDelegate(CB_Stil, true, 14));
  CB_Stil->setCurrentIndex(0);
  CB_Zweifarbig = new QCheckBox(QStringLiteral("2-farbig:"), GroupBox1);
  P_ExFarbe = new TColorPanel(GroupBox1);
  P_ExFarbe->SetColor(SecondColor);
  auto* g = new QGridLayout(GroupBox1);
  g->addWidget(L_Breite, 0, 0);
  g->addWidget(SE_Breite, 0, 1);
  g->addWidget(Label1, 0, 2);
  g->addWidget(L_Farbe, 1, 0);
  g->addWidget(P_Farbe, 1, 1);
  g->addWidget(L_Stil, 2, 0);
  g->addWidget(CB_Stil, 2, 1, 1, 2);
  g->addWidget(CB_Zweifarbig, 3, 0);
  g->addWidget(P_ExFarbe, 3, 1);

  GroupBox2 = new QGroupBox(QStringLiteral("Vorschau"), this);
  // The preview reads CB_Stil and CB_Zweifarbig when it paints, so both must exist before the
  // dialog is shown.
  PB_Vorschau = new TLinePreview(GroupBox2, *this);
  (new QVBoxLayout(GroupBox2))->addWidget(PB_Vorschau);

  B_Default = new QPushButton(QStringLiteral("&Standard"), this);
  B_Default->setAutoDefault(false);
  OkCancel(this, OKBtn, CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(GroupBox2);
  layout->addLayout(ButtonRow(B_Default, OKBtn, CancelBtn, HelpBtn()));

  P_Farbe->OnMouseDown = [this] { P_FarbeMouseDown(); };
  P_ExFarbe->OnMouseDown = [this] {
    if (P_ExFarbe->isEnabled()) P_ExFarbeMouseDown();
  };
  connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
  connect(SE_Breite, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(CB_Stil, &QComboBox::activated, this, [this] { UpdatePreview(); });
  connect(CB_Zweifarbig, &QCheckBox::clicked, this, [this] { UpdatePreview(); });

  if (const std::string file = CustomColorsFile(); !file.empty())
    ColorDialog.CustomColors = LoadCustomColors(file);
  SetSprache();
}

void TLineDlg::LoadFromElement(const TElement& e) {
  SE_Breite->setValue(std::clamp(e.PenWidth, 0, MaxPenWidth));
  // A pattern above 4 has no row and clears the choice: 7 gives -1, the preview draws a solid
  // line, and StoreToElement leaves the 7 in place.
  CB_Stil->setCurrentIndex(e.DashPattern <= 4 ? int(e.DashPattern) : -1);
  LineColor = e.PenColor;
  P_Farbe->SetColor(LineColor);
  // Only a polyline carries a second colour, and Kind is what makes the cast valid. For other
  // elements the two controls are disabled and keep the values they had.
  const bool polyline = e.Kind == ekPolyline;
  if (polyline) {
    const auto& p = static_cast<const TPolyline&>(e);
    SecondColor = p.SecondColor;
    P_ExFarbe->SetColor(SecondColor);
    CB_Zweifarbig->setChecked(p.TwoColour);
  }
  CB_Zweifarbig->setEnabled(polyline);
  P_ExFarbe->setEnabled(polyline);
  UpdatePreview();
}

void TLineDlg::StoreToElement(TElement& e) {
  e.PenWidth = SE_Breite->value();
  e.PenColor = LineColor;
  if (const int i = CB_Stil->currentIndex(); i >= 0 && i <= 4) e.DashPattern = std::uint8_t(i);
  // The same test as on loading, so the second colour is never written to an element without one.
  if (e.Kind == ekPolyline) {
    auto& p = static_cast<TPolyline&>(e);
    p.SecondColor = SecondColor;
    p.TwoColour = CB_Zweifarbig->isChecked();
  }
}

void TLineDlg::P_FarbeMouseDown() {
  ColorDialog.Color = LineColor;
  if (ColorDialog.Execute(this)) LineColor = ColorDialog.Color;
  P_Farbe->SetColor(LineColor);
  UpdatePreview();
}

void TLineDlg::P_ExFarbeMouseDown() {
  ColorDialog.Color = SecondColor;
  if (ColorDialog.Execute(this)) SecondColor = ColorDialog.Color;
  P_ExFarbe->SetColor(SecondColor);
  UpdatePreview();
}

void TLineDlg::B_DefaultClick() {
  SE_Breite->setValue(2);
  LineColor = 0;
  P_Farbe->SetColor(LineColor);
  // Red in the gdi byte order.
  SecondColor = 0x0000FF;
  P_ExFarbe->SetColor(SecondColor);
  CB_Stil->setItemDelegate(new TStyleRowDelegate(CB_Stil, true, 14));
  CB_Stil->setCurrentIndex(0);
  CB_Zweifarbig->setChecked(false);
  UpdatePreview();
}

void TLineDlg::UpdatePreview() {
  // Asks for a repaint only; the preview fetches the current values from the dialog itself.
  PB_Vorschau->update();
}

void TLineDlg::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Line properties"));
  GroupBox1->setTitle(QStringLiteral("Line"));
  L_Breite->setText(QStringLiteral("Width:"));
  L_Farbe->setText(QStringLiteral("Color:"));
  L_Stil->setText(QStringLiteral("Style:"));
  CB_Zweifarbig->setText(QStringLiteral("2-Colored:"));
  GroupBox2->setTitle(QStringLiteral("Preview"));
  B_Default->setText(QStringLiteral("&Default"));
  OKBtn->setText(QStringLiteral("&OK"));
  CancelBtn->setText(QStringLiteral("&Cancel"));
}

int TLineDlg::Execute() {
  const int r = TTarvoDialog::Execute();
  // The path is looked up again after the run, so the colours go to the file that is current now.
  if (const std::string file = CustomColorsFile(); !file.empty())
    SaveCustomColors(file, ColorDialog.CustomColors);
  return r;
}

}  // namespace tarvo
