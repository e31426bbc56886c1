// The level data model: the global arrays and counts, releasing the level and
// the texture name lists, and the order of the name lists.
#include "level/levels.h"

#include <cstring>

#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"

MasterDirEntry *Level = nullptr;
Thing *Things = nullptr;
LineDef *LineDefs = nullptr;
SideDef *SideDefs = nullptr;
Vertex *Vertexes = nullptr;
Sector *Sectors = nullptr;
int16_t NumThings = 0, NumLineDefs = 0, NumSideDefs = 0, NumVertexes = 0, NumSectors = 0;
Seg *Segs = nullptr, *LastSeg = nullptr;
int16_t NumSegs = 0;
SSector *SSectors = nullptr, *LastSSector = nullptr;
int16_t NumSSectors = 0;
Node *Nodes = nullptr;
int16_t NumNodes = 0;
int16_t MapMinX = 0, MapMinY = 0, MapMaxX = 0, MapMaxY = 0;
int16_t MadeChanges = 0, MadeMapChanges = 0;
int16_t VertexesRenumbered = 0;
char **WTexture = nullptr;
int16_t NumWTexture = 0;
char **FTexture = nullptr;
int16_t NumFTexture = 0;

namespace {

// An array that is swapped out is not read back only to be thrown away: its
// swap file is deleted. Releasing a level therefore needs no memory, which
// matters when it happens on the way out after memory ran short.
template <typename T>
void ForgetArray(T *&array, int16_t &count, char *swapName) {
  ForgetSwapFile(swapName);
  count = 0;
  if (array) {
    FreeFarMemory(array);
    array = nullptr;
  }
}

// A name list is one block: the pointers, followed by the texts.
void ForgetNameList(char **&list, int16_t &count) {
  FreeMemory(list);
  list = nullptr;
  count = 0;
}

}  // namespace

namespace {
// Swapping moves the five arrays through these.
const bool arraysRegistered = [] {
  RegisterSwapArray(0, {OBJ_THINGS, &NumThings, THING_SIZE, [] { return static_cast<void *>(Things); },
                        [](void *p) { Things = static_cast<Thing *>(p); }});
  RegisterSwapArray(1, {OBJ_LINEDEFS, &NumLineDefs, LINEDEF_SIZE,
                        [] { return static_cast<void *>(LineDefs); },
                        [](void *p) { LineDefs = static_cast<LineDef *>(p); }});
  RegisterSwapArray(2, {OBJ_SIDEDEFS, &NumSideDefs, SIDEDEF_SIZE,
                        [] { return static_cast<void *>(SideDefs); },
                        [](void *p) { SideDefs = static_cast<SideDef *>(p); }});
  RegisterSwapArray(3, {OBJ_VERTEXES, &NumVertexes, VERTEX_SIZE,
                        [] { return static_cast<void *>(Vertexes); },
                        [](void *p) { Vertexes = static_cast<Vertex *>(p); }});
  RegisterSwapArray(4, {OBJ_SECTORS, &NumSectors, SECTOR_SIZE,
                        [] { return static_cast<void *>(Sectors); },
                        [](void *p) { Sectors = static_cast<Sector *>(p); }});
  return true;
}();
}  // namespace

void ForgetLevelData() {
  ForgetArray(Things, NumThings, ThingsH);
  ForgetArray(Vertexes, NumVertexes, VertexesH);
  ForgetArray(LineDefs, NumLineDefs, LineDefsH);
  ForgetArray(SideDefs, NumSideDefs, SideDefsH);
  ForgetArray(Sectors, NumSectors, SectorsH);
  VertexesRenumbered = 0;
  ObjectsNeeded(0);
}

void ForgetWTextureNames() { ForgetNameList(WTexture, NumWTexture); }

namespace {
// A fatal error releases the level and the name lists.
const bool releaseOnFatalError = [] {
  OnFatalError(FATAL_RELEASE_LEVEL, [] {
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
  });
  return true;
}();
}  // namespace

void ForgetFTextureNames() { ForgetNameList(FTexture, NumFTexture); }

int SortTextures(const void *a, const void *b) {
  return std::strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}
