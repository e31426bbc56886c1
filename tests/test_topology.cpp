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

  // The answers to the boxes the operation will open, then a key that must
  // still be waiting afterwards.
  void Answers(const std::string &keys) {
    SetColor(BLACK);
    ClearScreen();
    Keys(keys + "\nkey F1\n");
  }
  static ::testing::AssertionResult AllAnswersTaken() {
    if (ReadKey() == KEY_F1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a box took more or fewer keys than answered";
  }

  // The last box on the screen shows the lines: a message (30 columns at
  // least) or a question (46).
  static ::testing::AssertionResult Box(int minw, const std::string &line1,
                                        const std::string &line2) {
    const int w = std::max({minw, int(line1.size()), int(line2.size())});
    const int h = line2.empty() ? 43 : 53;
    const int x = (ScrMaxX - (8 * w + 22)) / 2, y = (ScrMaxY - h) / 2;
    auto first = TextAt(x + 10, y + 8, line1, WHITE);
    if (!first || line2.empty()) return first;
    return TextAt(x + 10, y + 18, line2, WHITE);
  }
  static ::testing::AssertionResult Message(const std::string &l1, const std::string &l2 = "") {
    return Box(30, l1, l2);
  }
  static ::testing::AssertionResult Question(const std::string &l1, const std::string &l2) {
    return Box(46, l1, l2);
  }
};

int SectorOf(int sidedef) { return SideDefs[sidedef].sector; }
int SideSector(int line, int side) {
  const int16_t sd = side == 1 ? LineDefs[line].sideDef1 : LineDefs[line].sideDef2;
  return sd < 0 ? -1 : SideDefs[sd].sector;
}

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

// ---- Flipping ----------------------------------------------------------------

TEST_F(Topology, FlipTwiceRestoresTheLine) {
  TwoRooms();
  const Model before = SnapshotLevel();
  SelPtr list = MakeList({3, 4});
  FlipLineDefs(list, 1);
  EXPECT_EQ(LineDefs[3].startVertex, 1);
  EXPECT_EQ(LineDefs[3].endVertex, 4);
  EXPECT_EQ(LineDefs[3].sideDef1, 4);  // each sidedef keeps facing its sector
  EXPECT_EQ(LineDefs[4].sideDef1, 5);
  EXPECT_EQ(LineDefs[4].sideDef2, -1);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 1);
  FlipLineDefs(list, 1);
  ExpectSameLevel(SnapshotLevel(), before);

  FlipLineDefs(list, 0);  // the sidedefs alone change sides
  EXPECT_EQ(LineDefs[3].startVertex, 4);
  EXPECT_EQ(LineDefs[3].sideDef1, 4);
  EXPECT_EQ(LineDefs[3].sideDef2, 3);
  ForgetSelection(&list);
}

// ---- Deleting vertices and joining linedefs ---------------------------------

// A chain of linedefs from vertex i to vertex i + 1, at x = 8 i.
void Chain(int vertices) {
  for (int i = 0; i < vertices; i++) AddVertex(8 * i, 0);
  for (int i = 0; i + 1 < vertices; i++) AddLine(i, i + 1, AddSide(0));
}

TEST_F(Topology, DeletingVerticesThreeThenSeven) {
  Chain(10);
  SelPtr list = MakeList({3, 7});
  Answers("");
  DeleteVerticesJoinLineDefs(list);
  EXPECT_TRUE(AllAnswersTaken());
  ForgetSelection(&list);
  // Vertex 7 was found as 6 once vertex 3 had gone.
  ASSERT_EQ(NumVertexes, 8);
  const int xs[] = {0, 8, 16, 32, 40, 48, 64, 72};
  for (int i = 0; i < 8; i++) EXPECT_EQ(Vertexes[i].x, xs[i]) << i;
  ASSERT_EQ(NumLineDefs, 7);
  ASSERT_EQ(NumSideDefs, 7);
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(LineDefs[i].startVertex, i);
    EXPECT_EQ(LineDefs[i].endVertex, i + 1);
  }
  EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(Topology, VertexWhereTwoLinesStartIsReportedAndTheOthersGoOn) {
  Chain(4);
  AddLine(1, AddVertex(8, 64));  // vertex 1 also starts line 3
  SelPtr list = MakeList({1, 2});
  Answers("key Esc");
  DeleteVerticesJoinLineDefs(list);
  EXPECT_TRUE(AllAnswersTaken());
  ForgetSelection(&list);
  EXPECT_TRUE(Message("Cannot delete Vertex #1 and join the LineDefs",
                      "The Vertex must be the start of one LineDef and the end of another one"));
  // Vertex 2 went: line 1 runs from vertex 1 to what was vertex 3.
  ASSERT_EQ(NumVertexes, 4);
  ASSERT_EQ(NumLineDefs, 3);
  EXPECT_EQ(LineDefs[1].startVertex, 1);
  EXPECT_EQ(LineDefs[1].endVertex, 2);
  EXPECT_EQ(Vertexes[2].x, 24);
  EXPECT_EQ(LineDefs[2].startVertex, 1);
  EXPECT_EQ(LineDefs[2].endVertex, 3);
}

// ---- Merging vertices ---------------------------------------------------------

TEST_F(Topology, MergeVerticesDeletesTheLineBetweenThem) {
  TwoRooms();
  // Vertex 4 into vertex 1: line 3 ran from 4 to 1 and goes with its sides.
  SelPtr list = MakeList({1, 4});
  MergeVertices(&list);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(NumVertexes, 5);
  ASSERT_EQ(NumLineDefs, 6);
  EXPECT_EQ(NumSideDefs, 6);
  EXPECT_EQ(Vertexes[1].x, 64);  // the kept vertex stays where it was
  EXPECT_EQ(Vertexes[1].y, 0);
  for (int i = 0; i < NumLineDefs; i++)
    EXPECT_NE(LineDefs[i].startVertex, LineDefs[i].endVertex) << i;
  EXPECT_EQ(LineDefs[1].endVertex, 1);  // north of west, which ended at 4
  EXPECT_EQ(LineDefs[3].startVertex, 4);  // north of east: from vertex 5, now 4
  EXPECT_EQ(LineDefs[3].endVertex, 1);
}

TEST_F(Topology, MergeVerticesNeedsTwo) {
  TwoRooms();
  const Model before = SnapshotLevel();
  for (std::vector<int> one : {std::vector<int>{2}, std::vector<int>{}}) {
    SelPtr list = MakeList(one);
    Answers("key Esc");
    MergeVertices(&list);
    EXPECT_TRUE(AllAnswersTaken());
    EXPECT_TRUE(Message("You must select at least two vertices"));
    ForgetSelection(&list);
    ExpectSameLevel(SnapshotLevel(), before);
  }
}

// ---- Merging vertices automatically -------------------------------------------

// Two one-sided rooms, west (sector 0) and east (sector 1): the east room's
// west wall runs from the west room's vertex 3 (128, 0) up to vertex 4
// (136, 128), which is then put on the west room's vertex 2 (128, 128).
void RoomsApart() {
  AddSector();
  AddSector();
  const int v[7][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {136, 128}, {256, 128}, {256, 0}};
  for (auto &p : v) AddVertex(p[0], p[1]);
  const int lines[8][3] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, 0},
                           {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 3, 1}};
  for (auto &l : lines) AddLine(l[0], l[1], AddSide(l[2]), -1, 0, 1);
}

TEST_F(Topology, VertexPutOnAnotherMergesAndJoinsTheWalls) {
  struct Case {
    int expert;
    const char *keys;
    bool vertices, walls;  // merged
  } cases[] = {
      {0, "key y\nkey y", true, true},
      {0, "key y\nkey n", true, false},
      {0, "key n", false, false},
      {1, "", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ClearLevel();
    RoomsApart();
    Vertexes[4].x = 128;
    const Model before = SnapshotLevel();
    MadeChanges = MadeMapChanges = 0;
    Expert = int16_t(c.expert);
    SelPtr list = MakeList({4});
    Answers(c.keys);
    EXPECT_EQ(AutoMergeVertices(&list), 1);
    EXPECT_TRUE(AllAnswersTaken());
    if (!c.vertices) {
      EXPECT_TRUE(Question("Some Vertices occupy the same position",
                           "Do you want to merge them into one?"));
      ExpectSameLevel(SnapshotLevel(), before);
      EXPECT_EQ(Items(list), std::vector<int>{4});
      ForgetSelection(&list);
      continue;
    }
    // The moved vertex went into vertex 2, which took its place in the list.
    EXPECT_EQ(Items(list), std::vector<int>{2});
    ForgetSelection(&list);
    EXPECT_EQ(NumVertexes, 6);
    EXPECT_EQ(MadeMapChanges, 1);
    if (c.expert == 0) {
      EXPECT_TRUE(Question("Some LineDefs are superimposed", "Do you want to merge them into one?"));
    }
    if (!c.walls) {
      EXPECT_EQ(NumLineDefs, 8);
      EXPECT_EQ(LineDefs[5].startVertex, 2);  // the east room's north wall followed
      EXPECT_EQ(LineDefs[4].startVertex, 3);
      EXPECT_EQ(LineDefs[4].endVertex, 2);
      continue;
    }
    // The lower-numbered wall keeps both sides and is two-sided, flags 4 only.
    ASSERT_EQ(NumLineDefs, 7);
    EXPECT_EQ(NumSideDefs, 8);
    EXPECT_EQ(LineDefs[2].startVertex, 2);
    EXPECT_EQ(LineDefs[2].endVertex, 3);
    EXPECT_EQ(LineDefs[2].flags, 4);
    EXPECT_EQ(SideSector(2, 1), 0);
    EXPECT_EQ(SideSector(2, 2), 1);
    EXPECT_EQ(LineDefs[4].startVertex, 2);  // what was line 5
  }
}

// A no to one pair of superimposed linedefs passes over that pair only; the
// next pair is asked about again.
TEST_F(Topology, SuperimposedPairsAskUntilAYes) {
  // Vertex 0 is put on vertex 1; the lines at each then pair up with the
  // lines at the other: 0->2 with 2->1 and 3->0 with 1->3.
  AddVertex(0, 0);
  AddVertex(0, 0);
  AddVertex(64, 64);
  AddVertex(-64, 64);
  AddLine(0, 2, AddSide(0));
  AddLine(3, 0, AddSide(0));
  AddLine(2, 1, AddSide(1));
  AddLine(1, 3, AddSide(1));
  SelPtr list = MakeList({0});
  Answers("key y\nkey n\nkey y");
  EXPECT_EQ(AutoMergeVertices(&list), 1);
  EXPECT_TRUE(AllAnswersTaken());
  ForgetSelection(&list);
  ASSERT_EQ(NumVertexes, 3);
  ASSERT_EQ(NumLineDefs, 3);  // the first pair stays, the second merged
  EXPECT_EQ(LineDefs[0].startVertex, 0);
  EXPECT_EQ(LineDefs[0].endVertex, 1);
  EXPECT_EQ(LineDefs[1].startVertex, 2);
  EXPECT_EQ(LineDefs[1].endVertex, 0);
  EXPECT_EQ(SideSector(1, 2), 1);
  EXPECT_EQ(LineDefs[1].flags, 4);
  EXPECT_EQ(LineDefs[2].startVertex, 1);
  EXPECT_EQ(LineDefs[2].endVertex, 0);
}

TEST_F(Topology, VertexOnALineSplitsIt) {
  struct Case {
    int x, y;
    bool split;
  } cases[] = {
      {64, 0, true}, {61, 3, true}, {67, -3, true}, {64, 4, false}, {0, 3, true}, {-4, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ClearLevel();
    AddSector();
    AddSector();
    AddVertex(0, 0);
    AddVertex(128, 0);
    AddLine(0, 1, AddSide(0, "WALL", 5), AddSide(1, "OTHER"), 9, 0x24);
    LineDefs[0].type = 62;
    const int16_t v = AddVertex(c.x, c.y);
    MadeChanges = MadeMapChanges = 0;
    SelPtr list = MakeList({v});
    Answers(c.split ? "key y" : "");
    EXPECT_EQ(AutoMergeVertices(&list), c.split ? 1 : 0);
    EXPECT_TRUE(AllAnswersTaken());
    EXPECT_EQ(Items(list), std::vector<int>{v});
    ForgetSelection(&list);
    if (!c.split) {
      EXPECT_EQ(NumLineDefs, 1);
      EXPECT_EQ(MadeChanges, 0);
      continue;
    }
    EXPECT_TRUE(Question("Some Vertices are on a LineDef", "Do you want to split the LineDef there?"));
    ASSERT_EQ(NumLineDefs, 2);
    ASSERT_EQ(NumSideDefs, 4);
    EXPECT_EQ(LineDefs[0].startVertex, 0);
    EXPECT_EQ(LineDefs[0].endVertex, v);
    const LineDef copy = LineDefs[1];
    EXPECT_EQ(copy.startVertex, v);
    EXPECT_EQ(copy.endVertex, 1);
    EXPECT_EQ(copy.type, 62);
    EXPECT_EQ(copy.tag, 9);
    EXPECT_EQ(copy.flags, 0x24);
    EXPECT_EQ(copy.sideDef1, 2);
    EXPECT_EQ(copy.sideDef2, 3);
    EXPECT_EQ(Name(SideDefs[2].normalTexture), "WALL");
    EXPECT_EQ(SideDefs[2].xOffset, 5);
    EXPECT_EQ(SectorOf(2), 0);
    EXPECT_EQ(Name(SideDefs[3].normalTexture), "OTHER");
    EXPECT_EQ(SectorOf(3), 1);
    EXPECT_EQ(MadeMapChanges, 1);
  }
}

// One question for the phase, however many linedefs the vertices land on.
TEST_F(Topology, OneQuestionSplitsEveryLineUnderTheVertices) {
  AddVertex(0, 0);
  AddVertex(128, 0);
  AddVertex(64, -64);
  AddVertex(64, 64);
  AddLine(0, 1);
  AddLine(2, 3);
  const int16_t a = AddVertex(64, 0), b = AddVertex(96, 0);
  SelPtr list = MakeList({a, b});
  Answers("key y");
  EXPECT_EQ(AutoMergeVertices(&list), 1);
  EXPECT_TRUE(AllAnswersTaken());
  ForgetSelection(&list);
  // Line 0 split at a and its second half at b; line 1 split at a.
  ASSERT_EQ(NumLineDefs, 5);
  int atA = 0, atB = 0;
  for (int i = 0; i < NumLineDefs; i++) {
    atA += (LineDefs[i].startVertex == a) + (LineDefs[i].endVertex == a);
    atB += (LineDefs[i].startVertex == b) + (LineDefs[i].endVertex == b);
  }
  EXPECT_EQ(atA, 4);
  EXPECT_EQ(atB, 2);
}

// ---- Splitting linedefs ----------------------------------------------------------

TEST_F(Topology, SplitLineAtItsSnappedMidpoint) {
  struct Case {
    int x0, y0, x1, y1, mx, my;
  } cases[] = {
      {0, 0, 13, 13, 0, 0},  // (6, 6) snapped down: the first half has no length
      {0, 0, 100, -40, 48, -24},
  };
  for (const Case &c : cases) {
    ClearLevel();
    AddVertex(c.x0, c.y0);
    AddVertex(c.x1, c.y1);
    AddLine(0, 1, AddSide(0), -1, 3, 0x11);
    SelPtr list = MakeList({0});
    SplitLineDefs(list);
    ForgetSelection(&list);
    ASSERT_EQ(NumVertexes, 3);
    EXPECT_EQ(Vertexes[2].x, c.mx);
    EXPECT_EQ(Vertexes[2].y, c.my);
    ASSERT_EQ(NumLineDefs, 2);
    EXPECT_EQ(LineDefs[0].endVertex, 2);
    EXPECT_EQ(LineDefs[1].startVertex, 2);
    EXPECT_EQ(LineDefs[1].endVertex, 1);
    EXPECT_EQ(LineDefs[1].tag, 3);
    EXPECT_EQ(LineDefs[1].flags, 0x11);
    EXPECT_EQ(LineDefs[1].sideDef1, 1);
    EXPECT_EQ(LineDefs[1].sideDef2, -1);
    EXPECT_EQ(MadeMapChanges, 1);
  }
}

// ---- Splitting sectors -----------------------------------------------------------

// A square room (sector 0, lines 0-3 from AddRoom: 0 west, 1 south, 2 east,
// 3 north) with a pillar in each half of the diagonal from vertex 0 (0, 0) to
// vertex 2 (128, 128): lines 4-7 above it, 8-11 below, facing out.
void RoomWithPillars() {
  AddRoom({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, 5);
  Sectors[0].type = 9;
  for (auto [x, y] : {std::pair{16, 88}, std::pair{96, 16}}) {
    const int16_t v0 = AddVertex(x, y), v1 = AddVertex(x + 16, y);
    const int16_t v2 = AddVertex(x + 16, y + 16), v3 = AddVertex(x, y + 16);
    AddLine(v0, v1, AddSide(0));
    AddLine(v1, v2, AddSide(0));
    AddLine(v2, v3, AddSide(0));
    AddLine(v3, v0, AddSide(0));
  }
}

TEST_F(Topology, SplitSquareRoomBetweenTwoVertices) {
  RoomWithPillars();
  Answers("");
  SplitSector(0, 2);
  EXPECT_TRUE(AllAnswersTaken());
  ASSERT_EQ(NumSectors, 2);
  const Sector &a = Sectors[0], &b = Sectors[1];
  EXPECT_EQ(b.floorHeight, a.floorHeight);
  EXPECT_EQ(b.ceilingHeight, a.ceilingHeight);
  EXPECT_EQ(Name(b.floorTexture), Name(a.floorTexture));
  EXPECT_EQ(Name(b.ceilingTexture), Name(a.ceilingTexture));
  EXPECT_EQ(b.light, a.light);
  EXPECT_EQ(b.type, 9);
  EXPECT_EQ(b.tag, 5);
  // The new two-sided linedef from vertex 0 to vertex 2.
  ASSERT_EQ(NumLineDefs, 13);
  const LineDef n = LineDefs[12];
  EXPECT_EQ(n.startVertex, 0);
  EXPECT_EQ(n.endVertex, 2);
  EXPECT_EQ(n.flags, 4);
  EXPECT_EQ(SectorOf(n.sideDef1), 0);
  EXPECT_EQ(SectorOf(n.sideDef2), 1);
  for (int16_t sd : {n.sideDef1, n.sideDef2}) {
    EXPECT_EQ(Name(SideDefs[sd].normalTexture), "-");
    EXPECT_EQ(Name(SideDefs[sd].upperTexture), "-");
  }
  // The walked west and north walls and the upper pillar face the copy.
  const int want[12] = {1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 12; i++) EXPECT_EQ(SideSector(i, 1), want[i]) << "line " << i;
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(Topology, SplitSectorRefusals) {
  struct Case {
    const char *name;
    void (*build)();
    int a, b;
    std::string line1, line2;
  } cases[] = {
      {"outside", [] { RoomWithPillars(); AddVertex(500, 500); AddVertex(600, 500); }, 12, 13,
       "There is no Sector between Vertex #12 and Vertex #13", ""},
      {"inner vertex", [] { RoomWithPillars(); AddVertex(64, 96); }, 0, 12,
       "Vertex #12 is not on the same Sector (#0) as Vertex #0", ""},
      {"from an inner vertex", [] { RoomWithPillars(); AddVertex(64, 96); }, 12, 2,
       "Cannot find a closed path from Vertex #12 to Vertex #2",
       "There is no SideDef starting from Vertex #12 on Sector #0"},
      {"open", [] {
         RoomWithPillars();
         SelPtr l = MakeList({3});
         DeleteObjects(OBJ_LINEDEFS, &l);  // no north wall
       }, 0, 2,
       "Cannot find a closed path from Vertex #0 to Vertex #2",
       "Check if Sector #0 is closed (cannot go past Vertex #3)"},
      // Two squares of one sector touching at vertex 0: from vertex 4 the
      // walk comes to vertex 0 and then goes round the other square for ever.
      {"self-touching", [] {
         AddSector();
         const int v[8][2] = {{64, 64}, {128, 64}, {128, 128}, {64, 128},
                              {0, 0},   {64, 0},   {0, 64},    {32, 32}};
         for (auto &p : v) AddVertex(p[0], p[1]);
         const int lines[8][2] = {{0, 3}, {3, 2}, {2, 1}, {1, 0}, {4, 6}, {6, 0}, {0, 5}, {5, 4}};
         for (auto &l : lines) AddLine(l[0], l[1], AddSide(0));
       }, 4, 7,
       "Cannot find a closed path from Vertex #4 to Vertex #7",
       "Check if Sector #0 is closed (cannot go past Vertex #0)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ClearLevel();
    c.build();
    const Model before = SnapshotLevel();
    MadeChanges = MadeMapChanges = 0;
    Answers("key Esc");
    SplitSector(int16_t(c.a), int16_t(c.b));
    EXPECT_TRUE(AllAnswersTaken());
    EXPECT_TRUE(Message(c.line1, c.line2));
    ExpectSameLevel(SnapshotLevel(), before);
    EXPECT_EQ(MadeChanges, 0);
  }
}

TEST_F(Topology, SplitLineDefsAndSector) {
  RoomWithPillars();
  Answers("");
  SplitLineDefsAndSector(0, 2);  // the west and east walls
  EXPECT_TRUE(AllAnswersTaken());
  // The east wall was split first: vertex 12 on it, 13 on the west wall.
  ASSERT_EQ(NumVertexes, 14);
  EXPECT_EQ(Vertexes[12].x, 128);
  EXPECT_EQ(Vertexes[12].y, 64);
  EXPECT_EQ(Vertexes[13].x, 0);
  ASSERT_EQ(NumSectors, 2);
  const LineDef n = LineDefs[NumLineDefs - 1];
  EXPECT_EQ(n.startVertex, 13);
  EXPECT_EQ(n.endVertex, 12);
  // The northern half, walked from the west wall's new vertex with the room
  // on the right, is the copy.
  EXPECT_EQ(SideSector(1, 1), 0);  // south wall
  EXPECT_EQ(SideSector(3, 1), 1);  // north wall
  EXPECT_EQ(SideSector(8, 1), 0);  // lower pillar
  EXPECT_EQ(SideSector(4, 1), 1);  // upper pillar

  ClearLevel();
  TwoRooms();
  const Model before = SnapshotLevel();
  Answers("key Esc");
  SplitLineDefsAndSector(0, 5);  // the west wall of one room, the east of the other
  EXPECT_TRUE(AllAnswersTaken());
  EXPECT_TRUE(Message("LineDefs #0 and #5 are not adjacent to the same Sector"));
  ExpectSameLevel(SnapshotLevel(), before);
}

// ---- Joining sectors -------------------------------------------------------------

TEST_F(Topology, JoinSectorsAcrossATwoSidedLine) {
  TwoRooms();
  SelPtr list = MakeList({3});
  DeleteLineDefsJoinSectors(&list);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(NumSectors, 2);  // the east room went; the unused sector is now 1
  ASSERT_EQ(NumLineDefs, 6);
  ASSERT_EQ(NumSideDefs, 6);
  for (int i = 0; i < NumSideDefs; i++) EXPECT_EQ(SectorOf(i), 0) << i;
  EXPECT_EQ(MadeMapChanges, 1);

  // A two-sided line inside one sector goes alone with its sides.
  ClearLevel();
  AddRoom({{0, 0}, {128, 0}, {128, 128}, {0, 128}});
  AddLine(0, 2, AddSide(0), AddSide(0), 0, 4);
  list = MakeList({4});
  DeleteLineDefsJoinSectors(&list);
  EXPECT_EQ(NumSectors, 1);
  EXPECT_EQ(NumLineDefs, 4);
  EXPECT_EQ(NumSideDefs, 4);
}

TEST_F(Topology, JoinSectorsRefusals) {
  struct Case {
    std::vector<int> lines;
    std::string line1, line2;
  } cases[] = {
      {{3, 0}, "ERROR: LineDef #0 has only one side", ""},
      {{3, 4}, "ERROR: LineDef #4 has only one side", ""},
      {{7, 3}, "ERROR: LineDef #7 has two sides, but one", "side is not bound to any Sector"},
  };
  for (const Case &c : cases) {
    ClearLevel();
    TwoRooms();
    AddLine(0, 4, AddSide(0), AddSide(-1), 0, 4);  // line 7
    const Model before = SnapshotLevel();
    MadeChanges = MadeMapChanges = 0;
    SelPtr list = MakeList(c.lines);
    Answers("key Esc");
    DeleteLineDefsJoinSectors(&list);
    EXPECT_TRUE(AllAnswersTaken());
    EXPECT_TRUE(Message(c.line1, c.line2)) << c.line1;
    ForgetSelection(&list);
    ExpectSameLevel(SnapshotLevel(), before);
    EXPECT_EQ(MadeChanges, 0);
  }
}

TEST_F(Topology, MergeSectorsIntoTheFirst) {
  TwoRooms();
  SelPtr list = MakeList({1, 0, 2});
  MergeSectors(&list);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(NumSectors, 1);
  for (int i = 0; i < NumSideDefs; i++) EXPECT_EQ(SectorOf(i), 0) << i;
  EXPECT_EQ(NumSideDefs, 8);  // the sides were moved, not deleted
}

}  // namespace
