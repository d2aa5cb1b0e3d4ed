#pragma once
// Renumbering and the components list over several pages: the page selection dialog, the
// renumbering options and the progress window.
#include <QDialog>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/editor/dialog.h"

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarvo {

// Which pages a command works on: one line per page in tab order; a click toggles one line.
class TAutoNumDlg : public QDialog {
 public:
  explicit TAutoNumDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QGroupBox* GroupBox1;
  QListWidget* LB_Seiten;
  QPushButton* B_Alle;
  QPushButton* B_Keine;
  QFrame* Panel1;
  QLabel* Image1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void SetSprache();
  // The page names (Windows-1252) with the current page's line selected.
  void SetPages(const std::vector<std::string>& names, int current);
  // The icon of the command that opened the dialog.
  void SetIcon(const QPixmap& icon);
  bool PageChosen(int index) const;
  void B_AlleClick();
  void B_KeineClick();
};

// The geometric order and grid of a renumbering.
class TAutoNum2Dlg : public TTarvoDialog {
 public:
  explicit TAutoNum2Dlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Image1;
  QLabel* Image2;
  QRadioButton* RB_Keine;
  QRadioButton* RB_Hoch;
  QRadioButton* RB_Links;
  QGroupBox* GB_Raster;
  QLabel* L_Raster;
  QSpinBox* SE_Raster;  // millimetres
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void SetSprache() override;
  // 0 none, 1 columns, 2 rows; another value chooses none.
  void SetSortMode(std::uint8_t mode);
  std::uint8_t SortMode() const;
  // Enables the grid for the two geometric orders only.
  void RB_Click();
};

// The progress of a renumbering: the page being worked on and a bar of 0 to 100.
class TF_Fortschritt : public QWidget {
 public:
  explicit TF_Fortschritt(QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* L_Titel;
  QProgressBar* ProgressBar;
};

// The one progress window; made on first use.
TF_Fortschritt& F_Fortschritt();

// The title of the progress window for a page: Page "name" (German Blatt "name").
std::string ProgressTitle(const std::string& pageName);

}  // namespace tarvo
