// The framebuffer, its drivers and modes, and the drawing primitives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/screen.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Each test starts with the headless driver open in SCR_VGA/SCR_VGAHI, which DriversAndModes shows
// to be 640x480 with colours up to 15; TearDown closes it so the next test opens from scratch.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overwrite flag of 1 replaces any value already in the environment, so these tests do not
    // depend on how they were launched.
    setenv("VEK2_VIDEO", "headless", 1);
    ScreenOpen(SCR_VGA, SCR_VGAHI);
    ASSERT_EQ(ScreenResult(), SCR_OK);
  }
  void TearDown() override { ScreenClose(); }

  // Every pixel that is not 0.
  static Pixels Lit() {
    // Scans every pixel up to ScreenMaxX/ScreenMaxY inclusive, 640x480 = 307200 reads in this
    // mode; a set of (x, y) makes comparisons independent of drawing order and lets tests count
    // lit pixels with size().
    Pixels p;
    for (int y = 0; y <= ScreenMaxY(); y++)
      for (int x = 0; x <= ScreenMaxX(); x++)
        if (ScreenGetPixel(x, y)) p.insert({x, y});
    return p;
  }
};

// Driver names are matched ignoring case ("vesa", "Vesa"); VESA accepts modes 0 to 5 and refuses
// 6, while VGA256 accepts only mode 0.
TEST_F(Screen, DriversAndModes) {
  struct Case {
    const char *driver;
    int mode;
    int result, width, height, maxColour;
  } cases[] = {
      {"VESA", 0, SCR_OK, 320, 200, 255},   {"vesa", 1, SCR_OK, 640, 400, 255},
      {"Vesa", 2, SCR_OK, 640, 480, 255},   {"VESA", 3, SCR_OK, 800, 600, 255},
      {"VESA", 4, SCR_OK, 1024, 768, 255},  {"VESA", 5, SCR_OK, 1280, 1024, 255},
      {"VESA", 6, SCR_INVALID_MODE, 0, 0, 0}, {"VGA256", 0, SCR_OK, 320, 200, 255},
      {"vga256", 1, SCR_INVALID_MODE, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + std::to_string(c.mode));
    // Each case starts from a closed screen, so one case's mode cannot leak into the next.
    ScreenClose();
    const int driver = ScreenInstallDriver(c.driver);
    // An installed driver gets a number above the built-in SCR_VGA.
    ASSERT_GT(driver, SCR_VGA);
    ScreenOpen(driver, c.mode);
    EXPECT_EQ(ScreenResult(), c.result);
    // A refused mode leaves the screen closed, so the size checks are skipped for it.
    EXPECT_EQ(ScreenIsOpen(), c.result == SCR_OK);
    if (c.result != SCR_OK) continue;
    EXPECT_EQ(ScreenMaxX(), c.width - 1);
    EXPECT_EQ(ScreenMaxY(), c.height - 1);
    EXPECT_EQ(ScreenMaxColour(), c.maxColour);
  }
  // After all the installs, the built-in driver still opens its own 640-wide, 16-colour mode.
  ScreenClose();
  ScreenOpen(SCR_VGA, SCR_VGAHI);
  EXPECT_EQ(ScreenResult(), SCR_OK);
  EXPECT_EQ(ScreenMaxX(), 639);
  EXPECT_EQ(ScreenMaxColour(), 15);

  // Any other name fails to install, and its number opens nothing.
  EXPECT_EQ(ScreenInstallDriver("SVGA256"), SCR_DRIVER_NOT_FOUND);
  // A failed install also sets the result, and the error text names the driver that was asked for.
  EXPECT_EQ(ScreenResult(), SCR_DRIVER_NOT_FOUND);
  EXPECT_STREQ(ScreenErrorText(SCR_DRIVER_NOT_FOUND), "Graphics driver not found (SVGA256)");
  // The error code used as a driver number is refused as an invalid driver.
  ScreenOpen(SCR_DRIVER_NOT_FOUND, 2);
  EXPECT_EQ(ScreenResult(), SCR_INVALID_DRIVER);
  EXPECT_EQ(ScreenResult(), SCR_OK);  // reading the result resets it
}

// Colour, write mode, line width, viewport and screen contents set before the close are all back
// to their defaults after reopening; the bar drawn before the close is gone, so Lit is empty.
TEST_F(Screen, OpenResetsTheDrawingState) {
  ScreenSetColor(3);
  ScreenSetWriteMode(SCR_XOR);
  ScreenSetLineWidth(SCR_THICK_WIDTH);
  ScreenSetViewport(10, 10, 20, 20, true);
  ScreenBar(0, 0, 5, 5);
  ScreenClose(true);
  ScreenOpen(SCR_VGA, SCR_VGAHI);
  EXPECT_EQ(ScreenGetColor(), 15);
  EXPECT_EQ(ScreenGetWriteMode(), SCR_COPY);
  EXPECT_EQ(ScreenGetLineWidth(), SCR_NORMAL_WIDTH);
  EXPECT_TRUE(Lit().empty());
  // (600, 400) is outside the old 10..20 viewport, so a viewport that survived the reopen would
  // clip or shift this pixel.
  ScreenPutPixel(600, 400, 2);  // no viewport left over
  EXPECT_EQ(ScreenGetPixel(600, 400), 2);
}

// The 768 bytes are 256 entries of three 6-bit components, each scaled as v * 255 / 63, so 21
// becomes 85 and 63 becomes 255.
TEST_F(Screen, PaletteIsSixBitAndScaledToEightBits) {
  uint8_t dac[768];
  ScreenGetPalette(dac);
  uint8_t rgb[3];
  ScreenColourRGB(14, rgb);  // yellow of the VGA palette
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 85);
  // Colour 1 uses bytes 3, 4 and 5, set to 67, 68 and 69; dropping the high bits leaves 3, 4, 5,
  // which scale to 12, 16 and 20 with integer division.
  for (int i = 0; i < 768; i++) dac[i] = uint8_t(i % 64 + 64);  // the high bits are dropped
  ScreenSetPalette(dac);
  ScreenColourRGB(1, rgb);
  EXPECT_EQ(rgb[0], 3 * 255 / 63);
  EXPECT_EQ(rgb[1], 4 * 255 / 63);
  EXPECT_EQ(rgb[2], 5 * 255 / 63);
}

// Values are masked to the 16 colours of this mode: 0x1E gives 14 and 0x13 gives 3.
TEST_F(Screen, ColoursAreMaskedToTheMode) {
  ScreenSetColor(0x1E);
  EXPECT_EQ(ScreenGetColor(), 14);
  ScreenPutPixel(1, 1, 0x13);
  EXPECT_EQ(ScreenGetPixel(1, 1), 3);
}

// The fixed seed makes the 200 random lines repeat on every run; a line lights one pixel per step
// along its longer axis, so (0, 0) to (10, 3) lights 11, and drawing it backwards must light the
// same set.
TEST_F(Screen, LinesHitBothEndsWhicheverWayDrawn) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, 639), y(0, 479);
  for (int i = 0; i < 200; i++) {
    const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
    ScreenClear();
    ScreenLine(x1, y1, x2, y2);
    const Pixels forward = Lit();
    EXPECT_EQ(forward.count({x1, y1}), 1u);
    EXPECT_EQ(forward.count({x2, y2}), 1u);
    EXPECT_EQ(forward.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
    ScreenClear();
    ScreenLine(x2, y2, x1, y1);
    EXPECT_EQ(Lit(), forward);
  }
}

TEST_F(Screen, ClippedLinesShowThePixelsOfTheWholeLine) {
  // Lines drawn through a viewport light exactly the pixels that the full
  // line lights inside it, and nothing outside.
  std::mt19937 rng(11);
  // The endpoints range far beyond both the screen and the viewport, so many lines enter and leave
  // the viewport or miss it entirely.
  std::uniform_int_distribution<int> x(-300, 940), y(-300, 780);
  const int vx1 = 100, vy1 = 80, vx2 = 400, vy2 = 300;
  for (int i = 0; i < 150; i++) {
    const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
    ScreenSetViewport(0, 0, 639, 479, true);
    ScreenClear();
    // Shifting by (200, 150) moves the viewport's area (100..400, 80..300) to (300..600,
    // 230..450), wholly on screen, so the full line's pixels there can be read and shifted back.
    ScreenLine(x1 + 200, y1 + 150, x2 + 200, y2 + 150);  // the whole line, shifted into view
    Pixels expected;
    for (auto [px, py] : Lit())
      if (px - 200 >= vx1 && px - 200 <= vx2 && py - 150 >= vy1 && py - 150 <= vy2) expected.insert({px - 200, py - 150});
    ScreenClear();
    ScreenSetViewport(vx1, vy1, vx2, vy2, true);
    // Drawing inside a viewport is relative to its top-left corner, so subtracting the corner puts
    // the line on the same absolute pixels.
    ScreenLine(x1 - vx1, y1 - vy1, x2 - vx1, y2 - vy1);
    // The full-screen viewport is restored before Lit so that it reads absolute coordinates;
    // ASSERT stops at the first wrong line and prints its endpoints.
    ScreenSetViewport(0, 0, 639, 479, true);
    ASSERT_EQ(Lit(), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// Endpoints of plus or minus 2000000000 differ by 4000000000, beyond a 32-bit int, yet the
// diagonal still lights exactly (0, 0) to (479, 479), 480 pixels limited by the screen's height.
TEST_F(Screen, FarAwayLinesAreClippedNotWrapped) {
  ScreenLine(-1000000, 240, 1000000, 240);
  Pixels lit = Lit();
  EXPECT_EQ(lit.size(), 640u);
  ScreenClear();
  ScreenLine(-2000000000, -2000000000, 2000000000, 2000000000);  // the diagonal through (0, 0)
  lit = Lit();
  EXPECT_EQ(lit.size(), 480u);
  EXPECT_EQ(lit.count({0, 0}), 1u);
  EXPECT_EQ(lit.count({479, 479}), 1u);
  ScreenClear();
  ScreenLine(-5000, -5000, -10, 20000);  // wholly left of the screen
  EXPECT_TRUE(Lit().empty());
}

// XOR applied twice with the same colour returns every pixel to the colour-5 background, for both
// line widths and for every primitive, including a circle of radius 0.
TEST_F(Screen, XorDrawingTwiceErases) {
  ScreenSetColor(5);
  ScreenBar(100, 100, 300, 300);
  auto background = Lit();
  ScreenSetWriteMode(SCR_XOR);
  ScreenSetColor(14);
  for (int width : {SCR_NORMAL_WIDTH, SCR_THICK_WIDTH}) {
    ScreenSetLineWidth(width);
    for (int pass = 0; pass < 2; pass++) {
      ScreenLine(50, 60, 350, 250);
      ScreenLine(200, 10, 210, 400);
      ScreenCircle(200, 200, 0);
      ScreenCircle(200, 200, 37);
      ScreenCircle(200, 200, 150);
      ScreenText(90, 95, "XOR text");
      ScreenPutPixel(5, 5, 9);
      ScreenBar(250, 250, 320, 330);
    }
    EXPECT_EQ(Lit(), background);
  }
  // One pass changes the pixels: XOR of 5 and 14.
  ScreenSetLineWidth(SCR_NORMAL_WIDTH);
  ScreenLine(150, 150, 160, 150);
  EXPECT_EQ(ScreenGetPixel(155, 150), 5 ^ 14);
}

// A thick line adds one pixel on each side across its longer axis: 10..30 is 21 columns of three
// rows (19 to 21), and 10..40 is 31 rows of three columns.
TEST_F(Screen, ThickLinesAreThreePixelsAcross) {
  ScreenSetLineWidth(SCR_THICK_WIDTH);
  ScreenLine(10, 20, 30, 22);  // mostly horizontal: three rows
  EXPECT_EQ(Lit().size(), 3u * 21u);
  EXPECT_NE(ScreenGetPixel(10, 19), 0);
  EXPECT_NE(ScreenGetPixel(10, 21), 0);
  ScreenClear();
  ScreenLine(50, 10, 52, 40);  // mostly vertical: three columns
  EXPECT_EQ(Lit().size(), 3u * 31u);
  EXPECT_NE(ScreenGetPixel(49, 10), 0);
  EXPECT_NE(ScreenGetPixel(51, 10), 0);
}

// For each radius the lit set has the circle's eightfold symmetry (mirrored in x, and x and y
// swapped) and every pixel lies within 0.75 of the radius; radius 0 lights only the centre.
TEST_F(Screen, CirclesAreSymmetricAndTouchTheirRadius) {
  for (int r : {0, 1, 2, 7, 50}) {
    ScreenClear();
    ScreenCircle(320, 240, r);
    const Pixels lit = Lit();
    EXPECT_EQ(lit.count({320 + r, 240}), 1u) << r;
    EXPECT_EQ(lit.count({320, 240 - r}), 1u) << r;
    for (auto [x, y] : lit) {
      const int dx = x - 320, dy = y - 240;
      EXPECT_EQ(lit.count({320 - dx, 240 + dy}), 1u);
      EXPECT_EQ(lit.count({320 + dy, 240 + dx}), 1u);
      EXPECT_NEAR(std::hypot(dx, dy), r, 0.75);
    }
  }
  ScreenClear();
  // A negative radius and a centre far off the screen both draw nothing.
  ScreenCircle(320, 240, -1);
  ScreenCircle(-100000, 240, 5);
  EXPECT_TRUE(Lit().empty());
}

// Corners are inclusive and may come in any order: 10..30 by 20..40 is 21 x 21 = 441 pixels; the
// second bar is clipped to 630..639 by 470..479, 10 x 10.
TEST_F(Screen, BarsIncludeTheirCornersAndClip) {
  ScreenSetColor(4);
  ScreenBar(30, 20, 10, 40);  // corners in any order
  const Pixels lit = Lit();
  EXPECT_EQ(lit.size(), 21u * 21u);
  EXPECT_EQ(lit.count({10, 20}), 1u);
  EXPECT_EQ(lit.count({30, 40}), 1u);
  ScreenClear();
  ScreenBar(630, 470, 700, 500);
  EXPECT_EQ(Lit().size(), 10u * 10u);
}

// Each character fills an 8x8 cell, row bytes read from the top and bit 0x80 as the leftmost
// column; only set bits are drawn, so "AB" stays within x 100..115 and y 50..57.
TEST_F(Screen, TextHasItsTopLeftAtThePoint) {
  ScreenSetColor(15);
  ScreenText(100, 50, "AB");
  for (int i = 0; i < 2; i++) {
    const uint8_t *glyph = FontGlyph(uint8_t('A' + i));
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < 8; col++)
        EXPECT_EQ(ScreenGetPixel(100 + 8 * i + col, 50 + row) != 0, (glyph[row] & (0x80 >> col)) != 0);
  }
  // Nothing drawn outside the two cells; the background is left alone.
  for (auto [x, y] : Lit()) {
    EXPECT_GE(x, 100);
    EXPECT_LT(x, 116);
    EXPECT_GE(y, 50);
    EXPECT_LT(y, 58);
  }
  // Clipped at the screen edge, a glyph at a time and a pixel at a time.
  ScreenClear();
  // Only the 4x4 corner of the cell at (636, 476) fits on the screen.
  ScreenText(636, 476, "W");
  EXPECT_FALSE(Lit().empty());
  for (auto [x, y] : Lit()) EXPECT_TRUE(x >= 636 && y >= 476);
}

// Space is the only glyph here that must be blank; 33 to 126 and the three extra codes must each
// draw something.
TEST(Font, HasTheGlyphsTheEditorShows) {
  auto empty = [](unsigned char c) {
    const uint8_t *g = FontGlyph(c);
    for (int i = 0; i < 8; i++)
      if (g[i]) return false;
    return true;
  };
  EXPECT_TRUE(empty(' '));
  for (int c = 33; c <= 126; c++) EXPECT_FALSE(empty(uint8_t(c))) << c;
  for (int c : {4, 248, 251}) EXPECT_FALSE(empty(uint8_t(c))) << c;
  // Distinct shapes for characters that are easily confused.
  for (auto [a, b] : std::vector<std::pair<char, char>>{{'0', 'O'}, {'1', 'l'}, {'I', 'l'}, {'5', 'S'}, {',', '.'}})
    EXPECT_NE(memcmp(FontGlyph(uint8_t(a)), FontGlyph(uint8_t(b)), 8), 0) << a << b;
}

// An image is a 4-byte header, width then height as little-endian 16-bit values, followed by one
// byte per pixel: 12 x 10 gives 124 bytes.
TEST_F(Screen, ImagesRoundTripAndClip) {
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 12; x++) ScreenPutPixel(20 + x, 30 + y, (x + y) % 16);
  std::vector<uint8_t> image(ScreenImageSize(20, 30, 31, 39));
  ASSERT_EQ(image.size(), 4u + 12u * 10u);
  ScreenGetImage(20, 30, 31, 39, image.data());
  EXPECT_EQ(image[0] | image[1] << 8, 12);
  EXPECT_EQ(image[2] | image[3] << 8, 10);
  ScreenPutImage(200, 100, image.data(), SCR_COPY);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 12; x++) EXPECT_EQ(ScreenGetPixel(200 + x, 100 + y), (x + y) % 16);
  // XOR with the same image turns each pixel x into x ^ x = 0.
  ScreenPutImage(200, 100, image.data(), SCR_XOR);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 12; x++) EXPECT_EQ(ScreenGetPixel(200 + x, 100 + y), 0);
  // Partly off the screen: only what fits is written.
  ScreenClear();
  // Put at y = -5, image rows 0..4 fall above the screen and rows 5..9 land on rows 0..4; columns
  // 0..5 land on 634..639, 30 pixels, all non-zero since (x + y) % 16 there runs from 5 to 14.
  ScreenPutImage(634, -5, image.data(), SCR_COPY);
  EXPECT_EQ(ScreenGetPixel(634, 0), 5 % 16);
  EXPECT_EQ(Lit().size(), 6u * 5u);  // rows 5 to 9, columns 0 to 5 of the image
}

TEST_F(Screen, ViewportMovesTheOriginAndClips) {
  // The viewport covers 100..163 by 50..113, 64 x 64 pixels; the oversized bar fills exactly that
  // and pixel (0, 0) lands on (100, 50).
  ScreenSetViewport(100, 50, 163, 113, true);
  ScreenSetColor(2);
  ScreenBar(-10, -10, 1000, 1000);
  ScreenPutPixel(0, 0, 3);
  ScreenSetViewport(0, 0, 639, 479, true);
  EXPECT_EQ(Lit().size(), 64u * 64u);
  EXPECT_EQ(ScreenGetPixel(100, 50), 3);
  EXPECT_EQ(ScreenGetPixel(163, 113), 2);
  EXPECT_EQ(ScreenGetPixel(164, 113), 0);
  // Without clipping only the origin moves.
  ScreenClear();
  // Without clipping the bar 0..100 starts at absolute x 600 and only the screen edge stops it, at
  // 639: 40 pixels.
  ScreenSetViewport(600, 0, 610, 10, false);
  ScreenBar(0, 0, 100, 0);
  ScreenSetViewport(0, 0, 639, 479, true);
  EXPECT_EQ(Lit().size(), 40u);
}

TEST_F(Screen, ClearFillsWithTheBackgroundAndMarksAChange) {
  // Taking the flag clears it, so this first call discards changes made before the test, and the
  // second take after the clear reports nothing.
  ScreenTakeChanged();
  ScreenSetBackground(1);
  ScreenClear();
  EXPECT_TRUE(ScreenTakeChanged());
  EXPECT_FALSE(ScreenTakeChanged());
  EXPECT_EQ(ScreenGetPixel(0, 0), 1);
  EXPECT_EQ(ScreenGetPixel(639, 479), 1);
}

}  // namespace
