// Shared by the menu and dialog tests: a headless 640x480 16-colour screen
// driven by an input script given as text, and checks of text drawn on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/font.h"
#include "platform/mousedrv.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/vek2.h"

class ScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    unsetenv("VEK2_INPUT");
    if (GfxMode == 0) {
      VideoMode = 0;  // 16-colour VGA: colour numbers are the pixel values
      InitGfx();
    }
  }

  void SetUp() override {
    SetColor(BLACK);
    ClearScreen();
  }

  // The keyboard alone, with the events of the script.
  void Keys(const std::string &script) {
    ScriptLoadText(("nomouse\n" + script).c_str());
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 0);
  }

  // A mouse driver present (the pointer hidden once, as after a reset).
  void WithMouse(const std::string &script) {
    ScriptLoadText(script.c_str());
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
  }

  static int Pixel(int x, int y) { return ScreenGetPixel(x, y); }

  // The text lies at (x, y) in the colour: every pixel of its glyphs has the
  // colour and no other pixel of its character cells has it.
  static ::testing::AssertionResult TextAt(int x, int y, const std::string &text, int colour) {
    for (size_t i = 0; i < text.size(); i++) {
      const uint8_t *glyph = FontGlyph(static_cast<unsigned char>(text[i]));
      for (int row = 0; row < kFontHeight; row++) {
        for (int col = 0; col < kFontWidth; col++) {
          const int px = x + int(i) * kFontWidth + col, py = y + row;
          const bool on = glyph[row] & (0x80 >> col);
          if (on != (Pixel(px, py) == colour))
            return ::testing::AssertionFailure()
                   << "\"" << text << "\" in colour " << colour << " at (" << x << ", " << y
                   << "): pixel (" << px << ", " << py << ") is " << Pixel(px, py);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // A raised box: lit top and left edges, shadowed bottom and right edges,
  // grey face, and nothing of it just outside the corners.
  static ::testing::AssertionResult RaisedBoxAt(int x1, int y1, int x2, int y2) {
    if (Pixel(x1, y1) != WHITE || Pixel(x2, y1) != WHITE || Pixel(x1, y2) != WHITE ||
        Pixel(x2, y2) != DARKGRAY || Pixel(x2, y1 + 1) != DARKGRAY ||
        Pixel(x1 + 1, y2) != DARKGRAY || Pixel(x1 + 3, y2 - 3) != LIGHTGRAY ||
        Pixel(x1 - 1, y1) != BLACK || Pixel(x1, y1 - 1) != BLACK || Pixel(x2 + 1, y2) != BLACK ||
        Pixel(x2, y2 + 1) != BLACK)
      return ::testing::AssertionFailure() << "no raised box at (" << x1 << ", " << y1 << ")-("
                                           << x2 << ", " << y2 << ")";
    return ::testing::AssertionSuccess();
  }
};
