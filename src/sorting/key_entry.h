// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sort key dialogue: the user types up to eight sort keys or gives one of
// the macro letters A to D, then says how many leading keys define a
// duplicate.

#include <string>
#include <vector>

#include "platform/console.h"
#include "sorting/sort_keys.h"

namespace quillon {

// Typed tag names (and the reply a range is read from) are cut to this.
constexpr int kTagNameLength = 31;

// Runs the whole dialogue, starting with " <n> games read". Fills `table`
// (keys, key count, duplicate key count, invert flag) and sets the macro
// number; reads table.start_macro_letter. Returns only with at least one
// key: "q" (or a first reply starting with "0" or "Q") and "no keys" end the
// program.
void EnterSortKeys(Console& console, int game_count, SortKeyTable& table, RunOptions& options);

// The sort keys of an unattended run, as the dialogue takes them after
// Enter at its first prompt: each reply as typed at a " Sort Key <n> > "
// prompt (an empty one ends the list, a macro letter installs that macro
// and ends it), then `dup_key_count` as the reply to the duplicate
// question (a macro's count is 1). Writes " <n> games read".
void EnterSortKeysFromList(Console& console, int game_count,
                           const std::vector<std::string>& replies, int dup_key_count,
                           SortKeyTable& table, RunOptions& options);

// Installs macro `letter` ('A' to 'D'): key 1 becomes the move text, key
// count 8 and the names of keys 2 to 8 as the macro has them; B to D also
// set key 1's ply window. Ranges of keys 2 to 8 are left as they were. Does
// not set the duplicate key count.
void InstallMacro(char letter, SortKeyTable& table, RunOptions& options);

// Closes up the blanks and doubled dashes around "-" in a typed range, so
// "24B - 27W" and "24B--27W" both read "24B-27W".
void CloseUpDashes(std::string& reply);

// Sets one key from a typed key reply, cleaned and with its dashes closed
// up: name, kind, column or ply range. An "INVE" key switches
// table.invert on. Unreadable ranges fall back to columns 1 to 9999.
void SetKeyFromReply(const std::string& reply, SortKey& key, SortKeyTable& table);

}  // namespace quillon
