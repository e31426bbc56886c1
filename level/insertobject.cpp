// InsertObject: the one way objects enter the level, for the editor and for
// the node builder's split points alike.
#include <cstdint>
#include <cstring>

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/services.h"

namespace {

// Copies a text of at most 8 characters into a name field, padding it with
// NULs.
void CopyName(char dst[8], const char *src) {
  size_t i = 0;
  for (; i < 8 && src[i]; i++) dst[i] = src[i];
  for (; i < 8; i++) dst[i] = '\0';
}

// Grows an array by one record, which becomes number count - 1. The count
// changes only once the block has its new size, so that a swap-out during the
// allocation writes exactly the records the block holds.
template <typename T>
void AppendRecord(T *&array, int16_t &count, const char *what) {
  if (count >= INT16_MAX) ProgError("cannot add more %s: a level holds at most 32767", what);
  const size_t size = size_t(count + 1) * sizeof(T);
  array = static_cast<T *>(count > 0 ? ResizeFarMemory(array, size) : GetFarMemory(size));
  count++;
  std::memset(&array[count - 1], 0, sizeof(T));
}

}  // namespace

void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos) {
  MadeChanges = 1;
  switch (objtype) {
    case OBJ_THINGS: {
      ObjectsNeeded(OBJ_THINGS, 0);
      AppendRecord(Things, NumThings, "things");
      Thing &t = Things[NumThings - 1];
      if (templ >= 0) {
        t = Things[templ];
      } else {
        t.type = 3004;
        t.angle = 0;
        t.when = 0x07;
      }
      t.x = xpos;
      t.y = ypos;
      break;
    }
    case OBJ_LINEDEFS: {
      ObjectsNeeded(OBJ_LINEDEFS, 0);
      AppendRecord(LineDefs, NumLineDefs, "linedefs");
      LineDef &ld = LineDefs[NumLineDefs - 1];
      if (templ >= 0) {
        ld = LineDefs[templ];
      } else {
        // A placeholder: the editor asks for its two vertices at once.
        ld.startVertex = 0;
        ld.endVertex = int16_t(NumVertexes - 1);
        ld.flags = 1;  // impassable
        ld.type = 0;
        ld.tag = 0;
      }
      ld.sideDef1 = -1;
      ld.sideDef2 = -1;
      break;
    }
    case OBJ_SIDEDEFS: {
      ObjectsNeeded(OBJ_SIDEDEFS, 0);
      AppendRecord(SideDefs, NumSideDefs, "sidedefs");
      SideDef &sd = SideDefs[NumSideDefs - 1];
      if (templ >= 0) {
        sd = SideDefs[templ];
      } else {
        sd.xOffset = 0;
        sd.yOffset = 0;
        CopyName(sd.upperTexture, "-");
        CopyName(sd.lowerTexture, "-");
        CopyName(sd.normalTexture, DefaultWallTexture);
        sd.sector = int16_t(NumSectors - 1);
      }
      MadeMapChanges = 1;
      break;
    }
    case OBJ_VERTEXES: {
      ObjectsNeeded(OBJ_VERTEXES, 0);
      AppendRecord(Vertexes, NumVertexes, "vertices");
      Vertex &v = Vertexes[NumVertexes - 1];
      if (templ == -2) {
        // Split points of the node builder: exact, and the map is not changed.
        v.x = xpos;
        v.y = ypos;
        break;
      }
      v.x = int16_t(xpos & ~7);
      v.y = int16_t(ypos & ~7);
      if (v.x < MapMinX) MapMinX = v.x;
      if (v.x > MapMaxX) MapMaxX = v.x;
      if (v.y < MapMinY) MapMinY = v.y;
      if (v.y > MapMaxY) MapMaxY = v.y;
      MadeMapChanges = 1;
      break;
    }
    case OBJ_SECTORS: {
      ObjectsNeeded(OBJ_SECTORS, 0);
      AppendRecord(Sectors, NumSectors, "sectors");
      Sector &s = Sectors[NumSectors - 1];
      if (templ >= 0) {
        s = Sectors[templ];
      } else {
        s.floorHeight = DefaultFloorHeight;
        s.ceilingHeight = DefaultCeilingHeight;
        CopyName(s.floorTexture, DefaultFloorTexture);
        CopyName(s.ceilingTexture, DefaultCeilingTexture);
        s.light = 255;
        s.type = 0;
        s.tag = 0;
      }
      break;
    }
    default:
      Beep();
      break;
  }
}
