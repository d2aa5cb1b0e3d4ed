/*
 * Writes backups of the open drawing on timer ticks and lets the user change the timer's settings
 * in a dialog. A tick derives the backup name, gives up if there is none or if backups are
 * suspended, and otherwise hands the name to the caller's writer. Between ticks only the
 * suspension count and the last reported failure are kept. The dialog works in whole minutes and
 * the timer in milliseconds; values are clamped both ways, and the timer is changed only after OK.
 */
#include "drawing/app/autosave.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "drawing/model/globals.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/application.h"
#include "platform/vcl/timer.h"
#include "platform/win/modal.h"

namespace tarvo {

namespace {
constexpr unsigned MsPerMinute = 60000;
constexpr int HelpId = 6200;

// The literals hold code page 1252 bytes such as \xE4, which QString's own conversion would read
// as UTF-8.
QString T(const char* cp1252) {
  return gdi::Cp1252ToQString(cp1252);
}
}  // namespace

std::string BackupFileName(const std::string& fileName) {
  if (fileName.empty()) return {};
  const std::size_t slash = fileName.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder: in "/a.b/plan" the dot is at 2 and the name
  // starts at 5, so the result is "/a.b/plan.bak".
  const bool hasExt = dot != std::string::npos && dot >= nameStart;
  if (hasExt) {
    std::string ext = fileName.substr(dot);
    // Lowers ASCII letters only, whatever the locale, and only in this copy; the returned name
    // keeps its case.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (ext == ".bak") return {};
    return fileName.substr(0, dot) + ".bak";
  }
  if (nameStart == fileName.size()) return {};  // a folder, not a drawing
  return fileName + ".bak";
}

int IntervalMinutes(unsigned intervalMs) {
  // Part minutes are dropped before clamping: 90000 ms gives 1, 30000 ms gives 0 and so 1, and
  // 7200000 ms gives 120 and so 60.
  return std::clamp(int(intervalMs / MsPerMinute), 1, 60);
}

unsigned IntervalMs(int minutes) {
  return unsigned(std::clamp(minutes, 1, 60)) * MsPerMinute;
}

TAutoSave::Result TAutoSave::Tick(const std::string& fileName, const Writer& write,
                                  const Reporter& report) {
  const std::string backup = BackupFileName(fileName);
  if (backup.empty() || Suspended()) return Result::Skipped;
  // Held until return, so a tick that fires while the writer or the reporter runs is skipped. The
  // destructor also releases it when an exception that is not a std::exception passes through.
  Suspension busy(*this);
  try {
    write(backup);
  } catch (const std::exception& e) {
    // Only the latest failed name is remembered, so failures on A, then B, then A are each
    // reported. It is stored before the report is made.
    if (failedBackup_ != backup) {
      failedBackup_ = backup;
      if (report) report(backup, e.what());
    }
    return Result::Failed;
  }
  failedBackup_.clear();
  return Result::Written;
}

TAutoSaveDlg::TAutoSaveDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("Automatisch speichern"));
  GroupBox1 = new QGroupBox(T("Optionen"), this);
  RB_AutoSave = new QCheckBox(GroupBox1);
  Label1 = new QLabel(T("Mit dieser Option wird Ihre Arbeit regelm\xE4\xDFig in einer "
                        "Sicherungsdatei (*.bak) gespeichert."),
                      GroupBox1);
  Label1->setWordWrap(true);
  // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
  Label1->installEventFilter(this);
  L_Zyklus = new QLabel(T("Intervall:"), GroupBox1);
  SE_Zyklus = new QSpinBox(GroupBox1);
  SE_Zyklus->setRange(1, 60);
  SE_Zyklus->setValue(5);
  SE_Zyklus->setSuffix(T(" min"));
  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(RB_AutoSave, 0, 0, Qt::AlignTop);
  grid->addWidget(Label1, 0, 1, 1, 2);
  grid->addWidget(L_Zyklus, 1, 1);
  grid->addWidget(SE_Zyklus, 1, 2);
  OKBtn = new QPushButton(T("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(T("Abbrechen"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  // The caption is chosen here because no member keeps this button for FormCreate to translate.
  buttons->addWidget(vcl::MakeHelpButton(this, HelpId, Language == 1 ? "&Help" : "&Hilfe"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  vcl::SetDialogHelp(*this, HelpId);
  // User actions only: filling the dialog runs no handler.
  QObject::connect(RB_AutoSave, &QCheckBox::clicked, this, [this] { RB_AutoSaveClick(); });
  QObject::connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because it retitles widgets that must already exist.
  FormCreate();
}

void TAutoSaveDlg::FormCreate() {
  if (Language != 1) return;
  setWindowTitle("AutoSave");
  GroupBox1->setTitle("Options");
  Label1->setText("Use this option to have your work saved regulary to a backup file (*.bak).");
  L_Zyklus->setText("interval:");
  OKBtn->setText("&OK");
  CancelBtn->setText("&Cancel");
}

void TAutoSaveDlg::UpdateEnabled() {
  const bool on = RB_AutoSave->isChecked();
  SE_Zyklus->setEnabled(on);
  L_Zyklus->setEnabled(on);
}

void TAutoSaveDlg::Label1Click() {
  RB_AutoSave->setChecked(!RB_AutoSave->isChecked());
  // setChecked does not emit clicked, so the handler connected to the box does not run and the
  // controls are updated here.
  UpdateEnabled();
}

void TAutoSaveDlg::SetFromTimer(bool enabled, unsigned intervalMs) {
  RB_AutoSave->setChecked(enabled);
  SE_Zyklus->setValue(IntervalMinutes(intervalMs));
  UpdateEnabled();
}

bool TAutoSaveDlg::AutoSaveChecked() const {
  return RB_AutoSave->isChecked();
}

unsigned TAutoSaveDlg::ChosenInterval() const {
  return IntervalMs(SE_Zyklus->value());
}

void RunAutoSaveDialog(vcl::TTimer& timer, QWidget* parent) {
  TAutoSaveDlg dlg(parent);
  dlg.SetFromTimer(timer.Enabled(), timer.Interval());
  if (win::ExecModal(dlg) != QDialog::Accepted) return;
  // The interval is set first, so it is already in place when the timer is switched on. Cancelling
  // leaves both settings untouched.
  timer.SetInterval(dlg.ChosenInterval());
  timer.SetEnabled(dlg.AutoSaveChecked());
}

bool TAutoSaveDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
    Label1Click();
    // The release is consumed here; other events go on to the base class.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarvo
