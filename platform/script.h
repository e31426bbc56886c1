// The input script of headless runs: the file named by VEK2_INPUT, one event
// per line (key, type, mouse, idle, scrolllock, nomouse, snap). It stands in
// for the keyboard and the mouse, so that a scripted run of the editor
// behaves as if a user pressed those keys, and it can capture the screen.
#pragma once

#include <cstdint>

// Headless, with a script named by VEK2_INPUT.
bool ScriptActive();

// A key line is next. An idle line answers no for as many tests as it says;
// mouse lines before the next key are taken on the way when takeMouse is set
// (nothing else reads them when no mouse driver is in use). With the script
// ended the program ends with "input script ended".
bool ScriptKeyWaiting(bool takeMouse);
// Takes the next key, passing mouse and idle lines on the way; with the
// script ended the program ends with "input script ended".
uint16_t ScriptReadKey();
// Shift, Ctrl and Alt of the last key taken, while nothing else was taken
// since, and the Scroll Lock bit. Not a poll: lines that are not input wait
// for the next key test, key read or mouse read.
uint8_t ScriptShiftState();
// Takes the next line if it is a mouse line: true, with the position and
// button word of that line or of the last one that key reads passed since
// the previous call.
bool ScriptTakeMouse(int *x, int *y, int *buttons);
// A nomouse line was reached.
bool ScriptNoMouse();

// Replaces the script by the text (tests), or with null goes back to reading
// VEK2_INPUT at the next use.
void ScriptLoadText(const char *text);

// Writes the screen as an RGB PNG image, colours through the current palette.
// False when there is no screen yet or the file cannot be written.
bool WriteScreenPng(const char *path);
