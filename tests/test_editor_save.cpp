// Saving from the editor through the real binary: F2 into a patch WAD with
// the backup of the file the level came from, F3 under another level slot, Q
// with unsaved changes, and the ways a save is refused or cancelled. The
// saved files are read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/room_fixture.h"
#include "tests/support/testutil.h"
#include "tests/vek2_test.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

const char *const kCopied[] = {"VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"};

class EditorSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("editorsave");
    WadBuilder iwad = MiniIwad({});
    AddRoom(iwad, "MAP01", 0x10);
    AddRoom(iwad, "MAP02", 0x20);
    iwad.Write(dir_ + "/doom2.wad", "IWAD");
  }
  // Runs the prompt commands with the editor's keys; the script starts
  // without a mouse, with the pointer in the middle of the room.
  RunResult Run(const std::string &prompt, const std::string &keys,
                const std::vector<std::string> &args = {}) {
    WriteFile(dir_ + "/script.txt", "nomouse\n" + keys);
    std::vector<std::string> all = {"+reminder1"};
    all.insert(all.end(), args.begin(), args.end());
    return RunVek2(dir_, all, prompt,
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir_ + "/script.txt"}});
  }
  std::string Path(const std::string &name) { return dir_ + "/" + name; }
  std::string dir_;
};

// Ins adds a thing (a change that leaves the geometry alone).
const std::string kAddThing = "key Ins\n";

TEST_F(EditorSave, SavingIntoThePatchWadItCameFromKeepsABackup) {
  WadBuilder pwad;
  AddRoom(pwad, "MAP01", 0x30);
  pwad.Write(Path("MYLEVEL.WAD"), "PWAD");
  const WadImage orig(Path("MYLEVEL.WAD"));
  WriteFile(Path("MYLEVEL.BAK"), "an older backup");

  // Two saves into the proposed name: each moves the file before it aside.
  auto r = Run("E 1\nQ\n", kAddThing + "key F2\nkey Enter\n" + kAddThing +
                               "key F2\nkey Enter\nkey Q\n",
               {"-pw", "MYLEVEL.WAD"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  WadImage saved(Path("MYLEVEL.WAD"));
  WadImage backup(Path("MYLEVEL.BAK"));
  EXPECT_EQ(saved.LevelLump("MAP01", "THINGS").size(), 10u * 10);
  EXPECT_EQ(backup.LevelLump("MAP01", "THINGS").size(), 10u * 9);  // the first save
  // The unchanged lumps were copied from the backups, byte for byte.
  for (const char *name : kCopied) {
    EXPECT_EQ(saved.LevelLump("MAP01", name), orig.LevelLump("MAP01", name)) << name;
    EXPECT_EQ(backup.LevelLump("MAP01", name), orig.LevelLump("MAP01", name)) << name;
  }
  EXPECT_FALSE(FileExists(Path("MAP01.WAD")));
}

TEST_F(EditorSave, SaveUnderAnotherSlot) {
  // F3 writes MAP01 as MAP02 into the named file; the lumps it copies are
  // MAP01's. The chooser proposes MAP01 (the tens digit and 1), so MAP02 is
  // typed.
  auto r = Run("E 1\nQ\n", kAddThing + "key F3\ntype AS02.WAD\nkey Enter\ntype MAP02\nkey Enter\n"
                                       "key Q\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  WadImage saved(Path("AS02.WAD"));
  WadImage iwad(Path("doom2.wad"));
  ASSERT_EQ(saved.dir.size(), 11u);
  EXPECT_EQ(saved.dir[0].name, "MAP02");
  EXPECT_EQ(saved.LevelLump("MAP02", "THINGS").size(), 10u * 9);
  for (const char *name : kCopied)
    EXPECT_EQ(saved.LevelLump("MAP02", name), iwad.LevelLump("MAP01", name)) << name;

  // A cancelled slot chooser writes nothing, and the level keeps its number:
  // F2 then proposes MAP01.WAD and writes MAP01.
  r = Run("E 1\nQ\n", kAddThing + "key F3\ntype AS.WAD\nkey Enter\nkey Esc\n" +
                          "key F2\nkey Enter\nkey Q\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(FileExists(Path("AS.WAD")));
  WadImage map01(Path("MAP01.WAD"));
  ASSERT_EQ(map01.dir.size(), 11u);
  EXPECT_EQ(map01.dir[0].name, "MAP01");
}

TEST_F(EditorSave, ACancelledSlotLeavesThePatchWadUnderItsName) {
  // F3 into the file the level came from makes its backup before the slot
  // is chosen; cancelling the chooser then must not leave the file missing.
  WadBuilder pwad;
  AddRoom(pwad, "MAP01", 0x30);
  pwad.Write(Path("MYLEVEL.WAD"), "PWAD");
  const Bytes before = ReadBytes(Path("MYLEVEL.WAD"));
  auto r = Run("E 1\nQ\n", kAddThing + "key F3\nkey Enter\nkey Esc\n" +
                               "key F2\ntype LAST.WAD\nkey Enter\nkey Esc\n",
               {"-pw", "MYLEVEL.WAD"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(ReadBytes(Path("MYLEVEL.WAD")), before);
  EXPECT_EQ(ReadBytes(Path("MYLEVEL.BAK")), before);
  EXPECT_EQ(WadImage(Path("LAST.WAD")).LevelLump("MAP01", "THINGS").size(), 10u * 9);
}

TEST_F(EditorSave, QuitWithChangesSavesAndLeaves) {
  // Q asks for the file name, saves and leaves; the prompt goes on with the
  // saved file open as a patch WAD.
  auto r = Run("E 2\nW\nQ\n", kAddThing + "key Q\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  WadImage saved(Path("MAP02.WAD"));
  EXPECT_EQ(saved.LevelLump("MAP02", "THINGS").size(), 10u * 9);
  std::vector<std::string> out = vt::Commands(r.out);
  ASSERT_GE(out.size(), 3u);
  EXPECT_NE(out[2].find("MAP02.WAD"), std::string::npos) << out[2];
}

TEST_F(EditorSave, RefusedOrCancelledSavesWriteNothingAndStay) {
  // Each save is abandoned, and the keys after it still reach the editor: the
  // last save writes LAST.WAD. The main WAD's name brings the box back.
  struct Case {
    const char *what;
    std::vector<int> things;
    std::string keys;
  } cases[] = {
      {"cancelled name", {1, 2, 3, 4, 11, 11, 11, 11}, "key F2\nkey Esc\n"},
      {"cancelled name on Q", {1, 2, 3, 4, 11, 11, 11, 11}, "key Q\nkey Esc\n"},
      {"back to the editor for player 2", {1, 3, 4, 11, 11, 11, 11}, "key F2\nkey y\n"},
      {"back to the editor on Q", {1, 2, 3, 4, 11}, "key Q\nkey y\n"},
      {"no player 1, not saved", {2, 3, 4}, "key F2\nkey n\n"},
      {"F3 refused", {1, 3, 4, 11, 11, 11, 11}, "key F3\nkey y\n"},
      {"F3 with a cancelled name", {1, 2, 3, 4, 11, 11, 11, 11}, "key F3\nkey Esc\n"},
      {"the main WAD", {1, 2, 3, 4, 11, 11, 11, 11},
       "key F2\ntype DOOM2.WAD\nkey Enter\nkey Esc\n"},
  };
  for (const Case &c : cases) {
    WadBuilder iwad = MiniIwad({});
    AddRoom(iwad, "MAP01", 0x10, c.things);
    iwad.Write(Path("doom2.wad"), "IWAD");
    const Bytes before = ReadBytes(Path("doom2.wad"));
    // The answers that the last save needs for the same starting positions.
    std::string answers;
    bool p[5] = {};
    int dm = 0;
    for (int t : c.things) {
      if (t <= 4) p[t] = true;
      dm += t == 11;
    }
    if (!p[1]) answers = "key y\n";
    else if (!p[2] || !p[3] || !p[4] || dm < 4) answers = "key n\n";
    auto r = Run("E 1\nQ\n", kAddThing + c.keys + "key F2\n" + answers +
                                 "type LAST.WAD\nkey Enter\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    for (const char *name : {"MAP01.WAD", "DOOM2.BAK", "doom2.BAK", "AS.WAD"})
      EXPECT_FALSE(FileExists(Path(name))) << c.what << ": " << name;
    EXPECT_EQ(ReadBytes(Path("doom2.wad")), before) << c.what;
    EXPECT_EQ(WadImage(Path("LAST.WAD")).LevelLump("MAP01", "THINGS").size(),
              10u * (c.things.size() + 1))
        << c.what;
    std::remove(Path("LAST.WAD").c_str());
  }
}

}  // namespace
