#pragma once
#include <functional>
#include <string>

#include "drawing/editor/dialog.h"
#include "drawing/editor/font_dialog.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace tarvo {

class TText;
class TTextRect;
class TKontakt;

constexpr int TextDlgHelpId = 3100;
constexpr int TextRectDlgHelpId = 3200;
constexpr int KontaktDlgHelpId = 7000;

// The label dialog of single-line texts. One instance serves the whole program (TextDialog), so
// each caller sets what it needs (the enabled state of the text field) before every use.
class TTextDlg : public TTarvoDialog {
 public:
  explicit TTextDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLineEdit* E_Text;
  QLabel* Label1;
  QSpinBox* SE_mmHoehe;  // text height in 1/10 mm
  QLabel* Label2;
  QCheckBox* CB_Rechts;
  QToolButton* B_Variable;
  QMenu* PopupMenu1;  // one item per text variable, named as in TextVariables
  QPushButton* Button1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TFontDlg* FontDialog;

  void LoadFromElement(TText& e);
  // The text goes back only while the text field is enabled: a locked text keeps its wording
  // byte for byte.
  void StoreToElement(TText& e);
  // Enables or disables the text field and the variable button together.
  void SetTextEnabled(bool enabled);
  // What the first use of the text tool on a page shows: the default text in Arial.
  void ResetToDefault();

  // Puts the item's keyword at the caret of E_Text in place of the selection. The system
  // clipboard is left alone.
  void FILEPATH1Click(QAction* item);
  // Runs the font dialog; its size never reaches the element.
  void Button1Click();
  void SetSprache() override;

  static std::string DefaultText();

 protected:
  QWidget* InitialFocus() override;
};

// The text block dialog.
class TTextRectDlg : public TTarvoDialog {
 public:
  explicit TTextRectDlg(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QGroupBox* GroupBox1;
  QRadioButton* RB_Links;
  QRadioButton* RB_Zentriert;
  QRadioButton* RB_Rechts;
  QGroupBox* GroupBox2;
  QSpinBox* SE_mmHoehe;
  QLabel* Label2;
  QPushButton* Button1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TFontDlg* FontDialog;

  void LoadFromElement(TTextRect& e);
  void StoreToElement(TTextRect& e);
  void Button1Click();
  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;
  void BeforeShow() override { SetSprache(); }
};

// The pin label dialog, made for one use by its caller, which fills and reads its fields.
class TKontaktDlg : public TTarvoDialog {
 public:
  explicit TKontaktDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLineEdit* E_Name;
  QLabel* Label2;
  QLineEdit* E_Text;
  QPushButton* Button1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Fired by Button1 with the dialog.
  std::function<void(TKontaktDlg&)> OnFont;
  TKontakt* Element = nullptr;  // the pin label edited, for the OnFont handler

  // The caller's filling and reading: name and held text in, and on OK the name (also shown as
  // the label's text through its setter) and the held text back.
  void LoadFromPinLabel(const TKontakt& e);
  void StoreToPinLabel(TKontakt& e);
  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;
  void BeforeShow() override { SetSprache(); }
};

// The program's shared label and text block dialogs, made at the first call.
TTextDlg& TextDialog();
TTextRectDlg& TextRectDialog();

}  // namespace tarvo
