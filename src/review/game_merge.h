// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joining the copies of one game into the game that is kept: the kept
// copy's header with what the others add to it (review/header_merge.h),
// and the move text of the copy with the most annotation.

#include <string>
#include <vector>

#include "gametext/game_table.h"
#include "review/header_merge.h"

namespace quillon {

// Why the copies of a group are not joined.
enum class MergeRefusal {
  kNone,
  kMovesDiffer,    // the copies do not agree in their moves
  kHeaderNotTags,  // a copy's header is not made of tag pairs
  kNoMoves,        // the copies have no moves: nothing shows they are one game
};

struct GameMerge {
  MergeRefusal refusal = MergeRefusal::kNone;
  int refused_copy = 0;  // the copy whose header is not made of tag pairs
  int kept = 0;          // 1-based copy whose header is kept
  int move_source = 0;   // 1-based copy whose move text is kept
  HeaderMergeResult header;
  GameEntry game;  // the joined game, when not refused

  // True when the joined game differs from the kept copy.
  bool Changes() const {
    return refusal == MergeRefusal::kNone && (move_source != kept || !header.taken.empty());
  }
};

// Joins `copies` (a group's games in its order) into copy `kept` (1-based).
// Lines before move 1 that are not tag pairs but only comments travel with
// the move text; any other such line refuses the join. The joined game ends
// in the kept copy's result word, so it agrees with its header. Without
// `with_game` the join is only planned: `game` stays empty. With
// `cut_short` (--contained), a copy whose moves are the start of the kept
// copy's gives its tags as any copy does, but never its moves.
GameMerge MergeGameCopies(const std::vector<const GameEntry*>& copies, int kept,
                          bool with_game = true, bool cut_short = false);

}  // namespace quillon
