// Zoom to fit: the scale and origin that show the whole level in the map
// area, between the menu bar and the info bar.
#include <algorithm>
#include <cstdint>

#include "editor/edit.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "memory/swapmem.h"
#include "platform/services.h"

namespace {

// The map area: under the menu bar, above the info bar when it is shown.
struct Area {
  int x1, y1, x2, y2;
};

Area MapArea() {
  Area a{0, 17, ScrMaxX, InfoShown ? ScrMaxY - 12 : ScrMaxY};
  if (a.y2 < a.y1) a.y2 = a.y1;
  return a;
}

int ScreenX(int x, float scale, int origX) { return int((x - origX) * scale) + ScrCenterX; }
int ScreenY(int y, float scale, int origY) { return int((origY - y) * scale) + ScrCenterY; }

}  // namespace

void LevelExtent(int16_t *minX, int16_t *minY, int16_t *maxX, int16_t *maxY) {
  int x1 = 32767, y1 = 32767, x2 = -32768, y2 = -32768;
  ObjectsNeeded(OBJ_VERTEXES, 0);
  for (int16_t v = 0; v < NumVertexes; v++) {
    x1 = std::min<int>(x1, Vertexes[v].x), x2 = std::max<int>(x2, Vertexes[v].x);
    y1 = std::min<int>(y1, Vertexes[v].y), y2 = std::max<int>(y2, Vertexes[v].y);
  }
  ObjectsNeeded(OBJ_THINGS, 0);
  for (int16_t t = 0; t < NumThings; t++) {
    x1 = std::min<int>(x1, Things[t].x), x2 = std::max<int>(x2, Things[t].x);
    y1 = std::min<int>(y1, Things[t].y), y2 = std::max<int>(y2, Things[t].y);
  }
  if (x1 > x2) {  // nothing in the level: the bounds it was read with
    x1 = MapMinX, x2 = MapMaxX, y1 = MapMinY, y2 = MapMaxY;
    if (x1 > x2) x1 = x2 = y1 = y2 = 0;
  }
  *minX = int16_t(x1), *minY = int16_t(y1), *maxX = int16_t(x2), *maxY = int16_t(y2);
}

void ZoomToFit() {
  int16_t minX, minY, maxX, maxY;
  LevelExtent(&minX, &minY, &maxX, &maxY);
  const Area a = MapArea();
  const int cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  const int areaCY = (a.y1 + a.y2) / 2;

  // The steps of the zoom keys, from the largest (4) down to the smallest
  // that zooming out reaches (1/21); the first whose view holds every
  // corner wins, and the smallest is taken when none does.
  float chosen = 0;
  int origX = cx, origY = cy;
  for (float s = 4;; s = ZoomedOut(s)) {
    origX = cx;
    origY = cy + int((areaCY - ScrCenterY) / s);
    const int sx1 = ScreenX(minX, s, origX), sx2 = ScreenX(maxX, s, origX);
    const int sy1 = ScreenY(maxY, s, origY), sy2 = ScreenY(minY, s, origY);
    chosen = s;
    if (sx1 >= a.x1 && sx2 <= a.x2 && sy1 >= a.y1 && sy2 <= a.y2) break;
    if (!(double(s) > 0.05)) break;
  }
  Scale = chosen;
  OrigX = int16_t(origX);
  OrigY = int16_t(std::clamp(origY, -32768, 32767));
}
