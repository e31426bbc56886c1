// Whether a segment touches a box: the one test behind picking linedefs in
// the editor and building the BLOCKMAP, inline for the picking loops.
#pragma once

#include <cstdint>
#include <initializer_list>

// Where the segment crosses a horizontal (or, with the roles of x and y
// exchanged, a vertical) line: a + (c - ca) * (b - a) / (cb - ca), product and
// quotient truncated toward zero. The differences are taken at full width, so
// that segments longer than 32767 units still give the point on the segment.
inline int CrossAt(int a, int b, int ca, int cb, int c) {
  return a + int(int64_t(c - ca) * (b - a) / (cb - ca));
}

// The segment (xs, ys)-(xe, ye) touches the box x0..x1, y0..y1 (edges
// included): an end point lies inside, or the segment crosses one of the four
// edges between its corners. An edge counts as crossed when one end lies
// beyond it and the other does not.
inline bool SegmentTouchesBox(int xs, int ys, int xe, int ye, int x0, int y0, int x1, int y1) {
  // Every crossing point lies between the end points, so a segment whose
  // bounding box misses the box cannot touch it; this settles nearly every
  // segment far from the box at once.
  if ((xs < x0 && xe < x0) || (xs > x1 && xe > x1) || (ys < y0 && ye < y0) ||
      (ys > y1 && ye > y1))
    return false;
  if (xs >= x0 && xs <= x1 && ys >= y0 && ys <= y1) return true;
  if (xe >= x0 && xe <= x1 && ye >= y0 && ye <= y1) return true;
  for (int y : {y0, y1}) {
    if ((ys > y) != (ye > y)) {
      int x = CrossAt(xs, xe, ys, ye, y);
      if (x >= x0 && x <= x1) return true;
    }
  }
  for (int x : {x0, x1}) {
    if ((xs > x) != (xe > x)) {
      int y = CrossAt(ys, ye, xs, xe, x);
      if (y >= y0 && y <= y1) return true;
    }
  }
  return false;
}
