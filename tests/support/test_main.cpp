// SPDX-License-Identifier: GPL-3.0-or-later
// Test main: runs every test, and fails a test that ends the process by
// itself. The program's stops (a quit, the end of scripted replies) call
// exit(0); without this check ctest would count such a cut-short test as
// passed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void FailTestThatExited() {
  // A death test's child exits on purpose; its parent checks how.
  if (testing::internal::InDeathTestChild()) return;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return;
  std::fprintf(stderr, "\n%s.%s ended the process before it finished\n", test->test_suite_name(),
               test->name());
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::atexit(FailTestThatExited);
  return RUN_ALL_TESTS();
}
