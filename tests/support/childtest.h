// Running checks in a child process: for code that ends the program (fatal
// errors) and for state that a process can set up only once (the choice of
// video driver).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace testutil {

// Runs body in a child process and expects it to return with every check in
// it holding. The child's failed EXPECT_* and ASSERT_* are reported by the
// parent with their file, line and message. The child runs with the headless
// video back end unless body chooses otherwise.
void InChild(const std::function<void()> &body);

// Reports in the child that the statement under EXPECT_FATAL returned.
[[noreturn]] void FatalStatementReturned(const char *statement);

}  // namespace testutil

// Expects the statement to end the program through ProgError with exit status
// 5 and a message matching the regular expression. ProgError writes to
// standard output, which the child sends to standard error where death tests
// look; a statement that returns instead is reported as such.
#define EXPECT_FATAL(statement, regex)                                  \
  EXPECT_EXIT(                                                          \
      {                                                                 \
        setenv("VEK2_VIDEO", "headless", 0);                            \
        dup2(2, 1);                                                     \
        statement;                                                      \
        ::testutil::FatalStatementReturned(#statement);                 \
      },                                                                \
      ::testing::ExitedWithCode(5), regex)
