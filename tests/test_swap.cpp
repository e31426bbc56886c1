// Swapping the level arrays to temporary files: what ObjectsNeeded brings in,
// what FreeSomeMemory moves out, the files themselves, swapping forced by a
// heap limit, and the fatal ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/levels.h"
#include "memory/memory.h"
#include "memory/swapmem.h"
#include "platform/heap.h"
#include "tests/support/childtest.h"
#include "tests/support/testutil.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

Bytes Raw(const void *p, size_t n) {
  auto *b = static_cast<const uint8_t *>(p);
  return Bytes(b, b + n);
}

template <typename T>
T *Fill(int16_t count, int seed) {
  auto *a = static_cast<T *>(GetFarMemory(count * sizeof(T)));
  auto *b = reinterpret_cast<uint8_t *>(a);
  for (size_t i = 0; i < count * sizeof(T); i++) b[i] = uint8_t(i * 31 + seed);
  return a;
}

// A level made up in memory: 100 things, 300 linedefs, 500 sidedefs, 250
// vertices and no sectors.
struct Swap : ::testing::Test {
  std::string dir;
  Bytes things, lineDefs, sideDefs, vertexes;

  void SetUp() override {
    HeapClearLimit();
    setenv("VEK2_VIDEO", "headless", 1);  // fatal ends beep without delay
    ForgetLevelData();
    InitSwap();
    dir = testutil::MakeTempDir("swap");
    setenv("TMPDIR", dir.c_str(), 1);
    NumThings = 100;
    Things = Fill<Thing>(NumThings, 1);
    NumLineDefs = 300;
    LineDefs = Fill<LineDef>(NumLineDefs, 2);
    NumSideDefs = 500;
    SideDefs = Fill<SideDef>(NumSideDefs, 3);
    NumVertexes = 250;
    Vertexes = Fill<Vertex>(NumVertexes, 4);
    things = Raw(Things, 1000);
    lineDefs = Raw(LineDefs, 4200);
    sideDefs = Raw(SideDefs, 15000);
    vertexes = Raw(Vertexes, 1000);
  }

  void TearDown() override {
    HeapClearLimit();
    ForgetLevelData();
    unsetenv("TMPDIR");
  }

  // The swap files that this process holds open, by the path they are
  // reached through: they have no name on disk, so nothing is left behind
  // whatever happens.
  std::vector<std::string> SwapFiles() const {
    EXPECT_TRUE(fs::is_empty(dir)) << "a swap file has a name on disk";
    return testutil::OpenUnnamedFiles(dir);
  }
  // The swap file holding exactly data, or "".
  std::string SwapFileHolding(const Bytes &data) const {
    for (const std::string &path : SwapFiles())
      if (testutil::ReadBytes(path) == data) return path;
    return "";
  }

  void ExpectAllIdentical() {
    ASSERT_TRUE(Things && LineDefs && SideDefs && Vertexes);
    EXPECT_EQ(Raw(Things, 1000), things);
    EXPECT_EQ(Raw(LineDefs, 4200), lineDefs);
    EXPECT_EQ(Raw(SideDefs, 15000), sideDefs);
    EXPECT_EQ(Raw(Vertexes, 1000), vertexes);
  }
};

TEST_F(Swap, ArraysGoToFilesAndComeBackIdentical) {
  ObjectsNeeded(OBJ_THINGS, 0);
  FreeSomeMemory();
  ASSERT_NE(Things, nullptr);
  EXPECT_EQ(Raw(Things, 1000), things);
  EXPECT_EQ(LineDefs, nullptr);
  EXPECT_EQ(SideDefs, nullptr);
  EXPECT_EQ(Vertexes, nullptr);
  EXPECT_EQ(Sectors, nullptr);
  EXPECT_STREQ(ThingsH, "...");
  EXPECT_STREQ(SectorsH, "...");  // an empty array is never swapped out
  EXPECT_EQ(NumLineDefs, 300);    // counts stay
  // Each file holds the records and nothing else.
  struct {
    const char *name;
    const Bytes &data;
  } files[] = {{LineDefsH, lineDefs}, {SideDefsH, sideDefs}, {VertexesH, vertexes}};
  std::set<std::string> names;
  for (auto &f : files) {
    std::string path = f.name;
    names.insert(path);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir));
    EXPECT_EQ(fs::path(path).filename().string().rfind("{VEK2}", 0), 0u) << path;
    std::string held = SwapFileHolding(f.data);
    ASSERT_NE(held, "") << path;
    EXPECT_EQ(fs::status(held).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
  }
  EXPECT_EQ(names.size(), 3u) << "each swap file has a name of its own for messages";
  EXPECT_EQ(SwapFiles().size(), 3u);

  // Codes other than the five level arrays bring nothing in.
  ObjectsNeeded(OBJ_SEGS, OBJ_NODES, 0);
  EXPECT_FALSE(NeedThings || NeedLineDefs || NeedSideDefs || NeedVertexes || NeedSectors);
  EXPECT_EQ(LineDefs, nullptr);
  // The list ends at the first code that is not above 0.
  ObjectsNeeded(OBJ_SIDEDEFS, -1, OBJ_LINEDEFS, 0);
  EXPECT_TRUE(NeedSideDefs);
  EXPECT_FALSE(NeedLineDefs);
  EXPECT_EQ(Raw(SideDefs, 15000), sideDefs);
  EXPECT_EQ(LineDefs, nullptr);
  EXPECT_STREQ(SideDefsH, "...");
  EXPECT_EQ(SwapFiles().size(), 2u);

  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS, 0);
  EXPECT_EQ(Sectors, nullptr);
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
  ExpectAllIdentical();
  EXPECT_STREQ(LineDefsH, "...");
  EXPECT_STREQ(VertexesH, "...");
  EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(Swap, ShortHeapSwapsOutWhatIsNotNeeded) {
  ObjectsNeeded(OBJ_LINEDEFS, OBJ_VERTEXES, 0);
  // Room for 8 KB more: a 16 KB block fits only once the sidedefs (15000
  // bytes, 16 KB rounded) are out.
  HeapSetLimit(HeapInUse() + 8192);
  void *block = GetFarMemory(16384);
  EXPECT_EQ(Things, nullptr);
  EXPECT_EQ(SideDefs, nullptr);
  ASSERT_NE(LineDefs, nullptr);
  ASSERT_NE(Vertexes, nullptr);
  EXPECT_EQ(Raw(LineDefs, 4200), lineDefs);
  EXPECT_EQ(Raw(Vertexes, 1000), vertexes);
  EXPECT_EQ(SwapFiles().size(), 2u);
  FreeFarMemory(block);
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
  ExpectAllIdentical();
  EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(Swap, ResizingANeededArrayUnderAShortHeapKeepsIt) {
  ObjectsNeeded(OBJ_LINEDEFS, 0);
  HeapSetLimit(HeapInUse() + 4096);
  // Growing the linedefs from 8 KB to 20 KB needs the others out of the way,
  // while the block being resized stays put.
  LineDefs = static_cast<LineDef *>(ResizeFarMemory(LineDefs, 20000));
  EXPECT_EQ(Raw(LineDefs, 4200), lineDefs);
  EXPECT_EQ(Things, nullptr);
  EXPECT_EQ(SideDefs, nullptr);
  EXPECT_EQ(SwapFiles().size(), 3u);
  LineDefs = static_cast<LineDef *>(ResizeFarMemory(LineDefs, 4200));
  HeapClearLimit();
  ObjectsNeeded(OBJ_THINGS, OBJ_LINEDEFS, OBJ_SIDEDEFS, OBJ_VERTEXES, 0);
  ExpectAllIdentical();
}

TEST_F(Swap, ForgettingTheLevelRemovesSwapFilesWithoutMemory) {
  ObjectsNeeded(0);
  FreeSomeMemory();
  EXPECT_EQ(SwapFiles().size(), 4u);
  HeapSetLimit(HeapInUse());  // not one more byte
  ForgetLevelData();
  EXPECT_TRUE(SwapFiles().empty());
  EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
  EXPECT_FALSE(Things || LineDefs || SideDefs || Vertexes || Sectors);
  for (const char *name : {ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH})
    EXPECT_STREQ(name, "...");
  ForgetLevelData();
  EXPECT_EQ(NumThings, 0);
}

// The fatal ends run in a child process, which removes its swap files on
// the way out; this process keeps its arrays in memory meanwhile.

TEST_F(Swap, NoEndlessSwappingWhenTheNeededArraysDoNotFit) {
  // With everything out and 16 KB free, the linedefs (8 KB rounded) come
  // back and the sidedefs (16 KB) cannot, even with the linedefs out again.
  EXPECT_FATAL(
      {
        ObjectsNeeded(0);
        FreeSomeMemory();
        HeapSetLimit(HeapInUse() + 16384);
        ObjectsNeeded(OBJ_SIDEDEFS, OBJ_LINEDEFS, 0);
      },
      "out of memory \\(cannot allocate 16384 far bytes\\)");
  EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(Swap, OutOfMemoryEndRemovesTheSwapFiles) {
  EXPECT_FATAL(
      {
        ObjectsNeeded(OBJ_THINGS, 0);
        HeapSetLimit(HeapInUse() + 4096);
        GetFarMemory(100000);
      },
      "out of memory \\(cannot allocate 102400 far bytes\\)");
  EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(Swap, SwapFileFaults) {
  ObjectsNeeded(0);
  setenv("TMPDIR", (dir + "/missing").c_str(), 1);
  EXPECT_FATAL(FreeSomeMemory(), "error creating temporary file \".*/missing/\\{VEK2\\}XXXXXX\"");
  setenv("TMPDIR", ("/" + std::string(SWAP_NAME_SIZE, 'x')).c_str(), 1);
  EXPECT_FATAL(FreeSomeMemory(), "cannot create a temporary file name \\(out of memory\\)");
  setenv("TMPDIR", dir.c_str(), 1);
  EXPECT_FATAL(
      {
        FreeSomeMemory();
        fs::resize_file(SwapFileHolding(lineDefs), 4199);
        ObjectsNeeded(OBJ_LINEDEFS, 0);
      },
      "error reading from temporary file \"" + dir + "/\\{VEK2\\}.*\"");
  EXPECT_TRUE(SwapFiles().empty());
}

}  // namespace
