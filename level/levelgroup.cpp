// A level group in the master directory: the marker and the lumps of the
// level that follow it. Lumps are looked up only inside the group, so that a
// level lacking one never takes the next level's.
#include <cstring>

#include "level/levels.h"
#include "memory/memory.h"

const char *const LevelLumpNames[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                        "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

int LevelLumpIndex(const char name[8]) {
  for (int i = 0; i < 10; i++)
    if (std::strncmp(name, LevelLumpNames[i], 8) == 0) return i;
  return -1;
}

namespace {

// The group's lumps by their place in LevelLumpNames: the entries after the
// marker that carry level lump names, each name once; returns the entry
// after the group.
MasterDirEntry *GroupLumps(MasterDirEntry *level, MasterDirEntry *lumps[10]) {
  for (int i = 0; i < 10; i++) lumps[i] = nullptr;
  MasterDirEntry *e = level ? level->next : nullptr;
  for (; e; e = e->next) {
    int i = LevelLumpIndex(e->entry.name);
    if (i < 0 || lumps[i]) break;
    lumps[i] = e;
  }
  return e;
}

}  // namespace

MasterDirEntry *FindLevelLump(MasterDirEntry *level, const char *name) {
  MasterDirEntry *lumps[10];
  GroupLumps(level, lumps);
  for (int i = 0; i < 10; i++)
    if (lumps[i] && std::strncmp(lumps[i]->entry.name, name, 8) == 0) return lumps[i];
  return nullptr;
}

void NormaliseLevelGroup(MasterDirEntry *level) {
  if (!level) return;
  MasterDirEntry *lumps[10];
  MasterDirEntry *rest = GroupLumps(level, lumps);
  MasterDirEntry *prev = level;
  for (int i = 0; i < 10; i++) {
    MasterDirEntry *e = lumps[i];
    if (!e) {
      // A lump the group lacks: an empty entry in its place, of the file
      // that supplies the level.
      e = static_cast<MasterDirEntry *>(GetMemory(sizeof(MasterDirEntry)));
      e->wadFile = level->wadFile;
      e->entry = WadDirEntry{0, 0, {}};
      std::memcpy(e->entry.name, LevelLumpNames[i], std::strlen(LevelLumpNames[i]));
    }
    prev->next = e;
    prev = e;
  }
  prev->next = rest;
}

void CopyLevelGroup(MasterDirEntry *from, MasterDirEntry *to) {
  if (!from || !to) return;
  NormaliseLevelGroup(to);
  to->wadFile = from->wadFile;
  MasterDirEntry *prev = to;
  for (int i = 0; i < 10; i++) {
    MasterDirEntry *e = prev->next;
    const MasterDirEntry *source = FindLevelLump(from, LevelLumpNames[i]);
    if (source) {
      e->wadFile = source->wadFile;
      e->entry = source->entry;
      prev = e;
    } else {
      prev->next = e->next;
      FreeMemory(e);
    }
  }
}
