// Selection lists, picking the object under the pointer or inside a box, and
// the box/segment test shared with vertex merging and the block map.
//
// Picking runs on every pointer movement, so the scans below are tight loops
// over the arrays that give exactly the results of the plain algorithms:
// the lowest number wins, and the sector ray counts a linedef only when one
// end lies above the ray and the other does not.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "editor/objects.h"
#include "level/levels.h"
#include "level/linebox.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"

// ---- Selection lists --------------------------------------------------------

void SelectObject(SelPtr *list, int16_t objnum) {
  if (objnum < 0) ProgError("BUG: SelectObject called with %d", objnum);
  SelPtr cur = static_cast<SelPtr>(GetMemory(sizeof(SelectionList)));
  cur->next = *list;
  cur->objectNumber = objnum;
  *list = cur;
}

void UnSelectObject(SelPtr *list, int16_t objnum) {
  if (objnum < 0) ProgError("BUG: UnSelectObject called with %d", objnum);
  for (SelPtr *link = list; *link; link = &(*link)->next) {
    if ((*link)->objectNumber == objnum) {
      SelPtr cur = *link;
      *link = cur->next;
      FreeMemory(cur);
      return;
    }
  }
}

int IsSelected(SelPtr list, int16_t objnum) {
  for (SelPtr cur = list; cur; cur = cur->next)
    if (cur->objectNumber == objnum) return 1;
  return 0;
}

void ForgetSelection(SelPtr *list) {
  SelPtr cur = *list;
  while (cur) {
    SelPtr next = cur->next;
    FreeMemory(cur);
    cur = next;
  }
  *list = nullptr;
}

int16_t GetMaxObjectNum(int16_t objtype) {
  switch (objtype) {
    case OBJ_THINGS: return int16_t(NumThings - 1);
    case OBJ_LINEDEFS: return int16_t(NumLineDefs - 1);
    case OBJ_SIDEDEFS: return int16_t(NumSideDefs - 1);
    case OBJ_VERTEXES: return int16_t(NumVertexes - 1);
    case OBJ_SEGS: return int16_t(NumSegs - 1);
    case OBJ_SSECTORS: return int16_t(NumSSectors - 1);
    case OBJ_SECTORS: return int16_t(NumSectors - 1);
    default: return -1;
  }
}

// ---- Picking ----------------------------------------------------------------

static int16_t PickPoint(int16_t objtype, int x0, int y0, int x1, int y1) {
  if (objtype == OBJ_THINGS) {
    ObjectsNeeded(OBJ_THINGS, 0);
    const Thing *t = Things;
    for (int i = 0, n = NumThings; i < n; i++)
      if (t[i].x >= x0 && t[i].x <= x1 && t[i].y >= y0 && t[i].y <= y1) return int16_t(i);
  } else {
    ObjectsNeeded(OBJ_VERTEXES, 0);
    const Vertex *v = Vertexes;
    for (int i = 0, n = NumVertexes; i < n; i++)
      if (v[i].x >= x0 && v[i].x <= x1 && v[i].y >= y0 && v[i].y <= y1) return int16_t(i);
  }
  return -1;
}

static int16_t PickLineDef(int x0, int y0, int x1, int y1) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const LineDef *ld = LineDefs;
  const Vertex *v = Vertexes;
  for (int i = 0, n = NumLineDefs; i < n; i++) {
    const Vertex s = v[ld[i].startVertex];
    const Vertex e = v[ld[i].endVertex];
    if (SegmentTouchesBox(s.x, s.y, e.x, e.y, x0, y0, x1, y1)) return int16_t(i);
  }
  return -1;
}

// The sector whose side faces the box centre: a ray is cast from the centre
// towards +X, and the first linedef it meets (the lower number among equal
// distances) decides, through its side facing the centre.
static int16_t PickSector(int x0, int y0, int x1, int y1) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const LineDef *ld = LineDefs;
  const Vertex *v = Vertexes;
  // The sums are taken at full width so that boxes beyond 16383 find their
  // centre and not a wrapped one.
  const int xc = (x0 + x1) / 2;
  const int yc = (y0 + y1) / 2;
  int best = MapMaxX + 1;
  int bestld = -1;
  for (int i = 0, n = NumLineDefs; i < n; i++) {
    const int ys = v[ld[i].startVertex].y;
    const int ye = v[ld[i].endVertex].y;
    if ((ys > yc) == (ye > yc)) continue;
    const int xs = v[ld[i].startVertex].x;
    const int xe = v[ld[i].endVertex].x;
    // The crossing lies between xs and xe: skip the division when it cannot
    // improve on the best so far.
    if ((xs < xc && xe < xc) || (xs >= best && xe >= best)) continue;
    const int x = int16_t(CrossAt(xs, xe, ys, ye, yc));
    if (x >= xc && x < best) {
      best = x;
      bestld = i;
    }
  }
  if (bestld < 0) return -1;
  // A linedef that runs downwards has its right (first) side towards the
  // centre, one that runs upwards its left (second) side.
  const int16_t sd = v[ld[bestld].startVertex].y > v[ld[bestld].endVertex].y
                         ? ld[bestld].sideDef1
                         : ld[bestld].sideDef2;
  if (sd < 0) return -1;
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  return SideDefs[sd].sector;
}

int16_t GetCurObject(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  switch (objtype) {
    case OBJ_THINGS:
    case OBJ_VERTEXES: return PickPoint(objtype, x0, y0, x1, y1);
    case OBJ_LINEDEFS: return PickLineDef(x0, y0, x1, y1);
    case OBJ_SECTORS: return PickSector(x0, y0, x1, y1);
    default: return -1;
  }
}

// ---- Box selection ----------------------------------------------------------

SelPtr SelectObjectsInBox(int16_t objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  auto inside = [=](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  SelPtr list = nullptr;
  switch (objtype) {
    case OBJ_THINGS:
      // Each selection allocates, which may move the array: index it through
      // its global every time.
      ObjectsNeeded(OBJ_THINGS, 0);
      for (int16_t i = 0; i < NumThings; i++)
        if (inside(Things[i].x, Things[i].y)) SelectObject(&list, i);
      break;
    case OBJ_VERTEXES:
      ObjectsNeeded(OBJ_VERTEXES, 0);
      for (int16_t i = 0; i < NumVertexes; i++)
        if (inside(Vertexes[i].x, Vertexes[i].y)) SelectObject(&list, i);
      break;
    case OBJ_LINEDEFS:
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
      for (int16_t i = 0; i < NumLineDefs; i++) {
        const Vertex &s = Vertexes[LineDefs[i].startVertex];
        const Vertex &e = Vertexes[LineDefs[i].endVertex];
        if (inside(s.x, s.y) && inside(e.x, e.y)) SelectObject(&list, i);
      }
      break;
    case OBJ_SECTORS: {
      // Every sector, minus those on either side of a linedef that leaves the
      // box; kept in a table first, then listed in number order.
      if (NumSectors <= 0) break;
      uint8_t *keep = static_cast<uint8_t *>(GetFarMemory(size_t(NumSectors)));
      for (int i = 0; i < NumSectors; i++) keep[i] = 1;
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
      const LineDef *ld = LineDefs;
      const SideDef *sd = SideDefs;
      const Vertex *v = Vertexes;
      for (int i = 0, n = NumLineDefs; i < n; i++) {
        const Vertex s = v[ld[i].startVertex];
        const Vertex e = v[ld[i].endVertex];
        if (inside(s.x, s.y) && inside(e.x, e.y)) continue;
        for (int16_t side : {ld[i].sideDef1, ld[i].sideDef2}) {
          if (side < 0) continue;
          const int16_t sector = sd[side].sector;
          if (sector >= 0 && sector < NumSectors) keep[sector] = 0;
        }
      }
      for (int16_t i = 0; i < NumSectors; i++)
        if (keep[i]) SelectObject(&list, i);
      FreeFarMemory(keep);
      break;
    }
    default: break;
  }
  return list;
}
