// Modal dialog boxes: number fields, the name chooser, the file-name box,
// confirmations, notifications and messages.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/menus.h"

namespace {

// A negative coordinate centres the box on the screen in that direction.
void PlaceBox(int16_t &x0, int16_t &y0, int width, int height) {
  // Only a negative coordinate is moved; a positive one is used as given. With ScrMaxX at 639 and
  // a width of 200, integer division gives x0 = 219.
  if (x0 < 0) x0 = int16_t((ScrMaxX - width) / 2);
  if (y0 < 0) y0 = int16_t((ScrMaxY - height) / 2);
}

void HidePointer() {
  if (UseMouse) HideMousePointer();
}

void ShowPointer() {
  if (UseMouse) ShowMousePointer();
}

// Narrows the int arithmetic on coordinates to the int16_t the drawing calls take.
int16_t I16(int v) { return int16_t(v); }

// Typing into a text field of at most maxlen characters: letters are
// upper-cased, other printable characters kept, Backspace deletes the last
// one. False for a key that does none of these.
bool TypeIntoField(char *text, int maxlen, int ch) {
  // The caller's buffer must hold maxlen characters plus the terminator, because the append writes
  // at len and len + 1. Space and control characters are never taken.
  const int len = int(strlen(text));
  if (ch > 32 && len < maxlen) {
    text[len] = char(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    text[len + 1] = '\0';
    return true;
  }
  // Code 8 is Backspace. On an empty field it falls through to false, which the callers answer
  // with a beep.
  if (ch == 8 && len > 0) {
    text[len - 1] = '\0';
    return true;
  }
  return false;
}

}  // namespace

// Edits the value as a sign plus a magnitude. It returns the whole key that ended editing, so the
// caller can tell Enter, Escape, Tab and the arrows apart.
int16_t InputInteger(int16_t x0, int16_t y0, int16_t *valp, int16_t minv, int16_t maxv) {
  DrawScreenBoxHollow(x0, y0, I16(x0 + 61), I16(y0 + 13));
  bool neg = *valp < 0;
  int mag = neg ? -int(*valp) : *valp;
  bool first = true;
  uint16_t key;
  for (;;) {
    const int value = neg ? -mag : mag;
    // The range check colours the value, with out-of-range shown light grey, and decides whether
    // Enter is accepted.
    const bool ok = value >= minv && value <= maxv;
    SetColor(BLACK);
    DrawScreenBox(I16(x0 + 1), I16(y0 + 1), I16(x0 + 60), I16(y0 + 12));
    SetColor(ok ? WHITE : LIGHTGRAY);
    // A lone minus sign shows as "-0".
    DrawScreenText(I16(x0 + 3), I16(y0 + 3), neg ? "-%d" : "%d", mag);

    key = ReadKey();
    const int ch = key & 0xFF;
    // The first printable key replaces the shown default instead of appending to it.
    if (first && ch > 32) {
      mag = 0;
      neg = false;
    }
    first = false;
    // The cap keeps the result at most 3274 * 10 + 9 = 32749, inside int16_t.
    if (ch >= '0' && ch <= '9' && mag <= 3274) {
      mag = mag * 10 + (ch - '0');
    } else if (ch == 8 && mag > 0) {
      mag /= 10;
    } else if (ch == 8 && neg) {
      neg = false;
    } else if (ch == '-') {
      neg = !neg;
    } else if (ch == 13 && ok) {
      break;
    } else if (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT ||
               ch == 9 || key == KEY_SHIFT_TAB) {
      break;  // the caller moves between fields and checks the range itself
    } else if (ch == 27) {
      neg = false;
      mag = 32769;  // stored as -32767, the cancel mark
      break;
    } else {
      Beep();
    }
  }
  *valp = int16_t(neg ? -mag : mag);
  return int16_t(key);
}

// Tab and the arrows only beep here, because the box has one field. The value comes back after
// Enter, or as the cancel mark after Escape.
int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv) {
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter a decimal number between %d and %d:", minv, maxv);
  const int len = int(strlen(prompt));
  // The width allows 8 pixels per prompt character plus margins, so a 40-character prompt gives a
  // box 345 pixels wide.
  PlaceBox(x0, y0, 8 * len + 25, 55);
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + 8 * len + 25), I16(y0 + 55));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);
  int16_t val = defv;
  for (;;) {
    const int ch = InputInteger(I16(x0 + 10), I16(y0 + 28), &val, minv, maxv) & 0xFF;
    if (ch == 13 || ch == 27) break;
    Beep();
  }
  ShowPointer();
  return val;
}

// list must be sorted by strcmp, because lower_bound searches it. name needs room for maxlen + 1
// bytes. On return, name equals an entry after Enter or is empty after Escape. hookfunc, if given,
// draws a preview of the current name in the width by height area right of the list.
void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                               char **list, int16_t listdisp, char *name, int16_t width,
                               int16_t height,
                               void (*hookfunc)(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                                const char *name)) {
  const int n = listsize;
  // Starting at 1 still leaves a one-character field when the list is empty.
  int maxlen = 1;
  for (int k = 0; k < n; k++) maxlen = std::max(maxlen, int(strlen(list[k])));
  // Zero-fills name past its terminator up to maxlen, so the buffer must reach index maxlen.
  for (int k = int(strlen(name)) + 1; k <= maxlen; k++) name[k] = '\0';

  // The prompt may overhang the list column by 12 characters before it widens the box.
  const int w = std::max(maxlen, int(strlen(prompt)) - 12);
  int boxw = 8 * w + 110;
  if (width > 0) boxw += width + 10;
  // The box is at least 85 high, and a taller preview area sets the height.
  const int boxh = height > 65 ? height + 20 : 85;
  PlaceBox(x0, y0, boxw, boxh);

  const int px = x0 + 8 * w + 113, py = y0 + 11;
  const int px2 = std::min(px + width - 1, int(ScrMaxX));
  const int py2 = std::min(py + height - 1, int(ScrMaxY));

  DrawScreenBox3D(x0, y0, I16(x0 + boxw), I16(y0 + boxh));
  DrawScreenBoxHollow(I16(x0 + 10), I16(y0 + 28), I16(x0 + 101), I16(y0 + 41));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);
  if (width > 0) {
    SetColor(WHITE);
    DrawScreenBox(I16(px), I16(py), I16(px2 + 1), I16(py2 + 1));
    SetColor(DARKGRAY);
    DrawScreenBox(I16(px - 1), I16(py - 1), I16(px2), I16(py2));
  }

  bool first = true;
  for (;;) {
    // The list starts at the first entry not less than the typed text.
    int i = int(std::lower_bound(list, list + n, static_cast<const char *>(name),
                                 [](const char *a, const char *b) { return strcmp(a, b) < 0; }) -
                list);
    const bool exact = i < n && strcmp(list[i], name) == 0;
    // When the text sorts after every entry, i is clamped to the last one so the list still shows.
    // With an empty list it becomes -1, which the Tab branch guards against.
    if (i > n - 1) i = n - 1;

    SetColor(LIGHTGRAY);
    DrawScreenBox(I16(x0 + 110), I16(y0 + 30), I16(x0 + 110 + 8 * maxlen),
                  I16(y0 + 30 + 10 * listdisp));
    SetColor(BLACK);
    for (int k = 0; k < listdisp && i + k < n; k++) {
      if (i + k >= 0) DrawScreenText(I16(x0 + 110), I16(y0 + 30 + 10 * k), "%s", list[i + k]);
    }
    SetColor(BLACK);
    DrawScreenBox(I16(x0 + 11), I16(y0 + 29), I16(x0 + 100), I16(y0 + 40));
    // White marks an exact match, the only state in which Enter returns.
    SetColor(exact ? WHITE : LIGHTGRAY);
    DrawScreenText(I16(x0 + 13), I16(y0 + 31), "%s", name);
    if (hookfunc) {
      SetColor(BLACK);
      DrawScreenBox(I16(px), I16(py), I16(px2), I16(py2));
      hookfunc(I16(px), I16(py), I16(px2), I16(py2), name);
    }

    const uint16_t key = ReadKey();
    const int ch = key & 0xFF;
    if (first && ch > 32) name[0] = '\0';
    first = false;
    if (TypeIntoField(name, maxlen, ch)) continue;
    // Movement keys copy an entry into name, so the next pass finds it as exact and scrolls to it.
    // PgDn moves only while a full page lies below i: with n 12, listdisp 5 and i 8, it beeps.
    if (key == KEY_DOWN && i < n - 1) {
      strcpy(name, list[i + 1]);
    } else if (key == KEY_UP && i > 0) {
      strcpy(name, list[i - 1]);
    } else if (key == KEY_PGDN && i < n - listdisp) {
      strcpy(name, list[i + listdisp]);
    } else if (key == KEY_PGUP && i > 0) {
      strcpy(name, list[i > listdisp ? i - listdisp : 0]);
    } else if (key == KEY_END && n > 0) {
      strcpy(name, list[n - 1]);
    } else if (key == KEY_HOME && n > 0) {
      strcpy(name, list[0]);
    } else if (ch == 9 && i >= 0) {
      strcpy(name, list[i]);  // completes to the first entry not less than the text
    } else if (ch == 13 && exact) {
      return;
    } else if (ch == 27) {
      name[0] = '\0';
      return;
    } else {
      Beep();
    }
  }
}

// A chooser with five visible rows and no preview, with the pointer hidden around the modal loop.
void InputNameFromList(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                       char *name) {
  HidePointer();
  InputNameFromListWithFunc(x0, y0, prompt, listsize, list, 5, name, 0, 0, nullptr);
  ShowPointer();
}

namespace {

// A DOS path in 8.3 form: an optional drive, then names of up to eight
// characters with extensions of up to three, separated by "\" (or "/").
bool ValidFileName(const char *path) {
  // Only lengths are checked: each name part may use 8 characters, a dot resets the allowance to
  // 3, and a slash resets it to 8. In "C:\MAPS\LEVEL1.WAD" the parts use 4, 6 and 3. A name of
  // nine characters fails.
  const char *p = path;
  if (p[0] && p[1] == ':') p += 2;
  int budget = 8;
  for (; *p; p++) {
    if (*p == '.')
      budget = 3;
    else if (*p == '\\' || *p == '/')
      budget = 8;
    else if (--budget < 0)
      return false;
  }
  return true;
}

}  // namespace

// filename needs maxlen + 1 bytes. Enter is accepted only for a valid 8.3 path, and Escape empties
// the name.
void InputFileName(int16_t x0, int16_t y0, const char *prompt, int16_t maxlen, char *filename) {
  for (int k = int(strlen(filename)) + 1; k <= maxlen; k++) filename[k] = '\0';
  // At most 20 characters of the name show in the field.
  const int vis = std::min(int(maxlen), 20);
  const int w = std::max(int(strlen(prompt)), vis);
  PlaceBox(x0, y0, 8 * w + 26, 50);
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + 8 * w + 26), I16(y0 + 50));
  DrawScreenBoxHollow(I16(x0 + 10), I16(y0 + 28), I16(x0 + 8 * vis + 15), I16(y0 + 41));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt);

  bool first = true;
  for (;;) {
    const bool valid = ValidFileName(filename);
    const int len = int(strlen(filename));
    SetColor(BLACK);
    DrawScreenBox(I16(x0 + 11), I16(y0 + 29), I16(x0 + 8 * vis + 14), I16(y0 + 40));
    SetColor(valid ? WHITE : LIGHTGRAY);
    if (len > vis) {
      // Two overlapping arrows mark the cut; the end of the path shows.
      DrawScreenText(I16(x0 + 11), I16(y0 + 31), "<");
      // Shows the last vis - 1 characters, so with vis 20 and a 25-character name the display
      // starts at index 6.
      DrawScreenText(I16(x0 + 13), I16(y0 + 31), "<%s", filename + len - (vis - 1));
    } else {
      DrawScreenText(I16(x0 + 13), I16(y0 + 31), "%s", filename);
    }

    const uint16_t key = ReadKey();
    const int ch = key & 0xFF;
    if (first && ch > 32) filename[0] = '\0';
    first = false;
    if (TypeIntoField(filename, maxlen, ch)) continue;
    if (ch == 13 && valid) {
      break;
    } else if (ch == 27) {
      filename[0] = '\0';
      break;
    } else {
      Beep();
    }
  }
  ShowPointer();
}

namespace {

// The common frame of Confirm and Notify: one or two lines and a key prompt
// in yellow below them; waits for a key and returns it.
uint16_t KeyPromptBox(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2,
                    const char *keyprompt, int minw) {
  // minw keeps the key prompt inside the box when the message lines are shorter than it.
  int w = std::max(minw, int(strlen(prompt1)));
  if (prompt2) w = std::max(w, int(strlen(prompt2)));
  // A second line adds 10 pixels of height and moves the key prompt down by the same amount.
  const int boxh = prompt2 ? 53 : 43;
  PlaceBox(x0, y0, 8 * w + 22, boxh);
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + 8 * w + 22), I16(y0 + boxh));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "%s", prompt1);
  if (prompt2) DrawScreenText(I16(x0 + 10), I16(y0 + 18), "%s", prompt2);
  SetColor(YELLOW);
  DrawScreenText(I16(x0 + 10), I16(y0 + (prompt2 ? 38 : 28)), "%s", keyprompt);
  // Nothing here erases the box, so the caller redraws whatever lay under it.
  const uint16_t key = ReadKey();
  ShowPointer();
  return key;
}

}  // namespace

// Only the low byte of the key is tested, so Y or y returns 1 and any other key returns 0.
int Confirm(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2) {
  const int ch =
      KeyPromptBox(x0, y0, prompt1, prompt2, "Press Y to confirm, or any other key to cancel", 46) &
      0xFF;
  return ch == 'Y' || ch == 'y';
}

void Notify(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2) {
  KeyPromptBox(x0, y0, prompt1, prompt2, "Press any key to continue...", 30);
}

// The formatted text is truncated to fit 120 bytes. The whole screen is cleared first, and the
// function returns at once with the message still shown.
void DisplayMessage(int16_t x0, int16_t y0, const char *msg, ...) {
  char text[120];
  va_list args;
  va_start(args, msg);
  vsnprintf(text, sizeof text, msg, args);
  va_end(args);
  const int len = int(strlen(text));
  PlaceBox(x0, y0, 8 * len + 40, 40);
  HidePointer();
  ClearScreen();
  DrawScreenBox3D(x0, y0, I16(x0 + 8 * len + 40), I16(y0 + 40));
  SetColor(BLACK);
  DrawScreenText(I16(x0 + 20), I16(y0 + 17), "%s", text);
  ShowPointer();
}

// The box is drawn at a fixed position whatever the screen size, and stays until a key is read.
void NotImplemented() {
  HidePointer();
  DrawScreenBox3D(140, 220, 500, 260);
  SetColor(RED);
  DrawScreenText(150, 230, "This function is not implemented... Yet!");
  SetColor(YELLOW);
  DrawScreenText(150, 245, "Press any key to return to the editor...");
  Beep();
  ReadKey();
  ShowPointer();
}
