// Program shell: start-up, the option table, and the command prompt. The
// settings, the fatal error, the log and the sounds are program-wide services
// of platform/services.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/services.h"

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
// Forgets which string settings hold copies of their own, for a caller that
// has given back the heap they were in and put the settings back as they
// were (the fuzz target of the parsers).
void ForgetSettingCopies();
char **AppendItemToList(char **list, const char *item);
void Usage(FILE *where);
void Credits(FILE *where);
void FunnyMessage(FILE *where);

// A decimal number as the C library's atoi reads it (leading white space and
// a sign allowed, reading stops at the first non-digit, no digits give 0),
// reduced to its low 16 bits.
int16_t DecimalValue(const char *text);

// ---- Command prompt -------------------------------------------------------
void MainLoop();
