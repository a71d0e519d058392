// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "fuzzy/rule_fixture.h"
#include "fuzzy/rules.h"
#include "review/scoring.h"
#include "support/stderr_console.h"

namespace quillon {
namespace {

using testing::GameFacts;
using testing::MakePlies;
using testing::MakeSet;

// Checks EvaluateSet, which takes a record of similar games and either works out which position to
// keep or interrupts and leaves the choice to the user. Table tests build a record with MakePlies
// or MakeSet, pass it through Evaluate and compare the Outcome: the choice, the bell, auto mode
// and the countdown. The random test calls EvaluateSet directly so that one generator runs on
// through many draws, and the death tests call the rules with input that must end the program.
RunRec DefaultSettings() {
  RunRec settings;
  for (int i = 0; i < kRuleItems; ++i) {
    settings.points[static_cast<std::size_t>(i)] = kDefaultRulePoints[i];
  }
  return settings;
}

// Evaluate works on its own copy of the record, so these values are the only way a test sees what
// EvaluateSet changed.
struct Outcome {
  char choice;
  bool beeped;
  bool auto_active;
  int iterations_left;
};

// Runs one evaluation with a new console, new settings and a new generator, so no case depends on
// the one before it. The record comes in by value, which lets the case tables stay const.
Outcome Evaluate(AutoModeRec record, int n, int iterations_left = 0, int date_variation = 0) {
  ScriptedConsole console;
  RunRec settings = DefaultSettings();
  settings.date_variation = static_cast<std::int16_t>(date_variation);
  std::mt19937 random(1);
  // Auto mode is switched on before the call, so a false value afterwards can only come from
  // EvaluateSet.
  record.auto_active = true;
  record.iterations_left = static_cast<std::int16_t>(iterations_left);
  EvaluateSet(console, record, n, settings, random);
  // The bell character in the transcript is the sign of an interrupt.
  return {record.calculated_choice, console.transcript().find('\a') != std::string::npos,
          record.auto_active, record.iterations_left};
}

// The defaults make two plain Facts(80) equal in every header field, so a case spells out only
// what differs. Year 0 and round 0 stand for a missing value.
GameFacts Facts(int plies, std::string white = "Kasparov G", int year = 1985, int round = 0) {
  GameFacts g;
  g.ply_count = plies;
  g.white = std::move(white);
  g.year = year;
  g.round = round;
  return g;
}

// Headers are identical unless a case says otherwise, so every scored item
// splits evenly and only years, rounds and the challenger rule decide.
TEST(EvaluateSetTest, RulesOnEqualHeaders) {
  // The choice is a digit character, so '2' means position 2. Plain 0 means no choice was left,
  // and 'r' is a marker for the random rule that the loop treats separately.
  struct Case {
    const char* what;
    AutoModeRec record;
    int n;
    char choice;
    bool interrupt;
  };
  // Positions count from 1 and the later game is the challenger. With 80, 80 and 61 plies,
  // positions 1 and 2 tie for longest and '2' wins; with 81, 83, 60 and 84 the single longest is
  // position 4.
  const Case cases[] = {
      {"longest: 80 80 61, the tie goes to the challenger",
       MakePlies({80, 80, 61}, kLongestGameRule), 3, '2', false},
      {"longest: one longest game decides", MakePlies({81, 83, 60, 84}, kLongestGameRule), 4, '4',
       false},
      {"header: a set of two goes to the challenger", MakePlies({50, 90}, kHeaderRule), 2, '2',
       false},
      {"header: the knock-out carries the last challenger", MakePlies({50, 90, 70}, kHeaderRule), 3,
       '3', false},
      {"combination: 81 83 60 84 leaves 2 and 4", MakePlies({81, 83, 60, 84}, kCombinationRule), 4,
       '4', false},
      {"combination: a set of two", MakePlies({81, 60}, kCombinationRule), 2, '2', false},
      {"header: a missing year loses",
       MakeSet({Facts(80), Facts(80, "Kasparov G", 0)}, kHeaderRule), 2, '1', false},
      {"header: both years missing cost both the same",
       MakeSet({Facts(80, "Kasparov G", 0), Facts(80, "Kasparov G", 0)}, kHeaderRule), 2, '2',
       false},
      {"header: a known round beats a missing one",
       MakeSet({Facts(80, "Kasparov G", 1985, 3), Facts(80)}, kHeaderRule), 2, '1', false},
      {"header: the lower round wins",
       MakeSet({Facts(80, "Kasparov G", 1985, 5), Facts(80, "Kasparov G", 1985, 3)}, kHeaderRule),
       2, '2', false},
      {"header: initials K and C interrupt",
       MakeSet({Facts(80), Facts(80, "Carlsen M")}, kHeaderRule), 2, 0, true},
      {"header: a computer player does not",
       MakeSet({Facts(80), Facts(80, "Comp Fritz")}, kHeaderRule), 2, '2', false},
      {"header: years one apart interrupt",
       MakeSet({Facts(80), Facts(80, "Kasparov G", 1986)}, kHeaderRule), 2, 0, true},
      {"longest: years one apart do not",
       MakeSet({Facts(80), Facts(70, "Kasparov G", 1986)}, kLongestGameRule), 2, '1', false},
      {"longest: different players interrupt",
       MakeSet({Facts(80), Facts(70, "Carlsen M")}, kLongestGameRule), 2, 0, true},
      {"combination: long conflicting endings interrupt",
       [] {
         // MakePlies sets only lengths and the rule, so the conflict counts are filled in
         // afterwards. Both games need a long conflicting ending here, 12 and 10.
         AutoModeRec r = MakePlies({80, 80}, kCombinationRule);
         r.entry(1).trailing_conflicts = 12;
         r.entry(2).trailing_conflicts = 10;
         return r;
       }(),
       2, 0, true},
      {"random: different players never interrupt",
       MakeSet({Facts(80), Facts(70, "Carlsen M")}, kRandomRule), 2, 'r', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Evaluate(c.record, c.n);
    // Either position passes, so the test does not depend on which number the generator yields
    // first.
    if (c.choice == 'r') {
      EXPECT_TRUE(o.choice == '1' || o.choice == '2');
    } else {
      EXPECT_EQ(o.choice, c.choice);
    }
    EXPECT_EQ(o.beeped, c.interrupt);
    // An interrupt always ends auto mode; without one and without a
    // countdown auto mode goes on.
    EXPECT_EQ(o.auto_active, !c.interrupt);
  }
}

// The record holds nine games but the call asks for 12, so the test also proves that the set size
// is cut to 9 and that no draw goes past it.
TEST(EvaluateSetTest, RandomCoversEveryPositionAndOnlyThose) {
  std::mt19937 random(42);
  ScriptedConsole console;
  RunRec settings = DefaultSettings();
  AutoModeRec record = MakePlies({80, 80, 80, 80, 80, 80, 80, 80, 80}, kRandomRule);
  // Ten slots let positions 1 to 9 index the array directly; slot 0 is not used.
  std::array<int, 10> seen{};
  for (int i = 0; i < 500; ++i) {
    EvaluateSet(console, record, 12, settings, random);
    // These stop the test at once because the choice becomes an array index below: '7' - '0' gives
    // slot 7, while a cleared choice would index far outside the array.
    ASSERT_GE(record.calculated_choice, '1');
    ASSERT_LE(record.calculated_choice, '9');
    ++seen[static_cast<std::size_t>(record.calculated_choice - '0')];
  }
  EXPECT_EQ(record.set_size, 9);
  for (int p = 1; p <= 9; ++p) EXPECT_GT(seen[static_cast<std::size_t>(p)], 0) << p;
}

// Uses the longest game rule with 80 against 70 plies, so position 1 wins unless the names differ.
// A count of 0 means no countdown, not a finished one: 3 goes to 2 with auto mode still on, while
// 1 goes to 0 and ends it.
TEST(EvaluateSetTest, Countdown) {
  struct Case {
    const char* what;
    // The list does not own its games. Their array lives as long as the case table because Case is
    // an aggregate; a constructor taking the list would end that lifetime early.
    std::initializer_list<GameFacts> games;
    int iterations_before;
    char choice;
    bool auto_after;
    int iterations_after;
  };
  const Case cases[] = {
      {"no countdown", {Facts(80), Facts(70)}, 0, '1', true, 0},
      {"counting down", {Facts(80), Facts(70)}, 3, '1', true, 2},
      {"the last set keeps its choice", {Facts(80), Facts(70)}, 1, '1', false, 0},
      {"an interrupt ends a countdown and clears the choice",
       {Facts(80), Facts(70, "Carlsen M")},
       5,
       0,
       false,
       0},
      {"an interrupt without a countdown", {Facts(80), Facts(70, "Carlsen M")}, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Evaluate(MakeSet(c.games, kLongestGameRule), 2, c.iterations_before);
    EXPECT_EQ(o.choice, c.choice);
    EXPECT_EQ(o.auto_active, c.auto_after);
    EXPECT_EQ(o.iterations_left, c.iterations_after);
  }
}

// EXPECT_EXIT runs each block in a child process and matches what it wrote to stderr, so these
// blocks need StderrConsole instead of the scripted one.
TEST(EvaluateSetDeathTest, InternalStops) {
  RunRec settings = DefaultSettings();
  std::mt19937 random(1);
  // The record holds two games, but the count passed is 1, which is too few to compare.
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        AutoModeRec record = MakePlies({80, 80}, kHeaderRule);
        EvaluateSet(console, record, 1, settings, random);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: TEMP \\*\\*\\* 2359");
  // The count is valid here, so it is the rule number 5 that stops the program.
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        AutoModeRec record = MakePlies({80, 80}, 5);
        EvaluateSet(console, record, 2, settings, random);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: TEMP 5127");
  // HeaderChoice is called directly because EvaluateSet already stops on a count of 1, as the
  // first block shows. Here the record is complete and only the candidate set is too small.
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        AutoModeRec record = MakePlies({80, 80}, kHeaderRule);
        CandidateSet one;
        one.set(1);
        HeaderChoice(console, record, one, settings);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: \\*\\*\\*TEMP 6273");
}

}  // namespace
}  // namespace quillon
