// The input script of headless runs.
#include "platform/script.h"

#include <png.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/bioskeys.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/services.h"

namespace {

// Key, Mouse and Idle are input that the key and mouse reads consume; ScrollLock, NoMouse and Snap
// only take effect, through TakeNonInput, when reading reaches them.
enum class Kind { Key, Mouse, Idle, ScrollLock, NoMouse, Snap };

// One parsed script line, except that a type line gives one Key event per character; only the
// fields of its kind are set, the rest stay zero.
struct Event {
  Kind kind;
  uint16_t code = 0;   // Key
  uint8_t shift = 0;   // Key: its prefixes
  int x = 0, y = 0, buttons = 0;  // Mouse
  long count = 0;      // Idle
  bool on = false;     // ScrollLock
  std::string path;    // Snap
};

std::vector<Event> events;
// Index of the first event not yet consumed; everything before it has taken effect.
size_t next = 0;
long idleLeft = -1;     // tests still answered no by the idle line at next; -1 not started
// Keeps Load from reading VEK2_INPUT more than once; ScriptLoadText sets it so that the file is
// never read.
bool loaded = false;
bool scrollLock = false;
bool noMouse = false;
uint8_t keyShift = 0;   // prefixes of the last key taken
// The last mouse line taken, until a mouse read takes it.
int mouseX = 0, mouseY = 0, mouseButtons = 0;
// Set by TakeMouseLine and cleared when ScriptTakeMouse hands the position out, so each mouse line
// is reported once.
bool mouseFresh = false;

// Clearing keyShift makes ScriptShiftState report a key's prefixes only while nothing else has
// been taken since that key.
void TakeMouseLine(const Event &e) {
  mouseX = e.x, mouseY = e.y, mouseButtons = e.buttons;
  mouseFresh = true;
  keyShift = 0;
}

[[noreturn]] void BadLine(int lineNo, const std::string &line) {
  ProgError("invalid line %d in the input script: \"%s\"", lineNo, line.c_str());
}

// Skips blanks, then reads a decimal number; on no digits it returns false and leaves s where it
// was. Example: " 12 5" gives 12, with s left at " 5".
bool ParseLong(const char *&s, long &v) {
  while (*s == ' ' || *s == '\t') s++;
  char *end = nullptr;
  v = strtol(s, &end, 10);
  if (end == s) return false;
  s = end;
  return true;
}

bool AtEnd(const char *s) {
  while (*s == ' ' || *s == '\t') s++;
  return *s == '\0';
}

void ParseLine(const std::string &raw, int lineNo) {
  std::string line = raw;
  // Drops the CR of CRLF files; blank lines and lines starting with '#' give no event.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return;
  const size_t wordEnd = line.find_first_of(" \t", start);
  const std::string word = line.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
  // Only the one separator after the word is dropped, so a type line keeps any further blanks as
  // characters to type.
  const std::string rest = wordEnd == std::string::npos ? "" : line.substr(wordEnd + 1);
  auto trimmed = [](const std::string &s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  Event e{};
  if (word == "key") {
    std::string keyName = trimmed(rest);
    bool shift = false, ctrl = false, alt = false;
    for (;;) {
      // The strict size test needs a name after the prefix, so "Shift+" alone stays a key name;
      // prefixes may come in any order, e.g. "Ctrl+Shift+F1".
      if (keyName.size() > 6 && strncasecmp(keyName.c_str(), "Shift+", 6) == 0) shift = true, keyName.erase(0, 6);
      else if (keyName.size() > 5 && strncasecmp(keyName.c_str(), "Ctrl+", 5) == 0) ctrl = true, keyName.erase(0, 5);
      else if (keyName.size() > 4 && strncasecmp(keyName.c_str(), "Alt+", 4) == 0) alt = true, keyName.erase(0, 4);
      else break;
    }
    if (keyName.empty()) BadLine(lineNo, raw);
    e.kind = Kind::Key;
    e.code = BiosCodeForKeyName(keyName.c_str(), shift, ctrl, alt);
    if (!e.code) BadLine(lineNo, raw);
    e.shift = uint8_t((shift ? SHIFT_LEFT : 0) | (ctrl ? SHIFT_CTRL : 0) | (alt ? SHIFT_ALT : 0));
    events.push_back(e);
  } else if (word == "type") {
    // Every byte becomes a key with no prefixes recorded; "type  a" types a space, then 'a'.
    for (unsigned char c : rest) {
      Event k{};
      k.kind = Kind::Key;
      k.code = BiosCodeForChar(c);
      if (!k.code) BadLine(lineNo, raw);
      events.push_back(k);
    }
  } else if (word == "mouse") {
    const char *s = rest.c_str();
    long x, y, b = 0;
    if (!ParseLong(s, x) || !ParseLong(s, y)) BadLine(lineNo, raw);
    // The button word is optional: "mouse 10 20" gives buttons 0. Coordinates must fit 16 bits and
    // the buttons 3 bits.
    if (!AtEnd(s) && !ParseLong(s, b)) BadLine(lineNo, raw);
    if (!AtEnd(s) || x < -32768 || x > 32767 || y < -32768 || y > 32767 || b < 0 || b > 7)
      BadLine(lineNo, raw);
    e.kind = Kind::Mouse;
    e.x = int(x), e.y = int(y), e.buttons = int(b);
    events.push_back(e);
  } else if (word == "idle") {
    const char *s = rest.c_str();
    // A count of 0 is accepted; ScriptKeyWaiting passes such a line without answering no.
    if (!ParseLong(s, e.count) || !AtEnd(s) || e.count < 0) BadLine(lineNo, raw);
    e.kind = Kind::Idle;
    events.push_back(e);
  } else if (word == "scrolllock") {
    const std::string v = trimmed(rest);
    if (v != "on" && v != "off") BadLine(lineNo, raw);
    e.kind = Kind::ScrollLock;
    e.on = v == "on";
    events.push_back(e);
  } else if (word == "nomouse" && trimmed(rest).empty()) {
    e.kind = Kind::NoMouse;
    events.push_back(e);
  } else if (word == "snap" && !trimmed(rest).empty()) {
    e.kind = Kind::Snap;
    e.path = trimmed(rest);
    events.push_back(e);
  } else {
    BadLine(lineNo, raw);
  }
}

void Parse(const std::string &text) {
  size_t pos = 0;
  int lineNo = 1;
  // Using <= parses a last line that has no newline; text ending in a newline yields a final empty
  // line, which is ignored.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    ParseLine(text.substr(pos, nl - pos), lineNo++);
    pos = nl + 1;
  }
}

// Leaves loaded and the last mouse position as they are.
void Reset() {
  events.clear();
  next = 0;
  idleLeft = -1;
  scrollLock = false;
  noMouse = false;
  keyShift = 0;
  mouseFresh = false;
}

void Load() {
  if (loaded) return;
  loaded = true;
  Reset();
  const char *path = getenv("VEK2_INPUT");
  // Without VEK2_INPUT the script is empty, so the first key test or read ends the program through
  // Ended.
  if (!path || !*path) return;
  FILE *f = fopen(path, "rb");
  if (!f) ProgError("cannot open the input script \"%s\"", path);
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  Parse(text);
}

// Lines that are not input take effect when the reading reaches them.
void TakeNonInput() {
  Load();
  while (next < events.size()) {
    Event &e = events[next];
    if (e.kind == Kind::ScrollLock) {
      scrollLock = e.on;
    } else if (e.kind == Kind::NoMouse) {
      noMouse = true;
    } else if (e.kind == Kind::Snap) {
      if (!WriteScreenPng(e.path.c_str())) ProgError("cannot write the screen to \"%s\"", e.path.c_str());
    } else {
      return;
    }
    next++;
  }
}

[[noreturn]] void Ended() { ProgError("input script ended"); }

}  // namespace

bool ScriptActive() {
  const char *path = getenv("VEK2_INPUT");
  return IsHeadless() && path && *path;
}

// Example for "idle 2": the first call sets idleLeft to 2, leaves 1 and answers no; the second
// leaves 0, moves past the line and answers no; the third sees the following line.
bool ScriptKeyWaiting(bool takeMouse) {
  for (;;) {
    TakeNonInput();
    if (next >= events.size()) Ended();
    Event &e = events[next];
    switch (e.kind) {
      case Kind::Key: return true;
      case Kind::Idle:
        if (idleLeft < 0) idleLeft = e.count;
        if (idleLeft == 0) {  // done with it: the test goes on to what follows
          idleLeft = -1;
          next++;
          continue;
        }
        if (--idleLeft == 0) idleLeft = -1, next++;
        keyShift = 0;
        return false;
      case Kind::Mouse:
        // Without takeMouse a mouse line blocks the keys behind it: every test answers no until
        // ScriptTakeMouse takes it.
        if (!takeMouse) return false;
        TakeMouseLine(events[next++]);
        continue;
      default: return false;  // not reached: TakeNonInput passed those
    }
  }
}

// Consumes whatever comes next: an idle line is dropped whole however far it was counted, a mouse
// line is recorded for the next mouse read.
uint16_t ScriptReadKey() {
  for (;;) {
    TakeNonInput();
    if (next >= events.size()) Ended();
    Event &e = events[next];
    next++;
    idleLeft = -1;
    if (e.kind == Kind::Key) {
      keyShift = e.shift;
      return e.code;
    }
    if (e.kind == Kind::Mouse) TakeMouseLine(e);
    keyShift = 0;
  }
}

// Only loads, without TakeNonInput, so a scrolllock line ahead is not seen until the next key
// test, key read or mouse read.
uint8_t ScriptShiftState() {
  Load();
  return uint8_t(keyShift | (scrollLock ? SHIFT_SCROLLLOCK : 0));
}

// Takes at most one mouse line; when the next line is not one, it returns a line that a key read
// passed, if any is pending.
bool ScriptTakeMouse(int *x, int *y, int *buttons) {
  TakeNonInput();
  if (next < events.size() && events[next].kind == Kind::Mouse) TakeMouseLine(events[next++]);
  if (!mouseFresh) return false;
  mouseFresh = false;
  *x = mouseX, *y = mouseY, *buttons = mouseButtons;
  return true;
}

bool ScriptNoMouse() {
  TakeNonInput();
  return noMouse;
}

void ScriptLoadText(const char *text) {
  Reset();
  // With text, loaded stays true so VEK2_INPUT is never read; with null the next use loads the
  // file.
  loaded = text != nullptr;
  if (text) Parse(text);
}

bool WriteScreenPng(const char *path) {
  const uint8_t *pixels = ScreenPixels();
  const int w = ScreenWidth(), h = ScreenHeight();
  if (!pixels || w <= 0 || h <= 0) return false;
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  uint8_t lut[256][3];
  // Builds the 256 palette colours once, so each pixel is a three-byte copy rather than a palette
  // call.
  for (int i = 0; i < 256; i++) ScreenColourRGB(i, lut[i]);
  for (size_t i = 0; i < size_t(w) * size_t(h); i++) memcpy(&rgb[i * 3], lut[pixels[i]], 3);
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 makes libpng take packed rows of width * 3 bytes.
  const int ok = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}
