/*
 * Shows modal messages and turns the answer into an eMsgReturn. MsgAlert and the WinSeams service
 * both end in MsgAlertText, which picks the Continue dialog or the platform message box and
 * records the button set and the last result in file-wide variables. MsgAnswerScope installs a
 * modal handler that reads the same button set and answers in place of a user, so its dialog ids
 * and object names must match those used when the dialogs are built. MsgInfo and AltAlert are
 * instead windows of the library that wait in WinModalWait until a control calls WinModalExit.
 */
#include "system/ui/msg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "platform/win/view.h"
#include "system/core/dirpath.h"
#include "system/core/str_bounded.h"
#include "system/ui/uierr.h"
#include "system/ui/winview.h"

namespace {

eMsgReturn gLast = eMsgReturnNone;
std::string gAppTitle;
int gShowing = 0;  // the button set of the box being shown, for answer scopes

constexpr int kContinueId = 1220;
constexpr int kQuietId = 1219;
// What a text file dialog reads at most.
constexpr std::size_t kMaxHelpText = 4u << 20;

std::string AppTitle() {
  // A title set by the host wins; otherwise Qt's display name is used, and without a
  // QGuiApplication the caption is empty.
  if (!gAppTitle.empty()) return gAppTitle;
  if (qGuiApp) return gdi::QStringToCp1252(QGuiApplication::applicationDisplayName());
  return std::string();
}

// The Continue dialog: the message with Quiet, Continue (default) and Cancel.
class ContinueDialog : public QDialog {
 public:
  explicit ContinueDialog(const char* text) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(gdi::Cp1252ToQString(text ? text : ""), this);
    // MsgAnswerScope looks the label up by this name to read the message, so both places must
    // change together.
    label->setObjectName("1006");
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    auto add = [&](const char* caption, int id, bool isDefault) {
      auto* b = new QPushButton(QString::fromLatin1(caption), this);
      b->setObjectName(QString::number(id));
      b->setDefault(isDefault);
      // The button's id becomes the dialog's result code, which MsgAlertText compares with
      // kContinueId and kQuietId.
      connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
      row->addWidget(b);
    };
    add("Quiet", kQuietId, false);
    add("Continue", kContinueId, true);
    add("Cancel", 2, false);
    layout->addLayout(row);
  }
  // Qt calls reject for Escape and for closing the dialog, so both give the same code as the
  // Cancel button.
  void reject() override { done(2); }
};

unsigned Flags(int icon, int buttons) {
  unsigned f = 0;
  switch (icon) {
    case eMsgIconInformation:
      f |= win::MB_ICONINFORMATION;
      break;
    case eMsgIconWarning:
      f |= win::MB_ICONWARNING;
      break;
    case eMsgIconQuestion:
      f |= win::MB_ICONQUESTION;
      break;
    case eMsgIconError:
      f |= win::MB_ICONERROR;
      break;
    default:
      break;
  }
  switch (buttons) {
    case eMsgButtonAbortRetryIgnore:
      f |= win::MB_ABORTRETRYIGNORE;
      break;
    case eMsgButtonOkCancel:
      f |= win::MB_OKCANCEL;
      break;
    case eMsgButtonRetryCancel:
      f |= win::MB_RETRYCANCEL;
      break;
    case eMsgButtonYesNo:
      f |= win::MB_YESNO;
      break;
    case eMsgButtonYesNoCancel:
      f |= win::MB_YESNOCANCEL;
      break;
    default:
      // eMsgButtonOk comes here together with unknown values.
      f |= win::MB_OK;
      break;
  }
  return f;
}

// The platform's button ids and eMsgReturn are separate numberings, so an id must pass through
// here before it is returned to a caller.
eMsgReturn FromButton(int id) {
  switch (id) {
    case win::IDOK:
      return eMsgReturnOk;
    case win::IDCANCEL:
      return eMsgReturnCancel;
    case win::IDABORT:
      return eMsgReturnAbort;
    case win::IDRETRY:
      return eMsgReturnRetry;
    case win::IDIGNORE:
      return eMsgReturnIgnore;
    case win::IDYES:
      return eMsgReturnYes;
    case win::IDNO:
      return eMsgReturnNo;
    default:
      return eMsgReturnNone;
  }
}

// Reads in blocks of up to 8192 bytes and stops at kMaxHelpText (4 << 20 = 4194304 bytes); a
// longer file is cut there and still counts as read. Reaching the end sets the stream's fail
// state, so only bad() is taken as an error.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.clear();
  char buffer[8192];
  while (in && out.size() < kMaxHelpText) {
    in.read(buffer, std::streamsize(std::min(sizeof buffer, kMaxHelpText - out.size())));
    out.append(buffer, std::size_t(in.gcount()));
  }
  return !in.bad();
}

// The window of MsgInfo.
class InfoWindow : public WinWindow {
 public:
  InfoWindow(const char* title, const char* const* lines)
      : WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0,
                  WinView::CreateInDialog()),
        title_(title ? title : "") {
    // The lines are copied, so the caller's array need not outlive the constructor. A null array
    // gives no lines.
    for (const char* const* l = lines; l && *l; ++l) lines_.emplace_back(*l);
  }

  eWinWindow WinCreateRes(SHORT id) override {
    if (WinWindow::WinCreateRes(id) != eWinWindowSuccess) return eWinWindowFailed;
    // The font is set before the widths and metrics below are taken, since the window's size is
    // computed from them.
    WinFont font("Arial", 12, 0);
    WinFontSet(&font);
    WinTool tool;
    WinToolGet(&tool);
    tool.penWidth = 3;
    WinToolSet(&tool);
    WinTitleSet("%s", title_.c_str());
    LONG widest = 0;
    for (const std::string& l : lines_)
      widest =
          std::max(widest, WinTextWidth(l.c_str(), SHORT(std::min<std::size_t>(l.size(), 32767))));
    LONG height = 0;
    WinFontMetrics(&lineHeight_, nullptr, &ascent_, nullptr);
    height = lineHeight_ * LONG(lines_.size());
    // The order is top, left, bottom, right, with a margin of 300 on each side. Three lines of
    // height 200 and a widest line of 4000 give {300, 300, 900, 4300} and an outer rectangle of
    // {0, 0, 1200, 4600}.
    text_ = LRCT{300, 300, 300 + height, 300 + widest};
    LRCT outer{0, 0, text_.bottom + 300, text_.right + 300};
    WinMove(&outer);
    WinPosition(nullptr, nullptr, eWinPosCentre, 0, eWinPosCentre, 0, eWinPosCentre, 0,
                eWinPosCentre, 0);
    WinFront();
    WinShow();
    return eWinWindowSuccess;
  }

  void WinUpdate(LRCT* rect) override {
    WinRectClear(rect, kWinColorBackground);
    LONG top = text_.top;
    for (const std::string& l : lines_) {
      // A rule is drawn at half the line's height with a fixed length of 10000, whatever the
      // widest line is. It still takes up a full line, and the text after the star is not drawn.
      if (!l.empty() && l[0] == '*') {
        const LONG mid = top + lineHeight_ / 2;
        WinMoveTo(text_.left, mid);
        WinDrawLine(text_.left + 10000, mid);
      } else {
        WinDrawText(LPNT{top + ascent_, text_.left}, l.c_str(),
                    SHORT(std::min<std::size_t>(l.size(), 32767)));
      }
      top += lineHeight_;
    }
  }

  void WinControl(SHORT, SHORT, LONG*) override { WinModalExit(); }

 private:
  std::string title_;
  std::vector<std::string> lines_;
  LRCT text_{};
  LONG lineHeight_ = 0;
  LONG ascent_ = 0;
};

}  // namespace

void MsgAppTitleSet(const char* title) {
  gAppTitle = title ? title : "";
}

eMsgReturn MsgLastResult() {
  return gLast;
}

eMsgReturn MsgAlertText(int icon, int buttons, const char* text) {
  gLast = eMsgReturnNone;
  // The handler of an answer may show another box, so the outer button set is kept and put back
  // after this one closes.
  const int outer = gShowing;
  gShowing = buttons;
  eMsgReturn r = eMsgReturnNone;
  if (buttons == eMsgButtonContinue) {
    ContinueDialog dialog(text);
    const int answer = win::ExecModal(dialog);
    // A result other than the two known ids, such as 2 from reject, counts as Cancel.
    r = answer == kContinueId ? eMsgReturnContinue
        : answer == kQuietId  ? eMsgReturnQuiet
                              : eMsgReturnCancel;
  } else {
    r = FromButton(win::MessageBox(nullptr, text ? text : "", AppTitle(), Flags(icon, buttons)));
  }
  gShowing = outer;
  gLast = r;
  return r;
}

eMsgReturn MsgAlert(eMsgIcon icon, eMsgButton buttons, SHORT, const char*, const char* format,
                    ...) {
  char text[1024] = {};
  if (format) {
    va_list ap;
    va_start(ap, format);
    // The buffer starts zeroed, so a null format shows an empty message.
    StrFormatBounded(text, sizeof text, nullptr, format, ap);
    va_end(ap);
  }
  return MsgAlertText(icon, buttons, text);
}

int WinSeams::MsgAlert(int icon, int buttons, SHORT, const char*, const char* text) {
  return MsgAlertText(icon, buttons, text);
}

// The handler tells the dialogs apart by type and translates the answer into the result code each
// one expects; an answer it doesn't know becomes NoButton for a message box. The text passed to
// the callback is a temporary, so the callback must copy it to keep it. A null callback counts as
// answer 0.
MsgAnswerScope::MsgAnswerScope(Answer answer, void* context)
    : scope_(new win::ScopedModalHandler([answer, context](QDialog& d) -> int {
        if (qobject_cast<QMessageBox*>(&d)) {
          const int r = answer ? answer(context, win::MessageBoxText(d).c_str(), gShowing) : 0;
          switch (r) {
            case eMsgReturnOk:
              return QMessageBox::Ok;
            case eMsgReturnCancel:
              return QMessageBox::Cancel;
            case eMsgReturnAbort:
              return QMessageBox::Abort;
            case eMsgReturnRetry:
              return QMessageBox::Retry;
            case eMsgReturnIgnore:
              return QMessageBox::Ignore;
            case eMsgReturnYes:
              return QMessageBox::Yes;
            case eMsgReturnNo:
              return QMessageBox::No;
            default:
              return QMessageBox::NoButton;
          }
        }
        // ContinueDialog has no Q_OBJECT macro, so qobject_cast can't be used for it. Answers
        // other than Continue and Quiet give 2, the Cancel code.
        if (dynamic_cast<ContinueDialog*>(&d)) {
          const auto* label = d.findChild<QLabel*>("1006");
          const std::string text = label ? gdi::QStringToCp1252(label->text()) : std::string();
          const int r = answer ? answer(context, text.c_str(), eMsgButtonContinue) : 0;
          return r == eMsgReturnContinue ? kContinueId : r == eMsgReturnQuiet ? kQuietId : 2;
        }
        return answer ? answer(context, "", 0) : 0;
      })) {}

MsgAnswerScope::~MsgAnswerScope() {
  // The member is a void pointer, so the cast is needed for the handler's destructor to run.
  delete static_cast<win::ScopedModalHandler*>(scope_);
}

int MsgAnswerScope::Count() const {
  return static_cast<win::ScopedModalHandler*>(scope_)->Count();
}

void DoHelpTextDialog(const char* fileName) {
  if (!fileName || !*fileName) return;
  std::string text;
  if (!ReadText(fileName, text)) {
    const std::string name(fileName);
    const std::size_t slash = name.rfind('/');
    // The second try keeps only the last part of the name: "/docs/notes.txt" is looked for as
    // "notes.txt" in the program folder.
    if (!ReadText(DirProgramFolderFind() + "/" +
                      (slash == std::string::npos ? name : name.substr(slash + 1)),
                  text))
      return;
  }
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Welcome to Zentrik4!"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QPlainTextEdit(&dialog);
  edit->setObjectName("1006");
  edit->setReadOnly(true);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setPlainText(gdi::Cp1252ToQString(text));
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  win::ExecModal(dialog);
}

void MsgInfo(const char* title, const char* const* lines) {
  auto* w = new InfoWindow(title, lines);
  // Waits only when the window was created; it is deleted in both cases.
  if (w->WinCreateRes(100) == eWinWindowSuccess) w->WinModalWait();
  delete w;
}

// Alerts.

namespace {
LONG gAltSerial = 0;
}

AltAlert::AltAlert(TskKovaModule* module)
    : WinWindow(module, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0,
                WinView::CreateInDialog()),
      serial_(gAltSerial++) {}

AltAlert::~AltAlert() = default;

bool AltAlert::AltCreate(SHORT id) {
  return WinCreateRes(id) == eWinWindowSuccess;
}

void AltAlert::AltTitle(const char* format, ...) {
  char text[1024] = {};
  if (format) {
    va_list ap;
    va_start(ap, format);
    StrFormatBounded(text, sizeof text, nullptr, format, ap);
    va_end(ap);
  }
  // The text is already formatted and goes through "%s", so a percent sign in it is not expanded
  // again: AltTitle("%d%%", 50) sets "50%".
  WinTitleSet("%s", text);
}

void AltAlert::AltModify(SHORT control, const char* format, ...) {
  char text[1024] = {};
  if (format) {
    va_list ap;
    va_start(ap, format);
    StrFormatBounded(text, sizeof text, nullptr, format, ap);
    va_end(ap);
  }
  CtlTitleSet(control, "%s", text);
}

SHORT AltAlert::AltWait() {
  WinPosition(nullptr, nullptr, eWinPosCentre, 0, eWinPosCentre, 0, eWinPosCentre, 0, eWinPosCentre,
              0);
  WinFront();
  WinShow();
  WinModalWait();
  // WinControl stored the control's number before it ended the wait.
  return result_;
}

void AltAlert::WinControl(SHORT control, SHORT, LONG*) {
  // Controls of another type don't end the alert; their events are ignored here.
  if (CtlType(control) != 0) return;
  result_ = control;
  WinHide();
  WinModalExit();
}
