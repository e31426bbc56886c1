// The object editing dialogs driven by input scripts on small levels built in
// memory: the first menu of each mode at (0, 30) as the editor opens it, and
// every change checked against the whole level before the dialog, with the
// change flags it sets. Texture choosers are exercised through the binary.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editobj.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "tests/level_fixture.h"
#include "tests/menus_fixture.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"
#include "tests/test_objects_level.h"
#include "vocab/names.h"
#include "vocab/things.h"

using namespace objtest;

namespace {

class EditDialog : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearLevel();
  }
  void TearDown() override { ClearLevel(); }

 public:
  // The dialog of the mode at (0, 30) on the objects, the first one first.
  void Edit(int16_t objtype, const std::vector<int> &objects, const std::string &script) {
    Keys(script);
    SelPtr list = MakeList(objects);
    EditObjectsInfo(0, 30, objtype, list);
    ForgetSelection(&list);
  }
};

// A case: the objects, the keys, and what must have changed in the level.
struct Case {
  std::vector<int> objects;
  const char *script;
  void (*change)(Model &);  // null: nothing changes
  int madeMapChanges;
};

// Runs each case on a fresh level and compares the whole level.
template <typename Fixture>
void RunCases(Fixture &f, int16_t objtype, void (*build)(), const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    ClearLevel();
    build();
    Model want = SnapshotLevel();
    if (c.change) c.change(want);
    f.Edit(objtype, c.objects, c.script);
    SCOPED_TRACE(c.script);
    ExpectSameLevel(SnapshotLevel(), want);
    EXPECT_EQ(MadeChanges, c.change ? 1 : 0);
    EXPECT_EQ(MadeMapChanges, c.madeMapChanges);
  }
}

// ---- Things ---------------------------------------------------------------------

void ThreeThings() {
  AddThing(100, 50, 1, 90, 7);
  AddThing(300, 60, 3004, 180, 9);
  AddThing(200, 70, 2001, 45, 31);
}

TEST_F(EditDialog, ThingChanges) {
  RunCases(*this, OBJ_THINGS, ThreeThings, {
      // Angle menu, East: every listed thing.
      {{0, 1, 2}, "key 2\nkey 3", [](Model &m) { for (Thing &t : m.things) t.angle = 0; }, 0},
      {{2}, "key 2\nkey 8", [](Model &m) { m.things[2].angle = 135; }, 0},
      // Positions move the group by the first thing's displacement.
      {{0, 1}, "key 4\ntype 150\nkey Enter",
       [](Model &m) { m.things[0].x = 150, m.things[1].x = 350; }, 0},
      {{1, 0}, "key 5\ntype 0\nkey Enter",
       [](Model &m) { m.things[1].y = 0, m.things[0].y = -10; }, 0},
      {{0}, "key 4\ntype 5000\nkey Enter\nkey Esc", nullptr, 0},  // beyond MapMaxX
      // Skills: the item's bits, keeping 8 and 16; toggles; a whole value.
      {{1}, "key 3\nkey 6", [](Model &m) { m.things[1].when = 14; }, 0},
      {{2, 0}, "key 3\nkey 1", [](Model &m) { m.things[2].when = 25, m.things[0].when = 1; }, 0},
      {{1, 2}, "key 3\nkey 8", [](Model &m) { m.things[1].when = 1, m.things[2].when = 23; }, 0},
      {{0, 1}, "key 3\nkey 9", [](Model &m) { m.things[0].when = 23, m.things[1].when = 25; }, 0},
      {{0, 2}, "key 3\nkey A\ntype 20\nkey Enter",
       [](Model &m) { m.things[0].when = 20, m.things[2].when = 20; }, 0},
      {{0}, "key 3\nkey A\ntype 0\nkey Enter\nkey Esc", nullptr, 0},  // 1 to 31
      // Types from a class list or typed.
      {{0}, "key 1\nkey 2\nkey 1", [](Model &m) { m.things[0].type = 3004; }, 0},
      {{0, 1}, "key 1\nkey 9\nkey 2", [](Model &m) { m.things[0].type = m.things[1].type = 89; }, 0},
      {{1}, "key 1\nkey A\ntype 2035\nkey Enter", [](Model &m) { m.things[1].type = 2035; }, 0},
      {{0, 1, 2}, "key 1\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey 2\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey A\nkey Esc", nullptr, 0},
      {{0}, "key Esc", nullptr, 0},
  });
}

TEST_F(EditDialog, ThingMenuShowsTheFirstThing) {
  ThreeThings();
  Edit(OBJ_THINGS, {1, 0}, "key Esc");
  EXPECT_TRUE(TextAt(10, 38, "Edit Thing #1", YELLOW));
  // Item i at y 30 + 24 + 10 i, its text after the "n - " label (with the
  // key already waiting, no item is highlighted).
  EXPECT_TRUE(TextAt(42, 54, std::string("Change Type          (Current: ") +
                                 GetThingName(3004) + ")", BLACK));
  EXPECT_TRUE(TextAt(42, 64, "Change Angle         (Current: West)", BLACK));
  EXPECT_TRUE(TextAt(42, 74, std::string("Change When Appears  (Current: ") + GetWhenName(9) + ")",
                     BLACK));
  EXPECT_TRUE(TextAt(42, 84, "Change X position    (Current: 300)", BLACK));
  EXPECT_TRUE(TextAt(42, 94, "Change Y position    (Current: 60)", BLACK));
}

// ---- Vertices -------------------------------------------------------------------

void TwoVertices() {
  AddVertex(0, 0);
  AddVertex(64, 32);
}

TEST_F(EditDialog, VertexChanges) {
  RunCases(*this, OBJ_VERTEXES, TwoVertices, {
      {{1, 0}, "key 1\ntype 100\nkey Enter",
       [](Model &m) { m.vertices[1].x = 100, m.vertices[0].x = 36; }, 1},
      // The box reaches 10000 either way beyond a smaller map.
      {{0}, "key 2\nkey -\ntype 9000\nkey Enter", [](Model &m) { m.vertices[0].y = -9000; }, 1},
      {{0}, "key 2\ntype 10001\nkey Enter\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey Esc", nullptr, 0},
  });
  TwoVertices();
  Edit(OBJ_VERTEXES, {1}, "key Esc");
  EXPECT_TRUE(TextAt(10, 38, "Edit Vertex #1", YELLOW));
  EXPECT_TRUE(TextAt(42, 54, "Change X position (Current: 64)", BLACK));
  EXPECT_TRUE(TextAt(42, 64, "Change Y position (Current: 32)", BLACK));
}

// ---- LineDefs and SideDefs -----------------------------------------------------

// TwoRooms, with a type on line 0 and a line 7 without sidedefs. Sidedefs:
// line 0-2: 0-2; line 3: 3 and 4; line 4: only a second side, 5; lines 5, 6:
// 6, 7.
void Rooms() {
  TwoRooms();
  LineDefs[0].type = 11;
  AddLine(0, 2);
}

TEST_F(EditDialog, LineDefChanges) {
  RunCases(*this, OBJ_LINEDEFS, Rooms, {
      // Flags: a toggled bit keeps the others; a whole value.
      {{0, 3}, "key 1\nkey 1\nkey 2",
       [](Model &m) { m.lines[0].flags = 3, m.lines[3].flags = 6; }, 0},
      {{0, 3}, "key 1\nkey 1\nkey 9",
       [](Model &m) { m.lines[0].flags = 257, m.lines[3].flags = 260; }, 0},
      {{0, 3}, "key 1\nkey 1\nkey A\ntype 300\nkey Enter",
       [](Model &m) { m.lines[0].flags = m.lines[3].flags = 300; }, 0},
      {{0}, "key 1\nkey 1\nkey A\ntype 512\nkey Enter\nkey Esc", nullptr, 0},
      // Types: a class list, Normal, a typed number.
      {{3, 0}, "key 1\nkey 2\nkey 2\nkey 1",
       [](Model &m) { m.lines[3].type = m.lines[0].type = 1; }, 0},
      {{1}, "key 1\nkey 2\nkey 3\nkey 2", [](Model &m) { m.lines[1].type = 106; }, 0},
      {{1}, "key 1\nkey 2\nkey 8\nkey D", [](Model &m) { m.lines[1].type = 138; }, 0},
      {{0}, "key 1\nkey 2\nkey 1", [](Model &m) { m.lines[0].type = 0; }, 0},
      {{1}, "key 1\nkey 2\nkey 9\ntype 48\nkey Enter", [](Model &m) { m.lines[1].type = 48; }, 0},
      {{0}, "key 1\nkey 2\nkey 2\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey 2\nkey Esc", nullptr, 0},
      {{0, 1}, "key 1\nkey 3\ntype 12\nkey Enter",
       [](Model &m) { m.lines[0].tag = m.lines[1].tag = 12; }, 0},
      // References, written as entered; they change the map.
      {{0, 1}, "key 1\nkey 4\ntype 5\nkey Enter",
       [](Model &m) { m.lines[0].startVertex = m.lines[1].startVertex = 5; }, 1},
      {{2}, "key 1\nkey 5\ntype 4\nkey Enter", [](Model &m) { m.lines[2].endVertex = 4; }, 1},
      {{1}, "key 1\nkey 6\ntype 7\nkey Enter", [](Model &m) { m.lines[1].sideDef1 = 7; }, 1},
      {{3}, "key 1\nkey 7\nkey -\ntype 1\nkey Enter", [](Model &m) { m.lines[3].sideDef2 = -1; }, 1},
      {{0}, "key 1\nkey 4\nkey -\ntype 1\nkey Enter\nkey Esc", nullptr, 0},  // -1 only for sides
      {{0}, "key 1\nkey 4\ntype 6\nkey Enter\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey 6\nkey Esc", nullptr, 0},
      {{0}, "key 1\nkey Esc", nullptr, 0},
      {{0}, "key Esc", nullptr, 0},
  });
}

// A new sidedef as InsertObject makes it, in the model.
SideDef DefaultSide() {
  const int16_t saved = NumSideDefs;
  InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
  SideDef sd = SideDefs[saved];
  DeleteObject(OBJ_SIDEDEFS, saved);
  return sd;
}

TEST_F(EditDialog, AddingSideDefs) {
  static SideDef fresh;
  fresh = DefaultSide();
  fresh.sector = 2;  // the last sector of the level
  RunCases(*this, OBJ_LINEDEFS, Rooms, {
      // One-sided and impassable: two-sided, flags exactly 4, both middle
      // textures cleared.
      {{0}, "key 3",
       [](Model &m) {
         m.sides.push_back(fresh);
         SetName(m.sides[8].normalTexture, "-");
         SetName(m.sides[0].normalTexture, "-");
         m.lines[0].sideDef2 = 8;
         m.lines[0].flags = 4;
       }, 1},
      // Without sidedefs: a first side only.
      {{7}, "key 3",
       [](Model &m) {
         m.sides.push_back(fresh);
         m.lines[7].sideDef1 = 8;
       }, 1},
      // Mixed: the line with both sides is left alone, the others in turn.
      {{0, 3, 7}, "key 3",
       [](Model &m) {
         m.sides.push_back(fresh);
         m.sides.push_back(fresh);
         SetName(m.sides[8].normalTexture, "-");
         SetName(m.sides[0].normalTexture, "-");
         m.lines[0].sideDef2 = 8;
         m.lines[0].flags = 4;
         m.lines[7].sideDef1 = 9;
       }, 1},
      // First sides where missing; line 4 has only its second side.
      {{7, 0, 4}, "key 2",
       [](Model &m) {
         m.sides.push_back(fresh);
         m.sides.push_back(fresh);
         m.lines[7].sideDef1 = 8;
         m.lines[4].sideDef1 = 9;
       }, 1},
  });
}

TEST_F(EditDialog, SideDefChanges) {
  RunCases(*this, OBJ_LINEDEFS, Rooms, {
      // The second sides, or the first where there is no second.
      {{3, 0}, "key 3\nkey 4\ntype 16\nkey Enter",
       [](Model &m) { m.sides[4].xOffset = m.sides[0].xOffset = 16; }, 0},
      // The first sides; line 4 has none.
      {{0, 4, 3}, "key 2\nkey 5\nkey -\ntype 8\nkey Enter",
       [](Model &m) { m.sides[0].yOffset = m.sides[3].yOffset = -8; }, 0},
      {{0, 1}, "key 2\nkey 6\ntype 1\nkey Enter",
       [](Model &m) { m.sides[0].sector = m.sides[1].sector = 1; }, 0},
      {{0}, "key 2\nkey 4\ntype 256\nkey Enter\nkey Esc", nullptr, 0},
      {{0}, "key 2\nkey 6\ntype 3\nkey Enter\nkey Esc", nullptr, 0},  // sectors 0 to 2
      {{0}, "key 2\nkey Esc", nullptr, 0},
  });
}

TEST_F(EditDialog, LineDefMenus) {
  Rooms();
  Edit(OBJ_LINEDEFS, {4, 0}, "key Esc");
  EXPECT_TRUE(TextAt(10, 38, "Choose the object to edit:", YELLOW));
  EXPECT_TRUE(TextAt(42, 54, "Edit the LineDef", BLACK));
  EXPECT_TRUE(TextAt(42, 64, "Add a 1st SideDef", BLACK));
  EXPECT_TRUE(TextAt(42, 74, "Edit the 2nd SideDef", BLACK));

  // The linedef menu at (42, 64) and its flag menu at (84, 98), showing the
  // first linedef.
  SetUp();
  Rooms();
  LineDefs[3].flags = 4 | 16;
  Edit(OBJ_LINEDEFS, {3, 0}, "key 1\nkey 1\nkey Esc");
  EXPECT_TRUE(TextAt(52, 72, "Edit LineDef #3", YELLOW));
  EXPECT_TRUE(TextAt(84, 88, "Change Flags            (Current: 20)", BLACK));
  EXPECT_TRUE(TextAt(94, 106, "Toggle the flags:", YELLOW));
  for (int k = 1; k <= 9; k++)
    EXPECT_TRUE(TextAt(126, 122 + 10 * (k - 1), GetTaggedLineDefFlag(3, k), BLACK))
        << k;
  EXPECT_TRUE(TextAt(126, 212, "(Enter a decimal value)", BLACK));

  // The sidedef menu at (42, 84) on the first sidedef of the new list: the
  // list is built newest first, so that is the last linedef's.
  SetUp();
  Rooms();
  SetName(SideDefs[1].upperTexture, "LONGNAME");
  Edit(OBJ_LINEDEFS, {0, 1}, "key 2\nkey Esc");
  EXPECT_TRUE(TextAt(52, 92, "Edit SideDef #1", YELLOW));
  EXPECT_TRUE(TextAt(84, 108, "Change Normal Texture   (Current: WALL)", BLACK));
  EXPECT_TRUE(TextAt(84, 118, "Change Upper texture    (Current: LONGNAME)", BLACK));
  EXPECT_TRUE(TextAt(84, 158, "Change Sector ref.      (Current: #0)", BLACK));
}

TEST_F(EditDialog, TaggedLineDefFlags) {
  AddLine(0, 0, -1, -1, 0, 1 | 4 | 256);
  const char *first = GetTaggedLineDefFlag(0, 1);
  for (int k = 1; k <= 9; k++) {
    const int bit = 1 << (k - 1);
    const std::string want =
        std::string((bit & (1 | 4 | 256)) ? "\x04 " : "  ") + GetLineDefFlagsLongName(int16_t(bit));
    EXPECT_EQ(GetTaggedLineDefFlag(0, k), want) << k;
  }
  EXPECT_EQ(std::string(first), std::string("\x04 ") + GetLineDefFlagsLongName(1));
}

// ---- Sectors --------------------------------------------------------------------

void Sectors3() { TwoRooms(); }

TEST_F(EditDialog, SectorChanges) {
  RunCases(*this, OBJ_SECTORS, Sectors3, {
      // The special-behaviour menu skips the types 6 and 15.
      {{0, 1}, "key 6\nkey 7", [](Model &m) { m.sectors[0].type = m.sectors[1].type = 7; }, 0},
      {{2}, "key 6\nkey F", [](Model &m) { m.sectors[2].type = 16; }, 0},
      {{2}, "key 6\nkey G", [](Model &m) { m.sectors[2].type = 17; }, 0},
      {{0}, "key 6\nkey H\ntype 200\nkey Enter", [](Model &m) { m.sectors[0].type = 200; }, 0},
      {{0}, "key 6\nkey Esc", nullptr, 0},
      // Numbers are set, not added.
      {{1, 0}, "key 1\nkey -\ntype 16384\nkey Enter",
       [](Model &m) { m.sectors[1].floorHeight = m.sectors[0].floorHeight = -16384; }, 0},
      {{0}, "key 2\ntype 200\nkey Enter", [](Model &m) { m.sectors[0].ceilingHeight = 200; }, 0},
      {{0}, "key 5\ntype 255\nkey Enter", [](Model &m) { m.sectors[0].light = 255; }, 0},
      {{0}, "key 5\ntype 256\nkey Enter\nkey Esc", nullptr, 0},
      {{0, 2}, "key 7\ntype 999\nkey Enter", [](Model &m) { m.sectors[0].tag = m.sectors[2].tag = 999; }, 0},
      {{0}, "key 2\nkey Esc", nullptr, 0},
  });
}

TEST_F(EditDialog, SectorMenus) {
  TwoRooms();
  Sectors[1].type = 9;
  Edit(OBJ_SECTORS, {1}, "key Esc");
  EXPECT_TRUE(TextAt(10, 38, "Edit Sector #1", YELLOW));
  EXPECT_TRUE(TextAt(42, 74, "Change Floor texture    (Current: FLOOR)", BLACK));
  EXPECT_TRUE(TextAt(42, 104, "Change Type             (Current: 9)", BLACK));
  EXPECT_TRUE(TextAt(42, 114, "Change LineDef tag      (Current: 0)", BLACK));

  // 17 items at (42, 114): the 7th names type 7, the 15th type 16.
  SetUp();
  TwoRooms();
  Edit(OBJ_SECTORS, {1}, "key 6\nkey Esc");
  EXPECT_TRUE(TextAt(52, 122, "Choose a special behaviour", YELLOW));
  EXPECT_TRUE(TextAt(84, 138, GetSectorTypeLongName(0), BLACK));
  EXPECT_TRUE(TextAt(84, 198, GetSectorTypeLongName(7), BLACK));
  EXPECT_TRUE(TextAt(84, 278, GetSectorTypeLongName(16), BLACK));
  EXPECT_TRUE(TextAt(84, 298, "(Enter a decimal value)", BLACK));
  EXPECT_TRUE(TextAt(52, 298, "H", WHITE));
  EXPECT_EQ(Pixel(50, 114 + 198), DARKGRAY);  // the box's lower edge
}

// ---- The type menus and the reference box --------------------------------------

TEST_F(EditDialog, LineDefTypeNumbersStandInOneColumn) {
  const int16_t types[] = {1, 26, 48, 138};
  size_t longest = 0;
  for (int16_t t : types) longest = std::max(longest, strlen(GetLineDefTypeLongName(t)));
  Keys("key Esc");
  EXPECT_EQ(DisplayLineDefTypeMenu(10, 10, nullptr, 1, 26, 48, 138, -1), -1);
  for (int i = 0; i < 4; i++) {
    const int y = 18 + 10 * i, colour = BLACK;
    char number[16];
    snprintf(number, sizeof number, "[%3d]", types[i]);
    EXPECT_TRUE(TextAt(52, y, GetLineDefTypeLongName(types[i]), colour)) << i;
    EXPECT_TRUE(TextAt(52 + 8 * int(longest + 1), y, number, colour)) << i;
    EXPECT_EQ(Pixel(52 + 8 * int(longest) + 3, y + 3), LIGHTGRAY) << i;  // the blank before
  }
  // Untitled: the box ends 12 pixels below the last item's band.
  EXPECT_EQ(Pixel(12, 10 + 10 * 4 + 12), DARKGRAY);

  Keys("key 3");
  EXPECT_EQ(DisplayLineDefTypeMenu(10, 10, nullptr, 1, 26, 48, 138, -1), 48);
}

TEST_F(EditDialog, ThingsMenuTakesThirtyTypes) {
  struct MenuCase {
    const char *script;
    int16_t result;
  } cases[] = {{"key 2", 9}, {"key U", 2030}, {"key V\nkey Esc", -1}, {"key Esc", -1}};
  for (const MenuCase &c : cases) {
    Keys(c.script);
    // 31 types: the 31st is dropped.
    EXPECT_EQ(DisplayThingsMenu(10, 10, "Pick", 3004, 9, 2003, 2004, 2005, 2006, 2007, 2008, 2009,
                                2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020,
                                2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031,
                                -1),
              c.result)
        << c.script;
  }
  EXPECT_TRUE(TextAt(52, 34, GetThingName(3004), BLACK));
  Keys("key Esc");
  EXPECT_EQ(DisplayThingsMenu(10, 10, "Pick", 5, -1, 6), -1);
}

TEST_F(EditDialog, ObjectReferenceBox) {
  TwoRooms();
  struct XRefCase {
    int16_t objtype;
    int allownone;
    const char *script;
    int16_t result;
  } cases[] = {
      {OBJ_SIDEDEFS, 1, "key -\ntype 1\nkey Enter", -1},
      {OBJ_SIDEDEFS, 1, "type 8\nkey Enter\nkey Backspace\ntype 7\nkey Enter", 7},
      {OBJ_VERTEXES, 0, "key -\ntype 1\nkey Enter\nkey Backspace\nkey Backspace\nkey Enter", 0},
      {OBJ_VERTEXES, 0, "key Tab\nkey Enter", 2},  // other keys beep and go on
      {OBJ_VERTEXES, 0, "key Esc", -32767},
  };
  for (const XRefCase &c : cases) {
    ScreenTest::SetUp();
    Keys(c.script);
    EXPECT_EQ(InputObjectXRef(10, 10, c.objtype, c.allownone, 2), c.result) << c.script;
  }
  // Vertices: 40 columns at least, 75 high, the warning at y + 50.
  std::string prompt = std::string("Enter a ") + GetObjectTypeName(OBJ_VERTEXES) +
                       " number between 0 and 5:";
  EXPECT_TRUE(TextAt(20, 18, prompt, WHITE));
  EXPECT_TRUE(TextAt(20, 60, "Warning: modifying the cross-references", RED));
  EXPECT_TRUE(TextAt(20, 70, "between some objects may crash the game.", RED));
  EXPECT_EQ(Pixel(20, 38), DARKGRAY);  // the field
  EXPECT_TRUE(RaisedBoxAt(10, 10, 10 + 8 * std::max(40, int(prompt.size())) + 25, 85));

  ScreenTest::SetUp();
  Keys("key Esc");
  InputObjectXRef(-1, -1, OBJ_SIDEDEFS, 1, 2);
  prompt = std::string("Enter a ") + GetObjectTypeName(OBJ_SIDEDEFS) + " number between 0 and 7,";
  const int w = 8 * std::max(40, int(prompt.size())) + 25;
  const int x = (639 - w) / 2, y = (479 - 85) / 2;
  EXPECT_TRUE(RaisedBoxAt(x, y, x + w, y + 85));
  EXPECT_TRUE(TextAt(x + 10, y + 8, prompt, WHITE));
  EXPECT_TRUE(TextAt(x + 10, y + 18, "or -1 for none:", WHITE));
  EXPECT_TRUE(TextAt(x + 10, y + 60, "Warning: modifying the cross-references", RED));
  EXPECT_EQ(Pixel(x + 10, y + 38), DARKGRAY);
}

TEST_F(EditDialog, NothingForOtherKindsOrAnEmptyList) {
  ThreeThings();
  const Model before = SnapshotLevel();
  Keys("");  // no key is read
  SelPtr none = nullptr;
  EditObjectsInfo(0, 30, OBJ_THINGS, none);
  SelPtr list = MakeList({0});
  EditObjectsInfo(0, 30, OBJ_SIDEDEFS, list);
  EditObjectsInfo(0, 30, OBJ_SEGS, list);
  ForgetSelection(&list);
  ExpectSameLevel(SnapshotLevel(), before);
  EXPECT_EQ(Pixel(5, 35), BLACK);
}

// ---- The choosers and the level arrays ----------------------------------------

// With the heap so tight that the flat chooser's preview needs the room of
// the level arrays, they are moved out while it runs and the sectors brought
// back before the chosen flat is written.
class ChooserSwap : public LevelFileTest {
 protected:
  ChooserSwap() : LevelFileTest("editobjswap") {}
};

TEST_F(ChooserSwap, LevelArraysMoveOutWhileAChooserRuns) {
  if (!testutil::FileExists(testutil::Freedoom2())) GTEST_SKIP() << "no freedoom2.wad";
  VideoMode = 0;
  if (GfxMode == 0) InitGfx();
  OpenMainWad(testutil::Freedoom2().c_str());
  ReadFTextureNames();
  ReadLevelData(0, 1);
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  Model want = SnapshotLevel();
  SetName(want.sectors[0].floorTexture, "FLAT5");
  SetName(want.sectors[2].floorTexture, "FLAT5");

  ScriptLoadText("nomouse\nkey 3\ntype FLAT5\nkey Enter\n");
  CheckMouseDriver();
  SelPtr list = MakeList({2, 0});
  HeapSetLimit(HeapInUse() + 2048);  // less than one flat
  EditObjectsInfo(0, 30, OBJ_SECTORS, list);
  HeapClearLimit();
  ForgetSelection(&list);
  EXPECT_STRNE(ThingsH, "...");  // moved out, and not needed since
  EXPECT_STREQ(SectorsH, "...");
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  ExpectSameLevel(SnapshotLevel(), want);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
}

}  // namespace
