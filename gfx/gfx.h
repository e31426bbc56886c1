// Graphics layer: modes, the colour scheme and palette, the view transform,
// drawing in map and screen coordinates, the software pointer and geometry.
#pragma once

#include <cstdint>

#include "platform/services.h"

// Colour numbers of the classic PC palette; translated to the game's palette
// in 256-colour modes.
enum {
  BLACK = 0, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

extern int16_t GfxMode;  // 0 text, 2 VGA 640x480x16, -m a 256-colour mode
extern float Scale;      // screen pixels per map unit
extern int16_t OrigX, OrigY;
extern int16_t PointerX, PointerY;
extern int16_t ScrMaxX, ScrMaxY;
extern int16_t ScrCenterX, ScrCenterY;

void InitGfx();
void TermGfx();
int SwitchToVGA256();
int SwitchToVGA16();
void ClearScreen();
void SetColor(int color);
int TranslateToDoomColor(int color);
void SetDoomPalette(int playpalnum);

void DrawMapLine(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend);
void DrawMapCircle(int16_t mapXcenter, int16_t mapYcenter, int16_t mapRadius);
void DrawMapVector(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend);
void DrawMapArrow(int16_t mapXstart, int16_t mapYstart, uint16_t angle);

void DrawScreenLine(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenBox(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenBox3D(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenBoxHollow(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend);
void DrawScreenMeter(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend, float value);
void DrawScreenText(int16_t Xstart, int16_t Ystart, const char *msg, ...) VEK2_PRINTF(3, 4);
void DrawPointer(int rulers);

int16_t ComputeAngle(int16_t dx, int16_t dy);
int16_t ComputeDist(int16_t dx, int16_t dy);
void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale);
