#include "system/core/timer.h"

#include <time.h>

#include <atomic>
#include <new>

#include "system/core/seams.h"
#include "system/core/trace.h"

namespace {

// Where a pass stands. A timer that is destroyed while a pass runs moves every cursor that points
// at it on to its successor, and clears `current` when it is the one being called, so a pass never
// touches a dead timer and never starts over (no timer is called twice in one pass). Passes can
// nest (an idle timer that runs a modal loop), hence a chain.
struct PassCursor {
  TmrTimer* next = nullptr;
  TmrTimer* current = nullptr;
  PassCursor* outer = nullptr;
};

DoubleList* gTimed = nullptr;
DoubleList* gIdle = nullptr;
std::atomic<int> gPending{0};
int gContinuous = 0;
bool gTimedPassRunning = false;
bool gExiting = false;
PassCursor* gCursors = nullptr;
USHORT gSerial = 0;
TmrClock gClock = nullptr;

DoubleList* Queue(bool timed, bool create) {
  DoubleList*& q = timed ? gTimed : gIdle;
  if (!q && create) q = new (std::nothrow) DoubleList;
  return q;
}

TmrTimer* Successor(DoubleList* q, TmrTimer* t) {
  q->GoTo(t);
  return static_cast<TmrTimer*>(q->Next());
}

TmrTimer* Head(DoubleList* q) {
  return static_cast<TmrTimer*>(q->First());
}

// Takes the timer out of its queue, moving the cursors of running passes past it first.
void Unlink(DoubleList* q, TmrTimer* t) {
  if (!q) return;
  for (PassCursor* c = gCursors; c; c = c->outer) {
    if (c->current == t) c->current = nullptr;
    // A cursor only ever points at a member of the queue, so the successor can be found.
    if (c->next == t) c->next = Successor(q, t);
  }
  q->Detach(t);
}

class CursorScope {
 public:
  explicit CursorScope(TmrTimer* first) {
    cursor.next = first;
    cursor.outer = gCursors;
    gCursors = &cursor;
  }
  ~CursorScope() { gCursors = cursor.outer; }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;

  PassCursor cursor;
};

std::uint64_t MonotonicMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// Calls the timer; true from it removes and destroys the timer unless it already destroyed itself.
void Fire(DoubleList* q, PassCursor& cursor, TmrTimer* t) {
  cursor.current = t;
  const bool destroy = t->TmrExpiry();
  if (destroy && cursor.current == t) {
    Unlink(q, t);
    delete t;
  }
  cursor.current = nullptr;
}

}  // namespace

TmrTimer::TmrTimer(eTmrType type) : serial_(gSerial++), type_(type) {
  if (DoubleList* q = Queue(Timed(), true)) q->AttachAtHead(this);
}

TmrTimer::~TmrTimer() {
  Unlink(Queue(Timed(), false), this);
  if (state_ == eTmrRunning) {
    if (type_ == eTmrContinuousIdle) --gContinuous;
    if (Timed()) gPending.fetch_sub(1, std::memory_order_relaxed);
  }
  if (Timed()) TmrDoTimedTimers();
}

void TmrTimer::TmrStart() {
  const bool wasRunning = state_ == eTmrRunning;
  state_ = eTmrRunning;
  if (Timed()) {
    deadline_ = TmrElapse() + interval_;
    if (!wasRunning) gPending.fetch_add(1, std::memory_order_relaxed);
    TmrDoTimedTimers();
  } else if (type_ == eTmrContinuousIdle && !wasRunning) {
    ++gContinuous;
  }
}

void TmrTimer::TmrStop() {
  const bool wasRunning = state_ == eTmrRunning;
  state_ = eTmrStopped;
  if (Timed()) {
    // The count falls before the pass: an expiry in the pass may destroy this timer.
    if (wasRunning) gPending.fetch_sub(1, std::memory_order_relaxed);
    TmrDoTimedTimers();
  } else if (type_ == eTmrContinuousIdle && wasRunning) {
    --gContinuous;
  }
}

void TmrTimer::TmrIntervalSet(ULONG milliseconds) {
  interval_ = milliseconds;
}

ULONG TmrTimer::TmrIntervalGet() {
  return interval_;
}

bool TmrTimer::TmrExpiry() {
  return false;
}

void TmrDoTimedTimers() {
  DoubleList* q = Queue(true, false);
  if (!q || gTimedPassRunning || gExiting) return;
  struct Mark {
    Mark() { gTimedPassRunning = true; }
    ~Mark() { gTimedPassRunning = false; }
  } mark;
  const std::uint64_t now = TmrElapse();
  CursorScope scope(Head(q));
  PassCursor& c = scope.cursor;
  while (TmrTimer* t = c.next) {
    c.next = Successor(q, t);
    // The deadline must lie in the past; the sign of the difference survives a wrap of the clock.
    if (t->state_ != eTmrRunning || static_cast<std::int64_t>(now - t->deadline_) <= 0) continue;
    t->state_ = eTmrExpired;
    gPending.fetch_sub(1, std::memory_order_relaxed);
    Fire(q, c, t);
  }
}

void TmrDoIdleTimers() {
  DoubleList* q = Queue(false, false);
  if (q && !gExiting) {
    CursorScope scope(Head(q));
    PassCursor& c = scope.cursor;
    while (TmrTimer* t = c.next) {
      c.next = Successor(q, t);
      if (t->state_ == eTmrRunning) Fire(q, c, t);
    }
  }
  TmrDoTimedTimers();
}

std::uint64_t TmrElapse() {
  return gClock ? gClock() : MonotonicMilliseconds();
}

bool TmrModuleInit() {
  if (!Queue(true, true)) {
    ModuleTracef("Tmr", "TmrModuleInit unable to allocate timed timer queue");
    return false;
  }
  if (!Queue(false, true)) {
    ModuleTracef("Tmr", "TmrModuleInit unable to allocate idle timer queue");
    return false;
  }
  return true;
}

void TmrModuleExit() {
  // Destroying a timer runs no pass now: expiries of other timers (windows) must not run while
  // the queues are being torn down. The list detaches each timer before deleting it.
  gExiting = true;
  for (PassCursor* c = gCursors; c; c = c->outer) {
    c->next = nullptr;
    c->current = nullptr;
  }
  try {
    for (DoubleList** q : {&gTimed, &gIdle}) {
      if (!*q) continue;
      (*q)->DestroyAll();
      delete *q;
      *q = nullptr;
    }
  } catch (...) {
    TraceException("Exception in TmrExit");
  }
  gPending.store(0, std::memory_order_relaxed);
  gContinuous = 0;
  gExiting = false;
}

bool TmrTimedPending() {
  return gPending.load(std::memory_order_relaxed) > 0;
}

int TmrPendingCount() {
  return gPending.load(std::memory_order_relaxed);
}

bool TmrContinuousRunning() {
  return gContinuous > 0;
}

int TmrContinuousCount() {
  return gContinuous;
}

TmrClock TmrClockSet(TmrClock clock) {
  TmrClock previous = gClock;
  gClock = clock;
  return previous;
}
