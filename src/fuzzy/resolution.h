// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogue that resolves the duplicate groups of every run that is not a
// full-duplicate run: each group is shown and the user keeps all, some or
// none of its games, sets it aside for the resolve file, or lets an
// installed rule decide in auto mode.

#include <cstdint>
#include <random>

#include "fuzzy/session.h"
#include "platform/console.h"
#include "report/run_report.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

// Handles every group of the sorted index table in order and records the
// decisions as disposition marks (1 resolve file, 2 deleted; kept games keep
// 0). Macro numbers 2 to 4 get the full presentation and the rules; others
// the plain one. The installed rule in `settings` may change. A "q" reply
// ends the program.
// Each group's deciding reply (or rule) goes into `report` when it is not
// null.
void ResolveGroups(Console& console, IndexTable& index, int game_count, const SortKeyTable& keys,
                   const RunOptions& options, RunRec& settings, std::mt19937& random,
                   RunReport* report = nullptr);

// The help menu of the dialogue; returns when the user leaves it.
void HelpTopics(FuzzySession& session);

}  // namespace quillon
