// The node builder: partitions the segs of a level into a binary tree of
// nodes whose leaves are convex sub-sectors, splitting segs (and adding
// vertices) where a partition line crosses them. The records Seg, SSector
// and Node and the lists Segs, SSectors and Nodes are in level/levels.h.
#pragma once

#include <cstdint>

#include "level/levels.h"

// Result of CreateNodes when the level needs more vertices or segs than the
// lumps can number (32767 of each): nothing is left behind but the split
// points already appended to Vertexes.
enum { NODES_TOO_LARGE = -1 };
enum { MAX_BSP_OBJECTS = 32767 };

// Builds the tree from the seg list. The root goes to *nodeptr (null when the
// whole list forms one sub-sector), the root's child reference to *childref.
// The final segs, grouped by sub-sector, end up in Segs ... LastSeg, the
// sub-sectors in SSectors ... LastSSector; one vertex is appended per split.
// Returns 1 if a node was made, 0 if the list became a sub-sector, or
// NODES_TOO_LARGE (the list and everything built from it released).
int CreateNodes(Node **nodeptr, int16_t *childref, Seg *seglist);

// How many threads the builder may use (0: one per processor, at most 8)
// and the shortest lists it hands to a helper thread (0: the usual length);
// the results are the same whatever they are. For tests and measurements.
void SetNodesThreads(int threads, int32_t handOff);

// The seg of the list whose line partitions it best, or null when the list is
// convex.
Seg *FindNodeLine(Seg *seglist);

// The crossing of the partition seg's line with the seg's line, truncated to
// whole units: 1 if the seg may be split there, 0 if the lines are parallel or
// the point lies within 7 units (in both axes) of an end of either seg.
int ComputeIntersection(int16_t *outx, int16_t *outy, Seg *part, Seg *seg);

// Appends the seg to the list and ends the list after it.
void StoreInSegList(Seg *seg, Seg **head, Seg **tail);

// Makes the list a new sub-sector at the end of SSectors, its segs appended to
// Segs; returns the sub-sector's number.
int16_t CreateSSector(Seg *seglist);

// Updates one progress panel: 4 the vertex counter, 3 the sidedef counter
// (and the start count of the meter), 6 the seg and sub-sector counters and
// the meter. Draws nothing in text mode.
void ShowProgress(int16_t kind);

// ---- The side rules, shared by scoring and partitioning ----------------------

// Side of point (px, py) of the line through (x, y) with extent (dx, dy): 1 on
// the right, -1 on the left, 0 on the line. The differences are exact: taken
// in 16 bits they would wrap on levels more than 32767 units wide, and the
// builder would then split segs at points outside them, without end.
inline int PointSide(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t px, int32_t py) {
  int64_t a = int64_t(px - x) * dy;
  int64_t b = int64_t(py - y) * dx;
  return a > b ? 1 : (a < b ? -1 : 0);
}

// Side of the seg (sx, sy)-(ex, ey): that of its start, else of its end, else
// (on the line) right when it points the way the line does.
inline int SegSide(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t sx, int32_t sy,
                   int32_t ex, int32_t ey) {
  int s = PointSide(x, y, dx, dy, sx, sy);
  if (s != 0) return s;
  int e = PointSide(x, y, dx, dy, ex, ey);
  if (e != 0) return e;
  return ((ex - sx > 0) == (dx > 0) && (ey - sy > 0) == (dy > 0)) ? 1 : -1;
}

// The crossing point of the lines P1-P2 and Q1-Q2 and the 7-unit rule, on
// coordinates (the work of ComputeIntersection).
int IntersectCoords(int16_t p1x, int16_t p1y, int16_t p2x, int16_t p2y, int16_t q1x, int16_t q1y,
                    int16_t q2x, int16_t q2y, int16_t *outx, int16_t *outy);

// The initial seg list of the level: one seg per existing side of each
// linedef, in linedef order, the first side before the second; count gets the
// number of segs.
Seg *MakeSegList(int32_t *count);
