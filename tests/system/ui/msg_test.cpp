// Message boxes, the Continue dialog, the text-file dialog, information windows and alerts,
// answered through the modal seam.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/win/modal.h"
#include "system/ui/msg.h"
#include "ui_fixture.h"

// Opens each kind of dialog and answers it from code, so that no test waits for a person.
// ScopedModalHandler receives the finished dialog where it would otherwise run, and the number it
// returns stands for the dialog's result. MsgAnswerScope works one level higher: it sees only the
// text and the button set, and answers with the library's own return codes. Both hold for as long
// as the object lives. The handlers copy what they see into local variables, which are checked
// once the call has returned.
TEST(MsgAlertTest, ShowsTheTextWithIconAndButtonsAndMapsTheAnswer) {
  MsgAppTitleSet("Lumicad");
  struct Case {
    int icon, buttons;
    QMessageBox::Icon wantIcon;
    QMessageBox::StandardButtons wantButtons;
    QMessageBox::StandardButton press;
    eMsgReturn want;
  } cases[] = {
      {2, 11, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, eMsgReturnOk},
      {0, 12, QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
       eMsgReturnCancel},
      {1, 10, QMessageBox::Warning, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
       QMessageBox::Ignore, eMsgReturnIgnore},
      {3, 14, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
       eMsgReturnNo},
      {100, 15, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes, eMsgReturnYes},
      {100, 13, QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
       eMsgReturnRetry},
      {7, 99, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, eMsgReturnOk},
  };
  // The last row has numbers outside the known sets: icon 7 falls back to no icon and buttons 99
  // to a single OK.
  for (const Case& c : cases) {
    std::string text, caption;
    win::ScopedModalHandler handler([&](QDialog& d) {
      auto* box = qobject_cast<QMessageBox*>(&d);
      EXPECT_NE(box, nullptr);
      // The ASSERT macros return void and cannot be used in a lambda that returns int, so the null
      // case is left by hand.
      if (!box) return 0;
      text = win::MessageBoxText(d);
      caption = win::MessageBoxCaption(d);
      EXPECT_EQ(box->icon(), c.wantIcon) << c.icon;
      EXPECT_EQ(box->standardButtons(), c.wantButtons) << c.buttons;
      EXPECT_EQ(MsgLastResult(), eMsgReturnNone);  // reset while it runs
      // The handler answers with Qt's button number, and MsgAlert translates it into an
      // eMsgReturn.
      return int(c.press);
    });
    EXPECT_EQ(
        MsgAlert(eMsgIcon(c.icon), eMsgButton(c.buttons), 0, "ignored", "Part %s of %d", "R1", 3),
        c.want);
    EXPECT_EQ(text, "Part R1 of 3");
    EXPECT_EQ(caption, "Lumicad");  // the application's title, not the argument
    EXPECT_EQ(MsgLastResult(), c.want);
  }
  // The title is kept outside the test, so it is taken back for the tests that follow.
  MsgAppTitleSet(nullptr);
}

TEST(MsgAlertTest, ContinueDialogAnswersContinueQuietOrCancel) {
  struct Case {
    const char* button;
    eMsgReturn want;
  } cases[] = {{"1220", eMsgReturnContinue},
               {"1219", eMsgReturnQuiet},
               {"2", eMsgReturnCancel},
               {nullptr, eMsgReturnCancel}};
  for (const Case& c : cases) {
    std::string shown;
    win::ScopedModalHandler handler([&](QDialog& d) {
      // The controls are found by object name, which is their number as text: 1006 is the message,
      // 1219 and 1220 are buttons.
      if (auto* label = d.findChild<QLabel*>("1006")) shown = label->text().toStdString();
      if (!c.button) {
        // Rejecting the dialog is the same as closing its window, and has to count as Cancel.
        d.reject();  // closed without a button
        return d.result();
      }
      auto* b = d.findChild<QPushButton*>(c.button);
      EXPECT_NE(b, nullptr);
      if (b) b->click();
      // The click has already ended the dialog, so its own result is passed on instead of a number
      // chosen here.
      return d.result();
    });
    EXPECT_EQ(MsgAlert(eMsgIconWarning, eMsgButtonContinue, 0, nullptr, "Go on?"), c.want);
    EXPECT_EQ(shown, "Go on?");
  }
}

TEST(MsgAlertTest, LongTextsAreCutAndFormatsAreTheLibrarys) {
  std::string text;
  win::ScopedModalHandler handler([&](QDialog& d) {
    text = win::MessageBoxText(d);
    return int(QMessageBox::Ok);
  });
  const std::string big(3000, 'x');
  MsgAlert(eMsgIconInformation, eMsgButtonOk, 0, nullptr, "%s", big.c_str());
  // The 3000 characters are cut to 1023 after formatting, without an error.
  EXPECT_EQ(text.size(), 1023u);
  // The seam the core calls shows the text as it is, never as a format.
  WinSeams seams;
  // No argument follows the text. If it were taken as a format, %s would read an argument that was
  // never passed.
  seams.MsgAlert(0, 11, 0, nullptr, "100%s");
  EXPECT_EQ(text, "100%s");
}

TEST(MsgAlertTest, AnswerScopeAnswersByReturnCodes) {
  struct Seen {
    std::string text;
    int buttons = -1;
  } seen;
  // The callback captures nothing and gets seen through the context pointer. It answers the
  // Continue dialog as well, telling it apart by the button set.
  MsgAnswerScope scope(
      [](void* ctx, const char* text, int buttons) {
        auto* s = static_cast<Seen*>(ctx);
        s->text = text;
        s->buttons = buttons;
        return buttons == eMsgButtonContinue ? int(eMsgReturnQuiet) : int(eMsgReturnNo);
      },
      &seen);
  EXPECT_EQ(MsgAlert(eMsgIconQuestion, eMsgButtonYesNo, 0, nullptr, "Save?"), eMsgReturnNo);
  EXPECT_EQ(seen.text, "Save?");
  EXPECT_EQ(seen.buttons, eMsgButtonYesNo);
  EXPECT_EQ(MsgAlert(eMsgIconQuestion, eMsgButtonContinue, 0, nullptr, "More?"), eMsgReturnQuiet);
  EXPECT_EQ(scope.Count(), 2);
}

TEST(MsgHelpText, ShowsAReadableFileAndNothingElse) {
  QTemporaryDir dir;
  int shown = 0;
  std::string text, caption;
  win::ScopedModalHandler handler([&](QDialog& d) {
    ++shown;
    caption = d.windowTitle().toStdString();
    if (auto* e = d.findChild<QPlainTextEdit*>("1006")) text = e->toPlainText().toStdString();
    return int(QDialog::Accepted);
  });
  // A file that cannot be read and a null name both return without opening a dialog, which the
  // count of 0 below confirms.
  DoHelpTextDialog(dir.filePath("missing.txt").toStdString().c_str());
  DoHelpTextDialog(nullptr);
  EXPECT_EQ(shown, 0);
  QFile f(dir.filePath("readme.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("First line\r\nSecond \xE4");
  // The file is closed first so that its text is on disk when the dialog reads it.
  f.close();
  DoHelpTextDialog(dir.filePath("readme.txt").toStdString().c_str());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(caption, "Welcome to Zentrik4!");
  EXPECT_NE(text.find("Second \xC3\xA4"), std::string::npos);  // Windows-1252 read as such
  // By name in the program folder.
  qputenv("LQ_HOME", dir.path().toLocal8Bit());
  DoHelpTextDialog("readme.txt");
  EXPECT_EQ(shown, 2);
  qunsetenv("LQ_HOME");
}

TEST(MsgInfoTest, ShowsTheLinesUntilClosedAndDeletesItsWindow) {
  // MsgInfo makes a window of its own and must delete it before returning, so the count has to be
  // the same afterwards.
  const int before = WinWindowCount();
  int shown = 0;
  std::string title;
  win::ScopedModalHandler handler([&](QDialog& d) {
    ++shown;
    title = d.windowTitle().toStdString();
    // The dialog is already on screen when the handler gets it.
    EXPECT_TRUE(d.isVisible());
    return 0;
  });
  // The list carries no count; the null pointer at its end stops the reading.
  const char* lines[] = {"Version 4", "*", "Lumicad", nullptr};
  MsgInfo("About", lines);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(title, "About");
  EXPECT_EQ(WinWindowCount(), before);
}

namespace {

// Gives control 5 the type 2 and every other control the type 0, so that one alert has both a
// control that leaves the wait running and controls that end it.
class Question : public AltAlert {
 public:
  using AltAlert::AltAlert;
  SHORT CtlType(SHORT id) override { return id == 5 ? 2 : 0; }
};

}  // namespace

TEST(AltAlertTest, AControlOfTypeZeroEndsTheWaitWithItsNumber) {
  Question* alert = new Question(nullptr);
  ASSERT_TRUE(alert->AltCreate(1220));
  alert->AltTitle("Delete %s?", "R5");
  char title[32];
  alert->WinTitleGet(title, sizeof title);
  EXPECT_STREQ(title, "Delete R5?");
  win::ScopedModalHandler handler([&](QDialog& d) {
    // The dialog holds a view, and control messages are sent to the window in that view, as a
    // click would send them.
    WinView* v = WinView::FromWidget(&d);
    EXPECT_NE(v, nullptr);
    if (!v) return 0;
    v->GetWinWindow()->WinControl(5, 0, nullptr);  // type 2: ignored
    EXPECT_TRUE(alert->WinIsVisible());
    // Type 0 hides the alert and records the control's number.
    v->GetWinWindow()->WinControl(1, 0, nullptr);
    EXPECT_FALSE(alert->WinIsVisible());
    return 0;
  });
  // The handler returned 0, so the 1 comes from the control's number and not from the dialog's
  // result.
  EXPECT_EQ(alert->AltWait(), 1);
  EXPECT_EQ(handler.Count(), 1);
  // Ending the wait only hides the alert; the caller still owns it and deletes it.
  delete alert;
}
