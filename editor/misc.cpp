// Standard objects, the Misc operations and the preferences. Placeholders
// until they land.
#include "editor/editobj.h"
#include "platform/services.h"

void InsertStandardObject(int16_t, int16_t, int16_t, int16_t) { Beep(); }
void MiscOperations(int16_t, int16_t, int16_t, SelPtr *) { Beep(); }
void Preferences(int16_t, int16_t) { Beep(); }
