// Consistency checks of the level: the starting positions asked about before
// every save.
#include <cstdint>
#include <cstdio>

#include "editor/editobj.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"

int CheckStartingPos() {
  bool player[5] = {false, false, false, false, false};
  int deathmatch = 0;
  ObjectsNeeded(OBJ_THINGS, 0);
  for (int16_t t = 0; t < NumThings; t++) {
    const int16_t type = Things[t].type;
    if (type >= 1 && type <= 4) player[type] = true;
    if (type == 11) deathmatch++;
  }

  if (!player[1]) {
    Beep();
    return Confirm(-1, -1, "Warning: there is no player 1 starting point!  DOOM will crash if",
                   "you play with this level.  Do you really want to save it?")
               ? 1
               : 0;
  }
  if (Expert) return 1;

  for (int p = 2; p <= 4; p++)
    if (!player[p]) {
      char line[80];
      snprintf(line, sizeof line,
               "Warning: there is no player %d starting point.  You will not be able to", p);
      return Confirm(-1, -1, line,
                     "use this level for multi-player games.  Press Y to return to the editor.")
                 ? 0
                 : 1;
    }

  if (deathmatch < 4) {
    char line[80];
    if (deathmatch == 0)
      snprintf(line, sizeof line, "%s",
               "Warning: there are no DeathMatch starting points.  You need at least four");
    else if (deathmatch == 1)
      snprintf(line, sizeof line, "%s",
               "Warning: there is only one DeathMatch starting point.  You need at least four");
    else
      snprintf(line, sizeof line,
               "Warning: there are only %d DeathMatch starting points.  You need at least four",
               deathmatch);
    return Confirm(-1, -1, line,
                   "starting points to play DeathMatch games.  Press Y to return to the editor.")
               ? 0
               : 1;
  }
  return 1;
}

// The check menu: a placeholder until the checks land.
void CheckLevel(int16_t, int16_t) { Beep(); }
