// Placeholder shell until start-up and the prompt land.
#include "shell/vek2.h"

#include <cstdarg>
#include <cstdlib>

#include "gfx/gfx.h"
#include "level/levels.h"
#include "wad/wads.h"

int16_t Debug = 0, Quiet = 0, Quieter = 0, Expert = 0, SwapButtons = 0;
char *MainWad = const_cast<char *>("DOOM2.WAD");
char **PatchWads = nullptr;
char *CfgFile = const_cast<char *>("VEK2.INI");
int16_t InitialScale = 8, VideoMode = 2;
char *BGIDriver = const_cast<char *>("VESA");
int16_t FakeCursor = 0, CirrusCursor = 0, Colour2 = 0, InfoShown = 1, AdditiveSelBox = 0;
int16_t SplitFactor = 8, MoveSpeed = 20;
char *DefaultWallTexture = const_cast<char *>("GRAY4");
char *DefaultUpperTexture = const_cast<char *>("ICKWALL2");
char *DefaultLowerTexture = const_cast<char *>("GRAY1");
char *DefaultFloorTexture = const_cast<char *>("FLOOR0_3");
char *DefaultCeilingTexture = const_cast<char *>("FLAT18");
int16_t DefaultFloorHeight = 0, DefaultCeilingHeight = 128;
int16_t Select0 = 1, Reminder = 1;
int16_t UseMouse = 0;
FILE *logfile = nullptr;
int16_t curlev = 0;

void ProgError(const char *errstr, ...) {
  va_list args;
  TermGfx();
  printf("\nProgram Error: *** ");
  va_start(args, errstr);
  vprintf(errstr, args);
  va_end(args);
  printf(" ***\n");
  ForgetLevelData();
  ForgetWTextureNames();
  ForgetFTextureNames();
  exit(5);
}

void LogMessage(const char *, ...) {}
void Beep() {}
void PlaySound(int16_t, int16_t) {}

int Vek2Main(int, char *[]) { return 0; }
