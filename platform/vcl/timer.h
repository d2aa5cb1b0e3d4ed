#pragma once
#include <QTimer>
#include <functional>

namespace vcl {

// The class library's timer: an interval in milliseconds, an enabled switch and an OnTimer
// handler. It fires only while enabled with an interval above 0 (an interval of 0 never fires),
// and setting the interval of a running timer starts its period again.
class TTimer {
 public:
  explicit TTimer(unsigned interval = 1000, bool enabled = true);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  // Whether a tick is pending (enabled, interval above 0).
  bool Running() const { return timer_.isActive(); }

  std::function<void()> OnTimer;

 private:
  void Update();

  QTimer timer_;
  unsigned interval_;
  bool enabled_;
};

}  // namespace vcl
