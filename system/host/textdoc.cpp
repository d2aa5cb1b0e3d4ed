/*
 * Keeps plain text documents in child windows of the main frame, from reading and saving their
 * files to laying them out on paper. The template owns the documents, while the Qt windows belong
 * to the widget tree and report back when they close, which destroys the document. A menu command
 * finds the active document through the template, or changes the one shared settings object and
 * then brings the open views into line with it. Text crosses between one-byte cp1252 in files and
 * settings and Unicode in the widgets. Settings must be loaded before views are made, because a
 * view takes its font, wrapping and tab stops from them on construction.
 */
#include "system/host/textdoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "system/core/dialogs.h"
#include "system/core/registry.h"
#include "system/host/app.h"
#include "system/host/host.h"
#include "system/host/mainframe.h"
#include "system/host/recent.h"
#include "system/host/resources.h"

namespace {

// A menu entry and its handler meet only through this number: MenuCommand sends it and
// PadInstallCommands registers a handler under it, so a changed id has to reach both.
constexpr unsigned kIdClose = 57602, kIdSave = 57603, kIdSaveAs = 57604;
constexpr unsigned kIdPrint = 57607, kIdPreview = 57609;
constexpr unsigned kIdFont = 1004, kIdPrinterFont = 32770, kIdMirrorFont = 104;
constexpr unsigned kIdCopy = 57634, kIdCut = 57635;
constexpr unsigned kIdWordWrap = 1006, kIdTabStops = 1005, kIdPageSetup = 32769;
constexpr const char kTypes[] = "Text Files;txt;txt";

int Ask(const std::string& text, unsigned flags) {
  CMainFrame* f = WinMainFrameGet();
  return win::MessageBox(f, text, theApp().ExecutableName(), flags);
}

// A path without a slash is its own file name.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The stored settings as they were read, so only changes are written.
PadSettings gStored;

// Accepts a text only if strtol consumes all of it, so "12x" gives the fallback just as a missing
// value does. Texts over 10 characters are refused before parsing.
int ReadInt(const char* section, const char* key, int fallback) {
  const std::string text = HostStoreReadString(section, key);
  if (text.empty() || text.size() > 10) return fallback;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' ? static_cast<int>(v) : fallback;
}

// A text of the profile, kept as it is when missing (an empty text is a value of its own).
void ReadText(const char* section, const char* key, std::string& text) {
  RegValue value;
  RegKey k(RegRoot::CurrentUser,
           "Software\\Brantock\\" + theApp().ExecutableName() + "\\" + section);
  // Goes to the registry key itself because HostStoreReadString, as ReadInt uses it, treats an
  // empty text like a missing value. Here a header stored as empty must replace the default.
  if (!k.Exists() || !k.Query(key, value) || value.type != REG_SZ) return;
  // Copies up to the first zero byte, or all the data if it holds none, so a stored terminator
  // does not become part of the text.
  text.assign(value.data.begin(), std::find(value.data.begin(), value.data.end(), std::uint8_t{0}));
}

// Closing a child window asks its document first; a refused close keeps it.
class PadFrame : public QMdiSubWindow {
 public:
  PadFrame(CPadDoc* doc, std::function<void(CPadDoc*)> gone) : doc_(doc), gone_(std::move(gone)) {
    setAttribute(Qt::WA_DeleteOnClose);
  }
  // For callers that have already settled what happens to the text, such as CloseAll or a failed
  // open. The flag must be set before close(), which runs closeEvent at once.
  void CloseUnasked() {
    unasked_ = true;
    close();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // SaveModified is false when the user cancels or the save fails. Ignoring the event then keeps
    // both the window and the text.
    if (!unasked_ && !doc_->SaveModified()) {
      event->ignore();
      return;
    }
    QMdiSubWindow::closeEvent(event);
    // The base class closes the inner widget too and may still refuse, so the document is given up
    // only after the event is known to be accepted.
    if (event->isAccepted() && gone_) {
      // Moved out first, so the callback can run only once even if another close event arrives
      // before Qt deletes the window.
      auto gone = std::move(gone_);
      gone(doc_);  // deletes the document; this window goes with Qt's deferred delete
    }
  }

 private:
  CPadDoc* doc_;
  std::function<void(CPadDoc*)> gone_;
  bool unasked_ = false;
};

// Dialog 1010 "Set Tab Stops": one number of characters, 1 to 16.
class CSetTabStops : public QDialog {
 public:
  // The number shown is in characters, while the settings hold dialog units, four to a character;
  // the caller converts both ways.
  explicit CSetTabStops(int characters) {
    setObjectName("1010");
    setWindowTitle("Set Tab Stops");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Tab stops every", this));
    edit = new QLineEdit(QString::number(characters), this);
    edit->setObjectName("1004");
    row->addWidget(edit);
    row->addWidget(new QLabel("characters", this));
    layout->addLayout(row);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  // The number is checked before the dialog may close.
  void OnOK() {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    // toInt fails on empty or non-numeric text, and numbers such as 0 or 17 fail the range check.
    // Either way the dialog stays open with the entry as typed.
    if (!ok || !PadTabStopsValid(n)) {
      Ask("Please enter an integer between 1 and 16.", win::MB_OK | win::MB_ICONEXCLAMATION);
      return;
    }
    value = n;
    accept();
  }
  QLineEdit* edit;
  // Stays 0 until a valid number is accepted, so the caller can take 0 as no choice.
  int value = 0;
};

// Dialog 101 "Page Setup": header and footer texts and their time choices.
class CPageSetupDlg : public QDialog {
 public:
  CPageSetupDlg() {
    setObjectName("101");
    setWindowTitle("Page Setup");
    // The fields are filled from the current settings, and nothing is written back until OK is
    // clicked, so Cancel needs no undo.
    const PadSettings& s = PadSettingsGet();
    auto* layout = new QVBoxLayout(this);
    header = Line(layout, "&Header:", 1002, s.header);
    headerTime = Times(layout, 1004, 1005, s.headerTime);
    footer = Line(layout, "&Footer:", 1003, s.footer);
    footerTime = Times(layout, 1006, 1007, s.footerTime);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
      // Changes the shared settings in memory only; PadSettingsSave carries them to the store. The
      // button group ids are stored directly as the time choices.
      PadSettings& s = PadSettingsGet();
      s.header = gdi::QStringToCp1252(header->text());
      s.footer = gdi::QStringToCp1252(footer->text());
      s.headerTime = headerTime->checkedId();
      s.footerTime = footerTime->checkedId();
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  QLineEdit* header;
  QLineEdit* footer;
  QButtonGroup* headerTime;
  QButtonGroup* footerTime;

 private:
  // Returns the edit field so that the OK handler can read it. The text passes through cp1252 both
  // ways, as the settings hold one byte a character.
  QLineEdit* Line(QVBoxLayout* layout, const char* label, int id, const std::string& text) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    auto* e = new QLineEdit(gdi::Cp1252ToQString(text), this);
    e->setObjectName(QString::number(id));
    row->addWidget(e);
    layout->addLayout(row);
    return e;
  }
  QButtonGroup* Times(QVBoxLayout* layout, int fileId, int systemId, int choice) {
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    auto* file = new QRadioButton("File Time", this);
    file->setObjectName(QString::number(fileId));
    auto* system = new QRadioButton("System Time", this);
    system->setObjectName(QString::number(systemId));
    // These ids are the stored values, 0 for file time and 1 for system time. Any stored number
    // other than 1 selects file time.
    group->addButton(file, 0);
    group->addButton(system, 1);
    (choice == 1 ? system : file)->setChecked(true);
    row->addWidget(file);
    row->addWidget(system);
    layout->addLayout(row);
    return group;
  }
};

// Inserts before the given action, or at the end of the menu when it is null. The click goes
// through the frame's OnCmdMsg rather than straight to a document, so a handler can be registered
// later than the menu entry.
QAction* MenuCommand(QMenu* menu, QAction* before, const char* text, unsigned id,
                     CMainFrame* frame) {
  auto* a = new QAction(QString::fromLatin1(text), menu);
  a->setData(id);
  menu->insertAction(before, a);
  QObject::connect(a, &QAction::triggered, frame,
                   [frame, id] { frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); });
  return a;
}

// The title must match with its ampersand, as in "&File"; null means there is no such menu, and
// callers have to allow for that.
QMenu* TopMenu(CMainFrame* frame, const QString& title) {
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

}  // namespace

// ---- View ----

QFont PadFontToQFont(const PadFont& f) {
  // Height 0 means that no font was chosen, and the other fields are then not looked at.
  if (f.height == 0) {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
  }
  QFont font(gdi::Cp1252ToQString(f.faceName));
  // The sign of the height is dropped, so -16 and 16 both give 16 pixels. The clamp keeps a
  // damaged stored value within sizes Qt accepts.
  font.setPixelSize(std::clamp(std::abs(f.height), 1, 1000));
  // Weight 0 stands for "not given" and becomes 400, the normal weight.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight ? f.weight : 400, 1, 1000)));
  font.setItalic(f.italic != 0);
  font.setUnderline(f.underline != 0);
  // The low two bits hold the pitch, and 1 is fixed pitch. The hint lets Qt pick another
  // fixed-width font if the named face is not installed.
  if ((f.pitchAndFamily & 3) == 1) font.setStyleHint(QFont::TypeWriter);
  return font;
}

PadFont PadFontFromQFont(const QFont& font) {
  PadFont f;
  // Qt reports a pixel size of -1 for a font set in points, which is then converted at 96 pixels
  // to the inch: 10 points give 13.33 + 0.5, cut to 13.
  const int pixels =
      font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
  // Negative, as Windows writes a character height. At least 1 in size, because 0 would read back
  // as "no font chosen".
  f.height = -std::max(1, pixels);
  f.weight = font.weight();
  f.italic = font.italic() ? 1 : 0;
  f.underline = font.underline() ? 1 : 0;
  f.pitchAndFamily = font.fixedPitch() ? 0x31 : 0x22;  // fixed and modern, or variable and swiss
  // A Windows face name has room for 31 characters and a terminator. ReadFont and WriteFont cut at
  // the same length.
  f.faceName = gdi::QStringToCp1252(font.family()).substr(0, 31);
  return f;
}

// The font has to be set before the tab stops, since SetTabStops measures the current font.
CPadView::CPadView(QWidget* parent) : QPlainTextEdit(parent) {
  setFont(PadFontToQFont(PadSettingsGet().font));
  SetWordWrap(PadSettingsGet().wordWrap);
  SetTabStops(PadSettingsGet().tabStops);
}

// Wrapped text never runs past the window's width, so the horizontal scroll bar is switched off
// along with it.
void CPadView::SetWordWrap(bool on) {
  setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool CPadView::WordWrap() const {
  return lineWrapMode() != QPlainTextEdit::NoWrap;
}

// The distance is worked out once from the present font, so it must be set again after each font
// change. With an average width of 8 pixels, 32 units give 8 * 32 / 4 = 64 pixels, or eight
// characters.
void CPadView::SetTabStops(int dialogUnits) {
  // A dialog unit is a quarter of the average character width.
  setTabStopDistance(fontMetrics().averageCharWidth() * dialogUnits / 4.0);
}

// A right click makes the enclosing child window the active one before the press is handled.
// Commands chosen next then act on the document that was clicked.
void CPadView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton)
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        break;
      }
  QPlainTextEdit::mousePressEvent(event);
}

// ---- Document ----

CPadDoc::CPadDoc() = default;
CPadDoc::~CPadDoc() = default;

// Must run before the document is loaded or shown, as it supplies the view that receives the text
// and the frame that carries the title. From here on the title follows the modified state by
// itself.
void CPadDoc::Attach(QMdiSubWindow* frame, CPadView* view) {
  frame_ = frame;
  view_ = view;
  QObject::connect(view_->document(), &QTextDocument::modificationChanged, view_,
                   [this](bool) { ShowTitle(); });
  ShowTitle();
}

std::string CPadDoc::Title() const {
  return path_.empty() ? std::string("Untitled") : FileName(path_);
}

void CPadDoc::ShowTitle() {
  // The title is a file name: the file system's bytes.
  if (frame_)
    frame_->setWindowTitle(QFile::decodeName(Title().c_str()) + (IsModified() ? "*" : ""));
}

// A document without a view counts as unmodified, so SaveModified lets it go without a question.
bool CPadDoc::IsModified() const {
  return view_ && view_->document()->isModified();
}

// One byte a character, with bare "\n" line ends; OnSaveDocument adds the "\r" again where the
// file had it.
std::string CPadDoc::Text() const {
  return view_ ? gdi::QStringToCp1252(view_->toPlainText()) : std::string();
}

// No member changes until the whole file has been read and accepted, so a failed open leaves the
// document as it was. It also works without a view, which OpenDocumentFile uses to test a file
// first.
bool CPadDoc::OnOpenDocument(const std::string& path, std::string* reason) {
  const auto fail = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::string("Cannot open ") + path + ": " + std::strerror(errno) + ".");
  struct stat st {};
  // A directory can be opened for reading too, so the type is checked here. Asking the descriptor
  // rather than the path makes sure the answer is about the file that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(path + " is not a file.");
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kPadFileMax) {
    ::close(fd);
    return fail(path + " is too large to be opened as a text document.");
  }
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is tried again and is not an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail(std::string("Cannot read ") + path + ": " + std::strerror(errno) + ".");
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kPadFileMax) {  // it grew while it was read
      ::close(fd);
      return fail(path + " is too large to be opened as a text document.");
    }
  }
  ::close(fd);
  // An edit control ends its text at a zero byte: such a file would lose everything after it.
  if (bytes.find('\0') != std::string::npos) return fail(path + " is not a text file.");

  std::string shown = bytes;
  // One "\r\n" anywhere marks the whole document as using that line end.
  crlf_ = shown.find("\r\n") != std::string::npos;
  if (crlf_) {
    std::string lf;
    lf.reserve(shown.size());
    // Drops a "\r" only where "\n" follows: "a\r\nb\rc" becomes "a\nb\rc".
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (!(shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) lf += shown[i];
    shown.swap(lf);
  }
  // The bytes as read, before line ends were changed, so that saving an unedited document
  // reproduces the file even if its line ends are mixed.
  original_ = std::move(bytes);
  path_ = path;
  if (view_) {
    view_->setPlainText(gdi::Cp1252ToQString(shown));
    // The text just loaded is the file's own content, so it must not count as an edit.
    view_->document()->setModified(false);
  }
  ShowTitle();
  return true;
}

// Writes a temporary file beside the target and renames it into place, so the old file stays whole
// until the new one is complete. The document takes over the new path and bytes only after the
// rename succeeds.
bool CPadDoc::OnSaveDocument(const std::string& path) {
  std::string bytes;
  // Unchanged since it was read: the very bytes, whatever the control made of them.
  if (!IsModified() && !path_.empty()) {
    // The path test matters for a text that never had a file: it can be unmodified while original_
    // holds nothing, and must be taken from the view instead.
    bytes = original_;
  } else {
    const std::string text = Text();
    for (char c : text) {
      // Every line end gets the same form, so "a\nb" is written as "a\r\nb". A file with mixed
      // line ends comes out uniform once it has been edited.
      if (c == '\n' && crlf_) bytes += '\r';
      bytes += c;
    }
  }
  // A file saved over keeps its permissions: a private file must not become readable by others.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // In the same directory, since rename cannot cross file systems. The process id keeps two
  // running programs from sharing one temporary file.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, replacing ? 0600 : 0644);
  bool ok = fd >= 0;
  // Done before the first byte is written: until then the file is open to its owner only. Unlike
  // the mode given to open, fchmod is not reduced by the umask.
  if (ok && replacing) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, and the loop continues after them. Zero counts as
    // failure, because otherwise the loop might never end.
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  if (fd >= 0) {
    // On the disk before it takes the old file's place, so a crash cannot leave an empty file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even after an earlier failure. Its own
    // error counts too, as some file systems report a failed write only here.
    ok = ::close(fd) == 0 && ok;
  }
  // On failure the temporary file is removed and the document stays modified, so the user can try
  // again.
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  original_ = std::move(bytes);
  path_ = path;
  if (view_) view_->document()->setModified(false);
  ShowTitle();
  return true;
}

// False means that nothing was saved, whether the user cancelled a dialog, declined the question
// marks or the write failed. SaveModified passes this on, and a window being closed then stays
// open.
bool CPadDoc::DoSave(bool saveAs) {
  std::string target = path_;
  if (saveAs || target.empty()) {
    char buffer[kDlgPathCapacity] = {};
    // A document without a file is offered as "Untitled.txt"; otherwise the dialog starts from the
    // present path.
    const std::string start = path_.empty() ? Title() + ".txt" : path_;
    std::snprintf(buffer, sizeof buffer, "%s", start.c_str());
    if (!DlgFileSaveAs(buffer, "Save As", kTypes)) return false;
    target = buffer;
  }
  // The file holds one byte a character; what has no byte becomes "?", which the user agrees to.
  if (IsModified() && view_ && !gdi::FitsCp1252(view_->toPlainText()) &&
      Ask("Some characters of " + target +
              " cannot be stored in a text file. Save them as question marks?",
          win::MB_OKCANCEL | win::MB_ICONEXCLAMATION) != win::IDOK)
    return false;
  if (!OnSaveDocument(target)) {
    Ask("Cannot save " + target + ".", win::MB_OK | win::MB_ICONEXCLAMATION);
    return false;
  }
  // Only after a successful save, so the recent list gains no path that could not be written.
  FileAddToMRUList(target.c_str());
  return true;
}

// True means the caller may go on and drop the text: it was unmodified, was saved, or the user
// chose No.
bool CPadDoc::SaveModified() {
  if (!IsModified()) return true;
  switch (Ask("Save changes to " + (path_.empty() ? Title() : path_) + "?",
              win::MB_YESNOCANCEL | win::MB_ICONEXCLAMATION)) {
    case win::IDYES:
      return DoSave(false);
    case win::IDNO:
      return true;
    // Cancel, and any other answer, keeps the document.
    default:
      return false;
  }
}

// Measures everything in the printer's own pixels. Printing and finding the caret's page both use
// it, so their page breaks agree for the same printer and settings. The view must exist.
CPadDoc::Pagination CPadDoc::Paginate(QPrinter& printer) const {
  Pagination p;
  // The printer font, else the screen font, at the printer's resolution.
  p.font = PadSettingsGet().printFont.height ? PadFontToQFont(PadSettingsGet().printFont)
                                             : view_->font();
  // A pixel size would be taken as printer dots and come out tiny at a high resolution. Points
  // keep the real size: 12 pixels at 96 to the inch become 9 points.
  if (p.font.pixelSize() > 0) p.font.setPointSizeF(p.font.pixelSize() * 72.0 / 96.0);
  const QFontMetrics metrics(p.font, &printer);
  p.h = std::max(1, metrics.height());
  // Only the size of the printable area is kept, because the painter's origin already lies at its
  // top left corner.
  p.area = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  const PadSettings& settings = PadSettingsGet();
  p.layout =
      PadLayoutPage(0, p.area.height(), p.h, !settings.header.empty(), !settings.footer.empty());

  // The text's lines wrapped to the page width, tabs at the view's stops.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(metrics.averageCharWidth() * settings.tabStops / 4.0);
  int offset = 0;
  // offset is the paragraph's position in the whole text. For "ab\ncd" the paragraphs start at 0
  // and 3, the line break counting as one.
  for (const QString& paragraph : view_->toPlainText().split('\n')) {
    QTextLayout wrap(paragraph, p.font, &printer);
    wrap.setTextOption(option);
    wrap.beginLayout();
    // A paragraph for which the layout yields no line still gets an empty one, so blank lines take
    // up space on paper and starts keeps one entry for each entry in lines.
    bool any = false;
    for (QTextLine line = wrap.createLine(); line.isValid(); line = wrap.createLine()) {
      line.setLineWidth(p.area.width());
      p.lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
      p.starts.push_back(offset + line.textStart());
      any = true;
    }
    wrap.endLayout();
    if (!any) {
      p.lines.emplace_back();
      p.starts.push_back(offset);
    }
    offset += static_cast<int>(paragraph.size()) + 1;
  }
  // At least one line a page, even if header and footer leave no room, since the next line divides
  // by it.
  p.perPage = std::max(1, (p.layout.textBottom - p.layout.textTop) / p.h);
  // Rounds up: 101 lines at 50 a page give (101 + 49) / 50 = 3 pages.
  p.pages = std::max(1, static_cast<int>((p.lines.size() + p.perPage - 1) / p.perPage));
  return p;
}

std::vector<int> CPadDoc::PageStarts(const Pagination& p) {
  std::vector<int> starts;
  for (std::size_t i = 0; i < p.lines.size(); i += p.perPage) starts.push_back(p.starts[i]);
  if (starts.empty()) starts.push_back(0);
  return starts;
}

// Both pointers may be null. pages receives the last page finished, and lines collects the header
// and footer texts but not the body.
bool CPadDoc::PrintTo(QPrinter& printer, int* pages, std::vector<std::string>* lines) {
  if (pages) *pages = 0;
  if (!view_) return false;
  const Pagination pagination = Paginate(printer);
  // Refreshed on each run, because the preview can change paper or margins. PrintPreview then
  // turns its page number into a text position with the layout last shown.
  pageStarts_ = PageStarts(pagination);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setFont(pagination.font);
  const int h = pagination.h;
  const QRect& area = pagination.area;
  const PadPageLayout& layout = pagination.layout;
  const PadSettings& settings = PadSettingsGet();
  const std::vector<QString>& printed = pagination.lines;
  const int perPage = pagination.perPage;
  const int count = pagination.pages;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextSingleLine;
  for (int page = 1; page <= count; ++page) {
    // begin has already opened the first page, so a new one is asked for only from the second on.
    if (page > 1 && !printer.newPage()) break;
    // PadLayoutPage sets this rule only when there is a header text; the footer is tested the same
    // way below.
    if (layout.headerRule >= 0) {
      const std::string text = PadHeaderFooterText(settings.header, page, path_, Title());
      if (lines) lines->push_back(text);
      painter.drawText(QRect(0, layout.headerTop, area.width(), h), flags,
                       gdi::Cp1252ToQString(text));
      painter.drawLine(0, layout.headerRule, area.width(), layout.headerRule);
    }
    const std::size_t first = static_cast<std::size_t>(page - 1) * perPage;
    for (std::size_t i = first; i < printed.size() && i < first + perPage; ++i)
      painter.drawText(QRect(0, layout.textTop + static_cast<int>(i - first) * h, area.width(), h),
                       flags, printed[i]);
    if (layout.footerRule >= 0) {
      const std::string text = PadHeaderFooterText(settings.footer, page, path_, Title());
      if (lines) lines->push_back(text);
      painter.drawLine(0, layout.footerRule, area.width(), layout.footerRule);
      painter.drawText(QRect(0, layout.footerTop, area.width(), h), flags,
                       gdi::Cp1252ToQString(text));
    }
    if (pages) *pages = page;
  }
  return painter.end();
}

// Picks the last page that starts at or before the caret. With starts 0, 1800 and 3600, a caret at
// 2000 is on page 2. The caller must have checked the view.
int CPadDoc::CaretPage(QPrinter& printer) {
  pageStarts_ = PageStarts(Paginate(printer));
  const int caret = view_->textCursor().position();
  int page = 1;
  for (std::size_t i = 0; i < pageStarts_.size(); ++i)
    if (pageStarts_[i] <= caret) page = static_cast<int>(i) + 1;
  return page;
}

bool CPadDoc::PrintPreview() {
  if (!view_) return false;
  QPrinter printer(QPrinter::HighResolution);
  // The preview opens at the caret's page; left on another page, the caret goes to its start.
  const int start = CaretPage(printer);
  QPrintPreviewDialog dialog(&printer, WinMainFrameGet());
  // The dialog asks for painting again whenever paper, margins or orientation change, and each
  // time the whole text is laid out anew.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, view_.data(),
                   [this](QPrinter* p) { PrintTo(*p, nullptr); });
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  if (preview) {
    // Painting has to come first: until the pages exist there is no page for setCurrentPage to go
    // to.
    preview->updatePreview();
    preview->setCurrentPage(start);
  }
  win::ExecModal(dialog);
  const int shown = preview ? preview->currentPage() : start;
  // The caret is left alone if the user ends on the page the preview opened at. Otherwise the page
  // number, which counts from 1, must have an entry in pageStarts_.
  if (view_ && shown != start && shown >= 1 && shown <= static_cast<int>(pageStarts_.size())) {
    QTextCursor c = view_->textCursor();
    // Page 3 takes pageStarts_[2]. The position is held to the text's length, as Qt refuses one
    // past the end.
    c.setPosition(std::min(pageStarts_[shown - 1], static_cast<int>(view_->toPlainText().size())));
    view_->setTextCursor(c);
  }
  return true;
}

// False both for a cancelled dialog and for a failed print; only the failure is reported to the
// user.
bool CPadDoc::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, WinMainFrameGet());
  if (win::ExecModal(dialog) != QDialog::Accepted) return false;
  if (PrintTo(printer, nullptr)) return true;
  Ask("Cannot print " + Title() + ".", win::MB_OK | win::MB_ICONEXCLAMATION);
  return false;
}

void CPadDoc::SetDocumentText(const std::string& text) {
  if (!view_) return;
  view_->setPlainText(gdi::Cp1252ToQString(text));
}

// ---- Template ----

CPadDocTemplate& PadTemplate() {
  static CPadDocTemplate padTemplate;
  return padTemplate;
}

// Returns null when there is no frame or no area for child windows. The new window is not shown
// yet, so a caller can load the text first and then call Show.
CPadDoc* CPadDocTemplate::Create() {
  CMainFrame* frame = WinMainFrameGet();
  if (!frame || !frame->MdiArea()) return nullptr;
  docs_.push_back(std::make_unique<CPadDoc>());
  CPadDoc* doc = docs_.back().get();
  // The template keeps the document alive, and this callback ends it when the window has closed.
  // After that, pointers to the document are no longer valid.
  auto* sub = new PadFrame(doc, [this](CPadDoc* d) { Forget(d); });
  // The view: a plain text control (where the library's text editor control can take its place).
  auto* view = new CPadView(sub);
  sub->setWidget(view);
  QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                   [sub](Qt::WindowStates, Qt::WindowStates now) {
                     // Minimizing is not remembered, and neither are state changes before the
                     // window is visible, so showCmd holds only 3 for maximized or 1 for normal.
                     if (!sub->isVisible() || (now & Qt::WindowMinimized)) return;
                     PadSettingsGet().showCmd = (now & Qt::WindowMaximized) ? 3 : 1;
                   });
  doc->Attach(sub, view);
  frame->MdiArea()->addSubWindow(sub);
  return doc;
}

void CPadDocTemplate::Show(CPadDoc* doc) {
  // The remembered show state of text frames.
  if (PadSettingsGet().showCmd == 3)
    doc->Frame()->showMaximized();
  else
    doc->Frame()->show();
  if (QMdiArea* area = doc->Frame()->mdiArea()) area->setActiveSubWindow(doc->Frame());
}

// Destroys the document. One that is no longer listed is passed over.
void CPadDocTemplate::Forget(CPadDoc* doc) {
  auto it =
      std::find_if(docs_.begin(), docs_.end(), [doc](const auto& d) { return d.get() == doc; });
  if (it != docs_.end()) docs_.erase(it);
}

// A null path opens a new empty document. True means that a document for the path is open
// afterwards, whether newly read or already there.
bool CPadDocTemplate::OpenDocumentFile(const char* path) {
  if (path) {
    // A file already open is shown again, not read twice.
    char real[PATH_MAX];
    // Resolving links and relative parts lets two names of one file match. If that fails, as for a
    // missing file, the path is compared as given.
    const std::string wanted = ::realpath(path, real) ? real : path;
    for (const auto& d : docs_) {
      char other[PATH_MAX];
      if (!d->Path().empty() && ::realpath(d->Path().c_str(), other) && wanted == other) {
        if (d->Frame() && d->Frame()->mdiArea())
          d->Frame()->mdiArea()->setActiveSubWindow(d->Frame());
        return true;
      }
    }
    // Read first: a file that cannot be read opens no window.
    CPadDoc probe;
    std::string reason;
    if (!probe.OnOpenDocument(path, &reason)) {
      Ask(reason, win::MB_OK | win::MB_ICONEXCLAMATION);
      return false;
    }
  }
  CPadDoc* doc = Create();
  if (!doc) return false;
  std::string reason;
  if (path && !doc->OnOpenDocument(path, &reason)) {
    // The file can change between the two reads, so the second may fail after the window was made.
    // Closing it destroys the document as well, which is why the reason is kept in a local string.
    static_cast<PadFrame*>(doc->Frame())->CloseUnasked();
    Ask(reason, win::MB_OK | win::MB_ICONEXCLAMATION);
    return false;
  }
  Show(doc);
  return true;
}

// Stops at the first document the user cancels or that cannot be saved. Those handled before it
// stay saved, and no window is closed here.
bool CPadDocTemplate::SaveAllModified() {
  for (const auto& d : docs_)
    if (!d->SaveModified()) return false;
  return true;
}

void CPadDocTemplate::EnableDocuments(bool enable) {
  for (const auto& d : docs_)
    if (d->View()) d->View()->setEnabled(enable);
}

// The document has no path, so its first save asks for a name.
CPadDoc* CPadDocTemplate::NewWithText(const std::string& text) {
  CPadDoc* doc = Create();
  if (!doc) return nullptr;
  doc->SetDocumentText(text);
  Show(doc);
  return doc;
}

// Null when no child is open or when the current child is not one of these documents.
CPadDoc* CPadDocTemplate::Active() const {
  CMainFrame* frame = WinMainFrameGet();
  QMdiArea* area = frame ? frame->MdiArea() : nullptr;
  // The active child, or the one last active while the frame itself is not.
  QMdiSubWindow* sub = area ? area->currentSubWindow() : nullptr;
  for (const auto& d : docs_)
    if (d->Frame() == sub) return d.get();
  return nullptr;
}

void CPadDocTemplate::CloseAll() {
  while (!docs_.empty()) {
    CPadDoc* d = docs_.back().get();
    if (auto* f = static_cast<PadFrame*>(d->Frame())) {
      f->CloseUnasked();
    }
    // Closing normally removes the document through the window's callback. This covers one that is
    // still listed, for instance because it has no frame, and without it the loop would not end.
    // The pointer is only compared here, as the document may be gone.
    if (!docs_.empty() && docs_.back().get() == d) Forget(d);
  }
}

// ---- Settings ----

PadSettings& PadSettingsGet() {
  static PadSettings settings;
  return settings;
}

namespace {

void ReadFont(const char* section, PadFont& f) {
  f = PadFont{};
  f.height = ReadInt(section, "Height", 0);
  // Height 0 leaves the font as "not chosen", whatever else the section still holds.
  if (f.height == 0) return;  // the rest only with a height
  f.weight = ReadInt(section, "Weight", 0);
  f.italic = ReadInt(section, "Italic", 0);
  f.underline = ReadInt(section, "Underline", 0);
  f.pitchAndFamily = ReadInt(section, "PitchAndFamily", 0);
  ReadText(section, "FaceName", f.faceName);
  f.faceName = f.faceName.substr(0, 31);
}

void WriteFont(const char* section, const PadFont& f) {
  HostStoreWriteString(section, "Height", std::to_string(f.height));
  // The older values stay in the store, but ReadFont does not look at them while the height is 0.
  if (f.height == 0) return;
  HostStoreWriteString(section, "Weight", std::to_string(f.weight));
  HostStoreWriteString(section, "Italic", std::to_string(f.italic));
  HostStoreWriteString(section, "Underline", std::to_string(f.underline));
  HostStoreWriteString(section, "PitchAndFamily", std::to_string(f.pitchAndFamily));
  HostStoreWriteString(section, "FaceName", f.faceName.substr(0, 31));
}

}  // namespace

void PadSettingsLoad() {
  PadSettings& s = PadSettingsGet();
  // Starts from the defaults, because ReadText leaves its target untouched when a value is
  // missing.
  s = PadSettings{};
  s.wordWrap = ReadInt("Settings", "WordWrap", 0) != 0;
  // In dialog units: the default of 32 makes eight characters.
  s.tabStops = ReadInt("Settings", "TabStops", 32);
  s.showCmd = ReadInt("Settings", "ShowCmd", 0);
  // Any other stored number becomes 0, meaning no remembered state, and Show then opens the window
  // normally.
  if (s.showCmd != 1 && s.showCmd != 3) s.showCmd = 0;
  ReadFont("Font", s.font);
  ReadFont("PrintFont", s.printFont);
  ReadText("PageSetup", "Header", s.header);
  ReadText("PageSetup", "Footer", s.footer);
  s.headerTime = ReadInt("PageSetup", "HeaderTime", 0);
  s.footerTime = ReadInt("PageSetup", "FooterTime", 0);
  // PadSettingsSave compares with this copy, so it must be taken after the last value is read.
  gStored = s;
}

void PadSettingsSave() {
  const PadSettings& s = PadSettingsGet();
  if (s.wordWrap != gStored.wordWrap)
    HostStoreWriteString("Settings", "WordWrap", s.wordWrap ? "1" : "0");
  if (s.tabStops != gStored.tabStops)
    HostStoreWriteString("Settings", "TabStops", std::to_string(s.tabStops));
  // A state of 0 is not written, so a session that remembered nothing leaves the stored one alone.
  if (s.showCmd != gStored.showCmd && s.showCmd)
    HostStoreWriteString("Settings", "ShowCmd", std::to_string(s.showCmd));
  if (s.font != gStored.font) WriteFont("Font", s.font);
  if (s.printFont != gStored.printFont) WriteFont("PrintFont", s.printFont);
  if (s.header != gStored.header) HostStoreWriteString("PageSetup", "Header", s.header);
  if (s.footer != gStored.footer) HostStoreWriteString("PageSetup", "Footer", s.footer);
  if (s.headerTime != gStored.headerTime)
    HostStoreWriteString("PageSetup", "HeaderTime", std::to_string(s.headerTime));
  if (s.footerTime != gStored.footerTime)
    HostStoreWriteString("PageSetup", "FooterTime", std::to_string(s.footerTime));
  // The next save then writes only what changes from here on.
  gStored = s;
}

// Replaces the first "&p" and the first "&f": "&f, page &p" on page 3 of /tmp/a.txt becomes
// "/tmp/a.txt, page 3". The page number goes in first, so a "&p" within the path is not mistaken
// for it.
std::string PadHeaderFooterText(const std::string& text, int page, const std::string& path,
                                const std::string& title) {
  std::string out = text;
  if (const std::size_t p = out.find("&p"); p != std::string::npos)
    out.replace(p, 2, std::to_string(page));
  if (const std::size_t f = out.find("&f"); f != std::string::npos)
    out.replace(f, 2, path.empty() ? title : path);
  return out;
}

// Header and footer each take one line height, a rule and a quarter line on both sides of it. From
// 0 to 1000 with h 20, the header rule is at 25 and the text starts at 30; the text ends at 970,
// with the footer rule at 975 and the footer at 980. That leaves (970 - 30) / 20 = 47 lines.
PadPageLayout PadLayoutPage(int top, int bottom, int h, bool header, bool footer) {
  PadPageLayout l;
  const int quarter = h / 4;
  l.textTop = top;
  l.textBottom = bottom;
  if (header) {
    l.headerTop = top;
    l.headerRule = top + h + quarter;
    l.textTop = l.headerRule + quarter;
  }
  if (footer) {
    l.textBottom = bottom - h - 2 * quarter;
    l.footerTop = bottom - h;
    l.footerRule = l.footerTop - quarter;
  }
  return l;
}

bool PadTabStopsValid(int characters) {
  return characters >= 1 && characters <= 16;
}

// ---- Commands ----

void PadInstallCommands(CMainFrame* frame) {
  // Goes with the commands that need an open document. Their handlers still ask for the active
  // document themselves and do nothing when there is none.
  const auto active = [] { return PadTemplate().Active() != nullptr; };
  if (QMenu* file = TopMenu(frame, "&File")) {
    // After "Open...": the document's own file commands.
    QAction* before = file->actions().size() > 2 ? file->actions().at(2) : nullptr;
    MenuCommand(file, before, "&Close", kIdClose, frame);
    MenuCommand(file, before, "&Save\tCtrl+S", kIdSave, frame);
    MenuCommand(file, before, "Save &As...", kIdSaveAs, frame);
    MenuCommand(file, before, "&Print...\tCtrl+P", kIdPrint, frame);
    MenuCommand(file, before, "Print Pre&view", kIdPreview, frame);
  }
  auto* text = new QMenu("&Text", frame);
  // Placed before Help, or last in the bar when there is no Help menu.
  frame->menuBar()->insertMenu(
      TopMenu(frame, "&Help") ? TopMenu(frame, "&Help")->menuAction() : nullptr, text);
  QAction* wrap = MenuCommand(text, nullptr, "&Word Wrap", kIdWordWrap, frame);
  wrap->setCheckable(true);
  MenuCommand(text, nullptr, "Set Ta&b Stops...", kIdTabStops, frame);
  MenuCommand(text, nullptr, "Set &Font...", kIdFont, frame);
  QAction* printerFont = MenuCommand(text, nullptr, "Set &Printer Font...", kIdPrinterFont, frame);
  printerFont->setCheckable(true);
  QAction* mirror = MenuCommand(text, nullptr, "&Mirror Display Font", kIdMirrorFont, frame);
  mirror->setCheckable(true);
  text->addSeparator();
  MenuCommand(text, nullptr, "Cu&t\tCtrl+X", kIdCut, frame);
  MenuCommand(text, nullptr, "&Copy\tCtrl+C", kIdCopy, frame);
  // A click on a checkable entry flips its mark by itself, even if the font dialog is then
  // cancelled. Setting the marks from the settings each time the menu opens puts them right, and
  // exactly one of the two is checked.
  QObject::connect(text, &QMenu::aboutToShow, printerFont, [printerFont, mirror] {
    const bool own = PadSettingsGet().printFont.height != 0;
    printerFont->setChecked(own);
    mirror->setChecked(!own);
  });
  QObject::connect(text, &QMenu::aboutToShow, wrap,
                   [wrap] { wrap->setChecked(PadSettingsGet().wordWrap); });

  frame->SetCommandHandler(
      kIdClose,
      [] {
        // Closing the frame rather than the document lets closeEvent ask about unsaved changes.
        if (CPadDoc* d = PadTemplate().Active()) d->Frame()->close();
      },
      active);
  frame->SetCommandHandler(
      kIdSave,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->DoSave(false);
      },
      active);
  frame->SetCommandHandler(
      kIdSaveAs,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->DoSave(true);
      },
      active);
  frame->SetCommandHandler(
      kIdPrint,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->Print();
      },
      active);
  frame->SetCommandHandler(
      kIdPreview,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->PrintPreview();
      },
      active);
  frame->SetCommandHandler(kIdWordWrap, [] {
    PadSettings& s = PadSettingsGet();
    s.wordWrap = !s.wordWrap;
    // Open views are told directly; later ones read the setting when they are made.
    for (const auto& d : PadTemplate().Documents())
      if (d->View()) d->View()->SetWordWrap(s.wordWrap);
  });
  frame->SetCommandHandler(kIdTabStops, [] {
    PadSettings& s = PadSettingsGet();
    // Four dialog units make a character: 32 is shown as 8, and an entry of 4 is stored as 16.
    CSetTabStops dialog(s.tabStops / 4);
    if (win::ExecModal(dialog) != QDialog::Accepted || !dialog.value) return;
    s.tabStops = dialog.value * 4;
    for (const auto& d : PadTemplate().Documents())
      if (d->View()) d->View()->SetTabStops(s.tabStops);
  });
  frame->SetCommandHandler(kIdFont, [] {
    PadSettings& s = PadSettingsGet();
    QFontDialog dialog(PadFontToQFont(s.font), WinMainFrameGet());
    if (win::ExecModal(dialog) != QDialog::Accepted) return;
    s.font = PadFontFromQFont(dialog.currentFont());
    for (const auto& d : PadTemplate().Documents())
      if (d->View()) {
        d->View()->setFont(PadFontToQFont(s.font));
        // The tab distance was measured with the old font and would no longer match the
        // characters.
        d->View()->SetTabStops(s.tabStops);
      }
  });
  frame->SetCommandHandler(kIdPrinterFont, [] {
    // A printer font needs a printer to choose it for.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      Ask(HostLibraryString(1214), win::MB_OK);
      return;
    }
    PadSettings& s = PadSettingsGet();
    // Without a printer font of its own, the dialog starts from the screen font, which is the one
    // printing would use.
    QFontDialog dialog(PadFontToQFont(s.printFont.height ? s.printFont : s.font),
                       WinMainFrameGet());
    if (win::ExecModal(dialog) != QDialog::Accepted) return;
    s.printFont = PadFontFromQFont(dialog.currentFont());
  });
  // A font of height 0 makes Paginate fall back to the view's font.
  frame->SetCommandHandler(kIdMirrorFont, [] { PadSettingsGet().printFont = PadFont{}; });
  frame->SetCommandHandler(
      kIdCopy,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->View()->copy();
      },
      active);
  frame->SetCommandHandler(
      kIdCut,
      [] {
        if (CPadDoc* d = PadTemplate().Active()) d->View()->cut();
      },
      active);
  // No view needs updating, since the header and footer are read afresh for each print or preview.
  frame->SetCommandHandler(kIdPageSetup, [] {
    CPageSetupDlg dialog;
    win::ExecModal(dialog);
  });
}

// The returned pointer is the document itself, still owned by the template and valid only until
// its window closes. Null means there was no place to open it; a null text gives an empty
// document.
void* UtlNewTextDocument(const char* text) {
  return PadTemplate().NewWithText(text ? text : "");
}

void* UtlOpenTextDocument(const char* path) {
  if (!path || !PadTemplate().OpenDocumentFile(path)) return nullptr;
  char real[PATH_MAX];
  // OpenDocumentFile reports only success, so the document is looked up again by its resolved
  // path. Untitled ones drop out because realpath fails on an empty path.
  const std::string wanted = ::realpath(path, real) ? real : path;
  for (const auto& d : PadTemplate().Documents()) {
    char other[PATH_MAX];
    if (::realpath(d->Path().c_str(), other) && wanted == other) return d.get();
  }
  return nullptr;
}
