#pragma once
#include "drawing/editor/dialog.h"
#include "platform/gdi/canvas.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace tarvo {

// The font dialog of the text dialogs: face, style, underline, strike-out and colour. Only faces
// that scale and that fit the 20 characters a drawing stores are offered. The size is shown but
// fixed: the text dialogs take the height from their own field.
class TFontDlg : public TTarvoDialog {
 public:
  explicit TFontDlg(QWidget* parent, int helpId);

  gdi::Font Font;  // what the dialog edits; Execute loads and stores it

  // Controls from Font, and Font from the controls; Execute runs both around the modal loop.
  void LoadFont();
  void StoreFont();
  void SetSprache() override;

  // Loads, shows and on OK stores; mrOk or mrCancel.
  int Run();

  QComboBox* FaceBox() const { return face_; }
  QCheckBox* BoldBox() const { return bold_; }
  QCheckBox* ItalicBox() const { return italic_; }
  QCheckBox* UnderlineBox() const { return underline_; }
  QCheckBox* StrikeOutBox() const { return strikeOut_; }
  QPushButton* ColorBtn() const { return colorBtn_; }
  QPushButton* OKBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  gdi::Color ChosenColor() const { return color_; }
  void SetChosenColor(gdi::Color c);

 private:
  void PickColor();
  QComboBox* face_;
  QSpinBox* size_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* strikeOut_;
  QPushButton* colorBtn_;
  QPushButton* ok_;
  QPushButton* cancel_;
  gdi::Color color_ = 0;
};

}  // namespace tarvo
