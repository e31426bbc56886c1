// Level records to and from their lump entries: field order, little-endian
// bytes, sign, and 8-character names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "level/levels.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes each value as its low byte then its high byte. The masks turn negatives into two's
// complement, so -1024 gives 0x00, 0xFC and 0xFFFF gives 0xFF, 0xFF.
Bytes Le16(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
  }
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (auto &p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// An 8-byte field padded with zero bytes. An 8-character name fills it with no terminator.
Bytes Name(const char *s) {
  Bytes b(8, 0);
  std::memcpy(b.data(), s, std::min<size_t>(8, std::strlen(s)));
  return b;
}

TEST(LevelRecords, ThingLineDefVertex) {
  // A thing is five 16-bit fields: x, y, angle, type and when. Writing it back must give the same
  // bytes.
  Bytes thing = Le16({-1024, 3072, 270, 3004, 7});
  Thing t;
  ThingFromBytes(thing.data(), &t);
  EXPECT_EQ(t.x, -1024);
  EXPECT_EQ(t.y, 3072);
  EXPECT_EQ(t.angle, 270);
  EXPECT_EQ(t.type, 3004);
  EXPECT_EQ(t.when, 7);
  Bytes out(THING_SIZE);
  ThingToBytes(t, out.data());
  EXPECT_EQ(out, thing);

  // A missing second side is 0xFFFF in the lump and -1 in memory.
  Bytes lineDef = Le16({5, 300, 1, 11, 666, 42, 0xFFFF});
  LineDef l;
  LineDefFromBytes(lineDef.data(), &l);
  EXPECT_EQ(l.startVertex, 5);
  EXPECT_EQ(l.endVertex, 300);
  EXPECT_EQ(l.flags, 1);
  EXPECT_EQ(l.type, 11);
  EXPECT_EQ(l.tag, 666);
  EXPECT_EQ(l.sideDef1, 42);
  EXPECT_EQ(l.sideDef2, -1);
  out.assign(LINEDEF_SIZE, 0);
  LineDefToBytes(l, out.data());
  EXPECT_EQ(out, lineDef);

  // The extremes of a signed 16-bit value must survive the round trip.
  Bytes vertex = Le16({-32768, 32767});
  Vertex v;
  VertexFromBytes(vertex.data(), &v);
  EXPECT_EQ(v.x, -32768);
  EXPECT_EQ(v.y, 32767);
  out.assign(VERTEX_SIZE, 0);
  VertexToBytes(v, out.data());
  EXPECT_EQ(out, vertex);
}

TEST(LevelRecords, NamesOfEightCharactersHaveNoTerminator) {
  // The sidedef layout is x offset, y offset, upper, lower and normal texture, then sector. The
  // full 8-character names are compared through std::string(p, 8) because they have no terminator.
  Bytes sideDef = Cat({Le16({-16, 8}), Name("STARTAN3"), Name("-"), Name("BIGDOOR2"), Le16({12})});
  SideDef s;
  SideDefFromBytes(sideDef.data(), &s);
  EXPECT_EQ(s.xOffset, -16);
  EXPECT_EQ(s.yOffset, 8);
  EXPECT_EQ(std::string(s.upperTexture, 8), "STARTAN3");
  EXPECT_STREQ(s.lowerTexture, "-");
  EXPECT_EQ(std::string(s.normalTexture, 8), "BIGDOOR2");
  EXPECT_EQ(s.sector, 12);
  Bytes out(SIDEDEF_SIZE);
  SideDefToBytes(s, out.data());
  EXPECT_EQ(out, sideDef);

  // The sector layout is floor, ceiling, floor and ceiling names, then light, type and tag.
  Bytes sector = Cat({Le16({-64, 128}), Name("FLOOR0_3"), Name("F_SKY1"), Le16({255, 9, 3})});
  Sector c;
  SectorFromBytes(sector.data(), &c);
  EXPECT_EQ(c.floorHeight, -64);
  EXPECT_EQ(c.ceilingHeight, 128);
  EXPECT_EQ(std::string(c.floorTexture, 8), "FLOOR0_3");
  EXPECT_STREQ(c.ceilingTexture, "F_SKY1");
  EXPECT_EQ(c.light, 255);
  EXPECT_EQ(c.type, 9);
  EXPECT_EQ(c.tag, 3);
  out.assign(SECTOR_SIZE, 0);
  SectorToBytes(c, out.data());
  EXPECT_EQ(out, sector);
}

TEST(LevelRecords, DecodingInPlace) {
  // Reading a level decodes the lump bytes where they were read.
  Bytes lump = Le16({1, 2, 3, 4, 5, 6, 0xFFFF, 7, 8, 9, 10, 11, 12, 13});
  LineDef lines[2];
  std::memcpy(lines, lump.data(), lump.size());
  for (int i = 0; i < 2; i++)
    LineDefFromBytes(reinterpret_cast<const uint8_t *>(lines) + i * LINEDEF_SIZE, &lines[i]);
  EXPECT_EQ(lines[0].sideDef2, -1);
  EXPECT_EQ(lines[1].startVertex, 7);
  EXPECT_EQ(lines[1].sideDef2, 13);
}

TEST(LevelRecords, BspEntries) {
  // The first member is a pointer and is not written. The six other values go out as 16-bit
  // fields.
  Seg seg{nullptr, 3, 4, int16_t(0xC000), 17, 1, 96};
  Bytes out(SEG_SIZE);
  SegToBytes(seg, out.data());
  EXPECT_EQ(out, Le16({3, 4, 0xC000, 17, 1, 96}));

  SSector ss{nullptr, 5, 120};
  out.assign(SSECTOR_SIZE, 0);
  SSectorToBytes(ss, out.data());
  EXPECT_EQ(out, Le16({5, 120}));

  // Boxes go out as top, bottom, left, right; 0x8003 is sub-sector 3.
  Node n{};
  n.x = 10, n.y = 20, n.dx = 30, n.dy = -40;
  n.minY1 = 1, n.maxY1 = 2, n.minX1 = 3, n.maxX1 = 4;
  n.minY2 = 5, n.maxY2 = 6, n.minX2 = 7, n.maxX2 = 8;
  n.child1 = int16_t(0x8003);
  n.child2 = 3;
  out.assign(NODE_SIZE, 0);
  NodeToBytes(n, out.data());
  EXPECT_EQ(out, Le16({10, 20, 30, -40, 2, 1, 3, 4, 6, 5, 7, 8, 0x8003, 3}));
}

}  // namespace
