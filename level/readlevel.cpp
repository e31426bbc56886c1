// Reading a level from the master directory, and the texture name lists.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

constexpr int32_t kMaxObjects = 32767;  // object numbers are signed 16-bit

bool NameIs(const MasterDirEntry *e, const char *name) {
  return std::strncmp(e->entry.name, name, 8) == 0;
}

// The lump's name as a text (8 characters at most).
const char *LumpName(const MasterDirEntry *e) {
  static char name[9];
  LumpNameText(e->entry.name, name);
  return name;
}

// Number of whole records in a lump; an absent or empty lump holds none.
int32_t RecordCount(const MasterDirEntry *e, int32_t recordSize) {
  if (!e) return 0;
  if (e->entry.size < 0)
    ProgError("bad size of the %s lump in \"%s\"", LumpName(e), e->wadFile->fileName);
  return e->entry.size / recordSize;
}

// A level's record count, which must fit in an object number.
int16_t ObjectCount(const MasterDirEntry *e, int32_t recordSize, const char *level) {
  int32_t count = RecordCount(e, recordSize);
  if (count > kMaxObjects)
    ProgError("level %s has too many %s (%ld, at most %ld)", level, LumpName(e), long(count),
              long(kMaxObjects));
  return int16_t(count);
}

// The first count records of a lump in a new block, as they lie in the file.
void *ReadRecords(const MasterDirEntry *e, int32_t count, int32_t recordSize) {
  int32_t size = count * recordSize;
  void *block = GetFarMemory(size_t(size));
  BasicWadSeek(e->wadFile, e->entry.start);
  BasicWadRead(e->wadFile, block, size);
  return block;
}

// A whole lump in a new block. The lump must lie inside its file, so that a
// damaged directory cannot ask for more memory than the file could fill.
uint8_t *ReadLump(const MasterDirEntry *e) {
  FILE *stream = e->wadFile->stream;
  long fileSize = -1;
  if (std::fseek(stream, 0, SEEK_END) == 0) fileSize = std::ftell(stream);
  if (e->entry.start < 0 || e->entry.size < 0 || fileSize < 0 ||
      long(e->entry.start) + long(e->entry.size) > fileSize)
    ProgError("error reading from \"%s\"", e->wadFile->fileName);
  uint8_t *block = static_cast<uint8_t *>(GetFarMemory(size_t(e->entry.size)));
  BasicWadSeek(e->wadFile, e->entry.start);
  BasicWadRead(e->wadFile, block, e->entry.size);
  return block;
}

// A name list of count names: one block holding the pointers, then the texts.
char **NewNameList(int32_t count) {
  if (count == 0) return nullptr;
  size_t pointers = size_t(count) * sizeof(char *);
  char **list = static_cast<char **>(GetMemory(pointers + size_t(count) * 9));
  char *text = reinterpret_cast<char *>(list) + pointers;
  for (int32_t i = 0; i < count; i++) list[i] = text + 9 * size_t(i);
  return list;
}

void SortNameList(char **list, int32_t count) {
  std::sort(list, list + count, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
}

}  // namespace

void ReadLevelData(int tens, int units) {
  if (NumThings || NumLineDefs || NumSideDefs || NumVertexes || NumSectors) ForgetLevelData();
  ObjectsNeeded(0);
  VertexesRenumbered = 0;
  char name[32];
  std::snprintf(name, sizeof name, "MAP%d%d", tens, units);
  DisplayMessage(-1, -1, "Reading data for level %s...", name);
  Level = FindMasterDir(MasterDir, name);
  if (!Level) ProgError("level data not found");

  MasterDirEntry *thingsDir = FindLevelLump(Level, "THINGS");
  MasterDirEntry *lineDefsDir = FindLevelLump(Level, "LINEDEFS");
  MasterDirEntry *sideDefsDir = FindLevelLump(Level, "SIDEDEFS");
  MasterDirEntry *vertexesDir = FindLevelLump(Level, "VERTEXES");
  MasterDirEntry *sectorsDir = FindLevelLump(Level, "SECTORS");
  int16_t thingCount = ObjectCount(thingsDir, THING_SIZE, name);
  int16_t lineDefCount = ObjectCount(lineDefsDir, LINEDEF_SIZE, name);
  int16_t sideDefCount = ObjectCount(sideDefsDir, SIDEDEF_SIZE, name);
  int16_t sectorCount = ObjectCount(sectorsDir, SECTOR_SIZE, name);
  // Vertices past number 32767 can never be referred to, so they need no
  // mark; they may only be dropped.
  int32_t fileVertexes = std::min(RecordCount(vertexesDir, VERTEX_SIZE), kMaxObjects + 1);

  // One mark per vertex of the file: used by some linedef. Later it becomes
  // the vertex's new number.
  int16_t *marks = nullptr;
  if (fileVertexes > 0) {
    marks = static_cast<int16_t *>(GetFarMemory(size_t(fileVertexes) * sizeof(int16_t)));
    std::fill(marks, marks + fileVertexes, int16_t(0));
  }

  NumThings = thingCount;
  if (NumThings > 0) {
    Things = static_cast<Thing *>(ReadRecords(thingsDir, NumThings, THING_SIZE));
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(Things);
    for (int32_t i = 0; i < NumThings; i++) ThingFromBytes(raw + i * THING_SIZE, &Things[i]);
  }

  int32_t used = 0;
  NumLineDefs = lineDefCount;
  if (NumLineDefs > 0) {
    LineDefs = static_cast<LineDef *>(ReadRecords(lineDefsDir, NumLineDefs, LINEDEF_SIZE));
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(LineDefs);
    for (int32_t i = 0; i < NumLineDefs; i++) {
      LineDef &ld = LineDefs[i];
      LineDefFromBytes(raw + i * LINEDEF_SIZE, &ld);
      for (int16_t v : {ld.startVertex, ld.endVertex}) {
        if (v < 0 || v >= fileVertexes)
          ProgError("LineDef #%ld of level %s uses vertex #%d, which does not exist", long(i),
                    name, v);
        if (!marks[v]) {
          marks[v] = 1;
          used++;
        }
      }
      for (int16_t sd : {ld.sideDef1, ld.sideDef2})
        if (sd < -1 || sd >= sideDefCount)
          ProgError("LineDef #%ld of level %s uses SideDef #%d, which does not exist", long(i),
                    name, sd);
    }
  }

  NumSideDefs = sideDefCount;
  if (NumSideDefs > 0) {
    SideDefs = static_cast<SideDef *>(ReadRecords(sideDefsDir, NumSideDefs, SIDEDEF_SIZE));
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(SideDefs);
    for (int32_t i = 0; i < NumSideDefs; i++) {
      SideDefFromBytes(raw + i * SIDEDEF_SIZE, &SideDefs[i]);
      if (SideDefs[i].sector < 0 || SideDefs[i].sector >= sectorCount)
        ProgError("SideDef #%ld of level %s faces sector #%d, which does not exist", long(i),
                  name, SideDefs[i].sector);
    }
  }

  // Only the vertices that linedefs use are kept, in file order, and the
  // map bounds are taken over those.
  MapMinX = MapMinY = 32767;
  MapMaxX = MapMaxY = -32767;
  if (used > kMaxObjects) ProgError("level %s has too many VERTEXES (%ld, at most %ld)", name,
                                    long(used), long(kMaxObjects));
  NumVertexes = int16_t(used);
  if (NumVertexes > 0) {
    Vertex *all = static_cast<Vertex *>(ReadRecords(vertexesDir, fileVertexes, VERTEX_SIZE));
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(all);
    int32_t kept = 0;
    for (int32_t i = 0; i < fileVertexes; i++) {
      if (!marks[i]) continue;
      // Record kept never lies after record i, so the array is packed in place.
      Vertex &v = all[kept];
      VertexFromBytes(raw + i * VERTEX_SIZE, &v);
      if (v.x < MapMinX) MapMinX = v.x;
      if (v.x > MapMaxX) MapMaxX = v.x;
      if (v.y < MapMinY) MapMinY = v.y;
      if (v.y > MapMaxY) MapMaxY = v.y;
      if (kept != i) VertexesRenumbered = 1;
      marks[i] = int16_t(kept++);
    }
    if (kept != NumVertexes) ProgError("inconsistency in the Vertexes data\n");
    if (kept < fileVertexes)
      all = static_cast<Vertex *>(ResizeFarMemory(all, size_t(kept) * VERTEX_SIZE));
    Vertexes = all;

    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (int32_t i = 0; i < NumLineDefs; i++) {
      LineDefs[i].startVertex = marks[LineDefs[i].startVertex];
      LineDefs[i].endVertex = marks[LineDefs[i].endVertex];
    }
    ObjectsNeeded(0);
  }
  FreeFarMemory(marks);

  NumSectors = sectorCount;
  if (NumSectors > 0) {
    Sectors = static_cast<Sector *>(ReadRecords(sectorsDir, NumSectors, SECTOR_SIZE));
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(Sectors);
    for (int32_t i = 0; i < NumSectors; i++) SectorFromBytes(raw + i * SECTOR_SIZE, &Sectors[i]);
  }
}

void ReadWTextureNames() {
  ForgetWTextureNames();
  std::printf("Reading wall texture names\n");
  MasterDirEntry *dir = FindMasterDir(MasterDir, "TEXTURE1");
  if (!dir) {
    std::printf("Warning: no TEXTURE1 lump, so no wall texture names.\n");
    WTexture = NewNameList(1);
    std::strcpy(WTexture[0], "-");
    NumWTexture = 1;
    return;
  }
  uint8_t *lump = ReadLump(dir);
  int32_t size = dir->entry.size;
  int32_t count = size >= 4 ? GetLE32(lump) : -1;
  // The count and its table of offsets must fit in the lump.
  if (count < 0 || count > (size - 4) / 4)
    ProgError("the TEXTURE1 lump of \"%s\" is too short for its textures",
              dir->wadFile->fileName);
  if (count >= kMaxObjects)
    ProgError("the TEXTURE1 lump of \"%s\" holds too many textures (%ld)", dir->wadFile->fileName,
              long(count));
  char **list = NewNameList(count + 1);
  std::strcpy(list[0], "-");
  for (int32_t i = 1; i <= count; i++) {
    int32_t offset = GetLE32(lump + 4 * i);
    if (offset < 0 || offset > size - 8)
      ProgError("texture #%ld of the TEXTURE1 lump of \"%s\" lies outside the lump", long(i - 1),
                dir->wadFile->fileName);
    LumpNameText(reinterpret_cast<const char *>(lump + offset), list[i]);
  }
  FreeFarMemory(lump);
  SortNameList(list, count + 1);
  WTexture = list;
  NumWTexture = int16_t(count + 1);
}

void ReadFTextureNames() {
  ForgetFTextureNames();
  std::printf("Reading floor/ceiling texture names\n");
  static const char *const sections[3][2] = {
      {"F1_START", "F1_END"}, {"F2_START", "F2_END"}, {"F3_START", "F3_END"}};
  // The names between each pair of markers; a section without its start
  // marker has none, one without its end marker runs to the end.
  int32_t count = 0;
  for (auto &section : sections)
    if (MasterDirEntry *start = FindMasterDir(MasterDir, section[0]))
      for (MasterDirEntry *e = start->next; e && !NameIs(e, section[1]); e = e->next) count++;
  if (count > kMaxObjects) ProgError("too many floor/ceiling textures (%ld)", long(count));
  char **list = NewNameList(count);
  int32_t n = 0;
  for (auto &section : sections)
    if (MasterDirEntry *start = FindMasterDir(MasterDir, section[0]))
      for (MasterDirEntry *e = start->next; e && !NameIs(e, section[1]); e = e->next)
        LumpNameText(e->entry.name, list[n++]);
  SortNameList(list, count);
  FTexture = list;
  NumFTexture = int16_t(count);
}
