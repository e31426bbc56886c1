// The V command of the prompt run on freedoom2.wad with a headless input
// script: the sprite viewer opens at the first sprite (or the named one),
// browses, and gives up drawing a preview while a key is waiting. The
// previews are checked in the snapshots against a decode of the sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testutil.h"
#include "tests/support/wadimage.h"

using namespace testutil;

namespace {

// The preview rectangle of the sprite viewer: the chooser centred on the
// 640 x 480 screen, 8-character names, a 256 x 128 preview.
constexpr int kBoxW = 8 * 8 + 110 + 256 + 10, kBoxH = 128 + 20;
constexpr int kX0 = (639 - kBoxW) / 2, kY0 = (479 - kBoxH) / 2;
constexpr int kPx = kX0 + 8 * 8 + 113, kPy = kY0 + 11;

// Counts the preview pixels that differ from the sprite decoded from the WAD
// (black where the sprite has no pixel).
int PreviewMismatches(const SnapImage &img, const WadLumps &wad, const std::string &sprite) {
  Bytes lump = wad.Lump(sprite);
  const uint8_t *pic = lump.data();
  int width = int16_t(pic[0] | pic[1] << 8);
  std::vector<int> want(256 * 128, 0);
  for (int i = 0; i < width && i < 256; i++) {
    const uint8_t *p = pic + Get32(Bytes(pic + 8 + 4 * i, pic + 12 + 4 * i), 0);
    for (; p[0] != 255; p += p[1] + 4)
      for (int r = 0; r < p[1]; r++)
        if (p[0] + r < 128) want[size_t((p[0] + r) * 256 + i)] = p[3 + r];
  }
  int bad = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 256; x++)
      if (img.At(kPx + x, kPy + y) != wad.PaletteRgb(want[size_t(y * 256 + x)])) bad++;
  return bad;
}

int LitPixels(const SnapImage &img) {
  int lit = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 256; x++) lit += img.At(kPx + x, kPy + y) != 0;
  return lit;
}

RunResult View(const std::string &dir, const std::string &command, const std::string &script) {
  WriteFile(dir + "/input.txt", script);
  return RunVek2(dir, {"-w", Freedoom2()}, command + "\nq\n",
                 {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/input.txt"}});
}

TEST(SpriteViewer, OpensAtTheFirstSpriteAndBrowses) {
  std::string dir = MakeTempDir("view");
  RunResult r = View(dir, "v",
                     "idle 1\nsnap " + dir + "/first.png\n"
                     "key Down\nidle 1\nsnap " + dir + "/second.png\n"
                     "key End\nidle 1\nsnap " + dir + "/last.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Switching to graphics mode..."), std::string::npos);
  EXPECT_NE(r.out.find("Goodbye..."), std::string::npos);
  WadLumps wad(Freedoom2());
  struct Snap {
    const char *file, *sprite;
  } snaps[] = {{"first.png", "AMMOA0"}, {"second.png", "APBXA0"}, {"last.png", "YSKUB0"}};
  for (const Snap &s : snaps) {
    SnapImage img;
    ASSERT_TRUE(img.Load(dir + "/" + s.file)) << s.file;
    EXPECT_EQ(PreviewMismatches(img, wad, s.sprite), 0) << s.file;
    EXPECT_GT(LitPixels(img), 50) << s.file;
  }
}

TEST(SpriteViewer, StartsAtTheNamedSprite) {
  std::string dir = MakeTempDir("viewnamed");
  RunResult r = View(dir, "v spidn0", "idle 1\nsnap " + dir + "/spider.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  SnapImage img;
  ASSERT_TRUE(img.Load(dir + "/spider.png"));
  EXPECT_EQ(PreviewMismatches(img, WadLumps(Freedoom2()), "SPIDN0"), 0);
}

TEST(SpriteViewer, NoPreviewWhileAKeyIsWaiting) {
  // Every preview finds the next key already waiting, so none is drawn.
  std::string dir = MakeTempDir("viewbusy");
  RunResult r = View(dir, "v", "key Down\nsnap " + dir + "/busy.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  SnapImage img;
  ASSERT_TRUE(img.Load(dir + "/busy.png"));
  EXPECT_EQ(LitPixels(img), 0);
}

}  // namespace
