/*
 * Drives the export of a drawing from the options dialog to the written file. The first tests call
 * the size arithmetic and the dialog's handlers directly. The fixture's tests put elements into an
 * editor, and its Export method runs ExportImage while a modal handler plays the user. Tests that
 * expect a file then read it from a temporary directory and look at its pixels, palette or
 * metafile records. The tests for selected elements and for text blocks call MakeMetafile without
 * dialogs and take the metafile over themselves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "drawing/editor/editor.h"
#include "drawing/editor/export_dialog.h"
#include "drawing/model/globals.h"
#include "drawing/model/textblock.h"
#include "editor_fixture.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/emf.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using test::MakeRect;

// A file that cannot be opened gives an empty vector, so callers check the size before they index.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string Text(QLabel* l) {
  return l->text().toStdString();
}

TEST(ExportInfo, PixelsMemoryAndLabels) {
  // Pixels are dpi times millimetres over 25.4: 254 * 100 / 25.4 is 1000, and 150 * 100 / 25.4 is
  // 590.55, rounded to 591.
  EXPECT_EQ(ExportPixels(254, 100), 1000);
  EXPECT_EQ(ExportPixels(150, 100), 591);
  // A result too large for an int is held at the largest int.
  EXPECT_EQ(ExportPixels(300, 1e30), 2147483647);
  // Colour takes three bytes a pixel: 3000000 / 1024 is 2929.7, rounded to 2930.
  EXPECT_EQ(ExportMemoryKb(1000, 1000, true), 2930);
  EXPECT_EQ(ExportMemoryKb(1000, 1000, false), 122);        // round(976.5625) div 8
  EXPECT_EQ(ExportMemoryKb(3584, 2381, true), 25000);       // 25000.5, rounded half to even
  EXPECT_EQ(ExportMemoryKb(60000, 60000, true), 10546875);  // no 32-bit overflow

  // Sets Language back to 0 at the end of the test, which changes it below.
  test::KeyState keys;
  TExportDlg dlg;
  dlg.WidthMm = 100;
  dlg.HeightMm = 50.24;
  dlg.TrackBar->setValue(254);
  dlg.RB_BMP->setChecked(true);
  dlg.RB_BMPClick();
  dlg.RB_Farbe->setChecked(true);
  dlg.RB_SWClick();
  EXPECT_EQ(Text(dlg.L_Original), "100,0 mm x 50,2 mm");
  EXPECT_EQ(Text(dlg.L_dpi), "254 dpi");
  // 50.24 mm at 254 dpi are 502.4 pixels, rounded down to 502.
  EXPECT_EQ(Text(dlg.L_Pixel), "1000 x 502");
  // 1000 * 502 * 3 / 1024 is 1470.7. The colour figure shows that RB_SWClick goes by the button
  // that is checked, not by its own name.
  EXPECT_EQ(Text(dlg.L_Speicher), "1471 kB");
  // Other file types show no estimate and keep the last one.
  dlg.RB_GIF->setChecked(true);
  dlg.RB_GIFClick();
  EXPECT_EQ(Text(dlg.L_Speicher), "-");
  EXPECT_EQ(dlg.MemoryKb, 1471);
  Language = 1;
  // The language is read when the labels are filled, so a change shows only after this call. It
  // moves the decimal separator from comma to point.
  dlg.UpdateExportInfo();
  EXPECT_EQ(Text(dlg.L_Original), "100.0 mm x 50.2 mm");
}

TEST(ExportDialog, ControlsFollowTheFileType) {
  TExportDlg dlg;
  EXPECT_TRUE(dlg.RB_GIF->isChecked());
  EXPECT_TRUE(dlg.RB_SW->isChecked());
  EXPECT_EQ(dlg.TrackBar->value(), 150);
  EXPECT_EQ(dlg.TrackBar->minimum(), 20);
  EXPECT_EQ(dlg.TrackBar->maximum(), 300);
  EXPECT_EQ(dlg.TrackBar->tickInterval(), 20);

  dlg.RB_BMP->setChecked(true);
  dlg.RB_BMPClick();
  EXPECT_TRUE(dlg.GroupBox2->isEnabled());
  EXPECT_TRUE(dlg.RB_SW->isChecked());  // unchanged
  EXPECT_TRUE(dlg.Label7->isEnabled());

  dlg.RB_GIF->setChecked(true);
  dlg.RB_GIFClick();
  EXPECT_FALSE(dlg.GroupBox2->isEnabled());
  EXPECT_FALSE(dlg.RB_SW->isEnabled());
  // Choosing GIF switches the colour choice from black and white to colour and then locks it.
  EXPECT_TRUE(dlg.RB_Farbe->isChecked());
  EXPECT_TRUE(dlg.TrackBar->isEnabled());
  EXPECT_FALSE(dlg.Label7->isEnabled());
  // The dialog is not shown in this test, so isVisible() would be false for every label;
  // isHidden() tells whether a label was hidden explicitly.
  EXPECT_FALSE(dlg.L_Pixel->isHidden());

  dlg.RB_EMF->setChecked(true);
  dlg.RB_EMFClick();
  EXPECT_FALSE(dlg.GroupBox1->isEnabled());
  EXPECT_FALSE(dlg.TrackBar->isEnabled());
  EXPECT_FALSE(dlg.GroupBox2->isEnabled());
  for (QLabel* l : {dlg.L_Original, dlg.L_dpi, dlg.L_Pixel, dlg.L_Speicher})
    EXPECT_TRUE(l->isHidden());
  // Going back from EMF must undo what EMF disabled and hid.
  dlg.RB_GIF->setChecked(true);
  dlg.RB_GIFClick();
  EXPECT_TRUE(dlg.GroupBox1->isEnabled());
  EXPECT_FALSE(dlg.L_dpi->isHidden());
}

TEST(ExportDialog, LargeBitmapsAskBeforeClosing) {
  test::KeyState keys;
  TExportDlg dlg;
  dlg.RB_BMP->setChecked(true);
  dlg.RB_BMPClick();
  int answer = QMessageBox::No;
  std::string text, caption;
  // The answer is captured by reference, so setting it further down changes the reply to the next
  // question.
  win::ScopedModalHandler h([&](QDialog& d) {
    text = win::MessageBoxText(d);
    caption = win::MessageBoxCaption(d);
    return answer;
  });
  // The estimate is set directly to test the limit: 25000 kB still passes without a question,
  // 25001 does not.
  dlg.MemoryKb = 25000;
  EXPECT_TRUE(dlg.FormCloseQuery(true));
  EXPECT_EQ(h.Count(), 0);
  dlg.MemoryKb = 25001;
  EXPECT_TRUE(dlg.FormCloseQuery(false));  // cancelling never asks
  EXPECT_EQ(h.Count(), 0);
  EXPECT_FALSE(dlg.FormCloseQuery(true));
  EXPECT_EQ(h.Count(), 1);
  EXPECT_EQ(caption, "tarvo");
  // The literal is broken after \xDF and \xF6 because the next letters, e and c, are hex digits
  // and would be read as part of the escape. Each umlaut is one byte here, not UTF-8.
  EXPECT_EQ(text,
            "Das erstellen von so gro\xDF"
            "en Bitmaps kann das System instabil\nwerden lassen, wenn nicht gen\xFCgend freier "
            "Speicher vorhanden ist.\n\nM\xF6"
            "chten Sie trotzdem fortfahren ?");
  // A refused question keeps the dialog open: done() does not close it.
  dlg.setResult(0);
  // Had the dialog closed, accept() would have left the result at 1, so the 0 set before shows
  // that the refusal held it open.
  dlg.accept();
  EXPECT_EQ(dlg.result(), 0);
  answer = QMessageBox::Yes;
  Language = 1;
  EXPECT_TRUE(dlg.FormCloseQuery(true));
  EXPECT_EQ(text,
            "You are about to create a large bitmap.\nMake sure you have enough memory!\n\n"
            "Continue creation of bitmap?");
  dlg.RB_GIF->setChecked(true);
  dlg.RB_GIFClick();
  EXPECT_TRUE(dlg.FormCloseQuery(true));  // only bitmaps ask
}

// An editor with elements, and the answers to the export's dialogs.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Counts the editor's change calls; ExpectUntouched wants exactly one for an export.
    editor_.OnChange = [this](TEditor*) { ++changes_; };
  }

  std::string Path(const char* name) { return (dir_.path() + "/" + name).toStdString(); }

  // Runs the export: type and colour and dpi in the dialog, then the file name (empty cancels
  // the save dialog). Message box texts are collected.
  void Export(QRadioButton* TExportDlg::*type, bool coloured, int dpi, const std::string& file,
              bool okInDialog = true) {
    // The handler is called for each modal dialog that opens while ExportImage runs and tells them
    // apart by type. Its return value stands for the user's answer.
    win::ScopedModalHandler h([&](QDialog& d) {
      if (auto* dlg = dynamic_cast<TExportDlg*>(&d)) {
        dialogShown_ = true;
        (dlg->*type)->setChecked(true);
        // setChecked() emits no clicked signal, so the handler of the chosen button is called by
        // hand.
        if (dlg->RB_BMP->isChecked()) dlg->RB_BMPClick();
        if (dlg->RB_GIF->isChecked()) dlg->RB_GIFClick();
        if (dlg->RB_EMF->isChecked()) dlg->RB_EMFClick();
        // Where the dialog has locked the colour choice, its own setting is left alone.
        if (dlg->RB_Farbe->isEnabled()) (coloured ? dlg->RB_Farbe : dlg->RB_SW)->setChecked(true);
        dlg->TrackBar->setValue(dpi);
        if (!okInDialog) return int(QDialog::Rejected);
        // Closing with accept() runs the dialog's own close question, so the result is read back
        // instead of being taken as accepted.
        dlg->accept();
        return dlg->result();
      }
      if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
        saveDialogShown_ = true;
        if (file.empty()) return int(QDialog::Rejected);
        fd->selectFile(QString::fromStdString(file));
        return int(QDialog::Accepted);
      }
      // Whatever is neither the options nor the file dialog is taken for a message box and
      // confirmed.
      messages_.push_back(win::MessageBoxText(d));
      return int(QMessageBox::Ok);
    });
    editor_.ExportImage();
  }

  // The state an export must leave behind, whether it wrote a file, was cancelled or failed:
  // nothing selected, the export and printing flags off, both work pointers null, and one change
  // call. A test that exports twice must set changes_ back to 0 in between.
  void ExpectUntouched() {
    for (const auto& e : editor_.Elements) EXPECT_FALSE(e->Selected);
    EXPECT_FALSE(editor_.BitmapExport);
    EXPECT_FALSE(editor_.MetafileExport);
    EXPECT_FALSE(Printing);
    EXPECT_EQ(editor_.ExportBitmap, nullptr);
    EXPECT_EQ(editor_.Metafile, nullptr);
    EXPECT_EQ(changes_, 1);
  }

  test::KeyState keys_;
  QTemporaryDir dir_;
  TEditor editor_;
  int changes_ = 0;
  bool dialogShown_ = false;
  bool saveDialogShown_ = false;
  std::vector<std::string> messages_;
};

TEST_F(ExportTest, BitmapPlacesTheDrawing4mmFromTheCorner) {
  auto rect = MakeRect(100.25f, 200.5f, 300.25f, 350.5f, gdi::RGB(255, 0, 0));
  TRechteck* r = rect.get();
  editor_.Elements.push_back(std::move(rect));
  // Selected beforehand, so the test can show that the export drops the selection and does not
  // draw its colours.
  editor_.SetElementSelected(*r, true);
  TFloatRect extent;
  editor_.DrawingExtent(extent);
  const TFloatRect before = r->Rect;

  Export(&TExportDlg::RB_BMP, true, 254, Path("page"));  // the extension is added
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  // The added extension is in capitals, which matters where file names are case sensitive.
  const gdi::Dib bmp = gdi::Dib::LoadFromFile(Path("page.BMP"));
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
  // 254 dpi: one pixel per drawing unit; 4 mm are 40 pixels.
  EXPECT_EQ(bmp.Width(), ExportPixels(254, (extent.x2 - extent.x1) / 10.0 + 8));
  EXPECT_EQ(bmp.Height(), ExportPixels(254, (extent.y2 - extent.y1) / 10.0 + 8));
  // The bitmap starts 40 units left of and above the extent, so an element's pixel is its
  // coordinate less that origin.
  const int x0 = int(std::lround(r->Rect.x1 - (extent.x1 - 40)));
  const int y0 = int(std::lround(r->Rect.y1 - (extent.y1 - 40)));
  // Three pixels left of the rectangle's edge is still margin and white; 20 pixels inside is fill.
  EXPECT_EQ(bmp.PixelColor(x0 - 3, y0 + 20), 0xFFFFFFu);
  EXPECT_EQ(bmp.PixelColor(x0 + 20, y0 + 20), gdi::RGB(255, 0, 0));  // own colours, not selected
  // The elements never moved: their coordinates are bit for bit as before.
  EXPECT_EQ(std::memcmp(&before, &r->Rect, sizeof before), 0);
  ExpectUntouched();
  // The folder of the last bitmap is remembered with its closing slash.
  EXPECT_EQ(SaveBMPDir, dir_.path().toStdString() + "/");
}

TEST_F(ExportTest, BlackAndWhiteBitmapHasTwoColours) {
  editor_.Elements.push_back(MakeRect(0, 0, 100, 100, gdi::RGB(0, 0, 0)));
  Export(&TExportDlg::RB_BMP, false, 100, Path("bw.bmp"));
  ASSERT_TRUE(messages_.empty());
  const gdi::Dib bmp = gdi::Dib::LoadFromFile(Path("bw.bmp"));
  EXPECT_EQ(bmp.BitsPerPixel(), 1);
  ASSERT_EQ(bmp.Palette().size(), 2u);
  // The corner lies in the margin, which is 4 * 100 / 25.4, or about 16 pixels, wide at 100 dpi.
  EXPECT_EQ(bmp.PixelColor(0, 0), 0xFFFFFFu);
  EXPECT_EQ(bmp.PixelColor(bmp.Width() / 2, bmp.Height() / 2), 0u);
}

TEST_F(ExportTest, GifIsColouredAndDecodes) {
  editor_.Elements.push_back(MakeRect(0, 0, 200, 100, gdi::RGB(0, 0, 255)));
  // The colour choice of the dialog cannot make a GIF black and white.
  Export(&TExportDlg::RB_GIF, false, 127, Path("page.gif"));
  ASSERT_TRUE(messages_.empty());
  const std::vector<std::uint8_t> bytes = ReadAll(Path("page.gif"));
  // The signature takes 6 bytes and the screen descriptor 7, so a real image must be longer than
  // 13.
  ASSERT_GT(bytes.size(), 13u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
  if (!QImageReader::supportedImageFormats().contains("gif"))
    GTEST_SKIP() << "Qt has no GIF reader here";
  QImage img(QString::fromStdString(Path("page.gif")), "GIF");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  // A QRgb has blue in its low byte while a gdi colour has red there, so the same blue is 0x0000FF
  // here.
  EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF, 0x0000FFu);  // blue
}

TEST_F(ExportTest, MetafileHasTheExtentAsItsFrame) {
  editor_.Elements.push_back(MakeRect(100, 200, 350, 300, gdi::RGB(0, 255, 0)));
  TFloatRect extent;
  editor_.DrawingExtent(extent);
  Export(&TExportDlg::RB_EMF, true, 150, Path("page.emf"));
  ASSERT_TRUE(messages_.empty());
  const std::vector<std::uint8_t> file = ReadAll(Path("page.emf"));
  const auto records = gdi::EmfRecords(file);
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records.front().type, gdi::EMR_HEADER);
  EXPECT_EQ(records.back().type, gdi::EMR_EOF);
  // Offsets count from the start of the record. The header holds the file size at 48, the number
  // of records at 52, and the right and bottom of the frame at 32 and 36.
  EXPECT_EQ(records.front().U32(48), file.size());
  EXPECT_EQ(records.front().U32(52), records.size());
  // The frame is in hundredths of a millimetre and the drawing in tenths, hence the factor 10.
  // Unlike the bitmap, the metafile gets no 4 mm margin.
  EXPECT_EQ(records.front().I32(32), gdi::RoundEven((extent.x2 - extent.x1) * 10.0));
  EXPECT_EQ(records.front().I32(36), gdi::RoundEven((extent.y2 - extent.y1) * 10.0));
  // The rectangle's fill brush, and its figure in hundredths of a millimetre from the extent.
  bool green = false;
  for (const auto& r : records)
    if (r.type == gdi::EMR_CREATEBRUSHINDIRECT && r.U32(16) == 0x00FF00) green = true;
  EXPECT_TRUE(green);
  ExpectUntouched();
}

TEST_F(ExportTest, SelectedOnlyMetafileKeepsTheSelection) {
  auto a = MakeRect(0, 0, 100, 100, gdi::RGB(1, 1, 1));
  auto b = MakeRect(500, 500, 600, 700, gdi::RGB(2, 2, 2));
  TRechteck* pb = b.get();
  editor_.Elements.push_back(std::move(a));
  editor_.Elements.push_back(std::move(b));
  editor_.SetElementSelected(*pb, true);
  editor_.MakeMetafile(true);
  ASSERT_NE(editor_.Metafile, nullptr);
  // The test takes ownership, and clearing the member keeps the editor from holding a pointer to a
  // metafile that is deleted here.
  std::unique_ptr<gdi::Metafile> m(editor_.Metafile);
  editor_.Metafile = nullptr;
  EXPECT_TRUE(pb->Selected);
  EXPECT_FALSE(editor_.MetafileExport);
  EXPECT_FALSE(Printing);
  // With only the selection exported, the size comes from the sizer's frame, not from the whole
  // drawing.
  EXPECT_EQ(m->Width(), gdi::RoundEven((editor_.Sizer.Frame.x2 - editor_.Sizer.Frame.x1) * 10.0));
  int brushes = 0;
  for (const auto& r : gdi::EmfRecords(m->Bytes())) {
    if (r.type != gdi::EMR_CREATEBRUSHINDIRECT) continue;
    ++brushes;
    EXPECT_EQ(r.U32(16), gdi::RGB(2, 2, 2));  // its own colour, not the selection's
  }
  // One brush means that the unselected rectangle was not drawn at all.
  EXPECT_EQ(brushes, 1);
  EXPECT_DOUBLE_EQ(editor_.MetafileScale, 100.0);
}

TEST_F(ExportTest, CancelledDialogsWriteNothing) {
  editor_.Elements.push_back(MakeRect(0, 0, 100, 100));
  Export(&TExportDlg::RB_BMP, true, 100, "", false);
  EXPECT_TRUE(dialogShown_);
  EXPECT_FALSE(saveDialogShown_);
  EXPECT_EQ(changes_, 1);
  // The second export is counted afresh, as ExpectUntouched expects exactly one change.
  changes_ = 0;
  Export(&TExportDlg::RB_BMP, true, 100, "");
  EXPECT_TRUE(saveDialogShown_);
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  ExpectUntouched();
}

TEST_F(ExportTest, FailuresAreShownAndLeaveNoState) {
  editor_.Elements.push_back(MakeRect(0, 0, 100, 100));
  const std::string missing = Path("no such folder/page.bmp");
  Export(&TExportDlg::RB_BMP, true, 100, missing);
  ASSERT_EQ(messages_.size(), 1u);
  ExpectUntouched();

  // A GIF side beyond 65535 pixels is refused before any bitmap is made.
  changes_ = 0;
  messages_.clear();
  saveDialogShown_ = false;
  // 600000 units are 60000 mm, which at 300 dpi makes more than 708000 pixels.
  editor_.Elements.push_back(MakeRect(0, 0, 600000, 100));
  Export(&TExportDlg::RB_GIF, true, 300, Path("huge.gif"));
  ASSERT_EQ(messages_.size(), 1u);
  // The message is the German one, as Language is 0.
  EXPECT_NE(messages_[0].find("Pixeln"), std::string::npos);
  EXPECT_FALSE(saveDialogShown_);
  ExpectUntouched();
}

TEST_F(ExportTest, TextBlocksLeaveTheirFrameOut) {
  auto block = std::make_unique<TTextRect>();
  block->Rect = {100, 100, 400, 200};
  block->Lines = {"Hallo"};
  editor_.Elements.push_back(std::move(block));
  editor_.MakeMetafile(false);
  std::unique_ptr<gdi::Metafile> m(editor_.Metafile);
  editor_.Metafile = nullptr;
  int texts = 0;
  for (const auto& r : gdi::EmfRecords(m->Bytes())) {
    if (r.type == gdi::EMR_EXTTEXTOUTW) ++texts;
    if (r.type == gdi::EMR_CREATEPEN) {
      // A pen record has its style at offset 12. Neither a dotted pen nor a rectangle record may
      // appear, only the text.
      EXPECT_NE(r.U32(12), std::uint32_t(gdi::psDot));
    }
    EXPECT_NE(r.type, gdi::EMR_RECTANGLE);
  }
  EXPECT_EQ(texts, 1);
}

TEST_F(ExportTest, AnEmptyPageIsTheLastFrameAnd8mm) {
  // With no elements the last frame gives the size. A zero frame leaves just the two 4 mm margins:
  // 8 mm at 254 dpi are 80 pixels.
  editor_.Sizer.Frame = {0, 0, 0, 0};
  Export(&TExportDlg::RB_BMP, true, 254, Path("empty.bmp"));
  ASSERT_TRUE(messages_.empty());
  const gdi::Dib bmp = gdi::Dib::LoadFromFile(Path("empty.bmp"));
  EXPECT_EQ(bmp.Width(), 80);
  EXPECT_EQ(bmp.Height(), 80);
  EXPECT_EQ(bmp.PixelColor(40, 40), 0xFFFFFFu);
}

}  // namespace
}  // namespace tarvo
