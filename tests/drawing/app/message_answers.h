#pragma once
// Scripted answers for the message boxes a test's modal handler meets.
#include <QMessageBox>
#include <deque>

#include "platform/win/modal.h"

namespace tarvo {

// The button that gives the next scripted answer (IDYES, IDNO, IDOK, anything else Cancel), and
// takes it from the queue; OK when none is left.
inline int NextMessageBoxButton(std::deque<int>& answers) {
  if (answers.empty()) return int(QMessageBox::Ok);
  const int a = answers.front();
  answers.pop_front();
  return a == win::IDYES  ? int(QMessageBox::Yes)
         : a == win::IDNO ? int(QMessageBox::No)
         : a == win::IDOK ? int(QMessageBox::Ok)
                          : int(QMessageBox::Cancel);
}

}  // namespace tarvo
