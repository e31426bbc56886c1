// Autosave and recovery: the level being edited is kept in a recovery file
// beside the file it would be saved into (<name>.RCV, a patch WAD of the
// level group without BSP data) while it has unsaved changes, and is offered
// back when that level is opened again.
#pragma once

#include <cstdint>
#include <string>

#include "editor/undo.h"

// Seconds of editing with unsaved changes, and recorded steps, after which
// the recovery file is written.
extern int AutosaveSeconds;
extern int AutosaveSteps;

// The recovery file of level MAPxy: the name that the save would propose,
// with the extension .RCV.
std::string RecoveryFileName(int16_t tens, int16_t units);
// Writes the state as the level group of marker (MAPxy) into path, beside
// and then renamed into place. A file of that name that is not a recovery
// file is never replaced. Returns true when written.
bool WriteRecoveryFile(const LevelState &state, const char *marker, const std::string &path);
// Reads the level group of marker from a recovery file into a state; false
// when the file is no recovery file of that level.
bool ReadRecoveryFile(const std::string &path, const char *marker, LevelState *state);

// The editor loop's hooks. Start: signals are caught, and a recovery file
// newer than the level is offered (Confirm); true when the level was taken
// from it (the loop then redraws). Pass: after every pass; stepDone tells
// that the pass recorded or undid a step. Saved: after a successful save.
// End: when the loop is left.
bool RecoveryStart(int16_t tens, int16_t units);
void RecoveryPass(int16_t tens, int16_t units, bool stepDone);
void RecoverySaved(int16_t tens, int16_t units);
void RecoveryEnd(int16_t tens, int16_t units);
