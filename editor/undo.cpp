// Undo and redo: the history of the level's states, one per user action.
#include "editor/undo.h"

#include <cstring>
#include <deque>

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"

size_t UndoMinSteps = 100;
size_t UndoBudgetBytes = size_t(64) << 20;

namespace {

uint64_t NextId = 1;
uint32_t SaveEpoch = 0, MapEpoch = 0;
uint64_t SavedId = 0;    // the state the file last written holds
uint64_t MapBaseId = 0;  // the state whose geometry the file's BSP data fit

struct Step {
  LevelState before;
  size_t bytes;  // what the step holds that its neighbour does not share
};
std::deque<Step> Undo;
std::vector<LevelState> Redo;
LevelState Current;
size_t UndoBytes = 0;

template <typename T>
LevelState::Array CaptureArray(const T *array, int16_t count, const LevelState::Array &like) {
  const size_t size = size_t(count > 0 ? count : 0) * sizeof(T);
  if (like && like->size() == size && (size == 0 || std::memcmp(like->data(), array, size) == 0))
    return like;
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(array);
  return std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
}

// One array of the level takes the records of a state: the block is resized
// (or released) first, and the count changes only once the block has its new
// size, so that a swap-out during the allocation writes exactly the records
// the block holds.
template <typename T>
void RestoreArray(T *&array, int16_t &count, int objtype, const LevelState::Array &from) {
  const int16_t n = StateCount(from, sizeof(T));
  ObjectsNeeded(objtype, 0);
  if (n == 0) {
    if (array) FreeFarMemory(array);
    array = nullptr;
    count = 0;
    return;
  }
  const size_t size = size_t(n) * sizeof(T);
  if (n != count || !array) {
    array =
        static_cast<T *>(count > 0 && array ? ResizeFarMemory(array, size) : GetFarMemory(size));
    count = n;
    ObjectsNeeded(objtype, 0);
  }
  std::memcpy(static_cast<void *>(array), from->data(), size);
}

size_t OwnBytes(const LevelState &s, const LevelState &next) {
  size_t n = 0;
  auto add = [&](const LevelState::Array &a, const LevelState::Array &b) {
    if (a && a != b) n += a->size();
  };
  add(s.things, next.things);
  add(s.lineDefs, next.lineDefs);
  add(s.sideDefs, next.sideDefs);
  add(s.vertexes, next.vertexes);
  add(s.sectors, next.sectors);
  return n + sizeof(Step);
}

bool SameLevel(const LevelState &a, const LevelState &b) {
  return a.things == b.things && a.lineDefs == b.lineDefs && a.sideDefs == b.sideDefs &&
         a.vertexes == b.vertexes && a.sectors == b.sectors && a.mapMinX == b.mapMinX &&
         a.mapMinY == b.mapMinY && a.mapMaxX == b.mapMaxX && a.mapMaxY == b.mapMaxY;
}

// The change flags of a state as they stand now: as recorded while no save
// came between, else against the file written since.
void FlagsNow(const LevelState &s) {
  if (s.saveEpoch == SaveEpoch)
    MadeChanges = s.madeChanges;
  else
    MadeChanges = s.id == SavedId ? 0 : 1;
  if (s.mapEpoch == MapEpoch) {
    MadeMapChanges = s.madeMapChanges;
    VertexesRenumbered = s.vertexesRenumbered;
  } else {
    MadeMapChanges = s.id == MapBaseId ? 0 : 1;
    VertexesRenumbered = 0;
  }
}

void Stamp(LevelState &s) {
  s.saveEpoch = SaveEpoch;
  s.mapEpoch = MapEpoch;
}

}  // namespace

int16_t StateCount(const LevelState::Array &a, size_t recordSize) {
  return a ? int16_t(a->size() / recordSize) : 0;
}

LevelState CaptureLevel(const LevelState *like) {
  LevelState s;
  static const LevelState none;
  if (!like) like = &none;
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  s.things = CaptureArray(Things, NumThings, like->things);
  s.lineDefs = CaptureArray(LineDefs, NumLineDefs, like->lineDefs);
  s.sideDefs = CaptureArray(SideDefs, NumSideDefs, like->sideDefs);
  s.vertexes = CaptureArray(Vertexes, NumVertexes, like->vertexes);
  s.sectors = CaptureArray(Sectors, NumSectors, like->sectors);
  ObjectsNeeded(0);
  s.mapMinX = MapMinX;
  s.mapMinY = MapMinY;
  s.mapMaxX = MapMaxX;
  s.mapMaxY = MapMaxY;
  s.madeChanges = MadeChanges;
  s.madeMapChanges = MadeMapChanges;
  s.vertexesRenumbered = VertexesRenumbered;
  return s;
}

void RestoreLevel(const LevelState &state, const LevelState *like) {
  auto changed = [&](LevelState::Array LevelState::*array) {
    return !like || state.*array != like->*array;
  };
  if (changed(&LevelState::things)) RestoreArray(Things, NumThings, OBJ_THINGS, state.things);
  if (changed(&LevelState::lineDefs))
    RestoreArray(LineDefs, NumLineDefs, OBJ_LINEDEFS, state.lineDefs);
  if (changed(&LevelState::sideDefs))
    RestoreArray(SideDefs, NumSideDefs, OBJ_SIDEDEFS, state.sideDefs);
  if (changed(&LevelState::vertexes))
    RestoreArray(Vertexes, NumVertexes, OBJ_VERTEXES, state.vertexes);
  if (changed(&LevelState::sectors)) RestoreArray(Sectors, NumSectors, OBJ_SECTORS, state.sectors);
  ObjectsNeeded(0);
  MapMinX = state.mapMinX;
  MapMinY = state.mapMinY;
  MapMaxX = state.mapMaxX;
  MapMaxY = state.mapMaxY;
  MadeChanges = state.madeChanges;
  MadeMapChanges = state.madeMapChanges;
  VertexesRenumbered = state.vertexesRenumbered;
}

void UndoStart() {
  UndoForget();
  Current = CaptureLevel(nullptr);
  Current.id = NextId++;
  Stamp(Current);
  SavedId = MapBaseId = Current.id;
}

bool UndoCommit(const char *what) {
  LevelState now = CaptureLevel(&Current);
  if (SameLevel(now, Current)) {
    // The flags alone may change (a dialog that wrote the values already
    // there): the state keeps its place in the history.
    Current.madeChanges = now.madeChanges;
    Current.madeMapChanges = now.madeMapChanges;
    Current.vertexesRenumbered = now.vertexesRenumbered;
    return false;
  }
  now.id = NextId++;
  Stamp(now);
  Current.what = what;
  const size_t bytes = OwnBytes(Current, now);
  Undo.push_back(Step{std::move(Current), bytes});
  UndoBytes += bytes;
  Current = std::move(now);
  Redo.clear();
  while (Undo.size() > UndoMinSteps && UndoBytes > UndoBudgetBytes) {
    UndoBytes -= Undo.front().bytes;
    Undo.pop_front();
  }
  return true;
}

const char *UndoStep(bool redo) {
  if (redo ? Redo.empty() : Undo.empty()) return nullptr;
  LevelState to;
  const char *what;
  if (redo) {
    to = std::move(Redo.back());
    Redo.pop_back();
    what = Current.what = to.what;
  } else {
    to = std::move(Undo.back().before);
    UndoBytes -= Undo.back().bytes;
    Undo.pop_back();
    what = Current.what = to.what;
  }
  RestoreLevel(to, &Current);
  FlagsNow(to);
  if (redo) {
    const size_t bytes = OwnBytes(Current, to);
    Undo.push_back(Step{std::move(Current), bytes});
    UndoBytes += bytes;
  } else {
    Redo.push_back(std::move(Current));
  }
  Current = std::move(to);
  // The flags were set against the file as it is now.
  Current.madeChanges = MadeChanges;
  Current.madeMapChanges = MadeMapChanges;
  Current.vertexesRenumbered = VertexesRenumbered;
  Stamp(Current);
  return what;
}

void UndoLevelSaved() {
  // A save that rebuilt the BSP data makes this state's geometry the one the
  // file's nodes fit; a save that copied them leaves that geometry as it was.
  const bool rebuilt = (Current.madeMapChanges || Current.vertexesRenumbered) &&
                       MadeMapChanges == 0 && VertexesRenumbered == 0;
  // Saving recomputes the bounds; the contents stay those of the state.
  LevelState now = CaptureLevel(&Current);
  now.id = Current.id;
  now.what = Current.what;
  SaveEpoch++;
  SavedId = now.id;
  if (rebuilt) {
    MapEpoch++;
    MapBaseId = now.id;
  }
  Stamp(now);
  Current = std::move(now);
}

void UndoForget() {
  Undo.clear();
  Redo.clear();
  Current = LevelState();
  UndoBytes = 0;
}

const LevelState &UndoCurrent() { return Current; }
size_t UndoDepth() { return Undo.size(); }
size_t RedoDepth() { return Redo.size(); }
