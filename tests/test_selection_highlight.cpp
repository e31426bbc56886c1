// Highlighting on the framebuffer: the shape of each object's highlight, the
// tagged partners in light red, and XOR drawing that a second call erases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "gfx/gfx.h"
#include "platform/screen.h"
#include "tests/test_objects_level.h"
#include "vocab/things.h"

using namespace objtest;

namespace {

// 16-colour VGA, so colour numbers are the pixels' values; scale 1 with the
// map origin at the screen centre (319, 239).
class Highlight : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    setenv("VEK2_VIDEO", "headless", 1);
    VideoMode = 0;
    InitGfx();
    ASSERT_EQ(GfxMode, 2);
    Scale = 1.0f;
    OrigX = OrigY = 0;
  }
  void TearDown() override {
    TermGfx();
    VideoMode = 2;
    LevelTest::TearDown();
  }
  // The pixel of a map point.
  static int At(int x, int y) { return ScreenGetPixel(ScrCenterX + x, ScrCenterY - y); }
  static bool Blank() {
    for (int y = 0; y <= ScrMaxY; y++)
      for (int x = 0; x <= ScrMaxX; x++)
        if (ScreenGetPixel(x, y)) return false;
    return true;
  }
  // Draws the highlight, checks it, draws it again and checks that the
  // screen is blank again and the drawing state restored.
  void Twice(int16_t type, int16_t num, int16_t colour, const std::function<void()> &check) {
    ASSERT_TRUE(Blank());
    HighlightObject(type, num, colour);
    EXPECT_EQ(ScreenGetWriteMode(), SCR_COPY);
    EXPECT_EQ(ScreenGetLineWidth(), SCR_NORMAL_WIDTH);
    check();
    HighlightObject(type, num, colour);
    EXPECT_TRUE(Blank()) << "the second highlight erases the first";
  }
};

}  // namespace

TEST_F(Highlight, VertexSquareOf14Units) {
  AddVertex(40, 20);
  Twice(OBJ_VERTEXES, 0, YELLOW, [] {
    EXPECT_EQ(At(40 - 14, 20), YELLOW);
    EXPECT_EQ(At(40 + 14, 20), YELLOW);
    EXPECT_EQ(At(40, 20 + 14), YELLOW);
    EXPECT_EQ(At(40, 20 - 14), YELLOW);
    EXPECT_EQ(At(40 - 15, 20), 0);
    EXPECT_EQ(At(40, 20), 0);
  });
}

TEST_F(Highlight, ThingSquareAndFacingArrow) {
  AddThing(0, 0, 3004, 90);
  const int r = GetThingRadius(3004) * 3 / 2;
  Twice(OBJ_THINGS, 0, GREEN, [r] {
    EXPECT_EQ(At(-r, r / 2), GREEN);
    EXPECT_EQ(At(r, -r / 2), GREEN);
    EXPECT_EQ(At(r / 2, -r), GREEN);
    EXPECT_EQ(At(0, 25), GREEN);   // the arrow points north
    EXPECT_EQ(At(0, -25), 0);
    EXPECT_EQ(At(25, 0), 0);
  });
}

TEST_F(Highlight, LineDefVectorTickAndTaggedSectors) {
  // A linedef running east along y = 0, tag 5; a room tagged 5 to the north
  // and one tagged 6.
  AddSector(5);
  AddSector(6);
  AddLine(AddVertex(-60, 0), AddVertex(60, 0), -1, -1, 5);
  int16_t a = AddVertex(-40, 100), b = AddVertex(40, 100), c = AddVertex(-40, 150);
  AddLine(a, b, AddSide(0));
  AddLine(c, a, AddSide(1));
  Twice(OBJ_LINEDEFS, 0, YELLOW, [] {
    EXPECT_EQ(At(30, 0), YELLOW);
    EXPECT_EQ(At(30, 1), YELLOW);  // three pixels wide
    EXPECT_EQ(At(30, -1), YELLOW);
    EXPECT_EQ(At(0, -20), YELLOW);  // the tick towards the right side, south
    EXPECT_EQ(At(1, -20), 0);       // one pixel wide
    EXPECT_EQ(At(0, 20), 0);
    EXPECT_EQ(At(20, 100), LIGHTRED);  // the tagged sector's line
    EXPECT_EQ(At(20, 101), LIGHTRED);  // drawn thick
    EXPECT_EQ(At(-40, 130), 0);        // the sector tagged 6 stays dark
  });
  // Partners drawn in light red look for no partners of their own, and tag 0
  // has none.
  Twice(OBJ_LINEDEFS, 0, LIGHTRED, [] { EXPECT_EQ(At(20, 100), 0); });
  LineDefs[0].tag = 0;
  Sectors[0].tag = 0;
  Twice(OBJ_LINEDEFS, 0, YELLOW, [] { EXPECT_EQ(At(20, 100), 0); });
}

TEST_F(Highlight, SectorOutlineAndTaggedLineDefs) {
  int16_t sec = AddRoom({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, 7);
  int16_t other = AddSector();
  AddLine(AddVertex(-100, -50), AddVertex(100, -50), -1, -1, 7);  // triggers the room
  AddLine(AddVertex(-100, -90), AddVertex(100, -90), -1, -1, 8);
  AddLine(AddVertex(200, 0), AddVertex(200, 64), -1, AddSide(other));
  Twice(OBJ_SECTORS, sec, YELLOW, [] {
    EXPECT_EQ(At(0, 32), YELLOW);
    EXPECT_EQ(At(1, 32), YELLOW);  // thick
    EXPECT_EQ(At(64, 32), YELLOW);
    EXPECT_EQ(At(32, 64), YELLOW);
    EXPECT_EQ(At(32, 0), YELLOW);
    EXPECT_EQ(At(-80, -50), LIGHTRED);  // the tagged linedef
    EXPECT_EQ(At(-80, -90), 0);
    EXPECT_EQ(At(200, 32), 0);          // another sector's line
  });
  Twice(OBJ_SECTORS, other, GREEN, [] {
    EXPECT_EQ(At(200, 32), GREEN);  // a line that has the sector on its second side
    EXPECT_EQ(At(-80, -50), 0);     // untagged: no partners
  });
}

TEST_F(Highlight, SelectionInGreenAndOtherTypes) {
  AddVertex(-100, 0);
  AddVertex(100, 0);
  SelPtr list = MakeList({1, 0});
  HighlightSelection(OBJ_VERTEXES, list);
  EXPECT_EQ(At(-114, 0), GREEN);
  EXPECT_EQ(At(86, 0), GREEN);
  HighlightSelection(OBJ_VERTEXES, list);
  EXPECT_TRUE(Blank());
  ForgetSelection(&list);
  HighlightObject(OBJ_SIDEDEFS, 0, YELLOW);
  HighlightObject(OBJ_NODES, 0, YELLOW);
  EXPECT_TRUE(Blank());
}
