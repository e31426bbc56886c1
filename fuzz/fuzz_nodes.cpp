// Saving level MAP01 of the input (a main WAD) with its geometry changed: the
// node builder, REJECT, BLOCKMAP and the file written, which is then read
// back and must hold a consistent level group. Levels of more than
// kMaxLineDefs linedefs are only read, so that every run stays short.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/common.h"
#include "level/levels.h"
#include "tests/support/savecheck.h"
#include "wad/wads.h"

namespace {
constexpr int16_t kMaxLineDefs = 1000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::string path = fuzz::WriteInput("MAIN.WAD", data, size);
  std::string out = fuzz::Dir() + "/SAVED.WAD";
  std::remove(out.c_str());
  bool saved = false;
  fuzz::Run([&] {
    OpenMainWad(path.c_str());
    ReadLevelData(0, 1);
    if (NumLineDefs > kMaxLineDefs) return;
    MadeChanges = MadeMapChanges = 1;
    SaveLevelData(out.c_str());
    saved = true;
  });
  if (!saved) return 0;
  savecheck::WadImage wad(out);
  std::vector<std::string> faults = savecheck::CheckLevel(wad, "MAP01");
  if (!faults.empty()) {
    for (const std::string &f : faults) std::fprintf(stderr, "saved level: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
