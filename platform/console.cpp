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
