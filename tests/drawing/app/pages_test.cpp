/*
 * Tests the rules for page captions, names, moves and screen colours, then the page properties
 * dialog. The rules are plain functions checked against fixed results. The dialog is filled,
 * driven through its widgets and handlers, and read back with Values. Texts depend on the global
 * Language, which a scope guard switches for the tests that compare them.
 */
#include "drawing/app/pages.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>

#include "drawing/model/globals.h"

namespace tarvo {
namespace {

// Sets the language back even when a test returns early. It restores 0 rather than the earlier
// value, so it does not nest.
struct English {
  English() { Language = 1; }
  ~English() { Language = 0; }
};

TEST(PageRules, TabCaptionsAndNames) {
  English en;
  // The index counts from 0, the caption from 1.
  EXPECT_EQ(PageTabCaption(1, "Netzteil", true), "2: Netzteil");
  EXPECT_EQ(PageTabCaption(1, "Netzteil", false), "Netzteil");
  const std::string name25 = "abcdefghijklmnopqrstuvwxy";
  // "Copy of " takes 8 of the 30 characters, which leaves 22 of the 25 letters: w, x and y are
  // dropped.
  EXPECT_EQ(CopyPageName(name25), "Copy of abcdefghijklmnopqrstuv");
  EXPECT_EQ(CopyPageName(name25).size(), 30u);
  EXPECT_EQ(DeletePageQuestion("P"), "Delete page \"P\" ?");
  EXPECT_EQ(LastPageMessage(), "You can not delete the last page.");
  EXPECT_EQ(NewPageName(), "New page");
}

TEST(PageRules, MoveCommands) {
  struct Case {
    TPageMove move;
    int index, count, to;
  };
  // A target of -1 means no move: the page is already at that end, or the index lies outside 0 to
  // count - 1.
  const Case table[] = {
      {TPageMove::ToFirst, 2, 4, 0},   {TPageMove::ToFirst, 0, 4, -1},
      {TPageMove::ToLast, 1, 4, 3},    {TPageMove::ToLast, 3, 4, -1},
      {TPageMove::OneLeft, 2, 4, 1},   {TPageMove::OneLeft, 0, 4, -1},
      {TPageMove::OneRight, 2, 4, 3},  {TPageMove::OneRight, 3, 4, -1},
      {TPageMove::OneRight, 0, 1, -1}, {TPageMove::ToFirst, -1, 4, -1},
      {TPageMove::ToLast, 4, 4, -1},
  };
  for (const Case& c : table)
    EXPECT_EQ(PageMoveTarget(c.move, c.index, c.count), c.to) << int(c.move) << " " << c.index;
}

TEST(PageRules, ScreenPalette) {
  const auto deep = ScreenPaletteColors(24);
  EXPECT_EQ(deep[0], 0xF2FEFFu);  // (255, 254, 242), red in the low byte
  // In the same byte order this is (190, 200, 255).
  EXPECT_EQ(deep[3], 0xFFC8BEu);
  const auto shallow = ScreenPaletteColors(4);
  EXPECT_EQ(shallow[1], 0xB2B2B2u);
  EXPECT_EQ(shallow[2], 0xFFFFFFu);
}

TEST(PagePropertiesDialog, FormatsOrientationAndTheFreeSize) {
  // Comes before the dialog, whose title is expected in English as soon as it is constructed.
  English en;
  TBlattEinrichten_Dlg d;
  EXPECT_EQ(d.windowTitle(), "Properties page");
  // Filling the dialog runs no handler: the sizes stay as given.
  d.Fill({0, 123, 45, true, "Netz"});
  EXPECT_EQ(d.SE_Breite->value(), 123);
  EXPECT_EQ(d.SE_Hoehe->value(), 45);
  // Portrait stays chosen although 123 is wider than 45, so filling does not fit the sizes to the
  // orientation.
  EXPECT_TRUE(d.RB_Hoch->isChecked());

  struct Step {
    const char* what;
    std::function<void()> act;
    int width, height, format;
  };
  // Calls the handler directly, so a step does not rely on which signal the box is connected to.
  const auto choose = [&](int index) {
    d.CB_Format->setCurrentIndex(index);
    d.CB_FormatChange();
  };
  const auto orient = [&](bool portrait) {
    (portrait ? d.RB_Hoch : d.RB_Quer)->setChecked(true);
    d.RB_HochClick();
  };
  // Each step starts from the state the one before left, so their order matters. A5 comes out as
  // 209 by 148 because landscape is still chosen, and the repeated landscape click must not swap
  // the sizes back.
  const Step steps[] = {
      {"A4 portrait", [&] { choose(2); }, 210, 297, 2},
      {"landscape", [&] { orient(false); }, 297, 210, 2},
      {"landscape again", [&] { orient(false); }, 297, 210, 2},
      {"A5 landscape", [&] { choose(3); }, 209, 148, 3},
      {"free keeps the sizes", [&] { choose(0); }, 209, 148, 0},
      {"C4", [&] { choose(7); }, 324, 229, 7},
      {"typing a size frees the format", [&] { d.SE_BreiteEnter(); }, 324, 229, 0},
      {"portrait", [&] { orient(true); }, 229, 324, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(d.SE_Breite->value(), s.width) << s.what;
    EXPECT_EQ(d.SE_Hoehe->value(), s.height) << s.what;
    EXPECT_EQ(d.CB_Format->currentIndex(), s.format) << s.what;
  }
  // No size below 1 mm.
  d.SE_Breite->setValue(0);
  EXPECT_EQ(d.SE_Breite->value(), 1);
  // 34 characters, of which Values keeps 30.
  d.E_Name->setText("1234567890123456789012345678901234");
  const auto v = d.Values();
  EXPECT_EQ(v.Name.size(), 30u);
  EXPECT_TRUE(v.Portrait);
  EXPECT_EQ(v.Width, 1);
}

}  // namespace
}  // namespace tarvo
