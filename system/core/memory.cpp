/*
 * Passes allocation and release straight to the C library's heap.
 */
#include "system/core/memory.h"

#include <cstdlib>

void* SysMemAlloc(unsigned size) {
  return std::malloc(size);
}

void SysMemFree(void* memory) {
  std::free(memory);
}
