// Undo and redo through the real binary on freedoom2's MAP01: every kind of
// action undone leaves a level that saves byte for byte as the one never
// touched, and random actions with undo and redo in between save as the
// actions that survive, replayed alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/room_fixture.h"
#include "tests/support/testutil.h"

using namespace testutil;

namespace {

std::string Jump(int n) { return "key J\ntype " + std::to_string(n) + "\nkey Enter\n"; }
std::string Mark(const std::vector<int> &objects) {
  std::string s;
  for (int n : objects) s += Jump(n) + "key M\n";
  return s;
}

class UndoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ReadBytes(Freedoom2()).empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
  }

  // Edits MAP01 with the keys, saves it with F2 (a rebuild question, if it
  // comes, answered yes; otherwise the y is a key without meaning) and
  // quits; returns the saved file, empty when the run failed.
  static Bytes EditAndSave(const std::string &tag, const std::string &keys) {
    const std::string dir = MakeTempDir(tag);
    WriteFile(dir + "/script.txt", "nomouse\n" + keys + "key F2\nkey Enter\nkey y\nkey Q\n");
    const RunResult r = RunVek2(dir, {"+reminder1", "-w", Freedoom2()}, "E 1\nQ\n",
                                {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
    EXPECT_EQ(r.status, 0) << keys << r.out << r.err;
    EXPECT_FALSE(FileExists(dir + "/MAP01.RCV")) << "a save removes the recovery file";
    return ReadBytes(dir + "/MAP01.WAD");
  }
};

struct Action {
  const char *what;
  std::string keys;
  int steps;  // undo keys that take it back
};

TEST_F(UndoRun, EveryActionUndoneSavesTheUntouchedLevel) {
  const Bytes untouched = EditAndSave("undo-none", "");
  ASSERT_FALSE(untouched.empty());
  const std::vector<Action> actions = {
      {"thing dragged", Jump(20) + "key D\nkey Right\nkey Right\nkey D\n", 1},
      {"vertex dragged onto lines, merged",
       "key V\n" + Jump(5) + "key D\nkey Right\nkey Up\nkey D\nkey y\nkey y\nkey y\n", 1},
      {"thing inserted", Jump(20) + "key Ins\n", 1},
      {"vertex inserted", "key V\n" + Jump(5) + "key Right\nkey Ins\nkey y\nkey y\nkey y\n", 1},
      {"linedef deleted with its sidedefs", "key L\n" + Jump(10) + "key Del\nkey y\n", 1},
      {"sector deleted with its sides", "key S\n" + Jump(3) + "key Del\nkey y\n", 1},
      {"things copied and dragged", Mark({20, 21}) + "key O\nkey Right\nkey D\n", 1},
      {"dialog on two things", Mark({20, 21}) + "key Enter\nkey 4\ntype 100\nkey Enter\n", 1},
      {"vertices merged by Misc", "key V\n" + Mark({5, 6}) + "key F8\nkey 4\nkey y\nkey y\n", 1},
      {"linedef split by Misc", "key L\n" + Jump(10) + "key F8\nkey 3\n", 1},
      // Sector 12 lies between two others; the pick of the pass after the
      // jump is let go by first.
      {"door made by Misc", "key S\n" + Jump(12) + "idle 2\nkey F8\nkey 3\n", 1},
      {"lift made by Misc", "key S\n" + Jump(12) + "idle 2\nkey F8\nkey 4\n", 1},
      {"standard rectangle", "key F9\nkey 1\ntype 5\nkey Enter\ntype 300\nkey Enter\n", 1},
      {"two actions, two undos", Jump(20) + "key Del\n" + "key L\n" + Jump(10) + "key Del\nkey y\n",
       2},
      {"undo, redo, undo", Jump(20) + "key Del\nkey Ctrl+Z\nkey Ctrl+Y\n", 1},
      {"redo by Ctrl+Shift+Z", Jump(20) + "key Del\nkey Ctrl+Z\nkey Ctrl+Shift+Z\n", 1},
  };
  for (const Action &a : actions) {
    SCOPED_TRACE(a.what);
    // Without the undo the saved level differs: the action did something.
    EXPECT_NE(EditAndSave("undo-done", a.keys), untouched);
    std::string undo;
    for (int i = 0; i < a.steps; i++) undo += "key Ctrl+Z\n";
    // One undo more than there are steps only beeps.
    EXPECT_EQ(EditAndSave("undo-undone", a.keys + undo + "key Ctrl+Z\n"), untouched);
  }
}

TEST_F(UndoRun, UndoAfterASaveSavesTheLevelBeforeIt) {
  // Deleted, saved (the nodes rebuilt), undone and saved again: the nodes are
  // rebuilt once more for the level as it was, which the first save's file
  // no longer holds; as after a line dragged away and back to where it was.
  const std::string keys =
      "key L\n" + Jump(10) + "key Del\nkey y\nkey F2\nkey Enter\nkey y\nkey Ctrl+Z\n";
  const Bytes undone = EditAndSave("undo-save", keys);
  const Bytes rebuilt =
      EditAndSave("undo-save-ref", "key L\n" + Jump(10) + "key D\nkey Right\nkey Left\nkey D\n");
  ASSERT_FALSE(undone.empty());
  EXPECT_EQ(undone, rebuilt);
}

TEST(UndoChecks, RepairsOfTheCheckUndoneSaveTheUntouchedLevel) {
  auto save = [](const std::string &keys) {
    const std::string dir = MakeTempDir("undo-check");
    WadBuilder iwad = MiniIwad({});
    AddFaultyRoom(iwad, false);
    iwad.Write(dir + "/doom2.wad", "IWAD");
    WriteFile(dir + "/script.txt", "nomouse\n" + keys + "key F2\nkey Enter\nkey y\nkey Q\n");
    const RunResult r = RunVek2(dir, {"+reminder1"}, "E 1\nQ\n",
                                {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir + "/script.txt"}});
    EXPECT_EQ(r.status, 0) << keys << r.out << r.err;
    return ReadBytes(dir + "/MAP01.WAD");
  };
  const std::string repair = "key F10\nkey 3\nkey y\nkey y\n";
  const Bytes untouched = save("");
  ASSERT_FALSE(untouched.empty());
  EXPECT_NE(save(repair), untouched);
  EXPECT_EQ(save(repair + "key Ctrl+Z\n"), untouched);
  // From the menu bar's Check entry, the same.
  const std::string fromBar = "key Alt+C\nkey 3\nkey y\nkey y\n";
  EXPECT_EQ(save(fromBar), save(repair));
  EXPECT_EQ(save(fromBar + "key Ctrl+Z\n"), untouched);
}

// Random actions with undo and redo keys between them; the file saved equals
// the one saved after only the actions that survived.
TEST_F(UndoRun, RandomUndoAndRedoEqualReplayingTheSurvivingActions) {
  auto action = [](std::mt19937 &rng) {
    const int n = 10 + int(rng() % 30);
    switch (rng() % 5) {
      case 0:
        return "key T\n" + Jump(n) + "key Del\n";
      case 1:
        return "key T\n" + Jump(n) + "key D\nkey Right\nkey D\n";
      case 2:
        return "key T\n" + Jump(n) + "key Ins\n";
      case 3:
        return "key L\n" + Jump(n) + "key Del\nkey y\n";
      default:
        return "key V\n" + Jump(n) + "key D\nkey Up\nkey D\nkey n\nkey n\nkey n\n";
    }
  };
  for (unsigned seed = 1; seed <= 3; seed++) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::string script;
    std::vector<std::string> done, undone;
    for (int i = 0; i < 14; i++) {
      const unsigned r = rng() % 10;
      if (r < 3) {
        script += "key Ctrl+Z\n";
        if (!done.empty()) undone.push_back(done.back()), done.pop_back();
      } else if (r < 5) {
        script += rng() % 2 ? "key Ctrl+Y\n" : "key Ctrl+Shift+Z\n";
        if (!undone.empty()) done.push_back(undone.back()), undone.pop_back();
      } else {
        const std::string a = action(rng);
        script += a;
        done.push_back(a);
        undone.clear();
      }
    }
    std::string replay;
    for (const std::string &a : done) replay += a;
    const Bytes a = EditAndSave("undo-random", script), b = EditAndSave("undo-replay", replay);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a, b) << script;
  }
}

}  // namespace
