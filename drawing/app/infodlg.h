#pragma once
#include <QDialog>
#include <QImage>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace tarvo {

// The about box, and without its border the start-up splash.
class TInfoDlg : public QDialog {
 public:
  explicit TInfoDlg(QWidget* parent = nullptr);

  // Lays the labels and the button out below the picture, centred.
  void FormCreate();
  // No border; only the framed picture shows.
  void SetSplashMode();
  // Loads the title picture from a BMP file; a missing or unreadable file gives the picture drawn
  // here, so the box always opens. Returns whether the file was read.
  bool LoadTitle(const std::string& path);
  // Opens the web address with the desktop's handler.
  void SB_HomepageClick();
  void WebLabelMouseEnter();
  void WebLabelMouseExit();

  static QImage DrawnTitle();

  QFrame* P_Image = nullptr;
  QLabel* Titel = nullptr;
  QLabel* L_Adresse = nullptr;
  QLabel* WebLabel = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// The maker's web address shown in the about box.
inline constexpr const char* kWebAddress = "https://tarvo.example.org/";

}  // namespace tarvo
