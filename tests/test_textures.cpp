// Flats, pictures and wall textures drawn from freedoom2.wad and from small
// built WADs, checked pixel by pixel against a decode of the lump formats
// written here, independently of the viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/textures.h"
#include "gfx/gfx.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/childtest.h"
#include "tests/support/testutil.h"
#include "tests/support/wadimage.h"
#include "wad/wads.h"

using namespace testutil;

namespace {

// A colour that the tests fill the screen with before drawing, so that
// pixels left alone are told apart from drawn ones.
constexpr int kSentinel = 251;

// A grid of palette indices; -1 where nothing is drawn.
struct Canvas {
  int w = 0, h = 0;
  std::vector<int> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_ * h_), -1) {}
  int At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : -1; }
  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = c;
  }
};

// Draws a well-formed picture onto a canvas with its top-left corner at (x, y).
void DecodePicture(const Bytes &pic, Canvas &c, int x, int y) {
  int width = GetS16(pic, 0);
  for (int i = 0; i < width; i++) {
    size_t p = Get32(pic, 8 + 4 * size_t(i));
    while (pic[p] != 255) {
      int top = pic[p], n = pic[p + 1];
      for (int r = 0; r < n; r++) c.Set(x + i, y + top + r, pic[p + 3 + size_t(r)]);
      p += size_t(n) + 4;
    }
  }
}

Canvas DecodeWallTexture(const WadLumps &wad, const std::string &name) {
  Bytes tex = wad.Lump("TEXTURE1"), pnames = wad.Lump("PNAMES");
  uint32_t count = Get32(tex, 0);
  for (uint32_t k = 0; k < count; k++) {
    size_t r = Get32(tex, 4 + 4 * size_t(k));
    if (std::string(reinterpret_cast<const char *>(&tex[r]), 8).c_str() != name) continue;
    Canvas c(GetS16(tex, r + 12), GetS16(tex, r + 14));
    int patches = GetS16(tex, r + 20);
    for (int p = 0; p < patches; p++) {
      size_t e = r + 22 + 10 * size_t(p);
      std::string pname(reinterpret_cast<const char *>(&pnames[4 + 8 * size_t(GetS16(tex, e + 4))]), 8);
      pname.resize(pname.find('\0') == std::string::npos ? pname.size() : pname.find('\0'));
      for (char &ch : pname) ch = char(toupper(ch));
      DecodePicture(wad.Lump(pname), c, GetS16(tex, e), GetS16(tex, e + 2));
    }
    return c;
  }
  ADD_FAILURE() << "no texture " << name;
  return Canvas(0, 0);
}

// ---- The screen -----------------------------------------------------------------

void FillScreen() {
  ScreenSetViewport(0, 0, ScrMaxX, ScrMaxY, true);
  ScreenSetColor(kSentinel);
  ScreenBar(0, 0, ScrMaxX, ScrMaxY);
}

// Compares the screen around (x0, y0) with the canvas placed there: pixels
// of the canvas inside the rectangle (x0, y0)-(x1, y1) must show it, all
// others the sentinel. A margin around the rectangle is checked too.
void ExpectScreen(const Canvas &c, int x0, int y0, int x1, int y1, const std::string &what) {
  int bad = 0;
  for (int y = y0 - 4; y <= y1 + 4; y++)
    for (int x = x0 - 4; x <= x1 + 4; x++) {
      if (x < 0 || y < 0 || x > ScrMaxX || y > ScrMaxY) continue;
      int want = kSentinel;
      if (x <= x1 && y <= y1 && c.At(x - x0, y - y0) >= 0) want = c.At(x - x0, y - y0);
      int got = ScreenGetPixel(x, y);
      if (got != want && ++bad <= 5)
        ADD_FAILURE() << what << ": pixel (" << x - x0 << ", " << y - y0 << ") is " << got
                      << ", expected " << want;
    }
  EXPECT_EQ(bad, 0) << what;
}

class TexturesTest : public ::testing::Test {
 protected:
  static WadLumps *freedoom;

  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    if (!freedoom) freedoom = new WadLumps(Freedoom2());
    if (!WadFileList) {
      OpenMainWad(Freedoom2().c_str());
      OpenPatchWad(BuildMalformed().c_str());
    }
    if (GfxMode == 0) InitGfx();
  }

  // The previews give up when a key is waiting: here none ever is.
  void SetUp() override { ScriptLoadText("idle 1000000000\n"); }

  // A patch file of pictures that say impossible things.
  static std::string BuildMalformed();
};

WadLumps *TexturesTest::freedoom = nullptr;

// A picture of the given columns, each a list of posts (top, pixels).
using Post = std::pair<int, Bytes>;
Bytes Column(const std::vector<Post> &posts) {
  Bytes b;
  for (const Post &p : posts) {
    b.push_back(uint8_t(p.first));
    b.push_back(uint8_t(p.second.size()));
    b.push_back(0);
    b.insert(b.end(), p.second.begin(), p.second.end());
    b.push_back(0);
  }
  b.push_back(255);
  return b;
}

Bytes Picture(int width, int height, const std::vector<int64_t> &offsets) {
  Bytes b;
  Put16(b, width);
  Put16(b, height);
  Put16(b, 0);
  Put16(b, 0);
  for (int64_t o : offsets) Put32(b, o);
  return b;
}

// A TEXTURE lump: the count, the offsets given (records are appended and
// their offsets put where a slot holds -1), then the records.
struct PatchRef {
  int x, y, index;
};
struct TextureDef {
  std::string name;
  int w, h, patchCount;  // patchCount may claim more patches than are given
  std::vector<PatchRef> patches;
};
Bytes TextureLump(int count, std::vector<int64_t> offsets, const std::vector<TextureDef> &defs) {
  Bytes records;
  size_t head = 4 + 4 * offsets.size(), next = 0;
  for (const TextureDef &d : defs) {
    while (offsets[next] != -1) next++;
    offsets[next] = int64_t(head + records.size());
    PutName(records, d.name);
    Put32(records, 0);
    Put16(records, d.w);
    Put16(records, d.h);
    Put32(records, 0);
    Put16(records, d.patchCount);
    for (const PatchRef &p : d.patches) {
      Put16(records, p.x);
      Put16(records, p.y);
      Put16(records, p.index);
      Put16(records, 1);
      Put16(records, 0);
    }
  }
  Bytes b;
  Put32(b, count);
  for (int64_t o : offsets) Put32(b, o);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

std::string TexturesTest::BuildMalformed() {
  WadBuilder w;
  // Sizes asked of TEXTURE2 when TEXTURE1 lacks the name; the lump claims
  // more records than it has and some offsets point nowhere.
  w.Add("TEXTURE2", TextureLump(1000000, {-7, 1 << 30, -1}, {{"ONLYIN2", 48, 24, 0, {}}}));
  // Three columns: the first where the data starts, the second far behind it
  // (outside the window the reader keeps), the third before the first.
  {
    Bytes col0 = Column({{0, {10, 11, 12}}});
    Bytes col1 = Column({{2, {20, 21}}});
    Bytes col2 = Column({{1, {30, 31, 32, 33}}});
    size_t head = 8 + 3 * 4;
    size_t c2 = head, c0 = c2 + col2.size(), c1 = c0 + col0.size() + 70000;
    Bytes b = Picture(3, 8, {int64_t(c0), int64_t(c1), int64_t(c2)});
    b.insert(b.end(), col2.begin(), col2.end());
    b.insert(b.end(), col0.begin(), col0.end());
    b.resize(c1, 0);
    b.insert(b.end(), col1.begin(), col1.end());
    w.Add("FARCOLS", b);
  }
  // Column offsets past the lump's end, negative, and on the last byte; a
  // post whose pixels run past the lump's end.
  {
    Bytes good = Column({{0, {40, 41}}});
    size_t head = 8 + 5 * 4;
    Bytes b = Picture(5, 8, {int64_t(head), 1000000, -5, int64_t(head + good.size() + 5),
                             int64_t(head + good.size())});
    b.insert(b.end(), good.begin(), good.end());
    // column 4: a post of 200 pixels of which 3 exist; column 3 points at the
    // last of these bytes
    b.insert(b.end(), {0, 200, 0, 50, 51, 52});
    w.Add("BADOFFS", b);
  }
  // A width larger than the offset table; negative sizes.
  {
    Bytes col = Column({{3, {60}}});
    Bytes b = Picture(30000, -7, {12});
    b.insert(b.end(), col.begin(), col.end());
    w.Add("WIDEHEAD", b);
    Bytes n = Picture(-4, -4, {12, 12});
    n.insert(n.end(), col.begin(), col.end());
    w.Add("NEGWIDTH", n);
    w.Add("TINYPIC", Bytes{1, 0, 1});
  }
  // Posts that run past 512 bytes from the column's start: three posts of
  // 200 pixels, the second over the first, the third from row 100.
  {
    Bytes a(200), b(200), c(200, 7);
    for (int i = 0; i < 200; i++) a[size_t(i)] = uint8_t(i), b[size_t(i)] = uint8_t(i + 50);
    Bytes col = Column({{0, a}, {0, b}, {100, c}});
    Bytes pic = Picture(1, 300, {12});
    pic.insert(pic.end(), col.begin(), col.end());
    w.Add("LONGCOL", pic);
  }
  std::string dir = MakeTempDir("textures");
  std::string path = dir + "/MALFORM.WAD";
  w.Write(path, "PWAD");
  return path;
}

// ---- Flats -----------------------------------------------------------------------

TEST_F(TexturesTest, FlatsAreDrawnAsTheirRawBlock) {
  for (const char *name : {"FLOOR0_1", "CEIL3_5", "NUKAGE1", "SLIME01"}) {
    FillScreen();
    DisplayFloorTexture(100, 80, 163, 143, name);
    Bytes flat = freedoom->Lump(name);
    ASSERT_EQ(flat.size(), 4096u) << name;
    Canvas c(64, 64);
    for (int i = 0; i < 4096; i++) c.Set(i % 64, i / 64, flat[size_t(i)]);
    ExpectScreen(c, 100, 80, 163, 143, name);
  }
}

TEST_F(TexturesTest, MissingFlatOrPictureShowsGreyX) {
  int grey = TranslateToDoomColor(DARKGRAY);
  for (int pic = 0; pic < 2; pic++) {
    FillScreen();
    if (pic)
      DisplayPic(100, 80, 163, 143, "NOSUCH");
    else
      DisplayFloorTexture(100, 80, 163, 143, "NOSUCH");
    for (int d = 0; d < 64; d++) {
      EXPECT_EQ(ScreenGetPixel(100 + d, 80 + d), grey) << pic << " " << d;
      EXPECT_EQ(ScreenGetPixel(100 + d, 143 - d), grey) << pic << " " << d;
    }
    EXPECT_EQ(ScreenGetPixel(110, 90 + 30), kSentinel);
    EXPECT_EQ(ScreenGetPixel(99, 80), kSentinel);
  }
}

// ---- Pictures --------------------------------------------------------------------

TEST_F(TexturesTest, PicturesMatchTheirDecodeClippedToTheRectangle) {
  struct Case {
    const char *name;
    int x0, y0, x1, y1;
  } cases[] = {
      {"PLAYA1", 50, 40, 305, 167},   // a sprite well inside the preview
      {"SPIDN0", 50, 40, 305, 167},   // 256 x 100: fills the preview's width
      {"PUNGB0", 50, 40, 305, 167},   // 345 wide: cut at 256
      {"BOSSB1", 30, 30, 93, 60},     // taller than the rectangle: cut at the bottom
      {"WALL00_1", 0, 0, 255, 127},   // a wall patch at the screen's corner
  };
  for (const Case &k : cases) {
    FillScreen();
    DisplayPic(int16_t(k.x0), int16_t(k.y0), int16_t(k.x1), int16_t(k.y1), k.name);
    Bytes pic = freedoom->Lump(k.name);
    ASSERT_FALSE(pic.empty()) << k.name;
    Canvas c(GetS16(pic, 0), GetS16(pic, 2));
    DecodePicture(pic, c, 0, 0);
    ExpectScreen(c, k.x0, k.y0, k.x1, k.y1, k.name);
  }
}

TEST_F(TexturesTest, ColumnsOutsideTheWindowAreReadOnTheirOwn) {
  FillScreen();
  DisplayPic(10, 10, 60, 60, "FARCOLS");
  Canvas c(3, 8);
  c.Set(0, 0, 10), c.Set(0, 1, 11), c.Set(0, 2, 12);
  c.Set(1, 2, 20), c.Set(1, 3, 21);
  for (int r = 0; r < 4; r++) c.Set(2, 1 + r, 30 + r);
  ExpectScreen(c, 10, 10, 60, 60, "FARCOLS");
}

TEST_F(TexturesTest, MalformedPicturesDrawWhatIsSound) {
  {
    FillScreen();
    DisplayPic(10, 10, 60, 60, "BADOFFS");
    Canvas c(5, 8);
    c.Set(0, 0, 40), c.Set(0, 1, 41);  // the sound column
    // column 3 starts on the last byte and column 4 holds 3 of 200 pixels
    c.Set(4, 0, 50), c.Set(4, 1, 51), c.Set(4, 2, 52);
    ExpectScreen(c, 10, 10, 60, 60, "BADOFFS");
  }
  {
    FillScreen();
    DisplayPic(10, 10, 300, 60, "WIDEHEAD");
    Canvas c(1, 8);
    c.Set(0, 3, 60);
    ExpectScreen(c, 10, 10, 300, 60, "WIDEHEAD");
  }
  for (const char *name : {"NEGWIDTH", "TINYPIC"}) {
    FillScreen();
    DisplayPic(10, 10, 60, 60, name);
    ExpectScreen(Canvas(0, 0), 10, 10, 60, 60, name);
  }
  {
    // Posts are parsed within 512 bytes from the column's start: the first
    // two posts whole, the third up to that limit (512 - 408 - 3 pixels).
    FillScreen();
    DisplayPic(10, 0, 20, ScrMaxY, "LONGCOL");
    Canvas c(1, 300);
    for (int r = 0; r < 200; r++) c.Set(0, r, r + 50);
    for (int r = 0; r < 512 - 408 - 3; r++) c.Set(0, 100 + r, 7);
    ExpectScreen(c, 10, 0, 20, ScrMaxY, "LONGCOL");
  }
}

// ---- Wall textures ---------------------------------------------------------------

// The preview of the wall chooser: 256 x 128 with the size text beside it.
constexpr int kPx = 200, kPy = 60, kPx2 = kPx + 255, kPy2 = kPy + 127;

// The size text as the chooser shows it, drawn through the same primitives.
std::vector<int> SizeTextPixels(bool draw, const char *text) {
  if (draw) {
    SetColor(LIGHTGRAY);
    DrawScreenBox(kPx - 171, kPy + 40, kPx - 110, kPy + 50);
    if (text) {
      SetColor(BLACK);
      DrawScreenText(kPx - 171, kPy + 40, "%s", text);
    }
  }
  std::vector<int> px;
  for (int y = kPy + 40; y <= kPy + 50; y++)
    for (int x = kPx - 171; x <= kPx - 110; x++) px.push_back(ScreenGetPixel(x, y));
  return px;
}

TEST_F(TexturesTest, WallTexturesAreComposedFromTheirPatches) {
  struct Case {
    const char *name;
    const char *typed;  // as the user typed it
    const char *size;
  } cases[] = {
      {"ASHWALL2", "ashwall2", "64x128"},   // 64 x 128 in the top-left corner
      {"BIGDOOR7", "BigDoor7", "128x128"},  // a patch at a negative origin
      {"SW1CMT", "SW1CMT", "64x128"},       // likewise, several patches
      {"P-SKY3", "P-SKY3", "512x128"},      // cut at 256
      {"P-SKY2", "p-sky2", "1024x128"},     // the widest
      {"SW1EXIT", "SW1EXIT", "32x72"},      // smaller than the preview both ways
  };
  for (const Case &k : cases) {
    FillScreen();
    DisplayWallTexture(kPx, kPy, kPx2, kPy2, k.typed);
    Canvas c = DecodeWallTexture(*freedoom, k.name);
    ExpectScreen(c, kPx, kPy, kPx2, kPy2, k.name);
    std::vector<int> shown = SizeTextPixels(false, nullptr);
    EXPECT_EQ(shown, SizeTextPixels(true, k.size)) << k.name;
  }
}

TEST_F(TexturesTest, UnknownWallTextureLeavesThePreviewBlank) {
  FillScreen();
  DisplayWallTexture(kPx, kPy, kPx2, kPy2, "NOSUCHTX");
  ExpectScreen(Canvas(0, 0), kPx, kPy, kPx2, kPy2, "NOSUCHTX");
  std::vector<int> shown = SizeTextPixels(false, nullptr);
  EXPECT_EQ(shown, SizeTextPixels(true, nullptr));
}

TEST_F(TexturesTest, NothingIsDrawnWhileAKeyIsWaiting) {
  ScriptLoadText("key a\n");
  FillScreen();
  DisplayPic(10, 10, 300, 200, "SPIDN0");
  DisplayWallTexture(kPx, kPy, kPx2, kPy2, "BIGDOOR2");
  ExpectScreen(Canvas(0, 0), 0, 0, ScrMaxX - 4, ScrMaxY - 4, "key waiting");
}

TEST_F(TexturesTest, WallTextureSize) {
  struct Case {
    const char *name;
    int w, h;
  } cases[] = {{"BIGDOOR2", 128, 128}, {"bigdoor2", 128, 128}, {"P-SKY2", 1024, 128},
               {"SW1EXIT", 32, 72},    {"NOSUCHTX", -1, -1},   {"", -1, -1},
               {"onlyin2", 48, 24}};
  for (const Case &k : cases) {
    int16_t w = 0, h = 0;
    GetWallTextureSize(&w, &h, k.name);
    EXPECT_EQ(w, k.w) << k.name;
    EXPECT_EQ(h, k.h) << k.name;
  }
}

// In a 256-colour editor mode the chooser stays where the caller puts it and
// the mode is left alone.
TEST_F(TexturesTest, WallChooserInA256ColourModeKeepsItsPlace) {
  ASSERT_EQ(GfxMode, -2);
  char t0[] = "-", t1[] = "ASHWALL2", t2[] = "BIGDOOR7", t3[] = "P-SKY2";
  char *list[] = {t0, t1, t2, t3};
  char name[9] = "BIGDOOR7";
  ScriptLoadText("idle 10\nkey Enter\n");
  ClearScreen();
  ChooseWallTexture(20, 30, "Choose a wall texture", 4, list, name);
  EXPECT_STREQ(name, "BIGDOOR7");
  EXPECT_EQ(GfxMode, -2);
  // The preview stands 8 * 9 + 113 pixels right of the box's left edge (the
  // prompt is wider than the names) and 11 below its top.
  Canvas c = DecodeWallTexture(*freedoom, "BIGDOOR7");
  int px = 20 + 8 * 9 + 113, py = 30 + 11, bad = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++) {
      int want = c.At(x, y) >= 0 ? c.At(x, y) : 0;
      bad += ScreenGetPixel(px + x, py + y) != want;
    }
  EXPECT_EQ(bad, 0);
}

// A patch file replacing TEXTURE1 and PNAMES by lumps that say impossible
// things: the sound patch is drawn, the rest skipped, and nothing breaks.
// Run in a child process, since the lumps stay replaced.
void DrawMalformedTextures() {
  WadBuilder w;
  std::vector<PatchRef> patches = {{0, 0, 5000}, {2, 1, -1}, {3, 4, 0}, {5, 5, 2}};
  w.Add("TEXTURE1", TextureLump(5000, {-1, -3, 1 << 30, -1},
                                {{"BADPATCH", 64, 64, 30000, patches},
                                 {"NEGSIZE", -5, 10, 1, {{0, 0, 0}}}}));
  Bytes pnames;
  Put32(pnames, 3);  // three names claimed, one there
  PutName(pnames, "patchok");
  w.Add("PNAMES", pnames);
  Bytes pic = Picture(1, 1, {12});
  Bytes col = Column({{0, {77}}});
  pic.insert(pic.end(), col.begin(), col.end());
  w.Add("PATCHOK", pic);
  std::string path = MakeTempDir("badtex") + "/BADTEX.WAD";
  w.Write(path, "PWAD");
  OpenPatchWad(path.c_str());
  FillScreen();
  DisplayWallTexture(kPx, kPy, kPx2, kPy2, "BADPATCH");
  EXPECT_EQ(ScreenGetPixel(kPx + 3, kPy + 4), 77);
  EXPECT_EQ(ScreenGetPixel(kPx, kPy), kSentinel);
  FillScreen();
  DisplayWallTexture(kPx, kPy, kPx2, kPy2, "NEGSIZE");
  EXPECT_EQ(ScreenGetPixel(kPx, kPy), kSentinel);
  int16_t tw, th;
  GetWallTextureSize(&tw, &th, "NEGSIZE");
  EXPECT_EQ(tw, -5);
  EXPECT_EQ(th, 10);
}

TEST_F(TexturesTest, MalformedTextureLumps) {
  InChild(DrawMalformedTextures);
}

TEST(SortSprites, ByteOrder) {
  char a[] = "TROOA1", b[] = "TROOA10", c[] = "troo", d[] = "TROOA1";
  char *pa = a, *pb = b, *pc = c, *pd = d;
  EXPECT_LT(SortSprites(&pa, &pb), 0);
  EXPECT_LT(SortSprites(&pa, &pc), 0);  // upper case sorts before lower case
  EXPECT_EQ(SortSprites(&pa, &pd), 0);
  EXPECT_GT(SortSprites(&pc, &pb), 0);
}

}  // namespace
