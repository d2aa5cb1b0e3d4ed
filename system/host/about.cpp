/*
 * Builds the help menu and its two dialogs, and ties the menu's command numbers to what they do.
 * Two tables of links feed both the command handlers and the address lookup; the first also fills
 * the submenu of web pages. A menu entry does no work itself: it sends its number through the
 * frame's OnCmdMsg, and HostHelpMenuBuild registers a handler under the same number that opens a
 * dialog, runs a support command or navigates to a page.
 */
#include "system/host/about.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gdi/cp1252.h"
#include "platform/win/modal.h"
#include "system/host/diagdlg.h"
#include "system/host/mainframe.h"
#include "system/host/resources.h"
#include "system/host/services.h"

namespace {

// The address is site and page simply joined, so a site must end in a slash unless the page is
// empty, as in the sales row.
struct Link {
  unsigned command;
  const char* text;  // menu text; null: no menu entry
  const char* site;
  const char* page;
};

// The schematic product's pages, in its menu's order.
const Link kSchematicLinks[] = {
    {1201, "Lumicad Zuvu Home", kSchematicSite, "index.html"},
    {1203, "Help Online", kSchematicSite, "help.html"},
    {1204, "Frequently Asked Questions", kSchematicSite, "faq.html"},
    {1205, "Product Support", kSchematicSite, "support.html"},
    {1206, "Updates and Extras", kSchematicSite, "updates.html"},
    {1207, "Add-on Products", kSchematicSite, "addons.html"},
    {1208, "Suggestion Box", kSchematicSite, "suggestions.html"},
    {1209, "Mailing List", kSchematicSite, "maillist.html"},
};
// The simulator's pages; its menu is not the one loaded, but the commands are handled.
const Link kSimulatorLinks[] = {
    {1102, "Lumicad Home Page", kSimulatorSite, "home.html"},
    {1100, "Lumicad Help on the Web", kSimulatorSite, "help.html"},
    {1103, "Frequently Asked Questions", kSimulatorSite, "faq.html"},
    {1104, "Product Support", kSimulatorSite, "support.html"},
    {1101, "Updates and Extras", kSimulatorSite, "updates.html"},
    {1105, "Add-on Products", kSimulatorSite, "addons.html"},
    {1107, "Suggestion Box", kSimulatorSite, "suggestions.html"},
    {1109, "Mailing List Registration", kSimulatorSite, "maillist.html"},
    {1106, nullptr, kSalesPage, ""},
};

template <typename F>
void ForEachLink(F f) {
  for (const Link& l : kSchematicLinks) f(l);
  for (const Link& l : kSimulatorLinks) f(l);
}

void OpenSchematicSite() {
  TskNavigate(kSchematicSite);
}

QPushButton* SiteButton(QWidget* parent) {
  auto* b = new QPushButton("Go to the Lumicad Zuvu web site", parent);
  b->setObjectName("1007");
  // Qt makes buttons in a dialog auto-default, and one with the focus then takes over the Enter
  // key. With this off, Enter stays with the close button.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, parent, [] { OpenSchematicSite(); });
  return b;
}

QPushButton* CloseButton(const char* text, QDialog* dialog) {
  auto* b = new QPushButton(QString::fromLatin1(text), dialog);
  b->setObjectName("1");
  b->setDefault(true);
  QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::accept);
  return b;
}

// The number serves as the action's data, as the key of its status text and as the command sent.
// The frame is the connection's context object, so Qt drops the connection when the frame is
// destroyed and the captured pointer is not used after that.
QAction* Command(QMenu* menu, const char* text, unsigned id, CMainFrame* frame) {
  QAction* a = menu->addAction(QString::fromLatin1(text));
  a->setData(id);
  a->setStatusTip(gdi::Cp1252ToQString(HostLibraryString(id)));
  QObject::connect(a, &QAction::triggered, frame,
                   [frame, id] { frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); });
  return a;
}

}  // namespace

// Scans both tables without stopping at a match, so a number listed twice would give the later
// row. 1203 gives the schematic site followed by help.html; 1106 gives the sales page alone.
std::string HostLinkUrl(unsigned command) {
  std::string url;
  ForEachLink([&](const Link& l) {
    if (l.command == command) url = std::string(l.site) + l.page;
  });
  return url;
}

// Leaves the version label empty: OnInitDialog fills it and must run before the box is shown.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Lumicad Zuvu");
  auto* layout = new QVBoxLayout(this);
  auto* version = new QLabel(this);
  version->setObjectName("1210");
  layout->addWidget(version);
  // The space after \xA9 also ends the escape: the B that follows is a hex digit and would
  // otherwise be read as part of it.
  layout->addWidget(
      new QLabel(gdi::Cp1252ToQString("Copyright \xA9 Brantock. All rights reserved."), this));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SiteButton(this));
  buttons->addStretch();
  buttons->addWidget(CloseButton("OK", this));
  layout->addLayout(buttons);
}

void CAboutDlg::OnInitDialog() {
  if (auto* version = findChild<QLabel*>("1210"))
    version->setText(gdi::Cp1252ToQString(HostLibraryString(112)));
}

CSupportDlg::CSupportDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("1216");
  setWindowTitle("Contacting Technical Support");
  auto* layout = new QVBoxLayout(this);
  auto* mail = new QGroupBox("By Email", this);
  auto* m = new QVBoxLayout(mail);
  auto* mailText = new QLabel(
      QString("Send your questions to Technical Support at %1. Please give the program's version "
              "and describe what you did before the problem appeared.")
          .arg(QString::fromLatin1(kSupportMail)),
      mail);
  mailText->setWordWrap(true);
  m->addWidget(mailText);
  layout->addWidget(mail);
  auto* web = new QGroupBox("On the Web", this);
  auto* w = new QVBoxLayout(web);
  auto* webText = new QLabel(
      "Visit the Lumicad Zuvu web site for product information, technical support, frequently "
      "asked questions and add-ons.",
      web);
  webText->setWordWrap(true);
  w->addWidget(webText);
  w->addWidget(SiteButton(this));
  layout->addWidget(web);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CloseButton("Done", this));
  layout->addLayout(buttons);
}

void SupportDialogShow(QWidget* parent) {
  CSupportDlg dialog(parent);
  win::ExecModal(dialog);
}

void HostHelpMenuBuild(QMenu* help, CMainFrame* frame) {
  Command(help, "&About Lumicad Zuvu...", 57664, frame);
  QMenu* online = help->addMenu("Lumicad Zuvu Online");
  for (const Link& l : kSchematicLinks) Command(online, l.text, l.command, frame);
  QMenu* support = help->addMenu("Technical Support");
  Command(support, "Contacting Technical Support...", 1150, frame);
  Command(support, "Write System Info File...", 1151, frame);
  QAction* mode = Command(support, "Diagnostic Mode...", 1152, frame);
  // Qt flips the check of a checkable action at each click, whatever the handler then does, so the
  // mark alone does not tell the mode. Reading the mode at aboutToShow puts it right.
  mode->setCheckable(true);
  // Checked while diagnostic mode is on; read when the menu opens, as the option may change
  // from outside.
  QObject::connect(support, &QMenu::aboutToShow, mode,
                   [mode] { mode->setChecked(DiagnosticModeGet()); });

  frame->SetCommandHandler(57664, [frame] {
    CAboutDlg dialog(frame);
    dialog.OnInitDialog();
    win::ExecModal(dialog);
  });
  frame->SetCommandHandler(1150, [frame] { SupportDialogShow(frame); });
  frame->SetCommandHandler(1151, [frame] { OnWriteSystemInfo(frame); });
  frame->SetCommandHandler(1152, [frame] { OnDiagnosticMode(frame); });
  // Goes over both tables, so the simulator's commands work although no entry is made for them
  // here. Each handler keeps its own copy of the finished address.
  ForEachLink([frame](const Link& l) {
    const std::string url = std::string(l.site) + l.page;
    frame->SetCommandHandler(l.command, [url] { TskNavigate(url); });
  });
}
