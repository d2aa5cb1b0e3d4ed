#pragma once
// Pages of a drawing: the rules of the page commands, the tab captions, the screen palette that
// every page shares, and the page properties dialog.
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>

#include "platform/gdi/types.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarvo {

// The four entries of the screen palette, red in the low byte: page background, grid, and two
// tints; on screens of fewer than 8 bits per pixel white and a grey that such screens show.
std::array<gdi::Color, 4> ScreenPaletteColors(int bitsPerPixel);

// Tab n's caption: the page's name, or with page numbers on, n + 1, ": " and the name.
std::string PageTabCaption(int index, const std::string& name, bool numbered);

// The first 30 bytes of a name (a page name's field).
std::string PageNameOf(const std::string& name);

// Texts of the page commands, in the language chosen at start.
std::string NewPageName();                                // "New page"
std::string FirstPageName();                              // the page made by New
std::string FreshPageName();                              // the page made after a failed read
std::string CopyPageName(const std::string& name);        // "Copy of " + name, cut to 30
std::string DeletePageQuestion(const std::string& name);  // Delete page "name" ?
std::string LastPageMessage();                            // the last page cannot go

// Where a move command puts the page at `index` of `count`; -1 when it stays (the ends of the
// tab row).
enum class TPageMove { ToFirst, ToLast, OneLeft, OneRight };
int PageMoveTarget(TPageMove move, int index, int count);

// The page properties dialog. Its fields are filled and read by Fill and Values; the handlers run
// only on the user's actions (choosing a format, clicking an orientation, entering a size field).
class TBlattEinrichten_Dlg : public QDialog {
 public:
  explicit TBlattEinrichten_Dlg(QWidget* parent = nullptr);

  struct TValues {
    std::uint8_t PaperFormat = 2;
    std::int32_t Width = 297;
    std::int32_t Height = 210;
    bool Portrait = false;
    std::string Name;  // Windows-1252 bytes
  };
  void Fill(const TValues& v);
  TValues Values() const;

  void CB_FormatChange();
  void RB_HochClick();
  void SE_BreiteEnter();
  void FormCreate();

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* CB_Format;
  QSpinBox* SE_Breite;
  QSpinBox* SE_Hoehe;
  QGroupBox* GroupBox2;
  QRadioButton* RB_Hoch;
  QRadioButton* RB_Quer;
  QGroupBox* GroupBox3;
  QLineEdit* E_Name;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool portraitApplied_ = false;  // the orientation the two size fields show
};

}  // namespace tarvo
