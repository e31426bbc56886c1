// Topology: how linedefs, vertices and sectors connect. Finding the sector
// across from a side, flipping linedefs, joining linedefs at a vertex,
// merging vertices (on request and after the user places or drags them),
// splitting linedefs and sectors, and joining sectors.
//
// Residency: any allocation (a selection node, an inserted object) may swap
// out or move the level arrays, so the arrays are named with ObjectsNeeded
// before they are read and indexed through their globals again after
// anything that allocates.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "editor/objects.h"
#include "editor/oppositeray.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "ui/menus.h"

namespace {

// A scratch table from the program's allocator, released on leaving scope.
template <typename T>
struct Scratch {
  T *p;
  explicit Scratch(size_t n) : p(static_cast<T *>(GetFarMemory((n ? n : 1) * sizeof(T)))) {}
  Scratch(size_t n, T fill) : Scratch(n) { std::fill(p, p + n, fill); }
  ~Scratch() { FreeFarMemory(p); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
  T &operator[](size_t i) { return p[i]; }
};

void SetChanged() {
  MadeChanges = 1;
  MadeMapChanges = 1;
}

// A refused operation or an object that cannot be handled: a beep and a
// centred message of one or two lines.
void Refuse(const char *line1, const char *line2 = nullptr) {
  Beep();
  Notify(-1, -1, line1, line2);
}

// Appends a copy of the linedef that runs from the vertex to the linedef's
// old end, with copies of the linedef's sidedefs on the same sides; the
// linedef itself now ends at the vertex.
void SplitLineDefAt(int16_t ld, int16_t vertex) {
  InsertObject(OBJ_LINEDEFS, ld, 0, 0);
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  const int16_t copy = int16_t(NumLineDefs - 1);
  LineDefs[ld].endVertex = vertex;
  LineDefs[copy].startVertex = vertex;
  for (int side = 1; side <= 2; side++) {
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    const int16_t sd = side == 1 ? LineDefs[ld].sideDef1 : LineDefs[ld].sideDef2;
    if (sd < 0) continue;
    InsertObject(OBJ_SIDEDEFS, sd, 0, 0);
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    (side == 1 ? LineDefs[copy].sideDef1 : LineDefs[copy].sideDef2) = int16_t(NumSideDefs - 1);
  }
  SetChanged();
}

int16_t Clamp16(int value) { return int16_t(std::clamp(value, -32768, 32767)); }

}  // namespace

// ---- The sector across from a side -----------------------------------------

int16_t GetOppositeSector(int16_t ldnum, int firstside) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const LineDef *ld = LineDefs;
  const Vertex *v = Vertexes;
  const Vertex &ms = v[ld[ldnum].startVertex], &me = v[ld[ldnum].endVertex];
  OppositeRay ray(ms.x, ms.y, me.x, me.y, firstside);
  for (int i = 0, n = NumLineDefs; i < n; i++) {
    if (i == ldnum) continue;
    const Vertex &s = v[ld[i].startVertex], &e = v[ld[i].endVertex];
    ray.Consider(i, s.x, s.y, e.x, e.y);
  }
  const int best = ray.Best();
  if (best < 0) return -1;
  const Vertex &s = v[ld[best].startVertex], &e = v[ld[best].endVertex];
  const int16_t sd = ray.SecondSideFaces(s.x, s.y, e.x, e.y) ? ld[best].sideDef2 : ld[best].sideDef1;
  if (sd < 0) return -1;
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  return SideDefs[sd].sector;
}

// ---- Flipping ----------------------------------------------------------------

void FlipLineDefs(SelPtr obj, int swapvertices) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (SelPtr cur = obj; cur; cur = cur->next) {
    LineDef &ld = LineDefs[cur->objectNumber];
    if (swapvertices) std::swap(ld.startVertex, ld.endVertex);
    std::swap(ld.sideDef1, ld.sideDef2);
  }
  if (obj) SetChanged();
}

// ---- Joining linedefs at a vertex ------------------------------------------------

// A vertex that is the start of exactly one linedef and the end of exactly
// one other goes: the linedef that ended there takes the other's end, and
// the other goes with its sidedefs. A vertex that does not qualify is
// reported and the next one is tried. The later entries of the list follow
// the renumbering of the vertices.
void DeleteVerticesJoinLineDefs(SelPtr obj) {
  for (SelPtr cur = obj; cur; cur = cur->next) {
    const int16_t v = cur->objectNumber;
    int16_t starting = -1, ending = -1;
    int starts = 0, ends = 0;
    ObjectsNeeded(OBJ_LINEDEFS, 0);
    for (int16_t i = 0; i < NumLineDefs; i++) {
      if (LineDefs[i].startVertex == v) {
        starting = i;
        starts++;
      }
      if (LineDefs[i].endVertex == v) {
        ending = i;
        ends++;
      }
    }
    if (starts != 1 || ends != 1) {
      char line1[80];
      std::snprintf(line1, sizeof line1, "Cannot delete Vertex #%d and join the LineDefs", v);
      Refuse(line1, "The Vertex must be the start of one LineDef and the end of another one");
      continue;
    }
    LineDefs[ending].endVertex = LineDefs[starting].endVertex;
    DeleteObject(OBJ_LINEDEFS, starting);
    DeleteObject(OBJ_VERTEXES, v);
    SetChanged();
    for (SelPtr later = cur->next; later; later = later->next)
      if (later->objectNumber > v) later->objectNumber--;
  }
}

// ---- Merging vertices ------------------------------------------------------------

// The first vertex of the list stays; the linedefs of the others move to it,
// and those that would then join it to itself or join two listed vertices
// go with the other vertices.
void MergeVertices(SelPtr *list) {
  if (!*list) {
    Refuse("You must select at least two vertices");
    return;
  }
  const int16_t a = (*list)->objectNumber;
  UnSelectObject(list, a);
  if (!*list) {
    Refuse("You must select at least two vertices");
    return;
  }
  Scratch<uint8_t> listed(size_t(NumVertexes), 0);
  for (SelPtr cur = *list; cur; cur = cur->next)
    if (cur->objectNumber < NumVertexes) listed[cur->objectNumber] = 1;
  auto isListed = [&](int16_t v) { return v >= 0 && v < NumVertexes && listed[v]; };
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (int16_t i = 0; i < NumLineDefs; i++) {
    LineDef &ld = LineDefs[i];
    const bool s = isListed(ld.startVertex), e = isListed(ld.endVertex);
    if (s && !e && ld.endVertex != a)
      ld.startVertex = a;
    else if (e && !s && ld.startVertex != a)
      ld.endVertex = a;
  }
  DeleteObjects(OBJ_VERTEXES, list);
  SetChanged();
}

namespace {

// Merges the pairs of linedefs that join the same two vertices, the lower
// number keeping the sides that it lacks from the higher one, which goes.
// The first pair needs a yes (unless Expert); a no passes over that pair
// only. Only linedefs that share their pair of vertices with another one are
// looked at, in number order, as the full scan of all pairs would.
void MergeSuperimposedLineDefs() {
  const int n = NumLineDefs;
  if (n < 2) return;
  Scratch<uint64_t> keys{size_t(n)};
  Scratch<int16_t> cand{size_t(n)};
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  for (int i = 0; i < n; i++) {
    const uint16_t s = uint16_t(LineDefs[i].startVertex), e = uint16_t(LineDefs[i].endVertex);
    keys[i] = uint64_t(std::min(s, e)) << 32 | uint64_t(std::max(s, e)) << 16 | uint64_t(i);
  }
  std::sort(keys.p, keys.p + n);
  int k = 0;
  for (int i = 0; i < n; i++) {
    const bool samePrev = i > 0 && keys[i] >> 16 == keys[i - 1] >> 16;
    const bool sameNext = i + 1 < n && keys[i] >> 16 == keys[i + 1] >> 16;
    if (samePrev || sameNext) cand[k++] = int16_t(keys[i] & 0xFFFF);
  }
  std::sort(cand.p, cand.p + k);

  bool agreed = false;
  for (int ci = 0; ci < k; ci++) {
    for (int cj = ci + 1; cj < k;) {
      const int16_t i = cand[ci], j = cand[cj];
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      const LineDef li = LineDefs[i], lj = LineDefs[j];
      const bool same = li.startVertex == lj.startVertex && li.endVertex == lj.endVertex;
      const bool opposite = li.startVertex == lj.endVertex && li.endVertex == lj.startVertex;
      if (!same && !opposite) {
        cj++;
        continue;
      }
      if (!agreed && !Expert) {
        if (!Confirm(-1, -1, "Some LineDefs are superimposed", "Do you want to merge them into one?")) {
          cj++;
          continue;
        }
        agreed = true;
      }
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      LineDef &a = LineDefs[i];
      LineDef &b = LineDefs[j];
      const bool reversed = !same;
      if (a.sideDef1 < 0) {
        int16_t &from = reversed ? b.sideDef2 : b.sideDef1;
        a.sideDef1 = from;
        from = -1;
      }
      if (a.sideDef2 < 0) {
        int16_t &from = reversed ? b.sideDef1 : b.sideDef2;
        a.sideDef2 = from;
        from = -1;
      }
      if (a.sideDef1 >= 0 && a.sideDef2 >= 0 && !(a.flags & 4)) a.flags = 4;
      DeleteObject(OBJ_LINEDEFS, j);
      SetChanged();
      // The candidates above j move down with the linedefs.
      for (int m = cj; m + 1 < k; m++) cand[m] = int16_t(cand[m + 1] - 1);
      k--;
    }
  }
}

}  // namespace

// Three phases, on the listed vertices: a vertex on the same spot as another
// one merges into it; a vertex on (within 3 units of) a linedef that does
// not end there splits it; and when the first two phases changed something
// next to linedefs of the listed vertices, linedefs that now join the same
// two vertices merge. The first finding of each phase asks (unless Expert),
// and a no to the first two ends everything. 1 when anything was found.
int AutoMergeVertices(SelPtr *list) {
  int found = 0;
  bool changed = false;

  // 1. Coincident vertices: each listed one merges into the lowest-numbered
  // other vertex at its position, which takes its place in the list.
  bool agreed = false;
  for (SelPtr cur = *list; cur;) {
    const int16_t v = cur->objectNumber;
    SelPtr next = cur->next;
    ObjectsNeeded(OBJ_VERTEXES, 0);
    const int16_t vx = Vertexes[v].x, vy = Vertexes[v].y;
    int16_t w = -1;
    for (int16_t i = 0; i < NumVertexes && w < 0; i++)
      if (i != v && Vertexes[i].x == vx && Vertexes[i].y == vy) w = i;
    if (w >= 0) {
      found = 1;
      if (!agreed && !Expert) {
        if (!Confirm(-1, -1, "Some Vertices occupy the same position",
                     "Do you want to merge them into one?"))
          return 1;
        agreed = true;
      }
      SelPtr pair = nullptr;
      SelectObject(&pair, v);
      SelectObject(&pair, w);
      MergeVertices(&pair);
      ForgetSelection(&pair);
      UnSelectObject(list, v);
      for (SelPtr e = *list; e; e = e->next)
        if (e->objectNumber > v) e->objectNumber--;
      if (w > v) w--;
      if (!IsSelected(*list, w)) SelectObject(list, w);
      changed = true;
    }
    cur = next;
  }

  // 2. Vertices on linedefs: the linedefs that exist when a vertex's scan
  // begins are split there.
  bool touched = false;
  agreed = false;
  for (SelPtr cur = *list; cur; cur = cur->next) {
    const int16_t v = cur->objectNumber;
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
    const int vx = Vertexes[v].x, vy = Vertexes[v].y;
    const int16_t x0 = Clamp16(vx - 3), y0 = Clamp16(vy - 3);
    const int16_t x1 = Clamp16(vx + 3), y1 = Clamp16(vy + 3);
    const int16_t n = NumLineDefs;
    for (int16_t ld = 0; ld < n; ld++) {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
      if (LineDefs[ld].startVertex == v || LineDefs[ld].endVertex == v) {
        touched = true;
        continue;
      }
      if (!IsLineDefInside(ld, x0, y0, x1, y1)) continue;
      found = 1;
      if (!agreed && !Expert) {
        if (!Confirm(-1, -1, "Some Vertices are on a LineDef",
                     "Do you want to split the LineDef there?"))
          return 1;
        agreed = true;
      }
      SplitLineDefAt(ld, v);
      changed = true;
    }
  }

  // 3. Superimposed linedefs.
  if (touched && changed) MergeSuperimposedLineDefs();
  return found;
}

// ---- Splitting linedefs --------------------------------------------------------

// Each listed linedef is split at a new vertex on its midpoint, snapped down
// to a multiple of 8 like every vertex the user places.
void SplitLineDefs(SelPtr obj) {
  for (SelPtr cur = obj; cur; cur = cur->next) {
    const int16_t ld = cur->objectNumber;
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
    const Vertex &s = Vertexes[LineDefs[ld].startVertex];
    const Vertex &e = Vertexes[LineDefs[ld].endVertex];
    const int16_t mx = int16_t((s.x + e.x) / 2), my = int16_t((s.y + e.y) / 2);
    InsertObject(OBJ_VERTEXES, -1, mx, my);
    SplitLineDefAt(ld, int16_t(NumVertexes - 1));
  }
}

// ---- Splitting a sector --------------------------------------------------------

// The sector at the midpoint of the two vertices is divided by a new
// two-sided linedef from a to b. Its boundary is walked from a with the
// sector on the right; the linedefs walked up to b go to a copy of the
// sector, and so do the inner linedefs that then lie in the copy's part.
// The walk takes at each vertex the lowest-numbered linedef leaving it, so
// the vertex it comes to decides the rest of the walk: coming back to a
// vertex passed before (other than a), where the boundary touches itself,
// means it would go round for ever, and it is reported like a boundary that
// is not closed, naming that vertex.
void SplitSector(int16_t vertex1, int16_t vertex2) {
  const int16_t a = vertex1, b = vertex2;
  char line1[100], line2[100];
  ObjectsNeeded(OBJ_VERTEXES, 0);
  const int16_t ax = Vertexes[a].x, ay = Vertexes[a].y;
  const int16_t bx = Vertexes[b].x, by = Vertexes[b].y;
  const int16_t s = GetCurObject(OBJ_SECTORS, ax, ay, bx, by);
  if (s < 0) {
    std::snprintf(line1, sizeof line1, "There is no Sector between Vertex #%d and Vertex #%d", a,
                  b);
    Refuse(line1);
    return;
  }

  Scratch<uint8_t> passed(size_t(NumVertexes), 0);
  Scratch<int16_t> walked{size_t(NumVertexes)};
  int numWalked = 0;
  int16_t c = a;
  passed[a] = 1;
  for (;;) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    int16_t ld = -1, to = -1;
    for (int16_t i = 0; i < NumLineDefs && ld < 0; i++) {
      const LineDef &l = LineDefs[i];
      if (l.sideDef1 >= 0 && l.startVertex == c && SideDefs[l.sideDef1].sector == s) {
        ld = i;
        to = l.endVertex;
      } else if (l.sideDef2 >= 0 && l.endVertex == c && SideDefs[l.sideDef2].sector == s) {
        ld = i;
        to = l.startVertex;
      }
    }
    // Coming back to a vertex passed before (other than a) would go round
    // the same way for ever: the walk stops there.
    const bool loops = ld >= 0 && to != a && to != b && passed[to];
    if (loops) c = to;
    if (ld < 0 || loops) {
      std::snprintf(line1, sizeof line1, "Cannot find a closed path from Vertex #%d to Vertex #%d",
                    a, b);
      if (c == a)
        std::snprintf(line2, sizeof line2,
                      "There is no SideDef starting from Vertex #%d on Sector #%d", a, s);
      else
        std::snprintf(line2, sizeof line2,
                      "Check if Sector #%d is closed (cannot go past Vertex #%d)", s, c);
      Refuse(line1, line2);
      return;
    }
    walked[numWalked++] = ld;
    c = to;
    if (c == b) break;
    if (c == a) {
      std::snprintf(line1, sizeof line1, "Vertex #%d is not on the same Sector (#%d) as Vertex #%d",
                    b, s, a);
      Refuse(line1);
      return;
    }
    passed[c] = 1;
  }

  // The copy of the sector, and the new linedef with its first side towards
  // the old sector and its second towards the copy.
  InsertObject(OBJ_SECTORS, s, 0, 0);
  const int16_t copy = int16_t(NumSectors - 1);
  InsertObject(OBJ_LINEDEFS, -1, 0, 0);
  const int16_t nl = int16_t(NumLineDefs - 1);
  int16_t sides[2];
  for (int k = 0; k < 2; k++) {
    InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
    sides[k] = int16_t(NumSideDefs - 1);
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    SideDef &sd = SideDefs[sides[k]];
    std::fill(sd.normalTexture, sd.normalTexture + 8, '\0');
    sd.normalTexture[0] = '-';
    sd.sector = k == 0 ? s : copy;
  }
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  LineDef &n = LineDefs[nl];
  n.startVertex = a;
  n.endVertex = b;
  n.flags = 4;
  n.sideDef1 = sides[0];
  n.sideDef2 = sides[1];

  // The walked boundary faces the copy.
  for (int k = 0; k < numWalked; k++) {
    const LineDef &l = LineDefs[walked[k]];
    if (l.sideDef1 >= 0 && SideDefs[l.sideDef1].sector == s)
      SideDefs[l.sideDef1].sector = copy;
    else if (l.sideDef2 >= 0)
      SideDefs[l.sideDef2].sector = copy;
  }
  // Sides of the old sector that look into the copy's part follow it.
  for (int16_t i = 0; i < NumLineDefs; i++) {
    for (int side = 1; side <= 2; side++) {
      ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
      const int16_t sd = side == 1 ? LineDefs[i].sideDef1 : LineDefs[i].sideDef2;
      if (sd < 0 || SideDefs[sd].sector != s) continue;
      if (GetOppositeSector(i, side) != copy) continue;
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      SideDefs[sd].sector = copy;
    }
  }
  SetChanged();
}

// Both linedefs are split at their midpoints (b first) and the sector they
// share is divided between the two new vertices.
void SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2) {
  const int16_t a = linedef1, b = linedef2;
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  const int16_t sda[2] = {LineDefs[a].sideDef1, LineDefs[a].sideDef2};
  const int16_t sdb[2] = {LineDefs[b].sideDef1, LineDefs[b].sideDef2};
  bool common = false;
  for (int16_t i : sda)
    for (int16_t j : sdb)
      if (i >= 0 && j >= 0 && SideDefs[i].sector == SideDefs[j].sector) common = true;
  if (!common) {
    char line1[80];
    std::snprintf(line1, sizeof line1, "LineDefs #%d and #%d are not adjacent to the same Sector",
                  a, b);
    Refuse(line1);
    return;
  }
  SelPtr list = nullptr;
  SelectObject(&list, a);
  SelectObject(&list, b);
  SplitLineDefs(list);
  ForgetSelection(&list);
  SplitSector(int16_t(NumVertexes - 1), int16_t(NumVertexes - 2));
}

// ---- Joining sectors -----------------------------------------------------------

// The sides of the other listed sectors face the first one, and the others
// go. The list is consumed.
void MergeSectors(SelPtr *slist) {
  if (!*slist) return;
  const int16_t a = (*slist)->objectNumber;
  while (IsSelected(*slist, a)) UnSelectObject(slist, a);
  if (!*slist) return;
  Scratch<uint8_t> listed(size_t(NumSectors), 0);
  for (SelPtr cur = *slist; cur; cur = cur->next)
    if (cur->objectNumber < NumSectors) listed[cur->objectNumber] = 1;
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  for (int16_t i = 0; i < NumSideDefs; i++) {
    const int16_t sec = SideDefs[i].sector;
    if (sec >= 0 && sec < NumSectors && listed[sec]) SideDefs[i].sector = a;
  }
  DeleteObjects(OBJ_SECTORS, slist);
  SetChanged();
}

// Every listed linedef must have two sides bound to sectors, or nothing is
// done. Then the sector behind each one's second side joins the sector of
// its first side, and the linedefs go.
void DeleteLineDefsJoinSectors(SelPtr *ldlist) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
  for (SelPtr cur = *ldlist; cur; cur = cur->next) {
    const LineDef &ld = LineDefs[cur->objectNumber];
    char line1[80];
    if (ld.sideDef1 < 0 || ld.sideDef2 < 0) {
      std::snprintf(line1, sizeof line1, "ERROR: LineDef #%d has only one side", cur->objectNumber);
      Refuse(line1);
      return;
    }
    if (SideDefs[ld.sideDef1].sector < 0 || SideDefs[ld.sideDef2].sector < 0) {
      std::snprintf(line1, sizeof line1, "ERROR: LineDef #%d has two sides, but one",
                    cur->objectNumber);
      Refuse(line1, "side is not bound to any Sector");
      return;
    }
  }
  if (!*ldlist) return;
  for (SelPtr cur = *ldlist; cur; cur = cur->next) {
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_SIDEDEFS, 0);
    const LineDef &ld = LineDefs[cur->objectNumber];
    const int16_t s1 = SideDefs[ld.sideDef1].sector, s2 = SideDefs[ld.sideDef2].sector;
    if (s1 == s2) continue;
    SelPtr pair = nullptr;
    SelectObject(&pair, s2);
    SelectObject(&pair, s1);
    MergeSectors(&pair);
    ForgetSelection(&pair);
  }
  DeleteObjects(OBJ_LINEDEFS, ldlist);
  SetChanged();
}
