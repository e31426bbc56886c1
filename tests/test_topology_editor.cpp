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
  void SetUp() override { dir_ = MakeTempDir("topoeditor"); }

  // The screen pixel of a map point at scale 1, the map centred between the
  // level's extremes: 0 ... 256 across, -64 ... 128 up.
  static std::string At(int x, int y, int buttons = 0) {
    const int px = x - 128 + 319, py = 32 - y + 239;
    return "mouse " + std::to_string(px) + " " + std::to_string(py) + " " +
           std::to_string(buttons) + "\nidle 2\n";
  }

  // Edits MAP01 in the Vertices mode with the keys, then saves it into
  // MAP01.WAD (rebuilding the nodes) and quits; the file, read back.
  WadImage Edit(const std::string &keys, const MapLevel &level = RoomsApart()) {
    WadBuilder iwad = MiniIwad({});
    AddLevel(iwad, level);
    iwad.Write(dir_ + "/doom2.wad", "IWAD");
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

// The highest-numbered vertex, marked and dragged onto vertex 7 while it is
// the current object: it goes, with the line between the two, and the editor
// carries on without it.
TEST_F(TopologyEditor, MarkedVertexDraggedAwayIntoAnother) {
  Saved s(Edit(At(64, -24) + "key M\n" + At(64, -24, 2) + At(64, -64, 2) + At(64, -64, 0) +
               "key y\n" + At(64, -24) + At(0, 200)));
  ASSERT_EQ(s.vertices.size(), 8u);
  ASSERT_EQ(s.lines.size(), 8u);
  for (const LineRec &l : s.lines) EXPECT_NE(l.start, l.end);
}

// The lone line, moved to run 64 units below the west room's south wall and
// as long, is marked in the LineDefs mode and dragged onto the wall: its
// vertices merge into the wall's, and it merges into the wall, which takes
// its side; the editor drops it from the selection.
TEST_F(TopologyEditor, MarkedLineDraggedOntoAWallMergesIntoIt) {
  MapLevel level = RoomsApart();
  level.vertices[7] = {0, -64};
  level.vertices[8] = {128, -64};
  Saved s(Edit("key L\n" + At(64, -64) + "key M\n" + At(64, -64, 2) + At(64, 0, 2) +
                   At(64, 0, 0) + "key y\nkey y\n" + At(64, -64) + At(0, 200),
               level));
  ASSERT_EQ(s.vertices.size(), 7u);
  ASSERT_EQ(s.lines.size(), 8u);
  EXPECT_EQ(s.lines[3].flags, 4);
  EXPECT_EQ(s.SideSector(3, 1), 0);
  EXPECT_EQ(s.SideSector(3, 2), 0);  // the lone line's side, of sector 0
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

// A room drawn against a wall of freedoom2's MAP01, as a person would: four
// vertices inserted, two of them on the wall south of the room, which splits
// there; the four selected in turn and closed into lines with Shift+Ins,
// which takes the piece of wall between the two as the fourth line; and a
// new sector on the lines, which opens that piece into the room. Saved,
// read back and played.
TEST(TopologyFreedoom, RoomDrawnAgainstAWallOfMap01) {
  if (!FileExists(Freedoom2())) GTEST_SKIP() << "freedoom2.wad is not installed";
  const std::string dir = MakeTempDir("toporoom");
  const WadImage game(Freedoom2());
  const Bytes lines0 = game.LevelLump("MAP01", "LINEDEFS");
  const size_t numLines = lines0.size() / 14;
  // Line 910 runs from (32, -464) to (400, -464) with the level below it and
  // nothing above. At the scale 1/4 the map is centred on (924, -66); each
  // pixel is 4 units, and inserted vertices snap down to multiples of 8:
  // A (152, -464) at pixel (126, 337), B (280, -464) at (158, 337),
  // C (280, -336) at (158, 305), D (152, -336) at (126, 305).
  ASSERT_EQ(GetS16(lines0, 910 * 14 + 12), -1);
  auto at = [](int px, int py) {
    return "mouse " + std::to_string(px) + " " + std::to_string(py) + " 0\nidle 2\n";
  };
  const std::string a = at(126, 337), b = at(158, 337), c = at(158, 305), d = at(126, 305);
  const std::string script = "key V\n" + a + "key Ins\nkey y\n" + b + "key Ins\nkey y\n" + c +
                             "key Ins\n" + d + "key Ins\n" +
                             // Selected in the order A, D, C, B: the lines run with the room on
                             // their right.
                             a + "key M\n" + d + "key M\n" + c + "key M\n" + b + "key M\n" +
                             "key Shift+Ins\nkey Ins\n" +
                             "key F2\nkey Enter\nkey y\nkey Q\n";
  WriteFile(dir + "/script.txt", script);
  RunResult r = RunVek2(dir, {"+reminder1", "-w", Freedoom2(), "-z", "4"}, "E 1\nQ\n",
                        {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  WadImage wad(dir + "/MAP01.WAD");
  EXPECT_EQ(savecheck::CheckLevel(wad, "MAP01"), std::vector<std::string>{});
  Saved s(wad);
  // Saving numbers the vertices afresh: they are told by their places.
  using P = std::array<int, 2>;
  const P A{152, -464}, B{280, -464}, C{280, -336}, D{152, -336};
  auto from = [&](size_t l) { return s.vertices[size_t(s.lines[l].start)]; };
  auto to = [&](size_t l) { return s.vertices[size_t(s.lines[l].end)]; };
  ASSERT_EQ(s.lines.size(), numLines + 5);  // two pieces split off, three new lines
  // The wall now runs to A; A to B is the opening, B onwards the rest.
  EXPECT_EQ(to(910), A);
  EXPECT_EQ(from(numLines), A);
  EXPECT_EQ(to(numLines), B);
  EXPECT_EQ(s.lines[numLines].flags, 4);
  const int oldSector = s.SideSector(910, 1), room = s.SideSector(int(numLines + 2), 1);
  EXPECT_EQ(s.SideSector(int(numLines), 1), oldSector);
  EXPECT_EQ(s.SideSector(int(numLines), 2), room);
  EXPECT_NE(room, oldSector);
  EXPECT_EQ(from(numLines + 1), B);
  EXPECT_EQ(to(numLines + 1), (P{400, -464}));
  // The room's three walls, added from the last vertex selected back: down
  // from C to B, across from D to C, up from A to D.
  const P walls[3][2] = {{C, B}, {D, C}, {A, D}};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(from(numLines + 2 + i), walls[i][0]);
    EXPECT_EQ(to(numLines + 2 + i), walls[i][1]);
    EXPECT_EQ(s.SideSector(int(numLines + 2 + i), 1), room);
  }
#ifdef NDEBUG
  if (savecheck::EngineMissing().empty()) {
    for (const std::string &res : savecheck::PlayLevels({{dir + "/MAP01.WAD", 1}}, dir, 105))
      EXPECT_EQ(res, "");
  }
#endif
}

}  // namespace
