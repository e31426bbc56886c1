// The name of the patch WAD that a level is saved into, and the backup of an
// open WAD file that the new file is about to replace.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "editor/edit.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/files.h"
#include "platform/replacefile.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

constexpr int kMaxFileName = 79;

// True when the answer names the main WAD: the setting itself, that name in
// another case, or another spelling of the main WAD's open file. Saving there
// would move the game's own data aside and put a patch WAD in its place.
bool NamesMainWad(const char *answer) {
  if (strcmp(answer, MainWad) == 0 || strcasecmp(answer, MainWad) == 0) return true;
  for (WadFileInfo *wad = WadFileList; wad; wad = wad->next)
    if (strcmp(wad->fileName, MainWad) == 0) return IsSameFile(answer, wad->stream);
  return false;
}

// The backup name of a file: its extension replaced by ".BAK", or ".BAK"
// appended when the file name itself has no dot (a dot in a directory name
// does not count).
char *BackupName(const char *name) {
  size_t len = strlen(name);
  size_t base = 0;
  for (size_t i = 0; i < len; i++)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') base = i + 1;
  const char *dot = strrchr(name + base, '.');
  size_t keep = dot ? size_t(dot - name) : len;
  char *backup = static_cast<char *>(GetMemory(keep + 5));
  memcpy(backup, name, keep);
  memcpy(backup + keep, ".BAK", 5);
  return backup;
}

// Keeps the file that the answer names (the one a symbolic link points to)
// under its backup name too, before the save replaces it; open WAD files
// that are this file, under whatever name they were opened, are read from
// the backup from then on. The backup is a second name of the same file, so
// the file keeps its own name until the new one is moved over it: a save
// that fails, or a level slot that is not chosen after all, leaves it where
// it was. Where the file system has no links, the backup is a copy.
void MakeBackup(const char *answer) {
  std::string path = FinalFileName(answer);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  char *backup = BackupName(path.c_str());
  // Saving into a file already named like its backup keeps no backup.
  if (ResolveFileName(backup) != ResolveFileName(path.c_str())) {
    bool deleteFailed = false;
    if (BackupFile(path, backup, &deleteFailed) != 0) {
      if (deleteFailed) ProgError("could not delete file \"%s\"", backup);
      ProgError("could not rename \"%s\" to \"%s\"", answer, backup);
    }
    for (WadFileInfo *wad = WadFileList; wad; wad = wad->next) {
      if (!IsSameFile(path.c_str(), wad->stream)) continue;
      // The record's own backup name where it leads to the backup made, else
      // the backup's path.
      char *name = BackupName(wad->fileName);
      FILE *probe = OpenFile(backup, "rb");
      if (!IsSameFile(name, probe)) {
        FreeMemory(name);
        name = static_cast<char *>(GetMemory(strlen(backup) + 1));
        memcpy(name, backup, strlen(backup) + 1);
      }
      if (probe) fclose(probe);
      CloseWadStream(wad->stream);
      wad->stream = OpenWadStream(name);
      if (!wad->stream) ProgError("could not reopen file \"%s\"", name);
      FreeMemory(wad->fileName);
      wad->fileName = name;
    }
  }
  FreeMemory(backup);
}

}  // namespace

char *GetWadFileName(int16_t tens, int16_t units) {
  char *name = static_cast<char *>(GetMemory(kMaxFileName + 1));
  const WadFileInfo *from = Level ? Level->wadFile : nullptr;
  if (!from || strcmp(from->fileName, MainWad) == 0)
    snprintf(name, kMaxFileName + 1, "MAP%d%d.WAD", tens, units);
  else
    snprintf(name, kMaxFileName + 1, "%s", from->fileName);

  do {
    InputFileName(-1, -1, "Name of the new WAD file:", kMaxFileName, name);
  } while (name[0] != '\0' && NamesMainWad(name));
  if (name[0] == '\0') {
    FreeMemory(name);
    return nullptr;
  }

  MakeBackup(name);
  return name;
}
