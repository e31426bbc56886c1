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
// A menu of thing type names, the types given as ints ended by a negative
// number (30 at most); the chosen type, or -1 when left without a choice.
int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char *menutitle, ...);
// The same for linedef types, their long names followed by the bracketed
// numbers in one column; the title may be null.
int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char *menutitle, ...);
// A diamond and a blank when the flag (1 to 9, the bit 2^(flag-1)) is set in
// the linedef, two blanks when clear, then the flag's long name. The text
// lives in a buffer of that flag number until the next call for it.
const char *GetTaggedLineDefFlag(int16_t linedefnum, int flagndx);
// A reference to an object of the type, with a warning about editing
// cross-references: from 0 (or -1 when allownone is set) to the highest
// number; below that minimum when cancelled.
int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, int allownone, int16_t curobj);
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
