// The consistency checks in process, on small built levels with one fault
// each: the faults come out in the log (debug mode) in their order, the
// answers decide the repairs, and a fault looked at leaves the map centred
// on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/checks.h"
#include "editor/editobj.h"
#include "editor/oppositesectors.h"
#include "gfx/gfx.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "tests/menus_fixture.h"
#include "tests/support/testutil.h"
#include "tests/test_objects_level.h"

using namespace objtest;

namespace {

struct ChecksTest : ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    ClearLevel();
    Debug = 1;
    logfile = open_memstream(&logText_, &logSize_);
    Scale = 1;
    OrigX = OrigY = 0;
  }
  void TearDown() override {
    Debug = 0;
    if (logfile) fclose(logfile);
    logfile = nullptr;
    free(logText_);
    logText_ = nullptr;
    ClearLevel();
    Expert = 0;
  }

  // A fresh start for the next case of a table.
  void Reset() {
    TearDown();
    SetUp();
  }

  // What the check has logged so far.
  std::string Log() {
    fflush(logfile);
    return std::string(logText_, logSize_);
  }

  // Runs the check with the keys (script lines), then tells whether exactly
  // those keys were read: an F1 put after them must still be waiting. (More
  // keys follow, so that a check that asks too much still ends.)
  ::testing::AssertionResult RunWithKeys(void (*check)(), const std::string &keys) {
    std::string more;
    for (int i = 0; i < 200; i++) more += "key F2\n";
    Keys(keys + "key F1\n" + more);
    check();
    if (!KeyWaiting() || ReadKey() != KEY_F1)
      return ::testing::AssertionFailure() << "the check read more keys than \"" << keys << "\"";
    return ::testing::AssertionSuccess();
  }

  static std::string Fault(const std::string &line1, const std::string &line2 = "") {
    return "\t" + line1 + "\n" + (line2.empty() ? "" : "\t" + line2 + "\n");
  }

  char *logText_ = nullptr;
  size_t logSize_ = 0;
};

// A square room whose vertices run clockwise from the south-west corner, so
// that the lines 0-1-2-3 run clockwise around it with their first sides
// inside; the line numbered `missing` is left out.
void OpenRoom(int missing) {
  AddSector();
  const int corner[4][2] = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
  for (auto &p : corner) AddVertex(p[0], p[1]);
  for (int i = 0; i < 4; i++)
    if (i != missing) AddLine(i, (i + 1) % 4, AddSide(0));
}

// ---- The menu ------------------------------------------------------------------

TEST_F(ChecksTest, CheckMenuRunsTheChosenCheck) {
  struct Case {
    int16_t x, y;
    std::string keys, log;
  } cases[] = {
      {-1, -1, "key 2\n", "\nVerifying Sectors...\n"},
      {354, 19, "key 3\n", "\nVerifying cross-references...\n"},
      {-1, -1, "key 4\n", "\nVerifying textures...\n"},
      {354, 19, "key 5\n", "\nVerifying texture names...\n"},
      {-1, -1, "key 1\nkey Space\n", ""},  // the statistics until a key
      {354, 19, "key Esc\n", ""},
  };
  for (const Case &c : cases) {
    Reset();  // an empty level: no check finds anything
    Keys(c.keys + "key F1\n");
    CheckLevel(c.x, c.y);
    EXPECT_EQ(ReadKey(), KEY_F1) << c.keys;
    EXPECT_EQ(Log(), c.log) << c.keys;
  }
  // The title is shown only for the centred menu; the menu bar's is
  // untitled, its first item at the top.
  Reset();
  Keys("key Esc\n");
  CheckLevel(-1, -1);
  EXPECT_TRUE(TextAt(179, 208, "Check level consistency", YELLOW));
  Reset();
  Keys("key Esc\n");
  CheckLevel(354, 19);
  EXPECT_FALSE(TextAt(364, 27, "Check level consistency", YELLOW));
}

// ---- The boxes -----------------------------------------------------------------

TEST_F(ChecksTest, FaultBoxLayoutAndAnswers) {
  struct Case {
    const char *line1, *line2;
    int fatal;
    const char *key;
    int result;
  } cases[] = {
      {"Short", nullptr, 1, "key Space", 0},  // at least 44 characters wide
      {"Short", "Two", 0, "key Esc", 1},     // at least 27
      {"Short", "A second line longer than the others, 48 chars.", 0, "key y", 0},
      {"Verification of a first line of 47 characters.", nullptr, 0, "key Esc", 1},
  };
  for (const Case &c : cases) {
    Reset();
    int w = c.fatal ? 44 : 27;
    w = std::max<int>(w, int(strlen(c.line1)));
    if (c.line2) w = std::max<int>(w, int(strlen(c.line2)));
    const int h = c.line2 ? 73 : 63, d = c.line2 ? 10 : 0;
    const int x = (ScrMaxX - 22 - 8 * w) / 2, y = (ScrMaxY - h) / 2;
    Keys(std::string(c.key) + "\n");
    EXPECT_EQ(CheckFailed(-1, -1, c.line1, c.line2, c.fatal), c.result) << c.line1;
    if (c.result == 0) {
      // Redrawn empty, with the note that the check goes on.
      EXPECT_TRUE(RaisedBoxAt(x, y, x + 8 * w + 22, y + h)) << c.line1;
      EXPECT_TRUE(TextAt(x + 4 * w - 94, y + 28, "Verifying other objects...", BLACK)) << c.line1;
      EXPECT_EQ(Pixel(x + 12, y + 20), LIGHTGRAY) << c.line1;
    } else {
      EXPECT_TRUE(TextAt(x + 10, y + 8, "Verification failed:", RED));
      EXPECT_TRUE(TextAt(x + 10, y + 18, c.line1, WHITE));
      if (c.line2) {
        EXPECT_TRUE(TextAt(x + 10, y + 28, c.line2, WHITE));
      }
      EXPECT_TRUE(TextAt(x + 10, y + 38 + d, "Press Esc to see the object,", YELLOW));
      EXPECT_TRUE(TextAt(x + 10, y + 48 + d, "or any other key to continue", YELLOW));
    }
    // The lines are logged; a fatal fault adds an empty line.
    EXPECT_EQ(Log(), Fault(c.line1, c.line2 ? c.line2 : "") + (c.fatal ? "\n" : "")) << c.line1;
  }
}

TEST_F(ChecksTest, FatalFaultBoxText) {
  // Drawn before the key is read: the key Esc leaves it on the screen.
  Keys("key Esc\n");
  EXPECT_EQ(CheckFailed(-1, -1, "ERROR: LineDef #3 has no first SideDef!", nullptr, 1), 1);
  const int w = 44, x = (ScrMaxX - 22 - 8 * w) / 2, y = (ScrMaxY - 63) / 2;
  EXPECT_TRUE(RaisedBoxAt(x, y, x + 8 * w + 22, y + 63));
  EXPECT_TRUE(TextAt(x + 10, y + 28, "DOOM will crash if you play with this level.", WHITE));
  EXPECT_TRUE(TextAt(x + 10, y + 48, "Press any key to see the object", YELLOW));
}

TEST_F(ChecksTest, StatisticsLinesColoursAndWidth) {
  for (int i = 0; i < 100; i++) AddThing(i, 0);
  AddVertex(0, 0);
  AddSector();
  // The sectors go out to a swap file: their line is grey like the empty ones.
  std::string tmp = testutil::MakeTempDir("checkstats");
  setenv("TMPDIR", tmp.c_str(), 1);
  InitSwap();
  ObjectsNeeded(OBJ_THINGS, OBJ_VERTEXES, 0);
  FreeSomeMemory();
  ASSERT_EQ(Sectors, nullptr);
  Keys("key Space\nkey F1\n");
  Statistics(-1, -1);
  EXPECT_EQ(ReadKey(), KEY_F1);
  const int x = (ScrMaxX - 270) / 2, y = (ScrMaxY - 100) / 2;
  EXPECT_TRUE(RaisedBoxAt(x, y, x + 270, y + 100));
  EXPECT_TRUE(TextAt(x + 10, y + 5, "Statistics", WHITE));
  EXPECT_TRUE(TextAt(x + 10, y + 25, "Number of Things:    100 (1 K)", BLACK));
  EXPECT_TRUE(TextAt(x + 10, y + 35, "Number of Vertices:    1 (0 K)", BLACK));
  EXPECT_TRUE(TextAt(x + 10, y + 45, "Number of LineDefs:    0 (0 K)", DARKGRAY));
  EXPECT_TRUE(TextAt(x + 10, y + 55, "Number of SideDefs:    0 (0 K)", DARKGRAY));
  EXPECT_TRUE(TextAt(x + 10, y + 65, "Number of Sectors:     1 (0 K)", DARKGRAY));
  EXPECT_TRUE(TextAt(x + 10, y + 85, "Press any key to continue...", YELLOW));
  ObjectsNeeded(0);
  Reset();
  unsetenv("TMPDIR");

  // The sidedefs of the largest freedoom2 level: the line is 33 characters
  // and the box grows to hold it.
  NumSideDefs = 16985;
  SideDefs = static_cast<SideDef *>(GetFarMemory(size_t(NumSideDefs) * sizeof(SideDef)));
  Keys("key Space\n");
  Statistics(-1, -1);
  const int wide = 20 + 8 * 33, xw = (ScrMaxX - wide) / 2;
  EXPECT_TRUE(RaisedBoxAt(xw, y, xw + wide, y + 100));
  EXPECT_TRUE(TextAt(xw + 10, y + 55, "Number of SideDefs: 16985 (498 K)", BLACK));
}

TEST_F(ChecksTest, TextureNameLookup) {
  char a[] = "STARTAN3", b[] = "GRAY1", c[] = "SW1BRCOM";
  char *list[] = {a, b, c};
  struct Case {
    std::string field;  // padded with NULs to 8 characters
    int found;
  } cases[] = {
      {"startan3", 1}, {"Gray1", 1}, {std::string("GRAY1\0XY", 8), 1},  // up to the NUL
      {"GRAY", 0},     {"GRAY10", 0}, {"SW1BRCOM", 1},  // a full field has no NUL
      {"-", 0},
  };
  for (const Case &k : cases) {
    std::string field = k.field;
    field.resize(8, '\0');
    EXPECT_EQ(IsTextureNameInList(field.data(), list, 3), k.found) << k.field;
  }
  EXPECT_EQ(IsTextureNameInList("GRAY1", list, 1), 0);  // only the first entry searched
}

// ---- Closed sectors ------------------------------------------------------------------

TEST_F(ChecksTest, ClosedRoomGivesNoFault) {
  OpenRoom(-1);
  const size_t heap = HeapInUse();
  EXPECT_TRUE(RunWithKeys(CheckSectors, ""));
  EXPECT_EQ(Log(), "\nVerifying Sectors...\n");
  EXPECT_EQ(HeapInUse(), heap);
}

TEST_F(ChecksTest, BoundaryLineRemoved) {
  struct Case {
    int missing;
    std::string faults;
  } cases[] = {
      // The north wall 1->2 is gone: nothing starts at 1, nothing ends at 2;
      // the south wall then looks north into the void.
      {1, Fault("Sector #0 is not closed!", "There is no SideDef starting at Vertex #1") +
              Fault("Sector #0 is not closed!", "There is no SideDef ending at Vertex #2") +
              Fault("Sector #0 is not closed!", "Check LineDef #2 (first SideDef: #2)")},
      // The south wall 3->0 is gone: the lower-numbered vertex 0 comes first.
      {3, Fault("Sector #0 is not closed!", "There is no SideDef ending at Vertex #0") +
              Fault("Sector #0 is not closed!", "There is no SideDef starting at Vertex #3") +
              Fault("Sector #0 is not closed!", "Check LineDef #1 (first SideDef: #1)")},
  };
  for (const Case &c : cases) {
    Reset();
    OpenRoom(c.missing);
    EXPECT_TRUE(RunWithKeys(CheckSectors, "key Space\nkey n\nkey y\n"));
    EXPECT_EQ(Log(), "\nVerifying Sectors...\n" + c.faults) << c.missing;
  }
}

TEST_F(ChecksTest, EscCentresOnTheVertexAndReleasesTheMarks) {
  OpenRoom(1);
  const size_t heap = HeapInUse();
  EXPECT_TRUE(RunWithKeys(CheckSectors, "key Esc\n"));
  EXPECT_EQ(Log(), "\nVerifying Sectors...\n" +
                       Fault("Sector #0 is not closed!", "There is no SideDef starting at Vertex #1"));
  EXPECT_EQ(OrigX, 0);
  EXPECT_EQ(OrigY, 256);
  EXPECT_EQ(HeapInUse(), heap);
}

TEST_F(ChecksTest, SideFacingAnotherSector) {
  // Two rooms sharing line 3; the west wall's sidedef names the east sector:
  // the west sector misses a side, the east one has one too many, and the
  // west wall looks across at the west sector.
  TwoRooms();
  SideDefs[0].sector = 1;
  LineDefs[4].sideDef1 = LineDefs[4].sideDef2;  // every line has a first side
  LineDefs[4].sideDef2 = -1;
  std::swap(LineDefs[4].startVertex, LineDefs[4].endVertex);
  EXPECT_TRUE(RunWithKeys(CheckSectors, "key Space\nkey Space\nkey Space\nkey Space\nkey Esc\n"));
  EXPECT_EQ(Log(),
            "\nVerifying Sectors...\n" +
                Fault("Sector #0 is not closed!", "There is no SideDef starting at Vertex #0") +
                Fault("Sector #0 is not closed!", "There is no SideDef ending at Vertex #3") +
                Fault("Sector #1 is not closed!", "There is no SideDef ending at Vertex #0") +
                Fault("Sector #1 is not closed!", "There is no SideDef starting at Vertex #3") +
                Fault("Sectors #1 and #0 are not closed!",
                      "Check LineDef #0 (first SideDef: #0) and the one facing it"));
  EXPECT_EQ(OrigX, 0);  // the midpoint of linedef 0
  EXPECT_EQ(OrigY, 32);
}

TEST_F(ChecksTest, OppositeSectorTableAgreesWithGetOppositeSector) {
  // Random lines on a coarse grid, so that crossings and midpoints often tie
  // and rays often run along band edges; both sides of every line.
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  for (int round = 0; round < 20; round++) {
    ClearLevel();
    for (int s = 0; s < 5; s++) AddSector();
    const int spread = round % 2 ? 9 : 200, step = round % 2 ? 48 : 3;
    for (int v = 0; v < 60; v++) AddVertex((next(spread) - spread / 2) * step, (next(spread) - spread / 2) * step);
    for (int l = 0; l < 150; l++) {
      const int sd1 = next(4) ? AddSide(next(5)) : -1, sd2 = next(3) ? -1 : AddSide(next(5));
      AddLine(next(60), next(60), sd1, sd2);
    }
    const OppositeSectorTable table;
    for (int16_t l = 0; l < NumLineDefs; l++)
      for (int side : {1, 0})
        ASSERT_EQ(table.Find(l, side), GetOppositeSector(l, side))
            << "round " << round << " line " << l << " side " << side;
  }
}

// ---- Cross-references ---------------------------------------------------------------

TEST_F(ChecksTest, FatalCrossReferenceEndsTheCheck) {
  struct Case {
    std::function<void()> fault;
    std::string line;
  } cases[] = {
      {[] { LineDefs[2].sideDef1 = -1; }, "ERROR: LineDef #2 has no first SideDef!"},
      {[] { LineDefs[2].sideDef2 = LineDefs[2].sideDef1; },
       "ERROR: LineDef #2 uses the same SideDef twice (#2)"},
      {[] { LineDefs[2].endVertex = LineDefs[2].startVertex; },
       "ERROR: LineDef #2 uses the same Vertex twice (#2)"},
  };
  for (const Case &c : cases) {
    Reset();
    OpenRoom(-1);
    AddVertex(500, 500);  // unused: never offered, the check ends first
    c.fault();
    EXPECT_TRUE(RunWithKeys(CheckCrossReferences, "key Space\n")) << c.line;
    EXPECT_EQ(Log(), "\nVerifying cross-references...\n" + Fault(c.line) + "\n");
    EXPECT_EQ(NumVertexes, 5);
    int16_t x = 0, y = 0;
    GetObjectCoords(OBJ_LINEDEFS, 2, &x, &y);
    EXPECT_EQ(OrigX, x) << c.line;
    EXPECT_EQ(OrigY, y) << c.line;
  }
}

TEST_F(ChecksTest, RedundantLineTheHigherNumberIsOffered) {
  // Lines 5 (3->7) and 9 (7->3) join the same vertices; the others form a
  // chain that repeats no pair.
  for (int i = 0; i < 10; i++) AddVertex(64 * i, 64 * (i % 2));
  AddSector();
  const int ends[10][2] = {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {3, 7}, {6, 8}, {8, 9}, {9, 4},
                           {7, 3}};
  for (auto &e : ends) AddLine(e[0], e[1], AddSide(0));
  LineDefs[9].flags = 1 | 32;  // told apart by its flags
  const Model before = SnapshotLevel();
  EXPECT_TRUE(RunWithKeys(CheckCrossReferences, "key n\n"));  // the only question
  ExpectSameLevel(SnapshotLevel(), before);
  EXPECT_TRUE(RunWithKeys(CheckCrossReferences, "key y\n"));
  ASSERT_EQ(NumLineDefs, 9);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(LineDefs[i].flags, 1) << i;
    EXPECT_EQ(LineDefs[i].startVertex, ends[i][0]) << i;
  }
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(Log(), "\nVerifying cross-references...\n\nVerifying cross-references...\n");
}

// A level that each step of the cross-reference check finds something in:
// one room with a redundant line, lines whose flags disagree with their
// sides, and an unused vertex, sidedef and sector.
void EveryCrossReferenceFault() {
  OpenRoom(-1);
  AddSector();                            // sector 1: unused
  AddLine(1, 0, AddSide(0));              // 4: redundant with line 0
  LineDefs[1].flags = 0;                  // one-sided, impassable bit clear
  LineDefs[2].flags = 1 | 4;              // one-sided with the two-sided bit
  LineDefs[3].sideDef2 = AddSide(0);      // two-sided without the bit
  AddVertex(500, 500);                    // 4: unused
  AddSide(0);                             // 6: unused
}

TEST_F(ChecksTest, CrossReferenceRepairsFollowTheAnswers) {
  struct Case {
    int expert;
    std::string keys;  // the answers, in the order of the steps
    int lines, im1, flags2, flags3, vertices, sides, sectors;
  } cases[] = {
      {0, "key n\nkey n\nkey n\nkey n\nkey n\nkey n\nkey n\n", 5, 0, 5, 1, 5, 7, 2},
      // Deleting the redundant line takes its sidedef with it.
      {0, "key y\nkey y\nkey y\nkey y\nkey y\nkey y\nkey y\n", 4, 1, 1, 5, 4, 5, 1},
      {0, "key y\nkey n\nkey Y\nkey n\nkey y\nkey n\nkey y\n", 4, 0, 1, 1, 4, 6, 1},
      // An expert is asked nothing and every repair is made.
      {1, "", 4, 1, 1, 5, 4, 5, 1},
  };
  for (const Case &c : cases) {
    Reset();
    EveryCrossReferenceFault();
    Expert = int16_t(c.expert);
    EXPECT_TRUE(RunWithKeys(CheckCrossReferences, c.keys)) << c.keys;
    EXPECT_EQ(NumLineDefs, c.lines) << c.keys;
    EXPECT_EQ(LineDefs[1].flags, c.im1) << c.keys;
    EXPECT_EQ(LineDefs[2].flags, c.flags2) << c.keys;
    EXPECT_EQ(LineDefs[3].flags, c.flags3) << c.keys;
    EXPECT_EQ(NumVertexes, c.vertices) << c.keys;
    EXPECT_EQ(NumSideDefs, c.sides) << c.keys;
    EXPECT_EQ(NumSectors, c.sectors) << c.keys;
    // Flag repairs alone set no change flag.
    EXPECT_EQ(MadeChanges != 0, c.lines == 4) << c.keys;
    if (c.sides == 5) {
      // After all repairs the check finds nothing more.
      Expert = 0;
      EXPECT_TRUE(RunWithKeys(CheckCrossReferences, ""));
    }
  }
}

// ---- Missing textures ---------------------------------------------------------------

TEST_F(ChecksTest, FatalSectorFaults) {
  const char *damaged = "You probaly used a brain-damaged editor to do that...";
  struct Case {
    std::function<void(Sector &)> fault;
    std::string line1, line2;
  } cases[] = {
      {[](Sector &s) { SetName(s.ceilingTexture, "-"); }, "Error: Sector #1 has no ceiling texture",
       damaged},
      {[](Sector &s) { SetName(s.floorTexture, "-"); }, "Error: Sector #1 has no floor texture",
       damaged},
      {[](Sector &s) { s.ceilingHeight = -8; }, "Error: Sector #1 has its ceiling lower than its floor",
       "The textures will never be displayed if you cannot go there"},
      {[](Sector &s) { s.ceilingHeight = 1024; }, "Error: Sector #1 has its ceiling too high",
       "The maximum difference allowed is 1023 (ceiling - floor)"},
      {[](Sector &s) { s.floorHeight = -100, s.ceilingHeight = 924; },
       "Error: Sector #1 has its ceiling too high",
       "The maximum difference allowed is 1023 (ceiling - floor)"},
      {[](Sector &s) { s.ceilingHeight = 1023; }, "", ""},
      {[](Sector &s) { SetName(s.ceilingTexture, "--"); }, "", ""},
  };
  for (const Case &c : cases) {
    Reset();
    TwoRooms();
    for (int sd : {3, 4}) {  // the shared line shows any difference of heights
      SetName(SideDefs[sd].upperTexture, "WALL");
      SetName(SideDefs[sd].lowerTexture, "WALL");
    }
    c.fault(Sectors[1]);
    SetName(Sectors[2].floorTexture, "-");  // a later sector: never reached
    if (c.line1.empty()) SetName(Sectors[2].floorTexture, "FLOOR");
    EXPECT_TRUE(RunWithKeys(CheckTextures, c.line1.empty() ? "" : "key Space\n")) << c.line1;
    EXPECT_EQ(Log(), "\nVerifying textures...\n" +
                         (c.line1.empty() ? "" : Fault(c.line1, c.line2) + "\n"));
  }
}

TEST_F(ChecksTest, MissingWallTextures) {
  // TwoRooms: line 3 is two-sided, sidedef 3 facing the west sector 0 and
  // sidedef 4 the east sector 1; both have upper and lower textures "-".
  struct Case {
    std::function<void()> fault;
    std::string line1, line2;
    int sidedef;
    std::string upper, lower, normal;  // its textures after the repair
  } cases[] = {
      {[] { Sectors[0].ceilingHeight = 200; },
       "Error in first SideDef of Linedef #3: SideDef #3 has no upper texture",
       "Do you want to set the texture to \"ICKWALL2\" and continue?", 3, "ICKWALL2", "-", "WALL"},
      // Sky above both sides: the upper texture is never seen.
      {[] {
         Sectors[0].ceilingHeight = 200;
         SetName(Sectors[0].ceilingTexture, "F_SKY1");
         SetName(Sectors[1].ceilingTexture, "F_SKY1");
       },
       "", "", 3, "-", "-", "WALL"},
      {[] {
         Sectors[0].ceilingHeight = 200;
         SetName(Sectors[1].ceilingTexture, "F_SKY1");
       },
       "Error in first SideDef of Linedef #3: SideDef #3 has no upper texture",
       "Do you want to set the texture to \"ICKWALL2\" and continue?", 3, "ICKWALL2", "-", "WALL"},
      {[] {
         Sectors[1].ceilingHeight = 200;
         SetName(Sectors[0].ceilingTexture, "f_sky1");  // not the sky
         SetName(Sectors[1].ceilingTexture, "F_SKY1");
       },
       "Error in second SideDef of Linedef #3: SideDef #4 has no upper texture",
       "Do you want to set the texture to \"ICKWALL2\" and continue?", 4, "ICKWALL2", "-", "WALL"},
      {[] { Sectors[1].floorHeight = 24; },
       "Error in first SideDef of Linedef #3: SideDef #3 has no lower texture",
       "Do you want to set the texture to \"GRAY1\" and continue?", 3, "-", "GRAY1", "WALL"},
      {[] { Sectors[0].floorHeight = 24; },
       "Error in second SideDef of Linedef #3: SideDef #4 has no lower texture",
       "Do you want to set the texture to \"GRAY1\" and continue?", 4, "-", "GRAY1", "WALL"},
      {[] { SetName(SideDefs[5].normalTexture, "-"); },
       "Error in one-sided Linedef #4: SideDef #5 has no normal texture",
       "Do you want to set the texture to \"GRAY4\" and continue?", 5, "-", "-", "GRAY4"},
  };
  for (const Case &c : cases) {
    Reset();
    TwoRooms();
    // Line 4 bounds the east room by its second side only: make it a plain
    // one-sided line.
    std::swap(LineDefs[4].sideDef1, LineDefs[4].sideDef2);
    std::swap(LineDefs[4].startVertex, LineDefs[4].endVertex);
    c.fault();
    const bool asked = !c.line1.empty();
    EXPECT_TRUE(RunWithKeys(CheckTextures, asked ? "key Space\n" : "")) << c.line1;
    EXPECT_EQ(Log(), "\nVerifying textures...\n" + (asked ? Fault(c.line1, c.line2) : ""));
    EXPECT_EQ(Name(SideDefs[c.sidedef].upperTexture), c.upper) << c.line1;
    EXPECT_EQ(Name(SideDefs[c.sidedef].lowerTexture), c.lower) << c.line1;
    EXPECT_EQ(Name(SideDefs[c.sidedef].normalTexture), c.normal) << c.line1;
    EXPECT_EQ(MadeChanges, 0);
  }
}

TEST_F(ChecksTest, EscLeavesTheTextureAndCentresOnTheLine) {
  TwoRooms();
  std::swap(LineDefs[4].sideDef1, LineDefs[4].sideDef2);
  std::swap(LineDefs[4].startVertex, LineDefs[4].endVertex);
  SetName(SideDefs[0].normalTexture, "-");
  SetName(SideDefs[6].normalTexture, "-");  // later: not reached
  char longName[] = "LONGNAME99";
  char *const wall = DefaultWallTexture;
  DefaultWallTexture = longName;
  EXPECT_TRUE(RunWithKeys(CheckTextures, "key y\nkey Esc\n"));
  DefaultWallTexture = wall;
  const std::string ask = "Do you want to set the texture to \"LONGNAME\" and continue?";
  EXPECT_EQ(Log(), "\nVerifying textures...\n" +
                       Fault("Error in one-sided Linedef #0: SideDef #0 has no normal texture", ask) +
                       Fault("Error in one-sided Linedef #5: SideDef #6 has no normal texture", ask));
  EXPECT_EQ(std::string(SideDefs[0].normalTexture, 8), "LONGNAME");  // 8 characters, no NUL
  EXPECT_EQ(Name(SideDefs[6].normalTexture), "-");
  int16_t x = 0, y = 0;
  GetObjectCoords(OBJ_LINEDEFS, 5, &x, &y);
  EXPECT_EQ(OrigX, x);
  EXPECT_EQ(OrigY, y);
}

// ---- Texture names -------------------------------------------------------------------

TEST_F(ChecksTest, TextureNamesAgainstTheLists) {
  char w0[] = "-", w1[] = "WALL", w2[] = "STARTAN3", f0[] = "CEIL", f1[] = "FLOOR";
  char *walls[] = {w0, w1, w2}, *flats[] = {f0, f1};
  WTexture = walls;
  NumWTexture = 3;
  FTexture = flats;
  NumFTexture = 2;
  TwoRooms();
  SetName(SideDefs[1].normalTexture, "startan3");  // lower case: found
  SetName(Sectors[0].ceilingTexture, "ceil");
  SetName(Sectors[1].floorTexture, "NOFLAT");
  SetName(SideDefs[2].upperTexture, "NOSUCHTEX");  // shown with 8 characters
  SetName(SideDefs[4].normalTexture, "F_SKY1");
  SetName(SideDefs[6].lowerTexture, "GONE");
  EXPECT_TRUE(RunWithKeys(CheckTextureNames, "key Space\nkey n\nkey Esc\n"));
  EXPECT_EQ(Log(), "\nVerifying texture names...\n" +
                       Fault("Invalid floor texture in Sector #1",
                             "The name \"NOFLAT\" is not a floor/ceiling texture") +
                       Fault("Invalid upper texture in SideDef #2",
                             "The name \"NOSUCHTE\" is not a wall texture") +
                       Fault("Invalid normal texture in SideDef #4",
                             "The name \"F_SKY1\" is not a wall texture"));
  WTexture = FTexture = nullptr;
  NumWTexture = NumFTexture = 0;
  // Esc on sidedef 4 centred the map on its line, 3.
  int16_t x = 0, y = 0;
  GetObjectCoords(OBJ_LINEDEFS, 3, &x, &y);
  EXPECT_EQ(OrigX, x);
  EXPECT_EQ(OrigY, y);
}

}  // namespace
