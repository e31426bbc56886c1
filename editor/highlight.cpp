// Highlighting objects on the map: drawn in XOR mode, so that drawing the same
// highlight a second time erases it.
#include <cstdint>

#include "editor/objects.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/screen.h"
#include "vocab/things.h"

namespace {

// The four sides of the square (x - r ... x + r, y - r ... y + r).
void DrawMapSquare(int x, int y, int r) {
  const int16_t x0 = int16_t(x - r), x1 = int16_t(x + r);
  const int16_t y0 = int16_t(y - r), y1 = int16_t(y + r);
  DrawMapLine(x0, y0, x0, y1);
  DrawMapLine(x0, y1, x1, y1);
  DrawMapLine(x1, y1, x1, y0);
  DrawMapLine(x1, y0, x0, y0);
}

void HighlightThing(int16_t objnum) {
  ObjectsNeeded(OBJ_THINGS, 0);
  const Thing t = Things[objnum];
  const int16_t r = int16_t(GetThingRadius(t.type) * 3 / 2);
  DrawMapSquare(t.x, t.y, r);
  DrawMapArrow(t.x, t.y, uint16_t(t.angle * 182));
}

void HighlightLineDef(int16_t objnum, int16_t color) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  const LineDef ld = LineDefs[objnum];
  const Vertex s = Vertexes[ld.startVertex], e = Vertexes[ld.endVertex];
  // A tick a third of the linedef's length long, from its midpoint towards
  // its first (right) side.
  const int mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2;
  DrawMapLine(int16_t(mx), int16_t(my), int16_t(mx + (e.y - s.y) / 3),
              int16_t(my + (s.x - e.x) / 3));
  ScreenSetLineWidth(SCR_THICK_WIDTH);
  DrawMapVector(s.x, s.y, e.x, e.y);
  // The sectors it triggers, in light red; those look for no partners.
  if (color != LIGHTRED && ld.tag > 0) {
    for (int16_t i = 0; i < NumSectors; i++) {
      if (Sectors[i].tag == ld.tag) {
        HighlightObject(OBJ_SECTORS, i, LIGHTRED);
        ObjectsNeeded(OBJ_SECTORS, 0);
      }
    }
  }
}

void HighlightSector(int16_t objnum, int16_t color) {
  ObjectsNeeded(OBJ_SECTORS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
  const int16_t tag = Sectors[objnum].tag;
  ScreenSetLineWidth(SCR_THICK_WIDTH);
  const LineDef *ld = LineDefs;
  const SideDef *sd = SideDefs;
  const Vertex *v = Vertexes;
  for (int i = 0, n = NumLineDefs; i < n; i++) {
    if ((ld[i].sideDef1 >= 0 && sd[ld[i].sideDef1].sector == objnum) ||
        (ld[i].sideDef2 >= 0 && sd[ld[i].sideDef2].sector == objnum)) {
      const Vertex s = v[ld[i].startVertex], e = v[ld[i].endVertex];
      DrawMapLine(s.x, s.y, e.x, e.y);
    }
  }
  // The linedefs that trigger it, in light red.
  if (color != LIGHTRED && tag > 0) {
    for (int16_t i = 0; i < NumLineDefs; i++) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      if (LineDefs[i].tag == tag) HighlightObject(OBJ_LINEDEFS, i, LIGHTRED);
    }
  }
}

}  // namespace

void HighlightObject(int16_t objtype, int16_t objnum, int16_t color) {
  ScreenSetWriteMode(SCR_XOR);
  SetColor(color);
  switch (objtype) {
    case OBJ_THINGS: HighlightThing(objnum); break;
    case OBJ_VERTEXES:
      ObjectsNeeded(OBJ_VERTEXES, 0);
      DrawMapSquare(Vertexes[objnum].x, Vertexes[objnum].y, 14);
      break;
    case OBJ_LINEDEFS: HighlightLineDef(objnum, color); break;
    case OBJ_SECTORS: HighlightSector(objnum, color); break;
    default: break;
  }
  ScreenSetLineWidth(SCR_NORMAL_WIDTH);
  ScreenSetWriteMode(SCR_COPY);
}

void HighlightSelection(int16_t objtype, SelPtr list) {
  for (SelPtr cur = list; cur; cur = cur->next) HighlightObject(objtype, cur->objectNumber, GREEN);
}
