#pragma once
// The print preview: where the page's drawing lands on the printable area of the printer, at true
// size or at a free percentage; the drawing is dragged on the paper, centred, printed.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/app/print_device.h"
#include "drawing/app/print_layout.h"
#include "drawing/editor/dialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabBar;

namespace gdi {
class Canvas;
}

namespace tarvo {

// Draws a page on a print or preview canvas: origin and offset in device pixels, scales in device
// pixels per drawing unit, showSheet fills and frames the page's paper first.
using TPrintPageEvent = std::function<void(gdi::Canvas& canvas, gdi::Point origin, double scaleX,
                                           double scaleY, gdi::Point offset, bool showSheet)>;

// Prints one page as one job with the given scale and offset; false when the printer could not
// be opened. Nothing is started without a page to draw.
bool PrintPageJob(TPrintDevice& device, const std::string& title, const TPrintPageEvent& page,
                  bool freeScale, int percent, TPrintOffset offset);

class TDruckVorschau : public TTarvoDialog {
 public:
  static constexpr int kHelpId = 5800;

  explicit TDruckVorschau(QWidget* parent = nullptr);
  ~TDruckVorschau() override;

  // The printer the preview reads and prints to; the preview owns it.
  void SetPrintDevice(std::unique_ptr<TPrintDevice> device);
  TPrintDevice& PrintDevice() { return *device_; }

  // The page tabs. The change handler runs with the new tab while TabIndex() still answers the
  // tab being left; selecting the selected tab runs nothing. Filling the tabs leaves none
  // selected.
  void SetTabs(const std::vector<std::string>& names);
  void SelectTab(int index);
  int TabIndex() const { return tabIndex_; }
  std::function<void(int newIndex)> OnTabChange;

  // The shown page's settings, read and set by the main window.
  TPrintOffset PrintOffset;
  bool PagePortrait = false;
  TFloatRect DrawingExtent;
  TPrintPageEvent OnPrintPage;
  int Percent() const;
  void SetPercent(int percent);  // the track bar's position
  bool FreeScale() const;
  void SetFreeScale(bool on);  // switches on the free or the 1:1 button, with its handler
  bool PortraitChosen() const;
  void SetPortraitChosen(
      bool on);  // switches on the portrait or landscape button, with its handler

  // Printer data and paper layout.
  void ReadPrinter();
  void LayOutPaper();
  bool PrinterDataRead() const { return printerRead_; }
  const TPrinterMetrics& Metrics() const { return metrics_; }
  const TPaperLayout& Layout() const { return layout_; }
  // The question when the printer's orientation differs from the page's; then the printer is
  // read and the paper laid out.
  void OrientationCheck();
  // What showing the window does first.
  void FormShow();

  // The preview's scale for the printable area as it is laid out now.
  TPrintScale CurrentPreviewScale() const;
  // Paints the printable area as the window shows it.
  QImage RenderPreview();
  void RepaintPreview();

  // Handlers of the controls.
  void PB_SeiteMouseDown(int x, int y);
  void PB_SeiteMouseMove(int x, int y);
  void PB_SeiteMouseUp();
  bool Dragging() const { return dragging_; }
  void B_ZentrierenClick();
  void RB_HochClick();
  void RB_QuerClick();
  void RB_1zu1Click();
  void RB_FreiClick();
  void B_SetupClick();
  // Prints the shown page, or every page in tab order; false when the printer failed.
  bool B_PrintClick();
  // Prints the shown page as one job.
  bool OutputToPrinter();

  void SetSprache() override;

  // Controls.
  QWidget *Panel1 = nullptr, *Panel2 = nullptr, *P_Seite = nullptr;
  QPushButton *B_Setup = nullptr, *B_Print = nullptr, *B_Close = nullptr, *B_Zentrieren = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
  QRadioButton *RB_1zu1 = nullptr, *RB_Frei = nullptr, *RB_Hoch = nullptr, *RB_Quer = nullptr;
  QRadioButton *RB_Aktuell = nullptr, *RB_All = nullptr;
  QSlider* TB_Prozent = nullptr;
  QSpinBox* SE_Prozent = nullptr;
  QCheckBox* CB_BlattAnzeigen = nullptr;
  QWidget *SH_Shadow = nullptr, *SH_Papier = nullptr, *PB_Rahmen = nullptr, *PB_Seite = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QTabBar* Tabs = nullptr;

 protected:
  void BeforeShow() override;

 private:
  void BuildControls();
  void PlaceHelpButton();
  std::unique_ptr<TPrintDevice> device_;
  TPrinterMetrics metrics_;
  TMarginDivisors divisors_;
  TPaperLayout layout_;
  bool printerRead_ = false;
  bool dragging_ = false;
  gdi::Point last_{0, 0};
  int tabIndex_ = -1;
  friend class TPreviewArea;
};

}  // namespace tarvo
