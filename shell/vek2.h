// Program shell: settings, start-up, fatal errors, logging, sounds and the
// command prompt.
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
extern char **PatchWads;   // null-terminated list, or null when empty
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

// Not settable by options.
extern int16_t UseMouse;   // set by the mouse layer when a driver is present
extern FILE *logfile;      // the open log stream in debug mode, or null

// Number of the level of the last E or C command (tens * 10 + units).
extern int16_t curlev;

// ---- The option table --------------------------------------------------------
enum : int16_t {
  OPT_BOOLEAN = 0,     // flag
  OPT_INTEGER = 1,     // 16-bit integer
  OPT_STRING = 2,      // replaces a text
  OPT_STRINGACC = 3,   // adds one item to a list
  OPT_STRINGLIST = 4,  // adds several items to a list
  OPT_END = 5,         // end of the table
};

struct OptionDesc {
  const char *shortName;  // short command-line name without the sign, or null
  const char *longName;   // long name; also the configuration-file key
  int16_t optType;        // OPT_ code
  const char *msgYes;     // printed when set (a flag: turned on), or null
  const char *msgNo;      // printed when a flag is turned off, or null
  void *dataPtr;          // the setting written
};

extern OptionDesc options[];  // ended by an OPT_END entry

// ---- Start-up -------------------------------------------------------------
int Vek2Main(int argc, char *argv[]);
void ParseCommandLineOptions(int argc, char *argv[]);
void ParseConfigFileOptions(const char *filename);
char **AppendItemToList(char **list, const char *item);
void Usage(FILE *where);
void Credits(FILE *where);
void FunnyMessage(FILE *where);

// A decimal number as the C library's atoi reads it (leading white space and
// a sign allowed, reading stops at the first non-digit, no digits give 0),
// reduced to its low 16 bits.
int16_t DecimalValue(const char *text);

// ---- Services used everywhere ---------------------------------------------
[[noreturn]] void ProgError(const char *errstr, ...) VEK2_PRINTF(1, 2);
#ifdef VEK2_FUZZING
// Fuzzing builds only: when set, ProgError hands the formatted message to
// this function first, which leaves by an exception so that the fuzz target
// can take the fatal end as an ordinary outcome and go on with the next
// input. Should it return, ProgError ends the program as usual.
extern void (*ProgErrorHook)(const char *message);
#endif
void LogMessage(const char *logstr, ...) VEK2_PRINTF(1, 2);
void Beep();
void PlaySound(int16_t freq, int16_t msec);

// ---- Command prompt -------------------------------------------------------
void MainLoop();
