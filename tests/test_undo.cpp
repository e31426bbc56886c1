// The undo history in the process: steps recorded and walked back and forth
// while the level's arrays are swapped out between them, the bounds and
// change flags restored with the arrays, the depth kept within its budget,
// and the recovery file written and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "editor/objects.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "memory/swapmem.h"
#include "tests/support/testutil.h"
#include "tests/test_objects_level.h"

using namespace objtest;

namespace {

struct Seen {
  Model level;
  int16_t bounds[4];
  int16_t made, madeMap;
};

Seen Now() {
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  return {SnapshotLevel(), {MapMinX, MapMinY, MapMaxX, MapMaxY}, MadeChanges, MadeMapChanges};
}

void ExpectSeen(const Seen &want) {
  const Seen got = Now();
  ExpectSameLevel(got.level, want.level);
  for (int i = 0; i < 4; i++) EXPECT_EQ(got.bounds[i], want.bounds[i]) << "bound " << i;
  EXPECT_EQ(got.made, want.made);
  EXPECT_EQ(got.madeMap, want.madeMap);
}

class UndoTest : public LevelTest {
 protected:
  void SetUp() override {
    dir_ = testutil::MakeTempDir("undo");
    setenv("TMPDIR", dir_.c_str(), 1);
    InitSwap();
    LevelTest::SetUp();
    TwoRooms();
    AddThing(10, 10);
  }
  void TearDown() override {
    UndoForget();
    UndoMinSteps = 100;
    UndoBudgetBytes = size_t(64) << 20;
    LevelTest::TearDown();
    unsetenv("TMPDIR");
  }
  std::string dir_;
};

// Every array swapped out to its file.
void SwapAll() {
  ObjectsNeeded(0);
  FreeSomeMemory();
  ASSERT_EQ(Things, nullptr);
  ASSERT_EQ(LineDefs, nullptr);
}

TEST_F(UndoTest, StepsWalkBackAndForthThroughSwappedArrays) {
  UndoStart();
  std::vector<Seen> seen = {Now()};
  SelPtr l = nullptr;
  const std::vector<std::function<void()>> actions = {
      [] { InsertObject(OBJ_VERTEXES, -1, 900, -700); },  // widens the bounds
      [&] {
        l = MakeList({0});
        DeleteObjects(OBJ_SECTORS, &l);  // with its lines and sides
      },
      [] { DeleteObject(OBJ_THINGS, 0); },  // the things array emptied
      [&] {
        l = MakeList({1, 0});
        CopyObjects(OBJ_LINEDEFS, &l);
        ForgetSelection(&l);
      },
  };
  for (const auto &act : actions) {
    act();
    MadeChanges = MadeMapChanges = 1;
    SwapAll();
    EXPECT_TRUE(UndoCommit("act"));
    seen.push_back(Now());
  }
  // An action that changes nothing records nothing.
  SwapAll();
  EXPECT_FALSE(UndoCommit("nothing"));
  EXPECT_EQ(UndoDepth(), actions.size());

  for (size_t i = actions.size(); i-- > 0;) {
    SwapAll();
    EXPECT_STREQ(UndoStep(false), "act");
    SCOPED_TRACE(i);
    ExpectSeen(seen[i]);
  }
  EXPECT_EQ(UndoStep(false), nullptr);
  for (size_t i = 1; i <= actions.size(); i++) {
    SwapAll();
    EXPECT_STREQ(UndoStep(true), "act");
    SCOPED_TRACE(i);
    ExpectSeen(seen[i]);
  }
  EXPECT_EQ(UndoStep(true), nullptr);
  // A new action after an undo drops the steps that could be redone.
  UndoStep(false);
  DeleteObject(OBJ_VERTEXES, 0);
  EXPECT_TRUE(UndoCommit("act"));
  EXPECT_EQ(RedoDepth(), 0u);
}

TEST_F(UndoTest, TheOldestStepsGoBeyondTheBudget) {
  UndoMinSteps = 3;
  UndoBudgetBytes = 0;
  UndoStart();
  for (int i = 0; i < 6; i++) {
    InsertObject(OBJ_THINGS, -1, int16_t(i), 0);
    UndoCommit("insertion");
  }
  EXPECT_EQ(UndoDepth(), 3u);
  while (UndoStep(false)) {
  }
  EXPECT_EQ(NumThings, 1 + 3);
}

TEST_F(UndoTest, UndoAfterASaveTellsTheLevelChangedAgain) {
  UndoStart();
  const Seen read = Now();
  ObjectsNeeded(OBJ_THINGS, 0);
  Things[0].angle = 90;
  MadeChanges = 1;
  UndoCommit("edit");
  // As a save leaves things: nothing unsaved, the nodes as they were.
  MadeChanges = 0;
  UndoLevelSaved();
  UndoStep(false);
  EXPECT_EQ(MadeChanges, 1) << "the file holds the angle 90";
  EXPECT_EQ(MadeMapChanges, 0);
  UndoStep(true);
  EXPECT_EQ(MadeChanges, 0) << "back at what the file holds";
  // A save that rebuilt the nodes: the level before it needs new ones again.
  UndoStep(false);
  InsertObject(OBJ_VERTEXES, -1, 5, 5);
  MadeChanges = MadeMapChanges = 1;
  UndoCommit("insertion");
  MadeChanges = MadeMapChanges = 0;
  UndoLevelSaved();
  UndoStep(false);
  ExpectSameLevel(Now().level, read.level);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(UndoTest, RecoveryFileHoldsTheLevelAndNeverReplacesOtherFiles) {
  UndoStart();
  const LevelState state = UndoCurrent();
  const std::string path = dir_ + "/LEVEL.RCV";
  ASSERT_TRUE(WriteRecoveryFile(state, "MAP07", path));
  LevelState back;
  EXPECT_FALSE(ReadRecoveryFile(path, "MAP08", &back)) << "another level";
  ASSERT_TRUE(ReadRecoveryFile(path, "MAP07", &back));
  RestoreLevel(back, nullptr);
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  const Model level = SnapshotLevel();
  ClearLevel();
  TwoRooms();
  AddThing(10, 10);
  ExpectSameLevel(level, SnapshotLevel());

  // A recovery file of another level, and a file of the user's, stay.
  EXPECT_FALSE(WriteRecoveryFile(state, "MAP01", path));
  testutil::WriteFile(dir_ + "/MINE.RCV", "my notes");
  EXPECT_FALSE(WriteRecoveryFile(state, "MAP07", dir_ + "/MINE.RCV"));
  EXPECT_EQ(testutil::ReadFile(dir_ + "/MINE.RCV"), "my notes");
  EXPECT_FALSE(ReadRecoveryFile(dir_ + "/MINE.RCV", "MAP07", &back));
}

// The autosave of a session: after the interval of unsaved changes, or after
// the number of steps, the last recorded state goes to MAP01.RCV in the
// current directory (the level has no file: MAP01.WAD would be proposed);
// leaving the editor removes it.
TEST_F(UndoTest, AutosaveAfterTheIntervalOrTheSteps) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const std::string rcv = dir_ + "/MAP01.RCV";
  auto thingsIn = [&] {
    LevelState s;
    return ReadRecoveryFile(rcv, "MAP01", &s) ? StateCount(s.things, sizeof(Thing)) : -1;
  };
  UndoStart();
  EXPECT_FALSE(RecoveryStart(0, 1)) << "no recovery file to offer";
  AutosaveSeconds = 0;
  RecoveryPass(0, 1, false);
  EXPECT_EQ(thingsIn(), -1) << "nothing unsaved";
  AddThing(20, 20);
  MadeChanges = 1;
  RecoveryPass(0, 1, UndoCommit("insertion"));
  EXPECT_EQ(thingsIn(), 2);

  AutosaveSeconds = 3600;
  AutosaveSteps = 2;
  for (int i = 0; i < 2; i++) {
    AddThing(30, 30);
    RecoveryPass(0, 1, UndoCommit("insertion"));
    EXPECT_EQ(thingsIn(), i == 0 ? 2 : 4) << "written after the second step";
  }
  RecoveryEnd(0, 1);
  EXPECT_EQ(thingsIn(), -1) << "leaving the editor removes it";
  AutosaveSeconds = 60;
  AutosaveSteps = 50;
  ASSERT_EQ(chdir(old), 0);
}

}  // namespace
