// The object editing dialogs. Placeholders until the dialogs land.
#include "editor/editobj.h"
#include "shell/vek2.h"

void EditObjectsInfo(int16_t, int16_t, int16_t, SelPtr) { Beep(); }
