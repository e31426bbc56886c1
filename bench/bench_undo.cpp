// Undo and autosave on the largest level of freedoom2.wad (MAP12): recording
// a step after one thing moved, recording a step after one sidedef changed,
// undoing and redoing a step, and writing the recovery file (which must stay
// well under 20 ms, as the editor waits for it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "editor/recovery.h"
#include "editor/undo.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "wad/wads.h"

namespace {

std::string MainWadName() {
  const char *p = std::getenv("FREEDOOM2");
  return p ? p : "/usr/share/games/doom/freedoom2.wad";
}

void BM_RecordThingStep(benchmark::State &state) {
  UndoStart();
  int16_t x = 0;
  for (auto _ : state) {
    ObjectsNeeded(OBJ_THINGS, 0);
    Things[0].x = ++x;
    benchmark::DoNotOptimize(UndoCommit("drag"));
  }
  UndoForget();
}
BENCHMARK(BM_RecordThingStep)->Unit(benchmark::kMicrosecond);

void BM_RecordSideDefStep(benchmark::State &state) {
  UndoStart();
  int16_t x = 0;
  for (auto _ : state) {
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    SideDefs[0].xOffset = ++x;
    benchmark::DoNotOptimize(UndoCommit("object edit"));
  }
  UndoForget();
}
BENCHMARK(BM_RecordSideDefStep)->Unit(benchmark::kMicrosecond);

void BM_UndoRedo(benchmark::State &state) {
  UndoStart();
  ObjectsNeeded(OBJ_VERTEXES, 0);
  Vertexes[0].x++;
  UndoCommit("drag");
  for (auto _ : state) {
    UndoStep(false);
    UndoStep(true);
  }
  UndoForget();
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

void BM_Autosave(benchmark::State &state) {
  UndoStart();
  char dir[] = "/tmp/vek2benchXXXXXX";
  if (!mkdtemp(dir)) return;
  const std::string path = std::string(dir) + "/MAP12.RCV";
  for (auto _ : state) benchmark::DoNotOptimize(WriteRecoveryFile(UndoCurrent(), "MAP12", path));
  std::remove(path.c_str());
  rmdir(dir);
  UndoForget();
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  static std::string name = MainWadName();
  OpenMainWad(name.c_str());
  // The readers print their progress lines on standard output; the figures
  // go to standard error.
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  ReadLevelData(1, 2);
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  ForgetLevelData();
  CloseWadFiles();
  return 0;
}
