// The heap behind the allocator. VEK2_HEAP_LIMIT=BYTES makes any request that
// would take the total handed out beyond BYTES fail, so that swapping and the
// out-of-memory ends are real on a machine with plenty of memory.
#pragma once

#include <cstddef>
#include <cstdint>

void *HeapAlloc(size_t size);               // null on failure
void *HeapRealloc(void *old, size_t size);  // null on failure; old is kept
void HeapFree(void *ptr);

// Free memory for the editor's info bar: the remaining budget under
// VEK2_HEAP_LIMIT, else what the system reports as available, capped at
// 2^32 - 1.
uint32_t FreeMemoryBytes();

// Bytes handed out and not yet given back (the sizes asked for).
size_t HeapInUse();
// Size of a block as last asked for; 0 for null.
size_t HeapBlockSize(const void *ptr);
// The limit comes from VEK2_HEAP_LIMIT (a decimal number of bytes; anything
// else means none) when the heap is first used; these replace it.
void HeapReadLimit();
void HeapSetLimit(size_t bytes);
void HeapClearLimit();

#ifdef VEK2_FUZZING
// Fuzzing builds: the serial number the next block will get, and the release
// of every block still held that was handed out at or after such a number.
uint64_t HeapSerial();
void HeapFreeSince(uint64_t serial);
#endif
