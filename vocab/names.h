// Display names of the level's vocabulary: object kinds, edit modes, linedef
// special types and flags, sector special types. Short names fit the info
// panels; long names are used in menus and dialogs. The texts are read-only.
#pragma once

#include <cstdint>

// Singular name of an object kind ("Thing", "LineDef", ...), by OBJ_ code.
const char *GetObjectTypeName(int16_t objtype);

// Name of the edit mode of an object kind ("Things", "LineDefs & SideDefs",
// ...); sidedefs share the linedef mode.
const char *GetEditModeName(int16_t objtype);

// Short (at most 17 characters) and long (at most 58 characters) names of a
// linedef special type.
const char *GetLineDefTypeName(int16_t type);
const char *GetLineDefTypeLongName(int16_t type);

// Compact display of linedef flags: a two-character code or "-" for each of
// the bits 256 down to 1, cut to 13 characters and "|" when longer. Built in
// one static buffer, replaced by the next call.
const char *GetLineDefFlagsName(int16_t flags);

// Long name of the highest set flag bit among 256 down to 1, or "UNKNOWN".
const char *GetLineDefFlagsLongName(int16_t flags);

// Short and long names of a sector special type.
const char *GetSectorTypeName(int16_t type);
const char *GetSectorTypeLongName(int16_t type);
