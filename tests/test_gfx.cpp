// The graphics layer: modes and their fallbacks, colours and the palette, the
// view transform, boxes, the meter, the text cursor, the pointer, geometry,
// and the mouse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/objects.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/mousedrv.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/childtest.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

using namespace testutil;

namespace {

// The choice of driver is made once per process, so each case of it runs in
// a child process of its own (InChild).

// A master directory holding one PLAYPAL lump of 14 palettes; component k of
// palette n is (n * 16 + k) modulo 256.
struct Playpal {
  WadFileInfo wad{};
  MasterDirEntry entry{};
  std::string path;
  Playpal() {
    Bytes pal;
    for (int n = 0; n < 14; n++)
      for (int k = 0; k < 768; k++) pal.push_back(uint8_t(n * 16 + k));
    path = MakeTempDir("playpal") + "/PAL.WAD";
    WadBuilder().Add("PLAYPAL", pal).Write(path, "IWAD");
    wad.fileName = const_cast<char *>(path.c_str());
    wad.stream = fopen(path.c_str(), "rb");
    entry.wadFile = &wad;
    entry.entry.start = 12;
    entry.entry.size = int32_t(pal.size());
    memcpy(entry.entry.name, "PLAYPAL", 7);
    MasterDir = &entry;
  }
  ~Playpal() {
    MasterDir = nullptr;
    fclose(wad.stream);
  }
};

uint8_t Dac(int index, int component) {
  uint8_t dac[768];
  ScreenGetPalette(dac);
  return dac[index * 3 + component];
}

// Editor mode: 16-colour VGA, so that colour numbers are palette indices.
class Gfx : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VEK2_VIDEO", "headless", 1);
    VideoMode = 0;
    InitGfx();
    ASSERT_EQ(GfxMode, 2);
  }
  void TearDown() override {
    TermGfx();
    VideoMode = 2;
  }
  static std::set<std::pair<int, int>> Lit() {
    std::set<std::pair<int, int>> p;
    for (int y = 0; y <= ScrMaxY; y++)
      for (int x = 0; x <= ScrMaxX; x++)
        if (ScreenGetPixel(x, y)) p.insert({x, y});
    return p;
  }
};

// ---- Modes -------------------------------------------------------------------------

TEST(GfxModes, DefaultsGiveThe256ColourModeWithTheGamePalette) {
  InChild([] {
    Playpal playpal;
    ::testing::internal::CaptureStdout();
    InitGfx();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Switching to graphics mode...\n");
    EXPECT_EQ(GfxMode, -2);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_EQ(ScrMaxY, 479);
    EXPECT_EQ(ScrCenterX, 319);
    EXPECT_EQ(ScrCenterY, 239);
    EXPECT_EQ(ScreenMaxColour(), 255);
    EXPECT_EQ(Dac(0, 0), 0 / 4);
    EXPECT_EQ(Dac(1, 2), 5 / 4);
    EXPECT_EQ(Dac(85, 0), 255 / 4);
  });
}

TEST(GfxModes, FailingDriversFallBackToVga) {
  struct Case {
    int videoMode;
    const char *driver;
  } cases[] = {{0, "VESA"}, {-3, "VESA"}, {6, "VESA"}, {2, "SVGA"}, {2, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.videoMode) + " " + c.driver);
    InChild([&] {
      Playpal playpal;
      VideoMode = int16_t(c.videoMode);
      BGIDriver = const_cast<char *>(c.driver);
      InitGfx();
      // 16 colours, and the palette of VGA left alone.
      EXPECT_EQ(GfxMode, 2);
      EXPECT_EQ(ScrMaxX, 639);
      EXPECT_EQ(ScreenMaxColour(), 15);
      EXPECT_EQ(Dac(1, 2), 42);
    });
  }
  InChild([] {
    VideoMode = 5;
    InitGfx();
    EXPECT_EQ(GfxMode, -5);
    EXPECT_EQ(ScrMaxX, 1279);
    EXPECT_EQ(ScrMaxY, 1023);
    EXPECT_EQ(ScrCenterY, 511);
  });
}

TEST(GfxModes, LaterInitsReuseTheFirstChoice) {
  InChild([] {
    InitGfx();
    TermGfx();
    EXPECT_EQ(GfxMode, 0);
    EXPECT_FALSE(ScreenIsOpen());
    VideoMode = 0;  // too late to matter
    InitGfx();
    EXPECT_EQ(GfxMode, -2);
    EXPECT_EQ(ScreenMaxColour(), 255);
  });
}

TEST(GfxModes, PreviewModeComesAndGoes) {
  InChild([] {
    Playpal playpal;
    VideoMode = 0;
    InitGfx();
    UseMouse = 1;
    CheckMouseDriver();
    ShowMousePointer();
    EXPECT_EQ(SwitchToVGA256(), 1);
    EXPECT_EQ(GfxMode, -1);
    EXPECT_EQ(ScrMaxX, 319);
    EXPECT_EQ(ScrMaxY, 199);
    EXPECT_EQ(ScrCenterX, 159);
    EXPECT_EQ(Dac(1, 2), 5 / 4);
    EXPECT_EQ(SwitchToVGA16(), 1);
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_EQ(ScrCenterY, 239);
    EXPECT_EQ(SwitchToVGA16(), 0);
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(MouseDriverVisibility(), 0);
  });
}

TEST(GfxModes, PreviewSwitchesLeaveA256ColourEditorAlone) {
  InChild([] {
    InitGfx();
    EXPECT_EQ(SwitchToVGA256(), 0);
    EXPECT_EQ(SwitchToVGA16(), 0);
    EXPECT_EQ(GfxMode, -2);
    EXPECT_EQ(ScrMaxX, 639);
  });
  InChild([] {
    EXPECT_EQ(SwitchToVGA256(), 0);
    EXPECT_EQ(SwitchToVGA16(), 0);
    EXPECT_EQ(GfxMode, 0);
  });
}

TEST(GfxModes, MissingPreviewDriverIsTriedOnce) {
  InChild([] {
    VideoMode = 0;
    InitGfx();
    ScreenSetDriverMissing("VGA256", true);
    EXPECT_EQ(SwitchToVGA256(), 0);
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(ScrMaxX, 639);
    EXPECT_TRUE(ScreenIsOpen());
    ScreenSetDriverMissing("VGA256", false);
    EXPECT_EQ(SwitchToVGA256(), 0);
    EXPECT_EQ(GfxMode, 2);
  });
}

TEST(GfxModes, NoDisplayAtAllIsFatal) {
  EXPECT_FATAL(
      {
        VideoMode = 0;
        ScreenSetDriverMissing("VGA", true);
        InitGfx();
      },
      "graphics error: Invalid graphics driver");
}

TEST(GfxModes, TermGfxInTextModeDoesNothing) {
  GfxMode = 0;
  TermGfx();
  EXPECT_EQ(GfxMode, 0);
}

// ---- Colours and palette -----------------------------------------------------------

TEST(GfxColours, TranslationToTheGamePalette) {
  const int expected[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};
  for (int16_t mode : {int16_t(-1), int16_t(-2), int16_t(-5)}) {
    GfxMode = mode;
    for (int c = 0; c < 16; c++) EXPECT_EQ(TranslateToDoomColor(c), expected[c]) << c;
    EXPECT_EQ(TranslateToDoomColor(16), 16);
    EXPECT_EQ(TranslateToDoomColor(-1), -1);
  }
  for (int16_t mode : {int16_t(0), int16_t(2)}) {
    GfxMode = mode;
    for (int c : {0, 7, 15, 16, 200}) EXPECT_EQ(TranslateToDoomColor(c), c);
  }
  GfxMode = 0;
}

TEST_F(Gfx, SetDoomPaletteLoadsTheNthPalette) {
  Playpal playpal;
  SetDoomPalette(3);
  EXPECT_EQ(Dac(0, 0), 48 / 4);
  EXPECT_EQ(Dac(0, 1), 49 / 4);
  EXPECT_EQ(Dac(255, 2), uint8_t(48 + 767) / 4);
  SetDoomPalette(13);
  EXPECT_EQ(Dac(0, 0), 208 / 4);
  uint8_t before[768], after[768];
  ScreenGetPalette(before);
  SetDoomPalette(14);
  SetDoomPalette(-1);
  ScreenGetPalette(after);
  EXPECT_EQ(memcmp(before, after, 768), 0);
}

TEST_F(Gfx, SetDoomPaletteWithoutThatPaletteChangesNothing) {
  MasterDir = nullptr;
  SetDoomPalette(0);
  EXPECT_EQ(Dac(1, 2), 42);
  Playpal playpal;
  playpal.entry.entry.size = 2 * 768;  // two palettes only
  SetDoomPalette(2);
  EXPECT_EQ(Dac(1, 2), 42);
  SetDoomPalette(1);
  EXPECT_EQ(Dac(0, 0), 16 / 4);
}

// ---- Drawing -------------------------------------------------------------------------

TEST_F(Gfx, ViewTransform) {
  struct Case {
    float scale;
    int16_t origX, origY, x, y;
    int sx, sy;
  } cases[] = {
      {1.0f, 0, 0, 0, 0, 319, 239},          // the origin at the centre
      {1.0f, 0, 0, 100, 50, 419, 189},       // map y grows upward
      {0.5f, 0, 0, -3, 3, 318, 238},         // -1.5 truncates toward zero
      {0.125f, 1000, -1000, 1800, -1800, 419, 339},
      {0.01f, -30000, 0, 30000, 0, 264, 239},  // the difference wraps in 16 bits: -5536
  };
  for (const Case &c : cases) {
    Scale = c.scale, OrigX = c.origX, OrigY = c.origY;
    ClearScreen();
    SetColor(WHITE);
    DrawMapLine(c.x, c.y, c.x, c.y);
    const auto lit = Lit();
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(*lit.begin(), std::make_pair(c.sx, c.sy)) << c.x << "," << c.y;
  }
  // A point far off the screen at a large scale stays off it.
  Scale = 4, OrigX = 0, OrigY = 0;
  ClearScreen();
  DrawMapLine(0, 0, 30000, 0);
  EXPECT_EQ(Lit().size(), 321u);  // columns 319 to 639
  ClearScreen();
  Scale = 2;
  DrawMapCircle(0, 0, 10);
  EXPECT_NE(ScreenGetPixel(339, 239), 0);
  EXPECT_NE(ScreenGetPixel(319, 219), 0);
}

TEST_F(Gfx, VectorsAndArrows) {
  Scale = 1, OrigX = 0, OrigY = 0;
  SetColor(WHITE);
  // Ends on the same pixel: a point and no head.
  DrawMapVector(10, 10, 10, 10);
  EXPECT_EQ(Lit().size(), 1u);
  ClearScreen();
  // Pointing east: the head strokes start 16 pixels back and 8 to each side.
  DrawMapVector(-100, 0, 0, 0);
  EXPECT_NE(ScreenGetPixel(319 - 16, 239 - 8), 0);
  EXPECT_NE(ScreenGetPixel(319 - 16, 239 + 8), 0);
  EXPECT_NE(ScreenGetPixel(219, 239), 0);
  ClearScreen();
  // An arrow at angle 16384 (north) is a 50-unit vector upward.
  DrawMapArrow(0, 0, 16384);
  EXPECT_NE(ScreenGetPixel(319, 239 - 50), 0);
  EXPECT_EQ(ScreenGetPixel(319, 239 - 51), 0);
  EXPECT_NE(ScreenGetPixel(319 - 8, 239 - 34), 0);
}

TEST_F(Gfx, Box3DBevelsAt20And21Pixels) {
  struct Probe {
    int dx, dy, colour;
  };
  // Offsets from (x1, y1) for a box of size 20 and one of size 21.
  const Probe thin[] = {{0, 0, 15},  {20, 0, 15}, {0, 20, 15}, {20, 20, 8}, {1, 1, 7},
                        {19, 19, 7}, {20, 5, 8},  {5, 20, 8},  {5, 0, 15},  {0, 5, 15}};
  const Probe thick[] = {{0, 0, 15},  {21, 0, 15},  {0, 21, 15}, {21, 21, 8}, {1, 1, 15}, {20, 1, 15},
                         {1, 20, 15}, {20, 20, 8},  {20, 5, 8},  {5, 20, 8},  {2, 2, 7},  {19, 19, 7}};
  DrawScreenBox3D(100, 100, 120, 120);
  for (const Probe &p : thin) EXPECT_EQ(ScreenGetPixel(100 + p.dx, 100 + p.dy), p.colour) << p.dx << "," << p.dy;
  EXPECT_EQ(ScreenGetColor(), BLACK);
  DrawScreenBox3D(200, 100, 221, 121);
  for (const Probe &p : thick) EXPECT_EQ(ScreenGetPixel(200 + p.dx, 100 + p.dy), p.colour) << p.dx << "," << p.dy;
  // Wide but only 20 high: still one bevel.
  DrawScreenBox3D(300, 100, 400, 120);
  EXPECT_EQ(ScreenGetPixel(301, 101), 7);
  // Sunken: a black face, the edges the other way round, white left as the colour.
  DrawScreenBoxHollow(200, 200, 221, 221);
  EXPECT_EQ(ScreenGetPixel(200, 200), 8);
  EXPECT_EQ(ScreenGetPixel(221, 221), 15);
  EXPECT_EQ(ScreenGetPixel(201, 201), 8);
  EXPECT_EQ(ScreenGetPixel(220, 220), 15);
  EXPECT_EQ(ScreenGetPixel(210, 210), 0);
  EXPECT_EQ(ScreenGetColor(), WHITE);
}

TEST_F(Gfx, MeterIsClamped) {
  struct Case {
    float fraction;
    int lastGreen;  // column; the rest up to 101 is black
  } cases[] = {{-0.5f, 1}, {0.0f, 1}, {0.5f, 51}, {0.999f, 100}, {1.0f, 101}, {7.0f, 101}};
  for (const Case &c : cases) {
    SetColor(WHITE);
    DrawScreenBox(0, 0, 102, 10);
    DrawScreenMeter(0, 0, 102, 10, c.fraction);
    for (int x = 1; x <= 101; x++) ASSERT_EQ(ScreenGetPixel(x, 5), x <= c.lastGreen ? 10 : 0) << c.fraction << " " << x;
    EXPECT_EQ(ScreenGetPixel(0, 5), 15);  // the frame is not drawn
    EXPECT_EQ(ScreenGetPixel(102, 5), 15);
    EXPECT_EQ(ScreenGetPixel(50, 0), 15);
  }
}

TEST_F(Gfx, TextCursorContinuesBelow) {
  // Where each call put its text: the top-left of what it lit.
  auto drawnAt = [&](int16_t x, int16_t y) {
    ClearScreen();
    SetColor(WHITE);
    DrawScreenText(x, y, "%s", "|");  // the bar fills its cell's rows 0 to 6
    const auto lit = Lit();
    int minX = 9999, minY = 9999;
    for (auto [px, py] : lit) minX = std::min(minX, px), minY = std::min(minY, py);
    return std::make_pair(minX - 3, minY);
  };
  EXPECT_EQ(drawnAt(100, 50), std::make_pair(100, 50));
  EXPECT_EQ(drawnAt(-1, -1), std::make_pair(100, 60));
  EXPECT_EQ(drawnAt(-1, -1), std::make_pair(100, 70));
  EXPECT_EQ(drawnAt(-1, -1), std::make_pair(100, 80));
  EXPECT_EQ(drawnAt(30, -1), std::make_pair(30, 90));
  EXPECT_EQ(drawnAt(-1, 200), std::make_pair(30, 200));
  // The text is formatted.
  ClearScreen();
  DrawScreenText(0, 300, "%d-%s", 42, "x");
  const auto formatted = Lit();
  ClearScreen();
  ScreenText(0, 300, "42-x");
  EXPECT_EQ(Lit(), formatted);
}

TEST_F(Gfx, PointerDrawnTwiceErasesItself) {
  SetColor(LIGHTGRAY);
  DrawScreenBox(0, 0, 639, 479);
  auto frame = [] { return std::vector<uint8_t>(ScreenPixels(), ScreenPixels() + 640 * 480); };
  const auto before = frame();
  PointerX = 320, PointerY = 240, Scale = 0.25f;
  DrawPointer(0);
  EXPECT_EQ(ScreenGetPixel(305, 227), 7 ^ 14);  // an end of the yellow X
  EXPECT_EQ(ScreenGetPixel(335, 227), 7 ^ 14);
  EXPECT_EQ(ScreenGetWriteMode(), SCR_COPY);
  DrawPointer(0);
  EXPECT_EQ(frame(), before);
  DrawPointer(1);
  EXPECT_EQ(ScreenGetPixel(320 - 256, 240), 7 ^ 5);  // an end of the cross
  EXPECT_EQ(ScreenGetPixel(320, 240 + 200), 7 ^ 5);
  EXPECT_EQ(ScreenGetPixel(320 + 45, 240 + 5), 7);    // between the circles
  DrawPointer(1);
  EXPECT_EQ(frame(), before);
}

// ---- Geometry -------------------------------------------------------------------------

TEST(GfxGeometry, ComputeAngle) {
  struct Case {
    int16_t dx, dy, angle;
  } cases[] = {{1, 0, 0},           {0, 1, 16384},  {-1, 0, -32768}, {0, -1, -16383}, {1, 1, 8192},
               {0, 0, 0},           {-1, -1, -24575}, {1, -1, -8191}, {-1, 1, 24576},  {1000, 1, 10},
               {32767, -32768, -8191}};
  for (const Case &c : cases) EXPECT_EQ(ComputeAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(GfxGeometry, ComputeDist) {
  struct Case {
    int16_t dx, dy, dist;
  } cases[] = {{3, 4, 5}, {-3, -4, 5}, {1, 1, 1}, {2, 3, 4}, {0, 0, 0}, {32767, 32767, int16_t(46340 - 65536)}};
  for (const Case &c : cases) EXPECT_EQ(ComputeDist(c.dx, c.dy), c.dist) << c.dx << "," << c.dy;
}

TEST(GfxGeometry, RotateAndScaleCoords) {
  struct Case {
    int16_t x, y;
    double angle, factor;
    int16_t ex, ey;
  } cases[] = {
      {100, 0, M_PI / 2, 1, 0, 100}, {10, 20, 0, 2, 20, 40}, {0, 0, 1.0, 3, 0, 0},
      {-10, 0, 0, 1, -9, 0},  // rounding adds 0.5 and truncates toward zero
      {100, 100, M_PI, 0.5, -49, -49},
  };
  for (const Case &c : cases) {
    int16_t x = c.x, y = c.y;
    RotateAndScaleCoords(&x, &y, c.angle, c.factor);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }
}

TEST(GfxGeometry, PolygonVerticesStartEastAndTurnLeft) {
  const int16_t before = NumVertexes;
  InsertPolygonVertices(1000, 2000, 6, 400);
  ASSERT_EQ(NumVertexes, before + 6);
  const Vertex *v = Vertexes + before;
  EXPECT_GT(v[0].x, 1350);
  EXPECT_NEAR(v[0].y, 2000, 8);
  EXPECT_GT(v[1].y, 2300);  // 60 degrees on, counter-clockwise
  EXPECT_GT(v[1].x, 1000);
  EXPECT_LT(v[3].x, 650);
  EXPECT_LT(v[5].y, 1700);
  InsertPolygonVertices(0, 0, 0, 100);
  EXPECT_EQ(NumVertexes, before + 6);
}

// ---- Mouse -------------------------------------------------------------------------------

TEST_F(Gfx, MouseDriverFromTheScript) {
  ScriptLoadText("mouse 100 200\nmouse 700 -5 5\nkey q\n");
  CheckMouseDriver();
  ASSERT_EQ(UseMouse, 1);
  int16_t x = -1, y = -1, b = -1;
  GetMouseCoords(&x, &y, &b);  // after the reset: the centre, no buttons
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(b, 0);
  GetMouseCoords(&x, &y, &b);  // confined to the screen
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(b, 5);
  GetMouseCoords(nullptr, nullptr, nullptr);  // the key line is not a mouse line
  SetMouseCoords(20, 30);
  GetMouseCoords(&x, &y, nullptr);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  ScriptLoadText(nullptr);
}

TEST_F(Gfx, MouseResetsToTheCentreAndLimits) {
  ScriptLoadText("key q\n");
  CheckMouseDriver();
  int16_t x, y, b;
  GetMouseCoords(&x, &y, &b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  SetMouseCoords(-50, 5000);
  ResetMouseLimits();
  GetMouseCoords(&x, &y, &b);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 479);
  ScriptLoadText(nullptr);
}

TEST_F(Gfx, NoMouseLineMeansNoDriver) {
  ScriptLoadText("nomouse\nkey q\n");
  UseMouse = 1;
  CheckMouseDriver();
  EXPECT_EQ(UseMouse, 0);
  ScriptLoadText(nullptr);
}

TEST_F(Gfx, PointerVisibilityNests) {
  ScriptLoadText("key q\n");
  CheckMouseDriver();
  EXPECT_EQ(MouseDriverVisibility(), -1);  // hidden after a reset
  ShowMousePointer();
  EXPECT_EQ(MouseDriverVisibility(), 0);
  ShowMousePointer();  // already shown: stays at 0
  EXPECT_EQ(MouseDriverVisibility(), 0);
  HideMousePointer();
  HideMousePointer();
  ShowMousePointer();
  EXPECT_EQ(MouseDriverVisibility(), -1);  // still hidden until the outer show
  ShowMousePointer();
  EXPECT_EQ(MouseDriverVisibility(), 0);
  ScriptLoadText(nullptr);
}

}  // namespace
