// Placeholder until the object operations land: vertices only.
#include "editor/objects.h"

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "shell/vek2.h"

void InsertObject(int16_t objtype, int16_t templ, int16_t xpos, int16_t ypos) {
  MadeChanges = 1;
  if (objtype != OBJ_VERTEXES) {
    Beep();
    return;
  }
  ObjectsNeeded(OBJ_VERTEXES, 0);
  NumVertexes++;
  if (NumVertexes > 1)
    Vertexes = static_cast<Vertex *>(ResizeFarMemory(Vertexes, size_t(NumVertexes) * sizeof(Vertex)));
  else
    Vertexes = static_cast<Vertex *>(GetFarMemory(sizeof(Vertex)));
  if (templ == -2) {
    // Split points of the node builder: exact, and the map is not changed.
    Vertexes[NumVertexes - 1].x = xpos;
    Vertexes[NumVertexes - 1].y = ypos;
    return;
  }
  xpos = int16_t(xpos & ~7);
  ypos = int16_t(ypos & ~7);
  Vertexes[NumVertexes - 1].x = xpos;
  Vertexes[NumVertexes - 1].y = ypos;
  if (xpos < MapMinX) MapMinX = xpos;
  if (xpos > MapMaxX) MapMaxX = xpos;
  if (ypos < MapMinY) MapMinY = ypos;
  if (ypos > MapMaxY) MapMaxY = ypos;
  MadeMapChanges = 1;
}
