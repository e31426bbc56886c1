// Graphics layer: modes, the colour scheme and palette, the view transform,
// drawing in map and screen coordinates, the software pointer and geometry.
#include "gfx/gfx.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "gfx/mouse.h"
#include "memory/memory.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "wad/wads.h"

int16_t GfxMode = 0;
float Scale = 0;
int16_t OrigX = 0, OrigY = 0;
int16_t PointerX = 0, PointerY = 0;
int16_t ScrMaxX = 0, ScrMaxY = 0;
int16_t ScrCenterX = 0, ScrCenterY = 0;

namespace {

bool firstInit = true;
int gfxDriver = 0, gfxMode = 0;  // the driver and mode in use
int lowResDriver = -1;           // the preview driver: -1 not installed, SCR_VGA failed
int16_t textX = 0, textY = 0;    // the text cursor of DrawScreenText

// The game palette's indices of the sixteen PC colours.
const int kDoomColours[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};

void UpdateExtents() {
  ScrMaxX = int16_t(ScreenMaxX());
  ScrMaxY = int16_t(ScreenMaxY());
  ScrCenterX = int16_t(ScrMaxX / 2);
  ScrCenterY = int16_t(ScrMaxY / 2);
}

void OpenOrDie(int driver, int mode) {
  ScreenOpen(driver, mode);
  const int error = ScreenResult();
  if (error != SCR_OK) ProgError("graphics error: %s", ScreenErrorText(error));
}

// Truncation toward zero of a value that may lie beyond 32 bits (clamped).
int32_t Trunc(double v) {
  if (!(v > -2147483647.0)) return v != v ? 0 : -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return int32_t(v);
}

// The view transform, in 32 bits so that points far off the screen at a
// large scale stay far off instead of wrapping around into view.
int32_t MapToScreenX(int16_t x) { return Trunc(float(int16_t(x - OrigX)) * Scale) + ScrCenterX; }
int32_t MapToScreenY(int16_t y) { return Trunc(float(int16_t(OrigY - y)) * Scale) + ScrCenterY; }

void ScreenVector(int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2) {
  const double d = std::hypot(double(sx1 - sx2), double(sy1 - sy2));
  int32_t hx = 0, hy = 0;
  if (d >= 1) {
    hx = Trunc(double(sx1 - sx2) * 8 / d * double(Scale));
    hy = Trunc(double(sy1 - sy2) * 8 / d * double(Scale));
  }
  ScreenLine(sx1, sy1, sx2, sy2);
  if (hx == 0 && hy == 0) return;
  const int32_t bx = sx2 + 2 * hx, by = sy2 + 2 * hy;
  ScreenLine(bx - hy, by + hx, sx2, sy2);
  ScreenLine(bx + hy, by - hx, sx2, sy2);
}

}  // namespace

// ---- Mode management ----------------------------------------------------------------

void InitGfx() {
  printf("Switching to graphics mode...\n");
  fflush(stdout);
  if (firstInit) {
    bool ok = false;
    if (VideoMode > 0) {
      gfxDriver = ScreenInstallDriver(BGIDriver);
      gfxMode = VideoMode;
      ScreenResult();
      ScreenOpen(gfxDriver, gfxMode);
      ok = ScreenResult() == SCR_OK;
    }
    if (!ok) {
      gfxDriver = SCR_VGA;
      gfxMode = SCR_VGAHI;
    }
  }
  if (gfxDriver == SCR_VGA || !firstInit) OpenOrDie(gfxDriver, gfxMode);
  if (gfxDriver == SCR_VGA) {
    GfxMode = 2;
  } else {
    GfxMode = int16_t(-gfxMode);
    SetDoomPalette(0);
  }
  ScreenSetLineWidth(SCR_NORMAL_WIDTH);
  ScreenSetBackground(TranslateToDoomColor(BLACK));
  firstInit = false;
  UpdateExtents();
}

void TermGfx() {
  if (GfxMode == 0) return;
  ScreenClose();
  GfxMode = 0;
}

namespace {
// A fatal error in graphics mode leaves the picture for a second, then goes
// back to text mode to print its message.
const bool leaveOnFatalError = [] {
  OnFatalError(FATAL_LEAVE_SCREEN, [] {
    if (GfxMode == 0) return;
    SleepSeconds(1);
    TermGfx();
  });
  return true;
}();
}  // namespace

int SwitchToVGA256() {
  if (GfxMode <= 0 || lowResDriver == SCR_VGA) return 0;
  if (lowResDriver == -1) {
    lowResDriver = ScreenInstallDriver("VGA256");
    ScreenResult();
  }
  if (UseMouse) HideMousePointer();
  ScreenClose(true);
  ScreenOpen(lowResDriver, 0);
  if (ScreenResult() != SCR_OK) {
    lowResDriver = SCR_VGA;
    OpenOrDie(SCR_VGA, SCR_VGAHI);
    if (UseMouse) ShowMousePointer();
    UpdateExtents();
    return 0;
  }
  if (UseMouse) ShowMousePointer();
  GfxMode = -1;
  SetDoomPalette(0);
  UpdateExtents();
  return 1;
}

int SwitchToVGA16() {
  if (GfxMode != -1) return 0;
  if (UseMouse) HideMousePointer();
  ScreenClose(true);
  OpenOrDie(SCR_VGA, SCR_VGAHI);
  if (UseMouse) ShowMousePointer();
  GfxMode = 2;
  UpdateExtents();
  return 1;
}

void ClearScreen() { ScreenClear(); }

void SetColor(int color) { ScreenSetColor(TranslateToDoomColor(color)); }

int TranslateToDoomColor(int color) {
  if (GfxMode < 0 && color >= 0 && color <= 15) return kDoomColours[color];
  return color;
}

void SetDoomPalette(int playpalnum) {
  if (playpalnum < 0 || playpalnum > 13) return;
  MasterDirEntry *dir = FindMasterDir(MasterDir, "PLAYPAL");
  // A lump too short to hold that palette is left alone as a missing one is,
  // rather than taking colours from whatever follows it in the file.
  if (!dir || dir->entry.size < (playpalnum + 1) * 768) return;
  uint8_t *dpal = static_cast<uint8_t *>(GetFarMemory(768));
  BasicWadSeek(dir->wadFile, dir->entry.start);
  for (int n = 0; n <= playpalnum; n++) BasicWadRead(dir->wadFile, dpal, 768);
  for (int i = 0; i < 768; i++) dpal[i] = uint8_t(dpal[i] / 4);
  ScreenSetPalette(dpal);
  FreeFarMemory(dpal);
}

// ---- Drawing in map coordinates -----------------------------------------------------

void DrawMapLine(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend) {
  ScreenLine(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend), MapToScreenY(mapYend));
}

void DrawMapCircle(int16_t mapXcenter, int16_t mapYcenter, int16_t mapRadius) {
  ScreenCircle(MapToScreenX(mapXcenter), MapToScreenY(mapYcenter), Trunc(float(mapRadius) * Scale));
}

void DrawMapVector(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend) {
  ScreenVector(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend), MapToScreenY(mapYend));
}

void DrawMapArrow(int16_t mapXstart, int16_t mapYstart, uint16_t angle) {
  const double theta = angle / 10430.37835;
  const int16_t mapXend = int16_t(mapXstart + Trunc(std::cos(theta) * 50));
  const int16_t mapYend = int16_t(mapYstart + Trunc(std::sin(theta) * 50));
  DrawMapVector(mapXstart, mapYstart, mapXend, mapYend);
}

// ---- Drawing in screen coordinates -----------------------------------------------------

void DrawScreenLine(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend) {
  ScreenLine(Xstart, Ystart, Xend, Yend);
}

void DrawScreenBox(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend) {
  ScreenBar(Xstart, Ystart, Xend, Yend);
}

namespace {

// A box with a face and two bevelled edges: lit on the top and left, shaded on
// the bottom and right for a raised box, the other way round for a sunken one.
void Box3D(int x1, int y1, int x2, int y2, int face, int topLeft, int bottomRight) {
  SetColor(face);
  ScreenBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  SetColor(bottomRight);
  ScreenLine(x1, y2, x2, y2);
  ScreenLine(x2, y1, x2, y2);
  if (x2 - x1 > 20 && y2 - y1 > 20) {
    ScreenLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
    ScreenLine(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
    SetColor(topLeft);
    ScreenLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    ScreenLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  }
  SetColor(topLeft);
  ScreenLine(x1, y1, x2, y1);
  ScreenLine(x1, y1, x1, y2);
}

}  // namespace

void DrawScreenBox3D(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend) {
  Box3D(Xstart, Ystart, Xend, Yend, LIGHTGRAY, WHITE, DARKGRAY);
  SetColor(BLACK);
}

void DrawScreenBoxHollow(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend) {
  Box3D(Xstart, Ystart, Xend, Yend, BLACK, DARKGRAY, WHITE);
  SetColor(WHITE);
}

void DrawScreenMeter(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend, float value) {
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  const int m = Xstart + 1 + Trunc(float(Xend - Xstart - 2) * value);
  SetColor(BLACK);
  ScreenBar(m, Ystart + 1, Xend - 1, Yend - 1);
  SetColor(LIGHTGREEN);
  ScreenBar(Xstart + 1, Ystart + 1, m, Yend - 1);
}

void DrawScreenText(int16_t Xstart, int16_t Ystart, const char *msg, ...) {
  char temp[120];
  if (msg) {
    va_list args;
    va_start(args, msg);
    vsnprintf(temp, sizeof temp, msg, args);
    va_end(args);
  } else {
    temp[0] = '\0';
  }
  if (Xstart < 0) Xstart = textX;
  if (Ystart < 0) Ystart = textY;
  ScreenText(Xstart, Ystart, temp);
  textX = Xstart;
  textY = int16_t(Ystart + 10);
}

void DrawPointer(int rulers) {
  ScreenSetWriteMode(SCR_XOR);
  if (rulers) {
    SetColor(MAGENTA);
    const int r = Trunc(512 * Scale);
    ScreenCircle(PointerX, PointerY, r);
    ScreenCircle(PointerX, PointerY, r >> 1);
    ScreenCircle(PointerX, PointerY, r >> 2);
    ScreenCircle(PointerX, PointerY, r >> 3);
    const int l = Trunc(1024 * Scale);
    ScreenLine(PointerX - l, PointerY, PointerX + l, PointerY);
    ScreenLine(PointerX, PointerY - l, PointerX, PointerY + l);
  } else {
    SetColor(YELLOW);
    ScreenLine(PointerX - 15, PointerY - 13, PointerX + 15, PointerY + 13);
    ScreenLine(PointerX - 15, PointerY + 13, PointerX + 15, PointerY - 13);
  }
  ScreenSetWriteMode(SCR_COPY);
}

// ---- Geometry ----------------------------------------------------------------------------

int16_t ComputeAngle(int16_t dx, int16_t dy) {
  return int16_t(Trunc(std::atan2(double(dy), double(dx)) * 10430.37835 + 0.5));
}

int16_t ComputeDist(int16_t dx, int16_t dy) {
  return int16_t(Trunc(std::hypot(double(dx), double(dy)) + 0.5));
}

void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale) {
  const double r = std::hypot(double(*x), double(*y));
  const double theta = std::atan2(double(*y), double(*x));
  *x = int16_t(Trunc(std::cos(theta + angle) * r * scale + 0.5));
  *y = int16_t(Trunc(std::sin(theta + angle) * r * scale + 0.5));
}
