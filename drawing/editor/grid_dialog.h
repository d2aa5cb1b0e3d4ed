#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvo {

// The grid dialog of one page: spacing in drawing units (at least 1), visible and contrast.
class TRasterDlg : public QDialog {
 public:
  static constexpr int HelpId = 1500;

  explicit TRasterDlg(QWidget* owner = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QSpinBox* SE_Raster;
  QCheckBox* CB_RasterSichtbar;
  QCheckBox* CB_Kontrast;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The English captions when Language is 1; the German ones are the dialog's own.
  void SetSprache();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tarvo
