// Topology: how linedefs, vertices and sectors connect. Placeholders until
// the operations land; each leaves the level unchanged.
#include "editor/objects.h"

int16_t GetOppositeSector(int16_t, int) { return -1; }
void FlipLineDefs(SelPtr, int) {}
void DeleteVerticesJoinLineDefs(SelPtr) {}
void MergeVertices(SelPtr *) {}
int AutoMergeVertices(SelPtr *) { return 0; }
void SplitLineDefs(SelPtr) {}
void SplitSector(int16_t, int16_t) {}
void SplitLineDefsAndSector(int16_t, int16_t) {}
void MergeSectors(SelPtr *) {}
void DeleteLineDefsJoinSectors(SelPtr *) {}
