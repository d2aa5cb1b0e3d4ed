/*
 * Keeps a two-level list, topics by key pair and subscribers within each topic, and delivers
 * events by walking it. Removal takes two steps: clearing a mask to 0 retires a subscriber at
 * once, and Sweep unlinks it when no delivery is running. Callbacks may therefore change the
 * registry while NotPerform is still walking its lists.
 */
#include "system/core/notify.h"

#include <new>

#include "system/core/seams.h"

namespace {

USHORT g_serial = 0;

bool Wild(LONG a, LONG b) {
  return a == b || a == 0 || b == 0;
}

bool WildSubscriber(NotCallback a, std::uintptr_t ua, NotCallback b, std::uintptr_t ub) {
  return (a == b || a == nullptr || b == nullptr) && (ua == ub || ua == 0 || ub == 0);
}

}  // namespace

NotNotify::NotNotify() : serial_(++g_serial) {}

NotNotify::~NotNotify() = default;

// Keys compare exactly here, so a 0 is stored as a key of its own and acts as a wildcard later,
// when events are matched.
bool NotNotify::NotAttach(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask) {
  if (mask == 0 || callback == nullptr) return false;
  try {
    Topic* topic = nullptr;
    for (Topic& t : topics_) {
      if (t.k1 == k1 && t.k2 == k2) {
        topic = &t;
        break;
      }
    }
    if (topic == nullptr) topic = &topics_.emplace_back(Topic{k1, k2, {}});
    for (Subscriber& s : topic->subscribers) {
      if (s.callback == callback && s.user == user) {
        s.mask |= mask;
        return true;
      }
    }
    // A subscriber added by a running callback is marked fresh, so the walk in progress, which may
    // still reach the list's new tail, passes over it.
    topic->subscribers.push_back(Subscriber{callback, user, mask, performing_ > 0});
    return true;
  } catch (const std::bad_alloc&) {
    Sweep();  // a topic made for nothing goes
    return false;
  }
}

bool NotNotify::NotExists(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask) {
  for (const Topic& t : topics_) {
    if (!Wild(t.k1, k1) || !Wild(t.k2, k2)) continue;
    for (const Subscriber& s : t.subscribers) {
      if ((s.mask & mask) != 0 && WildSubscriber(s.callback, s.user, callback, user)) return true;
    }
  }
  return false;
}

// Only callback and user are wildcards: keys (0, 7) reach the topic stored as (0, 7), not (3, 7).
void NotNotify::NotDetach(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask) {
  for (Topic& t : topics_) {
    if (t.k1 != k1 || t.k2 != k2) continue;
    for (Subscriber& s : t.subscribers) {
      if (WildSubscriber(s.callback, s.user, callback, user)) s.mask &= ~mask;
    }
  }
  Sweep();
}

void NotNotify::NotPerform(LONG k1, LONG k2, ULONG mask, std::uintptr_t data) {
  // A count rather than a flag, because callbacks may perform again and only the outermost call
  // may sweep.
  ++performing_;
  for (Topic& t : topics_) {
    if (!Wild(t.k1, k1) || !Wild(t.k2, k2)) continue;
    // An event (5, 7) reaching topic (0, 7) is reported as (5, 7).
    const LONG key1 = t.k1 != 0 ? t.k1 : k1;
    const LONG key2 = t.k2 != 0 ? t.k2 : k2;
    for (Subscriber& s : t.subscribers) {
      const ULONG bits = s.mask & mask;
      if (bits == 0 || s.fresh) continue;
      if (!s.callback(key1, key2, s.user, bits, data)) s.mask = 0;
    }
  }
  --performing_;
  Sweep();
}

void NotNotify::Sweep() {
  if (performing_ > 0) return;
  for (auto t = topics_.begin(); t != topics_.end();) {
    // The predicate also clears fresh, which makes survivors callable from the next perform.
    t->subscribers.remove_if([](Subscriber& s) {
      s.fresh = false;
      return s.mask == 0;
    });
    t = t->subscribers.empty() ? topics_.erase(t) : std::next(t);
  }
}

bool NotModuleInit() {
  ModuleTracef("Not", "NotModuleInit");
  return true;
}

void NotModuleExit() {
  ModuleTracef("Not", "NotModuleExit");
}
