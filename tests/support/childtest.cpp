/*
 * Runs a test body in a child process through a death test. InChild sends every check result the
 * body records to a fake reporter. ExitWithResults then prints the failed ones to standard error
 * and exits 1, or exits 0 and removes the temporary directories made since entry.
 * FatalStatementReturned ends a child whose statement should have ended the program, with status
 * 99 instead of the 5 that EXPECT_FATAL expects.
 */
#include "tests/support/childtest.h"

#include <gtest/gtest-spi.h>

#include <cstdio>

#include "tests/support/testutil.h"

namespace testutil {

namespace {

// Prints the failures recorded in the child on standard error, which the
// death test shows when the child does not exit with status 0.
[[noreturn]] void ExitWithResults(const ::testing::TestPartResultArray &results, size_t dirs) {
  int failed = 0;
  for (int i = 0; i < results.size(); i++) {
    const ::testing::TestPartResult &r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    failed++;
    fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
            r.message());
  }
  // _exit below does not flush stdio buffers, so the messages must be flushed here or they would
  // be lost.
  fflush(stderr);
  if (!failed) RemoveTempDirsFrom(dirs);
  _exit(failed ? 1 : 0);
}

}  // namespace

void InChild(const std::function<void()> &body) {
  EXPECT_EXIT(
      {
        setenv("VEK2_VIDEO", "headless", 0);
        const size_t dirs = TempDirsMade();
        ::testing::TestPartResultArray results;
        {
          ::testing::ScopedFakeTestPartResultReporter reporter(
              ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
          body();
        }
        ExitWithResults(results, dirs);
      },
      ::testing::ExitedWithCode(0), "");
}

void FatalStatementReturned(const char *statement) {
  fprintf(stderr, "the statement returned without a fatal error: %s\n", statement);
  fflush(stderr);
  _exit(99);
}

}  // namespace testutil
