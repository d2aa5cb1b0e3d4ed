#pragma once
#include <cstdint>
#include <string>

#include "drawing/editor/dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tarvo {

// The folder of the last image export, with its trailing '/'; the settings file keeps it.
inline std::string SaveBMPDir;

// Bitmaps whose estimate reaches this many kilobytes are made only after a question.
constexpr std::int64_t LargeBitmapKb = 25001;

// The export dialog: file type, colours and resolution of an image export. The program keeps one
// (ExportDlg()), so the choices stay from one export to the next.
class TExportDlg : public TTarvoDialog {
 public:
  static constexpr int HelpId = 5900;

  explicit TExportDlg(QWidget* owner = nullptr);

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* L_Original;
  QLabel* Label3;
  QLabel* L_Pixel;
  QLabel* Label5;
  QLabel* L_dpi;
  QLabel* Label7;
  QLabel* L_Speicher;
  QSlider* TrackBar;  // dots per inch, 20 to 300
  QGroupBox* GroupBox2;
  QRadioButton* RB_Farbe;
  QRadioButton* RB_SW;
  QGroupBox* GroupBox3;
  QRadioButton* RB_GIF;
  QRadioButton* RB_BMP;
  QRadioButton* RB_EMF;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Set by the editor: the exported area in millimetres.
  double WidthMm = 0;
  double HeightMm = 0;
  // Computed by UpdateExportInfo.
  std::int32_t PixelWidth = 0;
  std::int32_t PixelHeight = 0;
  std::int64_t MemoryKb = 0;  // kept from the last bitmap estimate for the other file types

  // Size in millimetres, resolution, pixel size and (for bitmaps) the memory estimate.
  void UpdateExportInfo();
  void TrackBarChange();
  void RB_SWClick();  // both colour buttons
  // The controls each file type uses; GIF and EMF are always coloured.
  void RB_GIFClick();
  void RB_BMPClick();
  void RB_EMFClick();
  // Whether the dialog may close; closing with OK a bitmap of LargeBitmapKb or more asks first.
  bool FormCloseQuery(bool withOk);
  void FormCreate();  // the English captions when Language is 1
  void SetSprache() override { FormCreate(); }

  int Dpi() const;

  void done(int result) override;
};

// The program's export dialog, made on first use.
TExportDlg& ExportDlg();

// The pixel size of a length at a resolution: round(dpi x mm / 25.4), within 0 ... 2^31 - 1.
std::int32_t ExportPixels(std::int32_t dpi, double mm);
// The memory estimate of a bitmap in kilobytes: colour round(w h 3 / 1024), black and white
// round(w h / 1024) div 8.
std::int64_t ExportMemoryKb(std::int64_t width, std::int64_t height, bool coloured);

}  // namespace tarvo
