#pragma once
// The dialogs of the library panel: the page name (TBiboDlg), the page information (TBInfoDlg),
// the library folders (TBiboVerzeichnisDlg) and the library management (TBiboVerwaltenDlg).
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/app/library.h"
#include "drawing/app/settings.h"
#include "drawing/editor/dialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace tarvo {

// The name of a library page. It has no help.
class TBiboDlg : public QDialog {
 public:
  explicit TBiboDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* E_Name;  // at most 30 characters
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void SetSprache();
  // Shows the dialog modally; mrOk or mrCancel.
  int Execute();

 protected:
  void showEvent(QShowEvent* event) override;
};

// What a library page holds and where its file is. It has no help.
class TBInfoDlg : public QDialog {
 public:
  explicit TBInfoDlg(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4;
  QLabel *L_Name, *L_Anzahl, *L_Datei, *L_Ordner;
  QPushButton* OKBtn;

  void SetSprache();
  // The page's name (Windows-1252), its entry count and its file (file system bytes); the file
  // name and folder are shown in lower case.
  void Fill(const std::string& pageName, std::size_t entries, const std::string& path);
  int Execute();
};

// The library folder entries: add, remove, name and locate them, choose the active one, and
// open the management dialog. It edits the caller's list itself: every edit takes effect at
// once, whichever button closes the dialog.
class TBiboVerzeichnisDlg : public TTarvoDialog {
 public:
  // `active` is the caller's active entry index, kept on the entry it names when entries before
  // it are deleted.
  TBiboVerzeichnisDlg(std::vector<TBiboEintrag>& folders, std::int32_t& active,
                      QWidget* parent = nullptr);

  QListWidget* LB1;
  QLineEdit* E_Name;
  QLineEdit* E_Verzeichnis;
  QToolButton* B_Browse;
  QPushButton* B_Neu;
  QPushButton* B_Delete;
  QPushButton* B_Select;  // closes with OK
  QPushButton* B_Verwalten;
  QPushButton* B_Close;

  // Called after the management dialog has closed (the files of the folders may have changed).
  std::function<void()> OnManaged;

  void SetSprache() override;
  // Fills LB1 with the entries' names, selects `selected` and updates the fields.
  void Fill(int selected);
  void UpdateFields();
  int Selected() const;
  void E_NameChange(const QString& text);
  void E_VerzeichnisChange(const QString& text);
  void B_BrowseClick();
  void B_NeuClick();
  void B_DeleteClick();
  void B_VerwaltenClick();
  void AppendTrailingSlashes();
  // The browse dialog's prompt.
  QString BrowsePrompt() const;

 protected:
  void BeforeShow() override { SetSprache(); }

 private:
  std::vector<TBiboEintrag>& folders_;
  std::int32_t& active_;
  bool filling_ = false;
};

// Two libraries side by side, each listing its page files; chosen page files are copied, moved
// or deleted between them as whole files.
class TBiboVerwaltenDlg : public TTarvoDialog {
 public:
  TBiboVerwaltenDlg(const std::vector<TBiboEintrag>& folders, QWidget* parent = nullptr);

  QGroupBox *GroupBox1, *GroupBox2;
  QComboBox *CB_Bibo1, *CB_Bibo2;
  QLabel *L_Dir1, *L_Dir2;
  QTreeWidget *LB_Bibo1, *LB_Bibo2;  // page name, file name; the full path kept with each item
  QPushButton *B_Delete1, *B_Delete2;
  QPushButton *B_Copy12, *B_Move12, *B_Copy21, *B_Move21;
  QPushButton* OKBtn;

  void SetSprache() override;
  // Fills a side (1 or 2) from the folder chosen in its combo box.
  void FillSide(int side);
  // The folder chosen on a side, with its trailing '/'; empty when none is chosen.
  std::string Folder(int side) const;
  // The full paths of the items chosen on a side, in list order.
  std::vector<std::string> SelectedPaths(int side) const;
  // Transfers the chosen items of side `from` (copy or move to the other side, or delete), then
  // fills both sides again; failures are reported in one message.
  void Transfer(int from, TLibraryTransfer what);

 protected:
  void BeforeShow() override { SetSprache(); }

 private:
  const std::vector<TBiboEintrag>& folders_;
};

}  // namespace tarvo
