// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four rules that propose which game of a fuzzy set to keep, and the
// tests that make a set too doubtful for an automatic decision.

#include <bitset>
#include <cstdint>
#include <random>

#include "fuzzy/auto_mode.h"
#include "platform/console.h"
#include "settings/run_rec.h"

namespace quillon {

// Positions 1..9 of the current set; bit 0 is unused.
using CandidateSet = std::bitset<kRuleSetLimit + 1>;

// Every position from 1 to the record's set size.
CandidateSet AllPositions(const AutoModeRec& record);

// Computes the calculated choice for the set just presented (`set_size` games) with
// the installed rule and runs the countdown: an interrupt beeps, ends auto
// mode and leaves no choice. Stops the run for a set_size below 2 ("TEMP *** 2359") or an
// unknown rule ("TEMP 5127").
void EvaluateSet(Console& console, AutoModeRec& record, int set_size, const RunRec& settings,
                 std::mt19937& random);

// True when the set must be decided by the user: players' initials or the
// results differ (and, from level 1, the years beyond the date variation;
// at level 2, neighbours both end in long conflict stretches).
bool InterruptTest(const AutoModeRec& record, int level, std::int16_t date_variation);

// The positions holding the greatest ply count (0 when none is above 0).
CandidateSet LongestGames(const AutoModeRec& record);

// Narrows all positions of a set of 3 or more to the 2 whose lengths agree
// best with the others; a set of 2 comes back whole. Stops the run when the
// set size is below 2 ("TEMP 3883").
CandidateSet MajorityFilter(Console& console, const AutoModeRec& record);

// The knock-out winner among at least 2 candidates by header score, years and
// rounds; fewer candidates stop the run ("***TEMP 6273").
int HeaderChoice(Console& console, const AutoModeRec& record, const CandidateSet& candidates,
                 const RunRec& settings);

// The header quality of set member `game` measured against `other_game` with the item
// scorers of the full-duplicate review (players at half weight, site full).
int HeaderScore(const AutoModeRec& record, int game, int other_game, const RunRec& settings);

}  // namespace quillon
