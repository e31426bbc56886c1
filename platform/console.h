// The text console's keyboard: one key from the terminal in raw mode (no echo),
// or from standard input when it is not a terminal.
#pragma once

// The key as a BIOS key code (scan code * 256 + ASCII), or -1 when standard
// input has ended.
int ConsoleReadKey();
// A key is waiting on the console (never blocks).
bool ConsoleKeyWaiting();
