// The help screen of the editor and bringing one object into view.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "editor/edit.h"
#include "editor/objects.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "vocab/names.h"

namespace {

// Returns the object of objtype found in a box reaching 4 screen units each way from the pointer,
// with both corners converted to map coordinates through MapX and MapY. GoToObject uses it to test
// whether the target is already under the pointer at the current scale.
int16_t PickAtPointer(int16_t objtype) {
  return GetCurObject(objtype, MapX(int16_t(PointerX - 4)), MapY(int16_t(PointerY - 4)),
                      MapX(int16_t(PointerX + 4)), MapY(int16_t(PointerY + 4)));
}

// The first linedef with a side in the sector, or -1.
int16_t FirstLineOfSector(int16_t sector) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  // Linedefs are scanned in order, so the lowest-numbered match wins. Each side index is
  // range-checked before SideDefs is read, because a missing side holds a negative number.
  for (int16_t l = 0; l < NumLineDefs; l++)
    for (int16_t sd : {LineDefs[l].sideDef1, LineDefs[l].sideDef2})
      if (sd >= 0 && sd < NumSideDefs && SideDefs[sd].sector == sector) return l;
  // Reached when no linedef has a side in the sector, for example a sector no sidedef refers to.
  return -1;
}

}  // namespace

// Centres the map on the object, then zooms in one step at a time until a pick at the pointer
// yields the object or Scale reaches 4.
void GoToObject(int16_t objtype, int16_t objnum) {
  int16_t x = 0, y = 0;
  GetObjectCoords(objtype, objnum, &x, &y);
  CenterMapAroundCoords(x, y);
  // Kept so that the sector fallback can undo the zooming done by the loop.
  const float oldScale = Scale;
  while (Scale < 4 && PickAtPointer(objtype) != objnum) Scale = ZoomedIn(Scale);
  // A zero-size pick at (OrigX, OrigY) tests whether the point the view is now centred on lies
  // inside the sector.
  if (objtype == OBJ_SECTORS && GetCurObject(OBJ_SECTORS, OrigX, OrigY, OrigX, OrigY) != objnum) {
    // The sector's centre lies outside it: look at it from just inside its
    // first line instead.
    Scale = oldScale;
    const int16_t line = FirstLineOfSector(objnum);
    if (line >= 0) {
      int16_t lx = 0, ly = 0;
      GetObjectCoords(OBJ_LINEDEFS, line, &lx, &ly);
      // Example: if the line's point is (0, 0), the centre is (700, 0) and ComputeDist gives 700,
      // then k = 100 and the view is centred on (7, 0), just inside the line.
      const int16_t d = ComputeDist(int16_t(abs(x - lx)), int16_t(abs(y - ly)));
      int k = uint16_t(d) / 7;
      // The floor of 2 keeps the new centre at most halfway from the line's point to the sector's
      // point, and it avoids a division by 0 for short distances.
      if (k < 2) k = 2;
      CenterMapAroundCoords(int16_t(lx + (x - lx) / k), int16_t(ly + (y - ly) / k));
    }
  }
  // Moves the mouse to PointerX and PointerY so that it agrees with the pointer the pick loop
  // tested.
  if (UseMouse) SetMouseCoords(PointerX, PointerY);
}

// Draws the help box over the map and waits for one key. Nothing under the box is redrawn here, so
// it stays on screen until the caller repaints.
void DisplayHelp(int16_t objtype, int16_t grid) {
  if (UseMouse) HideMousePointer();
  DrawScreenBox3D(137, 50, 501, 405);
  SetColor(LIGHTCYAN);
  // The program's name, centred over the mode line like it.
  DrawScreenText(269 - 4 * 5, 70, "VEK 2");
  const char *mode = GetEditModeName(objtype);
  // The same sum applies to the mode name alone: a 7-character name starts at 269 - 28 = 241.
  DrawScreenText(int16_t(269 - 4 * int(strlen(mode))), 82, "- %s Editor -", mode);
  SetColor(BLACK);
  DrawScreenText(147, 110, "Use the mouse or the cursor keys to move");
  // With -1 for x and y, the text goes on the next line at the same x as the previous text.
  DrawScreenText(-1, -1, "around.  The map scrolls when the pointer");
  DrawScreenText(-1, -1, "reaches the edge of the screen.");
  // Only y is given here, so x stays at 147 and the list jumps down to leave a gap.
  DrawScreenText(-1, 150, "Other useful keys are:");
  DrawScreenText(-1, 165, "Q     - Quit, saving changes");
  DrawScreenText(-1, -1, "Esc   - Exit without saving changes");
  DrawScreenText(-1, -1, "Tab   - Switch to the next editing mode");
  DrawScreenText(-1, -1, "Space - Change the move/scroll speed");
  // The scale is shown as 1/Scale rounded to a whole number: a Scale of 0.25 shows as 4.
  DrawScreenText(-1, -1, "+/-   - Change the map scale (current: %d)", int(1.0 / Scale + 0.5));
  DrawScreenText(-1, -1, "G     - Change the grid scale (cur.: %d)", grid);
  DrawScreenText(-1, -1, "N, >  - Jump to the next object.");
  DrawScreenText(-1, -1, "P, <  - Jump to the previous object.");
  DrawScreenText(-1, -1, "J, #  - Jump to a specific object (enter #)");
  DrawScreenText(-1, -1, "M     - Mark/unmark current object (select)");
  // Each edit mode gets exactly one line here, so the rows below keep their positions.
  if (objtype == OBJ_THINGS || objtype == OBJ_VERTEXES)
    DrawScreenText(-1, -1, "D     - Toggle drag mode");
  else
    DrawScreenText(-1, -1, "C     - Clear all marks and redraw map");
  DrawScreenText(-1, -1, "Ins   - Insert a new object");
  DrawScreenText(-1, -1, "Del   - Delete the current object");
  DrawScreenText(-1, -1, "Enter - Edit the current/selected object(s)");
  DrawScreenText(-1, 315, "Mouse buttons:");
  // SwapButtons exchanges only the left and middle buttons in the listing; the right button always
  // drags.
  if (SwapButtons) {
    DrawScreenText(-1, 330, "Left  - Edit the current/selected object(s)");
    DrawScreenText(-1, -1, "Middle- Mark/unmark the current object.");
  } else {
    DrawScreenText(-1, 330, "Left  - Mark/unmark the current object");
    DrawScreenText(-1, -1, "Middle- Edit the current/selected object(s)");
  }
  DrawScreenText(-1, -1, "Right - Drag the current/selected object(s)");
  DrawScreenText(-1, 370, "Please read VEK2.TXT for more information");
  SetColor(YELLOW);
  DrawScreenText(-1, 390, "Press any key to return to the editor...");
  // Any key returns, and the key itself is discarded.
  ReadKey();
  if (UseMouse) ShowMousePointer();
}
