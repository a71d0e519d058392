// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two settings dialogues of the header scoring: the rule table, where the
// points of the nine selection rule items are changed (always rebalanced to
// a sum of 1000), and the allowable date variation.

#include <functional>
#include <string>

#include "platform/console.h"
#include "settings/run_rec.h"

namespace quillon {

// Writes the rule table with the current points.
void ShowRuleTable(Console& console, const RunRec& settings);

// The rule dialogue; ends on an empty reply, then calls save_settings (which
// must compact and write the settings file). "0" quits the program, "d"
// restores the default settings (also the date variation, the resolve file
// name and the run counter).
void EditSelectionRules(Console& console, RunRec& settings,
                        const std::function<void(RunRec&)>& save_settings);

// Applies one reply naming an item (and maybe its points): the other items
// are rescaled so the nine add up to 1000. A wrong reply beeps, shows the
// help and changes nothing; so does a change that would rescale an item
// beyond the 16-bit range.
void SetRulePoints(Console& console, const std::string& reply, RunRec& settings);

// Asks for the allowable date variation in years (empty means 0); nothing is
// saved here.
void EditDateVariation(Console& console, RunRec& settings);

}  // namespace quillon
