// Drawing the whole editor screen: the grid, the level's lines coloured by
// what matters in the edit mode, vertex marks, things, the menu bar and the
// info bar.
#include <cstdint>
#include <cstdio>

#include "editor/edit.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "platform/services.h"
#include "vocab/names.h"
#include "vocab/things.h"

namespace {

void DrawGrid(int16_t grid) {
  // For a power-of-two grid such as 64, m is ~63, so ANDing with it rounds a map coordinate down
  // to a multiple of 64: 100 becomes 64 and -100 becomes -128.
  const int16_t m = int16_t(~(grid - 1));
  // Rounding down keeps xmin at or left of the screen's left edge. Adding grid before rounding
  // keeps xmax at or right of the right edge. Subtracting grid keeps ymin at or below the bottom
  // edge.
  const int16_t xmin = int16_t(int16_t(int16_t((0 - ScrCenterX) / Scale) + OrigX) & m);
  const int16_t xmax =
      int16_t(int16_t(int16_t((ScrMaxX - ScrCenterX) / Scale) + OrigX + grid) & m);
  const int16_t ymin =
      int16_t(int16_t(int16_t((ScrCenterY - ScrMaxY) / Scale) + OrigY - grid) & m);
  const int16_t ymax = int16_t(int16_t(int16_t(ScrCenterY / Scale) + OrigY) & m);
  SetColor(BLUE);
  // The counters run in 32 bits so that a bound near the end of the 16-bit
  // range cannot wrap the loop around forever.
  for (int x = xmin; x <= xmax; x += grid)
    DrawMapLine(int16_t(x), ymin, int16_t(x), ymax);
  for (int y = ymin; y <= ymax; y += grid)
    DrawMapLine(xmin, int16_t(y), xmax, int16_t(y));
}

// The sector behind a side, or -1 when the side or its sector is missing.
int16_t SideSector(int16_t sd) {
  if (sd < 0 || sd >= NumSideDefs) return -1;
  int16_t s = SideDefs[sd].sector;
  return (s >= 0 && s < NumSectors) ? s : int16_t(-1);
}

int SectorModeColour(const LineDef &ld) {
  // Bit 1 of the flags picks white over light gray for a line with nothing else to show.
  const int plain = (ld.flags & 1) ? WHITE : LIGHTGRAY;
  int16_t s1 = SideSector(ld.sideDef1);
  if (s1 < 0) return LIGHTRED;
  // A tagged sector (light green) outranks a sector with a type (light cyan), which outranks the
  // plain colour. A first side without a valid sector makes the line light red at once.
  int colour = Sectors[s1].tag > 0 ? LIGHTGREEN : Sectors[s1].type > 0 ? LIGHTCYAN : plain;
  // A second side can only raise the colour to red, green or cyan, never back to plain. A second
  // side number that names no valid sector gives light red.
  if (ld.sideDef2 >= 0) {
    int16_t s2 = SideSector(ld.sideDef2);
    if (s2 < 0)
      colour = LIGHTRED;
    else if (Sectors[s2].tag > 0)
      colour = LIGHTGREEN;
    else if (Sectors[s2].type > 0)
      colour = LIGHTCYAN;
  }
  return colour;
}

// A line with both a type and a tag is magenta, a type alone green, and a tag without a type red.
// A line with neither gets the plain white or gray.
int LineDefModeColour(const LineDef &ld) {
  if (ld.type > 0) return ld.tag > 0 ? LIGHTMAGENTA : LIGHTGREEN;
  if (ld.tag > 0) return LIGHTRED;
  return (ld.flags & 1) ? WHITE : LIGHTGRAY;
}

void DrawLines(int16_t editmode) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  // Sector colouring reads SideDefs and Sectors as well, so this mode asks for them too.
  if (editmode == OBJ_SECTORS) ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SIDEDEFS, OBJ_SECTORS, 0);
  int current = -1;
  for (int16_t n = 0; n < NumLineDefs; n++) {
    const LineDef &ld = LineDefs[n];
    // Lines naming a vertex outside the table are not drawn.
    if (ld.startVertex < 0 || ld.startVertex >= NumVertexes || ld.endVertex < 0 ||
        ld.endVertex >= NumVertexes)
      continue;
    int colour;
    switch (editmode) {
      case OBJ_THINGS: colour = (ld.flags & 1) ? WHITE : LIGHTGRAY; break;
      case OBJ_LINEDEFS: colour = LineDefModeColour(ld); break;
      case OBJ_SECTORS: colour = SectorModeColour(ld); break;
      default: colour = LIGHTGRAY; break;
    }
    // current starts at -1, so the first drawn line always sets the colour. After that, SetColor
    // runs only when the colour changes.
    if (colour != current) {
      SetColor(colour);
      current = colour;
    }
    const Vertex &s = Vertexes[ld.startVertex];
    const Vertex &e = Vertexes[ld.endVertex];
    if (editmode == OBJ_VERTEXES)
      DrawMapVector(s.x, s.y, e.x, e.y);
    else
      DrawMapLine(s.x, s.y, e.x, e.y);
  }
}

void DrawVertexMarks() {
  ObjectsNeeded(OBJ_VERTEXES, 0);
  SetColor(LIGHTGREEN);
  for (int16_t n = 0; n < NumVertexes; n++) {
    const int16_t x = Vertexes[n].x, y = Vertexes[n].y;
    // Each vertex gets an X reaching 7 map units along each axis: vertex (100, 50) gets lines (93,
    // 43)-(107, 57) and (107, 43)-(93, 57).
    DrawMapLine(int16_t(x - 7), int16_t(y - 7), int16_t(x + 7), int16_t(y + 7));
    DrawMapLine(int16_t(x + 7), int16_t(y - 7), int16_t(x - 7), int16_t(y + 7));
  }
}

void DrawThings(int16_t editmode) {
  ObjectsNeeded(OBJ_THINGS, 0);
  // Only Things mode shows each thing's own radius and colour, as a cross inside a circle. Other
  // modes draw a fixed 7-unit cross in light gray.
  if (editmode == OBJ_THINGS) {
    int current = -1;
    for (int16_t n = 0; n < NumThings; n++) {
      const int16_t x = Things[n].x, y = Things[n].y;
      const int16_t r = GetThingRadius(Things[n].type);
      const int colour = GetThingColour(Things[n].type);
      if (colour != current) {
        SetColor(colour);
        current = colour;
      }
      DrawMapLine(int16_t(x - r), y, int16_t(x + r), y);
      DrawMapLine(x, int16_t(y - r), x, int16_t(y + r));
      DrawMapCircle(x, y, r);
    }
  } else {
    SetColor(LIGHTGRAY);
    for (int16_t n = 0; n < NumThings; n++) {
      const int16_t x = Things[n].x, y = Things[n].y;
      DrawMapLine(int16_t(x - 7), y, int16_t(x + 7), y);
      DrawMapLine(x, int16_t(y - 7), x, int16_t(y + 7));
    }
  }
}

void DrawMenuBar() {
  DrawScreenBox3D(0, 0, ScrMaxX, 16);
  SetColor(WHITE);
  DrawScreenText(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
  DrawScreenText(20, 6, "_     _     _       _       _    _        _    ");
  DrawScreenText(int16_t(ScrMaxX - 45), 4, "Help");
  DrawScreenText(int16_t(ScrMaxX - 45), 6, "_   ");
}

void DrawInfoBar(int16_t editmode, int16_t grid) {
  DrawScreenBox3D(0, int16_t(ScrMaxY - 11), ScrMaxX, ScrMaxY);
  SetColor(BLACK);
  const int16_t y = int16_t(ScrMaxY - 8);
  const char *mode = GetEditModeName(editmode);
  // Room for eight characters and a terminator. It stays empty while no level is set.
  char level[9] = "";
  if (Level) LumpNameText(Level->entry.name, level);
  // Map changes (#) take precedence over other changes (*). Each flag is compared with exactly 1.
  if (MadeMapChanges == 1)
    DrawScreenText(5, y, "Editing %s on %s #", mode, level);
  else if (MadeChanges == 1)
    DrawScreenText(5, y, "Editing %s on %s *", mode, level);
  else
    DrawScreenText(5, y, "Editing %s on %s", mode, level);
  // Below 1 the scale shows as 1/n rounded to nearest: 0.3 gives int(3.33 + 0.5) = 3, so "1/3".
  // From 1 on it is truncated, so 2.5 shows "2/1".
  if (Scale < 1.0)
    DrawScreenText(int16_t(ScrMaxX - 176), y, "Scale: 1/%d  Grid: %d", int(1.0 / Scale + 0.5), grid);
  else
    DrawScreenText(int16_t(ScrMaxX - 176), y, "Scale: %d/1  Grid: %d", int(Scale), grid);
  const unsigned long freemem = FreeMemoryBytes();
  // Under 20000 bytes the figure is light red, under 50000 red, otherwise it stays black.
  if (freemem < 20000)
    SetColor(LIGHTRED);
  else if (freemem < 50000)
    SetColor(RED);
  char figure[16];
  FormatFreeMemory(freemem, figure, sizeof figure);
  DrawScreenText(int16_t(editmode == OBJ_LINEDEFS ? ScrCenterX - 10 : ScrCenterX - 50), y,
                 "Free mem: %s", figure);
}

}  // namespace

// For example, 150000 bytes is not below 100000, and 150000 / 1024 = 146, so the figure is "146K".
void FormatFreeMemory(unsigned long bytes, char *out, size_t size) {
  // Bytes while the figure is small enough to matter (the warning colours
  // start at 50000), then kilobytes, then megabytes: never more than six
  // characters, so that the figure keeps clear of the scale text.
  if (bytes < 100000)
    snprintf(out, size, "%lu", bytes);
  else if (bytes / 1024 < 100000)
    snprintf(out, size, "%luK", bytes / 1024);
  else
    snprintf(out, size, "%luM", bytes / (1024 * 1024));
}

void DrawMap(int16_t editmode, int16_t grid, int16_t drawgrid) {
  ClearScreen();
  // The grid is drawn only when drawgrid is exactly 1 and grid is positive; a grid of 0 means
  // none. It comes right after clearing, so lines and things draw over it.
  if (drawgrid == 1 && grid > 0) DrawGrid(grid);
  DrawLines(editmode);
  if (editmode == OBJ_VERTEXES) DrawVertexMarks();
  DrawThings(editmode);
  // The bars are drawn last so that the map never paints over them.
  DrawMenuBar();
  if (InfoShown) DrawInfoBar(editmode, grid);
}
