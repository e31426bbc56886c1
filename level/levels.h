// The level being edited: records laid out as the level lumps, the global
// arrays and counts, the object type codes, reading, saving and releasing.
#pragma once

#include <cstdint>
#include <cstdio>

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

// BSP records: they exist only while a level is saved.
struct Seg {
  Seg *next;
  int16_t startVertex, endVertex;
  int16_t angle;    // direction, 65536 units per turn
  int16_t lineDef;  // the linedef it lies on
  int16_t flip;     // 0 along the linedef's first side, 1 along the second
  int16_t offset;   // distance from the linedef's start (second side: its end)
};

struct SSector {
  SSector *next;
  int16_t numSegs;
  int16_t firstSeg;  // index of its first seg in the seg list
};

struct Node {
  int16_t x, y;    // start of the partition line
  int16_t dx, dy;  // its extent
  int16_t minY1, maxY1, minX1, maxX1;  // bounding box of child 1 (right side)
  int16_t minY2, maxY2, minX2, maxX2;  // bounding box of child 2 (left side)
  int16_t child1, child2;  // node number, or 0x8000 + sub-sector number
  Node *node1, *node2;     // child nodes; null for a sub-sector child
  int16_t num;             // node number, given while saving
};

static_assert(sizeof(Thing) == THING_SIZE);
static_assert(sizeof(LineDef) == LINEDEF_SIZE);
static_assert(sizeof(SideDef) == SIDEDEF_SIZE);
static_assert(sizeof(Vertex) == VERTEX_SIZE);
static_assert(sizeof(Sector) == SECTOR_SIZE);

// ---- Lump entries, field by field, little-endian -----------------------------
// The FromBytes functions may decode a record in place (bytes pointing at the
// record itself), which reading a level does.

inline void CopyName8(char *to, const uint8_t *from) {
  for (int i = 0; i < 8; i++) to[i] = char(from[i]);
}
inline void PutName8(uint8_t *to, const char *from) {
  for (int i = 0; i < 8; i++) to[i] = uint8_t(from[i]);
}

inline void ThingFromBytes(const uint8_t *b, Thing *t) {
  Thing r;
  r.x = GetLE16(b);
  r.y = GetLE16(b + 2);
  r.angle = GetLE16(b + 4);
  r.type = GetLE16(b + 6);
  r.when = GetLE16(b + 8);
  *t = r;
}
inline void ThingToBytes(const Thing &t, uint8_t *b) {
  PutLE16(b, t.x);
  PutLE16(b + 2, t.y);
  PutLE16(b + 4, t.angle);
  PutLE16(b + 6, t.type);
  PutLE16(b + 8, t.when);
}

inline void LineDefFromBytes(const uint8_t *b, LineDef *l) {
  LineDef r;
  r.startVertex = GetLE16(b);
  r.endVertex = GetLE16(b + 2);
  r.flags = GetLE16(b + 4);
  r.type = GetLE16(b + 6);
  r.tag = GetLE16(b + 8);
  r.sideDef1 = GetLE16(b + 10);
  r.sideDef2 = GetLE16(b + 12);
  *l = r;
}
inline void LineDefToBytes(const LineDef &l, uint8_t *b) {
  PutLE16(b, l.startVertex);
  PutLE16(b + 2, l.endVertex);
  PutLE16(b + 4, l.flags);
  PutLE16(b + 6, l.type);
  PutLE16(b + 8, l.tag);
  PutLE16(b + 10, l.sideDef1);
  PutLE16(b + 12, l.sideDef2);
}

inline void SideDefFromBytes(const uint8_t *b, SideDef *s) {
  SideDef r;
  r.xOffset = GetLE16(b);
  r.yOffset = GetLE16(b + 2);
  CopyName8(r.upperTexture, b + 4);
  CopyName8(r.lowerTexture, b + 12);
  CopyName8(r.normalTexture, b + 20);
  r.sector = GetLE16(b + 28);
  *s = r;
}
inline void SideDefToBytes(const SideDef &s, uint8_t *b) {
  PutLE16(b, s.xOffset);
  PutLE16(b + 2, s.yOffset);
  PutName8(b + 4, s.upperTexture);
  PutName8(b + 12, s.lowerTexture);
  PutName8(b + 20, s.normalTexture);
  PutLE16(b + 28, s.sector);
}

inline void VertexFromBytes(const uint8_t *b, Vertex *v) {
  Vertex r;
  r.x = GetLE16(b);
  r.y = GetLE16(b + 2);
  *v = r;
}
inline void VertexToBytes(const Vertex &v, uint8_t *b) {
  PutLE16(b, v.x);
  PutLE16(b + 2, v.y);
}

inline void SectorFromBytes(const uint8_t *b, Sector *s) {
  Sector r;
  r.floorHeight = GetLE16(b);
  r.ceilingHeight = GetLE16(b + 2);
  CopyName8(r.floorTexture, b + 4);
  CopyName8(r.ceilingTexture, b + 12);
  r.light = GetLE16(b + 20);
  r.type = GetLE16(b + 22);
  r.tag = GetLE16(b + 24);
  *s = r;
}
inline void SectorToBytes(const Sector &s, uint8_t *b) {
  PutLE16(b, s.floorHeight);
  PutLE16(b + 2, s.ceilingHeight);
  PutName8(b + 4, s.floorTexture);
  PutName8(b + 12, s.ceilingTexture);
  PutLE16(b + 20, s.light);
  PutLE16(b + 22, s.type);
  PutLE16(b + 24, s.tag);
}

// SEGS entry: startVertex, endVertex, angle, lineDef, flip, offset.
inline void SegToBytes(const Seg &s, uint8_t *b) {
  PutLE16(b, s.startVertex);
  PutLE16(b + 2, s.endVertex);
  PutLE16(b + 4, s.angle);
  PutLE16(b + 6, s.lineDef);
  PutLE16(b + 8, s.flip);
  PutLE16(b + 10, s.offset);
}

// SSECTORS entry: numSegs, firstSeg.
inline void SSectorToBytes(const SSector &s, uint8_t *b) {
  PutLE16(b, s.numSegs);
  PutLE16(b + 2, s.firstSeg);
}

// NODES entry: x, y, dx, dy, then each box as top, bottom, left, right
// (maxY, minY, minX, maxX), then child1, child2.
inline void NodeToBytes(const Node &n, uint8_t *b) {
  const int16_t fields[14] = {n.x,     n.y,     n.dx,    n.dy,    n.maxY1,  n.minY1,  n.minX1,
                              n.maxX1, n.maxY2, n.minY2, n.minX2, n.maxX2, n.child1, n.child2};
  for (int i = 0; i < 14; i++) PutLE16(b + 2 * i, fields[i]);
}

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

extern Seg *Segs, *LastSeg;  // BSP seg list while saving
extern int16_t NumSegs;
extern SSector *SSectors, *LastSSector;
extern int16_t NumSSectors;
extern Node *Nodes;  // root of the BSP tree while saving
extern int16_t NumNodes;

extern int16_t MapMinX, MapMinY, MapMaxX, MapMaxY;
extern int16_t MadeChanges;     // the level differs from what was read or saved
extern int16_t MadeMapChanges;  // the geometry changed: rebuild BSP data on saving
// ---- Objects entering the level, and linedefs in a box ----------------------
// Appends one object of the type: a fresh one when templ < 0, else a copy of
// object templ. Vertices go exactly to (x, y) with templ -2, else snapped.
// With DeleteObject and DeleteObjects (editor/objects.h), the only way
// objects are added: the editor and the node builder both use it.
void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos);

// 1 if the linedef touches the box (x0 <= x1, y0 <= y1, edges included): for
// picking and for the BLOCKMAP. LineDefs and Vertexes must be resident.
int IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Reading renumbered a vertex that linedefs use (an unused one stood before
// it): the file's VERTEXES and BSP data no longer match the linedefs.
extern int16_t VertexesRenumbered;

extern char **WTexture;  // sorted wall texture names; element 0 is "-"
extern int16_t NumWTexture;
extern char **FTexture;  // sorted flat names
extern int16_t NumFTexture;

// Reads level MAPxy (tens and units digits) from the master directory into
// the arrays: vertices that no linedef uses are dropped and the rest
// renumbered densely in file order; the map bounds cover the kept vertices.
void ReadLevelData(int tens, int units);
// Releases the arrays (and their swap files); harmless when nothing is loaded.
void ForgetLevelData();
// Writes the level into a new patch WAD holding its level group, rebuilding
// the BSP data, REJECT and BLOCKMAP when the geometry changed, then reads the
// file as a patch WAD.
void SaveLevelData(const char *outfile);
// Writes the NODES entries of the tree below node in post-order (child 1's
// subtree, child 2's, the node), numbering the nodes from NumNodes on.
void SaveNodes(FILE *file, Node *node);
// Releases the tree below node, and node.
void ForgetNodes(Node *node);
// The level's BLOCKMAP as 16-bit words, in a new far block (words gets their
// number), or null when its lists would lie beyond word 65535, where the
// lump's offsets cannot point. meter, if given, hears the share done.
uint16_t *MakeBlockMap(int32_t *words, void (*meter)(float));
// The ten lumps of a level group in the game's order (THINGS ... BLOCKMAP),
// and the place of a lump name among them, or -1.
extern const char *const LevelLumpNames[10];
int LevelLumpIndex(const char name[8]);
// The lump of that name in the level group of the marker entry level: the
// entries after the marker that carry level lump names, each name once. Null
// when the group lacks it.
MasterDirEntry *FindLevelLump(MasterDirEntry *level, const char *name);
// Makes the group of the marker entry level hold the ten lumps in the game's
// order, as a saved level group does: its entries are put in that order and
// a lump it lacks gets an empty entry.
void NormaliseLevelGroup(MasterDirEntry *level);
// Points the group of the marker entry to at the lumps of the group of the
// marker entry from (the level saved under another slot); a lump that from's
// group lacks is left out of to's group too.
void CopyLevelGroup(MasterDirEntry *from, MasterDirEntry *to);
void ReadWTextureNames();
void ForgetWTextureNames();
void ReadFTextureNames();
void ForgetFTextureNames();
// Comparison of two name-list elements (char * each) for qsort: byte-wise as
// unsigned characters, like a text comparison.
int SortTextures(const void *a, const void *b);
