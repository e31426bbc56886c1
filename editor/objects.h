// Object operations: selection lists, picking and highlighting, inserting,
// deleting, copying, moving, rotating and scaling objects.
#pragma once

#include <cstdint>

// Appends one object of the type: a fresh one when templ < 0, else a copy of
// object templ. Vertices go exactly to (x, y) with templ -2, else snapped.
void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos);
