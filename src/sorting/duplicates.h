// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbering the groups of duplicate games that stand together after sorting,
// and, for partial-duplicate runs started with B, C or D, writing where each
// pair's move texts part into both games as an "Error" tag.

#include <cstdint>
#include <string>

#include "gametext/game_table.h"
#include "platform/console.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"
#include "text/internal_error.h"

namespace quillon {

// True when keys 1 to table.dup_key_count of a and b agree: both present and
// equal under CompareKeyStrings, or both absent; but never when every one of
// those keys is absent on both sides. A null record gives false and sets
// `error` to "Nil sort structure".
bool SameDuplicate(const SortKeyTable& table, const IndexRec* a, const IndexRec* b,
                   InternalError& error);

// Walks the sorted index table once and gives every maximal run of duplicate
// neighbours the group number 1, 2, 3 ... in sorted order (others keep 0).
// When table.start_macro_letter is B, C or D, each duplicate pair also gets
// the conflict search: the first record's conflict move number and an
// "Error" tag in both games (game texts in `games` change). Writes " No dups
// found" when there is no group. Returns the number of groups. A null
// reference in the table sets `error` ("Nil sort structure") and ends the
// walk there, with nothing written. A game without moves joins no group
// when a duplicate key reads the move text. With `join_contained`
// (--contained), the games cut short then join the groups of their longer
// copies (JoinContainedCopies), before the count is told.
int MarkDuplicates(Console& console, GameTable& games, const SortKeyTable& table, IndexTable& index,
                   InternalError& error, bool join_contained = false);

// How much of the end of a move text is searched for its last move number.
constexpr std::size_t kMoveNumberTail = 28;

// The number of the last move whose number stands in the last 28 characters
// of `text` (1 to 999), with its digits in `number_text`; 0 (and an empty
// number_text) when there is none.
int LastMoveNumber(const std::string& text, std::string& number_text);

// Inserts, right after the game's Result line (the one matching its result
// code), a line [Error "conflict at move <number_text>"]. Leaves the game as
// it was, silently, when that exact Result line is missing or the text would
// grow too long. True when the tag was added.
bool AddConflictTag(Console& console, GameTable& games, int game_number,
                    const std::string& number_text);

}  // namespace quillon
