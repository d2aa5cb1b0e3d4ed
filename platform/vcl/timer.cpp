/*
 * Runs OnTimer from a QTimer; the constructor and setters store the state, then Update stops the
 * timer and restarts it if it should run.
 */
#include "platform/vcl/timer.h"

#include <algorithm>
#include <climits>

namespace vcl {

TTimer::TTimer(unsigned interval, bool enabled) : interval_(interval), enabled_(enabled) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (OnTimer) OnTimer();
  });
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  // Setting the same interval leaves the current period undisturbed.
  if (interval_ == ms) return;
  interval_ = ms;
  Update();
}

void TTimer::Update() {
  timer_.stop();
  // QTimer takes an int, so longer intervals are capped at INT_MAX.
  if (enabled_ && interval_ > 0) timer_.start(int(std::min<unsigned>(interval_, INT_MAX)));
}

}  // namespace vcl
