// Drawing from damaged graphics lumps on the headless screen: the palette
// (PLAYPAL), every lump of the input as a picture, the lumps between F_START
// and F_END as flats, and the textures of TEXTURE1 and TEXTURE2 composed from
// their PNAMES patches. The input is a main WAD.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/textures.h"
#include "fuzz/common.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "platform/script.h"
#include "wad/wads.h"

namespace {

// The preview rectangle of the choosers on the 640 x 480 screen.
constexpr int16_t kX0 = 250, kY0 = 160, kX1 = kX0 + 255, kY1 = kY0 + 127;
constexpr int kMaxDraws = 64;  // pictures per input, to keep each run short

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  static bool screen = false;
  if (!screen) {
    setenv("VEK2_VIDEO", "headless", 1);
    fuzz::Run([] { InitGfx(); });
    screen = true;
  }
  std::string path = fuzz::WriteInput("MAIN.WAD", data, size);
  fuzz::Run([&] {
    ScriptLoadText("idle 1000000000\n");  // no key ever interrupts a preview
    OpenMainWad(path.c_str());
    SetDoomPalette(0);
    SetDoomPalette(13);
    int draws = 0;
    bool flats = false;
    for (MasterDirEntry *e = MasterDir; e && draws < kMaxDraws; e = e->next) {
      char name[9];
      LumpNameText(e->entry.name, name);
      if (std::strcmp(name, "F_START") == 0) flats = true;
      if (std::strcmp(name, "F_END") == 0) flats = false;
      if (flats) {
        DisplayFloorTexture(kX0, kY0, kX1, kY1, name);
      } else {
        DisplayPic(kX0, kY0, kX1, kY1, name);
      }
      draws++;
    }
    ReadWTextureNames();
    for (int16_t i = 0; i < NumWTexture && i < kMaxDraws; i++) {
      int16_t w, h;
      GetWallTextureSize(&w, &h, WTexture[i]);
      DisplayWallTexture(kX0, kY0, kX1, kY1, WTexture[i]);
    }
  });
  return 0;
}
