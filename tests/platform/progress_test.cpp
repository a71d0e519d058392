// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quillon {
namespace {

using std::chrono::milliseconds;

// The time the meters under test see; each test sets it.
Progress::Clock::time_point fake_now{};
// The meters take this function as their clock, so a test moves time by changing fake_now instead
// of sleeping.
Progress::Clock::time_point FakeNow() { return fake_now; }

struct ProgressTest : ::testing::Test {
  ProgressTest() {
    // fake_now outlives a test, so it is set back here; otherwise a test would start at the time
    // the one before it had reached.
    fake_now = Progress::Clock::time_point{};
    console.SetShowsProgress(true);
  }
  void Pass(int ms) { fake_now += milliseconds(ms); }

  ScriptedConsole console;
};

TEST_F(ProgressTest, AStepShowsItsLineOnlyAfterASecondAndClearsIt) {
  Progress progress(console, &FakeNow);
  progress.Start(" Sorting", 100000);
  progress.Tick(1000);
  Pass(900);
  progress.Tick(2000);
  EXPECT_TRUE(console.progress_lines().empty());
  // The clock now stands 1100 ms after Start, past the one second, so the next tick is the first
  // to write: 3000 of 100000, or 3%.
  Pass(200);
  progress.Tick(3000);
  // Within a tenth of a second the line is not written again.
  Pass(50);
  progress.Tick(4000);
  Pass(60);
  // 110 ms have gone by since the last written line, so this count is shown, while 4000, ticked
  // after 50 ms, is missing from the expected lines.
  progress.Tick(50000);
  progress.Finish();
  const std::vector<std::string> expected = {" Sorting: 3000 of 100000 games (3%)",
                                             " Sorting: 50000 of 100000 games (50%)", ""};
  EXPECT_EQ(console.progress_lines(), expected);
  EXPECT_EQ(console.transcript(), "");
}

TEST_F(ProgressTest, AQuickStepOrAPipedRunShowsNothing) {
  {
    Progress progress(console, &FakeNow);
    progress.Start(" Building indexes", 10);
    for (int i = 1; i <= 10; ++i) progress.Tick(static_cast<std::uint64_t>(i));
  }
  // This console has not been given SetShowsProgress(true), so even 5 seconds bring no line.
  ScriptedConsole piped;
  {
    Progress progress(piped, &FakeNow);
    progress.Start(" Building indexes", 10);
    Pass(5000);
    for (int i = 1; i <= 10; ++i) progress.Tick(static_cast<std::uint64_t>(i));
  }
  // A meter built without a console must still accept the same calls.
  Progress silent;
  silent.Start(" Sorting", 10);
  silent.Tick(10);
  EXPECT_TRUE(console.progress_lines().empty());
  EXPECT_TRUE(piped.progress_lines().empty());
}

TEST_F(ProgressTest, ANewStepClearsTheLineOfTheOneBefore) {
  Progress progress(console, &FakeNow);
  progress.Start(" Reading games", 50'000'000, Progress::Unit::kBytes);
  Pass(1500);
  progress.Tick(25'000'000);
  progress.Start(" Sorting", 0);
  const std::vector<std::string> expected = {" Reading games: 25 of 50 MB (50%)", ""};
  EXPECT_EQ(console.progress_lines(), expected);
}

TEST(ProgressLineTest, WithoutATotalOnlyTheCountIsShown) {
  // A total of 0 leaves out both "of" and the percentage; 3,400,000 bytes show as 3 MB.
  EXPECT_EQ(Progress::Line(" Reading games", 3'400'000, 0, Progress::Unit::kBytes),
            " Reading games: 3 MB");
  EXPECT_EQ(Progress::Line(" Sorting", 12, 0, Progress::Unit::kGames), " Sorting: 12 games");
  EXPECT_EQ(Progress::Line(" Sorting", 7, 7, Progress::Unit::kGames),
            " Sorting: 7 of 7 games (100%)");
}

}  // namespace
}  // namespace quillon
