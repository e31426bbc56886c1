// Creating, deleting, copying, moving, rotating and scaling objects. These are
// the only ways objects enter or leave the level: they keep the references
// from linedefs to vertices and sidedefs and from sidedefs to sectors
// consistent, and the arrays dense.
//
// Residency: any allocation may swap out or move the level arrays, so every
// step names the arrays it touches with ObjectsNeeded and indexes them through
// their globals again after anything that allocates.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "editor/objects.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"

namespace {

// A scratch table from the program's allocator, released on leaving scope.
template <typename T>
struct Scratch {
  T *p;
  explicit Scratch(size_t n) : p(static_cast<T *>(GetFarMemory((n ? n : 1) * sizeof(T)))) {}
  Scratch(size_t n, T fill) : Scratch(n) {
    for (size_t i = 0; i < n; i++) p[i] = fill;
  }
  ~Scratch() { FreeFarMemory(p); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  T &operator[](size_t i) { return p[i]; }
};

// Drops the records whose flag is set, keeping the order of the others and
// shrinking the block (freed at 0 records). map receives the new number of
// every old record, -1 for a dropped one.
template <typename T>
void CompactArray(T *&array, int16_t &count, const uint8_t *drop, int16_t *map) {
  int kept = 0;
  for (int i = 0; i < count; i++) {
    if (drop[i]) {
      map[i] = -1;
      continue;
    }
    map[i] = int16_t(kept);
    if (kept != i) array[kept] = array[i];
    kept++;
  }
  if (kept == count) return;
  if (kept == 0) {
    FreeFarMemory(array);
    array = nullptr;
  } else {
    array = static_cast<T *>(ResizeFarMemory(array, size_t(kept) * sizeof(T)));
  }
  count = int16_t(kept);
}

// A reference after the records it may point at were compacted: a dropped
// target gives -1, a kept one its new number. Negative references stay, and
// references beyond the old count move down by the number dropped, as they
// would have with one deletion after another.
int16_t Renumber(int16_t ref, const int16_t *map, int oldcount, int dropped) {
  if (ref < 0) return ref;
  if (ref < oldcount) return map[ref];
  return int16_t(ref - dropped);
}

bool Listed(const uint8_t *flags, int count, int16_t n) { return n >= 0 && n < count && flags[n]; }

// The distinct vertices of the listed linedefs, or of every linedef with a
// side in one of the listed sectors.
SelPtr CollectVertices(int16_t objtype, SelPtr list) {
  SelPtr vertices = nullptr;
  Scratch<uint8_t> seen(size_t(NumVertexes), 0);
  auto add = [&](int16_t v) {
    if (v >= 0 && v < NumVertexes && !seen[v]) {
      seen[v] = 1;
      SelectObject(&vertices, v);
    }
  };
  if (objtype == OBJ_LINEDEFS) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (SelPtr cur = list; cur; cur = cur->next) {
      const LineDef &ld = LineDefs[cur->objectNumber];
      const int16_t s = ld.startVertex, e = ld.endVertex;
      add(s);
      add(e);
    }
  } else {
    Scratch<uint8_t> sector(size_t(NumSectors), 0);
    for (SelPtr cur = list; cur; cur = cur->next)
      if (cur->objectNumber < NumSectors) sector[cur->objectNumber] = 1;
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    for (int16_t i = 0; i < NumLineDefs; i++) {
      const int16_t sd1 = LineDefs[i].sideDef1, sd2 = LineDefs[i].sideDef2;
      if ((sd1 >= 0 && Listed(sector.p, NumSectors, SideDefs[sd1].sector)) ||
          (sd2 >= 0 && Listed(sector.p, NumSectors, SideDefs[sd2].sector))) {
        const int16_t s = LineDefs[i].startVertex, e = LineDefs[i].endVertex;
        add(s);
        add(e);
      }
    }
  }
  return vertices;
}

void Midpoint(int16_t ld, int16_t *xpos, int16_t *ypos) {
  const Vertex &s = Vertexes[LineDefs[ld].startVertex];
  const Vertex &e = Vertexes[LineDefs[ld].endVertex];
  // Full-width sums: a wrapped 16-bit sum would put far points on the wrong
  // side of the map.
  *xpos = int16_t((s.x + e.x) / 2);
  *ypos = int16_t((s.y + e.y) / 2);
}

void MapCentre(int16_t *xpos, int16_t *ypos) {
  *xpos = int16_t((MapMinX + MapMaxX) / 2);
  *ypos = int16_t((MapMinY + MapMaxY) / 2);
}

}  // namespace

// ---- Inserting --------------------------------------------------------------

void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius) {
  for (int16_t n = 0; n < sides; n++) {
    const double a = n * 6.2832 / sides;
    InsertObject(OBJ_VERTEXES, -1, int16_t(centerx + int32_t(radius * std::cos(a))),
                 int16_t(centery + int32_t(radius * std::sin(a))));
  }
}

// ---- Deleting ---------------------------------------------------------------

void DeleteObject(int16_t objtype, int16_t objnum) {
  SelPtr list = nullptr;
  SelectObject(&list, objnum);
  DeleteObjects(objtype, &list);
}

// Deleting the listed objects one after another, each time renumbering the
// rest and the list, ends in the same level as deleting all of them and what
// depends on them at once: every deletion keeps the order of what remains,
// and the numbers of the list always name the objects they named at the
// start. So the whole set is found first, then every array is compacted in
// one pass and the references renumbered, in time linear in the level.
void DeleteObjects(int16_t objtype, SelPtr *list) {
  MadeChanges = 1;
  if (objtype != OBJ_THINGS && objtype != OBJ_LINEDEFS && objtype != OBJ_SIDEDEFS &&
      objtype != OBJ_VERTEXES && objtype != OBJ_SECTORS) {
    Beep();
    return;
  }
  if (!*list) return;

  if (objtype == OBJ_THINGS) {
    Scratch<uint8_t> drop(size_t(NumThings), 0);
    Scratch<int16_t> map{size_t(NumThings)};
    for (SelPtr cur = *list; cur; cur = cur->next)
      if (cur->objectNumber < NumThings) drop[cur->objectNumber] = 1;
    ObjectsNeeded(OBJ_THINGS, 0);
    CompactArray(Things, NumThings, drop.p, map.p);
    ForgetSelection(list);
    return;
  }

  // Counts before the deletion, and one drop flag and one map per array that
  // can lose records.
  const int nv = NumVertexes, nl = NumLineDefs, ns = NumSideDefs, nsec = NumSectors;
  const bool vertices = objtype == OBJ_VERTEXES, sectors = objtype == OBJ_SECTORS;
  Scratch<uint8_t> dropL(size_t(nl), 0), dropS(size_t(ns), 0);
  Scratch<int16_t> mapL{size_t(nl)}, mapS{size_t(ns)};
  Scratch<uint8_t> dropV(vertices ? size_t(nv) : 0, 0), dropSec(sectors ? size_t(nsec) : 0, 0);
  Scratch<int16_t> mapV(vertices ? size_t(nv) : 0), mapSec(sectors ? size_t(nsec) : 0);

  uint8_t *listed = objtype == OBJ_LINEDEFS   ? dropL.p
                    : objtype == OBJ_SIDEDEFS ? dropS.p
                    : vertices                ? dropV.p
                                              : dropSec.p;
  const int listedCount = objtype == OBJ_LINEDEFS   ? nl
                          : objtype == OBJ_SIDEDEFS ? ns
                          : vertices                ? nv
                                                    : nsec;
  for (SelPtr cur = *list; cur; cur = cur->next)
    if (cur->objectNumber < listedCount) listed[cur->objectNumber] = 1;

  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, vertices ? OBJ_VERTEXES : sectors ? OBJ_SECTORS : 0,
                0);
  LineDef *ld = LineDefs;
  SideDef *sd = SideDefs;

  // A vertex takes every linedef that starts or ends at it; a linedef takes
  // its sidedefs; a sector takes the sidedefs that face it, leaving their
  // linedefs with one side less.
  if (vertices)
    for (int i = 0; i < nl; i++)
      if (Listed(dropV.p, nv, ld[i].startVertex) || Listed(dropV.p, nv, ld[i].endVertex))
        dropL[i] = 1;
  if (sectors)
    for (int i = 0; i < ns; i++)
      if (Listed(dropSec.p, nsec, sd[i].sector)) dropS[i] = 1;
  for (int i = 0; i < nl; i++) {
    if (!dropL[i]) continue;
    if (ld[i].sideDef1 >= 0 && ld[i].sideDef1 < ns) dropS[ld[i].sideDef1] = 1;
    if (ld[i].sideDef2 >= 0 && ld[i].sideDef2 < ns) dropS[ld[i].sideDef2] = 1;
  }

  // Compact in place first, then shrink the blocks: shrinking may move the
  // arrays, so the pointers are fetched again after each step.
  int droppedS = 0, droppedV = 0, droppedSec = 0;
  for (int i = 0; i < ns; i++) droppedS += dropS[i];
  if (vertices)
    for (int i = 0; i < nv; i++) droppedV += dropV[i];
  if (sectors)
    for (int i = 0; i < nsec; i++) droppedSec += dropSec[i];

  if (sectors) {
    int kept = 0;
    for (int i = 0; i < nsec; i++) mapSec[i] = dropSec[i] ? -1 : int16_t(kept++);
    for (int i = 0; i < ns; i++)
      if (!dropS[i]) sd[i].sector = Renumber(sd[i].sector, mapSec.p, nsec, droppedSec);
  }
  if (vertices) {
    int kept = 0;
    for (int i = 0; i < nv; i++) mapV[i] = dropV[i] ? -1 : int16_t(kept++);
  }
  {
    int kept = 0;
    for (int i = 0; i < ns; i++) mapS[i] = dropS[i] ? -1 : int16_t(kept++);
  }
  for (int i = 0; i < nl; i++) {
    if (dropL[i]) continue;
    ld[i].sideDef1 = Renumber(ld[i].sideDef1, mapS.p, ns, droppedS);
    ld[i].sideDef2 = Renumber(ld[i].sideDef2, mapS.p, ns, droppedS);
    if (vertices) {
      ld[i].startVertex = Renumber(ld[i].startVertex, mapV.p, nv, droppedV);
      ld[i].endVertex = Renumber(ld[i].endVertex, mapV.p, nv, droppedV);
    }
  }
  CompactArray(SideDefs, NumSideDefs, dropS.p, mapS.p);
  CompactArray(LineDefs, NumLineDefs, dropL.p, mapL.p);
  if (vertices) CompactArray(Vertexes, NumVertexes, dropV.p, mapV.p);
  if (sectors) CompactArray(Sectors, NumSectors, dropSec.p, mapSec.p);

  MadeMapChanges = 1;
  ForgetSelection(list);
}

// ---- Copying ----------------------------------------------------------------

namespace {

// Copies the listed linedefs on copies of their vertices; a vertex shared by
// several of them is copied once and shared by the copies.
void CopyLineDefs(SelPtr list) {
  const int oldcount = NumVertexes;
  Scratch<uint8_t> seen(size_t(oldcount), 0);
  SelPtr oldv = nullptr, newv = nullptr;
  for (SelPtr cur = list; cur; cur = cur->next) {
    InsertObject(OBJ_LINEDEFS, cur->objectNumber, 0, 0);
    cur->objectNumber = int16_t(NumLineDefs - 1);
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    const int16_t ends[2] = {LineDefs[cur->objectNumber].startVertex,
                             LineDefs[cur->objectNumber].endVertex};
    for (int16_t v : ends) {
      if (v < 0 || v >= oldcount || seen[v]) continue;
      seen[v] = 1;
      SelectObject(&oldv, v);
      SelectObject(&newv, v);
    }
  }
  CopyObjects(OBJ_VERTEXES, &newv);
  // The two lists correspond entry by entry; every old vertex number lies
  // below every new one, so one table renumbers all ends at once.
  Scratch<int16_t> copyOf(size_t(oldcount), -1);
  for (SelPtr o = oldv, n = newv; o && n; o = o->next, n = n->next)
    copyOf[o->objectNumber] = n->objectNumber;
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (SelPtr cur = list; cur; cur = cur->next) {
    LineDef &ld = LineDefs[cur->objectNumber];
    if (ld.startVertex >= 0 && ld.startVertex < oldcount) ld.startVertex = copyOf[ld.startVertex];
    if (ld.endVertex >= 0 && ld.endVertex < oldcount) ld.endVertex = copyOf[ld.endVertex];
  }
  ForgetSelection(&oldv);
  ForgetSelection(&newv);
}

// Copies the listed sectors with every linedef that has a side in one of
// them, those linedefs' sidedefs and vertices. A copied side that faces an
// unselected sector keeps facing it.
void CopySectors(SelPtr list) {
  const int nsec = NumSectors, nl = NumLineDefs;
  // Position of each listed sector in the list; a linedef is collected under
  // the first listed sector it borders, and within one sector in number
  // order.
  Scratch<int16_t> rank(size_t(nsec), -1);
  int ranks = 0;
  for (SelPtr cur = list; cur; cur = cur->next)
    if (cur->objectNumber < nsec && rank[cur->objectNumber] < 0)
      rank[cur->objectNumber] = int16_t(ranks++);
  Scratch<int16_t> key(size_t(nl), -1);
  Scratch<int> start(size_t(ranks) + 1, 0);
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  int collected = 0;
  for (int i = 0; i < nl; i++) {
    int k = -1;
    for (int16_t side : {LineDefs[i].sideDef1, LineDefs[i].sideDef2}) {
      if (side < 0) continue;
      const int16_t s = SideDefs[side].sector;
      if (s >= 0 && s < nsec && rank[s] >= 0 && (k < 0 || rank[s] < k)) k = rank[s];
    }
    key[i] = int16_t(k);
    if (k >= 0) {
      start[k + 1]++;
      collected++;
    }
  }
  for (int k = 0; k < ranks; k++) start[k + 1] += start[k];
  Scratch<int16_t> order{size_t(collected)};
  for (int i = 0; i < nl; i++)
    if (key[i] >= 0) order[start[key[i]]++] = int16_t(i);

  SelPtr oldl = nullptr, newl = nullptr;
  for (int j = 0; j < collected; j++) {
    SelectObject(&oldl, order[j]);
    SelectObject(&newl, order[j]);
  }
  CopyObjects(OBJ_LINEDEFS, &newl);

  // Each pair of entries then holds the new linedef's first and second
  // sidedef (negative when absent).
  for (SelPtr o = oldl, n = newl; o && n; o = o->next, n = n->next) {
    int16_t newside[2] = {-1, -1};
    for (int k = 0; k < 2; k++) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      const LineDef &old = LineDefs[o->objectNumber];
      const int16_t side = k == 0 ? old.sideDef1 : old.sideDef2;
      if (side < 0) continue;
      InsertObject(OBJ_SIDEDEFS, side, 0, 0);
      newside[k] = int16_t(NumSideDefs - 1);
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      if (k == 0)
        LineDefs[n->objectNumber].sideDef1 = newside[k];
      else
        LineDefs[n->objectNumber].sideDef2 = newside[k];
    }
    o->objectNumber = newside[0];
    n->objectNumber = newside[1];
  }

  // The new sectors; new sidedefs facing a listed sector face its copy. New
  // sector numbers lie above every old one, so one table does it.
  Scratch<int16_t> copyOf(size_t(nsec), -1);
  for (SelPtr cur = list; cur; cur = cur->next) {
    const int16_t old = cur->objectNumber;
    InsertObject(OBJ_SECTORS, old, 0, 0);
    cur->objectNumber = int16_t(NumSectors - 1);
    if (old < nsec && copyOf[old] < 0) copyOf[old] = cur->objectNumber;
  }
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  for (SelPtr l : {oldl, newl}) {
    for (SelPtr cur = l; cur; cur = cur->next) {
      if (cur->objectNumber < 0) continue;
      SideDef &sd = SideDefs[cur->objectNumber];
      if (sd.sector >= 0 && sd.sector < nsec && copyOf[sd.sector] >= 0) sd.sector = copyOf[sd.sector];
    }
  }
  ForgetSelection(&oldl);
  ForgetSelection(&newl);
}

}  // namespace

void CopyObjects(int16_t objtype, SelPtr *list) {
  if (!*list) return;
  switch (objtype) {
    case OBJ_THINGS:
      for (SelPtr cur = *list; cur; cur = cur->next) {
        ObjectsNeeded(OBJ_THINGS, 0);
        const Thing t = Things[cur->objectNumber];
        InsertObject(OBJ_THINGS, cur->objectNumber, t.x, t.y);
        cur->objectNumber = int16_t(NumThings - 1);
      }
      MadeChanges = 1;
      break;
    case OBJ_VERTEXES:
      for (SelPtr cur = *list; cur; cur = cur->next) {
        ObjectsNeeded(OBJ_VERTEXES, 0);
        const Vertex v = Vertexes[cur->objectNumber];
        InsertObject(OBJ_VERTEXES, cur->objectNumber, v.x, v.y);
        cur->objectNumber = int16_t(NumVertexes - 1);
      }
      MadeChanges = 1;
      MadeMapChanges = 1;
      break;
    case OBJ_LINEDEFS: CopyLineDefs(*list); break;
    case OBJ_SECTORS: CopySectors(*list); break;
    default: break;
  }
}

// ---- Moving, rotating and scaling -------------------------------------------

// Where the last move ended (or the drag started).
static int16_t RefX = 0, RefY = 0;

int MoveObjectsToCoords(int16_t objtype, SelPtr list, int16_t newx, int16_t newy, int16_t grid) {
  if (grid > 0) {
    newx = int16_t((newx + grid / 2) & ~(grid - 1));
    newy = int16_t((newy + grid / 2) & ~(grid - 1));
  }
  if (!list) {
    RefX = newx;
    RefY = newy;
    return 1;
  }
  const int16_t dx = int16_t(newx - RefX), dy = int16_t(newy - RefY);
  if (dx == 0 && dy == 0) return 0;
  switch (objtype) {
    case OBJ_THINGS:
      ObjectsNeeded(OBJ_THINGS, 0);
      for (SelPtr cur = list; cur; cur = cur->next) {
        Thing &t = Things[cur->objectNumber];
        t.x = int16_t(t.x + dx);
        t.y = int16_t(t.y + dy);
      }
      RefX = newx;
      RefY = newy;
      MadeChanges = 1;
      break;
    case OBJ_VERTEXES:
      ObjectsNeeded(OBJ_VERTEXES, 0);
      for (SelPtr cur = list; cur; cur = cur->next) {
        Vertex &v = Vertexes[cur->objectNumber];
        v.x = int16_t(v.x + dx);
        v.y = int16_t(v.y + dy);
      }
      RefX = newx;
      RefY = newy;
      MadeChanges = 1;
      MadeMapChanges = 1;
      break;
    case OBJ_LINEDEFS:
    case OBJ_SECTORS: {
      // Shared vertices move once, so connected shapes stay connected.
      SelPtr vertices = CollectVertices(objtype, list);
      MoveObjectsToCoords(OBJ_VERTEXES, vertices, newx, newy, grid);
      ForgetSelection(&vertices);
      break;
    }
    default: break;
  }
  return 1;
}

void GetObjectCoords(int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos) {
  switch (objtype) {
    case OBJ_THINGS:
      ObjectsNeeded(OBJ_THINGS, 0);
      *xpos = Things[objnum].x;
      *ypos = Things[objnum].y;
      break;
    case OBJ_VERTEXES:
      ObjectsNeeded(OBJ_VERTEXES, 0);
      *xpos = Vertexes[objnum].x;
      *ypos = Vertexes[objnum].y;
      break;
    case OBJ_LINEDEFS:
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
      Midpoint(objnum, xpos, ypos);
      break;
    case OBJ_SIDEDEFS:
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
      for (int16_t i = 0; i < NumLineDefs; i++) {
        if (LineDefs[i].sideDef1 == objnum || LineDefs[i].sideDef2 == objnum) {
          Midpoint(i, xpos, ypos);
          return;
        }
      }
      MapCentre(xpos, ypos);
      break;
    case OBJ_SECTORS: {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
      int64_t sumx = 0, sumy = 0;
      int k = 0;
      for (int16_t i = 0; i < NumLineDefs; i++) {
        const LineDef &ld = LineDefs[i];
        if ((ld.sideDef1 >= 0 && SideDefs[ld.sideDef1].sector == objnum) ||
            (ld.sideDef2 >= 0 && SideDefs[ld.sideDef2].sector == objnum)) {
          sumx += Vertexes[ld.startVertex].x + Vertexes[ld.endVertex].x;
          sumy += Vertexes[ld.startVertex].y + Vertexes[ld.endVertex].y;
          k += 2;
        }
      }
      if (k == 0) {
        MapCentre(xpos, ypos);
      } else {
        *xpos = int16_t((sumx + k / 2) / k);
        *ypos = int16_t((sumy + k / 2) / k);
      }
      break;
    }
    default: break;
  }
}

void RotateAndScaleObjects(int16_t objtype, SelPtr list, double angle, double scale) {
  if (!list) return;
  switch (objtype) {
    case OBJ_THINGS:
    case OBJ_VERTEXES: {
      const bool things = objtype == OBJ_THINGS;
      ObjectsNeeded(objtype, 0);
      int64_t sumx = 0, sumy = 0;
      int n = 0;
      for (SelPtr cur = list; cur; cur = cur->next, n++) {
        sumx += things ? Things[cur->objectNumber].x : Vertexes[cur->objectNumber].x;
        sumy += things ? Things[cur->objectNumber].y : Vertexes[cur->objectNumber].y;
      }
      const int16_t cx = int16_t((sumx + n / 2) / n), cy = int16_t((sumy + n / 2) / n);
      for (SelPtr cur = list; cur; cur = cur->next) {
        int16_t &x = things ? Things[cur->objectNumber].x : Vertexes[cur->objectNumber].x;
        int16_t &y = things ? Things[cur->objectNumber].y : Vertexes[cur->objectNumber].y;
        int16_t dx = int16_t(x - cx), dy = int16_t(y - cy);
        RotateAndScaleCoords(&dx, &dy, angle, scale);
        if (things) {
          x = int16_t(cx + dx);
          y = int16_t(cy + dy);
        } else {
          // Vertices land on the nearest multiple of 8.
          x = int16_t((cx + dx + 4) & ~7);
          y = int16_t((cy + dy + 4) & ~7);
        }
      }
      MadeChanges = 1;
      if (!things) MadeMapChanges = 1;
      break;
    }
    case OBJ_LINEDEFS:
    case OBJ_SECTORS: {
      SelPtr vertices = CollectVertices(objtype, list);
      RotateAndScaleObjects(OBJ_VERTEXES, vertices, angle, scale);
      ForgetSelection(&vertices);
      break;
    }
    default: break;
  }
}

int16_t FindFreeTag() {
  // One flag per 16-bit tag value.
  Scratch<uint8_t> used(65536, 0);
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SECTORS, 0);
  for (int i = 0; i < NumLineDefs; i++) used[uint16_t(LineDefs[i].tag)] = 1;
  for (int i = 0; i < NumSectors; i++) used[uint16_t(Sectors[i].tag)] = 1;
  // Counting up from 1 as a 16-bit number would: past 32767 it wraps to
  // -32768 and goes on to 0. With at most 65534 tagged objects one is free.
  for (int t = 1; t < 65536 + 1; t++)
    if (!used[uint16_t(t)]) return int16_t(t);
  return 0;
}
