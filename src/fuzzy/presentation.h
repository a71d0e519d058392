// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one duplicate group before the dialogue asks what to keep: a fuzzy
// set in full (game lines, move excerpts where neighbours part, comparison
// bars), or, in runs with typed sort keys, each game's key strings.

#include <string>

#include "fuzzy/session.h"
#include "sorting/index_record.h"

namespace quillon {

// Presents group `group` starting at index place `place` (moved past the
// group) with its bars, and has an installed rule evaluate it. Returns the
// number of games in the group.
int PresentFuzzySet(FuzzySession& session, int group, int& place);

// The plain form for typed-key runs: " Dup #" and the key strings of each
// game; a long run beeps once when input is wanted. Returns the group size.
int PresentGroup(FuzzySession& session, int group, int& place);

}  // namespace quillon
