// The display back ends: an SDL window showing the screen scaled by a whole
// factor, or nothing at all in headless mode.
#include "platform/video.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace {

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
int texW = 0, texH = 0;
bool videoInited = false;
bool mustShow = false;     // the window needs drawing even if the screen did not change
bool cursorWanted = false;
bool cursorShown = true;   // SDL's own state when the window opens
char errorText[256] = "";

// Mouse as seen in the window, in drawing-area pixels.
int mouseWX = 0, mouseWY = 0;
int mouseButtons = 0;  // the buttons as they are now
// Whether the pointer is over the window and the window has the keyboard.
bool pointerInWindow = true, windowFocused = true;

// Button changes not yet reported. Like the press and release counters of a
// DOS mouse driver, they make sure that a press and its release that arrive
// between two polls are both seen: each read reports at most one change of
// each button, in the order they happened, at the place where the pointer
// was then. Reads without changes pending report the buttons as they are.
struct ButtonChange {
  int bit;
  bool down;
  int wx, wy;
};
constexpr int kMaxChanges = 32;
ButtonChange pendingChanges[kMaxChanges];
int numPending = 0;
int reportedButtons = 0;  // the button word of the last read

void NoteButtonChange(int bit, bool down, int wx, int wy) {
  if (numPending == kMaxChanges) {
    // A flood of clicks that nobody reads: let the report catch up at once.
    numPending = 0;
    reportedButtons = mouseButtons;
    return;
  }
  pendingChanges[numPending++] = {bit, down, wx, wy};
}

// The button word of the next read: one pending change of each button is
// taken; *wx, *wy become the place of the earliest change taken, if any.
int TakeButtonChanges(int *wx, int *wy) {
  int taken = 0;  // the bits already changed by this read
  bool placed = false;
  int kept = 0;
  for (int i = 0; i < numPending; i++) {
    const ButtonChange &c = pendingChanges[i];
    if (taken & c.bit) {
      pendingChanges[kept++] = c;
      continue;
    }
    taken |= c.bit;
    reportedButtons = c.down ? reportedButtons | c.bit : reportedButtons & ~c.bit;
    if (!placed) *wx = c.wx, *wy = c.wy, placed = true;
  }
  numPending = kept;
  if (numPending == 0) reportedButtons = mouseButtons;
  return reportedButtons;
}

void SetError(const char *what) { snprintf(errorText, sizeof errorText, "%s", what); }

VideoRect CurrentRect() {
  int ow = 0, oh = 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &ow, &oh);
  return LetterboxRect(ow, oh, texW, texH);
}

// Window coordinates to drawing-area coordinates (they differ on high-density
// displays).
void WindowToOutput(int x, int y, int *ox, int *oy) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  *ox = ww > 0 ? int(int64_t(x) * ow / ww) : x;
  *oy = wh > 0 ? int(int64_t(y) * oh / wh) : y;
}

void DestroyWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr, renderer = nullptr, window = nullptr;
  texW = texH = 0;
  if (videoInited) SDL_ShowCursor(SDL_ENABLE);
  cursorShown = true;
}

void QuitVideo() {
  DestroyWindow();
  if (videoInited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInited = false;
}

bool Fail(const char *what) {
  SetError(what);
  DestroyWindow();
  return false;
}

void HandleEvent(const SDL_Event &e) {
  if (e.type != SDL_TEXTINPUT) BiosEndOfEvents();
  switch (e.type) {
    case SDL_KEYDOWN:
      BiosKeyDown(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_NUM) != 0,
                  (e.key.keysym.mod & KMOD_CAPS) != 0);
      break;
    case SDL_KEYUP: BiosKeyUp(e.key.keysym.scancode); break;
    case SDL_TEXTINPUT: BiosTextInput(e.text.text); break;
    case SDL_MOUSEMOTION:
      if (window) WindowToOutput(e.motion.x, e.motion.y, &mouseWX, &mouseWY);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                : e.button.button == SDL_BUTTON_RIGHT ? 2
                : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                       : 0;
      if (window) WindowToOutput(e.button.x, e.button.y, &mouseWX, &mouseWY);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (bit && ((mouseButtons & bit) != 0) != down) {
        mouseButtons = down ? mouseButtons | bit : mouseButtons & ~bit;
        NoteButtonChange(bit, down, mouseWX, mouseWY);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A step of the wheel zooms like the + and - keys (those of the keypad).
      int steps = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      steps = std::clamp(steps, -3, 3);
      for (; steps > 0; steps--) BiosPushKey(0x4E2B);
      for (; steps < 0; steps++) BiosPushKey(0x4A2D);
      break;
    }
    case SDL_QUIT:
      // Closing the window asks to leave, as Esc does.
      BiosPushKey(0x011B);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED)
        mustShow = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) BiosReleaseKeys();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) windowFocused = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) windowFocused = true;
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInWindow = false;
      if (e.window.event == SDL_WINDOWEVENT_ENTER) pointerInWindow = true;
      break;
    default: break;
  }
}

}  // namespace

// ---- Geometry ------------------------------------------------------------------------

int ChooseWindowScale(int desktopW, int desktopH, int width, int height, const char *setting) {
  if (setting && *setting) {
    char *end = nullptr;
    long v = strtol(setting, &end, 10);
    if (end && *end == '\0' && v >= 1 && v <= 16) return int(v);
  }
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min(desktopW / width, desktopH / height));
}

VideoRect LetterboxRect(int winW, int winH, int width, int height) {
  if (width <= 0 || height <= 0 || winW <= 0 || winH <= 0) return {0, 0, std::max(winW, 0), std::max(winH, 0)};
  const int k = std::min(winW / width, winH / height);
  int w, h;
  if (k >= 1) {
    w = width * k, h = height * k;
  } else if (int64_t(winW) * height <= int64_t(winH) * width) {
    w = winW, h = std::max(1, int(int64_t(winW) * height / width));
  } else {
    h = winH, w = std::max(1, int(int64_t(winH) * width / height));
  }
  return {(winW - w) / 2, (winH - h) / 2, w, h};
}

void WindowToScreen(const VideoRect &r, int width, int height, int wx, int wy, int *sx, int *sy) {
  int64_t x = r.w > 0 ? (int64_t(wx) - r.x) * width : 0, y = r.h > 0 ? (int64_t(wy) - r.y) * height : 0;
  // Floor division, so that points left of or above the picture clamp to 0.
  x = r.w > 0 ? (x >= 0 ? x / r.w : -1) : 0;
  y = r.h > 0 ? (y >= 0 ? y / r.h : -1) : 0;
  *sx = int(std::clamp<int64_t>(x, 0, std::max(width - 1, 0)));
  *sy = int(std::clamp<int64_t>(y, 0, std::max(height - 1, 0)));
}

void ScreenToWindow(const VideoRect &r, int width, int height, int sx, int sy, int *wx, int *wy) {
  *wx = width > 0 ? r.x + int((int64_t(sx) * r.w * 2 + r.w) / (2 * int64_t(width))) : r.x;
  *wy = height > 0 ? r.y + int((int64_t(sy) * r.h * 2 + r.h) / (2 * int64_t(height))) : r.y;
}

// ---- The display ------------------------------------------------------------------

const char *VideoErrorText() { return errorText; }
bool VideoHasWindow() { return window != nullptr; }
uint32_t VideoWindowID() { return window ? SDL_GetWindowID(window) : 0; }

bool VideoOpen(int width, int height) {
  if (IsHeadless()) return true;
  if (!videoInited) {
    if (!LoadSdl()) {
      SetError(SdlLoadError());
      return false;
    }
    // Keys are read from their scan codes and the text they type; an input
    // method would deliver that text late, so none is used.
    setenv("SDL_IM_MODULE", "none", 1);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Interrupt and termination signals keep ending the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SetError(SDL_GetError());
      return false;
    }
    // Without a display SDL falls back to drivers that show nothing and
    // deliver no input, where the program would wait for keys for ever;
    // they serve only when asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SetError("no display available");
      return false;
    }
    videoInited = true;
    static bool registered = false;
    if (!registered) atexit(QuitVideo);
    registered = true;
  }
  if (!window) {
    SDL_Rect desk{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0 || desk.w <= 0) desk = {0, 0, width, height};
    int scale = ChooseWindowScale(desk.w, desk.h, width, height, getenv("VEK2_SCALE"));
    window = SDL_CreateWindow("VEK 2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                              height * scale, SDL_WINDOW_RESIZABLE);
    if (!window) return Fail(SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return Fail(SDL_GetError());
    SDL_StartTextInput();
    BiosKeyboardReset();
    mouseButtons = reportedButtons = numPending = 0;
    pointerInWindow = windowFocused = true;
    SDL_GetMouseState(&mouseWX, &mouseWY);
  }
  if (!texture || texW != width || texH != height) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return Fail(SDL_GetError());
    texW = width, texH = height;
  }
  mustShow = true;
  return true;
}

void VideoClose(bool keepWindow) {
  if (!keepWindow) DestroyWindow();
}

void VideoPresent() {
  const bool changedNow = ScreenTakeChanged();
  if (!window || !texture) return;
  if (!changedNow && !mustShow) return;
  mustShow = false;
  const uint8_t *pixels = ScreenPixels();
  if (!pixels || ScreenWidth() != texW || ScreenHeight() != texH) return;
  uint32_t lut[256];
  for (int i = 0; i < 256; i++) {
    uint8_t rgb[3];
    ScreenColourRGB(i, rgb);
    lut[i] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  void *dst = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &dst, &pitch) == 0) {
    for (int y = 0; y < texH; y++) {
      uint32_t *out = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(dst) + size_t(y) * size_t(pitch));
      const uint8_t *in = pixels + size_t(y) * size_t(texW);
      for (int x = 0; x < texW; x++) out[x] = lut[in[x]];
    }
    SDL_UnlockTexture(texture);
  }
  const VideoRect r = CurrentRect();
  SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dest);
  SDL_RenderPresent(renderer);
}

bool VideoReadWindow(std::vector<uint8_t> &rgb, int *width, int *height) {
  if (!renderer) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // Drawn again into the back buffer, which is undefined after a present.
  const VideoRect r = CurrentRect();
  SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, &dest);
  rgb.assign(size_t(w) * size_t(h) * 3, 0);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) return false;
  *width = w, *height = h;
  return true;
}

// ---- Input of the window ------------------------------------------------------------

void VideoPoll(int waitMs) {
  if (!videoInited) return;
  if (window && cursorShown != cursorWanted) {
    SDL_ShowCursor(cursorWanted ? SDL_ENABLE : SDL_DISABLE);
    cursorShown = cursorWanted;
  }
  VideoPresent();
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) HandleEvent(e), any = true;
  if (!any && waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) {
    HandleEvent(e);
    while (SDL_PollEvent(&e)) HandleEvent(e);
  }
  BiosEndOfEvents();
  // Whatever the events changed on the screen (a re-exposed window) is shown
  // at once.
  if (mustShow) VideoPresent();
}

bool VideoKeyWaiting() {
  // A polling loop that finds no key twice in a row with nothing happening in
  // between waits a few milliseconds for the next event, so that it does not
  // keep a processor busy.
  static bool idleBefore = false;
  VideoPoll(idleBefore ? 5 : 0);
  const bool available = BiosKeyAvailable();
  idleBefore = !available;
  return available;
}

uint16_t VideoReadKey() {
  while (!BiosKeyAvailable()) VideoPoll(20);
  return BiosTakeKey();
}

uint8_t VideoShiftState() {
  VideoPoll(0);
  return BiosShiftState();
}

void VideoMouse(int *x, int *y, int *buttons) {
  VideoPoll(0);
  int wx = mouseWX, wy = mouseWY;
  *buttons = TakeButtonChanges(&wx, &wy);
  WindowToScreen(CurrentRect(), texW, texH, wx, wy, x, y);
}

bool VideoPointerInside() {
  if (!window) return true;
  VideoPoll(0);
  if (!pointerInWindow || !windowFocused) return false;
  // The bars around a letterboxed picture are outside the screen too.
  const VideoRect r = CurrentRect();
  return mouseWX >= r.x && mouseWX < r.x + r.w && mouseWY >= r.y && mouseWY < r.y + r.h;
}

void VideoWarpMouse(int x, int y) {
  if (!window) return;
  int ox, oy;
  ScreenToWindow(CurrentRect(), texW, texH, x, y, &ox, &oy);
  mouseWX = ox, mouseWY = oy;
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  SDL_WarpMouseInWindow(window, ow > 0 ? int(int64_t(ox) * ww / ow) : ox, oh > 0 ? int(int64_t(oy) * wh / oh) : oy);
}

void VideoShowCursor(bool visible) { cursorWanted = visible; }
