// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces a fuzzy set is shown with: one summary line per game and short
// excerpts of the move text where neighbouring games part.

#include <string>

#include "fuzzy/auto_mode.h"
#include "sorting/index_record.h"

namespace quillon {

// The summary line of a game at `position` in its set, without the leading
// blank and line end ("#2 Smith J-Jones K, 1995 1-0 (3) London"). With
// `entry` given, the names, year, result code, round and site the rules read
// are stored in it.
std::string GameLine(const IndexRec& record, int position, RuleSetEntry* entry);

// GameLine appended to `line`, so a caller can reuse one buffer.
void AppendGameLine(std::string& line, const IndexRec& record, int position, RuleSetEntry* entry);

// The up to 12 words of the first 75 characters of the game's move text
// from move number `move_number` on; empty when it is 0 or less or the move
// number is not in the text.
std::string NotationExcerpt(const IndexRec& record, int move_number);

}  // namespace quillon
