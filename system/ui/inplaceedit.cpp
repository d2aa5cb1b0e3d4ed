/*
 * Puts a Qt line or plain text control over a window for editing text in place, and reports the
 * text when the edit closes. The window keeps one edit at a time; creating it converts positions
 * to device pixels and hands over two callbacks, one to measure text and one to close. Each
 * accepted change measures again and resizes the control around its anchor. Enter, Escape or loss
 * of focus may call the close callback, which leads back to the window: it forgets the edit, reads
 * the text, deletes the edit and then reports.
 */
#include "system/ui/inplaceedit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/cp1252.h"
#include "platform/gdi/fonts.h"
#include "platform/win/view.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

// Room the control's border and inner margins take around the text, in pixels.
constexpr int kBorder = 6;

// Turns a, CR, LF, b into a, LF, b for a multi-line control; a single-line one gets the characters
// as they are.
QString ToQt(const std::string& bytes, bool multiLine) {
  std::string s;
  s.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The native control keeps paragraphs; CR LF is one break.
    if (multiLine && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    s.push_back(bytes[i]);
  }
  return gdi::Cp1252ToQString(s);
}

// The length as the control counts it: a break is CR LF, two characters.
int CountedLength(const QString& text, bool multiLine) {
  // In a multi-line control a, newline, b counts as 4.
  return int(text.size()) + (multiLine ? int(text.count(QLatin1Char('\n'))) : 0);
}

}  // namespace

// CR, LF and CR LF each become one CR LF, so text that is already normalised comes out unchanged.
// A null text gives an empty string.
std::string WinEditNormaliseBreaks(const char* text, std::size_t length) {
  std::string out;
  if (!text) return out;
  out.reserve(length + length / 8);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// One of line and multi is set, depending on the single-line flag. The pointers are guarded
// because the control belongs to the parent widget and may be destroyed before this object; they
// then read as null.
struct WinInPlaceEdit::Native {
  QPointer<QLineEdit> line;
  QPointer<QPlainTextEdit> multi;
  QPointer<QObject> filter;
  QString lastGood;  // the text before a change that went beyond the limit
  int lastCursor = 0;
  bool restoring = false;
  QWidget* widget() const {
    return multi ? static_cast<QWidget*>(multi.data()) : static_cast<QWidget*>(line.data());
  }
};

// Enter, Escape and the focus: what closes the edit, as its flags say.
class WinInPlaceEdit::Filter : public QObject {
 public:
  Filter(QObject* parent, WinInPlaceEdit* edit) : QObject(parent), edit_(edit) {}
  // Cuts the link before the edit is deleted: the filter is a child of the control and lives on
  // until the control's deferred deletion.
  void Forget() { edit_ = nullptr; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!edit_) return QObject::eventFilter(watched, event);
    const USHORT flags = edit_->setup_.flags;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const bool escape = key->key() == Qt::Key_Escape;
      if (event->type() == QEvent::ShortcutOverride) {
        // Keep Enter and Escape from shortcuts of the windows around.
        if (enter || escape) event->accept();
        // Not swallowed: Qt then sends the accepted key as an ordinary KeyPress, which is handled
        // below.
        return false;
      }
      if ((enter && (flags & kWinEditEnterCloses)) || (escape && (flags & kWinEditEscapeCloses))) {
        edit_->close_();  // deletes edit_; this filter goes later with the control
        return true;
      }
      // Escape otherwise stays with the control, as a character it has no use for.
      if (escape) return true;
    } else if (event->type() == QEvent::FocusOut && (flags & kWinEditFocusCloses) &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      // A popup such as the context menu takes the focus only for a while, so it does not close
      // the edit. After this call edit_ must not be used; returning false lets the control finish
      // its own focus handling.
      edit_->close_();
      return false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  WinInPlaceEdit* edit_;
};

WinInPlaceEdit::WinInPlaceEdit(WinWindow* owner, QWidget* parent, const Setup& setup,
                               const std::string& text,
                               std::function<void(const std::string&, int*, int*)> measure,
                               std::function<void()> close)
    : owner_(owner),
      setup_(setup),
      measure_(std::move(measure)),
      close_(std::move(close)),
      native_(new Native) {
  const bool multiLine = !(setup_.flags & kWinEditSingleLine);
  // A text already longer than the limit is kept whole: only growing it is refused.
  const QString initial = ToQt(text, multiLine);
  // A limit of 10 with a text counted as 25 becomes 25.
  if (setup_.limit > 0) setup_.limit = std::max(setup_.limit, CountedLength(initial, multiLine));
  const Qt::Alignment align = setup_.anchor == eUtlAnchorCentre || setup_.anchor == eUtlAnchorTop ||
                                      setup_.anchor == eUtlAnchorBottom
                                  ? Qt::AlignHCenter
                              : setup_.anchor == eUtlAnchorRight ||
                                      setup_.anchor == eUtlAnchorTopRight ||
                                      setup_.anchor == eUtlAnchorBottomRight
                                  ? Qt::AlignRight
                                  : Qt::AlignLeft;
  QWidget* w = nullptr;
  if (multiLine) {
    auto* e = new QPlainTextEdit(parent);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Done before textChanged is connected, so filling the control does not run Changed.
    e->setPlainText(initial);
    QTextOption option = e->document()->defaultTextOption();
    option.setAlignment(align);
    e->document()->setDefaultTextOption(option);
    e->document()->setDocumentMargin(1);
    native_->multi = e;
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { Changed(); });
    w = e;
  } else {
    auto* e = new QLineEdit(parent);
    // The line edit enforces the limit itself, so Changed checks it only for the multi-line
    // control.
    e->setMaxLength(setup_.limit > 0 ? setup_.limit : 32767);
    e->setText(initial);
    e->setAlignment(align | Qt::AlignVCenter);
    native_->line = e;
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { Changed(); });
    w = e;
  }
  w->setObjectName(QStringLiteral("WinEdit%1").arg(kWinEditControlId));
  w->setProperty("controlId", kWinEditControlId);
  WinFont font;
  owner_->WinFontGet(&font);
  if (const gdi::Font* f = owner_->WinFontGetNativeFont(&font)) w->setFont(gdi::QtFont(*f));
  native_->lastGood = initial;
  auto* filter = new Filter(w, this);
  native_->filter = filter;
  w->installEventFilter(filter);
  // The geometry must be set before the caret point is mapped below, as mapFrom depends on the
  // control's position.
  Layout();
  w->show();
  w->setFocus(Qt::OtherFocusReason);
  if (setup_.flags & kWinEditSelectAll) {
    SelectAll();
  } else {
    const QPoint caret = w->mapFrom(parent, QPoint(setup_.caretX, setup_.caretY));
    if (native_->multi) {
      native_->multi->setTextCursor(
          native_->multi->cursorForPosition(native_->multi->viewport()->mapFrom(w, caret)));
      native_->multi->ensureCursorVisible();
    } else {
      native_->line->setCursorPosition(native_->line->cursorPositionAt(caret));
    }
  }
}

WinInPlaceEdit::~WinInPlaceEdit() {
  // The order matters: with the filter and the connections gone first, hiding the control, which
  // can take its focus away, does not call back into this object.
  if (auto* f = static_cast<Filter*>(native_->filter.data())) {
    f->Forget();
    if (QWidget* w = native_->widget()) w->removeEventFilter(f);
  }
  if (QWidget* w = native_->widget()) {
    QObject::disconnect(w, nullptr, w, nullptr);
    w->hide();
    // The control may be in the middle of its own event.
    w->deleteLater();
  }
  delete native_;
}

QWidget* WinInPlaceEdit::Widget() const {
  return native_->widget();
}

// Gives multi-line breaks as CR LF, and an empty string when the control no longer exists.
std::string WinInPlaceEdit::Text() const {
  if (native_->line) return gdi::QStringToCp1252(native_->line->text());
  if (!native_->multi) return {};
  const std::string plain = gdi::QStringToCp1252(native_->multi->toPlainText());
  return WinEditNormaliseBreaks(plain.data(), plain.size());
}

// A multi-line text beyond the limit is replaced by the last accepted one: with a limit of 5, the
// text ab, newline, cd counts as 6 and is refused. lastGood and lastCursor therefore move on only
// when a text is accepted.
void WinInPlaceEdit::Changed() {
  // setPlainText below emits textChanged again; without the flag that would be handled as a new
  // change.
  if (native_->restoring) return;
  if (native_->multi && setup_.limit > 0) {
    const QString now = native_->multi->toPlainText();
    if (CountedLength(now, true) > setup_.limit) {
      // Refused, as the control refuses typing beyond its limit.
      native_->restoring = true;
      native_->multi->setPlainText(native_->lastGood);
      QTextCursor c = native_->multi->textCursor();
      c.setPosition(std::min<int>(native_->lastCursor, int(native_->lastGood.size())));
      native_->multi->setTextCursor(c);
      native_->restoring = false;
      return;
    }
    native_->lastGood = now;
    native_->lastCursor = native_->multi->textCursor().position();
  }
  Layout();
}

// Sizes the control from the measured text and places it at its anchor. With a line height of 16,
// a text of 100 by 16 and minimums of 48 and 16, it is 132 wide and 22 high; centred on (300,
// 200), its corner lies at (234, 189).
void WinInPlaceEdit::Layout() {
  QWidget* w = native_->widget();
  if (!w) return;
  int textW = 0, textH = 0;
  if (measure_) measure_(Text(), &textW, &textH);
  const int lh = std::max(1, setup_.lineHeight);
  const int width = std::max(textW + 2 * lh, setup_.minWidth);
  const int height = std::max(std::max(textH, lh) + kBorder, setup_.minHeight);
  const int h = setup_.anchorH, v = setup_.anchorV;
  int top = v - height / 2;
  switch (setup_.anchor) {
    case eUtlAnchorTop:
    case eUtlAnchorTopLeft:
    case eUtlAnchorTopRight:
      top = v - 2;
      break;
    case eUtlAnchorBottom:
    case eUtlAnchorBottomRight:
    case eUtlAnchorBottomLeft:
      top = v + 2 - height;
      break;
    default:
      break;
  }
  // The left-hand anchors keep this. The control reaches 4 pixels past a left or right anchor, as
  // it does 2 past a top or bottom one.
  int left = h - 4;
  switch (setup_.anchor) {
    case eUtlAnchorCentre:
    case eUtlAnchorTop:
    case eUtlAnchorBottom:
      left = h - width / 2;
      break;
    case eUtlAnchorRight:
    case eUtlAnchorTopRight:
    case eUtlAnchorBottomRight:
      left = h + 4 - width;
      break;
    default:
      break;
  }
  w->setGeometry(left, top, width, height);
}

// Deletes the selection, or the character after the caret when nothing is selected; it does not
// empty the control.
void WinInPlaceEdit::Clear() {
  if (native_->line)
    native_->line->del();
  else if (native_->multi)
    native_->multi->textCursor().deleteChar();
}
void WinInPlaceEdit::Copy() {
  if (native_->line)
    native_->line->copy();
  else if (native_->multi)
    native_->multi->copy();
}
void WinInPlaceEdit::Cut() {
  if (native_->line)
    native_->line->cut();
  else if (native_->multi)
    native_->multi->cut();
}
void WinInPlaceEdit::Paste() {
  if (native_->line)
    native_->line->paste();
  else if (native_->multi)
    native_->multi->paste();
}
void WinInPlaceEdit::SelectAll() {
  if (native_->line) {
    native_->line->selectAll();
  } else if (native_->multi) {
    native_->multi->selectAll();
    native_->multi->ensureCursorVisible();
  }
}
void WinInPlaceEdit::Undo() {
  if (native_->line)
    native_->line->undo();
  else if (native_->multi)
    native_->multi->undo();
}
bool WinInPlaceEdit::CanUndo() const {
  if (native_->line) return native_->line->isUndoAvailable();
  return native_->multi && native_->multi->document()->isUndoAvailable();
}
bool WinInPlaceEdit::HasSelection() const {
  if (native_->line) return native_->line->hasSelectedText();
  return native_->multi && native_->multi->textCursor().hasSelection();
}

// The window's side.

bool WinWindow::WinEditTextInRectCreate(SHORT id, LPNT position, eUtlAnchor anchor,
                                        USHORT editFlags, LPNT caretPoint, int limit, int length,
                                        const char* text) {
  // One edit per window: an open one is closed (and reports) first.
  if (inPlaceEdit_) WinEditTextInRectDestroy(inPlaceEdit_->Id());
  if (inPlaceEdit_) return false;  // its report opened another
  WinView* view = WinGetView();
  if (!view || !view->Widget()) return false;
  // A negative length means the text runs to its zero byte; otherwise length is an upper bound,
  // and an earlier zero byte still ends the text.
  const std::size_t n = !text        ? 0
                        : length < 0 ? std::strlen(text)
                                     : strnlen(text, std::size_t(length));
  const std::string normalised = WinEditNormaliseBreaks(text, n);
  // Measuring selects the font, so its metrics are at hand.
  WinTextBounds(nullptr, 0, nullptr, nullptr, false, false);
  const WinEnv& e = WinEnvCurrent();
  WinInPlaceEdit::Setup s;
  s.id = id;
  s.flags = editFlags;
  // Relies on the enumerators from centre to bottom left being contiguous; a value outside that
  // range is treated as centre.
  s.anchor =
      anchor >= eUtlAnchorCentre && anchor <= eUtlAnchorBottomLeft ? anchor : eUtlAnchorCentre;
  s.anchorH = e.ToDeviceH(position.h);
  s.anchorV = e.ToDeviceV(position.v);
  s.caretX = e.ToDeviceH(caretPoint.h);
  s.caretY = e.ToDeviceV(caretPoint.v);
  LONG height = 0;
  WinFontMetrics(&height, nullptr, nullptr, nullptr);
  s.lineHeight = std::max<LONG>(1, WinScaleRound(height, e.vNum, e.vDen));
  s.minWidth = 3 * s.lineHeight;
  s.minHeight = s.lineHeight;
  s.limit = limit;
  // Runs for the first time inside the edit's constructor, before inPlaceEdit_ is set. The mapping
  // is fetched on each call, so a changed scale is picked up, and the length is capped to fit a
  // SHORT.
  auto measure = [this](const std::string& t, int* w, int* h) {
    LONG lw = 0, lh = 0;
    WinTextBounds(t.data(), SHORT(std::min<std::size_t>(t.size(), 32767)), &lw, &lh, true, false);
    const WinEnv& env = WinEnvCurrent();
    *w = WinScaleRound(lw, env.hNum, env.hDen);
    *h = WinScaleRound(lh, env.vNum, env.vDen);
  };
  // Goes by id and not by pointer, so it does nothing once that edit has been forgotten.
  auto close = [this, id] { WinEditTextInRectDestroy(id); };
  inPlaceEdit_ = new WinInPlaceEdit(this, view->Widget(), s, normalised, measure, close);
  return true;
}

void WinWindow::WinEditTextInRectDestroy(SHORT id) {
  WinInPlaceEdit* edit = inPlaceEdit_;
  if (!edit || edit->Id() != id) return;
  // Forgotten first: whatever the report does, this edit closes and reports once.
  inPlaceEdit_ = nullptr;
  const std::string text = edit->Text();
  // Gone before the report, so the handler can open a new edit at once.
  delete edit;
  // The handler gets a writable, zero-terminated copy that lasts only for the call; the length
  // passed leaves out the terminator.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  WinEditTextInRectDone(id, false, buffer.data(), int(text.size()), 0, 0);
}

void WinWindow::WinEditTextInRectDone(SHORT, bool, char*, int, LONG, LONG) {}
