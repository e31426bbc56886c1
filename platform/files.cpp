// DOS file names on a case-sensitive file system, and text-mode reading.
#include "platform/files.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool PathExists(const std::string &path) {
  struct stat st;
  return lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The entry of directory dir whose name equals comp ignoring case; when
// several do, the one that sorts first byte-wise, so the choice is stable.
bool FindIgnoringCase(const std::string &dir, const std::string &comp, std::string *found) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (struct dirent *e = readdir(d)) {
    if (strcasecmp(e->d_name, comp.c_str()) != 0) continue;
    if (!any || strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

// Text-mode reading: a carriage return right before a line feed is dropped.
struct TextReader {
  FILE *raw;
};

ssize_t TextRead(void *cookie, char *buf, size_t size) {
  FILE *raw = static_cast<TextReader *>(cookie)->raw;
  size_t n = 0;
  while (n < size) {
    int c = getc(raw);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc(raw);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        ungetc(next, raw);
    }
    buf[n++] = char(c);
    // Hand over whole lines as soon as they are complete.
    if (c == '\n') break;
  }
  if (n == 0 && ferror(raw)) return -1;
  return ssize_t(n);
}

int TextClose(void *cookie) {
  auto *reader = static_cast<TextReader *>(cookie);
  int rc = fclose(reader->raw);
  delete reader;
  return rc;
}

std::string typedText;

// The word of the typed line that equals the name ignoring case, if any.
bool TypedSpelling(const char *name, std::string *typed) {
  const size_t len = strlen(name);
  if (len == 0) return false;
  for (size_t pos = 0; pos < typedText.size();) {
    const size_t end = std::min(typedText.find(' ', pos), typedText.size());
    if (end - pos == len && strncasecmp(typedText.c_str() + pos, name, len) == 0) {
      *typed = typedText.substr(pos, len);
      return true;
    }
    pos = end + 1;
  }
  return false;
}

}  // namespace

void NoteTypedText(const char *line) { typedText = line ? line : ""; }

std::string ResolveFileName(const char *name) {
  std::string typed;
  std::string path(TypedSpelling(name, &typed) ? typed.c_str() : name);
  for (char &c : path)
    if (c == '\\') c = '/';
  if (path.empty() || PathExists(path)) return path;

  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool resolving = true;  // once a component is missing, the rest stays as written
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string comp = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (comp.empty()) continue;
    std::string dir = out;
    std::string candidate = out + comp;
    if (resolving && comp != "." && comp != ".." && !PathExists(candidate)) {
      std::string found;
      if (FindIgnoringCase(dir, comp, &found))
        candidate = out + found;
      else
        resolving = false;
    }
    out = candidate;
    if (slash < path.size()) out += '/';
  }
  return out;
}

FILE *OpenFile(const char *name, const char *mode) {
  // Strip 't' (text mode); note whether this is a text-mode read.
  char fmode[8];
  size_t n = 0;
  bool binary = false;
  for (const char *m = mode; *m && n < sizeof fmode - 2; m++) {
    if (*m == 't') continue;
    if (*m == 'b') binary = true;
    fmode[n++] = *m;
  }
  fmode[n] = '\0';
  if (!binary) {
    fmode[n++] = 'b';
    fmode[n] = '\0';
  }
  std::string path = ResolveFileName(name);
  FILE *f = fopen(path.c_str(), fmode);
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  bool readOnly = fmode[0] == 'r' && !strchr(fmode, '+');
  if (binary || !readOnly) return f;
  auto *reader = new TextReader{f};
  cookie_io_functions_t io = {TextRead, nullptr, nullptr, TextClose};
  FILE *text = fopencookie(reader, "r", io);
  if (!text) {
    fclose(f);
    delete reader;
  }
  return text;
}

int DeleteFile(const char *name) { return unlink(ResolveFileName(name).c_str()) == 0 ? 0 : -1; }

int RenameFile(const char *from, const char *to) {
  return rename(ResolveFileName(from).c_str(), ResolveFileName(to).c_str()) == 0 ? 0 : -1;
}

int LinkFile(const char *from, const char *to) {
  return link(ResolveFileName(from).c_str(), ResolveFileName(to).c_str()) == 0 ? 0 : -1;
}

bool IsSameFile(const char *name, FILE *stream) {
  if (!stream) return false;
  int fd = fileno(stream);
  struct stat a, b;
  if (fd < 0 || fstat(fd, &a) != 0) return false;
  if (stat(ResolveFileName(name).c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

namespace {

// Moves past the first done bytes of the n buffers at iov: the buffers
// wholly done are dropped, the first one not done starts where it stopped.
void SkipDone(struct iovec *&iov, int &n, size_t done) {
  for (; n > 0 && done >= iov->iov_len; iov++, n--) done -= iov->iov_len;
  if (n > 0) {
    iov->iov_base = static_cast<char *>(iov->iov_base) + done;
    iov->iov_len -= done;
  }
}

// Reads into the buffers of iov from offset off until all are full: false
// when the file ends first or cannot be read.
bool ReadAll(int fd, struct iovec *iov, int n, off_t off) {
  while (n > 0) {
    ssize_t r = preadv(fd, iov, std::min(n, IOV_MAX), off);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    off += r;
    SkipDone(iov, n, size_t(r));
  }
  return true;
}

bool WriteAll(int fd, const char *p, size_t size, off_t off) {
  while (size > 0) {
    ssize_t w = pwrite(fd, p, size, off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    size -= size_t(w);
    off += w;
  }
  return true;
}

// Writes the buffers of iov at offset off: 0 when all are written, -1 when
// the kernel could not read them (EFAULT: a mapped source that has shrunk),
// -2 when writing failed.
int WriteAllV(int fd, struct iovec *iov, int n, off_t off) {
  while (n > 0) {
    ssize_t w = pwritev(fd, iov, std::min(n, IOV_MAX), off);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EFAULT) return -1;
    if (w <= 0) return -2;
    off += w;
    SkipDone(iov, n, size_t(w));
  }
  return 0;
}

// The copy with one copying of each byte: the source is mapped, a window at
// a time, and the pieces are written straight from the mapping, where a read
// into a buffer and a write would copy every byte twice. The program itself
// never touches the mapping, only the kernel does as it writes, so a source
// that shrinks behind the program's back makes a failed write (EFAULT) and
// never a signal. 1 when the source cannot be mapped (nothing written then),
// otherwise as CopyFilePieces.
int MappedCopy(int out, int64_t to, int in, const FilePiece *pieces, size_t count) {
  int64_t end = 0;
  for (size_t i = 0; i < count; i++) {
    if (pieces[i].size <= 0) continue;
    if (pieces[i].from < 0 || pieces[i].size > INT64_MAX - pieces[i].from) return -1;
    end = std::max(end, pieces[i].from + pieces[i].size);
  }
  if (end == 0) return 0;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  if (end > int64_t(st.st_size)) return -1;  // the source ends early
  const long pageSize = sysconf(_SC_PAGESIZE);
  const int64_t page = pageSize > 0 ? pageSize : 4096;
  // A window spans at most this much of the source: its pages are mapped
  // and filled in at once, then written out and let go.
  constexpr int64_t kSpan = int64_t(16) << 20;
  std::vector<struct iovec> iov;
  bool mapped = false;
  size_t i = 0;
  int64_t done = 0;  // bytes of pieces[i] already copied
  while (i < count) {
    if (pieces[i].size - done <= 0) {
      i++;
      done = 0;
      continue;
    }
    // The window reaches no further than the pieces do: a run of a few small
    // pieces maps and fills in only their pages.
    const int64_t start = (pieces[i].from + done) / page * page;
    const int64_t limit = std::min(start + kSpan, end);
    const size_t length = size_t(limit - start);
    void *map = mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, in, off_t(start));
    if (map == MAP_FAILED) return mapped ? -1 : 1;
    mapped = true;
    char *base = static_cast<char *>(map);
    iov.clear();
    int64_t bytes = 0;
    while (i < count) {
      const FilePiece &p = pieces[i];
      const int64_t from = p.from + done;
      if (p.size - done <= 0) {
        i++;
        done = 0;
        continue;
      }
      if (from < start || from >= limit) break;
      const int64_t take = std::min(p.size - done, limit - from);
      char *at = base + (from - start);
      if (!iov.empty() && static_cast<char *>(iov.back().iov_base) + iov.back().iov_len == at)
        iov.back().iov_len += size_t(take);
      else
        iov.push_back({at, size_t(take)});
      bytes += take;
      done += take;
      if (done == p.size) {
        i++;
        done = 0;
      }
    }
    const int r = WriteAllV(out, iov.data(), int(iov.size()), off_t(to));
    munmap(map, length);
    if (r != 0) return r;
    to += bytes;
  }
  return 0;
}

}  // namespace

int CopyFilePieces(FILE *dest, int64_t to, FILE *source, const FilePiece *pieces, size_t count) {
  // Mapping costs some calls of its own and filling in the pages' entries:
  // it pays only from a megabyte or so on. Fewer bytes are read and written.
  constexpr int64_t kMapMin = int64_t(1) << 20;
  int64_t bytes = 0;
  for (size_t i = 0; i < count && bytes < kMapMin; i++) bytes += std::max<int64_t>(pieces[i].size, 0);
  if (bytes >= kMapMin) {
    if (int r = MappedCopy(fileno(dest), to, fileno(source), pieces, count); r <= 0) return r;
  }
  return CopyFilePiecesByReading(dest, to, source, pieces, count);
}

int CopyFilePiecesByReading(FILE *dest, int64_t to, FILE *source, const FilePiece *pieces,
                            size_t count) {
  const int out = fileno(dest), in = fileno(source);
  // A window: up to kWindow bytes of pieces, read with one call (the gaps of
  // at most kGap bytes between them into a scratch buffer), written at once.
  constexpr size_t kWindow = size_t(1) << 20, kGap = 4096, kMaxIov = 1024;
  static const std::unique_ptr<char[]> buf(new char[kWindow]);
  static char gap[kGap];
  std::vector<struct iovec> iov;
  iov.reserve(kMaxIov);
  size_t i = 0;
  int64_t done = 0;  // bytes of pieces[i] already copied
  while (i < count) {
    iov.clear();
    int64_t start = 0, at = 0;
    size_t filled = 0;
    while (i < count && filled < kWindow && iov.size() + 2 <= kMaxIov) {
      const FilePiece &p = pieces[i];
      if (p.size - done <= 0) {
        i++;
        done = 0;
        continue;
      }
      const int64_t from = p.from + done;
      if (iov.empty()) {
        start = at = from;
      } else if (from != at) {
        if (from < at || from - at > int64_t(kGap)) break;
        iov.push_back({gap, size_t(from - at)});
        at = from;
      }
      size_t take = size_t(std::min<int64_t>(p.size - done, int64_t(kWindow - filled)));
      iov.push_back({buf.get() + filled, take});
      filled += take;
      at += int64_t(take);
      done += int64_t(take);
      if (done == p.size) {
        i++;
        done = 0;
      }
    }
    if (iov.empty()) break;  // only empty pieces were left
    if (start < 0 || !ReadAll(in, iov.data(), int(iov.size()), off_t(start))) return -1;
    if (!WriteAll(out, buf.get(), filled, off_t(to))) return -2;
    to += int64_t(filled);
  }
  return 0;
}
