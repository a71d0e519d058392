// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --merge on the review page: which groups are joined, what the group
// listing says of a join, and the joined games put in place of the kept
// copies when the review ends.

#include <string>
#include <vector>

#include "review/game_merge.h"
#include "review/page_records.h"

namespace quillon {

// True when the run joins copies and the group keeps exactly the copy the
// review preselected, outside the resolve file: choosing another copy, or
// more than one, turns the join off.
bool MergeIsOn(const ReviewContext& context, const GroupSlot& slot);

// The join of the group's copies into its preselected copy, on the texts as
// they stand now (edits made in the group dialogue included); the joined
// game itself only `with_game`.
GameMerge MergeOfSlot(const ReviewContext& context, const GroupSlot& slot, bool with_game = true);

// True when the group is joined and the joined game differs from the copy
// kept: the page marks that copy so.
bool MergeChangesSlot(const ReviewContext& context, const GroupSlot& slot);

// The lines the group listing ends with under --merge: one per tag taken,
// where the moves come from, each value left alone (once, with every copy
// that holds it), or why the group is not joined. Empty when there is
// nothing to say.
std::vector<std::string> MergeListing(const ReviewContext& context, const GroupSlot& slot);

// A join made when the review ended.
struct JoinedGame {
  int kept_game = 0;                   // game number of the copy kept, which now holds the join
  int move_source_game = 0;            // game number of the copy whose moves it has
  std::vector<int> copy_games;         // game number of each copy, by copy number from 1
  std::vector<TagTaken> taken;         // copies by copy number
  std::vector<TagConflict> conflicts;  // copies by copy number
  std::vector<int> left_out;           // game numbers of copies of other players or start
};

// Puts the joined game in place of the kept copy of every joined group of
// the pages laid out (the text as read kept for the report), records each
// join in context.report when there is one, and returns the joins that
// changed a game.
std::vector<JoinedGame> ApplyMerges(ReviewContext& context, const PageReviewState& state);

}  // namespace quillon
