/*
 * Checks the component properties dialog against the model in both directions. The tests fill a
 * TBauteil, bring it into the widgets with LoadFromElement, change the widgets directly and write
 * back with StoreToElement, then compare component and pins. Loading must come first, because the
 * pin grid's rows are tied to pin labels of the loaded component. Where the dialog has to run
 * modally, a scoped handler takes the user's place. The caption test alone depends on the global
 * Language.
 */
#include "drawing/editor/component_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/rectangle.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Ownership of the pin goes to the group. The reference is taken before the move, which empties k,
// and stays valid when Members grows, since only the owning pointers move and not the pin itself.
TKontakt& AddPin(TGruppe& g, const std::string& name, const std::string& text) {
  auto k = std::make_unique<TKontakt>();
  k->PinName = name;
  k->SetText(text);
  TKontakt& ref = *k;
  g.Members.push_back(std::move(k));
  return ref;
}

// A cell without an item reads as an empty string, so a wrong grid shows up as a failed comparison
// and not as a crash.
QString CellText(QTableWidget& g, int row, int col) {
  return g.item(row, col) ? g.item(row, col)->text() : QString();
}

TEST(BauteilDlg, LoadAndStoreEveryFieldWithTheCapacities) {
  TBauteil c;
  c.Prefix = "R";
  c.ValueLabel->SetText("10k");
  c.ShowName = false;
  c.ShowValue = true;
  c.AutoNumber = true;
  c.RequestValue = false;
  c.Description = "Resistor";
  c.ListText = "1%";
  c.InPartsList = false;
  TBauteilDlg dlg;
  dlg.LoadFromElement(c);
  EXPECT_EQ(dlg.E_Bezeichner->text(), "R");
  EXPECT_EQ(dlg.E_Wert->text(), "10k");
  EXPECT_FALSE(dlg.RB_BezSichtbar->isChecked());
  EXPECT_TRUE(dlg.RB_WertSichtbar->isChecked());
  EXPECT_TRUE(dlg.RB_AutoNum->isChecked());
  EXPECT_FALSE(dlg.RB_Nachfragen->isChecked());
  EXPECT_EQ(dlg.E_Beschreibung->text(), "Resistor");
  EXPECT_EQ(dlg.E_SLText->text(), "1%");
  EXPECT_FALSE(dlg.CB_Slist->isChecked());

  dlg.E_Bezeichner->setText(QString(15, 'P'));  // cannot be typed past 10
  // Each input is longer than its field can hold, so the cut shows in the stored text: 300
  // characters come back as 255 for the value and as 250 for description and list text.
  dlg.E_Wert->setText(QString(300, 'v'));
  dlg.E_Beschreibung->setText(QString(300, 'd'));
  dlg.E_SLText->setText(QString(300, 'l'));
  dlg.RB_BezSichtbar->setChecked(true);
  dlg.RB_Nachfragen->setChecked(true);
  dlg.CB_Slist->setChecked(true);
  int expanded = 0;
  // Attached only now, so the SetText above is not counted and the single call expected below must
  // come from StoreToElement.
  c.ValueLabel->OnTextChanged = [&](TElement*) { ++expanded; };
  dlg.StoreToElement(c);
  EXPECT_EQ(c.Prefix, std::string(10, 'P'));
  EXPECT_EQ(c.ValueLabel->Text, std::string(255, 'v'));
  EXPECT_EQ(expanded, 1);  // through the text setter
  EXPECT_EQ(c.Description, std::string(250, 'd'));
  EXPECT_EQ(c.ListText, std::string(250, 'l'));
  EXPECT_TRUE(c.ShowName);
  EXPECT_TRUE(c.RequestValue);
  EXPECT_TRUE(c.InPartsList);
}

TEST(BauteilDlg, PinGridHoldsTheGraphicsOwnPinLabelsInMemberOrder) {
  TBauteil c;
  AddPin(*c.Graphics, "1", "A");
  // The rectangle and the nested group separate the two pins: grid row 1 belongs to member 3, not
  // member 1. Loading and storing must skip the same members, or an edit would land on the wrong
  // element. The pin "inner" is not the graphic's own member and gets no row.
  c.Graphics->Members.push_back(std::make_unique<TRechteck>());
  auto nested = std::make_unique<TGruppe>();
  AddPin(*nested, "inner", "x");
  c.Graphics->Members.push_back(std::move(nested));
  TKontakt& second = AddPin(*c.Graphics, "2", "B");
  TBauteilDlg dlg;
  dlg.LoadFromElement(c);
  ASSERT_EQ(dlg.SG_Kontakte->rowCount(), 2);
  EXPECT_TRUE(dlg.SG_Kontakte->isEnabled());
  EXPECT_EQ(CellText(*dlg.SG_Kontakte, 0, 0), "1");
  EXPECT_EQ(CellText(*dlg.SG_Kontakte, 1, 0), "2");
  EXPECT_EQ(CellText(*dlg.SG_Kontakte, 1, 1), "B");

  dlg.SG_Kontakte->item(1, 0)->setText("GND");
  dlg.SG_Kontakte->item(1, 1)->setText("Ground");
  dlg.StoreToElement(c);
  EXPECT_EQ(second.PinName, "GND");
  EXPECT_EQ(second.Text, "Ground");
  // Row 0 was not edited, so the first pin must keep its name although the whole grid is stored.
  EXPECT_EQ(static_cast<TKontakt&>(*c.Graphics->Members[0]).PinName, "1");
}

TEST(BauteilDlg, WithoutPinLabelsTheGridIsOneEmptyDisabledRow) {
  TBauteil c;
  c.Graphics->Members.push_back(std::make_unique<TRechteck>());
  TBauteilDlg dlg;
  dlg.LoadFromElement(c);
  EXPECT_EQ(dlg.SG_Kontakte->rowCount(), 1);
  EXPECT_FALSE(dlg.SG_Kontakte->isEnabled());
  EXPECT_FALSE(dlg.GB_Kontakte->isEnabled());
  // The single row is only a placeholder here. Storing it must neither create a pin nor touch the
  // rectangle, hence the unchanged member count.
  dlg.StoreToElement(c);
  EXPECT_EQ(c.Graphics->Members.size(), 1u);
}

TEST(BauteilDlg, ComponentEditorButtonIsDisabledUntilBoundAndEndsTheDialogWithItsResult) {
  TBauteil c;
  TBauteilDlg unbound;
  unbound.LoadFromElement(c);
  EXPECT_FALSE(unbound.B_Editor->isEnabled());

  for (const bool editorOk : {true, false}) {
    TBauteil comp;
    TBauteilDlg dlg;
    int opened = 0;
    // The callback must receive the loaded component itself, not a copy, since the pin it adds has
    // to turn up in comp.Graphics and then in the grid.
    dlg.SetComponentEditor([&](TBauteil& k) {
      EXPECT_EQ(&k, &comp);
      ++opened;
      if (editorOk) AddPin(*k.Graphics, "9", "new");
      return editorOk;
    });
    EXPECT_TRUE(dlg.B_Editor->isEnabled());
    dlg.LoadFromElement(comp);
    // Runs in place of the modal loop: it presses the editor button and passes on the result that
    // the click left in the dialog, so Execute returns mrOk or mrCancel according to the
    // callback's answer.
    win::ScopedModalHandler h([&](QDialog& d) {
      dynamic_cast<TBauteilDlg&>(d).B_EditorClick();
      return d.result();
    });
    EXPECT_EQ(dlg.Execute(), editorOk ? mrOk : mrCancel);
    EXPECT_EQ(opened, 1);
    if (editorOk) {
      EXPECT_EQ(CellText(*dlg.SG_Kontakte, 0, 0), "9");  // refilled from the component
      EXPECT_TRUE(dlg.SG_Kontakte->isEnabled());
    }
  }
}

TEST(BauteilDlg, EnglishCaptions) {
  // Captions are picked during construction. The global goes back to 0 straight after, so the
  // checks run on texts already set and later tests find the usual language.
  Language = 1;
  TBauteilDlg dlg;
  Language = 0;
  EXPECT_EQ(dlg.windowTitle(), "Properties component");
  EXPECT_EQ(dlg.RB_AutoNum->text(), "Automatic &numbering");
  EXPECT_EQ(dlg.GB_Kontakte->title(), "Contacts");
}

}  // namespace
}  // namespace tarvo
