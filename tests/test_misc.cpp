// Standard objects, the Misc operations menu and the preferences on small
// levels built in memory, driven by input scripts on a headless screen.
#include <string>
#include <vector>

#include "editor/edit.h"
#include "editor/editobj.h"
#include "editor/objects.h"
#include "level/levels.h"
#include "tests/editops_fixture.h"

namespace {

using namespace objtest;
using MiscTest = EditOpsTest;

// Pt has its own == and << so that gtest can compare and print it.
struct Pt {
  int x, y;
};
// Collects the end points of every linedef from index first to the end, in linedef order.
std::vector<std::pair<Pt, Pt>> LinesFrom(int first) {
  std::vector<std::pair<Pt, Pt>> out;
  for (int l = first; l < NumLineDefs; l++) {
    const Vertex &a = Vertexes[LineDefs[l].startVertex], &b = Vertexes[LineDefs[l].endVertex];
    out.push_back({{a.x, a.y}, {b.x, b.y}});
  }
  return out;
}
bool operator==(const Pt &a, const Pt &b) { return a.x == b.x && a.y == b.y; }
std::ostream &operator<<(std::ostream &o, const Pt &p) { return o << "(" << p.x << ", " << p.y << ")"; }

// Twice the signed area enclosed by the lines from first on: positive when
// they run counter-clockwise.
long Area2(int first) {
  long sum = 0;
  // Shoelace sum of x1*y2 - x2*y1 over the lines. Example: the triangle (0,0) to (64,0) to (64,64)
  // and back gives 0 + 4096 + 0 = 4096, positive for counter-clockwise.
  for (auto &[a, b] : LinesFrom(first)) sum += long(a.x) * b.y - long(b.x) * a.y;
  return sum;
}

// Seven small rooms, then sector 7 around (100, 100).
void SevenRoomsAndABigOne() {
  // The small rooms lie far east of x 3000, clear of the big square. The square is added eighth,
  // which makes it sector 7.
  for (int i = 0; i < 7; i++)
    AddRoom({{3000 + 100 * i, 0}, {3064 + 100 * i, 0}, {3064 + 100 * i, 64}});
  AddRoom({{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}});
}

// The 5 x 300 rectangle at (100, 100): 8 x 300 at the exact corners.
const std::string kRectangle = "key 1\ntype 5\nkey Enter\ntype 300\nkey Enter\n";

TEST_F(MiscTest, RectangleOutsideASector) {
  Keys(kRectangle);
  InsertStandardObject(-1, -1, 100, 100);
  ASSERT_EQ(NumVertexes, 4);
  // Centre (100, 100) with half-width 4 and half-height 150 gives x from 96 to 104 and y from -50
  // to 250.
  const Pt want[4] = {{96, -50}, {104, -50}, {104, 250}, {96, 250}};
  for (int i = 0; i < 4; i++) EXPECT_EQ((Pt{Vertexes[i].x, Vertexes[i].y}), want[i]) << i;
  ASSERT_EQ(NumSectors, 1);
  ASSERT_EQ(NumLineDefs, 4);
  ASSERT_EQ(NumSideDefs, 4);
  // Clockwise: line j from vertex j+1 to vertex j, the last from 0 to 3.
  for (int j = 0; j < 4; j++) {
    EXPECT_EQ(LineDefs[j].startVertex, j == 3 ? 0 : j + 1) << j;
    EXPECT_EQ(LineDefs[j].endVertex, j == 3 ? 3 : j) << j;
    EXPECT_EQ(LineDefs[j].sideDef1, j);
    EXPECT_EQ(LineDefs[j].sideDef2, -1);
    // Flag value 1 is set on every line of a rectangle that has one side only.
    EXPECT_EQ(LineDefs[j].flags, 1);
    EXPECT_EQ(SideDefs[j].sector, 0);
  }
  // The negative area confirms the clockwise order asserted in the loop above.
  EXPECT_LT(Area2(0), 0);
  EXPECT_EQ(Sectors[0].floorHeight, DefaultFloorHeight);
  EXPECT_LE(MapMinY, -50);
  EXPECT_GE(MapMaxY, 250);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(MiscTest, RectangleInsideSectorSeven) {
  SevenRoomsAndABigOne();
  const int lines = NumLineDefs, sides = NumSideDefs, vertices = NumVertexes;
  Keys(kRectangle);
  // Inside sector 7 no sector is added. The four lines run from vertex j to j+1, the reverse of
  // the outside case, and their only sides face sector 7.
  InsertStandardObject(-1, -1, 100, 100);
  EXPECT_EQ(NumSectors, 8);
  ASSERT_EQ(NumLineDefs, lines + 4);
  ASSERT_EQ(NumSideDefs, sides + 4);
  ASSERT_EQ(NumVertexes, vertices + 4);
  for (int j = 0; j < 4; j++) {
    const LineDef &ld = LineDefs[lines + j];
    EXPECT_EQ(ld.startVertex, vertices + j);
    EXPECT_EQ(ld.endVertex, vertices + (j + 1) % 4);
    EXPECT_EQ(ld.sideDef1, sides + j);
    EXPECT_EQ(SideDefs[sides + j].sector, 7);
  }
  // The order is counter-clockwise here, the reverse of the rectangle drawn outside any sector.
  EXPECT_GT(Area2(lines), 0);
  EXPECT_EQ((Pt{Vertexes[vertices].x, Vertexes[vertices].y}), (Pt{96, -50}));
}

TEST_F(MiscTest, PolygonSidesAndRadius) {
  struct Case {
    const char *keys;
    int vertices;
  } cases[] = {
      {"key 2\ntype 2\nkey Enter\nkey Enter\n", 3},  // raised to a triangle
      {"key 2\nkey Enter\nkey Enter\n", 8},
      {"key 2\ntype 32\nkey Enter\ntype 2\nkey Enter\n", 32},
      // 33 sides cannot be confirmed: Enter beeps until Esc.
      {"key 2\ntype 33\nkey Enter\nkey Enter\nkey Esc\n", 0},
      {"key Esc\n", 0},
  };
  for (const Case &c : cases) {
    // Each case starts from an empty level, so the counts compare directly with the expected
    // vertex number.
    ClearLevel();
    Keys(c.keys);
    InsertStandardObject(-1, -1, 0, 0);
    EXPECT_EQ(NumVertexes, c.vertices) << c.keys;
    EXPECT_EQ(NumLineDefs, c.vertices) << c.keys;
    EXPECT_EQ(NumSectors, c.vertices ? 1 : 0) << c.keys;
    if (c.vertices) {
      EXPECT_LT(Area2(0), 0) << c.keys;
      // Every vertex ends a line and starts the next: one closed ring.
      for (int j = 0; j < c.vertices; j++)
        EXPECT_EQ(LineDefs[j].startVertex, LineDefs[(j + 1) % c.vertices].endVertex) << j;
    }
  }
  // The radius is raised to 8: the first vertex lies east of the centre.
  ClearLevel();
  Keys("key 2\ntype 3\nkey Enter\ntype 1\nkey Enter\n");
  // Three sides at radius 8 around (800, 800) put vertex 0 at (808, 800).
  InsertStandardObject(-1, -1, 800, 800);
  ASSERT_EQ(NumVertexes, 3);
  EXPECT_EQ(Vertexes[0].x, 808);
  EXPECT_EQ(Vertexes[0].y, 800);
}

TEST_F(MiscTest, StairsAreNotImplemented) {
  SevenRoomsAndABigOne();
  // Inside the big sector, items 3 and 4 answered with Space, and Esc alone, must all leave the
  // level exactly as it was.
  const Model before = SnapshotLevel();
  for (const char *keys : {"key 3\nkey Space\n", "key 4\nkey Space\n", "key Esc\n"}) {
    Keys(keys);
    InsertStandardObject(-1, -1, 100, 100);
    ExpectSameLevel(SnapshotLevel(), before);
  }
  // Outside a sector the menu has two items: 3 is no choice.
  ClearLevel();
  Keys("key 3\nkey Esc\n");
  InsertStandardObject(-1, -1, 100, 100);
  EXPECT_EQ(NumVertexes, 0);
}

// ---- The Misc menu ----------------------------------------------------------

TEST_F(MiscTest, FreeTagNeedsNoSelection) {
  // With a linedef tagged 2, the first free tag number reported is 3.
  AddRoom({{0, 0}, {64, 0}, {64, 64}}, 1);
  LineDefs[0].tag = 2;
  SelPtr none = nullptr;
  Keys("key 1\nkey Space\n");
  MiscOperations(-1, -1, OBJ_THINGS, &none);
  EXPECT_TRUE(Notified("First free tag number: 3"));
}

TEST_F(MiscTest, SelectionSizesAreChecked) {
  struct Case {
    int16_t mode;
    std::vector<int> selection;
    const char *item;
    const char *message;
  } cases[] = {
      {OBJ_THINGS, {}, "2", "You must select at least one Thing"},
      {OBJ_VERTEXES, {}, "5", "You must select at least one Vertex"},
      {OBJ_LINEDEFS, {}, "9", "You must select at least one LineDef"},
      {OBJ_SECTORS, {}, "6", "You must select at least one Sector"},
      {OBJ_THINGS, {0}, "2", "You must select more than one Thing"},
      {OBJ_VERTEXES, {0}, "2", "You must select more than one Vertex"},
      {OBJ_VERTEXES, {0, 1, 2}, "5", "You must select exactly two Vertices"},
      {OBJ_LINEDEFS, {0}, "4", "You must select exactly two LineDefs"},
      {OBJ_SECTORS, {0, 1}, "3", "You must select exactly one Sector"},
      {OBJ_SECTORS, {0, 1}, "4", "You must select exactly one Sector"},
      {OBJ_SECTORS, {0, 1}, "5", "You must select three or more Sectors"},
      {OBJ_SECTORS, {0, 1}, "6", "You must select three or more Sectors"},
  };
  // Each case rebuilds the level and re-runs the fixture's SetUp. Space dismisses the notice and
  // idle lets it finish. The checks require that all keys were used, that the level is unchanged
  // and that the selection is untouched.
  for (const Case &c : cases) {
    ClearLevel();
    SetUp();
    AddRoom({{0, 0}, {64, 0}, {64, 64}});
    AddRoom({{100, 0}, {164, 0}, {164, 64}});
    AddThing(10, 10);
    const Model before = SnapshotLevel();
    SelPtr list = MakeList(c.selection);
    Keys(std::string("key ") + c.item + "\nkey Space\nidle 1\n");
    MiscOperations(-1, -1, c.mode, &list);
    EXPECT_FALSE(KeyLeft()) << c.message;
    EXPECT_TRUE(Notified(c.message));
    ExpectSameLevel(SnapshotLevel(), before);
    EXPECT_EQ(Items(list), c.selection);
    ForgetSelection(&list);
  }
}

TEST_F(MiscTest, RotateAndScaleAskWithTheDegreeSign) {
  // A single linedef may be turned: half a turn swaps its ends.
  AddRoom({{0, 0}, {64, 0}, {64, 64}});
  SelPtr list = MakeList({1});  // from (64, 0) to (0, 0)
  const int16_t s = LineDefs[1].startVertex, e = LineDefs[1].endVertex;
  const Vertex a = Vertexes[s], b = Vertexes[e];
  Keys("key 2\ntype 180\nkey Enter\nkey Enter\n");
  MiscOperations(-1, -1, OBJ_LINEDEFS, &list);
  EXPECT_EQ(Vertexes[s].x, b.x);
  EXPECT_EQ(Vertexes[s].y, b.y);
  EXPECT_EQ(Vertexes[e].x, a.x);
  EXPECT_EQ(Vertexes[e].y, a.y);
  // The prompt uses the character \xF8 as its degree sign. Its box is 8 pixels per character plus
  // 25 wide, centred across 639, with its top at (479 - 75) / 2.
  const std::string prompt = "Give the rotation angle (\xF8) and scale (%) for the object:";
  const int x = (639 - 8 * int(prompt.size()) - 25) / 2;
  EXPECT_TRUE(TextAt(x + 10, (479 - 75) / 2 + 8, prompt, WHITE));
  EXPECT_TRUE(TextAt(x + 10, (479 - 75) / 2 + 58, "(0-360)", BLACK));
  EXPECT_TRUE(TextAt(x + 180, (479 - 75) / 2 + 58, "(0-1000)", BLACK));

  // Two things scaled to 200 % about their centre; cancelling changes nothing.
  ForgetSelection(&list);
  AddThing(0, 0);
  AddThing(100, 0);
  list = MakeList({0, 1});
  // Enter keeps the default angle and 200 scales the two things about their centre at x 50, giving
  // -49 and 150.
  Keys("key 2\nkey Enter\ntype 200\nkey Enter\n");
  MiscOperations(234, 19, OBJ_THINGS, &list);
  EXPECT_EQ(Things[0].x, -49);  // -99.5 rounded by truncating -99.5 + 0.5
  EXPECT_EQ(Things[1].x, 150);
  // Typing 90 and then pressing Esc cancels, so neither thing moves.
  Keys("key 2\ntype 90\nkey Esc\n");
  MiscOperations(234, 19, OBJ_THINGS, &list);
  EXPECT_EQ(Things[0].x, -49);
  EXPECT_EQ(Things[0].y, 0);
  ForgetSelection(&list);
}

TEST_F(MiscTest, SectorItemsReachTheirOperations) {
  for (int i = 0; i < 4; i++) {
    AddRoom({{100 * i, 0}, {100 * i + 64, 0}, {100 * i + 64, 64}});
    // Only the last sector gets non-zero heights (floor 30, ceiling 60). Items 5 and 6 spread
    // floors to 0, 10, 20, 30 and ceilings to 0, 20, 40, 60, and keep the selection.
    Sectors[i].floorHeight = int16_t(i == 3 ? 30 : 0);
    Sectors[i].ceilingHeight = int16_t(i == 3 ? 60 : 0);
  }
  SelPtr list = MakeList({0, 1, 2, 3});
  Keys("key 5\n");
  MiscOperations(-1, -1, OBJ_SECTORS, &list);
  Keys("key 6\n");
  MiscOperations(-1, -1, OBJ_SECTORS, &list);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Sectors[i].floorHeight, 10 * i);
    EXPECT_EQ(Sectors[i].ceilingHeight, 20 * i);
  }
  EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));
  ForgetSelection(&list);
}

TEST_F(MiscTest, SwapSideDefsAsksUnlessExpert) {
  struct Case {
    int16_t expert;
    const char *keys;
    bool swapped, asked;
  } cases[] = {
      {1, "key 7\nkey n\nidle 1\n", true, false},
      {0, "key 7\nkey n\nidle 1\n", false, true},
      {0, "key 7\nkey y\nidle 1\n", true, true},
  };
  // Each case starts from a fresh level. In expert mode no question is asked, so the n key is left
  // unread and KeyLeft is true.
  for (const Case &c : cases) {
    ClearLevel();
    SetUp();
    TwoRooms();
    Expert = c.expert;
    const LineDef before = LineDefs[3];
    SelPtr list = MakeList({3});
    Keys(c.keys);
    MiscOperations(-1, -1, OBJ_LINEDEFS, &list);
    EXPECT_EQ(KeyLeft(), !c.asked) << c.keys;
    if (c.asked) {
      EXPECT_TRUE(Asked("Warning: the Sector references are also swapped",
                        "You may get strange results if you don't know what you are doing..."));
    }
    EXPECT_EQ(LineDefs[3].sideDef1, c.swapped ? before.sideDef2 : before.sideDef1) << c.keys;
    EXPECT_EQ(LineDefs[3].sideDef2, c.swapped ? before.sideDef1 : before.sideDef2) << c.keys;
    EXPECT_EQ(LineDefs[3].startVertex, before.startVertex);  // only the sides change
    ForgetSelection(&list);
  }
}

// Each remaining item reaches its operation, and the selection is empty
// afterwards where the operation or the menu consumes it.
TEST_F(MiscTest, ItemsReachTheTopologyOperations) {
  struct Case {
    int16_t mode;
    std::vector<int> selection;
    const char *keys;
    // The expected values are differences from the counts TwoRooms gives, not totals.
    int lines, vertices, sectors;  // changes in the counts
    bool emptied;
  } cases[] = {
      {OBJ_LINEDEFS, {0}, "key 3\n", 1, 1, 0, false},               // split a linedef
      {OBJ_LINEDEFS, {1, 2}, "key 4\n", 3, 2, 1, true},              // split both and the sector
      {OBJ_LINEDEFS, {3}, "key 5\n", -1, 0, -1, true},               // join the two rooms
      {OBJ_VERTEXES, {0, 2}, "key 4\n", 0, -1, 0, true},             // merge two vertices
      {OBJ_VERTEXES, {0, 4}, "key 5\n", 1, 0, 1, true},              // split the west room
  };
  for (const Case &c : cases) {
    ClearLevel();
    SetUp();
    TwoRooms();
    const int lines = NumLineDefs, vertices = NumVertexes, sectors = NumSectors;
    SelPtr list = MakeList(c.selection);
    Keys(std::string(c.keys) + "idle 1\n");
    MiscOperations(-1, -1, c.mode, &list);
    EXPECT_FALSE(KeyLeft());
    EXPECT_EQ(NumLineDefs - lines, c.lines) << c.mode << " " << c.keys;
    EXPECT_EQ(NumVertexes - vertices, c.vertices) << c.mode << " " << c.keys;
    EXPECT_EQ(NumSectors - sectors, c.sectors) << c.mode << " " << c.keys;
    EXPECT_EQ(list == nullptr, c.emptied) << c.mode << " " << c.keys;
    ForgetSelection(&list);
  }
  // Flipping turns the line and its sides together.
  ClearLevel();
  TwoRooms();
  const LineDef before = LineDefs[3];
  SelPtr list = MakeList({3});
  Keys("key 6\n");
  MiscOperations(-1, -1, OBJ_LINEDEFS, &list);
  EXPECT_EQ(LineDefs[3].startVertex, before.endVertex);
  EXPECT_EQ(LineDefs[3].sideDef1, before.sideDef2);
  ForgetSelection(&list);
  // A door from the Misc menu.
  ClearLevel();
  TwoRooms();
  list = MakeList({1});
  Keys("key 4\n");
  MiscOperations(-1, -1, OBJ_SECTORS, &list);
  EXPECT_EQ(Sectors[1].tag, 1);
  EXPECT_EQ(LineDefs[3].type, 88);
  ForgetSelection(&list);
}

// ---- Preferences --------------------------------------------------------------

TEST_F(MiscTest, DefaultHeightsAndTheirRange) {
  // The defaults are saved here and restored at the end. The cases run in sequence, so each one
  // starts from the values the one before it left.
  const int16_t floor = DefaultFloorHeight, ceiling = DefaultCeilingHeight;
  struct Case {
    const char *keys;
    int16_t floor, ceiling;
  } cases[] = {
      {"key 6\ntype -512\nkey Enter\n", -512, ceiling},
      {"key 6\ntype -513\nkey Enter\nkey Esc\n", -512, ceiling},  // cannot be confirmed
      {"key 7\ntype 511\nkey Enter\n", -512, 511},
      {"key 7\ntype 512\nkey Enter\nkey Esc\n", -512, 511},
      {"key 6\ntype 40\nkey Esc\n", -512, 511},
      {"key Esc\n", -512, 511},
  };
  for (const Case &c : cases) {
    Keys(c.keys);
    Preferences(-1, -1);
    EXPECT_EQ(DefaultFloorHeight, c.floor) << c.keys;
    EXPECT_EQ(DefaultCeilingHeight, c.ceiling) << c.keys;
  }
  // The number box opens under the menu's sixth item.
  Keys("key 6\nkey Esc\n");
  Preferences(-1, -1);
  // The number box is placed relative to the menu, 64 pixels down, under its sixth item; the
  // prompt is at +52 and +8 inside it.
  EXPECT_TRUE(TextAt((639 - 419) / 2 + 52, (479 - 78) / 2 + 64 + 8,
                     "Enter a decimal number between -512 and 511:", WHITE));
  // New sectors take them.
  InsertObject(OBJ_SECTORS, -1, 0, 0);
  EXPECT_EQ(Sectors[0].floorHeight, -512);
  EXPECT_EQ(Sectors[0].ceilingHeight, 511);
  DefaultFloorHeight = floor;
  DefaultCeilingHeight = ceiling;
}

}  // namespace

// ---- From the editor loop ---------------------------------------------------------

namespace {

// Runs the whole editor loop on a headless screen. InitialScale is forced to 1 and restored in
// TearDown. Level points at the member level_, named MAP01, for the fixture's lifetime. Run loads
// the script before InitGfx and CheckMouseDriver.
class MiscEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VEK2_VIDEO", "headless", 1);
    scale_ = InitialScale;
    InitialScale = 1;
    ClearLevel();
    MasterDirEntry blank{};
    level_ = blank;
    memcpy(level_.entry.name, "MAP01", 5);
    Level = &level_;
  }
  void TearDown() override {
    TermGfx();
    ClearLevel();
    Level = nullptr;
    ScriptLoadText(nullptr);
    InitialScale = scale_;
  }
  void Run(const std::string &script) {
    ScriptLoadText(script.c_str());
    InitGfx();
    CheckMouseDriver();
    EditorLoop(0, 1);
  }
  int16_t scale_ = 1;
  MasterDirEntry level_{};
};

// Clicked on the menu bar, the Objects entry puts the shape at the centre of
// the screen, where the pointer goes, not under the bar.
TEST_F(MiscEditor, ObjectsEntryFromTheBarInsertsAtTheCentre) {
  TwoRooms();
  // The map bounds are set by hand to cover the two rooms.
  MapMinX = 0;
  MapMaxX = 128;
  MapMinY = 0;
  MapMaxY = 64;
  // The pointer moves to (300, 8) on the bar and presses there. Key 1 picks the rectangle and two
  // Enters accept its size. The release at (319, 239) is the centre. Esc and then y leave the
  // loop.
  Run("mouse 300 8\nidle 2\nmouse 300 8 1\nkey 1\nkey Enter\nkey Enter\nmouse 319 239 0\n"
      "idle 2\nkey Esc\nkey y\n");
  // TwoRooms has 7 lines; the rectangle adds 4.
  ASSERT_EQ(NumLineDefs, 7 + 4);
  const int16_t cx = MapX(ScrCenterX), cy = MapY(ScrCenterY);
  // Vertices 6 and 8 are opposite corners, 128 units either side of the centre in x and 64 units
  // in y.
  EXPECT_EQ(Vertexes[6].x, cx - 128);
  EXPECT_EQ(Vertexes[6].y, cy - 64);
  EXPECT_EQ(Vertexes[8].x, cx + 128);
  EXPECT_EQ(Vertexes[8].y, cy + 64);
}

}  // namespace
