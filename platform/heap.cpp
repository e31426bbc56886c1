// The heap: malloc with a size header in front of every block, so that the
// total handed out is known exactly whatever the order of frees and resizes.
#include "platform/heap.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#ifndef VEK2_FUZZING
// The header keeps the caller's block aligned like malloc's own blocks.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                       : sizeof(size_t);
void Link(char *) {}
void Unlink(char *) {}
#else
// Fuzzing builds chain every block (size, serial number, previous and next
// block after the size) so that a fuzz target can release what an input
// left behind when it ended through ProgError.
struct Links {
  uint64_t serial;
  char *prev, *next;
};
constexpr size_t kLinks = sizeof(size_t);
constexpr size_t kHeader = (kLinks + sizeof(Links) + alignof(std::max_align_t) - 1) /
                           alignof(std::max_align_t) * alignof(std::max_align_t);
char *newest = nullptr;
uint64_t serials = 0;
Links *LinksOf(char *block) { return reinterpret_cast<Links *>(block + kLinks); }
void Link(char *block) {
  Links *l = LinksOf(block);
  l->prev = nullptr;
  l->next = newest;
  if (newest) LinksOf(newest)->prev = block;
  newest = block;
}
void Unlink(char *block) {
  Links *l = LinksOf(block);
  if (l->prev)
    LinksOf(l->prev)->next = l->next;
  else
    newest = l->next;
  if (l->next) LinksOf(l->next)->prev = l->prev;
}
#endif

struct HeapState {
  bool ready = false;  // the environment has been read
  bool limited = false;
  size_t limit = 0;
  size_t inUse = 0;
};

HeapState heap;

void ReadLimit() {
  if (!heap.ready) HeapReadLimit();
}

// Would a block of size bytes, replacing one of old bytes, stay in the budget?
bool Fits(size_t old, size_t size) {
  ReadLimit();
  if (!heap.limited) return true;
  size_t others = heap.inUse - old;
  return size <= heap.limit && others <= heap.limit - size;
}

char *BlockStart(void *ptr) { return static_cast<char *>(ptr) - kHeader; }

size_t StoredSize(const void *ptr) {
  size_t size;
  std::memcpy(&size, static_cast<const char *>(ptr) - kHeader, sizeof size);
  return size;
}

void *Finish(char *block, size_t size) {
  std::memcpy(block, &size, sizeof size);
  return block + kHeader;
}

}  // namespace

void *HeapAlloc(size_t size) {
  if (size > SIZE_MAX - kHeader || !Fits(0, size)) return nullptr;
  char *block = static_cast<char *>(std::malloc(kHeader + size));
  if (!block) return nullptr;
  heap.inUse += size;
#ifdef VEK2_FUZZING
  LinksOf(block)->serial = serials++;
#endif
  Link(block);
  return Finish(block, size);
}

void *HeapRealloc(void *old, size_t size) {
  if (!old) return HeapAlloc(size);
  size_t oldSize = StoredSize(old);
  if (size > SIZE_MAX - kHeader || !Fits(oldSize, size)) return nullptr;
  Unlink(BlockStart(old));
  char *block = static_cast<char *>(std::realloc(BlockStart(old), kHeader + size));
  if (!block) {
    Link(BlockStart(old));
    return nullptr;
  }
  Link(block);
  heap.inUse = heap.inUse - oldSize + size;
  return Finish(block, size);
}

void HeapFree(void *ptr) {
  if (!ptr) return;
  heap.inUse -= StoredSize(ptr);
  Unlink(BlockStart(ptr));
  std::free(BlockStart(ptr));
}

#ifdef VEK2_FUZZING
uint64_t HeapSerial() { return serials; }

void HeapFreeSince(uint64_t serial) {
  char *block = newest;
  while (block) {
    char *next = LinksOf(block)->next;
    if (LinksOf(block)->serial >= serial) HeapFree(block + kHeader);
    block = next;
  }
}
#endif

void HeapReadLimit() {
  heap.ready = true;
  heap.limited = false;
  const char *text = std::getenv("VEK2_HEAP_LIMIT");
  if (!text || *text < '0' || *text > '9') return;
  char *end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0') return;
  heap.limited = true;
  heap.limit = value > SIZE_MAX ? SIZE_MAX : size_t(value);
}

size_t HeapInUse() { return heap.inUse; }

size_t HeapBlockSize(const void *ptr) { return ptr ? StoredSize(ptr) : 0; }

void HeapSetLimit(size_t bytes) {
  heap.ready = true;
  heap.limited = true;
  heap.limit = bytes;
}

void HeapClearLimit() {
  heap.ready = true;
  heap.limited = false;
}

namespace {

constexpr uint64_t kMaxReported = 0xFFFFFFFFu;

// MemAvailable of /proc/meminfo, else the free pages that sysconf reports.
uint64_t SystemAvailable() {
  if (FILE *f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    if (found) return uint64_t(kb) * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return 0;
  return uint64_t(pages) * uint64_t(pageSize);
}

}  // namespace

uint32_t FreeMemoryBytes() {
  ReadLimit();
  uint64_t free = heap.limited ? uint64_t(heap.limit > heap.inUse ? heap.limit - heap.inUse : 0)
                               : SystemAvailable();
  return uint32_t(free > kMaxReported ? kMaxReported : free);
}
