// Keys as the PC BIOS reports them: the code table of a US keyboard, and the
// translation of the window's key events into those codes with the BIOS
// shift-state byte.
#include "platform/bioskeys.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <strings.h>
#include <vector>

#include "platform/keys.h"
#include "platform/video.h"

namespace {

struct KeyEntry {
  int sdl;           // SDL scan code of the key
  uint8_t scan;      // PC scan code
  uint16_t normal, shift, ctrl, alt;  // BIOS codes; 0 = none
  const char *name;  // for input scripts; null when typed by its character
  bool letter;
};

std::vector<KeyEntry> BuildTable() {
  std::vector<KeyEntry> t;
  auto add = [&](int sdl, uint8_t scan, uint16_t n, uint16_t s, uint16_t c, uint16_t a,
                 const char *name = nullptr) {
    t.push_back({sdl, scan, n, s, c, a, name, false});
  };
  // Letters: Ctrl gives the control character, Alt ASCII 0.
  static const char kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; i++) {
    const uint16_t hi = uint16_t(kLetterScans[i] << 8);
    t.push_back({SDL_SCANCODE_A + i, uint8_t(kLetterScans[i]), uint16_t(hi | ('a' + i)),
                 uint16_t(hi | ('A' + i)), uint16_t(hi | (i + 1)), hi, nullptr, true});
  }
  // The digit row: Alt+digit has scan codes of its own.
  static const char kShifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};
  for (int i = 0; i < 10; i++) {
    const int digit = (i + 1) % 10;  // SDL and the keyboard go 1 ... 9, 0
    const uint16_t hi = uint16_t((0x02 + i) << 8);
    uint16_t ctrl = 0;
    if (digit == 2) ctrl = 0x0300;
    if (digit == 6) ctrl = 0x071E;
    add(SDL_SCANCODE_1 + i, uint8_t(0x02 + i), uint16_t(hi | ('0' + digit)), uint16_t(hi | kShifted[(digit + 9) % 10]),
        ctrl, uint16_t((0x78 + i) << 8));
  }
  add(SDL_SCANCODE_MINUS, 0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200);
  add(SDL_SCANCODE_EQUALS, 0x0D, 0x0D3D, 0x0D2B, 0, 0x8300);
  add(SDL_SCANCODE_LEFTBRACKET, 0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00);
  add(SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00);
  add(SDL_SCANCODE_SEMICOLON, 0x27, 0x273B, 0x273A, 0, 0x2700);
  add(SDL_SCANCODE_APOSTROPHE, 0x28, 0x2827, 0x2822, 0, 0x2800);
  add(SDL_SCANCODE_GRAVE, 0x29, 0x2960, 0x297E, 0, 0x2900);
  add(SDL_SCANCODE_BACKSLASH, 0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00);
  add(SDL_SCANCODE_NONUSHASH, 0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00);
  add(SDL_SCANCODE_COMMA, 0x33, 0x332C, 0x333C, 0, 0x3300);
  add(SDL_SCANCODE_PERIOD, 0x34, 0x342E, 0x343E, 0, 0x3400);
  add(SDL_SCANCODE_SLASH, 0x35, 0x352F, 0x353F, 0, 0x3500);
  add(SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0x565C, 0x567C, 0, 0);
  add(SDL_SCANCODE_SPACE, 0x39, 0x3920, 0x3920, 0x3920, 0x3920, "Space");
  add(SDL_SCANCODE_ESCAPE, 0x01, 0x011B, 0x011B, 0x011B, 0x0100, "Esc");
  add(SDL_SCANCODE_BACKSPACE, 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00, "Backspace");
  add(SDL_SCANCODE_TAB, 0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500, "Tab");
  add(SDL_SCANCODE_RETURN, 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00, "Enter");
  static const char *const kFNames[12] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int i = 0; i < 10; i++)
    add(SDL_SCANCODE_F1 + i, uint8_t(0x3B + i), uint16_t((0x3B + i) << 8), uint16_t((0x54 + i) << 8),
        uint16_t((0x5E + i) << 8), uint16_t((0x68 + i) << 8), kFNames[i]);
  add(SDL_SCANCODE_F11, 0x57, 0x8500, 0x8700, 0x8900, 0x8B00, kFNames[10]);
  add(SDL_SCANCODE_F12, 0x58, 0x8600, 0x8800, 0x8A00, 0x8C00, kFNames[11]);
  // The grey cursor block.
  add(SDL_SCANCODE_HOME, 0x47, 0x4700, 0x4700, 0x7700, 0x9700, "Home");
  add(SDL_SCANCODE_UP, 0x48, 0x4800, 0x4800, 0x8D00, 0x9800, "Up");
  add(SDL_SCANCODE_PAGEUP, 0x49, 0x4900, 0x4900, 0x8400, 0x9900, "PgUp");
  add(SDL_SCANCODE_LEFT, 0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00, "Left");
  add(SDL_SCANCODE_RIGHT, 0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00, "Right");
  add(SDL_SCANCODE_END, 0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00, "End");
  add(SDL_SCANCODE_DOWN, 0x50, 0x5000, 0x5000, 0x9100, 0xA000, "Down");
  add(SDL_SCANCODE_PAGEDOWN, 0x51, 0x5100, 0x5100, 0x7600, 0xA100, "PgDn");
  add(SDL_SCANCODE_INSERT, 0x52, 0x5200, 0x5200, 0x9200, 0xA200, "Ins");
  add(SDL_SCANCODE_DELETE, 0x53, 0x5300, 0x5300, 0x9300, 0xA300, "Del");
  // The keypad's operators and Enter.
  add(SDL_SCANCODE_KP_DIVIDE, 0x35, 0x352F, 0x352F, 0x9500, 0xA400);
  add(SDL_SCANCODE_KP_MULTIPLY, 0x37, 0x372A, 0x372A, 0x9600, 0x3700);
  add(SDL_SCANCODE_KP_MINUS, 0x4A, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00);
  add(SDL_SCANCODE_KP_PLUS, 0x4E, 0x4E2B, 0x4E2B, 0x9000, 0x4E00);
  add(SDL_SCANCODE_KP_ENTER, 0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600);
  return t;
}

const std::vector<KeyEntry> &Table() {
  static const std::vector<KeyEntry> table = BuildTable();
  return table;
}

const KeyEntry *FindSdl(int sdl) {
  for (const KeyEntry &e : Table())
    if (e.sdl == sdl) return &e;
  return nullptr;
}

// The keypad's digit keys: digits with Num Lock (Shift inverts it), else the
// codes of the grey cursor keys (5 has one of its own).
struct PadKey {
  int sdl;
  uint8_t scan;
  char digit;
  int grey;  // SDL scan code of the grey key it stands for, or 0
};
const PadKey kPad[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', SDL_SCANCODE_HOME},     {SDL_SCANCODE_KP_8, 0x48, '8', SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, 0x49, '9', SDL_SCANCODE_PAGEUP},   {SDL_SCANCODE_KP_4, 0x4B, '4', SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0},                     {SDL_SCANCODE_KP_6, 0x4D, '6', SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_1, 0x4F, '1', SDL_SCANCODE_END},      {SDL_SCANCODE_KP_2, 0x50, '2', SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, 0x51, '3', SDL_SCANCODE_PAGEDOWN}, {SDL_SCANCODE_KP_0, 0x52, '0', SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', SDL_SCANCODE_DELETE},
};

uint16_t Column(const KeyEntry &e, bool shift, bool ctrl, bool alt) {
  if (alt) return e.alt;
  if (ctrl) return e.ctrl;
  return shift ? e.shift : e.normal;
}

// ---- State of the window's keyboard -------------------------------------------------
constexpr size_t kBufferSize = 16;  // as the BIOS buffer, roughly: held keys do not pile up
std::deque<uint16_t> buffer;
bool lshift = false, rshift = false, lctrl = false, rctrl = false, lalt = false, ralt = false;
bool scrollLock = false;
bool pending = false;      // a printable key waits for the text it types
uint8_t pendingScan = 0;
uint16_t pendingCode = 0;  // taken when no text follows

void Push(uint16_t code) {
  if (code && buffer.size() < kBufferSize) buffer.push_back(code);
}

}  // namespace

// ---- Codes for input scripts ------------------------------------------------------------

uint16_t BiosCodeForChar(unsigned char c) {
  if (c < 32 || c > 126) return 0;
  for (const KeyEntry &e : Table()) {
    if ((e.normal & 0xFF) == c && e.name == nullptr) return e.normal;
    if ((e.shift & 0xFF) == c && e.name == nullptr) return e.shift;
  }
  if (c == ' ') return 0x3920;
  return 0;
}

uint16_t BiosCodeForKeyName(const char *keyName, bool shift, bool ctrl, bool alt) {
  if (strlen(keyName) == 1) {
    const unsigned char c = static_cast<unsigned char>(keyName[0]);
    const uint16_t plain = BiosCodeForChar(c);
    if (!plain) return 0;
    const KeyEntry *e = nullptr;
    for (const KeyEntry &k : Table())
      if (k.name == nullptr && (k.normal == plain || k.shift == plain)) {
        e = &k;
        break;
      }
    if (!e) return plain;
    if (alt || ctrl) return Column(*e, false, ctrl, alt);
    if (shift && e->letter) return e->shift;
    return plain;
  }
  for (const KeyEntry &e : Table())
    if (e.name && strcasecmp(e.name, keyName) == 0) return Column(e, shift, ctrl, alt);
  return 0;
}

// ---- The window's keys --------------------------------------------------------------------

void BiosKeyDown(int sdl, bool numLock, bool capsLock) {
  BiosEndOfEvents();
  switch (sdl) {
    case SDL_SCANCODE_LSHIFT: lshift = true; return;
    case SDL_SCANCODE_RSHIFT: rshift = true; return;
    case SDL_SCANCODE_LCTRL: lctrl = true; return;
    case SDL_SCANCODE_RCTRL: rctrl = true; return;
    case SDL_SCANCODE_LALT: lalt = true; return;
    case SDL_SCANCODE_RALT: ralt = true; return;
    case SDL_SCANCODE_SCROLLLOCK: scrollLock = !scrollLock; return;
    default: break;
  }
  const bool shift = lshift || rshift, ctrl = lctrl || rctrl, alt = lalt || ralt;
  for (const PadKey &p : kPad)
    if (p.sdl == sdl) {
      if (numLock != shift && !ctrl && !alt) {
        // A digit: typed text, like the printable keys below.
        pending = true;
        pendingScan = p.scan;
        pendingCode = uint16_t(p.scan << 8 | uint8_t(p.digit));
        return;
      }
      if (p.grey == 0) {
        Push(ctrl ? 0x8F00 : alt ? 0 : 0x4C00);
        return;
      }
      sdl = p.grey;
      break;
    }
  const KeyEntry *e = FindSdl(sdl);
  if (!e) return;
  uint16_t code = Column(*e, shift, ctrl, alt);
  if (e->letter && capsLock && !ctrl && !alt) code = shift ? e->normal : e->shift;
  const int ascii = e->normal & 0xFF;
  const bool printable = ascii >= 32 && ascii < 127;
  if (printable && !ctrl && !lalt) {
    // The character comes from the text event that follows, so that the
    // desktop's keyboard layout decides it (Right Alt is AltGr there); without
    // one the US character is taken.
    pending = true;
    pendingScan = e->scan;
    pendingCode = code;
    return;
  }
  Push(code);
}

void BiosKeyUp(int sdl) {
  switch (sdl) {
    case SDL_SCANCODE_LSHIFT: lshift = false; break;
    case SDL_SCANCODE_RSHIFT: rshift = false; break;
    case SDL_SCANCODE_LCTRL: lctrl = false; break;
    case SDL_SCANCODE_RCTRL: rctrl = false; break;
    case SDL_SCANCODE_LALT: lalt = false; break;
    case SDL_SCANCODE_RALT: ralt = false; break;
    default: break;
  }
}

void BiosTextInput(const char *utf8) {
  if (lctrl || rctrl || lalt) {
    pending = false;  // the key itself was taken already
    return;
  }
  for (const unsigned char *s = reinterpret_cast<const unsigned char *>(utf8); *s; s++) {
    if (*s >= 0x80) {
      // Not in ASCII: the key types nothing the program knows.
      while ((s[1] & 0xC0) == 0x80) s++;
      pending = false;
      continue;
    }
    if (*s < 32 || *s == 127) continue;
    if (pending) {
      Push(uint16_t(pendingScan << 8 | *s));
      pending = false;
    } else {
      const uint16_t code = BiosCodeForChar(*s);
      Push(code ? code : *s);
    }
  }
}

void BiosEndOfEvents() {
  if (!pending) return;
  pending = false;
  Push(pendingCode);
}

void BiosPushKey(uint16_t code) {
  BiosEndOfEvents();
  Push(code);
}

bool BiosKeyAvailable() { return !buffer.empty(); }

uint16_t BiosTakeKey() {
  if (buffer.empty()) return 0;
  uint16_t code = buffer.front();
  buffer.pop_front();
  return code;
}

uint8_t BiosShiftState() {
  uint8_t s = 0;
  if (rshift) s |= SHIFT_RIGHT;
  if (lshift) s |= SHIFT_LEFT;
  if (lctrl || rctrl) s |= SHIFT_CTRL;
  if (lalt || ralt) s |= SHIFT_ALT;
  if (scrollLock) s |= SHIFT_SCROLLLOCK;
  return s;
}

void BiosKeyboardReset() {
  buffer.clear();
  BiosReleaseKeys();
}

void BiosReleaseKeys() {
  lshift = rshift = lctrl = rctrl = lalt = ralt = false;
  pending = false;
}
