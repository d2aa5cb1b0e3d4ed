/*
 * Exercises the outline and fill dialog and the line dialog by copying an element's style into the
 * controls, changing the controls and copying the result back. Colours are integers with red in
 * the low byte. Fill styles and dash patterns appear as list indices, where -1 marks a value the
 * list cannot show. No modal dialog waits for a user: a scoped handler receives it, acts on it and
 * returns its result. The fixture points the custom colours at a file in a temporary directory, so
 * that what one dialog saves can be read back without touching other settings.
 */
#include "drawing/editor/style_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "drawing/editor/component_dialog.h"
#include "drawing/editor/grid_dialog.h"
#include "drawing/model/globals.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Binary mode keeps the CR LF pairs, which the colours test looks for exactly.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own colours file.
class StyleDialogs : public ::testing::Test {
 protected:
  void SetUp() override { SetCustomColorsFile(file); }
  // Both settings are global, so they are put back for the next test; EnglishCaptions, for one,
  // leaves Language at 1.
  void TearDown() override {
    SetCustomColorsFile({});
    Language = 0;
  }
  // Must stay declared above file: members are initialised in order of declaration, and file is
  // built from dir.path().
  QTemporaryDir dir;
  std::string file = dir.path().toStdString() + "/COLORS.DAT";
};

TEST_F(StyleDialogs, FillStyleListMapsBothWaysAndClearHasNoEntry) {
  // The list order differs from the style numbers: index 1 stands for style 5 and index 3 for
  // style 7. Style 1 is absent because the list has no entry for it.
  const struct {
    int index;
    std::uint8_t style;
  } table[] = {{0, 0}, {1, 5}, {2, 4}, {3, 7}, {4, 2}, {5, 3}, {6, 6}};
  for (const auto& row : table) {
    EXPECT_EQ(FillStyleOfIndex(row.index), row.style);
    EXPECT_EQ(IndexOfFillStyle(row.style), row.index);
  }
  // The two lookups fail differently: an unlisted style gives -1, while an index just past either
  // end of 0 to 6 gives a result that tests false.
  EXPECT_EQ(IndexOfFillStyle(1), -1);
  EXPECT_EQ(IndexOfFillStyle(200), -1);
  EXPECT_FALSE(FillStyleOfIndex(-1));
  EXPECT_FALSE(FillStyleOfIndex(7));
}

TEST_F(StyleDialogs, OutlineFillLoadsAndStoresEveryField) {
  TRechteck r;
  r.PenWidth = 7;
  r.PenColor = 0x123456;
  r.NoOutline = true;
  r.FillColor = 0x00FF00;
  r.NoFill = false;
  r.BrushStyle = 4;
  TLuFDlg dlg;
  dlg.LoadFromElement(r);
  EXPECT_EQ(dlg.SE_Breite->value(), 7);
  EXPECT_EQ(dlg.P_Farbe->ShownColor(), 0x123456u);
  EXPECT_EQ(dlg.P_FFarbe->ShownColor(), 0x00FF00u);
  EXPECT_TRUE(dlg.CB_NoLine->isChecked());
  EXPECT_FALSE(dlg.CB_NoFill->isChecked());
  // Style 4 sits at list index 2, so the preview checked next must hold the style and not the
  // index.
  EXPECT_EQ(dlg.CB_Style->currentIndex(), 2);
  EXPECT_EQ(dlg.SH_Vorschau->BrushStyle, 4);
  EXPECT_TRUE(dlg.SH_Vorschau->PenClear);

  dlg.SE_Breite->setValue(3);
  dlg.CB_NoLine->setChecked(false);
  dlg.CB_NoFill->setChecked(true);
  // Index and style number are both 6 for this entry. The colours are not touched, so they must
  // come out as they were loaded.
  dlg.CB_Style->setCurrentIndex(6);
  TRechteck out;
  dlg.StoreToElement(out);
  EXPECT_EQ(out.PenWidth, 3);
  EXPECT_EQ(out.PenColor, 0x123456u);
  EXPECT_FALSE(out.NoOutline);
  EXPECT_EQ(out.FillColor, 0x00FF00u);
  EXPECT_TRUE(out.NoFill);
  EXPECT_EQ(out.BrushStyle, 6);
}

TEST_F(StyleDialogs, AClearStyleOpensUnselectedAndIsKept) {
  TRechteck r;
  r.BrushStyle = 1;
  r.NoFill = false;
  TLuFDlg dlg;
  dlg.LoadFromElement(r);
  EXPECT_EQ(dlg.CB_Style->currentIndex(), -1);
  EXPECT_EQ(dlg.SH_Vorschau->BrushStyle, 1);  // the element's own, never a list index of -1
  // With nothing selected the store has to leave BrushStyle as it finds it; an index of -1 written
  // into it would no longer compare equal to 1.
  r.BrushStyle = 1;
  dlg.StoreToElement(r);
  EXPECT_EQ(r.BrushStyle, 1);
}

TEST_F(StyleDialogs, OutOfRangeWidthsComeInToTheLimits) {
  TRechteck r;
  TLuFDlg dlg;
  r.PenWidth = -5;
  dlg.LoadFromElement(r);
  EXPECT_EQ(dlg.SE_Breite->value(), 0);
  r.PenWidth = 1 << 30;
  dlg.LoadFromElement(r);
  EXPECT_EQ(dlg.SE_Breite->value(), MaxPenWidth);
}

TEST_F(StyleDialogs, DefaultButtons) {
  TLuFDlg luf;
  luf.B_DefaultClick();
  TRechteck r;
  // Set against the default, so that the store has to turn it to true.
  r.NoFill = false;
  luf.StoreToElement(r);
  EXPECT_EQ(r.PenWidth, 2);
  EXPECT_EQ(r.PenColor, 0u);
  EXPECT_FALSE(r.NoOutline);
  EXPECT_EQ(r.FillColor, 0xFFFFFFu);
  EXPECT_EQ(r.BrushStyle, 0);
  EXPECT_TRUE(r.NoFill);

  TLineDlg line;
  line.B_DefaultClick();
  TPolyline p;
  // Both start away from the defaults, so the store has to overwrite them with false and 0.
  p.TwoColour = true;
  p.DashPattern = 3;
  line.StoreToElement(p);
  EXPECT_EQ(p.PenWidth, 2);
  EXPECT_EQ(p.PenColor, 0u);
  EXPECT_EQ(p.SecondColor, 0x0000FFu);
  EXPECT_EQ(p.DashPattern, 0);
  EXPECT_FALSE(p.TwoColour);
}

TEST_F(StyleDialogs, LineDialogRoundTripsAPolylineAndLeavesALineItsOwn) {
  TPolyline p;
  p.PenWidth = 5;
  p.PenColor = 0x00AA00;
  p.DashPattern = 4;
  p.SecondColor = 0x0000FF;
  p.TwoColour = true;
  TLineDlg dlg;
  dlg.LoadFromElement(p);
  EXPECT_EQ(dlg.CB_Stil->currentIndex(), 4);
  EXPECT_TRUE(dlg.CB_Zweifarbig->isEnabled());
  TPolyline q;
  dlg.StoreToElement(q);
  EXPECT_EQ(q.PenWidth, 5);
  EXPECT_EQ(q.PenColor, 0x00AA00u);
  EXPECT_EQ(q.DashPattern, 4);
  EXPECT_EQ(q.SecondColor, 0x0000FFu);
  EXPECT_TRUE(q.TwoColour);

  // A plain line uses the same dialog, but the two-colour box is disabled for it. The store
  // changes the width while the end points stay as they were.
  TLinie l;
  l.P1 = {1.5f, 2.5f};
  l.P2 = {30, 40};
  l.DashPattern = 2;
  TLineDlg ldlg;
  ldlg.LoadFromElement(l);
  EXPECT_FALSE(ldlg.CB_Zweifarbig->isEnabled());
  ldlg.SE_Breite->setValue(9);
  ldlg.StoreToElement(l);
  EXPECT_EQ(l.PenWidth, 9);
  EXPECT_EQ(l.DashPattern, 2);
  EXPECT_EQ(l.P1.x, 1.5f);
  EXPECT_EQ(l.P2.y, 40.0f);
}

TEST_F(StyleDialogs, APatternOutOfRangeIsNeverWrittenBack) {
  TPolyline p;
  p.DashPattern = 9;  // from a damaged file
  TLineDlg dlg;
  dlg.LoadFromElement(p);
  // Pattern 9 has no list entry, so nothing is selected, and an empty selection must not replace
  // the element's value.
  EXPECT_EQ(dlg.CB_Stil->currentIndex(), -1);
  dlg.StoreToElement(p);
  EXPECT_EQ(p.DashPattern, 9);
}

TEST_F(StyleDialogs, ColourPanelTakesThePickedColourAndKeepsItsOwnOnCancel) {
  TLuFDlg dlg;
  TRechteck r;
  r.PenColor = 0x101010;
  dlg.LoadFromElement(r);
  {
    // Runs while P_FarbeMouseDown has the colour dialog open; the value returned counts as the
    // dialog's result. The handler lasts for this block, so the next one can answer differently.
    win::ScopedModalHandler h([](QDialog& d) {
      auto& cd = dynamic_cast<QColorDialog&>(d);
      EXPECT_EQ(cd.currentColor(), QColor(0x10, 0x10, 0x10));
      cd.setCurrentColor(QColor(0xFF, 0, 0));
      return int(QDialog::Accepted);
    });
    dlg.P_FarbeMouseDown();
  }
  EXPECT_EQ(dlg.PenColor, 0x0000FFu);  // red in the low byte
  EXPECT_EQ(dlg.SH_Vorschau->PenColor, 0x0000FFu);
  {
    // Blue is made the current colour before the rejection. A panel that read the dialog without
    // checking its result would end up with 0xFF0000.
    win::ScopedModalHandler h([](QDialog& d) {
      dynamic_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 0xFF));
      return int(QDialog::Rejected);
    });
    dlg.P_FarbeMouseDown();
  }
  EXPECT_EQ(dlg.PenColor, 0x0000FFu);
  EXPECT_EQ(dlg.P_Farbe->ShownColor(), 0x0000FFu);
}

TEST_F(StyleDialogs, CustomColoursFileRoundTripsAndKeepsOtherLines) {
  {
    std::ofstream out(file, std::ios::binary);
    // One line per case: a foreign key, a key in other letter case, an empty value, a value that
    // is no hex number and a plain entry.
    out << "Comment=kept\r\ncolora=0000ff\r\nColorB=\r\nColorC=zz\r\nColorD=abcdef\r\n";
  }
  TCustomColors c = LoadCustomColors(file);
  EXPECT_EQ(c[0], 0x0000FFu);
  EXPECT_FALSE(c[1]);
  EXPECT_FALSE(c[2]);  // not a colour: unset, not an error
  EXPECT_EQ(c[3], 0xABCDEFu);
  // Slot 15 is the letter A plus 15, which is why ColorP is looked for below.
  c[15] = 0x010203;
  ASSERT_TRUE(SaveCustomColors(file, c));
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("Comment=kept\r\n"), std::string::npos);
  // The key read as colora is written back as ColorA, and the unset slot 1 keeps its line with an
  // empty value.
  EXPECT_NE(text.find("ColorA=0000ff\r\n"), std::string::npos);
  EXPECT_NE(text.find("ColorB=\r\n"), std::string::npos);
  EXPECT_NE(text.find("ColorP=010203\r\n"), std::string::npos);
  EXPECT_EQ(LoadCustomColors(file), c);
  // Loading a missing file gives a set without colours, whereas saving into a directory that does
  // not exist reports false.
  EXPECT_EQ(LoadCustomColors(file + ".missing"), TCustomColors{});
  EXPECT_FALSE(SaveCustomColors(dir.path().toStdString() + "/no/such/COLORS.DAT", c));
}

TEST_F(StyleDialogs, CustomColoursAreWrittenWhenTheDialogIsCancelled) {
  TLineDlg dlg;
  {
    // One handler answers two nested dialogs. It gets the line dialog first, opens the colour
    // dialog from it and is entered again for that one, which the cast tells apart. Both end as
    // cancelled.
    win::ScopedModalHandler h([&](QDialog& d) {
      if (dynamic_cast<QColorDialog*>(&d)) {
        QColorDialog::setCustomColor(2, QColor(0x11, 0x22, 0x33));
        return int(QDialog::Rejected);
      }
      dlg.P_FarbeMouseDown();
      return int(QDialog::Rejected);
    });
    EXPECT_EQ(dlg.Execute(), mrCancel);
  }
  const TCustomColors c = LoadCustomColors(file);
  // Red 0x11 goes into the low byte and blue 0x33 into the high one, which gives 0x332211.
  EXPECT_EQ(c[2], 0x332211u);
  EXPECT_FALSE(c[0]);
  // The next dialog starts with them.
  TLuFDlg next;
  EXPECT_EQ(next.ColorDialog.CustomColors[2], 0x332211u);
}

TEST_F(StyleDialogs, HelpIdentifiersOnF1AndTheHelpButton) {
  std::vector<int> asked;
  SetHelpRequestHandler([&](int id) { asked.push_back(id); });
  TLuFDlg luf;
  TLineDlg line;
  TRasterDlg grid;
  TBauteilDlg component;
  // Help is requested twice per dialog, by key and by button, so its number shows up as a pair in
  // the result.
  for (TTarvoDialog* d : std::initializer_list<TTarvoDialog*>{&luf, &line, &grid, &component}) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(d, &f1);
    d->HelpBtn()->click();
  }
  // The handler refers to the local vector, so it has to be removed before the vector goes out of
  // scope.
  SetHelpRequestHandler({});
  EXPECT_EQ(asked, (std::vector<int>{2900, 2900, 3000, 3000, 1500, 1500, 4200, 4200}));
}

TEST_F(StyleDialogs, EnglishCaptions) {
  // Set before the dialogs are built: they are not executed here, so the captions must come from
  // construction.
  Language = 1;
  TLuFDlg luf;
  TLineDlg line;
  EXPECT_EQ(luf.windowTitle(), "Pen and brush");
  EXPECT_EQ(luf.GB_Umriss->title(), "Pen (Outline)");
  EXPECT_EQ(luf.CB_NoFill->text(), "&No fill");
  EXPECT_EQ(line.windowTitle(), "Line properties");
  EXPECT_EQ(line.CB_Zweifarbig->text(), "2-Colored:");
  EXPECT_EQ(line.CancelBtn->text(), "&Cancel");
}

}  // namespace
}  // namespace tarvo
