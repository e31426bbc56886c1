// Picking under the pointer and box selection over MAP12 of freedoom2.wad, the
// largest map: what the editor does on every pointer movement, and a box
// around the whole map; and copying and deleting the whole map's objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "editor/objects.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"
#include "wad/wads.h"

namespace {

struct Point {
  int16_t x, y;
};

// MAP12, read once, and pointer positions spread over the map.
const std::vector<Point> &Map12() {
  static std::vector<Point> points;
  if (points.empty()) {
    const char *env = std::getenv("FREEDOOM2");
    const std::string wad = env ? env : "/usr/share/games/doom/freedoom2.wad";
    InitSwap();
    OpenMainWad(wad.c_str());
    ReadLevelData(1, 2);
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> px(MapMinX, MapMaxX), py(MapMinY, MapMaxY);
    for (int i = 0; i < 1024; i++) points.push_back({int16_t(px(rng)), int16_t(py(rng))});
  }
  return points;
}

// One run per edit mode, timed in microseconds.
void EachMode(benchmark::internal::Benchmark *b) {
  b->ArgName("type")->Unit(benchmark::kMicrosecond);
  for (int type : {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS}) b->Arg(type);
}

// The pick box of the editor: 4 pixels around the pointer at the initial
// scale 1/8, so 32 map units.
void BM_Pick(benchmark::State &state) {
  const auto &points = Map12();
  const int16_t type = int16_t(state.range(0));
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    const Point p = points[i++ & 1023];
    const int16_t obj = GetCurObject(type, int16_t(p.x - 32), int16_t(p.y + 32),
                                     int16_t(p.x + 32), int16_t(p.y - 32));
    found += obj >= 0;
    benchmark::DoNotOptimize(obj);
  }
  state.counters["hit%"] = 100.0 * found / double(state.iterations());
}
BENCHMARK(BM_Pick)->Apply(EachMode);

// The worst case: nothing under the pointer, so every object is looked at.
void BM_PickNothing(benchmark::State &state) {
  Map12();
  const int16_t type = int16_t(state.range(0));
  const int16_t x = int16_t(MapMaxX + 100), y = MapMinY;
  for (auto _ : state) benchmark::DoNotOptimize(GetCurObject(type, x, y, int16_t(x + 64), int16_t(y + 64)));
}
BENCHMARK(BM_PickNothing)->Apply(EachMode);

// A pointer movement in the editor at its initial scale: the old highlight
// erased, a pick, the new object highlighted (in XOR, on the headless screen).
void BM_PointerMove(benchmark::State &state) {
  const auto &points = Map12();
  const int16_t type = int16_t(state.range(0));
  setenv("VEK2_VIDEO", "headless", 1);
  InitGfx();
  Scale = 1.0f / 8;
  OrigX = int16_t((MapMinX + MapMaxX) / 2);
  OrigY = int16_t((MapMinY + MapMaxY) / 2);
  size_t i = 0;
  int16_t shown = -1;
  for (auto _ : state) {
    const Point p = points[i++ & 1023];
    const int16_t obj = GetCurObject(type, int16_t(p.x - 32), int16_t(p.y + 32),
                                     int16_t(p.x + 32), int16_t(p.y - 32));
    if (obj != shown) {
      if (shown >= 0) HighlightObject(type, shown, 14);
      if (obj >= 0) HighlightObject(type, obj, 14);
      shown = obj;
    }
  }
  if (shown >= 0) HighlightObject(type, shown, 14);
  TermGfx();
}
BENCHMARK(BM_PointerMove)->Apply(EachMode);

void BM_SelectWholeMap(benchmark::State &state) {
  Map12();
  const int16_t type = int16_t(state.range(0));
  for (auto _ : state) {
    SelPtr list = SelectObjectsInBox(type, MapMinX, MapMinY, MapMaxX, MapMaxY);
    benchmark::DoNotOptimize(list);
    ForgetSelection(&list);
  }
}
BENCHMARK(BM_SelectWholeMap)->Apply(EachMode);

SelPtr Range(int from, int to) {
  SelPtr list = nullptr;
  for (int i = from; i < to; i++) SelectObject(&list, int16_t(i));
  return list;
}

// Every linedef copied on copies of its vertices, then those vertices deleted,
// which takes the copied linedefs with them: the map is as it was.
void BM_CopyAndDeleteAllLineDefs(benchmark::State &state) {
  Map12();
  const int lines = NumLineDefs, vertices = NumVertexes;
  for (auto _ : state) {
    SelPtr list = Range(0, lines);
    CopyObjects(OBJ_LINEDEFS, &list);
    ForgetSelection(&list);
    list = Range(vertices, NumVertexes);
    DeleteObjects(OBJ_VERTEXES, &list);
  }
  if (NumLineDefs != lines || NumVertexes != vertices) state.SkipWithError("not restored");
}
BENCHMARK(BM_CopyAndDeleteAllLineDefs)->Unit(benchmark::kMillisecond);

// A third of the sectors copied with their linedefs, sidedefs and vertices
// (the whole map would pass 32767 sidedefs), then the copies deleted again.
void BM_CopyAndDeleteSectors(benchmark::State &state) {
  Map12();
  const int sectors = NumSectors, sides = NumSideDefs, vertices = NumVertexes;
  for (auto _ : state) {
    SelPtr list = Range(0, sectors / 3);
    CopyObjects(OBJ_SECTORS, &list);
    ForgetSelection(&list);
    list = Range(vertices, NumVertexes);
    DeleteObjects(OBJ_VERTEXES, &list);
    list = Range(sectors, NumSectors);
    DeleteObjects(OBJ_SECTORS, &list);
  }
  if (NumSectors != sectors || NumSideDefs != sides) state.SkipWithError("not restored");
}
BENCHMARK(BM_CopyAndDeleteSectors)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
