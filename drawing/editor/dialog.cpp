/*
 * Sends help requests, from F1 or the ? button, to one program-wide handler, and runs dialogs
 * modally with a hook for preparation before showing and one for focus on show.
 */
#include "drawing/editor/dialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <utility>

#include "platform/win/modal.h"

namespace tarvo {
namespace {
// The handler is constructed on the first call, so it can be set even during static
// initialisation.
THelpRequestHandler& HelpHandler() {
  static THelpRequestHandler handler;
  return handler;
}
}  // namespace

void SetHelpRequestHandler(THelpRequestHandler handler) {
  HelpHandler() = std::move(handler);
}

void RequestHelp(int helpId) {
  if (const THelpRequestHandler& h = HelpHandler()) h(helpId);
}

TTarvoDialog::TTarvoDialog(QWidget* parent, int helpId)
    : QDialog(parent), helpId_(helpId), helpBtn_(new QPushButton(QStringLiteral("?"), this)) {
  helpBtn_->setObjectName(QStringLiteral("HelpBtn"));
  // Push buttons in a QDialog are auto-default, so without this Enter could open help.
  helpBtn_->setAutoDefault(false);
  helpBtn_->setToolTip(QStringLiteral("F1"));
  connect(helpBtn_, &QPushButton::clicked, this, [this] { RequestHelp(helpId_); });
}

int TTarvoDialog::Execute() {
  BeforeShow();
  return win::ExecModal(*this) == QDialog::Accepted ? mrOk : mrCancel;
}

void TTarvoDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    RequestHelp(helpId_);
    event->accept();
    return;
  }
  // Other keys must reach QDialog, which handles Escape and Enter.
  QDialog::keyPressEvent(event);
}

void TTarvoDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QWidget* w = InitialFocus()) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace tarvo
