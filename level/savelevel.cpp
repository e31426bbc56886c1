// Saving a level: a patch WAD holding the level group, with the BSP data
// from the node builder, an all-zero REJECT and a new BLOCKMAP when the
// geometry changed. A file that is replaced keeps its other lumps: the
// level's group takes the place of the old one, or follows them.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "level/lumpwriter.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/replacefile.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

// ---- The file ----------------------------------------------------------------------

void LumpWriter::Write(const char *name, const void *data, int32_t size) {
  Begin(name);
  WriteBytes(file_, data, size);
  End(size);
}

void LumpWriter::Copy(const char *name, FILE *stream, int32_t start, int32_t size) {
  Begin(name);
  if (size > 0) {
    if (std::fseek(stream, start, SEEK_SET) != 0) ProgError("error reading from file");
    CopyBytes(file_, stream, size);
  }
  End(size);
}

void LumpWriter::Copy(const char *name, const MasterDirEntry *e) {
  Begin(name);
  int32_t size = 0;
  if (e) {
    size = e->entry.size;
    BasicWadSeek(e->wadFile, e->entry.start);
    CopyBytes(file_, e->wadFile->stream, size);
  }
  End(size);
}

void LumpWriter::Begin(const char *name) {
  WadDirEntry e{};
  e.start = offset_;
  for (int i = 0; i < 8 && name[i]; i++) e.name[i] = name[i];
  dir_.push_back(e);
}

void LumpWriter::End(int32_t size) {
  dir_.back().size = size;
  offset_ += size;
}

void LumpWriter::Finish() {
  std::vector<uint8_t> dir;
  for (const WadDirEntry &e : dir_) {
    uint8_t b[16];
    DirEntryToBytes(e, b);
    dir.insert(dir.end(), b, b + 16);
  }
  WriteBytes(file_, dir.data(), int32_t(dir.size()));
  if (std::fseek(file_, 8, SEEK_SET) != 0) ProgError("error writing to file");
  uint8_t dirStart[4];
  PutLE32(dirStart, offset_);
  WriteBytes(file_, dirStart, 4);
}

// ---- What the user sees --------------------------------------------------------------

namespace {

// Drawing on the graphics screen, the mouse pointer hidden meanwhile.
template <typename F>
void Draw(F &&draw) {
  if (GfxMode == 0) return;
  if (UseMouse) HideMousePointer();
  draw();
  if (UseMouse) ShowMousePointer();
}

}  // namespace

void ShowSavePanel(int16_t top, const char *title) {
  Draw([&] {
    DrawScreenBox3D(218, top, ScrMaxX, int16_t(top + 55));
    SetColor(WHITE);
    DrawScreenText(225, int16_t(top + 10), "%s", title);
    DrawScreenBoxHollow(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48));
    DrawScreenMeter(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48), 0.0f);
  });
}

void ShowSaveMeter(int16_t top, float value) {
  Draw([&] {
    DrawScreenMeter(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48), value);
  });
}

void WarnWhileSaving(const char *line1, const char *line2) {
  Beep();
  LogMessage("\tWarning: %s %s\n", line1, line2);
  if (GfxMode != 0)
    Notify(-1, -1, line1, line2);
  else
    std::printf("Warning: %s\n         %s\n", line1, line2);
}

// ---- The BSP data ------------------------------------------------------------------

Seg *MakeSegList(int32_t *count) {
  Seg *head = nullptr, *tail = nullptr;
  int32_t n = 0;
  for (int16_t l = 0; l < NumLineDefs; l++) {
    // Allocating a seg may move the arrays: take what is needed first.
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
    const LineDef ld = LineDefs[l];
    if (ld.startVertex < 0 || ld.startVertex >= NumVertexes || ld.endVertex < 0 ||
        ld.endVertex >= NumVertexes)
      ProgError("LineDef #%d refers to a vertex that does not exist", l);
    const Vertex p = Vertexes[ld.startVertex], q = Vertexes[ld.endVertex];
    for (int flip = 0; flip < 2; flip++) {
      if ((flip ? ld.sideDef2 : ld.sideDef1) < 0) continue;
      Seg *s = static_cast<Seg *>(GetFarMemory(sizeof(Seg)));
      s->startVertex = flip ? ld.endVertex : ld.startVertex;
      s->endVertex = flip ? ld.startVertex : ld.endVertex;
      int16_t dx = int16_t(q.x - p.x), dy = int16_t(q.y - p.y);
      s->angle = flip ? ComputeAngle(int16_t(-dx), int16_t(-dy)) : ComputeAngle(dx, dy);
      s->lineDef = l;
      s->flip = int16_t(flip);
      s->offset = 0;
      StoreInSegList(s, &head, &tail);
      n++;
    }
  }
  *count = n;
  return head;
}

// Post-order, child 1's subtree before child 2's, without recursion.
void SaveNodes(FILE *file, Node *node) {
  struct Item {
    Node *node;
    bool childrenDone;
  };
  std::vector<Item> stack;
  std::vector<uint8_t> out;
  if (node) stack.push_back(Item{node, false});
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    Node *n = it.node;
    if (!it.childrenDone) {
      stack.push_back(Item{n, true});
      if (!(n->child2 & 0x8000) && n->node2) stack.push_back(Item{n->node2, false});
      if (!(n->child1 & 0x8000) && n->node1) stack.push_back(Item{n->node1, false});
      continue;
    }
    if (!(n->child1 & 0x8000) && n->node1) n->child1 = n->node1->num;
    if (!(n->child2 & 0x8000) && n->node2) n->child2 = n->node2->num;
    uint8_t b[NODE_SIZE];
    NodeToBytes(*n, b);
    out.insert(out.end(), b, b + NODE_SIZE);
    n->num = NumNodes++;
  }
  WriteBytes(file, out.data(), int32_t(out.size()));
}

void ForgetNodes(Node *node) {
  std::vector<Node *> stack;
  if (node) stack.push_back(node);
  while (!stack.empty()) {
    Node *n = stack.back();
    stack.pop_back();
    if (n->node1) stack.push_back(n->node1);
    if (n->node2) stack.push_back(n->node2);
    FreeMemory(n);
  }
}

// ---- The lumps of the level ------------------------------------------------------

namespace {

void WriteRecords(LumpWriter &out, const char *name, int32_t count, int32_t size,
                  void (*put)(int32_t i, uint8_t *b)) {
  std::vector<uint8_t> data(size_t(count) * size_t(size));
  for (int32_t i = 0; i < count; i++) put(i, data.data() + size_t(i) * size_t(size));
  out.Write(name, data.data(), int32_t(data.size()));
}

// Writes a list of records as a lump, releasing each record.
template <typename Rec>
void WriteList(LumpWriter &out, const char *name, Rec *list, int32_t size,
               void (*put)(const Rec &, uint8_t *), void (*release)(void *)) {
  std::vector<uint8_t> data;
  for (Rec *r = list; r;) {
    size_t at = data.size();
    data.resize(at + size_t(size));
    put(*r, data.data() + at);
    Rec *next = r->next;
    release(r);
    r = next;
  }
  out.Write(name, data.data(), int32_t(data.size()));
}

// A lump copied from the level's own group; one the group lacks is empty.
void CopyLevelLump(LumpWriter &out, const char *name) {
  out.Copy(name, FindLevelLump(Level, name));
}

void ComputeMapBounds() {
  ObjectsNeeded(OBJ_VERTEXES, 0);
  MapMinX = MapMinY = 32767;
  MapMaxX = MapMaxY = -32767;
  for (int16_t v = 0; v < NumVertexes; v++) {
    MapMinX = std::min(MapMinX, Vertexes[v].x);
    MapMaxX = std::max(MapMaxX, Vertexes[v].x);
    MapMinY = std::min(MapMinY, Vertexes[v].y);
    MapMaxY = std::max(MapMaxY, Vertexes[v].y);
  }
}

bool AskRebuild() {
  return Expert || Confirm(-1, 270,
                           "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and "
                           "BLOCKMAP?",
                           "WARNING: You won't be able to use your level if you don't do "
                           "this...");
}

// Runs the node builder on the level; false when the level needs more
// vertices or segs than the lumps can number, and nothing of the BSP data is
// kept (the split points made so far stay until the vertex count is put
// back after the save).
bool BuildBsp() {
  Draw([] { ClearScreen(); });
  ShowSavePanel(0, "Rebuilding the NODES...");
  int32_t count;
  Seg *list = MakeSegList(&count);
  ShowProgress(4);
  ShowProgress(3);
  LogMessage(": Starting Nodes builder...\n");
  LogMessage("\tNumber of Vertices: %d\n", NumVertexes);
  LogMessage("\tNumber of Segs:     %ld\n", long(count));
  ObjectsNeeded(OBJ_VERTEXES, 0);
  int16_t rootChild = 0;
  int result = CreateNodes(&Nodes, &rootChild, list);
  bool built = result != NODES_TOO_LARGE;
  if (!built) {
    LogMessage("\nError: the level needs more than %d vertices or segs!\n\n", MAX_BSP_OBJECTS);
    WarnWhileSaving("This level needs more than 32767 vertices or segs: the NODES,",
                    "SEGS and SSECTORS are left empty and the level cannot be played.");
  } else {
    if (result == 0) {
      Beep();
      Beep();
      Beep();
      LogMessage("\nError: CreateNodes failed!\n\n");
      Beep();
      Beep();
      Beep();
    }
    LogMessage(": Nodes created OK.\n");
    LogMessage("\tNumber of Vertices: %d\n", NumVertexes);
    LogMessage("\tNumber of SideDefs: %d\n", NumSideDefs);
    LogMessage("\tNumber of Segs:     %d\n", NumSegs);
    LogMessage("\tNumber of SSectors: %d\n", NumSSectors);
  }
  ShowSaveMeter(0, 1.0f);
  return built;
}

// VERTEXES: the first count vertices in memory.
void WriteVertexes(LumpWriter &out, int16_t count) {
  ObjectsNeeded(OBJ_VERTEXES, 0);
  WriteRecords(out, "VERTEXES", count, VERTEX_SIZE,
               [](int32_t i, uint8_t *b) { VertexToBytes(Vertexes[i], b); });
}

// SEGS, SSECTORS and NODES as built, releasing the lists and the tree.
void WriteBsp(LumpWriter &out) {
  WriteList(out, "SEGS", Segs, SEG_SIZE, &SegToBytes, &FreeFarMemory);
  Segs = LastSeg = nullptr;
  WriteList(out, "SSECTORS", SSectors, SSECTOR_SIZE, &SSectorToBytes, &FreeMemory);
  SSectors = LastSSector = nullptr;
  out.Begin("NODES");
  NumNodes = 0;
  if (Nodes) SaveNodes(out.File(), Nodes);
  out.End(NumNodes * NODE_SIZE);
  ForgetNodes(Nodes);
  Nodes = nullptr;
}

// Drops the split points that the node builder added.
void RestoreVertexCount(int16_t count) {
  if (NumVertexes == count) return;
  ObjectsNeeded(OBJ_VERTEXES, 0);
  NumVertexes = count;
  Vertexes = static_cast<Vertex *>(ResizeFarMemory(Vertexes, size_t(NumVertexes) * sizeof(Vertex)));
}

// Writes the level group: the marker and the ten lumps.
void WriteLevelGroup(LumpWriter &out, int16_t oldNumVertexes, bool *rebuilt) {
  char marker[9] = {0};
  if (Level) std::memcpy(marker, Level->entry.name, 8);
  out.Write(marker, nullptr, 0);

  ObjectsNeeded(OBJ_THINGS, 0);
  WriteRecords(out, "THINGS", NumThings, THING_SIZE,
               [](int32_t i, uint8_t *b) { ThingToBytes(Things[i], b); });
  ComputeMapBounds();

  // Vertices renumbered on reading no longer match the old VERTEXES and BSP
  // lumps, which must then be rebuilt like any changed geometry.
  const bool geometryChanged = MadeMapChanges || VertexesRenumbered;
  const bool rebuild = geometryChanged && AskRebuild();
  const bool nodesBuilt = rebuild && BuildBsp();
  *rebuilt = nodesBuilt;

  ObjectsNeeded(OBJ_LINEDEFS, 0);
  WriteRecords(out, "LINEDEFS", NumLineDefs, LINEDEF_SIZE,
               [](int32_t i, uint8_t *b) { LineDefToBytes(LineDefs[i], b); });
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  WriteRecords(out, "SIDEDEFS", NumSideDefs, SIDEDEF_SIZE,
               [](int32_t i, uint8_t *b) { SideDefToBytes(SideDefs[i], b); });

  // With the BSP data built, the vertices include the split points.
  if (geometryChanged)
    WriteVertexes(out, nodesBuilt ? NumVertexes : oldNumVertexes);
  else
    CopyLevelLump(out, "VERTEXES");

  if (rebuild) {
    WriteBsp(out);
  } else {
    CopyLevelLump(out, "SEGS");
    CopyLevelLump(out, "SSECTORS");
    CopyLevelLump(out, "NODES");
  }

  ObjectsNeeded(OBJ_SECTORS, 0);
  WriteRecords(out, "SECTORS", NumSectors, SECTOR_SIZE,
               [](int32_t i, uint8_t *b) { SectorToBytes(Sectors[i], b); });

  // A REJECT or BLOCKMAP that the level's group lacks is built.
  MasterDirEntry *reject = FindLevelLump(Level, "REJECT");
  if (rebuild || !reject)
    WriteReject(out, rebuild);
  else
    out.Copy("REJECT", reject);
  MasterDirEntry *blockmap = FindLevelLump(Level, "BLOCKMAP");
  if (rebuild || !blockmap)
    WriteBlockMap(out, rebuild);
  else
    out.Copy("BLOCKMAP", blockmap);
}

// ---- The lumps of the file being replaced ----------------------------------------

bool IsLevelMarkerName(const char name[8]) {
  return name[0] == 'M' && name[1] == 'A' && name[5] == '\0';
}

bool IsDoom1MarkerName(const char name[8]) {
  return name[0] == 'E' && name[2] == 'M' && name[4] == '\0';
}

// The file that a save replaces, when it is a patch WAD: its lumps go on
// into the new file, except the level's own group (the marker and the level
// lumps after it), which the new group replaces where it stood.
struct CarryOver {
  FILE *stream = nullptr;
  std::vector<WadDirEntry> dir;
  size_t groupAt = 0, groupLength = 0;

  ~CarryOver() {
    if (stream) std::fclose(stream);
  }
};

// The first lump of the directory that reading the file as a patch WAD
// would refuse, leaving aside the level's group (which the master directory
// is made to fit), or -1.
long RefusedLump(const CarryOver &c) {
  int expected = 0;
  MasterDirEntry *target = nullptr;
  for (size_t i = 0; i < c.dir.size(); i++) {
    const char *name = c.dir[i].name;
    if (expected == 0) {
      if (i == c.groupAt && c.groupLength > 0) {
        i += c.groupLength - 1;
        continue;
      }
      char text[9];
      LumpNameText(name, text);
      MasterDirEntry *found = FindMasterDir(MasterDir, text);
      if (IsDoom1MarkerName(name)) return long(i);
      if (!found) continue;
      target = found;
      if (IsLevelMarkerName(name)) expected = 10;
    } else {
      target = target ? target->next : nullptr;
      if (!target || std::strncmp(target->entry.name, name, 8) != 0) return long(i);
      expected--;
    }
  }
  return -1;
}

// Reads the directory of the file that outfile names, if it is a patch WAD
// whose lumps all lie inside it.
void ReadCarryOver(const char *outfile, CarryOver *c) {
  std::string path = FinalFileName(outfile);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  c->stream = std::fopen(path.c_str(), "rb");
  if (!c->stream) return;
  uint8_t header[12];
  if (std::fread(header, 1, 12, c->stream) != 12 || std::memcmp(header, "PWAD", 4) != 0) return;
  int32_t count = GetLE32(header + 4), start = GetLE32(header + 8);
  const int64_t length = int64_t(st.st_size);
  bool sound = count >= 0 && start >= 0 && int64_t(start) + int64_t(count) * 16 <= length &&
               std::fseek(c->stream, start, SEEK_SET) == 0;
  std::vector<WadDirEntry> dir;
  for (int32_t i = 0; sound && i < count; i++) {
    uint8_t b[16];
    WadDirEntry e{};
    sound = std::fread(b, 1, 16, c->stream) == 16;
    e.start = GetLE32(b);
    e.size = GetLE32(b + 4);
    std::memcpy(e.name, b + 8, 8);
    sound = sound && e.start >= 0 && e.size >= 0 && int64_t(e.start) + e.size <= length;
    dir.push_back(e);
  }
  char marker[9] = {0};
  if (Level) std::memcpy(marker, Level->entry.name, 8);
  if (sound) {
    c->dir = dir;
    c->groupAt = dir.size();
    for (size_t i = 0; i < dir.size(); i++)
      if (std::strncmp(dir[i].name, marker, 8) == 0) {
        c->groupAt = i;
        bool seen[10] = {};
        size_t n = i + 1;
        for (int k; n < dir.size() && (k = LevelLumpIndex(dir[n].name)) >= 0 && !seen[k]; n++)
          seen[k] = true;
        c->groupLength = n - i;
        break;
      }
    if (RefusedLump(*c) < 0) return;
  }
  // A file that cannot be carried over is replaced; its backup keeps it.
  c->dir.clear();
  c->groupAt = c->groupLength = 0;
  WarnWhileSaving("The file saved into could not be read as a patch WAD: the level",
                  "replaces it alone, and the old file stays in its backup.");
}

void CopyCarried(LumpWriter &out, const CarryOver &c, size_t from, size_t to) {
  for (size_t i = from; i < to; i++) {
    char name[9];
    LumpNameText(c.dir[i].name, name);
    out.Copy(name, c.stream, c.dir[i].start, c.dir[i].size);
  }
}

}  // namespace

// ---- Saving ----------------------------------------------------------------------

void SaveLevelData(const char *outfile) {
  if (std::strncmp(outfile, "$TMP$", 5) == 0)
    DisplayMessage(-1, -1, "Saving data to temporary file...");
  else
    DisplayMessage(-1, -1, "Saving data to \"%s\"...", outfile);
  LogMessage(": Saving data to \"%s\"...\n", outfile);
  const int16_t oldNumVertexes = NumVertexes;

  // A temporary file is always new: one left by an earlier run holds
  // nothing of this one.
  CarryOver carried;
  if (std::strncmp(outfile, "$TMP$", 5) != 0) ReadCarryOver(outfile, &carried);
  const size_t groupAt = std::min(carried.groupAt, carried.dir.size());
  const size_t groupEnd = std::min(groupAt + carried.groupLength, carried.dir.size());

  // The new file is written beside the old one and replaces it only when it
  // is complete.
  std::string tempName;
  FILE *file = CreateFileBeside(outfile, &tempName);
  if (!file) ProgError("Unable to open file \"%s\"", outfile);
  uint8_t header[12] = {'P', 'W', 'A', 'D'};
  PutLE32(header + 4, int32_t(11 + carried.dir.size() - (groupEnd - groupAt)));
  PutLE32(header + 8, 11);
  WriteBytes(file, header, 12);
  LumpWriter out(file);
  CopyCarried(out, carried, 0, groupAt);
  bool rebuilt = false;
  WriteLevelGroup(out, oldNumVertexes, &rebuilt);
  CopyCarried(out, carried, groupEnd, carried.dir.size());
  out.Finish();
  if (ReplaceFileWith(file, tempName, outfile) != 0) ProgError("error writing to file");

  NumSegs = 0;
  NumSSectors = 0;
  NumNodes = 0;
  RestoreVertexCount(oldNumVertexes);
  MadeChanges = 0;
  if (rebuilt) {
    MadeMapChanges = 0;
    VertexesRenumbered = 0;
  }
  ObjectsNeeded(0);

  // The master directory's group is made to fit the one just written, so
  // that reading the file points the whole group at it.
  NormaliseLevelGroup(Level);
  OpenPatchWad(outfile);
  CloseUnusedWadFiles();
}
