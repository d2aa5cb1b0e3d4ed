// The editing commands of the menus, the command tool bar and the page pop-up menu, and what the
// window does itself around them: grid, background editing and the line and fill presets.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

#include "drawing/app/mainwindow.h"
#include "drawing/editor/editor.h"
#include "drawing/editor/style_dialogs.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"

namespace tarvo {

// Wires the menu, tool bar and pop-up actions to their handlers and carries the commands out.
// ConnectEditCommands walks the actions that the alignment and grid pop-up menus hold at that
// moment, so those menus must be filled before it runs, and a second run would make one click act
// twice. Most handlers pass straight on to CurrentPage and do nothing without a page. The grid and
// preset handlers also change values that outlive one page, then bring the pages, the status
// display or the preset glyphs into line with them.
void TForm1::ConnectEditCommands() {
  struct TBinding {
    std::initializer_list<QAction*> controls;
    void (TForm1::*handler)();
  };
  // One row ties every control of a command to a single handler, so a menu item and its tool bar
  // twin cannot drift apart. A new control for an existing command belongs in that command's row.
  const TBinding bindings[] = {
      {{Undo, TB_Undo}, &TForm1::UndoClick},
      {{Redo, TB_Redo}, &TForm1::TB_RedoClick},
      {{Ausschneiden1, Ausschneiden2, TB_Cut}, &TForm1::Ausschneiden1Click},
      {{Kopieren1, Kopieren2, TB_Copy}, &TForm1::Kopieren1Click},
      {{Einfuegen1, Einfgen1, TB_Paste}, &TForm1::Einfuegen1Click},
      {{Duplizieren1, Duplizieren2, TB_Duplizieren}, &TForm1::Duplizieren1Click},
      {{Loeschen1, Lschen1, TB_Delete}, &TForm1::Loeschen1Click},
      {{Allesmarkieren1}, &TForm1::Allesmarkieren1Click},
      {{Eigenschaften1}, &TForm1::Eigenschaften1Click},
      {{Nachvornestellen1, Nachvornestellen2, TB_NachVorn}, &TForm1::Nachvornestellen1Click},
      {{Nachhintenstellen1, Nachhintenstellen2, TB_NachHinten}, &TForm1::Nachhintenstellen1Click},
      {{Rotieren1, Rotieren2, TB_Rotieren}, &TForm1::TB_RotierenClick},
      {{Horizontalspiegeln1, Horizontalspiegeln2, TB_SpiegelnH}, &TForm1::TB_SpiegelnHClick},
      {{Vertikalspiegeln1, Vertikalspiegeln2, TB_SpiegelnV}, &TForm1::TB_SpiegelnVClick},
      {{Gruppebilden1, Gruppebilden2, TB_GruppEin}, &TForm1::Gruppebilden1Click},
      {{Gruppeauflsen1, Gruppeauflsen2, TB_GruppAus}, &TForm1::Gruppeauflsen1Click},
      {{NeueHilfslinie1}, &TForm1::NeueHilfslinie1Click},
      {{NeueHilfslinieHorizontal1}, &TForm1::NeueHilfslinieHorizontal1Click},
      {{Bauteilerstellen1}, &TForm1::Bauteilerstellen1Click},
      {{Bauteilauflsen1}, &TForm1::Bauteilauflsen1Click},
      {{BitmapExport1}, &TForm1::BitmapExport1Click},
      {{Einfrben1, Elementeeinfrben1}, &TForm1::Einfrben1Click},
      {{NeuerKnoten1}, &TForm1::NeuerKnoten1Click},
      {{Knotenentfernen1}, &TForm1::Knotenentfernen1Click},
      {{TB_Raster, Rastereinstellen1}, &TForm1::TB_RasterClick},
      {{LinienVoreinstellung1}, &TForm1::SB_LineDefaultClick},
      {{FlchenVoreinstellung1}, &TForm1::SB_FillDefaultClick},
      {{Hintergrundbearbeiten}, &TForm1::HintergrundbearbeitenClick},
  };
  for (const TBinding& b : bindings) {
    for (QAction* a : b.controls) {
      a->setEnabled(true);
      // The handler pointer is copied into the lambda because the table is local and gone by the
      // time an action fires. The lambda takes no parameter, so the checked flag that triggered
      // sends is dropped.
      connect(a, &QAction::triggered, this, [this, h = b.handler] { (this->*h)(); });
    }
  }
  for (QAction* a : Popup_Ausrichten->actions()) {
    a->setEnabled(true);
    // The action's data is read at the click, not here, and carries the alignment code for the
    // page. Data that is no number would arrive as 0.
    connect(a, &QAction::triggered, this, [this, a] { Popup_AusrichtenClick(a->data().toInt()); });
  }
  TB_Ausrichten->setEnabled(true);
  for (QAction* a : Popup_Raster->actions()) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, a] { PopupRasterClick(a->data().toInt()); });
  }
  // The check marks are worked out each time a menu is about to open, so code that changes the
  // grid or the background mode need not keep the menus up to date.
  connect(Popup_Raster, &QMenu::aboutToShow, this, [this] { Popup_RasterPopup(); });
  connect(Bauteil1, &QMenu::aboutToShow, this, [this] { Bauteil1Click(); });
  connect(Optionen1, &QMenu::aboutToShow, this, [this] { Optionen1Click(); });
  for (QToolButton* b : {SB_LineDefault, SB_FillDefault}) b->setEnabled(true);
  connect(SB_LineDefault, &QToolButton::clicked, this, [this] { SB_LineDefaultClick(); });
  connect(SB_FillDefault, &QToolButton::clicked, this, [this] { SB_FillDefaultClick(); });
}

// Commands that only call the current page's editor.
void TForm1::UndoClick() {
  if (CurrentPage) CurrentPage->Undo();
}
void TForm1::TB_RedoClick() {
  if (CurrentPage) CurrentPage->Redo();
}
void TForm1::Ausschneiden1Click() {
  if (CurrentPage) CurrentPage->CutSelection();
}
void TForm1::Kopieren1Click() {
  if (CurrentPage) CurrentPage->CopySelection();
}
void TForm1::Einfuegen1Click() {
  if (CurrentPage) CurrentPage->Paste();
}
void TForm1::Duplizieren1Click() {
  if (CurrentPage) CurrentPage->DuplicateSelection();
}
void TForm1::Loeschen1Click() {
  if (CurrentPage) CurrentPage->DeleteSelection();
}
void TForm1::Allesmarkieren1Click() {
  if (CurrentPage) CurrentPage->SelectAll();
}
void TForm1::Eigenschaften1Click() {
  if (CurrentPage) CurrentPage->EditProperties();
}
void TForm1::Nachvornestellen1Click() {
  if (CurrentPage) CurrentPage->BringToFront();
}
void TForm1::Nachhintenstellen1Click() {
  if (CurrentPage) CurrentPage->SendToBack();
}
void TForm1::TB_RotierenClick() {
  if (CurrentPage) CurrentPage->Rotate();
}
void TForm1::TB_SpiegelnHClick() {
  if (CurrentPage) CurrentPage->MirrorHorizontal();
}
void TForm1::TB_SpiegelnVClick() {
  if (CurrentPage) CurrentPage->MirrorVertical();
}
void TForm1::Gruppebilden1Click() {
  if (CurrentPage) CurrentPage->BuildGroup();
}
void TForm1::Gruppeauflsen1Click() {
  if (CurrentPage) CurrentPage->SplitGroup();
}
void TForm1::NeueHilfslinie1Click() {
  if (CurrentPage) CurrentPage->AddVerticalGuide();
}
void TForm1::NeueHilfslinieHorizontal1Click() {
  if (CurrentPage) CurrentPage->AddHorizontalGuide();
}
void TForm1::Bauteilerstellen1Click() {
  if (CurrentPage) CurrentPage->MakeComponent();
}
void TForm1::Bauteilauflsen1Click() {
  if (CurrentPage) CurrentPage->SplitComponent();
}
void TForm1::BitmapExport1Click() {
  if (CurrentPage) CurrentPage->ExportImage();
}
void TForm1::Einfrben1Click() {
  if (CurrentPage) CurrentPage->ColorizeElements();
}
void TForm1::NeuerKnoten1Click() {
  if (CurrentPage) CurrentPage->NewNode();
}
void TForm1::Knotenentfernen1Click() {
  if (CurrentPage) CurrentPage->DeleteNode();
}
void TForm1::Popup_AusrichtenClick(int code) {
  if (CurrentPage) CurrentPage->AlignSelection(code);
}

// Grid: spacing and visibility are each page's own; the contrast is shared by all pages.
void TForm1::TB_RasterClick() {
  if (!CurrentPage) return;
  CurrentPage->GridDialog();
  // The dialog works on the current page, so its contrast is read back from there and becomes the
  // shared one. This runs however the dialog was closed; with an unchanged contrast the loop below
  // finds nothing to do.
  GridContrast = CurrentPage->GridContrast;
  for (TEditor* page : Pages) {
    // Only a page that differs is set and repainted. With pages at 2, 5 and 2 and a new contrast
    // of 5, the first and third are changed and the second is left alone.
    if (page->GridContrast != GridContrast) {
      page->GridContrast = GridContrast;
      page->Repaint();
    }
  }
  ShowGridStatus(SelectedPage());
}

// The spacing is the number stored in the chosen menu action, the same number Popup_RasterPopup
// compares with the page's Grid to place the check mark.
void TForm1::PopupRasterClick(int spacing) {
  if (!CurrentPage) return;
  CurrentPage->SetGrid(spacing);
  ShowGridStatus(SelectedPage());
}

void TForm1::Popup_RasterPopup() {
  for (QAction* a : Popup_Raster->actions()) {
    // Without a page, or with a spacing the menu does not offer, the comparison fails for each
    // entry and none is asked to be checked.
    a->setChecked(CurrentPage && a->data().toInt() == CurrentPage->Grid);
  }
}

// Background editing.
void TForm1::Optionen1Click() {
  Hintergrundbearbeiten->setChecked(CurrentPage && CurrentPage->BackgroundMode);
}

void TForm1::HintergrundbearbeitenClick() {
  if (!CurrentPage) return;
  // The item is checkable, so its state has already flipped: the page's mode decides.
  const bool on = !CurrentPage->BackgroundMode;
  CurrentPage->SetBackgroundEditing(on);
  // The mode is read back from the page instead of reusing the requested value, so the item shows
  // what the page really does even if it kept its old mode.
  Hintergrundbearbeiten->setChecked(CurrentPage->BackgroundMode);
}

// The presets. The cross-hair is off while a dialog is open; the selected elements of a
// compatible kind take the new style as one undo step.
void TForm1::SB_LineDefaultClick() {
  // The page is held for the whole handler, so the cross-hair is switched back on the page where
  // it was switched off, whatever CurrentPage is by then. Without a page the preset can still be
  // edited.
  TEditor* page = CurrentPage;
  const bool crossHair = page && page->CrossHair.Enabled;
  if (page) page->CrossHair.Enabled = false;
  {
    // The inner block ends the dialog's life before the cross-hair is restored and the page
    // repainted.
    TPolyline element;
    element.ApplyDefaults();
    TLineDlg dlg(this);
    dlg.LoadFromElement(element);
    if (dlg.Execute() == mrOk) {
      LineDefault.Width = dlg.SE_Breite->value();
      LineDefault.Color1 = dlg.LineColor;
      // With no pattern chosen (one out of range was loaded) the preset keeps its own.
      if (const int style = dlg.CB_Stil->currentIndex(); style >= 0) LineDefault.DashStyle = style;
      LineDefault.Color2 = dlg.SecondColor;
      LineDefault.TwoColoured = dlg.CB_Zweifarbig->isChecked();
      if (page) {
        // The undo state must be taken before the style is copied, or undo would bring back the
        // changed elements. It sits inside the OK branch, so a cancelled dialog leaves no undo
        // step.
        page->PushUndo();
        // A fresh template is made after LineDefault has its new values, since element was set up
        // before the dialog opened.
        TPolyline templ;
        templ.ApplyDefaults();
        page->CopyStyleToSelected(page->Elements, templ);
      }
    }
  }
  // This also runs after Cancel. The saved state is put back, so a cross-hair that was off before
  // stays off.
  if (page) {
    page->CrossHair.Enabled = crossHair;
    page->Repaint();
  }
  PaintLinePresetGlyph();
}

void TForm1::SB_FillDefaultClick() {
  TEditor* page = CurrentPage;
  const bool crossHair = page && page->CrossHair.Enabled;
  if (page) page->CrossHair.Enabled = false;
  {
    TRechteck element;
    element.ApplyDefaults();
    TLuFDlg dlg(this);
    dlg.LoadFromElement(element);
    if (dlg.Execute() == mrOk) {
      // Unlike the line preset, the dialog writes its values back into element, which then serves
      // both as the source of FillDefault and as the template for the selected elements.
      dlg.StoreToElement(element);
      FillDefault.LineColor = element.PenColor;
      FillDefault.FillColor = element.FillColor;
      FillDefault.Width = element.PenWidth;
      FillDefault.BrushStyle = element.BrushStyle;
      FillDefault.NoLine = element.NoOutline;
      FillDefault.NoFill = element.NoFill;
      if (page) {
        page->PushUndo();
        page->CopyStyleToSelected(page->Elements, element);
      }
    }
  }
  if (page) {
    page->CrossHair.Enabled = crossHair;
    page->Repaint();
  }
  PaintFillPresetGlyph();
}

// Draws both glyphs anew with the same calls that end the two preset handlers.
void TForm1::ComponentEdited() {
  PaintLinePresetGlyph();
  PaintFillPresetGlyph();
}

}  // namespace tarvo
