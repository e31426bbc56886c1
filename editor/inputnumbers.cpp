// The small number dialogs: the number of an object to jump to, the two
// vertices of a new linedef, and two bounded numbers.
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

// Narrows coordinates computed in int back to the int16_t the drawing calls take.
int16_t I16(int v) { return int16_t(v); }

// Each dialog hides the pointer before drawing and shows it again after the input ends; without a
// mouse, both calls do nothing.
void Hide() {
  if (UseMouse) HideMousePointer();
}
void Show() {
  if (UseMouse) ShowMousePointer();
}

}  // namespace

// The box is 8 units per prompt character plus 25 wide, centred when x0 or y0 is negative.
// Example: a 40-character prompt with ScrMaxX 639 gives x0 = (639 - 25 - 320) / 2 = 147. The value
// is returned whichever of Enter or Esc ended the input.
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
    // Enter and Esc are accepted either as key codes or by a low byte of 13 or 27. Any other key
    // that ends InputInteger beeps and starts the edit again.
    if (key == KEY_ENTER || key == KEY_ESC || (key & 0xFF) == 13 || (key & 0xFF) == 27) break;
    Beep();
  }
  Show();
  return val;
}

// Works like InputObjectNumber, except that allownone adds the "-1 for none" line, lowers the
// bound to -1 and moves the field and the warning down 10 units in a box 85 high instead of 75.
int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, int allownone, int16_t curobj) {
  char prompt[80];
  const int16_t max = GetMaxObjectNum(objtype);
  snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d%c",
           GetObjectTypeName(objtype), max, allownone ? ',' : ':');
  // At least 40 characters wide, so the 40-character second warning line fits inside the box.
  const int len = std::max(int(strlen(prompt)), 40);
  const int height = allownone ? 85 : 75;
  if (x0 < 0) x0 = I16((ScrMaxX - 25 - 8 * len) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - height) / 2);
  Hide();
  DrawScreenBox3D(x0, y0, I16(x0 + 25 + 8 * len), I16(y0 + height));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);
  if (allownone) DrawScreenText(I16(x0 + 10), I16(y0 + 18), "or -1 for none:");
  const int16_t warnY = I16(y0 + (allownone ? 60 : 50));
  SetColor(RED);
  DrawScreenText(I16(x0 + 10), warnY, "Warning: modifying the cross-references");
  DrawScreenText(I16(x0 + 10), I16(warnY + 10), "between some objects may crash the game.");
  const int16_t fieldY = I16(y0 + (allownone ? 38 : 28));
  int16_t val = curobj;
  for (;;) {
    // Only the low byte is tested here, so 13 and 27 end the input whatever the key code's high
    // byte is.
    const int ch = InputInteger(I16(x0 + 10), fieldY, &val, I16(allownone ? -1 : 0), max) & 0xFF;
    if (ch == 13 || ch == 27) break;
    Beep();
  }
  Show();
  return val;
}

namespace {

// The two fields of a pair dialog, side by side at x0 + 10 and x0 + 180 on the
// line fieldY: each is redrawn as a raised box with its value (dark grey when
// outside 0 to its maximum), then the current one is edited. Arrows and the
// tabs move to the other field, Enter on the first field moves to the second
// and on the second ends the dialog once both values are valid, Esc ends it.
// 1 when ended with Enter, 0 when cancelled.
int EditNumberPair(int16_t x0, int16_t fieldY, int16_t *v1, int16_t *v2, int16_t max1,
                   int16_t max2) {
  int16_t *fields[2] = {v1, v2};
  const int16_t maxima[2] = {max1, max2};
  const int16_t fieldX[2] = {I16(x0 + 10), I16(x0 + 180)};
  // Reads through the pointers, so it always sees the latest edited values.
  auto valid = [&](int f) { return *fields[f] >= 0 && *fields[f] <= maxima[f]; };
  int field = 0;
  for (;;) {
    for (int f = 0; f < 2; f++) {
      DrawScreenBox3D(fieldX[f], fieldY, I16(fieldX[f] + 61), I16(fieldY + 13));
      SetColor(valid(f) ? BLACK : DARKGRAY);
      DrawScreenText(I16(fieldX[f] + 4), I16(fieldY + 3), "%d", *fields[f]);
    }
    // InputInteger bounds the field being edited to 0 through its own maximum.
    const uint16_t key =
        uint16_t(InputInteger(fieldX[field], fieldY, fields[field], 0, maxima[field]));
    const int ch = key & 0xFF;
    if (key == KEY_LEFT || key == KEY_RIGHT || ch == 9 || key == KEY_SHIFT_TAB) {
      // Switches between field 0 and field 1.
      field = 1 - field;
    } else if (ch == 27) {
      return 0;
    } else if (ch == 13) {
      // Enter on the first field moves on even when its value is invalid; only the second field
      // checks both values.
      if (field == 0)
        field = 1;
      else if (valid(0) && valid(1))
        return 1;
      else
        Beep();
    } else {
      Beep();
    }
  }
}

}  // namespace

// Both numbers are bounded by NumVertexes - 1. With no vertices that bound is -1, so no value can
// pass the check and only Esc ends the dialog.
int Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2) {
  char prompt2[80];
  const int16_t max = I16(NumVertexes - 1);
  snprintf(prompt2, sizeof prompt2, "Enter two numbers between 0 and %d:", max);
  // The box is sized to the longer of the two prompt lines.
  const int len = std::max(int(strlen(prompt1)), int(strlen(prompt2)));
  if (x0 < 0) x0 = I16((ScrMaxX - 25 - 8 * len) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 75) / 2);
  Hide();
  DrawScreenBox3D(x0, y0, I16(x0 + 25 + 8 * len), I16(y0 + 75));
  SetColor(BLACK);
  DrawScreenText(I16(x0 + 10), I16(y0 + 36), "From this Vertex");
  DrawScreenText(I16(x0 + 180), I16(y0 + 36), "To this Vertex");
  SetColor(WHITE);
  // Printed through "%s", so any percent signs in the caller's prompt appear literally.
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt1);
  DrawScreenText(I16(x0 + 10), I16(y0 + 18), "%s", prompt2);
  // The fields sit at y0 + 48, below the labels drawn at y0 + 36.
  const int result = EditNumberPair(x0, I16(y0 + 48), v1, v2, max, max);
  Show();
  return result;
}

// The names label the fields from above and the ranges sit below them. The 200-byte buffer holds
// long names, and snprintf cuts off anything beyond it.
int Input2Numbers(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1max,
                  int16_t v2max, int16_t *v1, int16_t *v2) {
  char prompt[200];
  snprintf(prompt, sizeof prompt, "Give the %s and %s for the object:", name1, name2);
  const int len = int(strlen(prompt));
  if (x0 < 0) x0 = I16((ScrMaxX - 25 - 8 * len) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 75) / 2);
  Hide();
  DrawScreenBox3D(x0, y0, I16(x0 + 25 + 8 * len), I16(y0 + 75));
  SetColor(BLACK);
  DrawScreenText(I16(x0 + 10), I16(y0 + 26), "%s", name1);
  DrawScreenText(I16(x0 + 180), I16(y0 + 26), "%s", name2);
  DrawScreenText(I16(x0 + 10), I16(y0 + 58), "(0-%d)", v1max);
  DrawScreenText(I16(x0 + 180), I16(y0 + 58), "(0-%d)", v2max);
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);
  const int result = EditNumberPair(x0, I16(y0 + 38), v1, v2, v1max, v2max);
  Show();
  return result;
}
