// Test-play, Find/Change and the P command through the real binary on
// freedoom2 levels: the engine is a script that records its arguments and
// copies the files it is given, or chocolate-doom itself; the saved and the
// copied files are read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

// The keys that move MAP01's vertex 0 eight map units east (as in the
// engine test), then the answers that let F2 or Q save MAP01 into MAP01.WAD
// with the nodes rebuilt (MAP01 has every start: no question about them).
const char kMoveVertex0[] =
    "key V\nkey J\ntype 0\nkey Enter\nkey 1\nkey Space\nkey D\n"
    "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
    "key D\nkey Space\n";

struct PlayTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    if (!FileExists(Freedoom2())) GTEST_SKIP() << "freedoom2.wad is not installed";
    dir = MakeTempDir("playtest");
    // The engine: records each argument on a line and copies every argument
    // that is a file to got/<position>.wad.
    WriteFile(dir + "/engine.sh",
              "#!/bin/sh\nd=$(dirname \"$0\")/got\nmkdir -p \"$d\"\nn=0\n"
              "for a in \"$@\"; do n=$((n+1)); echo \"$a\" >> \"$d/args.txt\";\n"
              "  if [ -f \"$a\" ]; then cp \"$a\" \"$d/$n.wad\"; fi; done\n");
    chmod((dir + "/engine.sh").c_str(), 0755);
  }

  RunResult Run(const std::string &prompt, const std::string &keys,
                const std::vector<std::string> &extra = {}) {
    WriteFile(dir + "/keys.txt", "nomouse\n" + keys);
    std::vector<std::string> args = {"+reminder1", "-w", Freedoom2()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunVek2(dir, args, prompt + "Q\n",
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/keys.txt"}});
  }

  void UseEngine(const std::string &command) {
    WriteFile(dir + "/VEK2.INI", "playcommand = " + command + "\n");
  }

  std::vector<std::string> Args() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(dir + "/got/args.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

void ExpectSameLevel(const WadImage &a, const WadImage &b, const std::vector<std::string> &lumps) {
  for (const std::string &lump : lumps)
    EXPECT_EQ(a.LevelLump("MAP01", lump), b.LevelLump("MAP01", lump)) << lump;
}

TEST_F(PlayTest, TheEngineGetsTheLevelAsEditedWithNodesAndTheEditorStateStays) {
  UseEngine(dir + "/engine.sh -iwad {iwad} -file {files} -warp {level} -x{map}y");
  // F6 after the move; then Q must still find unsaved geometry: it asks for
  // the file name and whether to rebuild the nodes.
  RunResult r = Run("E 1\nW\n", std::string(kMoveVertex0) + "key F6\nkey Q\nkey Enter\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.out;

  std::vector<std::string> args = Args();
  ASSERT_EQ(args.size(), 7u);
  EXPECT_EQ(args[0], "-iwad");
  EXPECT_EQ(args[1], Freedoom2());
  EXPECT_EQ(args[2], "-file");
  EXPECT_EQ(args[4], "-warp");
  EXPECT_EQ(args[5], "1");
  EXPECT_EQ(args[6], "-xMAP01y");
  const std::string temp = args[3];
  EXPECT_EQ(temp.find(dir), std::string::npos)
      << "the temporary file is not a private one: " << temp;
  EXPECT_FALSE(FileExists(temp)) << "temporary file left behind";
  EXPECT_FALSE(FileExists(temp.substr(0, temp.rfind('/')))) << "temporary folder left behind";
  const size_t w = r.out.find("IWAD  (Main wad file)");
  ASSERT_NE(w, std::string::npos);
  const std::string listing = r.out.substr(w, r.out.find("[? for help]", w) - w);
  EXPECT_EQ(listing.find("vek2play"), std::string::npos)
      << "W lists the temporary file: " << listing;

  WadImage played(dir + "/got/4.wad"), saved(dir + "/MAP01.WAD");
  for (const std::string &fault : savecheck::CheckLevel(played, "MAP01")) ADD_FAILURE() << fault;
  for (const std::string &fault : savecheck::CheckLevel(saved, "MAP01")) ADD_FAILURE() << fault;
  ExpectSameLevel(played, saved, {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"});
  WadImage game(Freedoom2());
  EXPECT_NE(played.LevelLump("MAP01", "VERTEXES"), game.LevelLump("MAP01", "VERTEXES"));
}

TEST_F(PlayTest, OpenPatchFilesComeFirstAndAnUnchangedLevelStaysUnchanged) {
  UseEngine(dir + "/engine.sh {files}");
  RunResult r = Run("E 1\n", std::string(kMoveVertex0) + "key F2\nkey Enter\nkey y\nkey Q\n");
  ASSERT_EQ(r.status, 0);
  const std::string before = ReadFile(dir + "/MAP01.WAD");
  // Read as a patch file: nothing changed, so after F6 Esc leaves at once
  // (the script has no answer for a question) and the file stays as it was.
  r = Run("E 1\n", "key F6\nkey Esc\n", {"-file", "MAP01.WAD"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> args = Args();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "MAP01.WAD");
  EXPECT_EQ(ReadFile(dir + "/MAP01.WAD"), before);
  WadImage played(dir + "/got/2.wad"), saved(dir + "/MAP01.WAD");
  ExpectSameLevel(
      played, saved,
      {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS"});
}

TEST_F(PlayTest, AnEngineThatCannotStartGivesAMessage) {
  UseEngine(dir + "/no-such-engine {iwad}");
  // The message box takes the Enter; Esc then leaves the unchanged level.
  RunResult r = Run("E 1\nW\n", "key F6\nkey Enter\nkey Esc\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("IWAD  (Main wad file)"), std::string::npos) << r.out;
}

TEST_F(PlayTest, ChocolateDoomPlaysTheEditedLevel) {
  std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  Bytes demo = savecheck::WalkingDemo(1, 105);
  WriteFile(dir + "/demo.lmp", std::string(demo.begin(), demo.end()));
  UseEngine("env HOME=" + dir + " SDL_AUDIODRIVER=dummy PATH=/usr/games:/usr/bin:/bin timeout 60 " +
            "xvfb-run -a chocolate-doom -iwad {iwad} -file {files} -nosound -nogui -width 320 " +
            "-height 200 -timedemo " + dir + "/demo.lmp");
  RunResult r = Run("E 1\n", std::string(kMoveVertex0) + "key F6\nkey Esc\nkey y\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE((r.out + r.err).find("timed 105 gametics"), std::string::npos)
      << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
}

// The most used wall texture of MAP01 replaced through F4 by the second
// most used one: exactly those fields of the sidedefs change.
TEST_F(PlayTest, FindAndChangeAWallTextureInTheWholeLevel) {
  WadImage game(Freedoom2());
  const Bytes sides = game.LevelLump("MAP01", "SIDEDEFS");
  std::map<std::string, int> uses;
  auto name = [&](size_t at) {
    return std::string(reinterpret_cast<const char *>(&sides[at]),
                       strnlen(reinterpret_cast<const char *>(&sides[at]), 8));
  };
  for (size_t s = 0; s < sides.size(); s += 30)
    for (size_t f : {4, 12, 20}) uses[name(s + f)]++;
  uses.erase("-");
  std::vector<std::pair<int, std::string>> order;
  for (auto &[n, c] : uses) order.push_back({c, n});
  std::sort(order.rbegin(), order.rend());
  const std::string from = order[0].second, to = order[1].second;

  RunResult r = Run("E 1\n", "key L\nkey F4\nkey 4\ntype " + from + "\nkey Enter\nkey 3\ntype " +
                                 to + "\nkey Enter\nkey F2\nkey Enter\nkey Q\n");
  ASSERT_EQ(r.status, 0);
  const Bytes saved = WadImage(dir + "/MAP01.WAD").LevelLump("MAP01", "SIDEDEFS");
  ASSERT_EQ(saved.size(), sides.size());
  Bytes want = sides;
  int changed = 0;
  for (size_t s = 0; s < sides.size(); s += 30)
    for (size_t f : {4, 12, 20})
      if (name(s + f) == from) {
        std::fill(want.begin() + long(s + f), want.begin() + long(s + f + 8), 0);
        std::copy(to.begin(), to.end(), want.begin() + long(s + f));
        changed++;
      }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(saved, want);
}

// Sectors of one tag: the first found, Repeat last find (Alt+S, R) to the
// next; all given another tag.
TEST_F(PlayTest, FindAndChangeASectorTag) {
  WadImage game(Freedoom2());
  const Bytes sectors = game.LevelLump("MAP01", "SECTORS");
  std::map<int, int> tags;
  for (size_t s = 0; s < sectors.size(); s += 26) tags[GetS16(sectors, s + 24)]++;
  int tag = 0;
  for (auto &[t, c] : tags)
    if (t > 0 && c >= 2) tag = t;
  ASSERT_GT(tag, 0);
  RunResult r =
      Run("E 1\n", "key S\nkey F4\nkey 2\ntype " + std::to_string(tag) +
                       "\nkey Enter\nkey Esc\nkey Alt+S\nkey R\nkey F4\nkey 2\ntype " +
                       std::to_string(tag) +
                       "\nkey Enter\nkey 3\ntype 999\nkey Enter\nkey F2\nkey Enter\nkey Q\n");
  ASSERT_EQ(r.status, 0);
  const Bytes saved = WadImage(dir + "/MAP01.WAD").LevelLump("MAP01", "SECTORS");
  Bytes want = sectors;
  for (size_t s = 0; s < sectors.size(); s += 26)
    if (GetS16(sectors, s + 24) == tag) want[s + 24] = 999 & 0xFF, want[s + 25] = 999 >> 8;
  EXPECT_EQ(saved, want);
}

TEST_F(PlayTest, PictureCommandWritesEveryLevel) {
  mkdir((dir + "/pics").c_str(), 0755);
  RunResult r = Run("P * pics/ 256\nP 1 one.png\nP 33 x.png\nP 1\n", "");
  ASSERT_EQ(r.status, 0);
  for (int map = 1; map <= 32; map++) {
    const std::string png = ReadFile(dir + "/pics/" + MapName(map) + ".PNG");
    EXPECT_EQ(png.substr(1, 3), "PNG") << map;
  }
  EXPECT_EQ(ReadFile(dir + "/one.png").substr(1, 3), "PNG");
  EXPECT_NE(r.out.find("[Level MAP33 not found.]"), std::string::npos);
  EXPECT_NE(r.out.find("[Picture file name argument missing.]"), std::string::npos);
}

}  // namespace
