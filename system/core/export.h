#pragma once
// Marks what libSystem.so exports. Everything else in the library is hidden, so modules can only
// reach the interface that carries this mark.
#define LQ_API __attribute__((visibility("default")))
// A member of an LQ_API class that stays inside the library (a class's mark covers all its
// members, private ones too).
#define LQ_HIDDEN __attribute__((visibility("hidden")))
