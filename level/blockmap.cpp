// REJECT and BLOCKMAP of a level being saved.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "level/levels.h"
#include "level/lumpwriter.h"
#include "memory/memory.h"
#include "memory/swapmem.h"

uint16_t *MakeBlockMap(int32_t *words, void (*meter)(float)) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  const int32_t ox = (MapMinX / 8) * 8 - 64, oy = (MapMinY / 8) * 8 - 64;
  const int32_t cols = MapMaxX / 128 - ox / 128 + 2, rows = MapMaxY / 128 - oy / 128 + 2;
  *words = 0;
  if (ox < -32768 || oy < -32768 || cols <= 0 || rows <= 0) return nullptr;
  const int32_t blocks = cols * rows;

  // Which blocks each linedef touches. A linedef touches no block beyond its
  // own box, and in each row of blocks none further than a column from where
  // it crosses the row, so only those are tried; the linedefs come in
  // increasing order.
  std::vector<int32_t> hitBlock, hitLine;
  for (int32_t l = 0; l < NumLineDefs; l++) {
    const Vertex a = Vertexes[LineDefs[l].startVertex], b = Vertexes[LineDefs[l].endVertex];
    int32_t c0 = (std::min(a.x, b.x) - ox) / 128, c1 = (std::max(a.x, b.x) - ox) / 128;
    int32_t r0 = (std::min(a.y, b.y) - oy) / 128, r1 = (std::max(a.y, b.y) - oy) / 128;
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, cols - 1);
    r1 = std::min(r1, rows - 1);
    const int32_t lowY = std::min(a.y, b.y), highY = std::max(a.y, b.y);
    for (int32_t r = r0; r <= r1; r++) {
      int32_t y0 = oy + 128 * r, y1 = std::min(y0 + 127, 32767);
      int32_t from = c0, to = c1;
      if (a.y != b.y) {
        // Where the line is at the bottom and the top of the row (within
        // its own ends), with a column of margin for the rounding.
        const double slope = double(b.x - a.x) / double(b.y - a.y);
        const double xa = a.x + slope * (std::max(y0, lowY) - a.y);
        const double xb = a.x + slope * (std::min(y1, highY) - a.y);
        from = std::max(c0, int32_t(std::floor((std::min(xa, xb) - ox) / 128)) - 1);
        to = std::min(c1, int32_t(std::floor((std::max(xa, xb) - ox) / 128)) + 1);
      }
      for (int32_t c = from; c <= to; c++) {
        int32_t x0 = ox + 128 * c, x1 = std::min(x0 + 127, 32767);
        if (IsLineDefInside(int16_t(l), int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1))) {
          hitBlock.push_back(r * cols + c);
          hitLine.push_back(l);
        }
      }
    }
  }
  std::vector<int32_t> first(size_t(blocks) + 1, 0);
  for (int32_t b : hitBlock) first[size_t(b) + 1]++;
  for (int32_t b = 0; b < blocks; b++) first[size_t(b) + 1] += first[size_t(b)];

  // Every list's offset is a 16-bit word number.
  int64_t total = 4 + int64_t(blocks) + 2 * int64_t(blocks) + int64_t(hitBlock.size());
  int64_t lastList = total - 2 - (first[size_t(blocks)] - first[size_t(blocks) - 1]);
  if (lastList > 65535) return nullptr;

  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  std::vector<int32_t> lines(hitBlock.size());
  for (size_t h = 0; h < hitBlock.size(); h++) lines[size_t(fill[size_t(hitBlock[h])]++)] = hitLine[h];

  uint16_t *map = static_cast<uint16_t *>(GetFarMemory(size_t(total) * sizeof(uint16_t)));
  map[0] = uint16_t(ox);
  map[1] = uint16_t(oy);
  map[2] = uint16_t(cols);
  map[3] = uint16_t(rows);
  int32_t at = 4 + blocks;
  for (int32_t r = 0; r < rows; r++) {
    if (meter) meter(float(r) / float(rows));
    for (int32_t c = 0; c < cols; c++) {
      int32_t b = r * cols + c;
      map[4 + b] = uint16_t(at);
      map[at++] = 0;
      for (int32_t k = first[size_t(b)]; k < first[size_t(b) + 1]; k++)
        map[at++] = uint16_t(lines[size_t(k)]);
      map[at++] = 0xFFFF;
    }
  }
  *words = int32_t(total);
  return map;
}

void WriteReject(LumpWriter &out, bool shown) {
  if (shown) ShowSavePanel(80, "Rebuilding the REJECT data...");
  int32_t size = (int32_t(NumSectors) * NumSectors + 7) / 8;
  static const uint8_t zeros[4096] = {0};
  out.Begin("REJECT");
  int32_t written = 0;
  for (int32_t i = 0; i < NumSectors; i++) {
    if (shown) ShowSaveMeter(80, float(i) / float(NumSectors));
    int32_t upto = int32_t(int64_t(size) * (i + 1) / NumSectors);
    while (written < upto) {
      int32_t piece = std::min<int32_t>(upto - written, int32_t(sizeof zeros));
      WriteBytes(out.File(), zeros, piece);
      written += piece;
    }
  }
  out.End(size);
  if (shown) ShowSaveMeter(80, 1.0f);
}

void WriteBlockMap(LumpWriter &out, bool shown) {
  if (shown) ShowSavePanel(160, "Rebuilding the BLOCKMAP...");
  int32_t words;
  void (*meter)(float) = nullptr;
  if (shown) meter = [](float f) { ShowSaveMeter(160, f); };
  uint16_t *map = MakeBlockMap(&words, meter);
  if (map) {
    std::vector<uint8_t> data(size_t(words) * 2);
    for (int32_t i = 0; i < words; i++) PutLE16(&data[2 * size_t(i)], int16_t(map[i]));
    FreeFarMemory(map);
    out.Write("BLOCKMAP", data.data(), int32_t(data.size()));
  } else {
    // Offsets past word 65535 would wrap and send the game to wrong lists;
    // an empty BLOCKMAP is one that engines rebuild themselves.
    out.Write("BLOCKMAP", nullptr, 0);
    WarnWhileSaving("This level is too large for a BLOCKMAP: it is left empty,",
                    "so only Doom engines that build their own can play it.");
  }
  if (shown) ShowSaveMeter(160, 1.0f);
}
