// Differential fuzzing of the node builder: random odd levels built by the
// program's builder (several thread settings) and by the plain one of the
// tests must give the same vertices, segs, sub-sectors and nodes.
//
// Build (from the worktree, after building build/):
//   c++ -std=c++20 -O2 -I. scripts/fuzz/nodes_diff.cpp build/libvek2testsupport.a
//       build/libvek2_{shell,editor,vocab,level,ui,gfx,wad,memory,platform}.a
//       $(pkg-config --libs sdl2) -lpng -lpthread -o /tmp/nodes_diff
//   (one command line)
// Run: /tmp/nodes_diff SECONDS [SEED]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include "level/nodes.h"
#include "tests/support/nodesref.h"
#include "tests/support/nodesrun.h"

using RLevel = nodesref::Level;

namespace {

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
      nodesref::Result got = nodesrun::BuildWithProgram(l, sf);
      const std::string diff = nodesrun::Diff(want, got);
      if (!diff.empty()) {
        fails++;
        printf("DIFF round %ld sf %d threads %d: %zu lines\n", rounds, sf, threads, l.lineDefs.size());
        printf("plain against program:%s\n", diff.c_str());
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
