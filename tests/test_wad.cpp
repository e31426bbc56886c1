// WAD files and the master directory: lookup, merging patch files, closing
// files nothing uses, and bad files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "memory/memory.h"
#include "shell/vek2.h"
#include "tests/vek2_test.h"
#include "wad/wads.h"

using namespace testutil;
using vt::Vek2;

namespace {

// The master directory as (name, supplying file) pairs.
std::vector<std::pair<std::string, std::string>> Master() {
  // Walks the linked master directory from its head. Names are read through strnlen with 8 because
  // an eight-character name fills its field with no terminator.
  std::vector<std::pair<std::string, std::string>> m;
  for (MasterDirEntry *e = MasterDir; e; e = e->next)
    m.emplace_back(std::string(e->entry.name, strnlen(e->entry.name, 8)), e->wadFile->fileName);
  return m;
}

// Follows WadFileList, whose order the tests rely on: the main file first, then patches in the
// order they were opened.
int CountFiles() {
  int n = 0;
  for (WadFileInfo *w = WadFileList; w; w = w->next) n++;
  return n;
}

class WadFiles : public ::testing::Test {
 protected:
  // Headless video is set before anything runs. Each test gets a fresh directory holding a small
  // doom2.wad with MAP01.
  void SetUp() override {
    setenv("VEK2_VIDEO", "headless", 1);
    dir_ = vt::DirWithMiniIwad("wadfiles", {"MAP01"});
  }
  // The file list and master directory are globals, so closing them here keeps one test's files
  // out of the next.
  void TearDown() override { CloseWadFiles(); }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace

TEST_F(WadFiles, FindMasterDirComparesEightCharactersCaseSensitively) {
  OpenMainWad(Path("doom2.wad").c_str());
  MasterDirEntry *pal = FindMasterDir(MasterDir, "PLAYPAL");
  ASSERT_NE(pal, nullptr);
  // PLAYPAL is the first entry of the directory built from the main file.
  EXPECT_EQ(pal, MasterDir);
  EXPECT_EQ(FindMasterDir(MasterDir, "PLAYPALS"), nullptr);
  EXPECT_EQ(FindMasterDir(MasterDir, "PLAYPA"), nullptr);   // the terminator counts
  EXPECT_EQ(FindMasterDir(MasterDir, "playpal"), nullptr);
  // A longer name matches by its first 8 characters.
  EXPECT_EQ(FindMasterDir(MasterDir, "BLOCKMAPX"), FindMasterDir(MasterDir, "BLOCKMAP"));
  EXPECT_NE(FindMasterDir(MasterDir, "BLOCKMAP"), nullptr);
  MasterDirEntry *map01 = FindMasterDir(MasterDir, "MAP01");
  ASSERT_NE(map01, nullptr);
  // FindMasterDir searches forward from the entry it is given. From MAP01 the first THINGS is the
  // lump right after the marker; starting two entries later, none is found.
  EXPECT_EQ(FindMasterDir(map01, "THINGS"), map01->next);
  EXPECT_EQ(FindMasterDir(map01->next->next, "THINGS"), nullptr);  // searches from there on
  CloseWadFiles();
  EXPECT_EQ(MasterDir, nullptr);
  EXPECT_EQ(WadFileList, nullptr);
}

// A and B both hold PLAYPAL, and B, opened later, wins while the entry keeps its place at the
// head. NEWLUMP is new, so it is appended and the directory grows by exactly one.
TEST_F(WadFiles, PatchesReplaceInPlaceAddAtTheEndAndUnusedFilesClose) {
  WadBuilder a, b, c;
  a.Add("PLAYPAL", Bytes{1}).Add("NEWLUMP", Bytes{2});
  a.Write(Path("A.WAD"), "PWAD");
  b.Add("PLAYPAL", Bytes{3});
  b.Write(Path("B.WAD"), "PWAD");
  c.Add("NEWLUMP", Bytes{4});
  c.Write(Path("C.WAD"), "PWAD");

  OpenMainWad(Path("doom2.wad").c_str());
  auto before = Master();
  OpenPatchWad(Path("A.WAD").c_str());
  OpenPatchWad(Path("B.WAD").c_str());
  ASSERT_EQ(CountFiles(), 3);
  auto merged = Master();
  ASSERT_EQ(merged.size(), before.size() + 1);
  EXPECT_EQ(merged[0], std::make_pair(std::string("PLAYPAL"), Path("B.WAD")));
  EXPECT_EQ(merged.back(), std::make_pair(std::string("NEWLUMP"), Path("A.WAD")));
  // The list order is doom2, A, B, so two steps from the head is B, whose PLAYPAL is one byte
  // long.
  EXPECT_EQ(FindMasterDir(MasterDir, "PLAYPAL")->wadFile, WadFileList->next->next);
  EXPECT_EQ(FindMasterDir(MasterDir, "PLAYPAL")->entry.size, 1);

  CloseUnusedWadFiles();  // A still supplies NEWLUMP
  EXPECT_EQ(CountFiles(), 3);
  // C takes over NEWLUMP, leaving A with no entry. The next CloseUnusedWadFiles therefore drops A,
  // and the count stays at 3 with C in A's place.
  OpenPatchWad(Path("C.WAD").c_str());
  EXPECT_EQ(Master().back(), std::make_pair(std::string("NEWLUMP"), Path("C.WAD")));
  CloseUnusedWadFiles();
  ASSERT_EQ(CountFiles(), 3);
  EXPECT_EQ(std::string(WadFileList->fileName), Path("doom2.wad"));
  EXPECT_EQ(std::string(WadFileList->next->fileName), Path("B.WAD"));
  EXPECT_EQ(std::string(WadFileList->next->next->fileName), Path("C.WAD"));
}

// Reopening P must neither add a second record nor change the directory, and its entries must read
// through the record already in the list.
TEST_F(WadFiles, OpeningTheSamePatchTwiceReusesItsRecord) {
  WadBuilder p;
  p.Add("MAP01");
  for (auto *name : kLevelLumps) p.Add(name, Bytes{9});
  p.Add("EXTRA", Bytes{5});
  p.Write(Path("P.WAD"), "PWAD");
  OpenMainWad(Path("doom2.wad").c_str());
  OpenPatchWad(Path("P.WAD").c_str());
  WadFileInfo *record = WadFileList->next;
  auto once = Master();
  OpenPatchWad(Path("P.WAD").c_str());
  EXPECT_EQ(CountFiles(), 2);
  EXPECT_EQ(WadFileList->next, record);
  EXPECT_EQ(Master(), once);
  // Every entry now refers to the live record, read afresh.
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    if (e->wadFile != record) continue;
    // Level lumps were filled with 9 and EXTRA with 5. The MAP01 marker has size 0 and is skipped.
    char buf[1] = {0};
    BasicWadSeek(record, e->entry.start);
    if (e->entry.size) {
      BasicWadRead(record, buf, 1);
      EXPECT_TRUE(buf[0] == 9 || buf[0] == 5);
    }
  }
}

// Each call returns a new allocation, released with FreeMemory, and the number in the name rises
// by one per call.
TEST(TemporaryNames, CountUpFromOne) {
  char *first = GetTemporary();
  char *second = GetTemporary();
  EXPECT_STREQ(first, "$TMP$1.WAD");
  EXPECT_STREQ(second, "$TMP$2.WAD");
  FreeMemory(first);
  FreeMemory(second);
}

// ---- End to end: the merge as the user sees it ------------------------------

namespace {

// Builds a marker lump with no data, followed by each named lump holding two bytes of fill.
// Different fills then make different patches with the same names.
WadBuilder LevelPatch(const std::string &marker, const std::vector<std::string> &names,
                      uint8_t fill) {
  WadBuilder w;
  w.Add(marker);
  for (auto &n : names) w.Add(n, Bytes{fill, fill});
  return w;
}

// The first ten names of kLevelLumps, the full level group these patches replace.
std::vector<std::string> AllLevelLumps() { return {kLevelLumps, kLevelLumps + 10}; }

}  // namespace

// Names given in lower case are reported in upper case, and a missing patch only warns. M writes
// the master directory to OUT.TXT in fixed columns.
TEST(PatchMerge, MessagesAndTheResultingMasterDirectory) {
  std::string dir = vt::DirWithMiniIwad("merge");
  WadBuilder p1 = LevelPatch("MAP02", AllLevelLumps(), 1);
  p1.Add("PLAYPAL", Bytes(768, 1)).Add("EXTRA01", Bytes{1}).Add("EXIT", Bytes{1});
  p1.Write(dir + "/p1.wad", "PWAD");
  LevelPatch("MAP02", AllLevelLumps(), 2).Add("EXTRA01", Bytes{2}).Write(dir + "/P2.WAD", "PWAD");

  auto r = Vek2(dir, {"-file", "p1.wad", "p2.wad", "nothere.wad"}, "M OUT.TXT\nW\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string expectedLoad =
      "Loading patch WAD file: P1.WAD...\n"
      "   [Updating level MAP02]\n"
      "   [Updating entry PLAYPAL]\n"
      "   [Adding new entry EXTRA01]\n"
      "   [Adding new entry EXIT]\n"
      "Loading patch WAD file: P2.WAD...\n"
      "   [Updating level MAP02]\n"
      "   [Updating entry EXTRA01]\n"
      "Warning: patch WAD file \"NOTHERE.WAD\" doesn't exist.  Ignored.\n";
  EXPECT_NE(r.out.find(expectedLoad), std::string::npos) << r.out;

  std::string m = ReadFile(dir + "/OUT.TXT");
  // Matches one row of the listing: name in 8 columns, file in 20, size right-aligned in 6, with
  // two spaces between them.
  auto line = [](const char *name, const char *file, int size) {
    char buf[128];
    snprintf(buf, sizeof buf, "%-8s  %-20s  %6d", name, file, size);
    return std::string(buf);
  };
  // PLAYPAL keeps its place at the head, MAP02's group comes from the later
  // file, new names are appended in order.
  size_t pal = m.find(line("PLAYPAL", "P1.WAD", 768));
  size_t map01 = m.find(line("MAP01", "DOOM2.WAD", 0));
  size_t map02 = m.find(line("MAP02", "P2.WAD", 0));
  size_t things2 = m.find(line("THINGS", "P2.WAD", 2), map02);
  size_t slime = m.find(line("SLIME01", "DOOM2.WAD", 4096));
  size_t extra = m.find(line("EXTRA01", "P2.WAD", 1));
  size_t exit = m.find(line("EXIT", "P1.WAD", 1));
  EXPECT_TRUE(pal < map01 && map01 < map02 && map02 < things2 && things2 < slime && slime < extra &&
              extra < exit && exit != std::string::npos)
      << m;
  // The file column starts 10 characters into a row (8 for the name plus 2 spaces). So if the
  // first P1.WAD after MAP02 is EXIT's, no lump of MAP02's group came from P1.WAD.
  EXPECT_EQ(m.find("P1.WAD", map02), exit + 10) << "MAP02 must come wholly from P2.WAD";

  // The W listing still shows P1.WAD open, since it supplies PLAYPAL and EXIT.
  auto cmds = vt::Commands(r.out);
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds[2],
            "DOOM2.WAD             IWAD  (Main wad file)\n"
            "P1.WAD                PWAD  (Patch wad file for Doom II map 02)\n"
            "P2.WAD                PWAD  (Patch wad file for Doom II map 02)\n");
}

// SECOND supplies every lump of MAP01, so FIRST supplies nothing and is closed. Reading FIRST
// again with R turns the roles round.
TEST(PatchMerge, ALaterPatchReplacingTheWholeLevelClosesTheEarlierFile) {
  std::string dir = vt::DirWithMiniIwad("replace");
  LevelPatch("MAP01", AllLevelLumps(), 1).Write(dir + "/FIRST.WAD", "PWAD");
  LevelPatch("MAP01", AllLevelLumps(), 2).Write(dir + "/SECOND.WAD", "PWAD");
  // At start-up, and with R at the prompt: the same outcome.
  auto r = Vek2(dir, {"-pw", "FIRST.WAD", "-pw", "SECOND.WAD"}, "W\nR FIRST.WAD\nW\nR SECOND.WAD\nW\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto cmds = vt::Commands(r.out);
  // Seven outputs, with the three W listings at indices 1, 3 and 5.
  ASSERT_EQ(cmds.size(), 7u);
  const std::string mainLine = "DOOM2.WAD             IWAD  (Main wad file)\n";
  EXPECT_EQ(cmds[1], mainLine + "SECOND.WAD            PWAD  (Patch wad file for Doom II map 01)\n");
  EXPECT_EQ(cmds[3], mainLine + "FIRST.WAD             PWAD  (Patch wad file for Doom II map 01)\n");
  EXPECT_EQ(cmds[5], mainLine + "SECOND.WAD            PWAD  (Patch wad file for Doom II map 01)\n");
}

// Reading P again reports NEWONE as updated, not added, because the first read already put it in
// the directory. The two listings must match.
TEST(PatchMerge, TheSamePatchReadTwiceLeavesTheMasterDirectoryAsAfterOnce) {
  std::string dir = vt::DirWithMiniIwad("twice");
  LevelPatch("MAP01", AllLevelLumps(), 1).Add("NEWONE", Bytes{7}).Write(dir + "/P.WAD", "PWAD");
  auto r = Vek2(dir, {"-pw", "P.WAD"}, "M ONE.TXT\nR P.WAD\nM TWO.TXT\nW\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ReadFile(dir + "/ONE.TXT"), ReadFile(dir + "/TWO.TXT"));
  EXPECT_NE(r.out.find("   [Updating entry NEWONE]\n"), std::string::npos);
  EXPECT_EQ(vt::Commands(r.out)[4],
            "DOOM2.WAD             IWAD  (Main wad file)\n"
            "P.WAD                 PWAD  (Patch wad file for Doom II map 01)\n");
}

// Each patch breaks MAP02's group in a different way: one lump short before OTHER, the first two
// swapped, or the last misnamed. The error names the lump found out of place, the exit status is
// 5, and the patch file is left unchanged.
TEST(PatchMerge, LevelGroupsOutOfStepAreFatal) {
  std::string dir = vt::DirWithMiniIwad("outofstep");
  auto nine = AllLevelLumps();
  nine.pop_back();
  auto swapped = AllLevelLumps();
  std::swap(swapped[0], swapped[1]);
  struct Case {
    WadBuilder wad;
    std::string message;
  } cases[] = {
      {LevelPatch("MAP02", nine, 1).Add("OTHER", Bytes{1}),
       "P.WAD is not an understandable PWAD file (error with OTHER)"},
      {LevelPatch("MAP02", swapped, 1),
       "P.WAD is not an understandable PWAD file (error with LINEDEFS)"},
      {LevelPatch("MAP02", {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                            "NODES", "SECTORS", "REJECT", "BLOCKMAX"},
                  1),
       "P.WAD is not an understandable PWAD file (error with BLOCKMAX)"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.message);
    c.wad.Write(dir + "/P.WAD", "PWAD");
    Bytes before = ReadBytes(dir + "/P.WAD");
    auto r = Vek2(dir, {"+reminder1"}, "R P.WAD\nQ\n");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(dir + "/P.WAD"), before);
  }

  // A level group cut short at the end of the master directory.
  WadBuilder shortMain;
  // The main file's MAP03 group ends after LINEDEFS, so merging the full group from P.WAD fails at
  // SIDEDEFS, the first lump the main file lacks.
  shortMain.Add("SLIME01", Bytes{1}).Add("MAP03").Add("THINGS").Add("LINEDEFS");
  shortMain.Write(dir + "/SHORT.WAD", "IWAD");
  LevelPatch("MAP03", AllLevelLumps(), 1).Write(dir + "/P.WAD", "PWAD");
  auto r = Vek2(dir, {"-w", "SHORT.WAD", "-pw", "P.WAD"});
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.out.find("*** P.WAD is not an understandable PWAD file (error with SIDEDEFS) ***"),
            std::string::npos)
      << r.out;
}

// The main file must be an IWAD and a patch a PWAD. NOSLIME is an IWAD holding only PLAYPAL, yet
// it is still refused as the Doom II main file. A lower-case name appears in upper case in the
// message.
TEST(PatchMerge, WrongKindsOfFile) {
  std::string dir = vt::DirWithMiniIwad("kinds");
  MiniIwad().Write(dir + "/IWAD.WAD", "IWAD");
  MiniIwad().Write(dir + "/PWAD.WAD", "PWAD");
  WadBuilder noSlime;
  noSlime.Add("PLAYPAL", Bytes{1});
  noSlime.Write(dir + "/NOSLIME.WAD", "IWAD");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {{"-w", "PWAD.WAD"}, "Q\n", "\"PWAD.WAD\" is not the main WAD file!"},
      {{"-w", "NOSLIME.WAD"}, "Q\n", "\"NOSLIME.WAD\" is not the main Doom II WAD file!"},
      {{"-w", "MISSING.WAD"}, "Q\n", "error opening \"MISSING.WAD\""},
      {{"-pw", "iwad.wad"}, "Q\n", "\"IWAD.WAD\" is not a patch WAD file"},
      {{}, "R IWAD.WAD\n", "\"IWAD.WAD\" is not a patch WAD file"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.message);
    auto r = Vek2(dir, c.args, c.input);
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos) << r.out;
  }
}

TEST(BadWads, FatalWithTheRightMessageAndTheFileUntouched) {
  std::string dir = vt::DirWithMiniIwad("badwads");
  // Builds only a header: the four kind bytes, then the lump count and the directory offset, each
  // put as 32 bits.
  auto header = [](const char *kind, int64_t count, int64_t start) {
    Bytes b(kind, kind + 4);
    Put32(b, count);
    Put32(b, start);
    return b;
  };
  Bytes good = WadBuilder().Add("AAA", Bytes(32, 1)).Add("BBB", Bytes(16, 2)).Build("PWAD");
  // Dropping the last 8 bytes cuts the final directory entry short.
  Bytes shortDir = good;
  shortDir.resize(shortDir.size() - 8);
  // A header for one directory entry placed right after the 12-byte header. The entry that follows
  // claims its lump starts at offset 12.
  Bytes pastEnd = header("PWAD", 1, 12);
  Put32(pastEnd, 12);
  Put32(pastEnd, 4000);  // the lump runs far past the end of the file
  PutName(pastEnd, "LONG");
  struct Case {
    const char *what;
    Bytes file;
    std::string message;
  } cases[] = {
      {"empty", {}, "error reading from \"%s\""},
      {"short kind", Bytes{'P', 'W', 'A'}, "error reading from \"%s\""},
      {"bad kind", header("WADS", 0, 12), "\"%s\" is not a valid WAD file"},
      {"truncated header", Bytes{'P', 'W', 'A', 'D', 1, 0, 0, 0}, "error reading from \"%s\""},
      {"negative count", header("PWAD", -1, 12), "\"%s\" is not a valid WAD file"},
      {"absurd count", header("PWAD", 0x7FFFFFFF, 12), "error reading from \"%s\""},
      {"directory past the end", header("PWAD", 1, 1000000), "error reading from \"%s\""},
      {"negative directory offset", header("PWAD", 1, -16), "error reading from \"%s\""},
      {"directory cut short", shortDir, "error reading from \"%s\""},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs twice: as the main file with -w, and as a patch read with R. For the main run
    // a PWAD kind becomes IWAD, so only the intended fault is hit.
    for (bool asMain : {true, false}) {
      std::string name = asMain ? "BAD.WAD" : "BADP.WAD";
      Bytes file = c.file;
      if (asMain && file.size() >= 4 && memcmp(file.data(), "PWAD", 4) == 0) memcpy(file.data(), "IWAD", 4);
      WriteFile(dir + "/" + name, vt::Text(file));
      auto r = asMain ? Vek2(dir, {"-w", name}) : Vek2(dir, {}, "R " + name + "\nQ\n");
      char message[256];
      // The %s in each expected message is filled with the name of the file under test.
      snprintf(message, sizeof message, c.message.c_str(), name.c_str());
      EXPECT_EQ(r.status, 5) << r.out;
      EXPECT_NE(r.out.find("\nProgram Error: *** " + std::string(message) + " ***\n"), std::string::npos)
          << r.out;
      // Even after a fatal error, the file must still hold exactly the bytes written.
      EXPECT_EQ(ReadBytes(dir + "/" + name), file);
    }
  }

  // A lump past the end of the file is an error only when it is read.
  WriteFile(dir + "/PAST.WAD", vt::Text(pastEnd));
  // M and W read only the directory and succeed. D, X, S and B read LONG's data and stop with
  // status 5; only D's message names the file.
  const std::pair<std::string, std::string> reads[] = {
      {"M\nW\nQ\n", ""},
      {"D LONG\n", "error reading from \"PAST.WAD\""},
      {"X LONG OUT.RAW\n", "error reading from file"},
      {"S LONG OUT.WAD\n", "error reading from file"},
      {"B OUT.WAD\n", "error reading from file"},
  };
  for (auto &rd : reads) {
    SCOPED_TRACE(rd.first);
    auto r = Vek2(dir, {"-pw", "PAST.WAD"}, rd.first);
    EXPECT_EQ(r.status, rd.second.empty() ? 0 : 5) << r.out;
    if (!rd.second.empty()) {
      EXPECT_NE(r.out.find("\nProgram Error: *** " + rd.second + " ***\n"), std::string::npos)
          << r.out;
    }
    // No command, failing or not, may write to the patch.
    EXPECT_EQ(ReadBytes(dir + "/PAST.WAD"), pastEnd);
  }
}
