// WAD files and the master directory: opening the main WAD and patch WADs,
// merging their directories, reading lumps, closing files.
#include "wad/wads.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "memory/memory.h"
#include "platform/files.h"
#include "platform/services.h"

WadFileInfo *WadFileList = nullptr;
MasterDirEntry *MasterDir = nullptr;
int16_t tempint = 0;
int16_t convflag = 0;
int16_t buildlev = 0;
ConversionHandlers Conversion = {};

static_assert(sizeof(WadDirEntry) == 16, "a directory entry is 16 bytes, as in the file");

namespace {

// WAD files are read through large stdio buffers: whole runs of lumps then
// come from one read, and a seek within the buffer costs no read at all.
constexpr size_t kStreamBuffer = 65536;

struct StreamBuffer {
  StreamBuffer *next;
  FILE *stream;
  char *buffer;
};
StreamBuffer *StreamBuffers = nullptr;

}  // namespace

FILE *OpenWadStream(const char *filename) {
  FILE *stream = OpenFile(filename, "rb");
  if (!stream) return nullptr;
  auto *sb = static_cast<StreamBuffer *>(GetMemory(sizeof(StreamBuffer)));
  sb->buffer = static_cast<char *>(GetMemory(kStreamBuffer));
  sb->stream = stream;
  sb->next = StreamBuffers;
  StreamBuffers = sb;
  setvbuf(stream, sb->buffer, _IOFBF, kStreamBuffer);
  return stream;
}

void CloseWadStream(FILE *stream) {
  if (!stream) return;
  fclose(stream);
  for (StreamBuffer **link = &StreamBuffers; *link; link = &(*link)->next)
    if ((*link)->stream == stream) {
      StreamBuffer *sb = *link;
      *link = sb->next;
      FreeMemory(sb->buffer);
      FreeMemory(sb);
      return;
    }
}

namespace {

// Patch files whose directories are being walked, innermost first.
struct FileBeingRead {
  WadFileInfo *wad;
  FileBeingRead *next;
};
FileBeingRead *FilesBeingRead = nullptr;

// The numbers of the temporary file names handed out in this run.
std::vector<int16_t> TemporaryNumbers;

bool IsLevelMarker(const char name[8]) { return name[0] == 'M' && name[1] == 'A' && name[5] == '\0'; }

bool IsDoom1LevelMarker(const char name[8]) {
  return name[0] == 'E' && name[2] == 'M' && name[4] == '\0';
}

int64_t StreamLength(FILE *stream) {
  if (fseeko(stream, 0, SEEK_END) != 0) return -1;
  return int64_t(ftello(stream));
}

// Closes an open WAD file and releases its record, which the caller has
// taken out of WadFileList.
void FreeWadFile(WadFileInfo *wad) {
  CloseWadStream(wad->stream);
  FreeFarMemory(wad->directory);
  FreeMemory(wad->fileName);
  FreeMemory(wad);
}

MasterDirEntry *LastMasterEntry() {
  MasterDirEntry *last = MasterDir;
  while (last && last->next) last = last->next;
  return last;
}

MasterDirEntry *NewMasterEntry(MasterDirEntry **tail, WadFileInfo *wad, const WadDirEntry &dir) {
  auto *e = static_cast<MasterDirEntry *>(GetMemory(sizeof(MasterDirEntry)));
  e->next = nullptr;
  e->wadFile = wad;
  e->entry = dir;
  if (*tail)
    (*tail)->next = e;
  else
    MasterDir = e;
  *tail = e;
  return e;
}

// The first master entry of each lump name, for the merge of one patch file:
// an open-addressing table keyed by the name's bytes up to its terminator
// (which is exactly what the lump-name comparison looks at).
class NameIndex {
 public:
  explicit NameIndex(size_t expected) {
    size_ = 16;
    while (size_ < expected * 2) size_ *= 2;
    slots_ = static_cast<MasterDirEntry **>(GetMemory(size_ * sizeof(MasterDirEntry *)));
    memset(slots_, 0, size_ * sizeof(MasterDirEntry *));
  }
  ~NameIndex() { FreeMemory(slots_); }
  NameIndex(const NameIndex &) = delete;
  NameIndex &operator=(const NameIndex &) = delete;

  MasterDirEntry *Find(const char *name) const {
    uint64_t key = Key(name);
    for (size_t i = Hash(key);; i = (i + 1) & (size_ - 1)) {
      if (!slots_[i]) return nullptr;
      if (Key(slots_[i]->entry.name) == key) return slots_[i];
    }
  }
  // Records e unless an earlier entry has the same name.
  void Add(MasterDirEntry *e) {
    uint64_t key = Key(e->entry.name);
    for (size_t i = Hash(key);; i = (i + 1) & (size_ - 1)) {
      if (!slots_[i]) {
        slots_[i] = e;
        return;
      }
      if (Key(slots_[i]->entry.name) == key) return;
    }
  }

 private:
  static uint64_t Key(const char *name) {
    uint64_t key = 0;
    for (int i = 0; i < 8 && name[i]; i++) key |= uint64_t(uint8_t(name[i])) << (8 * i);
    return key;
  }
  size_t Hash(uint64_t key) const {
    key *= 0x9E3779B97F4A7C15ull;
    return size_t(key >> 32) & (size_ - 1);
  }
  MasterDirEntry **slots_;
  size_t size_;
};

// After a file has been read again, its master entries that its directory no
// longer lists (it changed on disk) are dropped: their offsets and sizes
// belong to the old contents, and nothing may read there.
void DropStaleEntries(WadFileInfo *wad) {
  auto before = [](const WadDirEntry &a, const WadDirEntry &b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.size != b.size) return a.size < b.size;
    return memcmp(a.name, b.name, 8) < 0;
  };
  std::vector<WadDirEntry> listed(wad->directory, wad->directory + wad->dirSize);
  std::sort(listed.begin(), listed.end(), before);
  for (MasterDirEntry **link = &MasterDir; *link;) {
    MasterDirEntry *e = *link;
    if (e->wadFile != wad || std::binary_search(listed.begin(), listed.end(), e->entry, before)) {
      link = &e->next;
      continue;
    }
    char name[9];
    LumpNameText(e->entry.name, name);
    printf("   [Removing entry %s]\n", name);
    *link = e->next;
    FreeMemory(e);
  }
}

}  // namespace

WadFileInfo *BasicWadOpen(const char *filename) {
  WadFileInfo *wad = WadFileList;
  WadFileInfo *last = nullptr;
  for (; wad; last = wad, wad = wad->next)
    if (strcmp(wad->fileName, filename) == 0) break;
  if (wad) {
    // The same name again: the record is reused with the file read afresh.
    CloseWadStream(wad->stream);
    wad->stream = nullptr;
    FreeFarMemory(wad->directory);
    wad->directory = nullptr;
    wad->dirSize = 0;
  } else {
    wad = static_cast<WadFileInfo *>(GetMemory(sizeof(WadFileInfo)));
    memset(wad, 0, sizeof *wad);
    size_t len = strlen(filename);
    wad->fileName = static_cast<char *>(GetMemory(len + 1));
    memcpy(wad->fileName, filename, len + 1);
    if (last)
      last->next = wad;
    else
      WadFileList = wad;
  }

  wad->stream = OpenWadStream(filename);
  if (!wad->stream) ProgError("error opening \"%s\"", filename);
  BasicWadRead(wad, wad->kind, 4);
  if (memcmp(wad->kind, "IWAD", 4) != 0 && memcmp(wad->kind, "PWAD", 4) != 0)
    ProgError("\"%s\" is not a valid WAD file", filename);
  uint8_t header[8];
  BasicWadRead(wad, header, 8);
  wad->dirSize = GetLE32(header);
  wad->dirStart = GetLE32(header + 4);

  // The counts come from the file: check them against its size before
  // anything is allocated.
  if (wad->dirSize < 0) ProgError("\"%s\" is not a valid WAD file", filename);
  int64_t length = StreamLength(wad->stream);
  if (wad->dirStart < 0 || length < 0 ||
      int64_t(wad->dirStart) + int64_t(wad->dirSize) * 16 > length)
    ProgError("error reading from \"%s\"", filename);

  size_t count = size_t(wad->dirSize);
  wad->directory =
      static_cast<WadDirEntry *>(GetFarMemory((count ? count : 1) * sizeof(WadDirEntry)));
  BasicWadSeek(wad, wad->dirStart);
  if (fread(wad->directory, 16, count, wad->stream) != count)
    ProgError("error reading from \"%s\"", filename);
  // Decode in place, field by field, little-endian.
  for (size_t i = 0; i < count; i++) {
    uint8_t raw[16];
    memcpy(raw, &wad->directory[i], 16);
    wad->directory[i].start = GetLE32(raw);
    wad->directory[i].size = GetLE32(raw + 4);
    memcpy(wad->directory[i].name, raw + 8, 8);
  }
  return wad;
}

void BasicWadRead(WadFileInfo *wadfile, void *addr, int32_t size) {
  if (size < 0 || fread(addr, 1, size_t(size), wadfile->stream) != size_t(size))
    ProgError("error reading from \"%s\"", wadfile->fileName);
}

void BasicWadSeek(WadFileInfo *wadfile, int32_t offset) {
  // Reading lumps in file order, each one starts where the last one ended:
  // then the stream is already in place.
  FILE *f = wadfile->stream;
  if (offset >= 0 && !feof(f) && !ferror(f) && ftello(f) == off_t(offset)) return;
  if (fseeko(wadfile->stream, off_t(offset), SEEK_SET) != 0)
    ProgError("error reading from \"%s\"", wadfile->fileName);
}

MasterDirEntry *FindMasterDir(MasterDirEntry *from, const char *name) {
  for (MasterDirEntry *e = from; e; e = e->next)
    if (strncmp(e->entry.name, name, 8) == 0) return e;
  return nullptr;
}

void OpenMainWad(const char *filename) {
  printf("\nLoading main WAD file: %s...\n", filename);
  WadFileInfo *wad = BasicWadOpen(filename);
  if (memcmp(wad->kind, "IWAD", 4) != 0) ProgError("\"%s\" is not the main WAD file!", filename);
  MasterDirEntry *tail = LastMasterEntry();
  for (int32_t i = 0; i < wad->dirSize; i++) NewMasterEntry(&tail, wad, wad->directory[i]);
  if (!FindMasterDir(MasterDir, "SLIME01"))
    ProgError("\"%s\" is not the main Doom II WAD file!", filename);
}

void SetConversionHandlers(const ConversionHandlers &handlers) { Conversion = handlers; }

void OpenPatchWad(const char *filename) {
  if (!Exists(filename)) {
    printf("Warning: patch WAD file \"%s\" doesn't exist.  Ignored.\n", filename);
    return;
  }
  printf("Loading patch WAD file: %s...\n", filename);
  WadFileInfo *wad = BasicWadOpen(filename);
  if (memcmp(wad->kind, "PWAD", 4) != 0) ProgError("\"%s\" is not a patch WAD file", filename);

  size_t masterCount = 0;
  MasterDirEntry *tail = nullptr;
  for (MasterDirEntry *e = MasterDir; e; e = e->next, masterCount++) tail = e;
  NameIndex index(masterCount + size_t(wad->dirSize));
  for (MasterDirEntry *e = MasterDir; e; e = e->next) index.Add(e);

  // Converting a level saves it, which closes the files that nothing uses:
  // this one must stay open while its directory is walked.
  FileBeingRead reading{wad, FilesBeingRead};
  FilesBeingRead = &reading;

  // The slot of the first-Doom level being converted; each level's chooser
  // starts from the previous one's tens digit.
  int16_t tens = 0, units = 0;
  auto convert = [&] {
    if (!Conversion.convertLevel) ProgError("converting Doom I levels is not available");
    Conversion.convertLevel(tens, units);
    convflag = 0;
    buildlev = 1;
    // The saved level's file may have added entries at the end.
    tail = LastMasterEntry();
  };

  int expected = 0;  // lumps still expected in the current level group
  MasterDirEntry *target = nullptr;
  for (int32_t i = 0; i < wad->dirSize; i++) {
    WadDirEntry *dir = &wad->directory[i];
    char name[9];
    LumpNameText(dir->name, name);
    bool groupComplete = false;
    if (expected == 0) {
      if (convflag == 1) convert();
      MasterDirEntry *found = index.Find(name);
      if (!found && !IsDoom1LevelMarker(dir->name)) {
        printf("   [Adding new entry %s]\n", name);
        target = NewMasterEntry(&tail, wad, *dir);
        index.Add(target);
      } else if (IsLevelMarker(dir->name) || IsDoom1LevelMarker(dir->name)) {
        if (IsDoom1LevelMarker(dir->name)) {
          // The user maps the level onto a Doom II slot, whose name the
          // marker takes from here on.
          convflag = 0;
          if (!Conversion.chooseSlot)
            ProgError("\"%s\" holds a Doom I level (%s); converting Doom I levels is not "
                      "available",
                      filename, name);
          Conversion.chooseSlot(&tens, &units, name);
          char slot[24];
          snprintf(slot, sizeof slot, "MAP%d%d", int(tens), int(units));
          memset(dir->name, 0, 8);
          memcpy(dir->name, slot, strnlen(slot, 8));
          LumpNameText(dir->name, name);
          found = index.Find(name);
          if (!found) ProgError("%s is not an understandable PWAD file (error with %s)", filename,
                                name);
          convflag = 1;
        }
        printf("   [Updating level %s]\n", name);
        expected = 10;
        target = found;
      } else {
        printf("   [Updating entry %s]\n", name);
        target = found;
      }
    } else {
      target = target->next;
      if (!target || strncmp(target->entry.name, name, 8) != 0)
        ProgError("%s is not an understandable PWAD file (error with %s)", filename, name);
      expected--;
      groupComplete = expected == 0;
    }
    target->wadFile = wad;
    target->entry = *dir;
    if (groupComplete && convflag == 1) convert();
  }
  // A converted level whose group the file cut short is converted as it
  // stands, rather than left for whatever is read or edited next.
  if (convflag == 1) convert();
  DropStaleEntries(wad);
  FilesBeingRead = reading.next;
}

namespace {
// A fatal error closes the WAD files last.
const bool closeOnFatalError = [] {
  OnFatalError(FATAL_CLOSE_FILES, CloseWadFiles);
  OnFatalError(FATAL_REMOVE_TEMPORARIES, DeleteTemporaryFiles);
  return true;
}();
}  // namespace

void CloseWadFiles() {
  FilesBeingRead = nullptr;  // none is left to read
  while (MasterDir) {
    MasterDirEntry *next = MasterDir->next;
    FreeMemory(MasterDir);
    MasterDir = next;
  }
  while (WadFileList) {
    WadFileInfo *next = WadFileList->next;
    FreeWadFile(WadFileList);
    WadFileList = next;
  }
}

void CloseUnusedWadFiles() {
  size_t count = 0;
  for (WadFileInfo *w = WadFileList; w; w = w->next) count++;
  if (count == 0) return;
  auto **files = static_cast<WadFileInfo **>(GetMemory(count * sizeof(WadFileInfo *)));
  auto *used = static_cast<bool *>(GetMemory(count * sizeof(bool)));
  size_t n = 0;
  for (WadFileInfo *w = WadFileList; w; w = w->next) {
    files[n] = w;
    used[n++] = false;
  }
  for (FileBeingRead *r = FilesBeingRead; r; r = r->next)
    for (size_t i = 0; i < count; i++)
      if (files[i] == r->wad) used[i] = true;
  // Entries come in long runs from the same file: try the last one first.
  size_t last = count;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    if (last < count && files[last] == e->wadFile) continue;
    for (size_t i = 0; i < count; i++)
      if (files[i] == e->wadFile) {
        used[i] = true;
        last = i;
        break;
      }
  }

  WadFileInfo **link = &WadFileList;
  for (size_t i = 0; i < count; i++) {
    WadFileInfo *w = files[i];
    if (used[i]) {
      link = &w->next;
      continue;
    }
    *link = w->next;
    FreeWadFile(w);
  }
  FreeMemory(used);
  FreeMemory(files);
}

char *GetTemporary() {
  // A name that a file has already (the user's, or another run's) is passed
  // over: only files made here are overwritten.
  char *name = static_cast<char *>(GetMemory(24));
  do {
    if (tempint == INT16_MAX) ProgError("no more temporary file names");
    tempint++;
    snprintf(name, 24, "$TMP$%i.WAD", int(tempint));
  } while (Exists(name));
  TemporaryNumbers.push_back(tempint);
  return name;
}

void DeleteTemporaryFiles() {
  for (int16_t n : TemporaryNumbers) {
    char name[24];
    snprintf(name, sizeof name, "$TMP$%i.WAD", int(n));
    DeleteFile(name);
  }
  TemporaryNumbers.clear();
}

int Exists(const char *filename) {
  FILE *test = OpenFile(filename, "rb");
  if (!test) return 0;
  fclose(test);
  return 1;
}
