// Saving a level: the file read back after saving small built levels, the
// copied and the rebuilt lumps, REJECT and BLOCKMAP, the limits, and the
// failures that must leave the old file alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "platform/screen.h"
#include "shell/vek2.h"
#include "tests/level_fixture.h"
#include "tests/support/childtest.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

namespace {

namespace fs = std::filesystem;
using savecheck::WadImage;
using testutil::Bytes;
using testutil::Put16;

// A level to build lumps from; linedef sides name sectors (-1: no side).
struct Map {
  std::vector<std::pair<int, int>> vertexes;
  struct Line {
    int start, end, front, back;
  };
  std::vector<Line> lines;
  int sectors = 1;
  std::vector<std::pair<int, int>> things;
  bool sharedSides = false;  // every front side is sidedef 0, every back 1

  // The level's lumps: the editable ones from the description, the others
  // filled with bytes that tell them apart.
  void AddTo(testutil::WadBuilder &w, const std::string &marker) const {
    Bytes things_, lineDefs, sideDefs, vertexes_, sectors_;
    for (auto &t : things) {
      Put16(things_, t.first);
      Put16(things_, t.second);
      Put16(things_, 90);
      Put16(things_, 1);
      Put16(things_, 7);
    }
    int sd = 0;
    for (auto &l : lines) {
      Put16(lineDefs, l.start);
      Put16(lineDefs, l.end);
      Put16(lineDefs, l.back >= 0 ? 4 : 1);
      Put16(lineDefs, 0);
      Put16(lineDefs, 0);
      if (sharedSides) {
        Put16(lineDefs, l.front >= 0 ? 0 : -1);
        Put16(lineDefs, l.back >= 0 ? 1 : -1);
        continue;
      }
      Put16(lineDefs, l.front >= 0 ? sd++ : -1);
      Put16(lineDefs, l.back >= 0 ? sd++ : -1);
      for (int sector : {l.front, l.back}) {
        if (sector < 0) continue;
        Put16(sideDefs, 0);
        Put16(sideDefs, 0);
        for (const char *tex : {"-", "-", "STARTAN3"}) testutil::PutName(sideDefs, tex);
        Put16(sideDefs, sector);
      }
    }
    for (int k = 0; sharedSides && k < 2; k++) {
      Put16(sideDefs, 0);
      Put16(sideDefs, 0);
      for (const char *tex : {"-", "-", "STARTAN3"}) testutil::PutName(sideDefs, tex);
      Put16(sideDefs, 0);
    }
    for (auto &v : vertexes) {
      Put16(vertexes_, v.first);
      Put16(vertexes_, v.second);
    }
    for (int s = 0; s < sectors; s++) {
      Put16(sectors_, 0);
      Put16(sectors_, 128);
      testutil::PutName(sectors_, "FLOOR4_8");
      testutil::PutName(sectors_, "CEIL3_5");
      Put16(sectors_, 160);
      Put16(sectors_, 0);
      Put16(sectors_, 0);
    }
    w.Add(marker);
    w.Add("THINGS", things_).Add("LINEDEFS", lineDefs).Add("SIDEDEFS", sideDefs);
    w.Add("VERTEXES", vertexes_);
    w.Add("SEGS", Bytes(24, 0x51)).Add("SSECTORS", Bytes(8, 0x52)).Add("NODES", Bytes(28, 0x53));
    w.Add("SECTORS", sectors_).Add("REJECT", Bytes(3, 0x54)).Add("BLOCKMAP", Bytes(20, 0x55));
  }
};

// Two square rooms side by side; linedef 2 joins them.
Map TwoRooms() {
  Map m;
  m.vertexes = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 256}, {512, 0}};
  m.lines = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1},
             {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1}};
  m.sectors = 2;
  m.things = {{64, 64}, {300, 100}};
  return m;
}

// Two walls crossing at (0, 0): one split.
Map CrossingWalls() {
  Map m;
  m.vertexes = {{0, -256}, {0, 256}, {-128, 0}, {128, 0}};
  m.lines = {{0, 1, 0, -1}, {2, 3, 0, -1}};
  return m;
}

struct SaveTest : LevelFileTest {
  SaveTest() : LevelFileTest("save") {}
  void SetUp() override {
    LevelFileTest::SetUp();
    Expert = 1;
    MadeChanges = MadeMapChanges = 0;
  }
  // A main WAD whose MAP01 is the map, then MAP01 read from it.
  std::string Open(const Map &map) {
    testutil::WadBuilder w = testutil::MiniIwad({});
    map.AddTo(w, "MAP01");
    std::string path = dir + "/main.wad";
    w.Write(path, "IWAD");
    OpenMainWad(path.c_str());
    ReadLevelData(0, 1);
    return path;
  }
  std::string Save(const std::string &name) {
    std::string path = dir + "/" + name;
    SaveLevelData(path.c_str());
    return path;
  }
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (auto &e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(".vek2save", 0) == 0) found.push_back(e.path());
    return found;
  }
};

TEST_F(SaveTest, OnlyThingsChangedCopiesTheRest) {
  std::string main = Open(TwoRooms());
  ObjectsNeeded(OBJ_THINGS, 0);
  Things[1].x = 320;
  MadeChanges = 1;
  std::string out = Save("map01.wad");
  WadImage in(main), got(out);
  ASSERT_EQ(got.kind, "PWAD");
  ASSERT_EQ(got.dir.size(), 11u);
  EXPECT_EQ(got.dir[0].name, "MAP01");
  EXPECT_EQ(got.dir[0].start, 12u);
  EXPECT_EQ(got.dir[0].size, 0u);
  uint32_t total = 12;
  for (auto &e : got.dir) {
    EXPECT_EQ(e.start, total) << e.name;
    total += e.size;
  }
  EXPECT_EQ(got.dirStart, total);
  EXPECT_EQ(testutil::Get16(got.LevelLump("MAP01", "THINGS"), 10), 320);
  for (const char *name : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                           "SECTORS", "REJECT", "BLOCKMAP"})
    EXPECT_EQ(got.LevelLump("MAP01", name), in.LevelLump("MAP01", name)) << name;
  EXPECT_EQ(MadeChanges, 0);
  // The level now comes from the new file.
  ASSERT_NE(Level, nullptr);
  EXPECT_STREQ(Level->wadFile->fileName, out.c_str());
  EXPECT_TRUE(Leftovers().empty());
}

// The BSP data of the two rooms, worked out by hand: the shared wall is the
// partition; each room is a sub-sector of four segs.
TEST_F(SaveTest, RebuildWritesTheBspData) {
  Open(TwoRooms());
  MadeChanges = MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  Bytes nodes;
  for (int v : {256, 256, 0, -256, 256, 0, 0, 256, 256, 0, 256, 512, 0x8000, 0x8001}) Put16(nodes, v);
  EXPECT_EQ(got.LevelLump("MAP01", "NODES"), nodes);
  Bytes ssectors;
  for (int v : {4, 0, 4, 4}) Put16(ssectors, v);
  EXPECT_EQ(got.LevelLump("MAP01", "SSECTORS"), ssectors);
  Bytes segs;
  // start, end, angle, linedef, flip, offset
  const int want[8][6] = {{0, 1, 16384, 0, 0, 0},  {1, 2, 0, 1, 0, 0},     {2, 3, -16383, 2, 0, 0},
                          {3, 0, -32768, 3, 0, 0}, {3, 2, 16384, 2, 1, 0}, {2, 4, 0, 4, 0, 0},
                          {4, 5, -16383, 5, 0, 0}, {5, 3, -32768, 6, 0, 0}};
  for (auto &s : want)
    for (int f : s) Put16(segs, f);
  EXPECT_EQ(got.LevelLump("MAP01", "SEGS"), segs);
  EXPECT_EQ(got.LevelLump("MAP01", "REJECT"), Bytes(1, 0));
  EXPECT_EQ(got.LevelLump("MAP01", "VERTEXES").size(), 6u * 4);
  EXPECT_EQ(MadeMapChanges, 0);
  EXPECT_EQ(MadeChanges, 0);
}

// A wall 64000 units long split 33000 units from its start: the piece's
// offset is the true distance kept modulo 2^16, not one measured from
// differences that wrapped in 16 bits.
TEST_F(SaveTest, SplitFarAlongAWideWallKeepsItsOffset) {
  Map m;
  m.vertexes = {{1000, -256}, {1000, 256}, {-32000, 0}, {32000, 0}};
  m.lines = {{0, 1, 0, -1}, {2, 3, 0, -1}};
  Open(m);
  MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  Bytes segs = got.LevelLump("MAP01", "SEGS");
  Bytes vertexes = got.LevelLump("MAP01", "VERTEXES");
  bool found = false;
  for (size_t s = 0; s + 12 <= segs.size(); s += 12) {
    size_t v = testutil::Get16(segs, s);
    if (testutil::Get16(segs, s + 6) != 1 || testutil::GetS16(vertexes, 4 * v) != 1000) continue;
    found = true;
    EXPECT_EQ(testutil::GetS16(segs, s + 10), int16_t(33000 - 65536));
  }
  EXPECT_TRUE(found);
}

// A split point is written with the vertices and dropped from memory again.
TEST_F(SaveTest, SplitPointsAreWrittenThenDropped) {
  Open(CrossingWalls());
  MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  Bytes vertexes = got.LevelLump("MAP01", "VERTEXES");
  ASSERT_EQ(vertexes.size(), 5u * 4);
  EXPECT_EQ(testutil::Get16(vertexes, 16), 0);
  EXPECT_EQ(testutil::Get16(vertexes, 18), 0);
  EXPECT_EQ(NumVertexes, 4);
  ObjectsNeeded(OBJ_VERTEXES, 0);
  EXPECT_EQ(Vertexes[3].x, 128);
}

// Reading drops vertex 2, which no linedef uses, and renumbers those after
// it: a save must then write the vertices and rebuild, not copy the old
// lumps that the linedefs no longer match.
TEST_F(SaveTest, RenumberedVerticesAreNotCopied) {
  Map m = TwoRooms();
  m.vertexes.insert(m.vertexes.begin() + 2, {9999, 9999});
  for (auto &l : m.lines) {
    if (l.start >= 2) l.start++;
    if (l.end >= 2) l.end++;
  }
  testutil::WadBuilder iwad = testutil::MiniIwad({"MAP01"});
  std::string mainPath = dir + "/main.wad", patchPath = dir + "/rooms.wad";
  iwad.Write(mainPath, "IWAD");
  testutil::WadBuilder pwad;
  m.AddTo(pwad, "MAP01");
  pwad.Write(patchPath, "PWAD");
  OpenMainWad(mainPath.c_str());
  OpenPatchWad(patchPath.c_str());
  ReadLevelData(0, 1);
  EXPECT_EQ(NumVertexes, 6);
  EXPECT_EQ(VertexesRenumbered, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  WadImage got(Save("out.wad"));
  EXPECT_EQ(got.LevelLump("MAP01", "VERTEXES").size(), 6u * 4);
  EXPECT_EQ(testutil::Get16(got.LevelLump("MAP01", "VERTEXES"), 8), 256);
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  EXPECT_EQ(got.LevelLump("MAP01", "NODES").size(), 28u);
  EXPECT_EQ(VertexesRenumbered, 0);
}

TEST_F(SaveTest, RejectSizes) {
  for (int sectors : {2, 8, 10}) {
    Map m = TwoRooms();
    m.sectors = sectors;
    Open(m);
    MadeMapChanges = 1;
    WadImage got(Save("map01.wad"));
    EXPECT_EQ(got.LevelLump("MAP01", "REJECT"), Bytes(size_t((sectors * sectors + 7) / 8), 0))
        << sectors;
    ForgetLevelData();
    CloseWadFiles();
  }
}

// One linedef from (-1000, -3) to (1000, -3): origin (-1064, -64), 17
// columns by 2 rows; the linedef touches every block of the first row.
TEST_F(SaveTest, BlockMapByItsFormulas) {
  Map m;
  m.vertexes = {{-1000, -3}, {1000, -3}};
  m.lines = {{0, 1, 0, -1}};
  Open(m);
  MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  Bytes want;
  for (int v : {-1064, -64, 17, 2}) Put16(want, v);
  for (int c = 0; c < 17; c++) Put16(want, 38 + 3 * c);
  for (int c = 0; c < 17; c++) Put16(want, 89 + 2 * c);
  for (int c = 0; c < 17; c++)
    for (int v : {0, 0, -1}) Put16(want, v);
  for (int c = 0; c < 17; c++)
    for (int v : {0, -1}) Put16(want, v);
  EXPECT_EQ(got.LevelLump("MAP01", "BLOCKMAP"), want);
}

// Linedefs along the last units of the first column and row of blocks (the
// origin is (-64, -64), so x = 63 and y = 63 are in them), and one through the
// corner of four blocks: every block list is what the geometry says.
TEST_F(SaveTest, BlockMapListsTheLinesOnBlockEdges) {
  Map m;
  m.vertexes = {{0, 0}, {0, 63}, {63, 63}, {63, 0}, {60, 68}, {68, 60}};
  m.lines = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 0, -1}};
  Open(m);
  MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  for (const std::string &fault : savecheck::CheckLevel(got, "MAP01")) ADD_FAILURE() << fault;
}

// Blocks of 128 units over a level 32000 units wide need more than 65535
// words: the BLOCKMAP is left empty, and the rest is written as usual.
TEST_F(SaveTest, BlockMapTooLargeIsLeftEmpty) {
  Map m = TwoRooms();
  m.vertexes.push_back({-16000, -16000});
  m.vertexes.push_back({16000, 16000});
  m.vertexes.push_back({16000, -16000});
  m.lines.push_back({6, 7, 0, -1});
  m.lines.push_back({7, 8, 0, -1});
  Open(m);
  MadeMapChanges = 1;
  testing::internal::CaptureStdout();
  WadImage got(Save("map01.wad"));
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("too large for a BLOCKMAP"), std::string::npos) << said;
  EXPECT_TRUE(got.LevelLump("MAP01", "BLOCKMAP").empty());
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  EXPECT_EQ(MadeMapChanges, 0);
}

// More segs than the lumps can number: the BSP lumps stay empty, the user is
// told, and the next save asks again.
TEST_F(SaveTest, TooManySegsLeavesTheBspLumpsEmpty) {
  Map m;
  for (int i = 0; i <= 16400; i++) m.vertexes.push_back({i % 128 * 64, i / 128 * 64});
  for (int i = 0; i < 16400; i++) m.lines.push_back({i, i + 1, 0, 0});
  m.sharedSides = true;
  Open(m);
  MadeMapChanges = 1;
  testing::internal::CaptureStdout();
  WadImage got(Save("map01.wad"));
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("more than 32767 vertices or segs"), std::string::npos) << said;
  for (const char *name : {"SEGS", "SSECTORS", "NODES"})
    EXPECT_TRUE(got.LevelLump("MAP01", name).empty()) << name;
  EXPECT_EQ(got.LevelLump("MAP01", "VERTEXES").size(), 16401u * 4);
  EXPECT_EQ(got.LevelLump("MAP01", "LINEDEFS").size(), 16400u * 14);
  EXPECT_EQ(MadeMapChanges, 1);
  EXPECT_EQ(NumSegs, 0);
  EXPECT_EQ(Segs, nullptr);
}

TEST_F(SaveTest, UnwritableNameIsFatal) {
  Open(TwoRooms());
  std::string bad = dir + "/no/such/dir/map01.wad";
  EXPECT_FATAL(SaveLevelData(bad.c_str()), "Unable to open file \"" + bad + "\"");
}

// A save that fails halfway (the disk full) leaves the old file as it was,
// and no half-written file.
TEST_F(SaveTest, FailedSaveKeepsTheOldFile) {
  Open(TwoRooms());
  std::string target = dir + "/map01.wad";
  testutil::WriteFile(target, "the old contents");
  MadeMapChanges = 1;
  auto fullDisk = [&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {300, 300};
    setrlimit(RLIMIT_FSIZE, &lim);
    SaveLevelData(target.c_str());
  };
  EXPECT_FATAL(fullDisk(), "error writing to file");
  EXPECT_EQ(testutil::ReadFile(target), "the old contents");
  EXPECT_TRUE(Leftovers().empty());
}

// On the graphics screen the three panels show, and their meters end full;
// the counters of the node builder are drawn beside them.
TEST_F(SaveTest, ProgressPanelsOnTheScreen) {
  Open(TwoRooms());
  InitGfx();
  MadeMapChanges = 1;
  WadImage got(Save("map01.wad"));
  EXPECT_TRUE(savecheck::CheckLevel(got, "MAP01").empty());
  for (int top : {0, 80, 160}) {
    EXPECT_EQ(ScreenGetPixel(230, top + 30), TranslateToDoomColor(LIGHTGREEN)) << top;
    EXPECT_EQ(ScreenGetPixel(ScrMaxX - 12, top + 46), TranslateToDoomColor(LIGHTGREEN)) << top;
  }
  // Counter panels: something besides their face is drawn in each.
  for (int top : {0, 30, 60}) {
    std::set<int> colours;
    for (int x = 10; x < 190; x++)
      for (int y = top + 5; y < top + 20; y++) colours.insert(ScreenGetPixel(x, y));
    EXPECT_GE(colours.size(), 2u) << top;
  }
  TermGfx();
}

TEST_F(SaveTest, SaveNodesWritesPostOrder) {
  // root: child 1 is node a (two sub-sectors), child 2 is node b, whose child
  // 1 is sub-sector 2 and child 2 node c.
  auto *a = static_cast<Node *>(GetMemory(sizeof(Node)));
  auto *b = static_cast<Node *>(GetMemory(sizeof(Node)));
  auto *c = static_cast<Node *>(GetMemory(sizeof(Node)));
  auto *root = static_cast<Node *>(GetMemory(sizeof(Node)));
  *a = Node{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, int16_t(0x8000), int16_t(0x8001), nullptr, nullptr, 0};
  *c = Node{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, int16_t(0x8003), int16_t(0x8004), nullptr, nullptr, 0};
  *b = Node{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, int16_t(0x8002), 0, nullptr, c, 0};
  *root = Node{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, a, b, 0};
  std::string path = dir + "/nodes.lmp";
  FILE *f = fopen(path.c_str(), "wb");
  NumNodes = 0;
  SaveNodes(f, root);
  fclose(f);
  EXPECT_EQ(NumNodes, 4);
  Bytes got = testutil::ReadBytes(path);
  ASSERT_EQ(got.size(), 4u * 28);
  // Order a, c, b, root; b's child 2 is c (1), root's children a (0) and b (2).
  const int xs[4] = {1, 3, 2, 4};
  const int child1[4] = {0x8000, 0x8003, 0x8002, 0}, child2[4] = {0x8001, 0x8004, 1, 2};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(testutil::Get16(got, 28 * i), xs[i]) << i;
    EXPECT_EQ(testutil::Get16(got, 28 * i + 24), child1[i]) << i;
    EXPECT_EQ(testutil::Get16(got, 28 * i + 26), child2[i]) << i;
  }
  ForgetNodes(root);
  NumNodes = 0;
}

}  // namespace
