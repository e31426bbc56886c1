// The BIOS keyboard. In graphics mode the keys come from the window, or
// headless from the input script; in text mode from the input script when a
// headless run has one, else from the console.
#include "platform/keyboard.h"

#include "platform/console.h"
#include "platform/mousedrv.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/signals.h"
#include "platform/system.h"
#include "platform/video.h"
#include "platform/services.h"

namespace {

enum class Source { Window, Script, Console };

Source CurrentSource() {
  if (IsHeadless()) return ScreenIsOpen() || ScriptActive() ? Source::Script : Source::Console;
  return ScreenIsOpen() ? Source::Window : Source::Console;
}

}  // namespace

bool KeyWaiting() {
  StopSignalSafePoint();
  switch (CurrentSource()) {
    case Source::Window: return VideoKeyWaiting();
    case Source::Script: return ScriptKeyWaiting(!MouseDriverActive());
    default: return ConsoleKeyWaiting();
  }
}

uint16_t ReadKey() {
  StopSignalSafePoint();
  switch (CurrentSource()) {
    case Source::Window:
      // A stop signal is acted on while the program waits for a key.
      while (!VideoKeyWaiting()) StopSignalSafePoint();
      return VideoReadKey();
    case Source::Script: return ScriptReadKey();
    default: {
      int key = ConsoleReadKey();
      if (key < 0) ProgError("input script ended");
      return uint16_t(key);
    }
  }
}

uint8_t ShiftState() {
  switch (CurrentSource()) {
    case Source::Window: return VideoShiftState();
    case Source::Script: return ScriptShiftState();
    default: return 0;
  }
}
