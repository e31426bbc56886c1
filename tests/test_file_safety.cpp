// No file is lost or damaged, through the real binary: saves into patch WADs
// that hold other levels, into files named under other spellings, through
// symbolic links and over files that are not open; levels whose group lacks
// lumps or has them out of order; a patch WAD read again after it changed on
// disk; the prompt's outputs on a full file system; saves killed at several
// moments; and graphics mode without a display. Files are compared byte for
// byte before and after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/room_fixture.h"
#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;
namespace fs = std::filesystem;

namespace {

const std::string kAddThing = "key Ins\n";

std::vector<std::string> Names(const WadImage &w) {
  std::vector<std::string> names;
  for (const auto &e : w.dir) names.push_back(e.name);
  return names;
}

std::set<std::string> Listing(const std::string &dir) {
  std::set<std::string> names;
  for (auto &e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

size_t ThingCount(const std::string &path, const std::string &marker = "MAP01") {
  return WadImage(path).LevelLump(marker, "THINGS").size() / 10;
}

// The binary started in the background, standard input and output in files
// of io; the variables of unset are removed from its environment.
pid_t Spawn(const std::string &dir, const std::string &io, const std::vector<std::string> &args,
            const std::string &input, const std::map<std::string, std::string> &env,
            const std::vector<std::string> &unset = {}) {
  WriteFile(io + "/stdin.txt", input);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int in = open((io + "/stdin.txt").c_str(), O_RDONLY);
  int out = open((io + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  for (auto &kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
  for (auto &name : unset) unsetenv(name.c_str());
  std::vector<char *> argv{const_cast<char *>(VEK2_BINARY)};
  for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  execv(VEK2_BINARY, argv.data());
  _exit(127);
}

// The exit status, or -1 when the process was killed, having not ended
// within the time given.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("filesafety");
    io_ = MakeTempDir("filesafety-io");
    WadBuilder iwad = MiniIwad({});
    AddRoom(iwad, "MAP01", 0x10);
    AddRoom(iwad, "MAP02", 0x20);
    iwad.Write(dir_ + "/doom2.wad", "IWAD");
  }
  // Prompt commands with the editor's keys from a script kept outside the
  // working directory, so that the directory holds only the WAD files.
  RunResult Run(const std::string &prompt, const std::string &keys,
                const std::vector<std::string> &args = {}) {
    WriteFile(io_ + "/script.txt", "nomouse\n" + keys);
    std::vector<std::string> all = {"+reminder1"};
    all.insert(all.end(), args.begin(), args.end());
    return RunVek2(dir_, all, prompt,
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", io_ + "/script.txt"}});
  }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }
  // A copy of a file as it is now, to compare with later.
  std::string Keep(const std::string &name) {
    std::string copy = io_ + "/kept." + name;
    WriteFile(copy, ReadFile(Path(name)));
    return copy;
  }
  std::string dir_, io_;
};

// Two saves in a row into a patch WAD that holds MAP01, a lump of its own and
// MAP02: every lump but MAP01's THINGS stays as it was, in place; the backup
// is the file as it was before the second save.
TEST_F(FileSafety, SavesIntoAMultiLevelPatchWadKeepEverythingElse) {
  WadBuilder pwad;
  AddRoom(pwad, "MAP01", 0x30);
  pwad.Add("NOTES", Bytes{'k', 'e', 'e', 'p'});
  AddRoom(pwad, "MAP02", 0x40);
  pwad.Write(Path("MYLEVEL.WAD"), "PWAD");
  const WadImage orig(Keep("MYLEVEL.WAD"));

  auto r = Run("E 1\nQ\n", kAddThing + "key F2\nkey Enter\n" + kAddThing +
                               "key F2\nkey Enter\nkey Q\n",
               {"-pw", "MYLEVEL.WAD"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const WadImage saved(Path("MYLEVEL.WAD")), backup(Path("MYLEVEL.BAK"));
  ASSERT_EQ(Names(saved), Names(orig));
  ASSERT_EQ(Names(backup), Names(orig));
  const int things = orig.Find("THINGS");
  for (int i = 0; i < int(orig.dir.size()); i++) {
    if (i == things) continue;
    EXPECT_EQ(saved.Lump(i), orig.Lump(i)) << i << " " << orig.dir[size_t(i)].name;
    EXPECT_EQ(backup.Lump(i), orig.Lump(i)) << i << " " << orig.dir[size_t(i)].name;
  }
  EXPECT_EQ(saved.Lump(things).size(), 10u * 10);
  EXPECT_EQ(backup.Lump(things).size(), 10u * 9);
}

// A save over a file that exists but is not open: the file is kept as its
// backup first, and its other lumps are carried over: the level's group
// replaces the old one where it stood, or is added at the end.
TEST_F(FileSafety, SavingOverAFileThatIsNotOpenKeepsItAndItsLumps) {
  struct Case {
    const char *file;
    const char *level;  // of the file, before the save
  } cases[] = {{"MAP01.WAD", "MAP01"}, {"OTHER.WAD", "MAP02"}};
  for (const Case &c : cases) {
    WadBuilder wad;
    wad.Add("NOTES", Bytes{'k', 'e', 'e', 'p'});
    AddRoom(wad, c.level, 0x50);
    wad.Write(Path(c.file), "PWAD");
    const std::string kept = Keep(c.file);
    const WadImage orig(kept);
    auto r = Run("E 1\nQ\n", kAddThing + "key F2\ntype " + c.file + "\nkey Enter\nkey Q\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    EXPECT_TRUE(ReadBytes(Path(base + ".BAK")) == ReadBytes(kept)) << c.file;
    const WadImage saved(Path(c.file));
    std::vector<std::string> names = Names(orig);
    if (std::string(c.level) != "MAP01") {
      names.push_back("MAP01");
      names.insert(names.end(), kLevelLumps, kLevelLumps + 10);
    }
    EXPECT_EQ(Names(saved), names) << c.file;
    EXPECT_EQ(saved.Lump(saved.Find("NOTES")), orig.Lump(orig.Find("NOTES"))) << c.file;
    EXPECT_EQ(saved.LevelLump("MAP02", "THINGS"), orig.LevelLump("MAP02", "THINGS")) << c.file;
    EXPECT_EQ(saved.LevelLump("MAP01", "THINGS").size(), 10u * 9) << c.file;
    EXPECT_EQ(saved.LevelLump("MAP01", "NODES"), Bytes(28, 0x12)) << c.file;  // the main WAD's
  }

  // A file that could not be read back as a patch WAD (here its MAP02 group
  // is out of step with the main WAD's) is not carried over: the user is
  // told, the level replaces it alone, and the backup keeps it.
  WadBuilder room, odd;
  AddRoom(room, "MAP02", 0x60);
  std::swap(room.lumps[4], room.lumps[5]);
  odd.lumps = room.lumps;
  odd.Write(Path("ODD.WAD"), "PWAD");
  const Bytes before = ReadBytes(Path("ODD.WAD"));
  auto r = Run("E 1\nQ\n", kAddThing + "key F2\ntype ODD.WAD\nkey Enter\nkey Space\nkey Q\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(ReadBytes(Path("ODD.BAK")) == before);
  std::vector<std::string> names = {"MAP01"};
  names.insert(names.end(), kLevelLumps, kLevelLumps + 10);
  EXPECT_EQ(Names(WadImage(Path("ODD.WAD"))), names);
}

// The open patch WAD named by other spellings is the same file: each save
// keeps it as MYLEVEL.BAK.
TEST_F(FileSafety, EverySpellingOfTheOpenPatchWadGetsItsBackup) {
  fs::create_directory(Path("SUB"));
  fs::create_directory_symlink(dir_, Path("LINKDIR"));
  // An absolute path whose components the file-name box accepts (8.3 names).
  const std::string spellings[] = {"./MYLEVEL.WAD", "/proc/self/cwd/MYLEVEL.WAD", "SUB/../MYLEVEL.WAD",
                                   "LINKDIR/MYLEVEL.WAD", ".\\MYLEVEL.WAD", "mylevel.wad"};
  for (const std::string &name : spellings) {
    WadBuilder pwad;
    AddRoom(pwad, "MAP01", 0x30);
    pwad.Write(Path("MYLEVEL.WAD"), "PWAD");
    fs::remove(Path("MYLEVEL.BAK"));
    const Bytes before = ReadBytes(Path("MYLEVEL.WAD"));
    auto r = Run("E 1\nQ\n", kAddThing + "key F2\ntype " + name + "\nkey Enter\nkey Q\n",
                 {"-pw", "MYLEVEL.WAD"});
    ASSERT_EQ(r.status, 0) << name << r.out << r.err;
    EXPECT_TRUE(ReadBytes(Path("MYLEVEL.BAK")) == before) << name;
    EXPECT_EQ(ThingCount(Path("MYLEVEL.WAD")), 9u) << name;
  }
}

// A patch WAD opened through a symbolic link: the save goes to the file the
// link points to, with its backup beside it, and the link stays a link.
TEST_F(FileSafety, ASymlinkedPatchWadIsSavedThroughTheLink) {
  fs::create_directory(Path("REAL"));
  WadBuilder pwad;
  AddRoom(pwad, "MAP01", 0x30);
  pwad.Write(Path("REAL/P.WAD"), "PWAD");
  fs::create_symlink("REAL/P.WAD", Path("PLINK.WAD"));
  const Bytes before = ReadBytes(Path("REAL/P.WAD"));
  auto r = Run("E 1\nQ\n", kAddThing + "key F2\nkey Enter\nkey Q\n", {"-pw", "PLINK.WAD"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_TRUE(fs::is_symlink(Path("PLINK.WAD")));
  EXPECT_EQ(fs::read_symlink(Path("PLINK.WAD")), "REAL/P.WAD");
  EXPECT_EQ(ThingCount(Path("REAL/P.WAD")), 9u);
  EXPECT_TRUE(ReadBytes(Path("REAL/P.BAK")) == before);
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{"doom2.wad", "REAL", "PLINK.WAD"}));
}

// A main WAD whose MAP01 group lacks lumps or has them out of order, with a
// complete MAP02 after it: each save writes MAP01's own lumps, builds the
// missing REJECT and BLOCKMAP, and the program goes on with the file it
// wrote (a second save into it, then the prompt).
TEST_F(FileSafety, AShortOrDisorderedLevelGroupIsSavedFromItsOwnLumps) {
  struct Case {
    const char *what;
    std::vector<std::string> group;  // MAP01's lumps, in the main WAD's order
  } cases[] = {
      {"no REJECT", {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                     "SECTORS", "BLOCKMAP"}},
      {"no REJECT, no BLOCKMAP", {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                  "SSECTORS", "NODES", "SECTORS"}},
      {"out of order", {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "SEGS",
                        "SSECTORS", "NODES", "BLOCKMAP", "REJECT"}},
  };
  for (const Case &c : cases) {
    WadBuilder room;
    AddRoom(room, "MAP01", 0x10);
    WadBuilder iwad = MiniIwad({});
    iwad.Add("MAP01");
    for (const std::string &name : c.group)
      for (auto &lump : room.lumps)
        if (lump.first == name) iwad.Add(name, lump.second);
    AddRoom(iwad, "MAP02", 0x20);
    iwad.Write(Path("doom2.wad"), "IWAD");
    const WadImage main(Path("doom2.wad"));
    fs::remove(Path("OUT.WAD"));
    auto r = Run("E 1\nW\nQ\n", kAddThing + "key F2\ntype OUT.WAD\nkey Enter\n" + kAddThing +
                                    "key F2\nkey Enter\nkey Q\n");
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    EXPECT_NE(r.out.find("OUT.WAD"), std::string::npos) << c.what;
    const WadImage saved(Path("OUT.WAD"));
    std::vector<std::string> names = {"MAP01"};
    names.insert(names.end(), kLevelLumps, kLevelLumps + 10);
    ASSERT_EQ(Names(saved), names) << c.what;
    EXPECT_EQ(saved.LevelLump("MAP01", "THINGS").size(), 10u * 10) << c.what;
    for (const char *name : kLevelLumps) {
      if (std::string(name) == "THINGS") continue;
      bool present = main.Find(name, 1) < main.Find("MAP02");
      Bytes got = saved.LevelLump("MAP01", name);
      if (present) {
        EXPECT_EQ(got, main.LevelLump("MAP01", name)) << c.what << " " << name;
      }
    }
    if (main.Find("REJECT", 1) > main.Find("MAP02")) {
      EXPECT_EQ(saved.LevelLump("MAP01", "REJECT"), Bytes(1, 0)) << c.what;
    }
    if (main.Find("BLOCKMAP", 1) > main.Find("MAP02")) {
      // Origin (-64, -64), 4 columns and 4 rows for the room of 256 units.
      Bytes blockmap = saved.LevelLump("MAP01", "BLOCKMAP");
      ASSERT_GE(blockmap.size(), 8u) << c.what;
      EXPECT_EQ(GetS16(blockmap, 0), -64);
      EXPECT_EQ(GetS16(blockmap, 2), -64);
      EXPECT_EQ(Get16(blockmap, 4), 4);
      EXPECT_EQ(Get16(blockmap, 6), 4);
    }

    // F3 under MAP02: MAP01's own lumps, the missing ones built again.
    fs::remove(Path("AS.WAD"));
    fs::remove(Path("NEW.WAD"));
    r = Run("E 1\nB NEW.WAD\nQ\n", kAddThing + "key F3\ntype AS.WAD\nkey Enter\ntype MAP02\nkey Enter\nkey Q\n");
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    const WadImage as(Path("AS.WAD"));
    names[0] = "MAP02";
    ASSERT_EQ(Names(as), names) << c.what;
    for (const char *name : kLevelLumps)
      if (std::string(name) != "THINGS") {
        EXPECT_EQ(as.LevelLump("MAP02", name), saved.LevelLump("MAP01", name)) << c.what << name;
      }
    // The master directory holds each level once; MAP02 with its ten lumps.
    const WadImage built(Path("NEW.WAD"));
    for (const char *marker : {"MAP01", "MAP02"}) {
      int at = built.Find(marker);
      ASSERT_GE(at, 0) << c.what << marker;
      EXPECT_EQ(built.Find(marker, at + 1), -1) << c.what << marker;
    }
    for (int i = 0, at = built.Find("MAP02"); i < 10; i++)
      EXPECT_EQ(built.dir[size_t(at + 1 + i)].name, kLevelLumps[i]) << c.what;
  }
}

// A patch WAD that changed on disk and is read again: the master directory
// keeps no entry that the file's new directory does not list, so a build
// reads nothing from the old offsets.
TEST_F(FileSafety, ReadingAChangedPatchWadAgainDropsWhatItNoLongerHolds) {
  WadBuilder before;
  AddRoom(before, "MAP02", 0x30);
  AddRoom(before, "MAP01", 0x40);
  before.Write(Path("A.WAD"), "PWAD");
  WadBuilder after;
  AddRoom(after, "MAP01", 0x50);
  // One run, with A.WAD replaced while the prompt waits for its next line.
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    int out = open((io_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("VEK2_VIDEO", "headless", 1);
    execl(VEK2_BINARY, VEK2_BINARY, "+reminder1", "-pw", "A.WAD", nullptr);
    _exit(127);
  }
  close(in[0]);
  ASSERT_EQ(write(in[1], "W\n", 2), 2);
  // Start-up has read A.WAD once the prompt has answered W.
  for (int i = 0; i < 5000 && ReadFile(io_ + "/stdout.txt").find("A.WAD ") == std::string::npos; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  after.Write(Path("A.WAD.new"), "PWAD");
  fs::rename(Path("A.WAD.new"), Path("A.WAD"));
  const std::string rest = "R A.WAD\nB NEW.WAD\nQ\n";
  ASSERT_EQ(write(in[1], rest.data(), rest.size()), ssize_t(rest.size()));
  close(in[1]);
  ASSERT_EQ(WaitFor(pid, std::chrono::seconds(60)), 0) << ReadFile(io_ + "/stdout.txt");

  const WadImage built(Path("NEW.WAD")), now(Path("A.WAD")), main(Path("doom2.wad"));
  EXPECT_EQ(built.Find("MAP02"), -1) << ReadFile(io_ + "/stdout.txt");
  for (const char *name : kLevelLumps)
    EXPECT_EQ(built.LevelLump("MAP01", name), now.LevelLump("MAP01", name)) << name;
  for (const char *name : {"PLAYPAL", "SLIME01"})
    EXPECT_EQ(built.Lump(built.Find(name)), main.Lump(main.Find(name))) << name;
}

// ---- A full file system -------------------------------------------------------

// Mounts a small tmpfs at path in a mount namespace of this process's own,
// or says why it cannot.
std::string MountSmallTmpfs(const std::string &path, const char *size) {
  static bool unshared = false;
  if (!unshared) {
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + strerror(errno);
    unshared = true;
  }
  std::string options = std::string("size=") + size;
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("no tmpfs: ") + strerror(errno);
  return "";
}

// Fills the file system of dir until no byte more fits.
void FillUp(const std::string &dir) {
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<char> block(4096, 'f');
  for (size_t piece = block.size(); piece > 0;) {
    ssize_t n = write(fd, block.data(), piece);
    if (n < 0 && errno == ENOSPC) piece /= 2;
  }
  close(fd);
}

// Each prompt output into an existing file on a full file system ends with
// the write error, and the old file is untouched, with nothing beside it.
TEST_F(FileSafety, PromptOutputsOnAFullDiskLeaveTheOldFiles) {
  const std::string full = Path("FULL");
  fs::create_directory(full);
  std::string why = MountSmallTmpfs(full, "256k");
  if (!why.empty()) GTEST_SKIP() << "a full file system cannot be made here: " << why;
  struct Umount {
    std::string path;
    ~Umount() { umount2(path.c_str(), MNT_DETACH); }
  } umountAtEnd{full};

  WadBuilder().Add("LUMP1", Bytes(3000, 1)).Write(Path("P1.WAD"), "PWAD");
  WadBuilder().Add("LUMP2", Bytes(3000, 2)).Write(Path("P2.WAD"), "PWAD");
  WriteFile(Path("RAW.BIN"), std::string(5000, 'r'));
  const std::set<std::string> outputs = {"OUT.WAD", "OUT.RAW", "OUT.TXT", "LUMPX.WAD"};
  for (const std::string &name : outputs) WriteFile(full + "/" + name, "precious " + name);
  FillUp(full);
  const std::set<std::string> listing = Listing(full);

  const std::string src = dir_;
  const std::string commands[] = {
      "B OUT.WAD", "G OUT.WAD", "S PLAYPAL OUT.WAD", "X PLAYPAL OUT.RAW",
      "I " + src + "/RAW.BIN LUMPX", "M OUT.TXT", "L " + src + "/P1.WAD OUT.TXT",
      "D PLAYPAL OUT.TXT"};
  for (const std::string &command : commands) {
    RunResult r = RunVek2(full, {"+reminder1", "-w", src + "/doom2.wad", "-pw", src + "/P1.WAD",
                                 "-pw", src + "/P2.WAD"},
                          command + "\nQ\n", {{"VEK2_VIDEO", "headless"}});
    EXPECT_EQ(r.status, 5) << command << r.out;
    EXPECT_NE(r.out.find("error writing to file"), std::string::npos) << command << r.out;
    for (const std::string &name : outputs)
      EXPECT_TRUE(ReadFile(full + "/" + name) == "precious " + name) << command << " " << name;
    EXPECT_EQ(Listing(full), listing) << command;
  }
}

// ---- Kills --------------------------------------------------------------------

// A copy of freedoom2.wad's MAP01 and MAP02 as a patch WAD.
void WriteFreedoomPatch(const std::string &path) {
  WadImage fd(Freedoom2());
  WadBuilder pwad;
  for (const char *marker : {"MAP01", "MAP02"}) {
    pwad.Add(marker);
    for (const char *name : kLevelLumps) pwad.Add(name, fd.LevelLump(marker, name));
  }
  pwad.Write(path, "PWAD");
}

// A save of freedoom2's MAP01 with a change of geometry (nodes rebuilt),
// killed at moments spread over the run: the old file is whole or the new
// one complete, the backup is the old file or absent, and nothing else is
// left in the directory or among the temporary files, also when the level is
// being swapped out under a heap limit.
TEST_F(FileSafety, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse) {
  if (!FileExists(Freedoom2())) GTEST_SKIP() << "no freedoom2.wad";
  fs::remove(Path("doom2.wad"));
  const std::string tmp = io_ + "/tmp";
  fs::create_directory(tmp);
  WriteFreedoomPatch(Path("MYLEVEL.WAD"));
  const Bytes old = ReadBytes(Path("MYLEVEL.WAD"));
  const WadImage oldImage(Path("MYLEVEL.WAD"));
  WriteFile(io_ + "/script.txt", "nomouse\nkey v\nkey Ins\nkey F2\nkey Enter\nkey Q\n");
  const std::vector<std::string> args = {"+reminder1", "-e", "-w", Freedoom2(), "-pw",
                                         "MYLEVEL.WAD"};

  // 500000 bytes of heap: the level's arrays go to swap files on the way.
  for (const char *heap : {"", "500000"}) {
    WriteFile(Path("MYLEVEL.WAD"), std::string(old.begin(), old.end()));
    fs::remove(Path("MYLEVEL.BAK"));
    std::map<std::string, std::string> env = {{"VEK2_VIDEO", "headless"},
                                              {"VEK2_INPUT", io_ + "/script.txt"},
                                              {"TMPDIR", tmp}};
    if (*heap) env["VEK2_HEAP_LIMIT"] = heap;
    // A whole run first, for its length. It removes the hidden file that a
    // kill of another save left, not one of a program still running.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    const std::string stale = ".vek2save." + std::to_string(ended) + ".0.1";
    const std::string running = ".vek2save." + std::to_string(getpid()) + ".0.1";
    WriteFile(Path(stale), "stale");
    WriteFile(Path(running), "running");
    auto start = std::chrono::steady_clock::now();
    pid_t pid = Spawn(dir_, io_, args, "E 1\nQ\n", env);
    ASSERT_EQ(WaitFor(pid, std::chrono::seconds(120)), 0) << ReadFile(io_ + "/stdout.txt");
    auto length = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(FileExists(Path(stale)));
    EXPECT_TRUE(FileExists(Path(running)));
    fs::remove(Path(running));
    ASSERT_TRUE(ReadBytes(Path("MYLEVEL.BAK")) == old);
    const WadImage whole(Path("MYLEVEL.WAD"));
    ASSERT_EQ(Names(whole), Names(oldImage));
    for (const std::string &fault : savecheck::CheckLevel(whole, "MAP01")) ADD_FAILURE() << fault;
    const Bytes saved = ReadBytes(Path("MYLEVEL.WAD"));

    const int kills = 12;
    for (int k = 1; k <= kills; k++) {
      WriteFile(Path("MYLEVEL.WAD"), std::string(old.begin(), old.end()));
      fs::remove(Path("MYLEVEL.BAK"));
      pid = Spawn(dir_, io_, args, "E 1\nQ\n", env);
      std::this_thread::sleep_for(length * k / (kills + 1));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      const std::string at = std::string(heap) + " kill " + std::to_string(k);
      std::set<std::string> left = Listing(dir_);
      left.erase("MYLEVEL.BAK");
      Bytes now = ReadBytes(Path("MYLEVEL.WAD"));
      EXPECT_TRUE(now == old || now == saved) << at;
      // Killed in the instant between naming the new file and moving it
      // into place: the old file stands and the new one is complete under
      // its hidden name, which the next save removes.
      std::string hidden;
      for (const std::string &name : left)
        if (name.rfind(".vek2save." + std::to_string(pid) + ".", 0) == 0) hidden = name;
      if (!hidden.empty()) {
        EXPECT_TRUE(now == old) << at;
        EXPECT_TRUE(ReadBytes(Path(hidden)) == saved) << at;
        left.erase(hidden);
        pid_t next = Spawn(dir_, io_, args, "E 1\nQ\n", env);
        ASSERT_EQ(WaitFor(next, std::chrono::seconds(120)), 0) << ReadFile(io_ + "/stdout.txt");
        EXPECT_FALSE(FileExists(Path(hidden))) << at;
      }
      EXPECT_EQ(left, std::set<std::string>{"MYLEVEL.WAD"}) << at;
      if (FileExists(Path("MYLEVEL.BAK"))) {
        EXPECT_TRUE(ReadBytes(Path("MYLEVEL.BAK")) == old) << at;
      }
      EXPECT_EQ(Listing(tmp), std::set<std::string>{}) << at;
    }
  }
}

// ---- No display ---------------------------------------------------------------

// Without a display, E, C and V end at once with the graphics error.
TEST_F(FileSafety, GraphicsWithoutADisplayFailAtOnce) {
  for (const char *command : {"E 1", "C 2", "V"}) {
    pid_t pid = Spawn(dir_, io_, {"+reminder1"}, std::string(command) + "\nQ\n", {},
                      {"DISPLAY", "WAYLAND_DISPLAY", "VEK2_VIDEO", "SDL_VIDEODRIVER"});
    EXPECT_EQ(WaitFor(pid, std::chrono::seconds(20)), 5) << command;
    std::string out = ReadFile(io_ + "/stdout.txt");
    EXPECT_NE(out.find("Program Error: *** graphics error: "), std::string::npos) << command << out;
  }
}

// SDL is loaded when the graphics are first wanted, not for the prompt: a
// run of prompt commands never maps it, E loads it (and, without a display,
// ends with the graphics error).
TEST_F(FileSafety, SdlIsLoadedOnlyWhenGraphicsAreWanted) {
  for (const char *command : {"L", "E 1"}) {
    pid_t pid = Spawn(dir_, io_, {"+reminder1"}, std::string(command) + "\nQ\n",
                      {{"LD_DEBUG", "files"}},
                      {"DISPLAY", "WAYLAND_DISPLAY", "VEK2_VIDEO", "SDL_VIDEODRIVER"});
    WaitFor(pid, std::chrono::seconds(20));
    std::string out = ReadFile(io_ + "/stdout.txt");
    bool loaded = out.find("file=libSDL2") != std::string::npos;
    EXPECT_EQ(loaded, std::string(command) == "E 1") << command << out.substr(0, 2000);
  }
}

}  // namespace
