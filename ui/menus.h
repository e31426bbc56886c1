// Menus and dialogs: pop-up and pull-down menus, number boxes, the name-list
// chooser, the file-name box, confirmations and messages.
#pragma once

#include <cstdint>

#include "platform/services.h"

int DisplayMenuArray(int16_t x0, int16_t y0, const char *menutitle, int16_t numitems,
                     const int16_t *okkeys, const char *menustr[], const int16_t *okkeyspos);
int DisplayMenu(int16_t x0, int16_t y0, const char *menutitle, ...);
// y0 is an int: the last named parameter before the variable list must not
// be one that promotion widens.
int PullDownMenu(int16_t x0, int y0, ...);
void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char *text, int16_t highlightnum,
                     int numbered);

int16_t InputInteger(int16_t x0, int16_t y0, int16_t *valp, int16_t minv, int16_t maxv);
int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv);
void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                               char **list, int16_t listdisp, char *name, int16_t width,
                               int16_t height,
                               void (*hookfunc)(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                                const char *name));
void InputNameFromList(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, char **list,
                       char *name);
void InputFileName(int16_t x0, int16_t y0, const char *prompt, int16_t maxlen, char *filename);
int Confirm(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2);
void Notify(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2);
void DisplayMessage(int16_t x0, int16_t y0, const char *msg, ...) VEK2_PRINTF(3, 4);
void NotImplemented();
