/*
 * Drives the timer and the shared application object through real event loops and checks which
 * handlers run. Each test counts calls in local variables that its handlers capture by reference.
 * As the application object outlives a test, handlers set on it are emptied or put back before the
 * test ends.
 */
#include "platform/vcl/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "platform/vcl/timer.h"
#include "platform/win/modal.h"

namespace {

// Runs an event loop, which waits for events between them as the program's loop does.
void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(Timer, FiresOnlyWhileEnabledWithAnIntervalAboveZero) {
  int ticks = 0;
  vcl::TTimer timer(10, false);
  timer.OnTimer = [&] { ++ticks; };
  RunEventsFor(40);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer.Running());
  // Enabling and interval are separate conditions: enabled with 0 stays stopped, and the later
  // change to 5 starts the timer without enabling it again.
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running());  // an interval of 0 never fires
  RunEventsFor(40);
  EXPECT_EQ(ticks, 0);
  timer.SetInterval(5);
  EXPECT_TRUE(timer.Running());
  RunEventsFor(60);
  EXPECT_GT(ticks, 1);
  timer.SetEnabled(false);
  const int stopped = ticks;
  RunEventsFor(30);
  EXPECT_EQ(ticks, stopped);
}

TEST(Application, IdleHandlerRunsWhenTheLoopWaitsAndCanBeGivenUp) {
  int idle = 0;
  vcl::Application().OnIdle = [&] { ++idle; };
  RunEventsFor(30);
  EXPECT_GT(idle, 0);
  // The handler refers to a local of this test, so it must not stay on the shared object after the
  // test returns.
  vcl::Application().OnIdle = {};
  const int before = idle;
  RunEventsFor(30);
  EXPECT_EQ(idle, before);
}

TEST(Application, HelpRequestsGoToTheMainWindowAndAMissingFileIsSaidPlainly) {
  vcl::TApplication& app = vcl::Application();
  EXPECT_FALSE(app.SendContextHelp(5))  // no main window has taken the requests
      << "a handler is left over";
  int got = 0;
  app.OnContextHelp = [&](int id) { got = id; };
  EXPECT_TRUE(app.SendContextHelp(5900));
  EXPECT_EQ(got, 5900);
  app.OnContextHelp = {};

  std::string shown;
  // Answers the message box in the user's place, so the call does not wait for a click, and keeps
  // its text for the comparison below.
  win::ScopedModalHandler h([&](QDialog& d) {
    shown = win::MessageBoxText(d);
    return int(QMessageBox::Ok);
  });
  bool launched = false;
  auto launch = app.Launch;
  // The assignment both notes the call and returns true, so a launch would look successful; only
  // the flag shows that none was tried.
  app.Launch = [&](const std::string&, const std::vector<std::string>&) { return launched = true; };
  app.HelpFile = "/no/such/folder/HELP.CHM";
  app.HelpMissingText = "Missing: %1.";
  EXPECT_FALSE(app.HelpTopic(42));
  EXPECT_EQ(shown, "Missing: /no/such/folder/HELP.CHM.");
  EXPECT_FALSE(launched);
  app.HelpFile = "/tmp";  // a folder is no help file either
  EXPECT_FALSE(app.HelpContents());
  EXPECT_FALSE(launched);
  app.Launch = launch;
}

}  // namespace
