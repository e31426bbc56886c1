// Every level of freedoom2.wad saved after a change of geometry: the saved
// files read back and checked. Playing saved levels in chocolate-doom is
// test_engine's part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "shell/vek2.h"
#include "tests/level_fixture.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

namespace {

using testutil::MapName;

struct FreedoomSave : LevelFileTest {
  FreedoomSave() : LevelFileTest("savefd") {}
  void SetUp() override {
    LevelFileTest::SetUp();
    Expert = 1;
  }
  // Moves vertex 0 of each level one unit east and saves the level into a
  // file of its own; returns the files.
  std::vector<std::string> SaveAll() {
    OpenMainWad(testutil::Freedoom2().c_str());
    std::vector<std::string> files;
    for (int map = 1; map <= 32; map++) {
      ReadLevelData(map / 10, map % 10);
      int16_t vertexes = NumVertexes;
      ObjectsNeeded(OBJ_VERTEXES, 0);
      Vertexes[0].x++;
      MadeChanges = MadeMapChanges = 1;
      std::string path = dir + "/" + MapName(map) + ".WAD";
      SaveLevelData(path.c_str());
      EXPECT_EQ(NumVertexes, vertexes) << map;
      EXPECT_EQ(MadeMapChanges, 0) << map;
      EXPECT_EQ(NumSegs, 0);
      EXPECT_EQ(Segs, nullptr);
      ForgetLevelData();
      files.push_back(path);
    }
    return files;
  }
};

TEST_F(FreedoomSave, EveryLevelIsConsistent) {
  std::vector<std::string> files = SaveAll();
  savecheck::WadImage original(testutil::Freedoom2());
  for (int map = 1; map <= 32; map++) {
    savecheck::WadImage got(files[size_t(map - 1)]);
    for (const std::string &fault : savecheck::CheckLevel(got, MapName(map))) ADD_FAILURE() << fault;
    EXPECT_EQ(got.LevelLump(MapName(map), "LINEDEFS"), original.LevelLump(MapName(map), "LINEDEFS"));
    EXPECT_EQ(got.LevelLump(MapName(map), "THINGS"), original.LevelLump(MapName(map), "THINGS"));
  }
}

// Saving MAP12 with so little memory that the level's arrays are moved to
// swap files and back during the save writes the same file.
TEST_F(FreedoomSave, SavingWhileSwappingWritesTheSameFile) {
  OpenMainWad(testutil::Freedoom2().c_str());
  ReadLevelData(1, 2);
  MadeMapChanges = 1;
  std::string plenty = dir + "/PLENTY.WAD", tight = dir + "/TIGHT.WAD";
  SaveLevelData(plenty.c_str());
  ForgetLevelData();
  ReadLevelData(1, 2);
  // Room for the BSP data and the largest array, not for everything at once.
  HeapSetLimit(HeapInUse() + 800 * 1024);
  MadeMapChanges = 1;
  SaveLevelData(tight.c_str());
  size_t swapFiles = testutil::OpenUnnamedFiles(dir).size();
  HeapClearLimit();
  EXPECT_GT(swapFiles, 0u);
  EXPECT_TRUE(testutil::ReadBytes(plenty) == testutil::ReadBytes(tight));
}

}  // namespace
