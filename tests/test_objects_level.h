// Small levels built directly in the level globals, and selection lists as
// vectors, for the tests of the object operations and of picking.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/objects.h"
#include "level/levels.h"
#include "memory/memory.h"

namespace objtest {

template <typename T>
inline int16_t Append(T *&array, int16_t &count, const T &rec) {
  array = static_cast<T *>(count ? ResizeFarMemory(array, (count + 1) * sizeof(T))
                                 : GetFarMemory(sizeof(T)));
  array[count] = rec;
  return count++;
}

inline void ClearLevel() {
  ForgetLevelData();  // swap files too
  MapMinX = MapMinY = -4000;
  MapMaxX = MapMaxY = 4000;
  MadeChanges = MadeMapChanges = 0;
}

inline int16_t AddVertex(int x, int y) {
  return Append(Vertexes, NumVertexes, Vertex{int16_t(x), int16_t(y)});
}

inline int16_t AddThing(int x, int y, int type = 1, int angle = 0, int when = 7) {
  return Append(Things, NumThings,
                Thing{int16_t(x), int16_t(y), int16_t(angle), int16_t(type), int16_t(when)});
}

inline int16_t AddLine(int v1, int v2, int sd1 = -1, int sd2 = -1, int tag = 0, int flags = 1) {
  return Append(LineDefs, NumLineDefs,
                LineDef{int16_t(v1), int16_t(v2), int16_t(flags), 0, int16_t(tag), int16_t(sd1),
                        int16_t(sd2)});
}

inline void SetName(char dst[8], const std::string &name) {
  std::memset(dst, 0, 8);
  std::memcpy(dst, name.data(), name.size() < 8 ? name.size() : 8);
}

inline std::string Name(const char src[8]) { return std::string(src, strnlen(src, 8)); }

inline int16_t AddSide(int sector, const std::string &normal = "WALL", int xoff = 0) {
  SideDef sd{};
  sd.xOffset = int16_t(xoff);
  SetName(sd.upperTexture, "-");
  SetName(sd.lowerTexture, "-");
  SetName(sd.normalTexture, normal);
  sd.sector = int16_t(sector);
  return Append(SideDefs, NumSideDefs, sd);
}

inline int16_t AddSector(int tag = 0, int floor = 0) {
  Sector s{};
  s.floorHeight = int16_t(floor);
  s.ceilingHeight = 128;
  SetName(s.floorTexture, "FLOOR");
  SetName(s.ceilingTexture, "CEIL");
  s.light = 160;
  s.tag = int16_t(tag);
  return Append(Sectors, NumSectors, s);
}

// A closed polygon of one-sided lines around a new sector, counter-clockwise
// points given, so that the lines run clockwise with their right side inside.
// Returns the sector number.
inline int16_t AddRoom(const std::vector<std::pair<int, int>> &ccw, int tag = 0) {
  int16_t sec = AddSector(tag);
  std::vector<int16_t> v;
  for (auto [x, y] : ccw) v.push_back(AddVertex(x, y));
  for (size_t i = 0; i < v.size(); i++) {
    size_t j = (i + v.size() - 1) % v.size();
    AddLine(v[i], v[j], AddSide(sec));
  }
  return sec;
}

// Two 64-unit rooms side by side, sector 0 west and 1 east, sharing the
// two-sided line 3 on x = 64, and a sector 2 that no sidedef uses. Lines 0-2
// bound the west room, 4-6 the east room (line 4 by its second side only).
inline void TwoRooms() {
  int16_t west = AddSector(), east = AddSector();
  AddSector();  // 2: unused
  int16_t v[6] = {AddVertex(0, 0),  AddVertex(64, 0),   AddVertex(128, 0),
                  AddVertex(0, 64), AddVertex(64, 64), AddVertex(128, 64)};
  AddLine(v[0], v[3], AddSide(west));              // west wall
  AddLine(v[3], v[4], AddSide(west));              // north of west
  AddLine(v[1], v[0], AddSide(west));              // south of west
  int16_t sw = AddSide(west), se = AddSide(east);  // sidedefs 3 and 4
  AddLine(v[4], v[1], sw, se, 0, 4);               // shared, running south
  AddLine(v[5], v[4], -1, AddSide(east));          // north of east, facing in by its left
  AddLine(v[5], v[2], AddSide(east));              // east wall
  AddLine(v[2], v[1], AddSide(east));              // south of east
}

inline SelPtr MakeList(const std::vector<int> &newestFirst) {
  SelPtr list = nullptr;
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
    SelectObject(&list, int16_t(*it));
  return list;
}

inline std::vector<int> Items(SelPtr list) {
  std::vector<int> out;
  for (; list; list = list->next) out.push_back(list->objectNumber);
  return out;
}

// The whole level as plain vectors, to compare levels record by record.
struct Model {
  std::vector<Thing> things;
  std::vector<LineDef> lines;
  std::vector<SideDef> sides;
  std::vector<Vertex> vertices;
  std::vector<Sector> sectors;
};

template <typename T>
std::vector<T> Snapshot(const T *array, int count) {
  return count ? std::vector<T>(array, array + count) : std::vector<T>();
}

inline Model SnapshotLevel() {
  return {Snapshot(Things, NumThings), Snapshot(LineDefs, NumLineDefs),
          Snapshot(SideDefs, NumSideDefs), Snapshot(Vertexes, NumVertexes),
          Snapshot(Sectors, NumSectors)};
}

template <typename T>
void ExpectSameRecords(const std::vector<T> &a, const std::vector<T> &b, const char *what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); i++)
    EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(T)), 0) << what << " " << i;
}

inline void ExpectSameLevel(const Model &got, const Model &want) {
  ExpectSameRecords(got.things, want.things, "things");
  ExpectSameRecords(got.lines, want.lines, "linedefs");
  ExpectSameRecords(got.sides, want.sides, "sidedefs");
  ExpectSameRecords(got.vertices, want.vertices, "vertices");
  ExpectSameRecords(got.sectors, want.sectors, "sectors");
}

struct LevelTest : ::testing::Test {
  void SetUp() override { ClearLevel(); }
  void TearDown() override { ClearLevel(); }
};

}  // namespace objtest
