// The consistency checks of a level and the boxes they show. CheckLevel and
// CheckStartingPos, the entries used by the editor loop and by saving, are
// declared in editor/editobj.h.
#pragma once

#include <cstdint>

// The object counts and the memory that each array takes, until a key.
// A negative x or y centres the box in that direction.
void Statistics(int16_t x0, int16_t y0);
// The box that asks the user to wait while a check runs.
void CheckingObjects(int16_t x0, int16_t y0);
// Shows and logs a fault (prompt2 may be null) and waits for a key: 1 when
// the key was Esc, 0 for any other key.
int CheckFailed(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, int fatal);

// Each check stops at the first fault that the user chooses to look at and
// then centres the map on the object at fault.
void CheckSectors();
void CheckCrossReferences();
void CheckTextures();
void CheckTextureNames();

// 1 when some entry of the list equals the name in its first 8 characters,
// letter case ignored; 0 otherwise.
int IsTextureNameInList(const char *name, char **list, int16_t numelems);
