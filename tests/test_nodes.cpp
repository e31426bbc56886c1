// The node builder: levels worked out by hand, the crossing rule, and the
// program's builder against the plain one on random levels and on every
// level of freedoom2.wad.
#include <gtest/gtest.h>

#include <random>

#include "level/levels.h"
#include "level/nodekernel.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "shell/vek2.h"
#include "tests/support/nodesref.h"
#include "tests/support/nodesrun.h"
#include "tests/support/testutil.h"

namespace {

using nodesref::Level;

using nodesrun::Diff;
using nodesrun::Install;
using nodesrun::Uninstall;

// The program's builder on the level; its counts must match its lists.
nodesref::Result BuildWithProgram(const Level &lev, int splitFactor) {
  bool countsAgree = false;
  nodesref::Result r = nodesrun::BuildWithProgram(lev, splitFactor, &countsAgree);
  EXPECT_TRUE(countsAgree);
  return r;
}

Level Square() {
  Level l;
  l.vertexes = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
  l.lineDefs = {{0, 1, 0, -1}, {1, 2, 1, -1}, {2, 3, 2, -1}, {3, 0, 3, -1}};
  return l;
}

// Two square rooms side by side; linedef 2 joins them.
Level TwoRooms() {
  Level l;
  l.vertexes = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 256}, {512, 0}};
  l.lineDefs = {{0, 1, 0, -1}, {1, 2, 1, -1}, {2, 3, 2, 3}, {3, 0, 4, -1},
                {2, 4, 5, -1}, {4, 5, 6, -1}, {5, 3, 7, -1}};
  return l;
}

TEST(Nodes, SquareRoomIsOneSubSector) {
  nodesref::Result r = BuildWithProgram(Square(), 8);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.vertexes.size(), 4u);
  ASSERT_EQ(r.ssectors.size(), 1u);
  EXPECT_EQ(r.ssectors[0].numSegs, 4);
  EXPECT_EQ(r.ssectors[0].firstSeg, 0);
  ASSERT_EQ(r.segs.size(), 4u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(r.segs[size_t(i)].lineDef, i);
  EXPECT_TRUE(r.nodes.empty());
}

// The shared wall scores 4 (4 segs each side) both ways round; the first of
// its two segs wins the tie. Its collinear twin, pointing the other way,
// goes left.
TEST(Nodes, TwoRoomsSplitAtTheSharedWall) {
  nodesref::Result r = BuildWithProgram(TwoRooms(), 8);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.vertexes.size(), 6u);
  ASSERT_EQ(r.segs.size(), 8u);
  const int lineDefs[8] = {0, 1, 2, 3, 2, 4, 5, 6};
  const int flips[8] = {0, 0, 0, 0, 1, 0, 0, 0};
  for (size_t i = 0; i < 8; i++) {
    EXPECT_EQ(r.segs[i].lineDef, lineDefs[i]) << i;
    EXPECT_EQ(r.segs[i].flip, flips[i]) << i;
  }
  ASSERT_EQ(r.ssectors.size(), 2u);
  EXPECT_EQ(r.ssectors[0].firstSeg, 0);
  EXPECT_EQ(r.ssectors[0].numSegs, 4);
  EXPECT_EQ(r.ssectors[1].firstSeg, 4);
  EXPECT_EQ(r.ssectors[1].numSegs, 4);
  ASSERT_EQ(r.nodes.size(), 1u);
  const nodesref::Node &n = r.nodes[0];
  EXPECT_EQ(n.x, 256);
  EXPECT_EQ(n.y, 256);
  EXPECT_EQ(n.dx, 0);
  EXPECT_EQ(n.dy, -256);
  EXPECT_EQ(n.minX1, 0);
  EXPECT_EQ(n.maxX1, 256);
  EXPECT_EQ(n.minX2, 256);
  EXPECT_EQ(n.maxX2, 512);
  EXPECT_EQ(n.minY1, 0);
  EXPECT_EQ(n.maxY2, 256);
  EXPECT_EQ(uint16_t(n.child1), 0x8000);
  EXPECT_EQ(uint16_t(n.child2), 0x8001);
}

// Two crossing walls: both score 2 + 8 for one split; the first wins. The
// horizontal wall is split at (0, 0): the new piece, offset 128, goes right
// with the partition seg; in the right list the piece's line crosses the
// vertical seg at the piece's own start, so nothing is split again.
TEST(Nodes, CrossingWallsSplitOnce) {
  Level l;
  l.vertexes = {{0, -256}, {0, 256}, {-128, 0}, {128, 0}};
  l.lineDefs = {{0, 1, 0, -1}, {2, 3, 1, -1}};
  nodesref::Result r = BuildWithProgram(l, 8);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.vertexes.size(), 5u);
  EXPECT_EQ(r.vertexes[4].x, 0);
  EXPECT_EQ(r.vertexes[4].y, 0);
  ASSERT_EQ(r.segs.size(), 3u);
  // Right sub-sector: the vertical seg, then the piece; left: the first piece.
  EXPECT_EQ(r.segs[0].lineDef, 0);
  EXPECT_EQ(r.segs[0].angle, 16384);
  EXPECT_EQ(r.segs[1].lineDef, 1);
  EXPECT_EQ(r.segs[1].start, 4);
  EXPECT_EQ(r.segs[1].end, 3);
  EXPECT_EQ(r.segs[1].offset, 128);
  EXPECT_EQ(r.segs[1].angle, 0);
  EXPECT_EQ(r.segs[2].start, 2);
  EXPECT_EQ(r.segs[2].end, 4);
  EXPECT_EQ(r.segs[2].offset, 0);
  ASSERT_EQ(r.ssectors.size(), 2u);
  EXPECT_EQ(r.ssectors[0].numSegs, 2);
  EXPECT_EQ(r.ssectors[1].firstSeg, 2);
  ASSERT_EQ(r.nodes.size(), 1u);
  EXPECT_EQ(r.nodes[0].y, -256);
  EXPECT_EQ(r.nodes[0].dy, 512);
  EXPECT_EQ(r.nodes[0].minX1, 0);
  EXPECT_EQ(r.nodes[0].maxX1, 128);
  EXPECT_EQ(r.nodes[0].minY1, -256);
  EXPECT_EQ(r.nodes[0].maxY1, 256);
  EXPECT_EQ(r.nodes[0].minX2, -128);
  EXPECT_EQ(r.nodes[0].maxX2, 0);
  EXPECT_EQ(r.nodes[0].minY2, 0);
  EXPECT_EQ(r.nodes[0].maxY2, 0);
}

// A diagonal seg that halves the list (2 | 2) against a vertical one that
// leaves 3 | 1: the diagonal pays the split factor as if it split one seg.
TEST(Nodes, DiagonalPaysTheSplitFactor) {
  Level l;
  l.vertexes = {{0, 0}, {100, 100}, {0, 200}, {0, 300}, {40, -60}, {60, -60}, {-60, 60}, {-40, 60}};
  l.lineDefs = {{0, 1, 0, -1}, {2, 3, 1, -1}, {4, 5, 2, -1}, {6, 7, 3, -1}};
  struct Case {
    int splitFactor, chosen;
  } cases[] = {{0, 0}, {1, 0} /* 3 against 3: the earlier */, {2, 1}, {8, 1}};
  for (const Case &c : cases) {
    nodesref::Builder ref(l, c.splitFactor);
    EXPECT_EQ(ref.FirstChoice(), c.chosen) << c.splitFactor;
    SplitFactor = int16_t(c.splitFactor);
    Install(l);
    int32_t count;
    Seg *list = MakeSegList(&count);
    Seg *chosen = FindNodeLine(list);
    int index = 0;
    for (Seg *s = list; s && s != chosen; s = s->next) index++;
    EXPECT_EQ(index, c.chosen) << c.splitFactor;
    while (list) {
      Seg *next = list->next;
      FreeFarMemory(list);
      list = next;
    }
    Uninstall();
    SplitFactor = 8;
  }
}

// Two crossing diagonal walls with a split factor so large that every score
// passes 32767: the list is split all the same (left whole it would be a
// sub-sector that is not convex), by the program's plain scoring (for a list
// more than 32767 units wide) as by its fast one, and by the test builder.
TEST(Nodes, SplitEvenWhenEveryScorePasses32767) {
  for (int16_t r : {int16_t(256), int16_t(20000)}) {
    Level l;
    l.vertexes = {{int16_t(-r), int16_t(-r)}, {r, r}, {int16_t(-r), r}, {r, int16_t(-r)}};
    l.lineDefs = {{0, 1, 0, -1}, {2, 3, 1, -1}};
    nodesref::Result want = nodesref::Builder(l, 32767).Build();
    EXPECT_EQ(want.status, 1) << r;
    nodesref::Result got = BuildWithProgram(l, 32767);
    EXPECT_EQ(got.status, 1) << r;
    EXPECT_EQ(got.nodes.size(), 1u) << r;
    EXPECT_EQ(Diff(want, got), "") << r;
  }
}

// A split when the vertices are all numbered: the build stops, releasing
// what it made; one number fewer and it goes through.
TEST(Nodes, SplitBeyondTheLastVertexNumber) {
  for (int spare : {0, 1}) {
    Level l;
    l.vertexes.assign(size_t(MAX_BSP_OBJECTS - 4 - spare), {5000, 5000});
    int16_t base = int16_t(l.vertexes.size());
    l.vertexes.insert(l.vertexes.end(), {{0, -256}, {0, 256}, {-128, 0}, {128, 0}});
    l.lineDefs = {{base, int16_t(base + 1), 0, -1}, {int16_t(base + 2), int16_t(base + 3), 1, -1}};
    Install(l);
    int32_t count;
    Seg *list = MakeSegList(&count);
    Node *root = nullptr;
    int16_t child = 0;
    int result = CreateNodes(&root, &child, list);
    if (spare == 0) {
      EXPECT_EQ(result, NODES_TOO_LARGE);
      EXPECT_EQ(root, nullptr);
      EXPECT_EQ(Segs, nullptr);
      EXPECT_EQ(SSectors, nullptr);
      EXPECT_EQ(NumSegs, 0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(NumVertexes, MAX_BSP_OBJECTS);
      EXPECT_EQ(NumSegs, 3);
      for (Seg *s = Segs; s;) {
        Seg *next = s->next;
        FreeFarMemory(s);
        s = next;
      }
      for (SSector *ss = SSectors; ss;) {
        SSector *next = ss->next;
        FreeMemory(ss);
        ss = next;
      }
      FreeMemory(root);
      Segs = LastSeg = nullptr;
      SSectors = LastSSector = nullptr;
      NumSegs = NumSSectors = 0;
    }
    Uninstall();
  }
}

// Running out of vertex numbers while helpers build subtrees: the build
// stops all the same and releases everything.
TEST(Nodes, SplitBeyondTheLastVertexNumberWithHelpers) {
  SetNodesThreads(2, 2);
  Level l;
  l.vertexes.assign(size_t(MAX_BSP_OBJECTS - 80 - 40), {5000, 5000});
  for (int i = 0; i < 20; i++) {
    int16_t v = int16_t(l.vertexes.size());
    l.vertexes.insert(l.vertexes.end(), {{int16_t(i * 50), -20}, {int16_t(i * 50), 1020},
                                         {-20, int16_t(i * 50 + 25)}, {1020, int16_t(i * 50 + 25)}});
    l.lineDefs.push_back({v, int16_t(v + 1), 0, -1});
    l.lineDefs.push_back({int16_t(v + 2), int16_t(v + 3), 1, -1});
  }
  Install(l);
  int32_t count;
  Seg *list = MakeSegList(&count);
  Node *root = nullptr;
  int16_t child = 0;
  EXPECT_EQ(CreateNodes(&root, &child, list), NODES_TOO_LARGE);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(Segs, nullptr);
  EXPECT_EQ(SSectors, nullptr);
  Uninstall();
  SetNodesThreads(0, 0);
}

// The crossing point and the 7-unit rule.
TEST(Nodes, ComputeIntersection) {
  struct Case {
    int16_t p[4], q[4];
    int ok;
    int16_t x, y;
  } cases[] = {
      {{0, -256, 0, 256}, {-128, 10, 128, 10}, 1, 0, 10},
      {{0, -256, 0, 256}, {-128, 0, 128, 0}, 1, 0, 0},
      {{0, 0, 0, 256}, {-64, 7, 64, 7}, 0, 0, 0},     // 7 from the partition's start
      {{0, 0, 0, 256}, {-64, 8, 64, 8}, 1, 0, 8},     // 8 is far enough
      {{0, 0, 0, 256}, {-7, 100, 64, 100}, 0, 0, 0},  // 7 from the seg's start
      {{0, 0, 0, 256}, {-8, 100, 64, 100}, 1, 0, 100},
      {{0, 0, 0, 256}, {10, 0, 10, 50}, 0, 0, 0},     // parallel
      {{0, 0, 100, 0}, {-50, 100, -49, -100}, 1, -49, 0},  // -49.5 truncates toward 0
      {{0, 0, 100, 0}, {50, 100, 51, -100}, 1, 50, 0},     // 50.5 likewise
  };
  for (const Case &c : cases) {
    NumVertexes = 4;
    Vertexes = static_cast<Vertex *>(GetFarMemory(4 * sizeof(Vertex)));
    Vertexes[0] = {c.p[0], c.p[1]};
    Vertexes[1] = {c.p[2], c.p[3]};
    Vertexes[2] = {c.q[0], c.q[1]};
    Vertexes[3] = {c.q[2], c.q[3]};
    Seg part{nullptr, 0, 1, 0, 0, 0, 0}, seg{nullptr, 2, 3, 0, 0, 0, 0};
    int16_t x = 0, y = 0;
    int ok = ComputeIntersection(&x, &y, &part, &seg);
    EXPECT_EQ(ok, c.ok) << c.q[0] << "," << c.q[1];
    if (ok && c.ok) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
    FreeFarMemory(Vertexes);
    Vertexes = nullptr;
    NumVertexes = 0;
  }
}

// ---- The program's builder against the plain one -------------------------------

// A random level: segments between points of a small grid, so that many
// are collinear, cross near ends, or have no length; one or two sides.
Level RandomLevel(std::mt19937 &rng, int lines, int spread, int grid) {
  Level l;
  std::uniform_int_distribution<int> coord(-spread, spread), sides(0, 5);
  auto point = [&] {
    int x = coord(rng) / grid * grid, y = coord(rng) / grid * grid;
    return nodesref::Level::V{int16_t(x), int16_t(y)};
  };
  for (int i = 0; i < lines; i++) {
    int16_t a = int16_t(l.vertexes.size());
    l.vertexes.push_back(point());
    // Sometimes reuse an earlier vertex, or end where it starts.
    int16_t b;
    int pick = sides(rng);
    if (pick == 0 && a > 0)
      b = int16_t(std::uniform_int_distribution<int>(0, a - 1)(rng));
    else if (pick == 1 && i % 7 == 0)
      b = a;
    else {
      b = int16_t(l.vertexes.size());
      l.vertexes.push_back(point());
    }
    int s = sides(rng);
    l.lineDefs.push_back({a, b, int16_t(s == 0 ? -1 : 2 * i), int16_t(s < 3 ? 2 * i + 1 : -1)});
  }
  return l;
}

// Small lists are handed to helper threads here, so that their records are
// carried out all the time; the same levels are built by one thread too.
TEST(Nodes, SameAsPlainBuilderOnRandomLevels) {
  std::mt19937 rng(1234);
  struct Shape {
    int lines, spread, grid;
  } shapes[] = {{6, 64, 8}, {20, 128, 16}, {40, 256, 8}, {60, 512, 1}, {30, 32000, 64},
                {25, 30000, 1}};
  for (const Shape &sh : shapes)
    for (int round = 0; round < 40; round++)
      for (int sf : {8, 0, 3, 17, -2}) {
        Level l = RandomLevel(rng, sh.lines, sh.spread, sh.grid);
        nodesref::Result want = nodesref::Builder(l, sf).Build();
        for (int threads : {3, 1}) {
          SetNodesThreads(threads, 3);
          nodesref::Result got = BuildWithProgram(l, sf);
          ASSERT_EQ(Diff(want, got), "") << "shape " << sh.lines << "/" << sh.spread << " round "
                                         << round << " split factor " << sf << " threads "
                                         << threads;
        }
      }
  SetNodesThreads(0, 0);
}

TEST(Nodes, SameAsPlainBuilderOnFreedoom2) {
  std::vector<std::string> maps;
#ifdef NDEBUG
  for (int m = 1; m <= 32; m++) maps.push_back(testutil::MapName(m));
#else
  maps = {"MAP07", "MAP30", "MAP31"};  // the plain builder is slow without optimisation
#endif
  for (const std::string &map : maps) {
    Level l = nodesref::ReadLevel(testutil::Freedoom2(), map);
    ASSERT_FALSE(l.lineDefs.empty()) << map;
    nodesref::Result want = nodesref::Builder(l, 8).Build();
    nodesref::Result got = BuildWithProgram(l, 8);
    EXPECT_EQ(Diff(want, got), "") << map;
    EXPECT_GT(got.nodes.size(), 100u) << map;
  }
}

// The kernels agree with each other on every seg and every chunk.
TEST(Nodes, KernelsAgree) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> c(-300, 300);
  const int32_t total = 1000;
  std::vector<uint32_t> s(total), e(total), lo(total), hi(total);
  std::vector<int32_t> size(total);
  auto pack = [](int x, int y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; };
  std::vector<const KernelFns *> fns = {&ScalarKernel};
#if defined(__x86_64__) || defined(__i386__)
  fns.push_back(&SSE2Kernel);
  if (__builtin_cpu_supports("avx2")) fns.push_back(&AVX2Kernel);
#endif
  for (int round = 0; round < 50; round++) {
    for (size_t i = 0; i < s.size(); i++) {
      s[i] = pack(c(rng) / 10 * 10, c(rng) / 10 * 10);
      e[i] = pack(c(rng) / 10 * 10, c(rng) / 10 * 10);
      size[i] = c(rng) & 31;
    }
    int du = c(rng) / 30, dv = c(rng) / 30;
    // Boxes, given by their corners farthest right and left of the line.
    for (size_t i = 0; i < s.size(); i++) {
      int x0 = c(rng) / 10 * 10, x1 = c(rng) / 10 * 10, y0 = c(rng) / 10 * 10,
          y1 = c(rng) / 10 * 10;
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      hi[i] = pack(dv > 0 ? x1 : x0, du > 0 ? y0 : y1);
      lo[i] = pack(dv > 0 ? x0 : x1, du > 0 ? y1 : y0);
    }
    KernelLine line{pack(c(rng) / 10 * 10, c(rng) / 10 * 10), pack(dv, -du)};
    int32_t n = 1 + round * 19;
    std::vector<int32_t> chunks;
    for (int32_t k = 0; k * KERNEL_CHUNK < n; k++)
      if (c(rng) > -150) chunks.push_back(k);
    KernelCounts wantSegs{0, 0}, wantChunks{0, 0};
    std::vector<int32_t> ws(total), gs(total), wc(total), gc(total);
    int32_t wn = ScalarKernel.segs(line, s.data(), e.data(), n, chunks.data(),
                                   int32_t(chunks.size()), &wantSegs, ws.data());
    int32_t wcn = ScalarKernel.chunks(line, hi.data(), lo.data(), size.data(), n, &wantChunks,
                                      wc.data());
    for (const KernelFns *fn : fns) {
      KernelCounts gotSegs{0, 0}, gotChunks{0, 0};
      int32_t gn = fn->segs(line, s.data(), e.data(), n, chunks.data(), int32_t(chunks.size()),
                            &gotSegs, gs.data());
      ASSERT_EQ(gn, wn);
      EXPECT_EQ(gotSegs.pos, wantSegs.pos);
      EXPECT_EQ(gotSegs.neg, wantSegs.neg);
      for (int32_t k = 0; k < gn; k++) EXPECT_EQ(gs[size_t(k)], ws[size_t(k)]);
      int32_t gcn = fn->chunks(line, hi.data(), lo.data(), size.data(), n, &gotChunks, gc.data());
      ASSERT_EQ(gcn, wcn);
      EXPECT_EQ(gotChunks.pos, wantChunks.pos);
      EXPECT_EQ(gotChunks.neg, wantChunks.neg);
      for (int32_t k = 0; k < gcn; k++) EXPECT_EQ(gc[size_t(k)], wc[size_t(k)]);
    }
  }
}

}  // namespace
