// Topology: how linedefs, vertices and sectors connect. Finding the sector
// across from a side, flipping linedefs, joining linedefs at a vertex,
// merging vertices (on request and after the user places or drags them),
// splitting linedefs and sectors, and joining sectors.
//
// Residency: any allocation (a selection node, an inserted object) may swap
// out or move the level arrays, so the arrays are named with ObjectsNeeded
// before they are read and indexed through their globals again after
// anything that allocates.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editor/objects.h"
#include "level/levels.h"
#include "memory/swapmem.h"

namespace {

// Where the segment from (a, ca) to (b, cb) crosses the line at c of the
// other axis: a + (c - ca) * (b - a) / (cb - ca), product and quotient
// truncated toward zero, at full width so that long segments cannot wrap.
int CrossAt(int a, int b, int ca, int cb, int c) {
  return a + int(int64_t(c - ca) * (b - a) / (cb - ca));
}

}  // namespace

// ---- The sector across from a side -----------------------------------------

// A ray is cast from the linedef's midpoint along the axis nearest to the
// side's normal; the nearest linedef it crosses decides, through its side
// that faces back. Among crossings at the same distance the one whose own
// midpoint is nearer along the ray wins, then the lower number.
int16_t GetOppositeSector(int16_t ldnum, int firstside) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const LineDef *ld = LineDefs;
  const Vertex *v = Vertexes;
  const int xs = v[ld[ldnum].startVertex].x, ys = v[ld[ldnum].startVertex].y;
  const int xe = v[ld[ldnum].endVertex].x, ye = v[ld[ldnum].endVertex].y;
  const int dx = xe - xs, dy = ye - ys;
  const int rx = firstside == 1 ? dy : -dy;
  const int ry = firstside == 1 ? -dx : dx;
  const int mx = (xs + xe) / 2, my = (ys + ye) / 2;
  const bool horizontal = std::abs(rx) >= std::abs(ry);
  // The ray along the axis u (x for a horizontal ray), from the midpoint's
  // coordinate mu at the height mw of the other axis.
  const bool forward = horizontal ? rx > 0 : ry > 0;
  const int mu = horizontal ? mx : my, mw = horizontal ? my : mx;

  int best = -1, bestCross = 0, bestMid = 0;
  for (int i = 0, n = NumLineDefs; i < n; i++) {
    if (i == ldnum) continue;
    const Vertex &s = v[ld[i].startVertex];
    const Vertex &e = v[ld[i].endVertex];
    const int us = horizontal ? s.x : s.y, ue = horizontal ? e.x : e.y;
    const int ws = horizontal ? s.y : s.x, we = horizontal ? e.y : e.x;
    if ((mw < ws) == (mw < we)) continue;
    const int cross = CrossAt(us, ue, ws, we, mw);
    if (forward ? cross <= mu : cross >= mu) continue;
    const int mid = us + (ue - us) / 2;
    bool better = best < 0;
    if (!better && cross != bestCross) better = forward ? cross < bestCross : cross > bestCross;
    if (!better && cross == bestCross) better = forward ? mid < bestMid : mid > bestMid;
    if (better) {
      best = i;
      bestCross = cross;
      bestMid = mid;
    }
  }
  if (best < 0) return -1;

  // The found linedef's side that faces the ray's origin.
  const Vertex &s = v[ld[best].startVertex];
  const Vertex &e = v[ld[best].endVertex];
  const bool second = horizontal ? (s.y < e.y) == forward : (s.x < e.x) != forward;
  const int16_t sd = second ? ld[best].sideDef2 : ld[best].sideDef1;
  if (sd < 0) return -1;
  ObjectsNeeded(OBJ_SIDEDEFS, 0);
  return SideDefs[sd].sector;
}

void FlipLineDefs(SelPtr, int) {}
void DeleteVerticesJoinLineDefs(SelPtr) {}
void MergeVertices(SelPtr *) {}
int AutoMergeVertices(SelPtr *) { return 0; }
void SplitLineDefs(SelPtr) {}
void SplitSector(int16_t, int16_t) {}
void SplitLineDefsAndSector(int16_t, int16_t) {}
void MergeSectors(SelPtr *) {}
void DeleteLineDefsJoinSectors(SelPtr *) {}
