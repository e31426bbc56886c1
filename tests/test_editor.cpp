// The map editor in process: the editor loop driven by an input script on
// small built levels, checked through the level arrays, the view and the
// screen's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "editor/objects.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/heap.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "vocab/things.h"

namespace {

struct LineSpec {
  int16_t start, end, flags, type, tag, side1, side2;
};
struct ThingSpec {
  int16_t x, y, type;
};
struct SectorSpec {
  int16_t type, tag;
};

template <typename T>
T *CopyArray(const std::vector<T> &v) {
  if (v.empty()) return nullptr;
  T *a = static_cast<T *>(GetFarMemory(v.size() * sizeof(T)));
  memcpy(a, v.data(), v.size() * sizeof(T));
  return a;
}

// Replaces the level by the given objects.
void BuildLevel(const std::vector<Vertex> &vertices, const std::vector<LineSpec> &lines,
                const std::vector<int16_t> &sideSectors, const std::vector<SectorSpec> &sectors,
                const std::vector<ThingSpec> &things) {
  ForgetLevelData();
  std::vector<LineDef> ld;
  for (const LineSpec &l : lines) ld.push_back({l.start, l.end, l.flags, l.type, l.tag, l.side1, l.side2});
  std::vector<SideDef> sd;
  for (int16_t s : sideSectors) {
    SideDef d{};
    memcpy(d.normalTexture, "STARTAN3", 8);
    d.upperTexture[0] = d.lowerTexture[0] = '-';
    d.sector = s;
    sd.push_back(d);
  }
  std::vector<Sector> sc;
  for (const SectorSpec &s : sectors) {
    Sector d{};
    d.floorHeight = 0;
    d.ceilingHeight = 128;
    memcpy(d.floorTexture, "FLOOR4_8", 8);
    memcpy(d.ceilingTexture, "CEIL3_5", 8);
    d.light = 160;
    d.type = s.type;
    d.tag = s.tag;
    sc.push_back(d);
  }
  std::vector<Thing> th;
  for (const ThingSpec &t : things) th.push_back({t.x, t.y, 0, t.type, 7});
  Vertexes = CopyArray(vertices);
  NumVertexes = int16_t(vertices.size());
  LineDefs = CopyArray(ld);
  NumLineDefs = int16_t(ld.size());
  SideDefs = CopyArray(sd);
  NumSideDefs = int16_t(sd.size());
  Sectors = CopyArray(sc);
  NumSectors = int16_t(sc.size());
  Things = CopyArray(th);
  NumThings = int16_t(th.size());
  MapMinX = MapMinY = 0;
  MapMaxX = 512;
  MapMaxY = 256;
}

// Two square sectors side by side, 0 on the left and 1 on the right, sharing
// linedef 2, with a thing in each. At scale 1 the map point (x, y) is at the
// screen pixel (x + 63, 367 - y).
void TwoRooms() {
  BuildLevel({{0, 0}, {256, 0}, {256, 256}, {0, 256}, {512, 0}, {512, 256}},
             {{0, 3, 1, 0, 0, 0, -1},
              {3, 2, 1, 0, 0, 1, -1},
              {2, 1, 4, 0, 0, 2, 4},
              {1, 0, 1, 0, 0, 3, -1},
              {2, 5, 1, 0, 0, 5, -1},
              {5, 4, 1, 0, 0, 6, -1},
              {4, 1, 1, 0, 0, 7, -1}},
             {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {0, 0}}, {{128, 128, 1}, {384, 128, 3004}});
}

int SX(int x) { return x + 63; }
int SY(int y) { return 367 - y; }

// The pointer to the map point (x, y) at scale 1 in TwoRooms, then two tests
// for a key that find none, so that the loop picks the object there before
// the next key is executed (a waiting key defers the panel and the pick).
std::string At(int x, int y, int buttons = 0) {
  return "mouse " + std::to_string(SX(x)) + " " + std::to_string(SY(y)) + " " +
         std::to_string(buttons) + "\nidle 2\n";
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VEK2_VIDEO", "headless", 1);
    saved_ = {InitialScale, Expert, AdditiveSelBox, Select0, MoveSpeed, InfoShown, FakeCursor};
    InitialScale = 1;
    Expert = 0;
    MasterDirEntry blank{};
    level_ = blank;
    memcpy(level_.entry.name, "MAP01", 5);
    Level = &level_;
  }
  void TearDown() override {
    TermGfx();
    ForgetLevelData();
    Level = nullptr;
    ScriptLoadText(nullptr);
    InitialScale = saved_[0];
    Expert = saved_[1];
    AdditiveSelBox = saved_[2];
    Select0 = saved_[3];
    MoveSpeed = saved_[4];
    InfoShown = saved_[5];
    FakeCursor = saved_[6];
  }

  // Runs the editor on the level with the script; the script must leave it.
  void Run(const std::string &script) {
    ScriptLoadText(script.c_str());
    InitGfx();
    CheckMouseDriver();
    EditorLoop(0, 1);
  }

  int Pixel(int x, int y) { return ScreenGetPixel(x, y); }
  int Colour(int c) { return TranslateToDoomColor(c); }

  std::vector<int16_t> saved_;
  MasterDirEntry level_{};
};

// ---- Scale and view ---------------------------------------------------------

TEST_F(Editor, ZoomStepsAndLimits) {
  TwoRooms();
  struct Case {
    int16_t initial;
    const char *keys;
    float scale;
  } cases[] = {
      {0, "", 1.0f},                     // clamped to 1
      {50, "", 1.0f / 20},               // clamped to 20
      {50, "key -\n", float(1.0 / 21)},  // 1/20 still zooms out
      {50, "key -\nkey -\n", float(1.0 / 21)},
      {2, "key +\n", 1.0f},
      {1, "key +\nkey +\nkey +\n", 4.0f},  // 4 is reached, not passed
      {1, "key 3\n", float(1.0 / 3)},
      {1, "key 0\n", 0.1f},
      {8, "key +\n", float(1.0 / 7)},
      {1, "key -\nkey -\n", float(1.0 / 3)},
  };
  for (const Case &c : cases) {
    InitialScale = c.initial;
    Run(std::string(c.keys) + "key Esc\n");
    EXPECT_FLOAT_EQ(Scale, c.scale) << "initial " << c.initial << " keys " << c.keys;
    EXPECT_GE(InitialScale, 1);
    EXPECT_LE(InitialScale, 20);
    TermGfx();
  }
}

TEST_F(Editor, ZoomKeepsThePointsUnderThePointer) {
  TwoRooms();
  InitialScale = 4;
  // The map point under (500, 100) before and after each zoom.
  Run("mouse 500 100\nidle 1\nkey +\nkey +\nkey 9\nkey -\nkey Esc\n");
  // After the zooms the point under the pointer is where it was at 1/4:
  // OrigX + (500 - 319) * 4 = 256 + 724, OrigY + (239 - 100) * 4 = 128 + 556.
  EXPECT_NEAR(MapX(500), 980, 1 / Scale + 1);
  EXPECT_NEAR(MapY(100), 684, 1 / Scale + 1);
}

TEST_F(Editor, PageKeysStopAtTheMapExtent) {
  TwoRooms();
  // At scale 1 half a screen is 239 map units up and 319 across.
  Run("key PgUp\nkey PgUp\nkey Home\nkey Home\nkey Esc\n");
  EXPECT_EQ(OrigY, 128 + 239);  // the second PgUp found OrigY beyond MapMaxY
  EXPECT_EQ(OrigX, 256 - 319);
}

TEST_F(Editor, EdgeScrollingAndScrollLock) {
  TwoRooms();
  Run("mouse 639 240\nmouse 639 240\nkey Esc\n");
  EXPECT_GT(OrigX, 256);
  const int16_t scrolled = OrigX;
  Run("scrolllock on\nmouse 639 240\nmouse 639 240\nmouse 639 240\nkey Esc\n");
  EXPECT_EQ(OrigX, 256) << "scrolled " << scrolled;
}

TEST_F(Editor, KeyboardOnlyPointer) {
  TwoRooms();
  // Without a mouse the pointer moves 20 pixels per arrow, 1 after Space.
  Run("nomouse\nkey Left\nkey Up\nkey Space\nkey Right\nkey Space\nkey Esc\n");
  EXPECT_EQ(UseMouse, 0);
  EXPECT_EQ(FakeCursor, 1);
  EXPECT_EQ(PointerX, 319 - 20 + 1);
  EXPECT_EQ(PointerY, 239 - 20);
  EXPECT_EQ(MoveSpeed, 20);
}

// ---- Selection, modes, drag and copy ----------------------------------------

TEST_F(Editor, DragAThingWithTheRightButton) {
  TwoRooms();
  Run(At(128, 128) +
      At(128, 128, 2) + At(148, 138, 2) + At(148, 138, 0) +
      "key Esc\nkey y\n");
  EXPECT_EQ(Things[0].x, 148);
  EXPECT_EQ(Things[0].y, 138);
  EXPECT_EQ(Things[1].x, 384);
  EXPECT_EQ(MadeChanges, 1);
}

TEST_F(Editor, CopyLeavesTheCopyFollowingThePointer) {
  TwoRooms();
  Run(At(384, 128) + "key O\n" + At(400, 100) + "key D\nkey Esc\nkey y\n");
  ASSERT_EQ(NumThings, 3);
  EXPECT_EQ(Things[1].x, 384);  // the original stays
  EXPECT_EQ(Things[2].type, 3004);
  EXPECT_EQ(Things[2].x, 400);
  EXPECT_EQ(Things[2].y, 100);
}

TEST_F(Editor, SectorSelectionThroughTheModes) {
  TwoRooms();
  Expert = 1;
  const std::string s0 = At(100, 100);
  const std::string s1 = At(400, 100);
  const std::string l0 = At(0, 100);
  // Both sectors selected; Shift+Tab to the linedefs selects all seven lines;
  // unmarking linedef 0 and Tab back to the sectors keeps only sector 1.
  Run("key S\n" + s0 + "key M\n" + s1 + "key M\nkey Shift+Tab\n" + l0 +
      "key M\nkey Tab\nkey Del\nkey Esc\nkey y\n");
  ASSERT_EQ(NumSectors, 1);
  for (int i = 0; i < NumSideDefs; i++) EXPECT_NE(SideDefs[i].sector, -1);
  EXPECT_EQ(NumSideDefs, 4);  // the sides of sector 1 went with it
}

TEST_F(Editor, TabToThingsForgetsTheSelection) {
  TwoRooms();
  Expert = 1;
  const std::string s0 = At(100, 100);
  const std::string t1 = At(384, 128);
  // Sectors -> Things by Tab forgets; Del then removes only the current thing.
  Run("key S\n" + s0 + "key M\nkey Tab\n" + t1 + "key Del\nkey Esc\nkey y\n");
  EXPECT_EQ(NumSectors, 2);
  ASSERT_EQ(NumThings, 1);
  EXPECT_EQ(Things[0].x, 128);
}

TEST_F(Editor, VerticesSelectedOnLinesCarryOverToVertices) {
  TwoRooms();
  Expert = 1;
  const std::string l6 = At(384, 0);
  // LineDefs -> Vertices selects the two ends of linedef 6 (vertices 4, 1);
  // deleting them removes every line at either.
  Run("key L\n" + l6 + "key M\nkey Shift+Tab\nkey Del\nkey Esc\nkey y\n");
  EXPECT_EQ(NumVertexes, 4);
  EXPECT_EQ(NumLineDefs, 3);  // 0->3, 3->2 and 2->5 remain
}

TEST_F(Editor, BoxSelectionAndDelete) {
  TwoRooms();
  Expert = 1;
  // Vertices mode: a box around the right half takes vertices 4 and 5 only.
  Run("key V\n" + At(300, 300) + "key Shift+M\n" + At(560, -50) +
      "\nidle 1\nkey M\nkey Del\nkey Esc\nkey y\n");
  EXPECT_EQ(NumVertexes, 4);
  EXPECT_EQ(NumLineDefs, 4);  // linedefs 4, 5 and 6 went with the vertices
}

TEST_F(Editor, AdditiveBoxKeepsTheOldSelection) {
  TwoRooms();
  Expert = 1;
  AdditiveSelBox = 1;
  const std::string t0 = At(128, 128);
  Run(t0 + "key M\n" + At(300, 200) + "key Shift+M\n" + At(500, 50) + "key M\nkey Del\nkey Esc\nkey y\n");
  EXPECT_EQ(NumThings, 0);
}

TEST_F(Editor, GridKeys) {
  TwoRooms();
  // The grid shows in the info bar text; here it is checked through where an
  // inserted thing lands: (c + grid/2) AND -grid.
  const std::string at = At(100, 100);
  Run(at + "key G\nkey G\nkey Ins\nkey Shift+G\nkey Ins\nkey Esc\nkey y\n");
  ASSERT_EQ(NumThings, 4);
  EXPECT_EQ(Things[2].x, 128);  // grid 128: (100 + 64) & -128
  EXPECT_EQ(Things[2].y, 128);
  EXPECT_EQ(Things[3].x, 0);    // grid 256: (100 + 128) & -256
  EXPECT_EQ(Things[3].type, Things[2].type);
}

// ---- Menus ------------------------------------------------------------------

TEST_F(Editor, MenusAndTheMenuBar) {
  TwoRooms();
  // A click left of File beeps; a click on Edit (x = 100) opens its menu,
  // whose second item adds a thing at the pointer. The Modes menu's fourth
  // item goes to the sectors, where Ins adds a sector; the Help menu's second
  // item hides the info bar; File's Print asks for the picture's file name,
  // which Esc cancels; an Alt key without a menu beeps.
  Run("mouse 5 8 1\nmouse 5 300 0\nidle 2\n"
      "mouse 100 8 1\nkey 2\nmouse 100 300 0\nidle 2\n"
      "key Alt+M\nkey 4\nkey Ins\n"
      "key Alt+H\nkey 2\n"
      "key Alt+F\nkey 3\nkey Esc\n"
      "key Alt+X\n"
      "key Esc\nkey y\n");
  ASSERT_EQ(NumThings, 3);
  EXPECT_EQ(Things[2].x, MapX(100));
  EXPECT_EQ(Things[2].y, MapY(8));
  EXPECT_EQ(NumSectors, 3);
  EXPECT_EQ(InfoShown, 0);
  // Quit from the File menu with nothing changed leaves once the question
  // about the missing player 2 start is answered no.
  TwoRooms();
  Run("key Alt+F\nkey 4\nkey n\n");
  EXPECT_EQ(MadeChanges, 0);
}

// A click on the menu bar (press and release there, the press seen by the
// editor and by the menu it opens) leaves the menu open:
// the next click chooses an item, or closes the menu outside it. Even a click
// in the blank space left of a title (x = 62 opens Edit, drawn from x = 66)
// chooses nothing by itself.
TEST_F(Editor, AClickOnTheMenuBarLeavesTheMenuOpen) {
  struct Case {
    const char *script;
    int things;
  } cases[] = {
      {"mouse 62 8 1\nmouse 62 8 1\nmouse 62 8 0\nidle 2\nkey 2\n", 3},
      {"mouse 100 8 1\nmouse 100 8 1\nmouse 100 8 0\nidle 2\nmouse 100 40 1\nmouse 100 40 0\nidle 2\n", 3},
      {"mouse 100 8 1\nmouse 100 8 1\nmouse 100 8 0\nidle 2\nmouse 400 300 1\nmouse 400 300 0\nidle 2\n", 2},
      {"mouse 14 8 1\nmouse 14 8 1\nmouse 14 8 0\nidle 2\nkey Esc\n", 2},
  };
  for (const Case &c : cases) {
    TwoRooms();
    Run(std::string(c.script) + "key Esc\nkey y\n");
    EXPECT_EQ(NumThings, c.things) << c.script;
    EXPECT_EQ(MadeChanges, c.things == 3 ? 1 : 0) << c.script;
  }
}

// ---- Insertion and deletion -------------------------------------------------

TEST_F(Editor, PolygonFromVerticesAndASectorOnIt) {
  BuildLevel({}, {}, {}, {}, {});
  MapMinX = MapMinY = -4000;
  MapMaxX = MapMaxY = 4000;
  // Scale 1 about the origin: the map point (x, y) is at (x + 319, 239 - y).
  auto at = [](int x, int y) {
    return "mouse " + std::to_string(x + 319) + " " + std::to_string(239 - y) + "\nidle 2\n";
  };
  Run("key V\n" + at(0, 0) + "key Ins\n" + at(128, 0) + "key Ins\n" + at(64, 128) + "key Ins\n" +
      at(0, 0) + "key M\n" + at(128, 0) + "key M\n" + at(64, 128) + "key M\n" +
      "key Shift+Ins\nkey Ins\nkey Esc\nkey y\n");
  ASSERT_EQ(NumVertexes, 3);
  ASSERT_EQ(NumLineDefs, 3);
  // The walk starts at the newest vertex, so the last line comes first.
  const int16_t expect[3][2] = {{1, 2}, {0, 1}, {2, 0}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(LineDefs[i].startVertex, expect[i][0]) << i;
    EXPECT_EQ(LineDefs[i].endVertex, expect[i][1]) << i;
    EXPECT_EQ(LineDefs[i].sideDef2, -1);
    ASSERT_GE(LineDefs[i].sideDef1, 0);
    EXPECT_EQ(SideDefs[LineDefs[i].sideDef1].sector, 0);
  }
  EXPECT_EQ(NumSectors, 1);
  EXPECT_EQ(NumSideDefs, 3);
}

TEST_F(Editor, OpenPolylineWithoutShift) {
  BuildLevel({{0, 0}, {128, 0}, {128, 128}}, {}, {}, {}, {});
  auto at = [](int x, int y) { return At(x, y); };
  Run("key V\n" + at(0, 0) + "key M\n" + at(128, 0) + "key M\n" + at(128, 128) + "key M\nkey Ins\nkey Esc\nkey y\n");
  ASSERT_EQ(NumLineDefs, 2);
  EXPECT_EQ(LineDefs[0].startVertex, 1);
  EXPECT_EQ(LineDefs[0].endVertex, 2);
  EXPECT_EQ(LineDefs[1].startVertex, 0);
  EXPECT_EQ(LineDefs[1].endVertex, 1);
}

TEST_F(Editor, SectorOnATwoSidedLineIsRefused) {
  TwoRooms();
  const std::string l2 = At(256, 100);
  Run("key L\n" + l2 + "key M\nkey Ins\nkey Enter\nkey Esc\n");
  EXPECT_EQ(NumSectors, 2);
  EXPECT_EQ(NumSideDefs, 8);
  EXPECT_EQ(MadeChanges, 0);
}

TEST_F(Editor, SecondSideOnAOneSidedLine) {
  TwoRooms();
  Sectors[0].floorHeight = 24;
  Sectors[0].light = 99;
  const std::string l0 = At(0, 100);
  Run("key L\n" + l0 + "key M\nkey Ins\nkey Esc\nkey y\n");
  ASSERT_EQ(NumSectors, 3);
  EXPECT_EQ(Sectors[2].floorHeight, 24);
  EXPECT_EQ(Sectors[2].light, 99);
  EXPECT_EQ(LineDefs[0].flags, 4);
  ASSERT_EQ(LineDefs[0].sideDef2, 8);
  EXPECT_EQ(SideDefs[8].sector, 2);
  EXPECT_STREQ(std::string(SideDefs[8].normalTexture, 8).c_str(), "-");
  EXPECT_STREQ(std::string(SideDefs[0].normalTexture, 8).c_str(), "-");
}

TEST_F(Editor, NewLineAsksForItsVertices) {
  TwoRooms();
  // Cancelled: the line goes again. Confirmed: it joins vertices 0 and 4.
  Run("key L\nmouse 5 400\nidle 2\nkey Ins\nkey Esc\nkey Ins\ntype 0\nkey Tab\ntype 4\nkey Enter\n"
      "key Esc\nkey y\n");
  ASSERT_EQ(NumLineDefs, 8);
  EXPECT_EQ(LineDefs[7].startVertex, 0);
  EXPECT_EQ(LineDefs[7].endVertex, 4);
}

TEST_F(Editor, DeleteAsksOutsideThingsUnlessExpert) {
  TwoRooms();
  const std::string l0 = At(0, 100);
  const std::string t0 = At(128, 128);
  Run(t0 + "key Del\nkey L\n" + l0 + "key Del\nkey n\nkey Del\nkey y\nkey Esc\nkey y\n");
  EXPECT_EQ(NumThings, 1);  // no question for the thing
  EXPECT_EQ(NumLineDefs, 6);
  EXPECT_EQ(NumSideDefs, 7);
  Expert = 1;
  Run("key L\n" + l0 + "key Del\nkey Esc\nkey y\n");
  EXPECT_EQ(NumLineDefs, 5);
}

TEST_F(Editor, EscAndQuitWithUnsavedChanges) {
  TwoRooms();
  // Esc ends a drag, then asks; n stays; Q asks about the missing player 2
  // start and y stays; Q, n and a cancelled file name stay too; Esc y leaves.
  Run("key Ins\nkey D\nkey Esc\nkey Esc\nkey n\nkey Q\nkey y\nkey Q\nkey n\nkey Esc\n"
      "key Esc\nkey y\n");
  EXPECT_EQ(NumThings, 3);
}

TEST_F(Editor, JumpToAnObject) {
  TwoRooms();
  Run("key J\ntype 1\nkey Enter\nkey Esc\n");
  EXPECT_EQ(OrigX, 384);
  EXPECT_EQ(OrigY, 128);
  EXPECT_FLOAT_EQ(Scale, 1.0f);
}

TEST_F(Editor, GoToObjectZoomsUntilPicked) {
  TwoRooms();
  InitGfx();
  CheckMouseDriver();
  Scale = 1.0f / 20;
  GoToObject(OBJ_THINGS, 0);  // pickable at once
  EXPECT_FLOAT_EQ(Scale, 1.0f / 20);
  EXPECT_EQ(OrigX, 128);
  // A vertex under a thing's spot... a lone linedef far from its midpoint's
  // neighbours is pickable at once too; a sector whose centre lies outside it
  // falls back to a point just inside its first line.
  BuildLevel({{0, 0}, {0, 512}, {512, 512}, {512, 448}, {64, 448}, {64, 0}},
             {{0, 1, 1, 0, 0, 0, -1},
              {1, 2, 1, 0, 0, 1, -1},
              {2, 3, 1, 0, 0, 2, -1},
              {3, 4, 1, 0, 0, 3, -1},
              {4, 5, 1, 0, 0, 4, -1},
              {5, 0, 1, 0, 0, 5, -1}},
             {0, 0, 0, 0, 0, 0}, {{0, 0}}, {});
  Scale = 0.5f;
  GoToObject(OBJ_SECTORS, 0);
  EXPECT_FLOAT_EQ(Scale, 0.5f);
  EXPECT_EQ(GetCurObject(OBJ_SECTORS, OrigX, OrigY, OrigX, OrigY), 0);
  EXPECT_EQ(PointerX, ScrCenterX);
}

TEST_F(Editor, GoToObjectStopsAtScaleFour) {
  // Two things on the same spot: the pick always gives the lower number.
  BuildLevel({}, {}, {}, {}, {{10, 10, 1}, {10, 10, 1}});
  InitGfx();
  CheckMouseDriver();
  Scale = 0.5f;
  GoToObject(OBJ_THINGS, 1);
  EXPECT_FLOAT_EQ(Scale, 4.0f);
}

// ---- Drawing ----------------------------------------------------------------

TEST_F(Editor, LineColoursOfEachMode) {
  // One line per case, each in its own row of the map.
  struct Case {
    int16_t mode;
    int16_t flags, type, tag;
    int16_t sector1tag, sector1type;  // -1 tag: no first side
    int16_t sector2tag, sector2type;  // -1 tag: no second side; -2: side without sector
    int colour;
  } cases[] = {
      {OBJ_THINGS, 1, 5, 5, 0, 0, -1, 0, WHITE},
      {OBJ_THINGS, 0, 0, 0, 0, 0, -1, 0, LIGHTGRAY},
      {OBJ_LINEDEFS, 0, 5, 5, 0, 0, -1, 0, LIGHTMAGENTA},
      {OBJ_LINEDEFS, 0, 5, 0, 0, 0, -1, 0, LIGHTGREEN},
      {OBJ_LINEDEFS, 1, 0, 5, 0, 0, -1, 0, LIGHTRED},
      {OBJ_LINEDEFS, 1, 0, 0, 0, 0, -1, 0, WHITE},
      {OBJ_VERTEXES, 1, 5, 5, 0, 0, -1, 0, LIGHTGRAY},
      {OBJ_SECTORS, 1, 0, 0, 0, 0, -1, 0, WHITE},
      {OBJ_SECTORS, 0, 0, 0, -1, 0, 3, 0, LIGHTRED},      // no first side
      {OBJ_SECTORS, 0, 0, 0, 3, 0, -1, 0, LIGHTGREEN},    // tagged, one-sided
      {OBJ_SECTORS, 0, 0, 0, 0, 2, -1, 0, LIGHTCYAN},     // typed
      {OBJ_SECTORS, 0, 0, 0, 3, 0, 0, 2, LIGHTCYAN},      // the second side wins
      {OBJ_SECTORS, 0, 0, 0, 0, 2, 3, 0, LIGHTGREEN},
      {OBJ_SECTORS, 0, 0, 0, 3, 0, 0, 0, LIGHTGREEN},     // a plain second side keeps it
      {OBJ_SECTORS, 0, 0, 0, 3, 0, -2, 0, LIGHTRED},      // second side without sector
  };
  InitialScale = 1;
  InitGfx();
  for (const Case &c : cases) {
    std::vector<int16_t> sides;
    std::vector<SectorSpec> sectors;
    int16_t s1 = -1, s2 = -1;
    if (c.sector1tag >= 0) {
      sectors.push_back({c.sector1type, c.sector1tag});
      s1 = int16_t(sides.size());
      sides.push_back(int16_t(sectors.size() - 1));
    }
    if (c.sector2tag >= 0 || c.sector2tag == -2) {
      if (c.sector2tag >= 0) sectors.push_back({c.sector2type, c.sector2tag});
      s2 = int16_t(sides.size());
      sides.push_back(c.sector2tag == -2 ? int16_t(-1) : int16_t(sectors.size() - 1));
    }
    BuildLevel({{-100, 0}, {100, 0}}, {{0, 1, c.flags, c.type, c.tag, s1, s2}}, sides, sectors, {});
    Scale = 1;
    OrigX = 0;
    OrigY = 0;
    DrawMap(c.mode, 0, 1);
    EXPECT_EQ(Pixel(ScrCenterX - 50, ScrCenterY), Colour(c.colour))
        << "mode " << c.mode << " colour " << c.colour;
  }
}

TEST_F(Editor, GridVerticesAndThings) {
  InitGfx();
  BuildLevel({{-200, -100}}, {}, {}, {}, {{100, 100, 3004}});
  Scale = 1;
  OrigX = 0;
  OrigY = 0;
  // Grid 64 passes through the origin; no grid with grid 0 or not shown.
  DrawMap(OBJ_THINGS, 64, 1);
  EXPECT_EQ(Pixel(ScrCenterX, ScrCenterY + 20), Colour(BLUE));
  EXPECT_EQ(Pixel(ScrCenterX + 64, ScrCenterY + 20), Colour(BLUE));
  EXPECT_EQ(Pixel(ScrCenterX + 20, ScrCenterY - 64), Colour(BLUE));
  EXPECT_EQ(Pixel(ScrCenterX + 32, ScrCenterY + 20), Colour(BLACK));
  // The thing: a cross and a circle of its radius in its own colour.
  const int tx = ScrCenterX + 100, ty = ScrCenterY - 100;
  const int r = GetThingRadius(3004);
  ASSERT_GT(r, 10);
  EXPECT_EQ(Pixel(tx + r / 2, ty), Colour(GetThingColour(3004)));
  EXPECT_EQ(Pixel(tx, ty + r / 2), Colour(GetThingColour(3004)));
  EXPECT_EQ(Pixel(tx - r, ty), Colour(GetThingColour(3004)));
  DrawMap(OBJ_THINGS, 64, 0);
  EXPECT_EQ(Pixel(ScrCenterX, ScrCenterY + 20), Colour(BLACK));
  DrawMap(OBJ_THINGS, 0, 1);
  EXPECT_EQ(Pixel(ScrCenterX, ScrCenterY + 20), Colour(BLACK));
  // Other modes: things are small grey crosses; vertices are green X marks.
  DrawMap(OBJ_VERTEXES, 0, 1);
  EXPECT_EQ(Pixel(tx + 7, ty), Colour(LIGHTGRAY));
  EXPECT_EQ(Pixel(tx + 8, ty), Colour(BLACK));
  EXPECT_EQ(Pixel(ScrCenterX - 200 + 7, ScrCenterY + 100 - 7), Colour(LIGHTGREEN));
  EXPECT_EQ(Pixel(ScrCenterX - 200, ScrCenterY + 100), Colour(LIGHTGREEN));
  DrawMap(OBJ_LINEDEFS, 0, 1);
  EXPECT_EQ(Pixel(ScrCenterX - 200, ScrCenterY + 100), Colour(BLACK));
}

// The pixels of a screen rectangle.
std::vector<int> Region(int x1, int y1, int x2, int y2) {
  std::vector<int> r;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) r.push_back(ScreenGetPixel(x, y));
  return r;
}

TEST_F(Editor, InfoBarTexts) {
  InitGfx();
  BuildLevel({}, {}, {}, {}, {});
  struct Case {
    int16_t changes, mapChanges;
    float scale;
    int16_t mode;
    const char *status;
    const char *scaleText;
  } cases[] = {
      {0, 0, 0.125f, OBJ_THINGS, "Editing Things on MAP01", "Scale: 1/8  Grid: 32"},
      {1, 0, 2.0f, OBJ_SECTORS, "Editing Sectors on MAP01 *", "Scale: 2/1  Grid: 32"},
      {1, 1, 1.0f, OBJ_VERTEXES, "Editing Vertices on MAP01 #", "Scale: 1/1  Grid: 32"},
      // The free memory figure keeps clear of the scale text even at its
      // largest (4 GiB, set below), right after the longest status.
      {1, 1, 1.0f, OBJ_LINEDEFS, "Editing LineDefs & SideDefs on MAP01 #", "Scale: 1/1  Grid: 32"},
  };
  HeapSetLimit(size_t(1) << 40);
  ASSERT_EQ(FreeMemoryBytes(), 4294967295u);
  const int y = ScrMaxY - 8;
  for (const Case &c : cases) {
    MadeChanges = c.changes;
    MadeMapChanges = c.mapChanges;
    Scale = c.scale;
    DrawMap(c.mode, 32, 0);
    const int sx2 = 5 + 8 * int(strlen(c.status)) - 1;
    const int cx2 = ScrMaxX - 176 + 8 * int(c.scaleText ? strlen(c.scaleText) : 0) - 1;
    const std::vector<int> status = Region(5, y, sx2, y + 7);
    const std::vector<int> scale = Region(ScrMaxX - 176, y, cx2, y + 7);
    ClearScreen();
    DrawScreenBox3D(0, int16_t(ScrMaxY - 11), ScrMaxX, ScrMaxY);
    SetColor(BLACK);
    DrawScreenText(5, int16_t(y), "%s", c.status);
    if (c.scaleText) DrawScreenText(int16_t(ScrMaxX - 176), int16_t(y), "%s", c.scaleText);
    EXPECT_EQ(status, Region(5, y, sx2, y + 7)) << c.status;
    if (c.scaleText) {
      EXPECT_EQ(scale, Region(ScrMaxX - 176, y, cx2, y + 7)) << c.scaleText;
    }
  }
  HeapReadLimit();
  // Without the info bar the bottom rows stay black; the menu bar is always there.
  InfoShown = 0;
  DrawMap(OBJ_THINGS, 0, 0);
  EXPECT_EQ(Pixel(3, ScrMaxY - 3), Colour(BLACK));
  EXPECT_EQ(Pixel(3, 3), Colour(LIGHTGRAY));
}

TEST(InfoBar, FreeMemoryFigureFitsItsPlace) {
  struct Case {
    unsigned long bytes;
    const char *text;
  } cases[] = {
      {0, "0"},           {19999, "19999"},         {99999, "99999"},     {100000, "97K"},
      {102399999, "99999K"}, {102400000, "97M"},     {4294967295ul, "4095M"},
  };
  for (const Case &c : cases) {
    char text[16];
    FormatFreeMemory(c.bytes, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
}

TEST_F(Editor, HelpScreenLines) {
  InitGfx();
  BuildLevel({}, {}, {}, {}, {});
  Scale = 0.125f;
  struct Line {
    int y, colour;
    const char *text;
  };
  for (int16_t swap : {0, 1}) {
    SwapButtons = swap;
    const Line lines[] = {
        {70, LIGHTCYAN, "VEK 2"},
        {110, BLACK, "Use the mouse or the cursor keys to move"},
        {205, BLACK, "+/-   - Change the map scale (current: 8)"},
        {215, BLACK, "G     - Change the grid scale (cur.: 16)"},
        {265, BLACK, "C     - Clear all marks and redraw map"},
        {330, BLACK, swap ? "Left  - Edit the current/selected object(s)" : "Left  - Mark/unmark the current object"},
        {340, BLACK, swap ? "Middle- Mark/unmark the current object." : "Middle- Edit the current/selected object(s)"},
        {370, BLACK, "Please read VEK2.TXT for more information"},
        {390, YELLOW, "Press any key to return to the editor..."},
    };
    ScriptLoadText("key x\n");
    DisplayHelp(OBJ_LINEDEFS, 16);
    std::vector<std::vector<int>> drawn;
    auto region = [](const Line &l) {
      const int x = l.y == 70 ? 249 : 147;
      return Region(x, l.y, x + 8 * int(strlen(l.text)) - 1, l.y + 7);
    };
    for (const Line &l : lines) drawn.push_back(region(l));
    ClearScreen();
    DrawScreenBox3D(137, 50, 501, 405);
    for (const Line &l : lines) {
      SetColor(l.colour);
      DrawScreenText(l.y == 70 ? 249 : 147, int16_t(l.y), "%s", l.text);
    }
    for (size_t i = 0; i < std::size(lines); i++)
      EXPECT_EQ(drawn[i], region(lines[i])) << lines[i].text;
  }
  SwapButtons = 0;
}

TEST_F(Editor, HighlightsAndCoordinatesOnTheScreen) {
  TwoRooms();
  // The current thing is highlighted in yellow; the box at the top right
  // shows the pointer's map point.
  Run(At(128, 128) + "key Esc\n");
  const std::vector<int> box = Region(ScrMaxX - 170, 4, ScrMaxX - 50, 12);
  SetColor(LIGHTGRAY);
  DrawScreenBox(int16_t(ScrMaxX - 170), 4, int16_t(ScrMaxX - 50), 12);
  SetColor(BLUE);
  DrawScreenText(int16_t(ScrMaxX - 170), 4, "128, 128");
  EXPECT_EQ(box, Region(ScrMaxX - 170, 4, ScrMaxX - 50, 12));
  // The square of the highlight: 1.5 times the player's radius of 16.
  EXPECT_EQ(Pixel(SX(128 - 24), SY(128)), Colour(YELLOW));
}

}  // namespace
