// The mouse: a thin layer over the mouse driver. Callers test UseMouse before
// any call but CheckMouseDriver; with UseMouse 0 the program runs on the
// keyboard alone.
#pragma once

#include <cstdint>

// Resets the driver; UseMouse becomes 1 when a driver answered, else 0.
void CheckMouseDriver();
// The driver counts shows and hides: the pointer is visible while the count
// is back at its top value, so nested hide/show pairs keep it hidden until
// the outermost show.
void ShowMousePointer();
void HideMousePointer();
// Position in screen pixels and the button word (1 left, 2 right, 4 middle);
// any out-parameter may be null.
void GetMouseCoords(int16_t *x, int16_t *y, int16_t *buttons);
void SetMouseCoords(int16_t x, int16_t y);
// Confines the pointer to the whole screen of the current mode.
void ResetMouseLimits();
// The pointer is over the screen and the screen has the keyboard. A pointer
// that left the window keeps its last position, at the edge, which must not
// be taken for pointing there.
bool MousePointerInside();
