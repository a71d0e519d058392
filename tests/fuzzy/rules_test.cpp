// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "fuzzy/rule_fixture.h"
#include "support/stderr_console.h"

namespace quillon {
namespace {

using testing::GameFacts;
using testing::MakePlies;
using testing::MakeSet;

// Checks InterruptTest, LongestGames and MajorityFilter on small sets built by the fixture. The
// With helpers each change one field of a default game, so a set conflicts only where a case wants
// it to. Positions turns the CandidateSet of the two selecting functions into a list that can be
// compared with the expected positions.
std::vector<int> Positions(const CandidateSet& set) {
  std::vector<int> out;
  // Starts at 1 like the entries of the record. The upward scan gives ascending order, which the
  // comparison with the expected lists depends on.
  for (int p = 1; p <= kRuleSetLimit; ++p) {
    if (set.test(static_cast<std::size_t>(p))) out.push_back(p);
  }
  return out;
}

GameFacts WithWhite(std::string white) {
  GameFacts g;
  g.white = std::move(white);
  return g;
}
GameFacts WithBlack(std::string black) {
  GameFacts g;
  g.black = std::move(black);
  return g;
}
// A year of 0 makes a game without a known year.
GameFacts WithYear(int year) {
  GameFacts g;
  g.year = year;
  return g;
}
GameFacts WithResult(int code) {
  GameFacts g;
  g.result_code = code;
  return g;
}
GameFacts WithTrailing(int marks) {
  GameFacts g;
  g.trailing_conflicts = marks;
  return g;
}

TEST(InterruptTestTest, CasesByLevel) {
  struct Case {
    const char* what;
    AutoModeRec record;
    int date_variation;
    // The expected answers for one record at the three levels. In these cases a conflict of names
    // or results shows at every level, one of years from level 1 on, and long trailing conflicts
    // only at level 2.
    bool level0, level1, level2;
  };
  // The default years are 1985, so WithYear(1986) gives a difference of 1: more than a variation
  // of 0 allows, but within a variation of 1. The computer cases show that one such player, in
  // whichever game or colour, switches off the name comparison for the whole set but not the
  // result comparison.
  const Case cases[] = {
      {"same players, result and year", MakeSet({{}, {}, {}}), 0, false, false, false},
      {"White initials K and C", MakeSet({{}, WithWhite("Carlsen M")}), 0, true, true, true},
      {"Black initials differ in the third game", MakeSet({{}, {}, WithBlack("Anand V")}), 0, true,
       true, true},
      {"initials compared without case", MakeSet({{}, WithWhite("kasparov")}), 0, false, false,
       false},
      {"a computer player skips the name test", MakeSet({{}, WithWhite("Comp Fritz")}), 0, false,
       false, false},
      {"a computer player anywhere in the set",
       MakeSet({WithBlack("Carlsen M"), {}, WithWhite("Deep Junior COMP")}), 0, false, false,
       false},
      {"an empty name matches only an empty name", MakeSet({{}, WithWhite("")}), 0, true, true,
       true},
      {"two empty names match", MakeSet({WithWhite(""), WithWhite("")}), 0, false, false, false},
      {"results differ", MakeSet({{}, WithResult(1)}), 0, true, true, true},
      {"results differ even for a computer game", MakeSet({WithWhite("Comp X"), WithResult(3)}), 0,
       true, true, true},
      {"years one apart, variation 0", MakeSet({{}, WithYear(1986)}), 0, false, true, true},
      {"years one apart, variation 1", MakeSet({{}, WithYear(1986)}), 1, false, false, false},
      {"a missing year never conflicts", MakeSet({{}, WithYear(0)}), 0, false, false, false},
      {"neighbours both ending in 10 conflict marks",
       MakeSet({{}, WithTrailing(10), WithTrailing(12)}), 0, false, false, true},
      {"10 and 9 conflict marks", MakeSet({WithTrailing(10), WithTrailing(9)}), 0, false, false,
       false},
      {"long conflicts not side by side", MakeSet({WithTrailing(10), {}, WithTrailing(10)}), 0,
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed EXPECT does not end the test, so one run reports all three levels of every case.
    EXPECT_EQ(InterruptTest(c.record, 0, static_cast<std::int16_t>(c.date_variation)), c.level0);
    EXPECT_EQ(InterruptTest(c.record, 1, static_cast<std::int16_t>(c.date_variation)), c.level1);
    EXPECT_EQ(InterruptTest(c.record, 2, static_cast<std::int16_t>(c.date_variation)), c.level2);
  }
}

TEST(InterruptTestTest, OnlyTheSetSizeCounts) {
  // A stale entry beyond the set from an earlier, larger set is ignored.
  AutoModeRec record = MakeSet({{}, {}, WithWhite("Carlsen M")});
  // Entry 3 keeps its White name. Its initial C against K would make the answer true if the set
  // still counted three games.
  record.set_size = 2;
  EXPECT_FALSE(InterruptTest(record, 1, 0));
}

TEST(LongestGamesTest, Cases) {
  struct Case {
    AutoModeRec record;
    std::vector<int> expected;
  };
  // Only an exact tie for the longest keeps several games: 80, 80, 61 gives positions 1 and 2,
  // while 81, 83, 60, 84 gives 4 alone although 83 is just one ply shorter.
  const Case cases[] = {
      {MakePlies({80, 80, 61}), {1, 2}},
      {MakePlies({81, 83, 60, 84}), {4}},
      {MakePlies({61, 80}), {2}},
      // No game above 0 plies: all tie at 0.
      {MakePlies({0, 0}), {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Positions(LongestGames(c.record)), c.expected);
}

TEST(MajorityFilterTest, Cases) {
  struct Case {
    const char* what;
    AutoModeRec record;
    std::vector<int> expected;
  };
  // A game's support is the number of other games within 4 plies of it, and every case here ends
  // with two positions. For 40, 80, 81, 82, 60 the supports are 0, 2, 2, 2, 0: the games of 40 and
  // 60 plies go, then 80 as the shortest of the rest, which leaves positions 3 and 4.
  const Case cases[] = {
      {"supports 2 2 0 2: the outlier goes, then the shortest",
       MakePlies({81, 83, 60, 84}),
       {2, 4}},
      {"80 80 61: the short game has no support", MakePlies({80, 80, 61}), {1, 2}},
      {"a set of two is returned whole", MakePlies({30, 90}), {1, 2}},
      {"no support anywhere: the shortest goes", MakePlies({70, 60, 80}), {1, 3}},
      {"equal supports and lengths: the lowest position goes", MakePlies({50, 50, 50}), {2, 3}},
      {"equal weakest support: the lowest position goes", MakePlies({40, 80, 81, 82, 60}), {3, 4}},
      {"spread of exactly 4 supports", MakePlies({60, 64, 90}), {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::StderrConsole console;
    EXPECT_EQ(Positions(MajorityFilter(console, c.record)), c.expected);
  }
}

TEST(MajorityFilterDeathTest, SetOfOneStops) {
  // The block runs in a child process that has to exit with code 1, and the pattern is matched
  // against its standard error, so the message must be written there. A normal return from
  // MajorityFilter would fail the test.
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        MajorityFilter(console, MakePlies({80}));
      },
      ::testing::ExitedWithCode(1), "Terminating Error: TEMP 3883");
}

}  // namespace
}  // namespace quillon
