// The text console's keyboard. On a terminal one key is read in raw mode
// without echo; otherwise one byte of standard input is one key. Both read
// through the stdin stream, the same one the prompt reads its lines from, so
// that no input is lost between the two.
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/bioskeys.h"
#include "platform/keys.h"

namespace {

int AsciiToKey(int c) {
  switch (c) {
    case '\r':
    case '\n': return KEY_ENTER;
    case 27: return KEY_ESC;
    case 8:
    case 127: return KEY_BACKSPACE;
    case '\t': return KEY_TAB;
    default: break;
  }
  // Ctrl+letter comes with the letter's scan code; other bytes with that of
  // the US key typing them, or none.
  if (c >= 1 && c <= 26) return (BiosCodeForChar(uint8_t('a' + c - 1)) & 0xFF00) | c;
  const uint16_t code = BiosCodeForChar(uint8_t(c));
  return code ? code : (c & 0xFF);
}

// Bytes already read into the stdin buffer and not yet taken.
bool StdinBuffered() {
#if defined(__GLIBC__)
  return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
  return false;
#endif
}

bool FdReadable(int timeoutMs) {
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLIN | POLLHUP));
}

// Raw mode without echo for the duration of one key.
class RawMode {
 public:
  RawMode() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    struct termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawMode() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }

 private:
  struct termios saved_ {};
  bool active_ = false;
};

// The rest of a terminal escape sequence after ESC, as a BIOS key code; 0
// when the sequence is not one of the keys known here.
int EscapeSequence() {
  int c = getchar();
  if (c != '[' && c != 'O') return 0;
  int num = 0;
  int last;
  while ((last = getchar()) != EOF && last >= '0' && last <= '9') num = num * 10 + (last - '0');
  if (last == ';')  // modifiers: skip them
    while ((last = getchar()) != EOF && !(last >= 0x40 && last <= 0x7E)) {
    }
  switch (last) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    case 'P': return KEY_F1;
    case 'Q': return KEY_F2;
    case 'R': return KEY_F3;
    case 'S': return KEY_F4;
    case '~':
      switch (num) {
        case 1: case 7: return KEY_HOME;
        case 2: return KEY_INS;
        case 3: return KEY_DEL;
        case 4: case 8: return KEY_END;
        case 5: return KEY_PGUP;
        case 6: return KEY_PGDN;
        case 11: return KEY_F1;
        case 12: return KEY_F2;
        case 13: return KEY_F3;
        case 14: return KEY_F4;
        case 15: return KEY_F5;
        case 17: return KEY_F6;
        case 18: return KEY_F7;
        case 19: return KEY_F8;
        case 20: return KEY_F9;
        case 21: return KEY_F10;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

int ConsoleReadKey() {
  fflush(stdout);
  if (!isatty(STDIN_FILENO)) {
    int c = getchar();
    return c == EOF ? -1 : AsciiToKey(c);
  }
  RawMode raw;
  for (;;) {
    int c = getchar();
    if (c == EOF) return -1;
    if (c != 27) return AsciiToKey(c);
    // A lone ESC is the Escape key; one followed at once by more bytes is
    // a key that the terminal sends as a sequence.
    if (!StdinBuffered() && !FdReadable(30)) return KEY_ESC;
    int key = EscapeSequence();
    if (key) return key;
  }
}

bool ConsoleKeyWaiting() {
  if (StdinBuffered()) return true;
  if (!isatty(STDIN_FILENO)) return FdReadable(0);
  RawMode raw;
  return FdReadable(0);
}

namespace {

// Unicode of the PC character set's bytes 127 to 255.
const uint16_t kCp437High[129] = {
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

void Cp437ToUtf8(const char *text, size_t length, std::string *out) {
  out->clear();
  out->reserve(length * 3);
  for (size_t i = 0; i < length; i++) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 127) {
      out->push_back(char(c));
      continue;
    }
    const unsigned u = kCp437High[c - 127];
    if (u < 0x800) {
      out->push_back(char(0xC0 | (u >> 6)));
    } else {
      out->push_back(char(0xE0 | (u >> 12)));
      out->push_back(char(0x80 | ((u >> 6) & 0x3F)));
    }
    out->push_back(char(0x80 | (u & 0x3F)));
  }
}

void ConsoleWrite(FILE *stream, const char *text, size_t length) {
  const int fd = fileno(stream);
  if (fd < 0 || !isatty(fd)) {
    fwrite(text, 1, length, stream);
    return;
  }
  std::string shown;
  Cp437ToUtf8(text, length, &shown);
  fwrite(shown.data(), 1, shown.size(), stream);
}
