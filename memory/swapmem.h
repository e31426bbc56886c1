// Swapping of the level's object arrays to temporary files.
//
// Each of the five level arrays is in memory (pointer set), swapped out
// (pointer null, count above 0, swap file named) or empty (count 0, pointer
// null). A swap file holds the array's records exactly as in memory, and
// nothing else; it has no name on disk (it is unlinked as soon as it is
// created) and lives while it is open, so nothing is ever left behind.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the path a swap file was created under (kept for messages);
// "..." when the array is not swapped out.
enum { SWAP_NAME_SIZE = 4096 };

// The arrays named in the latest ObjectsNeeded call.
extern int16_t NeedThings, NeedLineDefs, NeedSideDefs, NeedVertexes, NeedSectors;
// The swap file of each array, or "...".
extern char ThingsH[SWAP_NAME_SIZE], LineDefsH[SWAP_NAME_SIZE], SideDefsH[SWAP_NAME_SIZE],
    VertexesH[SWAP_NAME_SIZE], SectorsH[SWAP_NAME_SIZE];

// One of the level's arrays as swapping sees it: the OBJ_ code that names it
// in ObjectsNeeded, its record count and size, and the access to its global
// pointer. The level registers its five arrays, in the order things,
// linedefs, sidedefs, vertices, sectors (slots 0 to 4, matching NeedThings to
// NeedSectors and ThingsH to SectorsH), when the program starts; swapping
// thus knows nothing of the level's types, and moves nothing before that.
struct SwapArray {
  int objtype;
  const int16_t *count;
  size_t recordSize;
  void *(*get)();
  void (*set)(void *);
};
void RegisterSwapArray(int slot, const SwapArray &array);

void InitSwap();
// Takes a list of object type codes ended by 0, e.g.
// ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0). Codes other than the five of
// the level arrays are ignored; on return the named arrays are in memory.
void ObjectsNeeded(int objtype, ...);
// Moves every array in memory out to its own file, then brings back the
// needed ones (possibly at new places).
void FreeSomeMemory();
// The same, except that the array living in block (if any) stays in memory
// where it is: used when that block itself is being resized.
void FreeSomeMemoryKeeping(const void *block);
// Brings every needed, swapped-out array back into memory.
void SwapInObjects();
// Writes size bytes at ptr to a new swap file, stores its name in swapName
// and releases ptr. The caller sets its pointer to null.
void SwapOut(void *ptr, char *swapName, size_t size);
// Reads an array of size bytes back from its swap file, closes (and so
// removes) the file and sets swapName to "..."; returns null when swapName is
// "..." already.
void *SwapIn(char *swapName, size_t size);
// Removes the swap file of an array that is being released, without reading
// it back; sets swapName to "...".
void ForgetSwapFile(char *swapName);
