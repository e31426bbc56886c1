// Shared by the in-process tests of reading and saving levels: a scratch
// directory of the test's own, which also receives the swap files; no heap
// limit; headless, so that fatal ends and warnings beep without delay; and
// on the way out the level, the name lists and the WAD files released and
// the settings and flags that the tests change put back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "shell/vek2.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

class LevelFileTest : public ::testing::Test {
 protected:
  explicit LevelFileTest(const char *tag) : tag_(tag) {}

  void SetUp() override {
    HeapClearLimit();
    InitSwap();
    setenv("VEK2_VIDEO", "headless", 1);
    dir = testutil::MakeTempDir(tag_);
    setenv("TMPDIR", dir.c_str(), 1);
  }

  void TearDown() override {
    HeapClearLimit();
    ForgetLevelData();
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    Level = nullptr;
    Expert = 0;
    MadeChanges = MadeMapChanges = 0;
    unsetenv("TMPDIR");
  }

  std::string dir;

 private:
  const char *tag_;
};
