// PC BIOS key codes of a US keyboard: scan code * 256 + ASCII, with the
// codes of the Shift, Ctrl and Alt combinations (Alt+letter has ASCII 0).
#pragma once

#include <cstdint>

// The key typing character c (32 to 126) without Ctrl or Alt: 'q' is 0x1071,
// 'Q' 0x1051, '+' 0x0D2B. 0 when no key types it.
uint16_t BiosCodeForChar(unsigned char c);

// The key given by a name (Enter, Esc, Tab, Backspace, Space, Up, Down, Left,
// Right, PgUp, PgDn, Home, End, Ins, Del, F1 to F12; any case) or by the one
// character it types, pressed with the modifiers. 0 when there is no such key
// or the combination has no code.
uint16_t BiosCodeForKeyName(const char *keyName, bool shift, bool ctrl, bool alt);
