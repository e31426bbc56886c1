// Zoom to fit and the picture of the map, in process: on freedoom2 levels
// and on a level of one vertex.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "tests/level_fixture.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"
#include "vocab/things.h"
#include "wad/wads.h"

using testutil::Bytes;
using testutil::GetS16;

namespace {

// The fixture opens graphics after the level fixture is set up and closes it first on the way
// down. InfoShown is put back to 1 because the zoom test leaves it at 0 after its loop.
struct MapView : LevelFileTest {
  MapView() : LevelFileTest("mapview") {}
  void SetUp() override {
    LevelFileTest::SetUp();
    InitGfx();
  }
  void TearDown() override {
    TermGfx();
    InfoShown = 1;
    LevelFileTest::TearDown();
  }
  bool HaveFreedoom() { return testutil::FileExists(testutil::Freedoom2()); }
};

// Maps a map coordinate to a screen pixel the way the checks expect: offset from the origin, times
// Scale, plus the screen centre. Y is inverted because map y grows upward and screen y grows
// downward. Example: Scale 0.25, OrigX 1000, x 1400 gives ScrCenterX + 100.
int ScreenX(int x) { return int((x - OrigX) * Scale) + ScrCenterX; }
int ScreenY(int y) { return int((OrigY - y) * Scale) + ScrCenterY; }

TEST_F(MapView, ZoomToFitShowsAllOfMap12AtTheLargestStepThatFits) {
  if (!HaveFreedoom()) GTEST_SKIP() << "freedoom2.wad is not installed";
  OpenMainWad(testutil::Freedoom2().c_str());
  ReadLevelData(1, 2);
  // The fit is checked with the info bar shown and with it hidden. Shown, the map area ends 12
  // pixels higher; in both cases it starts at row 17.
  for (int16_t info : {1, 0}) {
    InfoShown = info;
    const int bottom = info ? ScrMaxY - 12 : ScrMaxY;
    // A scale of 4 and an origin of 0 are far from fitting, so ZoomToFit has to change both.
    Scale = 4;
    OrigX = OrigY = 0;
    ZoomToFit();
    // The bounds start at the opposite int16 extremes, so the first point sets all four.
    int minX = 32767, maxX = -32768, minY = 32767, maxY = -32768;
    auto in = [&](int x, int y) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      EXPECT_GE(ScreenX(x), 0);
      EXPECT_LE(ScreenX(x), ScrMaxX);
      EXPECT_GE(ScreenY(y), 17);
      EXPECT_LE(ScreenY(y), bottom);
    };
    // Vertices and things must both land inside the map area, and both widen the extent that the
    // next check uses.
    for (int16_t v = 0; v < NumVertexes; v++) in(Vertexes[v].x, Vertexes[v].y);
    for (int16_t t = 0; t < NumThings; t++) in(Things[t].x, Things[t].y);
    // A step of the zoom keys, and the next larger one would not hold it.
    const float n = 1 / Scale;
    // The zoom steps are 1/n, so 1/Scale must be a whole number to within 1e-3.
    EXPECT_NEAR(n, std::round(n), 1e-3) << "scale " << Scale;
    // The next larger step is 1/(n-1). For example, if n is 8, the extent at 1/7 must overflow the
    // width ScrMaxX or the height bottom - 17; otherwise 1/7 would have fitted.
    const double larger = 1.0 / (std::round(n) - 1);
    EXPECT_TRUE((maxX - minX) * larger > ScrMaxX || (maxY - minY) * larger > bottom - 17)
        << "scale 1/" << n << " with info bar " << info;
  }
}

// Through the editor's Z key.
TEST_F(MapView, ZoomToFitOnAOneVertexLevel) {
  // The level is built by hand: one vertex, with the map bounds collapsed onto it, so the extent
  // is zero on both axes.
  Vertexes = static_cast<Vertex *>(GetFarMemory(sizeof(Vertex)));
  Vertexes[0] = {1000, -500};
  NumVertexes = 1;
  MapMinX = MapMaxX = 1000;
  MapMinY = MapMaxY = -500;
  // Level points at a local directory entry named MAP01. It is reset to nullptr before the entry
  // goes out of scope.
  MasterDirEntry level{};
  memcpy(level.entry.name, "MAP01", 5);
  Level = &level;
  // The script turns the mouse off, presses Z to zoom to fit, then Esc to leave the editor loop.
  // Loading nullptr afterwards drops the script.
  ScriptLoadText("nomouse\nkey Z\nkey Esc\n");
  CheckMouseDriver();
  EditorLoop(0, 1);
  ScriptLoadText(nullptr);
  Level = nullptr;
  // With nothing to spread over the screen, the scale is expected to stay at 4.
  EXPECT_FLOAT_EQ(Scale, 4.0f);
  EXPECT_EQ(OrigX, 1000);
  // Centred in the map area, to the map unit that the origin can express.
  EXPECT_NEAR(ScreenY(-500), (17 + ScrMaxY - 12) / 2, Scale);
  EXPECT_EQ(ScreenX(1000), ScrCenterX);
}

// Decodes a PNG file to 8-bit RGB with libpng's simplified API. On any failure width stays 0,
// which the test catches with ASSERT_GT.
struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  explicit Png(const std::string &path) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return;
    width = int(image.width), height = int(image.height);
  }
  // Returns the pixel packed as 0xRRGGBB, the same form as kEga. The coordinates must lie inside
  // the image.
  int At(int x, int y) const {
    const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return p[0] << 16 | p[1] << 8 | p[2];
  }
};

// The entries are packed 0xRRGGBB and indexed by the colour numbers the drawing uses. The expected
// colours below are looked up here.
const int kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// MAP01 drawn from the lumps of the file: every linedef of some length has
// a pixel of its LineDefs-mode colour next to its middle, the player start
// is marked in its thing colour, and the corners are background.
TEST_F(MapView, PictureOfMap01MatchesThePlan) {
  if (!HaveFreedoom()) GTEST_SKIP() << "freedoom2.wad is not installed";
  OpenMainWad(testutil::Freedoom2().c_str());
  ReadLevelData(0, 1);
  const std::string path = dir + "/MAP01.PNG";
  ASSERT_TRUE(WriteMapPicture(path.c_str(), 1024));
  Png png(path);
  ASSERT_GT(png.width, 0);

  // The expected positions come from the raw lumps of the WAD, not from the editor's loaded copy.
  // Linedefs are 14-byte records with the start and end vertex at offsets 0 and 2. Vertices are
  // 4-byte records holding x and y. Things are 10-byte records with x at 0, y at 2 and the type at
  // 6.
  savecheck::WadImage wad(testutil::Freedoom2());
  const Bytes lines = wad.LevelLump("MAP01", "LINEDEFS"),
              verts = wad.LevelLump("MAP01", "VERTEXES"), things = wad.LevelLump("MAP01", "THINGS");
  int x1 = 32767, x2 = -32768, y1 = 32767, y2 = -32768;
  auto grow = [&](int x, int y) {
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
  };
  // The bounds come only from vertices that some linedef uses, plus every thing.
  for (size_t l = 0; l < lines.size(); l += 14)
    for (size_t k : {0, 2}) {
      const size_t v = testutil::Get16(lines, l + k);
      grow(GetS16(verts, v * 4), GetS16(verts, v * 4 + 2));
    }
  for (size_t t = 0; t < things.size(); t += 10) grow(GetS16(things, t), GetS16(things, t + 2));
  // The margin is 16 pixels, so 1024 - 1 - 32 = 991 pixels span the larger extent. Example: a
  // larger extent of 2000 units gives k ≈ 0.4955 pixels per unit.
  const int m = 1024 / 64;
  const double k = double(1024 - 1 - 2 * m) / std::max(x2 - x1, y2 - y1);
  EXPECT_EQ(std::max(png.width, png.height), 1024);
  auto px = [&](double x) { return m + int(std::lround((x - x1) * k)); };
  auto py = [&](double y) { return m + int(std::lround((y2 - y) * k)); };

  int checked = 0, wrong = 0;
  for (size_t l = 0; l < lines.size(); l += 14) {
    const size_t a = testutil::Get16(lines, l), b = testutil::Get16(lines, l + 2);
    const int ax = GetS16(verts, a * 4), ay = GetS16(verts, a * 4 + 2);
    const int bx = GetS16(verts, b * 4), by = GetS16(verts, b * 4 + 2);
    // Only lines at least 64 map units long are checked.
    if (std::hypot(bx - ax, by - ay) < 64) continue;
    const int flags = GetS16(lines, l + 4), type = GetS16(lines, l + 6), tag = GetS16(lines, l + 8);
    // The colour is picked from the linedef's type (offset 6), tag (offset 8) and flag bit 0
    // (offset 4). Type and tag together give 13, type alone 10, tag alone 12, flag bit 0 alone 15,
    // otherwise 7. Example: type 1 with tag 0 gives 10.
    const int colour = type > 0 && tag > 0 ? 13
                       : type > 0          ? 10
                       : tag > 0           ? 12
                       : (flags & 1)       ? 15
                                           : 7;
    const int cx = px((ax + bx) / 2.0), cy = py((ay + by) / 2.0);
    bool found = false;
    // Any pixel in the 3 x 3 block around the rounded middle counts, which allows for rounding in
    // the drawing.
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++) found |= png.At(cx + dx, cy + dy) == kEga[colour];
    checked++;
    wrong += !found;
  }
  // More than 100 lines must be checked, and up to 2% may miss. With 500 checked, up to 10 may
  // miss.
  EXPECT_GT(checked, 100);
  EXPECT_LE(wrong, checked / 50) << wrong << " of " << checked << " lines not where drawn";

  for (size_t t = 0; t < things.size(); t += 10) {
    // Things of type 1 must sit on a pixel of the colour that GetThingColour gives for type 1.
    if (GetS16(things, t + 6) == 1) {
      EXPECT_EQ(png.At(px(GetS16(things, t)), py(GetS16(things, t + 2))), kEga[GetThingColour(1)]);
    }
  }
  // All four corner pixels must be colour 0 of the table.
  for (int cx : {0, png.width - 1}) {
    for (int cy : {0, png.height - 1}) EXPECT_EQ(png.At(cx, cy), 0);
  }
}

}  // namespace
