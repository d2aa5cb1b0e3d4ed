#pragma once
// The profiler: configured from section "prf" of the settings file ("file" names the report,
// empty disables profiling; "start"; "stack" call-stack entries, default 25; "store" function
// entries, default 200, rounded down to a multiple of 32 plus 32), it writes a report file at exit
// with the problems it met. The library offers no way to record function entries, so the
// report's function tables stay empty.

#include <cstddef>
#include <string>

// Module routines, run by the module host. Both answer true / do their work whatever happens;
// problems become messages of the report.
bool PrfModuleInit();
void PrfModuleExit();

// For tests: the state the init built.
bool PrfEnabled();
std::size_t PrfStackSize();
std::size_t PrfStoreSize();
// The messages kept (at most 8 of at most 71 characters).
std::size_t PrfMessageCount();
std::string PrfMessageGet(std::size_t index);
