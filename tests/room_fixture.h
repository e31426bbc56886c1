// A small level for tests that save through the real binary: a square room
// whose BSP lumps carry bytes that tell each copy apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace testutil {

// A square room with all four player starts and four deathmatch starts
// (so that saving asks nothing about them), and BSP lumps of bytes that tell
// each level apart: a save that changes only things copies them.
inline void AddRoom(WadBuilder &w, const std::string &marker, uint8_t tag,
             const std::vector<int> &types = {1, 2, 3, 4, 11, 11, 11, 11}) {
  Bytes things, lines, sides, vertexes, sectors;
  for (size_t i = 0; i < types.size(); i++) {
    Put16(things, 32 + 16 * int(i));
    Put16(things, 64);
    Put16(things, 90);
    Put16(things, types[i]);
    Put16(things, 7);
  }
  const int corner[4][2] = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
  for (int i = 0; i < 4; i++) {
    Put16(vertexes, corner[i][0]);
    Put16(vertexes, corner[i][1]);
    for (int v : {i, (i + 1) % 4, 1, 0, 0, i, -1}) Put16(lines, v);
    Put16(sides, 0);
    Put16(sides, 0);
    for (const char *tex : {"-", "-", "STARTAN3"}) PutName(sides, tex);
    Put16(sides, 0);
  }
  Put16(sectors, 0);
  Put16(sectors, 128);
  PutName(sectors, "FLOOR4_8");
  PutName(sectors, "CEIL3_5");
  for (int v : {160, 0, 0}) Put16(sectors, v);
  w.Add(marker);
  w.Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("VERTEXES", vertexes);
  w.Add("SEGS", Bytes(24, tag)).Add("SSECTORS", Bytes(8, uint8_t(tag + 1)));
  w.Add("NODES", Bytes(28, uint8_t(tag + 2))).Add("SECTORS", sectors);
  w.Add("REJECT", Bytes(1, uint8_t(tag + 3))).Add("BLOCKMAP", Bytes(20, uint8_t(tag + 4)));
}

// A square room with every start the save asks about, and the faults that
// the checks find: a second linedef (4) between the vertices of linedef 0,
// linedef 1 without its impassable flag and, with missingTexture, sidedef 2
// without its normal texture.
inline void AddFaultyRoom(WadBuilder &w, bool missingTexture) {
  Bytes things, lines, sides, vertexes, sectors;
  const int types[] = {1, 2, 3, 4, 11, 11, 11, 11};
  for (size_t i = 0; i < 8; i++)
    for (int v : {32 + 16 * int(i), 64, 90, types[i], 7}) Put16(things, v);
  const int corner[4][2] = {{0, 0}, {0, 256}, {256, 256}, {256, 0}};
  for (auto &c : corner) Put16(vertexes, c[0]), Put16(vertexes, c[1]);
  for (int i = 0; i <= 4; i++) {
    // Clockwise, first sides inside; linedef 4 runs from 1 to 0, the side
    // facing out of the room.
    const int start = i < 4 ? i : 1, end = i < 4 ? (i + 1) % 4 : 0;
    for (int v : {start, end, i == 1 ? 0 : 1, 0, 0, i, -1}) Put16(lines, v);
    Put16(sides, 0);
    Put16(sides, 0);
    for (const char *tex : {"-", "-", missingTexture && i == 2 ? "-" : "STARTAN3"})
      PutName(sides, tex);
    Put16(sides, 0);
  }
  for (int v : {0, 128}) Put16(sectors, v);
  PutName(sectors, "FLOOR4_8");
  PutName(sectors, "CEIL3_5");
  for (int v : {160, 0, 0}) Put16(sectors, v);
  w.Add("MAP01");
  w.Add("THINGS", things).Add("LINEDEFS", lines).Add("SIDEDEFS", sides).Add("VERTEXES", vertexes);
  w.Add("SEGS").Add("SSECTORS").Add("NODES").Add("SECTORS", sectors).Add("REJECT").Add("BLOCKMAP");
}

}  // namespace testutil
