// Placeholder until swapping lands: the arrays always stay in memory.
#include "memory/swapmem.h"

void InitSwap() {}
void ObjectsNeeded(int, ...) {}
void FreeSomeMemory() {}
void SwapInObjects() {}
