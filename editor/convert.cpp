// Converting the levels of first-Doom patch WADs: the Doom II slot that each
// ExMy level is mapped onto, the translation of its wall textures, and the
// name of the compound patch WAD that gathers the converted levels.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/edit.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/files.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

struct Translation {
  const char *doom1;
  const char *doom2;
};

// First-Doom wall textures that Doom II lacks, and what replaces them. No
// replacement is itself a first-Doom name, so each field changes at most once.
constexpr Translation kTranslations[] = {
    {"COMPTILE", "COMPBLUE"}, {"AASTINKY", "ASHWALL2"}, {"ASHWALL", "ASHWALL2"},
    {"BLODGR1", "BROWNHUG"},  {"BLODGR2", "BROWNHUG"},  {"BLODGR3", "BROWNHUG"},
    {"BLODGR4", "BROWNHUG"},  {"BRNBIGC", "BRNSMALC"},  {"BRNBIGL", "BRNSMALL"},
    {"BRNBIGR", "BRNSMALR"},  {"BRNPOIS2", "BRNPOIS"},  {"BROVINE", "BROVINE2"},
    {"BROWNWEL", "BROWNHUG"}, {"CEMPOIS", "CEMENT6"},   {"COMP2", "COMPTALL"},
    {"COMPOHSO", "COMPBLUE"}, {"COMPUTE1", "COMPSTA1"}, {"COMPUTE2", "COMPSTA2"},
    {"COMPUTE3", "COMPTALL"}, {"DOORHI", "DOOR3"},      {"GRAYDANG", "GRAYBIG"},
    {"ICKDOOR1", "DOOR1"},    {"ICKWALL6", "ICKWALL7"}, {"LITE2", "LITE3"},
    {"LITE4", "LITE3"},       {"LITE96", "LITE3"},      {"LITEBLU2", "LITEBLU1"},
    {"LITEBLU3", "LITEBLU1"}, {"LITEBLU4", "LITE5"},    {"LITEMET", "LITE5"},
    {"LITERED", "LITE5"},     {"LITESTON", "LITE5"},    {"MIDVINE1", "MIDGRATE"},
    {"MIDVINE2", "MIDGRATE"}, {"NUKESLAD", "NUKEPOIS"}, {"PLANET1", "COMPSTA1"},
    {"REDWALL1", "REDWALL"},  {"SKINBORD", "SKINCUT"},  {"SKINTEK1", "SKINSCAB"},
    {"SKINTEK2", "SKINSYMB"}, {"SKULWAL3", "SKSPINE1"}, {"SKULWALL", "SKSPINE1"},
    {"SLADRIP1", "SLADPOIS"}, {"SLADRIP2", "SLADPOIS"}, {"SLADRIP3", "SLADPOIS"},
    {"STARTAN1", "STARTAN2"}, {"STONGARG", "STONE5"},   {"STONPOIS", "SLADPOIS"},
    {"SP_DUDE3", "SP_DUDE8"}, {"SP_DUDE6", "SP_DUDE5"}, {"SP_ROCK2", "SP_ROCK1"},
    {"TEKWALL1", "TEKGREN1"}, {"TEKWALL2", "TEKGREN2"}, {"TEKWALL3", "TEKGREN3"},
    {"TEKWALL4", "TEKGREN4"}, {"TEKWALL5", "TEKGREN5"}, {"WOODSKUL", "WOODGARG"},
};
static_assert(sizeof kTranslations / sizeof kTranslations[0] == 57);

constexpr int kMaxFileName = 79;

// The slot chooser in graphics mode, for the patch reader.
void ChooseSlot(int16_t *tens, int16_t *units, const char *markerName) {
  InitGfx();
  SelectTranslatedLevel(tens, units, markerName);
  TermGfx();
}

// Opens the editor on the slot that the level was merged onto; seeing the
// conversion flag, it translates and saves the level by itself.
void ConvertLevel(int16_t tens, int16_t units) { EditLevel(tens, units, 0); }

// The open WAD file that the answer names, under any spelling.
bool NamesOpenWad(const char *answer) {
  for (WadFileInfo *w = WadFileList; w; w = w->next)
    if (strcasecmp(w->fileName, answer) == 0 || IsSameFile(answer, w->stream)) return true;
  return false;
}

// The name of the compound patch WAD, asked in graphics mode. Files that are
// open cannot be written while they are read; an existing file is replaced
// only when the user says so. Esc keeps the proposal.
void AskConvertedWadName(char *name) {
  char proposal[kMaxFileName + 1];
  snprintf(proposal, sizeof proposal, "%s", name);
  InitGfx();
  for (;;) {
    InputFileName(-1, -1, "Save converted WAD as:", kMaxFileName, name);
    if (name[0] == '\0') snprintf(name, kMaxFileName + 1, "%s", proposal);
    if (NamesOpenWad(name)) {
      Notify(-1, -1, "This file is open and cannot be overwritten.", "Please choose another name.");
      continue;
    }
    if (!Exists(name)) break;
    if (Confirm(-1, -1, "This file exists already.  Do you want to overwrite it?", name)) break;
  }
  TermGfx();
}

}  // namespace

void InstallDoom1Conversion() {
  ConversionHandlers handlers;
  handlers.chooseSlot = ChooseSlot;
  handlers.convertLevel = ConvertLevel;
  handlers.askOutputName = AskConvertedWadName;
  SetConversionHandlers(handlers);
}

void SelectTranslatedLevel(int16_t *tens, int16_t *units, const char *markerName) {
  // The Doom II levels, found as the level chooser finds them.
  std::vector<char *> levels;
  for (MasterDirEntry *dir = MasterDir; dir; dir = dir->next) {
    const char *name = dir->entry.name;
    if (dir->entry.size == 0 && strnlen(name, 8) == 5 && name[0] == 'M' && name[1] == 'A')
      levels.push_back(dir->entry.name);
  }
  // The proposal keeps the tens digit of the previous level, with units 1.
  if (*tens + *units == 0) *tens = 0;
  *units = 1;
  char name[16];
  snprintf(name, sizeof name, "MAP%d%d", *tens, 1);
  char prompt[64];
  snprintf(prompt, sizeof prompt, "Select level to map the PWAD's %s onto:", markerName);
  if (!levels.empty())
    InputNameFromList(-1, -1, prompt, int16_t(levels.size()), levels.data(), name);
  if (name[0] != '\0') {
    int n = 0, m = 0;
    // The first number takes both digits, so n is the whole level number. A
    // name that gives no level number leaves the proposal.
    if (sscanf(name, "MAP%d%d", &n, &m) >= 1 && n >= 0 && n <= 99) {
      *tens = int16_t(n / 10);
      *units = int16_t(n % 10);
    }
  }
  // Esc maps the level onto the proposal: a level is never skipped, and the
  // smallest slot is MAP01.
  if (*tens + *units == 0) *units = 1;
}

void ConvertSidedefs() {
  for (int16_t n = 0; n < NumSideDefs; n++) {
    ObjectsNeeded(OBJ_SIDEDEFS, 0);
    ConvertTexture(SideDefs[n].upperTexture);
    ConvertTexture(SideDefs[n].lowerTexture);
    ConvertTexture(SideDefs[n].normalTexture);
  }
  ObjectsNeeded(0);
}

void ConvertTexture(char name[8]) {
  for (const Translation &t : kTranslations) {
    // A table name shorter than 8 characters matches only a field whose
    // next byte is its terminator; case matters.
    if (strncmp(name, t.doom1, 8) != 0) continue;
    memset(name, 0, 8);
    memcpy(name, t.doom2, strlen(t.doom2));
    return;
  }
}
