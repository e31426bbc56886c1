// The WAD utilities of the prompt: listings, the hex dump, one-lump patch
// files, raw lumps, building whole WAD files, and the block output routines.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "memory/memory.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/replacefile.h"
#include "platform/services.h"
#include "wad/wads.h"

namespace {

constexpr int32_t kPiece = 32768;
constexpr size_t kOutBuffer = 65536;

// Lump names given by the user match ignoring case, over 8 characters.
bool NameMatches(const MasterDirEntry *e, const char *name) {
  return strncasecmp(e->entry.name, name, 8) == 0;
}

MasterDirEntry *FindEntryIgnoringCase(const char *name) {
  for (MasterDirEntry *e = MasterDir; e; e = e->next)
    if (NameMatches(e, name)) return e;
  return nullptr;
}

// Screen output stops every screenful: after each line, once the counter
// has passed 21, it is reset and the listing waits for a key.
bool StopDue(FILE *file, int *lines) {
  if (file != stdout || (*lines)++ <= 21) return false;
  *lines = 0;
  return true;
}

// Shows the prompt, takes one key and erases the prompt again; returns the
// key's character.
int AskKey(const char *prompt, int eraseWidth) {
  fputs(prompt, stdout);
  fflush(stdout);
  int key = ReadKey() & 0xFF;
  printf("\r%*s\r", eraseWidth, "");
  return key;
}

const char kListPrompt[] = "[Q to abort, any other key to continue]";

// The one-lump patch file's header and directory: the lump follows at 28.
void WriteOneLumpHeader(FILE *file, int32_t size, const char name[8]) {
  uint8_t head[28];
  memcpy(head, "PWAD", 4);
  PutLE32(head + 4, 1);
  PutLE32(head + 8, 12);
  WadDirEntry entry{28, size, {}};
  memcpy(entry.name, name, 8);
  DirEntryToBytes(entry, head + 12);
  WriteBytes(file, head, 28);
}

}  // namespace

void ListMasterDirectory(FILE *file) {
  fprintf(file, "The Master Directory\n");
  fprintf(file, "====================\n\n");
  fprintf(file, "NAME____  FILE________________  SIZE__  START____\n");
  int lines = 3;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    char name[9];
    LumpNameText(e->entry.name, name);
    fprintf(file, "%-8s  %-20s  %6ld  x%08lx\n", name, e->wadFile->fileName, long(e->entry.size),
            static_cast<unsigned long>(uint32_t(e->entry.start)));
    if (StopDue(file, &lines)) {
      int key = AskKey(kListPrompt, int(sizeof kListPrompt - 1));
      if (key == 'Q' || key == 'q') break;
    }
  }
}

void ListFileDirectory(FILE *file, WadFileInfo *wad) {
  fprintf(file, "WAD File Directory\n");
  fprintf(file, "==================\n\n");
  fprintf(file, "Wad File: %s\n\n", wad->fileName);
  fprintf(file, "NAME____  SIZE__  START____  END______\n");
  int lines = 5;
  for (int32_t i = 0; i < wad->dirSize; i++) {
    const WadDirEntry &d = wad->directory[i];
    char name[9];
    LumpNameText(d.name, name);
    uint32_t end = uint32_t(d.start) + uint32_t(d.size) - 1u;
    fprintf(file, "%-8s  %6ld  x%08lx  x%08lx\n", name, long(d.size),
            static_cast<unsigned long>(uint32_t(d.start)), static_cast<unsigned long>(end));
    if (StopDue(file, &lines)) {
      int key = AskKey(kListPrompt, int(sizeof kListPrompt - 1));
      if (key == 'Q' || key == 'q') break;
    }
  }
}

void DumpDirectoryEntry(FILE *file, const char *entryname) {
  int lines = 5;
  bool any = false;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    if (!NameMatches(e, entryname)) continue;
    any = true;
    char name[9];
    LumpNameText(e->entry.name, name);
    int32_t size = e->entry.size;
    fprintf(file, "Contents of entry %s (size = %ld bytes):\n", name, long(size));
    BasicWadSeek(e->wadFile, e->entry.start);
    // Offsets are shown with four hex digits; a lump too big for them gets
    // as many digits as its last offset needs, so no offset repeats.
    int width = 4;
    if (size > 0x10000)
      for (uint32_t last = uint32_t(size - 1) >> 16; last; last >>= 4) width++;
    for (int32_t offset = 0; offset < size;) {
      uint8_t buf[16];
      int32_t n = size - offset < 16 ? size - offset : 16;
      BasicWadRead(e->wadFile, buf, n);
      char line[128];
      int len = snprintf(line, sizeof line, "%0*lX: ", width, static_cast<unsigned long>(offset));
      for (int32_t i = 0; i < n; i++) len += snprintf(line + len, sizeof line - size_t(len), " %02X", buf[i]);
      memcpy(line + len, "   ", 3);
      len += 3;
      for (int32_t i = 0; i < n; i++) line[len++] = buf[i] < 32 ? ' ' : char(buf[i]);
      line[len++] = '\n';
      ConsoleWrite(file, line, size_t(len));  // PC characters on a terminal
      offset += n;

      if (StopDue(file, &lines)) {
        char prompt[96];
        snprintf(prompt, sizeof prompt,
                 "[%d%% - Q to abort, S to skip this entry, any other key to continue]",
                 int(int64_t(offset) * 100 / size));
        int key = AskKey(prompt, 68);
        if (key == 'Q' || key == 'q') return;
        if (key == 'S' || key == 's') break;
      }
    }
  }
  if (!any) printf("[Entry not in master directory]\n");
}

void SaveDirectoryEntry(FILE *file, const char *entryname) {
  MasterDirEntry *e = FindEntryIgnoringCase(entryname);
  if (!e) {
    printf("[Entry not in master directory]\n");
    return;
  }
  WriteOneLumpHeader(file, e->entry.size, e->entry.name);
  BasicWadSeek(e->wadFile, e->entry.start);
  CopyBytes(file, e->wadFile->stream, e->entry.size);
}

void SaveEntryToRawFile(FILE *file, const char *entryname) {
  MasterDirEntry *e = FindEntryIgnoringCase(entryname);
  if (!e) {
    printf("[Entry not in master directory]\n");
    return;
  }
  BasicWadSeek(e->wadFile, e->entry.start);
  CopyBytes(file, e->wadFile->stream, e->entry.size);
}

void SaveEntryFromRawFile(FILE *file, FILE *raw, const char *entryname) {
  char name[8] = {};
  for (int i = 0; i < 8 && entryname[i]; i++) name[i] = entryname[i];
  if (fseeko(raw, 0, SEEK_END) != 0) ProgError("error reading from raw file");
  off_t length = ftello(raw);
  // A lump's size is a 32-bit field: a longer file cannot be one.
  if (length < 0 || length > INT32_MAX || fseeko(raw, 0, SEEK_SET) != 0)
    ProgError("error reading from raw file");
  WriteOneLumpHeader(file, int32_t(length), name);
  CopyBytes(file, raw, int32_t(length));
}

void BuildNewMainWad(const char *filename, int patchonly) {
  if (patchonly)
    printf("Building a compound Patch Wad file \"%s\".\n", filename);
  else
    printf("Building a new Main Wad file \"%s\" (size approx 14000K)\n", filename);
  // Written beside the file it replaces, and moved into place when complete.
  std::string temp;
  FILE *out = CreateFileBeside(filename, &temp);
  if (!out) ProgError("unable to open file \"%s\"", filename);
  char *outBuffer = static_cast<char *>(GetMemory(kOutBuffer));
  setvbuf(out, outBuffer, _IOFBF, kOutBuffer);
  uint8_t head[12] = {};
  memcpy(head, patchonly ? "PWAD" : "IWAD", 4);
  WriteBytes(out, head, 12);

  WadFileInfo *mainWad = WadFileList;
  auto taken = [&](const MasterDirEntry *e) { return !patchonly || e->wadFile != mainWad; };
  int64_t total = 12;
  int32_t count = 0;
  // The lumps are copied past the stream's buffer, those of one file in a
  // row together: the copy reads the file in large windows.
  if (fflush(out) != 0) ProgError("error writing to file");
  WadFileInfo *runFile = nullptr;
  int64_t runTo = 12;
  std::vector<FilePiece> run;
  auto copyRun = [&]() {
    if (run.empty()) return;
    int r = CopyFilePieces(out, runTo, runFile->stream, run.data(), run.size());
    if (r == -1) ProgError("error reading from file");
    if (r != 0) ProgError("error writing to file");
    run.clear();
  };
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    if (!taken(e)) continue;
    if (e->entry.size < 0) ProgError("error reading from file");
    if (e->wadFile != runFile) {
      copyRun();
      runFile = e->wadFile;
      runTo = total;
    }
    if (e->entry.size > 0) run.push_back({e->entry.start, e->entry.size});
    total += e->entry.size;
    printf("Size: %dK\r", int(total / 1024));
    if (++count % 64 == 0) fflush(stdout);
  }
  copyRun();
  if (fseeko(out, off_t(total), SEEK_SET) != 0) ProgError("error writing to file");

  // The directory, gathered and written in one block.
  int64_t dirStart = total;
  auto *dir = static_cast<uint8_t *>(GetFarMemory(size_t(count ? count : 1) * 16));
  int64_t offset = 12;
  int32_t n = 0;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    if (!taken(e)) continue;
    if (n % 100 == 0) printf("Outputting directory %04d...\r", int(n));
    WadDirEntry out = e->entry;
    if (out.start != 0) out.start = int32_t(offset);
    DirEntryToBytes(out, dir + size_t(n) * 16);
    offset += e->entry.size;
    n++;
  }
  WriteBytes(out, dir, n * 16);
  FreeFarMemory(dir);
  if (fseeko(out, 4, SEEK_SET) != 0) ProgError("error writing to file");
  uint8_t counts[8];
  PutLE32(counts, n);
  PutLE32(counts + 4, int32_t(dirStart));
  WriteBytes(out, counts, 8);
  printf("                            \r");
  if (ReplaceFileWith(out, temp, filename) != 0) ProgError("error writing to file");
  FreeMemory(outBuffer);
}

void WriteBytes(FILE *file, const void *addr, int32_t size) {
  const char *p = static_cast<const char *>(addr);
  while (size > kPiece) {
    if (fwrite(p, 1, size_t(kPiece), file) != size_t(kPiece)) ProgError("error writing to file");
    p += kPiece;
    size -= kPiece;
  }
  if (size > 0 && fwrite(p, 1, size_t(size), file) != size_t(size))
    ProgError("error writing to file");
}

void CopyBytes(FILE *dest, FILE *source, int32_t size) {
  if (size < 0) ProgError("error reading from file");
  char *buf = static_cast<char *>(GetMemory(kPiece + 2));
  while (size > 0) {
    size_t n = size_t(size > kPiece ? kPiece : size);
    if (fread(buf, 1, n, source) != n) ProgError("error reading from file");
    if (fwrite(buf, 1, n, dest) != n) ProgError("error writing to file");
    size -= int32_t(n);
  }
  FreeMemory(buf);
}

void DoBuild() {
  if (buildlev != 1) return;
  buildlev = 0;
  // The proposal never names a file that exists already: OUTPUT.WAD, else
  // the first free name of OUTPUT1.WAD to OUTPUT99.WAD.
  char name[80] = "OUTPUT.WAD";
  for (int n = 1; n <= 99 && Exists(name); n++) snprintf(name, sizeof name, "OUTPUT%d.WAD", n);
  if (Exists(name)) snprintf(name, sizeof name, "OUTPUT.WAD");
  if (Conversion.askOutputName) Conversion.askOutputName(name);
  BuildNewMainWad(name, 1);
}
