// The level being edited: records laid out as the level lumps, the global
// arrays and counts, the object type codes, reading, saving and releasing.
#pragma once

#include <cstdint>

#include "wad/wads.h"

// Object type codes.
enum : int16_t {
  OBJ_THINGS = 1,
  OBJ_LINEDEFS = 2,
  OBJ_SIDEDEFS = 3,
  OBJ_VERTEXES = 4,
  OBJ_SEGS = 5,
  OBJ_SSECTORS = 6,
  OBJ_NODES = 7,
  OBJ_SECTORS = 8,
  OBJ_REJECT = 9,
  OBJ_BLOCKMAP = 10,
};

// Sizes of the lump entries in bytes.
enum {
  THING_SIZE = 10,
  LINEDEF_SIZE = 14,
  SIDEDEF_SIZE = 30,
  VERTEX_SIZE = 4,
  SECTOR_SIZE = 26,
  SEG_SIZE = 12,
  SSECTOR_SIZE = 4,
  NODE_SIZE = 28,
};

// The in-memory records hold only 16-bit fields and names, so their layout
// matches the lump entries; they are still read and written field by field
// in little-endian order.
struct Thing {
  int16_t x, y;
  int16_t angle;  // degrees, 0 = east, counter-clockwise
  int16_t type;
  int16_t when;   // appearance flags
};

struct LineDef {
  int16_t startVertex, endVertex;
  int16_t flags;
  int16_t type;
  int16_t tag;
  int16_t sideDef1;  // right-hand side, -1 = none
  int16_t sideDef2;  // left-hand side, -1 = none
};

struct SideDef {
  int16_t xOffset, yOffset;
  char upperTexture[8];
  char lowerTexture[8];
  char normalTexture[8];
  int16_t sector;
};

struct Vertex {
  int16_t x, y;
};

struct Sector {
  int16_t floorHeight, ceilingHeight;
  char floorTexture[8];
  char ceilingTexture[8];
  int16_t light;
  int16_t type;
  int16_t tag;
};

static_assert(sizeof(Thing) == THING_SIZE);
static_assert(sizeof(LineDef) == LINEDEF_SIZE);
static_assert(sizeof(SideDef) == SIDEDEF_SIZE);
static_assert(sizeof(Vertex) == VERTEX_SIZE);
static_assert(sizeof(Sector) == SECTOR_SIZE);

extern MasterDirEntry *Level;  // marker entry of the level, or null

extern Thing *Things;
extern LineDef *LineDefs;
extern SideDef *SideDefs;
extern Vertex *Vertexes;
extern Sector *Sectors;
extern int16_t NumThings;
extern int16_t NumLineDefs;
extern int16_t NumSideDefs;
extern int16_t NumVertexes;
extern int16_t NumSectors;

extern int16_t MapMinX, MapMinY, MapMaxX, MapMaxY;
extern int16_t MadeChanges;     // the level differs from what was read or saved
extern int16_t MadeMapChanges;  // the geometry changed: rebuild BSP data on saving

extern char **WTexture;  // sorted wall texture names; element 0 is "-"
extern int16_t NumWTexture;
extern char **FTexture;  // sorted flat names
extern int16_t NumFTexture;

void ReadLevelData(int tens, int units);
void ForgetLevelData();
void SaveLevelData(const char *outfile);
void ReadWTextureNames();
void ForgetWTextureNames();
void ReadFTextureNames();
void ForgetFTextureNames();
int SortTextures(const void *a, const void *b);
