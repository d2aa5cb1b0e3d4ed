/*
 * Answers message boxes from code and compares the returned ids. A ScopedModalHandler stands in
 * for the user while it is in scope: it receives the dialog, can inspect it, and returns the
 * button to press, which MessageBox turns into a Windows id. Handlers nest, and the innermost one
 * answers.
 */
#include "platform/win/modal.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

namespace {

struct BoxCase {
  unsigned flags;
  int answer;  // what the handler presses (a QMessageBox::StandardButton), 0 = closed
  int expected;
};

TEST(MessageBox, ButtonsMapToIds) {
  const BoxCase cases[] = {
      {win::MB_OK, QMessageBox::Ok, win::IDOK},
      {win::MB_YESNOCANCEL, QMessageBox::No, win::IDNO},
      {win::MB_YESNOCANCEL, QMessageBox::Yes, win::IDYES},
      {win::MB_YESNOCANCEL, 0, win::IDCANCEL},
      {win::MB_YESNO, 0, win::IDNO},
      {win::MB_OKCANCEL, QMessageBox::Cancel, win::IDCANCEL},
      {win::MB_RETRYCANCEL, QMessageBox::Retry, win::IDRETRY},
  };
  // A box closed without a button, answer 0, gives IDCANCEL where Cancel exists and IDNO for a
  // plain yes or no question.
  for (const BoxCase& c : cases) {
    std::string text, caption;
    win::ScopedModalHandler h([&](QDialog& d) {
      text = win::MessageBoxText(d);
      caption = win::MessageBoxCaption(d);
      return c.answer;
    });
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(win::MessageBox(nullptr, "Gr\xFC\xDF" "e", "Tarvo", c.flags), c.expected)
        << c.flags;
    EXPECT_EQ(text, "Gr\xFC\xDF" "e");
    EXPECT_EQ(caption, "Tarvo");
    EXPECT_EQ(h.Count(), 1);
  }
}

TEST(MessageBox, DefaultButtonAndNesting) {
  QMessageBox::StandardButton def = QMessageBox::NoButton;
  win::ScopedModalHandler outer([](QDialog&) { return int(QMessageBox::Yes); });
  {
    win::ScopedModalHandler inner([&](QDialog& d) {
      def = qobject_cast<QMessageBox*>(&d)->standardButton(
          qobject_cast<QMessageBox*>(&d)->defaultButton());
      return int(QMessageBox::No);
    });
    EXPECT_EQ(win::MessageBox(nullptr, "?", "", win::MB_YESNO | win::MB_DEFBUTTON2), win::IDNO);
    EXPECT_EQ(def, QMessageBox::No);
    // The inner handler took the box alone; the outer one counts again once the inner is gone.
    EXPECT_EQ(outer.Count(), 0);
  }
  EXPECT_EQ(win::MessageBox(nullptr, "?", "", win::MB_YESNO), win::IDYES);
  EXPECT_EQ(outer.Count(), 1);
}

}  // namespace
