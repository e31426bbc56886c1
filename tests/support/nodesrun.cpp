/*
 * Runs the program's own node builder on a test level and turns its output into nodesref records,
 * so that Diff can compare it with another build. Install fills the program's global vertex and
 * linedef arrays. BuildWithProgram then makes the seg list, calls CreateNodes, copies and frees
 * the global seg list, the sub-sector list and the node tree, and clears the globals. Uninstall
 * releases the arrays and zeroes the counts. All of this is shared global state, so builds must
 * not overlap, and each Install needs its Uninstall.
 */
#include "tests/support/nodesrun.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "shell/vek2.h"

namespace nodesrun {

void Install(const nodesref::Level &lev) {
  NumVertexes = int16_t(lev.vertexes.size());
  Vertexes = static_cast<Vertex *>(GetFarMemory(sizeof(Vertex) * (lev.vertexes.size() + 1)));
  for (size_t i = 0; i < lev.vertexes.size(); i++)
    Vertexes[i] = Vertex{lev.vertexes[i].x, lev.vertexes[i].y};
  NumLineDefs = int16_t(lev.lineDefs.size());
  LineDefs = static_cast<LineDef *>(GetFarMemory(sizeof(LineDef) * (lev.lineDefs.size() + 1)));
  NumSideDefs = 0;
  for (size_t i = 0; i < lev.lineDefs.size(); i++) {
    const auto &l = lev.lineDefs[i];
    // Only the two vertex indexes and the two side indexes come from the level; the three fields
    // between them are zero.
    LineDefs[i] = LineDef{l.start, l.end, 0, 0, 0, l.side1, l.side2};
    // Counts the sides with an index of 0 or more: a one-sided linedef (side2 of -1) adds 1, a
    // two-sided one adds 2.
    NumSideDefs = int16_t(NumSideDefs + (l.side1 >= 0) + (l.side2 >= 0));
  }
}

void Uninstall() {
  FreeFarMemory(Vertexes);
  FreeFarMemory(LineDefs);
  Vertexes = nullptr;
  LineDefs = nullptr;
  NumVertexes = NumLineDefs = NumSideDefs = 0;
}

namespace {

// Numbers the nodes in post-order, as saving writes them, releasing each.
int16_t Collect(Node *n, nodesref::Result *r) {
  // A child with the 0x8000 bit set names a sub-sector and is kept as it is. Otherwise its subtree
  // is collected first and the field is overwritten with that subtree's index, so a parent always
  // lands after both children. Example: a root whose two children are nodes holding only
  // sub-sectors gives those nodes indexes 0 and 1, and the root 2.
  if (!(n->child1 & 0x8000)) n->child1 = Collect(n->node1, r);
  if (!(n->child2 & 0x8000)) n->child2 = Collect(n->node2, r);
  nodesref::Node m;
  m.x = n->x, m.y = n->y, m.dx = n->dx, m.dy = n->dy;
  m.minY1 = n->minY1, m.maxY1 = n->maxY1, m.minX1 = n->minX1, m.maxX1 = n->maxX1;
  m.minY2 = n->minY2, m.maxY2 = n->maxY2, m.minX2 = n->minX2, m.maxX2 = n->maxX2;
  m.child1 = n->child1, m.child2 = n->child2;
  r->nodes.push_back(m);
  // Each node is freed as soon as it is copied, so the tree cannot be used after Collect.
  FreeMemory(n);
  return int16_t(r->nodes.size() - 1);
}

}  // namespace

nodesref::Result BuildWithProgram(const nodesref::Level &lev, int splitFactor, bool *countsAgree) {
  SplitFactor = int16_t(splitFactor);
  Install(lev);
  int32_t count = 0;
  Seg *list = MakeSegList(&count);
  Node *root = nullptr;
  int16_t child = 0;
  nodesref::Result r;
  r.status = CreateNodes(&root, &child, list);
  for (int i = 0; i < NumVertexes; i++) r.vertexes.push_back({Vertexes[i].x, Vertexes[i].y});
  // Segs and SSectors are walked as linked lists, and each element is freed once it has been
  // copied.
  for (Seg *s = Segs; s;) {
    nodesref::Seg c;
    c.start = s->startVertex, c.end = s->endVertex, c.angle = s->angle;
    c.lineDef = s->lineDef, c.flip = s->flip, c.offset = s->offset;
    r.segs.push_back(c);
    Seg *next = s->next;
    FreeFarMemory(s);
    s = next;
  }
  for (SSector *ss = SSectors; ss;) {
    r.ssectors.push_back({ss->numSegs, ss->firstSeg});
    SSector *next = ss->next;
    FreeMemory(ss);
    ss = next;
  }
  if (root) Collect(root, &r);
  if (countsAgree)
    *countsAgree = NumSegs == int(r.segs.size()) && NumSSectors == int(r.ssectors.size());
  // The heads and counts are cleared so that the program's globals no longer point at the freed
  // lists.
  Segs = LastSeg = nullptr;
  SSectors = LastSSector = nullptr;
  NumSegs = NumSSectors = 0;
  Uninstall();
  // SplitFactor is left at 8 rather than at its value before the call.
  SplitFactor = 8;
  return r;
}

std::string Diff(const nodesref::Result &a, const nodesref::Result &b) {
  std::ostringstream o;
  // Each check adds at most one item, naming only the first differing index. The text starts with
  // a space when the status matched, and it is empty only when everything agrees.
  if (a.status != b.status) o << "status " << a.status << " vs " << b.status;
  if (a.vertexes.size() != b.vertexes.size())
    o << " vertexes " << a.vertexes.size() << " vs " << b.vertexes.size();
  for (size_t i = 0; i < std::min(a.vertexes.size(), b.vertexes.size()); i++)
    if (a.vertexes[i].x != b.vertexes[i].x || a.vertexes[i].y != b.vertexes[i].y) {
      o << " vertex " << i;
      break;
    }
  if (a.segs.size() != b.segs.size()) o << " segs " << a.segs.size() << " vs " << b.segs.size();
  for (size_t i = 0; i < std::min(a.segs.size(), b.segs.size()); i++) {
    const auto &p = a.segs[i], &q = b.segs[i];
    if (p.start != q.start || p.end != q.end || p.angle != q.angle || p.lineDef != q.lineDef ||
        p.flip != q.flip || p.offset != q.offset) {
      o << " seg " << i << " (" << p.start << "," << p.end << "," << p.lineDef << "," << p.offset
        << ") vs (" << q.start << "," << q.end << "," << q.lineDef << "," << q.offset << ")";
      break;
    }
  }
  if (a.ssectors.size() != b.ssectors.size())
    o << " ssectors " << a.ssectors.size() << " vs " << b.ssectors.size();
  for (size_t i = 0; i < std::min(a.ssectors.size(), b.ssectors.size()); i++)
    if (a.ssectors[i].numSegs != b.ssectors[i].numSegs ||
        a.ssectors[i].firstSeg != b.ssectors[i].firstSeg) {
      o << " ssector " << i;
      break;
    }
  if (a.nodes.size() != b.nodes.size()) o << " nodes " << a.nodes.size() << " vs " << b.nodes.size();
  for (size_t i = 0; i < std::min(a.nodes.size(), b.nodes.size()); i++)
    if (std::memcmp(&a.nodes[i], &b.nodes[i], 14 * sizeof(int16_t)) != 0) {
      o << " node " << i;
      break;
    }
  return o.str();
}

}  // namespace nodesrun
