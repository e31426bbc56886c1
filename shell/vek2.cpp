// Start-up: the settings from the configuration file and the command line,
// the log, the main and patch WADs, then the prompt.
#include "shell/vek2.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/edit.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/files.h"
#include "wad/wads.h"

// The option table, searched in order up to the OPT_END entry. Short names are matched only on the
// command line, long names in both places, always ignoring case. A null message keeps a setting
// silent. Flags and integers are written as int16_t, strings as char *, and both list kinds append
// to the same PatchWads list.
OptionDesc options[] = {
    {"d", "debug", OPT_BOOLEAN, "Debug mode ON", "Debug mode OFF", &Debug},
    {"q", "quiet", OPT_BOOLEAN, "Quiet mode ON", "Quiet mode OFF", &Quiet},
    {"qq", "quieter", OPT_BOOLEAN, "Quieter mode ON", "Quieter mode OFF", &Quieter},
    {"e", "expert", OPT_BOOLEAN, "Expert mode ON", "Expert mode OFF", &Expert},
    {"sb", "swapbuttons", OPT_BOOLEAN, "Mouse buttons swapped", "Mouse buttons restored",
     &SwapButtons},
    {"w", "main", OPT_STRING, "Main WAD file", nullptr, &MainWad},
    {nullptr, "file", OPT_STRINGLIST, "Patch WAD file", nullptr, &PatchWads},
    {"pw", "pwad", OPT_STRINGACC, "Patch WAD file", nullptr, &PatchWads},
    {nullptr, "config", OPT_STRING, "Config file", nullptr, &CfgFile},
    {"z", "zoom", OPT_INTEGER, "Initial zoom factor", nullptr, &InitialScale},
    {"v", "video", OPT_INTEGER, "Default video mode", nullptr, &VideoMode},
    {nullptr, "bgi", OPT_STRING, "Default video driver", nullptr, &BGIDriver},
    {"fc", "fakecursor", OPT_BOOLEAN, "Fake cursor ON", "Fake cursor OFF", &FakeCursor},
    {"cc", "cirruscursor", OPT_BOOLEAN, "Cirrus hardware cursor ON", "Cirrus hardware cursor OFF",
     &CirrusCursor},
    {"c", "color2", OPT_BOOLEAN, "Alternate Things color set", "Normal Things color set",
     &Colour2},
    {"i", "infobar", OPT_BOOLEAN, "Info bar shown", "Info bar hidden", &InfoShown},
    {"a", "addselbox", OPT_BOOLEAN, "Additive selection box", "Select objects in box only",
     &AdditiveSelBox},
    {"sf", "splitfactor", OPT_INTEGER, "Split factor", nullptr, &SplitFactor},
    {nullptr, "scrollpixels", OPT_INTEGER, "Map scroll pixels", nullptr, &MoveSpeed},
    {nullptr, "walltexture", OPT_STRING, "Default wall texture", nullptr, &DefaultWallTexture},
    {nullptr, "lowertexture", OPT_STRING, "Default lower wall texture", nullptr,
     &DefaultLowerTexture},
    {nullptr, "uppertexture", OPT_STRING, "Default upper wall texture", nullptr,
     &DefaultUpperTexture},
    {nullptr, "floortexture", OPT_STRING, "Default floor texture", nullptr, &DefaultFloorTexture},
    {nullptr, "ceiltexture", OPT_STRING, "Default ceiling texture", nullptr,
     &DefaultCeilingTexture},
    {nullptr, "floorheight", OPT_INTEGER, "Default floor height", nullptr, &DefaultFloorHeight},
    {nullptr, "ceilheight", OPT_INTEGER, "Default ceiling height", nullptr, &DefaultCeilingHeight},
    {"s0", "select0", OPT_BOOLEAN, "Select 0 by default", "No default selection", &Select0},
    {nullptr, "reminder1", OPT_BOOLEAN, nullptr, nullptr, &Reminder},
    {nullptr, "playcommand", OPT_STRING, nullptr, nullptr, &PlayCommand},
    {nullptr, "playskill", OPT_INTEGER, nullptr, nullptr, &PlaySkill},
    {nullptr, nullptr, OPT_END, nullptr, nullptr, nullptr},
};

namespace {

// Allocates the length plus one byte, so the terminator is copied too; an empty text gives a
// one-byte copy.
char *CopyText(const char *text) {
  size_t len = strlen(text);
  char *copy = static_cast<char *>(GetMemory(len + 1));
  memcpy(copy, text, len + 1);
  return copy;
}

// The texts copied into string settings. A setting given again releases the
// copy it held (the defaults are the program's own texts and stay).
std::vector<char *> settingCopies;

// The new copy is recorded before the old pointer is looked up, and the old text is freed only if
// it is a recorded copy. Example: a config file name is copied by Vek2Main, then "-config" seen
// again by ParseCommandLineOptions replaces it, and that first copy is freed.
void ReplaceSetting(char **setting, const char *text) {
  char *old = *setting;
  *setting = CopyText(text);
  settingCopies.push_back(*setting);
  auto it = std::find(settingCopies.begin(), settingCopies.end(), old);
  if (it != settingCopies.end()) {
    settingCopies.erase(it);
    FreeMemory(old);
  }
}

// A fatal error in the configuration file, which is closed first.
// Closes the configuration file (and forgets it) before the fatal error.
[[noreturn]] void ConfigError(FILE *&cfg, const char *format, ...) VEK2_PRINTF(2, 3);
// The pointer is taken by reference and set to null so that the Closer in ParseConfigFileOptions
// does not close the file a second time. The message is cut to 2199 characters and passed on
// through "%s", so a '%' in a key or value is printed as it is.
void ConfigError(FILE *&cfg, const char *format, ...) {
  fclose(cfg);
  cfg = nullptr;
  char message[2200];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  ProgError("%s", message);
}

// Casting to unsigned char keeps a negative char from reaching isspace.
bool IsBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// The entry whose long name (or, when allowed, short name) equals the text
// ignoring case; the table is searched in order.
OptionDesc *FindOption(const char *name, bool shortNames) {
  // Within one entry the short name is tried before the long one, and an earlier entry wins over a
  // later one.
  for (OptionDesc *o = options; o->optType != OPT_END; o++) {
    if (shortNames && o->shortName && strcasecmp(name, o->shortName) == 0) return o;
    if (o->longName && strcasecmp(name, o->longName) == 0) return o;
  }
  return nullptr;
}

// On the command line a leading '-' gives 1 and '+' gives 0.
void SetFlag(OptionDesc *o, int16_t value) {
  *static_cast<int16_t *>(o->dataPtr) = value;
  const char *msg = value ? o->msgYes : o->msgNo;
  if (msg) printf("%s.\n", msg);
}

// The message shows the stored value, which has already wrapped to 16 bits.
void SetInteger(OptionDesc *o, const char *text) {
  int16_t *setting = static_cast<int16_t *>(o->dataPtr);
  *setting = DecimalValue(text);
  if (o->msgYes) printf("%s: %d.\n", o->msgYes, *setting);
}

void SetString(OptionDesc *o, const char *text) {
  ReplaceSetting(static_cast<char **>(o->dataPtr), text);
  if (o->msgYes) printf("%s: %s.\n", o->msgYes, text);
}

// The list may move when it grows, so the new pointer is stored back through the option.
void AddListItem(OptionDesc *o, const char *text) {
  char ***list = static_cast<char ***>(o->dataPtr);
  *list = AppendItemToList(*list, text);
  if (o->msgYes) printf("%s: %s.\n", o->msgYes, text);
}

}  // namespace

// Only the record is cleared; the copies stay allocated, and ReplaceSetting no longer frees them
// later.
void ForgetSettingCopies() { settingCopies.clear(); }

// Skips leading blanks, takes one optional sign, then digits up to the first non-digit. Text
// without digits gives 0. Example: "70000" keeps 70000 - 65536 = 4464, "40000" gives -25536, and
// "-5" gives 65531, read as -5.
int16_t DecimalValue(const char *text) {
  const char *p = text;
  while (IsBlank(*p)) p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint16_t value = 0;  // arithmetic modulo 2^16 keeps exactly the low 16 bits
  // Each step wraps, so "12x" gives 12 and an overlong number keeps only its low 16 bits.
  for (; *p >= '0' && *p <= '9'; p++) value = uint16_t(value * 10u + unsigned(*p - '0'));
  if (negative) value = uint16_t(0u - value);
  return int16_t(value);
}

// The list ends with a null. A null list gets two slots. Otherwise the items are counted and the
// list is resized to n + 2 slots. Example: with two items, four pointers are kept, slot 2 holds
// the copy and slot 3 the null.
char **AppendItemToList(char **list, const char *item) {
  size_t n = 0;
  if (!list) {
    list = static_cast<char **>(GetMemory(2 * sizeof(char *)));
  } else {
    while (list[n]) n++;
    list = static_cast<char **>(ResizeMemory(list, (n + 2) * sizeof(char *)));
  }
  list[n] = CopyText(item);
  list[n + 1] = nullptr;
  return list;
}

// argv no longer holds the program name. Every word must be an option, and a word that follows one
// that takes a value is consumed as that value.
void ParseCommandLineOptions(int argc, char *argv[]) {
  for (int i = 0; i < argc; i++) {
    const char *arg = argv[i];
    if (arg[0] != '-' && arg[0] != '+') ProgError("options must start with '-' or '+'");
    // The help forms are checked before the table lookup, so they need no entry; "+?" is not among
    // them.
    if (strcmp(arg, "-?") == 0 || strcasecmp(arg, "-h") == 0 || strcasecmp(arg, "-help") == 0) {
      Usage(stdout);
      exit(0);
    }
    OptionDesc *o = FindOption(arg + 1, true);
    if (!o) ProgError("invalid argument: \"%s\"", arg);
    // Types from OPT_INTEGER to OPT_STRINGLIST take a value, so the option must not be the last
    // word.
    if (o->optType >= OPT_INTEGER && o->optType <= OPT_STRINGLIST && i + 1 >= argc)
      ProgError("missing argument after \"%s\"", arg);
    switch (o->optType) {
      case OPT_BOOLEAN: SetFlag(o, arg[0] == '-' ? 1 : 0); break;
      case OPT_INTEGER: SetInteger(o, argv[++i]); break;
      case OPT_STRING: SetString(o, argv[++i]); break;
      case OPT_STRINGACC: AddListItem(o, argv[++i]); break;
      case OPT_STRINGLIST:
        // Takes following words up to the next one that starts with '-' or '+'. Example: "-file
        // A.WAD B.WAD -d" adds two names and then sets debug.
        while (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '+')
          AddListItem(o, argv[++i]);
        break;
      default: ProgError("unknown option type (BUG!)");
    }
  }
}

// A missing file only gives a warning. Each line has the form "key = value", with optional blanks
// around the '='; a '#' in the first column makes a comment line.
void ParseConfigFileOptions(const char *filename) {
  FILE *cfg = OpenFile(filename, "rt");
  if (!cfg) {
    printf("Warning: Configuration file not found (%s)\n", filename);
    return;
  }
  // Closes the file when a fatal error leaves by an exception (fuzzing
  // builds); exit() runs no destructor, so the program itself is unchanged.
  struct Closer {
    // A reference, so that the destructor sees the null that ConfigError leaves and skips the
    // close.
    FILE *&file;
    ~Closer() {
      if (file) fclose(file);
    }
  } closer{cfg};
  char line[1024];
  while (fgets(line, sizeof line, cfg)) {
    size_t len = strlen(line);
    // A length below 2 skips a line that holds only its line end.
    if (line[0] == '#' || len < 2) continue;
    if (line[len - 1] == '\n') line[--len] = '\0';

    char *key = line;
    while (IsBlank(*key)) key++;
    char *p = key;
    while (*p && *p != '=' && !IsBlank(*p)) p++;
    // Example: "debug" with no '=' ends here, and "debug yes" fails below because a blank is
    // followed by 'y' rather than '='.
    if (*p == '\0') ConfigError(cfg, "invalid line in %s (ends prematurely)", filename);
    if (IsBlank(*p)) {
      *p++ = '\0';
      while (IsBlank(*p)) p++;
      if (*p != '=') ConfigError(cfg, "invalid line in %s (no '=')", filename);
    }
    *p++ = '\0';  // the '='
    while (IsBlank(*p)) p++;
    char *value = p;

    // Long names only, so "d = yes" is an invalid option.
    OptionDesc *o = FindOption(key, false);
    if (!o) ConfigError(cfg, "Invalid option in %s: \"%s\"", filename, key);
    switch (o->optType) {
      case OPT_BOOLEAN:
        // Accepts yes/true/on/1 or no/false/off/0, ignoring case; anything else is fatal.
        if (!strcasecmp(value, "yes") || !strcasecmp(value, "true") || !strcasecmp(value, "on") ||
            !strcasecmp(value, "1"))
          SetFlag(o, 1);
        else if (!strcasecmp(value, "no") || !strcasecmp(value, "false") ||
                 !strcasecmp(value, "off") || !strcasecmp(value, "0"))
          SetFlag(o, 0);
        else
          ConfigError(cfg, "invalid value for option %s: \"%s\"", key, value);
        break;
      case OPT_INTEGER: SetInteger(o, value); break;
      case OPT_STRING: SetString(o, value); break;
      case OPT_STRINGACC: AddListItem(o, value); break;
      // Blank-separated words. Each is cut off with a temporary null that is then restored, so the
      // scan can go on. Example: "file = A.WAD B.WAD" adds two names.
      case OPT_STRINGLIST: {
        char *word = value;
        for (;;) {
          while (IsBlank(*word)) word++;
          if (!*word) break;
          char *end = word;
          while (*end && !IsBlank(*end)) end++;
          char saved = *end;
          *end = '\0';
          AddListItem(o, word);
          *end = saved;
          word = end;
        }
        break;
      }
      default: ConfigError(cfg, "unknown option type (BUG!)");
    }
  }
}

void Usage(FILE *where) {
  static const char *const lines[] = {
      "Usage:\n",
      "VEK2 [-w <main_wad_file>] [-d] [-sb] [-c] [-q] [-qq] [-e] [-a] [-i] [-z <zoom>] [-bgi "
      "<driver>] [-v <mode>] [-fc] [-config <ini_file>] [-pw <pwad_file>] [-file "
      "<pwad_files>...]\n",
      "   -w    Gives the name of the main wad file (also -main).  Default is DOOM.WAD\n",
      "   -d    Enter debug mode (also -debug).\n",
      "   -c    Use the alternate Things color set (also -color2).\n",
      "   -q    Suppresses some sounds (also -quiet).\n",
      "   -qq   Suppresses all sounds (also -quieter).\n",
      "   -e    Stops prompts for confirmation (also -expert).\n",
      "   -a    To have an additive selection box (also -addselbox).\n",
      "   -i    Show the info bar in the editors (also -infobar).\n",
      "   -z    Set the initial zoom factor for the editors (also -zoom).\n",
      "   -v    Set the default video mode number (also -video).\n",
      "   -bgi  Set the default video driver (*.BGI file).\n",
      "   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n",
      "   -sb   Swaps the mouse buttons (also -swapbuttons).\n",
      "   -pw   To add one patch wad file to be loaded; may be repeated (also -pwad).\n",
      "   -file To add a list of patch wad files to be loaded.\n",
      "   -config Gives the name of the config file.\n",
      "Put a '+' instead of a '-' before boolean options to reverse their effect.\n",
  };
  for (const char *line : lines) fputs(line, where);
}

// Also written as the banner at the top of each listing file from the prompt.
void Credits(FILE *where) {
  fputs("VEK 2: a level editor and WAD utility for Doom II, version 2.0\n", where);
  fputs("Written by the VEK 2 developers.  Free software, without any warranty.\n\n", where);
}

// Printed at start-up when the reminder1 setting is on.
void FunnyMessage(FILE *where) {
  static const char *const lines[] = {
      "\n",
      "*----------------------------------------------------------------------------*\n",
      "| Welcome to VEK 2!  This is a powerful utility and, like all good tools, it |\n",
      "| comes with a user's manual.  Please print and read VEK2.TXT if you want    |\n",
      "| to discover all the features of this program.  If you are new to VEK, the  |\n",
      "| tutorial will show you how to build your first level.                      |\n",
      "|                                                                            |\n",
      "| If you are an experienced VEK user and want to know what has changed since |\n",
      "| the last version, you should read the revision history in README.1ST.      |\n",
      "|                                                                            |\n",
      "| And if you have lots of suggestions for improvements, bug reports, or even |\n",
      "| complaints about this program, be sure to read README.1ST first.           |\n",
      "| Hint: you can easily disable this message.  Read the docs carefully...     |\n",
      "*----------------------------------------------------------------------------*\n",
  };
  for (const char *line : lines) fputs(line, where);
}

// The order matters: the config file is read before the command line, so command-line values
// override it; patch WADs open after the main WAD, then the prompt runs, then the files and the
// log are closed.
int Vek2Main(int argc, char *argv[]) {
  Credits(stdout);
  argc--;
  argv++;
  InitSwap();
  // A pre-scan for "-config" with its value, so that the right file is read first. It matches only
  // this exact spelling; "-CONFIG x" is found only by the full parse, after the default file has
  // been read.
  for (int i = 0; i + 1 < argc; i++)
    if (strcmp(argv[i], "-config") == 0) {
      ReplaceSetting(&CfgFile, argv[i + 1]);
      break;
    }
  ParseConfigFileOptions(CfgFile);
  ParseCommandLineOptions(argc, argv);
  if (Debug == 1) {
    logfile = OpenFile("VEK2.LOG", "at");
    if (!logfile) printf("Warning: Could not open log file \"%s\"", "VEK2.LOG");
    LogMessage(": Welcome to VEK 2!\n");
  }
  // Tested after both parses, so either source can set Quieter, and Quieter also implies Quiet.
  if (Quieter == 1) Quiet = 1;
  if (Reminder == 1) FunnyMessage(stdout);
  InstallDoom1Conversion();
  OpenMainWad(MainWad);
  if (PatchWads)
    for (char **name = PatchWads; *name; name++) {
      // Each patch name is upper-cased in place before it is opened and built.
      for (char *c = *name; *c; c++) *c = char(toupper(static_cast<unsigned char>(*c)));
      OpenPatchWad(*name);
      DoBuild();
    }
  CloseUnusedWadFiles();
  MainLoop();
  CloseWadFiles();
  LogMessage(": The end!\n\n\n");
  // Closed and set to null so the log is not written to after the end.
  if (logfile) {
    fclose(logfile);
    logfile = nullptr;
  }
  return 0;
}
