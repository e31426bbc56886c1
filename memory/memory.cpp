// Allocation that never returns failure.
#include "memory/memory.h"

#include <cstdint>

#include "memory/swapmem.h"
#include "platform/heap.h"
#include "platform/services.h"

namespace {

// Sizes of 1024 bytes and more go up to the next multiple of 4096, which
// keeps the heap from splitting into pieces too small for the level arrays.
// Returns false when the rounded size cannot be represented.
bool RoundSize(size_t *size) {
  if (*size < 1024) return true;
  if (*size > SIZE_MAX - 4095) return false;
  *size = (*size + 4095) & ~size_t(4095);
  return true;
}

// Null when the heap stays short even after the level arrays moved out;
// *size is then the rounded size that was asked for.
void *Allocate(size_t *size) {
  if (!RoundSize(size)) return nullptr;
  void *p = HeapAlloc(*size);
  if (!p) {
    FreeSomeMemory();
    p = HeapAlloc(*size);
  }
  return p;
}

void *Reallocate(void *old, size_t *size) {
  if (!RoundSize(size)) return nullptr;
  void *p = HeapRealloc(old, *size);
  if (!p) {
    // The block being resized may be a level array itself: it stays where it
    // is while the others move out.
    FreeSomeMemoryKeeping(old);
    p = HeapRealloc(old, *size);
  }
  return p;
}

}  // namespace

void *GetMemory(size_t size) {
  void *p = Allocate(&size);
  if (!p) ProgError("out of memory (cannot allocate %zu bytes)", size);
  return p;
}

void *ResizeMemory(void *old, size_t size) {
  void *p = Reallocate(old, &size);
  if (!p) ProgError("out of memory (cannot reallocate %zu bytes)", size);
  return p;
}

void FreeMemory(void *ptr) { HeapFree(ptr); }

void *GetFarMemory(size_t size) {
  void *p = Allocate(&size);
  if (!p) ProgError("out of memory (cannot allocate %zu far bytes)", size);
  return p;
}

void *ResizeFarMemory(void *old, size_t size) {
  void *p = Reallocate(old, &size);
  if (!p) ProgError("out of memory (cannot reallocate %zu far bytes)", size);
  return p;
}

void FreeFarMemory(void *ptr) { HeapFree(ptr); }
