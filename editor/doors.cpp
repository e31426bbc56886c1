// Doors, lifts, texture alignment and height distribution. Placeholders until
// the operations land; each leaves the level unchanged.
#include "editor/objects.h"

void MakeDoorFromSector(int16_t) {}
void MakeLiftFromSector(int16_t) {}
int GetTextureRefHeight(int16_t) { return 0; }
void AlignTexturesY(SelPtr *sdlist) { ForgetSelection(sdlist); }
void AlignTexturesX(SelPtr *sdlist) { ForgetSelection(sdlist); }
void DistributeSectorFloors(SelPtr) {}
void DistributeSectorCeilings(SelPtr) {}
