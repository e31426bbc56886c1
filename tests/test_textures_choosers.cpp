// The choosers of an editor running in 16 colours: they switch to the
// 320 x 200 preview mode with the game's palette, place themselves (the flat
// chooser centred, the wall chooser at the left edge), and switch back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/textures.h"
#include "gfx/gfx.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "tests/support/testutil.h"
#include "tests/support/wadimage.h"
#include "wad/wads.h"

using namespace testutil;

namespace {

class ChooserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    if (!WadFileList) OpenMainWad(Freedoom2().c_str());
    VideoMode = 0;  // the editor's 16-colour mode
    if (GfxMode == 0) InitGfx();
    if (!wad) wad = new WadLumps(Freedoom2());
  }
  static WadLumps *wad;
};

WadLumps *ChooserTest::wad = nullptr;

TEST_F(ChooserTest, FlatChooserIsCentredInThePreviewMode) {
  ASSERT_EQ(GfxMode, 2);
  std::string dir = MakeTempDir("chooser");
  char f0[] = "CEIL3_5", f1[] = "FLOOR0_1", f2[] = "NUKAGE1";
  char *list[] = {f0, f1, f2};
  char name[9] = "FLOOR0_1";
  ScriptLoadText(("idle 5\nsnap " + dir + "/flat.png\nkey Down\nkey Enter\n").c_str());
  ChooseFloorTexture(400, 300, "Floor", 3, list, name);
  EXPECT_STREQ(name, "NUKAGE1");
  EXPECT_EQ(GfxMode, 2);
  EXPECT_EQ(ScrMaxX, 639);

  SnapImage snap;
  ASSERT_TRUE(snap.Load(dir + "/flat.png"));
  ASSERT_EQ(snap.w, 320);
  ASSERT_EQ(snap.h, 200);
  // Box 8 * 8 + 110 + 74 wide and 85 high, centred; the preview 8 * 8 + 113
  // right of its left edge and 11 below its top.
  int x0 = (319 - 248) / 2, y0 = (199 - 85) / 2;
  Bytes flat = wad->Lump("FLOOR0_1");
  ASSERT_EQ(flat.size(), 4096u);
  int bad = 0;
  for (int i = 0; i < 4096; i++)
    bad += snap.At(x0 + 177 + i % 64, y0 + 11 + i / 64) != wad->PaletteRgb(flat[size_t(i)]);
  EXPECT_EQ(bad, 0);
}

TEST_F(ChooserTest, WallChooserStandsAtTheLeftEdge) {
  ASSERT_EQ(GfxMode, 2);
  std::string dir = MakeTempDir("chooser");
  char t0[] = "-", t1[] = "ASHWALL2", t2[] = "BIGDOOR7";
  char *list[] = {t0, t1, t2};
  char name[9] = "ASHWALL2";
  ScriptLoadText(("idle 5\nsnap " + dir + "/wall.png\nkey Esc\n").c_str());
  ChooseWallTexture(400, 300, "Wall texture", 3, list, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GfxMode, 2);

  SnapImage snap;
  ASSERT_TRUE(snap.Load(dir + "/wall.png"));
  ASSERT_EQ(snap.w, 320);
  // A 64 x 128 texture: the only patch is a 64 x 128 picture at (0, 0), cut
  // at the screen's right edge.
  int y0 = (199 - 148) / 2, px = 177, py = y0 + 11;
  Bytes pic = wad->Lump("RW22_1");
  int bad = 0, lit = 0;
  for (int i = 0; i < 64 && px + i <= 319; i++) {
    for (size_t p = Get32(pic, 8 + 4 * size_t(i)); pic[p] != 255; p += pic[p + 1] + 4u)
      for (int r = 0; r < pic[p + 1]; r++) {
        bad += snap.At(px + i, py + pic[p] + r) != wad->PaletteRgb(pic[p + 3 + size_t(r)]);
        lit++;
      }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(lit, 1000);
  // Nothing right of the texture's 64 columns.
  for (int y = py; y < py + 128; y++) EXPECT_EQ(snap.At(px + 64, y), 0u) << y;
}

}  // namespace
