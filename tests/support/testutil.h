// Helpers shared by the tests: scratch directories, WAD files built from
// lumps, running the real binary, and the location of freedoom2.wad.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testutil {

using Bytes = std::vector<uint8_t>;

// A fresh, empty directory for one test, under the build tree's testtmp
// folder (or TMPDIR). It is removed when the test ends, or for one made in a
// suite's set-up when the suite ends, unless that failed: then it stays for
// a look.
std::string MakeTempDir(const std::string &tag);
// The number of directories made so far in this test, and the removal of
// those made after the first that many: for a child process that passed,
// which has no test end of its own.
size_t TempDirsMade();
void RemoveTempDirsFrom(size_t first);

// Little-endian encoders for building lumps.
void Put16(Bytes &b, int v);
void Put32(Bytes &b, int64_t v);
void PutName(Bytes &b, const std::string &name);  // 8 bytes, NUL-padded
uint16_t Get16(const Bytes &b, size_t off);
int16_t GetS16(const Bytes &b, size_t off);  // the same field, signed
uint32_t Get32(const Bytes &b, size_t off);

// Builds a WAD file from named lumps, written in the order added: header,
// lumps back to back from offset 12, then the directory.
struct WadBuilder {
  std::vector<std::pair<std::string, Bytes>> lumps;
  WadBuilder &Add(const std::string &name, Bytes data = {});
  Bytes Build(const char *kind) const;
  void Write(const std::string &path, const char *kind) const;
};

// The ten lump names of a level group, in the game's order.
extern const char *const kLevelLumps[10];
// The marker of level map (1 to 32): MAP01 ... MAP32.
std::string MapName(int map);

// A minimal Doom II main WAD: PLAYPAL, SLIME01 and the given levels (each an
// empty group of ten lumps unless filled later by the caller).
WadBuilder MiniIwad(const std::vector<std::string> &levels = {"MAP01"});

std::string ReadFile(const std::string &path);
Bytes ReadBytes(const std::string &path);
void WriteFile(const std::string &path, const std::string &data);
bool FileExists(const std::string &path);

// The files in folder dir that this process holds open but that have no name
// on disk (swap files): the /proc/self/fd paths they are reached through.
std::vector<std::string> OpenUnnamedFiles(const std::string &dir);

struct RunResult {
  int status = -1;   // exit status, or -1 if the process did not exit normally
  std::string out;   // standard output
  std::string err;   // standard error
};

// Runs the vek2 binary in dir with the arguments, standard input fed from
// input, and the extra environment variables set (others inherited).
RunResult RunVek2(const std::string &dir, const std::vector<std::string> &args,
                  const std::string &input = "",
                  const std::map<std::string, std::string> &env = {});

// Path of freedoom2.wad (FREEDOOM2 in the environment, or Debian's place).
std::string Freedoom2();

}  // namespace testutil
