// The sector that each side of a linedef looks at, for many sides of one
// level at once: the same answers as GetOppositeSector, found through bands
// of the map so that a ray only meets the linedefs that reach its band.
// The table holds a copy of the geometry; the level must not change while
// it is used.
#pragma once

#include <cstdint>
#include <vector>

class OppositeSectorTable {
 public:
  // Reads the linedefs, vertices and sidedefs of the level.
  OppositeSectorTable();
  // As GetOppositeSector(ldnum, firstside).
  int16_t Find(int16_t ldnum, int firstside) const;

 private:
  struct Line {
    int xs, ys, xe, ye;
    int16_t sector1, sector2;  // of the sidedefs, -1 when there is none
  };
  // The linedefs that cross the coordinate lines u = const inside each band
  // of one axis, in number order.
  struct Bands {
    int origin = 0, count = 0;
    std::vector<int> first;  // count + 1 offsets into items
    std::vector<int> items;
    void Build(const std::vector<Line> &lines, bool byY);
    // The linedefs that may cross the line at the coordinate (null range when
    // none does).
    std::pair<const int *, const int *> At(int coord) const;
  };
  static constexpr int kBandShift = 6;  // bands of 64 map units

  std::vector<Line> lines_;
  Bands rows_;     // by y, for horizontal rays
  Bands columns_;  // by x, for vertical rays
};
