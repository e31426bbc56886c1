// Test-play: the level as it stands is saved with its nodes into a private
// temporary patch WAD and a Doom II engine is started on it; the editor
// waits for the game to end and goes on where it was.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit.h"
#include "level/levels.h"
#include "memory/memory.h"
#include "platform/files.h"
#include "platform/video.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

extern char **environ;

namespace {

// Saves the level into file as F2 would, but leaves the editor's state as it
// was: the change flags (so that the level still counts as unsaved and its
// nodes are still rebuilt by the next real save) and the master directory
// (which saving points at the new file). While the file is written, one
// guard entry per open WAD file keeps every file open; afterwards the
// entries get back their old contents, entries that the save added go, and
// the temporary file, used by nothing any more, is closed.
void SaveLevelCopy(const char *file) {
  const int16_t changes = MadeChanges, mapChanges = MadeMapChanges;
  const int16_t renumbered = VertexesRenumbered, expert = Expert;

  std::vector<std::pair<MasterDirEntry *, MasterDirEntry>> saved;
  MasterDirEntry *tail = nullptr;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    saved.emplace_back(e, *e);
    tail = e;
  }
  std::vector<MasterDirEntry *> guards;
  for (WadFileInfo *w = WadFileList; w; w = w->next) {
    auto *g = static_cast<MasterDirEntry *>(GetMemory(sizeof(MasterDirEntry)));
    memset(g, 0, sizeof *g);
    g->wadFile = w;
    memcpy(g->entry.name, "\x01VEK2PLY", 8);  // a name that no WAD file holds
    if (tail)
      tail->next = g;
    else
      MasterDir = g;
    tail = g;
    guards.push_back(g);
  }

  Expert = 1;  // the nodes are rebuilt without a question
  SaveLevelData(file);
  Expert = expert;
  MadeChanges = changes;
  MadeMapChanges = mapChanges;
  VertexesRenumbered = renumbered;

  // Put the old entries back in their old order; drop the guards and
  // anything the save appended.
  MasterDirEntry **link = &MasterDir;
  for (auto &[entry, old] : saved) {
    MasterDirEntry *next = entry->next;
    *entry = old;
    entry->next = next;
    *link = entry;
    link = &entry->next;
  }
  MasterDirEntry *extra = *link;
  *link = nullptr;
  while (extra) {
    MasterDirEntry *next = extra->next;
    FreeMemory(extra);
    extra = next;
  }
  CloseUnusedWadFiles();
}

bool Executable(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first of the known engines found on the path, or "".
std::string FindEngine() {
  static const char *const engines[] = {"chocolate-doom", "crispy-doom", "prboom-plus",
                                        "dsda-doom"};
  const char *path = getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  dirs += ":/usr/games";
  for (const char *engine : engines) {
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
      if (Executable(dir + "/" + engine)) return dir + "/" + engine;
      start = end + 1;
    }
  }
  return "";
}

void ReplaceAll(std::string &word, const char *what, const std::string &by) {
  const size_t n = strlen(what);
  for (size_t at = word.find(what); at != std::string::npos; at = word.find(what, at + by.size()))
    word.replace(at, n, by);
}

// The engine's argument vector. The command is split into words at blanks
// (no quoting, no shell); in each word {iwad}, {level} and {map} are
// replaced, and a word that is exactly {files} stands for the patch files,
// one word each. Without a command: the first engine found, with -iwad,
// -file, -warp and, when PlaySkill is 1 to 5, -skill.
std::vector<std::string> PlayArguments(const char *command, const std::string &engine,
                                       const std::string &iwad,
                                       const std::vector<std::string> &files, int level) {
  char map[16];
  snprintf(map, sizeof map, "MAP%02d", level % 100);
  const std::string number = std::to_string(level);
  std::vector<std::string> args;
  if (command && *command) {
    const char *p = command;
    for (;;) {
      while (*p == ' ' || *p == '\t') p++;
      if (!*p) break;
      const char *end = p;
      while (*end && *end != ' ' && *end != '\t') end++;
      std::string word(p, end);
      p = end;
      if (word == "{files}") {
        args.insert(args.end(), files.begin(), files.end());
        continue;
      }
      ReplaceAll(word, "{iwad}", iwad);
      ReplaceAll(word, "{level}", number);
      ReplaceAll(word, "{map}", map);
      args.push_back(word);
    }
    return args;
  }
  args = {engine, "-iwad", iwad, "-file"};
  args.insert(args.end(), files.begin(), files.end());
  args.push_back("-warp");
  args.push_back(number);
  if (PlaySkill >= 1 && PlaySkill <= 5) {
    args.push_back("-skill");
    args.push_back(std::to_string(PlaySkill));
  }
  return args;
}

}  // namespace

void PlayLevel(int16_t tens, int16_t units) {
  const int level = tens * 10 + units;
  std::string engine;
  if (!PlayCommand || !*PlayCommand) {
    engine = FindEngine();
    if (engine.empty()) {
      Beep();
      Notify(-1, -1, "No Doom engine found on the path.",
             "Set PlayCommand in VEK2.INI to the engine to run.");
      return;
    }
  }

  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vek2play.XXXXXX";
  std::vector<char> dir(pattern.begin(), pattern.end());
  dir.push_back('\0');
  if (!mkdtemp(dir.data())) {
    Beep();
    Notify(-1, -1, "Cannot make a temporary directory for the test play:", strerror(errno));
    return;
  }
  char name[32];
  snprintf(name, sizeof name, "MAP%d%d.WAD", int(tens), int(units));
  const std::string file = std::string(dir.data()) + "/" + name;

  SaveLevelCopy(file.c_str());

  std::vector<std::string> files;
  for (WadFileInfo *w = WadFileList ? WadFileList->next : nullptr; w; w = w->next)
    files.push_back(ResolveFileName(w->fileName));
  files.push_back(file);
  const std::string iwad = WadFileList ? ResolveFileName(WadFileList->fileName) : MainWad;
  std::vector<std::string> args = PlayArguments(PlayCommand, engine, iwad, files, level);

  if (args.empty()) {
    Beep();
    Notify(-1, -1, "The PlayCommand in VEK2.INI is empty.", nullptr);
  } else {
    DisplayMessage(-1, -1, "Playing MAP%d%d...  The editor waits for the game to end.",
                   int(tens), int(units));
    VideoPresent();
    LogMessage(": Playing MAP%d%d in \"%s\"\n", int(tens), int(units), args[0].c_str());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
      Beep();
      Notify(-1, -1, "Cannot start the Doom engine:", strerror(err));
    } else {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      LogMessage(": The game ended (status %d)\n", status);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        Beep();
        Notify(-1, -1, "Cannot start the Doom engine:", args[0].c_str());
      }
    }
  }
  remove(file.c_str());
  rmdir(dir.data());
}
