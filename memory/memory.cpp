// Placeholder allocator until allocation and swapping land.
#include "memory/memory.h"

#include <cstdlib>

#include "shell/vek2.h"

void *GetMemory(size_t size) {
  void *p = std::malloc(size ? size : 1);
  if (!p) ProgError("out of memory (cannot allocate %zu bytes)", size);
  return p;
}

void *ResizeMemory(void *old, size_t size) {
  void *p = std::realloc(old, size ? size : 1);
  if (!p) ProgError("out of memory (cannot reallocate %zu bytes)", size);
  return p;
}

void FreeMemory(void *ptr) { std::free(ptr); }
void *GetFarMemory(size_t size) { return GetMemory(size); }
void *ResizeFarMemory(void *old, size_t size) { return ResizeMemory(old, size); }
void FreeFarMemory(void *ptr) { std::free(ptr); }
