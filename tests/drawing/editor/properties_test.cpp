/*
 * Drives the editor's property dialogs without a user. A test puts elements on a hosted page,
 * installs a modal handler and calls one of the editor's Edit methods; the handler receives the
 * dialog, fills in its fields or presses its buttons, and returns the result the editor takes as
 * the user's answer. What follows checks the elements, the undo list and, where a style is copied,
 * the other selected elements. The handler has to be installed before the Edit call, and where a
 * test needs several, a block ends one before the next begins.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/editor/component_dialog.h"
#include "drawing/editor/editor.h"
#include "drawing/editor/style_dialogs.h"
#include "drawing/editor/text_dialogs.h"
#include "drawing/model/bitmap.h"
#include "drawing/model/component.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/group.h"
#include "drawing/model/junction.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/polyline.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "mouse_fixture.h"
#include "platform/gdi/dib.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using test::HostedPage;
using test::MakeLine;
using test::MakeRect;

// A colours file of the test's own, so that the style dialogs leave the program folder alone.
class Properties : public ::testing::Test {
 public:
  void SetUp() override { SetCustomColorsFile(dir.path().toStdString() + "/COLORS.DAT"); }
  void TearDown() override { SetCustomColorsFile({}); }

  // The reference is taken before the move, because e is empty once the list owns the element. It
  // stays usable while the element remains in the page's list, so a test can read the result
  // through it after an edit.
  template <class T>
  T& Add(HostedPage& page, std::unique_ptr<T> e) {
    T& ref = *e;
    page.ed->Elements.push_back(std::move(e));
    return ref;
  }
  // Goes from drawing units to client pixels and then to global screen pixels, the coordinates in
  // which EditElementAt is given its point.
  gdi::Point Screen(HostedPage& page, TFloatPoint p) {
    const gdi::Point c = page.ed->LogicalToClient(p);
    const QPoint s = page.ed->mapToGlobal(QPoint(c.x, c.y));
    return {s.x(), s.y()};
  }
  // The rectangle spans (20, 20) to (100, 80), so the component has something to be hit at (60,
  // 50). AutoNumber starts on, which the numbering test relies on when it changes the prefix.
  std::unique_ptr<TBauteil> MakeComponent(const std::string& prefix) {
    auto c = std::make_unique<TBauteil>();
    c->Graphics->Members.push_back(MakeRect(20, 20, 100, 80));
    c->Prefix = prefix;
    c->AutoNumber = true;
    return c;
  }

 protected:
  // The test framework builds a new fixture for each test, so the folder exists before SetUp asks
  // for its path and is removed when the fixture is destroyed.
  QTemporaryDir dir;
};

// The cast goes through a pointer, so a dialog of another type gives null and the answer false; a
// reference cast would throw instead.
template <class D>
bool Is(QDialog& d) {
  return dynamic_cast<D*>(&d) != nullptr;
}

// Every case places its element so that it covers (60, 50), and one shared loop then opens
// whatever dialog belongs to that point. To add a kind, add a row whose element covers the same
// point.
TEST_F(Properties, TheDialogOpenedFitsTheKindAndAGroupOpensItsMember) {
  struct Case {
    const char* name;
    std::function<void(Properties&, HostedPage&)> add;
    std::function<bool(QDialog&)> expected;
  };
  const Case cases[] = {
      {"line", [](Properties& t, HostedPage& p) { t.Add(p, MakeLine(20, 50, 200, 50)); },
       Is<TLineDlg>},
      {"polyline",
       [](Properties& t, HostedPage& p) {
         auto pl = std::make_unique<TPolyline>();
         pl->AddPoint({20, 50});
         pl->AddPoint({200, 50});
         t.Add(p, std::move(pl));
       },
       Is<TLineDlg>},
      {"polygon",
       [](Properties& t, HostedPage& p) {
         auto pg = std::make_unique<TPolygon>();
         for (TFloatPoint q : {TFloatPoint{20, 20}, TFloatPoint{100, 20}, TFloatPoint{100, 80},
                               TFloatPoint{20, 80}})
           pg->AddPoint(q);
         // The point tested lies 30 units from the nearest edge, so the polygon needs a filled
         // surface there, not just an outline.
         pg->NoFill = false;
         t.Add(p, std::move(pg));
       },
       Is<TLuFDlg>},
      {"rectangle", [](Properties& t, HostedPage& p) { t.Add(p, MakeRect(20, 20, 100, 80)); },
       Is<TLuFDlg>},
      {"ellipse",
       [](Properties& t, HostedPage& p) {
         auto k = std::make_unique<TKreis>();
         k->Rect = {20, 20, 100, 80};
         k->NoFill = false;
         t.Add(p, std::move(k));
       },
       Is<TLuFDlg>},
      {"junction dot",
       [](Properties& t, HostedPage& p) {
         auto j = std::make_unique<TLPunkt>();
         j->Centre = {60, 50};
         t.Add(p, std::move(j));
       },
       Is<TLuFDlg>},
      {"group member",
       [](Properties& t, HostedPage& p) {
         // The line sits inside a group, yet the line dialog is expected: the edit goes to the
         // member under the point, not to the group.
         auto g = std::make_unique<TGruppe>();
         g->Members.push_back(MakeLine(20, 50, 200, 50));
         t.Add(p, std::move(g));
       },
       Is<TLineDlg>},
      {"component", [](Properties& t, HostedPage& p) { t.Add(p, t.MakeComponent("R")); },
       Is<TBauteilDlg>},
      {"bitmap",
       [](Properties& t, HostedPage& p) {
         auto b = std::make_unique<TPixelBitmap>();
         b->Rect = {20, 20, 100, 80};
         t.Add(p, std::move(b));
       },
       Is<QFileDialog>},
      {"text block",
       [](Properties& t, HostedPage& p) {
         auto b = std::make_unique<TTextRect>();
         b->Rect = {20, 20, 100, 80};
         t.Add(p, std::move(b));
       },
       Is<TTextRectDlg>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedPage page;
    c.add(*this, page);
    int shown = 0;
    // Rejecting the dialog keeps the element as it was, so the undo list must stay empty. The
    // counter also catches a case in which no dialog opens, where the type check inside the
    // handler would not run at all.
    win::ScopedModalHandler h([&](QDialog& d) {
      ++shown;
      EXPECT_TRUE(c.expected(d));
      return int(QDialog::Rejected);
    });
    // (60, 50) lies on the lines from (20, 50) to (200, 50), in the middle of the boxes and on the
    // centre of the junction dot.
    page.ed->EditElementAt(Screen(page, {60, 50}));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(page.ed->UndoList.empty());
  }
}

TEST_F(Properties, ABitmapReloadsAPictureWhoseNameTheFileSystemSpells) {
  // "Bild-€→.bmp": characters outside Windows-1252, as the file system holds them.
  const QString file = dir.filePath(QString::fromUtf8("Bild-\xE2\x82\xAC\xE2\x86\x92.bmp"));
  // The odd size of 7 by 5 marks this picture: a width of 7 on the element later shows that this
  // file was loaded.
  QImage image(7, 5, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::vector<std::uint8_t> bytes = gdi::Dib::FromQImage(image, 24).WriteBmp();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  // Closing flushes the buffered bytes to disk; without it the editor could read a file that is
  // still incomplete.
  out.close();
  HostedPage page;
  auto b = std::make_unique<TPixelBitmap>();
  b->Rect = {20, 20, 100, 80};
  TPixelBitmap& bitmap = Add(page, std::move(b));
  int messages = 0;
  // The same handler serves the file dialog and whatever message may follow it. A message is
  // counted and answered with Ok, so a failed load shows up as a wrong count instead of a dialog
  // waiting for input.
  win::ScopedModalHandler h([&](QDialog& d) {
    if (auto* f = qobject_cast<QFileDialog*>(&d)) {
      f->selectFile(file);
      return int(QDialog::Accepted);
    }
    ++messages;
    return int(QMessageBox::Ok);
  });
  page.ed->EditBitmap(bitmap);
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(bitmap.Bitmap.Width(), 7);
  EXPECT_EQ(page.ed->UndoList.size(), 1u);
}

// Neither element is added to the page: the Edit methods work on the reference they are given. The
// counter tells the two calls apart, the text dialog being expected first and the pin label dialog
// second.
TEST_F(Properties, TextsAndPinLabelsOpenTheirDialogs) {
  HostedPage page;
  TText t;
  TKontakt k;
  int shown = 0;
  win::ScopedModalHandler h([&](QDialog& d) {
    ++shown;
    EXPECT_TRUE(shown == 1 ? Is<TTextDlg>(d) : Is<TKontaktDlg>(d));
    return int(QDialog::Rejected);
  });
  page.ed->EditText(t);
  page.ed->EditPinLabel(k);
  EXPECT_EQ(shown, 2);
}

// The point (300, 250) is outside the rectangle, so nothing is hit. The double click then comes
// with a drawing tool active, and it must neither open a dialog nor leave SkipNextDown set, which
// would concern the mouse press that follows.
TEST_F(Properties, NothingUnderThePointOpensNothingAndOtherToolsIgnoreADoubleClick) {
  HostedPage page;
  Add(page, MakeRect(20, 20, 100, 80));
  win::ScopedModalHandler h([&](QDialog&) { return int(QDialog::Rejected); });
  page.ed->EditElementAt(Screen(page, {300, 250}));
  page.ed->ToolMode = tmRectangle;
  page.ed->DblClick();
  EXPECT_EQ(h.Count(), 0);
  EXPECT_FALSE(page.ed->SkipNextDown);
}

// The rectangle is edited while an ellipse, a line and a group are selected with it. Width and
// fill must reach the ellipse and the rectangle inside the group, the line must stay as it was,
// and a single undo must take back the whole change.
TEST_F(Properties, OkStoresTakesOneUndoStepAndCopiesTheStyleToCompatibleSelected) {
  HostedPage page;
  TEditor& ed = *page.ed;
  TRechteck& r = Add(page, MakeRect(20, 20, 100, 80));
  auto ell = std::make_unique<TKreis>();
  ell->Rect = {150, 20, 200, 80};
  TKreis& k = Add(page, std::move(ell));
  TLinie& l = Add(page, MakeLine(20, 150, 200, 150));
  auto grp = std::make_unique<TGruppe>();
  grp->Members.push_back(MakeRect(220, 150, 260, 190));
  TElement& inGroup = *grp->Members[0];
  Add(page, std::move(grp));
  for (const auto& e : ed.Elements) e->SetSelected(true);
  // Taken after the selection is made, so the comparison at the end starts from the same state the
  // edit started from.
  const auto before = test::Bytes(ed);
  {
    win::ScopedModalHandler h([](QDialog& d) {
      auto& dlg = dynamic_cast<TLuFDlg&>(d);
      dlg.SE_Breite->setValue(7);
      dlg.FillColor = 0x00FF00;
      dlg.CB_NoFill->setChecked(false);
      return int(QDialog::Accepted);
    });
    ed.EditOutlineFill(r);
  }
  EXPECT_EQ(r.PenWidth, 7);
  EXPECT_EQ(k.PenWidth, 7);
  EXPECT_EQ(k.FillColor, 0x00FF00u);
  EXPECT_FALSE(k.NoFill);
  EXPECT_EQ(inGroup.PenWidth, 7);  // the copy reaches into groups
  EXPECT_EQ(l.PenWidth, 2);        // a line keeps its own
  // Three shapes changed, but one accepted dialog makes one step. The assertion stops the test
  // here if there is no step to undo.
  ASSERT_EQ(ed.UndoList.size(), 1u);
  ed.Undo();
  EXPECT_EQ(test::Bytes(ed), before);
}

// The width is changed in the dialog before it is rejected, so a value of 40 on the line would
// show that the field was written back despite the cancel.
TEST_F(Properties, CancelChangesNothingAndLeavesNoStep) {
  HostedPage page;
  TLinie& l = Add(page, MakeLine(20, 50, 200, 50));
  win::ScopedModalHandler h([](QDialog& d) {
    dynamic_cast<TLineDlg&>(d).SE_Breite->setValue(40);
    return int(QDialog::Rejected);
  });
  page.ed->EditLine(l);
  EXPECT_EQ(l.PenWidth, 2);
  EXPECT_TRUE(page.ed->UndoList.empty());
}

TEST_F(Properties, ALockedTextKeepsItsWordingButTakesItsHeight) {
  HostedPage page;
  auto t = std::make_unique<TText>();
  t->SetText("R1");
  t->Undeletable = true;
  TText& text = Add(page, std::move(t));
  win::ScopedModalHandler h([](QDialog& d) {
    auto& dlg = dynamic_cast<TTextDlg&>(d);
    EXPECT_FALSE(dlg.E_Text->isEnabled());
    // A disabled field still accepts setText from code. The new wording therefore does reach the
    // dialog, and the test shows that the editor ignores it for a locked text while the height
    // from the same dialog is stored.
    dlg.E_Text->setText("changed");
    dlg.SE_mmHoehe->setValue(77);
    return int(QDialog::Accepted);
  });
  page.ed->EditText(text);
  EXPECT_EQ(text.Text, "R1");
  EXPECT_EQ(text.Font.height, 77);
  EXPECT_EQ(page.ed->UndoList.size(), 1u);
}

// Two dialogs are nested here. OnFont opens the text dialog from within the pin label dialog, so
// the handler is entered a second time before its first call has returned. Running with both
// values of the flag shows that the earlier value is restored, not simply cleared.
TEST_F(Properties, PinLabelFontButtonLocksTheWordingAndPutsTheFlagBack) {
  for (const bool locked : {false, true}) {
    HostedPage page;
    auto k = std::make_unique<TKontakt>();
    k->PinName = "1";
    k->Undeletable = locked;
    TKontakt& pin = Add(page, std::move(k));
    // Starts as true, so the check below also fails if the font button opens no text dialog.
    bool textFieldEnabled = true;
    win::ScopedModalHandler h([&](QDialog& d) {
      if (auto* kd = dynamic_cast<TKontaktDlg*>(&d)) {
        kd->OnFont(*kd);
        kd->E_Name->setText("GND");
        return int(QDialog::Accepted);
      }
      textFieldEnabled = dynamic_cast<TTextDlg&>(d).E_Text->isEnabled();
      return int(QDialog::Rejected);
    });
    page.ed->EditPinLabel(pin);
    EXPECT_FALSE(textFieldEnabled);
    EXPECT_EQ(pin.Undeletable, locked);
    EXPECT_EQ(pin.PinName, "GND");
    // The name typed in the dialog must arrive in both PinName and Text; the two have to stay
    // equal.
    EXPECT_EQ(pin.Text, "GND");
  }
}

TEST_F(Properties, APinLabelsStyleReachesSelectedTextsButNoShape) {
  HostedPage page;
  auto k = std::make_unique<TKontakt>();
  k->Font.height = 55;
  k->PenColor = 0x00FF00;
  k->Selected = true;
  TKontakt& pin = Add(page, std::move(k));
  TRechteck& r = Add(page, MakeRect(20, 20, 100, 80, 0x0000FF));
  r.Selected = true;
  auto t = std::make_unique<TText>();
  t->Selected = true;
  TText& text = Add(page, std::move(t));
  // Accepting without touching a field is enough: the pin label's present style is copied to the
  // selected text. The rectangle is selected too, but must keep its pen colour 0 and its fill.
  win::ScopedModalHandler h([](QDialog&) { return int(QDialog::Accepted); });
  page.ed->EditPinLabel(pin);
  EXPECT_EQ(text.Font.height, 55);
  EXPECT_EQ(r.PenColor, 0u);
  EXPECT_EQ(r.FillColor, 0x0000FFu);
}

// Four edits of one component follow one another, each building on the state the last one left, so
// their order matters.
TEST_F(Properties, ComponentNumbersFollowThePrefixAndCancelLeavesNoStep) {
  HostedPage page;
  TEditor& ed = *page.ed;
  TBauteil& other = Add(page, MakeComponent("C"));
  other.SetNumber(4);
  TBauteil& c = Add(page, MakeComponent("R"));
  c.SetNumber(2);
  int edited = 0;
  ed.OnComponentEdited = [&](TEditor*) { ++edited; };
  {
    win::ScopedModalHandler h([](QDialog& d) {
      dynamic_cast<TBauteilDlg&>(d).E_Bezeichner->setText("C");
      return int(QDialog::Accepted);
    });
    ed.EditComponent(c);
  }
  EXPECT_EQ(c.Prefix, "C");
  // C4 is already on the page, so the component moving from R to C becomes 4 + 1 = 5 and does not
  // keep its 2.
  EXPECT_EQ(c.Number, 5);
  EXPECT_EQ(ed.UndoList.size(), 1u);
  {
    win::ScopedModalHandler h([](QDialog&) { return int(QDialog::Accepted); });
    ed.EditComponent(c);  // unchanged: keeps its number
  }
  EXPECT_EQ(c.Number, 5);
  {
    win::ScopedModalHandler h([](QDialog& d) {
      auto& dlg = dynamic_cast<TBauteilDlg&>(d);
      dlg.RB_AutoNum->setChecked(false);
      return int(QDialog::Accepted);
    });
    ed.EditComponent(c);
  }
  // With automatic numbering off, a negative number stands for no number, and the label shows the
  // bare prefix.
  EXPECT_LT(c.Number, 0);
  EXPECT_EQ(c.NameLabel->Text, "C");
  // The component editor opened and left with Cancel: no step, the component as it was.
  const std::size_t steps = ed.UndoList.size();
  // Returning false reports that the component editor was left with Cancel.
  ed.OnOpenComponentEditor = [](TEditor*, TBauteil&) { return false; };
  {
    win::ScopedModalHandler h([](QDialog& d) {
      auto& dlg = dynamic_cast<TBauteilDlg&>(d);
      EXPECT_TRUE(dlg.B_Editor->isEnabled());
      dlg.B_EditorClick();
      // The button's click handler ends the dialog itself, so the result it has set is passed on
      // instead of a fixed one.
      return d.result();
    });
    ed.EditComponent(c);
  }
  EXPECT_EQ(ed.UndoList.size(), steps);
  EXPECT_TRUE(ed.PendingUndo->Size() <= 2);
  // The callback runs once for each of the four EditComponent calls, including the unchanged one
  // and the cancelled one.
  EXPECT_EQ(edited, 4);
}

// The component belongs to a group, so it must be removed from the group's member list and not
// looked for among the page's elements. The emptied group itself stays on the page, hence one
// element both before and after the undo.
TEST_F(Properties, AComponentLeftWithoutGraphicsGoesFromItsOwnListAndCanBeUndone) {
  HostedPage page;
  TEditor& ed = *page.ed;
  auto group = std::make_unique<TGruppe>();
  group->Members.push_back(MakeComponent("R"));
  auto& inGroup = static_cast<TBauteil&>(*group->Members[0]);
  TGruppe& g = Add(page, std::move(group));
  ed.OnOpenComponentEditor = [](TEditor*, TBauteil& k) {
    k.Graphics->Members.clear();  // the user deleted every graphic
    return true;
  };
  win::ScopedModalHandler h([](QDialog& d) {
    dynamic_cast<TBauteilDlg&>(d).B_EditorClick();
    return d.result();
  });
  // Do not use inGroup after this call: the list that owned the component has let it go.
  ed.EditComponent(inGroup);
  EXPECT_TRUE(g.Members.empty());
  ASSERT_EQ(ed.Elements.size(), 1u);
  ed.Undo();
  ASSERT_EQ(ed.Elements.size(), 1u);
  EXPECT_EQ(static_cast<TGruppe&>(*ed.Elements[0]).Members.size(), 1u);
}

}  // namespace
}  // namespace tarvo
