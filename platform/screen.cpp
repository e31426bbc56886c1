// The graphics screen: drivers and modes, palette, drawing primitives.
#include "platform/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/font.h"
#include "platform/video.h"

namespace {

struct ModeInfo {
  int width, height, colours;
};

struct DriverInfo {
  const char *name;
  int number;
  std::vector<ModeInfo> modes;  // indexed by mode number; width 0 = none
  bool installed;
  bool missing;
};

DriverInfo drivers[] = {
    {"VGA", SCR_VGA, {{0, 0, 0}, {0, 0, 0}, {640, 480, 16}}, true, false},
    {"VESA",
     SCR_VESA,
     {{320, 200, 256}, {640, 400, 256}, {640, 480, 256}, {800, 600, 256}, {1024, 768, 256},
      {1280, 1024, 256}},
     false,
     false},
    {"VGA256", SCR_VGA256, {{320, 200, 256}}, false, false},
};

// The palettes the drivers load when a mode is entered: the sixteen colours
// of VGA, and for 256 colours those sixteen followed by a grey ramp and a
// colour wheel in three brightnesses.
const uint8_t kVga16[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

void DefaultPalette(int colours, uint8_t dac[768]) {
  memset(dac, 0, 768);
  memcpy(dac, kVga16, sizeof kVga16);
  if (colours <= 16) return;
  for (int i = 0; i < 16; i++) {
    uint8_t v = uint8_t(i * 63 / 15);
    dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = v;
  }
  // 24 hues around the wheel, at three levels of brightness, three shades each.
  int index = 32;
  for (int level = 0; level < 3 && index < 248; level++) {
    int top = 63 - level * 21;
    for (int shade = 0; shade < 3 && index < 248; shade++) {
      int low = shade * top / 3;
      for (int hue = 0; hue < 24 && index < 248; hue++, index++) {
        int part = hue / 4, step = hue % 4;
        int up = low + (top - low) * step / 4, down = top - (top - low) * step / 4;
        int r, g, b;
        switch (part) {
          case 0: r = top, g = up, b = low; break;
          case 1: r = down, g = top, b = low; break;
          case 2: r = low, g = top, b = up; break;
          case 3: r = low, g = down, b = top; break;
          case 4: r = up, g = low, b = top; break;
          default: r = top, g = low, b = down; break;
        }
        dac[index * 3] = uint8_t(r);
        dac[index * 3 + 1] = uint8_t(g);
        dac[index * 3 + 2] = uint8_t(b);
      }
    }
  }
}

// ---- State of the screen ----------------------------------------------------------
std::vector<uint8_t> frame;
int width = 0, height = 0;
int colourMask = 15;  // colours - 1
bool open = false;
int result = SCR_OK;
char missingName[40];  // for the message of SCR_DRIVER_NOT_FOUND

uint8_t palette[768];
bool changed = false;

int colour = 15;
int background = 0;
int writeMode = SCR_COPY;
int lineWidth = SCR_NORMAL_WIDTH;
// Viewport origin and clipping rectangle (screen pixels, inclusive).
int originX = 0, originY = 0;
int clipX1 = 0, clipY1 = 0, clipX2 = -1, clipY2 = -1;

DriverInfo *FindDriver(int number) {
  for (DriverInfo &d : drivers)
    if (d.number == number) return &d;
  return nullptr;
}

inline void Plot(int x, int y, uint8_t c, bool xorMode) {
  uint8_t &p = frame[size_t(y) * size_t(width) + size_t(x)];
  p = xorMode ? uint8_t(p ^ c) : c;
}

inline bool Inside(int x, int y) { return x >= clipX1 && x <= clipX2 && y >= clipY1 && y <= clipY2; }

// ---- Lines ------------------------------------------------------------------------
// The pixels of a line are found along its major axis with a 32.32 fixed-point
// minor coordinate, rounded to the nearest pixel, so that both ends are drawn
// exactly. The line is always walked from its lower major coordinate, so that
// it covers the same pixels whichever end is given first (XOR drawing erases
// it again), and the clipping works out the first and last visible steps
// exactly, so that a clipped line shows the very pixels of the unclipped one.
using i128 = __int128;

int64_t FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b) != 0 && a < 0) q--;
  return int64_t(q);
}

int64_t CeilDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b) != 0 && a > 0) q++;
  return int64_t(q);
}

// The steps t in [lo, hi] whose minor coordinate floor((f0 + t*s) / 2^32) lies
// within [m1, m2].
bool ClipMinor(i128 f0, int64_t s, int m1, int m2, int64_t &lo, int64_t &hi) {
  const i128 one = i128(1) << 32;
  const i128 low = i128(m1) * one, high = i128(m2 + 1) * one;  // f in [low, high)
  if (s == 0) return f0 >= low && f0 < high;
  if (s > 0) {
    lo = std::max(lo, CeilDiv(low - f0, s));
    hi = std::min(hi, CeilDiv(high - f0, s) - 1);
  } else {
    const int64_t u = -s;
    lo = std::max(lo, FloorDiv(f0 - high, u) + 1);
    hi = std::min(hi, FloorDiv(f0 - low, u));
  }
  return lo <= hi;
}

// A line walked along its major axis a, from a1 to a2 (a1 <= a2), with the
// minor coordinate b going from b1 to b2: the visible steps [lo, hi] (step t
// is at a1 + t) within the clipping ranges [ca1, ca2] and [cb1, cb2], the
// minor coordinate f of step lo in 32.32 fixed point and its change s per
// step; visible is false when nothing is.
struct Walk {
  bool visible;
  int64_t lo, hi, f, s;
};

Walk WalkAlong(int64_t a1, int64_t b1, int64_t a2, int64_t b2, int ca1, int ca2, int cb1, int cb2) {
  Walk w{false, 0, 0, 0, 0};
  int64_t &lo = w.lo, &hi = w.hi, &f = w.f, &s = w.s;
  if (a2 < ca1 || a1 > ca2 || std::max(b1, b2) < cb1 || std::min(b1, b2) > cb2) return w;
  const int64_t da = a2 - a1;
  lo = 0, hi = da;
  if (da == 0) {
    s = 0, f = b1 * (int64_t(1) << 32) + (int64_t(1) << 31);
  } else if (a1 >= ca1 && a2 <= ca2 && std::min(b1, b2) >= cb1 && std::max(b1, b2) <= cb2) {
    // Wholly inside: no clipping, and the slope fits 64-bit arithmetic.
    s = (b2 - b1) * (int64_t(1) << 32) / da;
    f = b1 * (int64_t(1) << 32) + (int64_t(1) << 31);
  } else {
    s = int64_t((i128(b2 - b1) << 32) / da);
    const i128 f0 = (i128(b1) << 32) + (i128(1) << 31);
    lo = std::max<int64_t>(0, ca1 - a1), hi = std::min<int64_t>(da, ca2 - a1);
    if (lo > hi || !ClipMinor(f0, s, cb1, cb2, lo, hi)) return w;
    f = int64_t(f0 + i128(lo) * s);
  }
  w.visible = true;
  return w;
}

template <bool Xor>
void RawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c) {
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
  uint8_t *const fb = frame.data();
  const size_t pitch = size_t(width);
  // The walk is kept in locals of this function, so that the writes through
  // byte pointers below cannot be taken to change it.
  if (adx >= ady) {
    if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
    const Walk w = WalkAlong(x1, y1, x2, y2, clipX1, clipX2, clipY1, clipY2);
    if (!w.visible) return;
    int64_t f = w.f;
    const int64_t s = w.s;
    const int xa = int(x1 + w.lo), xb = int(x1 + w.hi);
    if (s == 0) {  // horizontal: a run of one row
      uint8_t *p = fb + size_t(f >> 32) * pitch;
      if (Xor) {
        for (int x = xa; x <= xb; x++) p[x] ^= c;
      } else {
        memset(p + xa, c, size_t(xb - xa + 1));
      }
      return;
    }
    for (int x = xa; x <= xb; x++, f += s) {
      uint8_t *p = fb + size_t(f >> 32) * pitch + size_t(x);
      if (Xor) *p ^= c; else *p = c;
    }
  } else {
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    const Walk w = WalkAlong(y1, x1, y2, x2, clipY1, clipY2, clipX1, clipX2);
    if (!w.visible) return;
    int64_t f = w.f;
    const int64_t s = w.s;
    const int ya = int(y1 + w.lo), yb = int(y1 + w.hi);
    uint8_t *row = fb + size_t(ya) * pitch;
    for (int y = ya; y <= yb; y++, f += s, row += pitch) {
      uint8_t *p = row + size_t(f >> 32);
      if (Xor) *p ^= c; else *p = c;
    }
  }
}

void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!open) return;
  const uint8_t c = uint8_t(colour);
  auto one = [&](int64_t ox, int64_t oy) {
    if (writeMode == SCR_XOR) RawLine<true>(x1 + ox, y1 + oy, x2 + ox, y2 + oy, c);
    else RawLine<false>(x1 + ox, y1 + oy, x2 + ox, y2 + oy, c);
  };
  x1 += originX, x2 += originX, y1 += originY, y2 += originY;
  if (lineWidth == SCR_THICK_WIDTH) {
    // Three parallel lines, side by side across the line's major axis: no
    // pixel is covered twice.
    const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
    if (adx >= ady) one(0, -1), one(0, 0), one(0, 1);
    else one(-1, 0), one(0, 0), one(1, 0);
  } else {
    one(0, 0);
  }
  changed = true;
}

}  // namespace

// ---- Drivers and modes ------------------------------------------------------------

int ScreenInstallDriver(const char *name) {
  if (!name) name = "";
  for (DriverInfo &d : drivers)
    if (d.number != SCR_VGA && !d.missing && strcasecmp(d.name, name) == 0) {
      d.installed = true;
      return d.number;
    }
  snprintf(missingName, sizeof missingName, "%s", name);
  result = SCR_DRIVER_NOT_FOUND;
  return SCR_DRIVER_NOT_FOUND;
}

void ScreenOpen(int driver, int mode) {
  DriverInfo *d = FindDriver(driver);
  if (!d || !d->installed || d->missing) {
    result = SCR_INVALID_DRIVER;
    return;
  }
  if (mode < 0 || size_t(mode) >= d->modes.size() || d->modes[size_t(mode)].width == 0) {
    result = SCR_INVALID_MODE;
    return;
  }
  const ModeInfo &m = d->modes[size_t(mode)];
  if (!VideoOpen(m.width, m.height)) {
    result = SCR_NO_DISPLAY;
    return;
  }
  width = m.width;
  height = m.height;
  colourMask = m.colours - 1;
  frame.assign(size_t(width) * size_t(height), 0);
  DefaultPalette(m.colours, palette);
  colour = colourMask;
  background = 0;
  writeMode = SCR_COPY;
  lineWidth = SCR_NORMAL_WIDTH;
  open = true;
  ScreenSetViewport(0, 0, width - 1, height - 1, true);
  changed = true;
  result = SCR_OK;
}

void ScreenClose(bool keepWindow) {
  if (!open) return;
  open = false;
  VideoClose(keepWindow);
}

int ScreenResult() {
  int r = result;
  result = SCR_OK;
  return r;
}

const char *ScreenErrorText(int code) {
  static char text[120];
  switch (code) {
    case SCR_OK: return "No error";
    case SCR_NOT_OPEN: return "Graphics not initialized";
    case SCR_NO_DISPLAY: return VideoErrorText();
    case SCR_DRIVER_NOT_FOUND:
      snprintf(text, sizeof text, "Graphics driver not found (%s)", missingName);
      return text;
    case SCR_INVALID_DRIVER: return "Invalid graphics driver";
    case SCR_INVALID_MODE: return "Invalid graphics mode for the selected driver";
    default: snprintf(text, sizeof text, "Graphics error %d", code); return text;
  }
}

bool ScreenIsOpen() { return open; }
int ScreenMaxX() { return width - 1; }
int ScreenMaxY() { return height - 1; }
int ScreenMaxColour() { return colourMask; }

void ScreenSetDriverMissing(const char *name, bool missing) {
  for (DriverInfo &d : drivers)
    if (strcasecmp(d.name, name) == 0) {
      d.missing = missing;
      if (missing && d.number != SCR_VGA) d.installed = false;
    }
}

// ---- Palette ------------------------------------------------------------------------

void ScreenSetPalette(const uint8_t dac[768]) {
  for (int i = 0; i < 768; i++) palette[i] = uint8_t(dac[i] & 63);
  changed = true;
}

void ScreenGetPalette(uint8_t dac[768]) { memcpy(dac, palette, 768); }

void ScreenColourRGB(int index, uint8_t rgb[3]) {
  for (int k = 0; k < 3; k++) rgb[k] = uint8_t(palette[(index & 255) * 3 + k] * 255 / 63);
}

// ---- Drawing state ------------------------------------------------------------------

void ScreenSetColor(int c) { colour = c & colourMask; }
int ScreenGetColor() { return colour; }
void ScreenSetBackground(int c) { background = c & colourMask; }
void ScreenSetWriteMode(int mode) { writeMode = mode == SCR_XOR ? SCR_XOR : SCR_COPY; }
int ScreenGetWriteMode() { return writeMode; }
void ScreenSetLineWidth(int w) { lineWidth = w == SCR_THICK_WIDTH ? SCR_THICK_WIDTH : SCR_NORMAL_WIDTH; }
int ScreenGetLineWidth() { return lineWidth; }

void ScreenSetViewport(int x1, int y1, int x2, int y2, bool clip) {
  originX = x1;
  originY = y1;
  if (clip) {
    clipX1 = std::max(x1, 0), clipY1 = std::max(y1, 0);
    clipX2 = std::min(x2, width - 1), clipY2 = std::min(y2, height - 1);
  } else {
    clipX1 = 0, clipY1 = 0, clipX2 = width - 1, clipY2 = height - 1;
  }
}

// ---- Drawing ----------------------------------------------------------------------------

void ScreenClear() {
  if (!open) return;
  std::fill(frame.begin(), frame.end(), uint8_t(background));
  changed = true;
}

void ScreenPutPixel(int x, int y, int c) {
  if (!open) return;
  x += originX, y += originY;
  if (!Inside(x, y)) return;
  Plot(x, y, uint8_t(c & colourMask), writeMode == SCR_XOR);
  changed = true;
}

int ScreenGetPixel(int x, int y) {
  x += originX, y += originY;
  if (!open || x < 0 || y < 0 || x >= width || y >= height) return 0;
  return frame[size_t(y) * size_t(width) + size_t(x)];
}

void ScreenLine(int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2); }

void ScreenCircle(int cx, int cy, int r) {
  if (!open || r < 0) return;
  cx += originX, cy += originY;
  if (int64_t(cx) + r < clipX1 || int64_t(cx) - r > clipX2 || int64_t(cy) + r < clipY1 ||
      int64_t(cy) - r > clipY2)
    return;
  const uint8_t c = uint8_t(colour);
  const bool x0r = writeMode == SCR_XOR;
  // Every pixel of the circle is visited once, so that XOR drawing erases it.
  auto put = [&](int64_t x, int64_t y) {
    if (x >= clipX1 && x <= clipX2 && y >= clipY1 && y <= clipY2) Plot(int(x), int(y), c, x0r);
  };
  changed = true;
  ForEachCirclePixel(r, [&](int64_t dx, int64_t dy) { put(cx + dx, cy + dy); });
}

void ScreenBar(int x1, int y1, int x2, int y2) {
  if (!open) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int64_t ax = int64_t(x1) + originX, bx = int64_t(x2) + originX;
  int64_t ay = int64_t(y1) + originY, by = int64_t(y2) + originY;
  ax = std::max<int64_t>(ax, clipX1), bx = std::min<int64_t>(bx, clipX2);
  ay = std::max<int64_t>(ay, clipY1), by = std::min<int64_t>(by, clipY2);
  if (ax > bx || ay > by) return;
  const uint8_t c = uint8_t(colour);
  for (int64_t y = ay; y <= by; y++) {
    uint8_t *p = frame.data() + size_t(y) * size_t(width);
    if (writeMode == SCR_XOR) {
      for (int64_t x = ax; x <= bx; x++) p[x] ^= c;
    } else {
      memset(p + ax, c, size_t(bx - ax + 1));
    }
  }
  changed = true;
}

void ScreenText(int x, int y, const char *text) {
  if (!open) return;
  int64_t px = int64_t(x) + originX;
  const int64_t py = int64_t(y) + originY;
  const uint8_t c = uint8_t(colour);
  const bool x0r = writeMode == SCR_XOR;
  for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s;
       s++, px += kFontWidth) {
    if (px > clipX2 || py > clipY2 || py + kFontHeight <= clipY1) break;
    if (px + kFontWidth <= clipX1) continue;
    const uint8_t *glyph = FontGlyph(*s);
    for (int row = 0; row < kFontHeight; row++) {
      const uint8_t bits = glyph[row];
      if (!bits) continue;
      for (int col = 0; col < kFontWidth; col++)
        if (bits & (0x80 >> col)) {
          const int64_t gx = px + col, gy = py + row;
          if (gx >= clipX1 && gx <= clipX2 && gy >= clipY1 && gy <= clipY2)
            Plot(int(gx), int(gy), c, x0r);
        }
    }
  }
  changed = true;
}

size_t ScreenImageSize(int x1, int y1, int x2, int y2) {
  const size_t w = size_t(std::abs(int64_t(x2) - x1)) + 1, h = size_t(std::abs(int64_t(y2) - y1)) + 1;
  return 4 + w * h;
}

void ScreenGetImage(int x1, int y1, int x2, int y2, void *image) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  uint8_t *out = static_cast<uint8_t *>(image);
  out[0] = uint8_t(w), out[1] = uint8_t(w >> 8), out[2] = uint8_t(h), out[3] = uint8_t(h >> 8);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) out[4 + size_t(y) * size_t(w) + size_t(x)] = uint8_t(ScreenGetPixel(x1 + x, y1 + y));
}

void ScreenPutImage(int x, int y, const void *image, int op) {
  const uint8_t *in = static_cast<const uint8_t *>(image);
  const int w = in[0] | in[1] << 8, h = in[2] | in[3] << 8;
  ScreenPutBlock(x, y, w, h, in + 4, op);
}

void ScreenPutBlock(int x, int y, int w, int h, const uint8_t *pixels, int op) {
  if (!open) return;
  const int64_t ax = int64_t(x) + originX, ay = int64_t(y) + originY;
  const int64_t cx1 = std::max<int64_t>(ax, clipX1), cx2 = std::min<int64_t>(ax + w - 1, clipX2);
  const int64_t cy1 = std::max<int64_t>(ay, clipY1), cy2 = std::min<int64_t>(ay + h - 1, clipY2);
  if (cx1 > cx2 || cy1 > cy2) return;
  const size_t n = size_t(cx2 - cx1 + 1);
  for (int64_t py = cy1; py <= cy2; py++) {
    const uint8_t *src = pixels + size_t(py - ay) * size_t(w) + size_t(cx1 - ax);
    uint8_t *dst = frame.data() + size_t(py) * size_t(width) + size_t(cx1);
    if (op == SCR_XOR) {
      for (size_t i = 0; i < n; i++) dst[i] = uint8_t(dst[i] ^ (src[i] & colourMask));
    } else if (colourMask == 0xFF) {
      std::memcpy(dst, src, n);
    } else {
      for (size_t i = 0; i < n; i++) dst[i] = uint8_t(src[i] & colourMask);
    }
  }
  changed = true;
}

// ---- For the back ends ----------------------------------------------------------------

int ScreenWidth() { return width; }
int ScreenHeight() { return height; }
const uint8_t *ScreenPixels() { return frame.empty() ? nullptr : frame.data(); }

bool ScreenTakeChanged() {
  bool c = changed;
  changed = false;
  return c;
}
