#pragma once
// Auto-save: at a fixed interval the open drawing is written to a backup next to it, the same
// name with the extension ".bak". The main window owns the timer and a TAutoSave; its timer event
// calls Tick with the drawing's name and its writer.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vcl {
class TTimer;
}

namespace tarvo {

// The backup of a drawing: its extension (the part after the last '.' of the file name) replaced
// by ".bak", the folder and the case of the name kept. Empty for an untitled drawing and for one
// whose extension already is ".bak" in any case, so a backup is never backed up over itself.
std::string BackupFileName(const std::string& fileName);

// The dialog's whole minutes for a timer interval, 1 to 60; and the interval for them.
int IntervalMinutes(unsigned intervalMs);
unsigned IntervalMs(int minutes);

// When backups are written, and how their failures are told.
class TAutoSave {
 public:
  // Writes `fileName` completely or raises (the drawing writer).
  using Writer = std::function<void(const std::string& fileName)>;
  // Tells the user that the backup `fileName` could not be written, and why.
  using Reporter = std::function<void(const std::string& fileName, const std::string& reason)>;

  // A backup is written only while no drawing is being replaced or read, and never inside
  // another backup (the timer fires inside modal loops too).
  class Suspension {
   public:
    explicit Suspension(TAutoSave& a) : a_(a) { ++a_.suspended_; }
    ~Suspension() { --a_.suspended_; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

   private:
    TAutoSave& a_;
  };

  bool Suspended() const { return suspended_ > 0; }

  enum class Result { Written, Skipped, Failed };
  // The timer event. A failing backup is reported once; the next ones fail quietly until one is
  // written again (or the drawing's name changes), so an unwritable folder does not raise a
  // message at every interval.
  Result Tick(const std::string& fileName, const Writer& write, const Reporter& report);

 private:
  int suspended_ = 0;
  std::string failedBackup_;  // the backup whose failure was told
};

// The auto-save settings dialog.
class TAutoSaveDlg : public QDialog {
 public:
  explicit TAutoSaveDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QCheckBox* RB_AutoSave;
  QLabel* Label1;
  QLabel* L_Zyklus;
  QSpinBox* SE_Zyklus;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The minutes controls are enabled exactly while auto-save is ticked.
  void UpdateEnabled();
  void RB_AutoSaveClick() { UpdateEnabled(); }
  // Clicking the explanation switches auto-save.
  void Label1Click();
  void FormCreate();

  // The dialog's fields from the timer, and the timer's values from them.
  void SetFromTimer(bool enabled, unsigned intervalMs);
  bool AutoSaveChecked() const;
  unsigned ChosenInterval() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The auto-save command: the dialog shows the timer's state and interval, and OK sets them.
void RunAutoSaveDialog(vcl::TTimer& timer, QWidget* parent);

}  // namespace tarvo
