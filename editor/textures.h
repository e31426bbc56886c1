// Texture and sprite viewer: flats, pictures and composed wall textures drawn
// straight from the WAD data, and the three name choosers with a live preview.
#pragma once

#include <cstdint>

// Preview functions of the choosers: called with the preview rectangle and
// the current name, after the rectangle was cleared to black.
void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname);
void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *picname);
void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char *texname);

// Width and height of a wall texture from TEXTURE1, then TEXTURE2; -1 and -1
// when it is in neither.
void GetWallTextureSize(int16_t *xsize, int16_t *ysize, const char *texname);

// The choosers. The floor and wall choosers leave the chosen name in name
// (empty when cancelled); the sprite chooser is a viewer and starts at sname,
// or at the first sprite when sname is null.
void ChooseFloorTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                        char *name);
void ChooseWallTexture(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                       char *name);
void ChooseSprite(int16_t x0, int16_t y0, const char *prompt, const char *sname);

// qsort comparison of two sprite names (elements are char *): byte order.
int SortSprites(const void *a, const void *b);
