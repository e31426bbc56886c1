// Opening levels in the editor: E and C at the prompt of the real binary on
// freedoom2.wad, headless with input scripts and screen snapshots, and
// EditLevel in process for the level chooser and new levels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "tests/support/testutil.h"
#include "tests/support/wadimage.h"
#include "wad/wads.h"

using namespace testutil;

namespace {

SnapImage ReadPng(const std::string &path) {
  SnapImage img;
  img.Load(path);
  return img;
}

// The colour that a classic colour number shows as in the editor's
// 256-colour mode: its index in the game palette of freedoom2.wad.
uint32_t GameColour(int colourNumber) {
  static const int index[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};
  static const WadLumps game(Freedoom2());
  return game.PaletteRgb(index[colourNumber]);
}

int Count(const SnapImage &img, uint32_t colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += img.At(x, y) == colour;
  return n;
}

class EditBinary : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("edit"); }
  RunResult Run(const std::string &prompt, const std::string &script,
                const std::vector<std::string> &extra = {}) {
    WriteFile(dir_ + "/script.txt", script);
    std::vector<std::string> args = {"+reminder1", "-w", Freedoom2()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunVek2(dir_, args, prompt,
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir_ + "/script.txt"}});
  }
  std::string dir_;
};

TEST_F(EditBinary, ExploreMap01) {
  const std::string d = dir_ + "/";
  auto r = Run("E 1\nQ\n",
               "idle 3\nsnap " + d + "start.png\n"
               "key Tab\nidle 3\nsnap " + d + "vertices.png\n"
               "key 1\nkey Home\nidle 3\nsnap " + d + "zoomed.png\n"
               "key F1\nidle 2\nsnap " + d + "help.png\nkey x\n"
               "key Esc\n",
               {"-d"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const SnapImage start = ReadPng(d + "start.png");
  ASSERT_EQ(start.w, 640);
  ASSERT_EQ(start.h, 480);
  // The menu bar and the info bar are light grey boxes; the map shows its
  // linedefs in the things mode in white and light grey, and the things.
  EXPECT_EQ(start.At(5, 10), GameColour(LIGHTGRAY));
  EXPECT_EQ(start.At(200, 475), GameColour(LIGHTGRAY));
  EXPECT_GT(Count(start, GameColour(WHITE), 0, 20, 639, 400), 300);
  // The vertices mode marks every vertex with a light green X.
  const SnapImage vertices = ReadPng(d + "vertices.png");
  EXPECT_GT(Count(vertices, GameColour(LIGHTGREEN), 0, 20, 639, 400),
            Count(start, GameColour(LIGHTGREEN), 0, 20, 639, 400) + 300);
  // Zoomed to 1 and scrolled left, the picture changed.
  const SnapImage zoomed = ReadPng(d + "zoomed.png");
  EXPECT_NE(zoomed.rgb, vertices.rgb);
  // The help box: light grey face, light cyan title, yellow last line.
  const SnapImage help = ReadPng(d + "help.png");
  EXPECT_EQ(help.At(140, 60), GameColour(LIGHTGRAY));
  EXPECT_GT(Count(help, GameColour(LIGHTCYAN), 237, 70, 237 + 64, 77), 10);
  EXPECT_GT(Count(help, GameColour(YELLOW), 147, 390, 147 + 320, 397), 50);
  // The log brackets the editing.
  const std::string log = ReadFile(dir_ + "/VEK2.LOG");
  EXPECT_NE(log.find(": Editing MAP01...\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": Finished editing MAP01...\n"), std::string::npos) << log;
}

TEST_F(EditBinary, ChooserAndUnsavedChanges) {
  // E without a number: the chooser proposes MAP01; MAP12 is typed. A thing
  // inserted makes Esc ask; n stays, then Esc and y leave without saving.
  auto r = Run("E\nQ\n", "type MAP12\nkey Enter\nkey Ins\nkey Esc\nkey n\nkey Esc\nkey y\n",
               {"-d"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string log = ReadFile(dir_ + "/VEK2.LOG");
  EXPECT_NE(log.find(": Editing MAP12...\n"), std::string::npos) << log;
  EXPECT_NE(log.find(": Finished editing MAP12...\n"), std::string::npos) << log;
}

TEST_F(EditBinary, CancelledChooserAndCreate) {
  // Esc in the chooser leaves quietly and the prompt goes on; C 5 then opens
  // an empty level (Esc leaves at once: nothing changed).
  auto r = Run("E\nC 5\nQ\n", "key Esc\nidle 2\nsnap " + dir_ + "/new.png\nkey Esc\n", {"-d"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string log = ReadFile(dir_ + "/VEK2.LOG");
  EXPECT_EQ(log.find(": Editing MAP0"), log.find(": Editing MAP05...\n")) << log;
  // Nothing is drawn between the menu bar and the info bar.
  const SnapImage img = ReadPng(dir_ + "/new.png");
  ASSERT_EQ(img.w, 640);
  EXPECT_EQ(Count(img, GameColour(BLACK), 0, 20, 639, 380), 640 * 361);
}

TEST_F(EditBinary, ScriptEndingInTheEditorEndsTheProgram) {
  auto r = Run("E 1\nQ\n", "idle 2\n");
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.out.find("input script ended"), std::string::npos) << r.out;
}

// ---- In process -------------------------------------------------------------

class EditLevelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VEK2_VIDEO", "headless", 1);
    Quiet = 1;
    OpenMainWad(Freedoom2().c_str());
  }
  void TearDown() override { ScriptLoadText(nullptr); }
};

TEST_F(EditLevelTest, ChooserSetsTheLevelNumber) {
  curlev = 0;
  ScriptLoadText("type MAP12\nkey Enter\nkey Esc\n");
  EditLevel(0, 0, 0);
  EXPECT_EQ(curlev, 12);
  EXPECT_EQ(GfxMode, 0);
  EXPECT_EQ(Level, nullptr);
  EXPECT_EQ(NumLineDefs, 0);
  EXPECT_EQ(NumWTexture, 0);
  // MAP12's extent puts the view's centre away from (0, 0).
  EXPECT_FALSE(OrigX == 0 && OrigY == 0);

  ScriptLoadText("key Esc\n");
  EditLevel(0, 0, 0);
  EXPECT_EQ(curlev, 0);
  EXPECT_EQ(GfxMode, 0);
  EXPECT_EQ(NumFTexture, 0);
}

TEST_F(EditLevelTest, CreateStartsEmptyWithTheFixedExtent) {
  ScriptLoadText("key Esc\n");
  EditLevel(0, 5, 1);
  EXPECT_EQ(MapMinX, -4000);
  EXPECT_EQ(MapMaxY, 4000);
  EXPECT_EQ(OrigX, 0);
  EXPECT_EQ(OrigY, 0);
  EXPECT_EQ(NumThings, 0);
  EXPECT_EQ(Level, nullptr);
}

}  // namespace
