// Placeholder until the text console lands.
#include "platform/console.h"

#include <cstdio>

int ConsoleReadKey() {
  int c = getchar();
  return c == EOF ? -1 : c;
}

bool ConsoleKeyWaiting() { return false; }
