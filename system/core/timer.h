#pragma once
// Timers without system timers: the application's idle processing runs the passes. Timed timers
// fire once their interval has passed (once per start), idle timers are called on every idle pass,
// and a running continuous idle timer keeps the idle phase going.
//
// Times are 64-bit milliseconds of a monotonic clock, and deadlines are compared by the sign of
// their difference, so no wrap of the clock makes a timer fire early. The number of running timed
// timers is atomic: the idle-ping thread reads it while the user-interface thread changes it.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/list.h"
#include "system/core/types.h"

enum eTmrType : int {
  eTmrTimed = 0,
  eTmrTimedAlike = 1,  // the same as eTmrTimed
  eTmrIdle = 2,
  eTmrContinuousIdle = 3,
};

enum eTmrState : int {
  eTmrRunning = 0,
  eTmrStopped = 1,
  eTmrExpired = 2,  // a timed timer that fired and has not been started again
};

// One timed pass: every running timed timer whose deadline has passed expires (its count falls)
// and gets TmrExpiry. Returns at once when called from inside a timed pass.
LQ_API void TmrDoTimedTimers();
// One idle pass (every running idle timer gets TmrExpiry), then a timed pass.
LQ_API void TmrDoIdleTimers();
// Milliseconds of the timers' clock (since system start, unless a test installed its own clock).
LQ_API std::uint64_t TmrElapse();

class LQ_API TmrTimer : public DoubleListElement {
 public:
  // Stopped, interval 1; joins the head of the idle queue (idle types) or the timed queue.
  explicit TmrTimer(eTmrType type);
  TmrTimer(const TmrTimer&) = delete;
  TmrTimer& operator=(const TmrTimer&) = delete;
  // Leaves its queue and the counts; for a timed timer a timed pass follows (none during exit).
  ~TmrTimer() override;

  // Running. Timed: the deadline is now plus the interval, then a timed pass.
  virtual void TmrStart();
  // Stopped. Timed: a timed pass runs (this timer no longer takes part in it).
  virtual void TmrStop();
  // Takes effect at the next start.
  virtual void TmrIntervalSet(ULONG milliseconds);
  virtual ULONG TmrIntervalGet();
  // Called when the timer fires; true makes the library remove and destroy the timer. A timer may
  // also delete itself here and return false. Default: false.
  virtual bool TmrExpiry();

  eTmrType TmrTypeGet() const { return type_; }
  eTmrState TmrStateGet() const { return state_; }
  USHORT TmrSerialGet() const { return serial_; }
  std::uint64_t TmrDeadlineGet() const { return deadline_; }

 private:
  bool Timed() const { return type_ == eTmrTimed || type_ == eTmrTimedAlike; }

  USHORT serial_;
  eTmrType type_;
  ULONG interval_ = 1;
  std::uint64_t deadline_ = 0;
  eTmrState state_ = eTmrStopped;

  friend void TmrDoTimedTimers();
  friend void TmrDoIdleTimers();
};

// Not exported: the module host starts and ends the module, and the application's idle processing
// and the idle-ping thread ask the queries.
//
// Makes sure both queues exist (they are also made on first use); false when one cannot be made.
bool TmrModuleInit();
// Destroys the timers still in the queues (no expiry runs, no pass) and the queues.
void TmrModuleExit();
// Whether a timed timer is running: the idle-ping thread wakes the loop while it is. Safe from any
// thread.
bool TmrTimedPending();
int TmrPendingCount();
// Whether a continuous idle timer is running: Idle answers nonzero while it is.
bool TmrContinuousRunning();
int TmrContinuousCount();

// The clock, for tests: returns the previous one; null restores the monotonic clock.
using TmrClock = std::uint64_t (*)();
TmrClock TmrClockSet(TmrClock clock);
