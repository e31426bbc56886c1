// Reading levels and the texture name lists: every level of freedoom2.wad
// against an independent reading of the file, small built WADs for the edge
// cases and the bad data, and reading under a heap limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "tests/level_fixture.h"
#include "tests/support/childtest.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

namespace {

namespace fs = std::filesystem;
using savecheck::WadImage;
using testutil::Bytes;
using testutil::GetS16;
using testutil::Put16;
using testutil::Put32;
using testutil::PutName;

// ---- An independent reading of a WAD file -----------------------------------

std::string Text8(const Bytes &b, size_t off) {
  // Takes the 8 bytes at off and cuts them at the first zero byte. A name that fills all 8 bytes
  // keeps every byte, because the string's own terminator stops strlen at 8.
  std::string s(reinterpret_cast<const char *>(&b[off]), 8);
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Reads a name field that need not end in a zero byte; strnlen stops at 8, so "STARTAN3" in a full
// field comes out whole.
std::string Text8(const char *name) { return std::string(name, strnlen(name, 8)); }

// The level as the lumps say it should be read.
struct ExpectedLevel {
  // Each entry holds x, y, angle, type and when, in the order that ExpectLevelAsRead compares
  // them.
  std::vector<std::array<int, 5>> things;
  // Each entry holds start, end, flags, type, tag, first side and second side.
  std::vector<std::array<int, 7>> lineDefs;  // vertices renumbered
  // Only the vertices that some linedef uses, ordered by their old number in the file.
  std::vector<std::pair<int, int>> vertexes;
  size_t sideDefs = 0, sectors = 0;
  // The bounds start inverted, so the first vertex sets all four; with no vertices they keep these
  // values, as EmptyAndMissingLumps checks.
  int minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
};

// Builds the expected level straight from the lump bytes. The level's marker index is passed to
// each Find, so that lump names are looked up for that level.
ExpectedLevel Expect(const WadImage &wad, const std::string &level) {
  ExpectedLevel e;
  int marker = wad.Find(level);
  Bytes things = wad.Lump(wad.Find("THINGS", marker));
  // Things are 10-byte records; a trailing partial record is ignored, so 25 bytes give 2 things.
  for (size_t at = 0; at + 10 <= things.size(); at += 10)
    e.things.push_back({GetS16(things, at), GetS16(things, at + 2), GetS16(things, at + 4),
                        GetS16(things, at + 6), GetS16(things, at + 8)});
  Bytes lines = wad.Lump(wad.Find("LINEDEFS", marker));
  std::set<int> used;
  // Linedefs are 14-byte records of seven signed 16-bit fields.
  for (size_t at = 0; at + 14 <= lines.size(); at += 14) {
    std::array<int, 7> l;
    for (int f = 0; f < 7; f++) l[f] = GetS16(lines, at + 2 * f);
    used.insert(l[0]);
    used.insert(l[1]);
    e.lineDefs.push_back(l);
  }
  // A vertex's new number is its place among the used old numbers. With used {2, 5, 7, 9}, old 7
  // becomes 2 and old 2 becomes 0.
  std::vector<int> order(used.begin(), used.end());  // old numbers, ascending
  for (auto &l : e.lineDefs)
    for (int f = 0; f < 2; f++)
      l[f] = int(std::lower_bound(order.begin(), order.end(), l[f]) - order.begin());
  Bytes verts = wad.Lump(wad.Find("VERTEXES", marker));
  for (int old : order) {
    // A vertex is read at 4 times its old number. The bounds cover used vertices only, so far-off
    // unused ones cannot widen the map.
    int x = GetS16(verts, 4 * size_t(old)), y = GetS16(verts, 4 * size_t(old) + 2);
    e.vertexes.push_back({x, y});
    e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
  }
  // Sidedefs take 30 bytes and sectors 26. Integer division drops stray bytes, so 5 sidedefs plus
  // one byte still count as 5.
  e.sideDefs = wad.dir[wad.Find("SIDEDEFS", marker)].size / 30;
  e.sectors = wad.dir[wad.Find("SECTORS", marker)].size / 26;
  return e;
}

// Compares the program's loaded arrays and bounds with an ExpectedLevel.
void ExpectLevelAsRead(const ExpectedLevel &e, const std::string &level) {
  SCOPED_TRACE(level);
  // Names all five arrays before indexing them, since a heap limit may have moved some of them to
  // disk. The call with 0 at the end names none.
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  // These are asserts and not expects because the loops below index the expected vectors by the
  // program's counts.
  ASSERT_EQ(size_t(NumThings), e.things.size());
  ASSERT_EQ(size_t(NumLineDefs), e.lineDefs.size());
  ASSERT_EQ(size_t(NumVertexes), e.vertexes.size());
  EXPECT_EQ(size_t(NumSideDefs), e.sideDefs);
  EXPECT_EQ(size_t(NumSectors), e.sectors);
  for (int i = 0; i < NumThings; i++) {
    const Thing &t = Things[i];
    ASSERT_EQ((std::array<int, 5>{t.x, t.y, t.angle, t.type, t.when}), e.things[i]) << i;
  }
  for (int i = 0; i < NumLineDefs; i++) {
    const LineDef &l = LineDefs[i];
    ASSERT_EQ((std::array<int, 7>{l.startVertex, l.endVertex, l.flags, l.type, l.tag, l.sideDef1,
                                  l.sideDef2}),
              e.lineDefs[i])
        << i;
  }
  for (int i = 0; i < NumVertexes; i++)
    ASSERT_EQ(std::make_pair(int(Vertexes[i].x), int(Vertexes[i].y)), e.vertexes[i]) << i;
  EXPECT_EQ(MapMinX, e.minX);
  EXPECT_EQ(MapMinY, e.minY);
  EXPECT_EQ(MapMaxX, e.maxX);
  EXPECT_EQ(MapMaxY, e.maxY);
  ObjectsNeeded(0);
}

// ---- Opening WAD files ---------------------------------------------------------

struct LevelTest : LevelFileTest {
  LevelTest() : LevelFileTest("level") {}
  void OpenMain(const std::string &path) {
    // Closes whatever a previous case opened, so each open starts from this one main file alone.
    CloseWadFiles();
    OpenMainWad(path.c_str());
  }
  std::string Write(const testutil::WadBuilder &w, const std::string &name, const char *kind) {
    std::string path = dir + "/" + name;
    w.Write(path, kind);
    return path;
  }
  // Swap files have no name on disk: they are counted among the open files.
  size_t SwapFiles() const {
    size_t n = 0;
    // rfind(prefix, 0) == 0 is a prefix test: it only looks for a match at position 0.
    for (auto &e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("{VEK2}", 0) == 0;
    return n + testutil::OpenUnnamedFiles(dir).size();
  }
};

// ---- freedoom2.wad -------------------------------------------------------------

TEST_F(LevelTest, EveryFreedoomLevel) {
  // WadImage reads the same file on its own, giving the values the program's reading is checked
  // against.
  WadImage wad(testutil::Freedoom2());
  OpenMain(testutil::Freedoom2());
  for (int map = 1; map <= 32; map++) {
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", map);
    // The tens and units digits of the map number are passed apart: MAP12 is read as (1, 2) and
    // MAP05 as (0, 5).
    ReadLevelData(map / 10, map % 10);
    ASSERT_NE(Level, nullptr);
    EXPECT_EQ(Text8(Level->entry.name), name);
    ExpectLevelAsRead(Expect(wad, name), name);
    // Each level is released before the next is read. After the loop no swap file may remain.
    ForgetLevelData();
  }
  EXPECT_EQ(SwapFiles(), 0u);
}

TEST_F(LevelTest, FreedoomNameLists) {
  WadImage wad(testutil::Freedoom2());
  OpenMain(testutil::Freedoom2());
  ReadWTextureNames();
  ReadFTextureNames();

  // TEXTURE1 begins with a count, then one 4-byte offset per texture; each record starts with its
  // 8-byte name.
  Bytes tex = wad.Lump(wad.Find("TEXTURE1"));
  // The program's wall list always holds "-" as well, so the expected list starts with it.
  std::vector<std::string> walls{"-"};
  for (uint32_t i = 0, n = testutil::Get32(tex, 0); i < n; i++)
    walls.push_back(Text8(tex, testutil::Get32(tex, 4 + 4 * i)));
  std::vector<std::string> flats;
  // Flats are the lumps strictly between each Fn_START and Fn_END, with the markers themselves
  // left out.
  for (const char *section : {"F1", "F2", "F3"}) {
    int i = wad.Find(std::string(section) + "_START");
    for (i++; wad.dir[size_t(i)].name != std::string(section) + "_END"; i++)
      flats.push_back(wad.dir[size_t(i)].name);
  }
  // The program's lists are compared in sorted order.
  std::sort(walls.begin(), walls.end());
  std::sort(flats.begin(), flats.end());

  ASSERT_EQ(size_t(NumWTexture), walls.size());
  ASSERT_EQ(size_t(NumFTexture), flats.size());
  // "-" sorts before digits and letters, which puts it at index 0.
  EXPECT_STREQ(WTexture[0], "-");
  for (size_t i = 0; i < walls.size(); i++) ASSERT_EQ(WTexture[i], walls[i]) << i;
  for (size_t i = 0; i < flats.size(); i++) ASSERT_EQ(FTexture[i], flats[i]) << i;

  // Forgetting both lists must zero the counts and null the pointers.
  ForgetWTextureNames();
  ForgetFTextureNames();
  EXPECT_EQ(NumWTexture, 0);
  EXPECT_EQ(WTexture, nullptr);
  EXPECT_EQ(NumFTexture, 0);
  EXPECT_EQ(FTexture, nullptr);
}

// The largest level under a heap limit that cannot hold it whole: arrays move
// to disk while it is read and come back identical.
TEST_F(LevelTest, ReadingUnderAHeapLimitSwaps) {
  WadImage wad(testutil::Freedoom2());
  OpenMain(testutil::Freedoom2());
  // The limit is 600 KiB above current use. That cannot hold MAP12 whole, since its sidedefs alone
  // take 512000 bytes, so reading must move arrays out to disk.
  HeapSetLimit(HeapInUse() + 600 * 1024);
  ReadLevelData(1, 2);
  EXPECT_GT(SwapFiles(), 0u);
  // A null array pointer right after reading shows that at least one array was on disk.
  EXPECT_TRUE(!Things || !LineDefs || !SideDefs || !Vertexes || !Sectors);
  HeapClearLimit();
  // Once the limit is gone, ExpectLevelAsRead's ObjectsNeeded brings every array back, and their
  // swap files disappear.
  ExpectLevelAsRead(Expect(wad, "MAP12"), "MAP12");
  EXPECT_EQ(SwapFiles(), 0u);

  // Everything out and back in again.
  FreeSomeMemory();
  EXPECT_EQ(SwapFiles(), 5u);
  ExpectLevelAsRead(Expect(wad, "MAP12"), "MAP12");
  EXPECT_EQ(SwapFiles(), 0u);
}

// 400 KiB is less than the 512000 bytes that the sidedef array needs in one piece. Swapping other
// arrays out cannot make room, so reading ends the program, and it must leave no swap file behind.
TEST_F(LevelTest, LimitTooSmallForTheLevel) {
  OpenMain(testutil::Freedoom2());
  // The sidedefs of MAP12 alone take 512000 bytes.
  EXPECT_FATAL(
      {
        HeapSetLimit(HeapInUse() + 400 * 1024);
        ReadLevelData(1, 2);
      },
      "out of memory \\(cannot allocate 512000 far bytes\\)");
  EXPECT_EQ(SwapFiles(), 0u);
}

// ---- Built levels --------------------------------------------------------------

Bytes ThingsLump(int count) {
  Bytes b;
  for (int i = 0; i < count; i++)
    for (int f : {i * 8, -i * 8, 90, 3004 + i, 7}) Put16(b, f);
  return b;
}

// Every linedef gets flags 1, type 0 and tag 0. An entry of -1 is written as 0xFFFF.
Bytes LineDefsLump(std::vector<std::array<int, 4>> lines) {  // start, end, side1, side2
  Bytes b;
  for (auto &l : lines)
    for (int f : {l[0], l[1], 1, 0, 0, l[2], l[3]}) Put16(b, f);
  return b;
}

// Each 30-byte sidedef has zero offsets, the textures "-", "-" and "STARTAN3", and then its
// sector.
Bytes SideDefsLump(std::vector<int> sectors) {
  Bytes b;
  for (int s : sectors) {
    Put16(b, 0), Put16(b, 0);
    PutName(b, "-"), PutName(b, "-"), PutName(b, "STARTAN3");
    Put16(b, s);
  }
  return b;
}

Bytes VertexesLump(std::vector<std::pair<int, int>> points) {
  Bytes b;
  for (auto &p : points) Put16(b, p.first), Put16(b, p.second);
  return b;
}

// Each 26-byte sector has floor 0, ceiling 128, light 160, type 0 and tag i.
Bytes SectorsLump(int count) {
  Bytes b;
  for (int i = 0; i < count; i++) {
    Put16(b, 0), Put16(b, 128);
    PutName(b, "FLOOR0_1"), PutName(b, "CEIL1_1");
    Put16(b, 160), Put16(b, 0), Put16(b, i);
  }
  return b;
}

// Sets a lump of the first level group of a built WAD.
void SetLump(testutil::WadBuilder &w, const std::string &level, const std::string &name, Bytes b) {
  // Finds the level's marker first, then the first lump of that name after it, so a lump of the
  // same name in a later level is left alone. Both names must exist.
  auto it = std::find_if(w.lumps.begin(), w.lumps.end(), [&](auto &l) { return l.first == level; });
  it = std::find_if(it, w.lumps.end(), [&](auto &l) { return l.first == name; });
  it->second = std::move(b);
}

// MAP01: ten vertices, of which the linedefs use 7, 2, 5 and 9 (numbered 0 to
// 3 after reading); the unused ones lie far outside.
testutil::WadBuilder SmallLevel() {
  // MAP02 is left as the builder makes it, which EmptyAndMissingLumps reads as a level of empty
  // lumps.
  testutil::WadBuilder w = testutil::MiniIwad({"MAP01", "MAP02"});
  Bytes things = ThingsLump(3);
  things.resize(25);  // two whole things and five stray bytes
  SetLump(w, "MAP01", "THINGS", things);
  SetLump(w, "MAP01", "LINEDEFS",
          LineDefsLump({{7, 2, 0, -1}, {2, 5, 1, 2}, {5, 9, 3, -1}, {9, 7, 4, -1}}));
  Bytes sides = SideDefsLump({0, 0, 1, 1, 1});
  sides.push_back(0xAB);  // a stray byte
  SetLump(w, "MAP01", "SIDEDEFS", sides);
  // Vertices 2, 5, 7 and 9 form a 64-unit square. The others at ±9000 lie outside it, so bounds of
  // 0 to 64 show that unused vertices are ignored.
  SetLump(w, "MAP01", "VERTEXES",
          VertexesLump({{-9000, 0}, {0, 9000}, {64, 0}, {0, -9000}, {9000, 0}, {64, 64},
                    {-9000, -9000}, {0, 0}, {9000, 9000}, {0, 64}}));
  SetLump(w, "MAP01", "SECTORS", SectorsLump(2));
  return w;
}

TEST_F(LevelTest, UnusedVerticesAreDroppedAndTheRestRenumbered) {
  std::string path = Write(SmallLevel(), "small.wad", "IWAD");
  OpenMain(path);
  ReadLevelData(0, 1);
  EXPECT_EQ(NumThings, 2);
  EXPECT_EQ(Things[1].type, 3005);
  EXPECT_EQ(NumSideDefs, 5);
  EXPECT_EQ(NumSectors, 2);
  ASSERT_EQ(NumVertexes, 4);
  // File order of the kept vertices: 2, 5, 7, 9.
  std::vector<std::pair<int, int>> kept{{64, 0}, {64, 64}, {0, 0}, {0, 64}};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(std::make_pair(int(Vertexes[i].x), int(Vertexes[i].y)), kept[i]) << i;
  // Traced through the order [2, 5, 7, 9]: linedef 0 runs from 7 to 2, which becomes 2 to 0, and
  // linedef 2 runs from 5 to 9, which becomes 1 to 3.
  int ends[4][2] = {{2, 0}, {0, 1}, {1, 3}, {3, 2}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(LineDefs[i].startVertex, ends[i][0]) << i;
    EXPECT_EQ(LineDefs[i].endVertex, ends[i][1]) << i;
  }
  EXPECT_EQ(LineDefs[0].sideDef2, -1);
  EXPECT_EQ(MapMinX, 0);
  EXPECT_EQ(MapMinY, 0);
  EXPECT_EQ(MapMaxX, 64);
  EXPECT_EQ(MapMaxY, 64);

  ForgetLevelData();
  // Forgetting zeroes every count and nulls every array pointer.
  EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
  EXPECT_FALSE(Things || LineDefs || SideDefs || Vertexes || Sectors);
  ForgetLevelData();  // harmless when nothing is loaded
  EXPECT_EQ(NumThings, 0);
}

TEST_F(LevelTest, EmptyAndMissingLumps) {
  // MAP02 of the small WAD is ten empty lumps.
  OpenMain(Write(SmallLevel(), "small.wad", "IWAD"));
  ReadLevelData(0, 2);
  EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
  // Empty lumps give null arrays rather than empty allocations.
  EXPECT_FALSE(Things || LineDefs || SideDefs || Vertexes || Sectors);
  // No vertices: the bounds keep their starting values.
  EXPECT_EQ(MapMinX, 32767);
  EXPECT_EQ(MapMaxY, -32767);

  // A level group with nothing but THINGS, and no other level after it.
  testutil::WadBuilder w;
  // SLIME01 follows THINGS directly, so the MAP05 group holds THINGS alone. MAP06 is absent, so
  // reading it is fatal.
  w.Add("PLAYPAL", Bytes(768)).Add("MAP05").Add("THINGS", ThingsLump(4)).Add("SLIME01", Bytes(64));
  OpenMain(Write(w, "bare.wad", "IWAD"));
  ReadLevelData(0, 5);
  EXPECT_EQ(NumThings, 4);
  EXPECT_EQ(NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
  EXPECT_FATAL(ReadLevelData(0, 6), "level data not found");
}

TEST_F(LevelTest, BadReferencesEndTheProgram) {
  // The vertices and sectors come from SmallLevel: 10 vertices, so #10 is out of range, and 2
  // sectors, so #2 is out of range. -1 is accepted only as the missing second side.
  struct Case {
    const char *what;
    Bytes lineDefs;
    Bytes sideDefs;
    const char *message;
  } cases[] = {
      {"vertex past the lump", LineDefsLump({{0, 10, 0, -1}}), SideDefsLump({0}),
       "LineDef #0 of level MAP01 uses vertex #10, which does not exist"},
      {"negative vertex", LineDefsLump({{0, 1, 0, -1}, {-1, 1, 0, -1}}), SideDefsLump({0}),
       "LineDef #1 of level MAP01 uses vertex #-1, which does not exist"},
      {"sidedef past the lump", LineDefsLump({{0, 1, 0, 1}}), SideDefsLump({0}),
       "LineDef #0 of level MAP01 uses SideDef #1, which does not exist"},
      {"sidedef below -1", LineDefsLump({{0, 1, -2, -1}}), SideDefsLump({0}),
       "LineDef #0 of level MAP01 uses SideDef #-2, which does not exist"},
      {"sector past the lump", LineDefsLump({{0, 1, 0, -1}}), SideDefsLump({0, 2}),
       "SideDef #1 of level MAP01 faces sector #2, which does not exist"},
      {"negative sector", LineDefsLump({{0, 1, 0, -1}}), SideDefsLump({-1}),
       "SideDef #0 of level MAP01 faces sector #-1, which does not exist"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WadBuilder w = SmallLevel();
    SetLump(w, "MAP01", "LINEDEFS", c.lineDefs);
    SetLump(w, "MAP01", "SIDEDEFS", c.sideDefs);
    // Each case overwrites the same file, and OpenMain closes the previous copy first.
    OpenMain(Write(w, "bad.wad", "IWAD"));
    EXPECT_FATAL(ReadLevelData(0, 1), c.message);
  }
  // Linedefs but no VERTEXES lump at all.
  testutil::WadBuilder w = SmallLevel();
  SetLump(w, "MAP01", "VERTEXES", {});
  OpenMain(Write(w, "novertex.wad", "IWAD"));
  // Linedef 0 starts at vertex 7, the first reference checked, and the empty lump gives no vertex
  // 7.
  EXPECT_FATAL(ReadLevelData(0, 1), "LineDef #0 of level MAP01 uses vertex #7, which does not exist");
  // More things than object numbers can count.
  w = SmallLevel();
  // 32768 zero-filled 10-byte things are one more than a signed 16-bit object number can index.
  // The count is refused without leaving a swap file.
  SetLump(w, "MAP01", "THINGS", Bytes(32768 * 10));
  OpenMain(Write(w, "crowded.wad", "IWAD"));
  EXPECT_FATAL(ReadLevelData(0, 1), "level MAP01 has too many THINGS \\(32768, at most 32767\\)");
  EXPECT_EQ(SwapFiles(), 0u);
}

// ---- Built name lists ----------------------------------------------------------

Bytes Texture1(std::vector<std::string> names) {
  Bytes b;
  Put32(b, int64_t(names.size()));
  // Record i starts after the 4-byte count and n offsets, at 22 bytes per record. With 2 names the
  // offsets are 12 and 34, and the lump is 56 bytes.
  for (size_t i = 0; i < names.size(); i++) Put32(b, int64_t(4 + 4 * names.size() + 22 * i));
  for (auto &n : names) {
    PutName(b, n);
    b.resize(b.size() + 14);  // the rest of a texture record
  }
  return b;
}

testutil::WadBuilder NamesIwad() {
  testutil::WadBuilder w = testutil::MiniIwad();
  // The names are given unsorted to show that the list comes out sorted.
  w.Add("TEXTURE1", Texture1({"STARTAN3", "BIGDOOR2", "AASHITTY", "ZZWOLF1"}));
  // The flats sit in the F1 and F2 sections nested inside F_START and F_END.
  w.Add("F_START").Add("F1_START").Add("FLOOR0_1", Bytes(4096)).Add("CEIL1_1", Bytes(4096));
  w.Add("F1_END").Add("F2_START").Add("NUKAGE1", Bytes(4096)).Add("F2_END").Add("F_END");
  return w;
}

// Copies count names into strings; a count of 0 gives an empty vector.
std::vector<std::string> List(char **list, int16_t count) {
  return std::vector<std::string>(list, list + count);
}

TEST_F(LevelTest, NameListsAndAPatchOverThem) {
  OpenMain(Write(NamesIwad(), "names.wad", "IWAD"));
  ReadWTextureNames();
  ReadFTextureNames();
  EXPECT_EQ(List(WTexture, NumWTexture),
            (std::vector<std::string>{"-", "AASHITTY", "BIGDOOR2", "STARTAN3", "ZZWOLF1"}));
  EXPECT_EQ(List(FTexture, NumFTexture),
            (std::vector<std::string>{"CEIL1_1", "FLOOR0_1", "NUKAGE1"}));

  // The patch replaces TEXTURE1 and one flat, and adds a flat of a new name,
  // which lands at the end of the master directory, outside the markers.
  testutil::WadBuilder patch;
  patch.Add("TEXTURE1", Texture1({"SKY1", "DOOR3"}));
  patch.Add("NUKAGE1", Bytes(4096)).Add("FNEW", Bytes(4096));
  OpenPatchWad(Write(patch, "patch.wad", "PWAD").c_str());
  ReadWTextureNames();
  ReadFTextureNames();
  // The patch's TEXTURE1 replaces the main one entirely, so no name of the main list survives.
  // NUKAGE1 keeps its place between the markers, and FNEW lies outside them and is not listed.
  EXPECT_EQ(List(WTexture, NumWTexture), (std::vector<std::string>{"-", "DOOR3", "SKY1"}));
  EXPECT_EQ(List(FTexture, NumFTexture),
            (std::vector<std::string>{"CEIL1_1", "FLOOR0_1", "NUKAGE1"}));
}

TEST_F(LevelTest, MissingListsAndMarkers) {
  // No TEXTURE1 and no flat markers: "-" alone and no flats.
  OpenMain(Write(testutil::MiniIwad(), "bare.wad", "IWAD"));
  ReadWTextureNames();
  ReadFTextureNames();
  // With no TEXTURE1 the wall list is "-" alone.
  EXPECT_EQ(List(WTexture, NumWTexture), std::vector<std::string>{"-"});
  EXPECT_EQ(NumFTexture, 0);

  // An F2 section without its end marker runs to the end of the directory.
  testutil::WadBuilder w = testutil::MiniIwad();
  w.Add("F2_START").Add("RROCK01", Bytes(4096)).Add("AFLAT", Bytes(4096));
  OpenMain(Write(w, "open.wad", "IWAD"));
  ReadFTextureNames();
  EXPECT_EQ(List(FTexture, NumFTexture), (std::vector<std::string>{"AFLAT", "RROCK01"}));
}

TEST_F(LevelTest, BadTexture1EndsTheProgram) {
  Bytes tooMany = Texture1({"A", "B"});
  tooMany[0] = 3;  // three offsets announced, two there... and the names
  // Cut to 12 bytes, shorter than the 16-byte header that a count of 3 needs.
  tooMany.resize(4 + 4 * 2);
  Bytes outside = Texture1({"A", "B"});
  // Byte 8 is the low byte of the second offset, so 34 becomes 240, well past the 56-byte lump.
  outside[8] = 0xF0;  // second offset far past the end
  Bytes negative = Texture1({"A", "B"});
  // Byte 7 is the high byte of the first offset, so setting 0x80 makes it negative as a signed
  // 32-bit value.
  negative[7] = 0x80;  // first offset negative
  Bytes tail = Texture1({"A", "B"});
  // 56 - 22 + 7 = 41 bytes, so the second record, which starts at 34, keeps only 7 bytes of its
  // name.
  tail.resize(tail.size() - 22 + 7);  // the last name is cut short
  struct Case {
    const char *what;
    Bytes lump;
    const char *message;
  } cases[] = {
      {"count past the lump", tooMany, "TEXTURE1 lump of \".*\" is too short for its textures"},
      {"no count", Bytes{1, 0}, "TEXTURE1 lump of \".*\" is too short for its textures"},
      {"offset past the end", outside, "texture #1 of the TEXTURE1 lump of \".*\" lies outside"},
      {"negative offset", negative, "texture #0 of the TEXTURE1 lump of \".*\" lies outside"},
      {"name cut short", tail, "texture #1 of the TEXTURE1 lump of \".*\" lies outside"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testutil::WadBuilder w = testutil::MiniIwad();
    w.Add("TEXTURE1", c.lump);
    OpenMain(Write(w, "badtex.wad", "IWAD"));
    EXPECT_FATAL(ReadWTextureNames(), c.message);
  }
}

// SortTextures takes pointers to the name pointers. Every ordered pair is checked: the sign must
// match the places in the array, and 0 must come only for a name against itself.
TEST(SortTextures, OrderOfNames) {
  // "-" before digits and letters, a prefix before its longer names, and
  // bytes compared as unsigned.
  const char *ordered[] = {"-", "0", "A", "AB", "B", "a", "\xC0"};
  for (const char *a : ordered)
    for (const char *b : ordered) {
      int got = SortTextures(&a, &b);
      auto pos = [&](const char *s) { return std::find(std::begin(ordered), std::end(ordered), s); };
      EXPECT_EQ(got < 0, pos(a) < pos(b)) << a << " " << b;
      EXPECT_EQ(got == 0, a == b) << a << " " << b;
    }
}

}  // namespace
