// Thing, linedef and sector vocabulary: the rows most easily mistyped, both
// colour sets, the fallbacks for unlisted numbers and the built texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "level/levels.h"
#include "shell/vek2.h"
#include "vocab/names.h"
#include "vocab/things.h"

namespace {

// Sets Colour2 for one scope and restores it.
struct ColourSet {
  // Captured before the constructor's body runs, so the destructor puts back the value that was in
  // force before the scope began.
  int16_t saved = Colour2;
  explicit ColourSet(int16_t v) { Colour2 = v; }
  ~ColourSet() { Colour2 = saved; }
};

// One expected row: the name, the radius, and the colour under Colour2 zero (colour) and non-zero
// (colour2).
struct ThingRow {
  int16_t type;
  const char *name;
  int16_t radius, colour, colour2;
};

// Each row is checked for name, radius and both colour sets. Misspelt names such as Sargeant and
// Spector must come back exactly as written.
TEST(ThingTypes, RowsAndBothColourSets) {
  // Colours are named constants from gfx, so rows compare by value. Radius 16 here is also the
  // value unlisted types fall back to, as the next test shows.
  const ThingRow rows[] = {
      {1, "Player 1 Start", 16, GREEN, GREEN},
      {5, "Blue KeyCard", 20, LIGHTGREEN, MAGENTA},
      {7, "Spider Boss", 128, LIGHTRED, LIGHTRED},
      {8, "Backpack", 20, BROWN, LIGHTMAGENTA},
      {9, "Sargeant", 20, LIGHTRED, RED},
      {11, "DEATHMATCH Start", 16, GREEN, LIGHTGREEN},
      {16, "Cyber Demon", 40, LIGHTRED, LIGHTRED},
      {17, "Energy Pack", 20, BROWN, LIGHTCYAN},
      {25, "Impaled body", 16, WHITE, BROWN},
      {36, "Pillar w/Heart", 16, WHITE, BROWN},
      {54, "Tall Brown Tree", 32, WHITE, BROWN},
      {58, "Spector", 30, LIGHTRED, RED},
      {64, "ArchVile", 16, LIGHTRED, WHITE},
      {65, "Chaingun Sargeant", 16, LIGHTRED, WHITE},
      {70, "Burning Fuel Can", 16, WHITE, YELLOW},
      {72, "Commander Keen!", 16, WHITE, WHITE},
      {78, "Hanging ArchVile 6", 16, WHITE, WHITE},
      {81, "Severed Limb", 16, WHITE, YELLOW},
      {82, "Combat Shotgun", 16, BROWN, BLUE},
      {83, "Mega Sphere", 16, LIGHTGREEN, WHITE},
      {84, "SS Nazi", 16, LIGHTRED, WHITE},
      {88, "Velmor Doll!", 16, WHITE, WHITE},
      {89, "Demon Spawn Source", 16, WHITE, WHITE},
      {2003, "Rocket Launcher", 20, BROWN, LIGHTBLUE},
      {2006, "BFG9000", 20, BROWN, LIGHTBLUE},
      {2007, "Ammo Clip", 20, BROWN, CYAN},
      {2011, "Stim Pack", 20, LIGHTGREEN, CYAN},
      {2015, "Armour Helmet", 20, LIGHTGREEN, MAGENTA},
      {2023, "Beserk Sphere", 20, LIGHTGREEN, LIGHTMAGENTA},
      {2035, "Barrel", 10, WHITE, YELLOW},
      {2045, "Lite Amp. Goggles", 20, LIGHTGREEN, LIGHTMAGENTA},
      {2049, "Box of Shells", 20, BROWN, LIGHTCYAN},
      {3003, "Baron", 24, LIGHTRED, LIGHTRED},
      {3005, "Cacodemon", 31, LIGHTRED, LIGHTRED},
      {3006, "Lost Soul", 16, LIGHTRED, RED},
  };
  // SCOPED_TRACE tags any failure with the type number, because every row runs through the same
  // loop body.
  for (const ThingRow &r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_STREQ(GetThingName(r.type), r.name);
    EXPECT_EQ(GetThingRadius(r.type), r.radius);
    {
      // Each ColourSet lives only inside its braces, so the alternate block starts from the
      // restored value rather than from 0.
      ColourSet normal(0);
      EXPECT_EQ(GetThingColour(r.type), r.colour);
    }
    {
      ColourSet alternate(2);  // any non-zero value picks the alternate set
      EXPECT_EQ(GetThingColour(r.type), r.colour2);
    }
  }
}

// Every number outside the table falls back to radius 16 and WHITE in both colour sets. The list
// probes just below, inside and just above each block of numbers, plus the int16_t extremes.
TEST(ThingTypes, UnlistedNumbers) {
  // Gaps inside and next to the three blocks of numbers, and far outside.
  const int16_t unlisted[] = {0, 79, 80, 90, 2000, 2009, 2016, 2050, 3000, 3007, -1, -32768, 32767};
  for (int16_t t : unlisted) {
    SCOPED_TRACE(t);
    EXPECT_EQ(GetThingRadius(t), 16);
    ColourSet normal(0);
    EXPECT_EQ(GetThingColour(t), WHITE);
    // Set directly rather than by a second ColourSet; normal's destructor still restores the value
    // it saved before setting 0.
    Colour2 = 1;
    EXPECT_EQ(GetThingColour(t), WHITE);
  }
  // The fallback pads the number to four characters with zeros, the minus sign counting as one. So
  // 79 gives 0079 and -5 gives -005, while 12345 and -32768 are longer and printed whole.
  EXPECT_STREQ(GetThingName(79), "<UNKNOWN 0079>");
  EXPECT_STREQ(GetThingName(2009), "<UNKNOWN 2009>");
  EXPECT_STREQ(GetThingName(12345), "<UNKNOWN 12345>");
  EXPECT_STREQ(GetThingName(-5), "<UNKNOWN -005>");
  EXPECT_STREQ(GetThingName(-32768), "<UNKNOWN -32768>");
}

// An unlisted name is built in one buffer that each unlisted lookup overwrites. A caller that
// keeps the pointer sees its text change.
TEST(ThingTypes, UnlistedNameSharesOneBuffer) {
  const char *a = GetThingName(79);
  const char *listed = GetThingName(3001);
  EXPECT_STREQ(a, "<UNKNOWN 0079>");  // a listed name leaves the buffer alone
  EXPECT_STREQ(listed, "Imp");
  // Looking up 80 rewrites that same buffer, so a now reads <UNKNOWN 0080> and is the same pointer
  // as b.
  const char *b = GetThingName(80);
  EXPECT_EQ(a, b);
  EXPECT_STREQ(a, "<UNKNOWN 0080>");
}

// Only the eight multiples of 45 from 0 to 315 have names. Neighbours such as 44 and 46, 360 (not
// reduced modulo 360) and negative angles all give the illegal text.
TEST(ThingTypes, AngleNamesMatchExactly) {
  const struct {
    int16_t angle;
    const char *name;
  } cases[] = {
      {0, "East"},
      {45, "NorthEast"},
      {90, "North"},
      {135, "NorthWest"},
      {180, "West"},
      {225, "SouthWest"},
      {270, "South"},
      {315, "SouthEast"},
      {44, "<ILLEGAL ANGLE>"},
      {46, "<ILLEGAL ANGLE>"},
      {360, "<ILLEGAL ANGLE>"},
      {-45, "<ILLEGAL ANGLE>"},
  };
  for (const auto &c : cases) EXPECT_STREQ(GetAngleName(c.angle), c.name) << c.angle;
}

// Each of the low five bits adds one word with a trailing space, in the order D12 (1), D3 (2), D45
// (4), Deaf (8), Multi (16). For example, 0x7ff2 keeps only the values 2 and 16 in its low five
// bits, giving D3 Multi, and -1 sets all five.
TEST(ThingTypes, AppearanceFlagTexts) {
  const struct {
    int16_t when;
    const char *text;
  } cases[] = {
      {0, ""},
      {1, "D12 "},
      {6, "D3 D45 "},
      {7, "D12 D3 D45 "},
      {8, "Deaf "},
      {24, "Deaf Multi "},
      {31, "D12 D3 D45 Deaf Multi "},
      {32, ""},  // bits above 4 are ignored
      {-1, "D12 D3 D45 Deaf Multi "},
      {static_cast<int16_t>(0x7ff2), "D3 Multi "},
  };
  for (const auto &c : cases) EXPECT_STREQ(GetWhenName(c.when), c.text) << c.when;
}

// Reject and Blockmap have a kind name but no edit mode. Codes outside the OBJ_ set fall back to
// the bug text for both.
TEST(Names, ObjectKindsAndEditModes) {
  const struct {
    int16_t code;
    const char *kind, *mode;
  } cases[] = {
      {OBJ_THINGS, "Thing", "Things"},
      {OBJ_LINEDEFS, "LineDef", "LineDefs & SideDefs"},
      {OBJ_SIDEDEFS, "SideDef", "LineDefs & SideDefs"},
      {OBJ_VERTEXES, "Vertex", "Vertices"},
      {OBJ_SEGS, "Segment", "Segments"},
      {OBJ_SSECTORS, "SSector", "Seg-Sectors"},
      {OBJ_NODES, "Node", "Nodes"},
      {OBJ_SECTORS, "Sector", "Sectors"},
      {OBJ_REJECT, "Reject", "< Bug! >"},
      {OBJ_BLOCKMAP, "Blockmap", "< Bug! >"},
      {0, "< Bug! >", "< Bug! >"},
      {11, "< Bug! >", "< Bug! >"},
      {-1, "< Bug! >", "< Bug! >"},
  };
  for (const auto &c : cases) {
    EXPECT_STREQ(GetObjectTypeName(c.code), c.kind) << c.code;
    EXPECT_STREQ(GetEditModeName(c.code), c.mode) << c.code;
  }
}

// Type 72 is the one row whose short form is unknown while its long form names an action. Negative
// types and anything past 141 are unknown in both forms.
TEST(Names, LineDefTypes) {
  const struct {
    int16_t type;
    const char *shortName, *longName;
  } cases[] = {
      {0, "-- Normal", "-- Normal"},
      {1, "DR Door", "DR Open door (closes after 6 seconds)"},
      {5, "W1 Raise floor?C", "W1 Raise floor to match Ne. ceiling/highest floor ?"},
      {9, "S1 Lower+neigh.T", "S1 Lower floor, raise Ne. floor & match outer texture"},
      {21, "S1 Lower floor<C", "S1 Lower floor for 3 seconds, then raise up to Ne. ceiling"},
      {45, "SR Raise floor N", "SR Lower floor to match Ne. floor"},
      {54, "W1 Stop Moving f", "W1 Stop moving floor"},
      {71, "S1 Lower floor>N", "S1 Lower floor to 8 above Ne. floor"},
      {72, "?? UNKNOWN", "WR Lower ceiling to 8 above floor"},
      {73, "WR Crushing ceil", "WR Start crushing ceiling (Slow)"},
      {85, "WR Lwr fl & R. cl", "WR Lower floor and raise ceiling"},
      {95, "W1 Raise floor T", "W1 Raise floor to match Ne. floor, texture and type ?"},
      {103, "S1 Open Door (O)", "S1 Open door (stays open)"},
      {107, "WR Turbo shut dr.", "WR Turbo close door"},
      {120, "WR Turbo lwr. lft", "WR Turbo lower lift (rises after 3 sec)"},
      {124, "W- Secret", "W- End level, go to secret level"},
      {136, "SR Turbo Yel. obj", "SR Turbo open object (stays open), Yellow key"},
      {140, "S1 Raise floor512", "S1 Raise floor to 512"},
      {141, "W1 Start moving C", "W1 Start silent moving ceiling (up/down)"},
      {142, "?? UNKNOWN", "?? UNKNOWN ?"},
      {-1, "?? UNKNOWN", "?? UNKNOWN ?"},
      {-32768, "?? UNKNOWN", "?? UNKNOWN ?"},
  };
  for (const auto &c : cases) {
    EXPECT_STREQ(GetLineDefTypeName(c.type), c.shortName) << c.type;
    EXPECT_STREQ(GetLineDefTypeLongName(c.type), c.longName) << c.type;
  }
}

TEST(Names, LineDefTypeNamesFitTheirFields) {
  // Panels and menus lay out short names in 17 and long names in 58 columns,
  // and both forms start with the same activation code.
  for (int16_t t = 0; t <= 141; t++) {
    SCOPED_TRACE(t);
    const char *s = GetLineDefTypeName(t), *l = GetLineDefTypeLongName(t);
    EXPECT_LE(std::strlen(s), 17u);
    EXPECT_LE(std::strlen(l), 58u);
    EXPECT_EQ(l[2], ' ');
    if (t != 72) {
      EXPECT_EQ(std::string(s, 3), std::string(l, 3));
    }
  }
}

// A text that would run past 13 characters is cut to 13 and closed with |. The values 31, 255, 511
// and -1 show this, all giving exactly 14 characters.
TEST(Names, LineDefFlagsDisplay) {
  const struct {
    int16_t flags;
    const char *text;
  } cases[] = {
      {0, "---------"},        {1, "--------Im"},
      {4, "------2S--"},       {28, "----LoUp2S--"},  // 12 characters, not cut
      {29, "----LoUp2S-Im"},                          // 13 characters, not cut
      {31, "----LoUp2SMoI|"},                         // 14 characters, cut
      {255, "-InSoSeLoUp2S|"}, {511, "MaInSoSeLoUp2|"},
      {256, "Ma--------"},     {512, "---------"},  // bits above 256 are ignored
      {-1, "MaInSoSeLoUp2|"},
  };
  for (const auto &c : cases) EXPECT_STREQ(GetLineDefFlagsName(c.flags), c.text) << c.flags;
}

// The name follows the highest set bit alone: 3 names bit 2 and 511 names bit 256. 0 and 512,
// which have no bit set up to 256, give UNKNOWN.
TEST(Names, LineDefFlagLongNames) {
  const struct {
    int16_t flags;
    const char *name;
  } cases[] = {
      {1, "Impassible"},
      {2, "Monsters cannot cross this line"},
      {3, "Monsters cannot cross this line"},  // the highest bit wins
      {16, "Lower texture is \"unpegged\""},
      {8, "Upper texture is \"unpegged\""},
      {256, "Already on the map at startup"},
      {511, "Already on the map at startup"},
      {0, "UNKNOWN"},
      {512, "UNKNOWN"},
  };
  for (const auto &c : cases) EXPECT_STREQ(GetLineDefFlagsLongName(c.flags), c.name) << c.flags;
}

// Types 6 and 15 are listed as DO NOT USE!, and 18 and -1, past the table, get the same text as
// their fallback.
TEST(Names, SectorTypes) {
  const struct {
    int16_t type;
    const char *shortName, *longName;
  } cases[] = {
      {0, "Normal", "Normal"},
      {1, "Blinks random.", "Light blinks randomly"},
      {4, "-20% & blinks", "-10/20% health and light blinks every 0.5 second"},
      {6, "DO NOT USE!", "DO NOT USE!"},
      {7, "-5% health", "-2/5% health (acid floor)"},
      {10, "Shut door 30sc", "Door close after 30 seconds"},
      {11, "-20% & end lev", "-10/20% health and end level when health <= 10%"},
      {13, "Blinks .25 sec", "Blinks every 0.25 seconds"},
      {15, "DO NOT USE!", "DO NOT USE!"},
      {17, "On fire", "Flickering as if on fire"},
      {18, "DO NOT USE!", "DO NOT USE!"},
      {-1, "DO NOT USE!", "DO NOT USE!"},
  };
  for (const auto &c : cases) {
    EXPECT_STREQ(GetSectorTypeName(c.type), c.shortName) << c.type;
    EXPECT_STREQ(GetSectorTypeLongName(c.type), c.longName) << c.type;
  }
}

}  // namespace
