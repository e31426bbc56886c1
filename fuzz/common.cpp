/*
 * Gives the fuzz targets a scratch directory for the process, writes each input into it, and runs
 * one input's body so that a fatal program error ends that body by an exception instead of ending
 * the process. Init must come first: it installs the error hook, creates the directory that
 * WriteInput and Dir use, and arranges for its removal at exit. Run marks the program heap before
 * the body. After the body ends, normally or through an error, it resets the level, WAD and BSP
 * globals and frees every heap block allocated since the mark.
 */
#include "fuzz/common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "level/levels.h"
#include "level/nodes.h"
#include "platform/heap.h"
#include "shell/vek2.h"
#include "wad/wads.h"

namespace fuzz {
namespace {

// Thrown by OnProgError and caught only in Run, so a fatal error unwinds to Run instead of ending
// the process.
struct Fatal {};

std::string scratch;
std::string lastError;

void OnProgError(const char *message) {
  lastError = message;
  throw Fatal{};
}

void RemoveScratch() {
  std::string cmd = "rm -rf '" + scratch + "'";
  if (!scratch.empty() && std::system(cmd.c_str()) != 0) return;
}

// Everything ProgError itself would release, then the globals that point
// into what was released.
void Release() {
  ForgetLevelData();
  ForgetWTextureNames();
  ForgetFTextureNames();
  CloseWadFiles();
  DeleteTemporaryFiles();
  Level = nullptr;
  Segs = LastSeg = nullptr;
  SSectors = LastSSector = nullptr;
  Nodes = nullptr;
  NumSegs = NumSSectors = NumNodes = 0;
  MadeChanges = MadeMapChanges = 0;
  convflag = 0;
  buildlev = 0;
}

}  // namespace

void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  Quiet = Quieter = 1;
  Expert = 1;
  Reminder = 0;
  ProgErrorHook = OnProgError;
  SetNodesThreads(1, 0);
  // The input goes to a file for every run: on a disk, writing it costs more
  // than most of the runs themselves, so a memory file system comes first.
  const char *base = std::getenv("VEK2_FUZZ_TMPDIR");
  // The environment variable comes first, then /dev/shm when it is writable and searchable, then
  // TMPDIR. An unset or empty result falls to /tmp on the next line.
  if (!base || !*base) base = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vek2fuzz.XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  scratch = buf.data();
  std::atexit(RemoveScratch);
  const char *verbose = std::getenv("VEK2_FUZZ_VERBOSE");
  if (!verbose || std::strcmp(verbose, "1") != 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      std::fflush(stdout);
      dup2(null, 1);
      close(null);
    }
  }
}

const std::string &Dir() { return scratch; }

std::string WriteInput(const char *name, const uint8_t *data, size_t size) {
  std::string path = scratch + "/" + name;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

bool Run(const std::function<void()> &body) {
  uint64_t mark = HeapSerial();
  bool ok = true;
  try {
    body();
  } catch (const Fatal &) {
    ok = false;
  }
  // Runs on both outcomes, so the next input starts from globals at rest.
  Release();
  HeapFreeSince(mark);
  return ok;
}

const std::string &LastError() { return lastError; }

void Split(const uint8_t *data, size_t size, const std::string &separator, std::string *first,
           std::string *second) {
  std::string all(reinterpret_cast<const char *>(data), size);
  size_t at = all.find(separator);
  if (at == std::string::npos) {
    *first = all;
    second->clear();
  } else {
    *first = all.substr(0, at);
    *second = all.substr(at + separator.size());
  }
}

}  // namespace fuzz
