// Names of object kinds, edit modes, linedef types and flags, sector types.
#include "vocab/names.h"

#include "level/levels.h"

namespace {

// Linedef special types 0 to 141. Every name starts with the activation:
// "--" none, "DR"/"D1" door opened by use (repeatable / once), "W1"/"WR"
// walk over, "S1"/"SR" switch, "G1" shot, "S-"/"W-" level exits, "W?"/"S?"
// not settled. "Ne." is the neighbouring sector; a trailing " ?" marks a
// description that is not settled.
constexpr int NumLineDefTypes = 142;

// Type 72 has no short name of its own.
constexpr const char *LineDefTypeShort[NumLineDefTypes] = {
    "-- Normal",  // 0
    "DR Door",  // 1
    "W1 Open door (O)",  // 2
    "W1 Close door",  // 3
    "W1 Open door",  // 4
    "W1 Raise floor?C",  // 5
    "W1 Fast crushing",  // 6
    "S1 Raise stairs",  // 7
    "W1 Raise stairs",  // 8
    "S1 Lower+neigh.T",  // 9
    "W1 Lower lift",  // 10
    "S- End level",  // 11
    "W1 Lights max. N",  // 12
    "W1 Lights on!",  // 13
    "S1 Raise floor>N",  // 14
    "S1 Raise flr32 T",  // 15
    "W1 Close door 30",  // 16
    "W? Blink light",  // 17
    "S1 Raise floor N",  // 18
    "W1 Lower floor N",  // 19
    "S1 Raise floor T",  // 20
    "S1 Lower floor<C",  // 21
    "W1 Raise floor T",  // 22
    "S1 Lower floor<?",  // 23
    "G1 Raise floor C",  // 24
    "W1 Crushing ceil",  // 25
    "DR Blue door",  // 26
    "DR Yellow door",  // 27
    "DR Red door",  // 28
    "S1 Open door",  // 29
    "W1 Raise floor>?",  // 30
    "D1 Door (stay O)",  // 31
    "D1 Blue door O",  // 32
    "D1 Red door O",  // 33
    "D1 Yellow door O",  // 34
    "W1 Lights out!",  // 35
    "W1 Lower floor>N",  // 36
    "W1 Lower floor T",  // 37
    "W1 Lower floor",  // 38
    "W1 Teleport",  // 39
    "W1 Raise ceiling",  // 40
    "S1 Lower ceiling",  // 41
    "SR Close door",  // 42
    "SR Lower ceiling",  // 43
    "W1 Lower ceil. >",  // 44
    "SR Raise floor N",  // 45
    "G1 Shoot to open",  // 46
    "G1 Raise floor T",  // 47
    "-- Animated wall",  // 48
    "S1 Lower ceil. >",  // 49
    "S1 Close door",  // 50
    "S- Secret level",  // 51
    "W- End level",  // 52
    "W1 Moving floor",  // 53
    "W1 Stop Moving f",  // 54
    "S1 Raise floor<C",  // 55
    "W1 Raise floor<C",  // 56
    "W1 Stop crushing",  // 57
    "W1 Raise floor32",  // 58
    "W1 Raise floor>T",  // 59
    "SR Lower floor N",  // 60
    "SR Open door (O)",  // 61
    "SR Lower lift",  // 62
    "SR Open door",  // 63
    "SR Raise floor C",  // 64
    "SR Raise floor<C",  // 65
    "SR Raise flr16 T",  // 66
    "SR Raise flr32 T",  // 67
    "S? Lower floor T",  // 68
    "SR Raise floor N",  // 69
    "SR Lower floor>N",  // 70
    "S1 Lower floor>N",  // 71
    nullptr,  // 72: no short name
    "WR Crushing ceil",  // 73
    "WR Stop crushing",  // 74
    "WR Close door",  // 75
    "WR Close door 30",  // 76
    "WR Fast crushing",  // 77
    "WR Lights min. N",  // 78
    "WR Lights off!",  // 79
    "WR Lights max. N",  // 80
    "WR Lights on!",  // 81
    "WR Lower floor N",  // 82
    "WR Lower fl.maxN",  // 83
    "WR Lower fl.minN",  // 84
    "WR Lwr fl & R. cl",  // 85
    "WR Open door (O)",  // 86
    "WR Moving floor",  // 87
    "WR Lower lift",  // 88
    "WR Stop moving f",  // 89
    "WR Open door",  // 90
    "WR Raise floor C",  // 91
    "WR Raise floor24",  // 92
    "WR Raise flr.24T",  // 93
    "WR Raise floor<C",  // 94
    "W1 Raise floor T",  // 95
    "WR Raise floor72",  // 96
    "WR Teleport",  // 97
    "WR Lower floor >",  // 98
    "SR Turbo Blue obj",  // 99
    "W1 Turbo stairs16",  // 100
    "S1 Raise floor C",  // 101
    "S? Lower floor",  // 102
    "S1 Open Door (O)",  // 103
    "W1 Lights down N",  // 104
    "WR Turbo door",  // 105
    "WR Turbo door (O)",  // 106
    "WR Turbo shut dr.",  // 107
    "W1 Turbo door",  // 108
    "W1 Turbo door (O)",  // 109
    "W1 Turbo shut dr.",  // 110
    "S1 Turbo door",  // 111
    "S1 Turbo door (O)",  // 112
    "S1 Turbo shut dr.",  // 113
    "SR Turbo door",  // 114
    "SR Turbo door (O)",  // 115
    "SR Turbo shut dr.",  // 116
    "DR Turbo door",  // 117
    "D1 Turbo door (O)",  // 118
    "W1 Raise floor N",  // 119
    "WR Turbo lwr. lft",  // 120
    "W1 Turbo lwr. lft",  // 121
    "S1 Turbo lwr. lft",  // 122
    "SR Turbo lwr. lft",  // 123
    "W- Secret",  // 124
    "W1 T.port monster",  // 125
    "WR T.port monster",  // 126
    "S1 Turbo stairs16",  // 127
    "WR Raise floor N",  // 128
    "WR Fast R.floor C",  // 129
    "W1 Fast R.floor C",  // 130
    "S1 Fast R.floor C",  // 131
    "SR Fast R.floor C",  // 132
    "S1 Turbo Blue obj",  // 133
    "SR Turbo Red obj.",  // 134
    "S1 Turbo Red obj.",  // 135
    "SR Turbo Yel. obj",  // 136
    "S1 Turbo Yel. obj",  // 137
    "SR Lights on!",  // 138
    "SR Lights off!",  // 139
    "S1 Raise floor512",  // 140
    "W1 Start moving C",  // 141
};

// Long names use the same index and the same NumLineDefTypes as LineDefTypeShort, so one range
// check covers both tables. Unlike the short table, every slot here holds a text, type 72
// included, so GetLineDefTypeLongName never returns a null pointer for an in-range type.
constexpr const char *LineDefTypeLong[NumLineDefTypes] = {
    "-- Normal",  // 0
    "DR Open door (closes after 6 seconds)",  // 1
    "W1 Open door (stays open)",  // 2
    "W1 Close door",  // 3
    "W1 Open door (closes after 6 seconds)",  // 4
    "W1 Raise floor to match Ne. ceiling/highest floor ?",  // 5
    "W1 Start crushing ceiling (Fast)",  // 6
    "S1 Raise stairs (several sectors 0/999)",  // 7
    "W1 Raise stairs (several sectors 0/999)",  // 8
    "S1 Lower floor, raise Ne. floor & match outer texture",  // 9
    "W1 Lower lift (rises after 3 seconds)",  // 10
    "S- End level, go to next level",  // 11
    "W1 Light level goes to maximum Ne. light level",  // 12
    "W1 Light level goes to 255",  // 13
    "S1 Raise floor to 64 above Ne. floor",  // 14
    "S1 Raise floor up 32 and match Ne. texture and type",  // 15
    "W1 Close door for 30 seconds",  // 16
    "W? Start blinking lights",  // 17
    "S1 Raise floor to match Ne. floor",  // 18
    "W1 Lower floor to match Ne. floor",  // 19
    "S1 Raise floor to match Ne. floor, texture and type",  // 20
    "S1 Lower floor for 3 seconds, then raise up to Ne. ceiling",  // 21
    "W1 Raise floor to match Ne. floor, texture and type",  // 22
    "S1 Lower floor to match lowest Ne. floor ?",  // 23
    "G1 Raise floor to match Ne. ceiling",  // 24
    "W1 Start crushing ceiling (Slow)",  // 25
    "DR Open door (closes after 6 seconds), Blue key",  // 26
    "DR Open door (closes after 6 seconds), Yellow key",  // 27
    "DR Open door (closes after 6 seconds), Red key",  // 28
    "S1 Open door (closes after 6 seconds)",  // 29
    "W1 Raise floor to 100-128 above Ne. floor ?",  // 30
    "D1 Open door (stays open)",  // 31
    "D1 Open door (stays open), Blue key",  // 32
    "D1 Open door (stays open), Red key",  // 33
    "D1 Open door (stays open), Yellow key",  // 34
    "W1 Light level goes to 0",  // 35
    "W1 Lower floor to 8 above Ne. floor",  // 36
    "W1 Lower floor to match Ne. floor, texture and type",  // 37
    "W1 Lower floor to match Ne. floor ?",  // 38
    "W1 Teleport to another sector",  // 39
    "W1 Raise ceiling to match Ne. ceiling",  // 40
    "S1 Lower ceiling to floor",  // 41
    "SR Close door",  // 42
    "SR Lower ceiling to floor",  // 43
    "W1 Lower ceiling to 8 above floor",  // 44
    "SR Lower floor to match Ne. floor",  // 45
    "G1 Open door (stays open), when shot",  // 46
    "G1 Raise floor to match Ne. floor, texture and type ?",  // 47
    "-- Animated wall (scrolls horizontally)",  // 48
    "S1 Lower ceiling to 8 above floor",  // 49
    "S1 Close door",  // 50
    "S- End level, go to secret level",  // 51
    "W- End level, go to next level",  // 52
    "W1 Start moving floor (up/down every 5 seconds)",  // 53
    "W1 Stop moving floor",  // 54
    "S1 Raise floor to 8 below Ne. ceiling",  // 55
    "W1 Raise floor to 8 below Ne. ceiling",  // 56
    "W1 Stop crushing ceiling",  // 57
    "W1 Raise floor up 32",  // 58
    "W1 Raise floor up 8 and match Ne. texture and type",  // 59
    "SR Lower floor to match Ne. floor ?",  // 60
    "SR Open door (stays open)",  // 61
    "SR Lower lift (rises after 3 seconds)",  // 62
    "SR Open door (closes after 6 seconds)",  // 63
    "SR Raise floor to match Ne. ceiling",  // 64
    "SR Raise floor to 8 below Ne. ceiling",  // 65
    "SR Raise floor up 16 and match Ne. texture and type",  // 66
    "SR Raise floor up 32 and match Ne. texture and type",  // 67
    "S? Lower floor to match Ne. floor, texture and type",  // 68
    "SR Raise floor to match Ne. floor",  // 69
    "SR Lower floor to 8 above Ne. floor",  // 70
    "S1 Lower floor to 8 above Ne. floor",  // 71
    "WR Lower ceiling to 8 above floor",  // 72
    "WR Start crushing ceiling (Slow)",  // 73
    "WR Stop crushing ceiling",  // 74
    "WR Close door",  // 75
    "WR Close door for 30 seconds",  // 76
    "WR Start crushing ceiling (Fast)",  // 77
    "WR Light level goes to minimum Ne. light level",  // 78
    "WR Light level goes to 0",  // 79
    "WR Light level goes to maximum Ne. light level",  // 80
    "WR Light level goes to 255",  // 81
    "WR Lower floor to match Ne. floor",  // 82
    "WR Lower floor to match Ne. floor ?",  // 83
    "WR Lower floor to match lowest Ne. floor ?",  // 84
    "WR Lower floor and raise ceiling",  // 85
    "WR Open door (stays open)",  // 86
    "WR Start moving floor (up/down every 5 seconds)",  // 87
    "WR Lower lift (rises after 3 seconds)",  // 88
    "WR Stop moving floor",  // 89
    "WR Open door (closes after 6 seconds)",  // 90
    "WR Raise floor to match Ne. ceiling",  // 91
    "WR Raise floor up 24",  // 92
    "WR Raise floor up 24 and match Ne. texture and type",  // 93
    "WR Raise floor to 8 below Ne. ceiling",  // 94
    "W1 Raise floor to match Ne. floor, texture and type ?",  // 95
    "WR Raise floor up 72",  // 96
    "WR Teleport to another sector",  // 97
    "WR Lower floor to 8 above Ne. floor",  // 98
    "SR Turbo open object (stays open), Blue key",  // 99
    "W1 Turbo raise stairs",  // 100
    "S1 Raise floor to match Ne. ceiling",  // 101
    "S? Lower floor to match Ne. floor",  // 102
    "S1 Open door (stays open)",  // 103
    "W1 Light level goes to minimum Ne. light level",  // 104
    "WR Turbo open door (closes after 6 seconds)",  // 105
    "WR Turbo open door (stays open)",  // 106
    "WR Turbo close door",  // 107
    "W1 Turbo open door (closes after 6 seconds)",  // 108
    "W1 Turbo open door (stays open)",  // 109
    "W1 Turbo close door",  // 110
    "S1 Turbo open door (closes after 6 seconds)",  // 111
    "S1 Turbo open door (stays open)",  // 112
    "S1 Turbo close door",  // 113
    "SR Turbo open door (closes after 6 seconds)",  // 114
    "SR Turbo open door (stays open)",  // 115
    "SR Turbo close door",  // 116
    "DR Turbo open door (closes after 6 seconds)",  // 117
    "D1 Turbo open door (stays open)",  // 118
    "W1 Raise floor to Ne. floor",  // 119
    "WR Turbo lower lift (rises after 3 sec)",  // 120
    "W1 Turbo lower lift (rises after 3 sec)",  // 121
    "S1 Turbo lower lift (rises after 3 sec)",  // 122
    "SR Turbo lower lift (rises after 3 sec)",  // 123
    "W- End level, go to secret level",  // 124
    "W1 Teleport monster only to another sector",  // 125
    "WR Teleport monster only to another sector",  // 126
    "S1 Turbo raise stairs, each stair 16 high",  // 127
    "WR Raise floor to Ne. floor",  // 128
    "WR Turbo raise floor to match Ne. ceiling",  // 129
    "W1 Turbo raise floor to match Ne. ceiling",  // 130
    "S1 Turbo raise floor to match Ne. ceiling",  // 131
    "SR Turbo raise floor to match Ne. ceiling",  // 132
    "S1 Turbo open object (stays open), Blue key",  // 133
    "SR Turbo open object (stays open), Red key",  // 134
    "S1 Turbo open object (stays open), Red key",  // 135
    "SR Turbo open object (stays open), Yellow key",  // 136
    "S1 Turbo open object (stays open), Yellow key",  // 137
    "SR Light level goes to 255",  // 138
    "SR Light level goes to 0",  // 139
    "S1 Raise floor to 512",  // 140
    "W1 Start silent moving ceiling (up/down)",  // 141
};

// Sector special types 0 to 17.
constexpr int NumSectorTypes = 18;

// Indexed directly by the sector special type, after GetSectorTypeName checks the type against
// NumSectorTypes. Types 6 and 15 carry the same text that out-of-range types get, so a caller
// cannot tell them apart by name.
constexpr const char *SectorTypeShort[NumSectorTypes] = {
    "Normal",  // 0
    "Blinks random.",  // 1
    "Blinks 0.5 sec",  // 2
    "Blinks 1.0 sec",  // 3
    "-20% & blinks",  // 4
    "-10% health",  // 5
    "DO NOT USE!",  // 6
    "-5% health",  // 7
    "Pulsates 2 sec",  // 8
    "Secret",  // 9
    "Shut door 30sc",  // 10
    "-20% & end lev",  // 11
    "Pulsates",  // 12
    "Blinks .25 sec",  // 13
    "Open door 5min",  // 14
    "DO NOT USE!",  // 15
    "-20% health",  // 16
    "On fire",  // 17
};

// Long counterpart of SectorTypeShort, with the same indexing and the same length; read by
// GetSectorTypeLongName.
constexpr const char *SectorTypeLong[NumSectorTypes] = {
    "Normal",  // 0
    "Light blinks randomly",  // 1
    "Light blinks every 0.5 second",  // 2
    "Light blinks every second",  // 3
    "-10/20% health and light blinks every 0.5 second",  // 4
    "-5/10% health",  // 5
    "DO NOT USE!",  // 6
    "-2/5% health (acid floor)",  // 7
    "Light pulsates every 2 seconds",  // 8
    "Secret (credit if discovered)",  // 9
    "Door close after 30 seconds",  // 10
    "-10/20% health and end level when health <= 10%",  // 11
    "Light smoothly pulsates",  // 12
    "Blinks every 0.25 seconds",  // 13
    "Door raise after 5 minutes",  // 14
    "DO NOT USE!",  // 15
    "-10/20% health",  // 16
    "Flickering as if on fire",  // 17
};

// Linedef flag bits from the highest (256) to the lowest (1).
struct LineDefFlagInfo {
  // Single-bit mask tested against a linedef's flags word; each row of LineDefFlags holds a
  // different power of two.
  int16_t bit;
  // Must have at least two characters, because GetLineDefFlagsName copies code[0] and code[1]
  // without looking for a terminator.
  const char *code;
  // Text that GetLineDefFlagsLongName returns when this is the highest set bit.
  const char *longName;
};

// The row order is what both flag functions rely on. GetLineDefFlagsName lays the codes out left
// to right in this order, and GetLineDefFlagsLongName stops at the first set bit it meets, which
// is therefore the highest one. Bits above 256 have no row, so both functions ignore them.
constexpr LineDefFlagInfo LineDefFlags[9] = {
    {256, "Ma", "Already on the map at startup"},
    {128, "In", "Invisible on the map"},
    {64, "So", "Blocks sound"},
    {32, "Se", "Secret (shown as normal on the map)"},
    {16, "Lo", "Lower texture is \"unpegged\""},
    {8, "Up", "Upper texture is \"unpegged\""},
    {4, "2S", "Two-sided (may be transparent)"},
    {2, "Mo", "Monsters cannot cross this line"},
    {1, "Im", "Impassible"},
};

}  // namespace

// Maps an OBJ_ code from level/levels.h to its singular noun. Any code the switch does not list,
// negative or unknown, falls out of it to the fallback text.
const char *GetObjectTypeName(int16_t objtype) {
  switch (objtype) {
    case OBJ_THINGS: return "Thing";
    case OBJ_LINEDEFS: return "LineDef";
    case OBJ_SIDEDEFS: return "SideDef";
    case OBJ_VERTEXES: return "Vertex";
    case OBJ_SEGS: return "Segment";
    case OBJ_SSECTORS: return "SSector";
    case OBJ_NODES: return "Node";
    case OBJ_SECTORS: return "Sector";
    case OBJ_REJECT: return "Reject";
    case OBJ_BLOCKMAP: return "Blockmap";
  }
  // The fallback is a text rather than null, so callers can print the result directly.
  return "< Bug! >";
}

// Unlike GetObjectTypeName, this switch has no case for OBJ_REJECT or OBJ_BLOCKMAP, so those codes
// get the fallback text.
const char *GetEditModeName(int16_t objtype) {
  switch (objtype) {
    case OBJ_THINGS: return "Things";
    case OBJ_LINEDEFS:
    // OBJ_LINEDEFS falls through to this case, so both kinds share one mode label.
    case OBJ_SIDEDEFS: return "LineDefs & SideDefs";
    case OBJ_VERTEXES: return "Vertices";
    case OBJ_SEGS: return "Segments";
    case OBJ_SSECTORS: return "Seg-Sectors";
    case OBJ_NODES: return "Nodes";
    case OBJ_SECTORS: return "Sectors";
  }
  return "< Bug! >";
}

const char *GetLineDefTypeName(int16_t type) {
  // Two tests guard the read. The range check keeps the index inside the table, and the null check
  // covers type 72, whose slot is empty.
  if (type >= 0 && type < NumLineDefTypes && LineDefTypeShort[type])
    return LineDefTypeShort[type];
  // Returned for negative types, for types 142 and up, and for type 72. For example,
  // GetLineDefTypeName(72) gives this text, while GetLineDefTypeLongName(72) gives "WR Lower
  // ceiling to 8 above floor".
  return "?? UNKNOWN";
}

const char *GetLineDefTypeLongName(int16_t type) {
  // Only a range check is needed here, because every slot of LineDefTypeLong is filled.
  if (type >= 0 && type < NumLineDefTypes) return LineDefTypeLong[type];
  // This fallback differs from the short-name one by its trailing " ?".
  return "?? UNKNOWN ?";
}

const char *GetLineDefFlagsName(int16_t flags) {
  // Nine codes of two characters make at most 18; a longer display than 13
  // characters keeps its first 13 and ends in "|".
  static char text[19];
  // Write cursor into text. Each loop pass advances it by two for a set bit or by one for a clear
  // bit, so before the cut the length is nine plus the number of set bits.
  char *p = text;
  // Walks the nine rows from bit 256 down to bit 1, so the leftmost character stands for the
  // highest bit.
  for (const LineDefFlagInfo &f : LineDefFlags) {
    // A set bit contributes its two-character code and a clear bit a single '-', so every flag
    // takes at least one position and the codes stay in a fixed order.
    if (flags & f.bit) {
      *p++ = f.code[0];
      *p++ = f.code[1];
    } else {
      *p++ = '-';
    }
  }
  // The cut happens only with five or more set bits. Flags 5 (bits 4 and 1) gives "------2S-Im",
  // 11 characters, which is kept whole. Flags 511 gives 18 characters, of which "MaInSoSeLoUp2" is
  // kept and "|" becomes the 14th.
  if (p - text > 13) {
    // The "|" overwrites whatever code character was at index 13, so a partly shown code is
    // replaced rather than split.
    text[13] = '|';
    // The terminator then goes right after the "|", at index 14, so a returned text is never
    // longer than 14 characters.
    p = text + 14;
  }
  *p = '\0';
  return text;
}

// Returns one name only, even when several bits are set. Flags 5 gives the text for bit 4
// ("Two-sided ..."), not the one for bit 1.
const char *GetLineDefFlagsLongName(int16_t flags) {
  for (const LineDefFlagInfo &f : LineDefFlags)
    if (flags & f.bit) return f.longName;
  // Reached when none of the nine bits is set, which covers flags 0 and flags holding only bits
  // above 256.
  return "UNKNOWN";
}

// Range check against NumSectorTypes before indexing SectorTypeShort; negative types and types 18
// and up go to the fallback.
const char *GetSectorTypeName(int16_t type) {
  if (type >= 0 && type < NumSectorTypes) return SectorTypeShort[type];
  // Same text as the entries for types 6 and 15, so anything outside 0 to 17 reads as one of
  // those.
  return "DO NOT USE!";
}

// Mirror of GetSectorTypeName, reading SectorTypeLong instead.
const char *GetSectorTypeLongName(int16_t type) {
  if (type >= 0 && type < NumSectorTypes) return SectorTypeLong[type];
  return "DO NOT USE!";
}
