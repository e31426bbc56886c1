// The object operations keep to the residency rule: with a heap so tight
// that nearly every allocation moves the level arrays out to swap files and
// back, they end in exactly the level they reach with memory to spare.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "memory/swapmem.h"
#include "platform/heap.h"
#include "tests/support/testutil.h"
#include "tests/test_objects_level.h"

using namespace objtest;

namespace {

// Four rooms in a row, each sharing a two-sided line with the next, tagged
// things and lines.
void BuildRow() {
  ClearLevel();
  for (int r = 0; r < 4; r++) AddSector(r + 1);
  std::vector<int16_t> south, north;
  for (int i = 0; i <= 4; i++) {
    south.push_back(AddVertex(i * 64, 0));
    north.push_back(AddVertex(i * 64, 64));
  }
  AddLine(south[0], north[0], AddSide(0));
  for (int r = 0; r < 4; r++) {
    AddLine(north[r], north[r + 1], AddSide(r), -1, r + 1);
    AddLine(south[r + 1], south[r], AddSide(r));
    if (r < 3) {
      int16_t a = AddSide(r), b = AddSide(r + 1);
      AddLine(north[r + 1], south[r + 1], a, b, 0, 4);
    }
  }
  AddLine(north[4], south[4], AddSide(3));
  for (int i = 0; i < 6; i++) AddThing(i * 40, 20, 3001 + i);
}

SelPtr List(std::initializer_list<int> numbers) { return MakeList(std::vector<int>(numbers)); }

// One run of every operation in turn, squeezing the heap before each; the
// level is left in memory.
void Operations(const std::function<void()> &squeeze) {
  SelPtr l = nullptr;
  int16_t x = 0, y = 0;
  const std::function<void()> steps[] = {
      [&] { l = List({2, 0}); },
      [&] { CopyObjects(OBJ_SECTORS, &l); },
      [&] { MoveObjectsToCoords(OBJ_SECTORS, nullptr, 0, 0, 0); },
      [&] { MoveObjectsToCoords(OBJ_SECTORS, l, 512, 40, 8); },
      [&] { RotateAndScaleObjects(OBJ_SECTORS, l, 0.5, 1.5); },
      [&] { ForgetSelection(&l); },
      [&] { l = List({3, 1, 5}); },
      [&] { CopyObjects(OBJ_LINEDEFS, &l); },
      [&] { MoveObjectsToCoords(OBJ_LINEDEFS, nullptr, 0, 0, 0); },
      [&] { MoveObjectsToCoords(OBJ_LINEDEFS, l, -100, 30, 0); },
      [&] { ForgetSelection(&l); },
      [&] { l = SelectObjectsInBox(OBJ_LINEDEFS, 60, -10, 200, 70); },
      [&] { MoveObjectsToCoords(OBJ_LINEDEFS, l, -90, 50, 0); },
      [&] { ForgetSelection(&l); },
      [&] { l = SelectObjectsInBox(OBJ_SECTORS, 100, -10, 300, 70); },
      [&] { CopyObjects(OBJ_SECTORS, &l); },
      [&] { ForgetSelection(&l); },
      [&] { l = List({4, 0}); },
      [&] { CopyObjects(OBJ_THINGS, &l); },
      [&] { RotateAndScaleObjects(OBJ_THINGS, l, 1.0, 1.0); },
      [&] { DeleteObjects(OBJ_THINGS, &l); },
      [&] { l = List({7, 2}); },
      [&] { DeleteObjects(OBJ_VERTEXES, &l); },
      [&] { l = List({1}); },
      [&] { DeleteObjects(OBJ_SECTORS, &l); },
      [&] { l = List({0, 3}); },
      [&] { DeleteObjects(OBJ_LINEDEFS, &l); },
      [&] { InsertObject(OBJ_SIDEDEFS, 2, 0, 0); },
      [&] { InsertObject(OBJ_LINEDEFS, 1, 0, 0); },
      [&] { GetObjectCoords(OBJ_SECTORS, 2, &x, &y); },
      [&] { InsertObject(OBJ_VERTEXES, -1, x, y); },
  };
  for (const auto &step : steps) {
    squeeze();
    step();
  }
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
}

template <typename T>
bool Same(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameLevel(const Model &a, const Model &b) {
  return Same(a.things, b.things) && Same(a.lines, b.lines) && Same(a.sides, b.sides) &&
         Same(a.vertices, b.vertices) && Same(a.sectors, b.sectors);
}

}  // namespace

// Each slack moves the points where allocations run short to other places
// inside the operations. A run may end out of memory (status 5) when even
// the swapped level leaves too little room; every other run must give the
// same level as the run without a limit.
TEST_F(LevelTest, OperationsKeepToTheResidencyRule) {
  const std::string dir = testutil::MakeTempDir("objswap");
  setenv("TMPDIR", dir.c_str(), 1);
  InitSwap();

  BuildRow();
  Operations([] {});
  const Model want = SnapshotLevel();

  int same = 0, outOfMemory = 0;
  for (size_t slack = 256; slack <= 2048; slack += 8) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (!freopen("/dev/null", "w", stdout)) _exit(3);
      BuildRow();
      Operations([slack] { HeapSetLimit(HeapInUse() + slack); });
      HeapClearLimit();
      _exit(SameLevel(SnapshotLevel(), want) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "slack " << slack << ": crashed";
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == 5) << "slack " << slack << ": a different level";
    (code == 0 ? same : outOfMemory)++;
  }
  EXPECT_GT(same, 100);
  unsetenv("TMPDIR");
}
