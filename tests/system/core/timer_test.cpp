#include "system/core/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

std::uint64_t gNow = 0;
std::uint64_t FakeClock() {
  return gNow;
}

// Records its calls and its destruction; its expiry runs what the test gives it.
class Probe : public TmrTimer {
 public:
  Probe(eTmrType type, std::string name, std::vector<std::string>* log)
      : TmrTimer(type), name(std::move(name)), log(log) {}
  ~Probe() override { log->push_back("~" + name); }
  bool TmrExpiry() override {
    log->push_back(name);
    if (deleteSelf) {
      delete this;
      return false;
    }
    return onExpiry ? onExpiry() : false;
  }
  std::string name;
  std::vector<std::string>* log;
  std::function<bool()> onExpiry;
  bool deleteSelf = false;
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = TmrClockSet(FakeClock);
    gNow = 1000;
    ASSERT_TRUE(TmrModuleInit());
  }
  void TearDown() override {
    TmrModuleExit();
    TmrClockSet(previous);
  }
  Probe* Make(eTmrType type, const std::string& name) { return new Probe(type, name, &log); }

  TmrClock previous = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TimerTest, TimedTimerFiresOnceAfterItsDeadlineHasPassed) {
  Probe* t = Make(eTmrTimed, "t");
  EXPECT_EQ(t->TmrIntervalGet(), 1u);
  EXPECT_EQ(t->TmrStateGet(), eTmrStopped);
  t->TmrIntervalSet(10);
  t->TmrStart();
  EXPECT_EQ(TmrPendingCount(), 1);
  EXPECT_TRUE(TmrTimedPending());
  gNow = 1010;  // the deadline itself has not passed yet
  TmrDoTimedTimers();
  EXPECT_TRUE(log.empty());
  gNow = 1011;
  TmrDoTimedTimers();
  EXPECT_EQ(log, Log{"t"});
  EXPECT_EQ(t->TmrStateGet(), eTmrExpired);
  EXPECT_EQ(TmrPendingCount(), 0);
  EXPECT_FALSE(TmrTimedPending());
  gNow = 5000;
  TmrDoIdleTimers();  // an idle pass runs a timed pass too; the timer fired already
  EXPECT_EQ(log, Log{"t"});
}

TEST_F(TimerTest, IntervalZeroFiresOnTheNextMillisecondNotTheSameOne) {
  Probe* t = Make(eTmrTimedAlike, "t");
  t->TmrIntervalSet(0);
  t->TmrStart();  // the start's own pass is within the same millisecond
  TmrDoTimedTimers();
  EXPECT_TRUE(log.empty());
  gNow += 1;
  TmrDoTimedTimers();
  EXPECT_EQ(log, Log{"t"});
}

TEST_F(TimerTest, PendingCountFollowsStartStopExpiryAndDestruction) {
  Probe* t = Make(eTmrTimed, "t");
  struct Step {
    std::function<void()> act;
    int pending;
    eTmrState state;
  };
  const std::vector<Step> steps = {
      {[&] { t->TmrStop(); }, 0, eTmrStopped},  // stopping a stopped timer
      {[&] { t->TmrStart(); }, 1, eTmrRunning},
      {[&] { t->TmrStart(); }, 1, eTmrRunning},  // re-armed, counted once
      {[&] {
         gNow += 5;
         TmrDoTimedTimers();
       },
       0, eTmrExpired},
      {[&] { t->TmrStop(); }, 0, eTmrStopped},  // an expired timer was not counted
      {[&] { t->TmrStart(); }, 1, eTmrRunning},
      {[&] { t->TmrStop(); }, 0, eTmrStopped},
      {[&] { t->TmrStart(); }, 1, eTmrRunning},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(TmrPendingCount(), steps[i].pending) << "step " << i;
    EXPECT_EQ(t->TmrStateGet(), steps[i].state) << "step " << i;
  }
  delete t;  // running: the count falls
  EXPECT_EQ(TmrPendingCount(), 0);
}

TEST_F(TimerTest, IdleTimersRunOnEveryPassNewestFirstAndContinuousOnesKeepIdleGoing) {
  Probe* a = Make(eTmrIdle, "a");
  Probe* b = Make(eTmrContinuousIdle, "b");
  Probe* stopped = Make(eTmrIdle, "stopped");
  TmrDoIdleTimers();
  EXPECT_TRUE(log.empty());  // new timers are stopped
  a->TmrStart();
  b->TmrStart();
  b->TmrStart();
  EXPECT_EQ(TmrContinuousCount(), 1);
  EXPECT_TRUE(TmrContinuousRunning());
  EXPECT_EQ(TmrPendingCount(), 0);  // idle timers are not pending timed work
  TmrDoIdleTimers();
  TmrDoIdleTimers();
  EXPECT_EQ(log, (Log{"b", "a", "b", "a"}));
  EXPECT_EQ(a->TmrStateGet(), eTmrRunning);  // idle timers never expire
  b->TmrStop();
  EXPECT_FALSE(TmrContinuousRunning());
  b->TmrStart();
  delete b;
  EXPECT_FALSE(TmrContinuousRunning());
  (void)stopped;
}

TEST_F(TimerTest, ExpiryReturningTrueDestroysTheTimerAndTheDefaultKeepsIt) {
  Probe* once = Make(eTmrTimed, "once");
  once->onExpiry = [] { return true; };
  TmrTimer* plain = new TmrTimer(eTmrIdle);  // default expiry: kept
  plain->TmrStart();
  once->TmrStart();
  Probe* idle = Make(eTmrIdle, "idle");
  idle->onExpiry = [] { return true; };
  idle->TmrStart();
  gNow += 2;
  TmrDoIdleTimers();
  EXPECT_EQ(log, (Log{"idle", "~idle", "once", "~once"}));
  TmrDoIdleTimers();
  EXPECT_EQ(plain->TmrStateGet(), eTmrRunning);
  delete plain;
}

TEST_F(TimerTest, StartInsideItsOwnExpiryRearmsWithoutANestedPass) {
  Probe* t = Make(eTmrTimed, "t");
  t->TmrIntervalSet(0);
  t->onExpiry = [t] {
    t->TmrStart();  // would fire again at once if the start ran a nested pass
    return false;
  };
  t->TmrStart();
  gNow += 1;
  TmrDoTimedTimers();
  EXPECT_EQ(log, Log{"t"});
  EXPECT_EQ(t->TmrStateGet(), eTmrRunning);
  EXPECT_EQ(TmrPendingCount(), 1);
  gNow += 1;
  TmrDoTimedTimers();
  EXPECT_EQ(log, (Log{"t", "t"}));
}

TEST_F(TimerTest, TimersDestroyedDuringAPassAreNotCalledAndNoneIsCalledTwice) {
  // Queue order (newest first): d, c, b, a.
  Probe* a = Make(eTmrIdle, "a");
  Probe* b = Make(eTmrIdle, "b");
  Probe* c = Make(eTmrIdle, "c");
  Probe* d = Make(eTmrIdle, "d");
  for (Probe* p : {a, b, c, d}) p->TmrStart();
  bool done = false;
  c->onExpiry = [&] {
    if (!done) {
      delete d;  // already visited
      delete b;  // the pass's next one
      done = true;
    }
    return false;
  };
  TmrDoIdleTimers();
  EXPECT_EQ(log, (Log{"d", "c", "~d", "~b", "a"}));
  log.clear();
  a->deleteSelf = true;  // deletes itself and returns false
  TmrDoIdleTimers();
  EXPECT_EQ(log, (Log{"c", "a", "~a"}));
}

TEST_F(TimerTest, ANestedIdlePassThatDestroysTheOuterPassesNextTimerIsSafe) {
  // Queue order: modal, victim, last. The modal timer runs a nested pass (as a modal loop would),
  // in which the victim destroys the last timer, which the outer pass would visit next but one.
  Probe* last = Make(eTmrIdle, "last");
  Probe* victim = Make(eTmrIdle, "victim");
  Probe* modal = Make(eTmrIdle, "modal");
  for (Probe* p : {last, victim, modal}) p->TmrStart();
  bool nested = false;
  modal->onExpiry = [&] {
    if (!nested) {
      nested = true;
      TmrDoIdleTimers();
    }
    return false;
  };
  victim->onExpiry = [&] {
    if (last) delete last;
    last = nullptr;
    return true;  // and itself
  };
  TmrDoIdleTimers();
  EXPECT_EQ(log, (Log{"modal", "modal", "victim", "~last", "~victim"}));
}

TEST_F(TimerTest, ADeadlineAcrossTheClockWrapDoesNotFireEarly) {
  gNow = std::numeric_limits<std::uint64_t>::max() - 5;
  Probe* t = Make(eTmrTimed, "t");
  t->TmrIntervalSet(10);
  t->TmrStart();  // the deadline wraps to 4
  gNow = std::numeric_limits<std::uint64_t>::max();
  TmrDoTimedTimers();
  EXPECT_TRUE(log.empty());
  gNow = 4;
  TmrDoTimedTimers();
  EXPECT_TRUE(log.empty());
  gNow = 5;
  TmrDoTimedTimers();
  EXPECT_EQ(log, Log{"t"});
}

TEST_F(TimerTest, ModuleExitDestroysRemainingTimersWithoutCallingAnyExpiry) {
  // Two timed timers are due: destroying the first must not run a pass that fires the second.
  Probe* first = Make(eTmrTimed, "first");
  Probe* second = Make(eTmrTimed, "second");
  Probe* cont = Make(eTmrContinuousIdle, "cont");
  for (Probe* p : {first, second, cont}) {
    p->TmrIntervalSet(0);
    p->TmrStart();
    p->onExpiry = [] {
      ADD_FAILURE() << "no expiry during exit";
      return false;
    };
  }
  gNow += 10;
  TmrModuleExit();
  EXPECT_EQ(TmrPendingCount(), 0);
  EXPECT_EQ(TmrContinuousCount(), 0);
  EXPECT_EQ(log, (Log{"~second", "~first", "~cont"}));
  // The queues come back for timers made later.
  ASSERT_TRUE(TmrModuleInit());
  Probe* later = Make(eTmrIdle, "later");
  later->TmrStart();
  TmrDoIdleTimers();
  EXPECT_EQ(log.back(), "later");
}

TEST_F(TimerTest, SerialNumbersCountUp) {
  Probe* a = Make(eTmrIdle, "a");
  Probe* b = Make(eTmrTimed, "b");
  EXPECT_EQ(static_cast<USHORT>(a->TmrSerialGet() + 1), b->TmrSerialGet());
}

}  // namespace
