// The small number dialogs of the editor loop: the number of an object to
// jump to, and the two vertices of a new linedef.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editobj.h"
#include "editor/objects.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "vocab/names.h"

namespace {

int16_t I16(int v) { return int16_t(v); }

void Hide() {
  if (UseMouse) HideMousePointer();
}
void Show() {
  if (UseMouse) ShowMousePointer();
}

}  // namespace

int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj) {
  char prompt[80];
  const int16_t max = GetMaxObjectNum(objtype);
  snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d:", GetObjectTypeName(objtype),
           max);
  const int len = int(strlen(prompt));
  if (x0 < 0) x0 = I16((ScrMaxX - 25 - 8 * len) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 55) / 2);
  Hide();
  DrawScreenBox3D(x0, y0, I16(x0 + 25 + 8 * len), I16(y0 + 55));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);
  int16_t val = curobj;
  for (;;) {
    const uint16_t key = uint16_t(InputInteger(I16(x0 + 10), I16(y0 + 28), &val, 0, max));
    if (key == KEY_ENTER || key == KEY_ESC || (key & 0xFF) == 13 || (key & 0xFF) == 27) break;
    Beep();
  }
  Show();
  return val;
}

int Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2) {
  char prompt2[80];
  const int16_t max = I16(NumVertexes - 1);
  snprintf(prompt2, sizeof prompt2, "Enter two numbers between 0 and %d:", max);
  const int len = std::max(int(strlen(prompt1)), int(strlen(prompt2)));
  if (x0 < 0) x0 = I16((ScrMaxX - 25 - 8 * len) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 75) / 2);
  Hide();
  DrawScreenBox3D(x0, y0, I16(x0 + 25 + 8 * len), I16(y0 + 75));
  SetColor(BLACK);
  DrawScreenText(I16(x0 + 10), I16(y0 + 36), "From this Vertex");
  DrawScreenText(I16(x0 + 180), I16(y0 + 36), "To this Vertex");
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt1);
  DrawScreenText(I16(x0 + 10), I16(y0 + 18), "%s", prompt2);
  int16_t *fields[2] = {v1, v2};
  const int16_t fieldX[2] = {I16(x0 + 10), I16(x0 + 180)};
  int field = 0;
  int result = 0;
  for (;;) {
    for (int f = 0; f < 2; f++) {
      DrawScreenBox3D(fieldX[f], I16(y0 + 48), I16(fieldX[f] + 61), I16(y0 + 61));
      const bool valid = *fields[f] >= 0 && *fields[f] <= max;
      SetColor(valid ? BLACK : DARKGRAY);
      DrawScreenText(I16(fieldX[f] + 4), I16(y0 + 51), "%d", *fields[f]);
    }
    const uint16_t key = uint16_t(InputInteger(fieldX[field], I16(y0 + 48), fields[field], 0, max));
    const int ch = key & 0xFF;
    if (key == KEY_LEFT || key == KEY_RIGHT || ch == 9 || key == KEY_SHIFT_TAB) {
      field = 1 - field;
    } else if (ch == 27) {
      break;
    } else if (ch == 13) {
      if (field == 0) {
        field = 1;
      } else if (*v1 >= 0 && *v1 <= max && *v2 >= 0 && *v2 <= max) {
        result = 1;
        break;
      } else {
        Beep();
      }
    } else {
      Beep();
    }
  }
  Show();
  return result;
}
