// The name of the patch WAD that a level is saved into, and the backup of an
// open WAD file that the new file is about to replace.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor/edit.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/files.h"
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

// Keeps the open WAD file that the answer names under its backup name too,
// and reads it from there. The backup is made as a second name of the same
// file, so the file keeps its own name until the new one is moved over it:
// a save that fails, or a level slot that is not chosen after all, leaves it
// where it was. Where the file system has no links, it is renamed instead.
void MakeBackup(WadFileInfo *wad, const char *answer) {
  char *backup = BackupName(wad->fileName);
  FreeMemory(wad->fileName);
  wad->fileName = backup;
  CloseWadStream(wad->stream);
  wad->stream = nullptr;
  // Saving into a file already named like its backup keeps no backup.
  if (ResolveFileName(answer) != ResolveFileName(backup) && LinkFile(answer, backup) != 0) {
    // An older backup gives way.
    if (DeleteFile(backup) != 0 && errno != ENOENT)
      ProgError("could not delete file \"%s\"", backup);
    if (LinkFile(answer, backup) != 0 && RenameFile(answer, backup) != 0)
      ProgError("could not rename \"%s\" to \"%s\"", answer, backup);
  }
  wad->stream = OpenWadStream(backup);
  if (!wad->stream) ProgError("could not reopen file \"%s\"", backup);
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

  for (WadFileInfo *wad = WadFileList; wad; wad = wad->next)
    if (strcasecmp(wad->fileName, name) == 0) {
      MakeBackup(wad, name);
      break;
    }
  return name;
}
