#pragma once
// A registry of callbacks through which modules tell each other about events. Subscribers attach
// a callback for an event key of two longs and a mask of event-kind bits; a sender performs an
// event on a key with a mask and a data value.
//
// Matching: exact compares for equality; wildcard also accepts a pair in which either side is 0
// (a null callback).

#include <cstdint>
#include <list>

#include "system/core/export.h"
#include "system/core/types.h"

// Key 1, key 2, the subscriber's user value, the mask bits that matched, the event data. False
// removes the subscriber.
using NotCallback = bool (*)(LONG key1, LONG key2, std::uintptr_t user, ULONG bits,
                             std::uintptr_t data);

class LQ_API NotNotify {
 public:
  NotNotify();
  NotNotify(const NotNotify&) = delete;
  NotNotify& operator=(const NotNotify&) = delete;
  // Destroys all topics and subscribers; no callback is called.
  virtual ~NotNotify();

  // ORs the mask into the subscriber (callback, user) of the topic (k1, k2), making topic and
  // subscriber (in order of attachment) when they are new. False for a mask of 0, a null callback
  // or no memory.
  virtual bool NotAttach(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask);
  // Some topic matching (k1, k2) by wildcard has a subscriber matching (callback, user) by
  // wildcard whose mask shares a bit with the mask.
  virtual bool NotExists(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask);
  // In the topic (k1, k2), every subscriber matching (callback, user) by wildcard loses the mask's
  // bits; a subscriber left without bits goes, and so does a topic left without subscribers.
  virtual void NotDetach(LONG k1, LONG k2, NotCallback callback, std::uintptr_t user, ULONG mask);
  // Calls, in order of attachment, every subscriber sharing bits with the mask in every topic
  // matching (k1, k2) by wildcard, with the topic's keys (a key of 0 replaced by the caller's).
  // Callbacks may attach, detach and perform on this registry (not destroy it): subscribers that
  // go are skipped from then on and removed when the outermost perform ends; subscribers attached
  // during a perform are first called by the next one.
  virtual void NotPerform(LONG k1, LONG k2, ULONG mask, std::uintptr_t data);

 private:
  struct Subscriber {
    NotCallback callback;
    std::uintptr_t user;
    ULONG mask;
    bool fresh;  // attached during a perform
  };
  struct Topic {
    LONG k1;
    LONG k2;
    std::list<Subscriber> subscribers;
  };

  LQ_HIDDEN void Sweep();

  // Lists whose places survive insertion and the deferred removal while callbacks run.
  std::list<Topic> topics_;
  int performing_ = 0;
  USHORT serial_;
};

// Module routines: the library keeps no registry of its own, so both only trace.
bool NotModuleInit();
void NotModuleExit();
