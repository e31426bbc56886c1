// Recovery through the real binary: a fatal error or a stop signal while a
// changed level is edited leaves a recovery file beside the level's file,
// which the next E of that level offers back; the user's files stay intact
// and no temporary file is left.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/savecheck.h"
#include "tests/support/testutil.h"

using namespace testutil;
using savecheck::WadImage;

namespace {

std::string Jump(int n) { return "key J\ntype " + std::to_string(n) + "\nkey Enter\n"; }

// Files of the directory other than the ones the test put there.
std::vector<std::string> Leftovers(const std::string &dir) {
  std::vector<std::string> names;
  DIR *d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent *e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != ".." && n != "script.txt" && n != "in.txt" && n != "out.txt" &&
        n != "MAP12.RCV" && n != "MAP12.WAD" && n != "MAP01.RCV" && n != "MAP01.WAD" &&
        n != "ready.png")
      names.push_back(n);
  }
  closedir(d);
  return names;
}

size_t LumpSize(const std::string &path, const std::string &marker, const std::string &lump) {
  return WadImage(path).LevelLump(marker, lump).size();
}

class RecoveryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ReadBytes(Freedoom2()).empty()) GTEST_SKIP() << "freedoom2.wad is not installed";
    dir_ = MakeTempDir("recovery");
  }
  RunResult Run(const std::string &keys, const std::string &level = "1") {
    WriteFile(dir_ + "/script.txt", "nomouse\n" + keys);
    return RunVek2(dir_, {"+reminder1", "-w", Freedoom2()}, "E " + level + "\nQ\n",
                   {{"VEK2_VIDEO", "headless"}, {"VEK2_INPUT", dir_ + "/script.txt"}});
  }
  // Starts the editor on MAP12 with the keys, then more keys, then a long
  // idle spell; once the first keys have been taken (a snapshot of the
  // screen after them appears) and the delay has passed, sends the signal,
  // and returns the exit status (-signal when the signal ended it unhandled).
  int RunAndSignal(const std::string &keys, const std::string &more, int sig,
                   std::chrono::milliseconds delay) {
    WriteFile(dir_ + "/script.txt",
              "nomouse\n" + keys + "snap ready.png\n" + more + "idle 2000000000\n");
    WriteFile(dir_ + "/in.txt", "E 12\nQ\n");
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      const int in = open("in.txt", O_RDONLY),
                out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      setenv("VEK2_VIDEO", "headless", 1);
      setenv("VEK2_INPUT", "script.txt", 1);
      const std::string main = Freedoom2();
      execl(VEK2_BINARY, VEK2_BINARY, "+reminder1", "-w", main.c_str(),
            static_cast<char *>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 2000 && !FileExists(dir_ + "/ready.png"); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(delay);
    kill(pid, sig);
    int status = 0;
    for (int i = 0; i < 600; i++) {
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end after signal " << sig;
    return -1;
  }
  std::string dir_;
};

TEST_F(RecoveryRun, AFatalErrorKeepsTheEditsWhichTheNextEditOffers) {
  const std::string lines = "key L\n" + Jump(10) + "key Del\nkey y\n";
  // The script running out is a fatal error.
  ASSERT_EQ(Run(lines).status, 5);
  ASSERT_TRUE(FileExists(dir_ + "/MAP01.RCV"));
  const size_t before = WadImage(Freedoom2()).LevelLump("MAP01", "LINEDEFS").size();
  EXPECT_EQ(LumpSize(dir_ + "/MAP01.RCV", "MAP01", "LINEDEFS"), before - 14);
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});

  // No keeps the file and the level as read; Q leaves without a question.
  ASSERT_EQ(Run("key n\nkey Q\n").status, 0);
  EXPECT_TRUE(FileExists(dir_ + "/MAP01.RCV"));
  EXPECT_FALSE(FileExists(dir_ + "/MAP01.WAD"));

  // Yes continues from it, as a changed level: Q saves it (rebuilding the
  // nodes), and the save removes the recovery file.
  const RunResult r = Run("key y\nkey Q\nkey Enter\nkey y\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(FileExists(dir_ + "/MAP01.RCV"));
  EXPECT_EQ(LumpSize(dir_ + "/MAP01.WAD", "MAP01", "LINEDEFS"), before - 14);
  for (const std::string &fault : savecheck::CheckLevel(WadImage(dir_ + "/MAP01.WAD"), "MAP01"))
    ADD_FAILURE() << fault;
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
}

TEST_F(RecoveryRun, UndoingTheRecoveryGivesTheLevelAsRead) {
  ASSERT_EQ(Run(Jump(20) + "key Del\n").status, 5);
  ASSERT_TRUE(FileExists(dir_ + "/MAP01.RCV"));
  // After the undo nothing is changed: Q leaves at once, and the file of the
  // earlier session goes with the session that took it.
  ASSERT_EQ(Run("key y\nkey Ctrl+Z\nkey Q\n").status, 0);
  EXPECT_FALSE(FileExists(dir_ + "/MAP01.WAD"));
  EXPECT_FALSE(FileExists(dir_ + "/MAP01.RCV"));
}

// Each stop signal at a random moment of editing MAP12, and of saving it.
TEST_F(RecoveryRun, StopSignalsWhileEditingAndSavingMap12) {
  const size_t before = WadImage(Freedoom2()).LevelLump("MAP12", "THINGS").size();
  const Bytes mainBefore = ReadBytes(Freedoom2());
  std::mt19937 rng(12);
  const std::string edit = Jump(20) + "key Del\n";
  int written = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // Saving MAP12 (the nodes rebuilt) takes some tens of milliseconds: the
    // moments of the saves spread over it and beyond.
    for (bool saving : {false, true, true}) {
      SCOPED_TRACE(std::to_string(sig) + (saving ? " while saving" : " while editing"));
      dir_ = MakeTempDir("recovery-signal");
      const auto delay = std::chrono::milliseconds(rng() % (saving ? 120 : 300));
      const int status =
          RunAndSignal(edit, saving ? "key F2\nkey n\nkey Enter\nkey y\n" : "", sig, delay);
      EXPECT_EQ(status, 5) << ReadFile(dir_ + "/out.txt");
      EXPECT_NE(ReadFile(dir_ + "/out.txt").find("stopped by signal"), std::string::npos);
      if (FileExists(dir_ + "/MAP12.RCV")) {
        written++;
        EXPECT_EQ(LumpSize(dir_ + "/MAP12.RCV", "MAP12", "THINGS"), before - 10);
      } else {
        EXPECT_TRUE(saving) << "the edit is kept";
      }
      if (FileExists(dir_ + "/MAP12.WAD")) {
        // A save is whole or not there at all.
        for (const std::string &fault :
             savecheck::CheckLevel(WadImage(dir_ + "/MAP12.WAD"), "MAP12"))
          ADD_FAILURE() << fault;
        EXPECT_FALSE(FileExists(dir_ + "/MAP12.RCV")) << "nothing unsaved after the save";
      }
      EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
    }
  }
  EXPECT_GE(written, 3) << "every signal while editing writes the recovery file";
  EXPECT_EQ(ReadBytes(Freedoom2()), mainBefore);
}

// Autosave after 50 steps: a kill that nothing can catch finds the level of
// the 50th step in the recovery file, and the one after it not yet.
TEST_F(RecoveryRun, FiftyStepsAreAutosaved) {
  const size_t before = WadImage(Freedoom2()).LevelLump("MAP12", "THINGS").size();
  std::string keys;
  for (int i = 0; i < 51; i++) keys += "key Ins\n";
  EXPECT_EQ(RunAndSignal(keys, "", SIGKILL, std::chrono::milliseconds(0)), -SIGKILL);
  ASSERT_TRUE(FileExists(dir_ + "/MAP12.RCV"));
  EXPECT_EQ(LumpSize(dir_ + "/MAP12.RCV", "MAP12", "THINGS"), before + 50 * 10);
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{});
}

}  // namespace
