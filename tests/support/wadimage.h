// Reading game graphics and screenshots in tests, independently of the
// program: lumps of a WAD file by name, the colours of its palette as the
// screen shows them, and snapshots written by the input script's snap line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "tests/support/testutil.h"

namespace testutil {

// The lumps of one WAD file; a name found more than once means its first entry.
struct WadLumps {
  Bytes data;
  std::map<std::string, std::pair<size_t, size_t>> dir;  // start and size

  explicit WadLumps(const std::string &path);
  bool Has(const std::string &name) const { return dir.count(name) != 0; }
  Bytes Lump(const std::string &name) const;  // empty when not there
  // Colour 0xRRGGBB of a palette index of PLAYPAL's first palette, from the
  // 6-bit values that the screen is loaded with.
  uint32_t PaletteRgb(int index) const;
};

// A PNG image read as RGB.
struct SnapImage {
  int w = 0, h = 0;
  Bytes rgb;
  bool Load(const std::string &path);
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

}  // namespace testutil
