// The BIOS keyboard: a non-blocking test for a waiting key, a blocking read of
// the 16-bit key code and the shift-state byte. In graphics mode the keys come
// from the window (or the input script when headless); in text mode from the
// terminal in raw mode, the input script when headless, or standard input.
#pragma once

#include <cstdint>

bool KeyWaiting();      // a key is waiting; it is not taken
uint16_t ReadKey();     // waits for a key and takes it
uint8_t ShiftState();   // shift-state bits of platform/keys.h
