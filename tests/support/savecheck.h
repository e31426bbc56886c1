// Checks of saved levels, made by reading the files back: a WAD reader, the
// consistency of a level's BSP data, and playing levels in a Doom engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testutil.h"

namespace savecheck {

using testutil::Bytes;

struct WadImage {
  struct Entry {
    uint32_t start, size;
    std::string name;
  };
  std::string kind;
  uint32_t dirStart = 0;
  Bytes data;
  std::vector<Entry> dir;

  explicit WadImage(const std::string &path);
  // Index of the first entry called name at or after from, or -1.
  int Find(const std::string &name, int from = 0) const;
  Bytes Lump(int i) const;
  // The lump of that name in the level group that starts with the marker.
  Bytes LevelLump(const std::string &marker, const std::string &name) const;
};

// Everything wrong with the level group of the marker in the file: the
// layout of the saved file (the marker first, the ten lumps in order, no
// gaps), and the BSP data: every side of every linedef covered by a chain of
// segs from its start to its end, every seg on its linedef, sub-sectors
// covering the segs in order, node children in range and each used once,
// REJECT shaped as its size says, and every BLOCKMAP list holding the
// linedefs that touch its block, computed here independently. Empty when all
// is well.
std::vector<std::string> CheckLevel(const WadImage &wad, const std::string &marker);

// ---- Playing levels in a Doom engine --------------------------------------------

// Why levels cannot be played here (no chocolate-doom, no virtual X
// server), or "".
std::string EngineMissing();

// A demo in which the player runs and turns on the map for tics tics.
Bytes WalkingDemo(int map, int tics);

struct Play {
  std::string wad;  // patch WAD holding the level
  int map;          // its number, 1 to 32
};

// Plays each level's demo in chocolate-doom (timed, so as fast as it goes)
// inside one virtual X server, with freedoom2.wad as the main WAD. Returns
// one text per level: "" when the engine played the whole demo, else what
// went wrong and the engine's output.
std::vector<std::string> PlayLevels(const std::vector<Play> &plays, const std::string &dir,
                                    int tics);

}  // namespace savecheck
