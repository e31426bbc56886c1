// Placeholder until the mouse driver lands: no driver is ever found.
#include "gfx/mouse.h"

#include "shell/vek2.h"

void CheckMouseDriver() { UseMouse = 0; }
void ShowMousePointer() {}
void HideMousePointer() {}
void GetMouseCoords(int16_t *, int16_t *, int16_t *) {}
void SetMouseCoords(int16_t, int16_t) {}
void ResetMouseLimits() {}
