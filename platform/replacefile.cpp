#include "platform/replacefile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

FILE *CreateFileBeside(const char *target, std::string *tempName) {
  std::string path = ResolveFileName(target);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string pattern = dir + ".vek2save.XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(pattern.c_str());
    return nullptr;
  }
  *tempName = pattern;
  return f;
}

int ReplaceFileWith(FILE *file, const std::string &tempName, const char *target) {
  std::string path = ResolveFileName(target);
  bool ok = fflush(file) == 0 && fsync(fileno(file)) == 0;
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (ok) ok = fchmod(fileno(file), mode) == 0;
  if (fclose(file) != 0) ok = false;
  if (ok) ok = rename(tempName.c_str(), path.c_str()) == 0;
  return ok ? 0 : -1;
}
