// The checks through the real binary: F10 and the Check entry of the menu
// bar on a level with faults, the repairs accepted, the level saved and read
// back, the faults listed in the debug log, and the repaired level played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/room_fixture.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

TEST(ChecksRun, RepairsAreSavedAndLogged) {
  const std::string dir = MakeTempDir("checksrun");
  WadBuilder iwad = MiniIwad({});
  AddFaultyRoom(iwad, true);
  iwad.Write(dir + "/doom2.wad", "IWAD");
  // F10: the cross-references (delete the redundant linedef, set the flag);
  // the Check entry: the missing textures (take the default); then save,
  // rebuilding the nodes.
  WriteFile(dir + "/script.txt",
            "nomouse\nkey F10\nkey 3\nkey y\nkey y\n"
            "key Alt+C\nkey 4\nkey Space\n"
            "key F2\nkey Enter\nkey y\nkey Q\n");
  const RunResult r = RunVek2(dir, {"+reminder1", "-d"}, "E 1\nQ\n",
                              {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  WadImage saved(dir + "/MAP01.WAD");
  for (const std::string &fault : savecheck::CheckLevel(saved, "MAP01")) ADD_FAILURE() << fault;
  const Bytes lines = saved.LevelLump("MAP01", "LINEDEFS"),
              sides = saved.LevelLump("MAP01", "SIDEDEFS");
  ASSERT_EQ(lines.size(), 4u * 14);  // linedef 4 deleted, 0 kept
  ASSERT_EQ(sides.size(), 4u * 30);  // with its sidedef
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Get16(lines, size_t(14 * i)), i);
    EXPECT_EQ(Get16(lines, size_t(14 * i + 4)), 1) << "flags of linedef " << i;
    const std::string normal(reinterpret_cast<const char *>(&sides[size_t(30 * i + 20)]), 8);
    EXPECT_EQ(normal, std::string(i == 2 ? "GRAY4" : "STARTAN3").append(8 - (i == 2 ? 5 : 8), '\0'));
  }

  const std::string log = ReadFile(dir + "/VEK2.LOG");
  EXPECT_NE(log.find("\nVerifying cross-references...\n\nVerifying textures...\n"
                     "\tError in one-sided Linedef #2: SideDef #2 has no normal texture\n"
                     "\tDo you want to set the texture to \"GRAY4\" and continue?\n"),
            std::string::npos)
      << log;

#ifdef NDEBUG
  const std::string missing = savecheck::EngineMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::vector<std::string> played =
      savecheck::PlayLevels({{dir + "/MAP01.WAD", 1}}, dir, 105);
  EXPECT_EQ(played[0], "");
#endif
}

}  // namespace
