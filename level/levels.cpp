// Placeholder until level reading lands.
#include "level/levels.h"

MasterDirEntry *Level = nullptr;
Thing *Things = nullptr;
LineDef *LineDefs = nullptr;
SideDef *SideDefs = nullptr;
Vertex *Vertexes = nullptr;
Sector *Sectors = nullptr;
int16_t NumThings = 0, NumLineDefs = 0, NumSideDefs = 0, NumVertexes = 0, NumSectors = 0;
int16_t MapMinX = 0, MapMinY = 0, MapMaxX = 0, MapMaxY = 0;
int16_t MadeChanges = 0, MadeMapChanges = 0;
char **WTexture = nullptr;
int16_t NumWTexture = 0;
char **FTexture = nullptr;
int16_t NumFTexture = 0;

void ForgetLevelData() {}
void ForgetWTextureNames() {}
void ForgetFTextureNames() {}
