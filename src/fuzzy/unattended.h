// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resolution of the duplicate groups without a dialogue: the choices a
// person makes by installing a rule and letting it decide.

#include <functional>
#include <random>
#include <string>

#include "platform/console.h"
#include "report/run_report.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

// Listens for the games whose moves the bars could not replay: each goes,
// once, into its game record's notes in `report` (when not null) and, when
// `console` is unattended, as one line " Game <n> (<White> - <Black>):
// <note>" on its message channel.
std::function<void(const IndexRec&, const std::string&)> GameNotes(Console& console,
                                                                   RunReport* report);

// Decides every group of the sorted index table as the dialogue does when
// the user installs rule `rule` (1 to 4) with "o" at the first set, starts
// auto mode with "a" and answers Enter where the rule cannot decide (an
// interrupt) and "a" again at the next set: the sets the rule decides keep
// its calculated choice, the others keep every game. With `rule` 0, and in
// runs with typed keys, every game is kept. The sets are presented to
// `console` (an unattended run mutes it); the rule is installed in
// `settings`. Fills each group's reason into `report` when it is not null.
void ResolveGroupsUnattended(Console& console, IndexTable& index, int game_count,
                             const SortKeyTable& keys, const RunOptions& options, RunRec& settings,
                             std::mt19937& random, int rule, RunReport* report);

}  // namespace quillon
