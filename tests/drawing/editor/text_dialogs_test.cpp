/*
 * Exercises the dialogs for labels, text rectangles and contacts: values go from an element into
 * the controls, are edited there and go back through the store call. The tests concentrate on what
 * must not get lost or leak on that way, such as long texts, locked texts, bytes outside ASCII and
 * the label's height, which has a field of its own beside the font dialog. Where a dialog is
 * executed, a scoped handler plays the user and returns the result. Language and the help handler
 * are global, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <string>
#include <vector>

#include "drawing/editor/text_dialogs.h"
#include "drawing/editor/text_variables.h"
#include "drawing/model/globals.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

// Switches the language for a block and puts the previous value back on leaving it, also when a
// failed ASSERT returns early. Scopes can be nested, because each remembers the value it found.
struct LanguageScope {
  explicit LanguageScope(std::uint8_t l) : old(Language) { Language = l; }
  ~LanguageScope() { Language = old; }
  std::uint8_t old;
};

TEST(TextDlg, LoadAndStoreTable) {
  TTextDlg dlg;
  TText t;
  t.SetText("abc");
  t.Font.name = "Courier New";
  t.Font.height = 75;
  t.Font.italic = true;
  t.RightAligned = true;
  dlg.LoadFromElement(t);
  EXPECT_EQ(dlg.E_Text->text(), "abc");
  EXPECT_EQ(dlg.SE_mmHoehe->value(), 75);
  EXPECT_TRUE(dlg.CB_Rechts->isChecked());
  EXPECT_EQ(dlg.FontDialog->Font, t.Font);

  int fired = 0;
  // The store goes to a second element, so the italic flag and the font name can only have arrived
  // by way of the dialog.
  TText u;
  u.OnTextChanged = [&](TElement*) { ++fired; };
  dlg.E_Text->setText(QStringLiteral("xyz"));
  dlg.SE_mmHoehe->setValue(120);
  dlg.CB_Rechts->setChecked(false);
  dlg.StoreToElement(u);
  EXPECT_EQ(u.Text, "xyz");
  EXPECT_EQ(fired, 1);  // through the setter, so variables are expanded
  EXPECT_EQ(u.Font.name, "Courier New");
  EXPECT_TRUE(u.Font.italic);
  EXPECT_EQ(u.Font.height, 120);
  EXPECT_FALSE(u.RightAligned);
}

TEST(TextDlg, TypingStopsAt254ButAStored255CharacterTextSurvives) {
  TTextDlg dlg;
  // Text set from code is subject to the limit as well: of 300 characters, 254 remain.
  dlg.E_Text->setText(QString(300, QLatin1Char('a')));
  EXPECT_EQ(dlg.E_Text->text().size(), 254);

  TText t;
  // One character more than the field accepted above, so a store that simply copied 254 characters
  // back would lose the last b.
  t.SetText(std::string(255, 'b'));
  dlg.LoadFromElement(t);
  dlg.StoreToElement(t);
  EXPECT_EQ(t.Text, std::string(255, 'b'));
}

TEST(TextDlg, LockedTextIsNotWrittenBackButFontAndAlignmentAre) {
  TTextDlg dlg;
  TText t;
  t.SetText(std::string(255, 'c'));
  int fired = 0;
  t.OnTextChanged = [&](TElement*) { ++fired; };
  dlg.LoadFromElement(t);
  // Locking also disables the variable button. The field can still be filled from code, which lets
  // the test show that the store ignores its content.
  dlg.SetTextEnabled(false);
  EXPECT_FALSE(dlg.B_Variable->isEnabled());
  dlg.E_Text->setText(QStringLiteral("changed"));
  dlg.SE_mmHoehe->setValue(99);
  dlg.CB_Rechts->setChecked(true);
  dlg.StoreToElement(t);
  EXPECT_EQ(t.Text, std::string(255, 'c'));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(t.Font.height, 99);
  EXPECT_TRUE(t.RightAligned);
}

TEST(TextDlg, FontSizeFromTheFontDialogNeverReachesTheElement) {
  TTextDlg dlg;
  TText t;
  dlg.LoadFromElement(t);
  win::ScopedModalHandler h([](QDialog& d) {
    auto& f = dynamic_cast<TFontDlg&>(d);
    EXPECT_EQ(f.Font.height, 24);
    f.BoldBox()->setChecked(true);
    f.SetChosenColor(0x0000FF);
    return int(QDialog::Accepted);
  });
  dlg.Button1Click();
  EXPECT_EQ(h.Count(), 1);
  // Set after the font dialog was accepted. Bold and colour come from that dialog but the height
  // comes from this field, so 33 wins over the 24 seen in the handler.
  dlg.SE_mmHoehe->setValue(33);
  dlg.StoreToElement(t);
  EXPECT_EQ(t.Font.height, 33);
  EXPECT_TRUE(t.Font.bold);
  EXPECT_EQ(t.Font.color, 0x0000FFu);
}

TEST(TextDlg, CancelledFontDialogChangesNothing) {
  TTextDlg dlg;
  TText t;
  dlg.LoadFromElement(t);
  win::ScopedModalHandler h([](QDialog& d) {
    // The box is ticked before the rejection, so this fails if the control's state gets into Font
    // without an OK.
    dynamic_cast<TFontDlg&>(d).BoldBox()->setChecked(true);
    return int(QDialog::Rejected);
  });
  dlg.Button1Click();
  EXPECT_FALSE(dlg.FontDialog->Font.bold);
}

TEST(TextDlg, VariableReplacesTheSelectionAtTheCaretWithoutTheClipboard) {
  // Known clipboard content, so that an insertion made by way of copy and paste would be noticed
  // further down.
  QApplication::clipboard()->setText(QStringLiteral("users own"));
  TTextDlg dlg;
  dlg.E_Text->setText(QStringLiteral("abcdef"));
  // Selects def, the three characters from position 3; the keyword takes their place behind abc.
  dlg.E_Text->setSelection(3, 3);
  const QList<QAction*> items = dlg.PopupMenu1->actions();
  ASSERT_EQ(items.size(), 8);
  // The menu has to follow the order of TextVariables, with the item as the action's object name
  // and the keyword as its caption.
  for (std::size_t i = 0; i < TextVariables.size(); ++i) {
    EXPECT_EQ(items[int(i)]->objectName().toStdString(), TextVariables[i].Item);
    EXPECT_EQ(items[int(i)]->text().toStdString(), TextVariables[i].Keyword);
  }
  QAction* date = dlg.PopupMenu1->findChild<QAction*>(QStringLiteral("sss1"));
  ASSERT_NE(date, nullptr);
  date->trigger();
  EXPECT_EQ(dlg.E_Text->text().toStdString(), "abc" + std::string(kwDate));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("users own"));

  // The field's length holds.
  dlg.E_Text->setText(QString(250, QLatin1Char('x')));
  // With 250 characters present only 4 more fit, so the keyword is cut short and the length ends
  // at 254.
  dlg.E_Text->setCursorPosition(250);
  dlg.FILEPATH1Click(date);
  EXPECT_EQ(dlg.E_Text->text().size(), 254);
}

TEST(TextDlg, KeywordsAreBracketedAndPageOnesUpperCase) {
  for (const TTextVariable& v : TextVariables) {
    EXPECT_EQ(v.Keyword.front(), '<');
    EXPECT_EQ(v.Keyword.back(), '>');
  }
  for (std::string_view k : {kwPageNo, kwPageName}) {
    // Looks for lower-case letters only, so the angle brackets and other signs pass.
    for (char c : k) EXPECT_FALSE(c >= 'a' && c <= 'z');
  }
}

TEST(TextDlg, FocusGoesToTheTextOnlyWhenItIsEnabled) {
  TTextDlg dlg;
  std::vector<QWidget*> focus;
  // Showing the dialog and letting pending events run gives the focus time to settle before it is
  // noted.
  win::ScopedModalHandler h([&](QDialog& d) {
    d.show();
    QApplication::processEvents();
    focus.push_back(d.focusWidget());
    d.hide();
    return int(QDialog::Rejected);
  });
  dlg.SetTextEnabled(true);
  dlg.Execute();
  // The same dialog is executed again, which shows that the focus is chosen anew at each Execute
  // and not once at construction.
  dlg.SetTextEnabled(false);
  dlg.Execute();
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0], dlg.E_Text);
  EXPECT_NE(focus[1], dlg.E_Text);
}

TEST(TextDlg, CancelAnswersCancel) {
  TTextDlg dlg;
  win::ScopedModalHandler h([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(dlg.Execute(), mrCancel);
}

TEST(TextDialogs, HelpIdentifiersGoToTheBoundHandlerOnF1AndTheHelpButton) {
  std::vector<int> ids;
  SetHelpRequestHandler([&](int id) { ids.push_back(id); });
  TTextDlg t;
  TTextRectDlg r;
  TKontaktDlg k;
  for (TTarvoDialog* d : std::vector<TTarvoDialog*>{&t, &r, &k}) {
    // Sent straight to the dialog, so the test does not depend on which window is active.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(d, &f1);
    d->HelpBtn()->click();
  }
  // The handler writes to the local ids, so it must not outlive this test.
  SetHelpRequestHandler(nullptr);
  EXPECT_EQ(ids, (std::vector<int>{3100, 3100, 3200, 3200, 7000, 7000}));
  RequestHelp(1);  // no handler: dropped
}

TEST(TextDialogs, EnglishCaptions) {
  LanguageScope en(1);
  TTextDlg t;
  EXPECT_EQ(t.windowTitle(), "Properties label");
  EXPECT_EQ(t.CB_Rechts->text(), "Right align");
  EXPECT_EQ(t.B_Variable->text(), "Insert variable...");
  EXPECT_EQ(t.Button1->text(), "&Font...");
  EXPECT_EQ(t.CancelBtn->text(), "&Cancel");

  // Built while Language is 1 but not yet executed; the check before Execute shows that
  // construction alone does not give them the English title.
  TTextRectDlg r;
  TKontaktDlg k;
  {
    // Switches to 0 for one dialog and gives back 1 at the end of the block, so the Execute calls
    // below run in English again.
    LanguageScope de(0);
    TTextRectDlg r2;
    EXPECT_EQ(r2.windowTitle(), QStringLiteral("Textrechteck"));
  }
  // These two set their captions each time they are shown.
  EXPECT_NE(r.windowTitle(), "Textrect");
  win::ScopedModalHandler h([](QDialog&) { return int(QDialog::Rejected); });
  r.Execute();
  k.Execute();
  EXPECT_EQ(r.windowTitle(), "Textrect");
  EXPECT_EQ(r.RB_Zentriert->text(), "Center");
  EXPECT_EQ(r.GroupBox2->title(), "Height");
  EXPECT_EQ(k.windowTitle(), "Contact");
  EXPECT_EQ(k.GroupBox1->title(), "Properties");
}

TEST(TextRectDlg, AlignmentCodesAndLines) {
  struct Case {
    std::uint8_t code;
    // A pointer to member lets the table name a button without needing a dialog object.
    QRadioButton* TTextRectDlg::*button;
  };
  const Case cases[] = {{0, &TTextRectDlg::RB_Links},
                        {1, &TTextRectDlg::RB_Rechts},
                        {2, &TTextRectDlg::RB_Zentriert}};
  TTextRectDlg dlg;
  for (const Case& c : cases) {
    TTextRect e;
    e.Alignment = c.code;
    // The trailing empty string is a line like the others and has to come back, so three entries
    // are expected.
    e.Lines = {"eins", "zwei", ""};
    e.Font.height = 55;
    dlg.LoadFromElement(e);
    EXPECT_TRUE((dlg.*c.button)->isChecked()) << int(c.code);
    TTextRect back;
    // None of the three codes, so a store that wrote nothing would be noticed.
    back.Alignment = 7;
    dlg.StoreToElement(back);
    EXPECT_EQ(back.Alignment, c.code);
    EXPECT_EQ(back.Lines, e.Lines);
    EXPECT_EQ(back.Font.height, 55);
  }
  // An unknown code leaves the buttons as they were (Centre from the last case).
  TTextRect odd;
  odd.Alignment = 9;
  dlg.LoadFromElement(odd);
  EXPECT_TRUE(dlg.RB_Zentriert->isChecked());

  // Clearing the memo has to give an empty list, not a list that holds one empty line.
  dlg.Memo1->setPlainText(QString());
  dlg.StoreToElement(odd);
  EXPECT_TRUE(odd.Lines.empty());
}

TEST(TextRectDlg, LinesKeepTheirBytes) {
  TTextRectDlg dlg;
  TTextRect e;
  // Single bytes above 0x7F, which are not valid UTF-8 in this form. They have to survive the way
  // into the widget's Unicode text and back.
  e.Lines = {"\xe4\xf6\xfc \x80", "\xb5"};
  dlg.LoadFromElement(e);
  TTextRect back;
  dlg.StoreToElement(back);
  EXPECT_EQ(back.Lines, e.Lines);
}

TEST(KontaktDlg, NameTextAndHeldText) {
  TKontaktDlg dlg;
  TKontakt k;
  k.PinName = "A1";
  k.PinText = "held";
  dlg.LoadFromPinLabel(k);
  EXPECT_EQ(dlg.E_Name->text(), "A1");
  EXPECT_EQ(dlg.E_Text->text(), "held");
  // By the time it reaches the contact the name is cut to 255 characters.
  dlg.E_Name->setText(QString(300, QLatin1Char('n')));
  dlg.E_Text->setText(QStringLiteral("neu"));
  int fired = 0;
  // The name ends up in both PinName and Text, yet the callback runs just once. The dialog's other
  // field goes to PinText.
  k.OnTextChanged = [&](TElement*) { ++fired; };
  dlg.StoreToPinLabel(k);
  EXPECT_EQ(k.PinName, std::string(255, 'n'));
  EXPECT_EQ(k.Text, std::string(255, 'n'));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(k.PinText, "neu");

  TKontaktDlg* seen = nullptr;
  // The font button calls OnFont with the dialog itself, so the callback can tell which dialog
  // asked.
  dlg.OnFont = [&](TKontaktDlg& d) { seen = &d; };
  dlg.Button1->click();
  EXPECT_EQ(seen, &dlg);
}

}  // namespace
}  // namespace tarvo
