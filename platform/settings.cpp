// The program-wide settings with their defaults. The start-up in shell/
// changes them from VEK2.INI and the command line.
#include "platform/services.h"

// Together with an open logfile, a value of exactly 1 turns on LogMessage and the copy of a fatal
// error into the log.
int16_t Debug = 0;
int16_t Quiet = 0;
int16_t Quieter = 0;
int16_t Expert = 0;
int16_t SwapButtons = 0;
// These point at string literals, which must not be written through. A setting is changed by
// pointing the variable elsewhere.
char *MainWad = const_cast<char *>("DOOM2.WAD");
char **PatchWads = nullptr;
char *CfgFile = const_cast<char *>("VEK2.INI");
int16_t InitialScale = 8;
int16_t VideoMode = 2;
char *BGIDriver = const_cast<char *>("VESA");
int16_t FakeCursor = 0;
int16_t CirrusCursor = 0;
int16_t Colour2 = 0;
int16_t InfoShown = 1;
int16_t AdditiveSelBox = 0;
int16_t SplitFactor = 8;
int16_t MoveSpeed = 20;
char *DefaultWallTexture = const_cast<char *>("GRAY4");
char *DefaultUpperTexture = const_cast<char *>("ICKWALL2");
char *DefaultLowerTexture = const_cast<char *>("GRAY1");
char *DefaultFloorTexture = const_cast<char *>("FLOOR0_3");
char *DefaultCeilingTexture = const_cast<char *>("FLAT18");
int16_t DefaultFloorHeight = 0;
int16_t DefaultCeilingHeight = 128;
int16_t Select0 = 1;
int16_t Reminder = 1;
char *PlayCommand = const_cast<char *>("");
int16_t PlaySkill = 0;

int16_t UseMouse = 0;
// Stays null until the log is opened, and both LogMessage and ProgError write nothing to the log
// while it is null.
FILE *logfile = nullptr;

int16_t curlev = 0;
