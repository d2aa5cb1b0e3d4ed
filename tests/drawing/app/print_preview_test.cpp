#include "drawing/app/print_preview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLayout>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#include <functional>
#include <memory>

#include "drawing/app/print_device.h"
#include "drawing/app/printing.h"
#include "drawing/editor/dialog.h"
#include "drawing/model/block.h"
#include "drawing/model/line.h"
#include "drawing/model/text.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/paths.h"
#include "shell_fixture.h"
#include "tests/platform/gdi/pdf_test.h"

namespace tarvo {
namespace {

// A printer that records its jobs: the orientation each was printed in and what was drawn.
class FakePrinter : public TPrintDevice {
 public:
  struct Job {
    bool portrait;
    std::unique_ptr<gdi::RecordingDevice> device;
    std::unique_ptr<gdi::Canvas> canvas;
    std::vector<std::string> Texts() const {
      std::vector<std::string> t;
      for (const auto* r : device->Of(gdi::RecordingDevice::Op::TextOut)) t.push_back(r->text);
      return t;
    }
  };
  // A4 at 254 dpi (10 dots per millimetre) with 5 mm margins all round.
  TPrinterMetrics Metrics() override {
    if (broken) return {};
    TPrinterMetrics m{254, 254, 2870, 2000, 2970, 2100, 50, 50};
    if (portrait) {
      std::swap(m.PrintableWidth, m.PrintableHeight);
      std::swap(m.PhysicalWidth, m.PhysicalHeight);
    }
    return m;
  }
  std::string Name() override { return "Fake printer"; }
  bool Portrait() override { return portrait; }
  void SetPortrait(bool p) override { portrait = p; }
  bool SetupDialog(QWidget*) override {
    ++setups;
    if (setupTurns) portrait = !portrait;
    return setupAnswer;
  }
  gdi::Canvas* BeginJob(const std::string& title) override {
    if (failJobs) return nullptr;
    titles.push_back(title);
    Job j{portrait, std::make_unique<gdi::RecordingDevice>(), nullptr};
    j.device->SetPixelsPerInch({254, 254});
    j.canvas = std::make_unique<gdi::Canvas>(*j.device);
    jobs.push_back(std::move(j));
    ++open;
    return jobs.back().canvas.get();
  }
  void EndJob() override { --open; }

  bool portrait = false;
  bool broken = false;
  bool failJobs = false;
  bool setupAnswer = true;
  bool setupTurns = false;
  int setups = 0;
  int open = 0;
  std::vector<Job> jobs;
  std::vector<std::string> titles;
};

// A main window whose preview prints to a fake printer. The preview is driven by the test while
// it is shown; the orientation question is answered by `answer` and counted.
class PrintTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto printer = std::make_unique<FakePrinter>();
    printer_ = printer.get();
    form_->Preview().SetPrintDevice(std::move(printer));
  }
  // Opens the preview with the print command; `drive` runs while it is shown.
  void RunPreview(const std::function<void(TDruckVorschau&)>& drive) {
    win::ScopedModalHandler handler([&](QDialog& d) {
      if (auto* p = dynamic_cast<TDruckVorschau*>(&d)) {
        if (drive) drive(*p);
        return int(QDialog::Rejected);
      }
      questions.push_back(win::MessageBoxText(d));
      return int(answer);
    });
    form_->TB_PrintClick();
  }
  TEditor& PageAt(int i) { return *form_->Pages[std::size_t(i)]; }
  // A line of the given length in drawing units along the top of the page.
  void AddLine(TEditor& page, float length) {
    auto l = std::make_unique<TLinie>();
    l->P1 = {0, 0};
    l->P2 = {length, 0};
    page.Elements.push_back(std::move(l));
  }
  void AddPageNumberText(TEditor& page) {
    auto t = std::make_unique<TText>();
    t->SetText("<PAGENO>/<PAGECOUNT>");
    t->Position = {100, 100};
    SetElementEvents(*t, page.ElementEvents());
    page.Elements.push_back(std::move(t));
  }
  FakePrinter* printer_ = nullptr;
  QMessageBox::StandardButton answer = QMessageBox::No;
  std::vector<std::string> questions;
};

TEST_F(PrintTest, EachPageKeepsItsOwnSettingsAcrossTabsAndUses) {
  form_->CreatePage("Zwei");
  form_->Blatt_TabsChange(0);
  RunPreview([](TDruckVorschau& p) {
    EXPECT_EQ(p.TabIndex(), 0);
    EXPECT_EQ(p.Tabs->count(), 2);
    // The first page at defaults: free scale at 100 %, landscape chosen.
    EXPECT_TRUE(p.FreeScale());
    EXPECT_EQ(p.Percent(), 100);
    p.SetPercent(250);
    p.PrintOffset = {-40, 30};
    p.SetFreeScale(false);
    p.SelectTab(1);
    // The second page shows its own defaults.
    EXPECT_EQ(p.Percent(), 100);
    EXPECT_TRUE(p.FreeScale());
    EXPECT_EQ(p.PrintOffset, (TPrintOffset{0, 0}));
    p.SetPercent(60);
    p.SetPortraitChosen(true);
  });
  EXPECT_EQ(PageAt(0).PreviewPercent, 250);
  EXPECT_FALSE(PageAt(0).PreviewFreeScale);
  EXPECT_DOUBLE_EQ(PageAt(0).PreviewOffset.x, -40);
  EXPECT_DOUBLE_EQ(PageAt(0).PreviewOffset.y, 30);
  EXPECT_FALSE(PageAt(0).PreviewPortrait);
  // Closing stored the page that was shown last.
  EXPECT_EQ(PageAt(1).PreviewPercent, 60);
  EXPECT_TRUE(PageAt(1).PreviewPortrait);
  // The next use opens on the current page with what it kept.
  form_->Blatt_TabsChange(1);
  RunPreview([](TDruckVorschau& p) {
    EXPECT_EQ(p.TabIndex(), 1);
    EXPECT_EQ(p.Percent(), 60);
    EXPECT_TRUE(p.PortraitChosen());
  });
}

TEST_F(PrintTest, OpeningAlwaysLoadsTheCurrentPageNeverAStaleTab) {
  form_->CreatePage("Zwei");
  RunPreview([](TDruckVorschau& p) { p.SetPercent(300); });  // on page 2, stored there
  ASSERT_EQ(PageAt(1).PreviewPercent, 300);
  // The drawing changes under the kept preview: page 2 goes, a new one takes its index.
  form_->DeletePage(1);
  form_->CreatePage("Neu");
  RunPreview([&](TDruckVorschau& p) {
    EXPECT_EQ(p.Percent(), 100);  // the new page's own, not what the tab showed before
    ASSERT_TRUE(p.OnPrintPage);
  });
  EXPECT_EQ(PageAt(1).PreviewPercent, 100);
  EXPECT_FALSE(form_->Preview().OnPrintPage);  // no page is reachable between uses
  // Tab indices outside the pages load and store nothing.
  form_->ChangePreviewPage(7, -3);
  form_->ChangePreviewPage(-1, 99);
  EXPECT_EQ(PageAt(0).PreviewPercent, 100);
}

TEST_F(PrintTest, ThePaperFollowsThePrinterAndTheOrientationQuestion) {
  Page().Portrait = true;
  // No: the printer stays in landscape and so does the paper.
  RunPreview([](TDruckVorschau& p) {
    EXPECT_TRUE(p.PrinterDataRead());
    EXPECT_EQ(p.windowTitle(), "Fake printer");
    EXPECT_GT(p.Layout().Paper.Width, p.Layout().Paper.Height);
    EXPECT_TRUE(p.RB_Quer->isChecked());
  });
  EXPECT_FALSE(printer_->portrait);
  ASSERT_FALSE(questions.empty());
  EXPECT_EQ(questions[0],
            "Das Papierformat weicht vom Format des Dokuments ab.\n"
            "Druckereinstellung automatisch anpassen?");
  // Yes: the printer turns to the page's orientation, and the paper with it.
  questions.clear();
  answer = QMessageBox::Yes;
  RunPreview([](TDruckVorschau& p) {
    EXPECT_LT(p.Layout().Paper.Width, p.Layout().Paper.Height);
    EXPECT_TRUE(p.RB_Hoch->isChecked());
  });
  EXPECT_TRUE(printer_->portrait);
  EXPECT_EQ(questions.size(), 1u);
  // A page whose orientation the printer has: no question.
  questions.clear();
  RunPreview(nullptr);
  EXPECT_TRUE(questions.empty());
  // After the print dialog the check runs again.
  RunPreview([&](TDruckVorschau& p) {
    printer_->setupTurns = true;
    p.B_SetupClick();
    EXPECT_EQ(printer_->setups, 1);
  });
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(PrintTest, ScaleBoundsAndDragging) {
  AddLine(Page(), 1000);
  double dragged = 0;
  RunPreview([&](TDruckVorschau& p) {
    // The track bar and the spin edit follow each other within 10 to 400 %.
    p.SE_Prozent->setValue(150);
    EXPECT_EQ(p.Percent(), 150);
    for (auto [set, want] :
         std::initializer_list<std::pair<int, int>>{{5, 10}, {1000, 400}, {10, 10}, {400, 400}}) {
      p.SetPercent(set);
      EXPECT_EQ(p.Percent(), want);
      EXPECT_EQ(p.SE_Prozent->value(), want);
    }
    p.SetFreeScale(false);
    EXPECT_FALSE(p.TB_Prozent->isEnabled());
    EXPECT_FALSE(p.SE_Prozent->isEnabled());
    // At 1:1 the scale ignores the percentage; free scale takes it.
    const TPrintScale one = p.CurrentPreviewScale();
    p.SetFreeScale(true);
    p.SetPercent(200);
    EXPECT_TRUE(p.TB_Prozent->isEnabled());
    EXPECT_NEAR(p.CurrentPreviewScale().X, 2 * one.X, 1e-9);
    // The drawing follows the mouse: dragging right moves the offset left.
    const TPrintScale s = p.CurrentPreviewScale();
    p.PB_SeiteMouseDown(100, 100);
    p.PB_SeiteMouseMove(120, 90);
    EXPECT_NEAR(p.PrintOffset.x, -20 / s.X, 1e-9);
    EXPECT_NEAR(p.PrintOffset.y, 10 / s.Y, 1e-9);
    p.PB_SeiteMouseUp();
    p.PB_SeiteMouseMove(500, 500);  // no longer dragging
    EXPECT_NEAR(p.PrintOffset.x, -20 / s.X, 1e-9);
    dragged = p.PrintOffset.x;
  });
  EXPECT_EQ(Page().PreviewOffset.x, dragged);
  EXPECT_EQ(Page().PreviewPercent, 200);
}

TEST_F(PrintTest, CentringPutsTheDrawingInTheMiddleOfThePrintableArea) {
  auto r = std::make_unique<TRechteck>();
  r->Rect = {1000, 500, 1400, 900};
  r->NoFill = false;
  r->FillColor = 0x0000FF;
  Page().Elements.push_back(std::move(r));
  RunPreview([](TDruckVorschau& p) {
    p.resize(900, 700);
    for (QWidget* w : {static_cast<QWidget*>(&p), p.Panel2}) w->layout()->activate();
    p.LayOutPaper();
    p.B_ZentrierenClick();
    const QImage img = p.RenderPreview();
    const TPrintScale s = p.CurrentPreviewScale();
    // The filled rectangle's centre lies at the centre of the picture, within a pixel.
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != qRgb(255, 255, 255)) sx += x, sy += y, ++n;
    ASSERT_GT(n, 0);
    EXPECT_NEAR(double(sx) / n, img.width() / 2.0, 1.5);
    EXPECT_NEAR(double(sy) / n, img.height() / 2.0, 1.5);
    EXPECT_GT(s.X, 0);
  });
}

TEST_F(PrintTest, PrintingAllPagesIsOneJobPerPageWithItsOwnSettingsAndNumbers) {
  form_->CreatePage("Zwei");
  form_->CreatePage("Drei");
  for (int i = 0; i < 3; ++i) {
    AddLine(PageAt(i), 1000);  // 100 mm
    AddPageNumberText(PageAt(i));
  }
  PageAt(1).Portrait = true;
  PageAt(1).PreviewPortrait = true;
  PageAt(1).PreviewPercent = 50;
  PageAt(2).PreviewFreeScale = false;
  PageAt(2).PreviewPercent = 300;
  PageAt(2).PreviewOffset = {100, 0};
  form_->Blatt_TabsChange(0);
  RunPreview([](TDruckVorschau& p) {
    p.RB_All->setChecked(true);
    EXPECT_TRUE(p.B_PrintClick());
    EXPECT_EQ(p.TabIndex(), 0);  // back on the tab selected before
  });
  ASSERT_EQ(printer_->jobs.size(), 3u);
  EXPECT_EQ(printer_->open, 0);
  EXPECT_TRUE(printer_->titles[1].starts_with("Tarvo - ")) << printer_->titles[1];
  EXPECT_TRUE(printer_->titles[1].ends_with("Zwei")) << printer_->titles[1];
  struct Want {
    bool portrait;
    int from, to;  // the line's ends in printer dots (10 per millimetre at 1:1)
    std::string text;
  } const want[] = {{false, 0, 1000, "1/3"}, {true, 0, 500, "2/3"}, {false, -100, 900, "3/3"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const FakePrinter::Job& job = printer_->jobs[i];
    EXPECT_EQ(job.portrait, want[i].portrait);
    const auto lines = job.device->Of(gdi::RecordingDevice::Op::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->points[0].x, want[i].from);
    EXPECT_EQ(lines[0]->points[1].x, want[i].to);
    EXPECT_EQ(job.Texts(), std::vector<std::string>{want[i].text});
  }
  // The second page's orientation differs from the landscape printer only until it is set;
  // its own choice of portrait is applied before the check, so nothing is asked for it.
  EXPECT_TRUE(questions.empty());
  // Printing the current page only: one more job.
  RunPreview([](TDruckVorschau& p) {
    p.RB_Aktuell->setChecked(true);
    EXPECT_TRUE(p.B_PrintClick());
  });
  EXPECT_EQ(printer_->jobs.size(), 4u);
}

TEST_F(PrintTest, APrinterThatFailsSaysSoAndPrintsNothing) {
  AddLine(Page(), 1000);
  printer_->failJobs = true;
  RunPreview([](TDruckVorschau& p) { EXPECT_FALSE(p.B_PrintClick()); });
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "Der Drucker konnte nicht ge\xF6"
            "ffnet werden.");
  // A printer with nothing to read ends the command before the preview opens.
  questions.clear();
  printer_->broken = true;
  bool shown = false;
  RunPreview([&](TDruckVorschau&) { shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(questions.size(), 1u);
  // Without a page to draw no job is started.
  printer_->broken = printer_->failJobs = false;
  EXPECT_TRUE(PrintPageJob(*printer_, "x", {}, true, 100, {}));
  EXPECT_TRUE(printer_->jobs.empty());
}

TEST_F(PrintTest, TheHelpButtonAsksForItsTopicAndEnglishCaptionsAreSet) {
  std::vector<int> asked;
  SetHelpRequestHandler([&](int id) { asked.push_back(id); });
  form_->Preview().SpeedButton1->click();
  SetHelpRequestHandler({});
  EXPECT_EQ(asked, std::vector<int>{5800});
  Language = 1;
  TDruckVorschau english;
  EXPECT_EQ(english.windowTitle(), "Preview");
  EXPECT_EQ(english.RB_Frei->text(), "User");
  EXPECT_EQ(english.B_Zentrieren->text(), "C&entre");
  EXPECT_EQ(english.CB_BlattAnzeigen->text(), "Pagesize");
  EXPECT_EQ(english.RB_All->text(), "All pages");
  EXPECT_EQ(english.RB_1zu1->text(), "1:1");
  // The print command is there from the start, in the menu and on the tool bar.
  EXPECT_TRUE(form_->Drucken1->isEnabled());
  EXPECT_TRUE(form_->TB_Print->isEnabled());
}

using gdi::test::MediaBoxes;

TEST_F(PrintTest, AllPagesPrintIntoOnePdfWithAPageEachInItsOrientation) {
  QTemporaryDir dir;
  const QString path = dir.filePath("drawing.pdf");
  auto device = std::make_unique<TSystemPrintDevice>();
  device->Printer().SetOutputFileName(path.toStdString());
  device->Printer().SetResolution(150);
  TSystemPrintDevice& pdf = *device;
  form_->Preview().SetPrintDevice(std::move(device));
  form_->CreatePage("Zwei");
  form_->CreatePage("Drei");
  for (int i = 0; i < 3; ++i) AddPageNumberText(PageAt(i));
  PageAt(1).Portrait = PageAt(1).PreviewPortrait = true;
  form_->Blatt_TabsChange(0);
  RunPreview([](TDruckVorschau& p) {
    p.RB_All->setChecked(true);
    EXPECT_TRUE(p.B_PrintClick());
  });
  const auto boxes = MediaBoxes(path);
  ASSERT_EQ(boxes.size(), 3u);
  const double longSide = 297 / 25.4 * 72, shortSide = 210 / 25.4 * 72;
  const bool portrait[] = {false, true, false};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boxes[i].first, portrait[i] ? shortSide : longSide, 1.0);
    EXPECT_NEAR(boxes[i].second, portrait[i] ? longSide : shortSide, 1.0);
  }
  // The list printer of other commands gives the same file, page for page.
  const QString again = dir.filePath("list.pdf");
  pdf.Printer().SetOutputFileName(again.toStdString());
  EXPECT_TRUE(PrintPages(pdf, {&PageAt(2), &PageAt(1)}, form_.get()));
  const auto listed = MediaBoxes(again);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_GT(listed[0].first, listed[0].second);
  EXPECT_LT(listed[1].first, listed[1].second);
}

TEST(PrintFile, APdfIsNamedAfterTheDrawingUntilTheUserNamesOne) {
  TSystemPrintDevice device;
  if (!device.Printer().PrintsToFile()) GTEST_SKIP() << "a system printer is installed";
  EXPECT_TRUE(device.Printer().OutputFileName().ends_with("/Tarvo.pdf"));
  device.SetDocumentPath("/data/plans/Schaltung.v2.tvx");
  EXPECT_EQ(device.Printer().OutputFileName(), "/data/plans/Schaltung.v2.pdf");
  device.SetDocumentPath("");
  EXPECT_TRUE(device.Printer().OutputFileName().ends_with("/Tarvo.pdf"));
  // A file the user chose in the print dialog stays.
  device.Printer().SetOutputFileName("/data/mine.pdf");
  device.SetDocumentPath("/data/plans/Other.tvx");
  EXPECT_EQ(device.Printer().OutputFileName(), "/data/mine.pdf");
  device.SetDocumentPath("/data/plans/Third.tvx");
  EXPECT_EQ(device.Printer().OutputFileName(), "/data/mine.pdf");
}

// A drawing whose own name ends in .pdf is never the file its printout goes to.
TEST(PrintFile, APrintoutNeverWritesOverTheDrawing) {
  TSystemPrintDevice device;
  if (!device.Printer().PrintsToFile()) GTEST_SKIP() << "a system printer is installed";
  device.SetDocumentPath("/data/plans/plan.pdf");
  EXPECT_NE(device.Printer().OutputFileName(), "/data/plans/plan.pdf");
  EXPECT_TRUE(device.Printer().OutputFileName().starts_with("/data/plans/plan"));
  EXPECT_TRUE(device.Printer().OutputFileName().ends_with(".pdf"));
}

// Page names and file names reach the device as the windows hold them, Windows-1252; the job's
// title and the name the preview shows in its caption are those texts, not their bytes misread.
TEST(PrintFile, TheJobTitleAndThePrintersNameKeepTheirUmlauts) {
  QTemporaryDir dir;
  TSystemPrintDevice device;
  if (!device.Printer().PrintsToFile()) GTEST_SKIP() << "a system printer is installed";
  const QString drawing = dir.filePath(QString::fromUtf8("Schaltplan B\u00FCro.tvx"));
  device.SetDocumentPath(vcl::QStringToPath(drawing));
  EXPECT_EQ(device.Name(), "PDF: Schaltplan B\xFCro.pdf");
  ASSERT_NE(device.BeginJob("Tarvo - Blatt \xC4"), nullptr);
  EXPECT_EQ(device.Printer().QtPrinter().docName(), QString::fromUtf8("Tarvo - Blatt \u00C4"));
  device.EndJob();
}

TEST(PrintText, ATextPrintsOnAsManyPagesAsItNeeds) {
  QTemporaryDir dir;
  TSystemPrintDevice device;
  device.Printer().SetResolution(150);
  const QString path = dir.filePath("list.pdf");
  device.Printer().SetOutputFileName(path.toStdString());
  QTextDocument text;
  QString lines;
  for (int i = 0; i < 120; ++i) lines += QString("C%1\t100n\n").arg(i);
  text.setPlainText(lines);
  // 20 mm from the left, 10 mm from the top.
  ASSERT_TRUE(PrintTextDocument(device, text, 118, 59, "Components list"));
  // The lines are measured in the printer's dots.
  QPrinter& printer = device.Printer().QtPrinter();
  const double lineHeight = QFontMetricsF(text.defaultFont(), &printer).lineSpacing();
  const double usable = printer.pageLayout().paintRectPixels(150).height() - 59;
  const double estimate = 120 * lineHeight / usable;
  const auto boxes = MediaBoxes(path);
  EXPECT_EQ(boxes.size(), std::size_t(std::ceil(estimate)));
  EXPECT_EQ(text.pageCount(), 1);  // the caller's text is not laid out for paper
}

}  // namespace
}  // namespace tarvo
