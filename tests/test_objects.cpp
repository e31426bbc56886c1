// Inserting, deleting, copying, moving, rotating objects and free tags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "shell/vek2.h"
#include "tests/support/childtest.h"
#include "tests/test_objects_level.h"

using namespace objtest;

// ---- Inserting --------------------------------------------------------------

TEST_F(LevelTest, InsertsFreshObjectsWithDefaults) {
  // Two vertices and one sector are made first, so the defaults that pick "the last" vertex and
  // sector have something to pick: vertex 1 and sector 0.
  AddVertex(0, 0);
  AddVertex(8, 8);
  AddSector();
  // The global is saved here and put back at the end of the test, so the changed default does not
  // reach later tests.
  char *oldWall = DefaultWallTexture;
  DefaultWallTexture = const_cast<char *>("LONGNAME99");  // cut to 8 characters

  // Template -1 builds a thing from defaults at the given point; a thing sets MadeChanges but not
  // MadeMapChanges, as the next two checks show.
  InsertObject(OBJ_THINGS, -1, 100, -50);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  ASSERT_EQ(NumThings, 1);
  EXPECT_EQ(Things[0].x, 100);
  EXPECT_EQ(Things[0].y, -50);
  EXPECT_EQ(Things[0].type, 3004);
  EXPECT_EQ(Things[0].angle, 0);
  EXPECT_EQ(Things[0].when, 7);

  // A fresh linedef takes vertex 0 as start and the last vertex as end, has no sides, and still
  // leaves MadeMapChanges at 0; the sidedef inserted next is the first object here that sets it.
  InsertObject(OBJ_LINEDEFS, -1, 0, 0);
  EXPECT_EQ(MadeMapChanges, 0);
  ASSERT_EQ(NumLineDefs, 1);
  const LineDef ld = LineDefs[0];
  EXPECT_EQ(ld.startVertex, 0);
  EXPECT_EQ(ld.endVertex, 1);  // the last vertex
  EXPECT_EQ(ld.flags, 1);
  EXPECT_EQ(ld.type, 0);
  EXPECT_EQ(ld.tag, 0);
  EXPECT_EQ(ld.sideDef1, -1);
  EXPECT_EQ(ld.sideDef2, -1);

  InsertObject(OBJ_SIDEDEFS, -1, 0, 0);
  EXPECT_EQ(MadeMapChanges, 1);
  ASSERT_EQ(NumSideDefs, 1);
  EXPECT_EQ(Name(SideDefs[0].upperTexture), "-");
  EXPECT_EQ(Name(SideDefs[0].lowerTexture), "-");
  EXPECT_EQ(Name(SideDefs[0].normalTexture), "LONGNAME");
  EXPECT_EQ(SideDefs[0].sector, 0);  // the last sector
  EXPECT_EQ(SideDefs[0].xOffset, 0);
  EXPECT_EQ(SideDefs[0].yOffset, 0);
  EXPECT_EQ(SideDefs[0].upperTexture[1], '\0');  // padded with NULs
  EXPECT_EQ(SideDefs[0].upperTexture[7], '\0');

  // AddSector already made sector 0, so the fresh one lands at index 1 and takes its heights and
  // flat names from the Default globals, the names cut to 8 characters.
  InsertObject(OBJ_SECTORS, -1, 0, 0);
  ASSERT_EQ(NumSectors, 2);
  const Sector s = Sectors[1];
  EXPECT_EQ(s.floorHeight, DefaultFloorHeight);
  EXPECT_EQ(s.ceilingHeight, DefaultCeilingHeight);
  EXPECT_EQ(Name(s.floorTexture), std::string(DefaultFloorTexture).substr(0, 8));
  EXPECT_EQ(Name(s.ceilingTexture), std::string(DefaultCeilingTexture).substr(0, 8));
  EXPECT_EQ(s.light, 255);
  EXPECT_EQ(s.type, 0);
  EXPECT_EQ(s.tag, 0);
  DefaultWallTexture = oldWall;
}

TEST_F(LevelTest, InsertsCopiesOfTemplates) {
  AddVertex(0, 0);
  AddVertex(64, 0);
  AddThing(5, 5, 2001, 90, 12);
  AddSector(7, -16);
  std::memcpy(Sectors[0].floorTexture, "FLAT5_44", 8);  // 8 characters, no terminator
  Sectors[0].type = 9;
  int16_t side = AddSide(0, "STARTAN3", 12);
  std::memcpy(SideDefs[side].upperTexture, "BIGDOOR2", 8);
  SideDefs[side].yOffset = -4;
  // Both faces use the same sidedef; by the checks below, the last two arguments set the tag (5)
  // and the flags (0x24).
  AddLine(0, 1, side, side, 5, 0x24);
  LineDefs[0].type = 1;

  // With a template number the new object copies the template's fields; for a thing only the
  // position comes from the call.
  InsertObject(OBJ_THINGS, 0, -40, 30);
  EXPECT_EQ(Things[1].x, -40);
  EXPECT_EQ(Things[1].y, 30);
  EXPECT_EQ(Things[1].type, 2001);
  EXPECT_EQ(Things[1].angle, 90);
  EXPECT_EQ(Things[1].when, 12);

  // The copied linedef keeps the template's vertices, flags, type and tag; the call's coordinates
  // play no part.
  InsertObject(OBJ_LINEDEFS, 0, 0, 0);
  const LineDef ld = LineDefs[1];
  EXPECT_EQ(ld.startVertex, 0);
  EXPECT_EQ(ld.endVertex, 1);
  EXPECT_EQ(ld.flags, 0x24);
  EXPECT_EQ(ld.type, 1);
  EXPECT_EQ(ld.tag, 5);
  EXPECT_EQ(ld.sideDef1, -1);  // sides are never copied with the linedef
  EXPECT_EQ(ld.sideDef2, -1);

  // Cleared so the check below shows that the sidedef insert itself sets the flag.
  MadeMapChanges = 0;
  InsertObject(OBJ_SIDEDEFS, side, 0, 0);
  EXPECT_EQ(MadeMapChanges, 1);
  const SideDef sd = SideDefs[1];
  EXPECT_EQ(sd.xOffset, 12);
  EXPECT_EQ(sd.yOffset, -4);
  EXPECT_EQ(Name(sd.upperTexture), "BIGDOOR2");
  EXPECT_EQ(Name(sd.lowerTexture), "-");
  EXPECT_EQ(Name(sd.normalTexture), "STARTAN3");
  EXPECT_EQ(sd.sector, 0);

  // Every field of sector 0 is copied: those set above (type 9, the 8-character floor name) and
  // those it had after AddSector(7, -16), which the checks show as tag 7, floor -16, ceiling 128,
  // light 160 and ceiling flat CEIL.
  InsertObject(OBJ_SECTORS, 0, 0, 0);
  const Sector s = Sectors[1];
  EXPECT_EQ(s.floorHeight, -16);
  EXPECT_EQ(s.ceilingHeight, 128);
  EXPECT_EQ(Name(s.floorTexture), "FLAT5_44");
  EXPECT_EQ(Name(s.ceilingTexture), "CEIL");
  EXPECT_EQ(s.light, 160);
  EXPECT_EQ(s.type, 9);
  EXPECT_EQ(s.tag, 7);  // the tag too
}

TEST_F(LevelTest, InsertsVerticesSnappedOrExact) {
  // The bounds start at zero, so the first vertex extends them: MapMaxX becomes 8 and MapMinY -8.
  MapMinX = MapMinY = 0;
  MapMaxX = MapMaxY = 0;
  // Each expected coordinate is the largest multiple of 8 not above the input: 13 -> 8 and -3 ->
  // -8 here, -17 -> -24 and 100 -> 96 below.
  InsertObject(OBJ_VERTEXES, -1, 13, -3);
  ASSERT_EQ(NumVertexes, 1);
  EXPECT_EQ(Vertexes[0].x, 8);
  EXPECT_EQ(Vertexes[0].y, -8);
  EXPECT_EQ(MapMaxX, 8);
  EXPECT_EQ(MapMinY, -8);
  EXPECT_EQ(MadeMapChanges, 1);
  EXPECT_EQ(MadeChanges, 1);

  // Any template but -2 snaps too; -2 is exact and leaves the map alone.
  InsertObject(OBJ_VERTEXES, 0, -17, 100);
  EXPECT_EQ(Vertexes[1].x, -24);
  EXPECT_EQ(Vertexes[1].y, 96);
  EXPECT_EQ(MapMinX, -24);
  EXPECT_EQ(MapMaxY, 96);

  MadeMapChanges = 0;
  // Template -2 stores 1013, -1003 as given, keeps the bounds and leaves MadeMapChanges at 0
  // although the vertex lies outside them.
  InsertObject(OBJ_VERTEXES, -2, 1013, -1003);
  EXPECT_EQ(Vertexes[2].x, 1013);
  EXPECT_EQ(Vertexes[2].y, -1003);
  EXPECT_EQ(MadeMapChanges, 0);
  EXPECT_EQ(MapMinX, -24);
  EXPECT_EQ(MapMaxX, 8);
  EXPECT_EQ(MapMinY, -8);
  EXPECT_EQ(MapMaxY, 96);
}

TEST_F(LevelTest, InsertOfAnotherTypeOnlySetsMadeChanges) {
  // Node and seg inserts create nothing; they only set MadeChanges, so every object count stays 0.
  InsertObject(OBJ_NODES, -1, 0, 0);
  InsertObject(OBJ_SEGS, 0, 0, 0);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  EXPECT_EQ(NumVertexes + NumThings + NumLineDefs + NumSideDefs + NumSectors, 0);
}

TEST_F(LevelTest, ArraysGrowFromEmptyAndFreeAtZero) {
  InsertObject(OBJ_THINGS, -1, 1, 1);
  InsertObject(OBJ_THINGS, -1, 2, 2);
  EXPECT_EQ(Things[1].x, 2);
  // Deleting entry 0 moves the rest down one place, so the thing at x = 2 becomes Things[0].
  DeleteObject(OBJ_THINGS, 0);
  EXPECT_EQ(NumThings, 1);
  EXPECT_EQ(Things[0].x, 2);
  MadeMapChanges = 0;
  // Deleting the last thing frees the array, leaving Things null rather than an empty block.
  DeleteObject(OBJ_THINGS, 0);
  EXPECT_EQ(NumThings, 0);
  EXPECT_EQ(Things, nullptr);
  EXPECT_EQ(MadeMapChanges, 0);  // things are not geometry
}

// ---- Deleting ---------------------------------------------------------------

TEST_F(LevelTest, DeletesListedVerticesByTheirOriginalNumbers) {
  // Vertex i sits at x = 8i, so x / 8 below recovers each survivor's original number.
  for (int i = 0; i < 10; i++) AddVertex(i * 8, 0);
  // Deleting 5, 7 and 2 removes three numbers below both 9 and 8, so this line's ends must become
  // 6 and 5.
  AddLine(9, 8);
  // The numbers are unsorted and all refer to the numbering before any deletion; DeleteObjects
  // consumes the list and leaves it null.
  SelPtr list = MakeList({5, 7, 2});
  DeleteObjects(OBJ_VERTEXES, &list);
  EXPECT_EQ(list, nullptr);
  std::vector<int> xs;
  for (int i = 0; i < NumVertexes; i++) xs.push_back(Vertexes[i].x / 8);
  EXPECT_EQ(xs, (std::vector<int>{0, 1, 3, 4, 6, 8, 9}));
  EXPECT_EQ(LineDefs[0].startVertex, 6);
  EXPECT_EQ(LineDefs[0].endVertex, 5);
}

TEST_F(LevelTest, DeletingASharedVertexTakesItsLinesAndSides) {
  AddSector();
  AddSector();
  int16_t hub = AddVertex(0, 0);
  int16_t a = AddVertex(64, 0), b = AddVertex(0, 64), c = AddVertex(-64, 0), d = AddVertex(0, -64);
  AddLine(a, d, AddSide(0, "KEEP0"));                // 0 stays
  AddLine(hub, a, AddSide(0, "GONE1"));              // 1 goes
  int16_t s2 = AddSide(0, "GONE2a"), s2b = AddSide(1, "GONE2b");
  AddLine(b, hub, s2, s2b);                          // 2 goes, with both sides
  AddLine(b, c, AddSide(1, "KEEP3"), -1);            // 3 stays
  AddLine(c, hub, -1, AddSide(1, "GONE4"));          // 4 goes
  int16_t s5 = AddSide(1, "KEEP5a"), s5b = AddSide(0, "KEEP5b");
  AddLine(d, c, s5, s5b);                            // 5 stays
  // Cleared so the check after the deletion reflects the vertex delete alone.
  MadeMapChanges = 0;

  DeleteObject(OBJ_VERTEXES, hub);
  ASSERT_EQ(NumLineDefs, 3);
  ASSERT_EQ(NumSideDefs, 4);
  ASSERT_EQ(NumVertexes, 4);
  EXPECT_EQ(MadeMapChanges, 1);
  // With vertex 0 gone every other vertex drops by one: a = 1 -> 0, b = 2 -> 1, c = 3 -> 2, d = 4
  // -> 3.
  const struct {
    int start, end;
    const char *side1, *side2;
  } expect[] = {{0, 3, "KEEP0", nullptr}, {1, 2, "KEEP3", nullptr}, {3, 2, "KEEP5a", "KEEP5b"}};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(LineDefs[i].startVertex, expect[i].start);
    EXPECT_EQ(LineDefs[i].endVertex, expect[i].end);
    ASSERT_GE(LineDefs[i].sideDef1, 0);
    EXPECT_EQ(Name(SideDefs[LineDefs[i].sideDef1].normalTexture), expect[i].side1);
    if (expect[i].side2)
      EXPECT_EQ(Name(SideDefs[LineDefs[i].sideDef2].normalTexture), expect[i].side2);
    else
      EXPECT_EQ(LineDefs[i].sideDef2, -1);
  }
}

TEST_F(LevelTest, DeletingASectorLeavesItsLinesWithoutThoseSides) {
  TwoRooms();
  // Sector 0 is the west room; its sides go, but no line is deleted, even one left with no side at
  // all.
  DeleteObject(OBJ_SECTORS, 0);
  EXPECT_EQ(NumSectors, 2);
  EXPECT_EQ(NumLineDefs, 7);  // every line stays
  EXPECT_EQ(NumSideDefs, 4);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(LineDefs[i].sideDef1, -1);
    EXPECT_EQ(LineDefs[i].sideDef2, -1);
  }
  // The shared line keeps only its east face, now in sidedef slot 0 once the west room's sides are
  // removed.
  EXPECT_EQ(LineDefs[3].sideDef1, -1);
  EXPECT_EQ(LineDefs[3].sideDef2, 0);
  for (int i = 0; i < NumSideDefs; i++) EXPECT_EQ(SideDefs[i].sector, 0);  // east, renumbered
}

TEST_F(LevelTest, DeletingOfAnotherTypeBeepsAndKeepsTheList) {
  SelPtr list = MakeList({0});
  // A type DeleteObjects does not handle leaves the list as it was and sets only MadeChanges, so
  // the list must still be freed.
  DeleteObjects(OBJ_NODES, &list);
  EXPECT_EQ(Items(list), std::vector<int>{0});
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  ForgetSelection(&list);

  // An unused vertex is still geometry.
  AddVertex(0, 0);
  // Even with no line using it, deleting a vertex counts as a map change, and deleting the only
  // one frees the array.
  DeleteObject(OBJ_VERTEXES, 0);
  EXPECT_EQ(MadeMapChanges, 1);
  EXPECT_EQ(Vertexes, nullptr);
}

// The deletions one by one, renumbering after each step, as the plainest
// reading of the rules: the fast deletion must end in exactly this level.
namespace {
// Every linedef reference to side n becomes -1 and every higher one drops by one before the erase,
// so references keep naming the same sides in the shorter vector.
void ModelDeleteSide(Model &m, int n) {
  for (auto &ld : m.lines) {
    for (int16_t *ref : {&ld.sideDef1, &ld.sideDef2}) {
      if (*ref == n)
        *ref = -1;
      else if (*ref > n)
        (*ref)--;
    }
  }
  m.sides.erase(m.sides.begin() + n);
}

void ModelDeleteLine(Model &m, int n) {
  // If both faces use one sidedef, this call also sets this line's sideDef2 to -1, so the next
  // line does not delete that side a second time.
  if (m.lines[n].sideDef1 >= 0) ModelDeleteSide(m, m.lines[n].sideDef1);
  // sideDef2 is read after the first deletion has renumbered it: a side above sideDef1 has already
  // dropped by one.
  if (m.lines[n].sideDef2 >= 0) ModelDeleteSide(m, m.lines[n].sideDef2);
  m.lines.erase(m.lines.begin() + n);
}

// The list is taken by value and consumed from the front; after each deletion the later numbers
// above the deleted one drop by one, so {5, 7, 2} deletes 5, then 6 (the old 7), then 2.
void ModelDelete(Model &m, int16_t type, std::vector<int> list) {
  while (!list.empty()) {
    const int n = list[0];
    if (type == OBJ_THINGS) {
      m.things.erase(m.things.begin() + n);
    } else if (type == OBJ_LINEDEFS) {
      ModelDeleteLine(m, n);
    } else if (type == OBJ_SIDEDEFS) {
      ModelDeleteSide(m, n);
    } else if (type == OBJ_VERTEXES) {
      // A line that uses vertex n is deleted with its sides; the others have vertex numbers above
      // n lowered.
      for (size_t i = 0; i < m.lines.size();) {
        LineDef &ld = m.lines[i];
        if (ld.startVertex == n || ld.endVertex == n) {
          ModelDeleteLine(m, int(i));
          // The erase moved the next line into slot i, so i is not advanced.
          continue;
        }
        if (ld.startVertex > n) ld.startVertex--;
        if (ld.endVertex > n) ld.endVertex--;
        i++;
      }
      m.vertices.erase(m.vertices.begin() + n);
    } else {
      // This last branch serves sectors: the sector's sides go (with the -1 fix-up on lines),
      // higher sector numbers drop by one, and lines stay.
      for (size_t i = 0; i < m.sides.size();) {
        if (m.sides[i].sector == n) {
          ModelDeleteSide(m, int(i));
          continue;
        }
        if (m.sides[i].sector > n) m.sides[i].sector--;
        i++;
      }
      m.sectors.erase(m.sectors.begin() + n);
    }
    for (size_t j = 1; j < list.size(); j++)
      if (list[j] > n) list[j]--;
    list.erase(list.begin());
  }
}

}  // namespace

TEST_F(LevelTest, DeletionMatchesOneByOneOnRandomLevels) {
  std::mt19937 rng(1234);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int16_t type : {OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS}) {
    for (int round = 0; round < 40; round++) {
      ClearLevel();
      // At least two vertices, one sector, one line and one thing exist; the side count may be 0.
      const int nv = 2 + pick(30), nsec = 1 + pick(8), ns = pick(40), nl = 1 + pick(40);
      for (int i = 0; i < nv; i++) AddVertex(pick(1000), pick(1000));
      for (int i = 0; i < nsec; i++) AddSector(i);
      for (int i = 0; i < ns; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "S%d", i);
        AddSide(pick(nsec), name);
      }
      // Sides are sometimes absent and sometimes shared between linedefs.
      for (int i = 0; i < nl; i++)
        AddLine(pick(nv), pick(nv), ns && pick(4) ? pick(ns) : -1, ns && pick(2) ? pick(ns) : -1, i);
      for (int i = 0; i < 1 + pick(20); i++) AddThing(i, i);

      const int count = type == OBJ_THINGS     ? NumThings
                        : type == OBJ_LINEDEFS ? NumLineDefs
                        : type == OBJ_SIDEDEFS ? NumSideDefs
                        : type == OBJ_VERTEXES ? NumVertexes
                                               : NumSectors;
      // Only the sidedef count can be 0 here, when ns is 0.
      if (count == 0) continue;
      std::vector<int> numbers(count);
      for (int i = 0; i < count; i++) numbers[i] = i;
      // Shuffling and keeping a prefix of 1 to count entries gives distinct numbers in random
      // order, the case ModelDelete's front-first renumbering has to follow.
      std::shuffle(numbers.begin(), numbers.end(), rng);
      numbers.resize(1 + pick(count));

      // The model is taken from the level before DeleteObjects runs, so both deletions start from
      // the same state.
      Model model = SnapshotLevel();
      ModelDelete(model, type, numbers);
      SelPtr list = MakeList(numbers);
      DeleteObjects(type, &list);
      EXPECT_EQ(list, nullptr);
      Model got = SnapshotLevel();
      SCOPED_TRACE(testing::Message() << "type " << type << " round " << round);
      ExpectSameLevel(got, model);
      // The test stops at the first failing round, so one bad level is reported instead of all
      // later ones.
      if (HasFailure()) return;
    }
  }
}

// ---- Copying ----------------------------------------------------------------

TEST_F(LevelTest, CopiesThingsAndVerticesInPlace) {
  AddThing(10, 20, 3001, 45, 4);
  AddThing(-5, 7, 9, 0, 1);
  // Things are copied in list order, so thing 1's copy gets number 2 and thing 0's gets 3, and the
  // list is replaced by the copies' numbers.
  SelPtr list = MakeList({1, 0});
  CopyObjects(OBJ_THINGS, &list);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 3}));
  EXPECT_EQ(Things[2].x, -5);
  EXPECT_EQ(Things[2].type, 9);
  EXPECT_EQ(Things[3].x, 10);
  EXPECT_EQ(Things[3].angle, 45);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  ForgetSelection(&list);

  AddVertex(13, -3);  // off the 8-unit grid: the copy snaps
  list = MakeList({0});
  CopyObjects(OBJ_VERTEXES, &list);
  EXPECT_EQ(Items(list), std::vector<int>{1});
  EXPECT_EQ(Vertexes[1].x, 8);
  EXPECT_EQ(Vertexes[1].y, -8);
  EXPECT_EQ(MadeMapChanges, 1);
  ForgetSelection(&list);

  // After ForgetSelection the list is empty, so neither call adds anything.
  CopyObjects(OBJ_VERTEXES, &list);  // empty: nothing
  CopyObjects(OBJ_SIDEDEFS, &list);
  EXPECT_EQ(NumVertexes, 2);
}

TEST_F(LevelTest, CopyingTwoLinesSharingAVertexMakesThreeVertices) {
  int16_t a = AddVertex(0, 0), b = AddVertex(64, 0), c = AddVertex(64, 64);
  // Vertex 3 is unused; it makes any new vertex have a number of at least 4.
  AddVertex(500, 500);
  AddLine(a, b, AddSide(-1), -1, 3, 0x10);
  AddLine(b, c);
  SelPtr list = MakeList({0, 1});
  // Vertex b is shared, so the copies get three new vertices, not four: NumVertexes goes from 4 to
  // 7.
  CopyObjects(OBJ_LINEDEFS, &list);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 3}));
  ASSERT_EQ(NumVertexes, 7);
  ASSERT_EQ(NumLineDefs, 4);
  const LineDef &c0 = LineDefs[2], &c1 = LineDefs[3];
  EXPECT_EQ(c0.endVertex, c1.startVertex);  // the copies share the new vertex
  for (int v : {c0.startVertex, c0.endVertex, c1.endVertex}) EXPECT_GE(v, 4);
  EXPECT_EQ(Vertexes[c0.startVertex].x, 0);
  EXPECT_EQ(Vertexes[c0.endVertex].x, 64);
  EXPECT_EQ(Vertexes[c1.endVertex].y, 64);
  EXPECT_EQ(c0.tag, 3);
  EXPECT_EQ(c0.flags, 0x10);
  EXPECT_EQ(c0.sideDef1, -1);  // linedef copies come without sides
  EXPECT_EQ(NumSideDefs, 1);
  ForgetSelection(&list);
}

TEST_F(LevelTest, CopiesSectorsWithTheirLinesSidesAndVertices) {
  TwoRooms();
  // The east room alone: its copied side of the shared line still faces the
  // west room, which is not selected.
  SelPtr list = MakeList({1});
  // Copying sector 1 of three makes sector 3 and replaces the list with that number.
  CopyObjects(OBJ_SECTORS, &list);
  EXPECT_EQ(Items(list), std::vector<int>{3});
  EXPECT_EQ(NumSectors, 4);
  EXPECT_EQ(NumLineDefs, 11);  // lines 3, 4, 5 and 6 copied
  EXPECT_EQ(NumSideDefs, 13);  // their five sides
  EXPECT_EQ(NumVertexes, 10);  // on four new vertices
  // Lines are collected in number order and copied newest first: 6, 5, 4, 3.
  const LineDef shared = LineDefs[10];
  EXPECT_EQ(Vertexes[shared.startVertex].x, 64);
  EXPECT_EQ(Vertexes[shared.startVertex].y, 64);
  // TwoRooms has six vertices, so a number of at least 6 shows the copy uses a new vertex.
  EXPECT_GE(shared.startVertex, 6);
  EXPECT_EQ(shared.flags, 4);
  EXPECT_EQ(SideDefs[shared.sideDef1].sector, 0);  // the unselected neighbour
  EXPECT_EQ(SideDefs[shared.sideDef2].sector, 3);  // the copy of the east room
  EXPECT_EQ(LineDefs[9].sideDef1, -1);             // the copy of line 4 keeps one side
  EXPECT_EQ(SideDefs[LineDefs[9].sideDef2].sector, 3);
  EXPECT_EQ(MadeMapChanges, 1);
  ForgetSelection(&list);

  // Both rooms, listed west first: the west room's lines come first, the
  // shared line with them, and both its copied sides face copies.
  ClearLevel();
  TwoRooms();
  list = MakeList({0, 1});
  // Copies of sectors 0 and 1 become 3 and 4, and the shared line's two copied sides both point at
  // copies.
  CopyObjects(OBJ_SECTORS, &list);
  EXPECT_EQ(Items(list), (std::vector<int>{3, 4}));
  EXPECT_EQ(NumLineDefs, 14);
  EXPECT_EQ(NumVertexes, 12);
  // Collected 0, 1, 2, 3, 4, 5, 6 and copied from the newest: line 3 -> 10.
  EXPECT_EQ(LineDefs[10].flags, 4);
  EXPECT_EQ(SideDefs[LineDefs[10].sideDef1].sector, 3);
  EXPECT_EQ(SideDefs[LineDefs[10].sideDef2].sector, 4);
  ForgetSelection(&list);

  // Listed east first: 3, 4, 5, 6, then 0, 1, 2; line 3 is copied last.
  ClearLevel();
  TwoRooms();
  list = MakeList({1, 0});
  CopyObjects(OBJ_SECTORS, &list);
  EXPECT_EQ(Items(list), (std::vector<int>{3, 4}));
  EXPECT_EQ(LineDefs[13].flags, 4);
  EXPECT_EQ(SideDefs[LineDefs[13].sideDef1].sector, 4);  // west is now 4
  EXPECT_EQ(SideDefs[LineDefs[13].sideDef2].sector, 3);
  ForgetSelection(&list);

  // A sector without lines is copied alone.
  list = MakeList({2});
  CopyObjects(OBJ_SECTORS, &list);
  EXPECT_EQ(Items(list), std::vector<int>{5});
  EXPECT_EQ(NumLineDefs, 14);
  ForgetSelection(&list);
}

// ---- Moving -----------------------------------------------------------------

TEST_F(LevelTest, MovesByThePointerFromTheReferencePoint) {
  AddThing(100, 100);
  AddVertex(0, 0);
  SelPtr list = MakeList({0});
  // A null list moves nothing and sets the reference point to (0, 0); later calls move by the step
  // from the last point.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_THINGS, nullptr, 0, 0, 8), 1);  // the drag starts
  // With grid 8, (11, -4) snaps to (8, 0): 11 + 4 = 15 -> 8, -4 + 4 = 0 -> 0.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_THINGS, list, 11, -4, 8), 1);
  EXPECT_EQ(Things[0].x, 108);
  EXPECT_EQ(Things[0].y, 100);
  EXPECT_EQ(MadeChanges, 1);
  EXPECT_EQ(MadeMapChanges, 0);
  // The same snapped point again: nothing moves.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_THINGS, list, 9, 3, 8), 0);
  // No grid: exact steps from the last end point (8, 0).
  EXPECT_EQ(MoveObjectsToCoords(OBJ_THINGS, list, 9, -3, 0), 1);
  EXPECT_EQ(Things[0].x, 109);
  EXPECT_EQ(Things[0].y, 97);

  // The reference point (9, -3) carries over across the change of type, so vertex 0 moves by 10 in
  // x.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_VERTEXES, list, 19, -3, 0), 1);
  EXPECT_EQ(Vertexes[0].x, 10);
  EXPECT_EQ(MadeMapChanges, 1);
  // Another type moves nothing and keeps the reference point (19, -3).
  EXPECT_EQ(MoveObjectsToCoords(OBJ_NODES, list, 50, 50, 0), 1);
  // From (19, -3) to (20, -3) is a step of 1, so vertex 0 goes from 10 to 11.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_VERTEXES, list, 20, -3, 0), 1);
  EXPECT_EQ(Vertexes[0].x, 11);
  ForgetSelection(&list);
}

TEST_F(LevelTest, MovesSharedVerticesOnce) {
  TwoRooms();
  // Lines 1 and 3 share the vertex (64, 64).
  SelPtr list = MakeList({1, 3});
  // Sets the reference point to (0, 0) before the drag.
  MoveObjectsToCoords(OBJ_LINEDEFS, nullptr, 0, 0, 0);
  EXPECT_EQ(MoveObjectsToCoords(OBJ_LINEDEFS, list, 5, 7, 0), 1);
  // Only vertices 1, 3 and 4 belong to the two lines; vertex 4 ends both and still moves by (5, 7)
  // once, from (64, 64) to (69, 71).
  const int expect[6][2] = {{0, 0}, {69, 7}, {128, 0}, {5, 71}, {69, 71}, {128, 64}};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(Vertexes[i].x, expect[i][0]) << i;
    EXPECT_EQ(Vertexes[i].y, expect[i][1]) << i;
  }
  ForgetSelection(&list);

  // A sector drags every vertex of its lines.
  list = MakeList({1});
  // From (5, 7) to (5, 17) is a step of (0, 10), applied to vertices 1, 2, 4 and 5 of the east
  // room.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_SECTORS, list, 5, 17, 0), 1);
  EXPECT_EQ(Vertexes[0].y, 0);   // the west room's own corner stays
  EXPECT_EQ(Vertexes[1].y, 17);  // shared corners move
  EXPECT_EQ(Vertexes[2].y, 10);
  EXPECT_EQ(Vertexes[5].y, 74);
  // The point equals the last one, so nothing moves and the call returns 0.
  EXPECT_EQ(MoveObjectsToCoords(OBJ_SECTORS, list, 5, 17, 0), 0);
  ForgetSelection(&list);
}

TEST_F(LevelTest, ObjectCoordinates) {
  TwoRooms();
  AddThing(-7, 9);
  AddVertex(-3, -5);  // 6
  AddVertex(0, 0);    // 7
  AddLine(6, 7);      // 7: midpoint (-1, -2), halves truncated toward zero
  int16_t loose = AddSide(0);
  // The map centre is the midpoint of these bounds, halves truncated: (-100 + 301) / 2 = 100 and
  // (10 + 20) / 2 = 15.
  MapMinX = -100;
  MapMaxX = 301;
  MapMinY = 10;
  MapMaxY = 20;
  const struct {
    int16_t type, num;
    int x, y;
    const char *what;
  } cases[] = {
      {OBJ_THINGS, 0, -7, 9, "a thing"},
      {OBJ_VERTEXES, 6, -3, -5, "a vertex"},
      {OBJ_LINEDEFS, 7, -1, -2, "the midpoint of a linedef"},
      {OBJ_LINEDEFS, 3, 64, 32, "the shared line"},
      {OBJ_SIDEDEFS, 4, 64, 32, "the east side of the shared line"},
      {OBJ_SIDEDEFS, loose, 100, 15, "a sidedef no linedef uses: the map centre"},
      // West room: lines 0-3, eight end points summing to (256, 256).
      {OBJ_SECTORS, 0, 32, 32, "the west room"},
      {OBJ_SECTORS, 2, 100, 15, "a sector without lines: the map centre"},
  };
  for (const auto &c : cases) {
    // Both outputs start at 12345, so a case whose call left them unset would fail.
    int16_t x = 12345, y = 12345;
    GetObjectCoords(c.type, c.num, &x, &y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
  // The average rounds: the corner (128, 64), an end of lines 4 and 5,
  // raised by 1.
  Vertexes[5].y = 65;
  int16_t x, y;
  GetObjectCoords(OBJ_SECTORS, 1, &x, &y);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 32);  // (256 + 2 + 4) / 8 = 32
  // For a node the call leaves the outputs as they were, so the preset 7s come back.
  x = y = 7;
  GetObjectCoords(OBJ_NODES, 0, &x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
}

// ---- Rotating and scaling ---------------------------------------------------

TEST_F(LevelTest, RotatesAboutTheCentre) {
  AddThing(0, 0, 1, 90);
  AddThing(100, 0, 1, 90);
  SelPtr list = MakeList({0, 1});
  RotateAndScaleObjects(OBJ_THINGS, list, M_PI / 2, 1.0);  // centre (50, 0)
  EXPECT_EQ(Things[0].x, 50);
  EXPECT_EQ(Things[0].y, -49);  // -49.5 rounded by adding 0.5 and truncating
  EXPECT_EQ(Things[1].x, 50);
  EXPECT_EQ(Things[1].y, 50);
  EXPECT_EQ(Things[0].angle, 90);  // facing unchanged
  EXPECT_EQ(MadeMapChanges, 0);
  ForgetSelection(&list);

  // Vertices are scaled about (4, 0) and land on multiples of 8.
  AddVertex(0, 0);
  AddVertex(8, 0);
  // Vertex 2 is not in the list, so it stays put and does not enter the centre, which is (4, 0)
  // from the two listed vertices.
  AddVertex(64, 64);
  list = MakeList({0, 1});
  RotateAndScaleObjects(OBJ_VERTEXES, list, 0.0, 3.0);
  EXPECT_EQ(Vertexes[0].x, -8);  // 4 - 12 + 4 = -4 -> -8
  EXPECT_EQ(Vertexes[1].x, 16);  // 4 + 12 + 4 = 20 -> 16
  EXPECT_EQ(Vertexes[2].x, 64);
  EXPECT_EQ(MadeMapChanges, 1);
  ForgetSelection(&list);
}

TEST_F(LevelTest, RotatesLinesAboutTheirDistinctVertices) {
  // Two lines sharing (0, 0): the centre is that of the three vertices, not
  // of the four ends.
  int16_t a = AddVertex(-48, 0), b = AddVertex(0, 0), c = AddVertex(48, 48);
  AddLine(a, b);
  AddLine(b, c);
  SelPtr list = MakeList({0, 1});
  RotateAndScaleObjects(OBJ_LINEDEFS, list, M_PI, 1.0);  // centre (0, 16)
  // Turning by pi about (0, 16) maps (x, y) to (-x, 32 - y): a (-48, 0) -> (48, 32), b (0, 0) ->
  // (0, 32), c (48, 48) -> (-48, -16).
  EXPECT_EQ(Vertexes[a].x, 48);
  EXPECT_EQ(Vertexes[a].y, 32);
  EXPECT_EQ(Vertexes[b].x, 0);
  EXPECT_EQ(Vertexes[b].y, 32);
  EXPECT_EQ(Vertexes[c].x, -48);
  EXPECT_EQ(Vertexes[c].y, -16);
  ForgetSelection(&list);
}

// ---- Tags -------------------------------------------------------------------

TEST_F(LevelTest, FindsTheSmallestFreeTag) {
  // With no lines or sectors the smallest free tag is 1.
  EXPECT_EQ(FindFreeTag(), 1);
  AddVertex(0, 0);
  AddLine(0, 0, -1, -1, 1);
  AddLine(0, 0, -1, -1, 3);
  AddSector(2);
  // Tags 1 and 3 on lines and 2 on a sector leave 4 as the smallest unused.
  EXPECT_EQ(FindFreeTag(), 4);
  AddSector(4);
  AddLine(0, 0, -1, -1, -1);
  // A tag of -1 blocks no positive tag, so with 4 now taken the answer is 5.
  EXPECT_EQ(FindFreeTag(), 5);
}

TEST_F(LevelTest, ArraysStopAt32767Objects) {
  // Object numbers are signed 16-bit: one more would wrap the count.
  for (int i = 0; i < 32767; i++) AddVertex(0, 0);
  // Inserting the 32768th vertex must stop with this message instead of adding the object.
  EXPECT_FATAL(InsertObject(OBJ_VERTEXES, -1, 0, 0),
               "cannot add more vertices: a level holds at most 32767");
}
