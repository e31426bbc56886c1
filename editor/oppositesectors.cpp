// The sector seen across from each side, found for a whole level at once.
#include "editor/oppositesectors.h"

#include "editor/oppositeray.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "level/levels.h"
#include "memory/swapmem.h"

// Indexes the linedefs by band of 64 units along one axis, so a ray at coordinate c only meets the
// linedefs of c's band. Example: extents from 0 to 130 give (130 >> 6) + 1 = 3 bands.
void OppositeSectorTable::Bands::Build(const std::vector<Line> &lines, bool byY) {
  // A linedef crosses the line w = c when min <= c < max of its extent in w.
  int lo = 0, hi = -1;
  for (const Line &l : lines) {
    const int a = byY ? l.ys : l.xs, b = byY ? l.ye : l.xe;
    // A linedef flat in this axis never satisfies min <= c < max, so it joins no band and does not
    // widen the range.
    if (a == b) continue;
    // The first linedef that is not flat seeds the range.
    if (hi < lo) lo = std::min(a, b), hi = std::max(a, b);
    lo = std::min({lo, a, b});
    hi = std::max({hi, a, b});
  }
  origin = lo;
  count = hi < lo ? 0 : ((hi - lo) >> kBandShift) + 1;
  first.assign(size_t(count) + 1, 0);
  items.clear();
  if (count == 0) return;
  // Two passes: count the entries of each band, then fill them in number
  // order.
  auto span = [&](const Line &l, int &b0, int &b1) {
    const int a = byY ? l.ys : l.xs, b = byY ? l.ye : l.xe;
    if (a == b) return false;
    b0 = (std::min(a, b) - origin) >> kBandShift;
    // Uses max - 1 because max itself is not crossed: a linedef from y 10 to 64 spans band 0 only,
    // while one from 10 to 70 spans bands 0 and 1.
    b1 = (std::max(a, b) - 1 - origin) >> kBandShift;
    return true;
  };
  for (const Line &l : lines) {
    int b0 = 0, b1 = 0;
    if (span(l, b0, b1))
      for (int b = b0; b <= b1; b++) first[size_t(b) + 1]++;
  }
  // Prefix sums turn the counts into start offsets; first[count] is then the number of entries.
  for (int b = 0; b < count; b++) first[size_t(b) + 1] += first[size_t(b)];
  items.resize(size_t(first[size_t(count)]));
  // Each band's write cursor starts at its own offset.
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int i = 0; i < int(lines.size()); i++) {
    int b0 = 0, b1 = 0;
    if (span(lines[size_t(i)], b0, b1))
      for (int b = b0; b <= b1; b++) items[size_t(fill[size_t(b)]++)] = i;
  }
}

std::pair<const int *, const int *> OppositeSectorTable::Bands::At(int coord) const {
  // A coordinate outside the indexed range lies in no band.
  if (count == 0 || coord < origin) return {nullptr, nullptr};
  const int b = (coord - origin) >> kBandShift;
  if (b >= count) return {nullptr, nullptr};
  const int *base = items.data();
  return {base + first[size_t(b)], base + first[size_t(b) + 1]};
}

OppositeSectorTable::OppositeSectorTable() {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SIDEDEFS, 0);
  lines_.resize(size_t(std::max<int16_t>(NumLineDefs, 0)));
  for (int16_t i = 0; i < NumLineDefs; i++) {
    const LineDef &ld = LineDefs[i];
    const Vertex &s = Vertexes[ld.startVertex], &e = Vertexes[ld.endVertex];
    Line &l = lines_[size_t(i)];
    l.xs = s.x, l.ys = s.y, l.xe = e.x, l.ye = e.y;
    l.sector1 = ld.sideDef1 >= 0 ? SideDefs[ld.sideDef1].sector : int16_t(-1);
    l.sector2 = ld.sideDef2 >= 0 ? SideDefs[ld.sideDef2].sector : int16_t(-1);
  }
  rows_.Build(lines_, true);
  columns_.Build(lines_, false);
}

// Scans only the band holding the ray's level, then answers with the sector of the found linedef's
// side that faces back.
int16_t OppositeSectorTable::Find(int16_t ldnum, int firstside) const {
  const Line &me = lines_[size_t(ldnum)];
  OppositeRay ray(me.xs, me.ys, me.xe, me.ye, firstside);
  const auto [from, to] = ray.Horizontal() ? rows_.At(ray.Level()) : columns_.At(ray.Level());
  for (const int *p = from; p != to; p++) {
    // The linedef never counts as its own opposite.
    if (*p == ldnum) continue;
    const Line &l = lines_[size_t(*p)];
    ray.Consider(*p, l.xs, l.ys, l.xe, l.ye);
  }
  if (ray.Best() < 0) return -1;
  const Line &l = lines_[size_t(ray.Best())];
  return ray.SecondSideFaces(l.xs, l.ys, l.xe, l.ye) ? l.sector2 : l.sector1;
}
