// Vertices merged and linedefs split by the editor itself, through the real
// binary: a vertex dragged or inserted with the mouse, the questions
// answered, the level saved and the file read back and checked; the saved
// level is also played in chocolate-doom when it is there.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

struct LineRec {
  int start, end, flags, type, tag, side1, side2;
};
struct SideRec {
  int xOffset;
  std::string upper, lower, normal;
  int sector;
};

struct MapLevel {
  std::vector<std::array<int, 2>> vertices;
  std::vector<LineRec> lines;
  std::vector<SideRec> sides;
  int sectors = 0;
};

// The west room of 128 units (sector 0) with all player starts, and the east
// room (sector 1), whose west wall runs from the west room's vertex 3
// (128, 0) up to vertex 4 (136, 128), 8 units off the west room's corner 2
// (128, 128). The west room's south wall (line 3) has a type and a tag. Below
// the rooms a lone line from vertex 7 (64, -64) to vertex 8 (64, -24).
MapLevel RoomsApart() {
  MapLevel m;
  m.vertices = {{0, 0},     {0, 128},   {128, 128}, {128, 0}, {136, 128},
                {256, 128}, {256, 0},   {64, -64},  {64, -24}};
  m.lines = {{0, 1, 1, 0, 0, 0, -1},    {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1},
             {3, 0, 0x21, 46, 7, 3, -1}, {3, 4, 1, 0, 0, 4, -1}, {4, 5, 1, 0, 0, 5, -1},
             {5, 6, 1, 0, 0, 6, -1},    {6, 3, 1, 0, 0, 7, -1}, {7, 8, 1, 0, 0, 8, -1}};
  for (int i = 0; i < 9; i++)
    m.sides.push_back({i, "-", "-", i == 3 ? "STARTAN2" : "STARTAN3", i < 4 ? 0 : i < 8 ? 1 : 0});
  m.sectors = 2;
  return m;
}

void AddLevel(WadBuilder &w, const MapLevel &m) {
  Bytes things, lines, sides, vertexes, sectors;
  const int types[] = {1, 2, 3, 4, 11, 11, 11, 11};
  for (int i = 0; i < 8; i++) {
    for (int v : {24 + 10 * i, 64, 90, types[i], 7}) Put16(things, v);
  }
  for (auto &v : m.vertices) {
    Put16(vertexes, v[0]);
    Put16(vertexes, v[1]);
  }
  for (auto &l : m.lines)
    for (int v : {l.start, l.end, l.flags, l.type, l.tag, l.side1, l.side2}) Put16(lines, v);
  for (auto &s : m.sides) {
    Put16(sides, s.xOffset);
    Put16(sides, 0);
    PutName(sides, s.upper);
    PutName(sides, s.lower);
    PutName(sides, s.normal);
    Put16(sides, s.sector);
  }
  for (int i = 0; i < m.sectors; i++) {
    Put16(sectors, 0);
    Put16(sectors, 128);
    PutName(sectors, "FLOOR4_8");
    PutName(sectors, "CEIL3_5");
    for (int v : {160, 0, 0}) Put16(sectors, v);
  }
  w.Add("MAP01");
  w.Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("VERTEXES", vertexes);
  w.Add("SEGS").Add("SSECTORS").Add("NODES").Add("SECTORS", sectors);
  w.Add("REJECT").Add("BLOCKMAP");
}

// The saved level, read back.
struct Saved {
  std::vector<std::array<int, 2>> vertices;
  std::vector<LineRec> lines;
  std::vector<SideRec> sides;
  explicit Saved(const WadImage &wad) {
    Bytes v = wad.LevelLump("MAP01", "VERTEXES"), l = wad.LevelLump("MAP01", "LINEDEFS");
    Bytes s = wad.LevelLump("MAP01", "SIDEDEFS");
    for (size_t o = 0; o + 4 <= v.size(); o += 4) vertices.push_back({GetS16(v, o), GetS16(v, o + 2)});
    for (size_t o = 0; o + 14 <= l.size(); o += 14)
      lines.push_back({GetS16(l, o), GetS16(l, o + 2), GetS16(l, o + 4), GetS16(l, o + 6),
                       GetS16(l, o + 8), GetS16(l, o + 10), GetS16(l, o + 12)});
    auto name = [&](size_t o) {
      std::string n(reinterpret_cast<const char *>(&s[o]), 8);
      return n.substr(0, n.find('\0'));
    };
    for (size_t o = 0; o + 30 <= s.size(); o += 30)
      sides.push_back({GetS16(s, o), name(o + 4), name(o + 12), name(o + 20), GetS16(s, o + 28)});
  }
  int SideSector(int line, int side) const {
    const int sd = side == 1 ? lines[size_t(line)].side1 : lines[size_t(line)].side2;
    return sd < 0 ? -1 : sides[size_t(sd)].sector;
  }
};

class TopologyEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("topoeditor");
    WadBuilder iwad = MiniIwad({});
    AddLevel(iwad, RoomsApart());
    iwad.Write(dir_ + "/doom2.wad", "IWAD");
  }

  // The screen pixel of a map point at scale 1, the map centred between the
  // level's extremes: 0 ... 256 across, -64 ... 128 up.
  static std::string At(int x, int y, int buttons = 0) {
    const int px = x - 128 + 319, py = 32 - y + 239;
    return "mouse " + std::to_string(px) + " " + std::to_string(py) + " " +
           std::to_string(buttons) + "\nidle 2\n";
  }

  // Edits MAP01 in the Vertices mode with the keys, then saves it into
  // MAP01.WAD (rebuilding the nodes) and quits; the file, read back.
  WadImage Edit(const std::string &keys) {
    WriteFile(dir_ + "/script.txt",
              "key V\n" + keys + "key F2\nkey Enter\nkey y\nkey Q\n");
    RunResult r = RunVek2(dir_, {"+reminder1", "-z", "1"}, "E 1\nQ\n",
                          {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir_ + "/script.txt"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    WadImage wad(dir_ + "/MAP01.WAD");
    EXPECT_EQ(savecheck::CheckLevel(wad, "MAP01"), std::vector<std::string>{});
    return wad;
  }

  void Play() {
#ifndef NDEBUG
    return;  // the optimised build plays it
#endif
    if (!savecheck::EngineMissing().empty()) return;
    for (const std::string &r : savecheck::PlayLevels({{dir_ + "/MAP01.WAD", 1}}, dir_, 105))
      EXPECT_EQ(r, "");
  }

  std::string dir_;
};

// Vertex 4 dragged with the right button onto vertex 2: one question merges
// them, a second merges the two walls that now join vertices 2 and 3.
TEST_F(TopologyEditor, VertexDraggedOntoAnotherJoinsTheRooms) {
  WadImage wad = Edit(At(136, 128) + At(136, 128, 2) + At(128, 128, 2) + At(128, 128, 0) +
                      "key y\nkey y\n");
  Saved s(wad);
  ASSERT_EQ(s.vertices.size(), 8u);
  ASSERT_EQ(s.lines.size(), 8u);
  EXPECT_EQ(s.lines[2].start, 2);
  EXPECT_EQ(s.lines[2].end, 3);
  EXPECT_EQ(s.lines[2].flags, 4);
  EXPECT_EQ(s.SideSector(2, 1), 0);
  EXPECT_EQ(s.SideSector(2, 2), 1);
  EXPECT_EQ(s.lines[4].start, 2);  // the east room's north wall, from vertex 2
  EXPECT_EQ(s.sides.size(), 9u);
  Play();
}

// A vertex dragged to 2 units above the south wall, and a vertex inserted on
// it: the wall is split there, and the new half keeps its type, tag, flags and
// a copy of its sidedef.
TEST_F(TopologyEditor, VertexOnAWallSplitsIt) {
  struct Case {
    const char *name;
    std::string keys;
    int v, x, y;  // the vertex and where it ends
  } cases[] = {
      {"drag", At(64, -24) + At(64, -24, 2) + At(66, 2, 2) + At(66, 2, 0) + "key y\n", 8, 66, 2},
      {"insert", At(98, 3) + "key Ins\nkey y\n", 9, 96, 0},  // snapped down to (96, 0)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Saved s(Edit(c.keys));
    ASSERT_EQ(s.vertices.size(), size_t(c.v) + 1);
    const int moved = c.v;
    EXPECT_EQ(s.vertices[size_t(moved)][0], c.x);
    EXPECT_EQ(s.vertices[size_t(moved)][1], c.y);
    ASSERT_EQ(s.lines.size(), 10u);
    EXPECT_EQ(s.lines[3].start, 3);
    EXPECT_EQ(s.lines[3].end, moved);
    const LineRec &n = s.lines[9];
    EXPECT_EQ(n.start, moved);
    EXPECT_EQ(n.end, 0);
    EXPECT_EQ(n.flags, 0x21);
    EXPECT_EQ(n.type, 46);
    EXPECT_EQ(n.tag, 7);
    ASSERT_EQ(s.sides.size(), 10u);
    EXPECT_EQ(n.side1, 9);
    EXPECT_EQ(s.sides[9].normal, "STARTAN2");
    EXPECT_EQ(s.sides[9].xOffset, 3);
    EXPECT_EQ(s.sides[9].sector, 0);
  }
  Play();
}

}  // namespace
