// The components list (bill of materials) of one or more pages and its window.
#include "drawing/editor/components_list.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/designator.h"
#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/gdi/printer.h"
#include "platform/vcl/stream.h"
#include "platform/win/modal.h"

namespace tarvo {

namespace {

constexpr int HelpComponentsList = 5700;
// Where a block of RichEdit keeps its indent and tabs in points, so they come back exactly.
constexpr int IndentProperty = QTextFormat::UserProperty + 1;
constexpr int TabsProperty = QTextFormat::UserProperty + 2;
// A components list is a few kilobytes; a file far larger is not read.
constexpr qint64 MaxRtfFileBytes = 8 << 20;

// Turns Windows-1252 bytes into RTF text. Backslash and braces get a backslash in front, since
// they are RTF syntax, and bytes outside printable ASCII become a hex escape: 0xFC is written as
// \'fc.
std::string Escaped(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Unsigned, because a signed char would make bytes from 0x80 up negative, and both the range
  // test and the hex index would go wrong.
  for (unsigned char ch : text) {
    if (ch == '\\' || ch == '{' || ch == '}') {
      out += '\\';
      out += char(ch);
    } else if (ch == '\t') {
      // The space ends the control word and is not part of the text; without it a following letter
      // would join the word.
      out += "\\tab ";
    } else if (ch < 0x20 || ch > 0x7E) {
      out += "\\'";
      out += hex[ch >> 4];
      out += hex[ch & 15];
    } else {
      out += char(ch);
    }
  }
  return out;
}

// Takes the text as displayed, not the raw Text. CollectPrefixes sets the name labels anew before
// the lines are built from them.
std::string NameOf(TBauteil& c) {
  return c.NameLabel->DisplayText;
}
std::string ValueOf(TBauteil& c) {
  return c.ValueLabel->DisplayText;
}

QString DateText() {
  // ComponentsListClock replaces the system clock when it is set, which makes the printed date and
  // time predictable.
  const QDateTime now = ComponentsListClock ? ComponentsListClock() : QDateTime::currentDateTime();
  return QLocale().toString(now.date(), QLocale::ShortFormat);
}
QString TimeText() {
  // The long time format of Qt names the time zone; hours, minutes and seconds are what is meant.
  const QDateTime now = ComponentsListClock ? ComponentsListClock() : QDateTime::currentDateTime();
  return now.time().toString(QStringLiteral("HH:mm:ss"));
}

// The list file the user chooses to save into or to open; none when the dialog is cancelled.
std::optional<QString> ChooseRtfFile(QWidget* parent, QFileDialog::AcceptMode mode) {
  QFileDialog dlg(parent);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(mode);
  // Saving accepts a name that does not exist yet; opening insists on an existing file.
  dlg.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
  dlg.setSizeGripEnabled(true);
  dlg.setNameFilter(QStringLiteral("*.RTF *.rtf"));
  // Appended when the typed name has no suffix: "parts" becomes "parts.RTF".
  dlg.setDefaultSuffix(QStringLiteral("RTF"));
  if (win::ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return std::nullopt;
  return dlg.selectedFiles().front();
}

}  // namespace

void TListText::Clear() {
  Paragraphs.clear();
  Font = TListFont{};
  Indent = 0;
  Tabs.clear();
}

// The paragraph takes copies of the current font, indent and tabs. Later changes to them therefore
// affect only paragraphs added afterwards, and a format has to be set before the Add it is meant
// for.
void TListText::Add(std::string text) {
  Paragraphs.push_back({std::move(text), Font, Indent, Tabs});
}

// Works in two passes: the first gathers the distinct fonts and colours in order of first use, the
// second writes the paragraphs with indexes into those tables. The tables must come first in the
// file, because the paragraphs refer to them by number.
std::string WriteRtf(const std::vector<TListParagraph>& paragraphs) {
  std::vector<std::string> faces;
  std::vector<gdi::Color> colors;
  for (const auto& p : paragraphs) {
    if (std::find(faces.begin(), faces.end(), p.Font.Face) == faces.end())
      faces.push_back(p.Font.Face);
    if (std::find(colors.begin(), colors.end(), p.Font.Color) == colors.end())
      colors.push_back(p.Font.Color);
  }
  // An empty list still gets one font and one colour; the header names font 0 as the default, so
  // it has to exist.
  if (faces.empty()) faces.push_back("Arial");
  if (colors.empty()) colors.push_back(0);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < faces.size(); ++i)
    out += "{\\f" + std::to_string(i) + "\\fnil " + Escaped(faces[i]) + ";}";
  // The lone semicolon is entry 0, the automatic colour. The real colours start at 1, which is why
  // the paragraphs write color + 1.
  out += "}{\\colortbl ;";
  for (gdi::Color c : colors) {
    out += "\\red" + std::to_string(gdi::GetRValue(c)) + "\\green" +
           std::to_string(gdi::GetGValue(c)) + "\\blue" + std::to_string(gdi::GetBValue(c)) + ";";
  }
  out += "}\n";
  for (const auto& p : paragraphs) {
    // Both searches succeed, since the first pass entered the font and colour of each paragraph.
    const auto face = std::find(faces.begin(), faces.end(), p.Font.Face) - faces.begin();
    const auto color = std::find(colors.begin(), colors.end(), p.Font.Color) - colors.begin();
    // RTF measures indents and tabs in twentieths of a point, so an indent of 50 becomes \li1000.
    // \pard clears the indent and tabs of the paragraph before, which would otherwise carry over.
    out += "\\pard\\li" + std::to_string(p.Indent * 20);
    for (int t : p.Tabs) out += "\\tx" + std::to_string(t * 20);
    // Font sizes are in half points: 14 becomes \fs28. \plain switches off bold, italic and
    // underline from the previous paragraph, so just the styles that are set need writing.
    out += "\\plain\\f" + std::to_string(face) + "\\fs" + std::to_string(p.Font.Size * 2);
    if (p.Font.Bold) out += "\\b";
    if (p.Font.Italic) out += "\\i";
    if (p.Font.Underline) out += "\\ul";
    // The space ends the colour number. Without it a text beginning with a digit would be read as
    // part of it.
    out += "\\cf" + std::to_string(color + 1) + " " + Escaped(p.Text) + "\\par\n";
  }
  out += "}\n";
  return out;
}

// ---- The window ----

TSListForm::TSListForm(QWidget* parent) : TTarvoDialog(parent, HelpComponentsList) {
  setObjectName(QStringLiteral("SListForm"));
  setWindowTitle(QStringLiteral("St\u00FCckliste"));
  RichEdit = new QTextEdit(this);
  RichEdit->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The Tab key types a tab into the list, where tabs separate the columns, instead of moving the
  // focus.
  RichEdit->setTabChangesFocus(false);
  RichEdit->setPlainText(QStringLiteral("RichEdit"));
  B_Open = new QPushButton(QStringLiteral("\u00D6&ffnen..."), this);
  B_Save = new QPushButton(QStringLiteral("&Speichern..."), this);
  B_Print = new QPushButton(QStringLiteral("&Drucken..."), this);
  B_Kopieren = new QPushButton(QStringLiteral("&Zwischenablage"), this);
  BitBtn4 = new QPushButton(QStringLiteral("S&chlie\u00DFen"), this);
  GroupBox1 = new QGroupBox(QStringLiteral("Rand f\u00FCr Ausdruck"), this);
  Label1 = new QLabel(QStringLiteral("Oben:"), GroupBox1);
  SE_Oben = new QSpinBox(GroupBox1);
  // Both margins are in millimetres; PrintTo converts them to printer pixels.
  SE_Oben->setRange(0, 99);
  SE_Oben->setValue(10);
  Label2 = new QLabel(QStringLiteral("Links:"), GroupBox1);
  SE_Links = new QSpinBox(GroupBox1);
  SE_Links->setRange(0, 99);
  SE_Links->setValue(20);
  GroupBox2 = new QGroupBox(QStringLiteral("Optionen"), this);
  RB_Dateidaten = new QCheckBox(QStringLiteral("&Dateidaten"), GroupBox2);
  RB_Werte = new QCheckBox(QStringLiteral("&Werte zusammenfassen"), GroupBox2);
  GroupBox3 = new QGroupBox(QStringLiteral("Gruppen sortieren"), this);
  RB_Anzahl = new QRadioButton(QStringLiteral("&Anzahl"), GroupBox3);
  RB_Alphabet = new QRadioButton(QStringLiteral("Al&phabetisch"), GroupBox3);
  RB_Alphabet->setChecked(true);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);

  auto* g1 = new QGridLayout(GroupBox1);
  g1->addWidget(Label1, 0, 0);
  g1->addWidget(SE_Oben, 0, 1);
  g1->addWidget(Label2, 1, 0);
  g1->addWidget(SE_Links, 1, 1);
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->addWidget(RB_Dateidaten);
  g2->addWidget(RB_Werte);
  auto* g3 = new QVBoxLayout(GroupBox3);
  g3->addWidget(RB_Anzahl);
  g3->addWidget(RB_Alphabet);
  auto* side = new QVBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(GroupBox3),
                     static_cast<QWidget*>(GroupBox1)})
    side->addWidget(w);
  side->addStretch();
  for (QPushButton* b : {B_Open, B_Save, B_Print, B_Kopieren, BitBtn4, HelpBtn()}) {
    // Keeps Enter from pressing one of these buttons as the dialog's default.
    b->setAutoDefault(false);
    side->addWidget(b);
  }
  auto* body = new QHBoxLayout;
  body->addWidget(RichEdit, 1);
  body->addLayout(side);
  auto* top = new QVBoxLayout(this);
  top->addLayout(body, 1);
  top->addWidget(StatusBar1);
  resize(640, 480);

  // The clicked signal comes from the user, not from setChecked. For the radio buttons it also
  // means one rebuild per choice, where toggled would fire for both the button switched on and the
  // one switched off.
  connect(RB_Dateidaten, &QCheckBox::clicked, this, [this] { RB_WerteClick(); });
  connect(RB_Werte, &QCheckBox::clicked, this, [this] { RB_WerteClick(); });
  connect(RB_Anzahl, &QRadioButton::clicked, this, [this] { RB_WerteClick(); });
  connect(RB_Alphabet, &QRadioButton::clicked, this, [this] { RB_WerteClick(); });
  connect(B_Open, &QPushButton::clicked, this, [this] { B_OpenClick(); });
  connect(B_Save, &QPushButton::clicked, this, [this] { B_SaveClick(); });
  connect(B_Print, &QPushButton::clicked, this, [this] { B_PrintClick(); });
  connect(B_Kopieren, &QPushButton::clicked, this, [this] { B_KopierenClick(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
  connect(RichEdit, &QTextEdit::textChanged, this, [this] { RichEditChange(); });
  SetSprache();
  // The placeholder text was set before the signal was connected, so the line count has to be
  // shown once by hand.
  RichEditChange();
}

void TSListForm::SetSprache() {
  if (Language != 1) return;
  setWindowTitle(QStringLiteral("Components list"));
  GroupBox2->setTitle(QStringLiteral("Options"));
  GroupBox1->setTitle(QStringLiteral("Border for printout"));
  RB_Dateidaten->setText(QStringLiteral("&File data"));
  RB_Werte->setText(QStringLiteral("Collect &values"));
  Label1->setText(QStringLiteral("Top:"));
  Label2->setText(QStringLiteral("Left:"));
  B_Print->setText(QStringLiteral("&Print..."));
  B_Kopieren->setText(QStringLiteral("Clip&board"));
  B_Open->setText(QStringLiteral("&Open..."));
  B_Save->setText(QStringLiteral("&Save..."));
  BitBtn4->setText(QStringLiteral("&Close"));
  GroupBox3->setTitle(QStringLiteral("Sort groups"));
  RB_Anzahl->setText(QStringLiteral("&Quantity"));
  RB_Alphabet->setText(QStringLiteral("&Alphabetical"));
}

// Replaces the document's content with the paragraphs. pixelsPerPoint scales indents and tabs,
// which Qt takes in pixels, while font sizes stay in points and follow the document's paint
// device. On the screen 96 / 72 turns an indent of 30 into 40 pixels.
void FillListDocument(QTextDocument& doc, const std::vector<TListParagraph>& paragraphs,
                      double pixelsPerPoint) {
  doc.clear();
  QTextCursor cursor(&doc);
  bool first = true;
  for (const auto& p : paragraphs) {
    QTextBlockFormat block;
    block.setLeftMargin(p.Indent * pixelsPerPoint);
    QList<QTextOption::Tab> tabs;
    QVariantList tabPoints;
    for (int t : p.Tabs) {
      tabs.append(QTextOption::Tab(t * pixelsPerPoint, QTextOption::LeftTab));
      tabPoints.append(t);
    }
    block.setTabPositions(tabs);
    // The unscaled points go along with the block, because List would otherwise have to round them
    // back from pixels.
    block.setProperty(IndentProperty, p.Indent);
    block.setProperty(TabsProperty, tabPoints);
    QTextCharFormat chars;
    QFont font(gdi::Cp1252ToQString(p.Font.Face));
    // Qt rejects point sizes of 0 or less, so the smallest used is 1.
    font.setPointSize(std::max(p.Font.Size, 1));
    font.setBold(p.Font.Bold);
    font.setItalic(p.Font.Italic);
    font.setUnderline(p.Font.Underline);
    chars.setFont(font);
    chars.setForeground(QColor(gdi::GetRValue(p.Font.Color), gdi::GetGValue(p.Font.Color),
                               gdi::GetBValue(p.Font.Color)));
    // A cleared document already holds one empty block. The first paragraph takes that one over;
    // inserting a block for it would leave a blank line at the top.
    if (first) {
      cursor.setBlockFormat(block);
      // Gives the block itself the font, which is what List reads for a paragraph without text.
      cursor.setBlockCharFormat(chars);
      first = false;
    } else {
      cursor.insertBlock(block, chars);
    }
    cursor.insertText(gdi::Cp1252ToQString(p.Text), chars);
  }
}

void TSListForm::SetList(const std::vector<TListParagraph>& paragraphs) {
  // Points on the screen at 96 pixels per inch.
  FillListDocument(*RichEdit->document(), paragraphs, 96.0 / 72.0);
  // Shows the start of the list after a rebuild, wherever the user had scrolled to.
  RichEdit->verticalScrollBar()->setValue(0);
}

// Reads the paragraphs back from the window, so saving and printing include whatever the user
// typed or changed there.
std::vector<TListParagraph> TSListForm::List() const {
  std::vector<TListParagraph> out;
  for (QTextBlock b = RichEdit->document()->begin(); b.isValid(); b = b.next()) {
    TListParagraph p;
    p.Text = gdi::QStringToCp1252(b.text());
    const QTextBlockFormat bf = b.blockFormat();
    // Blocks that FillListDocument did not make, such as pasted ones, may lack the stored points.
    // Their pixels are converted back at 96 per inch: a margin of 40 gives 30 points.
    p.Indent = bf.hasProperty(IndentProperty) ? bf.intProperty(IndentProperty)
                                              : int(std::lround(bf.leftMargin() * 72.0 / 96.0));
    if (bf.hasProperty(TabsProperty)) {
      for (const QVariant& v : bf.property(TabsProperty).toList()) p.Tabs.push_back(v.toInt());
    } else {
      for (const auto& t : bf.tabPositions())
        p.Tabs.push_back(int(std::lround(t.position * 72.0 / 96.0)));
    }
    // The format of the paragraph's first character stands for the paragraph.
    QTextCharFormat cf = b.charFormat();
    // An empty block has no fragment, so the block's own character format stands in.
    if (b.begin() != b.end() && b.begin().fragment().isValid())
      cf = b.begin().fragment().charFormat();
    const QFont f = cf.font();
    p.Font.Face = gdi::QStringToCp1252(f.family());
    // A font sized in pixels reports -1 as its point size; 8 is used then.
    p.Font.Size = f.pointSize() > 0 ? f.pointSize() : 8;
    p.Font.Bold = f.bold();
    p.Font.Italic = f.italic();
    p.Font.Underline = f.underline();
    const QColor c = cf.foreground().color();
    // Red lies in the lowest byte and blue in the third, so pure red is 0x0000FF and pure blue
    // 0xFF0000.
    p.Font.Color = gdi::Color(c.red() | (c.green() << 8) | (c.blue() << 16));
    out.push_back(std::move(p));
  }
  return out;
}

// All four option and sort buttons end up here. The callback is set just while ShowComponentsList
// runs; it rebuilds the list from the components, so changes typed into the window are replaced.
void TSListForm::RB_WerteClick() {
  if (OnListRefresh) OnListRefresh();
}

// Writes the window's current content. Commit is reached only once the full length has been
// written; a short write returns before it, and exceptions are turned into false so that callers
// have a single failure to handle.
bool TSListForm::SaveToFile(const std::string& path) {
  const std::string bytes = WriteRtf(List());
  try {
    vcl::TAtomicFileStream file(path);
    if (file.Write(bytes.data(), std::int64_t(bytes.size())) != std::int64_t(bytes.size()))
      return false;
    file.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TSListForm::B_SaveClick() {
  const std::optional<QString> file = ChooseRtfFile(this, QFileDialog::AcceptSave);
  if (!file) return;
  const QString& chosen = *file;
  // The path travels as bytes in the file system's encoding, which is separate from the
  // Windows-1252 form used for the message.
  if (!SaveToFile(QFile::encodeName(chosen).toStdString())) {
    // The message is Windows-1252 text; the path is named as the user chose it.
    const std::string shown = gdi::QStringToCp1252(chosen);
    const std::string text = Language == 1
                                 ? "The file " + shown + " could not be written."
                                 : "Die Datei " + shown + " konnte nicht geschrieben werden.";
    win::MessageBox(this, text, "Tarvo", win::MB_OK | win::MB_ICONERROR);
  }
}

// Replaces the window's content only after the file has been read and parsed, so a failure leaves
// the present list as it was. The reason goes to error if the caller passes one.
bool TSListForm::LoadFromFile(const std::string& path, std::string* error) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "cannot be opened";
    return false;
  }
  if (file.size() > MaxRtfFileBytes) {
    if (error) *error = "too large";
    return false;
  }
  // The read is bounded as well, so a file that grows after the size check cannot bring in more
  // than the limit and one byte.
  const QByteArray bytes = file.read(MaxRtfFileBytes + 1);
  const auto list = ReadRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
  if (!list) return false;
  SetList(*list);
  return true;
}

void TSListForm::B_OpenClick() {
  const std::optional<QString> file = ChooseRtfFile(this, QFileDialog::AcceptOpen);
  if (!file) return;
  const QString& chosen = *file;
  if (!LoadFromFile(QFile::encodeName(chosen).toStdString())) {
    const std::string shown = gdi::QStringToCp1252(chosen);
    const std::string text = Language == 1 ? "The file " + shown + " could not be read."
                                           : "Die Datei " + shown + " konnte nicht gelesen werden.";
    win::MessageBox(this, text, "Tarvo", win::MB_OK | win::MB_ICONERROR);
  }
}

// Prints what the window shows, hand edits included. The text is laid out anew at the printer's
// resolution in one tall document, which is then drawn slice by slice, one page height at a time.
bool TSListForm::PrintTo(QPrinter& printer) {
  const std::vector<TListParagraph> list = List();
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int dpiX = printer.logicalDpiX();
  const int dpiY = printer.logicalDpiY();
  // Millimetres to device pixels: 20 mm at 600 dpi is 20 / 25.4 * 600 = 472.4, rounded to 472.
  const int left = int(std::nearbyint(SE_Links->value() / 25.4 * dpiX));
  const int top = int(std::nearbyint(SE_Oben->value() / 25.4 * dpiY));
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // At least 1, so that margins larger than the printable area do not produce a zero or negative
  // page size.
  const double width = std::max(page.width() - left, 1);
  const double height = std::max(page.height() - top, 1);
  QTextDocument doc;
  // Makes font metrics follow the printer's resolution; with the screen's, the text would come out
  // far too small on paper.
  doc.documentLayout()->setPaintDevice(&printer);
  // The margins are applied by moving the painter, so the document must not add its own.
  doc.setDocumentMargin(0);
  FillListDocument(doc, list, dpiX / 72.0);
  doc.setPageSize(QSizeF(width, height));
  for (int i = 0; i < doc.pageCount(); ++i) {
    // The printer already stands on its first page; a page break here would start the output with
    // an empty one.
    if (i > 0) printer.newPage();
    painter.save();
    // Moves slice i up to the top margin. With a height of 6000 and a top of 236, page 2 shifts by
    // 236 - 12000, so document position 12000 lands at 236.
    painter.translate(left, top - i * height);
    doc.drawContents(&painter, QRectF(0, i * height, width, height));
    painter.restore();
  }
  painter.end();
  return true;
}

void TSListForm::B_PrintClick() {
  gdi::Printer printer;
  printer.SetPortrait(true);
  printer.QtPrinter().setDocName(Language == 1 ? QStringLiteral("Components list")
                                               : QStringLiteral("St\u00FCckliste"));
  if (gdi::Printer::HasSystemPrinter()) {
    QPrintDialog dlg(&printer.QtPrinter(), this);
    if (win::ExecModal(dlg) != QDialog::Accepted) return;
  } else {
    // Without a printer the list goes into a PDF file of the user's choice.
    QFileDialog dlg(this);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("*.PDF *.pdf"));
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    if (win::ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // From here on the same printer object writes a file, and PrintTo needs no separate path for
    // it.
    printer.QtPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer.QtPrinter().setOutputFileName(dlg.selectedFiles().front());
  }
  if (!PrintTo(printer.QtPrinter())) {
    win::MessageBox(this,
                    Language == 1 ? "The components list could not be printed."
                                  : "Die St\xFC"
                                    "ckliste konnte nicht gedruckt werden.",
                    "Tarvo", win::MB_OK | win::MB_ICONERROR);
  }
}

void TSListForm::B_KopierenClick() {
  RichEdit->selectAll();
  RichEdit->copy();
  // Copying needed everything selected; putting the cursor at the start removes that selection
  // again.
  QTextCursor c = RichEdit->textCursor();
  c.setPosition(0);
  RichEdit->setTextCursor(c);
}

void TSListForm::RichEditChange() {
  const QString label = Language == 1 ? QStringLiteral(" Lines: ") : QStringLiteral(" Zeilen: ");
  // Wrapping is off, so each block is one line. An empty document still has one block and shows 1.
  StatusBar1->showMessage(label + QString::number(RichEdit->document()->blockCount()));
}

TSListForm& SListForm() {
  // Created on first use and kept for the rest of the run, so the options, margins and sort order
  // chosen once still hold for the next list. Being a widget, it needs the application object to
  // exist before the first call.
  static TSListForm* form = new TSListForm;
  return *form;
}

// ---- The list ----

std::vector<std::pair<std::string, int>> TEditor::CollectPrefixes(
    const std::vector<TBauteil*>& components) {
  // Returns each prefix among the listed components once with its number of components, in order
  // of first appearance: R1, C1, R2 give R with 2 and C with 1. Scratch marks components already
  // dealt with, so it is cleared for all of them first.
  for (TBauteil* c : components) {
    c->Scratch = false;
    // Passes a copy, so that the argument is not the very string the label is about to change.
    c->NameLabel->SetText(std::string(c->NameLabel->Text));
  }
  std::vector<std::pair<std::string, int>> out;
  for (std::size_t i = 0; i < components.size(); ++i) {
    TBauteil& c = *components[i];
    if (c.Scratch) continue;
    c.Scratch = true;
    // Components kept out of the parts list are marked but not counted, and do not bring in a
    // prefix of their own.
    if (!c.InPartsList) continue;
    int count = 1;
    for (std::size_t k = i + 1; k < components.size(); ++k) {
      TBauteil& d = *components[k];
      if (!d.Scratch && d.InPartsList && d.Prefix == c.Prefix) {
        d.Scratch = true;
        ++count;
      }
    }
    out.emplace_back(c.Prefix, count);
  }
  return out;
}

// Appends the lines of one prefix group to t. It also sets the indent of the shared Text, so the
// caller must add the lines after this call for them to get it.
void TEditor::ComponentsListPrefix(const std::string& prefix, bool collectValues,
                                   std::vector<std::string>& t,
                                   const std::vector<TBauteil*>& components) {
  TListText& text = SListForm().Text;
  auto listed = [&prefix](const TBauteil& c) { return c.InPartsList && c.Prefix == prefix; };
  if (!collectValues) {
    text.Indent = 50;
    for (TBauteil* c : components) {
      if (!listed(*c)) continue;
      // One line per component, for example "R1", a tab and "= 10k", followed by the list text in
      // parentheses if there is one.
      std::string line = NameOf(*c) + "\t= " + ValueOf(*c);
      if (!c->ListText.empty()) line += " (" + c->ListText + ")";
      t.push_back(std::move(line));
    }
    return;
  }
  text.Indent = 80;
  // CollectPrefixes leaves all marks set, and so may an earlier group. Without this reset nothing
  // would be listed.
  for (TBauteil* c : components) c->Scratch = false;
  for (std::size_t i = 0; i < components.size(); ++i) {
    TBauteil& c = *components[i];
    if (!listed(c) || c.Scratch) continue;
    c.Scratch = true;
    // Components are put together by their displayed value. Their list texts play no part in the
    // collected form.
    const std::string v = ValueOf(c);
    std::string names = NameOf(c);
    int count = 1;
    for (std::size_t k = i + 1; k < components.size(); ++k) {
      TBauteil& d = *components[k];
      if (!listed(d) || d.Scratch || ValueOf(d) != v) continue;
      d.Scratch = true;
      ++count;
      // Breaks long name lists once the line exceeds 10 characters. Five resistors of 10k give
      // "R1,R2,R3,R4", which has 11, and then "R5" on a new line.
      if (names.size() > 10) {
        t.push_back(names);
        names.clear();
      }
      if (!names.empty()) names += ",";
      names += NameOf(d);
    }
    // The count and value stand on the last line of names only: in that example "R5", a tab and "=
    // 5 x 10k".
    t.push_back(names + "\t= " + std::to_string(count) + " x " + v);
  }
}

// Rebuilds the whole list from the components and the options currently set in the window, then
// shows it. Text works like a pen: font, indent and tabs are changed between the Add calls, so the
// order of the statements decides which paragraphs get which format.
void TEditor::BuildComponentsList(const std::vector<TBauteil*>& components,
                                  const std::vector<std::string>& pageNames) {
  TSListForm& form = SListForm();
  TListText& text = form.Text;
  const bool english = Language == 1;
  text.Clear();
  text.Font = {"Arial", 14, true, true, true, 0};
  text.Add(english ? "Components list"
                   : "St\xFC"
                     "ckliste");
  if (form.RB_Dateidaten->isChecked()) {
    text.Font = TListFont{};
    text.Add(" ");
    text.Indent = 30;
    const std::string date = gdi::QStringToCp1252(DateText());
    const std::string time = gdi::QStringToCp1252(TimeText());
    const std::string file = FileNameRef ? *FileNameRef : std::string();
    // Every chosen page is named, in both languages: the list covers all of them.
    if (english) {
      text.Add("Date:\t" + date + " Time: " + time);
      text.Add("File:\t" + file);
      for (const std::string& page : pageNames) {
        std::string line = "Page:\t\"" + page;
        // The start of the line up to and including the quote takes 7 characters, so 30 characters
        // of the page name remain. The closing quote is added after the cut and is never lost.
        if (line.size() > 37) line.resize(37);
        text.Add(line + "\"");
      }
    } else {
      text.Add("Datum:\t" + date + " Zeit: " + time + "    ");
      text.Add("Datei:\t" + file);
      for (const std::string& page : pageNames) text.Add("Seite:\t" + page + " ");
    }
  }
  text.Font = TListFont{};
  const bool collect = form.RB_Werte->isChecked();
  // Set after the heading and file data, which therefore keep no tab stops of their own. Collected
  // lines begin with several names and need the wider stop at 70.
  text.Tabs = {collect ? 70 : 40};
  std::vector<std::pair<std::string, int>> p = CollectPrefixes(components);
  std::vector<std::string> t;
  auto group = [&](const std::string& prefix) {
    // Comes before the blank line, because it sets the indent that this and the following
    // paragraphs take.
    ComponentsListPrefix(prefix, collect, t, components);
    text.Add(" ");
    for (std::string& line : t) text.Add(std::move(line));
    // The strings were moved out but still count as elements; the next group must start with an
    // empty vector.
    t.clear();
  };
  if (form.RB_Anzahl->isChecked()) {
    while (!p.empty()) {
      // Picks the largest group first. The comparison is strict, so groups of equal size keep the
      // order of their first appearance: R with 2, C with 5 and D with 5 come out as C, D, R.
      auto best = p.begin();
      for (auto it = p.begin(); it != p.end(); ++it)
        if (it->second > best->second) best = it;
      // Components without a prefix are listed by the alphabetical order only.
      if (!best->first.empty()) group(best->first);
      // Removed even when it was not listed, otherwise the loop would not end.
      p.erase(best);
    }
  } else {
    // Stable, so prefixes that compare as equal stay in order of first appearance.
    std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) {
      return CompareDesignators(a.first, b.first) < 0;
    });
    for (const auto& [prefix, count] : p) group(prefix);
  }
  form.SetList(text.Paragraphs);
}

void TEditor::RefreshComponentsList() {
  if (!ComponentsListSource) return;
  // Static, because the builder takes a reference and needs a real vector when no page names are
  // set.
  static const std::vector<std::string> none;
  BuildComponentsList(*ComponentsListSource, ComponentsListPages ? *ComponentsListPages : none);
}

void TEditor::ShowComponentsList(const std::vector<TBauteil*>& components,
                                 const std::vector<std::string>& pageNames) {
  TSListForm& form = SListForm();
  BuildComponentsList(components, pageNames);
  // Both pointers refer to the caller's vectors and are valid during this call only; they let the
  // window's buttons rebuild the list while Execute runs.
  ComponentsListSource = &components;
  ComponentsListPages = &pageNames;
  form.OnListRefresh = [this] { RefreshComponentsList(); };
  form.Execute();
  // A refresh after the window closed finds nothing to build from.
  ComponentsListSource = nullptr;
  ComponentsListPages = nullptr;
  // The window outlives this call and possibly the editor, so a callback that holds this editor
  // must not stay behind in it.
  form.OnListRefresh = nullptr;
}

}  // namespace tarvo
