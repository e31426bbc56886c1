// The V command of the prompt run on freedoom2.wad with a headless input
// script: the sprite viewer opens at the first sprite (or the named one),
// browses, and gives up drawing a preview while a key is waiting. The
// previews are checked in the snapshots against a decode of the sprite.
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

using namespace testutil;

namespace {

struct Image {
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

struct Wad {
  Bytes data;
  std::map<std::string, std::pair<size_t, size_t>> dir;
  explicit Wad(const std::string &path) : data(ReadBytes(path)) {
    uint32_t count = Get32(data, 4), start = Get32(data, 8);
    for (uint32_t i = 0; i < count; i++) {
      size_t e = start + 16 * size_t(i);
      std::string name = std::string(reinterpret_cast<const char *>(&data[e + 8]), 8).c_str();
      dir.emplace(name, std::make_pair(size_t(Get32(data, e)), size_t(Get32(data, e + 4))));
    }
  }
  const uint8_t *Lump(const std::string &name) const { return &data[dir.at(name).first]; }
};

// The colour of a palette index as the screen shows it: 6-bit DAC values
// scaled to 8 bits.
uint32_t PaletteColour(const Wad &wad, int index) {
  const uint8_t *pal = wad.Lump("PLAYPAL") + 3 * index;
  uint32_t c = 0;
  for (int k = 0; k < 3; k++) c = c << 8 | uint32_t((pal[k] >> 2) * 255 / 63);
  return c;
}

// The preview rectangle of the sprite viewer: the chooser centred on the
// 640 x 480 screen, 8-character names, a 256 x 128 preview.
constexpr int kBoxW = 8 * 8 + 110 + 256 + 10, kBoxH = 128 + 20;
constexpr int kX0 = (639 - kBoxW) / 2, kY0 = (479 - kBoxH) / 2;
constexpr int kPx = kX0 + 8 * 8 + 113, kPy = kY0 + 11;

// Counts the preview pixels that differ from the sprite decoded from the WAD
// (black where the sprite has no pixel).
int PreviewMismatches(const Image &img, const Wad &wad, const std::string &sprite) {
  const uint8_t *pic = wad.Lump(sprite);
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
      if (img.At(kPx + x, kPy + y) != PaletteColour(wad, want[size_t(y * 256 + x)])) bad++;
  return bad;
}

int LitPixels(const Image &img) {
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
  Wad wad(Freedoom2());
  struct Snap {
    const char *file, *sprite;
  } snaps[] = {{"first.png", "AMMOA0"}, {"second.png", "APBXA0"}, {"last.png", "YSKUB0"}};
  for (const Snap &s : snaps) {
    Image img;
    ASSERT_TRUE(img.Load(dir + "/" + s.file)) << s.file;
    EXPECT_EQ(PreviewMismatches(img, wad, s.sprite), 0) << s.file;
    EXPECT_GT(LitPixels(img), 50) << s.file;
  }
}

TEST(SpriteViewer, StartsAtTheNamedSprite) {
  std::string dir = MakeTempDir("viewnamed");
  RunResult r = View(dir, "v spidn0", "idle 1\nsnap " + dir + "/spider.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Image img;
  ASSERT_TRUE(img.Load(dir + "/spider.png"));
  EXPECT_EQ(PreviewMismatches(img, Wad(Freedoom2()), "SPIDN0"), 0);
}

TEST(SpriteViewer, NoPreviewWhileAKeyIsWaiting) {
  // Every preview finds the next key already waiting, so none is drawn.
  std::string dir = MakeTempDir("viewbusy");
  RunResult r = View(dir, "v", "key Down\nsnap " + dir + "/busy.png\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Image img;
  ASSERT_TRUE(img.Load(dir + "/busy.png"));
  EXPECT_EQ(LitPixels(img), 0);
}

}  // namespace
