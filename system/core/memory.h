#pragma once
// The library's heap for modules: memory a module gets with SysMemAlloc must go back through
// SysMemFree (and nothing else).

#include "system/core/export.h"

LQ_API void* SysMemAlloc(unsigned size);
LQ_API void SysMemFree(void* memory);
