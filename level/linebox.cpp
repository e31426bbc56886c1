/*
 * Tests whether a linedef touches a box by looking up its two vertices and passing their
 * coordinates to SegmentTouchesBox.
 */
#include "level/linebox.h"

#include "level/levels.h"

int IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  // ldnum and both vertex numbers index the arrays unchecked, so each must be in range.
  const LineDef &ld = LineDefs[ldnum];
  const Vertex &s = Vertexes[ld.startVertex];
  const Vertex &e = Vertexes[ld.endVertex];
  return SegmentTouchesBox(s.x, s.y, e.x, e.y, x0, y0, x1, y1) ? 1 : 0;
}
