// Swapping of the level's object arrays to temporary files.
#pragma once

#include <cstddef>

void InitSwap();
// Takes a list of object type codes ended by 0, e.g.
// ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0).
void ObjectsNeeded(int objtype, ...);
void FreeSomeMemory();
void SwapInObjects();
