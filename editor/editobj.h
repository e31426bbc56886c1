// Object information, editing and checks: the info panels beside the map, the
// object editing dialogs, the consistency checks, standard shapes, the Misc
// operations and the preferences.
#pragma once

#include <cstdint>

void DisplayObjectInfo(int16_t objtype, int16_t objnum);
void DisplayLevelName(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t levelnum);

// The number of an object of the type, from 0 to the highest; negative when
// cancelled.
int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj);
// Edits the start and end vertex of a new linedef in place; 1 when confirmed
// with two valid numbers, 0 when cancelled.
int Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2);
// Asks about missing player and deathmatch starts before a save: 1 when the
// save may go ahead, 0 when the user chose to go back to the editor.
int CheckStartingPos();
