#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <cstdlib>

#include "platform/win/modal.h"

int main(int argc, char** argv) {
  // Tests never need a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A dialog that no test answers would wait for a person for ever; it fails the test instead and
  // is cancelled. Tests that expect a dialog install their own handler, which answers first.
  win::ScopedModalHandler unanswered([](QDialog& d) {
    ADD_FAILURE() << "a modal dialog was shown that the test does not answer: "
                  << d.metaObject()->className() << " \"" << d.windowTitle().toStdString()
                  << "\"";
    return int(QDialog::Rejected);
  });
  return RUN_ALL_TESTS();
}
