// Program-wide services at the bottom of the program: the fatal error, the
// log, the beeps, and the settings that every layer reads. The start-up in
// shell/ fills the settings from VEK2.INI and the command line; the modules
// that hold resources register what a fatal error must release.
#pragma once

#include <cstdint>
#include <cstdio>

#if defined(__GNUC__)
#define VEK2_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define VEK2_PRINTF(f, a)
#endif

// ---- Settings (defaults, then VEK2.INI, then the command line) ----------
extern int16_t Debug;
extern int16_t Quiet;
extern int16_t Quieter;
extern int16_t Expert;
extern int16_t SwapButtons;
extern char *MainWad;
extern char **PatchWads;  // null-terminated list, or null when empty
extern char *CfgFile;
extern int16_t InitialScale;
extern int16_t VideoMode;
extern char *BGIDriver;
extern int16_t FakeCursor;
extern int16_t CirrusCursor;
extern int16_t Colour2;
extern int16_t InfoShown;
extern int16_t AdditiveSelBox;
extern int16_t SplitFactor;
extern int16_t MoveSpeed;
extern char *DefaultWallTexture;
extern char *DefaultUpperTexture;
extern char *DefaultLowerTexture;
extern char *DefaultFloorTexture;
extern char *DefaultCeilingTexture;
extern int16_t DefaultFloorHeight;
extern int16_t DefaultCeilingHeight;
extern int16_t Select0;
extern int16_t Reminder;
// The engine that F6 runs: words with the placeholders {iwad}, {files},
// {level} and {map}; empty for the first Doom engine found on the path.
extern char *PlayCommand;
extern int16_t PlaySkill;  // 1 to 5 passes -skill to that engine; 0 none

// Not settable by options.
extern int16_t UseMouse;  // set by the mouse layer when a driver is present
extern FILE *logfile;     // the open log stream in debug mode, or null

// Number of the level of the last E or C command (tens * 10 + units).
extern int16_t curlev;

// ---- Services ------------------------------------------------------------------
[[noreturn]] void ProgError(const char *errstr, ...) VEK2_PRINTF(1, 2);
void LogMessage(const char *logstr, ...) VEK2_PRINTF(1, 2);
void Beep();
void PlaySound(int16_t freq, int16_t msec);

// What a fatal error does besides printing its message: the steps of
// FATAL_LEAVE_SCREEN before the message (back to text mode), then after it
// those of FATAL_RELEASE_LEVEL (the level and the texture name lists) and of
// FATAL_CLOSE_FILES (the WAD files), each stage in the order registered. The
// modules that hold these register their steps when the program starts, so
// that this layer calls no layer above it; registering a step again changes
// nothing.
enum FatalStage : int16_t {
  FATAL_LEAVE_SCREEN = 0,
  FATAL_RELEASE_LEVEL = 1,
  FATAL_CLOSE_FILES = 2,
  // Also run, once, when a second fatal error cuts the first one short.
  FATAL_REMOVE_TEMPORARIES = 3,
};
void OnFatalError(FatalStage stage, void (*step)());
// Runs first when a fatal error ends the program (the editor keeps the level
// being edited there); null when nothing is to be kept.
extern void (*FatalErrorHook)();
#ifdef VEK2_FUZZING
// Fuzzing builds only: when set, ProgError hands the formatted message to
// this function first, which leaves by an exception so that the fuzz target
// can take the fatal end as an ordinary outcome and go on with the next
// input. Should it return, ProgError ends the program as usual.
extern void (*ProgErrorHook)(const char *message);
#endif
