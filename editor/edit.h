// The map editor: opening a level, the editor loop with its keys, mouse
// buttons and pull-down menus, map drawing, the help screen and going to an
// object.
#pragma once

#include <cstddef>
#include <cstdint>

void EditLevel(int16_t tens, int16_t units, int newlevel);
void SelectLevel(int16_t *tens, int16_t *units);
char *GetWadFileName(int16_t tens, int16_t units);
void EditorLoop(int16_t tens, int16_t units);
void CenterMapAroundCoords(int16_t xpos, int16_t ypos);
void DrawMap(int16_t editmode, int16_t grid, int16_t drawgrid);
// The free-memory figure of the info bar: bytes below 100000, else whole
// kilobytes ("4095K") below 100000K, else whole megabytes ("4095M").
void FormatFreeMemory(unsigned long bytes, char *out, size_t size);
void GoToObject(int16_t objtype, int16_t objnum);
void DisplayHelp(int16_t objtype, int16_t grid);

// ---- Conversion of first-Doom levels ------------------------------------------
// Hands the slot chooser, the conversion step and the name of the compound
// file to the patch reader; called once at start-up.
void InstallDoom1Conversion();
// The Doom II slot for the first-Doom level markerName (E1M1 and the like):
// the digits come in as those of the previous level and go out as the slot
// chosen, never (0, 0).
void SelectTranslatedLevel(int16_t *tens, int16_t *units, const char *markerName);
// Translates the wall textures of every side definition of the level.
void ConvertSidedefs();
// Translates one 8-byte texture name field in place.
void ConvertTexture(char name[8]);

// ---- View helpers shared by the editor's files ------------------------------
// Map coordinates of a screen column and row.
int16_t MapX(int16_t px);
int16_t MapY(int16_t py);
// The next scale of a zoom step in (up to 1/(n-1) below 1, doubled from 1 on)
// and out (1/(n+1) below 1, halved from 1 on).
float ZoomedIn(float scale);
float ZoomedOut(float scale);
// Moves the pointer: through the mouse driver when there is a mouse.
void MovePointer(int16_t x, int16_t y);

// ---- Zoom to fit, test-play, Find/Change, a picture of the map ---------------
// The smallest rectangle holding every vertex and thing of the level (the
// bounds of the level as read when it has neither).
void LevelExtent(int16_t *minX, int16_t *minY, int16_t *maxX, int16_t *maxY);
// Z: the largest scale of the zoom steps at which the whole level fits in
// the map area, and the origin that centres it there. The pointer stays.
void ZoomToFit();
// F6: saves the level with its nodes into a private temporary patch WAD and
// plays it in a Doom II engine; the editor waits for the game to end. The
// level's change flags and the master directory stay as they were.
void PlayLevel(int16_t tens, int16_t units);
// The level's plan as a PNG file of size pixels on the longer side: lines in
// the colours of the LineDefs mode, things as their marks, on black. False
// when the file cannot be written.
bool WriteMapPicture(const char *path, int size);
// File menu "Print": asks for the picture's file name (MAPxy.PNG beside the
// level's patch file) and size, and writes it.
void PrintMap(int16_t tens, int16_t units);
// F4 (repeat false) and "Repeat last find" (repeat true): see findchange.cpp.
// The current object becomes the match shown; the selection may become the
// matches.
struct SelectionList;
void FindChange(int16_t mode, int16_t *cur, SelectionList **selection, bool repeat);
