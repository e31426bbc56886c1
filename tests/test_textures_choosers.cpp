// The choosers of an editor running in 16 colours: they switch to the
// 320 x 200 preview mode with the game's palette, place themselves (the flat
// chooser centred, the wall chooser at the left edge), and switch back.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/textures.h"
#include "gfx/gfx.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

using namespace testutil;

namespace {

struct Snap {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Load(const std::string &path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
    w = int(img.width), h = int(img.height);
    return true;
  }
  uint32_t At(int x, int y) const {
    size_t p = (size_t(y) * size_t(w) + size_t(x)) * 3;
    return uint32_t(rgb[p]) << 16 | uint32_t(rgb[p + 1]) << 8 | rgb[p + 2];
  }
};

class ChooserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    if (!WadFileList) OpenMainWad(strdup(Freedoom2().c_str()));
    VideoMode = 0;  // the editor's 16-colour mode
    if (GfxMode == 0) InitGfx();
    wad = ReadBytes(Freedoom2());
  }
  static Bytes wad;

  static size_t LumpStart(const std::string &name) {
    uint32_t count = Get32(wad, 4), start = Get32(wad, 8);
    for (uint32_t i = 0; i < count; i++) {
      size_t e = start + 16 * size_t(i);
      if (std::string(reinterpret_cast<const char *>(&wad[e + 8]), 8).c_str() == name)
        return Get32(wad, e);
    }
    ADD_FAILURE() << name;
    return 0;
  }
  static uint32_t PaletteColour(int index) {
    size_t p = LumpStart("PLAYPAL") + 3 * size_t(index);
    uint32_t c = 0;
    for (int k = 0; k < 3; k++) c = c << 8 | uint32_t((wad[p + size_t(k)] >> 2) * 255 / 63);
    return c;
  }
};

Bytes ChooserTest::wad;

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

  Snap snap;
  ASSERT_TRUE(snap.Load(dir + "/flat.png"));
  ASSERT_EQ(snap.w, 320);
  ASSERT_EQ(snap.h, 200);
  // Box 8 * 8 + 110 + 74 wide and 85 high, centred; the preview 8 * 8 + 113
  // right of its left edge and 11 below its top.
  int x0 = (319 - 248) / 2, y0 = (199 - 85) / 2;
  size_t flat = LumpStart("FLOOR0_1");
  int bad = 0;
  for (int i = 0; i < 4096; i++)
    bad += snap.At(x0 + 177 + i % 64, y0 + 11 + i / 64) != PaletteColour(wad[flat + size_t(i)]);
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

  Snap snap;
  ASSERT_TRUE(snap.Load(dir + "/wall.png"));
  ASSERT_EQ(snap.w, 320);
  // A 64 x 128 texture: the only patch is a 64 x 128 picture at (0, 0), cut
  // at the screen's right edge.
  int y0 = (199 - 148) / 2, px = 177, py = y0 + 11;
  size_t pic = LumpStart("RW22_1");
  int bad = 0, lit = 0;
  for (int i = 0; i < 64 && px + i <= 319; i++) {
    size_t p = pic + Get32(wad, pic + 8 + 4 * size_t(i));
    for (; wad[p] != 255; p += wad[p + 1] + 4u)
      for (int r = 0; r < wad[p + 1]; r++) {
        bad += snap.At(px + i, py + wad[p] + r) != PaletteColour(wad[p + 3 + size_t(r)]);
        lit++;
      }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GT(lit, 1000);
  // Nothing right of the texture's 64 columns.
  for (int y = py; y < py + 128; y++) EXPECT_EQ(snap.At(px + 64, y), 0u) << y;
}

}  // namespace
