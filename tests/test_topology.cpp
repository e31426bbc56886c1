// Topology operations on small built levels: the sector across from a side,
// flipping, joining and splitting linedefs, merging vertices by hand and
// automatically, splitting and joining sectors. Questions and messages are
// answered by scripted keys; a key left waiting afterwards shows how many
// boxes were opened.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "tests/menus_fixture.h"
#include "tests/test_objects_level.h"

using namespace objtest;

namespace {

struct Topology : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    ClearLevel();
    Expert = 0;
  }
  void TearDown() override {
    ClearLevel();
    Expert = 0;
  }
};

// ---- GetOppositeSector -----------------------------------------------------

TEST_F(Topology, OppositeSectorOfEachSide) {
  TwoRooms();
  struct Case {
    int line, side, sector;
  } cases[] = {
      {3, 1, 0},   // the shared line: west of it the west room
      {3, 2, 1},   // and east of it the east room
      {3, 0, 1},   // any side but 1 is the second
      {0, 1, 0},   // from the west wall the ray meets the shared line's west face
      {0, 2, -1},  // out of the map
      {4, 2, 1},   // down from the north of the east room: its south wall
      {4, 1, -1},  // up: nothing
      {6, 1, 1},   // up from the south of the east room: line 4's second side
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetOppositeSector(int16_t(c.line), c.side), c.sector)
        << "line " << c.line << " side " << c.side;
}

// Two linedefs crossed at the same point: the one whose midpoint lies nearer
// along the ray wins, then the lower number.
TEST_F(Topology, OppositeSectorTies) {
  AddVertex(0, 0);
  AddVertex(0, 64);
  AddLine(0, 1);  // line 0: the ray goes +X from (0, 32)
  auto line = [](int x0, int y0, int x1, int y1, int sector) {
    int16_t a = AddVertex(x0, y0), b = AddVertex(x1, y1);
    AddLine(a, b, -1, AddSide(sector));  // running up: the second side faces the ray
  };
  {
    // The nearest linedef has no side facing the ray: -1, whatever lies beyond.
    int16_t a = AddVertex(32, 0), b = AddVertex(32, 64);
    AddLine(a, b, AddSide(6));
    line(200, 0, 200, 64, 9);
    EXPECT_EQ(GetOppositeSector(0, 1), -1);
    ClearLevel();
    AddVertex(0, 0);
    AddVertex(0, 64);
    AddLine(0, 1);
  }
  line(96, -32, 48, 64, 7);  // through (64, 32), midpoint X 72
  line(64, 0, 64, 64, 8);    // through (64, 32), midpoint X 64: nearer
  line(200, 0, 200, 64, 9);  // farther
  EXPECT_EQ(GetOppositeSector(0, 1), 8);
  line(72, 16, 56, 48, 10);  // through (64, 32), midpoint X 64 again: higher number
  EXPECT_EQ(GetOppositeSector(0, 1), 8);
  ClearLevel();
  AddVertex(0, 0);
  AddVertex(0, 64);
  AddLine(0, 1);
  line(72, 16, 56, 48, 10);
  line(64, 0, 64, 64, 8);
  EXPECT_EQ(GetOppositeSector(0, 1), 10);  // full tie: the lower number
}

}  // namespace
