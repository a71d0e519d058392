// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "dialogue/fatal.h"
#include "fuzzy/rules.h"
#include "review/scoring.h"

namespace quillon {
namespace {

// A game without a year is nearly always the worse copy.
constexpr int kBothYearsMissing = 260;
// Taken only from the game without a year, when its opponent has one.
constexpr int kOwnYearMissing = 520;
// A game that knows its round (or the earlier round) is preferred a little.
constexpr int kRoundBonus = 20;

}  // namespace

// The score of `game` measured against `other_game`. It belongs to this pairing and direction, so
// HeaderChoice calls it twice with the roles swapped.
int HeaderScore(const AutoModeRec& record, int game, int other_game, const RunRec& settings) {
  const RuleSetEntry& own = record.entry(game);
  const RuleSetEntry& other = record.entry(other_game);
  const auto points = [&settings](int item) {
    // Items count from 1 and the array from 0, so item 1 reads points[0].
    return static_cast<double>(settings.points[static_cast<std::size_t>(item - 1)]);
  };
  double score = 0.0;

  std::string this_text = own.white;
  std::string other_text = other.white;
  // White and Black each get half the item's points: a setting of 5 passes 2.5 for each name. The
  // sum stays a double until the end, so such halves are not rounded one by one.
  ScorePlayerNames(this_text, other_text, points(1) / 2.0, score);
  ScoreLastnameInitial(this_text, other_text, points(2) / 2.0, score);
  this_text = own.black;
  other_text = other.black;
  ScorePlayerNames(this_text, other_text, points(1) / 2.0, score);
  ScoreLastnameInitial(this_text, other_text, points(2) / 2.0, score);

  ScoreSiteEventLength(own.site, other.site, points(3), score);
  ScoreSiteEventLimit(own.site, other.site, points(4), score);
  ScoreSiteEventContents(own.site, other.site, points(5), score);
  ScoreSiteEventStart(own.site, other.site, points(6), score);
  ScoreInformRef(own.site, other.site, points(7), score);
  return static_cast<int>(std::lround(score));
}

// A knockout in ascending position: the first candidate holds the place until a later one scores
// at least as much. Beaten candidates are not compared again.
int HeaderChoice(Console& console, const AutoModeRec& record, const CandidateSet& candidates,
                 const RunRec& settings) {
  if (candidates.count() < 2) Terminate(console, "***TEMP 6273");
  int winner = 0;
  for (int y = 1; y <= kRuleSetLimit; ++y) {
    if (!candidates.test(static_cast<std::size_t>(y))) continue;
    if (winner == 0) {
      winner = y;
      continue;
    }
    const int x = winner;
    int sx = HeaderScore(record, x, y, settings);
    int sy = HeaderScore(record, y, x, settings);
    const RuleSetEntry& ex = record.entry(x);
    const RuleSetEntry& ey = record.entry(y);
    // Both lose the same amount, so the duel is still decided by the other points.
    if (ex.year == 0 && ey.year == 0) {
      sx -= kBothYearsMissing;
      sy -= kBothYearsMissing;
    } else if (ex.year == 0) {
      sx -= kOwnYearMissing;
    } else if (ey.year == 0) {
      sy -= kOwnYearMissing;
    }
    if (ex.round != ey.round) {
      // Round 0 means missing, which includes text that is not all digits, such as "3.1". Rounds 0
      // and 5 favour the game with 5; rounds 3 and 5 favour the game with 3.
      if (ex.round == 0 || ey.round == 0) {
        (ex.round != 0 ? sx : sy) += kRoundBonus;
      } else {
        (ex.round < ey.round ? sx : sy) += kRoundBonus;
      }
    }
    // Equal scores go to the challenger.
    if (sy >= sx) winner = y;
  }
  return winner;
}

}  // namespace quillon
