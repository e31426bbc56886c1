// The command prompt: one line at a time, upper-cased, split at spaces, the
// first word selecting the command.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "editor/textures.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "platform/files.h"
#include "platform/replacefile.h"
#include "shell/vek2.h"
#include "wad/wads.h"

namespace {

constexpr int kLineSize = 120;  // a command line holds at most 119 characters
constexpr int kMaxWords = kLineSize / 2 + 1;

// Reads one command line without its line end; false when input has ended.
// The part of a line beyond 119 characters is dropped.
bool ReadCommandLine(char *line) {
  if (!fgets(line, kLineSize, stdin)) return false;
  size_t len = strlen(line);
  if (len > 0 && line[len - 1] == '\n') {
    line[--len] = '\0';
  } else {
    int c;
    while ((c = getchar()) != EOF && c != '\n') {
    }
  }
  if (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
  return true;
}

// Splits the line in place at runs of spaces; the list ends with a null.
void SplitWords(char *line, char *words[kMaxWords + 1]) {
  int n = 0;
  char *p = line;
  while (n < kMaxWords) {
    while (*p == ' ') p++;
    if (!*p) break;
    words[n++] = p;
    while (*p && *p != ' ') p++;
    if (*p) *p++ = '\0';
  }
  words[n] = nullptr;
}

void UpperCase(char *text) {
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

// The open WAD file of that name: its name equals the given one ignoring
// case, or the name leads to the very same file. (Writing to an open file
// under another spelling of its name would destroy it while it is read.)
WadFileInfo *FindOpenWad(const char *name) {
  for (WadFileInfo *w = WadFileList; w; w = w->next)
    if (strcasecmp(w->fileName, name) == 0) return w;
  for (WadFileInfo *w = WadFileList; w; w = w->next)
    if (IsSameFile(name, w->stream)) return w;
  return nullptr;
}

bool InvalidLumpName(const char *name) { return strlen(name) > 8 || strchr(name, '.') != nullptr; }

// An output file of the prompt: written beside its target and moved into
// place only when complete, so that a failure leaves an existing file as it
// was.
struct Output {
  FILE *file;
  std::string temp;
  const char *name;
};

Output OpenOutput(const char *name) {
  Output out{nullptr, std::string(), name};
  out.file = CreateFileBeside(name, &out.temp);
  if (!out.file) ProgError("error opening output file \"%s\"", name);
  return out;
}

void CloseOutput(Output &out) {
  if (ReplaceFileWith(out.file, out.temp, out.name) != 0) ProgError("error writing to file");
}

// A listing or dump written to a file: the banner, the text, the end line.
Output OpenListingFile(const char *name) {
  Output out = OpenOutput(name);
  Credits(out.file);
  return out;
}

void CloseListingFile(Output &out) {
  fprintf(out.file, "\nEnd of file.\n");
  CloseOutput(out);
}

bool ListingWouldOverwrite(const char *name) {
  if (!FindOpenWad(name)) return false;
  printf("[File \"%s\" is opened and cannot be overwritten.]\n", name);
  return true;
}

// The map editor and the sprite viewer.
void OpenEditor(int tens, int units, int newlevel) {
  EditLevel(int16_t(tens), int16_t(units), newlevel);
}

void OpenSpriteViewer(const char *spritename) {
  InitGfx();
  ChooseSprite(-1, -1, "Sprite viewer", spritename);
  TermGfx();
}

void Help() {
  static const char *const lines[] = {
      "?                                 -- to display this text\n",
      "B[uild] <WadFile>                 -- to build a new main WAD file\n",
      "C[reate] [mapnumber]              -- to create and edit a new (empty) level\n",
      "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n",
      "E[dit] [mapnumber]                -- to edit a game level saving results to\n",
      "                                          a patch wad file\n",
      "G[roup] <WadFile>                 -- to group all patch wads in a file\n",
      "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n",
      "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n",
      "M[aster] [outfile]                -- to list the master directory\n",
      "Q[uit]                            -- to quit\n",
      "R[ead] <WadFile>                  -- to read/convert a Doom I or Doom II PWAD\n",
      "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n",
      "V[iew] [SpriteName]               -- to display the sprites\n",
      "W[ads]                            -- to display the open wads\n",
      "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n",
  };
  for (const char *line : lines) fputs(line, stdout);
}

void ListOpenWads() {
  printf("%-20s  IWAD  (Main wad file)\n", WadFileList->fileName);
  for (WadFileInfo *w = WadFileList->next; w; w = w->next) {
    if (strncmp(w->fileName, "$TMP$", 5) == 0) continue;
    char name[9] = "";
    if (w->dirSize > 0) LumpNameText(w->directory[0].name, name);
    if (strncmp(name, "MAP", 3) == 0)
      printf("%-20s  PWAD  (Patch wad file for Doom II map %c%c)\n", w->fileName, name[3], name[4]);
    else
      printf("%-20s  PWAD  (Patch wad file for %s)\n", w->fileName, name);
  }
}

void Quit() {
  if (DeleteFile("$TMP$1.WAD") == 0)
    for (int i = 2; i <= 32; i++) {
      char name[16];
      snprintf(name, sizeof name, "$TMP$%d.WAD", i);
      DeleteFile(name);
    }
  // Those of this run beyond the 32, or after a first name that was passed
  // over, go as well.
  DeleteTemporaryFiles();
  printf("Goodbye...\n");
}

void EditCommand(const char *number, int newlevel) {
  int n = number ? DecimalValue(number) : 0;
  int tens = n / 10;
  int units = n % 10;
  curlev = int16_t(tens * 10 + units);
  OpenEditor(tens, units, newlevel);
}

void BuildCommand(const char *outfile, int patchonly) {
  if (!outfile)
    printf("[Wad file name argument missing.]\n");
  else if (FindOpenWad(outfile))
    printf("[File \"%s\" is opened and cannot be overwritten.]\n", outfile);
  else
    BuildNewMainWad(outfile, patchonly);
}

void GroupCommand(const char *outfile) {
  int patches = 0;
  for (WadFileInfo *w = WadFileList ? WadFileList->next : nullptr; w; w = w->next) patches++;
  if (patches < 2)
    printf("[You need at least two open wad files if you want to group them.]\n");
  else
    BuildCommand(outfile, 1);
}

void ListCommand(const char *wadname, const char *outfile) {
  if (!wadname) {
    printf("[Wad file name argument missing.]\n");
    return;
  }
  WadFileInfo *wad = FindOpenWad(wadname);
  if (!wad) {
    printf("[Wad file \"%s\" is not open.]\n", wadname);
    return;
  }
  if (!outfile) {
    ListFileDirectory(stdout, wad);
    return;
  }
  if (ListingWouldOverwrite(outfile)) return;
  printf("Outputting directory of \"%s\" to \"%s\".\n", wad->fileName, outfile);
  Output out = OpenListingFile(outfile);
  ListFileDirectory(out.file, wad);
  CloseListingFile(out);
}

void MasterCommand(const char *outfile) {
  if (!outfile) {
    ListMasterDirectory(stdout);
    return;
  }
  if (ListingWouldOverwrite(outfile)) return;
  printf("Outputting master directory to \"%s\".\n", outfile);
  Output out = OpenListingFile(outfile);
  ListMasterDirectory(out.file);
  CloseListingFile(out);
}

void ReadCommand(const char *wadname) {
  if (!wadname) {
    printf("[Wad file name argument missing.]\n");
    return;
  }
  OpenPatchWad(wadname);  // the file's record keeps its own copy of the name
  DoBuild();
  CloseUnusedWadFiles();
}

void DumpCommand(const char *lumpname, const char *outfile) {
  if (!lumpname) {
    printf("[Object name argument missing.]\n");
    return;
  }
  if (!outfile) {
    DumpDirectoryEntry(stdout, lumpname);
    return;
  }
  if (ListingWouldOverwrite(outfile)) return;
  printf("Outputting directory entry data to \"%s\".\n", outfile);
  Output out = OpenListingFile(outfile);
  DumpDirectoryEntry(out.file, lumpname);
  CloseListingFile(out);
}

void SaveCommand(const char *lumpname, const char *wadname) {
  if (!lumpname) {
    printf("[Object name argument missing.]\n");
  } else if (InvalidLumpName(lumpname)) {
    printf("[Invalid object name.]\n");
  } else if (!wadname) {
    printf("[Wad file name argument missing.]\n");
  } else if (FindOpenWad(wadname)) {
    printf("[This Wad file is already in use.  You may not overwrite it.]\n");
  } else {
    printf("Saving directory entry data to \"%s\".\n", wadname);
    Output out = OpenOutput(wadname);
    SaveDirectoryEntry(out.file, lumpname);
    CloseOutput(out);
  }
}

void InsertCommand(const char *rawname, const char *lumpname) {
  if (!rawname) {
    printf("[Raw file name argument missing.]\n");
    return;
  }
  if (!lumpname) {
    printf("[Object name argument missing.]\n");
    return;
  }
  if (InvalidLumpName(lumpname)) {
    printf("[Invalid object name.]\n");
    return;
  }
  FILE *raw = OpenFile(rawname, "rb");
  if (!raw) ProgError("error opening input file \"%s\"", rawname);
  char outname[16];
  snprintf(outname, sizeof outname, "%s.WAD", lumpname);
  // The raw file itself is never overwritten either.
  if (FindOpenWad(outname) || IsSameFile(outname, raw)) {
    printf("[This Wad file is already in use (%s).  You may not overwrite it.]\n", outname);
    fclose(raw);
    return;
  }
  printf("Including new object %s in \"%s\".\n", lumpname, outname);
  Output out = OpenOutput(outname);
  SaveEntryFromRawFile(out.file, raw, lumpname);
  CloseOutput(out);
  fclose(raw);
}

void ExtractCommand(const char *lumpname, const char *rawname) {
  if (!lumpname) {
    printf("[Object name argument missing.]\n");
  } else if (InvalidLumpName(lumpname)) {
    printf("[Invalid object name.]\n");
  } else if (!rawname) {
    printf("[Raw file name argument missing.]\n");
  } else if (FindOpenWad(rawname)) {
    printf("[You cannot overwrite an opened Wad file with raw data.]\n");
  } else {
    printf("Saving directory entry data to \"%s\".\n", rawname);
    Output out = OpenOutput(rawname);
    SaveEntryToRawFile(out.file, lumpname);
    CloseOutput(out);
  }
}

// One picture of level tens, units; false when it cannot be written.
bool WriteLevelPicture(int tens, int units, const std::string &file, int size) {
  ReadLevelData(tens, units);
  printf("Writing a picture of MAP%d%d to \"%s\".\n", tens, units, file.c_str());
  const bool ok = WriteMapPicture(file.c_str(), size);
  ForgetLevelData();
  Level = nullptr;
  if (!ok) printf("[Cannot write the picture to \"%s\".]\n", file.c_str());
  return ok;
}

// P <level> <file> [size]: a picture of the level's plan. With the level *,
// one picture MAPxy.PNG of every level of the master directory, the file
// name then being the folder (or a prefix) that the names are put after.
void PictureCommand(const char *level, const char *file, const char *sizeText) {
  if (!level) {
    printf("[Level number argument missing.]\n");
    return;
  }
  if (!file) {
    printf("[Picture file name argument missing.]\n");
    return;
  }
  const int size = sizeText ? DecimalValue(sizeText) : 2048;
  if (size < 64 || size > 8192) {
    printf("[The picture size must be between 64 and 8192.]\n");
    return;
  }
  if (strcmp(level, "*") != 0) {
    const int n = DecimalValue(level);
    char name[16];
    snprintf(name, sizeof name, "MAP%d%d", n / 10 % 10, n % 10);
    if (n < 1 || n > 99 || !FindMasterDir(MasterDir, name)) {
      printf("[Level %s not found.]\n", name);
      return;
    }
    WriteLevelPicture(n / 10, n % 10, file, size);
    return;
  }
  std::string prefix = file;
  if (prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  std::vector<int> levels;
  for (MasterDirEntry *e = MasterDir; e; e = e->next) {
    const char *m = e->entry.name;
    if (m[0] == 'M' && m[1] == 'A' && m[2] == 'P' && isdigit(uint8_t(m[3])) &&
        isdigit(uint8_t(m[4])) && m[5] == '\0')
      levels.push_back((m[3] - '0') * 10 + (m[4] - '0'));
  }
  for (int n : levels) {
    char name[32];
    snprintf(name, sizeof name, "MAP%d%d.PNG", n / 10, n % 10);
    if (!WriteLevelPicture(n / 10, n % 10, prefix + name, size)) return;
  }
}

bool Is(const char *word, const char *longName, const char *shortName) {
  return strcmp(word, longName) == 0 || (shortName && strcmp(word, shortName) == 0);
}

}  // namespace

void MainLoop() {
  char line[kLineSize];
  char *words[kMaxWords + 1];
  for (;;) {
    printf("\n[? for help]> ");
    fflush(stdout);
    if (!ReadCommandLine(line)) {
      // End of input: leave as Q does.
      printf("\n");
      Quit();
      return;
    }
    printf("\n");
    NoteTypedText(line);  // files that a command creates are named as typed
    UpperCase(line);
    SplitWords(line, words);
    const char *com = words[0];
    if (!com) {
      printf("[Please enter a command or ? for help.]\n");
      continue;
    }
    const char *arg1 = words[1];
    const char *arg2 = arg1 ? words[2] : nullptr;
    if (strcmp(com, "?") == 0) {
      Help();
    } else if (Is(com, "WADS", "W")) {
      ListOpenWads();
    } else if (Is(com, "QUIT", "Q")) {
      Quit();
      return;
    } else if (Is(com, "EDIT", "E")) {
      EditCommand(arg1, 0);
    } else if (Is(com, "CREATE", "C")) {
      EditCommand(arg1, 1);
    } else if (Is(com, "BUILD", "B")) {
      BuildCommand(arg1, 0);
    } else if (Is(com, "GROUP", "G")) {
      GroupCommand(arg1);
    } else if (Is(com, "LIST", "L")) {
      ListCommand(arg1, arg2);
    } else if (Is(com, "MASTER", "M")) {
      MasterCommand(arg1);
    } else if (Is(com, "READ", "R")) {
      ReadCommand(arg1);
    } else if (Is(com, "DUMP", "D")) {
      DumpCommand(arg1, arg2);
    } else if (Is(com, "VIEW", "V")) {
      OpenSpriteViewer(arg1);
    } else if (Is(com, "SAVE", "S")) {
      SaveCommand(arg1, arg2);
    } else if (Is(com, "INSERT", "I")) {
      InsertCommand(arg1, arg2);
    } else if (Is(com, "PICTURE", "P")) {
      PictureCommand(arg1, arg2, arg2 ? words[3] : nullptr);
    } else if (Is(com, "XTRACT", "X") || Is(com, "EXTRACT", nullptr)) {
      ExtractCommand(arg1, arg2);
    } else {
      printf("[Unknown command \"%s\"!]\n", com);
    }
  }
}
