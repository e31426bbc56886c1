#include "platform/tempfile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

FILE *CreateTempFile(const char *prefix, char *name, size_t namesize) {
  const char *dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  size_t len = std::strlen(dir);
  const char *sep = dir[len - 1] == '/' ? "" : "/";
  int n = std::snprintf(name, namesize, "%s%s%sXXXXXX", dir, sep, prefix);
  if (n < 0 || size_t(n) >= namesize) {
    if (namesize > 0) name[0] = '\0';
    return nullptr;
  }
  int fd = mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    // mkostemp may have changed the pattern; show the one that was tried.
    std::snprintf(name, namesize, "%s%s%sXXXXXX", dir, sep, prefix);
    return nullptr;
  }
  // From now on the file has no name: it goes when it is closed, or when the
  // program ends in whatever way.
  unlink(name);
  FILE *f = fdopen(fd, "w+b");
  if (!f) {
    close(fd);
    std::snprintf(name, namesize, "%s%s%sXXXXXX", dir, sep, prefix);
    return nullptr;
  }
  return f;
}
