// Saving a level: a patch WAD holding the level group, with the BSP data
// from the node builder, an all-zero REJECT and a new BLOCKMAP when the
// geometry changed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/replacefile.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// The file being written, removed should the program end before it is
// complete, so that no half-written file is left behind.
std::string PendingFile;

void RemovePendingFile() {
  if (!PendingFile.empty()) std::remove(PendingFile.c_str());
}

class LumpWriter {
 public:
  explicit LumpWriter(FILE *file) : file_(file) {}
  // Writes a whole lump and records it in the directory.
  void Write(const char *name, const void *data, int32_t size) {
    Begin(name);
    WriteBytes(file_, data, size);
    End(size);
  }
  // Copies the lump of that name of the level from the file that supplies it.
  void Copy(const char *name) {
    Begin(name);
    MasterDirEntry *e = Level ? FindMasterDir(Level->next, name) : nullptr;
    int32_t size = 0;
    if (e) {
      size = e->entry.size;
      BasicWadSeek(e->wadFile, e->entry.start);
      CopyBytes(file_, e->wadFile->stream, size);
    }
    End(size);
  }
  void Begin(const char *name) {
    WadDirEntry e{};
    e.start = offset_;
    for (int i = 0; i < 8 && name[i]; i++) e.name[i] = name[i];
    dir_.push_back(e);
  }
  void End(int32_t size) {
    dir_.back().size = size;
    offset_ += size;
  }
  const std::vector<WadDirEntry> &Directory() const { return dir_; }
  int32_t Offset() const { return offset_; }

 private:
  FILE *file_;
  int32_t offset_ = 12;
  std::vector<WadDirEntry> dir_;
};

// Drawing on the graphics screen, the mouse pointer hidden meanwhile.
template <typename F>
void Draw(F &&draw) {
  if (GfxMode == 0) return;
  if (UseMouse) HideMousePointer();
  draw();
  if (UseMouse) ShowMousePointer();
}

void Panel(int16_t top, const char *title) {
  Draw([&] {
    DrawScreenBox3D(218, top, ScrMaxX, int16_t(top + 55));
    SetColor(WHITE);
    DrawScreenText(225, int16_t(top + 10), "%s", title);
    DrawScreenBoxHollow(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48));
    DrawScreenMeter(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48), 0.0f);
  });
}

void Meter(int16_t top, float value) {
  Draw([&] {
    DrawScreenMeter(225, int16_t(top + 28), int16_t(ScrMaxX - 10), int16_t(top + 48), value);
  });
}

// Tells the user about a part of the level that the file cannot hold.
void Warn(const char *line1, const char *line2) {
  Beep();
  LogMessage("\tWarning: %s %s\n", line1, line2);
  if (GfxMode != 0)
    Notify(-1, -1, line1, line2);
  else
    std::printf("Warning: %s\n         %s\n", line1, line2);
}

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

}  // namespace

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

// ---- REJECT and BLOCKMAP ---------------------------------------------------------

uint16_t *MakeBlockMap(int32_t *words, void (*meter)(float)) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const int32_t ox = (MapMinX / 8) * 8 - 64, oy = (MapMinY / 8) * 8 - 64;
  const int32_t cols = MapMaxX / 128 - ox / 128 + 2, rows = MapMaxY / 128 - oy / 128 + 2;
  *words = 0;
  if (ox < -32768 || oy < -32768 || cols <= 0 || rows <= 0) return nullptr;
  const int32_t blocks = cols * rows;

  // Which blocks each linedef touches. A linedef touches no block beyond its
  // own box, so only those are tried; the linedefs come in increasing order.
  std::vector<int32_t> hitBlock, hitLine;
  for (int32_t l = 0; l < NumLineDefs; l++) {
    const Vertex a = Vertexes[LineDefs[l].startVertex], b = Vertexes[LineDefs[l].endVertex];
    int32_t c0 = (std::min(a.x, b.x) - ox) / 128, c1 = (std::max(a.x, b.x) - ox) / 128;
    int32_t r0 = (std::min(a.y, b.y) - oy) / 128, r1 = (std::max(a.y, b.y) - oy) / 128;
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, cols - 1);
    r1 = std::min(r1, rows - 1);
    for (int32_t r = r0; r <= r1; r++) {
      int32_t y0 = oy + 128 * r, y1 = std::min(y0 + 127, 32767);
      for (int32_t c = c0; c <= c1; c++) {
        int32_t x0 = ox + 128 * c, x1 = std::min(x0 + 127, 32767);
        if (IsLineDefInside(int16_t(l), int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1))) {
          hitBlock.push_back(r * cols + c);
          hitLine.push_back(l);
        }
      }
    }
  }
  std::vector<int32_t> first(size_t(blocks) + 1, 0);
  for (int32_t b : hitBlock) first[size_t(b) + 1]++;
  for (int32_t b = 0; b < blocks; b++) first[size_t(b) + 1] += first[size_t(b)];

  // Every list's offset is a 16-bit word number.
  int64_t total = 4 + int64_t(blocks) + 2 * int64_t(blocks) + int64_t(hitBlock.size());
  int64_t lastList = total - 2 - (first[size_t(blocks)] - first[size_t(blocks) - 1]);
  if (lastList > 65535) return nullptr;

  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  std::vector<int32_t> lines(hitBlock.size());
  for (size_t h = 0; h < hitBlock.size(); h++) lines[size_t(fill[size_t(hitBlock[h])]++)] = hitLine[h];

  uint16_t *map = static_cast<uint16_t *>(GetFarMemory(size_t(total) * sizeof(uint16_t)));
  map[0] = uint16_t(ox);
  map[1] = uint16_t(oy);
  map[2] = uint16_t(cols);
  map[3] = uint16_t(rows);
  int32_t at = 4 + blocks;
  for (int32_t r = 0; r < rows; r++) {
    if (meter) meter(float(r) / float(rows));
    for (int32_t c = 0; c < cols; c++) {
      int32_t b = r * cols + c;
      map[4 + b] = uint16_t(at);
      map[at++] = 0;
      for (int32_t k = first[size_t(b)]; k < first[size_t(b) + 1]; k++)
        map[at++] = uint16_t(lines[size_t(k)]);
      map[at++] = 0xFFFF;
    }
  }
  *words = int32_t(total);
  return map;
}

// ---- Saving ----------------------------------------------------------------------

void SaveLevelData(const char *outfile) {
  static bool cleanupSet = false;
  if (!cleanupSet) {
    std::atexit(RemovePendingFile);
    cleanupSet = true;
  }
  if (std::strncmp(outfile, "$TMP$", 5) == 0)
    DisplayMessage(-1, -1, "Saving data to temporary file...");
  else
    DisplayMessage(-1, -1, "Saving data to \"%s\"...", outfile);
  LogMessage(": Saving data to \"%s\"...\n", outfile);
  const int16_t oldNumVertexes = NumVertexes;

  // The new file is written beside the old one and replaces it only when it
  // is complete.
  FILE *file = CreateFileBeside(outfile, &PendingFile);
  if (!file) ProgError("Unable to open file \"%s\"", outfile);
  uint8_t header[12] = {'P', 'W', 'A', 'D'};
  PutLE32(header + 4, 11);
  PutLE32(header + 8, 11);
  WriteBytes(file, header, 12);
  LumpWriter out(file);

  char marker[9] = {0};
  if (Level) std::memcpy(marker, Level->entry.name, 8);
  out.Write(marker, nullptr, 0);

  ObjectsNeeded(OBJ_THINGS, 0);
  WriteRecords(out, "THINGS", NumThings, THING_SIZE,
               [](int32_t i, uint8_t *b) { ThingToBytes(Things[i], b); });

  ObjectsNeeded(OBJ_VERTEXES, 0);
  MapMinX = MapMinY = 32767;
  MapMaxX = MapMaxY = -32767;
  for (int16_t v = 0; v < NumVertexes; v++) {
    MapMinX = std::min(MapMinX, Vertexes[v].x);
    MapMaxX = std::max(MapMaxX, Vertexes[v].x);
    MapMinY = std::min(MapMinY, Vertexes[v].y);
    MapMaxY = std::max(MapMaxY, Vertexes[v].y);
  }

  // Vertices renumbered on reading no longer match the old VERTEXES and BSP
  // lumps, which must then be rebuilt like any changed geometry.
  const bool geometryChanged = MadeMapChanges || VertexesRenumbered;
  bool rebuild = false;
  if (geometryChanged)
    rebuild = Expert || Confirm(-1, 270,
                                "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and "
                                "BLOCKMAP?",
                                "WARNING: You won't be able to use your level if you don't do "
                                "this...");
  bool nodesBuilt = false;
  if (rebuild) {
    Draw([] { ClearScreen(); });
    Panel(0, "Rebuilding the NODES...");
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
    if (result == NODES_TOO_LARGE) {
      // Nothing of the BSP data is written; the split points made so far go.
      if (NumVertexes != oldNumVertexes) {
        ObjectsNeeded(OBJ_VERTEXES, 0);
        NumVertexes = oldNumVertexes;
        Vertexes = static_cast<Vertex *>(
            ResizeFarMemory(Vertexes, size_t(NumVertexes) * sizeof(Vertex)));
      }
      LogMessage("\nError: the level needs more than %d vertices or segs!\n\n", MAX_BSP_OBJECTS);
      Warn("This level needs more than 32767 vertices or segs: the NODES,",
           "SEGS and SSECTORS are left empty and the level cannot be played.");
    } else {
      nodesBuilt = true;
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
    Meter(0, 1.0f);
  }

  ObjectsNeeded(OBJ_LINEDEFS, 0);
  WriteRecords(out, "LINEDEFS", NumLineDefs, LINEDEF_SIZE,
               [](int32_t i, uint8_t *b) { LineDefToBytes(LineDefs[i], b); });
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  WriteRecords(out, "SIDEDEFS", NumSideDefs, SIDEDEF_SIZE,
               [](int32_t i, uint8_t *b) { SideDefToBytes(SideDefs[i], b); });

  if (geometryChanged) {
    ObjectsNeeded(OBJ_VERTEXES, 0);
    WriteRecords(out, "VERTEXES", NumVertexes, VERTEX_SIZE,
                 [](int32_t i, uint8_t *b) { VertexToBytes(Vertexes[i], b); });
  } else {
    out.Copy("VERTEXES");
  }

  if (rebuild) {
    WriteList(out, "SEGS", Segs, SEG_SIZE, &SegToBytes, &FreeFarMemory);
    Segs = LastSeg = nullptr;
    WriteList(out, "SSECTORS", SSectors, SSECTOR_SIZE, &SSectorToBytes, &FreeMemory);
    SSectors = LastSSector = nullptr;
    out.Begin("NODES");
    NumNodes = 0;
    if (Nodes) SaveNodes(file, Nodes);
    out.End(NumNodes * NODE_SIZE);
    ForgetNodes(Nodes);
    Nodes = nullptr;
  } else {
    out.Copy("SEGS");
    out.Copy("SSECTORS");
    out.Copy("NODES");
  }

  ObjectsNeeded(OBJ_SECTORS, 0);
  WriteRecords(out, "SECTORS", NumSectors, SECTOR_SIZE,
               [](int32_t i, uint8_t *b) { SectorToBytes(Sectors[i], b); });

  if (rebuild) {
    // Every sector can see every other.
    Panel(80, "Rebuilding the REJECT data...");
    int32_t size = (int32_t(NumSectors) * NumSectors + 7) / 8;
    static const uint8_t zeros[4096] = {0};
    out.Begin("REJECT");
    int32_t written = 0;
    for (int32_t i = 0; i < NumSectors; i++) {
      Meter(80, float(i) / float(NumSectors));
      int32_t upto = int32_t(int64_t(size) * (i + 1) / NumSectors);
      while (written < upto) {
        int32_t piece = std::min<int32_t>(upto - written, int32_t(sizeof zeros));
        WriteBytes(file, zeros, piece);
        written += piece;
      }
    }
    out.End(size);
    Meter(80, 1.0f);
  } else {
    out.Copy("REJECT");
  }

  if (rebuild) {
    Panel(160, "Rebuilding the BLOCKMAP...");
    int32_t words;
    uint16_t *map = MakeBlockMap(&words, [](float f) { Meter(160, f); });
    if (map) {
      std::vector<uint8_t> data(size_t(words) * 2);
      for (int32_t i = 0; i < words; i++) PutLE16(&data[2 * size_t(i)], int16_t(map[i]));
      FreeFarMemory(map);
      out.Write("BLOCKMAP", data.data(), int32_t(data.size()));
    } else {
      // Offsets past word 65535 would wrap and send the game to wrong lists;
      // an empty BLOCKMAP is one that engines rebuild themselves.
      out.Write("BLOCKMAP", nullptr, 0);
      Warn("This level is too large for a BLOCKMAP: it is left empty,",
           "so only Doom engines that build their own can play it.");
    }
    Meter(160, 1.0f);
  } else {
    out.Copy("BLOCKMAP");
  }

  std::vector<uint8_t> dir;
  for (const WadDirEntry &e : out.Directory()) {
    uint8_t b[16];
    DirEntryToBytes(e, b);
    dir.insert(dir.end(), b, b + 16);
  }
  WriteBytes(file, dir.data(), int32_t(dir.size()));
  if (std::fseek(file, 8, SEEK_SET) != 0) ProgError("error writing to file");
  uint8_t dirStart[4];
  PutLE32(dirStart, out.Offset());
  WriteBytes(file, dirStart, 4);
  if (ReplaceFileWith(file, PendingFile, outfile) != 0) ProgError("error writing to file");
  PendingFile.clear();

  NumSegs = 0;
  NumSSectors = 0;
  NumNodes = 0;
  if (NumVertexes != oldNumVertexes) {
    ObjectsNeeded(OBJ_VERTEXES, 0);
    NumVertexes = oldNumVertexes;
    Vertexes = static_cast<Vertex *>(ResizeFarMemory(Vertexes, size_t(NumVertexes) * sizeof(Vertex)));
  }
  MadeChanges = 0;
  if (rebuild && nodesBuilt) {
    MadeMapChanges = 0;
    VertexesRenumbered = 0;
  }
  ObjectsNeeded(0);

  OpenPatchWad(outfile);
  CloseUnusedWadFiles();
}
