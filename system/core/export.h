#pragma once
// Marks what libSystem.so exports. Everything else in the library is hidden, so modules can only
// reach the interface that carries this mark.
#define LQ_API __attribute__((visibility("default")))
