// Differential fuzzing of the node builder: random odd levels built by the
// program's builder (several thread settings) and by the plain one of the
// tests must give the same vertices, segs, sub-sectors and nodes.
//
// Build (from the worktree, after building build/):
//   c++ -std=c++20 -O2 -I. scripts/fuzz/nodes_diff.cpp build/libvek2testsupport.a \
//       build/libvek2core.a $(pkg-config --libs sdl2) -lpng -lpthread -o /tmp/nodes_diff
// Run: /tmp/nodes_diff SECONDS [SEED]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "shell/vek2.h"
#include "tests/support/nodesref.h"

using RLevel = nodesref::Level;

namespace {

void Install(const RLevel &lev) {
  NumVertexes = int16_t(lev.vertexes.size());
  Vertexes = static_cast<Vertex *>(GetFarMemory(sizeof(Vertex) * (lev.vertexes.size() + 1)));
  for (size_t i = 0; i < lev.vertexes.size(); i++) Vertexes[i] = Vertex{lev.vertexes[i].x, lev.vertexes[i].y};
  NumLineDefs = int16_t(lev.lineDefs.size());
  LineDefs = static_cast<LineDef *>(GetFarMemory(sizeof(LineDef) * (lev.lineDefs.size() + 1)));
  NumSideDefs = 0;
  for (size_t i = 0; i < lev.lineDefs.size(); i++) {
    const auto &l = lev.lineDefs[i];
    LineDefs[i] = LineDef{l.start, l.end, 0, 0, 0, l.side1, l.side2};
    NumSideDefs = int16_t(NumSideDefs + (l.side1 >= 0) + (l.side2 >= 0));
  }
}

int16_t Collect(Node *n, nodesref::Result *r) {
  if (!(n->child1 & 0x8000)) n->child1 = Collect(n->node1, r);
  if (!(n->child2 & 0x8000)) n->child2 = Collect(n->node2, r);
  nodesref::Node m;
  m.x = n->x, m.y = n->y, m.dx = n->dx, m.dy = n->dy;
  m.minY1 = n->minY1, m.maxY1 = n->maxY1, m.minX1 = n->minX1, m.maxX1 = n->maxX1;
  m.minY2 = n->minY2, m.maxY2 = n->maxY2, m.minX2 = n->minX2, m.maxX2 = n->maxX2;
  m.child1 = n->child1, m.child2 = n->child2;
  r->nodes.push_back(m);
  FreeMemory(n);
  return int16_t(r->nodes.size() - 1);
}

nodesref::Result BuildWithProgram(const RLevel &lev, int splitFactor) {
  SplitFactor = int16_t(splitFactor);
  Install(lev);
  int32_t count = 0;
  Seg *list = MakeSegList(&count);
  Node *root = nullptr;
  int16_t child = 0;
  nodesref::Result r;
  r.status = CreateNodes(&root, &child, list);
  for (int i = 0; i < NumVertexes; i++) r.vertexes.push_back({Vertexes[i].x, Vertexes[i].y});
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
  Segs = LastSeg = nullptr;
  SSectors = LastSSector = nullptr;
  NumSegs = NumSSectors = 0;
  FreeFarMemory(Vertexes);
  FreeFarMemory(LineDefs);
  Vertexes = nullptr;
  LineDefs = nullptr;
  NumVertexes = NumLineDefs = NumSideDefs = 0;
  return r;
}

bool Same(const nodesref::Result &a, const nodesref::Result &b) {
  if (a.status != b.status || a.vertexes.size() != b.vertexes.size() || a.segs.size() != b.segs.size() ||
      a.ssectors.size() != b.ssectors.size() || a.nodes.size() != b.nodes.size())
    return false;
  for (size_t i = 0; i < a.vertexes.size(); i++)
    if (a.vertexes[i].x != b.vertexes[i].x || a.vertexes[i].y != b.vertexes[i].y) return false;
  for (size_t i = 0; i < a.segs.size(); i++) {
    const auto &p = a.segs[i], &q = b.segs[i];
    if (p.start != q.start || p.end != q.end || p.angle != q.angle || p.lineDef != q.lineDef ||
        p.flip != q.flip || p.offset != q.offset)
      return false;
  }
  for (size_t i = 0; i < a.ssectors.size(); i++)
    if (a.ssectors[i].numSegs != b.ssectors[i].numSegs || a.ssectors[i].firstSeg != b.ssectors[i].firstSeg)
      return false;
  for (size_t i = 0; i < a.nodes.size(); i++)
    if (memcmp(&a.nodes[i], &b.nodes[i], 14 * sizeof(int16_t)) != 0) return false;
  return true;
}

// Odd levels: points of a grid (so lines are collinear, overlap, cross near
// ends), reused vertices, zero-length lines, duplicate lines, lines without
// sides, axis-parallel runs, and coordinates up to the ends of the range.
RLevel OddLevel(std::mt19937 &rng) {
  RLevel l;
  auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  const int spreads[] = {8, 20, 64, 256, 1024, 8000, 32000, 32767, 32768};
  const int grids[] = {1, 1, 2, 7, 8, 16, 64, 1000};
  const int spread = spreads[pick(0, 8)], grid = grids[pick(0, 7)];
  const int lines = pick(1, pick(0, 3) == 0 ? 300 : 40);
  auto coord = [&] {
    int c = pick(-spread, spread) / grid * grid;
    if (pick(0, 30) == 0) c = pick(0, 1) ? 32767 : -32768;
    return int16_t(std::clamp(c, -32768, 32767));
  };
  for (int i = 0; i < lines; i++) {
    const int16_t a = int16_t(l.vertexes.size());
    int16_t b;
    const int kind = pick(0, 9);
    if (kind == 0 && !l.lineDefs.empty()) {
      // The same line again, maybe reversed.
      auto ld = l.lineDefs[size_t(pick(0, int(l.lineDefs.size()) - 1))];
      if (pick(0, 1)) std::swap(ld.start, ld.end);
      l.lineDefs.push_back(ld);
      continue;
    }
    l.vertexes.push_back({coord(), coord()});
    if (kind == 1) {
      b = a;  // no length
    } else if (kind == 2 && a > 0) {
      b = int16_t(pick(0, a - 1));
    } else if (kind == 3) {
      // Along an axis from the new point, often over earlier lines.
      auto v = l.vertexes.back();
      if (pick(0, 1)) v.x = coord(); else v.y = coord();
      b = int16_t(l.vertexes.size());
      l.vertexes.push_back(v);
    } else if (kind == 4) {
      // A short line, a few units long.
      auto v = l.vertexes.back();
      v.x = int16_t(std::clamp(v.x + pick(-9, 9), -32768, 32767));
      v.y = int16_t(std::clamp(v.y + pick(-9, 9), -32768, 32767));
      b = int16_t(l.vertexes.size());
      l.vertexes.push_back(v);
    } else {
      b = int16_t(l.vertexes.size());
      l.vertexes.push_back({coord(), coord()});
    }
    const int s = pick(0, 6);
    l.lineDefs.push_back({a, b, int16_t(s == 0 ? -1 : 2 * i), int16_t(s < 3 ? 2 * i + 1 : (s == 6 ? -1 : -1))});
    if (s == 6) l.lineDefs.back().side1 = -1;  // no sides at all
  }
  return l;
}

}  // namespace

int main(int argc, char **argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 60;
  const unsigned seed = argc > 2 ? unsigned(atoi(argv[2])) : unsigned(time(nullptr));
  std::mt19937 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long rounds = 0, fails = 0, throws = 0;
  const int factors[] = {8, 8, 0, 1, 3, 17, -2, -100, 100, 32767};
  while (std::chrono::steady_clock::now() < end) {
    RLevel l = OddLevel(rng);
    int sf = factors[std::uniform_int_distribution<int>(0, 9)(rng)];
    if (getenv("SF")) sf = atoi(getenv("SF"));
    nodesref::Result want;
    try {
      want = nodesref::Builder(l, sf).Build();
    } catch (const std::exception &) {
      throws++;
      continue;
    }
    for (int threads : {1, 3}) {
      SetNodesThreads(threads, threads == 1 ? 0 : std::uniform_int_distribution<int>(2, 50)(rng));
      nodesref::Result got = BuildWithProgram(l, sf);
      if (!Same(want, got)) {
        fails++;
        printf("DIFF round %ld sf %d threads %d: %zu lines\n", rounds, sf, threads, l.lineDefs.size());
        printf("plain: status %d, %zu vertexes, %zu segs, %zu ssectors, %zu nodes\n", want.status,
               want.vertexes.size(), want.segs.size(), want.ssectors.size(), want.nodes.size());
        printf("program: status %d, %zu vertexes, %zu segs, %zu ssectors, %zu nodes\n", got.status,
               got.vertexes.size(), got.segs.size(), got.ssectors.size(), got.nodes.size());
        for (size_t i = 0; i < std::min(want.nodes.size(), got.nodes.size()); i++)
          if (memcmp(&want.nodes[i], &got.nodes[i], 14 * sizeof(int16_t)) != 0) {
            printf("node %zu: plain (%d,%d,%d,%d) program (%d,%d,%d,%d)\n", i, want.nodes[i].x, want.nodes[i].y,
                   want.nodes[i].dx, want.nodes[i].dy, got.nodes[i].x, got.nodes[i].y, got.nodes[i].dx,
                   got.nodes[i].dy);
            break;
          }
        for (auto &v : l.vertexes) printf("v %d %d\n", v.x, v.y);
        for (auto &d : l.lineDefs) printf("l %d %d %d %d\n", d.start, d.end, d.side1, d.side2);
        fflush(stdout);
        return 1;
      }
    }
    rounds++;
  }
  SetNodesThreads(0, 0);
  printf("seed %u: %ld levels, %ld differences, %ld where the plain builder gave up\n", seed, rounds, fails,
         throws);
  return fails ? 1 : 0;
}
