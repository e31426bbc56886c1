// The text console: one key from the terminal in raw mode (no echo), or from
// standard input when it is not a terminal; and text of the PC character set
// written to it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The key as a BIOS key code (scan code * 256 + ASCII), or -1 when standard
// input has ended.
int ConsoleReadKey();
// A key is waiting on the console (never blocks).
bool ConsoleKeyWaiting();

// Writes bytes of the PC character set (code page 437). On a terminal, which
// shows UTF-8, the bytes 127 to 255 become the characters that a PC shows for
// them; anywhere else (a file, a pipe) the bytes are written as they are.
void ConsoleWrite(FILE *stream, const char *text, size_t length);
// The UTF-8 form of the PC character set's bytes 127 to 255; other bytes
// are copied.
void Cp437ToUtf8(const char *text, size_t length, std::string *out);
