/*
 * Tests the window's tool buttons and its keyboard handling. Triggering a button sets the current
 * page's ToolMode and cursor and the status hints; the regular polygon asks for its values in a
 * dialog first. Key tests call FormKeyDown, FormKeyUp and FormShortCut with key codes, whose
 * result says whether the key was used up. The last test sends Qt events to the page instead, to
 * cover the path by which keys reach these handlers.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

#include "drawing/app/polygon_dialog.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

using ToolModesTest = ShellTest;

// Language 1 is set first because the table holds the English hints. Only the start of the first
// hint is compared; for the second it matters only whether there is one, and the zoom tool has
// none.
TEST_F(ToolModesTest, EachModeButtonSetsThePageToolItsCursorAndHints) {
  Language = 1;
  struct Row {
    // A pointer to member, so the table can name buttons without a window; it is bound to form_ in
    // the loop.
    QAction* TForm1::*button;
    std::uint8_t mode;
    vcl::TCursor cursor;
    const char* hint1;  // the start of the first status line
    bool hint2;
  } const rows[] = {
      {&TForm1::TB_Rect, tmRectangle, crRechteck, "Rectangle: Click startpoint", true},
      {&TForm1::TB_Circle, tmEllipse, crKreis, "Circles:", true},
      {&TForm1::TB_Polygon, tmPolygon, crPolygon, "Polygons:", true},
      {&TForm1::TB_Polyline, tmPolyline, vcl::crNone, "Lines:", true},
      {&TForm1::TB_Loetpunkt, tmJunction, vcl::crNone, "Connection", true},
      {&TForm1::TB_Text, tmText, crText, "Label", true},
      {&TForm1::TB_TextRect, tmTextBlock, crTextRect, " Textrect:", true},
      {&TForm1::TB_PixelBitmap, tmBitmap, crPixelBitmap, "Bitmap", true},
      {&TForm1::TB_Zoom, tmZoom, crLupe, "Zoom", false},
      {&TForm1::TB_Standard, tmSelect, vcl::crDefault, "Edit: Use mode", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.mode));
    QAction* button = (*form_).*r.button;
    ASSERT_TRUE(button->isEnabled());
    button->trigger();  // as a click: checks the button and runs its handler
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(Page().ToolMode, r.mode);
    EXPECT_EQ(Page().Cursor(), r.cursor);
    EXPECT_TRUE(form_->L_Hint1->text().startsWith(r.hint1)) << form_->L_Hint1->text().toStdString();
    EXPECT_EQ(!form_->L_Hint2->text().isEmpty(), r.hint2);
  }
  EXPECT_TRUE(Page().CrossHair.Enabled == false);
}

// TB_ModeClick must leave the page and the hints alone for a tag it does not know. The rectangle
// tool is chosen first, so that a fall back to the select tool would be noticed.
TEST_F(ToolModesTest, ATagOutsideTheTableChangesNothing) {
  form_->TB_Rect->trigger();
  QAction stray;
  stray.setData(1);
  const QString hint = form_->L_Hint1->text();
  form_->TB_ModeClick(&stray);
  EXPECT_EQ(Page().ToolMode, tmRectangle);
  EXPECT_EQ(form_->L_Hint1->text(), hint);
}

TEST_F(ToolModesTest, RegularPolygonDialogStoresOnOkAndFallsBackToSelectOnCancel) {
  Language = 1;
  // Counts the dialogs, because the checks inside the handler would pass unnoticed if it were
  // never called.
  int shown = 0;
  {
    // Answers in place of the fixture's handler until the block ends. The cast to a reference
    // throws if any other dialog appears.
    win::ScopedModalHandler answer([&](QDialog& d) {
      auto& dlg = dynamic_cast<TVieleckDlg&>(d);
      ++shown;
      // The dialog opens with the globals' values, 5 and 0 from SetUp.
      EXPECT_EQ(dlg.SE_Ecken->value(), 5);
      EXPECT_EQ(dlg.SE_WinkelOffset->value(), 0);
      EXPECT_EQ(dlg.windowTitle(), "n-Polygon");
      EXPECT_EQ(dlg.SE_WinkelOffset->suffix(), QString::fromUtf8("°"));
      EXPECT_EQ(dlg.HelpId(), 2100);
      dlg.SE_Ecken->setValue(7);
      dlg.SE_WinkelOffset->setValue(30);
      return int(QDialog::Accepted);
    });
    form_->TB_Vieleck->trigger();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(NPolygonCorners, 7);
  EXPECT_EQ(NPolygonStartAngle, 30);
  EXPECT_EQ(Page().ToolMode, tmRegularPolygon);
  EXPECT_EQ(Page().Cursor(), crVieleck);

  {
    // The corner count is changed before the dialog is cancelled, so a dialog that stored its
    // values too early would leave 9 and not 7.
    win::ScopedModalHandler answer([&](QDialog& d) {
      dynamic_cast<TVieleckDlg&>(d).SE_Ecken->setValue(9);
      return int(QDialog::Rejected);
    });
    form_->TB_Vieleck->trigger();
  }
  EXPECT_EQ(NPolygonCorners, 7);
  EXPECT_EQ(Page().ToolMode, tmSelect);
  EXPECT_TRUE(form_->TB_Standard->isChecked());
  EXPECT_FALSE(form_->TB_Vieleck->isChecked());
  EXPECT_TRUE(form_->L_Hint1->text().startsWith("Edit"));
}

// Key 32 is the space bar. The first key down remembers the tool and switches to zoom; a repeated
// one must not remember zoom as the tool to return to. Key up restores the tool, its button and
// its hint, and a second key up finds nothing to end.
TEST_F(ToolModesTest, SpaceZoomLastsFromKeyDownToKeyUpAndReturnsToTheTool) {
  form_->TB_Polyline->trigger();
  const QString hint = form_->L_Hint1->text();
  EXPECT_TRUE(form_->FormKeyDown(32));
  EXPECT_EQ(Page().ToolMode, tmZoom);
  EXPECT_TRUE(form_->TB_Zoom->isChecked());
  EXPECT_FALSE(form_->FormKeyDown(32));  // the key repeats
  EXPECT_TRUE(form_->FormKeyUp(32));
  EXPECT_EQ(Page().ToolMode, tmPolyline);
  EXPECT_TRUE(form_->TB_Polyline->isChecked());
  EXPECT_EQ(form_->L_Hint1->text(), hint);
  EXPECT_FALSE(form_->SpaceZoomActive);
  EXPECT_FALSE(form_->FormKeyUp(32));
}

// Each row sets up one reason alone for refusing the space zoom: an element being drawn, the mouse
// button held, or the zoom tool already active.
TEST_F(ToolModesTest, SpaceDoesNothingWhileDrawingOrWithTheButtonDownOrInZoom) {
  struct Row {
    const char* what;
    bool creating, buttonDown;
    QAction* TForm1::*tool;
  } const rows[] = {{"creating", true, false, &TForm1::TB_Polygon},
                    {"button down", false, true, &TForm1::TB_Standard},
                    {"zoom tool", false, false, &TForm1::TB_Zoom}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ((*form_).*r.tool)->trigger();
    const std::uint8_t mode = Page().ToolMode;
    Page().Creating = r.creating;
    Page().ButtonDown = r.buttonDown;
    EXPECT_FALSE(form_->FormKeyDown(32));
    EXPECT_EQ(Page().ToolMode, mode);
    EXPECT_FALSE(form_->SpaceZoomActive);
    // Cleared before the next row, which triggers its button first and should be stopped by its
    // own reason only.
    Page().Creating = Page().ButtonDown = false;
  }
}

// Keys are Windows virtual key codes: 37 to 40 are the arrows, 107 and 109 plus and minus on the
// number pad, 46 Delete. An arrow moves the selection by one grid width, here from 100 to 110, and
// a key with no meaning returns false.
TEST_F(ToolModesTest, ShortcutKeysReachThePageAndThePlaceModeUsesUpEveryKey) {
  TRechteck& r = AddRect(100, 100, 200, 150, true);
  Page().Grid = 10;
  EXPECT_TRUE(form_->FormShortCut(39));  // right
  EXPECT_FLOAT_EQ(r.Rect.x1, 110);
  EXPECT_TRUE(form_->FormShortCut(40));  // down
  EXPECT_FLOAT_EQ(r.Rect.y1, 110);
  EXPECT_TRUE(form_->FormShortCut(37));
  EXPECT_TRUE(form_->FormShortCut(38));
  EXPECT_FLOAT_EQ(r.Rect.x1, 100);
  EXPECT_FLOAT_EQ(r.Rect.y1, 100);
  const float zoom = Page().Zoom;
  EXPECT_TRUE(form_->FormShortCut(107));
  EXPECT_GT(Page().Zoom, zoom);
  EXPECT_TRUE(form_->FormShortCut(109));
  EXPECT_FALSE(form_->FormShortCut('A'));

  // While placing, even the A refused above counts as used, so no key can change the page in the
  // middle of it.
  Page().ToolMode = tmPlace;
  EXPECT_TRUE(form_->FormShortCut('A'));
  EXPECT_TRUE(form_->FormShortCut(46));
  EXPECT_EQ(Page().Elements.size(), 1u);  // Delete did nothing
  Page().ToolMode = tmSelect;
  EXPECT_TRUE(form_->FormShortCut(46));
  EXPECT_TRUE(Page().Elements.empty());
}

// Keys sent to a control of the window: the shortcut query comes first and uses the key up, so the
// key press that follows does not act a second time; a repeated release keeps the space zoom.
TEST_F(ToolModesTest, KeyPreviewSeesTheKeysOfTheWindowsControls) {
  TRechteck& r = AddRect(100, 100, 200, 150, true);
  // sendEvent delivers at once, so the results can be checked right after. The last argument marks
  // the event as an automatic repeat.
  auto send = [&](QEvent::Type type, int key, bool repeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(&Page(), &e);
  };
  // Qt asks with ShortcutOverride before it sends the key press. Both arrive here, yet the
  // rectangle may move only once: 110, not 120.
  send(QEvent::ShortcutOverride, Qt::Key_Right);
  send(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_FLOAT_EQ(r.Rect.x1, 110);

  form_->TB_Rect->trigger();
  send(QEvent::KeyPress, Qt::Key_Space);
  EXPECT_EQ(Page().ToolMode, tmZoom);
  // A held key can produce releases marked as repeats; ending the zoom on one would make it
  // flicker.
  send(QEvent::KeyRelease, Qt::Key_Space, true);
  EXPECT_EQ(Page().ToolMode, tmZoom);
  send(QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_EQ(Page().ToolMode, tmRectangle);
}

}  // namespace
}  // namespace tarvo
