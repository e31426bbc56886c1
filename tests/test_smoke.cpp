// The binary builds, starts and the test helpers work.
#include <gtest/gtest.h>

#include "tests/support/testutil.h"

using namespace testutil;

TEST(Smoke, WadBuilderLayout) {
  WadBuilder w;
  w.Add("A", Bytes{1, 2, 3}).Add("BBBBBBBBB", Bytes{4});
  Bytes b = w.Build("PWAD");
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PWAD");
  EXPECT_EQ(Get32(b, 4), 2u);
  EXPECT_EQ(Get32(b, 8), 16u);
  EXPECT_EQ(Get32(b, 16), 12u);  // first lump starts right after the header
  EXPECT_EQ(Get32(b, 20), 3u);
  EXPECT_EQ(b.size(), 16u + 32u);
}

TEST(Smoke, FreedoomPresent) { EXPECT_TRUE(FileExists(Freedoom2())) << Freedoom2(); }
