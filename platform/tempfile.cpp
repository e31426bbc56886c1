#include "platform/tempfile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Fills the six X of a pattern with a tail that no other file of this run
// gets: the name of an unnamed file, for messages and to tell files apart.
void FillTail(char *name) {
  static unsigned long serial = 0;
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  char *x = name + std::strlen(name) - 6;
  unsigned long n = serial++ * 7919 + (unsigned long)(getpid());
  for (int i = 0; i < 6; i++, n /= 62) x[i] = digits[n % 62];
}

}  // namespace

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
  int fd = -1;
#ifdef O_TMPFILE
  // A file that never has a name: nothing is left behind even when the
  // program is killed the moment it is made.
  fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) FillTail(name);
#endif
  if (fd < 0) {
    // Where the file system has no unnamed files, the name goes at once:
    // from then on the file lives only while it is open.
    fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0) {
      // mkostemp may have changed the pattern; show the one that was tried.
      std::snprintf(name, namesize, "%s%s%sXXXXXX", dir, sep, prefix);
      return nullptr;
    }
    unlink(name);
  }
  FILE *f = fdopen(fd, "w+b");
  if (!f) {
    close(fd);
    std::snprintf(name, namesize, "%s%s%sXXXXXX", dir, sep, prefix);
    return nullptr;
  }
  return f;
}
