// Undo and redo of the editor: the level is recorded after every user action
// (one key, menu choice or mouse gesture; a whole drag), and the history of
// those states can be walked back and forth.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The whole level at one moment: the five arrays as the bytes of their
// in-memory records, the map bounds and the change flags. Arrays are shared
// between states that hold the same contents, so a step that changes only
// the things costs only the things.
struct LevelState {
  using Array = std::shared_ptr<const std::vector<uint8_t>>;
  Array things, lineDefs, sideDefs, vertexes, sectors;
  int16_t mapMinX = 0, mapMinY = 0, mapMaxX = 0, mapMaxY = 0;
  int16_t madeChanges = 0, madeMapChanges = 0, vertexesRenumbered = 0;
  uint64_t id = 0;         // the same id means the same level contents
  uint32_t saveEpoch = 0;  // saves before it was recorded
  uint32_t mapEpoch = 0;   // node rebuilds before it was recorded
  const char *what = "";   // the action that led away from this state
};

// The records of an array of a state.
int16_t StateCount(const LevelState::Array &a, size_t recordSize);

// The current level as a state; arrays equal to those of like are shared
// with it. Makes the arrays resident.
LevelState CaptureLevel(const LevelState *like);
// Puts the state's arrays, bounds and change flags into the level, through
// the level's own allocation; arrays shared with the level's current state
// (like) are left alone.
void RestoreLevel(const LevelState &state, const LevelState *like);

// A fresh history for the level just opened.
void UndoStart();
// After a user action: a step is recorded when the level changed; what
// names the action. Returns true when a step was recorded.
bool UndoCommit(const char *what);
// Undoes (redo false) or redoes the last step; returns what it undid or
// redid, or null when there is nothing to undo or redo.
const char *UndoStep(bool redo);
// After a successful save: the change flags of the states are seen against
// the file now written.
void UndoLevelSaved();
// Releases the history.
void UndoForget();
// The state last recorded: what the level was after the last complete action.
const LevelState &UndoCurrent();
// Number of steps that can be undone and redone.
size_t UndoDepth();
size_t RedoDepth();
// Steps kept at the least, and the memory that more steps may use.
extern size_t UndoMinSteps;
extern size_t UndoBudgetBytes;
