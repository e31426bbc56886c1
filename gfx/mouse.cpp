// The mouse: one driver call per operation.
#include "gfx/mouse.h"

#include "gfx/gfx.h"
#include "platform/mousedrv.h"
#include "platform/services.h"

// UseMouse becomes 1 only when the driver's reset answers 0xFFFF; any other answer leaves the
// program on the keyboard.
void CheckMouseDriver() { UseMouse = MouseDriverReset() == 0xFFFF ? 1 : 0; }

void ShowMousePointer() { MouseDriverShow(); }

void HideMousePointer() { MouseDriverHide(); }

void GetMouseCoords(int16_t *x, int16_t *y, int16_t *buttons) {
  int mx, my, mb;
  MouseDriverRead(&mx, &my, &mb);
  // The driver's ints are narrowed to 16 bits, and each null out-parameter is skipped.
  if (x) *x = int16_t(mx);
  if (y) *y = int16_t(my);
  if (buttons) *buttons = int16_t(mb);
}

void SetMouseCoords(int16_t x, int16_t y) { MouseDriverMove(x, y); }

void ResetMouseLimits() {
  MouseDriverLimitX(0, ScrMaxX);
  MouseDriverLimitY(0, ScrMaxY);
}

bool MousePointerInside() { return MouseDriverPointerInside(); }
