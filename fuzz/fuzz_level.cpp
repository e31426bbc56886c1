// Reading level MAP01 (ReadLevelData) and the wall-texture and flat name
// lists from a main WAD: the input is the WAD file.
#include "fuzz/common.h"
#include "level/levels.h"
#include "wad/wads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::string path = fuzz::WriteInput("MAIN.WAD", data, size);
  fuzz::Run([&] {
    OpenMainWad(path.c_str());
    ReadWTextureNames();
    ReadFTextureNames();
    ReadLevelData(0, 1);
  });
  return 0;
}
