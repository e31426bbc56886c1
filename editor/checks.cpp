// Consistency checks of the level: the check menu, the statistics box, the
// boxes shown while checking and for each fault, the texture name lookup and
// the starting positions asked about before every save. The checks
// themselves are in checkobjects.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "editor/checks.h"
#include "editor/editobj.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "ui/menus.h"

namespace {

void HidePointer() {
  if (UseMouse) HideMousePointer();
}

void ShowPointer() {
  if (UseMouse) ShowMousePointer();
}

int16_t I16(int v) { return int16_t(v); }

char Folded(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

// Runs at most one check: the menu's answer picks it by its position in the list, and any other
// answer does nothing.
void CheckLevel(int16_t x0, int16_t y0) {
  // The title is shown only when x0 is exactly -1; any other position gives a menu without a
  // title.
  switch (DisplayMenu(x0, y0, x0 == -1 ? "Check level consistency" : nullptr,
                      "Number of objects", "Check if all Sectors are closed",
                      "Check all cross-references", "Check for missing textures",
                      "Check texture names", static_cast<const char *>(nullptr))) {
    case 1:
      Statistics(-1, -1);
      break;
    case 2:
      CheckSectors();
      break;
    case 3:
      CheckCrossReferences();
      break;
    case 4:
      CheckTextures();
      break;
    case 5:
      CheckTextureNames();
      break;
    default:
      break;
  }
}

// Builds all five lines first so that the box width is known before anything is drawn.
void Statistics(int16_t x0, int16_t y0) {
  struct Row {
    const char *format;
    int16_t count;
    unsigned long recordSize;
    bool resident;
  };
  // resident is false when an array pointer is null; such a row is drawn in dark grey instead of
  // black.
  const Row rows[5] = {
      {"Number of Things:   %4d (%lu K)", NumThings, sizeof(Thing), Things != nullptr},
      {"Number of Vertices: %4d (%lu K)", NumVertexes, sizeof(Vertex), Vertexes != nullptr},
      {"Number of LineDefs: %4d (%lu K)", NumLineDefs, sizeof(LineDef), LineDefs != nullptr},
      {"Number of SideDefs: %4d (%lu K)", NumSideDefs, sizeof(SideDef), SideDefs != nullptr},
      {"Number of Sectors:  %4d (%lu K)", NumSectors, sizeof(Sector), Sectors != nullptr},
  };
  char lines[5][80];
  // The box is never narrower than 270 pixels, about 31 characters of 8 pixels plus margins.
  int width = 270;
  for (int i = 0; i < 5; i++) {
    // The array's size rounded to the nearest kilobyte, in 32-bit arithmetic.
    const uint32_t kbytes =
        (uint32_t(uint16_t(rows[i].count)) * uint32_t(rows[i].recordSize) + 512u) / 1024u;
    // The count is read as unsigned 16-bit, so a count above 32767 is not treated as negative. For
    // example, 1000 records of 10 bytes give (10000 + 512) / 1024 = 10 K.
    snprintf(lines[i], sizeof lines[i], rows[i].format, int(rows[i].count),
             static_cast<unsigned long>(kbytes));
    // Five-digit counts of large arrays make a line longer than the box is
    // wide: the box grows with it.
    width = std::max(width, 20 + 8 * int(strlen(lines[i])));
  }
  // A negative position is replaced by one that centres the box, computed from the final width.
  if (x0 < 0) x0 = I16((ScrMaxX - width) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 100) / 2);
  // The pointer is hidden while drawing and shown again only after the key is read.
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + width), I16(y0 + 100));
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 5), "Statistics");
  for (int i = 0; i < 5; i++) {
    SetColor(rows[i].resident ? BLACK : DARKGRAY);
    DrawScreenText(I16(x0 + 10), I16(y0 + 25 + 10 * i), "%s", lines[i]);
  }
  SetColor(YELLOW);
  DrawScreenText(I16(x0 + 10), I16(y0 + 85), "Press any key to continue...");
  ReadKey();
  ShowPointer();
}

// Draws the box and returns at once, without waiting for a key; the caller draws over it later.
void CheckingObjects(int16_t x0, int16_t y0) {
  if (x0 < 0) x0 = I16((ScrMaxX - 172) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - 30) / 2);
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + 172), I16(y0 + 30));
  SetColor(BLACK);
  DrawScreenText(I16(x0 + 10), I16(y0 + 5), "Checking objects...");
  DrawScreenText(I16(x0 + 10), I16(y0 + 15), "   Please wait");
  ShowPointer();
}

// w is the box width in characters, and the box is 8 * w + 22 pixels wide. For example, w = 44
// gives 374 pixels.
int CheckFailed(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, int fatal) {
  // The floor of 44 characters in the fatal case fits the warning line about the crash.
  int w = fatal ? 44 : 27;
  w = std::max(w, int(strlen(prompt1)));
  if (prompt2) w = std::max(w, int(strlen(prompt2)));
  // A second prompt line adds 10 pixels of height, and d shifts every later line down by the same
  // amount.
  const int h = prompt2 ? 73 : 63;
  if (x0 < 0) x0 = I16((ScrMaxX - 22 - 8 * w) / 2);
  if (y0 < 0) y0 = I16((ScrMaxY - h) / 2);
  HidePointer();
  DrawScreenBox3D(x0, y0, I16(x0 + 8 * w + 22), I16(y0 + h));
  SetColor(RED);
  DrawScreenText(I16(x0 + 10), I16(y0 + 8), "Verification failed:");
  Beep();
  SetColor(WHITE);
  DrawScreenText(I16(x0 + 10), I16(y0 + 18), "%s", prompt1);
  LogMessage("\t%s\n", prompt1);
  int d = 0;
  if (prompt2) {
    DrawScreenText(I16(x0 + 10), I16(y0 + 28), "%s", prompt2);
    LogMessage("\t%s\n", prompt2);
    d = 10;
  }
  if (fatal) {
    DrawScreenText(I16(x0 + 10), I16(y0 + 28 + d), "DOOM will crash if you play with this level.");
    SetColor(YELLOW);
    DrawScreenText(I16(x0 + 10), I16(y0 + 48 + d), "Press any key to see the object");
    LogMessage("\n");
  } else {
    SetColor(YELLOW);
    DrawScreenText(I16(x0 + 10), I16(y0 + 38 + d), "Press Esc to see the object,");
    DrawScreenText(I16(x0 + 10), I16(y0 + 48 + d), "or any other key to continue");
  }
  // Only the low byte of the key is compared, and 27 is Esc.
  const bool esc = (ReadKey() & 0xFF) == 27;
  if (!esc) {
    // Redrawing the box erases the prompts, so the message about verifying other objects stands
    // alone while the check goes on. Its x position puts it about in the middle of the box.
    DrawScreenBox3D(x0, y0, I16(x0 + 8 * w + 22), I16(y0 + h));
    DrawScreenText(I16(x0 + 4 * w - 94), I16(y0 + 28), "Verifying other objects...");
  }
  ShowPointer();
  return esc ? 1 : 0;
}

// Returns 1 when saving should go on and 0 when the user wants to go back to the editor.
int CheckStartingPos() {
  // Indexed by thing type 1 to 4; entry 0 is never used.
  bool player[5] = {false, false, false, false, false};
  int deathmatch = 0;
  // The Things array has to be resident before it is indexed.
  ObjectsNeeded(OBJ_THINGS, 0);
  for (int16_t t = 0; t < NumThings; t++) {
    const int16_t type = Things[t].type;
    if (type >= 1 && type <= 4) player[type] = true;
    if (type == 11) deathmatch++;
  }

  // A missing player 1 is asked about even in Expert mode, and here Y means save anyway.
  if (!player[1]) {
    Beep();
    return Confirm(-1, -1, "Warning: there is no player 1 starting point!  DOOM will crash if",
                   "you play with this level.  Do you really want to save it?")
               ? 1
               : 0;
  }
  // Expert mode skips the remaining warnings.
  if (Expert) return 1;

  // Only the first missing player from 2 to 4 is reported, and answering Y returns 0.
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

  // With 2 points, for example, the third wording reads "only 2 DeathMatch starting points".
  if (deathmatch < 4) {
    char line[96];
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

// The loop stops at 8 equal characters, at a mismatch, or at the end of the name.
int IsTextureNameInList(const char *name, char **list, int16_t numelems) {
  for (int16_t n = 0; n < numelems; n++) {
    const char *entry = list[n];
    int i = 0;
    while (i < 8 && Folded(name[i]) == Folded(entry[i]) && name[i] != '\0') i++;
    // "STARTAN2" matches "startan2" because i reaches 8. "DOOR" does not match "DOOR1", because
    // name[4] is the terminator but entry[4] is '1'.
    if (i == 8 || (name[i] == '\0' && entry[i] == '\0')) return 1;
  }
  return 0;
}
