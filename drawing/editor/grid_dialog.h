#pragma once
#include "drawing/editor/dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvo {

constexpr int RasterDlgHelpId = 1500;

// The grid dialog of one page: spacing in drawing units (at least 1), visible and contrast. Its
// caller, the editor's grid command, fills and reads its fields.
class TRasterDlg : public TTarvoDialog {
 public:
  explicit TRasterDlg(QWidget* owner = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QSpinBox* SE_Raster;
  QCheckBox* CB_RasterSichtbar;
  QCheckBox* CB_Kontrast;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void SetSprache() override;

 protected:
  QWidget* InitialFocus() override;
};

}  // namespace tarvo
