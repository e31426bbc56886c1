// Standard objects, the Misc operations and the preferences: three pop-up
// menus of the map editor.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor/editobj.h"
#include "editor/objects.h"
#include "editor/textures.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "vocab/names.h"

namespace {

// A one-line refusal: a beep and a message box.
void Refuse(const char *format, ...) VEK2_PRINTF(1, 2);
// Formats into an 80-byte buffer, so a longer message is cut short rather than overflowing, then
// beeps before the message box appears.
void Refuse(const char *format, ...) {
  char message[80];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  Beep();
  Notify(-1, -1, message, nullptr);
}

// Walks the selection to its end, so an empty (null) list counts 0.
int CountOf(SelPtr list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

// The four corners of a rectangle go exactly where they are computed, so that
// the shape keeps the size that was asked for; the map bounds grow to hold
// them as for any vertex placed by the user.
void InsertExactVertex(int16_t x, int16_t y) {
  InsertObject(OBJ_VERTEXES, -2, x, y);
  // The bounds only grow here, each one independently, so a corner outside the current map widens
  // it on that side alone.
  if (x < MapMinX) MapMinX = x;
  if (x > MapMaxX) MapMaxX = x;
  if (y < MapMinY) MapMinY = y;
  if (y > MapMaxY) MapMaxY = y;
  MadeMapChanges = 1;
}

// Joins the last k linedefs to the last k vertices in a closed ring:
// counter-clockwise (first sides facing out) for a pillar inside a sector,
// clockwise (first sides facing in) around a new sector.
void JoinRing(int k, bool inside) {
  // The linedef array is made resident before it is indexed, because the inserts that came before
  // may have moved it.
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  // The ring uses the newest k of each array; for example, with k = 4 and 10 vertices, v1 is 6 and
  // the ring uses vertices 6 to 9.
  const int16_t v1 = int16_t(NumVertexes - k), l1 = int16_t(NumLineDefs - k);
  for (int j = 0; j < k; j++) {
    // The modulo closes the ring: with k = 4, j = 3 gives a = v1+3 and b = v1, so the last linedef
    // joins the last vertex back to the first.
    const int16_t a = int16_t(v1 + j), b = int16_t(v1 + (j + 1) % k);
    LineDef &ld = LineDefs[l1 + j];
    ld.startVertex = inside ? a : b;
    ld.endVertex = inside ? b : a;
  }
}

// Rotating and scaling the selection; the degree sign is character 248 of
// the screen font.
void RotateAndScale(int16_t objtype, SelPtr list) {
  // The defaults 0 and 100 mean no turn and unchanged size, so accepting them as given leaves the
  // shape in place. The degrees are multiplied by about pi/180 to give radians, and the percentage
  // becomes a factor: 150 gives 1.5.
  int16_t angle = 0, scale = 100;
  if (Input2Numbers(-1, -1, "rotation angle (\xF8)", "scale (%)", 360, 1000, &angle, &scale))
    RotateAndScaleObjects(objtype, list, angle * 0.0174533, scale * 0.01);
}

// The sidedefs of the selected linedefs, for the texture alignments.
SelPtr SideDefsOf(SelPtr linedefs) {
  // Both sides of every selected linedef are gathered once each; a negative number means the side
  // is absent and is skipped, and IsSelected keeps a sidedef shared by two selected linedefs from
  // appearing twice.
  SelPtr sides = nullptr;
  for (SelPtr cur = linedefs; cur; cur = cur->next) {
    for (int which = 1; which <= 2; which++) {
      // The linedef array is requested again on each pass because SelectObject allocates and may
      // move it.
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      const LineDef &ld = LineDefs[cur->objectNumber];
      const int16_t sd = which == 1 ? ld.sideDef1 : ld.sideDef2;
      if (sd >= 0 && !IsSelected(sides, sd)) SelectObject(&sides, sd);
    }
  }
  return sides;
}

void AlignY(SelPtr linedefs) {
  // The sidedef list is built and owned here, handed by address to the aligner, then released.
  SelPtr sides = SideDefsOf(linedefs);
  AlignTexturesY(&sides);
  ForgetSelection(&sides);
}

void AlignX(SelPtr linedefs) {
  SelPtr sides = SideDefsOf(linedefs);
  AlignTexturesX(&sides);
  ForgetSelection(&sides);
}

}  // namespace

void InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos) {
  if (UseMouse) HideMousePointer();
  DrawPointer(1);
  if (UseMouse) ShowMousePointer();

  // The point under the pointer decides the shape's role. Inside a sector, the shape becomes a
  // pillar whose sides face that sector; outside one, it gets a new sector of its own.
  const int16_t sector = GetCurObject(OBJ_SECTORS, xpos, ypos, xpos, ypos);
  int choice;
  if (sector >= 0) {
    choice = DisplayMenu(x0, y0, x0 == -1 ? "Insert a pre-defined object (inside a Sector)" : nullptr,
                         "Rectangle", "Polygon (N sides)", "Stairs", "Hidden stairs", nullptr);
  } else {
    choice = DisplayMenu(x0, y0, x0 == -1 ? "Insert a pre-defined object (outside)" : nullptr,
                         "Rectangle", "Polygon (N sides)", nullptr);
  }

  int sides;
  switch (choice) {
    case 1: {
      // A cancelled input returns before anything is inserted. Sides shorter than 8 are raised to
      // 8.
      int16_t width = 256, height = 128;
      if (!Input2Numbers(-1, -1, "Width", "Height", 2000, 2000, &width, &height)) return;
      if (width < 8) width = 8;
      if (height < 8) height = 8;
      // The rectangle is centred on the pointer: width 256 at xpos 1000 gives x = 872 and corners
      // at 872 and 1128. The four corners are inserted in ring order, which JoinRing relies on.
      const int16_t x = int16_t(xpos - width / 2), y = int16_t(ypos - height / 2);
      InsertExactVertex(x, y);
      InsertExactVertex(int16_t(x + width), y);
      InsertExactVertex(int16_t(x + width), int16_t(y + height));
      InsertExactVertex(x, int16_t(y + height));
      sides = 4;
      break;
    }
    case 2: {
      int16_t n = 8, radius = 128;
      // The count is held between 3 and 32, and the radius is at least 8.
      if (!Input2Numbers(-1, -1, "Number of sides", "Radius", 32, 2000, &n, &radius)) return;
      if (n < 3) n = 3;
      if (radius < 8) radius = 8;
      InsertPolygonVertices(xpos, ypos, n, radius);
      sides = n;
      break;
    }
    case 3:
    case 4:
      NotImplemented();
      return;
    default:
      return;
  }

  // Outside a sector, one new sector is inserted before any side. Inside one, each new sidedef is
  // pointed at the sector found under the pointer.
  if (sector < 0) InsertObject(OBJ_SECTORS, -1, 0, 0);
  for (int n = 0; n < sides; n++) {
    InsertObject(OBJ_LINEDEFS, -1, 0, 0);
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    // NumSideDefs is read before the insert, so it is the number the sidedef about to be appended
    // will receive.
    LineDefs[NumLineDefs - 1].sideDef1 = NumSideDefs;
    InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
    if (sector >= 0) {
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      SideDefs[NumSideDefs - 1].sector = sector;
    }
  }
  // The last `sides` vertices and linedefs must be exactly the ones just added, in order, for the
  // ring to close correctly.
  JoinRing(sides, sector >= 0);
}

void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list) {
  char rotate[80];
  snprintf(rotate, sizeof rotate, "Rotate and scale %s", GetEditModeName(objtype));
  const char *title = x0 == -1 ? "Misc. Operations" : nullptr;
  const char *freeTag = "Find first free tag number";
  int choice = 0;
  switch (objtype) {
    case OBJ_THINGS:
      choice = DisplayMenu(x0, y0, title, freeTag, rotate, nullptr);
      break;
    case OBJ_VERTEXES:
      choice = DisplayMenu(x0, y0, title, freeTag, rotate, "Delete Vertex and join LineDefs",
                           "Merge several Vertices into one", "Add a LineDef and split Sector",
                           nullptr);
      break;
    case OBJ_LINEDEFS:
      choice = DisplayMenu(x0, y0, title, freeTag, rotate, "Split LineDef (add new Vertex)",
                           "Split LineDefs and Sector", "Delete LineDefs and join Sectors",
                           "Flip LineDef", "Swap SideDefs", "Align textures (Y offset)",
                           "Align textures (X offset)", nullptr);
      break;
    case OBJ_SECTORS:
      choice = DisplayMenu(x0, y0, title, freeTag, rotate, "Make door from Sector",
                           "Make lift from Sector", "Distribute Sector floor heights",
                           "Distribute Sector ceiling heights", nullptr);
      break;
    default:
      return;
  }
  // Choice 0 means the menu was dismissed. Choices 1 and 2 are shared by every type, and the
  // type-specific items start at 3.
  if (choice == 0) return;
  if (choice == 1) {
    char message[80];
    snprintf(message, sizeof message, "First free tag number: %d", FindFreeTag());
    Notify(-1, -1, message, nullptr);
    return;
  }
  // Every operation from choice 2 on needs a selection; only the free tag search works without
  // one.
  if (!*list) {
    Refuse("You must select at least one %s", GetObjectTypeName(objtype));
    return;
  }
  const int count = CountOf(*list);
  if (choice == 2) {
    // Things and vertices need at least two selected objects to rotate, while a single linedef or
    // sector is accepted.
    if ((objtype == OBJ_THINGS || objtype == OBJ_VERTEXES) && count < 2) {
      Refuse("You must select more than one %s", GetObjectTypeName(objtype));
      return;
    }
    RotateAndScale(objtype, *list);
    return;
  }

  switch (objtype) {
    case OBJ_VERTEXES:
      if (choice == 3) {
        DeleteVerticesJoinLineDefs(*list);
        // The selection is cleared here after these calls. MergeVertices and
        // DeleteLineDefsJoinSectors receive the list's address instead.
        ForgetSelection(list);
      } else if (choice == 4) {
        MergeVertices(list);
      } else if (choice == 5) {
        if (count != 2) {
          Refuse("You must select exactly two Vertices");
          return;
        }
        // Only the first two entries of the list are used, after the count check has made sure
        // there are exactly two.
        SplitSector((*list)->objectNumber, (*list)->next->objectNumber);
        ForgetSelection(list);
      }
      break;
    case OBJ_LINEDEFS:
      if (choice == 3) {
        SplitLineDefs(*list);
      } else if (choice == 4) {
        if (count != 2) {
          Refuse("You must select exactly two LineDefs");
          return;
        }
        SplitLineDefsAndSector((*list)->objectNumber, (*list)->next->objectNumber);
        ForgetSelection(list);
      } else if (choice == 5) {
        DeleteLineDefsJoinSectors(list);
      } else if (choice == 6) {
        FlipLineDefs(*list, 1);
      } else if (choice == 7) {
        // In expert mode the warning is skipped. Cancelling it returns with the linedefs
        // untouched.
        if (!Expert &&
            !Confirm(-1, -1, "Warning: the Sector references are also swapped",
                     "You may get strange results if you don't know what you are doing..."))
          return;
        FlipLineDefs(*list, 0);
      } else if (choice == 8) {
        AlignY(*list);
        AlignX(*list);
      } else if (choice == 9) {
        AlignX(*list);
      }
      break;
    case OBJ_SECTORS:
      // Making a door or lift needs exactly one sector, while distributing heights needs three or
      // more.
      if (choice == 3 || choice == 4) {
        if (count != 1) {
          Refuse("You must select exactly one Sector");
          return;
        }
        if (choice == 3)
          MakeDoorFromSector((*list)->objectNumber);
        else
          MakeLiftFromSector((*list)->objectNumber);
      } else if (choice == 5 || choice == 6) {
        if (count < 3) {
          Refuse("You must select three or more Sectors");
          return;
        }
        if (choice == 5)
          DistributeSectorFloors(*list);
        else
          DistributeSectorCeilings(*list);
      }
      break;
  }
}

namespace {

// The default texture names chosen here; the settings point at them.
char ChosenWall[9], ChosenUpper[9], ChosenLower[9], ChosenFloor[9], ChosenCeiling[9];

void ChooseDefault(char **setting, char *store, bool wall, int16_t x, int16_t y,
                   const char *prompt) {
  char name[9];
  // At most 8 characters are copied, and the terminator is set by hand because strncpy does not
  // add one when it cuts the name.
  strncpy(name, *setting, 8);
  name[8] = '\0';
  if (wall)
    ChooseWallTexture(x, y, prompt, NumWTexture, WTexture, name);
  else
    ChooseFloorTexture(x, y, prompt, NumFTexture, FTexture, name);
  // An empty name leaves the setting as it was. Otherwise the name is copied into the file-scope
  // store, which outlives this call, and the setting is pointed at that store.
  if (name[0]) {
    memcpy(store, name, 9);
    *setting = store;
  }
}

void InputDefaultHeight(int16_t *setting, int16_t x, int16_t y) {
  // Input is bounded to -512..511, so a returned value below -512 is taken as a cancel and the old
  // height is kept.
  const int16_t val = InputIntegerValue(x, y, -512, 511, *setting);
  if (val >= -512) *setting = val;
}

}  // namespace

void Preferences(int16_t x0, int16_t y0) {
  // A negative position centres the menu on screen; for example, ScrMaxX 639 gives x0 = 110.
  if (x0 < 0) x0 = int16_t((ScrMaxX - 419) / 2);
  if (y0 < 0) y0 = int16_t((ScrMaxY - 78) / 2);
  char title[80], item[7][80];
  snprintf(title, sizeof title, "Preferences");
  snprintf(item[0], 80, "Change default wall texture    (Current: %s)", DefaultWallTexture);
  snprintf(item[1], 80, "Change default \"upper\" texture (Current: %s)", DefaultUpperTexture);
  snprintf(item[2], 80, "Change default \"lower\" texture (Current: %s)", DefaultLowerTexture);
  snprintf(item[3], 80, "Change default floor texture   (Current: %s)", DefaultFloorTexture);
  snprintf(item[4], 80, "Change default ceiling texture (Current: %s)", DefaultCeilingTexture);
  snprintf(item[5], 80, "Change default floor height    (Current: %d)", DefaultFloorHeight);
  snprintf(item[6], 80, "Change default ceiling height  (Current: %d)", DefaultCeilingHeight);
  // Every chooser opens 42 to the right of the menu. The three wall items share y0+34, and the
  // later items each sit 10 lower than the one before.
  const int16_t x = int16_t(x0 + 42);
  switch (DisplayMenu(x0, y0, title, item[0], item[1], item[2], item[3], item[4], item[5],
                      item[6], nullptr)) {
    case 1:
      ChooseDefault(&DefaultWallTexture, ChosenWall, true, x, int16_t(y0 + 34),
                    "Choose a wall texture");
      break;
    case 2:
      ChooseDefault(&DefaultUpperTexture, ChosenUpper, true, x, int16_t(y0 + 34),
                    "Choose a wall texture");
      break;
    case 3:
      ChooseDefault(&DefaultLowerTexture, ChosenLower, true, x, int16_t(y0 + 34),
                    "Choose a wall texture");
      break;
    case 4:
      ChooseDefault(&DefaultFloorTexture, ChosenFloor, false, x, int16_t(y0 + 44),
                    "Choose a floor texture");
      break;
    case 5:
      ChooseDefault(&DefaultCeilingTexture, ChosenCeiling, false, x, int16_t(y0 + 54),
                    "Choose a ceiling texture");
      break;
    case 6:
      InputDefaultHeight(&DefaultFloorHeight, x, int16_t(y0 + 64));
      break;
    case 7:
      InputDefaultHeight(&DefaultCeilingHeight, x, int16_t(y0 + 74));
      break;
  }
}
