// The node builder's list operations and its progress panels. The builder
// itself is in nodebuild.cpp.
#include "level/nodes.h"

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "memory/memory.h"
#include "platform/services.h"

namespace {
// This is set by ShowProgress(3) even in text mode, so the meter counts only vertices added after
// that call.
int16_t StartVertexes = 0;  // NumVertexes when the sidedef counter was drawn
}

int ComputeIntersection(int16_t *outx, int16_t *outy, Seg *part, Seg *seg) {
  const Vertex &p1 = Vertexes[part->startVertex], &p2 = Vertexes[part->endVertex];
  const Vertex &q1 = Vertexes[seg->startVertex], &q2 = Vertexes[seg->endVertex];
  return IntersectCoords(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, outx, outy);
}

// With an empty list the seg becomes head; otherwise tail must point at the current last seg.
void StoreInSegList(Seg *seg, Seg **head, Seg **tail) {
  if (*head)
    (*tail)->next = seg;
  else
    *head = seg;
  *tail = seg;
  // The link is cleared last so that a seg taken from another list brings no old successors along.
  seg->next = nullptr;
}

int16_t CreateSSector(Seg *seglist) {
  NumSSectors++;
  SSector *ss = static_cast<SSector *>(GetMemory(sizeof(SSector)));
  ss->next = nullptr;
  if (LastSSector)
    LastSSector->next = ss;
  else
    SSectors = ss;
  LastSSector = ss;
  // The count before appending becomes firstSeg, so each sub-sector's segs form one consecutive
  // range of Segs.
  ss->firstSeg = NumSegs;
  // LastSeg must be valid whenever Segs is non-null; the loop below moves it to the new last seg.
  if (Segs)
    LastSeg->next = seglist;
  else
    Segs = seglist;
  for (Seg *s = seglist; s; s = s->next) {
    NumSegs++;
    LastSeg = s;
  }
  ss->numSegs = int16_t(NumSegs - ss->firstSeg);
  ShowProgress(6);
  return int16_t(NumSSectors - 1);
}

void ShowProgress(int16_t kind) {
  if (kind == 3) StartVertexes = NumVertexes;
  if (GfxMode == 0 || (kind != 3 && kind != 4 && kind != 6)) return;
  if (UseMouse) HideMousePointer();
  switch (kind) {
    case 4:
      DrawScreenBox3D(0, 0, 203, 22);
      DrawScreenText(10, 8, "Number of Vertices: %d", NumVertexes);
      break;
    case 3:
      DrawScreenBox3D(0, 30, 203, 52);
      DrawScreenText(10, 38, "Number of SideDefs: %d", NumSideDefs);
      break;
    case 6: {
      DrawScreenBox3D(0, 60, 203, 92);
      DrawScreenText(10, 68, "Number of Segs:     %d", NumSegs);
      DrawScreenText(10, 78, "Number of SSectors: %d", NumSSectors);
      // Expected segs are the sidedef count plus one per vertex added since panel 3. Example: 100
      // sidedefs and 5 new vertices give 105 expected, so 84 segs show 0.8. A non-positive
      // expectation shows the meter full.
      int expected = NumSideDefs + NumVertexes - StartVertexes;
      DrawScreenMeter(225, 28, int16_t(ScrMaxX - 10), 48,
                      expected > 0 ? float(NumSegs) / float(expected) : 1.0f);
      break;
    }
  }
  if (UseMouse) ShowMousePointer();
}
