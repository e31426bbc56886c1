/*
 * Encoders and decoders for little-endian WAD fields, a WAD writer, file helpers, and a runner
 * that starts the vek2 binary with piped standard streams. WadBuilder collects named lumps and
 * lays them out only when Build is called; Write builds and saves in one step. RunVek2 forks and
 * execs VEK2_BINARY in the given folder, feeds standard input while two threads drain output and
 * error, and then waits for the exit status.
 */
#include "tests/support/testutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace testutil {

namespace fs = std::filesystem;

// Low byte first: 0x1234 gives 34 12. Only the low 16 bits are kept, so -1 writes FF FF.
void Put16(Bytes &b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}

void Put32(Bytes &b, int64_t v) {
  // Keeps only the low 32 bits of v, least significant byte first.
  for (int i = 0; i < 4; i++) b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void PutName(Bytes &b, const std::string &name) {
  for (size_t i = 0; i < 8; i++) b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

// at throws std::out_of_range when the field runs past the end of the data.
uint16_t Get16(const Bytes &b, size_t off) { return uint16_t(b.at(off) | (b.at(off + 1) << 8)); }

// The same two bytes taken as signed, so 0xFFFF reads as -1.
int16_t GetS16(const Bytes &b, size_t off) { return int16_t(Get16(b, off)); }

uint32_t Get32(const Bytes &b, size_t off) {
  return uint32_t(b.at(off)) | uint32_t(b.at(off + 1)) << 8 | uint32_t(b.at(off + 2)) << 16 |
         uint32_t(b.at(off + 3)) << 24;
}

WadBuilder &WadBuilder::Add(const std::string &name, Bytes data) {
  lumps.emplace_back(name, std::move(data));
  return *this;
}

Bytes WadBuilder::Build(const char *kind) const {
  // kind must point to at least four bytes; exactly four are copied.
  Bytes out(kind, kind + 4);
  size_t dataSize = 0;
  for (auto &l : lumps) dataSize += l.second.size();
  Put32(out, int64_t(lumps.size()));
  // The directory follows all the lump data: with lumps of 3 and 5 bytes it starts at 20, and the
  // lumps start at 12 and 15.
  Put32(out, int64_t(12 + dataSize));
  for (auto &l : lumps) out.insert(out.end(), l.second.begin(), l.second.end());
  int64_t pos = 12;
  for (auto &l : lumps) {
    // An empty lump is given start 0, but its bytes still take no space, so pos stays correct.
    Put32(out, l.second.empty() ? 0 : pos);
    Put32(out, int64_t(l.second.size()));
    PutName(out, l.first);
    pos += int64_t(l.second.size());
  }
  return out;
}

void WadBuilder::Write(const std::string &path, const char *kind) const {
  Bytes b = Build(kind);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
  // The stream state is checked only after the write, so both a failed open and a failed write
  // throw here.
  if (!f) throw std::runtime_error("cannot write " + path);
}

const char *const kLevelLumps[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                     "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};

// Numbers below 10 are padded to two digits: 5 gives MAP05 and 12 gives MAP12.
std::string MapName(int map) { return (map < 10 ? "MAP0" : "MAP") + std::to_string(map); }

WadBuilder MiniIwad(const std::vector<std::string> &levels) {
  WadBuilder w;
  Bytes pal;
  for (int p = 0; p < 14; p++)
    for (int i = 0; i < 256; i++) {
      pal.push_back(uint8_t(i));
      pal.push_back(uint8_t(255 - i));
      pal.push_back(uint8_t(p * 16));
    }
  w.Add("PLAYPAL", pal);
  for (auto &lev : levels) {
    // Each level is its marker followed by ten empty lumps in the order of kLevelLumps.
    w.Add(lev);
    for (auto *name : kLevelLumps) w.Add(name);
  }
  w.Add("SLIME01", Bytes(4096, 7));
  return w;
}

std::string ReadFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

Bytes ReadBytes(const std::string &path) {
  std::string s = ReadFile(path);
  return Bytes(s.begin(), s.end());
}

void WriteFile(const std::string &path, const std::string &data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

bool FileExists(const std::string &path) { return fs::exists(path); }

static void ReadAll(int fd, std::string *out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // Interrupted reads are retried. End of file or an error ends the loop, and the descriptor is
    // closed in either case.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out->append(buf, size_t(n));
  }
  close(fd);
}

RunResult RunVek2(const std::string &dir, const std::vector<std::string> &args,
                  const std::string &input, const std::map<std::string, std::string> &env) {
  // SIGPIPE is ignored so that writing to a child that has already exited makes write fail instead
  // of ending the test process.
  signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // All six pipe ends are closed in the child after dup2, so that when the parent closes its
    // input end, the child sees end of file.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    // Exit code 127 reports a failed chdir, like a failed exec, as status 127.
    if (chdir(dir.c_str()) != 0) _exit(127);
    alarm(300);  // a run that hangs is killed rather than stalling the suite
    // The variables are set before exec, so the child gets them along with the rest of the
    // inherited environment.
    for (auto &kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(VEK2_BINARY));
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(VEK2_BINARY, argv.data());
    _exit(127);
  }
  // The parent closes the child's ends; otherwise the reader threads would never see end of file.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult r;
  // Output and error are drained on their own threads while input is written, so a child that
  // fills a pipe cannot block against the parent's write.
  std::thread outReader(ReadAll, outPipe[0], &r.out);
  std::thread errReader(ReadAll, errPipe[0], &r.err);
  size_t done = 0;
  while (done < input.size()) {
    ssize_t n = write(inPipe[1], input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // Closing the input end gives the child end of file on standard input.
  close(inPipe[1]);
  outReader.join();
  errReader.join();
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal, including the alarm after 300 seconds, reports -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> OpenUnnamedFiles(const std::string &dir) {
  const std::string deleted = " (deleted)", prefix = dir + "/";
  std::vector<std::string> files;
  // Each /proc/self/fd link is read. A match targets a path that starts with dir/ and ends with "
  // (deleted)".
  for (auto &e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (ec || target.rfind(prefix, 0) != 0 || target.size() < deleted.size() ||
        target.compare(target.size() - deleted.size(), deleted.size(), deleted) != 0)
      continue;
    // A further slash after dir/ means the file lies in a sub-folder, so it is skipped.
    if (target.find('/', prefix.size()) != std::string::npos) continue;
    files.push_back(e.path().string());
  }
  return files;
}

std::string Freedoom2() {
  const char *p = std::getenv("FREEDOOM2");
  // FREEDOOM2 in the environment overrides the fixed path.
  return p ? p : "/usr/share/games/doom/freedoom2.wad";
}

}  // namespace testutil
