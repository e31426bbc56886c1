// Opening a main WAD and a patch WAD over it with the merge rules, then the
// listings of the master directory and of each file's directory. The input
// is the main WAD's bytes, then "VEK2PATCH", then the patch WAD's bytes.
#include <cstdio>

#include "fuzz/common.h"
#include "wad/wads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::string mainWad, patchWad;
  fuzz::Split(data, size, "VEK2PATCH", &mainWad, &patchWad);
  std::string mainPath = fuzz::WriteInput("MAIN.WAD", reinterpret_cast<const uint8_t *>(mainWad.data()),
                                          mainWad.size());
  std::string patchPath = fuzz::WriteInput("PATCH.WAD",
                                           reinterpret_cast<const uint8_t *>(patchWad.data()),
                                           patchWad.size());
  static FILE *null = std::fopen("/dev/null", "w");
  fuzz::Run([&] {
    OpenMainWad(mainPath.c_str());
    OpenPatchWad(patchPath.c_str());
    CloseUnusedWadFiles();
    ListMasterDirectory(null);
    for (WadFileInfo *w = WadFileList; w; w = w->next) ListFileDirectory(null, w);
  });
  return 0;
}
