// The map editor: opening a level, the editor loop with its keys, mouse
// buttons and pull-down menus, map drawing, the help screen and going to an
// object.
#pragma once

#include <cstdint>

void EditLevel(int16_t tens, int16_t units, int newlevel);
void SelectLevel(int16_t *tens, int16_t *units);
char *GetWadFileName(int16_t tens, int16_t units);
void EditorLoop(int16_t tens, int16_t units);
void CenterMapAroundCoords(int16_t xpos, int16_t ypos);
void DrawMap(int16_t editmode, int16_t grid, int16_t drawgrid);
void GoToObject(int16_t objtype, int16_t objnum);
void DisplayHelp(int16_t objtype, int16_t grid);
