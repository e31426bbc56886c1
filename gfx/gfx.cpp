// Placeholder until the graphics layer lands: text mode only.
#include "gfx/gfx.h"

int16_t GfxMode = 0;
float Scale = 0;
int16_t OrigX = 0, OrigY = 0;
int16_t PointerX = 0, PointerY = 0;
int16_t ScrMaxX = 0, ScrMaxY = 0;
int16_t ScrCenterX = 0, ScrCenterY = 0;

void TermGfx() { GfxMode = 0; }

#include <cmath>

void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale) {
  const double r = std::hypot(double(*x), double(*y));
  const double theta = std::atan2(double(*y), double(*x));
  *x = int16_t(std::cos(theta + angle) * r * scale + 0.5);
  *y = int16_t(std::sin(theta + angle) * r * scale + 0.5);
}
