// PC BIOS keyboard codes: scan code * 256 + ASCII. Extended keys have ASCII 0.
#pragma once

#include <cstdint>

enum : uint16_t {
  KEY_ENTER = 0x1C0D,
  KEY_ESC = 0x011B,
  KEY_BACKSPACE = 0x0E08,
  KEY_TAB = 0x0F09,
  KEY_SHIFT_TAB = 0x0F00,
  KEY_SPACE = 0x3920,
  KEY_F1 = 0x3B00,
  KEY_F2 = 0x3C00,
  KEY_F3 = 0x3D00,
  KEY_F4 = 0x3E00,
  KEY_F5 = 0x3F00,
  KEY_F6 = 0x4000,
  KEY_F7 = 0x4100,
  KEY_F8 = 0x4200,
  KEY_F9 = 0x4300,
  KEY_F10 = 0x4400,
  KEY_HOME = 0x4700,
  KEY_UP = 0x4800,
  KEY_PGUP = 0x4900,
  KEY_LEFT = 0x4B00,
  KEY_RIGHT = 0x4D00,
  KEY_END = 0x4F00,
  KEY_DOWN = 0x5000,
  KEY_PGDN = 0x5100,
  KEY_INS = 0x5200,
  KEY_DEL = 0x5300,
};

// Bits of the BIOS shift-state byte.
enum : uint8_t {
  SHIFT_RIGHT = 0x01,
  SHIFT_LEFT = 0x02,
  SHIFT_CTRL = 0x04,
  SHIFT_ALT = 0x08,
  SHIFT_SCROLLLOCK = 0x10,
};
