#pragma once
#include <functional>

#include "drawing/editor/dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarvo {

class TBauteil;

constexpr int BauteilDlgHelpId = 4200;

// Opens the component editor on a component and answers whether it ended with OK. By then the
// component holds the editor's page (OK) or is as it was before (any other end). The application
// shell, which owns the component editor, binds it.
using TComponentEditorLauncher = std::function<bool(TBauteil& component)>;

// The properties of one component, made for one use by its caller.
class TBauteilDlg : public TTarvoDialog {
 public:
  explicit TBauteilDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* E_Bezeichner;
  QCheckBox* RB_BezSichtbar;
  QCheckBox* RB_AutoNum;
  QGroupBox* GroupBox2;
  QLineEdit* E_Wert;
  QCheckBox* RB_WertSichtbar;
  QCheckBox* RB_Nachfragen;
  QGroupBox* GroupBox3;
  QLabel* Label1;
  QLineEdit* E_Beschreibung;
  QCheckBox* CB_Slist;
  QLabel* Label2;
  QLineEdit* E_SLText;
  QGroupBox* GB_Kontakte;
  QTableWidget* SG_Kontakte;
  QPushButton* B_Editor;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The component edited, set by LoadFromElement; not owned.
  TBauteil* Component = nullptr;

  // B_Editor is enabled only while a launcher is bound.
  void SetComponentEditor(TComponentEditorLauncher launcher);

  void LoadFromElement(TBauteil& c);
  void StoreToElement(TBauteil& c);
  // One row per pin label (kind 11) among the graphics' own members, in member order; without
  // any, one empty row and the grid disabled.
  void FillPinGrid();
  // Rows back into the pin labels in the same order; a label without a row keeps its texts.
  void StorePinGrid();
  // Runs the component editor on the component and ends this dialog with its result.
  void B_EditorClick();
  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;

 private:
  TComponentEditorLauncher launcher_;
};

}  // namespace tarvo
