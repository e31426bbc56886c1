// The graphics screen: an 8-bit framebuffer of palette indices sized by the
// current mode, the built-in graphics drivers and their modes, the palette,
// and the drawing primitives (pixels, lines, circles, filled bars, 8x8 text,
// image blocks) with copy or XOR writing and a clipping viewport.
//
// Coordinates given to the drawing calls are relative to the viewport's
// top-left corner; drawing is clipped at the viewport (when it clips) and
// always at the screen edges.
#pragma once

#include <cstddef>
#include <cstdint>

// Driver numbers. VGA is always there; the others must be installed by name
// (ignoring case) before use.
enum : int {
  SCR_VGA = 9,       // mode 2: 640x480, 16 colours
  SCR_VESA = 10,     // "VESA": modes 0-5, 256 colours
  SCR_VGA256 = 11,   // "VGA256": mode 0, 320x200, 256 colours
};
constexpr int SCR_VGAHI = 2;

// Result codes of the driver calls (0 is success).
enum : int {
  SCR_OK = 0,
  SCR_NOT_OPEN = -1,          // graphics not initialised
  SCR_NO_DISPLAY = -2,        // the display could not be opened
  SCR_DRIVER_NOT_FOUND = -3,  // no driver of that name
  SCR_INVALID_DRIVER = -4,    // no driver of that number
  SCR_INVALID_MODE = -10,     // the driver has no such mode
};

// Write modes and line widths.
enum : int { SCR_COPY = 0, SCR_XOR = 1 };
enum : int { SCR_NORMAL_WIDTH = 1, SCR_THICK_WIDTH = 3 };

// ---- Drivers and modes ------------------------------------------------------
// Installs a built-in driver by name; its number, or SCR_DRIVER_NOT_FOUND
// (which is also left as the result).
int ScreenInstallDriver(const char *name);
// Enters graphics with the driver and mode: a cleared screen, default palette
// of the mode, colour = the highest colour, background 0, copy writing,
// normal width, the viewport on the whole screen. On failure the result code
// says why and the screen stays closed.
void ScreenOpen(int driver, int mode);
// Leaves graphics. With keepWindow the display of the back end stays up for
// an immediately following ScreenOpen (a change of mode without a flash).
void ScreenClose(bool keepWindow = false);
// The result of the last driver call, reset to SCR_OK by reading it.
int ScreenResult();
// The text for a result code.
const char *ScreenErrorText(int code);
bool ScreenIsOpen();
int ScreenMaxX();
int ScreenMaxY();
int ScreenMaxColour();  // 15 or 255

// ---- Palette ------------------------------------------------------------------
// The 256 DAC registers as 6-bit red, green, blue values, loaded in one call
// (values are masked to 6 bits).
void ScreenSetPalette(const uint8_t dac[768]);
void ScreenGetPalette(uint8_t dac[768]);
// The 8-bit colour of a palette index (6-bit value * 255 / 63).
void ScreenColourRGB(int index, uint8_t rgb[3]);

// ---- Drawing state ------------------------------------------------------------
void ScreenSetColor(int colour);
int ScreenGetColor();
void ScreenSetBackground(int colour);  // the colour that clearing fills with
void ScreenSetWriteMode(int mode);    // SCR_COPY or SCR_XOR
int ScreenGetWriteMode();
void ScreenSetLineWidth(int width);   // SCR_NORMAL_WIDTH or SCR_THICK_WIDTH
int ScreenGetLineWidth();
// Origin of the coordinates and, with clip, the clipping rectangle; corners in
// screen pixels, inclusive.
void ScreenSetViewport(int x1, int y1, int x2, int y2, bool clip);

// ---- Drawing ------------------------------------------------------------------
// Everything below draws in the current colour and write mode, except where a
// colour or an operation is passed.
void ScreenClear();  // the whole screen to the background; the viewport is kept
void ScreenPutPixel(int x, int y, int colour);
int ScreenGetPixel(int x, int y);  // 0 outside the screen
void ScreenLine(int x1, int y1, int x2, int y2);
void ScreenCircle(int x, int y, int radius);
// Calls put(dx, dy) once for each pixel of a circle of the given radius
// around (0, 0), stepping as ScreenCircle does (radius 0: the centre alone).
template <class Put>
void ForEachCirclePixel(int64_t r, Put put) {
  if (r == 0) {
    put(int64_t(0), int64_t(0));
    return;
  }
  int64_t x = r, y = 0, err = 1 - r;
  while (x >= y) {
    if (y == 0) {
      put(x, y), put(-x, y), put(y, x), put(y, -x);
    } else if (x == y) {
      put(x, y), put(-x, y), put(x, -y), put(-x, -y);
    } else {
      put(x, y), put(-x, y), put(x, -y), put(-x, -y);
      put(y, x), put(-y, x), put(y, -x), put(-y, -x);
    }
    y++;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      x--;
      err += 2 * (y - x) + 1;
    }
  }
}
void ScreenBar(int x1, int y1, int x2, int y2);  // filled, corners included
// Text with its top-left corner at (x, y); 8 pixels per character.
void ScreenText(int x, int y, const char *text);

// Image blocks: a 4-byte header (width and height, 16 bits each, low byte
// first) followed by the rows of palette indices.
size_t ScreenImageSize(int x1, int y1, int x2, int y2);
void ScreenGetImage(int x1, int y1, int x2, int y2, void *image);
void ScreenPutImage(int x, int y, const void *image, int op);  // op: SCR_COPY or SCR_XOR
// The same for a plain block of width x height palette indices.
void ScreenPutBlock(int x, int y, int width, int height, const uint8_t *pixels, int op);

// ---- For the back ends --------------------------------------------------------
int ScreenWidth();   // 0 before the first ScreenOpen
int ScreenHeight();
// The pixels of the screen (or of the last screen shown after closing), row
// by row; null before the first ScreenOpen.
const uint8_t *ScreenPixels();
// True once when something was drawn or the palette changed since the last
// call.
bool ScreenTakeChanged();
// Makes a built-in driver fail to install, as a missing driver file would
// (for tests of the fallbacks); available again with false.
void ScreenSetDriverMissing(const char *name, bool missing);
