// Saving a level: the patch WAD with the level group, the BSP data from the
// node builder, REJECT and BLOCKMAP.
#include <cstdio>

#include "gfx/gfx.h"
#include "level/levels.h"
#include "level/nodes.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "shell/vek2.h"

Seg *MakeSegList(int32_t *count) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  Seg *head = nullptr, *tail = nullptr;
  int32_t n = 0;
  for (int16_t l = 0; l < NumLineDefs; l++) {
    // Allocating a seg may move the arrays: take what is needed first.
    ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
    const LineDef ld = LineDefs[l];
    if (ld.startVertex < 0 || ld.startVertex >= NumVertexes || ld.endVertex < 0 ||
        ld.endVertex >= NumVertexes)
      ProgError("LineDef %d refers to a vertex that does not exist", l);
    const Vertex p = Vertexes[ld.startVertex], q = Vertexes[ld.endVertex];
    for (int flip = 0; flip < 2; flip++) {
      if ((flip ? ld.sideDef2 : ld.sideDef1) < 0) continue;
      Seg *s = static_cast<Seg *>(GetFarMemory(sizeof(Seg)));
      s->startVertex = flip ? ld.endVertex : ld.startVertex;
      s->endVertex = flip ? ld.startVertex : ld.endVertex;
      int16_t dx = int16_t(q.x - p.x), dy = int16_t(q.y - p.y);
      s->angle = flip ? ComputeAngle(int16_t(-dx), int16_t(-dy)) : ComputeAngle(dx, dy);
      s->lineDef = l;
      s->flip = int16_t(flip);
      s->offset = 0;
      StoreInSegList(s, &head, &tail);
      n++;
    }
  }
  *count = n;
  return head;
}
