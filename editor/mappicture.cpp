// A picture of the map: the level's plan as a PNG file, from the File menu's
// "Print" item and from the prompt's P command.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "vocab/things.h"
#include "wad/wads.h"

namespace {

// The sixteen colours of the editor's scheme, as the VGA shows them.
const uint8_t kColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;  // colour numbers, row by row

  void Plot(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[size_t(y) * size_t(width) + size_t(x)] = c;
  }
  void Line(int x1, int y1, int x2, int y2, uint8_t c) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Plot(x1, y1, c);
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x1 += sx;
      if (e2 <= dx) err += dx, y1 += sy;
    }
  }
  void Circle(int cx, int cy, int r, uint8_t c) {
    ForEachCirclePixel(r, [&](int64_t dx, int64_t dy) { Plot(cx + int(dx), cy + int(dy), c); });
  }
};

// The colour of a line in the LineDefs mode.
uint8_t LineColour(const LineDef &ld) {
  if (ld.type > 0 && ld.tag > 0) return 13;
  if (ld.type > 0) return 10;
  if (ld.tag > 0) return 12;
  return (ld.flags & 1) ? 15 : 7;
}

}  // namespace

// The plan: with (x1, y1)-(x2, y2) the extent of the level's vertices and
// things, the margin m = size / 64 pixels and k = (size - 1 - 2m) / the
// longer of the extent's sides (1 when the level is a point), a map point
// (x, y) goes to the pixel (m + round((x - x1) k), m + round((y2 - y) k)).
// The longer side of the picture is size pixels, the shorter one just holds
// the level and the margins (a level without extent is a square).
bool WriteMapPicture(const char *path, int size) {
  int16_t x1, y1, x2, y2;
  LevelExtent(&x1, &y1, &x2, &y2);
  const int m = size / 64;
  const int w = x2 - x1, h = y2 - y1, longer = std::max(w, h);
  const double k = longer > 0 ? double(size - 1 - 2 * m) / longer : 1.0;
  Canvas cv;
  cv.width = longer > 0 ? std::min(size, 2 * m + int(std::lround(w * k)) + 1) : size;
  cv.height = longer > 0 ? std::min(size, 2 * m + int(std::lround(h * k)) + 1) : size;
  const int ox = longer > 0 ? m : size / 2, oy = longer > 0 ? m : size / 2;
  cv.pixels.assign(size_t(cv.width) * size_t(cv.height), 0);
  auto px = [&](int x) { return ox + int(std::lround((x - x1) * k)); };
  auto py = [&](int y) { return oy + int(std::lround((y2 - y) * k)); };

  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  for (int16_t l = 0; l < NumLineDefs; l++) {
    const LineDef &ld = LineDefs[l];
    if (ld.startVertex < 0 || ld.startVertex >= NumVertexes || ld.endVertex < 0 ||
        ld.endVertex >= NumVertexes)
      continue;
    const Vertex &a = Vertexes[ld.startVertex], &b = Vertexes[ld.endVertex];
    cv.Line(px(a.x), py(a.y), px(b.x), py(b.y), LineColour(ld));
  }
  ObjectsNeeded(OBJ_THINGS, 0);
  for (int16_t t = 0; t < NumThings; t++) {
    const Thing th = Things[t];
    const uint8_t c = uint8_t(GetThingColour(th.type) & 15);
    const int r = int(std::lround(GetThingRadius(th.type) * k));
    const int cx = px(th.x), cy = py(th.y);
    cv.Line(cx - r, cy, cx + r, cy, c);
    cv.Line(cx, cy - r, cx, cy + r, c);
    cv.Circle(cx, cy, r, c);
    ObjectsNeeded(OBJ_THINGS, 0);
  }

  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(cv.width);
  image.height = png_uint_32(cv.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const int ok = png_image_write_to_file(&image, ResolveFileName(path).c_str(), 0, cv.pixels.data(),
                                         0, kColours);
  png_image_free(&image);
  return ok != 0;
}

void PrintMap(int16_t tens, int16_t units) {
  constexpr int kMaxFileName = 79;
  char name[kMaxFileName + 1];
  std::string dir;
  const WadFileInfo *from = Level ? Level->wadFile : nullptr;
  if (from && from != WadFileList) {
    dir = from->fileName;
    const size_t slash = dir.find_last_of("/\\");
    dir = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
  }
  snprintf(name, sizeof name, "%sMAP%d%d.PNG", dir.c_str(), int(tens), int(units));
  InputFileName(-1, -1, "Save the picture of the map as:", kMaxFileName, name);
  if (!name[0]) return;
  const int16_t size = InputIntegerValue(-1, -1, 64, 8192, 2048);
  if (size == -32767) return;
  DisplayMessage(-1, -1, "Writing the picture to \"%s\"...", name);
  if (!WriteMapPicture(name, size)) {
    Beep();
    Notify(-1, -1, "Cannot write the picture to the file:", name);
  }
}
