#pragma once
#include "drawing/editor/dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvo {

// The corner count and start angle of the regular-polygon tool.
class TVieleckDlg : public TTarvoDialog {
 public:
  explicit TVieleckDlg(QWidget* parent = nullptr);

  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QSpinBox* SE_Ecken;         // at least 3
  QSpinBox* SE_WinkelOffset;  // 0 to 360 degrees

  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;
  void BeforeShow() override { SetSprache(); }
};

}  // namespace tarvo
