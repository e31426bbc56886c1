// The object editing dialogs: a cascade of menus on the listed objects of one
// kind. The menus show the values of the first listed object; a value chosen
// is written into every listed object. A menu or box left without a choice
// ends the dialog with nothing changed.
#include "editor/editobj.h"

#include <cstdio>
#include <cstring>

#include "editor/objects.h"
#include "editor/textures.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "vocab/names.h"
#include "vocab/things.h"

namespace {

// Edits the listed objects of one kind through nested menus. EditObjectsInfo, the only function
// outside the anonymous namespace, checks the kind and hands the list to the editor for things,
// vertices, linedefs or sectors. Each of those opens with a menu showing the fields of the first
// listed object. A chosen field opens a submenu, number box, reference box or texture chooser, and
// a value that comes back is written into every object of the list before MadeChanges is set. The
// level arrays are globals made available through ObjectsNeeded, so each step requests the arrays
// it is about to touch, in particular again after a texture chooser that first asked for none. I16
// narrows an int sum, such as a menu position plus an offset, to the int16_t that these calls
// take.
int16_t I16(int v) { return int16_t(v); }

// Menu texts are formatted into buffers of this size.
constexpr size_t kItemSize = 60;
using ItemText = char[kItemSize];

// A texture or flat name out of its 8-byte field, terminated.
void NameOf(char out[9], const char field[8]) {
  // The field need not hold a terminator when the name fills all 8 bytes, so the ninth byte of out
  // is set separately.
  memcpy(out, field, 8);
  out[8] = '\0';
}

// A chosen name into a field: at most 8 characters, the rest zero-filled.
void SetName(char field[8], const char *name) {
  // strnlen stops at 8, so a longer name is cut to its first 8 characters. A short one such as "-"
  // gives '-' followed by seven zero bytes.
  const size_t len = strnlen(name, 8);
  memcpy(field, name, len);
  memset(field + len, 0, 8 - len);
}

// ---- Things ---------------------------------------------------------------------

void SetThingType(SelPtr obj, int16_t type) {
  // The list is walked from obj to its end; an empty list (null obj) writes nothing but still sets
  // MadeChanges.
  ObjectsNeeded(OBJ_THINGS, 0);
  for (SelPtr cur = obj; cur; cur = cur->next) Things[cur->objectNumber].type = type;
  MadeChanges = 1;
}

// The class menu, then the type list of the class or a number box; -1 when
// left without a choice (the class menu beeps then).
int16_t ChooseThingType(int16_t x0, int16_t y0, int16_t current) {
  // Menu item k of the class menu is case k. A cancelled menu returns a value matching no case and
  // falls to the beeping default.
  switch (DisplayMenu(I16(x0 + 42), I16(y0 + 34), "Select Class", "Player", "Enemy", "Weapon",
                      "Bonus", "Decoration", "Decoration (light sources)",
                      "Decoration (dead bodies)", "Decoration (hanging bodies)", "Special...",
                      "(Enter a decimal value)", nullptr)) {
    case 1:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 68), "Select Start Position Type", 1, 2, 3, 4,
                               11, -1);
    case 2:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 78), "Select Enemy", 3004, 9, 65, 3001, 66,
                               3002, 58, 3003, 69, 3006, 3005, 71, 68, 64, 67, 84, 16, 7, -1);
    case 3:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 88), "Select Weapon", 2001, 82, 2002, 2003,
                               2004, 2005, 2008, 2007, 2010, 2047, 2006, 2049, 2048, 2046, 17, 8,
                               -1);
    case 4:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 98), "Select Bonus", 13, 6, 5, 38, 39, 40,
                               2015, 2018, 2019, 2014, 2011, 2012, 2013, 83, 2024, 2026, 2025, 2045,
                               2023, 2022, -1);
    case 5:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 108), "Select Decoration", 2035, 70, 48, 30,
                               32, 31, 33, 36, 37, 41, 47, 43, 54, -1);
    case 6:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 118), "Select Decoration", 34, 35, 85, 86, 44,
                               45, 46, 55, 56, 57, -1);
    case 7:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 128), "Select Decoration", 15, 18, 19, 20, 21,
                               22, 23, 10, 12, 24, 27, 28, 29, 25, 26, 42, -1);
    case 8:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 138), "Select Decoration", 49, 50, 51, 52, 53,
                               63, 59, 61, 60, 62, 81, 73, 74, 75, 76, 77, 78, 72, -1);
    case 9:
      return DisplayThingsMenu(I16(x0 + 84), I16(y0 + 138), "Select Special Item", 14, 89, 87, 88,
                               -1);
    case 10:
      // The current type is the box's starting value. Callers treat any result below 0 as
      // cancelled.
      return InputIntegerValue(I16(x0 + 84), I16(y0 + 158), 0, 9999, current);
    default:
      Beep();
      return -1;
  }
}

// The angles of the angle menu's items.
constexpr int16_t kMenuAngles[8] = {90, 45, 0, 315, 270, 225, 180, 135};

// A position box whose result moves every listed thing by the difference
// from the first thing's coordinate, so that a group keeps its shape.
void MoveThings(SelPtr obj, bool alongX, int16_t x, int16_t y) {
  // Requested before reading the first thing, whose coordinate is both the box's starting value
  // and the base of the delta.
  ObjectsNeeded(OBJ_THINGS, 0);
  const Thing &first = Things[obj->objectNumber];
  const int16_t minv = alongX ? MapMinX : MapMinY, maxv = alongX ? MapMaxX : MapMaxY;
  const int16_t val = InputIntegerValue(x, y, minv, maxv, alongX ? first.x : first.y);
  // A result below the box's minimum is the cancel signal; nothing moves then.
  if (val < minv) return;
  // Requested again after the box. The delta is then read from the array rather than through the
  // reference taken before the box.
  ObjectsNeeded(OBJ_THINGS, 0);
  // The delta is the box result minus the first thing's old coordinate. For example, things at x
  // 100 and 160 with 130 entered give delta 30, moving them to 130 and 190. Only the first thing's
  // new value is bounded by the box; the others move by the same amount.
  const int delta = val - (alongX ? Things[obj->objectNumber].x : Things[obj->objectNumber].y);
  for (SelPtr cur = obj; cur; cur = cur->next) {
    Thing &t = Things[cur->objectNumber];
    if (alongX)
      t.x = I16(t.x + delta);
    else
      t.y = I16(t.y + delta);
  }
  MadeChanges = 1;
}

void EditThings(int16_t x0, int16_t y0, SelPtr obj) {
  // The list is not empty here, and EditObjectsInfo has already requested the things array.
  const int16_t n = obj->objectNumber;
  ItemText title, items[5];
  snprintf(title, kItemSize, "Edit Thing #%d", n);
  // A copy, so the shown values and the box defaults come from the first thing as it was before
  // any dialog ran.
  const Thing t = Things[n];
  snprintf(items[0], kItemSize, "Change Type          (Current: %s)", GetThingName(t.type));
  snprintf(items[1], kItemSize, "Change Angle         (Current: %s)", GetAngleName(t.angle));
  snprintf(items[2], kItemSize, "Change When Appears  (Current: %s)", GetWhenName(t.when));
  snprintf(items[3], kItemSize, "Change X position    (Current: %d)", t.x);
  snprintf(items[4], kItemSize, "Change Y position    (Current: %d)", t.y);
  const int choice =
      DisplayMenu(x0, y0, title, items[0], items[1], items[2], items[3], items[4], nullptr);

  switch (choice) {
    case 1: {
      const int16_t type = ChooseThingType(x0, y0, t.type);
      // ChooseThingType gives -1 for a cancelled class menu, type menu or number box, so only a
      // real choice reaches SetThingType.
      if (type >= 0) SetThingType(obj, type);
      break;
    }
    case 2: {
      const int a =
          DisplayMenu(I16(x0 + 42), I16(y0 + 44), "Select Angle", "North", "NorthEast", "East",
                      "SouthEast", "South", "SouthWest", "West", "NorthWest", nullptr);
      // A cancelled menu returns something outside 1..8 and leaves the angles untouched.
      if (a < 1 || a > 8) break;
      ObjectsNeeded(OBJ_THINGS, 0);
      // Item a maps to kMenuAngles[a - 1]: "East", item 3, gives angle 0, and "NorthEast", item 2,
      // gives 45.
      for (SelPtr cur = obj; cur; cur = cur->next)
        Things[cur->objectNumber].angle = kMenuAngles[a - 1];
      MadeChanges = 1;
      break;
    }
    case 3: {
      const int d =
          DisplayMenu(I16(x0 + 42), I16(y0 + 54), "Choose the difficulty level(s)",
                      "D12          (Easy only)", "D3           (Medium only)",
                      "D12, D3      (Easy and Medium)", "D45          (Hard only)",
                      "D12, D45     (Easy and Hard)", "D3, D45      (Medium and Hard)",
                      "D12, D3, D45 (Easy, Medium, Hard)", "Toggle \"Deaf/Ambush\" bit",
                      "Toggle \"Multi-player only\" bit", "(Enter a decimal value)", nullptr);
      // Only the number box (item 10) fills whole. Items 1 to 9 change the value of each thing
      // relative to its own bits.
      int16_t whole = -1;
      if (d == 10) {
        // The box allows 1 to 31 and starts at the first thing's value; a result below 1 is taken
        // as cancelled.
        whole = InputIntegerValue(I16(x0 + 84), I16(y0 + 158), 1, 31, t.when);
        if (whole < 1) break;
      } else if (d < 1 || d > 9) {
        break;
      }
      ObjectsNeeded(OBJ_THINGS, 0);
      for (SelPtr cur = obj; cur; cur = cur->next) {
        int16_t &when = Things[cur->objectNumber].when;
        // Items 1 to 7 put the item number itself into the low three bits and keep bits 0x08 and
        // 0x10. For example, when 12 (0x0C) with item 3 becomes 3 | 0x08 = 11. Items 8 and 9 flip
        // one of those two kept bits in each thing separately, so things that differed still
        // differ.
        if (d <= 7)
          when = I16(d | (when & 0x18));  // the skills; deaf and multi-player kept
        else if (d == 8)
          when = I16(when ^ 0x08);
        else if (d == 9)
          when = I16(when ^ 0x10);
        else
          when = whole;
      }
      MadeChanges = 1;
      break;
    }
    case 4:
      MoveThings(obj, true, I16(x0 + 42), I16(y0 + 64));
      break;
    case 5:
      MoveThings(obj, false, I16(x0 + 42), I16(y0 + 74));
      break;
  }
}

// ---- Vertices -------------------------------------------------------------------

void EditVertices(int16_t x0, int16_t y0, SelPtr obj) {
  // The vertex array was requested by EditObjectsInfo before this first read.
  const int16_t n = obj->objectNumber;
  ItemText title, items[2];
  snprintf(title, kItemSize, "Edit Vertex #%d", n);
  snprintf(items[0], kItemSize, "Change X position (Current: %d)", Vertexes[n].x);
  snprintf(items[1], kItemSize, "Change Y position (Current: %d)", Vertexes[n].y);
  const int choice = DisplayMenu(x0, y0, title, items[0], items[1], nullptr);
  // Any result other than the two items, a cancel included, ends the dialog.
  if (choice != 1 && choice != 2) return;

  const bool alongX = choice == 1;
  // The box reaches at least 10000 units either way from the origin.
  const int16_t lo = alongX ? MapMinX : MapMinY, hi = alongX ? MapMaxX : MapMaxY;
  // The range is the map's bound or 10000, whichever reaches further. For example, MapMinX -3000
  // and MapMaxX 12000 give a box from -10000 to 12000.
  const int16_t minv = lo < -10000 ? lo : -10000, maxv = hi > 10000 ? hi : 10000;
  const int16_t val = InputIntegerValue(I16(x0 + 42), I16(y0 + (alongX ? 34 : 44)), minv, maxv,
                                        alongX ? Vertexes[n].x : Vertexes[n].y);
  if (val < minv) return;
  ObjectsNeeded(OBJ_VERTEXES, 0);
  // The delta is taken from the first vertex, so every listed vertex moves by the same amount, as
  // MoveThings does for things.
  const int delta = val - (alongX ? Vertexes[n].x : Vertexes[n].y);
  for (SelPtr cur = obj; cur; cur = cur->next) {
    Vertex &v = Vertexes[cur->objectNumber];
    if (alongX)
      v.x = I16(v.x + delta);
    else
      v.y = I16(v.y + delta);
  }
  // Moving vertices also sets MadeMapChanges, as changing linedef references does; the other edits
  // here set only MadeChanges.
  MadeChanges = MadeMapChanges = 1;
}

// ---- SideDefs -------------------------------------------------------------------

// One of the three wall textures of every listed sidedef, from the chooser.
// The level arrays may all be moved out while the chooser needs memory for
// its pictures.
void ChooseSideDefTexture(SelPtr sdlist, int16_t x, int16_t y, char (SideDef::*field)[8]) {
  // name starts as the first sidedef's current texture, and the chooser edits it in place; an
  // empty name on return means no choice was made.
  char name[9];
  NameOf(name, SideDefs[sdlist->objectNumber].*field);
  // No array is requested while the chooser runs, so the sidedef array must be requested again
  // before it is written.
  ObjectsNeeded(0);
  ChooseWallTexture(x, y, "Choose a wall texture", NumWTexture, WTexture, name);
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  if (name[0] == '\0') return;
  // field is a pointer to one of the 8-character members, so one function serves the normal, upper
  // and lower textures.
  for (SelPtr cur = sdlist; cur; cur = cur->next) SetName(SideDefs[cur->objectNumber].*field, name);
  MadeChanges = 1;
}

void EditSideDefs(int16_t x0, int16_t y0, SelPtr sdlist) {
  // Requested because the entry from EditLineDefs has only just built this sidedef list.
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  const int16_t n = sdlist->objectNumber;
  // A copy of the first sidedef, used for the menu texts and for the boxes' starting values.
  const SideDef sd = SideDefs[n];
  char normal[9], upper[9], lower[9];
  NameOf(normal, sd.normalTexture);
  NameOf(upper, sd.upperTexture);
  NameOf(lower, sd.lowerTexture);
  ItemText title, items[6];
  snprintf(title, kItemSize, "Edit SideDef #%d", n);
  snprintf(items[0], kItemSize, "Change Normal Texture   (Current: %s)", normal);
  snprintf(items[1], kItemSize, "Change Upper texture    (Current: %s)", upper);
  snprintf(items[2], kItemSize, "Change Lower texture    (Current: %s)", lower);
  snprintf(items[3], kItemSize, "Change Texture X offset (Current: %d)", sd.xOffset);
  snprintf(items[4], kItemSize, "Change Texture Y offset (Current: %d)", sd.yOffset);
  snprintf(items[5], kItemSize, "Change Sector ref.      (Current: #%d)", sd.sector);
  const int choice = DisplayMenu(I16(x0 + 42), I16(y0 + 54), title, items[0], items[1], items[2],
                                 items[3], items[4], items[5], nullptr);
  switch (choice) {
    case 1:
      ChooseSideDefTexture(sdlist, I16(x0 + 84), I16(y0 + 88), &SideDef::normalTexture);
      break;
    case 2:
      ChooseSideDefTexture(sdlist, I16(x0 + 84), I16(y0 + 98), &SideDef::upperTexture);
      break;
    case 3:
      ChooseSideDefTexture(sdlist, I16(x0 + 84), I16(y0 + 108), &SideDef::lowerTexture);
      break;
    case 4:
    case 5: {
      const bool xoff = choice == 4;
      // One box serves both offsets, placed 10 units lower for Y. Both are limited to -255..255.
      const int16_t val = InputIntegerValue(I16(x0 + 84), I16(y0 + (xoff ? 118 : 128)), -255, 255,
                                            xoff ? sd.xOffset : sd.yOffset);
      // The offset box signals cancel with a result below its minimum.
      if (val < -255) break;
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      for (SelPtr cur = sdlist; cur; cur = cur->next)
        (xoff ? SideDefs[cur->objectNumber].xOffset : SideDefs[cur->objectNumber].yOffset) = val;
      MadeChanges = 1;
      break;
    }
    case 6: {
      // allownone is 0, so every sidedef keeps a sector; a negative result means cancelled.
      const int16_t val = InputObjectXRef(I16(x0 + 84), I16(y0 + 138), OBJ_SECTORS, 0, sd.sector);
      if (val < 0) break;
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      for (SelPtr cur = sdlist; cur; cur = cur->next) SideDefs[cur->objectNumber].sector = val;
      MadeChanges = 1;
      break;
    }
  }
}

// A new sidedef with the default contents; its number.
int16_t NewSideDef() {
  // The new sidedef is taken to be the last one, index NumSideDefs - 1.
  InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
  return I16(NumSideDefs - 1);
}

void AddFirstSideDefs(SelPtr obj) {
  // Linedefs that already have a first side are skipped, so calling this again adds nothing to
  // them.
  for (SelPtr cur = obj; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    if (LineDefs[cur->objectNumber].sideDef1 >= 0) continue;
    const int16_t sd = NewSideDef();
    // Requested again because NewSideDef worked on the sidedef array in between.
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    LineDefs[cur->objectNumber].sideDef1 = sd;
  }
}

// A first side where there is none; else a second side, which makes the
// line two-sided: both middle textures cleared and the flags exactly 4.
void AddSecondSideDefs(SelPtr obj) {
  for (SelPtr cur = obj; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    // A copy, since NewSideDef runs before the old first side is read back from it.
    const LineDef ld = LineDefs[cur->objectNumber];
    // A linedef with no first side only gets one here; a second call is needed to add its second
    // side.
    if (ld.sideDef1 < 0) {
      const int16_t sd = NewSideDef();
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      LineDefs[cur->objectNumber].sideDef1 = sd;
    } else if (ld.sideDef2 < 0) {
      const int16_t sd = NewSideDef();
      // Both arrays are needed: the two sidedefs get the "-" texture, and then the linedef gets
      // its new side and flags.
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
      SetName(SideDefs[sd].normalTexture, "-");
      SetName(SideDefs[ld.sideDef1].normalTexture, "-");
      LineDef &l = LineDefs[cur->objectNumber];
      l.sideDef2 = sd;
      l.flags = 4;
    }
  }
}

// The sidedefs of the listed linedefs: the first sides, or the second sides
// with the first standing in for a missing second.
SelPtr SideDefsOf(SelPtr obj, bool second) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  SelPtr sdlist = nullptr;
  for (SelPtr cur = obj; cur; cur = cur->next) {
    const LineDef &ld = LineDefs[cur->objectNumber];
    // With second set and no second side, the first side is used, so every linedef with any side
    // contributes.
    const int16_t sd = second && ld.sideDef2 >= 0 ? ld.sideDef2 : ld.sideDef1;
    // Linedefs sharing a sidedef add it once. Linedefs with no side at all add nothing, so the
    // list can be empty.
    if (sd >= 0 && !IsSelected(sdlist, sd)) SelectObject(&sdlist, sd);
  }
  return sdlist;
}

// ---- LineDefs -------------------------------------------------------------------

// The flag menu: a toggled bit or a whole new value, into every listed
// linedef.
void ChangeLineDefFlags(int16_t x0, int16_t y0, SelPtr obj) {
  const int16_t n = obj->objectNumber;
  const char *items[10];
  // Each flag's text lives in its own buffer (see GetTaggedLineDefFlag), so the nine pointers stay
  // valid together while the menu shows them.
  for (int k = 1; k <= 9; k++) items[k - 1] = GetTaggedLineDefFlag(n, k);
  items[9] = "(Enter a decimal value)";
  const int k = DisplayMenuArray(I16(x0 + 84), I16(y0 + 68), "Toggle the flags:", 10, nullptr,
                                 items, nullptr);
  // Item k flips bit 1 << (k - 1) in each linedef; for example, item 5 flips 16. Linedefs whose
  // flags differed keep differing in the other bits.
  if (k >= 1 && k <= 9) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (SelPtr cur = obj; cur; cur = cur->next)
      LineDefs[cur->objectNumber].flags = I16(LineDefs[cur->objectNumber].flags ^ (1 << (k - 1)));
    MadeChanges = 1;
  } else if (k == 10) {
    // The range 0..511 covers exactly the nine bits of the menu. A negative result means
    // cancelled.
    const int16_t val = InputIntegerValue(I16(x0 + 126), I16(y0 + 182), 0, 511, LineDefs[n].flags);
    if (val < 0) return;
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (SelPtr cur = obj; cur; cur = cur->next) LineDefs[cur->objectNumber].flags = val;
    MadeChanges = 1;
  }
}

// The type class menu, then the type list of the class or a number box;
// -1 when left without a choice.
int16_t ChooseLineDefType(int16_t x0, int16_t y0, int16_t current) {
  // Every type list and the number box open at this column; only their row depends on the class.
  const int16_t x = I16(x0 + 126);
  switch (DisplayMenu(I16(x0 + 84), I16(y0 + 78), "Choose a LineDef type:", "Normal", "Doors...",
                      "Turbo Doors & Floors ...", "Ceilings...", "Floors (raise)...",
                      "Floors (lower)...", "Lifts & Moving things...", "Special...",
                      "(Enter a decimal value)", nullptr)) {
    case 1:
      // "Normal" is type 0 directly, with no submenu.
      return 0;
    case 2:
      return DisplayLineDefTypeMenu(x, I16(y0 + 122), nullptr, 1, 26, 27, 28, 63, 29, 90, 4, 31, 32,
                                    34, 33, 61, 103, 50, 86, 2, 46, 42, 75, 3, 76, 16, -1);
    case 3:
      return DisplayLineDefTypeMenu(x, I16(y0 + 122), nullptr, 105, 106, 107, 108, 109, 110, 111,
                                    112, 113, 114, 115, 116, 117, 118, 133, 99, 135, 134, 137, 136,
                                    130, 129, 131, 132, -1);
    case 4:
      return DisplayLineDefTypeMenu(x, I16(y0 + 132), nullptr, 43, 41, 72, 44, 40, 141, -1);
    case 5:
      return DisplayLineDefTypeMenu(x, I16(y0 + 122), nullptr, 69, 18, 140, 20, 22, 95, 47, 5, 14,
                                    30, 93, 59, 66, 67, 15, 92, 58, 96, 64, 101, 91, 24, 65, 94, 55,
                                    56, 128, 119, -1);
    case 6:
      return DisplayLineDefTypeMenu(x, I16(y0 + 142), nullptr, 45, 60, 102, 82, 83, 19, 38, 70, 71,
                                    98, 36, 23, 84, 68, 37, 9, 21, 85, -1);
    case 7:
      return DisplayLineDefTypeMenu(x, I16(y0 + 152), nullptr, 62, 88, 10, 77, 6, 73, 74, 57, 87,
                                    53, 89, 54, 7, 8, 100, 127, 120, 121, 122, 123, -1);
    case 8:
      return DisplayLineDefTypeMenu(x, I16(y0 + 142), nullptr, 48, 11, 52, 51, 124, 97, 39, 125,
                                    126, 81, 13, 79, 138, 35, 139, 12, 80, 104, 78, 17, -1);
    case 9:
      // The box allows 0 to 255 and starts at the first linedef's type. A cancel returns a
      // negative value, which the caller treats as no choice.
      return InputIntegerValue(x, I16(y0 + 172), 0, 255, current);
    default:
      return -1;
  }
}

// A vertex or sidedef reference of every listed linedef.
void ChangeLineDefRef(SelPtr obj, int16_t LineDef::*field, int16_t x, int16_t y, int16_t objtype,
                      int allownone) {
  // field selects one int16_t member of LineDef, so one box serves both vertices and both sidedef
  // references.
  const int16_t val = InputObjectXRef(x, y, objtype, allownone, LineDefs[obj->objectNumber].*field);
  // With allownone set, -1 is accepted and means no sidedef; the cancel signal is anything below
  // it. Without allownone, the minimum is 0.
  if (val < (allownone ? -1 : 0)) return;
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (SelPtr cur = obj; cur; cur = cur->next) LineDefs[cur->objectNumber].*field = val;
  MadeChanges = MadeMapChanges = 1;
}

void EditLineDefFields(int16_t x0, int16_t y0, SelPtr obj) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  const int16_t n = obj->objectNumber;
  // A copy of the first linedef, used for the menu texts and as the starting value of each box.
  const LineDef ld = LineDefs[n];
  ItemText title, items[7];
  snprintf(title, kItemSize, "Edit LineDef #%d", n);
  snprintf(items[0], kItemSize, "Change Flags            (Current: %d)", ld.flags);
  snprintf(items[1], kItemSize, "Change Type             (Current: %d)", ld.type);
  snprintf(items[2], kItemSize, "Change Sector tag       (Current: %d)", ld.tag);
  snprintf(items[3], kItemSize, "Change Starting Vertex  (Current: #%d)", ld.startVertex);
  snprintf(items[4], kItemSize, "Change Ending Vertex    (Current: #%d)", ld.endVertex);
  snprintf(items[5], kItemSize, "Change 1st SideDef ref. (Current: #%d)", ld.sideDef1);
  snprintf(items[6], kItemSize, "Change 2nd SideDef ref. (Current: #%d)", ld.sideDef2);
  const int choice = DisplayMenu(I16(x0 + 42), I16(y0 + 34), title, items[0], items[1], items[2],
                                 items[3], items[4], items[5], items[6], nullptr);
  switch (choice) {
    case 1:
      ChangeLineDefFlags(x0, y0, obj);
      break;
    case 2: {
      const int16_t type = ChooseLineDefType(x0, y0, ld.type);
      // Left without a choice, ChooseLineDefType gives -1 and nothing changes.
      if (type < 0) break;
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      for (SelPtr cur = obj; cur; cur = cur->next) LineDefs[cur->objectNumber].type = type;
      MadeChanges = 1;
      break;
    }
    case 3: {
      // The tag box allows 0 to 255, and a negative result means cancelled.
      const int16_t val = InputIntegerValue(I16(x0 + 84), I16(y0 + 88), 0, 255, ld.tag);
      if (val < 0) break;
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      for (SelPtr cur = obj; cur; cur = cur->next) LineDefs[cur->objectNumber].tag = val;
      MadeChanges = 1;
      break;
    }
    case 4:
      ChangeLineDefRef(obj, &LineDef::startVertex, I16(x0 + 84), I16(y0 + 98), OBJ_VERTEXES, 0);
      break;
    case 5:
      ChangeLineDefRef(obj, &LineDef::endVertex, I16(x0 + 84), I16(y0 + 108), OBJ_VERTEXES, 0);
      break;
    case 6:
      ChangeLineDefRef(obj, &LineDef::sideDef1, I16(x0 + 84), I16(y0 + 118), OBJ_SIDEDEFS, 1);
      break;
    case 7:
      ChangeLineDefRef(obj, &LineDef::sideDef2, I16(x0 + 84), I16(y0 + 128), OBJ_SIDEDEFS, 1);
      break;
  }
}

void EditLineDefs(int16_t x0, int16_t y0, SelPtr obj) {
  // The menu texts and the edit-or-add decision below follow the first linedef alone. The add
  // functions still check each linedef on its own.
  const LineDef first = LineDefs[obj->objectNumber];
  const int choice =
      DisplayMenu(x0, y0, "Choose the object to edit:", "Edit the LineDef",
                  first.sideDef1 >= 0 ? "Edit the 1st SideDef" : "Add a 1st SideDef",
                  first.sideDef2 >= 0 ? "Edit the 2nd SideDef" : "Add a 2nd SideDef", nullptr);
  if (choice == 1) {
    EditLineDefFields(x0, y0, obj);
  } else if (choice == 2 || choice == 3) {
    const bool second = choice == 3;
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    if ((second ? first.sideDef2 : first.sideDef1) >= 0) {
      // A non-empty sidedef list is edited as a group. The list is released afterwards in every
      // case, so it does not outlive this call.
      SelPtr sdlist = SideDefsOf(obj, second);
      if (sdlist) EditSideDefs(x0, y0, sdlist);
      ForgetSelection(&sdlist);
    } else if (second) {
      AddSecondSideDefs(obj);
    } else {
      AddFirstSideDefs(obj);
    }
  }
}

// ---- Sectors --------------------------------------------------------------------

// The sector types of the special-behaviour menu (6 and 15 are not offered).
constexpr int16_t kMenuSectorTypes[16] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};

void ChooseSectorFlat(SelPtr obj, int16_t x, int16_t y, const char *prompt,
                      char (Sector::*field)[8]) {
  char name[9];
  NameOf(name, Sectors[obj->objectNumber].*field);
  ObjectsNeeded(0);
  ChooseFloorTexture(x, y, prompt, NumFTexture, FTexture, name);
  ObjectsNeeded(OBJ_SECTORS, 0);
  if (name[0] == '\0') return;
  for (SelPtr cur = obj; cur; cur = cur->next) SetName(Sectors[cur->objectNumber].*field, name);
  MadeChanges = 1;
}

void SetSectorField(SelPtr obj, int16_t Sector::*field, int16_t val) {
  // Called only after a value was chosen, so it always sets MadeChanges.
  ObjectsNeeded(OBJ_SECTORS, 0);
  for (SelPtr cur = obj; cur; cur = cur->next) Sectors[cur->objectNumber].*field = val;
  MadeChanges = 1;
}

void EditSectors(int16_t x0, int16_t y0, SelPtr obj) {
  const int16_t n = obj->objectNumber;
  // A copy of the first sector, used for the menu texts and the boxes' starting values.
  const Sector s = Sectors[n];
  char floor[9], ceiling[9];
  NameOf(floor, s.floorTexture);
  NameOf(ceiling, s.ceilingTexture);
  ItemText title, items[7];
  snprintf(title, kItemSize, "Edit Sector #%d", n);
  snprintf(items[0], kItemSize, "Change Floor height     (Current: %d)", s.floorHeight);
  snprintf(items[1], kItemSize, "Change Ceiling height   (Current: %d)", s.ceilingHeight);
  snprintf(items[2], kItemSize, "Change Floor texture    (Current: %s)", floor);
  snprintf(items[3], kItemSize, "Change Ceiling texture  (Current: %s)", ceiling);
  snprintf(items[4], kItemSize, "Change Light level      (Current: %d)", s.light);
  snprintf(items[5], kItemSize, "Change Type             (Current: %d)", s.type);
  snprintf(items[6], kItemSize, "Change LineDef tag      (Current: %d)", s.tag);
  const int choice = DisplayMenu(x0, y0, title, items[0], items[1], items[2], items[3], items[4],
                                 items[5], items[6], nullptr);
  // The number boxes: position, range, field.
  struct Box {
    int16_t dy, minv, maxv;
    int16_t Sector::*field;
  };
  // The table is indexed by menu choice. Empty entries stand for index 0 and for the choices that
  // open a chooser or menu instead of a number box.
  static const Box boxes[8] = {{},
                               {34, -16384, 16383, &Sector::floorHeight},
                               {44, -16384, 16383, &Sector::ceilingHeight},
                               {},
                               {},
                               {74, 0, 255, &Sector::light},
                               {},
                               {94, 0, 999, &Sector::tag}};
  switch (choice) {
    case 1:
    case 2:
    case 5:
    case 7: {
      const Box &b = boxes[choice];
      const int16_t val =
          InputIntegerValue(I16(x0 + 42), I16(y0 + b.dy), b.minv, b.maxv, s.*(b.field));
      // Each box returns less than its minimum when cancelled, so only a real value is written.
      if (val >= b.minv) SetSectorField(obj, b.field, val);
      break;
    }
    case 3:
      ChooseSectorFlat(obj, I16(x0 + 42), I16(y0 + 54), "Choose a floor texture",
                       &Sector::floorTexture);
      break;
    case 4:
      ChooseSectorFlat(obj, I16(x0 + 42), I16(y0 + 64), "Choose a ceiling texture",
                       &Sector::ceilingTexture);
      break;
    case 6: {
      const char *types[17];
      for (int i = 0; i < 16; i++) types[i] = GetSectorTypeLongName(kMenuSectorTypes[i]);
      types[16] = "(Enter a decimal value)";
      const int t = DisplayMenuArray(I16(x0 + 42), I16(y0 + 84), "Choose a special behaviour", 17,
                                     nullptr, types, nullptr);
      int16_t val = -1;
      // Items 1 to 16 map through kMenuSectorTypes, item 17 opens a 0..255 box, and a cancel keeps
      // val at -1.
      if (t >= 1 && t <= 16)
        val = kMenuSectorTypes[t - 1];
      else if (t == 17)
        val = InputIntegerValue(I16(x0 + 84), I16(y0 + 208), 0, 255, s.type);
      if (val >= 0) SetSectorField(obj, &Sector::type, val);
      break;
    }
  }
}

}  // namespace

void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj) {
  // Any other object type, sidedefs included, returns at once without any dialog.
  switch (objtype) {
    case OBJ_THINGS:
    case OBJ_VERTEXES:
    case OBJ_LINEDEFS:
    case OBJ_SECTORS:
      break;
    default:
      return;
  }
  // This happens before the null check, so the array is requested even for an empty list. The
  // editors rely on it for their first read.
  ObjectsNeeded(objtype, 0);
  if (!obj) return;
  switch (objtype) {
    case OBJ_THINGS:
      EditThings(x0, y0, obj);
      break;
    case OBJ_VERTEXES:
      EditVertices(x0, y0, obj);
      break;
    case OBJ_LINEDEFS:
      EditLineDefs(x0, y0, obj);
      break;
    case OBJ_SECTORS:
      EditSectors(x0, y0, obj);
      break;
  }
}
