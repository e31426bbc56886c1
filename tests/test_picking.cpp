// Picking: the object under the pointer for each type, and the box/segment
// test behind linedef picking.
#include <gtest/gtest.h>

#include <random>

#include "tests/test_objects_level.h"

using namespace objtest;

TEST_F(LevelTest, PicksLowestNumberedPointInclusive) {
  AddThing(100, 100);  // 0: outside
  AddThing(12, 8);     // 1: on the box edge
  AddThing(11, 9);     // 2: inside, higher number
  AddVertex(200, 200);
  AddVertex(8, 8);     // on the corner
  AddVertex(9, 9);
  EXPECT_EQ(GetCurObject(OBJ_THINGS, 4, 4, 12, 12), 1);
  EXPECT_EQ(GetCurObject(OBJ_THINGS, 12, 12, 4, 4), 1);  // corners swapped
  EXPECT_EQ(GetCurObject(OBJ_THINGS, 13, 4, 20, 12), -1);
  EXPECT_EQ(GetCurObject(OBJ_VERTEXES, 4, 12, 8, 4), 1);
  EXPECT_EQ(GetCurObject(OBJ_VERTEXES, 0, 0, 7, 7), -1);
  EXPECT_EQ(GetCurObject(OBJ_SIDEDEFS, 0, 0, 300, 300), -1);
  ClearLevel();
  EXPECT_EQ(GetCurObject(OBJ_THINGS, 0, 0, 10, 10), -1);
  EXPECT_EQ(GetCurObject(OBJ_LINEDEFS, 0, 0, 10, 10), -1);
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 0, 0, 10, 10), -1);
}

TEST_F(LevelTest, LineDefInsideBox) {
  // Box 0..10 x 0..10 against one segment at a time.
  const struct {
    int xs, ys, xe, ye;
    bool inside;
    const char *what;
  } cases[] = {
      {5, 5, 50, 50, true, "one end inside"},
      {40, 40, 10, 10, true, "one end on the corner"},
      {-20, 5, 30, 5, true, "crosses both vertical edges"},
      {5, 30, 5, -20, true, "crosses both horizontal edges"},
      {0, 20, 20, 0, true, "crosses the box diagonally"},
      {-10, 30, 30, -10, true, "touches the corner (10, 10)"},
      {0, 21, 21, 0, false, "passes just outside the corner"},
      {-20, 11, 30, 11, false, "runs above the box"},
      {30, 10, -20, 10, true, "runs along the top edge"},
      {11, -5, 11, 20, false, "runs right of the box"},
      {20, 20, 40, 40, false, "far away"},
      {-5, 6, 4, 17, false, "misses the top-left corner"},
      // Crossings are truncated toward zero, so the answer near an edge may
      // depend on the direction of the linedef.
      {-5, 4, 4, 15, true, "crosses x = 0 at y = 10.1, truncated to 10"},
      {4, 15, -5, 4, true, "crosses y = 10 at x = -0.09, truncated to 0"},
      {11, 20, 10, -20, false, "crosses y = 10 at x = 10.75, truncated to 11"},
      {10, -20, 11, 20, true, "crosses y = 10 at x = 10.75, truncated to 10"},
  };
  for (const auto &c : cases) {
    ClearLevel();
    AddLine(AddVertex(c.xs, c.ys), AddVertex(c.xe, c.ye));
    EXPECT_EQ(IsLineDefInside(0, 0, 0, 10, 10), c.inside ? 1 : 0) << c.what;
    EXPECT_EQ(GetCurObject(OBJ_LINEDEFS, 10, 10, 0, 0), c.inside ? 0 : -1) << c.what;
  }
}

TEST_F(LevelTest, PicksLowestNumberedLineDef) {
  int16_t a = AddVertex(-100, 5), b = AddVertex(100, 5), c = AddVertex(5, -100),
          d = AddVertex(5, 100), e = AddVertex(50, 50), f = AddVertex(60, 60);
  AddLine(e, f);  // 0: elsewhere
  AddLine(a, b);  // 1: crosses the box, both ends far outside
  AddLine(c, d);  // 2: crosses it too
  EXPECT_EQ(GetCurObject(OBJ_LINEDEFS, 0, 0, 10, 10), 1);
  EXPECT_EQ(GetCurObject(OBJ_LINEDEFS, 0, 6, 10, 10), 2);
  EXPECT_EQ(GetCurObject(OBJ_LINEDEFS, 70, 70, 80, 80), -1);
}

TEST_F(LevelTest, PicksSectorByRayToTheEast) {
  TwoRooms();
  const struct {
    int x, y, sector;
    const char *what;
  } cases[] = {
      {32, 32, 0, "inside the west room: the shared line's first side"},
      {96, 32, 1, "inside the east room"},
      {-20, 32, -1, "west of both rooms: the west wall has no side facing out"},
      {200, 32, -1, "east of every linedef"},
      {32, 100, -1, "north of both rooms: nothing crosses the ray"},
      {32, 64, -1, "on the north wall: the ray runs along it and no wall counts"},
      {32, 0, 0, "on the south wall's height: counted once, from the lines going up"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GetCurObject(OBJ_SECTORS, int16_t(c.x), int16_t(c.y), int16_t(c.x), int16_t(c.y)),
              c.sector)
        << c.what;
  // The box centre decides: (0+64)/2, (30+35)/2 = (32, 32).
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 64, 35, 0, 30), 0);
  // Linedefs beyond the map's east bound are not met by the ray.
  MapMaxX = 50;
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 32, 32, 32, 32), -1);
}

TEST_F(LevelTest, SectorRayHalfOpenAtVerticesAndTies) {
  // Two sectors told apart by which wall the ray from (32, 32) meets at x = 64.
  AddSector();  // 0
  AddSector();  // 1
  int16_t low = AddVertex(64, 0), mid = AddVertex(64, 32), high = AddVertex(64, 64);
  // Both run north, so the side facing west (towards the ray's start) is the
  // second one. Line 0 ends at the ray's height, line 1 starts there: only
  // line 1 reaches above the ray and counts; otherwise line 0 would win the
  // tie at x = 64 by its lower number.
  AddLine(low, mid, -1, AddSide(0));
  AddLine(mid, high, -1, AddSide(1));
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 32, 32, 32, 32), 1);

  // Equal distances: the lower-numbered linedef decides, whichever way it runs.
  ClearLevel();
  AddSector();
  AddSector();
  low = AddVertex(64, 0);
  high = AddVertex(64, 64);
  AddLine(low, high, -1, AddSide(0));   // north: second side faces west
  AddLine(high, low, AddSide(1), -1);   // south: first side faces west
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 32, 32, 32, 32), 0);
  std::swap(LineDefs[0], LineDefs[1]);
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 32, 32, 32, 32), 1);

  // The nearer crossing wins over a lower number further east.
  ClearLevel();
  AddSector();
  AddSector();
  AddLine(AddVertex(96, 0), AddVertex(96, 64), -1, AddSide(0));
  AddLine(AddVertex(64, 0), AddVertex(64, 64), -1, AddSide(1));
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 32, 32, 32, 32), 1);
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 80, 32, 80, 32), 0);
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 64, 32, 64, 32), 1);  // a crossing at the centre counts
}

TEST_F(LevelTest, SectorRayFarFromTheOrigin) {
  // A room near the east edge of the coordinate range: the box centre must
  // not wrap around.
  MapMaxX = 32000;
  int16_t sec = AddRoom({{30000, 100}, {31000, 100}, {31000, 200}, {30000, 200}});
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, 30400, 140, 30408, 148), sec);
}

// The plain algorithms, step by step, against which the fast scans are
// checked on random levels dense with edge cases.
namespace {
int PlainCross(int a, int b, int ca, int cb, int c) {
  return a + int(int64_t(c - ca) * (b - a) / (cb - ca));
}

bool PlainInside(int xs, int ys, int xe, int ye, int x0, int y0, int x1, int y1) {
  auto in = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  if (in(xs, ys) || in(xe, ye)) return true;
  for (int y : {y0, y1})
    if ((ys > y) != (ye > y)) {
      int x = PlainCross(xs, xe, ys, ye, y);
      if (x >= x0 && x <= x1) return true;
    }
  for (int x : {x0, x1})
    if ((xs > x) != (xe > x)) {
      int y = PlainCross(ys, ye, xs, xe, x);
      if (y >= y0 && y <= y1) return true;
    }
  return false;
}

int PlainSector(int xc, int yc) {
  int best = MapMaxX + 1, bestld = -1;
  for (int i = 0; i < NumLineDefs; i++) {
    const Vertex s = Vertexes[LineDefs[i].startVertex], e = Vertexes[LineDefs[i].endVertex];
    if ((s.y > yc) != (e.y > yc)) {
      int x = int16_t(PlainCross(s.x, e.x, s.y, e.y, yc));
      if (x >= xc && x < best) {
        best = x;
        bestld = i;
      }
    }
  }
  if (bestld < 0) return -1;
  const LineDef &ld = LineDefs[bestld];
  int sd = Vertexes[ld.startVertex].y > Vertexes[ld.endVertex].y ? ld.sideDef1 : ld.sideDef2;
  return sd < 0 ? -1 : SideDefs[sd].sector;
}
}  // namespace

TEST_F(LevelTest, FastScansMatchThePlainAlgorithms) {
  std::mt19937 rng(99);
  auto coord = [&] { return int(rng() % 41) - 20; };  // a small grid: many ties and touches
  for (int round = 0; round < 300; round++) {
    ClearLevel();
    MapMaxX = 20;
    for (int s = 0; s < 4; s++) AddSector();
    for (int i = 0; i < 12; i++) {
      int16_t a = AddVertex(coord(), coord()), b = AddVertex(coord(), coord());
      int16_t s1 = rng() % 3 ? AddSide(int(rng() % 4)) : -1;
      int16_t s2 = rng() % 2 ? AddSide(int(rng() % 4)) : -1;
      AddLine(a, b, s1, s2);
    }
    for (int q = 0; q < 20; q++) {
      int x0 = coord(), y0 = coord(), x1 = x0 + int(rng() % 9), y1 = y0 + int(rng() % 9);
      int first = -1;
      for (int i = 0; i < NumLineDefs; i++) {
        const Vertex s = Vertexes[LineDefs[i].startVertex], e = Vertexes[LineDefs[i].endVertex];
        const bool plain = PlainInside(s.x, s.y, e.x, e.y, x0, y0, x1, y1);
        ASSERT_EQ(IsLineDefInside(int16_t(i), int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)),
                  plain ? 1 : 0);
        if (plain && first < 0) first = i;
      }
      ASSERT_EQ(GetCurObject(OBJ_LINEDEFS, int16_t(x1), int16_t(y1), int16_t(x0), int16_t(y0)),
                first);
      ASSERT_EQ(GetCurObject(OBJ_SECTORS, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)),
                PlainSector((x0 + x1) / 2, (y0 + y1) / 2));
    }
  }
}
