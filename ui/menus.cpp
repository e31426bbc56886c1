// Pop-up (numbered) and pull-down menus: placement, drawing and the modal
// input loop that polls the keyboard and the mouse.
#include "ui/menus.h"

#include <cstdarg>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/keyboard.h"
#include "platform/keys.h"

namespace {

constexpr int kMaxMenuItems = 30;

int UpperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char *text, int16_t highlightnum,
                     int numbered) {
  const int y = y0 + 8 + 10 * line;
  if (UseMouse) HideMousePointer();
  if (numbered) {
    DrawScreenText(int16_t(x0 + 26), int16_t(y), "- %s", text);
    SetColor(WHITE);
    if (line < 9)
      DrawScreenText(int16_t(x0 + 10), int16_t(y), "%d", line + 1);
    else
      DrawScreenText(int16_t(x0 + 10), int16_t(y), "%c", 56 + line);
  } else if (highlightnum > 0) {
    DrawScreenText(int16_t(x0 + 10), int16_t(y), "%s", text);
    // The hot-key letter again in white, exactly over itself.
    if (size_t(highlightnum) <= strlen(text)) {
      SetColor(WHITE);
      DrawScreenText(int16_t(x0 + 8 * highlightnum + 2), int16_t(y), "%c", text[highlightnum - 1]);
    }
  } else {
    SetColor(DARKGRAY);
    DrawScreenText(int16_t(x0 + 10), int16_t(y), "%s", text);
  }
  if (UseMouse) ShowMousePointer();
}

int DisplayMenuArray(int16_t x0, int16_t y0, const char *menutitle, int16_t numitems,
                     const int16_t *okkeys, const char *menustr[], const int16_t *okkeyspos) {
  const int n = numitems;
  const bool numbered = okkeys == nullptr;

  // Geometry: the widest item (or the title, which may overhang the label
  // column by two characters), the label column or margins, the title band.
  int w = 1;
  if (menutitle) w = int(strlen(menutitle)) - 2;
  for (int i = 0; i < n; i++) {
    int len = int(strlen(menustr[i]));
    if (len > w) w = len;
  }
  const int extra = numbered ? 53 : 19;
  const int width = 8 * w + extra;
  const int height = 10 * n + (menutitle ? 28 : 12);
  const int itemTop = menutitle ? 16 : 0;  // offset of the item area from y0
  const int rowBase = menutitle ? 24 : 8;  // pointer row 0 starts here

  int x = x0, y = y0;
  if (x < 0) x = (ScrMaxX - width) / 2;
  if (y < 0) y = (ScrMaxY - height) / 2;
  if (ScrMaxX - width < x) x = ScrMaxX - width;

  if (UseMouse) HideMousePointer();
  DrawScreenBox3D(int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height));
  if (menutitle) {
    SetColor(YELLOW);
    DrawScreenText(int16_t(x + 10), int16_t(y + 8), "%s", menutitle);
  }
  if (UseMouse) ShowMousePointer();
  for (int i = 0; i < n; i++) {
    SetColor(BLACK);
    DisplayMenuText(int16_t(x), int16_t(y + itemTop), int16_t(i), menustr[i],
                    numbered ? 0 : okkeyspos[i], numbered);
  }

  int sel = 0, prev = -1;
  int16_t oldbuttons = 0;
  // The left button was already down when the menu opened: the press that
  // opened it (a click on a menu title) is still going on.
  bool openingPress = true;
  // The pointer was over the menu at some time during this press.
  bool entered = false;
  for (;;) {
    if (UseMouse) {
      int16_t buttons = 0;
      GetMouseCoords(&PointerX, &PointerY, &buttons);
      if (buttons & 2) {
        sel = -1;
        break;
      }
      if (buttons == 1 && PointerX >= x && PointerX <= x + width) {
        // Truncating division: the band just above the first row counts
        // as the first row.
        sel = (PointerY - y - rowBase) / 10;
        if ((sel >= 0 && sel < n) || (PointerY >= y && PointerY <= y + height)) entered = true;
      } else if (buttons == 0 && oldbuttons == 1) {
        // Releasing the button chooses the item under it, or the one
        // highlighted last, if the pointer went over the menu on the way.
        // A click that never came near the menu chooses nothing: the one
        // that opened the menu leaves it open, any other closes it.
        if (entered) break;
        if (!openingPress) {
          sel = -1;
          break;
        }
      }
      if (buttons == 0) openingPress = entered = false;
      oldbuttons = buttons;
    }

    if (KeyWaiting()) {
      const uint16_t key = ReadKey();
      const int ch = key & 0xFF;
      if (ch == 13) break;
      if (ch == 27) {
        sel = -1;
        break;
      }
      if (key == KEY_UP) {
        sel = sel <= 0 ? n - 1 : sel - 1;
      } else if (key == KEY_DOWN) {
        sel = sel >= n - 1 ? 0 : sel + 1;
      } else if (key == KEY_HOME) {
        sel = 0;
      } else if (key == KEY_END) {
        sel = n - 1;
      } else if (key == KEY_PGUP) {
        sel = sel < 5 ? 0 : sel - 5;
      } else if (key == KEY_PGDN) {
        sel = sel >= n - 5 ? n - 1 : sel + 5;
      } else if (ch >= '1' && ch <= '9' && ch - '1' < n) {
        sel = ch - '1';
        break;
      } else if (UpperAscii(ch) >= 'A' && UpperAscii(ch) <= 'Z' && 9 + UpperAscii(ch) - 'A' < n) {
        sel = 9 + UpperAscii(ch) - 'A';
        break;
      } else if (!numbered) {
        int found = -1;
        for (int i = 0; i < n; i++) {
          if (okkeys[i] == UpperAscii(ch)) {
            found = i;
            break;
          }
        }
        if (found >= 0) {
          sel = found;
          break;
        }
        Beep();
      } else {
        Beep();
      }
    }

    if (sel != prev) {
      if (prev >= 0 && prev < n) {
        SetColor(BLACK);
        DisplayMenuText(int16_t(x), int16_t(y + itemTop), int16_t(prev), menustr[prev],
                        numbered ? 0 : okkeyspos[prev], numbered);
      }
      if (sel >= 0 && sel < n) {
        SetColor(WHITE);
        DisplayMenuText(int16_t(x), int16_t(y + itemTop), int16_t(sel), menustr[sel],
                        numbered ? 0 : okkeyspos[sel], numbered);
      }
      prev = sel;
    }
  }
  return sel >= 0 && sel < n ? sel + 1 : 0;
}

int DisplayMenu(int16_t x0, int16_t y0, const char *menutitle, ...) {
  const char *items[kMaxMenuItems];
  int16_t n = 0;
  va_list args;
  va_start(args, menutitle);
  while (n < kMaxMenuItems) {
    const char *s = va_arg(args, const char *);
    if (!s) break;
    items[n++] = s;
  }
  va_end(args);
  return DisplayMenuArray(x0, y0, menutitle, n, nullptr, items, nullptr);
}

int PullDownMenu(int16_t x0, int y0, ...) {
  const char *items[kMaxMenuItems];
  int16_t values[kMaxMenuItems], keys[kMaxMenuItems], positions[kMaxMenuItems];
  int16_t n = 0;
  va_list args;
  va_start(args, y0);
  while (n < kMaxMenuItems) {
    const char *s = va_arg(args, const char *);
    if (!s) break;
    items[n] = s;
    values[n] = int16_t(va_arg(args, int));
    keys[n] = int16_t(va_arg(args, int));
    positions[n] = int16_t(va_arg(args, int));
    n++;
  }
  va_end(args);
  int r = DisplayMenuArray(x0, int16_t(y0), nullptr, n, keys, items, positions);
  return r >= 1 ? values[r - 1] : 0;
}
