// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a review page: the 76-column game line of each copy (names,
// site and event, date, round, result and the selection mark) and the line
// that heads each group.

#include <functional>
#include <string>

#include "platform/console.h"
#include "review/page_records.h"

namespace quillon {

// True when group `slot` needs the user's eye: it holds an exception and is
// not sent to the resolve file. Such a group stops automatic accepting.
bool NeedsAttention(const GroupSlot& slot);

// The 76-column line of game `member_number` of group slot `slot_number`
// (both 1-based); sets `beep` when the line shows "?". May switch
// `interactive` on (an exception stops auto accepting).
std::string FormatGameLine(const IndexTable& index, const PageRecord& page, int slot_number,
                           int member_number, bool& interactive, bool& beep);

// The last move number of a move text, right-aligned in 3 characters, with
// "#" when the end of the text holds a mate; a single blank when none.
std::string MoveNumberText(const std::string& move_text);

// Writes the group line and the game lines of group slot `slot_number`, as
// the slot's scores and marks stand, with a beep before a line that shows
// "?". Copies for which `kind_of` gives the same number (not -1) have equal
// header keys, so their fields are laid out once.
void WriteGroupLines(Console& console, const IndexTable& index, const PageRecord& page,
                     int slot_number, const std::function<int(int position)>& kind_of);

}  // namespace quillon
