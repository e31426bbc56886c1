// The mouse driver: the pointer of the window, or of the input script.
#include "platform/mousedrv.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/script.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

bool active = false;
// The pointer shows only at 0 and only while active; a reset brings this back to -1, hidden.
int visibility = -1;
int posX = 0, posY = 0, buttonWord = 0;
int minX = 0, maxX = 639, minY = 0, maxY = 479;

// std::max keeps the upper bound no lower than the lower one, which std::clamp requires.
void Clamp() {
  posX = std::clamp(posX, minX, std::max(minX, maxX));
  posY = std::clamp(posY, minY, std::max(minY, maxY));
}

void ShowOrHideCursor() { VideoShowCursor(active && visibility == 0); }

}  // namespace

uint16_t MouseDriverReset() {
  if (IsHeadless() && ScriptNoMouse()) {
    active = false;
    return 0;
  }
  active = true;
  visibility = -1;
  // Without an open screen, the range is that of a 640x480 screen, with the pointer at 320,240.
  const int w = ScreenIsOpen() ? ScreenWidth() : 640, h = ScreenIsOpen() ? ScreenHeight() : 480;
  minX = 0, maxX = w - 1, minY = 0, maxY = h - 1;
  posX = w / 2, posY = h / 2, buttonWord = 0;
  if (!IsHeadless()) VideoWarpMouse(posX, posY);
  ShowOrHideCursor();
  return 0xFFFF;
}

void MouseDriverShow() {
  // Capped at 0, while hides go down without bound: from 0, two hides need two shows before it
  // shows again.
  if (visibility < 0) visibility++;
  ShowOrHideCursor();
}

void MouseDriverHide() {
  visibility--;
  ShowOrHideCursor();
}

int MouseDriverVisibility() { return visibility; }

void MouseDriverRead(int *x, int *y, int *buttons) {
  if (IsHeadless()) {
    int sx, sy, sb;
    // Headless, the position changes only when the script has a mouse line; otherwise the last one
    // is kept and clamped.
    if (ScriptTakeMouse(&sx, &sy, &sb)) posX = sx, posY = sy, buttonWord = sb;
  } else if (VideoHasWindow()) {
    VideoMouse(&posX, &posY, &buttonWord);
  }
  Clamp();
  *x = posX, *y = posY, *buttons = buttonWord;
}

void MouseDriverMove(int x, int y) {
  posX = x, posY = y;
  Clamp();
  if (!IsHeadless()) VideoWarpMouse(posX, posY);
}

void MouseDriverLimitX(int min, int max) {
  // The ends may come in either order.
  minX = std::min(min, max), maxX = std::max(min, max);
  Clamp();
}

void MouseDriverLimitY(int min, int max) {
  minY = std::min(min, max), maxY = std::max(min, max);
  Clamp();
}

bool MouseDriverActive() { return active; }

bool MouseDriverPointerInside() {
  if (IsHeadless() || !VideoHasWindow()) return true;
  return VideoPointerInside();
}
