// Every level of freedoom2.wad opened in the real binary, a wall moved with
// the keys, saved with F2 and played in chocolate-doom; the saved files are
// also read back and checked on their own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;

namespace {

// What the editor holds of a level of the main WAD: the vertices that some
// linedef uses, in file order, and the linedefs renumbered to them.
struct EditedLevel {
  Bytes things, lineDefs, vertexes;
};

EditedLevel AsRead(const savecheck::WadImage &wad, const std::string &marker) {
  EditedLevel e;
  e.things = wad.LevelLump(marker, "THINGS");
  e.lineDefs = wad.LevelLump(marker, "LINEDEFS");
  Bytes all = wad.LevelLump(marker, "VERTEXES");
  std::vector<int> used(all.size() / 4, 0), number(all.size() / 4, -1);
  for (size_t l = 0; l + 14 <= e.lineDefs.size(); l += 14)
    for (size_t k : {0, 2}) used.at(Get16(e.lineDefs, l + k)) = 1;
  int n = 0;
  for (size_t v = 0; v < used.size(); v++)
    if (used[v]) {
      number[v] = n++;
      e.vertexes.insert(e.vertexes.end(), all.begin() + 4 * v, all.begin() + 4 * v + 4);
    }
  for (size_t l = 0; l + 14 <= e.lineDefs.size(); l += 14)
    for (size_t k : {0, 2}) {
      int v = number[Get16(e.lineDefs, l + k)];
      e.lineDefs[l + k] = uint8_t(v & 0xFF);
      e.lineDefs[l + k + 1] = uint8_t(v >> 8);
    }
  return e;
}

// The answers to the questions about starting positions that a level's
// things bring up, each meaning "save it".
std::string StartAnswers(const Bytes &things) {
  bool player[5] = {};
  int deathmatch = 0;
  for (size_t t = 0; t + 10 <= things.size(); t += 10) {
    int type = GetS16(things, t + 6);
    if (type >= 1 && type <= 4) player[type] = true;
    deathmatch += type == 11;
  }
  if (!player[1]) return "key y\n";
  if (!player[2] || !player[3] || !player[4] || deathmatch < 4) return "key n\n";
  return "";
}

// The keys that open the level's vertex 0 (J 0, at scale 1), drag it 8 map
// units east one pixel at a time, and save with F2 under the proposed name,
// with the nodes rebuilt; Q then leaves.
std::string MoveAWallAndSave(const Bytes &things) {
  std::string keys = "key V\nkey J\ntype 0\nkey Enter\nkey 1\nkey Space\nkey D\n";
  for (int i = 0; i < 8; i++) keys += "key Right\n";
  keys += "key D\nkey Space\nkey F2\n" + StartAnswers(things) + "key Enter\nkey y\n";
  keys += "key Q\n" + StartAnswers(things);
  return keys;
}

struct Engine : ::testing::Test {
  std::string dir;
  void SetUp() override {
    if (!FileExists(Freedoom2())) GTEST_SKIP() << "freedoom2.wad is not installed";
    dir = MakeTempDir("engine");
  }

  // Edits and saves every level in one run of the binary; MAPxy.WAD each.
  void SaveEveryLevel(const savecheck::WadImage &game) {
    std::string prompt, script = "nomouse\n";
    for (int map = 1; map <= 32; map++) {
      prompt += "E " + std::to_string(map) + "\n";
      script += MoveAWallAndSave(game.LevelLump(MapName(map), "THINGS"));
    }
    WriteFile(dir + "/script.txt", script);
    RunResult r = RunVek2(dir, {"+reminder1", "-w", Freedoom2()}, prompt + "Q\n",
                          {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
  }
};

TEST_F(Engine, EveryLevelSavedAfterMovingAWallPlays) {
  savecheck::WadImage game(Freedoom2());
  SaveEveryLevel(game);
  if (HasFatalFailure()) return;

  for (int map = 1; map <= 32; map++) {
    const std::string marker = MapName(map);
    savecheck::WadImage saved(dir + "/" + marker + ".WAD");
    ASSERT_EQ(saved.dir.size(), 11u) << marker;
    for (const std::string &fault : savecheck::CheckLevel(saved, marker))
      ADD_FAILURE() << marker << ": " << fault;
    // Only vertex 0 moved, 8 units east; the vertices that splitting lines
    // added follow the level's own.
    EditedLevel before = AsRead(game, marker);
    EXPECT_EQ(saved.LevelLump(marker, "THINGS"), before.things) << marker;
    EXPECT_EQ(saved.LevelLump(marker, "LINEDEFS"), before.lineDefs) << marker;
    Bytes vertexes = saved.LevelLump(marker, "VERTEXES");
    ASSERT_GE(vertexes.size(), before.vertexes.size()) << marker;
    EXPECT_EQ(GetS16(vertexes, 0), GetS16(before.vertexes, 0) + 8) << marker;
    EXPECT_TRUE(std::equal(before.vertexes.begin() + 2, before.vertexes.end(), vertexes.begin() + 2))
        << marker;
  }

  // Playing 33 levels takes a while; the optimised build is enough for it.
#ifndef NDEBUG
  GTEST_SKIP() << "played in the optimised build only";
#endif
  std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  std::vector<savecheck::Play> plays;
  for (int map = 1; map <= 32; map++) plays.push_back({dir + "/" + MapName(map) + ".WAD", map});

  // The engine must also be seen to fail: MAP01 with its root node's
  // children pointing far beyond the sub-sectors.
  savecheck::WadImage bad(dir + "/MAP01.WAD");
  const savecheck::WadImage::Entry &nodes = bad.dir.at(size_t(bad.Find("NODES")));
  for (size_t k = 24; k < 28; k += 2) {
    bad.data.at(nodes.start + nodes.size - 28 + k) = 0x00;
    bad.data.at(nodes.start + nodes.size - 28 + k + 1) = 0xF0;
  }
  WriteFile(dir + "/BADNODES.WAD", std::string(bad.data.begin(), bad.data.end()));
  plays.push_back({dir + "/BADNODES.WAD", 1});

  std::vector<std::string> results = savecheck::PlayLevels(plays, dir, 210);
  ASSERT_EQ(results.size(), 33u);
  for (int map = 1; map <= 32; map++) EXPECT_EQ(results[size_t(map - 1)], "") << MapName(map);
  EXPECT_NE(results[32], "") << "a level with broken nodes played through";
}

}  // namespace
