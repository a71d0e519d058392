// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building the index records: one per game, holding the game's number and
// one key string per sort key, so sorting and duplicate marking never look
// at the game texts.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "gametext/game_table.h"
#include "platform/progress.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"
#include "text/internal_error.h"

namespace quillon {

// Tag keys see only this much of a game's start, so a tag beyond it is absent.
constexpr int kIndexHeaderLength = 255;
// RAND keys are whole numbers from 0 to this.
constexpr int kRandomKeyLimit = 9999;
// The key work buffer holds any game text plus its terminating zero.
constexpr std::size_t kKeyWorkBufferSize = kGameTextLimit + 1;

// Gives `index` one fresh, zero-filled record per game, in game-number order,
// all made in its pool; the old records and key characters are dropped.
void AllocateIndexTable(IndexTable& index, int game_count);

// Which keys BuildIndexRecords builds: every key, or, for a table whose
// first key seldom ties (LaterKeysWaitForTies), the first key only, the
// others left to the sort for the records that tie on it.
enum class KeyBuilding : std::uint8_t { kEvery, kLaterWhereTied };

// Fills the record of every game in game-number order: game number, group
// number 0, disposition 0 and key strings 1 to the key count (empty =
// absent). Records missing from `index` are created. `work` is the key work
// buffer. With `moves_only`, move-text keys are taken from the moves alone
// (MovesOnlyText); the games stay as they are. A key whose range runs
// backwards (a broken key table) sets `error` ("Logic 6396", "Logic 7386")
// and ends the filling there; anything a game lacks makes the key absent.
// A key's characters of its own are kept in index.key_bytes, so every key
// stays valid while the table holds its records (and the games their texts).
// With kLaterWhereTied, a pooled record's keys after the first are built
// by SortIndexTable, from `games` (which must stay), only where key 1 ties
// with another record's: the sort's order, and every key of every record
// in a duplicate group, are the same as with every key built. The other
// records hold key 1 alone, so that only a step that reads nothing but
// records tied on key 1 may ask for it (not --contained, which reads the
// players of every game).
// With `moves_only`, a table with a move-text key after the first (the
// partial macros) has every key built at once, so the moves alone are read
// once a game.
void BuildIndexRecords(const GameTable& games, const SortKeyTable& table, std::mt19937& random,
                       std::string& work, IndexTable& index, InternalError& error,
                       bool moves_only = false, Progress* progress = nullptr,
                       KeyBuilding building = KeyBuilding::kEvery);

// True when a table's keys after the first may wait for ties on the first:
// the first is a move text (the whole move text of macro A, which copies
// alone share, or the window of macros B to D), and no later key draws a
// random number or has a range that runs backwards.
bool LaterKeysWaitForTies(const SortKeyTable& table);

// The header text that tag keys are looked up in: the game's first 255
// characters, squeezed, cut after the last tag (a tag cut by the 255 limit is
// closed with "\"]").
std::string IndexHeaderText(const GameEntry& game);
// The same, in place in the game text when it needs no change, otherwise
// built in `buffer`; valid while both stay unchanged.
std::string_view IndexHeaderView(const GameEntry& game, std::string& buffer);

// The key string of one key for one game; empty when the game yields
// nothing for it. Tag keys are read from `header_text`, the game's index
// header text (squeezed, so its values are not squeezed again). Move-text windows are built in
// `work`; RAND draws from `random`. A range that runs backwards gives an empty key and sets `error`
// as for BuildIndexRecords. A move-text key may refer to the game's text,
// which must then outlive it.
KeyString ExtractKey(const GameEntry& game, std::string_view header_text, const SortKey& key,
                     const SortKeyTable& table, std::mt19937& random, std::string& work,
                     InternalError& error);

// Offset in the game text where the move labelled `ply_label` ("17w",
// "20b") starts, searching from the start of the move text; -1 when not
// found.
int FindMove(const GameEntry& game, const std::string& ply_label);

}  // namespace quillon
