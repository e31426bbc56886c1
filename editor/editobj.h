// Object information, editing and checks: the info panels beside the map, the
// object editing dialogs, the consistency checks, standard shapes, the Misc
// operations and the preferences.
#pragma once

#include <cstdint>

#include "editor/objects.h"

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

// ---- Object editing dialogs ---------------------------------------------------
// The cascade of menus that edits every listed object of the type at once.
void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj);
// Two numbers from 0 to their maxima, edited in place; 1 when confirmed, 0
// when cancelled.
int Input2Numbers(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1max,
                  int16_t v2max, int16_t *v1, int16_t *v2);

// ---- Consistency checks ---------------------------------------------------------
// The check menu at (x0, y0), and the check chosen there.
void CheckLevel(int16_t x0, int16_t y0);

// ---- Standard objects, Misc operations and preferences ---------------------------
void InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos);
void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list);
void Preferences(int16_t x0, int16_t y0);
