// Every check on every level of freedoom2.wad, each box answered with Y (go
// on, or make the repair): each check runs to its end, and after the repairs
// the cross-reference and missing-texture checks find nothing more.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/checks.h"
#include "editor/objects.h"
#include "editor/oppositesectors.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "shell/vek2.h"
#include "tests/level_fixture.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

namespace {

struct FreedoomChecks : LevelFileTest {
  FreedoomChecks() : LevelFileTest("checksfd") {}
  void SetUp() override {
    LevelFileTest::SetUp();
    VideoMode = 0;
    InitGfx();
    Scale = 0.125f;
    Debug = 1;
    logfile = open_memstream(&logText_, &logSize_);
  }
  void TearDown() override {
    Debug = 0;
    fclose(logfile);
    logfile = nullptr;
    free(logText_);
    ScriptLoadText(nullptr);
    TermGfx();
    LevelFileTest::TearDown();
  }

  // Runs the check with plenty of Y keys and an F1 after them; returns the
  // number of keys it read, or -1 when it read the F1 too.
  int Run(void (*check)()) {
    std::string keys = "nomouse\n";
    for (int i = 0; i < kKeys; i++) keys += "key y\n";
    keys += "key F1\nkey F2\n";
    ScriptLoadText(keys.c_str());
    CheckMouseDriver();
    check();
    int left = 0;
    uint16_t key = 0;
    while ((key = ReadKey()) != KEY_F1 && key != KEY_F2) left++;
    return key == KEY_F1 ? kKeys - left : -1;
  }

  std::string Log() {
    fflush(logfile);
    return std::string(logText_, logSize_);
  }

  static constexpr int kKeys = 4000;
  char *logText_ = nullptr;
  size_t logSize_ = 0;
};

TEST_F(FreedoomChecks, EveryCheckRunsToItsEndOnEveryLevel) {
  OpenMainWad(testutil::Freedoom2().c_str());
  ReadWTextureNames();
  ReadFTextureNames();
  void (*const checks[])() = {CheckSectors, CheckCrossReferences, CheckTextures,
                              CheckTextureNames};
  const char *const names[] = {"sectors", "cross-references", "textures", "texture names"};
  for (int map = 1; map <= 32; map++) {
    ReadLevelData(map / 10, map % 10);
    for (int c = 0; c < 4; c++) {
      for (int round = 0;; round++) {
        const size_t before = Log().size();
        const auto start = std::chrono::steady_clock::now();
        const int keys = Run(checks[c]);
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        const std::string log = Log().substr(before);
        EXPECT_GE(keys, 0) << "MAP" << map << " " << names[c];
        printf("MAP%02d %-17s %4d boxes %8.1f ms\n", map, names[c], keys, ms);
        // Each box logs its lines; a fatal fault, which ends the check early,
        // also logs an empty line. Some levels have sectors whose ceiling
        // lies below the floor: the ceiling is raised to the floor and the
        // check run again, until it runs to its end.
        if (log.find("\n\n", 1) == std::string::npos) break;
        int sector = -1;
        ASSERT_EQ(sscanf(log.c_str(), "\nVerifying textures...\n\tError: Sector #%d has its ceiling "
                                      "lower than its floor\n",
                         &sector),
                  1)
            << "MAP" << map << " " << names[c] << log;
        ASSERT_LT(round, 20);
        ObjectsNeeded(OBJ_SECTORS, 0);
        ASSERT_LT(Sectors[sector].ceilingHeight, Sectors[sector].floorHeight);
        Sectors[sector].ceilingHeight = Sectors[sector].floorHeight;
      }
    }
    // The repairs leave nothing for these checks to find.
    EXPECT_EQ(Run(CheckCrossReferences), 0) << map;
    EXPECT_EQ(Run(CheckTextures), 0) << map;
    ForgetLevelData();
  }
}

// The table that the closed-sector check uses gives GetOppositeSector's
// answer for every side of every level.
TEST_F(FreedoomChecks, OppositeSectorTableAgreesOnEveryLevel) {
  OpenMainWad(testutil::Freedoom2().c_str());
  for (int map = 1; map <= 32; map++) {
    ReadLevelData(map / 10, map % 10);
    const OppositeSectorTable table;
    int differ = 0;
    for (int16_t l = 0; l < NumLineDefs; l++) {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      const bool sides[2] = {LineDefs[l].sideDef1 >= 0, LineDefs[l].sideDef2 >= 0};
      for (int side : {1, 0})
        if (sides[1 - side] && table.Find(l, side) != GetOppositeSector(l, side)) differ++;
    }
    EXPECT_EQ(differ, 0) << "MAP" << map;
    ForgetLevelData();
  }
}

}  // namespace
