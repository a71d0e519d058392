// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Games cut short: a copy saved before the game ended, a feed that added a
// move after publishing, a file that stopped at move 40. Under macro A with
// the moves alone as key 1, such a copy's key is the start of the longer
// game's key, and it joins that game's group.

#include <string>
#include <vector>

#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

// Shorter games say too little to be told from an opening line.
constexpr int kContainedMinPlies = 20;

// The plies of a moves-only key: its blank-separated words ("12.Nf3" is
// one ply). 0 for an absent key.
int PliesOfMoves(const KeyString& moves);

// What a copy `short_by` plies short lacks, as the group listing and the
// report say it: "1 ply short of the longest copy".
std::string PliesShortText(int short_by);

// True when `longer` goes on where `shorter` ends: `shorter` is its start,
// letters a to z compared without case as the sort does, and a blank
// follows it there, so a move is never cut in the middle ("12.Nf3" is not
// the start of "12.Nf3+ Kh8"). Equal keys are not one the start of the other.
bool IsStartOfMoves(const KeyString& shorter, const KeyString& longer);

// True when the key table's first key is the whole move text, the one key
// in which a game cut short is the start of its complete copy.
bool KeysTheWholeMoveText(const SortKeyTable& table);

// For a table sorted under macro A (key 1 the moves alone, keys 2 and 3
// White and Black): for every sorted position, the first sorted position of
// the run of equal move texts its game joins, or 0. A game joins when its
// moves are the start of the other's, it has at least kContainedMinPlies
// plies, and both have White and Black with the same surnames
// (ComparableSurname, both present); of several such longer games it joins
// the one that extends it by the fewest plies (the first in sorted order
// among equals). A run of equal move texts joins as a whole: where its
// copies would join different games, the nearest such game wins. Follows
// joins on: a game that joins a game that joins a third points at the third.
// One pass over the table; an inverted order is read backwards.
std::vector<int> ContainingPositions(const SortKeyTable& table, const IndexTable& index);

// Moves every game that ContainingPositions joins to another right before
// that game's run, in the order they stood, and numbers the groups again as
// MarkDuplicates does: the runs of equal move texts with the games that
// joined them, 1, 2, 3 ... in sorted order. Returns the number of groups.
// A table whose key 1 is not the whole move text only gets its groups
// numbered.
int JoinContainedCopies(const SortKeyTable& table, IndexTable& index);

}  // namespace quillon
