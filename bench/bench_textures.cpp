// Drawing the previews of the choosers from freedoom2.wad: every draw reads
// the lumps from the WAD file again, as the chooser does after each key.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "editor/textures.h"
#include "gfx/gfx.h"
#include "platform/script.h"
#include "wad/wads.h"

namespace {

void Setup() {
  if (WadFileList) return;
  setenv("VEK2_VIDEO", "headless", 1);
  const char *path = getenv("FREEDOOM2");
  OpenMainWad(strdup(path ? path : "/usr/share/games/doom/freedoom2.wad"));
  InitGfx();
  // The previews give up when a key is waiting: here none ever is.
  ScriptLoadText("idle 2000000000\n");
}

// The widest wall texture (1024 x 128, four patches) in the 256 x 128 preview.
void BM_WidestWallTexture(benchmark::State &state) {
  Setup();
  for (auto _ : state) DisplayWallTexture(200, 60, 455, 187, "P-SKY2");
}
BENCHMARK(BM_WidestWallTexture)->Unit(benchmark::kMicrosecond);

// The last wall texture of TEXTURE1: the whole list is searched.
void BM_LateWallTexture(benchmark::State &state) {
  Setup();
  for (auto _ : state) DisplayWallTexture(200, 60, 455, 187, "A-MOSBK8");
}
BENCHMARK(BM_LateWallTexture)->Unit(benchmark::kMicrosecond);

// The largest sprite: 256 x 100.
void BM_LargeSprite(benchmark::State &state) {
  Setup();
  for (auto _ : state) DisplayPic(200, 60, 455, 187, "SPIDN0");
}
BENCHMARK(BM_LargeSprite)->Unit(benchmark::kMicrosecond);

void BM_Flat(benchmark::State &state) {
  Setup();
  for (auto _ : state) DisplayFloorTexture(200, 60, 263, 123, "FLOOR0_1");
}
BENCHMARK(BM_Flat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
