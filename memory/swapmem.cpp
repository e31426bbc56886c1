// Swapping of the level's object arrays to temporary files.
#include "memory/swapmem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "memory/memory.h"
#include "platform/tempfile.h"
#include "platform/services.h"

int16_t NeedThings = 0, NeedLineDefs = 0, NeedSideDefs = 0, NeedVertexes = 0, NeedSectors = 0;
char ThingsH[SWAP_NAME_SIZE] = "...";
char LineDefsH[SWAP_NAME_SIZE] = "...";
char SideDefsH[SWAP_NAME_SIZE] = "...";
char VertexesH[SWAP_NAME_SIZE] = "...";
char SectorsH[SWAP_NAME_SIZE] = "...";

namespace {

// The five arrays, in the order in which they are brought in.
enum { THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SECTORS, NUM_ARRAYS };

struct SwapSlot {
  int16_t *need;
  char *name;
};

const SwapSlot slots[NUM_ARRAYS] = {
    {&NeedThings, ThingsH},     {&NeedLineDefs, LineDefsH}, {&NeedSideDefs, SideDefsH},
    {&NeedVertexes, VertexesH}, {&NeedSectors, SectorsH},
};

// The arrays themselves, as the level registered them; none before that.
SwapArray arrays[NUM_ARRAYS] = {};

void *ArrayOf(int i) { return arrays[i].get ? arrays[i].get() : nullptr; }

void SetArray(int i, void *p) { arrays[i].set(p); }

int16_t CountOf(int i) { return arrays[i].count ? *arrays[i].count : 0; }

size_t ArrayBytes(int i) { return size_t(CountOf(i)) * arrays[i].recordSize; }

bool SwappedOut(const char *name) { return std::strcmp(name, "...") != 0; }

void ClearName(char *name) { std::strcpy(name, "..."); }

// The open swap file of each array that is swapped out, by its swap-name
// text. The files have no names on disk (they are unlinked as soon as they
// are created), so they go when they are closed or the program ends in
// whatever way, and never need cleaning up.
std::map<const char *, FILE *> streams;

FILE *TakeStream(const char *swapName) {
  auto it = streams.find(swapName);
  if (it == streams.end()) return nullptr;
  FILE *file = it->second;
  streams.erase(it);
  return file;
}

// Set while the arrays are being moved out and back in. An allocation made
// meanwhile (to bring a needed array back) that runs short finds nothing more
// to free: every array is out already, so it ends with the out-of-memory
// message instead of swapping again and again.
bool freeing = false;

}  // namespace

void RegisterSwapArray(int slot, const SwapArray &array) {
  if (slot < 0 || slot >= NUM_ARRAYS) ProgError("bad swap array slot %d (BUG!)", slot);
  arrays[slot] = array;
}

void InitSwap() {
  for (const SwapSlot &s : slots) {
    ClearName(s.name);
    *s.need = 0;
  }
}

void ObjectsNeeded(int objtype, ...) {
  for (const SwapSlot &s : slots) *s.need = 0;
  va_list args;
  va_start(args, objtype);
  for (int code = objtype; code > 0; code = va_arg(args, int))
    for (int i = 0; i < NUM_ARRAYS; i++)
      if (arrays[i].get && arrays[i].objtype == code) *slots[i].need = 1;
  va_end(args);
  SwapInObjects();
}

void SwapInObjects() {
  for (int i = 0; i < NUM_ARRAYS; i++) {
    const SwapSlot &s = slots[i];
    if (*s.need && CountOf(i) > 0 && !ArrayOf(i)) SetArray(i, SwapIn(s.name, ArrayBytes(i)));
  }
}

void FreeSomeMemoryKeeping(const void *block) {
  if (freeing) return;
  freeing = true;
  for (int i = NUM_ARRAYS - 1; i >= 0; i--) {
    void *array = ArrayOf(i);
    if (CountOf(i) > 0 && array && array != block) {
      SwapOut(array, slots[i].name, ArrayBytes(i));
      SetArray(i, nullptr);
    }
  }
  SwapInObjects();
  freeing = false;
}

void FreeSomeMemory() { FreeSomeMemoryKeeping(nullptr); }

void SwapOut(void *ptr, char *swapName, size_t size) {
  FILE *file = CreateTempFile("{VEK2}", swapName, SWAP_NAME_SIZE);
  if (!file) {
    bool unnamed = swapName[0] == '\0';
    char tried[SWAP_NAME_SIZE];
    std::strcpy(tried, swapName);
    ClearName(swapName);
    if (unnamed) ProgError("cannot create a temporary file name (out of memory)");
    ProgError("error creating temporary file \"%s\"", tried);
  }
  bool written = std::fwrite(ptr, 1, size, file) == size && std::fflush(file) == 0;
  if (!written) {
    // The array stays in memory.
    std::fclose(file);
    char name[SWAP_NAME_SIZE];
    std::strcpy(name, swapName);
    ClearName(swapName);
    ProgError("error writing to temporary file \"%s\"", name);
  }
  if (FILE *old = TakeStream(swapName)) std::fclose(old);
  streams[swapName] = file;
  FreeFarMemory(ptr);
}

void *SwapIn(char *swapName, size_t size) {
  if (!SwappedOut(swapName)) return nullptr;
  // From here on the array counts as not swapped out, so that the allocation
  // below, should it run short, does not try to bring it in again.
  char name[SWAP_NAME_SIZE];
  std::strcpy(name, swapName);
  ClearName(swapName);
  FILE *file = TakeStream(swapName);
  void *array = GetFarMemory(size);
  if (!file) ProgError("error opening temporary file \"%s\"", name);
  bool read = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(array, 1, size, file) == size;
  std::fclose(file);
  if (!read) ProgError("error reading from temporary file \"%s\"", name);
  return array;
}

void ForgetSwapFile(char *swapName) {
  if (FILE *file = TakeStream(swapName)) std::fclose(file);
  ClearName(swapName);
}
