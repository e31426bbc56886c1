// Opening a level for editing: the texture name lists, graphics, the level
// chooser, reading (or starting an empty) level, the editor loop, and tearing
// all of it down again.
#include "editor/edit.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

void EditLevel(int16_t tens, int16_t units, int newlevel) {
  ReadWTextureNames();
  ReadFTextureNames();
  InitGfx();
  CheckMouseDriver();
  if (tens + units == 0) {
    SelectLevel(&tens, &units);
    curlev = int16_t(tens * 10 + units);
  }
  if (tens + units > 0) {
    ClearScreen();
    ReadLevelData(tens, units);
    if (newlevel) {
      // An empty level that still belongs to the MAPxy slot.
      MasterDirEntry *level = Level;
      ForgetLevelData();
      Level = level;
      MapMinX = -4000;
      MapMinY = -4000;
      MapMaxX = 4000;
      MapMaxY = 4000;
    }
    LogMessage(": Editing MAP%d%d...\n", tens, units);
    EditorLoop(tens, units);
    LogMessage(": Finished editing MAP%d%d...\n", tens, units);
    TermGfx();
    ForgetLevelData();
    Level = nullptr;
  } else {
    TermGfx();
  }
  ForgetWTextureNames();
  ForgetFTextureNames();
}

void SelectLevel(int16_t *tens, int16_t *units) {
  std::vector<char *> levels;
  for (MasterDirEntry *dir = MasterDir; dir; dir = dir->next) {
    const char *name = dir->entry.name;
    if (dir->entry.size == 0 && strnlen(name, 8) == 5 && name[0] == 'M' && name[1] == 'A')
      levels.push_back(dir->entry.name);
  }
  int n = 0;
  if (!levels.empty()) {
    if (*tens + *units == 0) *tens = 0;
    char name[16];
    snprintf(name, sizeof name, "MAP%d%d", *tens, 1);
    InputNameFromList(-1, -1, "Select an episode and a mission number:", int16_t(levels.size()),
                      levels.data(), name);
    if (name[0] != '\0') {
      int m = 0;
      // The first number takes both digits, so n is the whole level number.
      if (sscanf(name, "MAP%d%d", &n, &m) < 1) n = 0;
    }
  }
  *tens = int16_t(n / 10);
  *units = int16_t(n % 10);
}
