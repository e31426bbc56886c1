// The name of the file a level is saved into: the proposal, the refusal of
// the main WAD, and the backup of an open WAD that the new file replaces.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "editor/edit.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "tests/menus_fixture.h"
#include "tests/support/testutil.h"
#include "wad/wads.h"

namespace {

using testutil::Bytes;

const Bytes kThings = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A patch WAD holding MAP01 with a THINGS lump of known bytes.
void WritePwad(const std::string &path) {
  testutil::WadBuilder w;
  w.Add("MAP01");
  for (auto *name : testutil::kLevelLumps)
    w.Add(name, std::string(name) == "THINGS" ? kThings : Bytes{});
  w.Write(path, "PWAD");
}

struct SaveFileTest : ScreenTest {
  std::string dir;
  char oldcwd[4096] = {};

  void SetUp() override {
    ScreenTest::SetUp();
    dir = testutil::MakeTempDir("savefile");
    ASSERT_NE(getcwd(oldcwd, sizeof oldcwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    testutil::MiniIwad({"MAP01", "MAP12"}).Write("doom2.wad", "IWAD");
    MainWad = const_cast<char *>("DOOM2.WAD");
    OpenMainWad(MainWad);
  }
  void TearDown() override {
    Level = nullptr;
    CloseWadFiles();
    MainWad = const_cast<char *>("DOOM2.WAD");
    ASSERT_EQ(chdir(oldcwd), 0);
  }

  // Opens the patch WAD and makes its MAP01 the level being edited.
  WadFileInfo *EditFrom(const char *name) {
    OpenPatchWad(name);
    Level = FindMasterDir(MasterDir, "MAP01");
    return Level->wadFile;
  }

  // Runs GetWadFileName with the keys; the F1 after them must still be
  // waiting afterwards, so that exactly those keys were read.
  std::string Ask(const std::string &keys, int16_t tens = 0, int16_t units = 1) {
    Keys(keys + "\nkey F1\n");
    char *name = GetWadFileName(tens, units);
    EXPECT_EQ(ReadKey(), KEY_F1) << keys;
    std::string result = name ? name : "(null)";
    if (name) FreeMemory(name);
    return result;
  }
};

TEST_F(SaveFileTest, ProposesMapNameForTheMainWadAndTheFileOfAPatchWad) {
  Level = FindMasterDir(MasterDir, "MAP12");
  EXPECT_EQ(Ask("key Enter", 1, 2), "MAP12.WAD");
  WritePwad("MYLEVEL.WAD");
  EditFrom("MYLEVEL.WAD");
  EXPECT_EQ(Ask("key Esc"), "(null)");  // cancelling renames nothing
  EXPECT_TRUE(testutil::FileExists("MYLEVEL.WAD"));
  EXPECT_EQ(Ask("type NEW.WAD\nkey Enter"), "NEW.WAD");
  EXPECT_TRUE(testutil::FileExists("MYLEVEL.WAD"));
  EXPECT_EQ(Ask("key Enter"), "MYLEVEL.WAD");  // the proposal, accepted
  EXPECT_TRUE(testutil::FileExists("MYLEVEL.BAK"));
}

TEST_F(SaveFileTest, TheMainWadIsRefusedUntilAnotherNameOrNone) {
  struct Case {
    const char *mainWad;  // as configured
    const char *keys;
    const char *result;
  } cases[] = {
      {"DOOM2.WAD", "type DOOM2.WAD\nkey Enter\nkey Esc", "(null)"},
      {"DOOM2.WAD", "type DOOM2.WAD\nkey Enter\nkey Enter\ntype X.WAD\nkey Enter", "X.WAD"},
      // The main WAD named in another case or another way is refused too.
      {"doom2.wad", "type DOOM2.WAD\nkey Enter\nkey Esc", "(null)"},
      {"DOOM2.WAD", "type ./DOOM2.WAD\nkey Enter\nkey Esc", "(null)"},
  };
  for (const Case &c : cases) {
    CloseWadFiles();
    MainWad = const_cast<char *>(c.mainWad);
    OpenMainWad(MainWad);
    Level = FindMasterDir(MasterDir, "MAP01");
    EXPECT_EQ(Ask(c.keys), c.result) << c.keys;
    EXPECT_TRUE(testutil::FileExists("doom2.wad"));
    EXPECT_FALSE(testutil::FileExists("DOOM2.BAK"));
    EXPECT_FALSE(testutil::FileExists("doom2.BAK"));
    EXPECT_STREQ(WadFileList->fileName, c.mainWad);
  }
}

TEST_F(SaveFileTest, AnOpenWadIsMovedToItsBackupAndStillRead) {
  struct Case {
    const char *stored;  // the name the WAD was opened under
    const char *typed;
    const char *backup;
  } cases[] = {
      {"MYLEVEL.WAD", "MYLEVEL.WAD", "MYLEVEL.BAK"},
      {"mylevel.wad", "MYLEVEL.WAD", "mylevel.BAK"},  // the name ignoring case
      {"MYLEVEL", "MYLEVEL", "MYLEVEL.BAK"},          // no extension: appended
      {"MY.D/LEVEL", "MY.D/LEVEL", "MY.D/LEVEL.BAK"},  // a directory's dot is no extension
      {"MY.D/LEVEL.W", "MY.D/LEVEL.W", "MY.D/LEVEL.BAK"},
  };
  mkdir("MY.D", 0777);
  for (const Case &c : cases) {
    WritePwad(c.stored);
    Bytes original = testutil::ReadBytes(c.stored);
    testutil::WriteFile(c.backup, "an older backup");
    WadFileInfo *wad = EditFrom(c.stored);

    EXPECT_EQ(Ask(std::string("type ") + c.typed + "\nkey Enter"), c.typed);
    EXPECT_STREQ(wad->fileName, c.backup);
    EXPECT_EQ(testutil::ReadBytes(c.backup), original) << c.backup;
    // Until the new file replaces it, the file keeps its own name too.
    EXPECT_EQ(testutil::ReadBytes(c.stored), original) << c.stored;

    // The level's lumps are still read, now from the backup.
    MasterDirEntry *things = FindMasterDir(Level, "THINGS");
    ASSERT_NE(things, nullptr);
    EXPECT_EQ(things->wadFile, wad);
    Bytes got(kThings.size());
    BasicWadSeek(wad, things->entry.start);
    BasicWadRead(wad, got.data(), int32_t(got.size()));
    EXPECT_EQ(got, kThings);

    Level = nullptr;
    CloseWadFiles();
    unlink(c.backup);
    unlink(c.stored);
    OpenMainWad(MainWad);
  }
}

// A backup that cannot be made is fatal: here its name is a directory that
// cannot be removed.
TEST_F(SaveFileTest, BackupFailuresAreFatal) {
  WritePwad("MYLEVEL.WAD");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        mkdir("MYLEVEL.BAK", 0777);
        testutil::WriteFile("MYLEVEL.BAK/keep", "x");
        EditFrom("MYLEVEL.WAD");
        Ask("key Enter");
      },
      ::testing::ExitedWithCode(5), "could not delete file \"MYLEVEL.BAK\"");
}

// An open file that is gone from the disk, or a link whose target is gone,
// has nothing to keep: the name is returned, no backup is made or replaced,
// and the WAD is still read from the file it has open.
TEST_F(SaveFileTest, AFileGoneFromTheDiskNeedsNoBackup) {
  testutil::WriteFile("OTHER.BAK", "old");
  WritePwad("OTHER.WAD");
  WadFileInfo *wad = EditFrom("OTHER.WAD");
  unlink("OTHER.WAD");
  EXPECT_EQ(Ask("key Enter"), "OTHER.WAD");
  EXPECT_EQ(testutil::ReadFile("OTHER.BAK"), "old");
  EXPECT_STREQ(wad->fileName, "OTHER.WAD");
  MasterDirEntry *things = FindMasterDir(Level, "THINGS");
  Bytes got(kThings.size());
  BasicWadSeek(wad, things->entry.start);
  BasicWadRead(wad, got.data(), int32_t(got.size()));
  EXPECT_EQ(got, kThings);

  WritePwad("TARGET.WAD");
  ASSERT_EQ(symlink("TARGET.WAD", "LINKED.WAD"), 0);
  EditFrom("LINKED.WAD");
  unlink("TARGET.WAD");
  EXPECT_EQ(Ask("key Enter"), "LINKED.WAD");
  EXPECT_FALSE(testutil::FileExists("LINKED.BAK"));
  EXPECT_FALSE(testutil::FileExists("TARGET.BAK"));
}

}  // namespace
