#pragma once
#include <QFrame>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "drawing/editor/dialog.h"
#include "platform/gdi/types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvo {

class TElement;

constexpr int LuFDlgHelpId = 2900;
constexpr int LineDlgHelpId = 3000;

// The limits of the width fields: a stored width outside them is shown, and written back on OK,
// as the nearest limit.
constexpr int MaxPenWidth = 9999;

// ---- Custom colours of the colour dialogs ----

// The 16 custom colours; an empty slot is unset.
using TCustomColors = std::array<std::optional<gdi::Color>, 16>;

// "COLORS.DAT" in the program folder (found whatever its case), or the path bound by
// SetCustomColorsFile.
std::string CustomColorsFile();
// Binds the file the colour dialogs share; empty goes back to the program folder's.
void SetCustomColorsFile(std::string path);

// Reads the lines ColorA= to ColorP= of the file; a missing file, an unknown line or a value that
// is not a colour leaves the slot unset.
TCustomColors LoadCustomColors(const std::string& path);
// Sets the ColorA to ColorP lines of the file ("%.6x", empty when unset) and keeps its other lines;
// the file is made when missing. False when it could not be written (the old file stays).
bool SaveCustomColors(const std::string& path, const TCustomColors& colors);

// The colour dialog of the style dialogs: a colour and the custom colours, run through the modal
// seam.
class TColorDialog {
 public:
  gdi::Color Color = 0;
  TCustomColors CustomColors;
  // True when the user picked a colour; the custom colours keep the user's changes either way.
  bool Execute(QWidget* owner);
};

// A panel that shows one colour and reports a mouse press.
class TColorPanel : public QFrame {
 public:
  explicit TColorPanel(QWidget* parent);
  void SetColor(gdi::Color c);
  gdi::Color ShownColor() const { return color_; }
  std::function<void()> OnMouseDown;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  gdi::Color color_ = 0xFF0000;
};

// ---- Fill style list ----

// The brush style of list index i of the fill style list; none for an index outside 0..6.
std::optional<std::uint8_t> FillStyleOfIndex(int index);
// The list index of a brush style; -1 for the clear style and every style without an entry.
int IndexOfFillStyle(std::uint8_t brushStyle);

// The rectangle preview of the outline-and-fill dialog: what it draws, kept for its paint.
class TShapePreview : public QWidget {
 public:
  explicit TShapePreview(QWidget* parent);
  gdi::Color PenColor = 0;
  int PenWidth = 1;  // screen pixels
  bool PenClear = false;
  gdi::Color BrushColor = 0xFFFFFF;
  std::uint8_t BrushStyle = 0;  // a brush style number, 1 clear

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The outline-and-fill dialog of closed shapes (and of the fill preset).
class TLuFDlg : public TTarvoDialog {
 public:
  explicit TLuFDlg(QWidget* parent = nullptr);

  QGroupBox* GB_Umriss;
  QLabel* L_Breite;
  QSpinBox* SE_Breite;
  QLabel* Label1;
  QLabel* L_Farbe;
  TColorPanel* P_Farbe;
  QCheckBox* CB_NoLine;
  QGroupBox* GB_Fuellung;
  QLabel* L_FFarbe;
  TColorPanel* P_FFarbe;
  QLabel* L_Stil;
  QComboBox* CB_Style;
  QCheckBox* CB_NoFill;
  QPushButton* B_Default;
  QGroupBox* GB_Vorschau;
  TShapePreview* SH_Vorschau;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TColorDialog ColorDialog;

  gdi::Color PenColor = 0xFF0000;
  gdi::Color FillColor = 0xFF0000;

  void LoadFromElement(const TElement& e);
  void StoreToElement(TElement& e);
  void P_FarbeMouseDown();
  void P_FFarbeMouseDown();
  void B_DefaultClick();
  void UpdatePreview();
  void SetSprache() override;

  // Shows the dialog; the custom colours go back to their file however it ends.
  int Execute();

 private:
  // The style the loaded element had, shown by the preview while no list entry is chosen.
  std::uint8_t loadedStyle_ = 0;
};

// The line dialog of lines and polylines (and of the line preset).
class TLineDlg : public TTarvoDialog {
 public:
  explicit TLineDlg(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QLabel* L_Breite;
  QSpinBox* SE_Breite;
  QLabel* Label1;
  QLabel* L_Farbe;
  TColorPanel* P_Farbe;
  QLabel* L_Stil;
  QComboBox* CB_Stil;
  QCheckBox* CB_Zweifarbig;
  TColorPanel* P_ExFarbe;
  QPushButton* B_Default;
  QGroupBox* GroupBox2;
  QWidget* PB_Vorschau;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  TColorDialog ColorDialog;

  gdi::Color LineColor = 0;
  gdi::Color SecondColor = 0x0000FF;

  // A line (kind 0) has no second colour: the two-coloured controls keep their state and are
  // disabled.
  void LoadFromElement(const TElement& e);
  // With no pattern chosen (a pattern out of range was loaded) the element keeps its own.
  void StoreToElement(TElement& e);
  void P_FarbeMouseDown();
  void P_ExFarbeMouseDown();
  void B_DefaultClick();
  void UpdatePreview();
  void SetSprache() override;

  int Execute();
};

}  // namespace tarvo
