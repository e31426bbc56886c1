// Doors, lifts, texture alignment and height distribution: one-step
// constructions on the current selection.
//
// Residency: selection lists allocate, and any allocation may move or swap
// out the level arrays, so every step names its arrays with ObjectsNeeded
// again after building a list and indexes them through the globals.
#include <cstdio>
#include <cstring>

#include "editor/objects.h"
#include "editor/textures.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "ui/menus.h"

namespace {

// Texture names are 8-character fields, NUL-padded when shorter.
bool IsTexture(const char *field, const char *name) { return strncmp(field, name, 8) == 0; }
void SetTexture(char *field, const char *name) {
  int i = 0;
  for (; i < 8 && name[i]; i++) field[i] = name[i];
  for (; i < 8; i++) field[i] = '\0';
}
bool IsEmptyTexture(const char *field) { return IsTexture(field, "-"); }

void Refuse(const char *message) {
  Beep();
  Notify(-1, -1, message, nullptr);
}

void RefuseNumber(const char *format, int number) {
  char message[80];
  snprintf(message, sizeof message, format, number);
  Refuse(message);
}

// Removes the first entry of a list.
void DropFirst(SelPtr *list) { UnSelectObject(list, (*list)->objectNumber); }

void AddOnce(SelPtr *list, int16_t n) {
  if (!IsSelected(*list, n)) SelectObject(list, n);
}

int16_t SectorOfSide(int16_t sd) { return SideDefs[sd].sector; }

// The sides of a sector that becomes a door or a lift. A two-sided linedef
// with the sector on its second side is already turned the right way; one
// with the sector on its first side has to be flipped. One-sided linedefs of
// the sector are its walls.
struct SectorSides {
  SelPtr inward = nullptr;   // the sector on the second side
  SelPtr toTurn = nullptr;   // the sector on the first side
  SelPtr walls = nullptr;    // one-sided, first side facing the sector
  SelPtr others = nullptr;   // sectors across the two-sided linedefs
  int count = 0;             // two-sided linedefs of the sector

  explicit SectorSides(int16_t sector) {
    for (int16_t n = 0; n < NumLineDefs; n++) {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
      const int16_t sd1 = LineDefs[n].sideDef1, sd2 = LineDefs[n].sideDef2;
      if (sd1 >= 0 && sd2 >= 0) {
        const int16_t s1 = SectorOfSide(sd1), s2 = SectorOfSide(sd2);
        int16_t across = -1;
        if (s2 == sector) {
          SelectObject(&inward, n);
          across = s1;
        } else if (s1 == sector) {
          SelectObject(&toTurn, n);
          across = s2;
        } else {
          continue;
        }
        count++;
        if (across != sector && across >= 0 && across < NumSectors) AddOnce(&others, across);
      } else if (sd1 >= 0 && SectorOfSide(sd1) == sector) {
        SelectObject(&walls, n);
      }
    }
  }
  ~SectorSides() {
    ForgetSelection(&inward);
    ForgetSelection(&toTurn);
    ForgetSelection(&walls);
    ForgetSelection(&others);
  }

  // Flips the linedefs to turn, with their vertices, so that the sector is on
  // the second side of every two-sided linedef, and adds them to the others.
  void TurnInward() {
    if (!toTurn) return;
    FlipLineDefs(toTurn, 1);
    for (SelPtr cur = toTurn; cur; cur = cur->next) AddOnce(&inward, cur->objectNumber);
  }
};

// The first linedef, in number order, that has the sidedef as a side; -1
// when there is none.
int16_t LineDefOfSide(int16_t sd) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (int16_t n = 0; n < NumLineDefs; n++)
    if (LineDefs[n].sideDef1 == sd || LineDefs[n].sideDef2 == sd) return n;
  return -1;
}

// The first linedef, in number order, that has the sidedef as the chosen
// side (1 or 2); -1 when there is none.
int16_t LineDefWithSide(int16_t sd, int side) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (int16_t n = 0; n < NumLineDefs; n++)
    if ((side == 1 ? LineDefs[n].sideDef1 : LineDefs[n].sideDef2) == sd) return n;
  return -1;
}

// Drops the leading entries of the list that the alignment does not follow:
// a sidedef whose first linedef (in number order, looking at the chosen side
// of each before its other side) has it as the other side. A sidedef that no
// linedef has cannot be aligned along a chain either and is dropped too.
void FilterSides(SelPtr *list, int side) {
  while (*list) {
    const int16_t sd = (*list)->objectNumber;
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    int decision = 0;  // 1 keep, -1 drop
    for (int16_t n = 0; n < NumLineDefs && decision == 0; n++) {
      const int16_t chosen = side == 1 ? LineDefs[n].sideDef1 : LineDefs[n].sideDef2;
      const int16_t other = side == 1 ? LineDefs[n].sideDef2 : LineDefs[n].sideDef1;
      if (chosen == sd)
        decision = 1;
      else if (other == sd)
        decision = -1;
    }
    if (decision == 1) return;
    DropFirst(list);
  }
}

// The initial offset box of the X alignment: the value from 0 to w, or -1
// when cancelled.
int16_t InputInitialOffset(int16_t w) {
  char prompt[80];
  snprintf(prompt, sizeof prompt, "Enter initial offset between 0 and %d:", w);
  const int len = int(strlen(prompt));
  const int16_t x0 = int16_t((ScrMaxX - (25 + 8 * len)) / 2);
  const int16_t y0 = int16_t((ScrMaxY - 55) / 2);
  if (UseMouse) HideMousePointer();
  DrawScreenBox3D(x0, y0, int16_t(x0 + 25 + 8 * len), int16_t(y0 + 55));
  SetColor(WHITE);
  DrawScreenText(int16_t(x0 + 10), int16_t(y0 + 8), "%s", prompt);
  int16_t val = 0;
  int key;
  for (;;) {
    key = InputInteger(int16_t(x0 + 10), int16_t(y0 + 28), &val, 0, w) & 0xFF;
    if (key == 13 || key == 27) break;
    Beep();
  }
  if (UseMouse) ShowMousePointer();
  return key == 13 ? val : -1;
}

}  // namespace

void MakeDoorFromSector(int16_t sector) {
  SectorSides sides(sector);
  if (sides.count < 2) {
    Refuse("The door must be connected to two other Sectors.");
    return;
  }
  if (sides.count > 2 && !Expert &&
      !Confirm(-1, -1, "The door will have more than two sides.",
               "Do you still want to create it?"))
    return;
  sides.TurnInward();

  for (SelPtr cur = sides.inward; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    LineDef &ld = LineDefs[cur->objectNumber];
    ld.type = 1;
    ld.flags = 4;
    SideDef &outer = SideDefs[ld.sideDef1];
    if (!IsEmptyTexture(outer.normalTexture)) {
      if (IsEmptyTexture(outer.upperTexture)) memcpy(outer.upperTexture, outer.normalTexture, 8);
      SetTexture(outer.normalTexture, "-");
    }
    if (IsEmptyTexture(outer.upperTexture)) SetTexture(outer.upperTexture, "BIGDOOR2");
    SetTexture(SideDefs[ld.sideDef2].normalTexture, "-");
  }
  for (SelPtr cur = sides.walls; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    LineDef &ld = LineDefs[cur->objectNumber];
    ld.flags = 17;
    SideDef &track = SideDefs[ld.sideDef1];
    if (IsEmptyTexture(track.normalTexture)) SetTexture(track.normalTexture, "DOORTRAK");
    SetTexture(track.upperTexture, "-");
    SetTexture(track.lowerTexture, "-");
  }
  ObjectsNeeded(OBJ_SECTORS, 0);
  Sectors[sector].ceilingHeight = Sectors[sector].floorHeight;
  MadeChanges = 1;
}

void MakeLiftFromSector(int16_t sector) {
  SectorSides sides(sector);
  if (!sides.others) {
    Refuse("The lift must be connected to at least one other Sector.");
    return;
  }
  sides.TurnInward();

  const int16_t tag = FindFreeTag();
  ObjectsNeeded(OBJ_SECTORS, 0);
  int16_t low = 32767, high = -32768;
  for (SelPtr cur = sides.others; cur; cur = cur->next) {
    const int16_t floor = Sectors[cur->objectNumber].floorHeight;
    if (floor < low) low = floor;
    if (floor > high) high = floor;
  }
  Sector &lift = Sectors[sector];
  if (high > lift.floorHeight) lift.floorHeight = high;
  if (high + 56 > lift.ceilingHeight) lift.ceilingHeight = int16_t(high + 56);
  lift.tag = tag;

  for (SelPtr cur = sides.inward; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_SECTORS, 0);
    LineDef &ld = LineDefs[cur->objectNumber];
    ld.type = 62;
    ld.flags = 4;
    ld.tag = tag;
    SideDef &outer = SideDefs[ld.sideDef1];
    SideDef &inner = SideDefs[ld.sideDef2];
    if (!IsEmptyTexture(outer.normalTexture)) {
      if (IsEmptyTexture(outer.lowerTexture)) memcpy(outer.lowerTexture, outer.normalTexture, 8);
      SetTexture(outer.normalTexture, "-");
    }
    if (IsEmptyTexture(outer.lowerTexture)) SetTexture(outer.lowerTexture, "SHAWN2");

    SetTexture(inner.normalTexture, "-");
    // A side whose outer sidedef names no sector of the level is treated as
    // facing the lowest neighbour.
    const int16_t n = outer.sector;
    const bool valid = n >= 0 && n < NumSectors;
    const Sector &self = Sectors[sector];
    const Sector &next = valid ? Sectors[n] : self;
    if (valid && next.floorHeight > low) {
      if (IsEmptyTexture(inner.lowerTexture)) SetTexture(inner.lowerTexture, "SHAWN2");
    } else {
      SetTexture(inner.lowerTexture, "-");
    }
    if (valid && next.ceilingHeight < self.ceilingHeight && IsEmptyTexture(inner.upperTexture))
      SetTexture(inner.upperTexture, DefaultUpperTexture);
    if (valid && next.floorHeight >= self.floorHeight) {
      // The neighbour at the top of the lift: walking over lowers it.
      ld.type = 88;
      SelPtr one = nullptr;
      SelectObject(&one, cur->objectNumber);
      FlipLineDefs(one, 1);
      ForgetSelection(&one);
    }
  }
  for (SelPtr cur = sides.walls; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    LineDef &ld = LineDefs[cur->objectNumber];
    ld.flags = 1;
    SideDef &wall = SideDefs[ld.sideDef1];
    if (IsEmptyTexture(wall.normalTexture)) SetTexture(wall.normalTexture, DefaultWallTexture);
    SetTexture(wall.upperTexture, "-");
    SetTexture(wall.lowerTexture, "-");
  }
  MadeChanges = 1;
}

int GetTextureRefHeight(int16_t sidedef) {
  const int16_t ld = LineDefOfSide(sidedef);
  int16_t opposite = -1;
  if (ld >= 0) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    opposite = LineDefs[ld].sideDef1 == sidedef ? LineDefs[ld].sideDef2 : LineDefs[ld].sideDef1;
  }
  ObjectsNeeded(OBJ_SIDEDEFS, OBJ_SECTORS, 0);
  if (sidedef < 0 || sidedef >= NumSideDefs) return 0;
  int16_t ref = SideDefs[sidedef].sector;
  if (ref < 0 || ref >= NumSectors) return 0;
  if (opposite >= 0 && opposite < NumSideDefs) {
    const int16_t other = SideDefs[opposite].sector;
    if (other >= 0 && other < NumSectors && Sectors[other].ceilingHeight > Sectors[ref].floorHeight &&
        Sectors[other].ceilingHeight < Sectors[ref].ceilingHeight)
      ref = other;
  }
  return Sectors[ref].ceilingHeight;
}

void AlignTexturesY(SelPtr *sdlist) {
  if (!*sdlist) return;
  const int h0 = GetTextureRefHeight((*sdlist)->objectNumber);
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  SideDefs[(*sdlist)->objectNumber].yOffset = 0;
  DropFirst(sdlist);
  while (*sdlist) {
    const int16_t sd = (*sdlist)->objectNumber;
    const int16_t diff = int16_t(h0 - GetTextureRefHeight(sd));
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    SideDefs[sd].yOffset = int16_t(diff % 128);
    DropFirst(sdlist);
  }
  MadeChanges = 1;
}

void AlignTexturesX(SelPtr *sdlist) {
  const int choice = DisplayMenu(
      250, 110, "Aligning textures 'Y' menu:", " SideDef 1,  Check for identical textures.     ",
      " SideDef 1,  As above, but with inital offset. ",
      " SideDef 1,  No texture checking.              ",
      " SideDef 1,  As above, but with inital offset. ",
      " SideDef 2, Check for identical textures.     ",
      " SideDef 2, As above, but with inital offset. ",
      " SideDef 2, No texture checking.              ",
      " SideDef 2, As above, but with inital offset. ", nullptr);
  if (choice < 1 || choice > 8) return;
  const int side = choice <= 4 ? 1 : 2;
  const bool matchTextures = ((choice - 1) & 2) == 0;
  const bool askOffset = ((choice - 1) & 1) != 0;

  FilterSides(sdlist, side);
  if (!*sdlist) return;
  const int16_t first = (*sdlist)->objectNumber;
  char reference[9] = {0};
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  memcpy(reference, SideDefs[first].normalTexture, 8);
  if (reference[0] == '-') {
    RefuseNumber("No texture for SideDef #%d.", first);
    return;
  }
  int16_t width, height;
  GetWallTextureSize(&width, &height, reference);
  // A name that is not a wall texture, or a texture of width 0, gives no
  // width to take the running offset modulo: such a run is not aligned.
  if (width <= 0) {
    char message[80];
    snprintf(message, sizeof message,
             width < 0 ? "%s is not a wall texture (SideDef #%d)."
                       : "Texture %s has a width of 0 (SideDef #%d).",
             reference, first);
    Refuse(message);
    return;
  }

  int offset = 0;
  if (askOffset) {
    const int16_t initial = InputInitialOffset(width);
    if (initial < 0) return;
    offset = initial;
  }

  int16_t prevEnd = -1;
  bool wrote = false;
  for (FilterSides(sdlist, side); *sdlist; FilterSides(sdlist, side)) {
    const int16_t sd = (*sdlist)->objectNumber;
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    if (matchTextures && !IsTexture(SideDefs[sd].normalTexture, reference)) {
      RefuseNumber("No texture for SideDef #%d.", sd);
      break;
    }
    const int16_t ld = LineDefWithSide(sd, side);
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
    const LineDef &line = LineDefs[ld];
    if (prevEnd >= 0 && line.startVertex != prevEnd) {
      RefuseNumber("LineDef #%d is not contiguous with the previous LineDef, please reselect.",
                   ld);
      break;
    }
    SideDefs[sd].xOffset = int16_t(offset);
    wrote = true;
    prevEnd = line.endVertex;
    const Vertex &a = Vertexes[line.startVertex], &b = Vertexes[line.endVertex];
    offset = (offset + ComputeDist(int16_t(b.x - a.x), int16_t(b.y - a.y))) % width;
    DropFirst(sdlist);
  }
  if (wrote) MadeChanges = 1;
}

namespace {

void DistributeHeights(SelPtr slist, bool floors) {
  int n = 0;
  int16_t last = -1;
  for (SelPtr cur = slist; cur; cur = cur->next, n++) last = cur->objectNumber;
  // One sector has nothing to spread between.
  if (n < 2) return;
  ObjectsNeeded(OBJ_SECTORS, 0);
  auto height = [floors](int16_t s) -> int16_t & {
    return floors ? Sectors[s].floorHeight : Sectors[s].ceilingHeight;
  };
  const int16_t f = height(slist->objectNumber), g = height(last);
  int k = 0;
  for (SelPtr cur = slist; cur; cur = cur->next, k++)
    height(cur->objectNumber) = int16_t(f + int16_t(k * (g - f)) / (n - 1));
  MadeChanges = 1;
}

}  // namespace

void DistributeSectorFloors(SelPtr slist) { DistributeHeights(slist, true); }
void DistributeSectorCeilings(SelPtr slist) { DistributeHeights(slist, false); }
