/*
 * Builds the about box, which can also serve as the start-up splash. The constructor creates the
 * widgets and calls FormCreate, which centres them by their measured sizes. The picture area stays
 * empty until LoadTitle puts in the file's picture or the one from DrawnTitle. SetSplashMode then
 * reduces the finished box to the framed picture. The web label has no click signal of its own, so
 * eventFilter turns its mouse events into underlining and opening the address.
 */
#include "drawing/app/infodlg.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "drawing/app/globals.h"
#include "drawing/app/language.h"
#include "platform/gdi/dib.h"
#include "platform/vcl/application.h"

namespace tarvo {
namespace {
// The window width is the picture's 270 plus a margin of 10 on either side, so a change to one
// needs a change to the other.
constexpr int kImageW = 270, kImageH = 150, kFrame = 3, kWindowW = 290;
}

TInfoDlg::TInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("InfoDlg");
  setWindowTitle(English() ? "About Tarvo" : QString::fromUtf8("Über Tarvo"));
  P_Image = new QFrame(this);
  P_Image->setObjectName("P_Image");
  P_Image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  P_Image->setLineWidth(kFrame);
  P_Image->setGeometry(10, 10, kImageW, kImageH);
  Titel = new QLabel(P_Image);
  Titel->setObjectName("Titel");
  Titel->setGeometry(5, 5, 260, 140);

  L_Adresse = new QLabel(this);
  L_Adresse->setObjectName("L_Adresse");
  L_Adresse->setAlignment(Qt::AlignHCenter);
  L_Adresse->setText(English() ? QString::fromUtf8("%1\nA drawing program for circuit diagrams\n"
                                                   "and technical drawings")
                                     .arg(kProductTitle)
                               : QString::fromUtf8("%1\nZeichenprogramm für Schaltpläne\n"
                                                   "und technische Zeichnungen")
                                     .arg(kProductTitle));
  // The label must have its final size before FormCreate works out the centred position from its
  // width.
  L_Adresse->adjustSize();
  // Only y counts here, as FormCreate sets x. QRect::bottom() is the last row inside, 10 + 150 - 1
  // = 159, so the text starts at 169.
  L_Adresse->move(0, P_Image->geometry().bottom() + 10);

  WebLabel = new QLabel(kWebAddress, this);
  WebLabel->setObjectName("WebLabel");
  QFont f = WebLabel->font();
  f.setPixelSize(13);
  WebLabel->setFont(f);
  QPalette pal = WebLabel->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
  WebLabel->setPalette(pal);
  WebLabel->setCursor(Qt::PointingHandCursor);
  WebLabel->adjustSize();
  WebLabel->installEventFilter(this);

  OKBtn = new QPushButton("&OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // The height is provisional; FormCreate reads the width and then fixes the real height from the
  // position of the button.
  resize(kWindowW, 300);
  FormCreate();
}

// Each widget takes its height from the one above, so the order of the moves matters. A label 200
// wide in the 290 window goes to x = 45.
void TInfoDlg::FormCreate() {
  const int w = width();
  L_Adresse->move((w - L_Adresse->width()) / 2, L_Adresse->y());
  WebLabel->move((w - WebLabel->width()) / 2, L_Adresse->y() + L_Adresse->height() + 10);
  OKBtn->move((w - OKBtn->width()) / 2, WebLabel->y() + 34);
  setFixedSize(w, OKBtn->y() + 65);
}

void TInfoDlg::SetSplashMode() {
  // Qt hides a window when its flags change, so this belongs before the box is shown.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  P_Image->move(0, 0);
  L_Adresse->hide();
  WebLabel->hide();
  OKBtn->hide();
  setFixedSize(P_Image->size());
}

bool TInfoDlg::LoadTitle(const std::string& path) {
  QImage image;
  bool read = false;
  try {
    image = gdi::Dib::LoadFromFile(path).ToQImage();
    read = !image.isNull();
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) image = DrawnTitle();
  Titel->setPixmap(QPixmap::fromImage(image));
  // The label may be at most 264 x 144, the space inside the frame. A larger picture is cut off,
  // not scaled; one of 260 x 140 keeps its size and is centred at (5, 5).
  Titel->resize(image.size().boundedTo(QSize(kImageW - 2 * kFrame, kImageH - 2 * kFrame)));
  Titel->move((kImageW - Titel->width()) / 2, (kImageH - Titel->height()) / 2);
  return read;
}

QImage TInfoDlg::DrawnTitle() {
  QImage img(260, 140, QImage::Format_RGB32);
  img.fill(QColor(255, 254, 242));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A small circuit: a resistor, a capacitor and a junction between two rails.
  p.setPen(QPen(QColor(40, 60, 140), 2));
  p.drawLine(20, 100, 240, 100);
  p.drawLine(20, 130, 240, 130);
  p.drawRect(60, 92, 40, 16);
  // The wires stop at the plates, at y = 110 and y = 116, which leaves the gap of the capacitor
  // open.
  p.drawLine(160, 100, 160, 110);
  p.drawLine(150, 110, 170, 110);
  p.drawLine(150, 116, 170, 116);
  p.drawLine(160, 116, 160, 130);
  p.setBrush(QColor(40, 60, 140));
  p.drawEllipse(QPointF(160, 100), 3.5, 3.5);
  p.setPen(QColor(20, 20, 60));
  QFont f("Liberation Sans");
  f.setPixelSize(38);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 12, 260, 50), Qt::AlignCenter, kProductTitle);
  f.setPixelSize(13);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 58, 260, 20), Qt::AlignCenter,
             English() ? "Circuit diagrams" : QString::fromUtf8("Schaltpläne"));
  return img;
}

void TInfoDlg::SB_HomepageClick() {
  vcl::Application().OpenDocument(kWebAddress);
}

void TInfoDlg::WebLabelMouseEnter() {
  QFont f = WebLabel->font();
  f.setUnderline(true);
  WebLabel->setFont(f);
  WebLabel->update();
}

void TInfoDlg::WebLabelMouseExit() {
  QFont f = WebLabel->font();
  f.setUnderline(false);
  f.setBold(false);
  f.setItalic(false);
  f.setStrikeOut(false);
  WebLabel->setFont(f);
  WebLabel->update();
}

bool TInfoDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == WebLabel) {
    if (e->type() == QEvent::Enter) WebLabelMouseEnter();
    if (e->type() == QEvent::Leave) WebLabelMouseExit();
    // The type is tested before the cast, since only mouse events are QMouseEvent objects.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
      SB_HomepageClick();
    }
  }
  // Handled events are passed on as well, so the label still gets them.
  return QDialog::eventFilter(watched, e);
}

}  // namespace tarvo
