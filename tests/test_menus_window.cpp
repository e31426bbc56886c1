// A menu and a dialog in the SDL window (SDL's offscreen video driver): the
// window's keys reach them, and the window shows what they draw.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/menus_fixture.h"
#include "ui/menus.h"

namespace {

class MenuWindow : public ScreenTest {
 protected:
  static void SetUpTestSuite() {
    unsetenv("VEK2_VIDEO");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless another driver is asked for
    setenv("VEK2_SCALE", "2", 1);
  }
  void SetUp() override {
    ScreenOpen(SCR_VGA, SCR_VGAHI);
    if (ScreenResult() != SCR_OK) GTEST_SKIP() << "no offscreen video: " << VideoErrorText();
    ASSERT_TRUE(VideoHasWindow());
    GfxMode = 2, ScrMaxX = 639, ScrMaxY = 479;
    CheckMouseDriver();  // the pointer rests in the middle of the screen, no button down
    ASSERT_EQ(UseMouse, 1);
    while (KeyWaiting()) ReadKey();
  }
  void TearDown() override {
    ScreenClose();
    GfxMode = 0;
    UseMouse = 0;
  }

  // A key pressed and released, with the text it types, if any.
  static void Press(SDL_Scancode sc, const char *text = nullptr) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
    if (text) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      snprintf(t.text.text, sizeof t.text.text, "%s", text);
      SDL_PushEvent(&t);
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  }

  // Every pixel of the rectangle is shown in the window, twice the size.
  static ::testing::AssertionResult ShownInWindow(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    VideoPresent();
    if (!VideoReadWindow(rgb, &w, &h)) return ::testing::AssertionFailure() << "no read-back";
    for (int y = y1; y <= y2; y++) {
      for (int x = x1; x <= x2; x++) {
        uint8_t want[3];
        ScreenColourRGB(Pixel(x, y), want);
        const uint8_t *got = &rgb[(size_t(2 * y) * size_t(w) + size_t(2 * x)) * 3];
        if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(MenuWindow, PullDownMenuByKeys) {
  Press(SDL_SCANCODE_DOWN);
  Press(SDL_SCANCODE_DOWN);
  Press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(PullDownMenu(ScrMaxX, 20, "Open level", 111, 'O', 1, "Save", 222, 'S', 1,
                         "Save as...", 333, 'A', 6, "Quit", -1, 'Q', -1, nullptr),
            333);
  EXPECT_TRUE(RaisedBoxAt(540, 20, 639, 72));
  EXPECT_TRUE(TextAt(550, 48, "Save as...", WHITE));
  EXPECT_TRUE(ShownInWindow(540, 20, 639, 72));

  Press(SDL_SCANCODE_S, "s");
  EXPECT_EQ(PullDownMenu(ScrMaxX, 20, "Open level", 111, 'O', 1, "Save", 222, 'S', 1, nullptr),
            222);
}

TEST_F(MenuWindow, FileNameTyped) {
  Press(SDL_SCANCODE_M, "m");
  Press(SDL_SCANCODE_A, "a");
  Press(SDL_SCANCODE_P, "p");
  Press(SDL_SCANCODE_1, "1");
  Press(SDL_SCANCODE_BACKSPACE);
  Press(SDL_SCANCODE_2, "2");
  Press(SDL_SCANCODE_RETURN);
  char path[80] = "MAP01.WAD";
  InputFileName(10, 10, "Save as:", 79, path);
  EXPECT_STREQ(path, "MAP2");
  EXPECT_TRUE(TextAt(23, 41, "MAP2", WHITE));
  EXPECT_TRUE(ShownInWindow(10, 10, 196, 60));
}

}  // namespace
