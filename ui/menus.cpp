// Placeholder until menus and dialogs land.
#include "ui/menus.h"

void DisplayMessage(int16_t, int16_t, const char *, ...) {}
