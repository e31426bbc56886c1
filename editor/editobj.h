// Object information, editing and checks: the info panels beside the map, the
// object editing dialogs, the consistency checks, standard shapes, the Misc
// operations and the preferences.
#pragma once

#include <cstdint>

void DisplayObjectInfo(int16_t objtype, int16_t objnum);
void DisplayLevelName(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t levelnum);
