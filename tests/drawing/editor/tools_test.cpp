/*
 * Drives the editor's tools with simulated mouse input and checks what is left on the page. Press,
 * drag and release make shapes and the zoom band, while single clicks build chains, labels, dots
 * and bitmaps. Several tests compare the elements with the undo list, because a gesture that
 * yields nothing must leave no step behind. Dialogs opened by a tool are answered by a scoped
 * handler, which runs inside the mouse call that opened them, so the editor's state can be looked
 * at from there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "drawing/editor/editor.h"
#include "drawing/editor/text_dialogs.h"
#include "drawing/model/bitmap.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/junction.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "mouse_fixture.h"
#include "platform/gdi/dib.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using namespace test;

// Picks the concrete type by Kind, since each static cast is valid only for an element of that
// type. A kind without a case here gives a default rectangle, so a new shape tool in the drag test
// needs its own case.
TFloatRect RectOfShape(TElement& e) {
  switch (e.Kind) {
    case ekRechteck:
      return static_cast<TRechteck&>(e).Rect;
    case ekKreis:
      return static_cast<TKreis&>(e).Rect;
    case ekTextRect:
      return static_cast<TTextRect&>(e).Rect;
    default:
      return {};
  }
}

TEST(EditorTools, DraggedShapesStayFromHalfAMillimetreAndLeaveNoStepWhenTheyGo) {
  KeyState keys;
  // The kept rectangles have to match the mouse points exactly, for instance 105 after a drag of
  // 5, so no rounding to a grid is wanted.
  GridCapture = false;
  // The text block tool opens its properties after the drag. Rejecting them keeps the block but
  // adds no second undo step, so one step is right for all four tools.
  win::ScopedModalHandler dialogs([](QDialog&) { return int(QDialog::Rejected); });
  struct Stretch {
    int dx, dy;
    bool kept;        // by the rectangle tools
    bool keptSquare;  // by the regular polygon, whose band is always square
  };
  // The limit is 5 units in both directions. A drag of 4 by 50 fails for the rectangle tools, but
  // the polygon's band is squared to 50 and passes; 4 by 4 fails for both. The negative drag shows
  // that the direction does not matter.
  const Stretch drags[] = {{4, 50, false, true}, {50, 4, false, true}, {0, 0, false, false},
                           {4, 4, false, false}, {5, 5, true, true},   {-30, -40, true, true}};
  for (std::uint8_t tool : {tmRectangle, tmEllipse, tmTextBlock, tmRegularPolygon}) {
    for (const Stretch& d : drags) {
      HostedPage page;  // a small device area keeps the repaints cheap
      TEditor& e = *page.ed;
      e.ToolMode = tool;
      Press(e, 100, 100);
      // The halfway point makes the tool show an outline before the final one; NewOutlineShown
      // must be false again after the release.
      Drag(e, 100 + d.dx / 2, 100 + d.dy / 2);
      Drag(e, 100 + d.dx, 100 + d.dy);
      Release(e, 100 + d.dx, 100 + d.dy);
      const bool kept = tool == tmRegularPolygon ? d.keptSquare : d.kept;
      SCOPED_TRACE(testing::Message() << "tool " << int(tool) << " drag " << d.dx << "," << d.dy);
      // Has to stop the test on failure, because Elements[0] is used further down.
      ASSERT_EQ(e.Elements.size(), kept ? 1u : 0u);
      EXPECT_EQ(e.UndoList.size(), kept ? 1u : 0u);
      // The release has to commit or drop the step begun by the gesture, so nothing may be pending
      // in either case.
      EXPECT_EQ(e.PendingUndo->Size(), 0);
      EXPECT_FALSE(e.ButtonDown);
      EXPECT_FALSE(e.NewOutlineShown);
      if (!kept) continue;
      EXPECT_TRUE(e.Elements[0]->Selected);
      if (tool == tmRegularPolygon) {
        EXPECT_EQ(static_cast<TPolygon&>(*e.Elements[0]).Points.size(), 5u);
      } else {
        const TFloatRect r = RectOfShape(*e.Elements[0]);
        // A drag up and to the left still gives ordered corners: -30, -40 from 100, 100 becomes
        // 70, 60 to 100, 100.
        EXPECT_EQ(r, NormalizeFloatRect({100, 100, 100.0f + d.dx, 100.0f + d.dy}));
      }
    }
  }
}

TEST(EditorTools, CtrlMakesASquareWhoseSideIsTheLargerExtent) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmRectangle;
  keys.ctrl = true;
  Press(e, 200, 200);
  // The drag goes 100 to the right and 30 up. The larger extent is the positive x, so y follows
  // downwards by 100 and the square ends at 300, 300.
  Drag(e, 300, 170);
  Release(e, 300, 170);
  ASSERT_EQ(e.Elements.size(), 1u);
  EXPECT_EQ(static_cast<TRechteck&>(*e.Elements[0]).Rect, (TFloatRect{200, 200, 300, 300}));

  e.ToolMode = tmEllipse;
  Press(e, 500, 500);
  Drag(e, 470, 600);  // |dy| larger: x follows with the sign of dy
  Release(e, 470, 600);
  ASSERT_EQ(e.Elements.size(), 2u);
  EXPECT_EQ(static_cast<TKreis&>(*e.Elements[1]).Rect, (TFloatRect{500, 500, 600, 600}));
}

TEST(EditorTools, RegularPolygonTakesTheCornerCountOfTheMomentInASquare) {
  KeyState keys;
  // A global that the tool reads; 4 here gives the four points expected below.
  NPolygonCorners = 4;
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmRegularPolygon;
  Press(e, 100, 100);
  EXPECT_TRUE(e.Selector.WithEllipse);
  // The drag of 200 by 50 is widened to a square of 200 from 100, 100. Its centre is 200, 200 and
  // the corners lie 100 away from it.
  Drag(e, 300, 150);
  Release(e, 300, 150);
  ASSERT_EQ(e.Elements.size(), 1u);
  const auto& poly = static_cast<TPolygon&>(*e.Elements[0]);
  ASSERT_EQ(poly.Points.size(), 4u);
  // Start angle 0: the first corner straight above the centre of the 200 by 200 square.
  EXPECT_NEAR(poly.Points[0].x, 200, 0.01);
  EXPECT_NEAR(poly.Points[0].y, 100, 0.01);
  EXPECT_FALSE(e.Selector.Active);
  EXPECT_FALSE(e.Selector.Shown);
}

TEST(EditorTools, ChainsNeedTwoNodesOrThreeCornersAndTheSecondRightClickEndsTheTool) {
  KeyState keys;
  struct Case {
    std::uint8_t tool;
    int clicks;
    bool kept;
  };
  // Both tools are tried one click short of their minimum and exactly at it.
  for (const Case& c : {Case{tmPolyline, 1, false}, Case{tmPolyline, 2, true},
                        Case{tmPolygon, 2, false}, Case{tmPolygon, 3, true}}) {
    TEditor e;
    e.SetZoom(1);
    e.ToolMode = c.tool;
    int finished = 0, creating = 0;
    e.OnToolFinished = [&](TEditor*) { ++finished; };
    e.OnCreatingChanged = [&](TEditor*) { ++creating; };
    const gdi::Point pts[] = {{100, 100}, {300, 100}, {300, 300}};
    for (int i = 0; i < c.clicks; ++i) {
      // Moves to the spot before clicking, as a real mouse would, so the floating point is already
      // there when the click fixes it.
      e.MouseMove(0, pts[i].x, pts[i].y);
      Click(e, pts[i].x, pts[i].y);
    }
    EXPECT_TRUE(e.Creating);
    e.MouseMove(0, 200, 250);  // the floating point follows the mouse
    // Ends the chain without adding the floating point at 200, 250, which is why the node count
    // below equals the number of clicks.
    RightClick(e, 200, 250);
    SCOPED_TRACE(testing::Message() << "tool " << int(c.tool) << " clicks " << c.clicks);
    EXPECT_FALSE(e.Creating);
    // One call when the chain starts and one when it ends, even if the chain is then thrown away.
    EXPECT_EQ(creating, 2);
    EXPECT_EQ(finished, 0);  // the first right click only ends the chain
    ASSERT_EQ(e.Elements.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(e.UndoList.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(e.PendingUndo->Size(), 0);
    if (c.kept) {
      const auto& chain = static_cast<TPointChain&>(*e.Elements[0]);
      ASSERT_EQ(chain.Points.size(), std::size_t(c.clicks));
      for (int i = 0; i < c.clicks; ++i) {
        EXPECT_EQ(chain.Points[std::size_t(i)], (TFloatPoint{float(pts[i].x), float(pts[i].y)}));
      }
      EXPECT_TRUE(chain.Selected);
      // A kept chain goes straight into node editing, with the handles bound to this element.
      EXPECT_TRUE(e.NodesShown);
      EXPECT_TRUE(e.Changer.IsFor(&chain));
      EXPECT_EQ(e.Changer.Points().size(), chain.Points.size());  // one handle per node
    }
    // No chain is under way any more, so the same click now finishes the tool.
    RightClick(e, 200, 250);
    EXPECT_EQ(finished, 1);
  }
}

TEST(EditorTools, TextToolShowsTheDefaultFirstThenWhatTheDialogHeldAndCommitsOnOk) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmText;
  std::vector<std::string> shown;
  // Starts as true, so false can only come from the handler, which runs before Press returns.
  bool buttonDownWhileShown = true;
  std::string answer = "Hallo";
  bool ok = true;
  win::ScopedModalHandler h([&](QDialog& d) {
    auto& dlg = dynamic_cast<TTextDlg&>(d);
    shown.push_back(dlg.E_Text->text().toStdString());
    buttonDownWhileShown = e.ButtonDown;
    EXPECT_TRUE(dlg.E_Text->isEnabled());
    dlg.E_Text->setText(QString::fromStdString(answer));
    return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  TextDialog().SetTextEnabled(false);  // left so by another caller
  Press(e, 103, 207);
  EXPECT_FALSE(buttonDownWhileShown);
  EXPECT_FALSE(e.ButtonDown);
  Release(e, 103, 207);
  ASSERT_EQ(e.Elements.size(), 1u);
  auto& t = static_cast<TText&>(*e.Elements[0]);
  EXPECT_EQ(t.Text, "Hallo");
  // Both coordinates go to the nearest multiple of 10: 103 becomes 100 and 207 becomes 210.
  EXPECT_EQ(t.Position, (TFloatPoint{100, 210}));
  EXPECT_TRUE(t.Selected);
  EXPECT_EQ(e.UndoList.size(), 1u);

  // This text is typed and then rejected. The handler notes the field before typing, so shown[1]
  // is what the tool offered: the last accepted text.
  answer = "zwei";
  ok = false;
  Click(e, 300, 300);
  EXPECT_EQ(e.Elements.size(), 1u);  // cancelled: nothing
  EXPECT_EQ(e.UndoList.size(), 1u);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], TTextDlg::DefaultText());
  EXPECT_EQ(shown[1], "Hallo");

  TEditor other;  // a new page starts from the default again
  other.ToolMode = tmText;
  Click(other, 10, 10);
  // The new editor's dialog must offer neither the accepted Hallo nor the rejected zwei.
  EXPECT_EQ(shown.back(), TTextDlg::DefaultText());
}

TEST(EditorTools, JunctionDotsOneStepEachNoneSelected) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmJunction;
  // Clicks at x 100, 150 and 200; the tool stays active in between, so it need not be chosen
  // again.
  for (int i = 0; i < 3; ++i) Click(e, 100 + 50 * i, 100);
  ASSERT_EQ(e.Elements.size(), 3u);
  EXPECT_EQ(e.UndoList.size(), 3u);
  for (const auto& d : e.Elements) {
    EXPECT_EQ(d->Kind, ekLPunkt);
    EXPECT_FALSE(d->Selected);
  }
  EXPECT_EQ(static_cast<TLPunkt&>(*e.Elements[2]).Centre, (TFloatPoint{200, 100}));
  EXPECT_EQ(e.ToolMode, tmJunction);
}

TEST(EditorTools, BitmapIsInsertedOnlyWhenItsPictureLoads) {
  KeyState keys;
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("ok.bmp"));
  const QString bad = dir.filePath(QStringLiteral("broken.BMP"));
  {
    gdi::Dib dib(4, 2, 24);
    const std::vector<std::uint8_t> bytes = dib.WriteBmp();
    // Both files are closed at the end of this block, so their content is written out before the
    // editor opens them.
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    QFile g(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Begins with the letters of a bitmap file but has no usable header, so the file is found and
    // it is the loading that fails.
    g.write("BM not a picture");
  }
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmBitmap;
  QString pick = bad;
  std::string message;
  win::ScopedModalHandler h([&](QDialog& d) {
    // Two kinds of dialog arrive here: the file dialog, which gets the current pick, and the
    // message box after a failed load, whose text is kept for the check.
    if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
      fd->selectFile(pick);
      return int(QDialog::Accepted);
    }
    message = win::MessageBoxText(d);
    return int(QMessageBox::Ok);
  });
  Click(e, 100, 100);
  // A failed load must leave neither an element nor an undo step, and ButtonDown must be false so
  // that the next click can start afresh.
  EXPECT_TRUE(e.Elements.empty());
  EXPECT_TRUE(e.UndoList.empty());
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(e.ButtonDown);

  pick = good;
  Click(e, 100, 100);
  ASSERT_EQ(e.Elements.size(), 1u);
  auto& b = static_cast<TPixelBitmap&>(*e.Elements[0]);
  EXPECT_EQ(b.Bitmap.Width(), 4);
  EXPECT_EQ(b.Rect.x1, 100);
  EXPECT_TRUE(b.Selected);
  EXPECT_EQ(e.UndoList.size(), 1u);
  // The directory of the chosen file is remembered in a global. It is emptied afterwards, since
  // the temporary directory disappears with this test.
  EXPECT_EQ(QDir(QString::fromStdString(LoadBMPDir)), QDir(dir.path()));
  LoadBMPDir.clear();
}

TEST(EditorTools, TextBlockToolOpensItsDialogAtOnce) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1);
  e.ToolMode = tmTextBlock;
  win::ScopedModalHandler h([](QDialog& d) {
    auto& dlg = dynamic_cast<TTextRectDlg&>(d);
    // The line break in the memo separates two entries in Lines.
    dlg.Memo1->setPlainText(QStringLiteral("eins\nzwei"));
    return int(QDialog::Accepted);
  });
  Press(e, 100, 100);
  Drag(e, 300, 200);
  Release(e, 300, 200);
  EXPECT_EQ(h.Count(), 1);
  ASSERT_EQ(e.Elements.size(), 1u);
  EXPECT_EQ(static_cast<TTextRect&>(*e.Elements[0]).Lines,
            (std::vector<std::string>{"eins", "zwei"}));
  EXPECT_EQ(e.UndoList.size(), 2u);  // the block, then its properties
}

TEST(EditorTools, ZoomToolClicksStepByOnePointFourWithinTheLimits) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  e.ToolMode = tmZoom;
  e.SetZoom(1);
  Click(e, 100, 100);
  EXPECT_FLOAT_EQ(e.Zoom, 1.4f);
  e.SetZoom(8);
  // 8 times 1.4 would be 11.2, beyond the maximum, so the zoom stops at 10 and the next click
  // leaves it there.
  Click(e, 100, 100);
  EXPECT_FLOAT_EQ(e.Zoom, 10);  // lands on the maximum
  Click(e, 100, 100);
  EXPECT_FLOAT_EQ(e.Zoom, 10);
  e.SetZoom(0.06f);
  // The right button zooms out: 0.06 divided by 1.4 is about 0.043, which is below the minimum, so
  // 0.05 is used.
  RightClick(e, 10, 10);
  EXPECT_FLOAT_EQ(e.Zoom, 0.05f);
  RightClick(e, 10, 10);
  EXPECT_FLOAT_EQ(e.Zoom, 0.05f);
  EXPECT_EQ(e.ToolMode, tmZoom);
}

TEST(EditorTools, ZoomToolBandWiderThanFivePixelsZoomsToIt) {
  KeyState keys;
  HostedPage page(400, 300, 1);
  TEditor& e = *page.ed;
  e.ToolMode = tmZoom;
  Press(e, 100, 100);
  Drag(e, 200, 150);
  EXPECT_TRUE(e.Selector.Shown);
  Release(e, 200, 150);
  EXPECT_FALSE(e.Selector.Active);
  EXPECT_FALSE(e.Selector.Shown);
  // The band is 100 by 50. The smaller ratio is the right one, because with the larger one the
  // band would not fit the host area in both directions.
  const double fx = double(e.HostClientWidth()) / 100, fy = double(e.HostClientHeight()) / 50;
  EXPECT_NEAR(e.Zoom, std::min(fx, fy), 1e-5);
  // Back to 1, so that the result of a plain click, 1.4, can be told from a zoom to the band.
  e.SetZoom(1);
  Press(e, 100, 100);
  Drag(e, 105, 300);  // 5 pixels wide: a click
  Release(e, 105, 300);
  // The band's height of 200 does not help; with a width of just 5 it still counts as a click.
  EXPECT_FLOAT_EQ(e.Zoom, 1.4f);
}

}  // namespace
}  // namespace tarvo
