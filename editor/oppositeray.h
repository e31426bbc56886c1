// The ray that finds the sector across from a side of a linedef, shared by
// GetOppositeSector (one side) and the table of the closed-sector check (all
// sides of a level). A ray is cast from the linedef's midpoint along the axis
// nearest to the side's normal; the nearest linedef it crosses decides,
// through its side that faces back. Among crossings at the same distance the
// one whose own midpoint is nearer along the ray wins, then the lower number.
#pragma once

#include <cstdint>
#include <cstdlib>

class OppositeRay {
 public:
  // The ray of a side (firstside 1: the first side, else the second) of the
  // linedef from (xs, ys) to (xe, ye).
  OppositeRay(int xs, int ys, int xe, int ye, int firstside) {
    const int dx = xe - xs, dy = ye - ys;
    const int rx = firstside == 1 ? dy : -dy;
    const int ry = firstside == 1 ? -dx : dx;
    const int mx = (xs + xe) / 2, my = (ys + ye) / 2;
    horizontal_ = std::abs(rx) >= std::abs(ry);
    forward_ = horizontal_ ? rx > 0 : ry > 0;
    mu_ = horizontal_ ? mx : my;
    mw_ = horizontal_ ? my : mx;
  }

  bool Horizontal() const { return horizontal_; }
  // The coordinate of the other axis along which the ray runs.
  int Level() const { return mw_; }

  // Offers linedef number i, from (xs, ys) to (xe, ye).
  void Consider(int i, int xs, int ys, int xe, int ye) {
    const int us = horizontal_ ? xs : ys, ue = horizontal_ ? xe : ye;
    const int ws = horizontal_ ? ys : xs, we = horizontal_ ? ye : xe;
    if ((mw_ < ws) == (mw_ < we)) return;
    const int cross = CrossAt(us, ue, ws, we, mw_);
    if (forward_ ? cross <= mu_ : cross >= mu_) return;
    const int mid = us + (ue - us) / 2;
    bool better = best_ < 0;
    if (!better && cross != bestCross_) better = forward_ ? cross < bestCross_ : cross > bestCross_;
    if (!better && cross == bestCross_ && mid != bestMid_)
      better = forward_ ? mid < bestMid_ : mid > bestMid_;
    if (!better && cross == bestCross_ && mid == bestMid_) better = i < best_;
    if (better) {
      best_ = i;
      bestCross_ = cross;
      bestMid_ = mid;
    }
  }

  // The linedef found, or -1.
  int Best() const { return best_; }
  // Whether the second side of the found linedef, from (xs, ys) to (xe, ye),
  // is the one that faces the ray's origin.
  bool SecondSideFaces(int xs, int ys, int xe, int ye) const {
    return horizontal_ ? (ys < ye) == forward_ : (xs < xe) != forward_;
  }

  // Where the segment from (a, ca) to (b, cb) crosses the line at c of the
  // other axis: a + (c - ca) * (b - a) / (cb - ca), product and quotient
  // truncated toward zero, at full width so that long segments cannot wrap.
  static int CrossAt(int a, int b, int ca, int cb, int c) {
    return a + int(int64_t(c - ca) * (b - a) / (cb - ca));
  }

 private:
  bool horizontal_ = false, forward_ = false;
  int mu_ = 0, mw_ = 0;
  int best_ = -1, bestCross_ = 0, bestMid_ = 0;
};
