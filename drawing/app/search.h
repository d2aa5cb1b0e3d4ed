#pragma once
// The search window: finds components by identifier and value on the current page or on all
// pages, lists the hits with their page, shows a hit on double click and edits a hit's value in
// place. The main window does the work on the drawing through the three callbacks.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;

namespace tarvo {

class TBauteil;
class TEditor;

// One row of the hit list. The component is named by its address and its serial, the page by a
// guarded pointer; both are checked before every use, since rows outlive what they name.
struct TSearchHit {
  std::string Identifier;  // the displayed text of the name label, Windows-1252
  std::string Value;       // the displayed text of the value label
  std::string PageName;    // the page's tab caption
  TBauteil* Component = nullptr;
  std::uint64_t Serial = 0;
  QPointer<TEditor> Page;
};

class TF_Suchen : public QWidget {
 public:
  explicit TF_Suchen(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* E_Bez;
  QLabel* Label2;
  QLineEdit* E_Wert;
  QCheckBox* CB_All;
  QPushButton* Button1;
  QPushButton* Button2;
  QLabel* Label3;
  QTreeWidget* LB_Found;
  QLineEdit* Edit;
  QTimer* Timer1;
  QStatusBar* StatusBar1;

  // Set by the main window's search command. OnShowHit and OnValueEdited get the row meant.
  std::function<void()> OnSearch;
  std::function<void(int row)> OnShowHit;
  std::function<void(int row)> OnValueEdited;

  // The row whose value the in-place editor holds; -1 when none.
  int EditRow = -1;
  // Swallows the mouse-up that follows a double click.
  bool SwallowMouseUp = false;

  void SetSprache();

  // The search texts, at most 255 bytes, Windows-1252.
  std::string SearchIdentifier() const;
  std::string SearchValue() const;

  // The rows, in the list's order.
  void ClearRows();
  void AddRow(TSearchHit hit);
  // Orders the rows by their shown text with the designator order and shows them.
  void SortRows();
  int RowCount() const { return int(rows_.size()); }
  const TSearchHit& Row(int row) const { return rows_[std::size_t(row)]; }
  int SelectedRow() const;
  void SelectRow(int row);

  // Handlers.
  void FormShow();
  void Button1Click();
  void Button2Click();
  void LB_FoundDblClick();
  void EditDblClick();
  // x, y in the list's viewport.
  void LB_FoundMouseUp(int x, int y);
  void StartValueEdit();
  // Hides the editor; a value the user changed goes into the edited row and on to OnValueEdited.
  void HideEdit();
  // Escape, Up and Down in the editor; true when the key was used.
  bool EditKeyDown(int key);
  void Timer1Timer();
  // Where the editor stands over row: the top the timer compares with.
  int EditTopFor(int row) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowRows();
  std::vector<TSearchHit> rows_;
  bool editing_ = false;   // the editor shows a row's value
  std::string editStart_;  // that value as the editor got it
  bool centred_ = false;
};

// The one search window; made on first use.
TF_Suchen& F_Suchen();

}  // namespace tarvo
