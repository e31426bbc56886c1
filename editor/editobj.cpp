// The object editing dialogs. Placeholders until the dialogs land.
#include "editor/editobj.h"
#include "platform/services.h"

void EditObjectsInfo(int16_t, int16_t, int16_t, SelPtr) { Beep(); }
int Input2Numbers(int16_t, int16_t, const char *, const char *, int16_t, int16_t, int16_t *,
                  int16_t *) {
  return 0;
}
