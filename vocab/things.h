// Thing types: display names, map colours and radii of the Doom II thing
// types, and the display texts of a thing's angle and appearance flags.
#pragma once

#include <cstdint>

// Name of a thing type. An unlisted number gives "<UNKNOWN %04d>" in one
// static buffer, replaced by the next call with an unlisted number.
const char *GetThingName(int16_t type);

// Map colour of a thing type (0 to 15), from the normal colour set or, when
// the setting Colour2 is non-zero, from the alternate set; white when unlisted.
int16_t GetThingColour(int16_t type);

// Radius of a thing type in map units; 16 when unlisted.
int16_t GetThingRadius(int16_t type);

// Compass name of an angle in degrees; only the eight exact multiples of 45
// from 0 to 315 have a name, any other angle gives "<ILLEGAL ANGLE>".
const char *GetAngleName(int16_t angle);

// The texts of the set appearance flags (bits 0 to 4), concatenated in bit
// order in one static buffer, replaced by the next call.
const char *GetWhenName(int16_t when);
