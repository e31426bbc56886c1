// Reading the largest level of freedoom2.wad (MAP12, about 11,000 linedefs)
// and the wall texture and flat name lists, as the editor does on opening.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "level/levels.h"
#include "wad/wads.h"

namespace {

std::string MainWadName() {
  const char *p = std::getenv("FREEDOOM2");
  return p ? p : "/usr/share/games/doom/freedoom2.wad";
}

void BM_ReadLevel(benchmark::State &state) {
  for (auto _ : state) {
    ReadLevelData(1, 2);
    benchmark::DoNotOptimize(LineDefs);
    ForgetLevelData();
  }
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMillisecond);

void BM_ReadNameLists(benchmark::State &state) {
  for (auto _ : state) {
    ReadWTextureNames();
    ReadFTextureNames();
    benchmark::DoNotOptimize(WTexture);
    ForgetWTextureNames();
    ForgetFTextureNames();
  }
}
BENCHMARK(BM_ReadNameLists)->Unit(benchmark::kMillisecond);

void BM_OpenLevelForEditing(benchmark::State &state) {
  for (auto _ : state) {
    ReadWTextureNames();
    ReadFTextureNames();
    ReadLevelData(1, 2);
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
  }
}
BENCHMARK(BM_OpenLevelForEditing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  static std::string name = MainWadName();
  OpenMainWad(name.c_str());
  // The readers print their progress lines on standard output; the figures
  // go to standard error.
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CloseWadFiles();
  return 0;
}
