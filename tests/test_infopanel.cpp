// The info panels on a small built level: texts are checked by drawing the
// expected text through the same font at the same place and comparing the
// pixels, so that position, colour and wording all count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editobj.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/screen.h"
#include "shell/vek2.h"
#include "vocab/names.h"
#include "vocab/things.h"

namespace {

// The pixels of a screen rectangle, row by row.
std::vector<int> Grab(int x0, int y0, int x1, int y1) {
  std::vector<int> px;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) px.push_back(ScreenGetPixel(x, y));
  return px;
}

// Expects text in colour at (x, y) on a box face, compared up to column
// maxX; with whole, also nothing but the face in the character cell after it.
void ExpectText(int x, int y, int colour, const std::string &text, bool whole = false,
                int maxX = 639) {
  // The rectangle is 8 pixels per character by 8 rows, plus one more cell when whole, clipped at
  // maxX; for "50" at x 170 it spans columns 170 to 185, or 170 to 193 with whole.
  int x1 = std::min(x + 8 * int(text.size()) - 1 + (whole ? 8 : 0), maxX), y1 = y + 7;
  // The shown pixels are grabbed first, because the redraw below overwrites them with the expected
  // rendering.
  std::vector<int> shown = Grab(x, y, x1, y1);
  // Repaints the area in light gray, the face colour of the boxes, so the expected text lies on
  // the same background as the panel's text.
  SetColor(LIGHTGRAY);
  DrawScreenBox(int16_t(x), int16_t(y), int16_t(x1), int16_t(y1));
  SetColor(colour);
  DrawScreenText(int16_t(x), int16_t(y), "%s", text.c_str());
  EXPECT_EQ(shown, Grab(x, y, x1, y1)) << "\"" << text << "\" at (" << x << ", " << y << ")";
  SetColor(BLACK);
}

template <typename T>
T *Array(std::initializer_list<T> items) {
  // Storage comes from GetFarMemory and is never released here; the level globals point at it for
  // the whole suite, and std::copy fills it element by element.
  T *a = static_cast<T *>(GetFarMemory(items.size() * sizeof(T)));
  std::copy(items.begin(), items.end(), a);
  return a;
}

// Names are fixed 8-byte fields, zero-padded; an 8-character name such as "ABCDEFGH" fills every
// byte and leaves no terminator, which the sector panel test checks.
void Name(char field[8], const char *name) {
  memset(field, 0, 8);
  memcpy(field, name, std::min<size_t>(strlen(name), 8));
}

// Every sidedef gets offsets 3 and -2, the values the linedef panel tests expect on their offset
// lines.
SideDef Side(int16_t sector, const char *upper, const char *lower, const char *normal) {
  SideDef s{};
  s.xOffset = 3;
  s.yOffset = -2;
  Name(s.upperTexture, upper);
  Name(s.lowerTexture, lower);
  Name(s.normalTexture, normal);
  s.sector = sector;
  return s;
}

// Every sector shares the ceiling texture, light level 160 and type 0, so the panels differ only
// in heights, tags and floor texture.
Sector Sec(int16_t floor, int16_t ceiling, int16_t tag, const char *floorTex = "FLOOR0_1") {
  Sector s{};
  s.floorHeight = floor;
  s.ceilingHeight = ceiling;
  Name(s.floorTexture, floorTex);
  Name(s.ceilingTexture, "CEIL3_5");
  s.light = 160;
  s.type = 0;
  s.tag = tag;
  return s;
}

class InfoPanelTest : public ::testing::Test {
 protected:
  // Builds the level once for the whole suite, so tests that change it must restore it. The
  // graphics are started only when still in text mode (GfxMode 0), so that an earlier start in
  // this process is reused.
  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    if (GfxMode == 0) InitGfx();
    NumVertexes = 4;
    // Vertices 0 and 1 are 30 and 40 apart on each axis, giving linedef 0 its length of 50.
    Vertexes = Array<Vertex>({{0, 0}, {30, 40}, {100, 0}, {-7, 5}});
    NumSectors = 4;
    // Heights are chosen so that the two-sided lines need some textures and not others. Sector
    // tags 666 and -3 match linedefs 3 and 4, tag 5 is referenced by linedef 1, and sector 0's
    // floor name uses all 8 bytes.
    Sectors = Array<Sector>({Sec(0, 128, 0, "ABCDEFGH"), Sec(16, 96, 666), Sec(0, 128, 5),
                             Sec(-8, 200, -3)});
    NumSideDefs = 4;
    SideDefs = Array<SideDef>({Side(0, "-", "-", "STARTAN3"), Side(0, "-", "STEP1", "-"),
                               Side(1, "ICKWALL2", "-", "-"), Side(3, "-", "-", "-")});
    NumLineDefs = 5;
    // Each initializer reads start vertex, end vertex, flags, type, tag, first sidedef, second
    // sidedef; -1 marks a missing second side.
    LineDefs = Array<LineDef>({
        {0, 1, 1, 0, 0, 0, -1},   // 0: one-sided, length 50
        {1, 2, 4, 1, 5, 1, 2},    // 1: sector 0 | sector 1, tag 5 (sector 2)
        {2, 3, 0, 0, -4, 2, 3},   // 2: sector 1 | sector 3, negative tag
        {3, 0, 0, 0, 666, 0, -1}, // 3: carries tag 666
        {0, 2, 0, 0, -3, 3, -1},  // 4: carries tag -3
    });
    NumThings = 2;
    // Thing 1 supplies the coordinates, angle 45, type 3004 and flags 4 that the thing panel test
    // shows.
    Things = Array<Thing>({{10, 20, 90, 1, 7}, {-300, 4000, 45, 3004, 4}});
  }

  void SetUp() override {
    // Resets the viewport to the full screen so that no clipping left by an earlier test hides
    // part of a panel.
    ScreenSetViewport(0, 0, ScrMaxX, ScrMaxY, true);
    ClearScreen();
    // With the info bar hidden the boxes sit on the bottom edge, and level 12 gives every title
    // box the text "Level 12: The Factory".
    InfoShown = 0;
    curlev = 12;
  }
  void TearDown() override { InfoShown = 1; }
};

TEST_F(InfoPanelTest, LevelTitles) {
  struct Case {
    int level;
    const char *title;
  } cases[] = {{1, "Level 1: Entryway"},
               {11, "Level 11: 'O' of Destruction!"},
               {23, "Level 23: Barrels o' Fun"},
               {32, "Level 32: Grosse"},
               {0, "Level ??: Unknown level!"},
               {33, "Level ??: Unknown level!"},
               {-1, "Level ??: Unknown level!"}};
  for (const Case &k : cases) {
    ClearScreen();
    DisplayLevelName(300, 400, 600, 414, int16_t(k.level));
    // The title starts 5 pixels right of and 4 below the box corner, and with whole nothing may
    // follow it. Levels 0, 33 and -1 all fall back to the unknown title.
    ExpectText(305, 404, BLUE, k.title, true);
  }
}

TEST_F(InfoPanelTest, EveryBoxIsLiftedAboveTheInfoBar) {
  struct Case {
    int16_t type;
    int height;
    bool title;
  } cases[] = {{OBJ_THINGS, 60, true}, {OBJ_LINEDEFS, 80, false},
               {OBJ_VERTEXES, 30, true}, {OBJ_SECTORS, 90, true}};
  // Edge colours go through TranslateToDoomColor so the same expectations hold whether the panel
  // draws with game-palette indices or plain VGA colours.
  int lit = TranslateToDoomColor(WHITE), shade = TranslateToDoomColor(DARKGRAY);
  for (const Case &k : cases)
    for (int16_t shown : {0, 1}) {
      ClearScreen();
      InfoShown = shown;
      // A shown info bar lifts every box by 13 pixels; for things, top is 479 - 60 - 13 = 406.
      int s = shown ? 13 : 0;
      DisplayObjectInfo(k.type, 0);
      int top = ScrMaxY - k.height - s, bottom = ScrMaxY - s;
      EXPECT_EQ(ScreenGetPixel(0, top), lit) << k.type << " " << shown;
      EXPECT_EQ(ScreenGetPixel(0, top - 1), 0) << k.type << " " << shown;
      EXPECT_EQ(ScreenGetPixel(5, bottom), shade) << k.type << " " << shown;
      EXPECT_EQ(ScreenGetPixel(5, bottom + 1), 0) << k.type << " " << shown;
      // The title box starts 300 pixels left of the right edge and 14 above the bottom of the
      // boxes.
      int tx = ScrMaxX - 300, ttop = ScrMaxY - 14 - s;
      if (k.title) {
        EXPECT_EQ(ScreenGetPixel(tx, ttop), lit) << k.type << " " << shown;
        ExpectText(tx + 5, ttop + 4, BLUE, "Level 12: The Factory", true);
      }
    }
  // The linedef boxes side by side; the third one ends at 640.
  ClearScreen();
  DisplayObjectInfo(OBJ_LINEDEFS, 1);
  int top = ScrMaxY - 80;
  for (int x : {0, 220, 440}) EXPECT_EQ(ScreenGetPixel(x, top), lit) << x;
  for (int x : {218, 438, 639}) EXPECT_EQ(ScreenGetPixel(x, top + 40), shade) << x;
  EXPECT_EQ(ScreenGetPixel(219, top + 40), 0);
}

TEST_F(InfoPanelTest, EmptyStates) {
  int y = ScrMaxY;
  DisplayObjectInfo(OBJ_THINGS, -1);
  ExpectText(60, y - 60 + 20, BLACK, "Use the cursor to");
  // The two trailing spaces widen the compared area by 16 pixels, which must stay plain face.
  ExpectText(72, y - 60 + 30, BLACK, "select a Thing  ");
  ClearScreen();
  DisplayObjectInfo(OBJ_LINEDEFS, -1);
  ExpectText(25, y - 80 + 35, DARKGRAY, "(No LineDef selected)");
  ExpectText(245, y - 80 + 35, DARKGRAY, "(No first SideDef)");
  ExpectText(465, y - 80 + 35, DARKGRAY, "(No second SideDef)");
  ClearScreen();
  DisplayObjectInfo(OBJ_VERTEXES, -1);
  ExpectText(30, y - 30 + 12, DARKGRAY, "(No Vertex selected)");
  ClearScreen();
  DisplayObjectInfo(OBJ_SECTORS, -1);
  ExpectText(48, y - 90 + 35, DARKGRAY, "(No Sector selected)");
  // Other object types draw nothing at all.
  for (int type : {0, int(OBJ_SIDEDEFS), int(OBJ_SEGS), 99}) {
    ClearScreen();
    DisplayObjectInfo(int16_t(type), 0);
    std::vector<int> all = Grab(0, 0, ScrMaxX, ScrMaxY);
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), long(all.size())) << type;
  }
}

TEST_F(InfoPanelTest, ThingAndVertexPanels) {
  int y0 = ScrMaxY - 60;
  DisplayObjectInfo(OBJ_THINGS, 1);
  ExpectText(5, y0 + 5, YELLOW, "Selected Thing (#1)");
  ExpectText(5, y0 + 20, BLACK, "Coordinates:  (-300, 4000)");
  // The names come from the vocabulary functions, so the test checks placement and wording of the
  // labels, not the name tables.
  ExpectText(5, y0 + 30, BLACK, std::string("Type:         ") + GetThingName(3004));
  ExpectText(5, y0 + 40, BLACK, std::string("Angle:        ") + GetAngleName(45));
  ExpectText(5, y0 + 50, BLACK, std::string("Appears when: ") + GetWhenName(4));
  ClearScreen();
  y0 = ScrMaxY - 30;
  DisplayObjectInfo(OBJ_VERTEXES, 3);
  ExpectText(5, y0 + 5, YELLOW, "Selected Vertex (#3)");
  ExpectText(5, y0 + 20, BLACK, "Coordinates: (-7, 5)");
}

TEST_F(InfoPanelTest, OneSidedLineDef) {
  int y0 = ScrMaxY - 80;
  DisplayObjectInfo(OBJ_LINEDEFS, 0);
  ExpectText(5, y0 + 5, YELLOW, "Selected LineDef (#0)");
  ExpectText(5, y0 + 20, BLACK, std::string("Flags:  1    ") + GetLineDefFlagsName(1));
  ExpectText(5, y0 + 30, BLACK, std::string("Type:   0 ") + GetLineDefTypeName(0));
  ExpectText(5, y0 + 40, BLACK, "Sector tag:  0 (none)");
  ExpectText(5, y0 + 50, BLACK, "Vertexes:    (#0, #1)");
  ExpectText(5, y0 + 60, BLACK, "1st SideDef: #0");
  ExpectText(5, y0 + 70, BLACK, "2nd SideDef: #-1");
  ExpectText(160, y0 + 60, BLACK, "Length:");
  // The length is the distance from (0, 0) to (30, 40): the square root of 900 + 1600, which is
  // 50.
  ExpectText(170, y0 + 70, BLACK, "50");
  // Nothing is needed on a one-sided line: both lines grey.
  ExpectText(225, y0 + 5, YELLOW, "First SideDef (#0)");
  ExpectText(225, y0 + 20, BLACK, "Normal texture: STARTAN3", true);
  ExpectText(225, y0 + 30, DARKGRAY, "Upper texture:  -");
  ExpectText(225, y0 + 40, DARKGRAY, "Lower texture:  -");
  ExpectText(225, y0 + 50, BLACK, "Tex. X offset:  3");
  ExpectText(225, y0 + 60, BLACK, "Tex. Y offset:  -2");
  ExpectText(225, y0 + 70, BLACK, "Sector:         #0");
  ExpectText(465, y0 + 35, DARKGRAY, "(No second SideDef)");
}

TEST_F(InfoPanelTest, TwoSidedLineDefColoursItsTextures) {
  int y0 = ScrMaxY - 80;
  DisplayObjectInfo(OBJ_LINEDEFS, 1);
  ExpectText(5, y0 + 20, BLACK, std::string("Flags:  4    ") + GetLineDefFlagsName(4));
  ExpectText(5, y0 + 30, BLACK, std::string("Type:   1 ") + GetLineDefTypeName(1));
  ExpectText(5, y0 + 40, BLACK, "Sector tag:  5 (#2)");
  ExpectText(5, y0 + 70, BLACK, "2nd SideDef: #2");
  // Side 1 in sector 0 (0..128) against sector 1 (16..96): both needed; the
  // upper one is missing.
  ExpectText(225, y0 + 30, RED, "Upper texture:  -");
  // The lower texture is needed here too, but it is present, so it is black rather than red.
  ExpectText(225, y0 + 40, BLACK, "Lower texture:  STEP1");
  // Side 2 in sector 1: neither needed.
  ExpectText(445, y0 + 5, YELLOW, "Second SideDef (#2)");
  ExpectText(445, y0 + 30, DARKGRAY, "Upper texture:  ICKWALL2");
  ExpectText(445, y0 + 40, DARKGRAY, "Lower texture:  -");
  ExpectText(445, y0 + 70, BLACK, "Sector:         #1");

  // Sector 1 (16..96) against sector 3 (-8..200): nothing needed on the
  // first side, whatever its names; both needed and missing on the second.
  ClearScreen();
  DisplayObjectInfo(OBJ_LINEDEFS, 2);
  // No sector carries tag -4, so the line shows "(none)"; a negative tag is still matched when
  // some sector has it, as sector 3 and linedef 4 show with -3.
  ExpectText(5, y0 + 40, BLACK, "Sector tag:  -4 (none)");
  ExpectText(225, y0 + 30, DARKGRAY, "Upper texture:  ICKWALL2");
  ExpectText(225, y0 + 40, DARKGRAY, "Lower texture:  -");
  ExpectText(445, y0 + 30, RED, "Upper texture:  -");
  ExpectText(445, y0 + 40, RED, "Lower texture:  -");
}

TEST_F(InfoPanelTest, SectorPanelAndItsTagLine) {
  int y0 = ScrMaxY - 90;
  DisplayObjectInfo(OBJ_SECTORS, 0);
  ExpectText(5, y0 + 5, YELLOW, "Selected Sector (#0)");
  ExpectText(5, y0 + 20, BLACK, "Floor height:    0");
  ExpectText(5, y0 + 30, BLACK, "Ceiling height:  128");
  ExpectText(5, y0 + 40, BLACK, "Floor texture:   ABCDEFGH", true);  // 8 characters, whole
  ExpectText(5, y0 + 50, BLACK, "Ceiling texture: CEIL3_5");
  ExpectText(5, y0 + 60, BLACK, "Light level:     160");
  ExpectText(5, y0 + 70, BLACK, std::string("Type:   0        ") + GetSectorTypeName(0));
  ExpectText(5, y0 + 80, BLACK, "LineDef tag:     0 (none)");

  struct Case {
    int16_t tag;
    const char *line;
  } cases[] = {{666, "LineDef tag:     666 (#3)"},   {-3, "LineDef tag:     -3 (#4)"},
               {99, "LineDef tag:     99 (stairs?)"}, {999, "LineDef tag:     999 (stairs?)"},
               {7, "LineDef tag:     7 (none)"}};
  for (const Case &k : cases) {
    ClearScreen();
    // Sector 2's tag is changed in the shared level, so it is set back at the end of the test.
    Sectors[2].tag = k.tag;
    DisplayObjectInfo(OBJ_SECTORS, 2);
    ExpectText(5, y0 + 80, BLACK, k.line, false, 253);  // the longest run past the box
  }
  ClearScreen();
  int16_t saved = LineDefs[3].tag;
  // With linedef 3's tag cleared, no linedef carries 666 any more, and the panel shows
  // "(lower@end)" instead of a linedef number.
  LineDefs[3].tag = 0;
  Sectors[2].tag = 666;
  DisplayObjectInfo(OBJ_SECTORS, 2);
  // This text is 32 characters, so it would end at column 5 + 256 - 1 = 260; the comparison stops
  // at 253.
  ExpectText(5, y0 + 80, BLACK, "LineDef tag:     666 (lower@end)", false, 253);
  // Both restores are needed because the level is built once per suite: linedef 3 carries 666
  // again, and sector 2 gets back tag 5, which linedef 1 refers to.
  LineDefs[3].tag = saved;
  Sectors[2].tag = 5;
}

}  // namespace
