// Placeholder until the window and the input script land: keys come from the
// text console.
#include "platform/keyboard.h"

#include "platform/console.h"
#include "shell/vek2.h"

bool KeyWaiting() { return ConsoleKeyWaiting(); }

uint16_t ReadKey() {
  int key = ConsoleReadKey();
  if (key < 0) ProgError("input script ended");
  return uint16_t(key);
}

uint8_t ShiftState() { return 0; }
