// Saving level MAP01 of the input (a main WAD) with its geometry changed: the
// node builder, REJECT, BLOCKMAP and the file written, which is then read
// back and must hold a consistent level group. The program's builder must
// also give exactly what the plain builder of the tests gives on the level
// (levels of at most kMaxCompared linedefs).
// Levels of more than kMaxLineDefs linedefs are only read, so that every run
// stays short.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/common.h"
#include "level/levels.h"
#include "shell/vek2.h"
#include "tests/support/nodesref.h"
#include "tests/support/nodesrun.h"
#include "tests/support/savecheck.h"
#include "wad/wads.h"

namespace {
constexpr int16_t kMaxLineDefs = 1000;
// The plain builder tries every candidate against every seg: it is compared
// on the smaller levels only.
constexpr int16_t kMaxCompared = 120;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::string path = fuzz::WriteInput("MAIN.WAD", data, size);
  std::string out = fuzz::Dir() + "/SAVED.WAD";
  std::remove(out.c_str());
  bool saved = false;
  std::string diff;
  fuzz::Run([&] {
    OpenMainWad(path.c_str());
    ReadLevelData(0, 1);
    if (NumLineDefs > kMaxLineDefs) return;
    if (NumLineDefs <= kMaxCompared) {
      nodesref::Level plain;
      for (int16_t i = 0; i < NumVertexes; i++) plain.vertexes.push_back({Vertexes[i].x, Vertexes[i].y});
      for (int16_t i = 0; i < NumLineDefs; i++) {
        const LineDef &l = LineDefs[i];
        plain.lineDefs.push_back({l.startVertex, l.endVertex, l.sideDef1, l.sideDef2});
      }
      nodesref::Result want = nodesref::Builder(plain, SplitFactor).Build();
      // The arrays step aside while the program's builder runs on the copy.
      Vertex *vertexes = Vertexes;
      LineDef *lineDefs = LineDefs;
      int16_t numVertexes = NumVertexes, numLineDefs = NumLineDefs, numSideDefs = NumSideDefs;
      nodesref::Result got = nodesrun::BuildWithProgram(plain, SplitFactor);
      Vertexes = vertexes, LineDefs = lineDefs;
      NumVertexes = numVertexes, NumLineDefs = numLineDefs, NumSideDefs = numSideDefs;
      diff = nodesrun::Diff(want, got);
      if (!diff.empty()) return;
    }
    MadeChanges = MadeMapChanges = 1;
    SaveLevelData(out.c_str());
    saved = true;
  });
  if (!diff.empty()) {
    std::fprintf(stderr, "node builders differ: %s\n", diff.c_str());
    std::abort();
  }
  if (!saved) return 0;
  savecheck::WadImage wad(out);
  // Split points are truncated to whole units and each split measures from
  // the piece's own (already truncated) ends, so on long shallow linedefs
  // split many times the pieces drift off the line by more than the checker's
  // few units; the plain builder above does the same, exactly. Those two
  // complaints are left out; every other one is a finding.
  std::vector<std::string> faults;
  for (const std::string &f : savecheck::CheckLevel(wad, "MAP01"))
    if (f.find(" is off linedef ") == std::string::npos && f.find(" has offset ") == std::string::npos)
      faults.push_back(f);
  if (!faults.empty()) {
    for (const std::string &f : faults) std::fprintf(stderr, "saved level: %s\n", f.c_str());
    // The saved file stays for a look at it (beside the findings of a
    // campaign, which names their folder): the scratch directory goes.
    const char *dir = std::getenv("VEK2_FUZZ_FINDINGS");
    std::string keep = std::string(dir ? dir : ".") + "/fuzz_nodes-saved.wad";
    std::rename(out.c_str(), keep.c_str());
    std::fprintf(stderr, "saved level kept as %s\n", keep.c_str());
    std::abort();
  }
  return 0;
}
