// A module's window: opened in a view inside a frame, drawn into, printed to PDF, and a question
// asked through the library's message box, answered through its answer scope.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "system/ui/msg.h"
#include "system/ui/winview.h"
#include "system/ui/winwindow.h"

namespace {

// What a module's window looks like: it paints a framed red box and a caption, and prints the
// box on one page.
class Schematic : public WinWindow {
 public:
  explicit Schematic(WinView* view)
      : WinWindow(nullptr, nullptr, eWinLayer0, eWinStyleHint0, eWinNavigate0, view) {}
  int paints = 0;
  void WinUpdate(LRCT* rect) override {
    ++paints;
    WinRectClear(rect, kWinColorWhite);
    WinTool t;
    WinToolSystemGet(&t);
    t.penColor = kWinColorBlue;
    t.fillColor = kWinColorRed;
    t.penWidth = 2;
    WinToolSet(&t);
    LRCT box{1008, 1008, 2016, 3024};  // one inch down and across, an inch high, two wide
    WinDrawRect(&box);
    WinMoveTo(0, 0);
    WinDrawLine(3024, 2016);
    WinDrawText(LPNT{2400, 1008}, "R1 4k7", 6);
  }
  void WinPrintExtentGet(LRCT& extent, int& wide, int& high, bool& fit) override {
    extent = LRCT{0, 0, 3024, 4032};
    wide = high = 1;
    fit = true;
  }
};

struct Asked {
  std::string text;
  int buttons = 0;
};

int Answer(void* context, const char* text, int buttons) {
  auto* asked = static_cast<Asked*>(context);
  asked->text = text;
  asked->buttons = buttons;
  return eMsgReturnYes;
}

int CountRed(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  return red;
}

}  // namespace

TEST(ModuleWindow, OpensInAViewDrawsPrintsAndAsks) {
  ASSERT_TRUE(WinModuleInit());
  ASSERT_TRUE(WinLayerInit());
  WinView* view = new WinView;
  WinFrame* frame = new WinFrame(view);
  auto* window = new Schematic(view);
  ASSERT_EQ(window->WinCreateRes(1), eWinWindowSuccess);
  window->WinTitleSet("%s - %s", "Module", "Sheet 1");
  frame->Widget()->resize(400, 300);
  window->WinShow();
  ASSERT_TRUE(window->WinIsVisible());
  EXPECT_EQ(frame->Widget()->windowTitle(), QString("Module - Sheet 1"));

  // Painting through the view.
  window->WinRectInvalidate(nullptr);
  window->WinUpdateDoNow();
  EXPECT_GE(window->paints, 1);
  QImage shown = frame->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int redPainted = CountRed(shown);
  EXPECT_GT(redPainted, 1000);

  // Drawing at any moment lands in the back buffer and shows.
  window->WinDrawingStart();
  LRCT more{0, 3100, 500, 3600};
  WinTool t;
  window->WinToolGet(&t);
  t.fillColor = kWinColorRed;
  window->WinToolSet(&t);
  window->WinDrawRect(&more);
  window->WinDrawingDone();
  QApplication::processEvents();
  shown = frame->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(CountRed(shown), redPainted);

  // Printing to PDF.
  // A folder of its own: runs in other checkouts print at the same time.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string pdf = folder.filePath("window.pdf").toStdString();
  int pages = 0;
  ASSERT_TRUE(view->PrintToFile(pdf.c_str(), &pages));
  EXPECT_EQ(pages, 1);
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  file.close();
  QFile::remove(QString::fromStdString(pdf));

  // A question through the message box seam.
  Asked asked;
  {
    MsgAnswerScope scope(Answer, &asked);
    EXPECT_EQ(MsgAlert(eMsgIconQuestion, eMsgButtonYesNoCancel, 0, nullptr, "Save %s?", "Sheet 1"),
              eMsgReturnYes);
    EXPECT_EQ(scope.Count(), 1);
  }
  EXPECT_EQ(asked.text, "Save Sheet 1?");
  EXPECT_EQ(asked.buttons, eMsgButtonYesNoCancel);
  EXPECT_EQ(MsgLastResult(), eMsgReturnYes);

  delete window;  // with its view and frame
  WinLayerExit();
  WinModuleExit();
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
