// Selection lists, GetMaxObjectNum and box selection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <tuple>

#include "tests/support/childtest.h"
#include "tests/test_objects_level.h"

using namespace objtest;

// SelectObject adds each number at the head, so selecting 4, 9, 0, 7 reads back as 7, 0, 9, 4.
// Removal is then tried at the head, in the middle, at the tail and on a number that is absent.
TEST(SelectionList, NewestFirstAndRemoval) {
  SelPtr list = nullptr;
  // The list is passed by address because each insertion replaces the head pointer.
  for (int n : {4, 9, 0, 7}) SelectObject(&list, int16_t(n));
  EXPECT_EQ(Items(list), (std::vector<int>{7, 0, 9, 4}));
  EXPECT_TRUE(IsSelected(list, 0));
  EXPECT_FALSE(IsSelected(list, 5));

  UnSelectObject(&list, 5);  // absent: nothing changes
  EXPECT_EQ(Items(list), (std::vector<int>{7, 0, 9, 4}));
  UnSelectObject(&list, 9);  // middle
  UnSelectObject(&list, 7);  // head
  UnSelectObject(&list, 4);  // tail
  EXPECT_EQ(Items(list), (std::vector<int>{0}));
  UnSelectObject(&list, 0);
  // Removing the last member must leave the head pointer null.
  EXPECT_EQ(list, nullptr);

  list = MakeList({1, 2, 3});
  ForgetSelection(&list);
  EXPECT_EQ(list, nullptr);
  ForgetSelection(&list);  // an empty list is fine
}

TEST(SelectionListDeathTest, NegativeNumbersAreBugs) {
  SelPtr list = nullptr;
  // Both functions reject a negative object number with a fatal message that names the function
  // and the number.
  EXPECT_FATAL(SelectObject(&list, -1), "BUG: SelectObject called with -1");
  EXPECT_FATAL(UnSelectObject(&list, -3), "BUG: UnSelectObject called with -3");
}

// GetMaxObjectNum gives the highest valid index, one less than the count. Two things give 1, one
// of each other map object gives 0, and seg and ssector counts of 5 and 3 give 4 and 2. Nodes,
// reject, blockmap and the unknown types 0 and 99 give -1 here, even with NumNodes set to 2.
TEST_F(LevelTest, MaxObjectNumbers) {
  AddThing(0, 0);
  AddThing(0, 0);
  AddVertex(0, 0);
  AddSector();
  AddSide(0);
  AddLine(0, 0, 0);
  const struct {
    int16_t type;
    int max;
  } cases[] = {{OBJ_THINGS, 1},   {OBJ_LINEDEFS, 0}, {OBJ_SIDEDEFS, 0}, {OBJ_VERTEXES, 0},
               {OBJ_SECTORS, 0},  {OBJ_NODES, -1},   {OBJ_REJECT, -1},  {OBJ_BLOCKMAP, -1},
               {OBJ_SEGS, 4},     {OBJ_SSECTORS, 2}, {0, -1},          {99, -1}};
  NumSegs = 5;  // the counts of the node builder's lists
  NumSSectors = 3;
  NumNodes = 2;
  for (auto c : cases) EXPECT_EQ(GetMaxObjectNum(c.type), c.max) << "type " << c.type;
  // These counts are globals set by hand, so they are zeroed here and later tests do not inherit
  // them.
  NumSegs = NumSSectors = NumNodes = 0;
  ClearLevel();
  EXPECT_EQ(GetMaxObjectNum(OBJ_THINGS), -1);
}

// Points on the box's edges count as inside, the list comes back highest index first, and the two
// corners may be given in any order.
TEST_F(LevelTest, BoxSelectsPointsInclusiveHighestFirst) {
  AddThing(0, 0);     // 0: on the corner
  AddThing(50, 50);   // 1: outside
  AddThing(10, 5);    // 2: on the edge
  AddThing(-1, 5);    // 3: just outside
  AddThing(5, 5);     // 4: inside
  // Corners in any order.
  for (auto [x0, y0, x1, y1] : {std::tuple{0, 0, 10, 10}, std::tuple{10, 10, 0, 0},
                                std::tuple{0, 10, 10, 0}}) {
    SelPtr list = SelectObjectsInBox(OBJ_THINGS, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
    EXPECT_EQ(Items(list), (std::vector<int>{4, 2, 0}));
    ForgetSelection(&list);
  }
  AddVertex(3, 3);
  AddVertex(30, 3);
  AddVertex(10, 10);
  SelPtr list = SelectObjectsInBox(OBJ_VERTEXES, 0, 0, 10, 10);
  // Vertex 2 sits exactly on the corner (10, 10) and vertex 0 is inside; vertex 1, at x = 30, is
  // outside.
  EXPECT_EQ(Items(list), (std::vector<int>{2, 0}));
  ForgetSelection(&list);
  // Object types that box selection does not handle give a null list.
  EXPECT_EQ(SelectObjectsInBox(OBJ_NODES, 0, 0, 10, 10), nullptr);
}

TEST_F(LevelTest, BoxSelectsLinesWithBothEndsInside) {
  int16_t a = AddVertex(0, 0), b = AddVertex(10, 10), c = AddVertex(20, 0), d = AddVertex(5, 5);
  AddLine(a, b);  // 0: inside
  AddLine(b, c);  // 1: leaves the box
  AddLine(d, a);  // 2: inside
  SelPtr list = SelectObjectsInBox(OBJ_LINEDEFS, 0, 0, 10, 10);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 0}));
  ForgetSelection(&list);
}

// A sector is chosen only when the box holds its lines. Sector 2, which no line references, is
// therefore chosen by every box here.
TEST_F(LevelTest, BoxSelectsSectorsWhollyInside) {
  TwoRooms();
  const struct {
    int x0, y0, x1, y1;
    std::vector<int> expect;
  } cases[] = {
      {-1, -1, 64, 64, {2, 0}},      // the west room; the shared line lies inside
      {64, 0, 128, 64, {2, 1}},      // the east room
      {-8, -8, 200, 200, {2, 1, 0}},  // everything
      {10, 10, 20, 20, {2}},         // only the sector nothing references
  };
  for (const auto &c : cases) {
    SelPtr list = SelectObjectsInBox(OBJ_SECTORS, int16_t(c.x0), int16_t(c.y0), int16_t(c.x1),
                                     int16_t(c.y1));
    EXPECT_EQ(Items(list), c.expect) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    ForgetSelection(&list);
  }
}
