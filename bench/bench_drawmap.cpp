// Speed of the editor's screen work on the largest freedoom2 map (MAP12): a
// full redraw at the initial scale and at scale 1, a pointer move (pick and
// highlight) in each edit mode, and a box selection of the whole map.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "editor/edit.h"
#include "editor/objects.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "platform/services.h"
#include "wad/wads.h"

namespace {

const char *Freedoom2() {
  const char *p = getenv("FREEDOOM2");
  return p && *p ? p : "/usr/share/games/doom/freedoom2.wad";
}

void LoadMap12() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  setenv("VEK2_VIDEO", "headless", 1);
  Quiet = 1;
  OpenMainWad(Freedoom2());
  ReadLevelData(1, 2);
  InitGfx();
}

void InitialView(float scale) {
  Scale = scale;
  CenterMapAroundCoords(int16_t((MapMinX + MapMaxX) / 2), int16_t((MapMinY + MapMaxY) / 2));
}

const int16_t kModes[4] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};

void BM_DrawMap(benchmark::State &state) {
  LoadMap12();
  InitialView(state.range(0) == 1 ? 1.0f : 1.0f / 8);
  const int16_t mode = kModes[state.range(1)];
  for (auto _ : state) DrawMap(mode, 0, 1);
  state.counters["lines"] = NumLineDefs;
}
BENCHMARK(BM_DrawMap)
    ->ArgNames({"scale1", "mode"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The worst grid: the smallest scale that zooming reaches, with the finest
// grid (a blue line every few pixels), and the largest scale.
void BM_DrawMapGrid(benchmark::State &state) {
  LoadMap12();
  InitialView(state.range(0) ? 4.0f : float(1.0 / 21));
  for (auto _ : state) DrawMap(OBJ_LINEDEFS, 8, 1);
}
BENCHMARK(BM_DrawMapGrid)->ArgName("scale4")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// One pointer move of the editor loop: the pick in the 8-pixel box, the old
// highlight erased and the new one drawn.
void BM_PointerMove(benchmark::State &state) {
  LoadMap12();
  InitialView(1.0f / 8);
  const int16_t mode = kModes[state.range(0)];
  DrawMap(mode, 0, 1);
  int16_t cur = -1;
  int step = 0;
  for (auto _ : state) {
    // Sweep the pointer over the screen in a fixed pattern.
    PointerX = int16_t(20 + (step * 37) % 600);
    PointerY = int16_t(30 + (step * 53) % 420);
    step++;
    const int16_t old = cur;
    const int16_t n = GetCurObject(mode, MapX(int16_t(PointerX - 4)), MapY(int16_t(PointerY - 4)),
                                   MapX(int16_t(PointerX + 4)), MapY(int16_t(PointerY + 4)));
    if (n >= 0) cur = n;
    if (cur != old) {
      if (old >= 0) HighlightObject(mode, old, 14);
      HighlightObject(mode, cur, 14);
    }
  }
}
BENCHMARK(BM_PointerMove)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_BoxSelectAll(benchmark::State &state) {
  LoadMap12();
  const int16_t mode = kModes[state.range(0)];
  for (auto _ : state) {
    SelPtr list = SelectObjectsInBox(mode, MapMinX, MapMinY, MapMaxX, MapMaxY);
    benchmark::DoNotOptimize(list);
    ForgetSelection(&list);
  }
}
BENCHMARK(BM_BoxSelectAll)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
