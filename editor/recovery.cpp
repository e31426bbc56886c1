// Autosave and recovery of the level being edited.
#include "editor/recovery.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "level/levels.h"
#include "platform/files.h"
#include "platform/replacefile.h"
#include "platform/signals.h"
#include "platform/services.h"
#include "ui/menus.h"
#include "wad/wads.h"

int AutosaveSeconds = 60;
int AutosaveSteps = 50;

namespace {

using Clock = std::chrono::steady_clock;

const char *const kGroup[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

// State of the session's autosaving.
struct Session {
  bool active = false;
  bool declined = false;  // an older recovery file was kept: it is not replaced
  int16_t tens = 0, units = 0;
  uint64_t writtenId = 0;     // the state last written
  std::string writtenPath;    // where it was written
  std::string writtenMarker;  // and the level it holds
  int steps = 0;              // steps since then
  bool dirty = false;         // unsaved changes not yet written, since dirtySince
  Clock::time_point dirtySince;
} S;

void MarkerName(int16_t tens, int16_t units, char out[16]) {
  snprintf(out, 16, "MAP%d%d", tens, units);
}

// The lump of a level array, field by field, little-endian.
template <typename T>
void PutArray(std::vector<uint8_t> &out, const LevelState::Array &a, size_t size,
              void (*toBytes)(const T &, uint8_t *)) {
  const int16_t n = StateCount(a, sizeof(T));
  const size_t at = out.size();
  out.resize(at + size_t(n) * size);
  for (int16_t i = 0; i < n; i++) {
    T r;
    std::memcpy(static_cast<void *>(&r), a->data() + size_t(i) * sizeof(T), sizeof(T));
    toBytes(r, out.data() + at + size_t(i) * size);
  }
}

template <typename T>
LevelState::Array GetArray(const std::vector<uint8_t> &lump, size_t size,
                           void (*fromBytes)(const uint8_t *, T *)) {
  auto out = std::make_shared<std::vector<uint8_t>>(lump.size() / size * sizeof(T));
  for (size_t i = 0; i < lump.size() / size; i++) {
    T r;
    fromBytes(lump.data() + i * size, &r);
    std::memcpy(out->data() + i * sizeof(T), &r, sizeof(T));
  }
  return out;
}

// The directory of a recovery file of the level group of marker: the lumps
// by their place in the group; false when the file is something else.
bool ReadGroup(FILE *f, const char *marker, std::vector<uint8_t> lumps[10]) {
  uint8_t head[12];
  if (fread(head, 1, 12, f) != 12 || memcmp(head, "PWAD", 4) != 0) return false;
  if (GetLE32(head + 4) != 11) return false;
  const int32_t dirStart = GetLE32(head + 8);
  uint8_t dir[11 * 16];
  if (dirStart < 12 || fseek(f, dirStart, SEEK_SET) != 0 ||
      fread(dir, 1, sizeof dir, f) != sizeof dir)
    return false;
  for (int i = 0; i < 11; i++) {
    const uint8_t *e = dir + 16 * i;
    char name[9] = {};
    memcpy(name, e + 8, 8);
    if (strcmp(name, i == 0 ? marker : kGroup[i - 1]) != 0) return false;
    const int32_t start = GetLE32(e), size = GetLE32(e + 4);
    if (size < 0 || start < 0 || (i == 0 && size != 0)) return false;
    if (i == 0 || !lumps) continue;
    lumps[i - 1].resize(size_t(size));
    if (size > 0 && (fseek(f, start, SEEK_SET) != 0 ||
                     fread(lumps[i - 1].data(), 1, size_t(size), f) != size_t(size)))
      return false;
  }
  return true;
}

// A file that may be replaced by a recovery file of marker: none yet, or a
// recovery file of that level. (The levels of one patch WAD share the name;
// the recovery of another level is never replaced.)
bool MayReplace(const std::string &path, const char *marker) {
  FILE *f = OpenFile(path.c_str(), "rb");
  if (!f) return true;
  uint8_t head[12];
  bool ok = fread(head, 1, 12, f) == 12 && memcmp(head, "PWAD", 4) == 0 && GetLE32(head + 4) == 11;
  if (ok) {
    const int32_t dirStart = GetLE32(head + 8);
    uint8_t e[16];
    ok = dirStart >= 12 && fseek(f, dirStart, SEEK_SET) == 0 && fread(e, 1, 16, f) == 16 &&
         GetLE32(e + 4) == 0 && strncmp(reinterpret_cast<const char *>(e + 8), "MAP", 3) == 0;
    if (ok) {
      char found[9] = {};
      memcpy(found, e + 8, 8);
      fseek(f, 0, SEEK_SET);
      ok = strcmp(found, marker) == 0 && ReadGroup(f, found, nullptr);
    }
  }
  fclose(f);
  return ok;
}

// A recovery file never takes the name of a WAD file the program has open.
bool NamesOpenWad(const std::string &path) {
  for (WadFileInfo *wad = WadFileList; wad; wad = wad->next)
    if (wad->stream && IsSameFile(path.c_str(), wad->stream)) return true;
  return false;
}

bool ModTime(const std::string &path, struct timespec *t) {
  struct stat st;
  if (stat(ResolveFileName(path.c_str()).c_str(), &st) != 0) return false;
  *t = st.st_mtim;
  return true;
}

bool Newer(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Writes the last recorded state when it holds unsaved changes that are not
// in the recovery file yet.
void WriteNow() {
  if (!S.active || S.declined) return;
  const LevelState &cur = UndoCurrent();
  if (!cur.madeChanges || cur.id == S.writtenId) return;
  char marker[16];
  MarkerName(S.tens, S.units, marker);
  const std::string path = RecoveryFileName(S.tens, S.units);
  if (WriteRecoveryFile(cur, marker, path)) {
    S.writtenPath = path;
    S.writtenMarker = marker;
    S.writtenId = cur.id;
    S.steps = 0;
    S.dirty = false;
  }
}

void AtFatalError() {
  WriteNow();
  S.active = false;
}

void AtStopSignal(int sig) {
  WriteNow();
  S.active = false;
  ProgError("stopped by signal %d (%s)", sig,
            sig == SIGINT    ? "interrupt"
            : sig == SIGTERM ? "termination"
                             : "hang-up");
}

// The geometry of two states differs: vertices, linedefs, or the sectors
// and number of the sidedefs.
bool GeometryDiffers(const LevelState &a, const LevelState &b) {
  auto same = [](const LevelState::Array &x, const LevelState::Array &y) {
    const size_t nx = x ? x->size() : 0, ny = y ? y->size() : 0;
    return nx == ny && (nx == 0 || memcmp(x->data(), y->data(), nx) == 0);
  };
  if (!same(a.vertexes, b.vertexes) || !same(a.lineDefs, b.lineDefs)) return true;
  const int16_t n = StateCount(a.sideDefs, sizeof(SideDef));
  if (n != StateCount(b.sideDefs, sizeof(SideDef))) return true;
  for (int16_t i = 0; i < n; i++) {
    SideDef x, y;
    memcpy(static_cast<void *>(&x), a.sideDefs->data() + size_t(i) * sizeof(SideDef), sizeof x);
    memcpy(static_cast<void *>(&y), b.sideDefs->data() + size_t(i) * sizeof(SideDef), sizeof y);
    if (x.sector != y.sector) return true;
  }
  return false;
}

// Removes the recovery file last written and the one of the level now, when
// they are recovery files of the level.
void RemoveFiles(const std::string &now, int16_t tens, int16_t units) {
  char marker[16];
  MarkerName(tens, units, marker);
  if (!S.writtenPath.empty() && MayReplace(S.writtenPath, S.writtenMarker.c_str()) &&
      !NamesOpenWad(S.writtenPath))
    DeleteFile(S.writtenPath.c_str());
  if (MayReplace(now, marker) && !NamesOpenWad(now)) DeleteFile(now.c_str());
}

}  // namespace

std::string RecoveryFileName(int16_t tens, int16_t units) {
  // The name the save proposes: MAPxy.WAD for a level of the main WAD, else
  // the patch WAD the level came from.
  char name[96];
  const WadFileInfo *from = Level ? Level->wadFile : nullptr;
  if (!from || strcmp(from->fileName, MainWad) == 0)
    snprintf(name, sizeof name, "MAP%d%d.WAD", tens, units);
  else
    snprintf(name, sizeof name, "%s", from->fileName);
  std::string path = name;
  size_t base = 0;
  for (size_t i = 0; i < path.size(); i++)
    if (path[i] == '/' || path[i] == '\\' || path[i] == ':') base = i + 1;
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= base) path.erase(dot);
  return path + ".RCV";
}

bool WriteRecoveryFile(const LevelState &state, const char *marker, const std::string &path) {
  if (NamesOpenWad(path) || !MayReplace(path, marker)) return false;
  std::vector<uint8_t> lumps[10];
  PutArray<Thing>(lumps[0], state.things, THING_SIZE, ThingToBytes);
  PutArray<LineDef>(lumps[1], state.lineDefs, LINEDEF_SIZE, LineDefToBytes);
  PutArray<SideDef>(lumps[2], state.sideDefs, SIDEDEF_SIZE, SideDefToBytes);
  PutArray<Vertex>(lumps[3], state.vertexes, VERTEX_SIZE, VertexToBytes);
  PutArray<Sector>(lumps[7], state.sectors, SECTOR_SIZE, SectorToBytes);
  std::vector<uint8_t> out(12);
  std::vector<uint8_t> dir(11 * 16, 0);
  auto entry = [&](int i, const char *name, size_t start, size_t size) {
    uint8_t *e = dir.data() + 16 * i;
    PutLE32(e, int32_t(start));
    PutLE32(e + 4, int32_t(size));
    strncpy(reinterpret_cast<char *>(e + 8), name, 8);
  };
  entry(0, marker, 12, 0);
  for (int i = 0; i < 10; i++) {
    entry(i + 1, kGroup[i], out.size(), lumps[i].size());
    out.insert(out.end(), lumps[i].begin(), lumps[i].end());
  }
  memcpy(out.data(), "PWAD", 4);
  PutLE32(out.data() + 4, 11);
  PutLE32(out.data() + 8, int32_t(out.size()));
  out.insert(out.end(), dir.begin(), dir.end());

  std::string temp;
  FILE *f = CreateFileBeside(path.c_str(), &temp);
  if (!f) return false;
  if (fwrite(out.data(), 1, out.size(), f) != out.size()) {
    fclose(f);
    remove(temp.c_str());
    return false;
  }
  if (ReplaceFileWith(f, temp, path.c_str()) != 0) {
    remove(temp.c_str());
    return false;
  }
  return true;
}

bool ReadRecoveryFile(const std::string &path, const char *marker, LevelState *state) {
  FILE *f = OpenFile(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> lumps[10];
  const bool ok = ReadGroup(f, marker, lumps);
  fclose(f);
  if (!ok) return false;
  const size_t sizes[5] = {THING_SIZE, LINEDEF_SIZE, SIDEDEF_SIZE, VERTEX_SIZE, SECTOR_SIZE};
  const int at[5] = {0, 1, 2, 3, 7};
  for (int i = 0; i < 5; i++)
    if (lumps[at[i]].size() % sizes[i] != 0 || lumps[at[i]].size() / sizes[i] > 32767) return false;
  LevelState s;
  s.things = GetArray<Thing>(lumps[0], THING_SIZE, ThingFromBytes);
  s.lineDefs = GetArray<LineDef>(lumps[1], LINEDEF_SIZE, LineDefFromBytes);
  s.sideDefs = GetArray<SideDef>(lumps[2], SIDEDEF_SIZE, SideDefFromBytes);
  s.vertexes = GetArray<Vertex>(lumps[3], VERTEX_SIZE, VertexFromBytes);
  s.sectors = GetArray<Sector>(lumps[7], SECTOR_SIZE, SectorFromBytes);
  // The references must hold, or the editor would read past its arrays.
  const int16_t nv = StateCount(s.vertexes, sizeof(Vertex)),
                ns = StateCount(s.sideDefs, sizeof(SideDef)),
                nl = StateCount(s.lineDefs, sizeof(LineDef)),
                nsec = StateCount(s.sectors, sizeof(Sector));
  for (int16_t i = 0; i < nl; i++) {
    LineDef l;
    memcpy(static_cast<void *>(&l), s.lineDefs->data() + size_t(i) * sizeof l, sizeof l);
    if (l.startVertex < 0 || l.startVertex >= nv || l.endVertex < 0 || l.endVertex >= nv ||
        l.sideDef1 < -1 || l.sideDef1 >= ns || l.sideDef2 < -1 || l.sideDef2 >= ns)
      return false;
  }
  for (int16_t i = 0; i < ns; i++) {
    SideDef d;
    memcpy(static_cast<void *>(&d), s.sideDefs->data() + size_t(i) * sizeof d, sizeof d);
    if (d.sector < 0 || d.sector >= nsec) return false;
  }
  // The bounds are those of the vertices, as when a level is read.
  s.mapMinX = s.mapMinY = 32767;
  s.mapMaxX = s.mapMaxY = -32767;
  for (int16_t i = 0; i < nv; i++) {
    Vertex v;
    memcpy(static_cast<void *>(&v), s.vertexes->data() + size_t(i) * sizeof v, sizeof v);
    if (v.x < s.mapMinX) s.mapMinX = v.x;
    if (v.x > s.mapMaxX) s.mapMaxX = v.x;
    if (v.y < s.mapMinY) s.mapMinY = v.y;
    if (v.y > s.mapMaxY) s.mapMaxY = v.y;
  }
  *state = std::move(s);
  return true;
}

bool RecoveryStart(int16_t tens, int16_t units) {
  S = Session();
  S.active = true;
  S.tens = tens;
  S.units = units;
  FatalErrorHook = AtFatalError;
  CatchStopSignals(AtStopSignal);

  const std::string path = RecoveryFileName(tens, units);
  struct timespec rcv, level;
  if (!ModTime(path, &rcv)) return false;
  if (Level && Level->wadFile && ModTime(Level->wadFile->fileName, &level) && !Newer(rcv, level))
    return false;
  char marker[16];
  MarkerName(tens, units, marker);
  LevelState state;
  if (!ReadRecoveryFile(path, marker, &state)) return false;
  if (!Confirm(-1, -1, "There is a recovery file of this level with unsaved changes.",
               "Do you want to continue from it?")) {
    S.declined = true;
    return true;
  }
  const LevelState &now = UndoCurrent();
  RestoreLevel(state, nullptr);
  MadeChanges = 1;
  MadeMapChanges = GeometryDiffers(state, now) ? 1 : now.madeMapChanges;
  VertexesRenumbered = now.vertexesRenumbered;
  UndoCommit("recovery");
  S.writtenId = UndoCurrent().id;  // the file holds it already
  return true;
}

void RecoveryPass(int16_t tens, int16_t units, bool stepDone) {
  if (!S.active) return;
  S.tens = tens;
  S.units = units;
  if (stepDone) S.steps++;
  const LevelState &cur = UndoCurrent();
  if (!cur.madeChanges || cur.id == S.writtenId) {
    S.dirty = false;
    return;
  }
  const Clock::time_point now = Clock::now();
  if (!S.dirty) {
    S.dirty = true;
    S.dirtySince = now;
  }
  if (S.steps >= AutosaveSteps || now - S.dirtySince >= std::chrono::seconds(AutosaveSeconds)) {
    WriteNow();
    // A file that cannot be written is tried again after the next interval.
    S.dirtySince = now;
    if (S.steps >= AutosaveSteps) S.steps = 0;
  }
}

void RecoverySaved(int16_t tens, int16_t units) {
  if (!S.active) return;
  // The file kept when its offer was declined stays.
  if (!S.declined) {
    RemoveFiles(RecoveryFileName(tens, units), tens, units);
    S.writtenPath.clear();
  }
  S.writtenId = UndoCurrent().id;
  S.steps = 0;
  S.dirty = false;
}

void RecoveryEnd(int16_t tens, int16_t units) {
  // Leaving the editor is the user's own choice, with or without saving: the
  // recovery file of the session has served.
  if (S.active && !S.declined) RemoveFiles(RecoveryFileName(tens, units), tens, units);
  ReleaseStopSignals();
  if (FatalErrorHook == AtFatalError) FatalErrorHook = nullptr;
  S.active = false;
}
