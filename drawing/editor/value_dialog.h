#pragma once
#include "drawing/editor/dialog.h"

class QLineEdit;
class QPushButton;

namespace tarvo {

class TBauteil;

// The small prompt for the value of a component placed from the library. Its caller makes it for
// one use, fills it from the component and, on OK, stores it back. It has no help topic: no Help
// button, and F1 asks for none.
class TWertDlg : public TTarvoDialog {
 public:
  explicit TWertDlg(QWidget* owner = nullptr);

  QLineEdit* Wert;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Wert shows the value label's entered text.
  void LoadFromComponent(const TBauteil& c);
  // The value label's text becomes Wert's (at most 255 bytes), which fires its text event.
  void StoreToComponent(TBauteil& c);
  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarvo
