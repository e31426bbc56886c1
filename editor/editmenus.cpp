// The menus of the editing dialogs built from the vocabulary: thing types,
// linedef types with their numbers in one column, and the linedef flags
// marked when set.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor/editobj.h"
#include "level/levels.h"
#include "ui/menus.h"
#include "vocab/names.h"
#include "vocab/things.h"
#include "memory/memory.h"

namespace {

constexpr int kMaxTypes = 30;

// The type numbers of the arguments, up to the first negative one or 30.
int CollectTypes(va_list args, int16_t types[kMaxTypes]) {
  int n = 0;
  while (n < kMaxTypes) {
    const int t = va_arg(args, int);
    if (t < 0) break;
    types[n++] = int16_t(t);
  }
  return n;
}

}  // namespace

int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char *menutitle, ...) {
  int16_t types[kMaxTypes];
  va_list args;
  va_start(args, menutitle);
  const int n = CollectTypes(args, types);
  va_end(args);
  // Copied out: an unlisted type's name lives in a buffer the next one reuses.
  char names[kMaxTypes][40];
  const char *items[kMaxTypes];
  for (int i = 0; i < n; i++) {
    snprintf(names[i], sizeof names[i], "%s", GetThingName(types[i]));
    items[i] = names[i];
  }
  const int choice = DisplayMenuArray(x0, y0, menutitle, int16_t(n), nullptr, items, nullptr);
  return choice >= 1 && choice <= n ? types[choice - 1] : int16_t(-1);
}

int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char *menutitle, ...) {
  int16_t types[kMaxTypes];
  va_list args;
  va_start(args, menutitle);
  const int n = CollectTypes(args, types);
  va_end(args);
  // Each long name padded with blanks, then every number written one blank
  // after the longest name, so that the numbers stand in one column.
  char *buffers[kMaxTypes];
  const char *items[kMaxTypes];
  size_t longest = 0;
  for (int i = 0; i < n; i++) {
    buffers[i] = static_cast<char *>(GetMemory(80));
    const char *name = GetLineDefTypeLongName(types[i]);
    snprintf(buffers[i], 80, "%-79s", name);
    if (strlen(name) > longest) longest = strlen(name);
  }
  for (int i = 0; i < n; i++) {
    if (longest + 1 < 80) snprintf(buffers[i] + longest + 1, 80 - longest - 1, "[%3d]", types[i]);
    items[i] = buffers[i];
  }
  const int choice = DisplayMenuArray(x0, y0, menutitle, int16_t(n), nullptr, items, nullptr);
  for (int i = 0; i < n; i++) FreeMemory(buffers[i]);
  return choice >= 1 && choice <= n ? types[choice - 1] : int16_t(-1);
}

const char *GetTaggedLineDefFlag(int16_t linedefnum, int flagndx) {
  static char text[9][50];
  if (flagndx < 1 || flagndx > 9) return "";
  const int16_t bit = int16_t(1 << (flagndx - 1));
  char *buf = text[flagndx - 1];
  snprintf(buf, sizeof text[0], "%s%s", (LineDefs[linedefnum].flags & bit) ? "\x04 " : "  ",
           GetLineDefFlagsLongName(bit));
  return buf;
}
