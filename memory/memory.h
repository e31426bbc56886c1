// Allocation that never returns failure: when the heap runs short the level
// arrays are swapped out to disk and the request is tried once more; if that
// does not help either, the program ends with an out-of-memory message.
// Requests of 1024 bytes or more are rounded up to a multiple of 4096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

void *GetMemory(size_t size);
void *ResizeMemory(void *old, size_t size);
void FreeMemory(void *ptr);
void *GetFarMemory(size_t size);
void *ResizeFarMemory(void *old, size_t size);
void FreeFarMemory(void *ptr);
