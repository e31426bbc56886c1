// The fatal error, the log and the sounds.
#include "platform/services.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

#include "platform/sound.h"
#include "platform/system.h"

namespace {

// Set when a first fatal error starts its handling, and never cleared. Any later ProgError,
// including one raised by the hook or by a registered step, then takes the short path instead of
// running everything again.
bool InFatalError = false;

// The registered steps of each stage of a fatal error.
constexpr int kStages = 4, kStepsPerStage = 4;
// Slots start null and are filled from the front, so each stage is a list of up to four steps in
// the order they were registered.
void (*fatalSteps[kStages][kStepsPerStage])() = {};

void RunFatalSteps(FatalStage stage) {
  for (void (*step)() : fatalSteps[stage])
    if (step) step();
}

}  // namespace

void (*FatalErrorHook)() = nullptr;

// Stops at the first slot that already holds this step, so registering it twice changes nothing.
// Otherwise it fills the first empty slot. A fifth different step for one stage is itself a fatal
// error.
void OnFatalError(FatalStage stage, void (*step)()) {
  for (void (*&slot)() : fatalSteps[stage]) {
    if (slot == step) return;
    if (!slot) {
      slot = step;
      return;
    }
  }
  ProgError("too many fatal error steps (BUG!)");
}

#ifdef VEK2_FUZZING
void (*ProgErrorHook)(const char *message) = nullptr;
#endif

void ProgError(const char *errstr, ...) {
  va_list args;
#ifdef VEK2_FUZZING
  if (ProgErrorHook && !InFatalError) {
    char message[1024];
    va_start(args, errstr);
    vsnprintf(message, sizeof message, errstr, args);
    va_end(args);
    ProgErrorHook(message);
  }
#endif
  if (InFatalError) {
    // A second fatal error while the first one is being handled: report it
    // and leave at once rather than cleaning up again.
    printf("\nProgram Error: *** ");
    va_start(args, errstr);
    vprintf(errstr, args);
    va_end(args);
    printf(" ***\n");
    fflush(nullptr);
    // Guards against a temporaries step that fails in turn, which would otherwise run that stage
    // again and again.
    static bool removing = false;
    if (!removing) {
      removing = true;
      RunFatalSteps(FATAL_REMOVE_TEMPORARIES);
    }
    // _exit skips the atexit handlers and the flushing of streams, which is why everything is
    // flushed above.
    _exit(5);
  }
  InFatalError = true;
  if (FatalErrorHook) FatalErrorHook();
  Beep();
  Beep();
  // The screen is left before the message is printed, so that the message is seen in text mode.
  RunFatalSteps(FATAL_LEAVE_SCREEN);
  printf("\nProgram Error: *** ");
  va_start(args, errstr);
  vprintf(errstr, args);
  va_end(args);
  printf(" ***\n");
  if (Debug == 1 && logfile) {
    fprintf(logfile, "\nProgram Error: *** ");
    va_start(args, errstr);
    vfprintf(logfile, errstr, args);
    va_end(args);
    fprintf(logfile, " ***\n");
  }
  RunFatalSteps(FATAL_RELEASE_LEVEL);
  RunFatalSteps(FATAL_CLOSE_FILES);
  RunFatalSteps(FATAL_REMOVE_TEMPORARIES);
  fflush(stdout);
  exit(5);
}

void LogMessage(const char *logstr, ...) {
  if (Debug != 1 || !logfile) return;
  // A leading ':' puts the 24-character local time in front, and the colon is printed after it:
  // ":start" gives "Www Mmm dd hh:mm:ss yyyy:start".
  if (logstr[0] == ':') {
    char stamp[25];
    LocalTimeText(stamp);
    fputs(stamp, logfile);
  }
  va_list args;
  va_start(args, logstr);
  vfprintf(logfile, logstr, args);
  va_end(args);
}

void Beep() {
  if (Quieter) return;
  ToneOn(640);
  DelayMs(100);
  ToneOff();
}

void PlaySound(int16_t freq, int16_t msec) {
  // Quiet silences only these tones, and Beep checks Quieter instead. A frequency of zero or less
  // gives a silent pause, and a negative length pauses for 0 ms.
  if (Quiet) return;
  if (freq > 0) ToneOn(unsigned(freq));
  DelayMs(msec > 0 ? unsigned(msec) : 0);
  ToneOff();
}
