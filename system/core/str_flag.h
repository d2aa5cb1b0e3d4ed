#pragma once
// The strings' truncation flag, for the library's own string code. Process-wide as the interface
// defines it; atomic so that a worker thread touching it is no data race.

#include <atomic>

extern std::atomic<bool> gStrStringError;

inline void StrFlagSet(bool lost) {
  gStrStringError.store(lost, std::memory_order_relaxed);
}
