/*
 * A test node builder. ReadLevel reads linedefs and used vertices from a WAD. Builder copies the
 * vertices, makes one seg per linedef side, then recursively picks a node line by score. It splits
 * the segs that cross that line, adding vertices, and recurses on the right list and then the left
 * list. A list that no candidate divides becomes a sub-sector. Segs and nodes live in the pools.
 * Build flattens the tree into lump order with Save.
 */
#include "tests/support/nodesref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

namespace nodesref {

namespace {
// Scales radians to a 16-bit angle (about 32768/pi per radian): dx 0, dy 1 gives 16384.5,
// truncated to 16384; a half turn gives 32768, which wraps to -32768.
int16_t Angle(int dx, int dy) {
  return int16_t(int32_t(int64_t(std::atan2(double(int16_t(dy)), double(int16_t(dx))) *
                                     10430.37835 +
                                 0.5)));
}
// Rounded length, e.g. (3, 4) gives 5.
int16_t Dist(int dx, int dy) {
  return int16_t(int32_t(std::hypot(double(dx), double(dy)) + 0.5));
}
}  // namespace

Builder::Builder(const Level &level, int splitFactor)
    : v_(level.vertexes), level_(level), splitFactor_(splitFactor) {}

// Right 1, left -1, on the line 0; exact differences (16-bit ones would wrap
// on levels more than 32767 units wide).
int Builder::PointSide(const Seg *p, int16_t px, int16_t py) const {
  // Sign of a cross product: for p from (0,0) to (0,10) and point (5,0), a = 5*10 = 50 and b = 0,
  // so the point is on the right.
  int64_t x = v_[p->start].x, y = v_[p->start].y;
  int64_t dx = v_[p->end].x - x, dy = v_[p->end].y - y;
  int64_t a = (px - x) * dy;
  int64_t b = (py - y) * dx;
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

// Side by the start of s, or by its end when the start is on the line; a seg lying on the line
// counts as right only when its dx and dy have the same signs as p's (zero counts as not
// positive), so a seg running the other way goes left.
int Builder::SegSide(const Seg *p, const Seg *s) const {
  int side = PointSide(p, v_[s->start].x, v_[s->start].y);
  if (side == 0) side = PointSide(p, v_[s->end].x, v_[s->end].y);
  if (side != 0) return side;
  int dx = v_[p->end].x - v_[p->start].x, dy = v_[p->end].y - v_[p->start].y;
  int sdx = v_[s->end].x - v_[s->start].x, sdy = v_[s->end].y - v_[s->start].y;
  return ((sdx > 0) == (dx > 0) && (sdy > 0) == (dy > 0)) ? 1 : -1;
}

// The crossing of the two lines through the segs, in exact integer arithmetic:
// p1 + t * (p2 - p1) with t = ((q1 - p1) x (q2 - q1)) / ((p2 - p1) x (q2 - q1)),
// each coordinate truncated toward zero. None when the lines are parallel or
// the point lies within 7 units (in x and in y) of an end of either seg.
int Builder::Intersect(const Seg *p, const Seg *s, int16_t *outx, int16_t *outy) const {
  const int64_t p1x = v_[p->start].x, p1y = v_[p->start].y;
  const int64_t q1x = v_[s->start].x, q1y = v_[s->start].y;
  const int64_t dpx = v_[p->end].x - p1x, dpy = v_[p->end].y - p1y;
  const int64_t dqx = v_[s->end].x - q1x, dqy = v_[s->end].y - q1y;
  // Zero means the lines are parallel or a seg has no length.
  const int64_t den = dpx * dqy - dpy * dqx;
  if (den == 0) return 0;
  const int64_t num = (q1x - p1x) * dqy - (q1y - p1y) * dqx;
  // Below 2^53 in magnitude: 17-bit differences, 35-bit cross products.
  const int64_t x = (p1x * den + dpx * num) / den, y = (p1y * den + dpy * num) / den;
  for (int16_t vn : {p->start, p->end, s->start, s->end})
    if (std::abs(x - v_[vn].x) <= 7 && std::abs(y - v_[vn].y) <= 7) return 0;
  *outx = int16_t(x);
  *outy = int16_t(y);
  return 1;
}

// A seg that properly crosses the candidate counts on both sides and as one split; a diagonal
// candidate starts with one split. The score is the larger side count plus splitFactor_ times
// splits, and the lowest wins, with ties going to the earlier candidate. Example: right 5, left 3,
// 2 splits, factor 8 gives 5 + 16 = 21.
Seg *Builder::FindNodeLineFrom(Seg *list, int64_t best, bool *maySplit) {
  Seg *chosen = nullptr;
  for (Seg *c = list; c; c = c->next) {
    int dx = v_[c->end].x - v_[c->start].x, dy = v_[c->end].y - v_[c->start].y;
    int64_t splits = (dx != 0 && dy != 0) ? 1 : 0, right = 0, left = 0;
    bool abandoned = false;
    for (Seg *s = list; s; s = s->next) {
      // The candidate counts on its own right side.
      if (s == c) {
        right++;
      } else {
        int a = PointSide(c, v_[s->start].x, v_[s->start].y);
        int b = PointSide(c, v_[s->end].x, v_[s->end].y);
        int16_t x, y;
        if (a != 0 && b != 0 && a != b && Intersect(c, s, &x, &y)) {
          splits++;
          right++;
          left++;
        } else if (SegSide(c, s) > 0) {
          right++;
        } else {
          left++;
        }
      }
      // Counts only grow, so once the partial score passes best the final score cannot beat it; a
      // score equal to best goes on but is not chosen below.
      if (std::max(right, left) + splitFactor_ * splits > best) {
        abandoned = true;
        break;
      }
    }
    if (abandoned) {
      *maySplit = true;  // given up above the best: it may split the list
      continue;
    }
    // Only a candidate with segs on both sides can divide the list; one with everything on one
    // side leaves maySplit as it was.
    if (right > 0 && left > 0) {
      *maySplit = true;
      int64_t score = std::max(right, left) + splitFactor_ * splits;
      if (score < best) {
        best = score;
        chosen = c;
      }
    }
  }
  return chosen;
}

// The best score starts at 32767; a list that some candidate splits is never
// left whole, though, even when every score is above that (a candidate given
// up above 32767 counts as one that might split it).
Seg *Builder::FindNodeLine(Seg *list) {
  bool maySplit = false;
  Seg *c = FindNodeLineFrom(list, 32767, &maySplit);
  if (!c && maySplit) c = FindNodeLineFrom(list, INT64_MAX, &maySplit);
  return c;
}

// Starts from the extremes so that the first vertex sets all four bounds.
void Builder::Box(Seg *list, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) const {
  *minx = 32767;
  *miny = 32767;
  *maxx = -32767;
  *maxy = -32767;
  for (Seg *s = list; s; s = s->next)
    for (int16_t vn : {s->start, s->end}) {
      *minx = std::min(*minx, v_[vn].x);
      *maxx = std::max(*maxx, v_[vn].x);
      *miny = std::min(*miny, v_[vn].y);
      *maxy = std::max(*maxy, v_[vn].y);
    }
}

// Appends the segs in list order, so each sub-sector's segs are contiguous in out_, starting at
// firstSeg.
int16_t Builder::CreateSSector(Seg *list) {
  SSector ss;
  ss.firstSeg = int16_t(out_.size());
  for (Seg *s = list; s; s = s->next) out_.push_back(s);
  ss.numSegs = int16_t(out_.size() - size_t(ss.firstSeg));
  ssectors_.push_back(ss);
  return int16_t(ssectors_.size() - 1);
}

// Returns 0 and a child number with 0x8000 set when the list becomes a sub-sector. Otherwise it
// returns 1 and a child of 0, which Save later replaces with the node's lump number.
int Builder::CreateNodes(Node **np, int16_t *child, Seg *list) {
  Seg *c = FindNodeLine(list);
  if (!c) {
    *np = nullptr;
    *child = int16_t(0x8000 + CreateSSector(list));
    return 0;
  }
  nodePool_.push_back(std::make_unique<Node>());
  Node *n = nodePool_.back().get();
  n->x = v_[c->start].x;
  n->y = v_[c->start].y;
  n->dx = int16_t(v_[c->end].x - n->x);
  n->dy = int16_t(v_[c->end].y - n->y);
  Seg *rh = nullptr, *rt = nullptr, *lh = nullptr, *lt = nullptr;
  // Clears next because the seg leaves the list being walked; this is why the loop reads next
  // first.
  auto store = [](Seg *s, Seg **h, Seg **t) {
    if (*h)
      (*t)->next = s;
    else
      *h = s;
    *t = s;
    s->next = nullptr;
  };
  Seg *next;
  for (Seg *s = list; s; s = next) {
    next = s->next;
    int a = PointSide(c, v_[s->start].x, v_[s->start].y);
    int b = PointSide(c, v_[s->end].x, v_[s->end].y);
    int16_t x, y;
    // The new vertex ends s and starts the piece, which copies s's lineDef, flip and angle. The
    // piece's offset adds the distance from s's start: offset 0, start (0,0), split (30,40) gives
    // 50. The half whose start was on the right goes right.
    if (a != 0 && b != 0 && a != b && Intersect(c, s, &x, &y)) {
      v_.push_back({x, y});
      int16_t vn = int16_t(v_.size() - 1);
      segPool_.push_back(std::make_unique<Seg>(*s));
      Seg *piece = segPool_.back().get();
      piece->start = vn;
      piece->offset = int16_t(uint16_t(s->offset + Dist(x - v_[s->start].x, y - v_[s->start].y)));
      s->end = vn;
      if (a > 0) {
        store(s, &rh, &rt);
        store(piece, &lh, &lt);
      } else {
        store(s, &lh, &lt);
        store(piece, &rh, &rt);
      }
    } else if (SegSide(c, s) > 0) {
      store(s, &rh, &rt);
    } else {
      store(s, &lh, &lt);
    }
  }
  // Both halves must hold segs; otherwise the build stops with an exception.
  if (!rh || !lh) throw std::runtime_error("could not split the Segs list");
  // Right goes to node1 and is built first, so its segs and sub-sectors come before the left's in
  // out_.
  Box(rh, &n->minX1, &n->maxX1, &n->minY1, &n->maxY1);
  CreateNodes(&n->node1, &n->child1, rh);
  Box(lh, &n->minX2, &n->maxX2, &n->minY2, &n->maxY2);
  CreateNodes(&n->node2, &n->child2, lh);
  *np = n;
  *child = 0;
  return 1;
}

// Linedef order, side1 before side2, and only sides whose number is not negative; the side2 seg
// runs from the linedef's end to its start, with offset 0.
Seg *Builder::InitialList() {
  Seg *head = nullptr, *tail = nullptr;
  for (size_t l = 0; l < level_.lineDefs.size(); l++) {
    const auto &ld = level_.lineDefs[l];
    for (int flip = 0; flip < 2; flip++) {
      if ((flip ? ld.side2 : ld.side1) < 0) continue;
      segPool_.push_back(std::make_unique<Seg>());
      Seg *s = segPool_.back().get();
      s->start = flip ? ld.end : ld.start;
      s->end = flip ? ld.start : ld.end;
      s->angle = Angle(v_[s->end].x - v_[s->start].x, v_[s->end].y - v_[s->start].y);
      s->lineDef = int16_t(l);
      s->flip = int16_t(flip);
      if (head)
        tail->next = s;
      else
        head = s;
      tail = s;
    }
  }
  return head;
}

int Builder::FirstChoice() {
  Seg *list = InitialList();
  Seg *c = FindNodeLine(list);
  int i = 0;
  for (Seg *s = list; s; s = s->next, i++)
    if (s == c) return i;
  return -1;
}

// Post-order: children get lower numbers than their parent and the root is last. Children with
// 0x8000 set keep their sub-sector numbers.
int16_t Builder::Save(Node *n, Result *r) {
  if (!(n->child1 & 0x8000)) n->child1 = Save(n->node1, r);
  if (!(n->child2 & 0x8000)) n->child2 = Save(n->node2, r);
  r->nodes.push_back(*n);
  return int16_t(r->nodes.size() - 1);
}

// Status 0 means the whole level is one sub-sector and no nodes are saved. The vertices are copied
// after the build, so they include the split points.
Result Builder::Build() {
  Result r;
  Node *root = nullptr;
  int16_t child = 0;
  r.status = CreateNodes(&root, &child, InitialList());
  r.vertexes = v_;
  for (Seg *s : out_) r.segs.push_back(*s);
  r.ssectors = ssectors_;
  if (root) Save(root, &r);
  return r;
}

// Linedef records are 14 bytes, with vertex numbers at 0 and 2 and side numbers at 10 and 12.
// Unused vertices stay at -1 and the others are renumbered in order: with 0 and 2 used out of
// three, 2 becomes 1.
Level ReadLevel(const std::string &wadPath, const std::string &mapName) {
  using testutil::Get16;
  Level level;
  savecheck::WadImage wad(wadPath);
  if (wad.Find(mapName) < 0) return level;
  const testutil::Bytes ld = wad.LevelLump(mapName, "LINEDEFS");
  const testutil::Bytes vx = wad.LevelLump(mapName, "VERTEXES");
  std::vector<int> mark(vx.size() / 4, -1);
  for (size_t o = 0; o + 14 <= ld.size(); o += 14) {
    // at() throws for a vertex number past the end of the VERTEXES lump.
    mark.at(Get16(ld, o)) = 0;
    mark.at(Get16(ld, o + 2)) = 0;
  }
  for (size_t v = 0; v < mark.size(); v++) {
    if (mark[v] < 0) continue;
    mark[v] = int(level.vertexes.size());
    level.vertexes.push_back({int16_t(Get16(vx, 4 * v)), int16_t(Get16(vx, 4 * v + 2))});
  }
  // Side numbers are cut to 16 bits, so 0xFFFF becomes -1, which InitialList skips as no side.
  for (size_t o = 0; o + 14 <= ld.size(); o += 14)
    level.lineDefs.push_back({int16_t(mark[Get16(ld, o)]), int16_t(mark[Get16(ld, o + 2)]),
                              int16_t(Get16(ld, o + 10)), int16_t(Get16(ld, o + 12))});
  return level;
}

}  // namespace nodesref
