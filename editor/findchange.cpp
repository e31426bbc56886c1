// Find/Change: the objects of the edit mode whose field holds a value, the
// first of them brought into view, the next one on "Repeat last find", all
// of them selected on request, and the value replaced in all of them.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/edit.h"
#include "editor/objects.h"
#include "editor/textures.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"

namespace {

// Finds the objects of the current mode whose chosen field holds a chosen value, and may replace
// that value. FindChange asks for the field with AskField and the value with AskValue. It records
// the search in Last, collects the matches in ascending number with AllMatches, shows the first
// one, and then offers to select all of them or change their value through ReplaceInMatches. A
// repeated find reuses Last, so it works only in the same mode and after a search that got as far
// as a value. Texture names are compared case-insensitively over at most 8 characters.
enum Field {
  F_TYPE,
  F_FLAGS,
  F_TAG,
  F_TEXTURE,  // any wall texture of either side of a linedef
  F_FLOORTEX,
  F_CEILTEX,
  F_FLOORH,
  F_CEILH,
};

// What the last find looked for.
struct Search {
  bool valid = false;
  int16_t mode = 0;
  Field field = F_TYPE;
  int16_t number = 0;
  char name[9] = {};
};
// Set only once both the field and the value were chosen. Replacing the value does not update it,
// so a repeated find afterwards looks for the old value.
Search Last;

// strncasecmp stops at a NUL in either name, so a field padded with zeros matches its shorter
// name.
bool SameName(const char field[8], const char *name) { return strncasecmp(field, name, 8) == 0; }

bool SideHas(int16_t sd, const char *name) {
  // A negative number stands for a missing side and matches nothing. Numbers past the end are
  // rejected in the same way.
  if (sd < 0 || sd >= NumSideDefs) return false;
  const SideDef &s = SideDefs[sd];
  return SameName(s.upperTexture, name) || SameName(s.lowerTexture, name) ||
         SameName(s.normalTexture, name);
}

bool Matches(const Search &s, int16_t n) {
  switch (s.mode) {
    case OBJ_THINGS: {
      ObjectsNeeded(OBJ_THINGS, 0);
      const Thing &t = Things[n];
      // For things the only fields are type and flags, and F_FLAGS compares the when field.
      return s.field == F_TYPE ? t.type == s.number : t.when == s.number;
    }
    case OBJ_LINEDEFS: {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
      const LineDef &l = LineDefs[n];
      if (s.field == F_TYPE) return l.type == s.number;
      if (s.field == F_TAG) return l.tag == s.number;
      if (s.field == F_FLAGS) return l.flags == s.number;
      // Any field not handled above is the texture search, over all three textures of both sides.
      return SideHas(l.sideDef1, s.name) || SideHas(l.sideDef2, s.name);
    }
    case OBJ_SECTORS: {
      ObjectsNeeded(OBJ_SECTORS, 0);
      const Sector &c = Sectors[n];
      switch (s.field) {
        case F_TYPE: return c.type == s.number;
        case F_TAG: return c.tag == s.number;
        case F_FLOORTEX: return SameName(c.floorTexture, s.name);
        case F_CEILTEX: return SameName(c.ceilingTexture, s.name);
        case F_FLOORH: return c.floorHeight == s.number;
        case F_CEILH: return c.ceilingHeight == s.number;
        default: return false;
      }
    }
    default: return false;
  }
}

std::vector<int16_t> AllMatches(const Search &s) {
  std::vector<int16_t> found;
  // Every number from 0 to the highest is tested, so found ascends and has no duplicates.
  const int16_t max = GetMaxObjectNum(s.mode);
  for (int16_t n = 0; n <= max; n++)
    if (Matches(s, n)) found.push_back(n);
  return found;
}

void SetName(char field[8], const char *name) {
  memset(field, 0, 8);
  memcpy(field, name, strnlen(name, 8));
}

void ReplaceInSide(int16_t sd, const char *from, const char *to) {
  if (sd < 0 || sd >= NumSideDefs) return;
  SideDef &s = SideDefs[sd];
  // Each of the three slots is checked on its own, so only the textures that held the old name
  // change.
  for (char *f : {s.upperTexture, s.lowerTexture, s.normalTexture})
    if (SameName(f, from)) SetName(f, to);
}

// The value of the search replaced by the new one in every match: one
// change of the level.
void ReplaceInMatches(const Search &s, const std::vector<int16_t> &found, int16_t number,
                      const char *name) {
  for (int16_t n : found) {
    switch (s.mode) {
      case OBJ_THINGS:
        ObjectsNeeded(OBJ_THINGS, 0);
        (s.field == F_TYPE ? Things[n].type : Things[n].when) = number;
        break;
      case OBJ_LINEDEFS: {
        ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
        LineDef &l = LineDefs[n];
        if (s.field == F_TYPE) l.type = number;
        if (s.field == F_TAG) l.tag = number;
        if (s.field == F_FLAGS) l.flags = number;
        if (s.field == F_TEXTURE) {
          ReplaceInSide(l.sideDef1, s.name, name);
          ReplaceInSide(l.sideDef2, s.name, name);
        }
        break;
      }
      case OBJ_SECTORS: {
        ObjectsNeeded(OBJ_SECTORS, 0);
        Sector &c = Sectors[n];
        if (s.field == F_TYPE) c.type = number;
        if (s.field == F_TAG) c.tag = number;
        if (s.field == F_FLOORH) c.floorHeight = number;
        if (s.field == F_CEILH) c.ceilingHeight = number;
        if (s.field == F_FLOORTEX) SetName(c.floorTexture, name);
        if (s.field == F_CEILTEX) SetName(c.ceilingTexture, name);
        break;
      }
    }
  }
  MadeChanges = 1;
}

// A value for the field: a number from the number box, a name from the
// wall or flat chooser. False when cancelled.
bool AskValue(Field f, int16_t *number, char name[9]) {
  if (f == F_TEXTURE) {
    ObjectsNeeded(0);
    ChooseWallTexture(-1, -1, "Choose a wall texture", NumWTexture, WTexture, name);
    // The chooser edits name in place; an empty name means cancelled.
    return name[0] != '\0';
  }
  if (f == F_FLOORTEX || f == F_CEILTEX) {
    ObjectsNeeded(0);
    ChooseFloorTexture(-1, -1, "Choose a floor or ceiling texture", NumFTexture, FTexture, name);
    return name[0] != '\0';
  }
  const int16_t v = InputIntegerValue(-1, -1, -32766, 32767, *number);
  // A result of -32767, one below the box's minimum, is taken as cancelled.
  if (v == -32767) return false;
  *number = v;
  return true;
}

// The field menu of the mode; false when cancelled or the mode has none.
bool AskField(int16_t mode, Field *field) {
  int choice = 0;
  if (mode == OBJ_THINGS) {
    choice = DisplayMenu(-1, -1, "Find Things by", "Type", "Flags", nullptr);
    if (choice) *field = choice == 1 ? F_TYPE : F_FLAGS;
  } else if (mode == OBJ_LINEDEFS) {
    static const Field fields[] = {F_TYPE, F_TAG, F_FLAGS, F_TEXTURE};
    choice = DisplayMenu(-1, -1, "Find LineDefs by", "Type", "Tag", "Flags",
                         "Texture (either SideDef)", nullptr);
    // A cancelled menu gives 0, which leaves field unset and makes the function return false.
    if (choice) *field = fields[choice - 1];
  } else if (mode == OBJ_SECTORS) {
    static const Field fields[] = {F_TYPE, F_TAG, F_FLOORTEX, F_CEILTEX, F_FLOORH, F_CEILH};
    choice = DisplayMenu(-1, -1, "Find Sectors by", "Type", "Tag", "Floor texture",
                         "Ceiling texture", "Floor height", "Ceiling height", nullptr);
    if (choice) *field = fields[choice - 1];
  }
  return choice > 0;
}

void Show(int16_t mode, int16_t n, int16_t *cur) {
  *cur = n;
  GoToObject(mode, n);
}

}  // namespace

// With repeat set, the next match above *cur is shown, wrapping to the lowest. For example, with
// matches {3, 8, 12}, cur 8 goes to 12 and cur 12 goes to 3.
void FindChange(int16_t mode, int16_t *cur, SelPtr *selection, bool repeat) {
  if (repeat) {
    if (!Last.valid || Last.mode != mode) {
      Beep();
      return;
    }
    const std::vector<int16_t> found = AllMatches(Last);
    if (found.empty()) {
      Beep();
      return;
    }
    int16_t next = found.front();
    for (int16_t n : found)
      if (n > *cur) {
        next = n;
        break;
      }
    Show(mode, next, cur);
    return;
  }

  Search s;
  s.mode = mode;
  if (!AskField(mode, &s.field)) {
    // Vertices have no field menu, so AskField fails at once for them and the beep is the only
    // response.
    if (mode == OBJ_VERTEXES) Beep();
    return;
  }
  if (!AskValue(s.field, &s.number, s.name)) return;
  s.valid = true;
  Last = s;
  const std::vector<int16_t> found = AllMatches(s);
  if (found.empty()) {
    Beep();
    Notify(-1, -1, "No object matches.", nullptr);
    return;
  }
  Show(mode, found.front(), cur);

  // Choosing the first item, or leaving the menu, only keeps the view on the first match, which
  // Show already moved there.
  char title[48];
  snprintf(title, sizeof title, "%d matching objects", int(found.size()));
  const int choice = DisplayMenu(-1, -1, title, "Go to the first one", "Select all of them",
                                 "Change the value in all of them", nullptr);
  if (choice == 2) {
    ForgetSelection(selection);
    for (int16_t n : found) SelectObject(selection, n);
  } else if (choice == 3) {
    int16_t number = s.number;
    // The new value starts as a copy of the searched one, so Last and s keep the old name while
    // the chooser edits the copy.
    char name[9] = {};
    memcpy(name, s.name, sizeof name);
    if (AskValue(s.field, &number, name)) ReplaceInMatches(s, found, number, name);
  }
}
