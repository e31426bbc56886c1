// Thing types: one table of the Doom II thing types with their names, radii
// and colours, and the angle and appearance flag texts.
#include "vocab/things.h"

#include <array>
#include <cstdio>

#include "gfx/gfx.h"
#include "platform/services.h"

namespace {

// One row of ThingTable: the type number that FindThing looks up, the display name, the radius in
// map units, and two colour values. GetThingColour picks colour or colour2 according to the
// Colour2 setting.
struct ThingInfo {
  int16_t number;
  const char *name;
  int16_t radius;
  uint8_t colour;   // normal set
  uint8_t colour2;  // alternate set
};

// Names are the ones the users of this editor know, spelling included.
constexpr ThingInfo ThingTable[] = {
    {1, "Player 1 Start", 16, GREEN, GREEN},
    {2, "Player 2 Start", 16, GREEN, GREEN},
    {3, "Player 3 Start", 16, GREEN, GREEN},
    {4, "Player 4 Start", 16, GREEN, GREEN},
    {5, "Blue KeyCard", 20, LIGHTGREEN, MAGENTA},
    {6, "Yellow KeyCard", 20, LIGHTGREEN, MAGENTA},
    {7, "Spider Boss", 128, LIGHTRED, LIGHTRED},
    {8, "Backpack", 20, BROWN, LIGHTMAGENTA},
    {9, "Sargeant", 20, LIGHTRED, RED},
    {10, "Guts and Bones", 16, WHITE, BROWN},
    {11, "DEATHMATCH Start", 16, GREEN, LIGHTGREEN},
    {12, "Guts and Bones 2", 16, WHITE, BROWN},
    {13, "Red KeyCard", 20, LIGHTGREEN, MAGENTA},
    {14, "Teleport Exit", 16, WHITE, YELLOW},
    {15, "Dead Player (Green)", 16, WHITE, BROWN},
    {16, "Cyber Demon", 40, LIGHTRED, LIGHTRED},
    {17, "Energy Pack", 20, BROWN, LIGHTCYAN},
    {18, "Dead Trooper", 16, WHITE, BROWN},
    {19, "Dead Sargeant", 16, WHITE, BROWN},
    {20, "Dead Imp", 16, WHITE, BROWN},
    {21, "Dead Demon", 16, WHITE, BROWN},
    {22, "Dead Cacodemon", 16, WHITE, BROWN},
    {23, "Dead Lost Soul", 16, WHITE, BROWN},
    {24, "Pool of Blood", 16, WHITE, BROWN},
    {25, "Impaled body", 16, WHITE, BROWN},
    {26, "Twitching Impaled Body", 16, WHITE, BROWN},
    {27, "Pole with Skull", 16, WHITE, BROWN},
    {28, "Skewer with Heads", 16, WHITE, BROWN},
    {29, "Pile of Skulls", 16, WHITE, BROWN},
    {30, "Tall Green Pillar", 16, WHITE, BROWN},
    {31, "Short Green Pillar", 16, WHITE, BROWN},
    {32, "Tall Red Pillar", 16, WHITE, BROWN},
    {33, "Short Red Pillar", 16, WHITE, BROWN},
    {34, "Candle", 16, WHITE, BROWN},
    {35, "Candelabra", 16, WHITE, BROWN},
    {36, "Pillar w/Heart", 16, WHITE, BROWN},
    {37, "Red Pillar w/Skull", 16, WHITE, BROWN},
    {38, "Red Skull Key", 20, LIGHTGREEN, LIGHTMAGENTA},
    {39, "Yellow Skull Key", 20, LIGHTGREEN, LIGHTMAGENTA},
    {40, "Blue Skull Key", 20, LIGHTGREEN, LIGHTMAGENTA},
    {41, "Eye in Symbol", 16, WHITE, BROWN},
    {42, "Skulls in Flames", 16, WHITE, BROWN},
    {43, "Grey Tree", 16, WHITE, BROWN},
    {44, "Tall Blue Torch", 16, WHITE, BROWN},
    {45, "Tall Green Torch", 16, WHITE, BROWN},
    {46, "Tall Red Torch", 16, WHITE, BROWN},
    {47, "Brown Stub", 16, WHITE, BROWN},
    {48, "Technical Column", 16, WHITE, BROWN},
    {49, "Swaying Body", 16, WHITE, BROWN},
    {50, "Hanging Arms Out", 16, WHITE, BROWN},
    {51, "One-legged Body", 16, WHITE, BROWN},
    {52, "Hanging Torso", 16, WHITE, BROWN},
    {53, "Hanging Leg", 16, WHITE, BROWN},
    {54, "Tall Brown Tree", 32, WHITE, BROWN},
    {55, "Short Blue Torch", 16, WHITE, BROWN},
    {56, "Short Green Torch", 16, WHITE, BROWN},
    {57, "Short Red Torch", 16, WHITE, BROWN},
    {58, "Spector", 30, LIGHTRED, RED},
    {59, "Hanging Arms Out 2", 16, WHITE, BROWN},
    {60, "Hanging Torso 2", 16, WHITE, BROWN},
    {61, "One-legged Body 2", 16, WHITE, BROWN},
    {62, "Hanging Leg 2", 16, WHITE, BROWN},
    {63, "Swaying Body 2", 16, WHITE, BROWN},
    {64, "ArchVile", 16, LIGHTRED, WHITE},
    {65, "Chaingun Sargeant", 16, LIGHTRED, WHITE},
    {66, "Revenant", 16, LIGHTRED, WHITE},
    {67, "Mancubus", 16, LIGHTRED, WHITE},
    {68, "Arachnotron", 16, LIGHTRED, WHITE},
    {69, "Hell Knight", 16, LIGHTRED, WHITE},
    {70, "Burning Fuel Can", 16, WHITE, YELLOW},
    {71, "Pain Elemental", 16, LIGHTRED, WHITE},
    {72, "Commander Keen!", 16, WHITE, WHITE},
    {73, "Hanging ArchVile 1", 16, WHITE, WHITE},
    {74, "Hanging ArchVile 2", 16, WHITE, WHITE},
    {75, "Hanging ArchVile 3", 16, WHITE, WHITE},
    {76, "Hanging ArchVile 4", 16, WHITE, WHITE},
    {77, "Hanging ArchVile 5", 16, WHITE, WHITE},
    {78, "Hanging ArchVile 6", 16, WHITE, WHITE},
    {81, "Severed Limb", 16, WHITE, YELLOW},
    {82, "Combat Shotgun", 16, BROWN, BLUE},
    {83, "Mega Sphere", 16, LIGHTGREEN, WHITE},
    {84, "SS Nazi", 16, LIGHTRED, WHITE},
    {85, "Tall Lantern 1", 16, WHITE, BROWN},
    {86, "Tall Lantern 2", 16, WHITE, BROWN},
    {87, "Demon Spawn Target", 16, WHITE, YELLOW},
    {88, "Velmor Doll!", 16, WHITE, WHITE},
    {89, "Demon Spawn Source", 16, WHITE, WHITE},
    {2001, "Shotgun", 20, BROWN, BLUE},
    {2002, "Chaingun", 20, BROWN, BLUE},
    {2003, "Rocket Launcher", 20, BROWN, LIGHTBLUE},
    {2004, "Plasma Gun", 20, BROWN, LIGHTBLUE},
    {2005, "Chainsaw", 20, BROWN, BLUE},
    {2006, "BFG9000", 20, BROWN, LIGHTBLUE},
    {2007, "Ammo Clip", 20, BROWN, CYAN},
    {2008, "Shells", 20, BROWN, CYAN},
    {2010, "Rocket", 20, BROWN, CYAN},
    {2011, "Stim Pack", 20, LIGHTGREEN, CYAN},
    {2012, "Medical Kit", 20, LIGHTGREEN, LIGHTCYAN},
    {2013, "Soul Sphere", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2014, "Health Potion", 20, LIGHTGREEN, MAGENTA},
    {2015, "Armour Helmet", 20, LIGHTGREEN, MAGENTA},
    {2018, "Green Armour", 20, LIGHTGREEN, CYAN},
    {2019, "Blue Armour", 20, LIGHTGREEN, LIGHTCYAN},
    {2022, "Invulnerability", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2023, "Beserk Sphere", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2024, "Blur Sphere", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2025, "Radiation Suit", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2026, "Computer Map", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2028, "Lamp", 16, WHITE, BROWN},
    {2035, "Barrel", 10, WHITE, YELLOW},
    {2045, "Lite Amp. Goggles", 20, LIGHTGREEN, LIGHTMAGENTA},
    {2046, "Box of Rockets", 20, BROWN, LIGHTCYAN},
    {2047, "Energy Cell", 20, BROWN, CYAN},
    {2048, "Box of Ammo", 20, BROWN, LIGHTCYAN},
    {2049, "Box of Shells", 20, BROWN, LIGHTCYAN},
    {3001, "Imp", 20, LIGHTRED, RED},
    {3002, "Demon", 30, LIGHTRED, RED},
    {3003, "Baron", 24, LIGHTRED, LIGHTRED},
    {3004, "Trooper", 20, LIGHTRED, RED},
    {3005, "Cacodemon", 31, LIGHTRED, LIGHTRED},
    {3006, "Lost Soul", 16, LIGHTRED, RED},
};

// Row count of ThingTable. The block indexes below refer to rows by int8_t, so the table must stay
// under 128 rows.
constexpr int NumThingTypes = sizeof ThingTable / sizeof ThingTable[0];
// Pins the count: adding or removing a row fails to compile until this number is updated, which
// also forces a look at the int8_t limit.
static_assert(NumThingTypes == 121);

// The type numbers fall into three dense blocks (decorations and monsters
// from 1, items from 2001, classic monsters from 3001), so that a look-up is
// one index into the block's map from number to table row.
template <int Lo, int Hi>
constexpr std::array<int8_t, Hi - Lo + 1> MakeBlockIndex() {
  // One slot per type number from Lo to Hi inclusive; slot n holds the row of type Lo + n.
  std::array<int8_t, Hi - Lo + 1> index{};
  // -1 marks a number with no row, such as 79 and 80 in Block1 or 2009 in Block2001.
  for (auto &slot : index) slot = -1;
  // Runs at compile time over the whole table and skips rows outside Lo..Hi, so each block picks
  // up only its own numbers. If two rows shared a number, the later one would overwrite the
  // earlier, and AllRowsIndexed would count one row short.
  for (int i = 0; i < NumThingTypes; i++)
    if (ThingTable[i].number >= Lo && ThingTable[i].number <= Hi)
      index[ThingTable[i].number - Lo] = static_cast<int8_t>(i);
  return index;
}

// The blocks have 89, 49 and 6 slots; their bounds must match the range tests in FindThing.
constexpr auto Block1 = MakeBlockIndex<1, 89>();
constexpr auto Block2001 = MakeBlockIndex<2001, 2049>();
constexpr auto Block3001 = MakeBlockIndex<3001, 3006>();

// Every row must be reachable through one of the blocks.
constexpr bool AllRowsIndexed() {
  // Counts the filled slots across the three blocks. The total equals NumThingTypes only if every
  // number lies inside some block and no two rows share a number, so either mistake stops
  // compilation at the static_assert below.
  int n = 0;
  for (auto i : Block1) n += i >= 0;
  for (auto i : Block2001) n += i >= 0;
  for (auto i : Block3001) n += i >= 0;
  return n == NumThingTypes;
}
static_assert(AllRowsIndexed());

// Looks a type up in constant time: the range test picks the block, and the type minus the block's
// first number gives the slot. For example, type 2012 reads Block2001[11], which holds row 97,
// "Medical Kit".
const ThingInfo *FindThing(int16_t type) {
  int row = -1;
  if (type >= 1 && type <= 89)
    row = Block1[type - 1];
  else if (type >= 2001 && type <= 2049)
    row = Block2001[type - 2001];
  else if (type >= 3001 && type <= 3006)
    row = Block3001[type - 3001];
  // Both a -1 slot from a gap and the initial -1 when no range matched end here as nullptr.
  return row >= 0 ? &ThingTable[row] : nullptr;
}

}  // namespace

// Listed names come straight from the constant table; only unlisted numbers use the static buffer.
const char *GetThingName(int16_t type) {
  static char unknown[20];
  if (const ThingInfo *t = FindThing(type)) return t->name;
  // %04d pads to four characters, so type 79 gives "<UNKNOWN 0079>" and type -1 gives "<UNKNOWN
  // -001>". The longest int16_t output, "<UNKNOWN -32768>", fits the 20-byte buffer.
  std::snprintf(unknown, sizeof unknown, "<UNKNOWN %04d>", type);
  return unknown;
}

int16_t GetThingColour(int16_t type) {
  const ThingInfo *t = FindThing(type);
  // An unlisted type is white in both colour sets.
  if (!t) return WHITE;
  // Colour2 is read on every call, so a change of the setting shows in the next lookup.
  return Colour2 ? t->colour2 : t->colour;
}

int16_t GetThingRadius(int16_t type) {
  const ThingInfo *t = FindThing(type);
  // The default of 16 is the same radius that most decoration rows carry.
  return t ? t->radius : 16;
}

// Matches exact values only, with no reduction modulo 360: 360, -45 and 44 all give the fallback.
const char *GetAngleName(int16_t angle) {
  switch (angle) {
    case 0: return "East";
    case 45: return "NorthEast";
    case 90: return "North";
    case 135: return "NorthWest";
    case 180: return "West";
    case 225: return "SouthWest";
    case 270: return "South";
    case 315: return "SouthEast";
  }
  return "<ILLEGAL ANGLE>";
}

// Builds the text from bits 0 to 4 of when, in bit order. Higher bits are ignored, and when 0
// gives an empty string.
const char *GetWhenName(int16_t when) {
  // Skill levels 1-2, 3 and 4-5, deaf (ambush), multi-player only.
  static const char *const flagText[5] = {"D12 ", "D3 ", "D45 ", "Deaf ", "Multi "};
  // The longest result, with all five bits set, is "D12 D3 D45 Deaf Multi ", 22 characters plus
  // the terminator, well inside 40.
  static char text[40];
  char *p = text;
  for (int bit = 0; bit < 5; bit++) {
    if (!(when & (1 << bit))) continue;
    // Each flag text ends in a space, so the result keeps a trailing space; for example, when 5
    // (bits 0 and 2) gives "D12 D45 ".
    for (const char *s = flagText[bit]; *s; s++) *p++ = *s;
  }
  *p = '\0';
  return text;
}
