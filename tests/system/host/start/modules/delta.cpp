// Delta: timers. A timed timer that only the idle-ping thread can bring to expiry (nothing else
// wakes the loop before the test closes the frame), and a continuous idle timer that keeps the
// idle phase going for three calls.
#include "common.h"
#include "system/core/timer.h"

namespace {

class Timed : public TmrTimer {
 public:
  Timed() : TmrTimer(eTmrTimed) {}
  bool TmrExpiry() override {
    Log("delta", "timer fired");
    return true;
  }
};

class Continuous : public TmrTimer {
 public:
  Continuous() : TmrTimer(eTmrContinuousIdle) {}
  bool TmrExpiry() override {
    if (++calls_ < 3) return false;
    Log("delta", "continuous done");
    TmrStop();
    return true;
  }

 private:
  int calls_ = 0;
};

class Delta : public LoggingModule {
 public:
  explicit Delta(eTskKovaModule& status) : LoggingModule(status, "delta", true) {}
  void TskWakeUp() override {
    LoggingModule::TskWakeUp();
    auto* t = new Timed;
    t->TmrIntervalSet(120);
    t->TmrStart();
    (new Continuous)->TmrStart();
  }
};

}  // namespace

TSK_KOVA_MAIN(status, module) {
  *module = new Delta(status);
}
