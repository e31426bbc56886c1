#include "platform/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

// Hidden files being written where the file system has no unnamed files:
// removed should the program end before they are complete.
std::vector<std::string> Pending;

void RemovePending() {
  for (const std::string &name : Pending) unlink(name.c_str());
  Pending.clear();
}

// Targets that are no regular files (a device, a pipe) are written in place:
// there is no file to replace, and one must never take their place.
std::vector<FILE *> Direct;

bool TakeDirect(FILE *file) {
  for (size_t i = 0; i < Direct.size(); i++)
    if (Direct[i] == file) {
      Direct.erase(Direct.begin() + long(i));
      return true;
    }
  return false;
}

void Forget(const std::string &name) {
  for (size_t i = 0; i < Pending.size(); i++)
    if (Pending[i] == name) {
      Pending.erase(Pending.begin() + long(i));
      return;
    }
}

std::string DirectoryOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An unnamed file is given its name through /proc, which is how a process
// without special rights may link one.
bool CanLinkUnnamed() { return access("/proc/self/fd", X_OK) == 0; }

int LinkUnnamed(int fd, const std::string &name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

// The start of every hidden name the program gives a file being written: the
// removal of stale ones below looks for it.
constexpr char kHiddenPrefix[] = ".vek2save.";

// A hidden name beside path that nothing has yet.
std::string HiddenName(const std::string &dir, int attempt) {
  char tail[64];
  std::snprintf(tail, sizeof tail, "%s%ld.%d.%d", kHiddenPrefix, long(getpid()), attempt,
                rand() & 0xFFFF);
  return dir + tail;
}

// A kill in the instant between naming a complete new file and moving it
// over the target leaves it under its hidden name, which holds the process
// number. Such files of processes that have ended are removed by the next
// replacement in the same directory; those of running programs are theirs.
void RemoveStaleHiddenFiles(const std::string &dir) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const size_t prefixLength = sizeof kHiddenPrefix - 1;
  while (struct dirent *e = readdir(d)) {
    if (std::strncmp(e->d_name, kHiddenPrefix, prefixLength) != 0) continue;
    char *end;
    errno = 0;
    long pid = std::strtol(e->d_name + prefixLength, &end, 10);
    if (errno != 0 || end == e->d_name + prefixLength || *end != '.' || pid <= 0 ||
        pid > INT_MAX || pid == long(getpid()))
      continue;
    if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::string name = dir + e->d_name;
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
      unlink(name.c_str());
  }
  closedir(d);
}

}  // namespace

std::string FinalFileName(const char *target) {
  std::string path = ResolveFileName(target);
  for (int depth = 0; depth < 40; depth++) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) break;
    std::string link(buf.data(), size_t(n));
    path = link[0] == '/' ? link : DirectoryOf(path) + link;
  }
  return path;
}

FILE *CreateFileBeside(const char *target, std::string *tempName) {
  static bool cleanupSet = false;
  if (!cleanupSet) {
    std::atexit(RemovePending);
    cleanupSet = true;
  }
  std::string path = FinalFileName(target);
  struct stat st;
  tempName->clear();
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f) Direct.push_back(f);
    return f;
  }
  std::string dir = DirectoryOf(path);
  int fd = -1;
#ifdef O_TMPFILE
  if (CanLinkUnnamed()) fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string pattern = dir + kHiddenPrefix + "XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    *tempName = pattern;
    Pending.push_back(pattern);
  }
  FILE *f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    if (!tempName->empty()) {
      unlink(tempName->c_str());
      Forget(*tempName);
    }
    return nullptr;
  }
  return f;
}

int ReplaceFileWith(FILE *file, const std::string &tempName, const char *target) {
  if (TakeDirect(file)) return std::fclose(file) == 0 ? 0 : -1;
  std::string path = FinalFileName(target);
  int fd = fileno(file);
  struct stat st;
  mode_t mode;
  bool exists = stat(path.c_str(), &st) == 0;
  // A file that takes another's place is on the disk before it does, so that
  // a crash of the machine leaves the old file or the whole new one; a new
  // name replaces nothing and is left to the system's own writing.
  bool ok = fflush(file) == 0 && (!exists || fsync(fd) == 0);
  if (exists) {
    mode = st.st_mode & 07777;
    // The owner stays where the program may keep it (running as root).
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (ok) ok = fchmod(fd, mode) == 0;
  if (tempName.empty()) {
    // The unnamed file gets its name: the target's own when there is none
    // yet, else a hidden one that is at once moved over the target.
    if (ok && (exists || LinkUnnamed(fd, path) != 0)) {
      std::string hidden;
      ok = false;
      for (int attempt = 0; attempt < 100 && !ok; attempt++) {
        hidden = HiddenName(DirectoryOf(path), attempt);
        if (LinkUnnamed(fd, hidden) == 0)
          ok = true;
        else if (errno != EEXIST)
          break;
      }
      if (ok && rename(hidden.c_str(), path.c_str()) != 0) {
        unlink(hidden.c_str());
        ok = false;
      }
      if (ok) RemoveStaleHiddenFiles(DirectoryOf(path));
    }
    if (fclose(file) != 0) ok = false;
    return ok ? 0 : -1;
  }
  if (fclose(file) != 0) ok = false;
  if (ok) ok = rename(tempName.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tempName.c_str());
  Forget(tempName);
  return ok ? 0 : -1;
}

int BackupFile(const std::string &path, const std::string &backup, bool *deleteFailed) {
  *deleteFailed = false;
  if (link(path.c_str(), backup.c_str()) == 0) return 0;
  if (errno == EEXIST) {
    if (unlink(backup.c_str()) != 0) {
      *deleteFailed = true;
      return -1;
    }
    if (link(path.c_str(), backup.c_str()) == 0) return 0;
  }
  // No links here: a copy.
  FILE *in = std::fopen(path.c_str(), "rb");
  if (!in) return -1;
  std::string temp;
  FILE *out = CreateFileBeside(backup.c_str(), &temp);
  bool ok = out != nullptr;
  char buf[32768];
  for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
    ok = std::fwrite(buf, 1, n, out) == n;
  if (ferror(in)) ok = false;
  std::fclose(in);
  if (!out) return -1;
  if (!ok) {
    // Given up: closed, and the unfinished copy goes.
    if (!temp.empty()) {
      unlink(temp.c_str());
      Forget(temp);
    }
    std::fclose(out);
    return -1;
  }
  return ReplaceFileWith(out, temp, backup.c_str());
}
