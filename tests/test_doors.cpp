// Doors, lifts, texture alignment and height distribution on small levels
// built in memory, with the questions and messages answered by input scripts
// on a headless screen.
#include <string>
#include <vector>

#include "editor/editobj.h"
#include "editor/objects.h"
#include "level/levels.h"
#include "tests/editops_fixture.h"

namespace {

using namespace objtest;
using DoorsTest = EditOpsTest;

void SetTex(int16_t sd, const char *upper, const char *lower, const char *normal) {
  SetName(SideDefs[sd].upperTexture, upper);
  SetName(SideDefs[sd].lowerTexture, lower);
  SetName(SideDefs[sd].normalTexture, normal);
}

struct Tex {
  std::string upper, lower, normal;
};
Tex TexOf(int16_t sd) {
  return {Name(SideDefs[sd].upperTexture), Name(SideDefs[sd].lowerTexture),
          Name(SideDefs[sd].normalTexture)};
}
bool operator==(const Tex &a, const Tex &b) {
  return a.upper == b.upper && a.lower == b.lower && a.normal == b.normal;
}
std::ostream &operator<<(std::ostream &o, const Tex &t) {
  return o << t.upper << "/" << t.lower << "/" << t.normal;
}

// A 64-unit square sector 0 between sector 1 (west) and sector 2 (east):
// line 0 on x = 0 has sector 0 on its second side, line 1 on x = 64 has it
// on its first side, lines 2 (south, normal texture "-") and 3 (north,
// "WALL") are its one-sided walls. The two-sided lines have only "-"
// textures.
void DoorRoom() {
  AddSector();
  AddSector();
  AddSector();
  const int16_t sw = AddVertex(0, 0), nw = AddVertex(0, 64), se = AddVertex(64, 0),
                ne = AddVertex(64, 64);
  // Sidedefs 0 to 5 in order (arguments are evaluated in no fixed order).
  const int16_t s0 = AddSide(1, "-"), s1 = AddSide(0, "-"), s2 = AddSide(0, "-"),
                s3 = AddSide(2, "-"), s4 = AddSide(0, "-"), s5 = AddSide(0, "WALL");
  AddLine(nw, sw, s0, s1, 0, 4);
  AddLine(ne, se, s2, s3, 0, 4);
  AddLine(se, sw, s4);
  AddLine(nw, ne, s5);
  Sectors[0].floorHeight = 8;
}

// ---- Doors -----------------------------------------------------------------

TEST_F(DoorsTest, SquareRoomBecomesADoorWithoutAQuestion) {
  DoorRoom();
  Keys("key n\n");  // must stay unread
  MakeDoorFromSector(0);
  EXPECT_TRUE(KeyLeft());

  // Both door sides now have the door on their second side.
  for (int16_t l : {0, 1}) {
    EXPECT_EQ(LineDefs[l].type, 1) << l;
    EXPECT_EQ(LineDefs[l].flags, 4) << l;
    EXPECT_EQ(SideDefs[LineDefs[l].sideDef2].sector, 0) << l;
    EXPECT_EQ(TexOf(LineDefs[l].sideDef1), (Tex{"BIGDOOR2", "-", "-"})) << l;
    EXPECT_EQ(Name(SideDefs[LineDefs[l].sideDef2].normalTexture), "-") << l;
  }
  // Line 1 was turned with its vertices: it now runs north, east side first.
  EXPECT_EQ(Vertexes[LineDefs[1].startVertex].y, 0);
  EXPECT_EQ(Vertexes[LineDefs[1].endVertex].y, 64);
  EXPECT_EQ(SideDefs[LineDefs[1].sideDef1].sector, 2);
  // Line 0 was already the right way round.
  EXPECT_EQ(Vertexes[LineDefs[0].startVertex].y, 64);

  EXPECT_EQ(LineDefs[2].flags, 17);
  EXPECT_EQ(TexOf(LineDefs[2].sideDef1), (Tex{"-", "-", "DOORTRAK"}));
  EXPECT_EQ(LineDefs[3].flags, 17);
  EXPECT_EQ(TexOf(LineDefs[3].sideDef1), (Tex{"-", "-", "WALL"}));
  EXPECT_EQ(Sectors[0].ceilingHeight, 8);
  EXPECT_EQ(MadeChanges, 1);
}

TEST_F(DoorsTest, DoorSideTexturesMoveUp) {
  struct Case {
    const char *upper, *normal;
    Tex outer;
  } cases[] = {
      {"-", "T", {"T", "-", "-"}},          // the normal texture moves up
      {"U", "T", {"U", "-", "-"}},          // a set upper texture stays
      {"-", "-", {"BIGDOOR2", "-", "-"}},   // nothing: the door texture
      {"U", "-", {"U", "-", "-"}},
  };
  for (const Case &c : cases) {
    ClearLevel();
    DoorRoom();
    SetTex(0, c.upper, "L", c.normal);  // outer side of line 0
    SetTex(1, "-", "-", "INNER");
    MakeDoorFromSector(0);
    Tex want = c.outer;
    want.lower = std::string(1, 'L');
    EXPECT_EQ(TexOf(0), want) << c.upper << " " << c.normal;
    EXPECT_EQ(Name(SideDefs[1].normalTexture), "-");
  }
}

TEST_F(DoorsTest, DoorNeedsTwoSidesAndAsksAboutMore) {
  // One opening: refused with a message, the level unchanged.
  DoorRoom();
  LineDefs[1].sideDef2 = -1;
  Model before = SnapshotLevel();
  Keys("key Space\n");
  MakeDoorFromSector(0);
  ExpectSameLevel(SnapshotLevel(), before);
  EXPECT_TRUE(Notified("The door must be connected to two other Sectors."));

  // Three openings: the north wall gets a sector 3 behind it.
  ClearLevel();
  DoorRoom();
  AddSector();
  LineDefs[3].sideDef2 = AddSide(3, "-");
  before = SnapshotLevel();
  Keys("key n\nidle 1\n");
  MakeDoorFromSector(0);
  ExpectSameLevel(SnapshotLevel(), before);
  EXPECT_FALSE(KeyLeft());
  EXPECT_TRUE(Asked("The door will have more than two sides.", "Do you still want to create it?"));

  Keys("key y\n");
  MakeDoorFromSector(0);
  EXPECT_EQ(LineDefs[3].type, 1);
  EXPECT_EQ(SideDefs[LineDefs[3].sideDef2].sector, 0);

  // An expert is not asked.
  ClearLevel();
  DoorRoom();
  AddSector();
  LineDefs[3].sideDef2 = AddSide(3, "-");
  Expert = 1;
  Keys("key n\n");
  MakeDoorFromSector(0);
  EXPECT_TRUE(KeyLeft());
  EXPECT_EQ(LineDefs[0].type, 1);
  EXPECT_EQ(LineDefs[3].type, 1);
}

// ---- Lifts -----------------------------------------------------------------

TEST_F(DoorsTest, LiftBetweenFloorsZeroAndSixtyFour) {
  // Sector 0 is the lift (floor 0, ceiling 72), sector 1 west at floor 0,
  // sector 2 east at floor 64 with its ceiling at 100. Line 0 (west) has the
  // lift on its first side, line 1 (east) on its second.
  AddSector();
  AddSector();
  AddSector();
  Sectors[0].ceilingHeight = 72;
  Sectors[2].floorHeight = 64;
  Sectors[2].ceilingHeight = 100;
  Sectors[1].tag = 1;  // the new tag is the first free one
  const int16_t sw = AddVertex(0, 0), nw = AddVertex(0, 64), se = AddVertex(64, 0),
                ne = AddVertex(64, 64);
  const int16_t s0 = AddSide(0, "-"), s1 = AddSide(1, "STEP"), s2 = AddSide(2, "STEP"),
                s3 = AddSide(0, "-"), s4 = AddSide(0, "-"), s5 = AddSide(0, "BRICK");
  AddLine(sw, nw, s0, s1, 0, 4);  // 0
  AddLine(se, ne, s2, s3, 0, 4);  // 1
  AddLine(se, sw, s4);            // 2
  AddLine(nw, ne, s5);            // 3
  MakeLiftFromSector(0);

  EXPECT_EQ(Sectors[0].floorHeight, 64);
  EXPECT_EQ(Sectors[0].ceilingHeight, 120);
  EXPECT_EQ(Sectors[0].tag, 2);

  // West: turned once so that the lift is on its second side; type 62.
  EXPECT_EQ(LineDefs[0].type, 62);
  EXPECT_EQ(LineDefs[0].flags, 4);
  EXPECT_EQ(LineDefs[0].tag, 2);
  EXPECT_EQ(LineDefs[0].sideDef1, 1);
  EXPECT_EQ(LineDefs[0].startVertex, nw);
  EXPECT_EQ(TexOf(1), (Tex{"-", "STEP", "-"}));  // outer normal moved down
  EXPECT_EQ(TexOf(0), (Tex{"-", "-", "-"}));     // inner: the west floor is the lowest

  // East: the top of the lift, type 88, turned so that the lift is on its
  // first side.
  EXPECT_EQ(LineDefs[1].type, 88);
  EXPECT_EQ(LineDefs[1].flags, 4);
  EXPECT_EQ(LineDefs[1].tag, 2);
  EXPECT_EQ(LineDefs[1].sideDef1, 3);
  EXPECT_EQ(LineDefs[1].startVertex, ne);
  EXPECT_EQ(TexOf(2), (Tex{"-", "STEP", "-"}));
  EXPECT_EQ(TexOf(3), (Tex{DefaultUpperTexture, "SHAWN2", "-"}));

  EXPECT_EQ(LineDefs[2].flags, 1);
  EXPECT_EQ(TexOf(4), (Tex{"-", "-", DefaultWallTexture}));
  EXPECT_EQ(TexOf(5), (Tex{"-", "-", "BRICK"}));
}

TEST_F(DoorsTest, LiftOuterLowerTextureAndRefusal) {
  // A lift lower than both neighbours keeps its ceiling when that is high
  // enough; an outer side with nothing gets "SHAWN2".
  AddSector();
  AddSector();
  Sectors[0].ceilingHeight = 300;
  const int16_t a = AddVertex(0, 0), b = AddVertex(0, 64);
  const int16_t s0 = AddSide(1, "-"), s1 = AddSide(0, "-");
  AddLine(b, a, s0, s1, 0, 4);
  MakeLiftFromSector(0);
  EXPECT_EQ(Sectors[0].ceilingHeight, 300);
  EXPECT_EQ(TexOf(0), (Tex{"-", "SHAWN2", "-"}));
  EXPECT_EQ(LineDefs[0].type, 88);  // the only neighbour is at the top

  // A sector with one-sided walls only.
  ClearLevel();
  AddRoom({{0, 0}, {64, 0}, {64, 64}, {0, 64}});
  Model before = SnapshotLevel();
  Keys("key Space\nidle 1\n");
  MakeLiftFromSector(0);
  ExpectSameLevel(SnapshotLevel(), before);
  EXPECT_FALSE(KeyLeft());
  EXPECT_TRUE(Notified("The lift must be connected to at least one other Sector."));
}

// ---- Texture reference heights and the Y alignment ---------------------------

TEST_F(DoorsTest, TextureRefHeight) {
  struct Case {
    int oppositeCeiling, want;
  } cases[] = {{100, 100}, {128, 128}, {200, 128}, {0, 128}, {1, 1}};
  for (const Case &c : cases) {
    ClearLevel();
    AddSector();
    AddSector();
    Sectors[1].ceilingHeight = int16_t(c.oppositeCeiling);
    AddVertex(0, 0);
    AddVertex(0, 64);
    const int16_t s0 = AddSide(0), s1 = AddSide(1);
    AddLine(0, 1, s0, s1);
    EXPECT_EQ(GetTextureRefHeight(0), c.want) << c.oppositeCeiling;
  }
  // One-sided: its own ceiling.
  ClearLevel();
  AddRoom({{0, 0}, {64, 0}, {64, 64}});
  EXPECT_EQ(GetTextureRefHeight(1), 128);
}

TEST_F(DoorsTest, AlignYKeepsTheRemainderSign) {
  AddRoom({{0, 0}, {64, 0}, {64, 64}});
  AddRoom({{100, 0}, {164, 0}, {164, 64}});
  Sectors[1].ceilingHeight = 328;
  SideDefs[0].yOffset = 5;
  SelPtr list = MakeList({0, 3, 4});
  Sectors[0].ceilingHeight = 128;
  AlignTexturesY(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(SideDefs[0].yOffset, 0);
  EXPECT_EQ(SideDefs[3].yOffset, -72);  // (128 - 328) remainder 128
  EXPECT_EQ(SideDefs[1].yOffset, 0);    // not listed
  EXPECT_EQ(MadeChanges, 1);
}

// ---- The X alignment ---------------------------------------------------------

class AlignXTest : public TexturesOpsTest {
 protected:

  // Three linedefs of 64 units each along y = 0 (the second from x = 80
  // when gap is set), each with a first side in sector 0 of texture W128
  // and X offset 99.
  void Chain(bool gap = false) {
    AddSector();
    const int16_t v0 = AddVertex(0, 0), v1 = AddVertex(64, 0), v2 = AddVertex(128, 0),
                  v3 = AddVertex(192, 0), v4 = AddVertex(80, 0);
    AddLine(v0, v1, AddSide(0, "W128", 99));
    AddLine(gap ? v4 : v1, v2, AddSide(0, "W128", 99));
    AddLine(v2, v3, AddSide(0, "W128", 99));
  }
  std::vector<int> Offsets() {
    std::vector<int> out;
    for (int i = 0; i < NumSideDefs; i++) out.push_back(SideDefs[i].xOffset);
    return out;
  }
};

TEST_F(AlignXTest, OffsetsAlongAChain) {
  struct Case {
    const char *keys;
    std::vector<int> offsets;
  } cases[] = {
      {"key 1\n", {0, 64, 0}},
      {"key 3\n", {0, 64, 0}},
      {"key 2\ntype 10\nkey Enter\n", {10, 74, 10}},
      // Out of range or other keys: a beep, and the field goes on.
      {"key 4\ntype 200\nkey Enter\nkey Backspace\nkey Tab\nkey Enter\n", {20, 84, 20}},
      {"key 2\nkey Esc\n", {99, 99, 99}},  // no initial offset: nothing aligned
      {"key Esc\n", {99, 99, 99}},
      // Side 2 is followed: these sidedefs are first sides, so none is left.
      {"key 5\n", {99, 99, 99}},
  };
  for (const Case &c : cases) {
    ClearLevel();
    Chain();
    SelPtr list = MakeList({0, 1, 2});
    Keys(c.keys);
    AlignTexturesX(&list);
    EXPECT_EQ(Offsets(), c.offsets) << c.keys;
    EXPECT_EQ(MadeChanges, c.offsets[0] != 99) << c.keys;
    ForgetSelection(&list);
  }
}

TEST_F(AlignXTest, SecondSidesFollowTheLinedefsToo) {
  // The same chain seen from its second sides: lines still run from start to
  // end, and a listed first side is dropped by the side filter.
  AddSector();
  const int16_t v0 = AddVertex(0, 0), v1 = AddVertex(64, 0), v2 = AddVertex(160, 0);
  for (int i = 0; i < 4; i++) AddSide(0, "W128", 99);
  AddLine(v0, v1, 0, 1);
  AddLine(v1, v2, 2, 3);
  SelPtr list = MakeList({0, 1, 3, 2});
  Keys("key 5\n");
  AlignTexturesX(&list);
  EXPECT_EQ(Offsets(), (std::vector<int>{99, 0, 99, 64}));
  ForgetSelection(&list);
}

TEST_F(AlignXTest, StopsWithAMessageAndKeepsWhatWasDone) {
  struct Case {
    bool gap;
    const char *texture1;  // texture of the second sidedef
    const char *keys;
    std::vector<int> offsets;
    const char *message;
  } cases[] = {
      {true, "W128", "key 1\nkey Space\n", {0, 99, 99},
       "LineDef #1 is not contiguous with the previous LineDef, please reselect."},
      {false, "OTHER", "key 1\nkey Space\n", {0, 99, 99}, "No texture for SideDef #1."},
      {false, "OTHER", "key 3\n", {0, 64, 0}, nullptr},  // no texture checking
  };
  for (const Case &c : cases) {
    ClearLevel();
    SetUp();
    Chain(c.gap);
    SetName(SideDefs[1].normalTexture, c.texture1);
    SelPtr list = MakeList({0, 1, 2});
    Keys(c.keys);
    AlignTexturesX(&list);
    EXPECT_EQ(Offsets(), c.offsets) << c.keys;
    EXPECT_EQ(MadeChanges, 1);
    if (c.message) {
      EXPECT_TRUE(Notified(c.message)) << c.message;
      EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));  // the rest is the caller's
    }
    ForgetSelection(&list);
  }
}

TEST_F(AlignXTest, ReferenceTexturesWithoutAWidthAreRefused) {
  struct Case {
    const char *texture, *message;
  } cases[] = {
      {"-", "No texture for SideDef #0."},
      {"NOPE", "NOPE is not a wall texture (SideDef #0)."},
      {"W0", "Texture W0 has a width of 0 (SideDef #0)."},
  };
  for (const Case &c : cases) {
    ClearLevel();
    SetUp();
    Chain();
    SetName(SideDefs[0].normalTexture, c.texture);
    SelPtr list = MakeList({0, 1, 2});
    Keys("key 2\nkey Space\n");  // the offset box would take the Space
    AlignTexturesX(&list);
    EXPECT_EQ(Offsets(), (std::vector<int>{99, 99, 99})) << c.texture;
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_TRUE(Notified(c.message)) << c.message;
    ForgetSelection(&list);
  }
}

// ---- Distributing heights -------------------------------------------------------

TEST_F(DoorsTest, DistributeHeights) {
  struct Case {
    std::vector<int> before, after;
    bool floors;
  } cases[] = {
      {{0, 99, -7, 30}, {0, 10, 20, 30}, true},
      {{0, 5, 5, 10}, {0, 3, 6, 10}, true},  // truncated toward zero
      {{128, 0, 0, 8}, {128, 88, 48, 8}, false},
      {{10, 0, 0, -1}, {10, 7, 3, -1}, false},
  };
  for (const Case &c : cases) {
    ClearLevel();
    for (int h : c.before) {
      int16_t s = AddSector();
      (c.floors ? Sectors[s].floorHeight : Sectors[s].ceilingHeight) = int16_t(h);
    }
    SelPtr list = MakeList({0, 1, 2, 3});
    if (c.floors)
      DistributeSectorFloors(list);
    else
      DistributeSectorCeilings(list);
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(c.floors ? Sectors[i].floorHeight : Sectors[i].ceilingHeight, c.after[i]) << i;
      EXPECT_EQ(c.floors ? Sectors[i].ceilingHeight : Sectors[i].floorHeight,
                c.floors ? 128 : 0);
    }
    ForgetSelection(&list);
  }
}

}  // namespace

namespace {

using namespace objtest;

// The Misc menu's alignment items on two 64-unit linedefs, selected in chain
// order (the list holds the last one first), in sectors with ceilings 128
// and 328.
TEST_F(AlignXTest, MiscAlignmentItems) {
  struct Case {
    const char *keys;
    int y1, x1;
  } cases[] = {
      {"key 8\nkey 1\n", -72, 64},  // Y, then X
      {"key 9\nkey 1\n", 5, 64},    // X alone
      {"key 8\nkey Esc\n", -72, 99},
  };
  for (const Case &c : cases) {
    ClearLevel();
    AddSector();
    AddSector();
    Sectors[1].ceilingHeight = 328;
    const int16_t v0 = AddVertex(0, 0), v1 = AddVertex(64, 0), v2 = AddVertex(128, 0);
    AddLine(v0, v1, AddSide(0, "W128", 99));
    AddLine(v1, v2, AddSide(1, "W128", 99));
    SideDefs[0].yOffset = SideDefs[1].yOffset = 5;
    SelPtr list = MakeList({1, 0});
    Keys(c.keys);
    MiscOperations(-1, -1, OBJ_LINEDEFS, &list);
    EXPECT_EQ(SideDefs[0].yOffset, c.y1 == 5 ? 5 : 0) << c.keys;
    EXPECT_EQ(SideDefs[1].yOffset, c.y1) << c.keys;
    EXPECT_EQ(SideDefs[0].xOffset, c.x1 == 99 ? 99 : 0) << c.keys;
    EXPECT_EQ(SideDefs[1].xOffset, c.x1) << c.keys;
    EXPECT_EQ(Items(list), (std::vector<int>{1, 0}));
    ForgetSelection(&list);
  }
}

TEST_F(AlignXTest, PreferredTexturesFromTheChoosers) {
  char *walls[] = {const_cast<char *>("-"), const_cast<char *>("OTHER"),
                   const_cast<char *>("W128")};
  char *flats[] = {const_cast<char *>("F1"), const_cast<char *>("F2")};
  char **savedW = WTexture, **savedF = FTexture;
  const int16_t savedNW = NumWTexture, savedNF = NumFTexture;
  char *saved[5] = {DefaultWallTexture, DefaultUpperTexture, DefaultLowerTexture,
                    DefaultFloorTexture, DefaultCeilingTexture};
  WTexture = walls;
  NumWTexture = 3;
  FTexture = flats;
  NumFTexture = 2;
  Keys("key 1\ntype W128\nkey Enter\nkey 3\ntype OTHER\nkey Enter\nkey 2\nkey Esc\n"
       "key 5\ntype F2\nkey Enter\n");
  for (int i = 0; i < 4; i++) Preferences(-1, -1);
  EXPECT_STREQ(DefaultWallTexture, "W128");
  EXPECT_STREQ(DefaultLowerTexture, "OTHER");
  EXPECT_EQ(DefaultUpperTexture, saved[1]);
  EXPECT_EQ(DefaultFloorTexture, saved[3]);
  EXPECT_STREQ(DefaultCeilingTexture, "F2");
  // New sidedefs and sectors take them.
  AddSector();
  InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
  InsertObject(OBJ_SECTORS, -1, 0, 0);
  EXPECT_EQ(Name(SideDefs[0].normalTexture), "W128");
  EXPECT_EQ(Name(Sectors[1].ceilingTexture), "F2");
  // The menu shows them.
  Keys("key Esc\n");
  Preferences(-1, -1);
  WTexture = savedW;
  NumWTexture = savedNW;
  FTexture = savedF;
  NumFTexture = savedNF;
  DefaultWallTexture = saved[0];
  DefaultUpperTexture = saved[1];
  DefaultLowerTexture = saved[2];
  DefaultFloorTexture = saved[3];
  DefaultCeilingTexture = saved[4];
}

}  // namespace
