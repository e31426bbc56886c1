// The mouse driver: reset, show and hide its pointer, read the position and
// buttons, move the pointer, and limit its range. In the window the system's
// cursor is the driver's pointer; headless, the input script's mouse lines
// move it, and a nomouse line means that there is no driver.
#pragma once

#include <cstdint>

// 0xFFFF when a driver is present (then reset: pointer hidden, at the centre
// of the screen, limited to the screen), else 0.
uint16_t MouseDriverReset();
// The visibility counter: -1 after a reset, the pointer shows at 0; a show
// at 0 leaves it at 0.
void MouseDriverShow();
void MouseDriverHide();
int MouseDriverVisibility();
// Position in screen pixels and the button word (1 left, 2 right, 4 middle).
void MouseDriverRead(int *x, int *y, int *buttons);
void MouseDriverMove(int x, int y);
void MouseDriverLimitX(int min, int max);
void MouseDriverLimitY(int min, int max);
// A reset found a driver.
bool MouseDriverActive();
// The pointer is inside the window, over the screen's picture, and the window
// has the keyboard (always so headless): only then does a position at the
// edge of the screen mean that the user points there.
bool MouseDriverPointerInside();
