// The window back end, run on SDL's offscreen video driver: key events become
// BIOS key codes and shift states, the mouse is mapped into the framebuffer,
// and the screen is shown scaled by a whole factor and letterboxed.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace {

// ---- Geometry of the window -----------------------------------------------------------

TEST(WindowGeometry, ScaleFactor) {
  struct Case {
    int deskW, deskH, w, h;
    const char *setting;
    int scale;
  } cases[] = {
      {1920, 1040, 640, 480, nullptr, 2}, {2560, 1400, 640, 480, nullptr, 2}, {3840, 2100, 640, 480, nullptr, 4},
      {1920, 1040, 320, 200, nullptr, 5}, {800, 600, 640, 480, nullptr, 1},   {600, 400, 640, 480, nullptr, 1},
      {1920, 1040, 640, 480, "3", 3},     {1920, 1040, 640, 480, "0", 2},     {1920, 1040, 640, 480, "x", 2},
      {1920, 1040, 640, 480, "17", 2},    {1920, 1040, 640, 480, "2x", 2},    {1920, 1040, 640, 480, "", 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChooseWindowScale(c.deskW, c.deskH, c.w, c.h, c.setting), c.scale)
        << c.deskW << "x" << c.deskH << " " << (c.setting ? c.setting : "-");
}

TEST(WindowGeometry, Letterbox) {
  struct Case {
    int winW, winH, w, h;
    VideoRect r;
  } cases[] = {
      {1280, 960, 640, 480, {0, 0, 1280, 960}},      // exactly twice
      {1400, 1000, 640, 480, {60, 20, 1280, 960}},   // bars around a whole factor
      {1919, 700, 640, 480, {639, 110, 640, 480}},   // limited by the height
      {1300, 1500, 640, 480, {10, 270, 1280, 960}},  // limited by the width
      {500, 480, 640, 480, {0, 52, 500, 375}},       // smaller than the screen: shrunk, same shape
      {640, 300, 640, 480, {120, 0, 400, 300}},
      {1000, 1000, 320, 200, {20, 200, 960, 600}},
  };
  for (const Case &c : cases) {
    const VideoRect r = LetterboxRect(c.winW, c.winH, c.w, c.h);
    EXPECT_EQ(r.x, c.r.x) << c.winW << "x" << c.winH;
    EXPECT_EQ(r.y, c.r.y) << c.winW << "x" << c.winH;
    EXPECT_EQ(r.w, c.r.w) << c.winW << "x" << c.winH;
    EXPECT_EQ(r.h, c.r.h) << c.winW << "x" << c.winH;
  }
}

TEST(WindowGeometry, PointsOfTheWindowAndTheScreen) {
  const VideoRect r{60, 20, 1280, 960};  // 640x480 at twice the size
  int sx, sy;
  WindowToScreen(r, 640, 480, 60, 20, &sx, &sy);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  WindowToScreen(r, 640, 480, 61, 21, &sx, &sy);
  EXPECT_EQ(sx, 0);
  WindowToScreen(r, 640, 480, 62, 23, &sx, &sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
  WindowToScreen(r, 640, 480, 5, 3, &sx, &sy);  // in the bars: clamped
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  WindowToScreen(r, 640, 480, 1399, 999, &sx, &sy);
  EXPECT_EQ(sx, 639);
  EXPECT_EQ(sy, 479);
  int wx, wy;
  for (int p : {0, 1, 100, 639}) {
    ScreenToWindow(r, 640, 480, p, p * 479 / 639, &wx, &wy);
    WindowToScreen(r, 640, 480, wx, wy, &sx, &sy);
    EXPECT_EQ(sx, p);
    EXPECT_EQ(sy, p * 479 / 639);
  }
}

// ---- The window ---------------------------------------------------------------------------

class Window : public ::testing::Test {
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
    while (KeyWaiting()) ReadKey();
  }
  void TearDown() override { ScreenClose(); }

  static void Key(SDL_Scancode sc, bool down, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void Text(const char *text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }
  // One key pressed and released while the modifiers are held.
  static void Press(SDL_Scancode sc, std::initializer_list<SDL_Scancode> held = {}, const char *text = nullptr,
                    uint16_t mod = 0) {
    for (SDL_Scancode m : held) Key(m, true, mod);
    Key(sc, true, mod);
    if (text) Text(text);
    Key(sc, false, mod);
    for (SDL_Scancode m : held) Key(m, false, mod);
  }
};

TEST_F(Window, KeysBecomeBiosCodes) {
  using S = std::initializer_list<SDL_Scancode>;
  struct Case {
    SDL_Scancode key;
    S held;
    const char *text;
    uint16_t mod;
    uint16_t code;
  } cases[] = {
      {SDL_SCANCODE_A, {}, nullptr, 0, 0x1E61},
      {SDL_SCANCODE_A, {SDL_SCANCODE_LSHIFT}, nullptr, 0, 0x1E41},
      {SDL_SCANCODE_A, {}, nullptr, KMOD_CAPS, 0x1E41},
      {SDL_SCANCODE_A, {SDL_SCANCODE_RSHIFT}, nullptr, KMOD_CAPS, 0x1E61},
      {SDL_SCANCODE_Q, {}, "a", 0, 0x1061},  // the layout types "a" on the key of Q
      {SDL_SCANCODE_EQUALS, {SDL_SCANCODE_LSHIFT}, "+", 0, 0x0D2B},
      {SDL_SCANCODE_7, {SDL_SCANCODE_RALT}, "{", 0, 0x087B},  // AltGr types a character
      {SDL_SCANCODE_F, {SDL_SCANCODE_LALT}, "f", 0, 0x2100},
      {SDL_SCANCODE_X, {SDL_SCANCODE_LALT}, nullptr, 0, 0x2D00},
      {SDL_SCANCODE_F, {SDL_SCANCODE_RALT}, nullptr, 0, 0x2100},  // Right Alt without text is Alt
      {SDL_SCANCODE_1, {SDL_SCANCODE_LALT}, nullptr, 0, 0x7800},
      {SDL_SCANCODE_C, {SDL_SCANCODE_LCTRL}, nullptr, 0, 0x2E03},
      {SDL_SCANCODE_RETURN, {}, nullptr, 0, KEY_ENTER},
      {SDL_SCANCODE_KP_ENTER, {}, nullptr, 0, KEY_ENTER},
      {SDL_SCANCODE_ESCAPE, {}, nullptr, 0, KEY_ESC},
      {SDL_SCANCODE_BACKSPACE, {}, nullptr, 0, KEY_BACKSPACE},
      {SDL_SCANCODE_TAB, {}, nullptr, 0, KEY_TAB},
      {SDL_SCANCODE_TAB, {SDL_SCANCODE_LSHIFT}, nullptr, 0, KEY_SHIFT_TAB},
      {SDL_SCANCODE_SPACE, {}, " ", 0, KEY_SPACE},
      {SDL_SCANCODE_F1, {}, nullptr, 0, KEY_F1},
      {SDL_SCANCODE_F10, {}, nullptr, 0, KEY_F10},
      {SDL_SCANCODE_F2, {SDL_SCANCODE_LSHIFT}, nullptr, 0, 0x5500},
      {SDL_SCANCODE_UP, {}, nullptr, 0, KEY_UP},
      {SDL_SCANCODE_DOWN, {}, nullptr, 0, KEY_DOWN},
      {SDL_SCANCODE_LEFT, {}, nullptr, 0, KEY_LEFT},
      {SDL_SCANCODE_RIGHT, {}, nullptr, 0, KEY_RIGHT},
      {SDL_SCANCODE_HOME, {}, nullptr, 0, KEY_HOME},
      {SDL_SCANCODE_END, {}, nullptr, 0, KEY_END},
      {SDL_SCANCODE_PAGEUP, {}, nullptr, 0, KEY_PGUP},
      {SDL_SCANCODE_PAGEDOWN, {}, nullptr, 0, KEY_PGDN},
      {SDL_SCANCODE_INSERT, {}, nullptr, 0, KEY_INS},
      {SDL_SCANCODE_DELETE, {}, nullptr, 0, KEY_DEL},
      {SDL_SCANCODE_HOME, {SDL_SCANCODE_RCTRL}, nullptr, 0, 0x7700},
      {SDL_SCANCODE_KP_8, {}, "8", KMOD_NUM, 0x4838},
      {SDL_SCANCODE_KP_8, {}, nullptr, 0, KEY_UP},
      {SDL_SCANCODE_KP_PLUS, {}, "+", KMOD_NUM, 0x4E2B},
      {SDL_SCANCODE_KP_MINUS, {}, nullptr, 0, 0x4A2D},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.key)) + " " + std::to_string(c.held.size()));
    Press(c.key, c.held, c.text, c.mod);
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKey(), c.code);
    EXPECT_FALSE(KeyWaiting());
  }
}

TEST_F(Window, ShiftStateFollowsTheKeysHeld) {
  struct Case {
    SDL_Scancode key;
    uint8_t bits;
  } cases[] = {{SDL_SCANCODE_RSHIFT, SHIFT_RIGHT}, {SDL_SCANCODE_LSHIFT, SHIFT_LEFT}, {SDL_SCANCODE_LCTRL, SHIFT_CTRL},
               {SDL_SCANCODE_RCTRL, SHIFT_CTRL},   {SDL_SCANCODE_LALT, SHIFT_ALT},    {SDL_SCANCODE_RALT, SHIFT_ALT}};
  for (const Case &c : cases) {
    Key(c.key, true);
    EXPECT_EQ(ShiftState(), c.bits);
    Key(c.key, false);
    EXPECT_EQ(ShiftState(), 0);
  }
  // Alt and a letter, read as the editor does: the key, then the shift state.
  Key(SDL_SCANCODE_LALT, true);
  Key(SDL_SCANCODE_E, true);
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 0x1200);
  EXPECT_EQ(ShiftState(), SHIFT_ALT);
  Key(SDL_SCANCODE_E, false);
  Key(SDL_SCANCODE_LALT, false);
  // Scroll Lock toggles with each press.
  Press(SDL_SCANCODE_SCROLLLOCK);
  EXPECT_EQ(ShiftState(), SHIFT_SCROLLLOCK);
  Key(SDL_SCANCODE_LSHIFT, true);
  EXPECT_EQ(ShiftState(), SHIFT_SCROLLLOCK | SHIFT_LEFT);
  Key(SDL_SCANCODE_LSHIFT, false);
  Press(SDL_SCANCODE_SCROLLLOCK);
  EXPECT_EQ(ShiftState(), 0);
  EXPECT_FALSE(KeyWaiting());  // modifiers alone are no keys
}

TEST_F(Window, WheelAndCloseButtonAreKeys) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  SDL_PushEvent(&e);
  e.wheel.y = -2;
  SDL_PushEvent(&e);
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_PushEvent(&e);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  const uint16_t expected[] = {0x4E2B, 0x4A2D, 0x4A2D, 0x4A2D, KEY_ESC};
  for (uint16_t code : expected) {
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKey(), code);
  }
}

TEST_F(Window, HeldKeysDoNotPileUp) {
  for (int i = 0; i < 40; i++) Key(SDL_SCANCODE_DOWN, true);
  int n = 0;
  while (KeyWaiting()) ReadKey(), n++;
  EXPECT_EQ(n, 16);
}

TEST_F(Window, MouseInFramebufferPixels) {
  int winW = 0, winH = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(VideoWindowID()), &winW, &winH);
  ASSERT_EQ(winW, 1280);  // VEK2_SCALE=2
  ASSERT_EQ(winH, 960);
  GfxMode = 2, ScrMaxX = 639, ScrMaxY = 479;
  CheckMouseDriver();
  ASSERT_EQ(UseMouse, 1);
  ResetMouseLimits();
  SDL_Delay(50);  // the pointer moved to the centre by the reset has arrived
  GetMouseCoords(nullptr, nullptr, nullptr);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = VideoWindowID();
  e.motion.x = 201, e.motion.y = 99;
  SDL_PushEvent(&e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = VideoWindowID();
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 201, b.button.y = 99;
  SDL_PushEvent(&b);
  b.button.button = SDL_BUTTON_MIDDLE;
  SDL_PushEvent(&b);
  int16_t x, y, buttons;
  GetMouseCoords(&x, &y, &buttons);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 49);
  EXPECT_EQ(buttons, 2 | 4);
  b.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&b);
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&b);
  GetMouseCoords(nullptr, nullptr, &buttons);
  EXPECT_EQ(buttons, 1 | 2);
  SetMouseCoords(320, 240);
  GetMouseCoords(&x, &y, nullptr);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  GfxMode = 0;
}

TEST_F(Window, ShowsTheScreenScaledAndLetterboxed) {
  uint8_t dac[768] = {};
  dac[3 * 3] = 63, dac[3 * 3 + 1] = 21;  // colour 3: orange
  ScreenSetPalette(dac);
  ScreenSetColor(3);
  ScreenBar(10, 20, 10, 20);
  VideoPresent();
  std::vector<uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(VideoReadWindow(rgb, &w, &h));
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  auto at = [&](int x, int y) { return std::vector<uint8_t>(&rgb[(size_t(y) * size_t(w) + size_t(x)) * 3], &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + 3]); };
  const std::vector<uint8_t> orange{255, 85, 0}, black{0, 0, 0};
  for (auto [x, y] : {std::pair{20, 40}, {21, 40}, {20, 41}, {21, 41}}) EXPECT_EQ(at(x, y), orange) << x << "," << y;
  EXPECT_EQ(at(22, 40), black);
  EXPECT_EQ(at(19, 41), black);
  // Resized: the largest whole factor that fits, centred.
  SDL_SetWindowSize(SDL_GetWindowFromID(VideoWindowID()), 1000, 600);
  VideoPoll(0);
  ASSERT_TRUE(VideoReadWindow(rgb, &w, &h));
  ASSERT_EQ(w, 1000);
  EXPECT_EQ(at(180 + 10, 60 + 20), orange);
  EXPECT_EQ(at(180 + 9, 60 + 20), black);
  EXPECT_EQ(at(5, 5), black);
}

TEST_F(Window, PollingWithoutInputWaits) {
  // A polling loop with nothing to do sleeps between its passes.
  const auto wall0 = std::chrono::steady_clock::now();
  const std::clock_t cpu0 = std::clock();
  for (int i = 0; i < 40; i++) EXPECT_FALSE(KeyWaiting());
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  EXPECT_GE(wall, 0.1);
  EXPECT_LT(cpu, wall / 2);
}

TEST_F(Window, ModeChangeKeepsTheWindow) {
  SDL_Window *before = SDL_GetWindowFromID(VideoWindowID());
  ScreenClose(true);
  const int driver = ScreenInstallDriver("VGA256");
  ScreenOpen(driver, 0);
  ASSERT_EQ(ScreenResult(), SCR_OK);
  EXPECT_EQ(SDL_GetWindowFromID(VideoWindowID()), before);
  int w, h;
  SDL_GetWindowSize(before, &w, &h);
  EXPECT_EQ(w, 1280);  // the same window, the 320x200 screen letterboxed in it
  ScreenClose();
  EXPECT_FALSE(VideoHasWindow());
}

// Clicks quicker than the polling: a press and its release that arrive
// together are both seen, the press by one read (where it happened) and the
// release by the next, as a DOS driver's press and release counters allowed.
TEST_F(Window, QuickClicksAreNeverLost) {
  GfxMode = 2, ScrMaxX = 639, ScrMaxY = 479;
  CheckMouseDriver();
  ASSERT_EQ(UseMouse, 1);
  ResetMouseLimits();
  SDL_Delay(50);
  GetMouseCoords(nullptr, nullptr, nullptr);
  auto button = [](Uint32 type, Uint8 which, int wx, int wy) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = VideoWindowID();
    b.button.button = which;
    b.button.x = wx, b.button.y = wy;
    SDL_PushEvent(&b);
  };
  auto motion = [](int wx, int wy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = VideoWindowID();
    e.motion.x = wx, e.motion.y = wy;
    SDL_PushEvent(&e);
  };
  // Two clicks at two places, all before the next read (window pixels are
  // twice the screen's).
  motion(20, 40);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 40);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 40);
  motion(200, 400);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 400);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 400);
  motion(600, 300);
  struct Read {
    int16_t x, y, buttons;
  } expected[] = {{10, 20, 1}, {10, 20, 0}, {100, 200, 1}, {100, 200, 0}, {300, 150, 0}};
  for (const Read &r : expected) {
    int16_t x, y, buttons;
    GetMouseCoords(&x, &y, &buttons);
    EXPECT_EQ(buttons, r.buttons) << r.x << "," << r.y;
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
  }
  // A held button stays down; a right click during it is seen on its own.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 600, 300);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 600, 300);
  int16_t buttons;
  GetMouseCoords(nullptr, nullptr, &buttons);
  EXPECT_EQ(buttons, 1 | 2);
  GetMouseCoords(nullptr, nullptr, &buttons);
  EXPECT_EQ(buttons, 1);
  GetMouseCoords(nullptr, nullptr, &buttons);
  EXPECT_EQ(buttons, 1);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 300);
  GetMouseCoords(nullptr, nullptr, &buttons);
  EXPECT_EQ(buttons, 0);
  GfxMode = 0;
}

// The pointer counts as inside only over the picture of a window that has
// the keyboard: a pointer that left keeps its last place at the edge.
TEST_F(Window, PointerInsideOnlyInTheFocusedWindow) {
  CheckMouseDriver();
  ASSERT_EQ(UseMouse, 1);
  auto windowEvent = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = VideoWindowID();
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = VideoWindowID();
  e.motion.x = 1279, e.motion.y = 500;  // the right edge of the picture
  SDL_PushEvent(&e);
  EXPECT_TRUE(MousePointerInside());
  windowEvent(SDL_WINDOWEVENT_LEAVE);
  EXPECT_FALSE(MousePointerInside());
  windowEvent(SDL_WINDOWEVENT_ENTER);
  EXPECT_TRUE(MousePointerInside());
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(MousePointerInside());
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(MousePointerInside());
}

// A machine without sound is silent, and says nothing about it: no message
// of the sound libraries reaches the terminal.
TEST(Sound, NoDeviceIsSilentAndQuiet) {
  char path[] = "/tmp/vek2soundXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fd, 2);
    unsetenv("VEK2_VIDEO");
    ToneOn(640);
    ToneOff();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char buf[512];
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  close(fd);
  unlink(path);
  EXPECT_EQ(n, 0) << std::string(buf, size_t(n > 0 ? n : 0));
}

TEST(WindowFailure, IsTheGraphicsErrorWithSdlsMessage) {
  // The earlier cases of this process have used SDL's video: a forked child
  // would find it set up. The child starts afresh from the program instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the message goes to standard output
        unsetenv("VEK2_VIDEO");
        setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
        InitGfx();
      },
      ::testing::ExitedWithCode(5), "graphics error: nosuchdriver not available");
}

}  // namespace
