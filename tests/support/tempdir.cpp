// Scratch folders of the tests: removed when their test (or, made outside
// any test, their suite) passed, kept for a look when it failed. Kept apart
// from the rest of the test support, which the fuzz targets share without
// GoogleTest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace testutil {

namespace fs = std::filesystem;

namespace {

// The directories made during the running test, and those made outside any
// test (a suite's set-up): removed when the test, or the suite, passed, and
// kept for a look when it failed.
std::vector<std::string> testDirs, suiteDirs;

void RemoveDirs(std::vector<std::string> &dirs, bool keep) {
  if (!keep)
    for (const std::string &d : dirs) {
      std::error_code ec;
      fs::remove_all(d, ec);
    }
  dirs.clear();
}

class TempDirCleaner : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo &info) override {
    RemoveDirs(testDirs, info.result()->Failed());
  }
  void OnTestSuiteEnd(const ::testing::TestSuite &suite) override {
    RemoveDirs(suiteDirs, suite.Failed());
  }
};

const bool cleanerInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TempDirCleaner);
  return true;
}();

}  // namespace

std::string MakeTempDir(const std::string &tag) {
  static std::atomic<int> counter{0};
  const char *base = std::getenv("VEK2_TEST_TMP");
  if (!base) base = std::getenv("TMPDIR");
  if (!base) base = "/tmp";
  fs::path dir = fs::path(base) / (tag + "." + std::to_string(getpid()) + "." +
                                   std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  (void)cleanerInstalled;
  (::testing::UnitTest::GetInstance()->current_test_info() ? testDirs : suiteDirs)
      .push_back(dir.string());
  return dir.string();
}

size_t TempDirsMade() { return testDirs.size(); }

void RemoveTempDirsFrom(size_t first) {
  if (first >= testDirs.size()) return;
  std::vector<std::string> later(testDirs.begin() + std::ptrdiff_t(first), testDirs.end());
  testDirs.resize(first);
  RemoveDirs(later, false);
}

}  // namespace testutil
