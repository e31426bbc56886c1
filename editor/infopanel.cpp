// The info panels along the bottom of the editor screen: every field of the
// current object of the edit mode, the objects it refers to, and the title of
// the level in a box at the bottom right. The panels only read level data.
#include <cstring>

#include "editor/editobj.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "vocab/names.h"
#include "vocab/things.h"

namespace {

// Indexed by level number. Entry 0 is the fallback that DisplayLevelName uses for any number
// outside 1 to 32, which is why the table holds 33 entries.
const char *const kLevelTitles[33] = {
    "Level ??: Unknown level!",
    "Level 1: Entryway",
    "Level 2: Underhalls",
    "Level 3: The Gantlet",
    "Level 4: The Focus",
    "Level 5: The Waste Tunnels",
    "Level 6: The Crusher",
    "Level 7: Dead Simple",
    "Level 8: Tricks and Traps",
    "Level 9: The Pit",
    "Level 10: Refueling Base",
    "Level 11: 'O' of Destruction!",
    "Level 12: The Factory",
    "Level 13: Downtown",
    "Level 14: The Inmost Dens",
    "Level 15: Industrial Zone",
    "Level 16: Suburbs",
    "Level 17: Tenements",
    "Level 18: The Courtyard",
    "Level 19: The Citadel",
    "Level 20: Gotcha!",
    "Level 21: Nirvana",
    "Level 22: The Catacombs",
    "Level 23: Barrels o' Fun",
    "Level 24: The Chasm",
    "Level 25: Bloodfalls",
    "Level 26: The Abandoned Mines",
    "Level 27: Monster Condo",
    "Level 28: The Spirit World",
    "Level 29: The Living End",
    "Level 30: Icon of Sin",
    "Level 31: Wolfenstein",
    "Level 32: Grosse",
};

// A texture name field as text: 8 bytes and a terminator, so a name of
// exactly 8 characters shows whole and nothing beyond the field is read.
struct TextureName {
  char text[9];
  // LumpNameText fills text from the 8-byte field. The constructor is explicit so that a bare char
  // pointer never turns into a TextureName by itself.
  explicit TextureName(const char field[8]) { LumpNameText(field, text); }
};

// Every box is lifted above the info bar when that is shown.
int16_t BarLift() { return InfoShown ? 13 : 0; }

// A box 300 wide and 14 high at the bottom right. Example: with ScrMaxX 639, ScrMaxY 479 and the
// bar shown, it spans (339, 452) to (639, 466).
void DrawTitleBox() {
  int16_t s = BarLift();
  DisplayLevelName(int16_t(ScrMaxX - 300), int16_t(ScrMaxY - 14 - s), ScrMaxX,
                   int16_t(ScrMaxY - s), curlev);
}

// Draws the heading in yellow 5 units inside the box, then leaves the colour black, which the body
// text that follows relies on.
void DrawHeading(int16_t x0, int16_t y0, const char *format, int number) {
  SetColor(YELLOW);
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 5), format, number);
  SetColor(BLACK);
}

// The dark grey text of a box with nothing to show.
void DrawEmptyState(int16_t x, int16_t y, const char *text) {
  SetColor(DARKGRAY);
  DrawScreenText(x, y, "%s", text);
  SetColor(BLACK);
}

// Sector numbers stored in sidedefs may be -1 or beyond NumSectors, so each one is checked here
// before Sectors is indexed.
bool ValidSector(int16_t sector) { return sector >= 0 && sector < NumSectors; }

// A 260-by-60 box. The title box is drawn even when no thing is selected.
void DisplayThingInfo(int16_t objnum) {
  int16_t s = BarLift();
  int16_t x0 = 0, y0 = int16_t(ScrMaxY - 60 - s);
  DrawScreenBox3D(x0, y0, 260, int16_t(ScrMaxY - s));
  DrawTitleBox();
  // Any out-of-range number, including a negative "no current object", shows a prompt and reads no
  // thing data.
  if (objnum < 0 || objnum >= NumThings) {
    SetColor(BLACK);
    DrawScreenText(int16_t(x0 + 60), int16_t(y0 + 20), "Use the cursor to");
    DrawScreenText(int16_t(x0 + 72), int16_t(y0 + 30), "select a Thing  ");
    return;
  }
  ObjectsNeeded(OBJ_THINGS, 0);
  const Thing &t = Things[objnum];
  DrawHeading(x0, y0, "Selected Thing (#%d)", objnum);
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 20), "Coordinates:  (%d, %d)", t.x, t.y);
  DrawScreenText(-1, -1, "Type:         %s", GetThingName(t.type));
  DrawScreenText(-1, -1, "Angle:        %s", GetAngleName(t.angle));
  DrawScreenText(-1, -1, "Appears when: %s", GetWhenName(t.when));
}

// Colour of an upper or lower texture line: grey when the texture is not
// needed, red when needed and missing, black otherwise.
int TextureLineColour(bool needed, const TextureName &name) {
  if (!needed) return DARKGRAY;
  return strcmp(name.text, "-") == 0 ? RED : BLACK;
}

// One sidedef box of the LineDefs mode; sidedef is -1 (or out of range) when
// there is none, other the sector on the linedef's other side (or -1).
void DisplaySideDefBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t sidedef,
                       int16_t other, const char *heading, const char *empty) {
  DrawScreenBox3D(x0, y0, x1, y1);
  // The box is drawn before this test, so a missing sidedef still takes its place in the row.
  if (sidedef < 0 || sidedef >= NumSideDefs) {
    DrawEmptyState(int16_t(x0 + 25), int16_t(y0 + 35), empty);
    return;
  }
  ObjectsNeeded(OBJ_SIDEDEFS, OBJ_SECTORS, 0);
  const SideDef &sd = SideDefs[sidedef];
  // This number may itself be out of range; it is only tested through ValidSector and printed.
  int16_t self = sd.sector;
  bool both = ValidSector(self) && ValidSector(other);
  // The upper texture counts as needed only when this side's ceiling is above the other sector's:
  // ceilings of 128 against 96 need it, 96 against 128 grey it out. Likewise, floors of 0 against
  // 24 need the lower texture. A one-sided linedef passes -1 as other, so both lines show grey.
  bool upperNeeded = both && Sectors[self].ceilingHeight > Sectors[other].ceilingHeight;
  bool lowerNeeded = both && Sectors[self].floorHeight < Sectors[other].floorHeight;
  TextureName normal(sd.normalTexture), upper(sd.upperTexture), lower(sd.lowerTexture);

  DrawHeading(x0, y0, heading, sidedef);
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 20), "Normal texture: %s", normal.text);
  SetColor(TextureLineColour(upperNeeded, upper));
  DrawScreenText(-1, -1, "Upper texture:  %s", upper.text);
  SetColor(TextureLineColour(lowerNeeded, lower));
  DrawScreenText(-1, -1, "Lower texture:  %s", lower.text);
  SetColor(BLACK);
  DrawScreenText(-1, -1, "Tex. X offset:  %d", sd.xOffset);
  DrawScreenText(-1, -1, "Tex. Y offset:  %d", sd.yOffset);
  DrawScreenText(-1, -1, "Sector:         #%d", self);
}

// Draws three boxes in a row: the linedef from 0 to 218, then its two sidedefs. Unlike the other
// modes, no title box is drawn. Each sidedef box is given the sector on the opposite side, so it
// can judge which upper and lower textures are needed.
void DisplayLineDefInfo(int16_t objnum) {
  int16_t s = BarLift();
  int16_t y0 = int16_t(ScrMaxY - 80 - s), y1 = int16_t(ScrMaxY - s);
  // These -1 defaults make both sidedef boxes show their empty state when no linedef is selected.
  int16_t sd1 = -1, sd2 = -1;
  int16_t sector1 = -1, sector2 = -1;
  bool current = objnum >= 0 && objnum < NumLineDefs;

  int16_t x0 = 0;
  DrawScreenBox3D(x0, y0, 218, y1);
  if (current) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    const LineDef &ld = LineDefs[objnum];
    DrawHeading(x0, y0, "Selected LineDef (#%d)", objnum);
    DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 20), "Flags:%3d    %s", ld.flags,
                   GetLineDefFlagsName(ld.flags));
    DrawScreenText(-1, -1, "Type: %3d %s", ld.type, GetLineDefTypeName(ld.type));
    // Copied out before other arrays are made resident, which may move this one.
    int16_t tag = ld.tag;
    int16_t v1 = ld.startVertex, v2 = ld.endVertex;
    sd1 = ld.sideDef1;
    sd2 = ld.sideDef2;

    ObjectsNeeded(OBJ_VERTEXES, 0);
    int16_t length = 0;
    // The length is computed only when both vertex numbers are in range; otherwise 0 is shown.
    if (v1 >= 0 && v1 < NumVertexes && v2 >= 0 && v2 < NumVertexes)
      length = ComputeDist(int16_t(Vertexes[v2].x - Vertexes[v1].x),
                           int16_t(Vertexes[v2].y - Vertexes[v1].y));
    DrawScreenText(int16_t(x0 + 160), int16_t(y0 + 60), "Length:");
    DrawScreenText(int16_t(x0 + 170), int16_t(y0 + 70), "%d", length);

    // Sectors are needed for the tag search and sidedefs for the sector lookups below.
    ObjectsNeeded(OBJ_SIDEDEFS, OBJ_SECTORS, 0);
    int16_t tagged = -1;
    // Only positive tags are searched, and the first sector with the tag is shown: tag 5 carried
    // by sectors 12 and 30 shows "(#12)".
    if (tag > 0)
      for (int16_t n = 0; n < NumSectors; n++)
        if (Sectors[n].tag == tag) {
          tagged = n;
          break;
        }
    if (tagged >= 0)
      DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 40), "Sector tag:  %d (#%d)", tag, tagged);
    else
      DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 40), "Sector tag:  %d (none)", tag);
    DrawScreenText(-1, -1, "Vertexes:    (#%d, #%d)", v1, v2);
    DrawScreenText(-1, -1, "1st SideDef: #%d", sd1);
    DrawScreenText(-1, -1, "2nd SideDef: #%d", sd2);
    // These stay -1 for a missing or out-of-range side and feed the opposite box's needed-texture
    // test.
    if (sd1 >= 0 && sd1 < NumSideDefs) sector1 = SideDefs[sd1].sector;
    if (sd2 >= 0 && sd2 < NumSideDefs) sector2 = SideDefs[sd2].sector;
  } else {
    DrawEmptyState(int16_t(x0 + 25), int16_t(y0 + 35), "(No LineDef selected)");
  }
  // The first sidedef is judged against the second side's sector, and the second against the
  // first's.
  DisplaySideDefBox(220, y0, 438, y1, sd1, sector2, "First SideDef (#%d)", "(No first SideDef)");
  // The third box ends at x = 640 whatever the width of the screen.
  DisplaySideDefBox(440, y0, 640, y1, sd2, sector1, "Second SideDef (#%d)",
                    "(No second SideDef)");
}

// A 220-by-30 box holding only the heading and the coordinates.
void DisplayVertexInfo(int16_t objnum) {
  int16_t s = BarLift();
  int16_t x0 = 0, y0 = int16_t(ScrMaxY - 30 - s);
  DrawScreenBox3D(x0, y0, 220, int16_t(ScrMaxY - s));
  DrawTitleBox();
  if (objnum < 0 || objnum >= NumVertexes) {
    DrawEmptyState(int16_t(x0 + 30), int16_t(y0 + 12), "(No Vertex selected)");
    return;
  }
  ObjectsNeeded(OBJ_VERTEXES, 0);
  DrawHeading(x0, y0, "Selected Vertex (#%d)", objnum);
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 20), "Coordinates: (%d, %d)", Vertexes[objnum].x,
                 Vertexes[objnum].y);
}

// A 255-by-90 box.
void DisplaySectorInfo(int16_t objnum) {
  int16_t s = BarLift();
  int16_t x0 = 0, y0 = int16_t(ScrMaxY - 90 - s);
  DrawScreenBox3D(x0, y0, 255, int16_t(ScrMaxY - s));
  DrawTitleBox();
  if (objnum < 0 || objnum >= NumSectors) {
    DrawEmptyState(int16_t(x0 + 48), int16_t(y0 + 35), "(No Sector selected)");
    return;
  }
  ObjectsNeeded(OBJ_SECTORS, 0);
  const Sector &sec = Sectors[objnum];
  TextureName floor(sec.floorTexture), ceiling(sec.ceilingTexture);
  DrawHeading(x0, y0, "Selected Sector (#%d)", objnum);
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 20), "Floor height:    %d", sec.floorHeight);
  DrawScreenText(-1, -1, "Ceiling height:  %d", sec.ceilingHeight);
  DrawScreenText(-1, -1, "Floor texture:   %s", floor.text);
  DrawScreenText(-1, -1, "Ceiling texture: %s", ceiling.text);
  DrawScreenText(-1, -1, "Light level:     %d", sec.light);
  DrawScreenText(-1, -1, "Type: %3d        %s", sec.type, GetSectorTypeName(sec.type));
  // Copied before the linedefs are made resident; after that, sec is no longer read.
  int16_t tag = sec.tag;

  ObjectsNeeded(OBJ_LINEDEFS, 0);
  int16_t tagged = -1;
  // Any nonzero tag is searched, negative ones included, unlike the linedef panel, which searches
  // only positive tags. The first matching linedef is shown.
  if (tag != 0)
    for (int16_t n = 0; n < NumLineDefs; n++)
      if (LineDefs[n].tag == tag) {
        tagged = n;
        break;
      }
  // A linedef carrying the tag takes precedence; the labels for 99, 999 and 666 appear only when
  // no linedef matches.
  if (tagged >= 0)
    DrawScreenText(-1, -1, "LineDef tag:     %d (#%d)", tag, tagged);
  else if (tag == 99 || tag == 999)
    DrawScreenText(-1, -1, "LineDef tag:     %d (stairs?)", tag);
  else if (tag == 666)
    DrawScreenText(-1, -1, "LineDef tag:     %d (lower@end)", tag);
  else
    DrawScreenText(-1, -1, "LineDef tag:     %d (none)", tag);
}

}  // namespace

// Object types other than these four draw nothing.
void DisplayObjectInfo(int16_t objtype, int16_t objnum) {
  switch (objtype) {
    case OBJ_THINGS:
      DisplayThingInfo(objnum);
      break;
    case OBJ_LINEDEFS:
      DisplayLineDefInfo(objnum);
      break;
    case OBJ_VERTEXES:
      DisplayVertexInfo(objnum);
      break;
    case OBJ_SECTORS:
      DisplaySectorInfo(objnum);
      break;
    default:
      break;
  }
}

void DisplayLevelName(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t levelnum) {
  DrawScreenBox3D(x0, y0, x1, y1);
  SetColor(BLUE);
  // Any level number outside 1 to 32, such as 0 or 33, shows entry 0.
  const char *title = levelnum >= 1 && levelnum <= 32 ? kLevelTitles[levelnum] : kLevelTitles[0];
  DrawScreenText(int16_t(x0 + 5), int16_t(y0 + 4), "%s", title);
  SetColor(BLACK);
}
