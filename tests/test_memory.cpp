// Allocation: size rounding, the heap's exact accounting under a limit, and
// the out-of-memory ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "memory/memory.h"
#include "platform/heap.h"
#include "tests/support/childtest.h"

namespace {

struct Memory : ::testing::Test {
  void SetUp() override { setenv("VEK2_VIDEO", "headless", 1); }  // fatal ends beep without delay
  // Clearing the limit after every test keeps one test's limit from reaching the next, even when
  // an assertion ends the test early.
  void TearDown() override { HeapClearLimit(); }
};

TEST_F(Memory, SizesOfAThousandBytesAndMoreAreRoundedToPages) {
  struct Case {
    size_t asked, got;
  } cases[] = {{0, 0}, {1, 1}, {1023, 1023}, {1024, 4096}, {4096, 4096}, {4097, 8192},
               {100000, 102400}};
  for (const Case &c : cases) {
    void *near = GetMemory(c.asked);
    void *far = GetFarMemory(c.asked);
    EXPECT_EQ(HeapBlockSize(near), c.got) << c.asked;
    EXPECT_EQ(HeapBlockSize(far), c.got) << c.asked;
    void *grown = ResizeMemory(GetMemory(10), c.asked);
    void *grownFar = ResizeFarMemory(GetFarMemory(10), c.asked);
    EXPECT_EQ(HeapBlockSize(grown), c.got) << c.asked;
    EXPECT_EQ(HeapBlockSize(grownFar), c.got) << c.asked;
    FreeMemory(near);
    FreeFarMemory(far);
    FreeMemory(grown);
    FreeFarMemory(grownFar);
  }
}

TEST_F(Memory, ResizeKeepsTheContents) {
  auto *p = static_cast<uint8_t *>(GetMemory(300));
  for (int i = 0; i < 300; i++) p[i] = uint8_t(i * 7);
  // The block is grown through the near call and then shrunk through the far call. The first 100
  // bytes must survive both moves.
  p = static_cast<uint8_t *>(ResizeMemory(p, 50000));
  for (int i = 0; i < 300; i++) ASSERT_EQ(p[i], uint8_t(i * 7)) << i;
  p = static_cast<uint8_t *>(ResizeFarMemory(p, 100));
  for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], uint8_t(i * 7)) << i;
  FreeMemory(p);
}

TEST_F(Memory, HeapCountsEveryByteUnderALimit) {
  size_t base = HeapInUse();
  // The limit is set relative to what is already in use, so 10000 bytes remain whatever the
  // process holds.
  HeapSetLimit(base + 10000);
  EXPECT_EQ(FreeMemoryBytes(), 10000u);
  // HeapAlloc counts exact bytes with no page rounding: 6000 leaves 4000, so 4001 fails and 4000
  // fits exactly.
  void *a = HeapAlloc(6000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FreeMemoryBytes(), 4000u);
  EXPECT_EQ(HeapAlloc(4001), nullptr);
  void *b = HeapAlloc(4000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FreeMemoryBytes(), 0u);
  // A resize that would cross the limit fails and leaves the block alone.
  EXPECT_EQ(HeapRealloc(a, 6001), nullptr);
  EXPECT_EQ(HeapBlockSize(a), 6000u);
  // Shrinking a to 1000 frees 5000 bytes. Growing b from 4000 to 9000 then uses up exactly those
  // 5000.
  a = HeapRealloc(a, 1000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(FreeMemoryBytes(), 5000u);
  b = HeapRealloc(b, 9000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapInUse(), base + 10000);
  HeapFree(a);
  HeapFree(b);
  HeapFree(nullptr);
  EXPECT_EQ(HeapInUse(), base);
  EXPECT_EQ(FreeMemoryBytes(), 10000u);
}

TEST_F(Memory, FreeMemoryWithoutALimitIsWhatTheSystemHas) {
  HeapClearLimit();
  EXPECT_GT(FreeMemoryBytes(), 0u);
  // Far beyond the system's memory: the report is capped, not wrapped.
  HeapSetLimit(SIZE_MAX);
  EXPECT_EQ(FreeMemoryBytes(), 0xFFFFFFFFu);
}

TEST_F(Memory, ExhaustionEndsWithTheRoundedSize) {
  // With 8192 bytes to spare, each request rounds up to 12288, three pages, and the fatal message
  // quotes that rounded size. Without a limit, a size near SIZE_MAX is quoted unrounded.
  HeapSetLimit(HeapInUse() + 8192);
  EXPECT_FATAL(GetMemory(8193), "out of memory \\(cannot allocate 12288 bytes\\)");
  EXPECT_FATAL(GetFarMemory(9000), "out of memory \\(cannot allocate 12288 far bytes\\)");
  EXPECT_FATAL(ResizeMemory(GetMemory(10), 8200),
               "out of memory \\(cannot reallocate 12288 bytes\\)");
  EXPECT_FATAL(ResizeFarMemory(GetFarMemory(10), 8200),
               "out of memory \\(cannot reallocate 12288 far bytes\\)");
  HeapClearLimit();
  EXPECT_FATAL(GetMemory(SIZE_MAX - 10),
               "out of memory \\(cannot allocate 18446744073709551605 bytes\\)");
}

TEST_F(Memory, HeapLimitFromTheEnvironment) {
  struct Case {
    const char *text;
    bool limited;
  } cases[] = {{"5000", true}, {"0", true}, {"", false}, {"-5", false}, {"5k", false},
               {"lots", false}};
  for (const Case &c : cases) {
    setenv("VEK2_HEAP_LIMIT", c.text, 1);
    HeapReadLimit();
    size_t limit = c.limited ? std::strtoull(c.text, nullptr, 10) : 0;
    if (c.limited) {
      EXPECT_EQ(FreeMemoryBytes(), limit > HeapInUse() ? limit - HeapInUse() : 0) << c.text;
    }
    // Every limit in the table is below 5001 bytes plus what is in use, so the allocation must
    // fail exactly when a limit was set.
    void *p = HeapAlloc(5001);
    EXPECT_EQ(p != nullptr, !c.limited) << c.text;
    HeapFree(p);
  }
  // Removing the variable and reading again must lift the limit: a 1 MiB block succeeds.
  unsetenv("VEK2_HEAP_LIMIT");
  HeapReadLimit();
  void *p = HeapAlloc(1 << 20);
  EXPECT_NE(p, nullptr);
  HeapFree(p);
}

}  // namespace
